// Day numbers: 1 is Monday 1 January 1900, 0 is the empty date (Gregorian calendar).
#include "datetime.h"

#include <cstdint>

namespace {

// Converts between calendar dates and day numbers by counting the days of whole years, then of
// whole months, then the day itself. AMDToLong adds these up and LongToAMD takes them off again;
// MkYMD, DataProxMes and ParteData rest on the two. MkYMD answers 0 for an impossible date, the
// same number as the empty date.
constexpr int kFirstYear = 1900;

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Leap years among 1 .. year (the closed form keeps far-off day numbers cheap).
int64_t LeapYearsUpTo(int64_t year) { return year / 4 - year / 100 + year / 400; }

// Days of the whole years from 1900 up to the year before `year`.
int64_t DaysBeforeYear(int64_t year) {
    return 365 * (year - kFirstYear) + LeapYearsUpTo(year - 1) - LeapYearsUpTo(kFirstYear - 1);
}

int DaysInMonth(int64_t year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

int GetMonthDays(int year, int month) {
    if (year < kFirstYear || month < 1 || month > 12) return 0;
    return DaysInMonth(year, month);
}

bool AMDToLong(int year, int month, int day, uint32_t* dayNumber) {
    // The month is checked before DaysInMonth, which uses it as an index into its table.
    if (year < kFirstYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    int64_t n = 1 + DaysBeforeYear(year) + (day - 1);
    for (int m = 1; m < month; ++m) n += DaysInMonth(year, m);
    // The sum is 64-bit so that a year too far off is caught here instead of wrapping.
    if (n > UINT32_MAX) return false;
    if (dayNumber) *dayNumber = static_cast<uint32_t>(n);
    return true;
}

uint32_t MkYMD(int year, int month, int day) {
    uint32_t n = 0;
    return AMDToLong(year, month, day, &n) ? n : 0;
}

bool LongToAMD(uint32_t dayNumber, int* year, int* month, int* day) {
    int y = 0, m = 0, d = 0;
    if (dayNumber != 0) {
        int64_t offset = static_cast<int64_t>(dayNumber) - 1;   // days after 1 January 1900
        // Dividing by 366 can fall short, so the loop steps up: day 366 has offset 365 and guess
        // 1900, and becomes 1 January 1901.
        int64_t guess = kFirstYear + offset / 366;              // never past the right year
        while (DaysBeforeYear(guess + 1) <= offset) ++guess;
        offset -= DaysBeforeYear(guess);
        m = 1;
        while (offset >= DaysInMonth(guess, m)) offset -= DaysInMonth(guess, m++);
        y = static_cast<int>(guess);
        d = static_cast<int>(offset) + 1;
    }
    if (year) *year = y;
    if (month) *month = m;
    if (day) *day = d;
    return dayNumber != 0;
}

uint32_t DataProxMes(uint32_t dayNumber, int n) {
    int year, month, day;
    if (!LongToAMD(dayNumber, &year, &month, &day)) return 0;
    // Counting months from 0 lets the year carry itself: November 2023 plus 3 is 24289, which is
    // February 2024. A negative n counts as 0.
    int64_t months = static_cast<int64_t>(year) * 12 + (month - 1) + (n > 0 ? n : 0);
    return MkYMD(static_cast<int>(months / 12), static_cast<int>(months % 12) + 1, 1);
}

int ParteData(char part, uint32_t dayNumber) {
    int year, month, day;
    if (!LongToAMD(dayNumber, &year, &month, &day)) return 0;
    if (part == 'd') return day;
    if (part == 'm') return month;
    return year;
}

// Day 1 is a Monday, so Monday gives 1, Saturday 6 and Sunday 0; the empty date also gives 0.
int rdayofweek2k(uint32_t dayNumber) { return static_cast<int>(dayNumber % 7); }
int rdayofweek(uint32_t dayNumber) { return rdayofweek2k(dayNumber); }
int LongToDayOfWeek(uint32_t dayNumber) { return rdayofweek2k(dayNumber); }
