#pragma once
// DatabaseWork: a transaction on one connection that is rolled back unless it was committed.
// FirstValue: the first column of the first row of a query.

#include "mydb.h"

#include <string>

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

// The first column of the first row of `query` (run as it stands) into `value`; false, with `value`
// empty, when the query fails or finds no row.
inline bool FirstValue(CMyDB& db, const std::string& query, std::string& value)
{
    value.clear();
    if (!db.Open("%s", query.c_str()))
        return false;
    const bool found = db.Fetch();
    if (found)
        value = db.GetColValue(1);
    db.Close();
    return found;
}
