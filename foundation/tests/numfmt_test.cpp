// Number formatting: fmtnum, MoneyValue and ConvertFromLocalized with the user's separators and the
// display currency.

#include "numfmt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row's currency settings, which Use copies into the display currency. The defaults let a row
// name only what matters to it: a list of three values, as in kDollarAfter, leaves calcDecimals at
// 2.
struct Currency {
    int decimals = 2;
    const char* symbol = "";
    moneyConst position = moneyNoSymbol;
    int calcDecimals = 2;
};

class NumberFormatting : public ::testing::Test {
protected:
    // The currency is registered by address and belongs to the fixture, so TearDown has to
    // unregister it before the fixture is destroyed.
    void SetUp() override { SetDisplayCurrency(&m_currency); }
    void TearDown() override {
        // Forced thousands outlive a single test, so they are switched off here, where even a
        // failed expectation cannot skip the reset.
        fmtnum_ForceThousands(false);
        SetDisplayCurrency(nullptr);
    }
    // Sets all four currency values and both separators each time, so no table row inherits
    // anything from the row before it. It writes through GetCurrency(), which relies on SetUp
    // having registered a currency.
    void Use(const Currency& c, char decimalSeparator, char thousandsSeparator) {
        CCurrency* currency = GetCurrency();
        currency->SetDecimals(c.decimals);
        currency->SetSymbol(c.symbol);
        currency->SetSymbolPos(c.position);
        currency->SetDecCalc(c.calcDecimals);
        SetNumberSeparators(decimalSeparator, thousandsSeparator);
    }
    CCurrency m_currency;
};

struct FmtCase {
    const char* name;
    double value;
    // A result shorter than the width is padded on the left, and 0 asks for no padding. A number
    // that cannot fit becomes asterisks, as 123456.78 does at width 5, but thousands separators
    // are given up first: 1234567 at width 7 keeps its digits and loses the dots.
    int width;
    // Money rows follow the currency's decimals instead: 12.5 passed with 0 still gives 12,50$
    // because kDollarAfter has 2. With fmtCalcDecimals the currency's calculation decimals win, so
    // 1.23456 gives 1,2346 with 4 of them.
    int decimals;
    unsigned flags;
    Currency currency;
    char decimalSeparator;
    char thousandsSeparator;
    const char* expected;
};

const Currency kNone{};
const Currency kDollarAfter{2, "$", moneySymbolAfter};
// With no decimals the symbol simply ends the number, 1250$; kDollarMark has two, so there the
// symbol stands between the units and the cents, 1250$00.
const Currency kDollarMarkWhole{0, "$", moneySymbolAsDecimalMark};
const Currency kDollarMark{2, "$", moneySymbolAsDecimalMark};
const Currency kDollarBefore{2, "$", moneySymbolBefore};

const FmtCase kFmtCases[] = {
    {"blanks take the separators", 1234567.891, 12, 2, fmtThousands, kNone, ',', '.', "1.234.567,89"},
    {"width 0 pads nothing", 1234.5, 0, 2, fmtThousands, kNone, ',', '.', "1.234,50"},
    {"cut zeros", 1234.5, 0, 2, fmtCutZeros, kNone, ',', '.', "1234,5"},
    {"blank zero", 0, 8, 2, fmtBlankZero, kNone, ',', '.', "        "},
    {"blank zero without padding", 0, 8, 2, fmtBlankZero | fmtNoPad, kNone, ',', '.', ""},
    {"too wide gives asterisks", 123456.78, 5, 2, 0, kNone, ',', '.', "*****"},
    {"money with symbol after", 12.5, 0, 0, fmtMoney | fmtSymbol, kDollarAfter, ',', '.', "12,50$"},
    {"17 digits at width 0", 12345678901234567.0, 0, 0, 0, kNone, ',', '.', "********"},
    {"15 digits lose their decimals", 123456789012345.0, 0, 2, 0, kNone, ',', '.', "123456789012345"},
    {"negative with thousands", -1234.5, 10, 2, fmtThousands, kNone, '.', ',', " -1,234.50"},
    {"symbol as decimal mark, whole", 1250, 0, 2, fmtMoney | fmtSymbol, kDollarMarkWhole, ',', '.', "1250$"},
    {"symbol as decimal mark", 1250, 0, 2, fmtMoney | fmtSymbol, kDollarMark, ',', '.', "1250$00"},
    {"symbol before", 12.5, 0, 2, fmtMoney | fmtSymbol, kDollarBefore, ',', '.', "$12,50"},
    {"thousand units rounds down", 1499, 0, 2, fmtMoney | fmtThousandUnits, kNone, ',', '.', "1"},
    {"thousand units rounds up", 1500, 0, 2, fmtMoney | fmtThousandUnits, kNone, ',', '.', "2"},
    {"thousand units of zero", 0, 0, 2, fmtMoney | fmtThousandUnits, kNone, ',', '.', ""},
    {"no room for separators", 1234567.0, 7, 0, fmtThousands, kNone, ',', '.', "1234567"},
    {"calculation decimals", 1.23456, 0, 2, fmtCalcDecimals, {2, "", moneyNoSymbol, 4}, ',', '.', "1,2346"},
    {"calculation decimals cancelled", 1.23456, 0, 2, fmtCalcDecimals | fmtNoCalcDecimals,
     {2, "", moneyNoSymbol, 4}, ',', '.', "1,23"},
    {"trailing blanks trimmed", 5, -6, 0, fmtTrimRight, kNone, ',', '.', "     5"},
};

