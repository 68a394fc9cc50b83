#pragma once
// The analytics sections of the record pages, read from the stock movements (stk_mov):
//
//   Overview / TransactionsOverview   one table of monthly figures per year, per article or per entity,
//                                     or (display "DT") the list of transactions, for a year (0 all);
//                                     the article's "Sales" and "Purchases" tabs, the movements of an
//                                     entity or project, the follow-up page's compact box (options 4)
//   Analysis                          one article's movements of one kind with in and out flows (or
//                                     original and outstanding quantities) and a running balance; the
//                                     article's history tab
//
// Choices kept in the user profile: "_lYear" ("*" or a year), "_lDisplay" (QU quantities, AU amounts,
// AK amounts in thousands, DT details), "_aDisplay" (the analysis letter), "_aWarehouse" ("*" or a
// warehouse record number) and the date range of CDateRangeForm. A posted or stored value outside
// these counts as the default ("*", "AK", "*", "*").
//
// Which movements count follows the sales-series set when one is defined, else the document kind
// (TransactionsOverview: A and R dropped when kmv_chk is '2', B and T while not invoiced unless
// "usr_DlvyOnSales", N always, O unless "OrdersOnSales"). A movement without an invoice date has
// no month and is left out of the monthly cells and totals. Names, codes, descriptions, references,
// serial numbers and warehouse codes are written HTML-escaped; document links carry numbers and
// the stored two-letter document code only when it is a letter or digit and a system letter.

#include "screenkit.h"

#include "salesseries.h"

#include "articles.h"
#include "entities.h"
#include "stockmoves.h"

#include "appcontext.h"
#include "decimal.h"
#include "htmltable.h"
#include "mydb.h"
#include "options.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// ---- CYearDisplayForm: the year and the display mode above an overview -----------------------------------------
class CYearDisplayForm : public CQuorinFormDriver {
public:
    // "_lYear": "*" and the current year with the nine before it, `year` selected (0: "*"). The
    // display field, named `displayName`, selects `display` ("AK" when empty or unknown, written back).
    CYearDisplayForm(const char* displayName, unsigned year, std::string& display);

    const char* GetClassTable() override { return "Range"; }
    const char* GetClassCellTitle() override { return "SelTtl"; }
    const char* GetClassCellBlank() override { return ""; }
    const char* GetClassCellData() override { return "SelDat"; }
    const char* GetClassCellLast() override { return ""; }
    FLD_STRU& FieldData(unsigned row, unsigned col) override;

private:
    COptions m_Years;
    COptions m_Display;
    FLD_STRU m_Cells[2];
};

// ---- CAnalysisForm: the period, the kind of movements and the warehouse above an analysis ----------------------
class CAnalysisForm : public CDateRangeForm {
public:
    // The dates as CDateRangeForm keeps them; `display` receives the "_aDisplay" choice (one letter or
    // digit, "*" when none), `warehouse` the "_aWarehouse" one ("*" or a record number).
    CAnalysisForm(CMyDateTime& from, CMyDateTime& to, std::string& display, std::string& warehouse);

    bool DoField(unsigned row, unsigned col, unsigned flags) override;   // "_aDisplay" adds the warehouses

protected:
    // The data cell of "_aDisplay": the kind of movements, then the warehouses.
    virtual void DrawDisplayCell(unsigned row, unsigned col, unsigned flags);
    // "&nbsp;", the label "_sWarehouse" and the drop-down "_aWarehouse".
    void DrawWarehouses();

    COptions m_Warehouses;
};

// ---- CProdAnalytics ------------------------------------------------------------------------------------------------
class CProdAnalytics {
public:
    // kind 0 and the article's record number (article record screen), or the entity table's letter
    // and the record number (entity and project record pages).
    CProdAnalytics(EntTypeEnum kind, uint32_t record);
    ~CProdAnalytics();
    CProdAnalytics(const CProdAnalytics&) = delete;
    CProdAnalytics& operator=(const CProdAnalytics&) = delete;

