// The dates of contract invoicing: the "$" variables of invoice texts, the periods of life
// contracts, and the interruptions taken out of a period.
#include "contracts.h"

#include "contracts_shared.h"

#include "paytypes.h"

#include "mydb.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

using contracts::StoredDate;

namespace contracts {

CMyDateTime StoredDate(const char* text)
{
    // Null or empty text gives the empty date, which callers test with IsEmpty. A
    // default-constructed date would be today instead.
    CMyDateTime date(0u);
    if (text && *text)
        date.SetDate(text, "yyyy-mm-dd");
    return date;
}

// Both ends count: 1 to 31 March gives 31, a day to itself gives 1, and a `to` one day before
// `from` gives 0. The values are widened to signed before subtracting, so a reversed pair does not
// wrap round.
long DaysBetween(const CMyDateTime& from, const CMyDateTime& to)
{
    return static_cast<long>(static_cast<uint32_t>(to)) - static_cast<long>(static_cast<uint32_t>(from)) + 1;
}

}  // namespace contracts

namespace {

// The date `months` months away (a negative count goes back), the day kept or, where the target
// month lacks it, that month's last day.
CMyDateTime AddMonths(const CMyDateTime& date, int months)
{
    if (date.IsEmpty())
        return CMyDateTime(0u);
    // Months are counted from year 0, so the year carries by itself. 31 January 2023 plus 1 gives
    // 24277, which is year 2023, month 2, and the day is cut to 28. January 2023 minus 1 gives
    // 24275, which is December 2022.
    const int index = date.GetYear() * 12 + (date.GetMonth() - 1) + months;
    const int year = index / 12, month = index % 12 + 1;
    const int last = GetMonthDays(year, month);
    return CMyDateTime(MkYMD(year, month, date.GetDay() < last ? date.GetDay() : last));
}

}  // namespace

void LifeInvoicingPeriod(const CMyDateTime& start, const char* position, const char* frequency, CMyDateTime& from,
                         CMyDateTime& to, CMyDateTime& next)
{
    const char count = frequency ? frequency[0] : '\0';
    // The first character is the number of months when it is 1 to 9; anything else, null and empty
    // included, counts as 1.
    const int n = count >= '1' && count <= '9' ? count - '0' : 1;
    const char where = position ? position[0] : '\0';
    // With start 15 March and frequency "3", position '2' gives 15 June to 14 September and next
    // 15 June. The last branch gives 15 March to 14 June with the same next. A period ends the day
    // before the following one begins, so periods do not overlap.
    if (where == '2') {
        from = AddMonths(start, n);
        to = AddMonths(start, 2 * n) - 1;
        next = AddMonths(start, n);
    } else if (where == '0') {
        from = AddMonths(start, -1);
        to = start - 1;
        next = AddMonths(start, 1);
    } else {
        from = start;
        to = AddMonths(start, n) - 1;
        next = AddMonths(start, n);
    }
}

// ---- CContractTextVars ------------------------------------------------------------------------------------

void CContractTextVars::SetValues(const ctf_stru* contract, const CMyDateTime& invoiceDate, const CMyDateTime& dueDate,
                                  const CMyDateTime& from, const CMyDateTime& to)
{
    // Only the pointer is kept, so the contract must live as long as it is used through this
    // object.
    m_pContract = contract;
    m_dtInvoice = invoiceDate;
    m_dtDue = dueDate;
    SetPeriod(from, to);
}

void CContractTextVars::SetPeriod(const CMyDateTime& from, const CMyDateTime& to)
{
    // ExpandVar reads only these two dates, so a text can be expanded for another period after
    // this call alone.
    m_dtFrom = from;
    m_dtTo = to;
}

bool CContractTextVars::ExpandVar(std::string& name)
{
    // Names match exactly, in lower case. An unknown one returns false and stays as it was, so
    // ExpandText writes it without its dollar sign.
    auto any = [&name](std::initializer_list<const char*> names) {
        for (const char* candidate : names)
            if (name == candidate)
                return true;
        return false;
    };
    if (any({"month", "mes"}))
        name = GetMonthName(m_dtFrom.GetMonth());
    else if (any({"year", "ano"}))
        name = std::to_string(m_dtFrom.GetYear());
    else if (any({"date", "data", "date1", "data1", "dt1"}))
        name = m_dtFrom.FormatDate();
    else if (any({"date2", "data2", "dt2"}))
        name = m_dtTo.FormatDate();
    else
        return false;
    return true;
}

// The result points into m_sText and lasts until the next call. For the same reason it must not be
// passed back in as `text`: the buffer is cleared before the source is copied. With a March period
// "$month$year" gives the month's name followed by "$year", since the second dollar ends the first
// name.
const char* CContractTextVars::ExpandText(const char* text)
{
    m_sText.clear();
    const std::string source = text ? text : "";
    for (size_t at = 0; at < source.size();) {
        if (source[at] != '$') {
            m_sText += source[at++];
            continue;
        }
        size_t end = ++at;
        while (end < source.size() && std::isalnum(static_cast<unsigned char>(source[end])))
            ++end;
        std::string name = source.substr(at, end - at);
        ExpandVar(name);
        m_sText += name;
        // The character that ends the name is taken as it stands, even a "$".
        if (end < source.size())
            m_sText += source[end++];
        at = end;
    }
    return m_sText.c_str();
}

// ---- Interruptions ------------------------------------------------------------------------------------------

void CContractsMenu::ExtractInvoicingPeriods(COptions& periods, const ctf_stru& contract)
{
    periods.clear();
    struct Interruption {
        uint32_t from, to;
    };
    std::vector<Interruption> interruptions;
    if (m_db.Open("SELECT cti_fm, cti_to FROM contract_int WHERE cti_ent=%ld AND (cti_fm < %s OR cti_to >= %s) "
                  "ORDER BY cti_fm",
                  contract.ctf_ent, CMyDateTime(m_dtPeriodTo).GetSQLDate(),
                  CMyDateTime(m_dtPeriodFrom).GetSQLDate())) {
        while (m_db.Fetch())
            interruptions.push_back({StoredDate(m_db.GetColValue(1)), StoredDate(m_db.GetColValue(2))});
        m_db.Close();
    }
    // Both ends of an interruption are interrupted days.
    auto interrupted = [&interruptions](uint32_t day) {
        for (const Interruption& stop : interruptions)
            if (stop.from <= day && day <= stop.to)
                return true;
        return false;
    };
    const uint32_t first = m_dtPeriodFrom, last = m_dtPeriodTo;
    uint32_t runStart = 0;
    // Goes day by day and adds each unbroken run. For 1 to 31 March with a stop from 10 to 15 it
    // adds 1 to 9 and 16 to 31. An empty first day adds nothing, and neither does a period
    // interrupted throughout.
    for (uint32_t day = first; first != 0 && day <= last; ++day) {
        if (!interrupted(day)) {
            if (runStart == 0)
                runStart = day;
            // Skips the reset at the foot of the loop, so the run stays open; on the last day it
            // falls through and is closed.
            if (day != last)
                continue;
            periods.Add(CMyDateTime(runStart).GetY4MD(), CMyDateTime(day).GetY4MD());
        } else if (runStart != 0) {
            // The day itself is interrupted, so the run ended the day before.
            periods.Add(CMyDateTime(runStart).GetY4MD(), CMyDateTime(day - 1).GetY4MD());
        }
        runStart = 0;
    }
}
