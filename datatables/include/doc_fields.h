// Copying between the columns of a table and the members of its row record.
#pragma once

#include "kelmtable.h"
#include "kstring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace docfields {

// Copies as much of the text (null gives "") as the member holds, never ending inside a character,
// and a terminating NUL; the rest of the member is zero-filled.
template <size_t N>
void CopyText(char (&member)[N], const char* text, size_t characters = N - 1)
{
    const char* source = text ? text : "";
    const size_t length = FittingBytes(source, characters, N - 1);
    std::memcpy(member, source, length);
    std::memset(member + length, 0, N - length);
}

template <size_t N>
void CopyText(char (&member)[N], const std::string& text, size_t characters = N - 1)
{
    CopyText(member, text.c_str(), characters);
}

// The characters of its column a record member declared with TextBytes holds.
template <size_t N>
constexpr size_t MemberCharacters(const char (&)[N])
{
    return (N - 1) / 4;
}

// The column's text into the member, at most the column's width in characters: a record's member has
// room for the bytes those characters take in the UTF-8 build.
template <size_t N>
void CopyText(CKelmTable& table, const char* column, char (&member)[N])
{
    const CCol* col = table.GetCol(column);
    const size_t width = col && col->GetBufferLength() != 0 ? col->GetBufferLength() : N - 1;
    CopyText(member, table.GetStr(column), std::min(width, N - 1));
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
