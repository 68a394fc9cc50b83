// CMyDateTime: parsing with the company format, times, texts, comparisons, weeks and periods.
#include "datetime.h"
#include "utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every test of this file runs with the company date format "dd-mm-yyyy".
class MyDateTime : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The format has to be set before a text such as
    // "31-01-2014" is read, because most constructor calls below pass no format of their own.
    static void SetUpTestSuite() {
        CParameters::SetParameter("cmp_date_fmt", "dd-mm-yyyy");
        CParameters::SetLoaded();
    }
};

// The stored forms of a date and of a date and time: every part zero-padded to its width, a year
// past 9999 whole.
TEST_F(MyDateTime, DateTimeTextPadsEveryPart) {
    // A null time leaves the stamp without one, and the text must then end in 00:00:00.
    struct Case {
        uint32_t day;
        const char* time;
        const char* text;
    };
    // Day number 1 is 1 January 1900, which leaves 0 free for the empty date.
    for (const Case& c : {
             Case{1, nullptr, "1900-01-01 00:00:00"},
             Case{MkYMD(2024, 2, 29), "9:5:7", "2024-02-29 09:05:07"},
             Case{MkYMD(2026, 12, 31), "23:59:59", "2026-12-31 23:59:59"},
             Case{MkYMD(9999, 12, 31), "10:00:00", "9999-12-31 10:00:00"},
             Case{MkYMD(10000, 1, 1), "00:00:01", "10000-01-01 00:00:01"},
         }) {
        CMyDateTime stamp(c.day);
        if (c.time)
            ASSERT_TRUE(stamp.SetHoursMinutesSeconds(c.time)) << c.time;
        EXPECT_STREQ(stamp.GetDateTime(), c.text);
        const std::string text = c.text;
        // Cuts at the blank and not after ten characters, because the date part of the year 10000
        // is eleven characters long.
        EXPECT_EQ(stamp.GetY4MD(), text.substr(0, text.find(' ')));
    }
}

// Date and time fail separately: a bad time costs just the time, while a bad date empties the
// object and raises its error flag.
TEST_F(MyDateTime, ReadsDateAndTimeFromText) {
    CMyDateTime withTime("31-01-2014 14:05");
    EXPECT_EQ(static_cast<uint32_t>(withTime), MkYMD(2014, 1, 31));
    EXPECT_TRUE(withTime.HasTime());
    EXPECT_STREQ(withTime.GetDateTime(), "2014-01-31 14:05:00");

    // Hour 25 is out of range. The date stays 31 January, HasTime is false and no error is raised,
    // so a caller who needs the time has to ask HasTime.
    CMyDateTime badTime("31-01-2014 25:00");
    EXPECT_EQ(static_cast<uint32_t>(badTime), MkYMD(2014, 1, 31));
    EXPECT_FALSE(badTime.HasTime());
    EXPECT_FALSE(badTime.Error());

    CMyDateTime invalid("31-02-2014");
    EXPECT_TRUE(invalid.IsEmpty());
    EXPECT_TRUE(invalid.Error());

    CMyDateTime shortText("1-1-1");                       // five characters or fewer: empty, no error
    EXPECT_TRUE(shortText.IsEmpty());
    EXPECT_FALSE(shortText.Error());
    CMyDateTime nullText(static_cast<const char*>(nullptr));
    EXPECT_TRUE(nullText.IsEmpty());

    CMyDateTime digits;
    digits.SetDate("20140131140530", "yyyy-mm-dd");       // eight digits of date, then the time
    EXPECT_STREQ(digits.GetDateTime(), "2014-01-31 14:05:30");

    CMyDateTime fromDatabase;
    fromDatabase.SetDate("2014-01-31 08:00:59", "yyyy-mm-dd");
    EXPECT_STREQ(fromDatabase.GetDateTime(), "2014-01-31 08:00:59");
    // The database's zero date counts as empty and not as invalid, unlike 31-02-2014 above. The
    // object still held the previous stamp, so this also shows that SetDate replaces an old value.
    fromDatabase.SetDate("0000-00-00 00:00:00", "yyyy-mm-dd");
    EXPECT_TRUE(fromDatabase.IsEmpty());
    EXPECT_FALSE(fromDatabase.Error());

    CMyDateTime assigned(0);
    // Assignment reads year-first text although the company format is day-first; day 31 shows that
    // the parts were not swapped.
    assigned = std::string("2014-01-31");
    EXPECT_EQ(assigned.GetDay(), 31);
    assigned = "garbage text";
    EXPECT_TRUE(assigned.IsEmpty());
}

