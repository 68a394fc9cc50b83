// CMonthlyCompareForm: the four-year monthly comparison and its graphs.

#include "monthlycompare.h"

#include "numfmt.h"
#include "paytypes.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Invoices, invoice/receipts, simplified invoices and the three credit documents.
constexpr const char* kDocumentKinds = "dhd_dty='I' OR dhd_dty='M' OR dhd_dty='S' OR dhd_dty='C' OR "
                                       "dhd_dty='K' OR dhd_dty='W'";

// The bar images by series: the oldest year gets graph_y3.gif, the current one graph_y0.gif.
constexpr const char* kBarImages[CMonthlyCompareForm::kSeries] = {"graph_y3.gif", "graph_y2.gif",
                                                                  "graph_y1.gif", "graph_y0.gif"};
// Runs parallel to kBarImages, so one series number picks both the image and the style: 0 is the
// oldest year and 3 the current one.
constexpr const char* kLegendClasses[CMonthlyCompareForm::kSeries] = {"y3", "y2", "y1", "y0"};

// A maximum above this is shown in thousands.
constexpr double kThousandsAbove = 10000.0;

// With val 123, tax 23 and irs 10 the net is 110. It expects val as the query delivered it, so an
// element whose val has been replaced by its net must not be passed here again.
CDecimal NetOf(const SDAValues& values) { return values.val - values.tax + values.irs; }

std::string Amount(const CDecimal& amount) { return fmtnum(amount, 0, 0, fmtMoney | fmtThousands); }

// The net of the documents dated from `from` to `to`; zero when the query fails.
CDecimal PeriodNet(EntTypeEnum letter, uint32_t from, uint32_t to)
{
    SDAValues period;
    period.dateFrom = from;
    period.dateTo = to;
    if (!SelectDoccAcum(letter, kDocumentKinds, "*", &period, 1, false))
        return CDecimal(0);
    return NetOf(period);
}

// "<prefix><digits>": the number after the prefix; -1 when the name is not of that form.
int NumberAfter(const char* name, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0)
        return -1;
    const char* digits = name + length;
    // At most four digits keeps atoi well inside the range of int, and the strspn test rejects
    // signs, blanks and trailing letters: with the prefix "ttl_", "ttl_3" gives 3 and "ttl_3a"
    // gives -1.
    if (*digits == '\0' || std::strlen(digits) > 4 || std::strspn(digits, "0123456789") != std::strlen(digits))
        return -1;
    return std::atoi(digits);
}

}  // namespace

bool MonthlyGraphChosen()
{
    // A browser sends nothing for an unticked box, so a missing value means "off" only after a
    // submit; on a plain page load the stored choice stands.
    if (FormDataSubmited())
        UserProfile.SetN("dbgr1", GetFormCheckBoxSingle("dbgr1") ? 1 : 0);
    return UserProfile.GetN("dbgr1") != 0;
}

CMonthlyCompareForm::CMonthlyCompareForm(EntTypeEnum letter)
    : m_sPath(DirPath(dirIncludes, MonthlyGraphChosen() ? "dashboard_graph2.html" : "dashboard_graph.html")),
      m_Heads(nullptr, letter), m_Letter(letter)
{
}

// Replaces the path chosen by the constructor. GetFileName hands out a pointer into m_sPath, so
// call this before the template's name is asked for.
void CMonthlyCompareForm::UseComparisonTemplate() { m_sPath = DirPath(dirIncludes, "dashboard_compare.html"); }

const char* CMonthlyCompareForm::GetFileName() { return m_sPath.c_str(); }

CKelmForm* CMonthlyCompareForm::GetForm() { return &m_Heads; }

