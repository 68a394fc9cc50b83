#pragma once
// The monthly series of the entity modules: code 321 (sales, for suppliers purchases) and code 51
// (margins) of each listed entity over a period, from the sales series engine CProdSales.
//
//   CEntAnnualSales         the page: per entity its total row (class "Oversize", linked to the
//                           entity's record) and one row per article, or per year in summary mode,
//                           each with twelve monthly cells and a total, in amounts or quantities;
//                           then the totals of all entities
//   CEntAnnualSalesExport   the same rows as a ";" download, without an entity's total row outside
//                           summary mode
//
// Entities without any movement are passed over. After the last entity of customers or suppliers,
// when no criterion narrowed the entities, the movements without entity form the row "_sOthers".
// Code 51 always shows amounts (margins), whatever the in-units option says.

#include "entbrowser.h"

#include "prodsales.h"

#include "datetime.h"
#include "htmltable.h"
#include "mydb.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CEntAnnualSales : public CEntBrowser {
public:
    CEntAnnualSales();
    ~CEntAnnualSales() override;
    // Loads the engine's series set and runs the list; true when anything was listed.
    virtual bool RunReport();

    void SetDates(const CMyDateTime& from, const CMyDateTime& to);
    // Set before SetDates: the title, thousands, currency; the engine's purchase and margin flags.
    void SetReport(const std::string& title, bool thousands, const std::string& currency);
    void SetPurchases(bool on) { m_Sales.SetPurchases(on); }
    void SetMargin(bool on) { m_Sales.SetProfitMargin(on); }
    void SetInUnits(bool on) { m_bInUnits = on; }
    void SetSummary(bool on) { m_bSummary = on; }

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

protected:
    // A cell's text: a quantity or an amount, "" for zero.
    std::string Figure(const RepRowStruct& row, int cell) const;
    std::string TotalTitle() const;
    bool OthersRow() { return m_bOthersDone && m_EntFile.GetInt("rfi") == 0; }

    CProdSales m_Sales;
    CHtml m_ListHtml;
    RepRowStruct m_Row;
    RepRowStruct m_Totals;
    CMyDB m_dbExists;
    CMyDateTime m_dtStart{0u};
    CMyDateTime m_dtEnd{0u};
    std::string m_sCurrencyCode;
    std::string m_sReportTitle;
    uint32_t m_nNextRow = 0;
    uint32_t m_nRows = 0;
    unsigned char m_bRowReady = 0;
    unsigned char m_bHeadWritten = 0;
    unsigned char m_bOthersDone = 0;
    unsigned char m_bInUnits = 0;
    unsigned char m_bInThousands = 0;
    unsigned char m_bSummary = 0;

    // The listed entities are read a block ahead: the block's series come from one read of their
    // movements (CProdSales::ProcessBlock); a block that fails to read leaves each entity to ask its own.
    void OnBlockRead(const std::vector<long>& rows) override;

private:
    void Head();
    bool RunSeries(long record);
    // The entity's rows from its block, the first of them handed out; false for none.
    bool TakeBlockRows(long record);
    void FirstRow();

    std::vector<RepRowStruct> m_EntityRows;
    CProdSales::BlockRows m_BlockRows;
    bool m_bBlockRead = false;
};

class CEntAnnualSalesExport : public CEntAnnualSales {
public:
    CEntAnnualSalesExport();
    ~CEntAnnualSalesExport() override;

    unsigned ListRow(unsigned code) override;
};
