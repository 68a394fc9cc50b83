// Period helpers: default periods, captions and SQL date conditions of the list screens, and the
// date steps of period codes.
#include "datetime.h"

#include "resources.h"

CMyDateTime& dtToday() {
    static CMyDateTime today;            // today as of the first use, for the whole process
    return today;
}

void checkDatePeriodInput(CMyDateTime& from, CMyDateTime& to) {
    int year = dtToday().GetYear();
    if (from.IsEmpty()) from.SetTime(MkYMD(year, 1, 1));
    if (to.IsEmpty()) to.SetTime(MkYMD(year, 12, 31));
    if (from > to) from = to;
}

namespace {

void AppendPeriodEnd(std::string& text, const char* labelKey, const CMyDateTime& date) {
    if (date.IsEmpty()) return;
    text += " ";
    text += qvString2(nullptr, labelKey);
    text += " ";
    text += date.FormatDate();
    text += " ";
}

}  // namespace

void DescribePeriod(std::string& text, const CMyDateTime& from, const CMyDateTime& to) {
    AppendPeriodEnd(text, "_lFrom", from);
    AppendPeriodEnd(text, "_lTo", to);
}

void SQLFilterDates(std::string& where, const char* column, const CMyDateTime& from,
                    const CMyDateTime& to, bool orFlag) {
    if (from.IsEmpty() && to.IsEmpty()) return;
    if (!where.empty()) where += orFlag ? " OR " : " AND ";
    std::string fromLiteral = from.GetSQLDate();
    std::string toLiteral = to.GetSQLDate();
    where += column ? column : "";
    if (from.IsEmpty())
        where += "<=" + toLiteral;
    else if (to.IsEmpty())
        where += ">=" + fromLiteral;
    else if (static_cast<uint32_t>(from) == static_cast<uint32_t>(to))
        where += "=" + fromLiteral;
    else
        where += " BETWEEN " + fromLiteral + " AND " + toLiteral;
}

namespace {

// The date of that year, month and day; a day the month lacks (above 28) is lowered to its last
// day. Empty when no such date exists.
CMyDateTime DayOfMonthOrLast(int year, int month, int day) {
    CMyDateTime result(0u);
    if (day > 28) {
        int last = GetMonthDays(year, month);
        if (last >= 28 && day > last) day = last;
    }
    if (!result.SetDate(year, month, day)) return CMyDateTime(0u);
    return result;
}

}  // namespace

CMyDateTime NextPeriod(const CMyDateTime& date, const char* code) {
    if (date.IsEmpty()) return CMyDateTime(0u);
    const char* text = code ? code : "";
    int n = text[0] > '0' && text[0] <= '9' ? text[0] - '0' : 1;
    char period = text[0] ? text[1] : '\0';
    if (period == 'M') {
        int year = date.GetYear();
        int month = date.GetMonth() + n;
        if (month > 12) {   // n is at most 9: one wrap reaches the target month
            month -= 12;
            ++year;
        }
        return DayOfMonthOrLast(year, month, date.GetDay());
    }
    if (text[0] == '1' && period == 'Y') {
        CMyDateTime result(0u);
        if (!result.SetDate(date.GetYear() + 1, date.GetMonth(), date.GetDay())) return CMyDateTime(0u);
        return result;
    }
    return date + (period == 'W' ? 7 * n : n);
}
