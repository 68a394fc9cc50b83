// Action numbers: the guard against a form posted twice. Every answered page inserts a pending
// sys_keys row and carries its number as "aCx"; a posted action is carried out only while the row
// of the number it brings back is still pending.
#include "session.h"

#include "mydb.h"
#include "sysconfig.h"

namespace {
constexpr unsigned long kKeptActions = 1000;
}

unsigned long CQuorinSession::AllocateActionID() {
    CMyDB* db = GetDatabase();
    m_nCurrentActionID = 0;
    if (db && db->Execute("INSERT INTO sys_keys (id) VALUES (0)")) {
        long id = db->GetLastSerial();
        if (id > 0) m_nCurrentActionID = static_cast<unsigned long>(id);
    }
    return m_nCurrentActionID;
}

bool CQuorinSession::IsActionPending() {
    CMyDB* db = GetDatabase();
    return db && m_nOldActionID != 0 && db->OpenDatabase() &&
           db->ExistAny("sys_keys WHERE rfi=%lu AND id=0", m_nOldActionID);
}

void CQuorinSession::SetActionDone() {
    CMyDB* db = GetDatabase();
    if (!db || m_nOldActionID == 0) return;
    db->Execute("UPDATE sys_keys SET id=1 WHERE rfi=%lu", m_nOldActionID);
    if (m_nOldActionID > kKeptActions)
        db->Execute("DELETE FROM sys_keys WHERE rfi < %lu", m_nOldActionID - kKeptActions);
}
