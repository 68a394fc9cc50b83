// Decimal values: text conversion, rounding, precision rules and comparison.
#include "decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <limits>
#include <string>
#include <vector>

namespace {

struct TextCase {
    double value;
    int decimals;
    const char* text;
};

TEST(DecimalText, RoundsHalfAwayFromZeroOnTheSixDecimalText) {
    const TextCase cases[] = {
        {12.345, 2, "12.35"},          // six-decimal text 12.345000 decides, not the binary value
        {999.995, 2, "1000.00"},       // carry across the point adds a digit
        {9.95, 1, "10.0"},
        {9999999999.995, 2, "10000000000.00"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {-0.004, 2, "0.00"},           // no negative zero
        {-0.0, 6, "0.000000"},
        {0, 0, "0"},
        {0, 6, "0.000000"},
        {0.1 + 0.2, 1, "0.3"},
        {1.23456789, -1, "1.23457"},   // outside 0..6 means five decimals
        {1.23456789, 9, "1.23457"},
        {1.23456789, 6, "1.234568"},
        {-1234567.891, 2, "-1234567.89"},
        {9.9e22, 2, "99000000000000002097152.00"},   // near the largest fixed-point value
        {0.0000004, 6, "0.000000"},
        {-0.0000006, 6, "-0.000001"},
    };
    for (const TextCase& c : cases) {
        CDecimal d(c.value, 6);
        EXPECT_STREQ(d.ToString(c.decimals), c.text) << c.value << " at " << c.decimals;
    }
}

// The six-decimal text has printf's exact digits for every value with a fixed-point text: halves of
// the last place (binary fractions) round to even as printf rounds them, large and tiny values alike.
TEST(DecimalText, SixDecimalTextHasPrintfsDigits) {
    std::vector<double> values = {0.0000005, 0.0000015, 1e-7, 0.1, 0.3, 2.675, 1.0000005, 123456.7890125,
                                  4503599627370495.5, 9007199254740993.0, 9.999e22,
                                  -0.0000004, -1e22, 0.49999999999999994};
    for (int k = 1; k < 4096; k += 7)
        for (int shift : {7, 8, 10, 13, 20})
            values.push_back(std::ldexp(k, -shift) + k);   // ties and near-ties at the sixth decimal
    unsigned seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double mantissa = static_cast<double>(seed % 1000003) / 1000003.0;
        values.push_back((i % 2 ? -1 : 1) * std::ldexp(mantissa, static_cast<int>(seed % 90) - 30));
    }
    for (double value : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.6f", value);
        const std::string text = CDecimal(value).ToString(6);
        const bool zero = std::strpbrk(expected, "123456789") == nullptr;
        EXPECT_EQ(text, zero && expected[0] == '-' ? expected + 1 : expected) << value;
    }
}

// Values that are decimals of at most n places (amounts as the server sends them, both sides of 2^32,
// negative, zero and its negative) get at n the digits printf writes for them, no negative zero; so
// does a value just off its decimal, which the short road must leave to the general one.
TEST(DecimalText, ValuesOnTheirDecimalsHavePrintfsText) {
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 0.05, 1.005, 2.675, 0.000001, -0.000001,
                                  4294967295.999999, 4294967296.5, -4294967295.25, 99999.999999,
                                  std::nextafter(0.1, 1.0), std::nextafter(12.35, 0.0)};
    uint64_t seed = 4242;
    for (int i = 0; i < 6000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
        const int places = static_cast<int>(seed % 7);
        const double units = static_cast<double>((seed >> 16) % 5000000000000ULL);
        values.push_back((i % 2 ? -1 : 1) * units / kScale[places]);
    }
    for (double value : values) {
        for (int n = 0; n <= 6; ++n) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.*f", n, value);
            char six[64];
            std::snprintf(six, sizeof six, "%.6f", value);
            // Only where the six-decimal text has no digits past n does printf's rounding at n agree
            // with the half-away-from-zero rounding of that text.
            if (std::strspn(six + std::strlen(six) - (6 - n), "0") != static_cast<size_t>(6 - n))
                continue;
            const bool zero = std::strpbrk(expected, "123456789") == nullptr;
            ASSERT_STREQ(CDecimal(value).ToString(n), zero && expected[0] == '-' ? expected + 1 : expected)
                << std::setprecision(17) << value << " at " << n;
        }
    }
}

