#pragma once
// Dates and times.
//
// A date is a day number: 1 is Monday 1 January 1900, each following calendar day adds 1, and 0 is
// the empty date (Gregorian calendar; years before 1900 have no day number). The day of the week of
// day n is n % 7 (0 Sunday ... 6 Saturday).
//
// The company clock is the server's local time shifted by a number of seconds read once per process
// from the setting "<company database>_TIMEDIFF", or else "TIMEDIFF" (0 when neither exists).
//
// Date masks are runs of "d", "m" and "y" plus other characters that are copied; the company format
// (GetDateFormatA) is one of "yyyy-mm-dd", "mm-dd-yyyy", "dd/mm/yyyy" and "dd-mm-yyyy".
//
// CMyDateTime is a plain value (no pointers, no virtual operations): records holding it are cleared
// with zero bytes (a zeroed value is an empty date) and copied member-wise. Its text results live in
// the object's own buffers and stay valid until the next text operation on the same object.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// ---- day numbers ------------------------------------------------------------------------------------
// True and the day number when year >= 1900, month 1..12 and day 1..month length; else false (out
// unchanged).
bool AMDToLong(int year, int month, int day, uint32_t* dayNumber);
// False and all three 0 for day number 0; else true and the date.
bool LongToAMD(uint32_t dayNumber, int* year, int* month, int* day);
uint32_t MkYMD(int year, int month, int day);          // 0 when the date is not valid
int GetMonthDays(int year, int month);                 // 0 before 1900 or for a month outside 1..12
// First day of the month n months after the month of the given day (n <= 0: the same month).
uint32_t DataProxMes(uint32_t dayNumber, int n);       // 0 for the empty date
int ParteData(char part, uint32_t dayNumber);          // 'd' day, 'm' month, else the year; 0 if empty
int rdayofweek2k(uint32_t dayNumber);                  // 0 Sunday ... 6 Saturday
int rdayofweek(uint32_t dayNumber);
int LongToDayOfWeek(uint32_t dayNumber);

// ---- reading and writing dates -------------------------------------------------------------------
// Today's day number by the company clock; 0 on success, 1 on failure.
int rtoday2k(uint32_t* dayNumber);
// Parses a date text: 0 and the day number on success, 1 for an empty text, -1 for a text that does
// not start with a digit (also records "_sInvalid_date_format" as invalid input), -2 for an invalid
// date. A first field above 1000 is the year; otherwise the mask's letters give the order.
int rdefmtdate(uint32_t* dayNumber, const char* mask, const char* text);
// Writes the date in the mask's format: 0 on success, 1 for the empty date (out left untouched).
// The three-argument form writes at most kDateTextMax - 1 characters and a NUL.
constexpr size_t kDateTextMax = 32;
int rfmtdate2k(uint32_t dayNumber, const char* mask, char* out, size_t outSize);
int rfmtdate2k(uint32_t dayNumber, const char* mask, char* out);
int rfmtdate(uint32_t dayNumber, const char* mask, char* out);

// ---- company clock --------------------------------------------------------------------------------
// Local time of *t (or now, when t is null or *t is 0) plus the company clock offset; when t is
// given, the shifted value is stored back into it.
struct tm GetQuorinTime(time_t* t);
const char* strtimestamp(time_t t);                    // "yyyy-mm-dd hh:mm:ss" of the company clock
const char* strtime(time_t t);                         // "hh:mm:ss" of the company clock
const char* strtime_system(time_t t);                  // "yyyy-mm-dd hh:mm:ss" of the server clock
// Seconds from the first to the second "yyyy-mm-dd hh:mm:ss" text (second minus first), wrapping
// when negative; all ones when either text is not exactly 19 characters long.
uint32_t TimeDiff(const char* first, const char* second);

// ---- periods ---------------------------------------------------------------------------------------
struct RSDATEPAIR {
    uint32_t from;      // day numbers, both inclusive
    uint32_t to;
};

enum dtpairType {
    dtpMonth = 30,      // calendar month
    dtpQuarter = 90,    // calendar quarter
    dtpYear = 360,      // calendar year; any other value means the single day
};

// ---- CMyDateTime ------------------------------------------------------------------------------------
class CMyDateTime {
public:
    CMyDateTime();                                     // today by the company clock, no time
    CMyDateTime(uint32_t dayNumber);                   // 0 gives the empty date
    template <std::integral Int>
    CMyDateTime(Int dayNumber) : CMyDateTime(static_cast<uint32_t>(dayNumber)) {}
    CMyDateTime(const char* text);                     // SetDate(text, company format)

    CMyDateTime& operator=(const char* text);
    CMyDateTime& operator=(const std::string& text);

    // Parses a date (and an optional time after a blank, or after the eighth digit of an all-digit
    // text). A null text or one of at most 5 characters gives the empty date without the error flag;
    // an invalid date gives the empty date with the error flag set.
    CMyDateTime& SetDate(const char* text, const char* mask);
    // True and the date set when valid (time and error flag kept); false, empty and the error flag
    // set otherwise.
    bool SetDate(int year, int month, int day);
    bool SetTime(uint32_t dayNumber);                  // that day, no time, no error; false for 0
    bool SetFormated(const char* text);                // company format; false and empty on failure
    // "hh:mm:ss", "hhmmss", "h:m" ...: up to two characters per part, ":" ends a part. An hour above
    // 23 or a minute or second above 59 clears the time and answers false.
    bool SetHoursMinutesSeconds(const char* text);
    void SetCurrentTime();                             // the time of day of the company clock

