/*
 * Reads and writes one-character flags in a fixed-length status text, with positions counted from
 * 1; a missing position reads as '0', and a line's kind is compared in upper case.
 */
#include "docstatus.h"

#include <cctype>
#include <cstring>

char StatusAt(const char* status, unsigned position)
{
    if (!status || position < 1 || position > kStatusLength)
        return '0';
    size_t length = strnlen(status, kStatusLength);
    return position <= length ? status[position - 1] : '0';
}

void SetStatusAt(char (&status)[kStatusLength + 1], unsigned position, char value)
{
    size_t length = strnlen(status, kStatusLength);
    // The missing tail is filled first, so setting position 3 of an empty status to '1' gives 001
    // and then zeros.
    std::memset(status + length, '0', kStatusLength - length);
    status[kStatusLength] = '\0';
    if (position >= 1 && position <= kStatusLength)
        status[position - 1] = value;
}

char LineKind(const char* status)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(StatusAt(status, lsKind))));
}

bool IsLineKind(const char* status, LineKindChar kind) { return LineKind(status) == kind; }
