// Message sentences joined one after another, and the amount, quantity and price texts of messages
// in the display currency's format.
#include "docmessages.h"

#include "numfmt.h"
#include "basicapp.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <string>

// Runs the sentence joiner over six before-and-after pairs, then compares formatted decimals with
// exact texts. The second test installs a local application object before it asks for the currency
// and separators, and clears it at the end so that no pointer to the dead object stays behind.
TEST(DocMessages, AppendSentenceJoinsWithAFullStopAndABlank)
{
    struct Case {
        const char* before;
        const char* sentence;
        const char* after;
    };
    // A full stop already there is not doubled. An empty or null sentence still adds the joint
    // after existing text, but leaves an empty text empty.
    for (const Case& c : {Case{"", "First", "First"}, Case{"First", "Second", "First. Second"},
                          Case{"First.", "Second", "First. Second"}, Case{"First", "", "First. "},
                          Case{"First", nullptr, "First. "}, Case{"", nullptr, ""}}) {
        std::string text = c.before;
        AppendSentence(text, c.sentence);
        EXPECT_EQ(text, c.after) << c.before << " + " << (c.sentence ? c.sentence : "null");
    }
}

TEST(DocMessages, AmountQuantityAndPriceTexts)
{
    CTestApp app;
    SetApp(&app);
    GetCurrency()->SetDecimals(2);
    // Expected texts are built from the separators in force, so no particular pair is assumed.
    const std::string dec(1, GetDecimalSeparator()), th(1, GetThousandsSeparator());

    EXPECT_EQ(std::string(fmtnum_Money(0, 0, CDecimal(1234.5))), "1" + th + "234" + dec + "50");
    // Six blanks, the 7, the separator and two decimals fill the width of 10.
    EXPECT_EQ(std::string(fmtnum_Money(0, 10, CDecimal(7))), "      7" + dec + "00");
    EXPECT_EQ(std::string(fmtnum_Money(fmtBlankZero | fmtNoPad, 10, CDecimal(0))), "");
    // Five decimals, trailing zeros cut.
    EXPECT_EQ(std::string(fmtnum_Quantity(0, 0, CDecimal(1234.5))), "1" + th + "234" + dec + "5");
    EXPECT_EQ(std::string(fmtnum_Quantity(0, 0, CDecimal(0.123456))), "0" + dec + "12346");
    // One decimal is taken as two.
    EXPECT_EQ(std::string(fmtnum_Decimals(0, 1, 0, CDecimal(2.3456))), "2" + dec + "35");
    EXPECT_EQ(std::string(fmtnum_Decimals(0, 3, 0, CDecimal(2.3456))), "2" + dec + "346");
    SetApp(nullptr);
}
