// The six-character status texts: reading and writing by position, empty and short texts, and the
// line kind read whatever its case.
#include "docstatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(DocStatus, ReadsByPositionAndEmptyReadsAsNew)
{
    struct Case {
        const char* status;
        unsigned position;
        char expected;
    };
    for (const Case& c : {Case{"D12345", hsState, 'D'}, Case{"D12345", hsDocMode, '5'}, Case{"", hsState, '0'},
                          Case{"", hsDocMode, '0'}, Case{nullptr, hsFlags, '0'}, Case{"n1", hsCreditSide, '1'},
                          Case{"n1", hsAccount, '0'}, Case{"D12345", 0, '0'}, Case{"D12345", 7, '0'}}) {
        EXPECT_EQ(StatusAt(c.status, c.position), c.expected)
            << (c.status ? c.status : "null") << " at " << c.position;
    }
}

TEST(DocStatus, WritingPadsWithZerosToSixCharacters)
{
    struct Case {
        const char* before;
        unsigned position;
        char value;
        const char* after;
    };
    for (const Case& c : {Case{"", hsDocMode, '2', "000002"}, Case{"n", hsAccount, '1', "n01000"},
                          Case{"000000", hsState, 'D', "D00000"}, Case{"P", lsSerials, '1', "P00010"},
                          Case{"12", 9, 'x', "120000"}}) {
        char status[kStatusLength + 1] = {};
        std::snprintf(status, sizeof status, "%s", c.before);
        SetStatusAt(status, c.position, c.value);
        EXPECT_EQ(std::string(status), c.after) << c.before << " at " << c.position;
    }
}

TEST(DocStatus, LineKindIsReadWhateverItsCase)
{
    EXPECT_EQ(LineKind("P00000"), lkArticle);
    EXPECT_EQ(LineKind("p1Q000"), lkArticle);   // processing lowers the kind of a line without stock
    EXPECT_EQ(LineKind("t00000"), lkText);
    EXPECT_EQ(LineKind(""), '0');
    EXPECT_TRUE(IsLineKind("d00010", lkDocument));
    EXPECT_FALSE(IsLineKind("S00000", lkDocument));
}
