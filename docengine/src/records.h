// Row records of the engine's tables.
#pragma once

#include <cstdio>
#include <cstring>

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

}  // namespace docengine
