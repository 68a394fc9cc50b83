// Small helpers of the entity, address, task and discount tables: copying columns to and from row
// records, names the program builds, and option lists that tolerate a missing table.
#pragma once

#include "kelmtable.h"
#include "mydb.h"

#include <cstring>
#include <string>

namespace entrows {

// Copies at most N - 1 characters of the column's text; the record's terminator stays in place.
template <size_t N>
void CopyText(CKelmTable& table, const char* column, char (&member)[N])
{
    const char* text = table.GetStr(column);
    size_t length = std::strlen(text);
    if (length > N - 1)
        length = N - 1;
    std::memcpy(member, text, length);
    member[length] = '\0';
}

// A date or date-time column as a value: the empty date when the column is empty.
CMyDateTime DateOf(CKelmTable& table, const char* column);

// Clears a record to zero bytes before it is filled (its dates are overwritten afterwards).
template <typename Record>
void Zero(Record& record)
{
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

// A table or column name made by the program: letters, digits, "_" and ".". Anything else is
// refused (reported as a program error naming `who`) so that it never reaches a statement.
bool IsProgramName(const char* name, const char* who);

// The text escaped for an SQL literal on `db` (copied: the escape buffer is reused).
std::string Escaped(CMyDB& db, const char* text);

// True when the table exists; a table that a later set-up creates may be missing, and asking
// first keeps such a query from being reported as a database failure.
bool TableThere(CMyDB& db, const char* table);

// Fills the options from the query on a connection of its own when `table` exists; the list is
// left as it was otherwise (or when the query fails).
bool FillIfTable(COptions& options, const char* table, const std::string& query);

// The entity letter as a character ('c' for customers).
inline char Letter(EntTypeEnum letter) { return static_cast<char>(letter); }

}  // namespace entrows
