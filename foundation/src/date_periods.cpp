// Period helpers of the list screens: default periods, captions and SQL date conditions.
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
