#pragma once
// The global-scope dashboard, module 42 of kelm-app: for a period the user chooses, the sales and
// the purchases of the company (invoices and credit documents: net amount, tax, total), the
// difference of the two sides, and for each side the four-year comparison and graph of
// monthlycompare.h. Only users holding "p_gscope" see it.
//
// Templates (www/includes): "globalscope.html" (the page; "globalscope-gr.html" while printing),
// "dashboard_an1.html" (one side's totals), "dashboard_an2.html" (the difference).
//
// Variables of the page (CGlobalScopeRender; every one first prepares the period):
//   print                     the print and PDF controls
//   update                    the button "_aUpdate" and the check box "dbgr1" ("_sBy_month")
//   dt1, dt2                  the period's first and last day (date inputs)
//   sales_section             a division "se" holding sales_s
//   sales_s, sales_a, sales_g the sales comparison table, totals and graph
//   purchases_section, purch_s, purch_a, purch_g   the same for purchases
//   diff1                     sales minus purchases
// Variables of the totals (CDocKindTotalsRender): title; inv_net, inv_vat, inv_tot; ret_net,
// ret_vat, ret_tot; tot_net, tot_vat, tot_tot (amounts in the amount format, escaped).
//
// The period: a posted form stores its "dt1" and "dt2" in the user profile; a request carrying them
// stores them too; otherwise the profile's are taken. Without both dates the period is the current
// month; an empty start is 1 January, an empty end 31 December, a start after the end becomes the
// end. A date that is no date is reported and the stored one kept.
//
// Totals of one side: the final, not voided documents dated in the period, by SelectDoccAcum with
// any status: invoices (dhd_dty I, S, M) and credit documents (C, K, W), net = total - tax +
// withholding, each with the sign SelectDoccAcum gives it. A failed query leaves zeros.

#include "appcontext.h"
#include "datetime.h"
#include "decimal.h"
#include "screens.h"

#include <string>

// One side of the business in the period.
struct DocKindTotals {
    std::string titleKey;                 // the block's title (a resource key; "" for the difference)
    CDecimal invoiceNet, invoiceTax;
    CDecimal returnNet, returnTax;
    EntTypeEnum letter = etCustomer;      // 'c' sales, 's' purchases: the tables doc_<letter>_dhd
    bool computed = false;
};

// Sets the four amounts of the side for the period (once: later calls do nothing).
void ComputeDocKindTotals(DocKindTotals& totals, const CMyDateTime& from, const CMyDateTime& to);
// Field by field `sales` minus `purchases`, marked computed, with an empty title; both stay as they are.
DocKindTotals SubtractDocKindTotals(const DocKindTotals& sales, const DocKindTotals& purchases);

// The variables of one side's totals; computes them on the first variable. Owns nothing.
class CDocKindTotalsRender : public CRenderVar {
public:
    CDocKindTotalsRender(DocKindTotals& totals, const CMyDateTime& from, const CMyDateTime& to);
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

private:
    // Handlers of the variables' table.
    bool DrawTitle(const char* name, bool doubleDollar, bool query);
    bool DrawAmount(const char* name, bool doubleDollar, bool query);

    DocKindTotals& m_Totals;
    const CMyDateTime& m_From;
    const CMyDateTime& m_To;
};

// The variables of the page.
class CGlobalScopeRender : public CRenderVar {
public:
    CGlobalScopeRender();
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // Reads the period once per request.
    void PreparePeriod();
    const CMyDateTime& From() const { return m_From; }
    const CMyDateTime& To() const { return m_To; }
    DocKindTotals& Sales() { return m_Sales; }
    DocKindTotals& Purchases() { return m_Purchases; }

private:
    // Handlers of the variables' table.
    bool DrawPrint(const char* name, bool doubleDollar, bool query);
    bool DrawUpdate(const char* name, bool doubleDollar, bool query);
    bool DrawPeriodDate(const char* name, bool doubleDollar, bool query);
    bool DrawComparisonSection(const char* name, bool doubleDollar, bool query);
    bool DrawComparison(const char* name, bool doubleDollar, bool query);
    bool DrawTotals(const char* name, bool doubleDollar, bool query);
    bool DrawGraph(const char* name, bool doubleDollar, bool query);
    bool DrawDifference(const char* name, bool doubleDollar, bool query);

    void DrawDate(const char* name, CMyDateTime& date, unsigned number);
    void Comparison(EntTypeEnum letter);
    void Graph(EntTypeEnum letter);
    void Totals(DocKindTotals& totals, const char* templateName);

    bool m_bPrepared = false;
    CMyDateTime m_From;
    CMyDateTime m_To;
    DocKindTotals m_Sales;
    DocKindTotals m_Purchases;
};

// Module 42: the page in a division "form"; nothing for a user without "p_gscope".
void GlobalScopeHome();
