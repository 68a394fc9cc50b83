#pragma once
// printf-style formatting of SQL statements with a hard limit: a statement is never cut, because a
// cut statement could do something other than what its caller meant.

#include <cstdarg>
#include <cstddef>
#include <string>

// Formats into `out`. A text longer than `limit` characters is refused with a program error
// (kind 2) and false; `out` is then empty.
bool FormatStatementLimited(std::string& out, size_t limit, const char* format, va_list args);
