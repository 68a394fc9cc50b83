#include "decimal_text.h"

#include "char_kinds.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {

// Decimal reading must not depend on the process locale: the decimal point is always ".".
locale_t ClassicLocale() {
    static locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
}

// Length of the number at the start of `p` (sign, digits, point, exponent); 0 when there is none.
size_t NumberLength(const char* p) {
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    size_t digits = 0;
    while (IsDigit(*q)) { ++q; ++digits; }
    if (*q == '.') {
        ++q;
        while (IsDigit(*q)) { ++q; ++digits; }
    }
    if (digits == 0) return 0;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (IsDigit(*e)) {
            while (IsDigit(*e)) ++e;
            q = e;
        }
    }
    return static_cast<size_t>(q - p);
}

constexpr double kFixedPointLimit = 1e23;    // the six-decimal text stays within 31 characters

void CopyText(const char* text, char* out, size_t size) {
    std::snprintf(out, size, "%s", text);
}

// Rounds the digits of "0ddd.dddddd" (one spare leading zero for a carry) to n decimals in place.
void RoundDigits(char* work, int n) {
    char* point = std::strchr(work, '.');
    char* keepEnd = (n == 0) ? point : point + n + 1;
    bool roundUp = n < 6 && keepEnd[n == 0 ? 1 : 0] >= '5';
    *keepEnd = '\0';
    if (!roundUp) return;
    for (char* d = keepEnd - 1; d >= work; --d) {
        if (*d == '.') continue;
        if (*d == '9') {
            *d = '0';
            continue;
        }
        ++*d;
        break;
    }
}

// Output cut to `size` as snprintf cuts it, always terminated.
void CopyCut(const char* text, size_t length, char* out, size_t size) {
    if (size == 0) return;
    if (length > size - 1) length = size - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// A value that is the double nearest to a decimal of n places (a stored amount, most values a page
// writes) lies within half a millionth of that decimal below 2^32, so its six-decimal text, and its
// text at n, is that decimal: written from its whole number of units, without the six-decimal
// conversion and its rounding. Answers false, writing nothing, for any other value.
bool WriteOnDecimals(double value, int n, char* out, size_t size) {
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    if (!(std::fabs(value) < 4294967296.0)) return false;
    const double units = std::nearbyint(value * kScale[n]);
    if (units / kScale[n] != value) return false;
    const long long whole = static_cast<long long>(units);
    unsigned long long magnitude = whole < 0 ? 0ULL - static_cast<unsigned long long>(whole)
                                             : static_cast<unsigned long long>(whole);
    // Digits from the right: n decimals, the point, then at least one digit of the integer part.
    char text[40];
    char* at = text + sizeof text;
    for (int i = 0; i < n; ++i, magnitude /= 10) *--at = static_cast<char>('0' + magnitude % 10);
    if (n > 0) *--at = '.';
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (whole < 0) *--at = '-';   // zero units: no negative zero
    CopyCut(at, static_cast<size_t>(text + sizeof text - at), out, size);
    return true;
}

}  // namespace

double ReadDecimalNumber(const char* text) {
    if (text == nullptr) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    size_t length = NumberLength(text);
    if (length == 0) return 0;
    std::string number(text, length);
    return strtod_l(number.c_str(), nullptr, ClassicLocale());
}

bool HasFixedPointText(double value) {
    return std::isfinite(value) && std::fabs(value) < kFixedPointLimit;
}

void FormatDecimal(double value, int n, char* out, size_t size) {
    if (n < 0 || n > 6) n = 5;
    if (std::isnan(value)) return CopyText("nan", out, size);
    if (std::isinf(value)) return CopyText(value < 0 ? "-inf" : "inf", out, size);
    if (!HasFixedPointText(value)) {
        std::snprintf(out, size, "%.*e", n, value);
        return;
    }
    if (WriteOnDecimals(value, n, out, size)) return;
    // The six-decimal text as printf's "%.6f" writes it (the same exact digits, from the charconv
    // conversion, several times cheaper: a page formats thousands of values), after a spare
    // leading zero for a carry.
    char fixed[48];
    const std::to_chars_result converted = std::to_chars(fixed, fixed + sizeof fixed - 1, value,
                                                         std::chars_format::fixed, 6);
    if (converted.ec == std::errc())
        *converted.ptr = '\0';
    else
        std::snprintf(fixed, sizeof fixed, "%.6f", value);
    bool negative = fixed[0] == '-';

    char work[sizeof fixed + 1];
    work[0] = '0';
    std::strcpy(work + 1, fixed + (negative ? 1 : 0));
    RoundDigits(work, n);

    const char* start = work;
    while (start[0] == '0' && start[1] != '.' && start[1] != '\0') ++start;
    bool nonZero = std::strpbrk(start, "123456789") != nullptr;
    if (size == 0) return;
    // As snprintf would: cut to the buffer, always terminated.
    size_t length = 0;
    if (negative && nonZero && size > 1) out[length++] = '-';
    for (; *start && length + 1 < size; ++start) out[length++] = *start;
    out[length] = '\0';
}
