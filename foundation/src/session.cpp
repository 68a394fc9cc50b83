// The variable stores: loading, saving, variables and sections. The session's own row handling
// (session number, key, allocation, dropping) is in session_id.cpp; action numbers in
// action_numbers.cpp.
#include "session.h"

#include "cgi_input.h"
#include "datetime.h"
#include "errors.h"
#include "mydb.h"
#include "request_saves.h"
#include "session_text.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
const char* const kDefaultSection = "DEFAULT";
constexpr size_t kMaxVariableText = 12288;   // the stored total must stay below this

bool DatabaseAvailable() { return CQuorinDB::m_bDatabaseAvailable; }

// While SaveRequestStores runs, the first write of a store opens the transaction that the writes
// after it join.
bool g_savingTogether = false;
bool g_savesBegun = false;

void JoinTheSavesTransaction(CMyDB& db) {
    if (!g_savingTogether || g_savesBegun || CQuorinDB::m_bUnderTransaction || &db != GetDatabase()) return;
    // Without a transaction the writes are committed one by one, as they would be anyway.
    g_savesBegun = db.BeginWork();
}
}  // namespace

CQuorinSession::CQuorinSession(const char* tableName)
    : m_sSection(kDefaultSection), m_sTableName(tableName && *tableName ? tableName : "sys_sid") {}

CQuorinSession::~CQuorinSession() = default;

const char* CQuorinSession::Name() const { return "Session"; }

bool CQuorinSession::IsSessionStore() const { return m_sTableName == "sys_sid"; }

bool CQuorinSession::IsDefined(const char* name) {
    if (DatabaseAvailable() && !(IsOpen() && Loaded())) return false;
    return m_variables.count(name ? name : "") != 0;
}

bool CQuorinSession::Loaded() {
    if (m_bLoaded) return true;
    // Values set while nothing could be loaded stay in memory, win over the stored ones and keep
    // the store changed, so that Save writes them instead of dropping them.
    if (m_bChanged) TrackError(errInformation, "Session changed before load");
    std::string text;
    if (!LoadProfile(text)) return false;
    ParseVariableText(text, m_variables);
    if (IsSessionStore()) ForgetSessionKeyVariable();
    // Values set before the load are not the stored ones: with no copy, Save writes them.
    if (!m_bChanged) m_loadedVariables = m_variables;
    m_bLoaded = true;
    return true;
}

bool CQuorinSession::UnchangedSinceLoad() const {
    // Setting values a store already had changes nothing worth a commit (a page that only shows
    // sets its state again on every request). A session row not saved lately is written anyway,
    // since saving is what keeps a session from going idle.
    bool freshSession = m_nSID != 0 && m_nSID == s_freshSID && m_sSection == kDefaultSection;
    return m_bLoaded && m_variables == m_loadedVariables && (!IsSessionStore() || freshSession);
}

int CQuorinSession::PendingWrites() const {
    if (!m_bChanged || !DatabaseAvailable() || UnchangedSinceLoad() || m_variables.empty()) return 0;
    if (IsSessionStore() && (m_nSID == 0 || m_nSID != s_confirmedSID)) return 2;
    return 1;
}

bool CQuorinSession::Save() {
    if (m_bChanged) {
        if (!DatabaseAvailable()) return true;   // memory only: nothing can be written
        m_bSaved = true;
        bool result = true;
        bool unchanged = UnchangedSinceLoad();
        if (unchanged) {
            m_variables.clear();
        } else if (!m_variables.empty()) {
            size_t total = VariableTextTotal(m_variables) + (IsSessionStore() ? SessionKeyTextLength() : 0);
            if (total >= kMaxVariableText) {
                TrackError(errProgram, "session size error: %d", static_cast<int>(total));
                return false;
            }
            std::string text = BuildVariableText(m_variables);
            m_variables.clear();
            result = SaveProfile(text.c_str());
        }
        m_loadedVariables.clear();
        m_bLoaded = m_bChanged = false;
        return result;
    }
    if (m_bLoaded) {
        m_variables.clear();
        m_loadedVariables.clear();
        m_bLoaded = false;
    }
    return true;
}

// ---- variables ------------------------------------------------------------------------------------

const char* CQuorinSession::Get(const char* name) {
    if (DatabaseAvailable() && !Loaded()) return "";
    auto found = m_variables.find(ReduceVariableName(name));
    return found == m_variables.end() ? "" : found->second.c_str();
}

