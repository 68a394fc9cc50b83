#pragma once
// Decimal values: money amounts, unit prices, quantities, percentages and exchange rates.
//
// A CDecimal is a double with a preferred number of decimals (0 to 6) and a buffer for its text.
// Arithmetic is plain double arithmetic without rounding; exactness comes from ToString, which
// rounds half away from zero on the six-decimal text of the value, and from operator==, which
// compares the two values' texts. The text is what goes into SQL statements and pages.
//
// The class is a plain value (no pointers, no virtual operations): records that hold CDecimal
// members are cleared with zero bytes and copied member-wise, and the database layer fills a bound
// CDecimal through its first member, the value.
//
// Precision rules worth knowing:
//   CDecimal()                       0, precision 0
//   CDecimal(integer)                the integer, precision 0
//   CDecimal(double, p)              precision p when 0..6, otherwise 6
//   CDecimal(text)                   the number read from the text, precision 6 (all digits count)
//   copy constructor                 value only: precision 6, empty text
//   operator=(CDecimal)              copies value, precision and text
//   operator=(double or integer)     precision 6;  operator=(text) keeps the precision
//   arithmetic results               precision 6;  unary minus keeps the precision
//
// Values at or above 10^23 in magnitude and values that are not finite (a division by zero) have a
// defined text instead of the fixed-point one: "inf", "-inf", "nan", or the exponent form
// "%.{n}e" (so 1e30 at two decimals is "1.00e+30").

#include <concepts>
#include <cstdint>

class CDecimal {
public:
    // ---- construction and assignment ------------------------------------------------------------
    CDecimal();
    template <std::integral Int>
    CDecimal(Int whole) : CDecimal(static_cast<double>(whole), 0) {}
    CDecimal(double value, int precision = -1);
    template <std::integral Int>
    CDecimal(Int whole, int precision) : CDecimal(static_cast<double>(whole), precision) {}
    CDecimal(const CDecimal& other);                   // value only; precision 6, empty text
    CDecimal(const char* text);                        // null or no number reads as 0
    CDecimal(const char* text, int precision);         // callers pass -1: the same as CDecimal(text)

    CDecimal& operator=(const CDecimal& other);        // value, precision and text
    CDecimal& operator=(const char* text);             // value from the text; precision unchanged
    CDecimal& operator=(double value);                 // precision 6
    template <std::integral Int>
    CDecimal& operator=(Int whole) { return *this = static_cast<double>(whole); }

    void InitFromString(const char* text, int precision);   // value from the text; precision unchanged
    void init_me(int precision);                       // precision (6 when 7 or more); text emptied
    int GetPrecision() const { return m_precision; }

    // ---- conversions and tests ------------------------------------------------------------------
    double ToDouble() const { return m_value; }
    int ToInt() const;                                 // low 32 bits of ToLong
    int64_t ToLong() const;                            // truncated toward zero (saturated; NaN gives 0)
    bool IsZero() const { return m_value == 0; }
    bool NotZero() const { return m_value != 0; }
    bool BelowZero() const { return m_value < 0; }
    bool AboveZero() const { return m_value > 0; }

    // ---- text -------------------------------------------------------------------------------------
    // The value with n decimals (n outside 0..6 means 5), half away from zero, no negative zero.
    // The text lives in this object and stays valid until its next ToString.
    const char* ToString(int n) const;
    // Rounds the value itself to n decimals (the number read back from ToString(n)); the precision
    // member is kept. n = unsigned -1 rounds to six decimals. A value that is not finite is left alone.
    CDecimal& ToPrecision(unsigned n);

    // ---- arithmetic (results have precision 6; no rounding; division by zero is not checked) ----
    CDecimal operator+(const CDecimal& other) const;
    CDecimal operator-(const CDecimal& other) const;
    CDecimal operator*(const CDecimal& other) const;
    CDecimal operator/(const CDecimal& other) const;
    template <std::integral Int>
    CDecimal operator+(Int n) const { return CDecimal(m_value + static_cast<double>(n), 6); }
    template <std::integral Int>
    CDecimal operator-(Int n) const { return CDecimal(m_value - static_cast<double>(n), 6); }
    template <std::integral Int>
    CDecimal operator*(Int n) const { return CDecimal(m_value * static_cast<double>(n), 6); }
    template <std::integral Int>
    CDecimal operator/(Int n) const { return CDecimal(m_value / static_cast<double>(n), 6); }

    CDecimal operator+=(const CDecimal& other);        // change this object, answer a copy
    CDecimal operator-=(const CDecimal& other);
    CDecimal operator*=(const CDecimal& other);
    CDecimal operator/=(const CDecimal& other);

    CDecimal operator-() const;                        // keeps the precision (6 when out of range)

    // ---- comparison -----------------------------------------------------------------------------
    // Equal when both texts agree at the larger of the two precisions (compared as unsigned).
    // Leaves this object's text at that precision.
    bool operator==(const CDecimal& other) const;
    bool operator!=(const CDecimal& other) const { return !(*this == other); }
    template <std::integral Int>
    bool operator==(Int n) const { return m_value == static_cast<double>(n); }
    template <std::integral Int>
    bool operator!=(Int n) const { return m_value != static_cast<double>(n); }
    // Both values rounded to n decimals (0 to 6; half away from zero) give the same text, and the
    // signs agree (0 and -0 agree): values that differ by 10^-n or more are never equal.
    bool IsEqual(const CDecimal& other, int n) const;
    bool operator<(const CDecimal& other) const { return m_value < other.m_value; }
    bool operator<=(const CDecimal& other) const { return m_value <= other.m_value; }
    bool operator>(const CDecimal& other) const { return m_value > other.m_value; }
    bool operator>=(const CDecimal& other) const { return m_value >= other.m_value; }

    static constexpr int kTextSize = 64;

private:
    void SetValue(double value, int precision);

    double m_value;                      // first member: the database layer fills it directly
    int m_precision;
    mutable char m_text[kTextSize];      // result of the last ToString
};

// ---- price arithmetic (no rounding; results have precision 6) ---------------------------------
// Tax of a value at a rate in percent: included, value - value / ((rate + 100) / 100);
// not included, value * rate / 100.
CDecimal CalcTax(CDecimal value, CDecimal rate, bool rateIncluded);
CDecimal CalcDiscount(CDecimal value, CDecimal rate);  // value * rate / 100
CDecimal CalcTax1(CDecimal value, CDecimal rate);      // the same as CalcDiscount
CDecimal CalcUnitPrice(CDecimal price, CDecimal percentage);   // price - price * percentage / 100
// Four successive discounts as one percentage: x (+) y = x + y - x * y / 100, from the left.
CDecimal CalcDiscountNet(CDecimal d1, CDecimal d2, CDecimal d3, CDecimal d4);
// Reads a typed or imported number: keeps digits and every "-", turns each decimal mark into ".",
// drops everything else ("-1 234,5 EUR" with ',' is -1234.5). Reading stops at the first character
// that cannot continue the number ("12-3" is 12). A kept text of any length is read whole, so an
// over-long number keeps its magnitude (and then has the defined text of a huge value).
CDecimal ParseDecimal(const char* text, char decimalMark);