    // The overview with its year and display form. options: 1 an article's sales, 2 its purchases,
    // 0 an entity or project.
    void Overview(unsigned options);
    void ItemSales() { Overview(1); }
    void ItemPurchases() { Overview(2); }
    // The overview table alone. Option bit 2: purchases; bit 4: the compact form (at most 21
    // movements read in details, no quantity, price or discount, no totals). Options exactly 1 or 2
    // keep only the movements of customer or supplier documents.
    void TransactionsOverview(unsigned year, std::string mode, unsigned options);
    // The title row of the overview table, once per table.
    void TransactionsListingHeader(CHtml& html, bool serialNumbers);
    // One monthly row from m_Cells; adds the cells into m_Totals.
    void OverviewRow(CHtml& html, kmv_stru& move, CEntityFile& entity);

    // The movement history of the article with its form.
    void Analysis();
    // The title row on its first call, else one row for the movement table's current row.
    void AnalysisRow(CHtml& html, CStockMove& moves);

    // Kept for the entity pages' calling order; they draw nothing.
    void CustomerSales(uint32_t) {}
    void CustomerSalesRow(CHtml&, kmv_stru&, CEntityFile&) {}

    void SetDatabase(CMyDB& database) { m_Item.SetDatabase(database); }
    void SetSummary(bool on) { m_bSummary = on; }
    void SetDisplayQty(bool on) { m_bDisplayQty = on; }
    void SetDisplayThousands(bool on) { m_bDisplayThousands = on; }
    void SetYear(uint32_t year) { m_nYear = year; }
    void SetByEntity(bool on) { m_bByEntity = on; }
    void SetDetails(bool on) { m_bDetails = on; }

private:
    void DetailsRow(CHtml& html, CStockMove& moves, const kmv_stru& move, CDecimal& total);
    void DocumentLink(const kmv_stru& move);
    void SerialNumbers(const kmv_stru& move);
    std::string EntityName(const char* letter, long entity);
    // The names of the entities and the serial numbers of the movements `where` selects, read with
    // the transactions rather than one statement a row.
    void ReadRowsParties(const std::string& where);
    std::string PartyName(const kmv_stru& move);
    bool KeptForAnalysis(CStockMove& moves, kmv_stru& move, bool salesSeries, CSalesSeries& series);

    bool m_bHeaderDone = false;
    bool m_bDisplayQty = false;
    bool m_bDisplayThousands = false;
    bool m_bSummary = false;
    bool m_bDetails = false;
    uint32_t m_nYear = 0;
    uint32_t m_nRecord;
    EntTypeEnum m_nEntType;
    bool m_bByEntity;
    CDecimal m_Cells[13];
    CDecimal m_Totals[13];
    CDecimal m_Balance;
    CStockItem m_Item;
    COptions m_Warehouses;
    bool m_bHideCost;
    bool m_bOptions;
    bool m_bCompact = false;
    int32_t m_nDisplay = 0;
    CDecimal m_Fulfilled;
    CMyDB m_dbLookup;                                 // names, serial numbers, fulfilled quantities
    bool m_bRowsPartiesRead = false;                  // the two maps below answer for every row
    std::map<std::pair<char, long>, std::string> m_EntityNames;                    // (letter, record)
    std::map<std::tuple<char, long, long>, std::vector<std::pair<std::string, std::string>>>
        m_SerialNumbers;                                                           // (letter, article, line)
    // The movement history's rows: read with the movements `where` selects rather than one statement
    // a row, for the rows' parties (the names above too) and the fulfilled quantities of their lines.
    void ReadAnalysisParties(const std::string& where);
    bool m_bAnalysisRead = false;                     // the names above and the three maps below answer
    std::map<std::pair<char, long>, std::string> m_DocumentParties;                // (letter, header): dhd_ent_data
    std::map<std::pair<char, long>, std::string> m_LinesFulfilled;                 // (letter, line): dit_s_qty
    std::map<std::string, std::string> m_ArticleNames;                             // kit_id: kit_descr
};