TEST(DecimalText, ValuesWithoutAFixedPointTextGetADefinedBoundedText) {
    const TextCase cases[] = {
        {1e30, 2, "1.00e+30"},
        {-1e30, 0, "-1e+30"},
        {1e300, 6, "1.000000e+300"},
        {1e23, 1, "1.0e+23"},            // 10^23 itself has no fixed-point text
        {std::numeric_limits<double>::infinity(), 2, "inf"},
        {-std::numeric_limits<double>::infinity(), 2, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
        {std::numeric_limits<double>::max(), 6, "1.797693e+308"},
    };
    for (const TextCase& c : cases) {
        CDecimal d(c.value, 6);
        EXPECT_STREQ(d.ToString(c.decimals), c.text) << c.value;
    }
    CDecimal typed("1e30");
    EXPECT_STREQ(typed.ToString(2), "1.00e+30");
    CDecimal byZero = CDecimal(1) / CDecimal(0);
    EXPECT_STREQ(byZero.ToString(2), "inf");
    CDecimal zeroByZero = CDecimal(0) / 0;
    EXPECT_STREQ(zeroByZero.ToString(2), "nan");
}

TEST(DecimalText, ReadsTheLeadingNumberOfAText) {
    struct { const char* text; double value; } cases[] = {
        {"  -12.5abc", -12.5}, {"+3", 3}, {"1e3", 1000}, {"2.5e", 2.5}, {".5", 0.5},
        {"abc", 0}, {"", 0}, {nullptr, 0}, {"inf", 0}, {"nan", 0}, {"0x10", 0}, {"1,5", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CDecimal(c.text).ToDouble(), c.value) << (c.text ? c.text : "null");
}

TEST(DecimalPrecision, ConstructorsAndAssignmentsFollowTheirRules) {
    EXPECT_EQ(CDecimal().GetPrecision(), 0);
    EXPECT_EQ(CDecimal(7).GetPrecision(), 0);
    EXPECT_EQ(CDecimal(int64_t{1} << 40).ToLong(), int64_t{1} << 40);
    EXPECT_EQ(CDecimal(1.5, 3).GetPrecision(), 3);
    EXPECT_EQ(CDecimal(1.5, -1).GetPrecision(), 6);
    EXPECT_EQ(CDecimal(1.5, 7).GetPrecision(), 6);
    EXPECT_EQ(CDecimal("1.5").GetPrecision(), 6);

    CDecimal two(1.25, 2);
    two.ToString(2);
    CDecimal copied(two);
    EXPECT_EQ(copied.GetPrecision(), 6);
    CDecimal assigned;
    assigned = two;
    EXPECT_EQ(assigned.GetPrecision(), 2);
    EXPECT_STREQ(assigned.ToString(2), "1.25");

    assigned = "3.75";                  // a text keeps the precision
    EXPECT_EQ(assigned.GetPrecision(), 2);
    EXPECT_EQ(assigned.ToDouble(), 3.75);
    assigned = 4.5;
    EXPECT_EQ(assigned.GetPrecision(), 6);
    two = 3;
    EXPECT_EQ(two.GetPrecision(), 6);

    CDecimal kept(1.0, 3);
    kept.InitFromString("9.5", -1);
    EXPECT_EQ(kept.ToDouble(), 9.5);
    EXPECT_EQ(kept.GetPrecision(), 3);
    kept.init_me(2);
    EXPECT_EQ(kept.GetPrecision(), 2);
    kept.init_me(9);
    EXPECT_EQ(kept.GetPrecision(), 6);
}

TEST(DecimalPrecision, ArithmeticGivesPrecisionSixAndNegationKeepsIt) {
    CDecimal a(1.5, 2), b(2.25, 1);
    EXPECT_EQ((a + b).GetPrecision(), 6);
    EXPECT_EQ((a + b).ToDouble(), 3.75);
    EXPECT_EQ((a - b).ToDouble(), -0.75);
    EXPECT_EQ((a * 2).ToDouble(), 3.0);
    EXPECT_EQ((a / b).ToDouble(), 1.5 / 2.25);
    EXPECT_EQ((a + 0.25).ToDouble(), 1.75);   // a double is not cut to an integer
    CDecimal sum = (a += b);
    EXPECT_EQ(a.GetPrecision(), 6);
    EXPECT_EQ(sum.ToDouble(), 3.75);
    a *= CDecimal(2);
    a -= CDecimal(0.5, 6);
    a /= CDecimal(7);
    EXPECT_EQ(a.ToDouble(), 1.0);

    CDecimal zero(0.0, 2);
    CDecimal negated = -zero;
    EXPECT_EQ(negated.GetPrecision(), 2);
    EXPECT_STREQ(negated.ToString(2), "0.00");
    EXPECT_EQ((-CDecimal(1.0, 3)).ToDouble(), -1.0);
}

TEST(DecimalPrecision, ToPrecisionRoundsTheValueItself) {
    CDecimal d(2.675, 2);
    d.ToPrecision(2);
    EXPECT_EQ(d.ToDouble(), 2.68);
    EXPECT_EQ(d.GetPrecision(), 2);

    CDecimal six(1.23456789, 2);
    six.ToPrecision(static_cast<unsigned>(-1));   // all ones: six decimals, not five
    EXPECT_EQ(six.ToDouble(), 1.234568);
    CDecimal five(1.23456789, 2);
    five.ToPrecision(9);
    EXPECT_EQ(five.ToDouble(), 1.23457);

    CDecimal huge(1.2345678e30, 2);
    huge.ToPrecision(2);                         // nothing left to round; no three-digit exponent text
    EXPECT_EQ(huge.ToDouble(), 1.2345678e30);
    CDecimal infinite = CDecimal(1) / 0;
    infinite.ToPrecision(2);
    EXPECT_TRUE(std::isinf(infinite.ToDouble()));
}

// A value that already lies on its decimals keeps them without its text: the result must be the
// number its text reads back as, for stored amounts, computed ones, both sides of 2^32 and zero.
TEST(DecimalPrecision, ToPrecisionIsTheNumberItsTextReadsBack) {
    std::vector<double> values = {0.0, -0.0, 0.1, -0.1, 2.675, 1.005, 12.3, 0.000005, -0.000015,
                                  4294967295.99999, 4294967296.5, -4294967296.00001, 8589934591.12345,
                                  99999999999.99999, 123456789012.34567, 1e15 + 0.5, 5e-324};
    // Amounts as the server sends them (up to six decimals) and as arithmetic leaves them.
    uint64_t seed = 12345;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double whole = static_cast<double>(seed >> 20) / 1e6 * (i % 2 ? -1 : 1);
        const int decimals = static_cast<int>(seed % 7);
        values.push_back(std::stod(CDecimal(whole).ToString(decimals)) / (i % 5 == 0 ? 1e4 : 1));
        values.push_back(whole * 1.23);
    }
    for (double value : values) {
        for (unsigned n : {0u, 2u, 3u, 5u, 6u, 9u}) {
            CDecimal rounded(value, 2);
            rounded.ToPrecision(n);
            const double expected = CDecimal(CDecimal(value).ToString(n == 9 ? 5 : static_cast<int>(n))).ToDouble();
            const double got = rounded.ToDouble();   // compared bit for bit: a negative zero differs
            ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0)
                << std::setprecision(17) << value << " at " << n << ": " << rounded.ToDouble() << " not " << expected;
        }
    }
}

