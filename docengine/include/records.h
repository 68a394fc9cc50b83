// Row records of the engine's tables.
#pragma once

#include "kstring.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace docengine {

// A record (a _stru) is cleared with zero bytes: its texts are then empty, its amounts zero and its
// dates empty (a default-made date would be today).
template <typename Record>
void ZeroRecord(Record& record)
{
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

// Copies at most N - 1 bytes of the text (null gives "") into a text member.
template <size_t N>
void CopyText(char (&member)[N], const char* text)
{
    std::snprintf(member, N, "%s", text ? text : "");
}

// True when `c` is one of the letters (never for the character 0).
inline bool OneOf(char c, const char* letters) { return c != '\0' && std::strchr(letters, c) != nullptr; }

// Row ids as lists "1,2,3" of at most `perList` ids each, for "column IN (...)" conditions read one
// statement a list: 500 ids of up to 20 digits keep a statement near 11,000 characters, well under
// what CMyDB::Open accepts (it refuses a longer statement rather than cut it).
inline std::vector<std::string> IdLists(const std::vector<unsigned long>& ids, size_t perList = 500)
{
    std::vector<std::string> lists;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i % perList == 0)
            lists.emplace_back();
        AppendToList(lists.back(), ids[i]);
    }
    return lists;
}

}  // namespace docengine
