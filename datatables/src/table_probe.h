#pragma once
// Small helpers shared by the point-of-sale, drop-down and system tables of this folder.

#include "mydb.h"

#include <string>

namespace probe {

// True when `table` exists in the database. A table that a later set-up creates (warehouses, the
// till journal, document series) may be missing: asking first keeps such a query from being
// reported as a database failure.
inline bool TableThere(CMyDB* db, const char* table)
{
    return db && db->TableExists("%s", table);
}

// An SQL text literal's inside: the text escaped by the database object (copied, since the
// object's escape buffer is reused by its next escape).
inline std::string Escaped(CMyDB* db, const char* text)
{
    return db ? std::string(db->EscapeSQLTextData(text ? text : "")) : std::string();
}

}  // namespace probe
