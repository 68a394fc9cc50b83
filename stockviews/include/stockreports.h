#pragma once
// The reports of the articles module: which codes a user is offered, the chooser that draws them as
// radio buttons, and the criteria block beside it.
//
// Report codes (the user-profile value "_lReport" of the section "K" or "KFAM"; 11 when none):
//   11   items (or families) listing       113  price editing        232 / 235  price list short / long
//   111  bar-code labels                    112  free items (deletion of unused articles)
//   231 / 23  warehouse inventory / inventory at a date (238 is served as 23 and never offered)
//   33 / 43 / 322  pending sales orders / purchase orders / sales listing     34  replenishment
//   51 / 321 / 421  annual margin / sales / purchases                         3221  sales by warehouse
// Who is offered what: a user who may not see prices gets 11, 231 and 23 (families: 11 only); the
// codes 421, 231, 23 and 34 need the unit cost (the privilege item 'M' "_sUnit_Cost" not denied).
// The dispatcher runs only an offered code (StockReportOffered), so a posted code is never trusted.
//
// The chooser posts "_lReport" (radio inputs "lReport<code>") with "bReport"="1"; each input calls
// the client function oc_report with the code's three criteria flags (stock_report.js, reportchooser.js).

#include "templates.h"

#include "datetime.h"
#include "options.h"

#include <string>

class CQuorinSession;

class CStockReportOptions : public CReports {
public:
    // The list of the families mode (`family`) or of the articles mode, for the signed-in user.
    explicit CStockReportOptions(bool family);

    bool IsFamily() const { return m_bFamily; }

private:
    unsigned char m_bFamily;
};

// Whether the list offers `code`; 238 counts as 23.
bool StockReportOffered(const CStockReportOptions& reports, long code);

// The radio buttons of a report list.
class CStockReportChooser : public CReportChooser {
public:
    CStockReportChooser(CReports* reports, bool family);

    void DrawRadioButtons() override;

private:
    CReports* m_pReports;                             // not owned
    unsigned char m_bFamily;
};

// The chooser of the list in its own form grid; the chosen code (11 when none is stored) is checked.
void DrawStockReportChooser(CStockReportOptions& reports);

// ---- Criteria -------------------------------------------------------------------------------------------
// The criteria of the reports, stored in the user profile under their posted names (and "1" = 1 once
// stored): "match_id", "match_name", "keyword_sel", "sel_sn", "fam_sel", "disc_sel", "geo_sel", "dt1",
// "dt2", "thousd", "rowspage", "curr", "kit_byid", "bysummary", "byqty", "price_list", "price_list2",
// "bc_label" (a label sheet of a rows and b labels a row is stored as a x 256 + b), "invtopts".
// Templates: www/includes/stock_criteria.html (articles), www/includes/fam_criteria.html (families).
class CStockCriteriaForm : public CCriteriaForm {
public:
    // The fields with their options, each from the user profile.
    CStockCriteriaForm(CReports* reports, bool family);
    ~CStockCriteriaForm() override;

    const char* _GetFileName() override;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

private:
    // Handlers of the variables' table.
    bool DrawHelp(const char* name, bool doubleDollar, bool query);
    bool DrawReportTitle(const char* name, bool doubleDollar, bool query);
    bool DrawDateLabel(const char* name, bool doubleDollar, bool query);
    bool DrawAttributes(const char* name, bool doubleDollar, bool query);
    bool DrawSeriesFilter(const char* name, bool doubleDollar, bool query);

    char m_sMatchId[16] = {};
    char m_sMatchName[21] = {};
    char m_sKeywords[16] = {};
    char m_sThousands[2] = {};
    char m_sSummary[2] = {};
    char m_sByQty[2] = {};
    char m_sByID[2] = {};
    COptions m_Families;
    COptions m_Discounts;
    COptions m_Warehouses;
    COptions m_Currencies;
    COptions m_PriceLists;
    COptions m_PriceLists2;
    CRowsPerPageOptions m_RowsPerPage;
    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
    unsigned char m_bFamily;
    COptions m_Labels;
    COptions m_Display;
    COptions m_Traceability;
    CReports* m_pReports;                             // not owned; may be null
    std::string m_sFile;
};

// The criteria block of the home page: stock_report.js, the on-load CheckSelection of the chosen code
// (11 when none) with its three flags, and the criteria form in a div "Criteria".
void DrawStockCriteria(CStockReportOptions& reports);
// The posted criteria into `profile` (the dispatcher passes the user profile).
void StoreStockCriteria(CStockReportOptions& reports, CQuorinSession& profile);
