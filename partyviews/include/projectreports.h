#pragma once
// The project reports, each a project list (CProjectBrowser) that walks the projects of the report's
// criteria ("match_id", "match_name"; by "prj_id" with "ent_byid", else by title):
//
//   CProjectIncomeReport        234: per project its revenue (customer documents) and expenditure
//                               (supplier documents) of the period against the budgets, and a
//                               summary row of revenue less expenditure (src/projectincome.cpp)
//   CProjectDocFilter           the documents of one side of one project that the income report reads
//   CProjectSalesListing        33 / 53: the customer moves (kmv_prj) that count as sales, per project,
//                               with their amounts or margins; CProjectSalesListingExport the ";"
//                               download (src/projectsales.cpp)
//   CProjectAnnualSales         321 / 51: the monthly sales or margin series of each project from the
//                               series engine; CProjectAnnualSalesExport the download
//   CProjectPendingOrders       233 / 236: the pending orders or consignments of the entity modules
//                               (entpendingorders.h) over the customer moves of each project
//
// Income amounts are converted from each document's currency at its date into the report's and
// written in full; listings and series honour the thousands option. Signs: a customer document whose
// second status character is '1' (a credit) lowers revenue; a supplier document whose second status
// character is not '1' lowers expenditure (the supplier's credit memos). Drafts ("n...") and temporary
// documents are never read; open amounts count for the states '0' and '2' only.

#include "entpendingorders.h"
#include "projectbrowser.h"

#include "dochead.h"
#include "stockmoves.h"

#include "salesseries.h"

#include "prodsales.h"

#include "datetime.h"
#include "decimal.h"
#include "htmltable.h"
#include "mydb.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace entmoves {
class CPartyMoves;
}

// ---- Income by project (234) --------------------------------------------------------------------------------------
class CProjectDocFilter : public CDocHead {
public:
    // The documents of project `projects`'s current row; the side is chosen by Open.
    CProjectDocFilter(CProjectFile& projects, uint32_t report);
    // A block left open is closed while the filter's own connection is still there.
    ~CProjectDocFilter() override;

    void SetPeriod(const CMyDateTime& from, const CMyDateTime& to);
    // The side's documents of the current project in the period, by date; false when none can be read.
    bool Open(EntTypeEnum side);
    // The next document that counts, into `record`.
    bool Next(dhd_stru& record);
    void Close();
    // The side's documents of a block of projects in one statement, project after project in the
    // block's order, each project's by date; false (nothing open) on a failure or an empty block.
    bool OpenBlock(EntTypeEnum side, const std::vector<long>& projects);
    bool BlockHolds(long project) const { return m_bBlock && m_BlockOrder.count(project) != 0; }
    // The next document of `project` that counts (the documents of the projects before it passed
    // over); false at its last.
    bool NextOf(long project, dhd_stru& record);
    // The name of the party of the document handed out last, read with it; null when it names no
    // party of the side that exists.
    const char* PartyName() const;

private:
    // The party of each document, read with it (dhd_ent of the side's entity table).
    void JoinParties(EntTypeEnum side);
    std::string Condition(EntTypeEnum side) const;
    static bool Counts(const dhd_stru& record);

    CMyDB m_db;
    std::map<long, size_t> m_BlockOrder;
    bool m_bBlock = false;
    bool m_bPending = false;   // the fetched row is a later project's, not yet handed out
    dhd_stru m_Pending{};
    CProjectFile& m_Projects;
    uint32_t m_nReport;
    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
};

class CProjectIncomeReport : public CProjectBrowser {
public:
    CProjectIncomeReport();
    ~CProjectIncomeReport() override;

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

private:
    struct Amounts {
        CDecimal net;
        CDecimal gross;
        CDecimal open;
    };
    // One side's table; its totals into `totals`; answers the number of its documents.
    unsigned SideTable(EntTypeEnum side, Amounts& totals);
    void ProjectHeading();
    std::string BudgetShare(const CDecimal& amount, const CDecimal& budget) const;

    // The projects are read a block ahead of the rows drawn (FetchAhead), so that each side's
    // documents come in one statement a block.
    CProjectDocFilter m_Docs;
    CProjectDocFilter m_SupplierDocs;   // a block's supplier documents, beside m_Docs' customer ones
    bool m_bBlock = false;
    CEntityFile m_Suppliers;
    Amounts m_Revenue;
    Amounts m_Expenditure;
    bool m_bBudgets = false;
    unsigned m_nDocs = 0;
    bool m_bTableOpen = false;
};

