// Copying between the columns of a table and the members of its row record.
#pragma once

#include "kelmtable.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace docfields {

// Copies at most N - 1 characters of the text (null gives "") and a terminating NUL; the rest of
// the member is zero-filled.
template <size_t N>
void CopyText(char (&member)[N], const char* text)
{
    std::strncpy(member, text ? text : "", N - 1);
    member[N - 1] = '\0';
}

template <size_t N>
void CopyText(char (&member)[N], const std::string& text)
{
    CopyText(member, text.c_str());
}

// The column's text into the member, as above.
template <size_t N>
void CopyText(CKelmTable& table, const char* column, char (&member)[N])
{
    CopyText(member, table.GetStr(column));
}

inline long GetLong(CKelmTable& table, const char* column) { return table.GetInt(column); }

inline short GetShort(CKelmTable& table, const char* column) { return static_cast<short>(table.GetInt(column)); }

inline CDecimal GetDecimal(CKelmTable& table, const char* column) { return CDecimal(table.GetStr(column)); }

// A date or date-time column read back as a value ("" gives the empty date).
inline CMyDateTime GetDate(CKelmTable& table, const char* column)
{
    std::string text = table.GetStr(column);
    CMyDateTime value(0u);
    if (!text.empty())
        value.SetDate(text.c_str(), "yyyy-mm-dd");
    return value;
}

// A record is cleared with zero bytes: its dates then are empty and its amounts zero.
template <typename Record>
void Zero(Record& record)
{
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

}  // namespace docfields
