// Action numbers: the guard against forged and repeated posts. Every answered page draws a
// pending sys_keys row for its session and carries its number, with a check value only the
// session's key can make, as "aCx"; a posted action is carried out only by the request that takes
// that row while it is still pending.
#include "session.h"

#include "page_action.h"

#include "cgi_input.h"
#include "kstring.h"
#include "mydb.h"
#include "session_key.h"
#include "sysconfig.h"

#include <cstdlib>
#include <charconv>
#include <string>

namespace {

constexpr unsigned long kKeptActions = 1000;

unsigned long s_pageAction = 0;      // the number DrawPageActionID drew last
unsigned long s_pageActionSID = 0;   // the session it was drawn for

// Saves, deletes and confirmations change data: a link, an image or a page of another site can
// make a browser send a GET on its own, so only a posted form may carry one out.
bool IsPostRequest() { return strcmp_no_case(cgiGetInfo(10), "POST") == 0; }

}  // namespace

unsigned long CQuorinSession::GetOldActionID() { return m_nOldActionID; }

void CQuorinSession::SetOldActionID(unsigned long id) {
    m_nOldActionID = id;
    s_oldActionCheck.clear();
    s_oldActionTaken = false;
}

void CQuorinSession::SetOldActionField(const char* field) {
    const char* text = field ? field : "";
    char* end = nullptr;
    unsigned long number = std::strtoul(text, &end, 10);
    SetOldActionID(end != text && *end == '-' ? number : 0);
    if (m_nOldActionID != 0) s_oldActionCheck = end + 1;
}

std::string CQuorinSession::GetCurrentActionField() const {
    std::string field;
    AppendCurrentActionField(field);
    return field;
}

// Without temporaries: a page's every link carries the field.
void CQuorinSession::AppendCurrentActionField(std::string& text) const {
    if (m_nCurrentActionID == 0) {
        text += '0';
        return;
    }
    char number[24];
    text.append(number, std::to_chars(number, number + sizeof number, m_nCurrentActionID).ptr)
        .append(1, '-')
        .append(m_sCurrentActionCheck);
}

unsigned long CQuorinSession::AllocateActionID() {
    m_nCurrentActionID = 0;
    m_sCurrentActionCheck.clear();
    CMyDB* db = GetDatabase();
    if (!db || !CheckSession() || s_sessionKey.empty()) return 0;
    if (!db->Execute("INSERT INTO sys_keys (id, sid) VALUES (0, %lu)", m_nSID)) return 0;
    long id = db->GetLastSerial();
    if (id <= 0) return 0;
    std::string check = ActionCheckValue(s_sessionKey, static_cast<unsigned long>(id));
    if (check.empty()) return 0;
    m_nCurrentActionID = static_cast<unsigned long>(id);
    m_sCurrentActionCheck = check;
    return m_nCurrentActionID;
}

bool CQuorinSession::IsActionPending() {
    if (s_oldActionTaken) return true;
    CMyDB* db = GetDatabase();
    if (!db || m_nOldActionID == 0 || s_oldActionCheck.empty() || !IsPostRequest() || !db->OpenDatabase())
        return false;
    if (!CheckSession() || s_sessionKey.empty() ||
        !SameSecret(ActionCheckValue(s_sessionKey, m_nOldActionID), s_oldActionCheck))
        return false;
    // One statement decides: of two requests posting the same page at once, one changes the row.
    s_oldActionTaken = db->Execute("UPDATE sys_keys SET id=1 WHERE rfi=%lu AND sid=%lu AND id=0", m_nOldActionID,
                                   m_nSID) &&
                       db->AffectedRows() == 1;
    return s_oldActionTaken;
}

void CQuorinSession::SetActionDone() {
    s_oldActionTaken = false;
    CMyDB* db = GetDatabase();
    if (!db || m_nOldActionID == 0) return;
    // Void: IsActionPending already claimed the number in one statement; this mark and the pruning of old numbers are
    // housekeeping whose failure is in the error list.
    if (CheckSession()) (void)db->Execute("UPDATE sys_keys SET id=1 WHERE rfi=%lu AND sid=%lu", m_nOldActionID, m_nSID);
    if (m_nOldActionID > kKeptActions)
        (void)db->Execute("DELETE FROM sys_keys WHERE rfi < %lu", m_nOldActionID - kKeptActions);
}

unsigned long DrawPageActionID() {
    s_pageAction = Session.AllocateActionID();
    s_pageActionSID = s_pageAction != 0 ? CQuorinSession::m_nSID : 0;
    return s_pageAction;
}

unsigned long PageActionID() {
    // A session's key never changes while its number stays: the same session means the same key.
    if (s_pageAction != 0 && Session.GetCurrentActionID() == s_pageAction && Session.IsOpen() &&
        CQuorinSession::m_nSID == s_pageActionSID)
        return s_pageAction;
    return DrawPageActionID();
}
