#pragma once
// The four-year sales chart of one customer: month by month, what the customer bought in the
// current year and in each of the three years before, with a legend of the four yearly totals.
//
//   CCustomerSalesChart   the figures (Compute) and the renderer of the template
//                         www/includes/crm_leads3.html (RenderVar); ShowPage computes and draws.
//
// Figures: the final invoices, sales, credit and debit notes and the like (document letters I, S,
// C, K, W, M) of the customer, summed per month by SelectDoccAcum; a month's value is its total
// less its taxes plus its withholding, so a credit note lowers it. The maximum is the largest whole
// value of a current-year month (0 at least).
//
// Template variables:
//   g0<m> g1<m> g2<m> g3<m>   the bar of month m (1 to 12) of y-3, y-2, y-1 and the current year:
//                             an image of class "y3".."y0" titled with the value as money, height
//                             value x 80 / (maximum + 1) + 1; a negative value draws height 0
//   ttl_<text>                the text, <, & and > as entities; an empty text as "&nbsp;"
//   val_max                   "Year <y> Max: <maximum>", the maximum in thousands above 100,000
//   subtitles                 the legend: per year an image titled with its total, height
//                             total x 30 / largest total + 1 (1 each when the largest is 0, 0 for a
//                             negative total), and the year
// A chart drawn before Compute reports "Not initialized" (kind 2) and still draws its zero figures.

#include "screens.h"

#include "salesseries.h"

#include "decimal.h"
#include "kelm_types.h"

class CCustomerSalesChart : public CRenderVar {
public:
    static constexpr int kYears = 4;
    static constexpr int kMonths = 12;

    CCustomerSalesChart();                       // zero figures, not initialised

    // Sums the customer's documents of the four years for the entity letter. False when the sums
    // cannot be read (the error is tracked; the chart stays as it was).
    bool Compute(EntTypeEnum letter, unsigned long customer);
    // Compute, then the template "crm_leads3.html" of the includes folder with `chart` as renderer.
    static void ShowPage(EntTypeEnum letter, CCustomerSalesChart& chart, unsigned long customer);

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    bool IsInitialized() const { return m_bInitialized; }
    int Year() const { return m_nYear; }
    double Maximum() const { return m_dMaximum; }
    // Year block 0 is y-3, 3 the current year; month 1 to 12.
    const SDAValues& Month(int yearBlock, int month) const { return m_Values[yearBlock][month - 1]; }
    const CDecimal& Total(int yearBlock) const { return m_Totals[yearBlock]; }

private:
    // The month's value as the chart counts it: total less taxes plus withholding.
    static CDecimal Value(const SDAValues& period);
    void WriteBar(int yearBlock, int month);
    void WriteMaximum();
    void WriteLegend();

    SDAValues m_Values[kYears][kMonths];
    bool m_bInitialized = false;
    double m_dMaximum = 0;
    CDecimal m_Totals[kYears];
    int m_nYear = 0;
    int m_nScale = 80;
};