void CMonthlyCompareForm::ComputeMonthlyFigures()
{
    // The quarter sums are built with +=, so a second pass would double them. The flag is set
    // before the queries run, which also means that a failed query is not repeated for the next
    // variable.
    if (m_bComputed)
        return;
    m_bComputed = true;

    const CMyDateTime today(CMyDateTime::Today());
    m_nYear = today.GetYear();
    m_nPreviousYear = m_nYear - 1;
    m_nQuarter = today.GetQuarterNumber();
    m_nMonth = today.GetMonth();
    m_nWeek = today.GetWeekNumber();

    for (int series = 0; series < kSeries; ++series) {
        // In 2025 the series 0 to 3 stand for 2022, 2023, 2024 and 2025.
        const int year = m_nYear - 3 + series;
        for (int month = 1; month <= kMonths; ++month) {
            SDAValues& element = m_Series[series][month - 1];
            element.dateFrom = MkYMD(year, month, 1);
            // The day before the first of the next month, so the range includes both ends and leap
            // years need no case of their own: February 2024 runs from the 1st to the 29th.
            element.dateTo = DataProxMes(element.dateFrom, 1) - 1;
        }
        // A failed query leaves the series at zero (SelectDoccAcum reported it).
        if (!SelectDoccAcum(m_Letter, kDocumentKinds, "*", m_Series[series], kMonths, false))
            for (SDAValues& element : m_Series[series])
                element.val = element.tax = element.irs = CDecimal(0);
    }

    // Starting at zero keeps negative months from setting the scale; when no month is positive the
    // maximum stays zero.
    m_Maximum = CDecimal(0);
    for (int index = 0; index < kMonths; ++index) {
        for (int series = 0; series < kSeries; ++series) {
            SDAValues& element = m_Series[series][index];
            // From here on val holds the net amount. WriteBar and the month and quarter figures
            // read it directly, without going through NetOf.
            element.val = NetOf(element);
            if (element.val > m_Maximum)
                m_Maximum = element.val;
        }
        // Indexes 3 to 5, April to June, give quarter 2. All three months are added for both
        // years, however far today is into the quarter.
        if (index / 3 + 1 == m_nQuarter) {
            m_QuarterCurrent += m_Series[3][index].val;
            m_QuarterPrevious += m_Series[2][index].val;
        }
    }
    // Rounded to cents, so that sums a hair above a round amount stay in full.
    m_bThousands = std::round(m_Maximum.ToDouble() * 100) / 100 > kThousandsAbove;
    m_MonthCurrent = m_Series[3][m_nMonth - 1].val;
    m_MonthPrevious = m_Series[2][m_nMonth - 1].val;

    // The last full week ends on the latest Sunday not after today.
    CMyDateTime end = today;
    // Day 7 is Sunday and day 1 Monday. On a Wednesday this steps back three days; on a Sunday it
    // stays on today.
    while (end.GetDayOfWeek() != 7)
        end = end - 1;
    m_nWeekEnd = end;
    m_WeekCurrent = PeriodNet(m_Letter, m_nWeekEnd - 6, m_nWeekEnd);

    // The previous year's week of today's number: its first day of that number, back to a Monday.
    CMyDateTime day(MkYMD(m_nPreviousYear, 1, 1));
    // The year test ends the search when no day of the previous year carries today's week number,
    // as can happen with week 53.
    while (day.GetWeekNumber() != m_nWeek && day.GetYear() == m_nPreviousYear)
        day = day + 1;
    // The Monday may lie in the year before: from a Thursday, 1 January, this steps back three
    // days into December.
    while (day.GetDayOfWeek() != 1)
        day = day - 1;
    m_nPreviousWeekStart = day;
    m_WeekPrevious = PeriodNet(m_Letter, m_nPreviousWeekStart, m_nPreviousWeekStart + 6);
}

void CMonthlyCompareForm::WriteAmount(const CDecimal& amount) { cgiouts(HtmlEscaped(Amount(amount).c_str()).c_str()); }

// The largest month comes out near 141 pixels and a zero month at 1: with a maximum of 9999, a net
// of 9999 gives 9999 * 140 / 10000 + 1. The 1 added to the maximum prevents a division by zero
// when there are no sales.
void CMonthlyCompareForm::WriteBar(int series, int month)
{
    const CDecimal& net = m_Series[series][month - 1].val;
    // A month that nets negative has no bar to show above the axis: the least height, its amount in
    // the title.
    const double height = net.ToDouble() < 0 ? 1.0 : net.ToDouble() * 140 / (m_Maximum.ToDouble() + 1) + 1;
    cgiout("<img title=\"%s\" src=\"%s/images/%s\" class=\"grph8\" height=\"%.0lf\">",
           HtmlEscaped(Amount(net).c_str()).c_str(), GetRootPath(), kBarImages[series], height);
    // The year totals grow as the bars are drawn, and the legend reads them. The template must
    // therefore place the bars before "subtitles", and a bar drawn twice is counted twice.
    m_YearTotal[series] += net;
}

void CMonthlyCompareForm::WriteLegend()
{
    // Seeded with a real total, not zero, so that four negative years leave a negative maximum;
    // each image then gets the least height below.
    CDecimal largest = m_YearTotal[0];
    for (const CDecimal& total : m_YearTotal)
        if (total > largest)
            largest = total;
    cgiouts("<br />\n<table class=\"diagram\"><tr>");
    for (int series = 0; series < kSeries; ++series) {
        const double total = m_YearTotal[series].ToDouble();
        // The height used when the largest total is zero, where the division is impossible.
        // Otherwise totals of 50 and 100 give heights of 16 and 31.
        double height = 4;
        if (!largest.IsZero())
            height = total < 0 ? 1.0 : total * 30 / largest.ToDouble() + 1;
        cgiout("<td class=\"gr9\" align=\"center\"><img title=\"%s\" class=\"%s\" src=\"%s/images/%s\" "
               "height=\"%.0lf\"><br></td>",
               HtmlEscaped(Amount(m_YearTotal[series]).c_str()).c_str(), kLegendClasses[series], GetRootPath(),
               kBarImages[series], height);
    }
    cgiouts("</tr>\n<tr>");
    for (int series = 0; series < kSeries; ++series)
        cgiout("<td class=\"subttl\" align=\"center\"><p>'%02d</p></td>", (m_nYear - 3 + series) % 100);
    cgiouts("</tr></table>\n");
}

