#pragma once
// The four-year monthly comparison of the global-scope dashboard (globalscope.h): for sales
// (customer documents, 'c') or purchases (supplier documents, 's'), the net of the current week,
// month and quarter beside the same week, month and quarter of the previous year, and a bar per
// month of the last four calendar years with a legend of the yearly totals.
//
// The figures are the net (total - tax + withholding) of the final, not voided invoices, invoice/
// receipts, simplified invoices and credit documents (dhd_dty I, M, S, C, K, W) summed by
// SelectDoccAcum by document date, credit documents counting negative. "Today" is the company clock's.
//   series 0..3     the calendar years today - 3, today - 2, the previous year, the current year
//   week            the last full week: Monday to the latest Sunday not after today; the previous
//                   year's is the Monday-to-Sunday week of the first day of that year whose week
//                   number is today's (the year's last week when none is)
//   quarter         the months of today's quarter, in the current and the previous year
//
// Template variables ("dashboard_compare.html", "dashboard_graph.html", "dashboard_graph2.html",
// www/includes; any other name goes to CHtmlForm):
//   g0<m> .. g3<m>  the bar of month m (1..12) of series 0..3: an image of www/images
//                   (graph_y3.gif for series 0 ... graph_y0.gif for series 3, class "grph8") whose
//                   title is the month's net and whose height is net * 140 / (maximum + 1) + 1
//                   (a month with a negative net: 1); the net adds to the series' year total. Another
//                   month number writes nothing
//   ttl_<m>         the short name of month m between "&nbsp;"
//   val_max         the largest monthly net, in thousands with " k" above 10,000
//   sales_w, sales_w0, sales_m, sales_m0, sales_q, sales_q0
//                   the week, month and quarter of this year and of the previous year (purchases in
//                   a purchases form)
//   nw, nq, nm, yy, yy0   today's week, quarter and month number; the current and the previous year
//   subtitles       the legend: a table "diagram" of the four year totals written so far (bars of
//                   height total * 30 / largest + 1, or 4 when every total is 0) over the years "'yy"
//   sal_pur         a paragraph "Stats" titled "_sSales" or "_sPurchases"
// Amounts are written in the amount format (fmtnum: money, thousands separators), escaped.
//
// User profile: "dbgr1" ("1": the graph by month, "dashboard_graph2.html"), taken from the posted
// check box of that name when the form was posted.

#include "dochead.h"
#include "salesseries.h"
#include "templates.h"

#include <string>

class CMonthlyCompareForm : public CHtmlForm {
public:
    static constexpr int kMonths = 12;
    static constexpr int kSeries = 4;

    // The graph form of sales ('c') or purchases ('s'); no figures are read yet.
    explicit CMonthlyCompareForm(EntTypeEnum letter);

    // The comparison instead of the graph: the template "dashboard_compare.html".
    void UseComparisonTemplate();

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override;               // the template's full path
    CKelmForm* GetForm() override;                    // the document headers of the letter

    // Reads the figures once per form (later calls do nothing). A failed query leaves zeros.
    void ComputeMonthlyFigures();

    // ---- The figures (after ComputeMonthlyFigures) ---------------------------------------------------
    const CDecimal& MonthNet(int series, int month) const { return m_Series[series][month - 1].val; }
    const CDecimal& Maximum() const { return m_Maximum; }
    uint32_t WeekEnd() const { return m_nWeekEnd; }          // the last full week's Sunday
    uint32_t PreviousWeekStart() const { return m_nPreviousWeekStart; }

private:
    // Handlers of the variables' table.
    bool DrawMaximum(const char* name, bool doubleDollar, bool query);
    bool DrawPeriodAmount(const char* name, bool doubleDollar, bool query);
    bool DrawPeriodNumber(const char* name, bool doubleDollar, bool query);
    bool DrawLegend(const char* name, bool doubleDollar, bool query);
    bool DrawSide(const char* name, bool doubleDollar, bool query);

    void WriteBar(int series, int month);
    void WriteLegend();
    void WriteAmount(const CDecimal& amount);

    std::string m_sPath;
    CDocHead m_Heads;
    EntTypeEnum m_Letter;
    bool m_bComputed = false;
    SDAValues m_Series[kSeries][kMonths];
    CDecimal m_QuarterCurrent, m_QuarterPrevious;
    CDecimal m_MonthCurrent, m_MonthPrevious;
    CDecimal m_WeekCurrent, m_WeekPrevious;
    CDecimal m_YearTotal[kSeries];
    CDecimal m_Maximum;
    bool m_bThousands = false;
    int m_nWeek = 0, m_nMonth = 0, m_nQuarter = 0;
    int m_nYear = 0, m_nPreviousYear = 0;
    uint32_t m_nWeekEnd = 0;
    uint32_t m_nPreviousWeekStart = 0;
};

// The user-profile value "dbgr1": the posted check box when the form was posted, else as stored.
bool MonthlyGraphChosen();