// IsEqual compares two values on their decimals without their texts: the answer must be the texts'.
TEST(DecimalCompare, IsEqualIsTheComparisonOfTheTexts) {
    std::vector<double> values = {0.0, -0.0, 0.1, 0.10000000000000002, 1.005, 1.0049999, 12.3, 12.30001,
                                  4294967295.5, 4294967296.5, 1e15 + 0.5};
    uint64_t seed = 777;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double whole = static_cast<double>(seed >> 44) / 1e3;
        values.push_back(whole);
        values.push_back(whole + 0.000001 * static_cast<double>(seed % 3));
        values.push_back(whole * 1.1);
    }
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        for (const double other : {values[i + 1], values[i], values[i] + 0.0000001}) {
            for (int n : {0, 2, 3, 5, 6}) {
                char left[64], right[64];
                std::snprintf(left, sizeof left, "%s", CDecimal(values[i]).ToString(n));
                std::snprintf(right, sizeof right, "%s", CDecimal(other).ToString(n));
                const bool texts = std::strcmp(left, right) == 0 && (values[i] < 0) == (other < 0);
                ASSERT_EQ(CDecimal(values[i]).IsEqual(CDecimal(other), n), texts)
                    << std::setprecision(17) << values[i] << " and " << other << " at " << n;
            }
        }
    }
}

