#pragma once
// Text conversions shared by the decimal value and the price helpers.

#include <cstddef>

// The standard decimal reading: leading white space, an optional sign, digits with an optional "."
// and an optional exponent; reading stops at the first other character. A text without a number
// (null included) reads as 0. Words such as "inf" or "nan" and hexadecimal forms are not numbers
// here. An exponent beyond the range of a double gives an infinity (or 0 for a tiny value).
double ReadDecimalNumber(const char* text);

// The value with n decimals (n outside 0..6 means 5), rounded half away from zero on the value's
// six-decimal text, without a negative zero. Values that are not finite give "nan", "inf" or
// "-inf"; finite values at or above 10^23 in magnitude give "%.{n}e". `out` holds `size` bytes
// (at least 32); the text is always NUL-terminated.
void FormatDecimal(double value, int n, char* out, size_t size);

// Finite and below 10^23 in magnitude: the value has a fixed-point text.
bool HasFixedPointText(double value);
