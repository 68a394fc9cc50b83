// The browser session's row in sys_sid: its number, its key, allocation, cloning and dropping.
//
// The session number is a sequential row id that travels in links, so it proves nothing by
// itself. Each session row is therefore bound to a 128-bit random key drawn when the row is
// allocated and sent to the browser as a cookie; the row keeps only the key's SHA-256, in its
// variable text. A received session number counts only when one of the request's key cookies
// hashes to that digest; otherwise the request gets a new session and never sees the old one's
// values, and the browser's key cookie stays as it was until a sign-in or a request naming no
// session. A session idle for longer than the purge time is dropped when it comes back.
#include "session.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "mydb.h"
#include "session_key.h"
#include "session_text.h"
#include "sysconfig.h"

#include <cstdio>
#include <ctime>
#include <vector>

const char* const kSessionKeyCookie = "QuorinSKey";

unsigned long CQuorinSession::m_nSID = 0;
unsigned long CQuorinSession::s_confirmedSID = 0;
unsigned long CQuorinSession::s_freshSID = 0;
unsigned long CQuorinSession::m_nEnvSID = 0;
unsigned long CQuorinSession::m_nOldActionID = 0;
std::string CQuorinSession::s_sessionKey;
bool CQuorinSession::s_mayReplaceKeyCookie = false;
unsigned long CQuorinSession::s_rejectedEnvSID = 0;
std::string CQuorinSession::s_oldActionCheck;
bool CQuorinSession::s_oldActionTaken = false;

// Defined after the static members above: their constructors run in this order.
CQuorinSession Session;
CUserProfile UserProfile;
CCompanyProfile CompanyProfile;

namespace {
const char* const kKeyVariable = "#sk";   // '#' never survives name reduction; holds the key's digest
constexpr size_t kKeyDigestLength = 64;
constexpr long kIdleSeconds = 10600;      // 2 h 56 min 40 s
// A session saved less than this ago keeps its row when a request leaves its variables as they
// were: the idle time is counted from the last save, and a minute of it is not worth a commit.
constexpr long kFreshSeconds = 60;
constexpr int kPurgeFromHour = 4;

bool DatabaseAvailable() { return CQuorinDB::m_bDatabaseAvailable; }

// What a received session number finds in sys_sid.
struct StoredSession {
    bool found = false;
    bool idle = false;     // not saved for longer than kIdleSeconds
    bool fresh = false;    // saved within the last kFreshSeconds
    std::string digest;    // of its key; "" when the row has none
    std::string section;
    std::string text;      // the row's variable text, as stored
};

// The accepted session's row as its acceptance read it, or a new row as its allocation wrote it:
// the first load of its variables takes the text from here instead of reading the row again.
// Dropped once taken and whenever this request writes or deletes a session row.
struct AcceptedRow {
    unsigned long sid = 0;
    std::string section;
    std::string text;
};
AcceptedRow g_acceptedRow;

StoredSession ReadStoredSession(unsigned long sid) {
    StoredSession stored;
    CMyDB* db = GetDatabase();
    // Rows from before dt_modified was set at allocation count from their creation.
    std::string cutOff = strtimestamp(time(nullptr) - kIdleSeconds);
    std::string freshFrom = strtimestamp(time(nullptr) - kFreshSeconds);
    if (!db || !db->Open("SELECT var_data, COALESCE(dt_modified, dt_created) < '%s', "
                         "COALESCE(dt_modified, dt_created) >= '%s', section FROM sys_sid WHERE rfi=%lu",
                         cutOff.c_str(), freshFrom.c_str(), sid))
        return stored;
    if (db->Fetch()) {
        stored.found = true;
        stored.text = db->GetColValue(1);
        stored.idle = std::string(db->GetColValue(2)) == "1";
        stored.fresh = std::string(db->GetColValue(3)) == "1";
        stored.section = db->GetColValue(4);
    }
    db->Close();
    SessionVariables variables;
    ParseVariableText(stored.text, variables);
    auto found = variables.find(kKeyVariable);
    if (found != variables.end()) stored.digest = found->second;
    return stored;
}

// The session's temporary file (the import wizard's copy of an upload) goes with its row, unless a
// clone of the session still names it; a read that fails keeps the file.
void DeleteSessionTempFile(CMyDB& db, unsigned long id) {
    std::string text;
    if (!db.Open("SELECT var_data FROM sys_sid WHERE rfi=%lu", id)) return;
    if (db.Fetch()) text = db.GetColValue(1);
    db.Close();
    SessionVariables variables;
    ParseVariableText(text, variables);
    auto found = variables.find(kTempFileVariable);
    if (found == variables.end() || !IsFileInTempDirectory(found->second)) return;
    const std::string path = db.EscapeSQLString(found->second);
    if (!db.Open("SELECT rfi FROM sys_sid WHERE rfi<>%lu AND LOCATE('%s', var_data) > 0 LIMIT 1", id, path.c_str()))
        return;
    const bool named = db.Fetch();
    db.Close();
    if (!named) std::remove(found->second.c_str());
}

void DeleteSessionRows(CMyDB& db, unsigned long id) {
    DeleteSessionTempFile(db, id);
    g_acceptedRow = {};
    // Void: the session's end has no result to give its callers; a failed delete is in the error list, and an idle
    // session's row is tried again by a later request's purge.
    (void)db.Execute("DELETE FROM sys_sid WHERE rfi=%lu", id);
    (void)db.Execute("DELETE FROM sys_batch WHERE sid='%lu'", id);
}

// Today's date of the company clock with the time of day kIdleSeconds before now.
std::string IdleCutOff(const struct tm& now) {
    long seconds = now.tm_hour * 3600L + now.tm_min * 60L + now.tm_sec - kIdleSeconds;
    char time[32];
    std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    CMyDateTime cutOff(MkYMD(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday));
    cutOff.SetHoursMinutesSeconds(time);
    return cutOff.GetSQLDateTime();
}
}  // namespace

