// Tax, discount and unit-price formulas, and the reading of typed numbers.
#include "decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PriceArithmetic, TaxDiscountAndUnitPrice) {
    // True means the amount already contains the tax: 123 * 23 / 123 = 23. With false the tax
    // comes on top, 100 * 23 / 100. The division by 123 is why this line allows a tolerance.
    EXPECT_NEAR(CalcTax(123, 23, true).ToDouble(), 23.0, 1e-9);
    EXPECT_DOUBLE_EQ(CalcTax(100, 23, false).ToDouble(), 23.0);
    EXPECT_DOUBLE_EQ(CalcDiscount(250, CDecimal(12.5, 2)).ToDouble(), 31.25);
    EXPECT_DOUBLE_EQ(CalcTax1(250, CDecimal(12.5, 2)).ToDouble(), 31.25);
    // The second argument is a discount percentage: 80 less 25% is 60.
    EXPECT_DOUBLE_EQ(CalcUnitPrice(80, 25).ToDouble(), 60.0);
    EXPECT_EQ(CalcTax(CDecimal(1.0, 2), 23, false).GetPrecision(), 6);
    // No rounding: the caller decides where to round.
    EXPECT_DOUBLE_EQ(CalcDiscount(CDecimal(0.33, 2), 10).ToDouble(), 0.033);
}

TEST(PriceArithmetic, DiscountNetCombinesSuccessiveDiscounts) {
    // Each discount applies to what the previous ones left: after 10 and 10, 81 of 100 remain, so
    // the net is 19. After 100 nothing remains, and the 30 changes nothing.
    struct { double d1, d2, d3, d4, net; } cases[] = {
        {0, 0, 0, 5, 5}, {10, 10, 0, 0, 19}, {50, 50, 50, 50, 93.75}, {100, 30, 0, 0, 100},
    };
    for (const auto& c : cases) {
        CDecimal net = CalcDiscountNet(CDecimal(c.d1, 2), CDecimal(c.d2, 2), CDecimal(c.d3, 2), CDecimal(c.d4, 2));
        EXPECT_DOUBLE_EQ(net.ToDouble(), c.net) << c.d1 << " " << c.d2 << " " << c.d3 << " " << c.d4;
    }
}

TEST(PriceArithmetic, ParseDecimalKeepsDigitsSignsAndTheDecimalMark) {
    // Letters are skipped, so "1e30" is read as 130 and not as an exponent. A minus after digits
    // ends the number, giving 12 for "12-3".
    struct { const char* text; char mark; double value; } cases[] = {
        {"-1 234,5 EUR", ',', -1234.5},
        {"1.234,56", ',', 1234.56},
        {"1,234.56", '.', 1234.56},
        {"12-3", '.', 12},
        {"EUR", ',', 0},
        {"", ',', 0},
        {nullptr, ',', 0},
        {"1e30", '.', 130},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ParseDecimal(c.text, c.mark).ToDouble(), c.value) << (c.text ? c.text : "null");
    }
}

TEST(PriceArithmetic, ParseDecimalOfAnOverlongNumberKeepsItsMagnitude) {
    std::string digits(80, '9');
    CDecimal d = ParseDecimal(("EUR " + digits + ",00").c_str(), ',');
    EXPECT_GT(d.ToDouble(), 9.9e79);
    // Eighty nines lie just below 1e80, so two decimals round them up to it.
    EXPECT_STREQ(d.ToString(2), "1.00e+80");
}

}  // namespace
