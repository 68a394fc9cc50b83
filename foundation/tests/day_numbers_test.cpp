// Day numbers, calendar rules and reading and writing dates by a mask.
#include "datetime.h"
#include "errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Day 1 is 1 January 1900, and 0 stands for any date that does not exist or lies before it.
TEST(DayNumbers, CalendarFromNineteenHundred) {
    EXPECT_EQ(MkYMD(1900, 1, 1), 1u);
    EXPECT_EQ(rdayofweek2k(1), 1);                       // Monday
    EXPECT_EQ(MkYMD(1900, 2, 29), 0u);                   // 1900 is not a leap year
    EXPECT_EQ(MkYMD(1899, 12, 31), 0u);
    ASSERT_NE(MkYMD(2000, 2, 29), 0u);                   // 2000 is
    EXPECT_EQ(MkYMD(2000, 3, 1), MkYMD(2000, 2, 29) + 1);
    EXPECT_EQ(MkYMD(2000, 4, 31), 0u);
    EXPECT_EQ(MkYMD(2000, 13, 1), 0u);
    EXPECT_EQ(MkYMD(2000, 1, 0), 0u);
    EXPECT_EQ(MkYMD(2000, 1, 1), 36525u);                // 100 years with 24 leap days, plus one

    int y, m, d;
    EXPECT_TRUE(LongToAMD(MkYMD(2000, 12, 31), &y, &m, &d));
    // Packing the three parts into one number checks them together: 2000, 12, 31 gives 20001231.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20001231);
    EXPECT_FALSE(LongToAMD(0, &y, &m, &d));
    // A failed conversion sets all three parts to 0 instead of leaving the old values from the
    // call above.
    EXPECT_EQ(y + m + d, 0);

    uint32_t n = 77;
    EXPECT_FALSE(AMDToLong(2013, 2, 29, &n));
    EXPECT_EQ(n, 77u);                                   // unchanged on failure
    EXPECT_TRUE(AMDToLong(2012, 2, 29, &n));
    EXPECT_EQ(n, MkYMD(2012, 2, 29));
}

// Walks through each day from 1900 to 2100 and counts along in the innermost loop. A wrong month
// length or leap year would shift the count and fail at the next date; 1900 and 2100 have no 29
// February, 2000 has one.
TEST(DayNumbers, RoundTripOverManyYears) {
    uint32_t expected = 1;
    for (int year = 1900; year <= 2100; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= GetMonthDays(year, month); ++day, ++expected) {
                // ASSERT stops at the first mismatch, since each later day would fail too.
                ASSERT_EQ(MkYMD(year, month, day), expected) << year << "-" << month << "-" << day;
                int y, m, d;
                LongToAMD(expected, &y, &m, &d);
                ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
            }
    int y, m, d;
    EXPECT_TRUE(LongToAMD(UINT32_MAX, &y, &m, &d));     // far-off day numbers stay cheap and valid
    // 4294967295 days are about 11.76 million years.
    EXPECT_GT(y, 11000000);
}

TEST(DayNumbers, MonthDaysNextMonthAndParts) {
    EXPECT_EQ(GetMonthDays(2012, 2), 29);
    EXPECT_EQ(GetMonthDays(2013, 2), 28);
    EXPECT_EQ(GetMonthDays(1899, 1), 0);
    EXPECT_EQ(GetMonthDays(2013, 13), 0);

    uint32_t jan31 = MkYMD(2014, 1, 31);
    // The result is the first day of the month that many months ahead, so the 31st causes no
    // trouble with the shorter February.
    EXPECT_EQ(DataProxMes(jan31, 1), MkYMD(2014, 2, 1));
    EXPECT_EQ(DataProxMes(jan31, 12), MkYMD(2015, 1, 1));
    // Zero and negative counts do not go back: both give the first day of the same month.
    EXPECT_EQ(DataProxMes(jan31, 0), MkYMD(2014, 1, 1));
    EXPECT_EQ(DataProxMes(jan31, -3), MkYMD(2014, 1, 1));
    EXPECT_EQ(DataProxMes(0, 1), 0u);

    EXPECT_EQ(ParteData('d', jan31), 31);
    EXPECT_EQ(ParteData('m', jan31), 1);
    EXPECT_EQ(ParteData('y', jan31), 2014);
    // A letter other than d or m gives the year.
    EXPECT_EQ(ParteData('x', jan31), 2014);
    EXPECT_EQ(ParteData('d', 0), 0);

    // The weekday runs from 0 for Sunday, so Friday is 5.
    EXPECT_EQ(rdayofweek(jan31), 5);                     // a Friday
    EXPECT_EQ(LongToDayOfWeek(MkYMD(2014, 2, 2)), 0);    // a Sunday
}

struct ParseCase {
    const char* mask;
    const char* text;
    // 0 means a date was read, 1 that there is none (blank or all zeros), -2 that the numbers form
    // no valid date. The next test adds -1, for a text in the wrong format.
    int result;
    uint32_t day;
};