    bool IsEmpty() const { return m_empty || m_day == 0; }
    bool Error() const { return m_error; }
    bool HasTime() const { return m_hasTime; }
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }
    int GetYear() const;                               // the date's parts; 0 when empty
    int GetMonth() const;
    int GetDay() const;
    int GetDayOfWeek() const;                          // 1 Monday ... 7 Sunday
    int GetQuarterNumber() const;                      // 1..4 (4 also for the empty date)
    // Weeks run Monday to Sunday. When 1 January is a Monday to Thursday it is in week 1; otherwise
    // week 1 begins on the first Monday and the days before it are week 0. 1 for the empty date.
    int GetWeekNumber() const;

    operator uint32_t() const { return IsEmpty() ? 0 : m_day; }
    operator const char*() const { return FormatDate(); }

    // ---- texts (kept in this object) ----------------------------------------------------------
    const char* FormatDate() const;                    // company format; "" when empty
    // 2: "dd/mm" when the date is in the current year of the company clock; otherwise the company
    // format, followed for 1 by " hh:mm:ss".
    const char* Format(int n) const;
    const char* GetY4MD() const;                       // "yyyy-mm-dd"; "" when empty
    const char* GetY2MD() const;                       // "yy-mm-dd"; "" when empty
    const char* GetSQLDate() const;                    // "'yyyy-mm-dd'"; "''" when empty
    const char* GetSQLDateTime() const;                // "'yyyy-mm-dd hh:mm:ss'"
    const char* GetDateTime() const;                   // "yyyy-mm-dd hh:mm:ss"; "" when empty
    const char* GetHoursMinutesSeconds(bool shortForm) const;   // "%d:%d" or "%d:%d:%d"

    // ---- arithmetic and comparison ------------------------------------------------------------
    CMyDateTime operator+(int days) const;             // no time; empty stays empty
    CMyDateTime operator-(int days) const;
    CMyDateTime& operator+=(int days);
    // By the two GetDateTime texts, so the time of day counts and the empty date sorts first.
    // Both objects' text buffers then hold their date-time texts.
    bool operator==(const CMyDateTime& other) const;
    bool operator!=(const CMyDateTime& other) const;
    bool operator<(const CMyDateTime& other) const;
    bool operator<=(const CMyDateTime& other) const;
    bool operator>(const CMyDateTime& other) const;
    bool operator>=(const CMyDateTime& other) const;
    bool IsBetween(uint32_t from, uint32_t to) const;
    uint32_t SecondsElapsed(const CMyDateTime& earlier) const;   // TimeDiff(earlier, this)

    RSDATEPAIR DatePair(dtpairType kind) const;        // the period holding the date; 0,0 when empty

    static uint32_t Today();                           // today's day number by the company clock
    static uint32_t Zero() { return 1; }
    static uint32_t Infinity() { return 999999; }      // open end of a period
    static const char* GetMonthNameLong(int month);    // resource key "_sJanuary" ...; "" outside 1..12
    static const char* GetDayName(int day);            // "_sMon" (1) ... "_sSun" (7); "" outside

    static constexpr size_t kTextSize = 48;
    static constexpr size_t kTimeTextSize = 34;

private:
    void Clear();                                      // empty date, no time, no error
    void ClearTime();
    int Compare(const CMyDateTime& other) const;

    mutable char m_text[kTextSize];
    uint32_t m_day;
    bool m_empty;
    bool m_error;
    uint8_t m_hour;
    uint8_t m_minute;
    uint8_t m_second;
    bool m_hasTime;
    mutable char m_timeText[kTimeTextSize];
};

// ---- period helpers ---------------------------------------------------------------------------------
CMyDateTime& dtToday();                                // one process-wide "today", made on first use
// Empty from: 1 January of the current year; empty to: 31 December; then a from later than to
// becomes a copy of to.
void checkDatePeriodInput(CMyDateTime& from, CMyDateTime& to);
// The date one period after `date`. The code's first character n is a digit 1..9 (anything else
// counts as 1); its second character names the period: "M" n months (the day kept; a day the
// target month lacks, above 28, is lowered to that month's last day), "W" n weeks; the code "1Y"
// is the same day a year later (29 February gives the empty date); any other code is n days. An
// empty date gives the empty date. The result has no time of day.
CMyDateTime NextPeriod(const CMyDateTime& date, const char* code);
// Appends " <_lFrom> <date> " and " <_lTo> <date> " for the dates that are set.
void DescribePeriod(std::string& text, const CMyDateTime& from, const CMyDateTime& to);
// Appends a condition on `column` (" AND " or, with orFlag, " OR " first when `where` is not empty):
// col<='to', col>='from', col='from' or col BETWEEN 'from' AND 'to'. Nothing when both are empty.
void SQLFilterDates(std::string& where, const char* column, const CMyDateTime& from,
                    const CMyDateTime& to, bool orFlag);
