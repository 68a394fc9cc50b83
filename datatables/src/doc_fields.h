// Copying between the columns of a table and the members of its row record.
#pragma once

#include "kelmtable.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace docfields {

// Copies at most size - 1 characters of the column's text and a terminating NUL.
template <size_t N>
void CopyText(CKelmTable& table, const char* column, char (&member)[N])
{
    std::string text = table.GetStr(column);
    size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(member, text.data(), length);
    member[length] = '\0';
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
