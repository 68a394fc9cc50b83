// Amounts in words. Without translation tables the words are the keys made readable ("_sone_hundred_"
// reads "one hundred "), which is enough to see every word the grammar picks.

#include "company.h"
#include "numfmt.h"
#include "spellamount.h"
#include "sysconfig.h"

#include "test_app.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture that installs an application and starts each test with Portuguese and country PT.
// TearDown takes the application out again before the member m_app is destroyed, so the global
// pointer does not outlive it.
class SpellAmount : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetApp(&m_app);
        SetLangID("PT.PT");
        Country("PT");
    }
    void TearDown() override
    {
        SetLangID("EN.US");
        SetApp(nullptr);
    }
    // A failed ASSERT in a helper leaves just the helper; the test calling it goes on.
    void Country(const char* code) { ASSERT_TRUE(GetCompany()->Set("cmp_country", code)); }
    // Joins the answer and the text into one string, so a single comparison checks both: a failure
    // reads "false:" followed by whatever text was left.
    static std::string Spell(CDecimal amount, int decimals)
    {
        std::string text;
        if (!SpellAmount2(text, amount, decimals))
            return "false:" + text;
        return text;
    }
    CTestApp m_app{"spelltest"};
};

// The words stay null in the error cases, where one fixed answer is expected for the whole table.
struct SpellCase {
    double amount;
    int decimals;
    const char* words;
};

// Between thousands and the rest "and" appears when the rest is below 100 or a round hundred: 1001
// and 2100 take it, 1201 and 2150 do not. Whole millions take "of" before the currency, while
// 1000001 does not.
TEST_F(SpellAmount, PortugueseGrammar)
{
    const SpellCase cases[] = {
        {0, 2, "zero eur"},
        {0, 0, "zero eur"},
        {7, 0, "seven eur"},
        {21, 0, "twenty and one eur"},
        {100, 2, "one hundred eur"},
        {101, 2, "one hundred and one eur"},
        {120.5, 2, "one hundred and twenty eur and fifty cents"},
        {1001, 0, "one thousand and one eur"},
        {2100, 0, "two thousand and one hundred eur"},
        {2150, 0, "two thousand one hundred and fifty eur"},
        {1000000, 2, "one million of eur"},
        {1000001, 0, "one million and one eur"},
        {1200, 0, "one thousand and two hundreds eur"},
        {1201, 0, "one thousand two hundreds and one eur"},
        {1000100, 0, "one million and one hundred eur"},
        {1200000, 0, "one million and two hundreds thousand eur"},
        {1230000, 0, "one million two hundreds and thirty thousand eur"},
        {2000000, 2, "two millions of eur"},
        {1000000000, 2, "one thousand millions of eur"},
        {2100000000, 0, "two thousand and one hundred millions of eur"},
        {2300000000, 0, "two thousand and three hundreds millions of eur"},
        {3000002000, 0, "three thousand millions and two thousand eur"},
        {-5.5, 2, "minus five eur and fifty cents"},
        {-0.001, 2, "zero eur"},
        {0.07, 2, "zero eur and seven cents"},
        {999999999999.0, 0,
         "nine hundreds and ninety and nine thousand nine hundreds and ninety and nine millions "
         "nine hundreds and ninety and nine thousand nine hundreds and ninety and nine eur"},
    };
    // Six decimals keep -0.001 intact up to the call. Rounding to two places then happens inside
    // SpellAmount2 and gives zero, and the minus goes with it.
    for (const SpellCase& c : cases)
        EXPECT_EQ(Spell(CDecimal(c.amount, 6), c.decimals), c.words) << c.amount << " / " << c.decimals;
}

// Decimals of -1 and 6 are refused, and so are amounts that reach 10^12 after rounding, with
// either sign. The text then becomes "(error)".
TEST_F(SpellAmount, BadDecimalsAndHugeAmountsAreErrors)
{
    const SpellCase cases[] = {
        {10, 6, nullptr},
        {10, -1, nullptr},
        {1000000000000.0, 2, nullptr},
        {-1000000000000.0, 0, nullptr},
        {999999999999.996, 2, nullptr},   // rounds up to 10^12
        {1e30, 2, nullptr},
    };
    for (const SpellCase& c : cases)
        EXPECT_EQ(Spell(CDecimal(c.amount, 6), c.decimals), "false:(error)") << c.amount << " / " << c.decimals;
}

TEST_F(SpellAmount, ConjunctionsAndCaseFollowLanguageAndCountry)
{
    SetLangID("EN.US");
    // English puts no conjunction inside the number, nor between units and cents.
    EXPECT_EQ(Spell(CDecimal(2150.25, 2), 2), "two thousand one hundred fifty eur twenty five cents");

    SetLangID("ES.ES");
    Country("GT");
    GetCurrency()->SetUnitLiteral("quetzales");
    GetCurrency()->SetCentsLiteral("centavos");
    EXPECT_EQ(Spell(CDecimal(2.5, 2), 2), "TWO QUETZALES WITH FIFTY CENTAVOS");

    SetLangID("PT.PT");
    // The country is still GT and just the language has changed: the capitals stay, so they follow
    // the country, while "WITH" turns into "AND", so the conjunction follows the language.
    EXPECT_EQ(Spell(CDecimal(2.5, 2), 2), "TWO QUETZALES AND FIFTY CENTAVOS");

    // Letters beyond ASCII change case as well (the resource strings are in ISO-8859-1 here).
    ASSERT_FALSE(IsQuorinUTF8());
    // The literal is split because a hex escape takes in every hex digit after it, and the "e" of
    // "es" is one. In ISO-8859-1 E7 and F5 are small letters whose capitals are C7 and D5.
    GetCurrency()->SetUnitLiteral("pata\xE7\xF5" "es");
    EXPECT_EQ(Spell(CDecimal(1, 0), 0), "ONE PATA\xC7\xD5" "ES");
    // Back in PT the conversion runs the other way: a unit name stored in capitals comes out in
    // small letters.
    Country("PT");
    GetCurrency()->SetUnitLiteral("PATA\xC7\xD5" "ES");
    EXPECT_EQ(Spell(CDecimal(1, 0), 0), "one pata\xE7\xF5" "es");
}

// A plain TEST, so the fixture installs no application, and the currency name falls back to "eur".
TEST(SpellAmountWithoutApp, UsesTheDefaultCurrency)
{
    SetLangID("EN.US");
    std::string text;
    EXPECT_TRUE(SpellAmount2(text, CDecimal(3), 0));
    EXPECT_EQ(text, "three eur");
}

}  // namespace
