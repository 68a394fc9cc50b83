// CMyDateTime: a day number with an optional time of day.
#include "datetime.h"

#include "char_kinds.h"
#include "sysconfig.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps a date as a day number, where 0 means no date, with hour, minute and second beside it.
// Texts come in through rdefmtdate and a mask, and the time after the date is read separately.
// Texts go out through buffers inside the object, so a returned pointer holds only until the next
// text is asked for. Comparisons also use these buffers, because they compare the written forms.
// Setting a new day number with SetTime drops the time of day.
constexpr const char* kSqlDateMask = "yyyy-mm-dd";

// The number (at least 0, at most ten digits) at `at` with leading zeros up to `width` digits, as
// printf's "%0<width>d" writes it; answers the end.
char* ZeroPadded(char* at, int number, int width) {
    char digits[16];
    // to_chars writes no closing zero, so the length comes from the end pointer. A number longer
    // than the width is written whole: 7 in width 2 gives "07", 12345 in width 4 gives "12345".
    const int length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    for (int i = length; i < width; ++i)
        *at++ = '0';
    std::memcpy(at, digits, static_cast<size_t>(length));
    return at + length;
}

// The day's "yyyy-mm-dd" (kSqlDateMask) at `at`, unterminated; answers the end.
char* WriteY4MD(char* at, uint32_t dayNumber) {
    int year = 0, month = 0, day = 0;
    LongToAMD(dayNumber, &year, &month, &day);
    at = ZeroPadded(at, year, 4);
    *at++ = '-';
    at = ZeroPadded(at, month, 2);
    *at++ = '-';
    return ZeroPadded(at, day, 2);
}

size_t TrimmedLength(const char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && IsTrailingSpace(text[n - 1])) --n;
    return n;
}

