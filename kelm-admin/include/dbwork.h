#pragma once
// DatabaseWork: a transaction on one connection that is rolled back unless it was committed.

#include "mydb.h"

class DatabaseWork {
public:
    explicit DatabaseWork(CMyDB& db) : m_db(db), m_open(db.BeginWork()) {}
    ~DatabaseWork()
    {
        if (m_open) m_db.RollbackWork();
    }
    DatabaseWork(const DatabaseWork&) = delete;
    DatabaseWork& operator=(const DatabaseWork&) = delete;
    bool Open() const { return m_open; }
    bool Commit()
    {
        m_open = false;
        return m_db.CommitWork();
    }

private:
    CMyDB& m_db;
    bool m_open;
};
