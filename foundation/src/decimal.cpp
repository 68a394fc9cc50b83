// CDecimal: construction, text, rounding and comparison.
#include "decimal.h"

#include "decimal_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

int NormalPrecision(int precision) { return precision >= 0 && precision <= 6 ? precision : 6; }

// Whether the value is the double nearest to a number of `n` decimals (n from 0 to 6), so that its
// text at n decimals reads back as the value itself. The division of a whole number below 2^53 by
// 10^n is the nearest double to that decimal, as reading its text gives; and below 2^32 the double
// lies within half a millionth of it, so that its six-decimal text, and so its text at n, is exactly
// that decimal. Most stored amounts are such values: their rounding then needs no text.
bool OnDecimals(double value, int n) {
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    if (!(std::fabs(value) < 4294967296.0)) return false;   // also a NaN
    return std::nearbyint(value * kScale[n]) / kScale[n] == value;
}

}  // namespace

CDecimal::CDecimal() { SetValue(0, 0); }

CDecimal::CDecimal(double value, int precision) { SetValue(value, precision); }

CDecimal::CDecimal(const CDecimal& other) { SetValue(other.m_value, 6); }

// A value read from a text has no declared number of decimals, so all six count in comparisons.
CDecimal::CDecimal(const char* text) { SetValue(ReadDecimalNumber(text), 6); }

CDecimal::CDecimal(const char* text, int precision) { SetValue(ReadDecimalNumber(text), precision); }

CDecimal& CDecimal::operator=(const CDecimal& other) {
    if (this != &other) {
        m_value = other.m_value;
        m_precision = other.m_precision;
        std::memcpy(m_text, other.m_text, sizeof m_text);
        m_text[kTextSize - 1] = '\0';
    }
    return *this;
}

CDecimal& CDecimal::operator=(const char* text) {
    InitFromString(text, -1);
    return *this;
}

CDecimal& CDecimal::operator=(double value) {
    SetValue(value, 6);
    return *this;
}

void CDecimal::InitFromString(const char* text, int) {
    m_value = ReadDecimalNumber(text);
    m_text[0] = '\0';
}

void CDecimal::init_me(int precision) {
    m_precision = precision < 7 ? precision : 6;
    m_text[0] = '\0';
}

void CDecimal::SetValue(double value, int precision) {
    m_value = value;
    m_precision = NormalPrecision(precision);
    m_text[0] = '\0';
}

int64_t CDecimal::ToLong() const {
    if (std::isnan(m_value)) return 0;
    if (m_value >= 9223372036854775807.0) return INT64_MAX;
    if (m_value <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(m_value);
}

int CDecimal::ToInt() const {
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(ToLong())));
}

const char* CDecimal::ToString(int n) const {
    FormatDecimal(m_value, n, m_text, sizeof m_text);
    return m_text;
}

CDecimal& CDecimal::ToPrecision(unsigned n) {
    // Beyond 10^23 a double has no fractional digits left to round, and an infinity or a
    // not-a-number has no digits at all: those values are kept as they are.
    if (!HasFixedPointText(m_value)) return *this;
    int decimals = n == UINT_MAX ? 6 : (n > 6 ? 5 : static_cast<int>(n));
    if (OnDecimals(m_value, decimals)) {
        if (m_value == 0) m_value = 0;   // the text has no negative zero
        return *this;
    }
    m_value = ReadDecimalNumber(ToString(decimals));
    return *this;
}

CDecimal CDecimal::operator+(const CDecimal& other) const { return CDecimal(m_value + other.m_value, 6); }
CDecimal CDecimal::operator-(const CDecimal& other) const { return CDecimal(m_value - other.m_value, 6); }
CDecimal CDecimal::operator*(const CDecimal& other) const { return CDecimal(m_value * other.m_value, 6); }
CDecimal CDecimal::operator/(const CDecimal& other) const { return CDecimal(m_value / other.m_value, 6); }

CDecimal CDecimal::operator+=(const CDecimal& other) {
    SetValue(m_value + other.m_value, 6);
    return *this;
}

CDecimal CDecimal::operator-=(const CDecimal& other) {
    SetValue(m_value - other.m_value, 6);
    return *this;
}

CDecimal CDecimal::operator*=(const CDecimal& other) {
    SetValue(m_value * other.m_value, 6);
    return *this;
}

CDecimal CDecimal::operator/=(const CDecimal& other) {
    SetValue(m_value / other.m_value, 6);
    return *this;
}

CDecimal CDecimal::operator-() const { return CDecimal(-m_value, m_precision); }

bool CDecimal::operator==(const CDecimal& other) const {
    unsigned larger = std::max(static_cast<unsigned>(m_precision), static_cast<unsigned>(other.m_precision));
    int decimals = larger > 6 ? 5 : static_cast<int>(larger);
    char otherText[kTextSize];
    FormatDecimal(other.m_value, decimals, otherText, sizeof otherText);
    return std::strcmp(ToString(decimals), otherText) == 0;
}

// Compared as decimal texts, not as a difference of doubles: in double arithmetic 1.0001 - 1.0 is a
// little below 0.0001, which would make a change of exactly one unit of the last place vanish.
bool CDecimal::IsEqual(const CDecimal& other, int n) const {
    if ((m_value < 0) != (other.m_value < 0)) return false;
    // The same bits give the same texts: most comparisons (an amount against zero, a rate against
    // itself) end here without the two formattings.
    if (std::memcmp(&m_value, &other.m_value, sizeof m_value) == 0) return true;
    int decimals = std::clamp(n, 0, 6);
    // Two values on those decimals have their own decimals as texts (OnDecimals).
    if (OnDecimals(m_value, decimals) && OnDecimals(other.m_value, decimals)) return m_value == other.m_value;
    char text[kTextSize], otherText[kTextSize];
    FormatDecimal(m_value, decimals, text, sizeof text);
    FormatDecimal(other.m_value, decimals, otherText, sizeof otherText);
    return std::strcmp(text, otherText) == 0;
}
