// The four-year sales chart of one customer.
#include "custsaleschart.h"

#include "templates.h"

#include "numfmt.h"

#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The document letters a customer's purchases are made of: invoices, sales, credit notes, debit
// notes and the like.
constexpr char kDocLetters[] = {'I', 'S', 'C', 'K', 'W', 'M'};

// Bar classes by year block, oldest first.
constexpr const char* kClasses[CCustomerSalesChart::kYears] = {"y3", "y2", "y1", "y0"};

// Above this maximum the caption is written in thousands; exactly 100000 is still written in full.
constexpr double kThousandsAbove = 100000;
// Height span of the legend bars. With the extra 1 that WriteLegend adds, the largest year is 31
// high.
constexpr int kLegendScale = 30;

// The bar is a transparent image stretched to the height, coloured by its class, with the amount
// as its tooltip. The format rounds the height to a whole number.
void WriteImage(const char* cls, const CDecimal& title, double height)
{
    cgiout("<img title=\"%s\" class=\"%s\" src=\"../images/transp.gif\" height=\"%.0lf\">",
           HtmlEscaped(fmtnum_Money(0, 0, title)).c_str(), cls, height);
}

}  // namespace

// The year is today's already, so that a chart drawn before Compute names the right years.
CCustomerSalesChart::CCustomerSalesChart() : m_nYear(CMyDateTime(CMyDateTime::Today()).GetYear()) {}

// Both the bars and the totals use this one formula, so they agree. A val of 121 with tax 21 and
// irs 5 gives 105.
CDecimal CCustomerSalesChart::Value(const SDAValues& period) { return period.val - period.tax + period.irs; }

// Collects all years in a local array first, so a failed query returns false with the members
// still holding their earlier figures.
bool CCustomerSalesChart::Compute(EntTypeEnum letter, unsigned long customer)
{
    const int year = CMyDateTime(CMyDateTime::Today()).GetYear();
    const std::string condition =
        strfmt("(dhd_dty='%c' OR dhd_dty='%c' OR dhd_dty='%c' OR dhd_dty='%c' OR dhd_dty='%c' OR dhd_dty='%c') AND "
               "dhd_ent=%lu",
               kDocLetters[0], kDocLetters[1], kDocLetters[2], kDocLetters[3], kDocLetters[4], kDocLetters[5],
               customer);
    SDAValues values[kYears][kMonths];
    for (int block = 0; block < kYears; ++block) {
        // Block 0 is the oldest year and the last block is the current one: in 2024 the blocks run
        // from 2021 to 2024.
        const int y = year - (kYears - 1) + block;
        for (int m = 1; m <= kMonths; ++m) {
            values[block][m - 1].dateFrom = MkYMD(y, m, 1);
            // The last day of the month is found as the day before the first of the next, so leap
            // years need no special case: 1 March 2024 less one day is 29 February.
            values[block][m - 1].dateTo = DataProxMes(values[block][m - 1].dateFrom, 1) - 1;
        }
        if (!SelectDoccAcum(letter, condition.c_str(), "*", values[block], kMonths, false))
            return false;
    }
    m_nYear = year;
    m_dMaximum = 0;
    for (int block = 0; block < kYears; ++block) {
        m_Totals[block] = CDecimal();
        for (int m = 0; m < kMonths; ++m) {
            m_Values[block][m] = values[block][m];
            const CDecimal value = Value(values[block][m]);
            m_Totals[block] += value;
            // Only the current year sets the maximum, which is also the year WriteMaximum names. A
            // month of an older year above it is drawn taller than m_nScale.
            if (block == kYears - 1 && std::trunc(value.ToDouble()) > m_dMaximum)
                m_dMaximum = std::trunc(value.ToDouble());
        }
    }
    m_bInitialized = true;
    return true;
}

void CCustomerSalesChart::ShowPage(EntTypeEnum letter, CCustomerSalesChart& chart, unsigned long customer)
{
    // The page is drawn whatever Compute returns; RenderVar is where a chart that was never
    // computed is reported.
    chart.Compute(letter, customer);
    CGenericForm form(&chart, "crm_leads3.html", false);
    form.DoForm();
}

bool CCustomerSalesChart::RenderVar(const char* name, bool, bool query)
{
    if (query || !name)
        return false;
    // A bar name is 'g', the block digit and the month. "g105" is month 5 of block 1, and "g312"
    // is month 12 of the current year.
    const bool bar = name[0] == 'g' && name[1] >= '0' && name[1] <= '3' && name[2] >= '0' && name[2] <= '9';
    const bool title = std::strncmp(name, "ttl_", 4) == 0;
    const bool maximum = std::strcmp(name, "val_max") == 0;
    const bool legend = std::strcmp(name, "subtitles") == 0;
    // Foreign names leave before the initialisation check, so the error is tracked only for the
    // chart's own variables.
    if (!bar && !title && !maximum && !legend)
        return false;
    int month = 0;
    if (bar) {
        char* end = nullptr;
        // Base 10 is given explicitly so that "08" and "09" are not read as octal. Trailing
        // characters and months outside 1 to kMonths are refused.
        month = static_cast<int>(std::strtol(name + 2, &end, 10));
        if (*end || month < 1 || month > kMonths)
            return false;
    }
    if (!m_bInitialized)
        TrackError(errProgram, "Not initialized");
    if (bar)
        WriteBar(name[1] - '0', month);   // "g0" the oldest year, "g3" the current one
    else if (title)
        cgiouts(name[4] ? HtmlEscaped(name + 4).c_str() : "&nbsp;");
    else if (maximum)
        WriteMaximum();
    else
        WriteLegend();
    return true;
}

void CCustomerSalesChart::WriteBar(int block, int month)
{
    const CDecimal value = Value(m_Values[block][month - 1]);
    const double whole = std::trunc(value.ToDouble());
    // A negative month (credit notes above sales) draws nothing rather than a negative height.
    const double height = whole < 0 ? 0 : whole * m_nScale / (m_dMaximum + 1) + 1;
    WriteImage(kClasses[block], value, height);
}

void CCustomerSalesChart::WriteMaximum()
{
    const unsigned flags = m_dMaximum > kThousandsAbove ? static_cast<unsigned>(fmtThousandUnits) : 0u;
    cgiout("%s %d %s: %s", Text("_sYear"), m_nYear, Text("_sMax"), fmtnum_Money(flags, 0, CDecimal(m_dMaximum)));
}

void CCustomerSalesChart::WriteLegend()
{
    // Starting from 0 means that years with only negative totals leave it at 0, and the division
    // below is then skipped.
    double reference = 0;
    for (const CDecimal& total : m_Totals)
        reference = std::max(reference, std::trunc(total.ToDouble()));
    cgiouts("<div class=\"subtitles\">");
    for (int block = 0; block < kYears; ++block) {
        const double whole = std::trunc(m_Totals[block].ToDouble());
        // A negative total has no bar, and a height of 1 remains when no year is above zero.
        // Otherwise the largest year sets the scale: 1000 against a reference of 2000 gives 1000 *
        // 30 / 2000 + 1 = 16.
        double height = 1;
        if (whole < 0)
            height = 0;
        else if (reference > 0)
            height = whole * kLegendScale / reference + 1;
        WriteImage(kClasses[block], m_Totals[block], height);
        cgiout(block < kYears - 1 ? " %d &nbsp; " : " %d", m_nYear - (kYears - 1) + block);
    }
    cgiouts("</div>");
}