bool CMonthlyCompareForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    // These cases leave before the figures are computed, so a pass without output runs none of the
    // queries.
    if (name[0] == '_' || !DoOutput())
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    ComputeMonthlyFigures();

    if (name[0] == 'g' && name[1] >= '0' && name[1] <= '3') {
        const char prefix[3] = {'g', name[1], '\0'};
        // The digit after 'g' is the series and the rest is the month: "g312" is December of the
        // current year, "g05" May of the oldest.
        const int month = NumberAfter(name, prefix);
        if (month >= 0) {
            // A month outside 1 to 12, as in "g313", draws nothing but still counts as handled, so
            // the name does not reach the handlers below.
            if (month >= 1 && month <= kMonths)
                WriteBar(name[1] - '0', month);
            return true;
        }
    }
    const int titleMonth = NumberAfter(name, "ttl_");
    if (titleMonth >= 0) {
        cgiout("&nbsp;%s&nbsp;", HtmlEscaped(GetMonthName(titleMonth, true)).c_str());
        return true;
    }

    using Self = CMonthlyCompareForm;
    static const CVarHandlers<Self> kVariables = {
        {"val_max", &Self::DrawMaximum},
        {"sales_w", &Self::DrawPeriodAmount},
        {"sales_w0", &Self::DrawPeriodAmount},
        {"sales_m", &Self::DrawPeriodAmount},
        {"sales_m0", &Self::DrawPeriodAmount},
        {"sales_q", &Self::DrawPeriodAmount},
        {"sales_q0", &Self::DrawPeriodAmount},
        {"nw", &Self::DrawPeriodNumber},
        {"nq", &Self::DrawPeriodNumber},
        {"nm", &Self::DrawPeriodNumber},
        {"yy", &Self::DrawPeriodNumber},
        {"yy0", &Self::DrawPeriodNumber},
        {"subtitles", &Self::DrawLegend},
        {"sal_pur", &Self::DrawSide},
    };
    bool drawn = false;
    // The return value tells whether the name is in the table; what the handler itself answered
    // comes back in drawn.
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

bool CMonthlyCompareForm::DrawMaximum(const char*, bool, bool)
{
    if (m_bThousands)
        cgiout("%s k", HtmlEscaped(fmtnum(m_Maximum, 0, 0, fmtMoney | fmtThousands | fmtThousandUnits)).c_str());
    else
        WriteAmount(m_Maximum);
    return true;
}

// "sales_<w|m|q>": the last full week, the month or the quarter; with "0" the same period a year before.
bool CMonthlyCompareForm::DrawPeriodAmount(const char* name, bool, bool)
{
    // For the short names, such as "sales_w", index 7 is the terminating null, so the read stays
    // inside the string.
    const bool previous = name[7] == '0';
    switch (name[6]) {
    case 'w':
        WriteAmount(previous ? m_WeekPrevious : m_WeekCurrent);
        break;
    case 'm':
        WriteAmount(previous ? m_MonthPrevious : m_MonthCurrent);
        break;
    default:
        WriteAmount(previous ? m_QuarterPrevious : m_QuarterCurrent);
        break;
    }
    return true;
}

// "nw", "nm", "nq": the number of the week, month, quarter; "yy" the year, "yy0" the one before.
bool CMonthlyCompareForm::DrawPeriodNumber(const char* name, bool, bool)
{
    // The view makes == compare the text; on the bare pointers it would compare addresses. The
    // last branch serves "yy0", the one remaining name registered for this handler.
    const std::string_view variable(name);
    const int number = variable == "nw"   ? m_nWeek
                       : variable == "nq" ? m_nQuarter
                       : variable == "nm" ? m_nMonth
                       : variable == "yy" ? m_nYear
                                          : m_nPreviousYear;
    cgiout("%d", number);
    return true;
}

bool CMonthlyCompareForm::DrawLegend(const char*, bool, bool)
{
    WriteLegend();
    return true;
}

bool CMonthlyCompareForm::DrawSide(const char*, bool, bool)
{
    cgiout("<p class=\"Stats\">%s</p>",
           HtmlEscaped(qvString2(nullptr, m_Letter == etCustomer ? "_sSales" : "_sPurchases")).c_str());
    return true;
}