// The ok column serves as the expected return value and as the expected HasTime. The empty text is
// therefore a valid time, midnight, and not the absence of one.
TEST_F(MyDateTime, TimeOfDayParts) {
    struct { const char* text; bool ok; int h, m, s; } cases[] = {
        {"12:05:30", true, 12, 5, 30}, {"120530", true, 12, 5, 30}, {"9:5", true, 9, 5, 0},
        {"23:59:59", true, 23, 59, 59}, {"", true, 0, 0, 0}, {"24:00", false, 0, 0, 0},
        {"12:60", false, 0, 0, 0}, {"12:00:60", false, 0, 0, 0}, {"-1:00", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CMyDateTime dt(MkYMD(2014, 1, 31));
        // Gives the object an old time first, so that a refused text must clear it: after "24:00"
        // the parts read 0, 0, 0 and not 10, 10, 10.
        dt.SetHoursMinutesSeconds("10:10:10");
        EXPECT_EQ(dt.SetHoursMinutesSeconds(c.text), c.ok) << c.text;
        EXPECT_EQ(dt.HasTime(), c.ok) << c.text;
        // Packs the three parts into one number, so 12:05:30 compares as 120530 and a single check
        // covers all of them.
        EXPECT_EQ(dt.GetHour() * 10000 + dt.GetMinute() * 100 + dt.GetSecond(), c.h * 10000 + c.m * 100 + c.s)
            << c.text;
    }
    CMyDateTime dt(MkYMD(2014, 1, 31));
    dt.SetHoursMinutesSeconds("7:05:09");
    // The flag leaves out the seconds. The parts are not padded here, so 7:05:09 gives "7:5" and
    // "7:5:9", where GetDateTime would write two digits for each.
    EXPECT_STREQ(dt.GetHoursMinutesSeconds(true), "7:5");
    EXPECT_STREQ(dt.GetHoursMinutesSeconds(false), "7:5:9");
    dt.SetCurrentTime();
    EXPECT_TRUE(dt.HasTime());
}

// One object goes through all the calls, so each expectation depends on the state the call before
// it left. Moving a line changes what the later ones prove.
TEST_F(MyDateTime, SettersKeepOrClearFlagsAsDocumented) {
    CMyDateTime dt("31-01-2014 14:05");
    EXPECT_TRUE(dt.SetDate(2015, 6, 1));                  // time kept
    EXPECT_STREQ(dt.GetDateTime(), "2015-06-01 14:05:00");
    // 2015 is no leap year. The failed call does not keep the earlier 1 June: it empties the date
    // and raises the error flag.
    EXPECT_FALSE(dt.SetDate(2015, 2, 30));
    EXPECT_TRUE(dt.IsEmpty());
    EXPECT_TRUE(dt.Error());
    // Despite its name, SetTime takes a day number. It replaces the whole value, so the 14:05 set
    // at the start is gone afterwards.
    EXPECT_TRUE(dt.SetTime(MkYMD(2015, 6, 1)));           // time and error cleared
    EXPECT_FALSE(dt.Error());
    EXPECT_FALSE(dt.HasTime());
    // Day 0 is the empty date: it is stored, but the call answers false.
    EXPECT_FALSE(dt.SetTime(0));
    EXPECT_TRUE(dt.IsEmpty());

    EXPECT_TRUE(dt.SetFormated("01-06-2015 10:00"));      // no time from SetFormated
    EXPECT_EQ(static_cast<uint32_t>(dt), MkYMD(2015, 6, 1));
    EXPECT_FALSE(dt.HasTime());
    // A bad date empties the object here too, but the error flag stays down, unlike with the
    // constructor and SetDate. The return value is what tells the caller.
    EXPECT_FALSE(dt.SetFormated("31-02-2015"));
    EXPECT_TRUE(dt.IsEmpty());
    EXPECT_FALSE(dt.Error());
}

TEST_F(MyDateTime, Texts) {
    CMyDateTime dt("31-01-2014 14:05");
    EXPECT_STREQ(dt.FormatDate(), "31-01-2014");
    EXPECT_STREQ(static_cast<const char*>(dt), "31-01-2014");
    EXPECT_STREQ(dt.GetY4MD(), "2014-01-31");
    EXPECT_STREQ(dt.GetY2MD(), "14-01-31");
    EXPECT_STREQ(dt.GetSQLDate(), "'2014-01-31'");
    EXPECT_STREQ(dt.GetSQLDateTime(), "'2014-01-31 14:05:00'");
    EXPECT_STREQ(dt.Format(0), "31-01-2014");
    EXPECT_STREQ(dt.Format(1), "31-01-2014 14:05:00");
    EXPECT_STREQ(dt.Format(2), "31-01-2014");             // not the current year

    CMyDateTime thisYear(CMyDateTime::Today());
    // "dd-mm-yyyy" cut to five characters leaves day and month, and the loop then turns the dash
    // into a slash: 31-01 becomes 31/01. Today's date is used because Format(2) shortens dates of
    // the current year.
    std::string expected = std::string(thisYear.FormatDate()).substr(0, 5);
    for (char& c : expected) if (c == '-') c = '/';
    EXPECT_EQ(std::string(thisYear.Format(2)), expected);

    CMyDateTime empty(0);
    EXPECT_STREQ(empty.FormatDate(), "");
    EXPECT_STREQ(empty.GetY4MD(), "");
    EXPECT_STREQ(empty.GetDateTime(), "");
    EXPECT_STREQ(empty.GetSQLDate(), "''");
    // The blank and the midnight time stay between the quotes although the date part is empty,
    // whereas GetDateTime gives an empty text for the same object.
    EXPECT_STREQ(empty.GetSQLDateTime(), "' 00:00:00'");
    EXPECT_STREQ(empty.Format(1), "");
}

// The compared text runs from year to second with padded parts, so its order is the order in time.
// A date without a time counts as midnight and comes before 14:05 of the same day; the empty text
// comes before them all.
TEST_F(MyDateTime, ComparisonsUseTheDateTimeText) {
    CMyDateTime plain(MkYMD(2014, 1, 31));
    CMyDateTime timed("31-01-2014 14:05");
    CMyDateTime empty(0);
    EXPECT_FALSE(plain == timed);
    EXPECT_TRUE(plain != timed);
    EXPECT_TRUE(plain < timed);
    EXPECT_TRUE(empty < plain);
    EXPECT_TRUE(CMyDateTime(MkYMD(2014, 2, 1)) > timed);
    EXPECT_TRUE(plain <= CMyDateTime(MkYMD(2014, 1, 31)));
    EXPECT_TRUE(plain >= CMyDateTime(MkYMD(2014, 1, 31)));

    plain.FormatDate();
    timed.FormatDate();
    // Keeps the pointer over the comparison on purpose. FormatDate returned "31-01-2014", and the
    // comparison then writes its own text into the same buffer, so a caller who needs the
    // formatted text later must copy it first.
    const char* plainText = plain.FormatDate();
    (void)(plain == timed);                                // both buffers now hold date-time texts
    EXPECT_STREQ(plainText, "2014-01-31 00:00:00");

    // The time 14:05 does not push the stamp past the upper bound: the last day of the range
    // counts as a whole.
    EXPECT_TRUE(timed.IsBetween(MkYMD(2014, 1, 1), MkYMD(2014, 1, 31)));
    EXPECT_FALSE(timed.IsBetween(MkYMD(2014, 2, 1), CMyDateTime::Infinity()));

    CMyDateTime later("01-02-2014 00:01");
    CMyDateTime earlier("31-01-2014 23:59");
    // Called on the later stamp with the earlier one as argument: one minute to midnight and one
    // after it make 120 seconds.
    EXPECT_EQ(later.SecondsElapsed(earlier), 120u);
}

// Adding or subtracting days gives a new object without the time of day and leaves the operand as
// it was; += changes the object itself.
TEST_F(MyDateTime, DayArithmetic) {
    CMyDateTime dt("28-02-2012 10:00");
    CMyDateTime next = dt + 1;
    EXPECT_STREQ(next.GetY4MD(), "2012-02-29");
    EXPECT_FALSE(next.HasTime());
    // Still counts from 28 February, since dt + 1 did not change dt; 28 days back is 31 January.
    EXPECT_STREQ((dt - 28).GetY4MD(), "2012-01-31");
    dt += 2;
    EXPECT_STREQ(dt.GetY4MD(), "2012-03-01");
    // An empty date stays empty whatever is added, so 0 + 5 does not become day number 5.
    EXPECT_TRUE((CMyDateTime(0) + 5).IsEmpty());
    EXPECT_TRUE((CMyDateTime(1) - 1).IsEmpty());          // no day before 1 January 1900
}

TEST_F(MyDateTime, PartsWeekdaysAndQuarters) {
    CMyDateTime dt(MkYMD(2014, 2, 2));                   // a Sunday
    EXPECT_EQ(dt.GetYear(), 2014);
    EXPECT_EQ(dt.GetMonth(), 2);
    EXPECT_EQ(dt.GetDay(), 2);
    EXPECT_EQ(dt.GetDayOfWeek(), 7);
    EXPECT_EQ(CMyDateTime(MkYMD(2014, 2, 3)).GetDayOfWeek(), 1);
    // Indexed by month, hence thirteen entries; the loop starts at 1, and the empty date is
    // checked by itself below.
    int quarters[13] = {4, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(CMyDateTime(MkYMD(2014, month, 1)).GetQuarterNumber(), quarters[month]);
    EXPECT_EQ(CMyDateTime(0).GetQuarterNumber(), 4);
    EXPECT_EQ(CMyDateTime(0).GetYear(), 0);
    EXPECT_EQ(CMyDateTime::Zero(), 1u);
    // An ordinary day number that serves as an open upper bound, as in the IsBetween call of the
    // comparison test.
    EXPECT_EQ(CMyDateTime::Infinity(), 999999u);
    EXPECT_STREQ(CMyDateTime::GetMonthNameLong(3), "_sMars");
    // A number outside the range gives an empty text and not a null pointer, so the result can be
    // used unchecked.
    EXPECT_STREQ(CMyDateTime::GetMonthNameLong(13), "");
    EXPECT_STREQ(CMyDateTime::GetDayName(7), "_sSun");
    EXPECT_STREQ(CMyDateTime::GetDayName(0), "");
}

// Weeks start on Monday. When 1 January falls on Monday to Thursday its week is number 1;
// otherwise the days before the first Monday are week 0. This differs from ISO 8601, which would
// put 1 January 2016 into week 53 of 2015. Traced for 2016: week 1 starts on 4 January, and 51
// weeks later, on 26 December, week 52 starts.
TEST_F(MyDateTime, WeekNumbers) {
    struct { int y, m, d, week; } cases[] = {
        {2015, 1, 1, 1},                                  // 1 January a Thursday: week 1
        {2015, 1, 4, 1}, {2015, 1, 5, 2},
        {2016, 1, 1, 0}, {2016, 1, 3, 0},                 // a Friday: days before the first Monday
        {2016, 1, 4, 1}, {2016, 12, 31, 52},
        {2018, 1, 1, 1}, {2018, 1, 7, 1}, {2018, 1, 8, 2},   // a Monday
        {2015, 12, 31, 53},                               // the last days stay in their own year
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMyDateTime(MkYMD(c.y, c.m, c.d)).GetWeekNumber(), c.week) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(CMyDateTime(0).GetWeekNumber(), 1);
}

// Both ends of a pair are day numbers inside the period, so the end of February 2012 is the 29th
// itself and not 1 March.
TEST_F(MyDateTime, DatePairs) {
    CMyDateTime feb15(MkYMD(2012, 2, 15));
    RSDATEPAIR month = feb15.DatePair(dtpMonth);
    EXPECT_EQ(month.from, MkYMD(2012, 2, 1));
    EXPECT_EQ(month.to, MkYMD(2012, 2, 29));
    RSDATEPAIR quarter = CMyDateTime(MkYMD(2012, 11, 15)).DatePair(dtpQuarter);
    EXPECT_EQ(quarter.from, MkYMD(2012, 10, 1));
    EXPECT_EQ(quarter.to, MkYMD(2012, 12, 31));
    RSDATEPAIR year = feb15.DatePair(dtpYear);
    EXPECT_EQ(year.from, MkYMD(2012, 1, 1));
    EXPECT_EQ(year.to, MkYMD(2012, 12, 31));
    RSDATEPAIR day = feb15.DatePair(static_cast<dtpairType>(1));
    // The class converts to a number and to a text, so the number is asked for by name.
    EXPECT_EQ(day.from, feb15.operator uint32_t());
    EXPECT_EQ(day.to, feb15.operator uint32_t());
    RSDATEPAIR none = CMyDateTime(0).DatePair(dtpYear);
    EXPECT_EQ(none.from + none.to, 0u);
}

TEST_F(MyDateTime, TimeDiffReadsFixedPositions) {
    EXPECT_EQ(TimeDiff("2014-01-31 23:59:00", "2014-02-01 00:01:00"), 120u);
    // The result is the second text minus the first, as an unsigned number. One second backwards
    // wraps to 4294967295, which is also the answer for the null and the too short text below.
    EXPECT_EQ(TimeDiff("2014-01-31 10:00:00", "2014-01-31 09:59:59"), static_cast<uint32_t>(-1));
    EXPECT_EQ(TimeDiff("2014-01-31 10:00:00", "2014-01-31 10:00:00"), 0u);
    EXPECT_EQ(TimeDiff("2014-01-31", "2014-01-31 10:00:00"), UINT32_MAX);
    EXPECT_EQ(TimeDiff(nullptr, "2014-01-31 10:00:00"), UINT32_MAX);
}

TEST_F(MyDateTime, PeriodInputAndCaption) {
    CMyDateTime from(0), to(0);
    // Both parameters are changed in place. Two empty dates become the first and last day of the
    // current year.
    checkDatePeriodInput(from, to);
    int year = dtToday().GetYear();
    EXPECT_EQ(static_cast<uint32_t>(from), MkYMD(year, 1, 1));
    EXPECT_EQ(static_cast<uint32_t>(to), MkYMD(year, 12, 31));

    CMyDateTime late(MkYMD(2014, 3, 1)), early(MkYMD(2014, 2, 1));
    checkDatePeriodInput(late, early);
    // The ends came in the wrong order and were exchanged, so the variable named late now holds 1
    // February.
    EXPECT_EQ(static_cast<uint32_t>(late), MkYMD(2014, 2, 1));

    std::string caption = "Sales";
    DescribePeriod(caption, CMyDateTime(MkYMD(2014, 1, 1)), CMyDateTime(MkYMD(2014, 1, 31)));
    // Each part brings a blank before and after it, which makes the two blanks in front of "To".
    // An empty end leaves its part out, as the next case shows.
    EXPECT_EQ(caption, "Sales From 01-01-2014  To 31-01-2014 ");
    std::string onlyTo;
    DescribePeriod(onlyTo, CMyDateTime(0), CMyDateTime(MkYMD(2014, 1, 31)));
    EXPECT_EQ(onlyTo, " To 31-01-2014 ");
}

TEST_F(MyDateTime, SqlFilterTexts) {
    CMyDateTime jan1(MkYMD(2014, 1, 1)), jan31(MkYMD(2014, 1, 31)), none(0);
    // Two equal ends shorten to "=", two different ones to BETWEEN, and one end to >= or <=. AND
    // or OR is written just when the text already holds a condition. The dates are references, so
    // the three objects above must outlive the table.
    struct { const char* where; const CMyDateTime& from; const CMyDateTime& to; bool orFlag; const char* result; } cases[] = {
        {"", none, none, false, ""},
        {"a=1", none, none, false, "a=1"},
        {"a=1", none, jan31, false, "a=1 AND col<='2014-01-31'"},
        {"a=1", jan1, none, true, "a=1 OR col>='2014-01-01'"},
        {"", jan1, jan1, false, "col='2014-01-01'"},
        {"", jan1, jan31, false, "col BETWEEN '2014-01-01' AND '2014-01-31'"},
    };
    for (const auto& c : cases) {
        std::string where = c.where;
        SQLFilterDates(where, "col", c.from, c.to, c.orFlag);
        EXPECT_EQ(where, c.result);
    }
}

// Each period code from a start date; "" is the empty date.
TEST_F(MyDateTime, NextPeriodSteps) {
    struct { const char* from; const char* code; const char* next; } cases[] = {
        {"2024-01-31", "1M", "2024-02-29"},   // the last day of a leap February
        {"2023-01-31", "1M", "2023-02-28"},
        {"2024-03-31", "1M", "2024-04-30"},
        {"2024-01-15", "1M", "2024-02-15"},
        {"2023-11-15", "3M", "2024-02-15"},   // past December into the next year
        {"2023-12-31", "2M", "2024-02-29"},
        {"2024-08-31", "6M", "2025-02-28"},
        {"2024-03-31", "1W", "2024-04-07"},
        {"2024-12-30", "2W", "2025-01-13"},
        {"2024-02-29", "1Y", ""},             // no 29 February next year
        {"2024-02-28", "1Y", "2025-02-28"},
        {"2024-03-10", "2Y", "2024-03-12"},   // only "1Y" is a year: another count is days
        {"2024-03-10", "1D", "2024-03-11"},
        {"2024-03-10", "5X", "2024-03-15"},   // another letter: n days
        {"2024-03-10", "3", "2024-03-13"},
        {"2024-03-10", "M", "2024-03-11"},    // the period is the second character: one day
        {"2024-03-10", "xW", "2024-03-17"},   // a first character that is no digit counts as 1,
        {"2024-03-10", "0M", "2024-04-10"},   // and so does a zero
        {"2024-03-10", "", "2024-03-11"},
        {"", "1M", ""},
        {"", "1D", ""},
    };
    // Months are clamped to the last day of the target month, while a year is not: 29 February
    // plus "1Y" ends empty.
    for (const auto& c : cases) {
        CMyDateTime from(0u);
        if (*c.from) from.SetDate(c.from, "yyyy-mm-dd");
        CMyDateTime next = NextPeriod(from, c.code);
        EXPECT_STREQ(next.GetY4MD(), c.next) << c.from << " + " << c.code;
        EXPECT_FALSE(next.HasTime());
        // Holds for the 29 February case too: the result is empty, yet no error is flagged.
        EXPECT_FALSE(next.Error());
    }
    // A null code acts like the empty one and moves on by one day.
    EXPECT_TRUE(NextPeriod(CMyDateTime(MkYMD(2024, 3, 10)), nullptr) == CMyDateTime(MkYMD(2024, 3, 11)));
}

// Records that hold dates may be cleared bytewise, so an object of zero bytes has to remain a
// valid empty date. A new member for which zero bytes mean something else would break this.
TEST_F(MyDateTime, ZeroedRecordMemberIsEmpty) {
    struct Record {
        long id;
        CMyDateTime date;
    };
    Record r;
    // The cast to void* tells the compiler that clearing a class with constructors is intended.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    EXPECT_TRUE(r.date.IsEmpty());
    EXPECT_STREQ(r.date.GetDateTime(), "");
    EXPECT_EQ(static_cast<uint32_t>(r.date), 0u);
}

TEST_F(MyDateTime, DefaultIsTodayWithoutTime) {
    CMyDateTime today;
    EXPECT_EQ(static_cast<uint32_t>(today), CMyDateTime::Today());
    EXPECT_FALSE(today.HasTime());
    // The same address twice: dtToday hands out a reference to one shared object, not a new one
    // per call.
    EXPECT_EQ(&dtToday(), &dtToday());
    uint32_t day = 0;
    EXPECT_EQ(rtoday2k(&day), 0);
    EXPECT_EQ(day, CMyDateTime::Today());
}

}  // namespace