void CQuorinSession::Set(const char* name, const char* value) {
    if (DatabaseAvailable() && !Loaded()) return;
    std::string reduced = ReduceVariableName(name);
    if (reduced.empty()) return;
    m_bChanged = true;
    m_variables[reduced] = CleanVariableValue(value);
}

unsigned long CQuorinSession::GetN(const char* name) {
    return static_cast<unsigned long>(std::strtol(Get(name), nullptr, 10));
}

void CQuorinSession::SetN(const char* name, long number) { Set(name, std::to_string(number).c_str()); }

void CQuorinSession::SetMode(const char* name, modeType mode) {
    SetN(name, static_cast<long>(ModeFromNumber(static_cast<long>(mode))));
}

modeType CQuorinSession::GetMode(const char* name) { return ModeFromNumber(std::strtol(Get(name), nullptr, 10)); }

double CQuorinSession::GetFloat(const char* name) { return std::strtod(Get(name), nullptr); }

void CQuorinSession::SetFloat(const char* name, double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%lf", value);
    Set(name, text);
}

bool CQuorinSession::IsSet(const char* name) {
    std::string value = Get(name);
    return !value.empty() && value != "0";
}

bool CQuorinSession::IsEqual(const char* name, const char* text) {
    return std::string(Get(name)) == (text ? text : "");
}

// ---- sections and table ---------------------------------------------------------------------------

void CQuorinSession::SetSection(const char* name) {
    std::string section = name ? name : "";
    if (section == m_sSection) return;
    if (m_bLoaded) Save();
    // Whatever Save could not write (a text too large) belongs to the old section: carried along,
    // it would be shown as the new section's values and written over its row.
    m_variables.clear();
    m_loadedVariables.clear();
    m_bLoaded = m_bChanged = false;
    m_sSection = section;
}

void CQuorinSession::SetSection(long number) { SetSection(std::to_string(number).c_str()); }

const char* CQuorinSession::GetSection() const { return m_sSection.c_str(); }

void CQuorinSession::SetTableName(const char* table) { m_sTableName = table ? table : ""; }

// ---- the session's temporary file -------------------------------------------------------------------

void CQuorinSession::SetTempFileName(const char* path) {
    ResetTempFileName();
    Set(kTempFileVariable, path);
}

const char* CQuorinSession::GetTempFileNameA() { return Get(kTempFileVariable); }

void CQuorinSession::ResetTempFileName() {
    std::string previous = Get(kTempFileVariable);
    if (!previous.empty()) unlink(previous.c_str());
    Set(kTempFileVariable, "");
}

// ---- stored texts ---------------------------------------------------------------------------------------

bool CQuorinSession::StoreVars(const char* table, const char* section, const std::string& keyCondition,
                               const char* text) {
    CMyDB* db = GetDatabase();
    if (!db) return false;
    std::string quotedSection = db->EscapeSQLString(section);
    JoinTheSavesTransaction(*db);
    if (!text || !*text)
        return db->Execute("DELETE FROM %s WHERE %s AND section='%s'", table, keyCondition.c_str(),
                           quotedSection.c_str());
    std::string quotedText = db->EscapeSQLString(text);
    if (db->ExistAny("%s WHERE %s AND section='%s'", table, keyCondition.c_str(), quotedSection.c_str())) {
        std::string stamp = strtimestamp(0);
        return db->Execute("UPDATE %s SET var_data = '%s', dt_modified='%s' WHERE %s AND section='%s'", table,
                           quotedText.c_str(), stamp.c_str(), keyCondition.c_str(), quotedSection.c_str());
    }
    if (m_sTableName == "sys_usr_profile")
        return db->Execute("INSERT INTO sys_usr_profile (user_rfi, section, dt_created, var_data) "
                           "VALUES (%ld, '%s', NOW(), '%s')",
                           static_cast<long>(CQuorinUser::m_nUserRFI), quotedSection.c_str(), quotedText.c_str());
    if (m_sTableName == "sys_cmp_profile")
        return db->Execute("INSERT INTO sys_cmp_profile (comp_rfi, section, dt_created, var_data) "
                           "VALUES (%ld, '%s', NOW(), '%s')",
                           1L, quotedSection.c_str(), quotedText.c_str());
    return false;   // session rows exist from their allocation
}