// Empty text passes as well, so the caller checks the length first.
bool AllDigits(const char* text) {
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

// One part of a time text: up to two characters, ended early by ":" (which is skipped).
// -1 when the part is not a decimal number of 0 or more.
int ReadTimePart(const char*& p) {
    char part[3] = {0, 0, 0};
    // Two characters end a part even without a colon, so "143000" is read as 14, 30 and 00.
    for (int i = 0; i < 2 && *p && *p != ':'; ++i) part[i] = *p++;
    if (*p == ':') ++p;
    char* end = nullptr;
    // strtol gives 0 for a part without digits, so a time that stops early is filled up with
    // zeros: "14:30" reads as 14, 30, 0.
    long value = std::strtol(part, &end, 10);
    return value < 0 ? -1 : static_cast<int>(value);
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------------

CMyDateTime::CMyDateTime() {
    // SetTime does not touch the two text buffers; Clear gives them their first content.
    Clear();
    SetTime(Today());
}

CMyDateTime::CMyDateTime(uint32_t dayNumber) {
    Clear();
    SetTime(dayNumber);
}

CMyDateTime::CMyDateTime(const char* text) {
    Clear();
    SetDate(text, GetDateFormatA());
}

CMyDateTime& CMyDateTime::operator=(const char* text) { return SetDate(text, GetDateFormatA()); }

CMyDateTime& CMyDateTime::operator=(const std::string& text) { return *this = text.c_str(); }

void CMyDateTime::Clear() {
    std::memset(m_text, 0, sizeof m_text);
    std::memset(m_timeText, 0, sizeof m_timeText);
    m_day = 0;
    m_empty = true;
    m_error = false;
    ClearTime();
}

void CMyDateTime::ClearTime() {
    m_hour = m_minute = m_second = 0;
    m_hasTime = false;
}

// ---- setting ----------------------------------------------------------------------------------------

CMyDateTime& CMyDateTime::SetDate(const char* text, const char* mask) {
    // A text of five characters or fewer, trailing blanks not counted, means no date and is not an
    // error.
    if (text == nullptr || TrimmedLength(text) <= 5) {
        Clear();
        return *this;
    }
    uint32_t day = 0;
    int result = rdefmtdate(&day, mask, text);
    if (result != 0) {
        Clear();
        // Must follow Clear, which resets the flag. Result 1 from rdefmtdate counts as no date;
        // any other failure marks an error.
        m_error = result != 1;
        return *this;
    }
    SetTime(day);
    // Comes after SetTime, which would wipe the time again. What follows the first blank is the
    // time; without a blank, an all-digit text has it from the ninth digit: "20240315143000" gives
    // 14:30:00. If the time is out of range, the date stays and has no time.
    if (const char* blank = std::strchr(text, ' '))
        SetHoursMinutesSeconds(blank + 1);
    else if (std::strlen(text) > 8 && AllDigits(text))
        SetHoursMinutesSeconds(text + 8);
    return *this;
}

// Replaces the date alone: hour, minute and second stay as they were, whereas SetTime clears them.
bool CMyDateTime::SetDate(int year, int month, int day) {
    uint32_t n = 0;
    if (!AMDToLong(year, month, day, &n)) {
        m_day = 0;
        m_empty = true;
        m_error = true;
        return false;
    }
    m_day = n;
    m_empty = false;
    return true;
}

// Takes a day number, not a time of day. The answer is false for 0, which makes the date empty.
bool CMyDateTime::SetTime(uint32_t dayNumber) {
    m_day = dayNumber;
    m_empty = dayNumber == 0;
    m_error = false;
    ClearTime();
    return dayNumber != 0;
}

// Reads the date alone and ignores any time in the text. Unlike SetDate, it leaves the error flag
// off when the text cannot be read.
bool CMyDateTime::SetFormated(const char* text) {
    uint32_t day = 0;
    if (rdefmtdate(&day, GetDateFormatA(), text) == 0) return SetTime(day);
    Clear();
    return false;
}

bool CMyDateTime::SetHoursMinutesSeconds(const char* text) {
    // Empty text stands in for null so that the three reads have something to walk over; the test
    // below then rejects the null.
    const char* p = text ? text : "";
    int hour = ReadTimePart(p);
    int minute = ReadTimePart(p);
    int second = ReadTimePart(p);
    if (text == nullptr || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        // "24:00" ends here: the time is dropped, but the day number is not touched.
        ClearTime();
        return false;
    }
    m_hour = static_cast<uint8_t>(hour);
    m_minute = static_cast<uint8_t>(minute);
    m_second = static_cast<uint8_t>(second);
    m_hasTime = true;
    return true;
}

void CMyDateTime::SetCurrentTime() { SetHoursMinutesSeconds(strtime(0)); }

// ---- parts ------------------------------------------------------------------------------------------

int CMyDateTime::GetYear() const { return ParteData('y', *this); }
int CMyDateTime::GetMonth() const { return ParteData('m', *this); }
int CMyDateTime::GetDay() const { return ParteData('d', *this); }

int CMyDateTime::GetDayOfWeek() const {
    int weekday = rdayofweek2k(*this);               // 0 Sunday
    // Sunday moves from 0 to 7, so the week runs from Monday 1 to Sunday 7, the numbering that
    // GetDayName expects.
    return weekday == 0 ? 7 : weekday;
}

int CMyDateTime::GetQuarterNumber() const {
    int month = GetMonth();
    if (month >= 1 && month <= 3) return 1;
    if (month >= 4 && month <= 6) return 2;
    if (month >= 7 && month <= 9) return 3;
    return 4;
}

int CMyDateTime::GetWeekNumber() const {
    if (IsEmpty()) return 1;
    long long day = m_day;
    long long january1 = MkYMD(GetYear(), 1, 1);
    long long fromMonday = (january1 % 7 + 6) % 7;   // 0 Monday ... 6 Sunday
    // When 1 January falls on Monday to Thursday, week 1 starts on the Monday on or before it. In
    // 2024 it is a Monday, so 15 January gives 14 / 7 + 1 = 3. Weeks do not run over into the next
    // year: 31 December 2024 gives 53.
    if (fromMonday <= 3) return static_cast<int>((day - (january1 - fromMonday)) / 7 + 1);
    long long firstMonday = january1 + (7 - fromMonday);
    // Otherwise week 1 starts at the first Monday and the days before it are week 0: 1 January
    // 2023, a Sunday, gives 0 and the next day 1.
    if (day < firstMonday) return 0;
    return static_cast<int>((day - firstMonday) / 7 + 1);
}

// ---- texts ------------------------------------------------------------------------------------------

const char* CMyDateTime::FormatDate() const {
    m_text[0] = '\0';
    if (!IsEmpty()) rfmtdate2k(m_day, GetDateFormatA(), m_text, sizeof m_text);
    return m_text;
}

const char* CMyDateTime::Format(int n) const {
    if (IsEmpty()) {
        m_text[0] = '\0';
        return m_text;
    }
    // Form 2 leaves out the year when it is the current one and writes day before month whatever
    // the date format is: "15/03". Dates of other years go on to the full form. tm_year counts
    // from 1900.
    if (n == 2 && GetYear() == GetQuorinTime(nullptr).tm_year + 1900) {
        std::snprintf(m_text, sizeof m_text, "%02d/%02d", GetDay(), GetMonth());
        return m_text;
    }
    FormatDate();
    if (n == 1) {
        size_t used = std::strlen(m_text);
        std::snprintf(m_text + used, sizeof m_text - used, " %02d:%02d:%02d", m_hour, m_minute, m_second);
    }
    return m_text;
}

const char* CMyDateTime::GetY4MD() const {
    m_text[0] = '\0';
    if (!IsEmpty()) *WriteY4MD(m_text, m_day) = '\0';
    return m_text;
}

const char* CMyDateTime::GetY2MD() const {
    m_text[0] = '\0';
    if (!IsEmpty()) rfmtdate2k(m_day, "yy-mm-dd", m_text, sizeof m_text);
    return m_text;
}

const char* CMyDateTime::GetSQLDate() const {
    // The date is built in its own buffer because snprintf must not read from the text it is
    // writing to.
    char date[kDateTextMax] = "";
    if (!IsEmpty()) rfmtdate2k(m_day, kSqlDateMask, date, sizeof date);
    std::snprintf(m_text, sizeof m_text, "'%s'", date);
    return m_text;
}

const char* CMyDateTime::GetSQLDateTime() const {
    char date[kDateTextMax] = "";
    if (!IsEmpty()) rfmtdate2k(m_day, kSqlDateMask, date, sizeof date);
    std::snprintf(m_text, sizeof m_text, "'%s %02d:%02d:%02d'", date, m_hour, m_minute, m_second);
    return m_text;
}

// "yyyy-mm-dd hh:mm:ss" from one reading of the day number and without printf: every line of a
// document writes its dates so. The year has four digits or more; no part is negative.
const char* CMyDateTime::GetDateTime() const {
    m_text[0] = '\0';
    // An empty date gives empty text, which Compare sorts before any real date.
    if (IsEmpty())
        return m_text;
    char* at = WriteY4MD(m_text, m_day);
    *at++ = ' ';
    at = ZeroPadded(at, m_hour, 2);
    *at++ = ':';
    at = ZeroPadded(at, m_minute, 2);
    *at++ = ':';
    *ZeroPadded(at, m_second, 2) = '\0';
    return m_text;
}

const char* CMyDateTime::GetHoursMinutesSeconds(bool shortForm) const {
    // The parts are not padded: 09:05:03 gives "9:5:3", or "9:5" in the short form. A separate
    // buffer keeps the last date text intact.
    if (shortForm)
        std::snprintf(m_timeText, sizeof m_timeText, "%d:%d", m_hour, m_minute);
    else
        std::snprintf(m_timeText, sizeof m_timeText, "%d:%d:%d", m_hour, m_minute, m_second);
    return m_timeText;
}

// ---- arithmetic and comparison ----------------------------------------------------------------------

namespace {

// A day before 1 January 1900 or past the last day number has no date.
uint32_t MoveDay(uint32_t day, int days) {
    // Counts in a wider type so that a step below 1 or past the 32-bit limit is noticed instead of
    // wrapping around. Day 1 moved by -1 gives 0, no date.
    long long moved = static_cast<long long>(day) + days;
    return moved < 1 || moved > UINT32_MAX ? 0 : static_cast<uint32_t>(moved);
}

}  // namespace

CMyDateTime CMyDateTime::operator+(int days) const {
    // The result is built from the day number and so has no time of day, while += keeps the time.
    // An empty date stays empty.
    return CMyDateTime(IsEmpty() ? 0u : MoveDay(m_day, days));
}

CMyDateTime CMyDateTime::operator-(int days) const {
    return CMyDateTime(IsEmpty() ? 0u : MoveDay(m_day, -days));
}

CMyDateTime& CMyDateTime::operator+=(int days) {
    if (!IsEmpty()) {
        m_day = MoveDay(m_day, days);
        m_empty = m_day == 0;
    }
    return *this;
}

int CMyDateTime::Compare(const CMyDateTime& other) const {
    // Comparing texts gives the order in time because the parts run from year to second with
    // leading zeros: "2024-03-09 10:00:00" sorts before "2024-03-10 08:00:00". This relies on
    // years of four digits.
    return std::strcmp(GetDateTime(), other.GetDateTime());
}

bool CMyDateTime::operator==(const CMyDateTime& other) const { return Compare(other) == 0; }
bool CMyDateTime::operator!=(const CMyDateTime& other) const { return Compare(other) != 0; }
bool CMyDateTime::operator<(const CMyDateTime& other) const { return Compare(other) < 0; }
bool CMyDateTime::operator<=(const CMyDateTime& other) const { return Compare(other) <= 0; }
bool CMyDateTime::operator>(const CMyDateTime& other) const { return Compare(other) > 0; }
bool CMyDateTime::operator>=(const CMyDateTime& other) const { return Compare(other) >= 0; }

// Both ends count as inside and the time of day plays no part. An empty date takes part as day 0.
bool CMyDateTime::IsBetween(uint32_t from, uint32_t to) const {
    uint32_t day = *this;
    return from <= day && day <= to;
}

uint32_t CMyDateTime::SecondsElapsed(const CMyDateTime& earlier) const {
    char before[kTextSize];
    std::snprintf(before, sizeof before, "%s", earlier.GetDateTime());
    return TimeDiff(before, GetDateTime());
}

RSDATEPAIR CMyDateTime::DatePair(dtpairType kind) const {
    if (IsEmpty()) return {0, 0};
    int year = GetYear();
    int month = GetMonth();
    switch (kind) {
    case dtpMonth:
        return {MkYMD(year, month, 1), MkYMD(year, month, GetMonthDays(year, month))};
    case dtpQuarter: {
        // Integer division finds the first month of the quarter: for August, (8 - 1) / 3 * 3 + 1 =
        // 7, so the pair runs from 1 July to 30 September.
        int first = (month - 1) / 3 * 3 + 1;
        return {MkYMD(year, first, 1), MkYMD(year, first + 2, GetMonthDays(year, first + 2))};
    }
    case dtpYear:
        return {MkYMD(year, 1, 1), MkYMD(year, 12, 31)};
    default:
        return {m_day, m_day};
    }
}

// ---- class-wide helpers ---------------------------------------------------------------------------

uint32_t CMyDateTime::Today() {
    uint32_t today = 0;
    // If the current day cannot be had, the answer is 0 and a default-constructed date is empty.
    return rtoday2k(&today) == 0 ? today : 0;
}

const char* CMyDateTime::GetMonthNameLong(int month) {
    static const char* const kMonths[12] = {"_sJanuary", "_sFebruary", "_sMars",     "_sApril",
                                            "_sMay",     "_sJune",     "_sJuly",     "_sAugust",
                                            "_sSeptember", "_sOctober", "_sNovember", "_sDecember"};
    // Answers a resource key, not a translated name, and empty text for a month outside 1 to 12.
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

const char* CMyDateTime::GetDayName(int day) {
    static const char* const kDays[7] = {"_sMon", "_sTue", "_sWed", "_sThu", "_sFri", "_sSat", "_sSun"};
    return day >= 1 && day <= 7 ? kDays[day - 1] : "";
}