TEST(DateText, ReadsDatesByMask) {
    const uint32_t jan31 = MkYMD(2014, 1, 31);
    const ParseCase cases[] = {
        {"dd-mm-yyyy", "31-01-2014", 0, jan31},
        {"dd-mm-yyyy", "31/1/2014", 0, jan31},
        {"dd-mm-yyyy", "2014-01-31", 0, jan31},          // a first field above 1000 is the year
        {"dd-mm-yyyy", "20140131", 0, jan31},
        {"dd-mm-yyyy", "31-01-2014 14:05", 0, jan31},
        {"dd-mm-yyyy", "31-01-14", -2, 0},               // two-digit years are never valid
        {"dd-mm-yyyy", "  ", 1, 0},
        {"dd-mm-yyyy", "0", 1, 0},
        {"dd-mm-yyyy", "", 1, 0},
        {"dd-mm-yyyy", "00-00-0000", 1, 0},
        {"dd-mm-yyyy", "29-02-2013", -2, 0},
        {"dd-mm-yyyy", "x31-01-2014", 0, jan31},         // one leading non-digit is skipped
        {"mm-dd-yyyy", "01-31-2014", 0, jan31},
        {"yyyy-mm-dd", "31-01-2014", -2, 0},
        {"yyyy-mm-dd", "0000-00-00", 1, 0},
        {"dd/mm/yyyy", "31.01.2014", 0, jan31},
        {"", "31-01-2014", 0, jan31},                    // no mask: day, month, year
        {"yy", "31-01-2014", 0, jan31},
    };
    for (const ParseCase& c : cases) {
        uint32_t day = 0;
        EXPECT_EQ(rdefmtdate(&day, c.mask, c.text), c.result) << c.mask << " «" << c.text << "»";
        // The day is compared only after a successful read; in the other cases the 0 in the table
        // is just a filler.
        if (c.result == 0) EXPECT_EQ(day, c.day) << c.text;
    }
}

TEST(DateText, OnlyATextThatDoesNotStartWithADigitIsAnError) {
    // The error list is shared by the whole process, so it is emptied before the test and again at
    // its end.
    ClearErrors();
    uint32_t day = 0;
    // Neither an impossible date nor a text without digits adds to the error list; only the return
    // value tells them apart.
    EXPECT_EQ(rdefmtdate(&day, "dd-mm-yyyy", "29-02-2013"), -2);
    EXPECT_EQ(rdefmtdate(&day, "dd-mm-yyyy", "abc"), 1);
    StringArray errors;
    unsigned highest = 99;
    EXPECT_FALSE(GetErrors(&highest, errors));

    // One leading non-digit is skipped, but here a blank follows the "x", so the text still does
    // not start with a digit.
    EXPECT_EQ(rdefmtdate(&day, "dd-mm-yyyy", "x 31-01-2014"), -1);
    EXPECT_TRUE(GetErrors(&highest, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "_sInvalid_date_format");
    EXPECT_EQ(highest, static_cast<unsigned>(errInvalidInput));
    ClearErrors();
}

TEST(DateText, WritesDatesByMask) {
    const uint32_t jan31 = MkYMD(2014, 1, 31);
    // Only exactly two y give a short year: "yy" writes 14, while "y" and "yyy" write 2014. A
    // single d or m still writes two digits.
    struct { const char* mask; const char* text; } cases[] = {
        {"dd-mm-yyyy", "31-01-2014"}, {"yy-mm-dd", "14-01-31"}, {"yyyy-mm-dd", "2014-01-31"},
        {"mm/dd/yyyy", "01/31/2014"}, {"d.m.y", "31.01.2014"}, {"yyy", "2014"}, {"", ""},
    };
    for (const auto& c : cases) {
        // The filler shows that an empty mask really writes an empty text and does not leave the
        // buffer alone.
        char out[kDateTextMax] = "untouched";
        EXPECT_EQ(rfmtdate2k(jan31, c.mask, out), 0);
        EXPECT_STREQ(out, c.text) << c.mask;
    }
    char out[16] = "untouched";
    // Day 0 is no date: the call returns 1 and leaves the buffer as it was.
    EXPECT_EQ(rfmtdate(0, "dd-mm-yyyy", out), 1);
    EXPECT_STREQ(out, "untouched");

    // Six bytes hold five characters and the closing zero, so "31-01-2014" ends after "31-01".
    char small[6];
    EXPECT_EQ(rfmtdate2k(jan31, "dd-mm-yyyy", small, sizeof small), 0);
    EXPECT_STREQ(small, "31-01");                        // cut to the buffer, never past it
    // Characters other than d, m and y are copied, so this mask would write 200 dashes. The result
    // stops at kDateTextMax - 1 and leaves room for the closing zero.
    std::string longMask(200, '-');
    char bounded[kDateTextMax];
    EXPECT_EQ(rfmtdate2k(jan31, longMask.c_str(), bounded), 0);
    EXPECT_EQ(std::string(bounded), std::string(kDateTextMax - 1, '-'));
}

}  // namespace