bool CQuorinSession::RestoreVars(const char* table, const char* section, const std::string& keyCondition,
                                 std::string& text) {
    text.clear();
    CMyDB* db = GetDatabase();
    if (!db) return false;
    std::string quotedSection = db->EscapeSQLString(section);
    if (!db->Open("SELECT var_data FROM %s WHERE %s AND section='%s'", table, keyCondition.c_str(),
                  quotedSection.c_str()))
        return false;
    if (db->Fetch()) text = db->GetColValue(1);
    db->Close();
    return true;
}

// ---- profiles ------------------------------------------------------------------------------------------------

CUserProfile::CUserProfile() : CQuorinSession("sys_usr_profile") {}

const char* CUserProfile::Name() const { return "User"; }

namespace {
std::string UserRowCondition() { return "user_rfi=" + std::to_string(CQuorinUser::m_nUserRFI); }

struct OfferedProfile {
    unsigned long user = 0;
    std::string section;
    std::string text;
};
OfferedProfile g_offeredProfile;
}  // namespace

void CUserProfile::OfferStoredText(unsigned long user, const char* section, std::string text) {
    g_offeredProfile = {user, section ? section : "", std::move(text)};
}

bool CUserProfile::SaveProfile(const char* text) {
    g_offeredProfile = {};
    return StoreVars("sys_usr_profile", GetSection(), UserRowCondition(), text);
}

bool CUserProfile::LoadProfile(std::string& text) {
    // (A section named otherwise than the offered one, even one the database would take as equal,
    // is read from the table.)
    if (g_offeredProfile.user != 0 && g_offeredProfile.user == CQuorinUser::m_nUserRFI &&
        g_offeredProfile.section == GetSection()) {
        text = std::move(g_offeredProfile.text);
        g_offeredProfile = {};
        return true;
    }
    return RestoreVars("sys_usr_profile", GetSection(), UserRowCondition(), text);
}

CCompanyProfile::CCompanyProfile() : CQuorinSession("sys_cmp_profile") {}

const char* CCompanyProfile::Name() const { return "Company"; }

bool CCompanyProfile::SaveProfile(const char* text) {
    return StoreVars("sys_cmp_profile", GetSection(), "comp_rfi=1", text);
}

bool CCompanyProfile::LoadProfile(std::string& text) {
    return RestoreVars("sys_cmp_profile", GetSection(), "comp_rfi=1", text);
}

bool CCompanyProfile::IsOpen() { return DatabaseAvailable(); }

const char* CCompanyProfile::TableName(const char* format, ...) {
    static char name[140];
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    if (*text)
        std::snprintf(name, sizeof name, "qv_%s", text);
    else
        std::snprintf(name, sizeof name, "qv");
    return name;
}

// ---- free functions ---------------------------------------------------------------------------------------------

bool SaveRequestStores(bool sessionToo) {
    // A lone write commits itself: a transaction around it would only cost two round trips more.
    int writes = CompanyProfile.PendingWrites();
    if (sessionToo) writes += Session.PendingWrites() + UserProfile.PendingWrites();
    g_savingTogether = writes > 1;
    g_savesBegun = false;
    bool saved = CompanyProfile.Save();
    if (sessionToo) {
        saved = Session.Save() && saved;
        saved = UserProfile.Save() && saved;
    }
    g_savingTogether = false;
    if (g_savesBegun) {
        g_savesBegun = false;
        CMyDB* db = GetDatabase();
        if (!db || !db->CommitWork()) {
            if (db) db->RollbackWork();
            return false;
        }
    }
    return saved;
}

namespace {
// An empty title over none changes nothing a page shows: set, it would only cost the session a write
// (the sign-in form of a new browser clears both titles of a session that has neither).
void SetTitle(const char* name, const char* text) {
    if ((!text || !*text) && !*Session.Get(name)) return;
    Session.Set(name, text);
}
}  // namespace

void AppTitle(const char* text) { SetTitle("title", text); }

void AppSubtitle(const char* text) { SetTitle("title2", text); }

const char* Export(CQuorinSession& store, const char* name) {
    store.Set(name, GetCGIValue(name));
    return store.Get(name);
}

const char* ExportIfSet(CQuorinSession& store, const char* name, CQuorinSession* second) {
    std::string posted = GetCGIValue(name);
    if (!posted.empty()) {
        store.Set(name, posted.c_str());
        if (second) second->Set(name, posted.c_str());
    } else if (second && !store.IsDefined(name)) {
        std::string value = second->Get(name);
        store.Set(name, value.c_str());
    }
    return store.Get(name);
}