// ---- the session key ------------------------------------------------------------------------------------

bool CQuorinSession::AcceptReceivedSession() {
    if (m_nEnvSID == 0 || m_nEnvSID == s_rejectedEnvSID) return false;
    StoredSession stored = ReadStoredSession(m_nEnvSID);
    if (stored.found && stored.idle) {
        if (CMyDB* db = GetDatabase()) DeleteSessionRows(*db, m_nEnvSID);
    } else if (stored.found && stored.digest.size() == kKeyDigestLength) {
        // A browser that had the cookie under another path sends both; either may be this session's.
        for (const std::string& cookie : GetCookieValues(kSessionKeyCookie)) {
            if (IsWellFormedSessionKey(cookie) && SameSecret(SessionKeyDigest(cookie), stored.digest)) {
                s_sessionKey = cookie;
                s_mayReplaceKeyCookie = true;
                s_freshSID = stored.fresh ? m_nEnvSID : 0;
                g_acceptedRow = {m_nEnvSID, std::move(stored.section), std::move(stored.text)};
                return true;
            }
        }
    }
    s_rejectedEnvSID = m_nEnvSID;
    return false;
}

size_t CQuorinSession::SessionKeyTextLength() { return std::string(kKeyVariable).size() + kKeyDigestLength + 3; }

std::string CQuorinSession::WithSessionKey(const char* text) {
    SessionVariables variables;
    ParseVariableText(text ? text : "", variables);
    if (!s_sessionKey.empty()) variables[kKeyVariable] = SessionKeyDigest(s_sessionKey);
    return BuildVariableText(variables);
}

void CQuorinSession::ForgetSessionKeyVariable() { m_variables.erase(kKeyVariable); }

// ---- the current session --------------------------------------------------------------------------------

bool CQuorinSession::CheckSession() {
    if (!DatabaseAvailable()) return m_nSID != 0;
    // The acceptance has just read the session's row: that counts as having seen it.
    if (m_nSID == 0 && AcceptReceivedSession()) m_nSID = s_confirmedSID = m_nEnvSID;
    // Once this request has seen the session's row it does not ask again: the check runs on the
    // application connection, which refuses a second statement while a list streams its rows there,
    // and that refusal would otherwise throw the user's session away in the middle of a page.
    if (m_nSID != 0 && m_nSID != s_confirmedSID) {
        CMyDB* db = GetDatabase();
        if (db && db->ExistAny("sys_sid WHERE rfi=%lu", m_nSID))
            s_confirmedSID = m_nSID;
        else
            m_nSID = 0;
    }
    return m_nSID != 0;
}

bool CQuorinSession::EnsureSession() {
    if (CheckSession()) return true;
    unsigned long id = AllocateSessionID(GetSection());
    // The row was written by this very request: that counts as having seen it.
    if (id) m_nSID = s_confirmedSID = id;
    return id != 0;
}

bool CQuorinSession::IsOpen() { return CheckSession(); }

unsigned long CQuorinSession::GetSID(bool noCreate) {
    if (!DatabaseAvailable()) return m_nSID;
    if (noCreate)
        CheckSession();
    else
        EnsureSession();
    return m_nSID;
}

