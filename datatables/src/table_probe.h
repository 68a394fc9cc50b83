#pragma once
// Asking the database before a query that a missing table would fail, and escaping a value for a
// statement: shared by the tables of this folder.

#include "mydb.h"
#include "options.h"
#include "shortread.h"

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

// Fills the options from the query, a short read, when `table` exists; the list is left as it was
// otherwise (or when the query fails).
inline bool FillIfTable(COptions& options, const char* table, const std::string& query)
{
    CShortRead db;
    return TableThere(db.get(), table) && FillOptions2(db.get(), options, query.c_str());
}

}  // namespace probe
