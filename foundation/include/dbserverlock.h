#pragma once
// DatabaseServerLock: the server lock that keeps the runs which rebuild a database apart (a company
// database's update, creation and restore; the load of the resource strings): a named lock of the
// database server (GET_LOCK), named after the database and held on a connection of its own for the
// life of the object.

#include "mydb.h"

#include <memory>
#include <string>

class DatabaseServerLock {
public:
    // Nothing is taken until Acquire.
    explicit DatabaseServerLock(const std::string& databaseName);
    ~DatabaseServerLock();   // releases the lock (closing the connection would too)
    DatabaseServerLock(const DatabaseServerLock&) = delete;
    DatabaseServerLock& operator=(const DatabaseServerLock&) = delete;

    enum class Outcome { Acquired, Busy, Failed };
    // Waits at most `waitSeconds` for the lock (0: only tries). Busy when another connection held it
    // all that time; Failed, with the database error recorded, when the server could not be asked.
    Outcome Acquire(int waitSeconds);
    bool Held() const { return m_held; }
    void Release();

    // The lock's name on the server.
    static std::string LockName(const std::string& databaseName);

private:
    std::string m_name;
    std::unique_ptr<CMyDB> m_db;
    bool m_held = false;
};