// ---- Sales and margin listings (33, 53) ---------------------------------------------------------------------------
class CProjectSalesListing : public CProjectBrowser {
public:
    CProjectSalesListing();
    ~CProjectSalesListing() override;

    void SetSummary(bool on) { m_bSummary = on; }
    void SetMargin(bool on) { m_bMargin = on; }

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

protected:
    // The counted moves of the current project: read by CursorFetch, written by ListRow.
    struct Line {
        kmv_stru move;
        CDecimal amount;
    };
    // The projects are read a block ahead of the rows drawn (FetchAhead): which of a block have
    // movements at all, and their movements of the period, come in a statement each a block.
    void ReadBlock(const std::vector<long>& projects);
    bool HasMoves(long project);
    bool ReadMoves();
    unsigned MoneyFlags() const;
    std::string Figure(const CDecimal& amount) const;
    virtual void Head();
    virtual void ProjectRows();
    virtual void Total();

    CMyDB m_dbMoves;
    CStockMove m_Moves;
    std::unique_ptr<entmoves::CPartyMoves> m_pMoves;   // over m_Moves, or the block's
    std::map<long, bool> m_BlockMoved;                  // the block's projects: whether any movement names them
    CSalesSeries m_Series;
    bool m_bDeliveriesAsSales = false;
    bool m_bOrdersAsSales = false;
    bool m_bMargin = false;
    bool m_bSummary = false;
    CDecimal m_Subtotal;
    CDecimal m_Total;
    bool m_bHeadWritten = false;
    std::vector<Line> m_Lines;
};

class CProjectSalesListingExport : public CProjectSalesListing {
public:
    CProjectSalesListingExport();
    ~CProjectSalesListingExport() override;

protected:
    void Head() override;
    void ProjectRows() override;
    void Total() override;
};

// ---- Sales and margin summaries (321, 51) -------------------------------------------------------------------------
class CProjectAnnualSales : public CProjectBrowser {
public:
    CProjectAnnualSales();
    ~CProjectAnnualSales() override;

    void SetSummary(bool on) { m_bSummary = on; }
    void SetByQuantity(bool on) { m_bByQty = on; }
    void SetMargin(bool on) { m_Sales.SetProfitMargin(on); }

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

protected:
    // A cell's text: a quantity or an amount, "" for zero.
    std::string Figure(const RepRowStruct& row, int cell) const;
    std::string TotalTitle() const;
    bool FirstRow() const { return m_nRow == 1; }

    CProdSales m_Sales;
    RepRowStruct m_Row;
    RepRowStruct m_Totals;
    uint32_t m_nRow = 0;
    uint32_t m_nRows = 0;
    bool m_bByQty = false;
    bool m_bSummary = false;
    bool m_bHeadWritten = false;

private:
    void Head();
    // The projects are read a block ahead of the rows drawn (FetchAhead): the block's series come
    // from one read of their movements (CProdSales::ProcessBlock); a block that fails to read leaves
    // each project to ask its own.
    void ReadBlock(const std::vector<long>& projects);
    // The current project's rows into m_ProjectRows, its total added to the report's; false for none.
    bool ProjectRows(long project);

    CMyDB m_dbExists;
    std::vector<RepRowStruct> m_ProjectRows;
    CProdSales::BlockRows m_BlockRows;
    bool m_bBlockRead = false;
};

class CProjectAnnualSalesExport : public CProjectAnnualSales {
public:
    CProjectAnnualSalesExport();
    ~CProjectAnnualSalesExport() override;

    unsigned ListRow(unsigned code) override;
};

// ---- Pending orders and consignments (233, 236) -------------------------------------------------------------------
class CProjectPendingOrders : public CEntPendingOrdersReport {
public:
    explicit CProjectPendingOrders(unsigned code);
    ~CProjectPendingOrders() override;

    bool CursorOpen() override;
    void CursorClose() override;

protected:
    // The projects a block ahead (FetchAhead), each block's movements read at once (OnBlockRead).
    bool NextParty() override;
    long PartyRecord() override;
    std::string PartyCode() override;
    std::string PartyName(const char* bold, const char* unbold) override;

private:
    CProjectBrowser m_Projects;                       // the projects of the report's criteria
};
