// The server lock of the runs that rebuild a database.

#include "dbserverlock.h"

DatabaseServerLock::DatabaseServerLock(const std::string& databaseName) : m_name(LockName(databaseName)) {}

DatabaseServerLock::~DatabaseServerLock() { Release(); }

std::string DatabaseServerLock::LockName(const std::string& databaseName) { return "kelm-db:" + databaseName; }

DatabaseServerLock::Outcome DatabaseServerLock::Acquire(int waitSeconds)
{
    if (m_held) return Outcome::Acquired;
    // The lock belongs to the server, not to a database: a connection to the schema every account
    // may read serves even while the database does not exist yet.
    // Its own connection too: the lock lasts as long as this object, not as long as the request.
    if (!m_db) {
        m_db = std::make_unique<CMyDB>("information_schema");
        m_db->UseOwnConnection();
    }
    if (!m_db->Open("SELECT GET_LOCK('%s', %d)", m_db->EscapeSQLString(m_name).c_str(), waitSeconds < 0 ? 0 : waitSeconds))
        return Outcome::Failed;
    const bool fetched = m_db->Fetch();
    const std::string answer = fetched ? m_db->GetColValue(1) : "";
    m_db->Close();
    if (answer == "1") {
        m_held = true;
        return Outcome::Acquired;
    }
    // 0 is a wait that ran out; NULL (here "") an error such as a killed wait.
    return answer == "0" ? Outcome::Busy : Outcome::Failed;
}

void DatabaseServerLock::Release()
{
    if (!m_held) return;
    m_held = false;
    if (m_db->Open("SELECT RELEASE_LOCK('%s')", m_db->EscapeSQLString(m_name).c_str())) {
        m_db->Fetch();
        m_db->Close();
    }
}
