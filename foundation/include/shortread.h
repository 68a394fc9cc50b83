#pragma once
// Short reads: the connection of a read that fetches its rows to the end (or closes them) before
// anything else runs on its connection, such as the entries of a drop-down, a currency, the tax
// rates or a privilege row. Pages make many of them, so they borrow the application database
// object (GetDatabase) while it is idle, and with it its open transaction; while it is busy (a list
// streams its rows there, say) the read gets a database object of its own, which runs on the
// request's connection like any other (see mydb.h) or, while the application's transaction holds
// that, on a connection of its own outside the transaction.
//
// On the borrowed connection the read sees what the request's open transaction has written. The
// borrowed object's escape buffer belongs to its owner: escape values for a short read with
// EscapeSQLWithoutConnection. An insert's serial is read right after the insert (as every caller
// of GetLastSerial does), never across a short read.

#include "mydb.h"

#include <memory>

// True when `database` is connected to the company database with the settings' parameters and
// character set, and no rows are streaming on it: a statement run there reaches what a new CMyDB()
// would reach.
bool IsIdleCompanyConnection(const CMyDB& database);

class CShortRead {
public:
    CShortRead();
    ~CShortRead();   // closes rows the read left open on a borrowed connection
    CShortRead(const CShortRead&) = delete;
    CShortRead& operator=(const CShortRead&) = delete;

    CMyDB& operator*() const { return *m_pDB; }
    CMyDB* operator->() const { return m_pDB; }
    CMyDB* get() const { return m_pDB; }
    bool Borrowed() const { return !m_pOwn; }   // the application database's connection

private:
    std::unique_ptr<CMyDB> m_pOwn;   // the connection of its own, or null when borrowed
    CMyDB* m_pDB = nullptr;          // never null
};