TEST_F(NumberFormatting, FmtnumGivesTheExpectedTexts) {
    for (const FmtCase& c : kFmtCases) {
        Use(c.currency, c.decimalSeparator, c.thousandsSeparator);
        // The std::string makes EXPECT_EQ compare characters; two char pointers would be compared
        // by address.
        EXPECT_EQ(std::string(fmtnum(CDecimal(c.value), c.width, c.decimals, c.flags)), c.expected) << c.name;
    }
}

TEST_F(NumberFormatting, ForcedThousandsShowEveryAmountInThousands) {
    Use(kNone, ',', '.');
    fmtnum_ForceThousands(true);
    // 2600 is 2.6 thousands and rounds to 3. Width 10 adds no blanks to this form, while the plain
    // number below is padded to ten characters.
    EXPECT_STREQ(fmtnum(CDecimal(2600.0), 10, 2, fmtMoney), "3");
    EXPECT_STREQ(fmtnum(CDecimal(2600.0), 10, 2, 0), "   2600,00");   // not money: unchanged
}

TEST_F(NumberFormatting, MoneyValueReadsLocalizedAmounts) {
    Use(kDollarBefore, ',', '.');
    EXPECT_DOUBLE_EQ(MoneyValue("1.234,56").ToDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(MoneyValue("$ 12").ToDouble(), 12);
    // The minus counts even with a blank between it and the digits.
    EXPECT_DOUBLE_EQ(MoneyValue("- 1.000,5").ToDouble(), -1000.5);
    EXPECT_DOUBLE_EQ(MoneyValue("no number").ToDouble(), 0);
    // The flag chooses between five and six decimals, and the result has a point whatever the
    // user's decimal separator is.
    EXPECT_STREQ(ConvertFromLocalized("1,5", true), "1.50000");
    EXPECT_STREQ(ConvertFromLocalized("1,5", false), "1.500000");
}

TEST(Currency, DecimalsAreClampedAndCalculationDecimalsKept) {
    CCurrency currency;
    EXPECT_STREQ(currency.GetUnit(), "EUR");
    EXPECT_STREQ(currency.GetCentsLiteral(), "cents");
    // Decimals are held within 0 to 5, so 9 becomes 5 and -1 becomes 0. Calculation decimals do
    // not share that limit: 7 is kept.
    currency.SetDecimals(9);
    EXPECT_EQ(currency.GetDecimals(), 5);
    currency.SetDecimals(-1);
    EXPECT_EQ(currency.GetDecimals(), 0);
    currency.SetDecCalc(7);
    EXPECT_EQ(currency.GetDecCalc(), 7);
}

TEST(FieldKinds, NumericKindsAreTheIntegersDecimalsAndRowIds) {
    for (fdtType kind : {fdtBigInt, fdtLong, fdtShort, fdtMoney, fdtUnitPrice, fdtQty, fdtPercent, fdtXRate, fdtRfi})
        EXPECT_TRUE(FieldTypeIsNumeric(kind)) << kind;
    for (fdtType kind : {fdtChar, fdtText, fdtDate, fdtDateTime, fdtImage}) EXPECT_FALSE(FieldTypeIsNumeric(kind)) << kind;
}

TEST(SalesTaxList, EntriesAreAddedToTheProcessList) {
    COptions first, second;
    first.Add("23", "23%");
    second.Add("6", "6%");
    SetGlobalSalesTaxList(first);
    // The second call must add to the list and not replace it, so the key 23 from the first call
    // is still found. Nothing here empties the list afterwards, so its entries stay for the rest
    // of the process.
    SetGlobalSalesTaxList(second);
    EXPECT_STREQ(GetGlobalSalesTaxList().LookupKey("23"), "23%");
    EXPECT_STREQ(GetGlobalSalesTaxList().LookupKey("6"), "6%");
}

}  // namespace
