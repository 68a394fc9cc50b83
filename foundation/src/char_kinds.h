// The character classes the text, date and number readers share: what trimming takes away and what
// counts as a digit, in plain ASCII whatever the locale.
#pragma once

inline bool IsTrailingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsLeadingSpace(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