unsigned long CQuorinSession::InspectSID() { return m_nSID; }
void CQuorinSession::SetEnvSID(unsigned long id) { m_nEnvSID = id; }
unsigned long CQuorinSession::GetCurrentActionID() const { return m_nCurrentActionID; }
unsigned long CQuorinSession::GetRFI() const { return m_nRFI; }

unsigned long CQuorinSession::AllocateSessionID(const char* section) {
    CMyDB* db = GetDatabase();
    if (!db) return 0;
    if (s_sessionKey.empty()) {
        s_sessionKey = NewSessionKey();
        if (s_sessionKey.empty()) {
            TrackError(errSystem, "_eNo_random_source");
            return 0;
        }
    }
    std::string quotedSection = db->EscapeSQLString(section ? section : "");
    std::string text = WithSessionKey("");
    std::string quotedText = db->EscapeSQLString(text);
    // Modified from the start, so that the idle purge finds a session that never saves a variable.
    std::string now = strtimestamp(0);
    if (!db->Execute("INSERT INTO sys_sid (section, dt_created, dt_modified, var_data) VALUES ('%s','%s','%s','%s')",
                     quotedSection.c_str(), now.c_str(), now.c_str(), quotedText.c_str()))
        return 0;
    long id = db->GetLastSerial();
    if (id <= 0) {
        TrackError(errProgram, "Failed_serialized_record");
        return 0;
    }
    m_nRFI = static_cast<unsigned long>(id);
    // The first load of the new row's variables takes them from here, as from an accepted row:
    // reading back what was just written would only cost a round trip.
    g_acceptedRow = {m_nRFI, section ? section : "", std::move(text)};
    // A request naming a session its key cookie does not open (another's, a stale one) may come from
    // a link or another site, and the cookie may be the browser's own session's, which such a request
    // must not end: its new session's key is not sent (its sign-in page works all the same), and only
    // a sign-in, which resets the session, puts a new key there. A request naming no session is a
    // fresh start (an address typed, a wizard's next step) and gets its key.
    if (s_mayReplaceKeyCookie || m_nEnvSID == 0 || GetCookieValues(kSessionKeyCookie).empty())
        cgiSetSessionCookie(kSessionKeyCookie, s_sessionKey.c_str());
    return m_nRFI;
}

// ---- virtual operations of the session --------------------------------------------------------------------

void CQuorinSession::CloneSession() {
    // The clone keeps the session's values: load them first and write them all to the new row.
    if (DatabaseAvailable()) Loaded();
    unsigned long id = AllocateSessionID(GetSection());
    if (!id) return;
    m_nSID = s_confirmedSID = id;
    m_bChanged = true;
}

bool CQuorinSession::SaveProfile(const char* text) {
    g_acceptedRow = {};
    if (!EnsureSession()) return false;
    std::string stored = WithSessionKey(text);
    return StoreVars(m_sTableName.c_str(), GetSection(), "rfi=" + std::to_string(m_nSID), stored.c_str());
}

bool CQuorinSession::LoadProfile(std::string& text) {
    if (!EnsureSession()) return false;
    // (A section named otherwise than the row's, even one the database would take as equal, is
    // read from the table.)
    if (IsSessionStore() && g_acceptedRow.sid != 0 && g_acceptedRow.sid == m_nSID &&
        g_acceptedRow.section == GetSection()) {
        text = std::move(g_acceptedRow.text);
        g_acceptedRow = {};
        return true;
    }
    return RestoreVars(m_sTableName.c_str(), GetSection(), "rfi=" + std::to_string(m_nSID), text);
}

void CQuorinSession::Reset() {
    if (CheckSession()) DropSession(m_nSID);
    m_variables.clear();
    m_nSID = 0;
    s_confirmedSID = 0;
    m_bChanged = false;
    s_sessionKey.clear();   // the next session gets a key of its own
    s_mayReplaceKeyCookie = true;
}

void CQuorinSession::DropSession(unsigned long id) {
    CMyDB* db = GetDatabase();
    if (!db) return;
    DeleteSessionRows(*db, id);
    if (id == s_confirmedSID) s_confirmedSID = 0;

    struct tm now = GetQuorinTime(nullptr);
    if (now.tm_hour < kPurgeFromHour) return;
    std::vector<unsigned long> idle;
    CMyDB company;
    if (company.Open("SELECT rfi FROM sys_sid WHERE dt_modified < %s", IdleCutOff(now).c_str())) {
        while (company.Fetch()) idle.push_back(std::strtoul(company.GetColValue(1), nullptr, 10));
        company.Close();
    }
    for (unsigned long idleId : idle) DeleteSessionRows(*db, idleId);
    // The diagnostics logs of requests are read while the session that wrote them is alive.
    PurgeTempLogs(kIdleSeconds);
}