TEST(DecimalCompare, EqualityComparesTextsAtTheLargerPrecision) {
    EXPECT_TRUE(CDecimal(0.1, 2) == CDecimal(0.100001, 2));
    EXPECT_FALSE(CDecimal(0.1, 2) == CDecimal(0.100001, 6));
    EXPECT_TRUE(CDecimal(0.1, 2) != CDecimal(0.100001, 6));
    EXPECT_TRUE(CDecimal(1.004, 2) == CDecimal(1.0, 2));
    EXPECT_TRUE(CDecimal(0.125, 2) == CDecimal(0.13, 2));
    EXPECT_TRUE(CDecimal(-0.001, 2) == CDecimal(0.0, 2));   // no negative zero in the texts

    CDecimal left(1.004, 2);
    CDecimal right(1.0, 3);
    const char* rightText = right.ToString(0);
    EXPECT_FALSE(left == right);                 // compared at 3 decimals
    EXPECT_STREQ(left.ToString(-1), "1.00400");
    EXPECT_FALSE(left == right);
    EXPECT_STREQ(rightText, "1");                // the other value's text is left alone

    EXPECT_TRUE(CDecimal(3.0, 2) == 3);
    EXPECT_FALSE(CDecimal(3.001, 2) == 3);       // against an integer: exact
    EXPECT_TRUE(CDecimal(3.001, 2) != 3);

    EXPECT_TRUE(CDecimal(1.0049, 6).IsEqual(CDecimal(1.0, 6), 2));
    EXPECT_FALSE(CDecimal(1.02, 6).IsEqual(CDecimal(1.0, 6), 2));
    EXPECT_FALSE(CDecimal(-0.001, 6).IsEqual(CDecimal(0.001, 6), 2));   // signs differ
    EXPECT_TRUE(CDecimal(-0.0, 6).IsEqual(CDecimal(0.0, 6), 2));

    EXPECT_TRUE(CDecimal(1.0001, 2) > CDecimal(1.0, 2));   // ordering is not rounded
    EXPECT_TRUE(CDecimal(-1) < 0);
    EXPECT_TRUE(CDecimal(2) >= CDecimal(2));
    EXPECT_TRUE(CDecimal(2) <= CDecimal(2.5));
}

// A change of one unit in the last compared place is a change, whatever the doubles make of it
// (1.0001 - 1.0 is a little below 0.0001 in double arithmetic).
TEST(DecimalCompare, IsEqualSeesEveryStepOfItsLastDecimal) {
    struct {
        double a, b;
        int n;
        bool equal;
    } cases[] = {
        {1.0, 1.0001, 4, false},     {1.0001, 1.0, 4, false},     {1.0, 1.00009, 4, false},
        {1.0, 1.00004, 4, true},     {2.675, 2.68, 2, true},       {0.1 + 0.2, 0.3, 6, true},
        {123.45, 123.46, 2, false},  {-5.0001, -5.0, 4, false},    {1.0, 1.000001, 6, false},
        {1.0, 1.0000001, 9, true},   {7.4, 7.6, 0, false},         {7.4, 7.0, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDecimal(c.a, 6).IsEqual(CDecimal(c.b, 6), c.n), c.equal) << c.a << " " << c.b << " at " << c.n;
}

TEST(DecimalConversion, IntegersTruncateTowardZeroAndStayDefinedOutOfRange) {
    EXPECT_EQ(CDecimal(-7.9, 1).ToLong(), -7);
    EXPECT_EQ(CDecimal(7.9, 1).ToInt(), 7);
    EXPECT_EQ(CDecimal(4294967297.0, 0).ToInt(), 1);      // low 32 bits
    EXPECT_EQ(CDecimal(1e30, 0).ToLong(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(CDecimal(std::nan(""), 0).ToLong(), 0);
    EXPECT_TRUE(CDecimal(0.0, 2).IsZero());
    EXPECT_TRUE(CDecimal(0.5, 2).NotZero());
    EXPECT_TRUE(CDecimal(-0.5, 2).BelowZero());
    EXPECT_TRUE(CDecimal(0.5, 2).AboveZero());
}

TEST(DecimalLayout, ZeroedRecordsAndBoundValuesWork) {
    struct Record {
        long id;
        CDecimal amount;
    };
    Record r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    EXPECT_STREQ(r.amount.ToString(2), "0.00");
    *reinterpret_cast<double*>(&r.amount) = 12.5;        // the database layer fills the first member
    EXPECT_STREQ(r.amount.ToString(1), "12.5");
}

}  // namespace
