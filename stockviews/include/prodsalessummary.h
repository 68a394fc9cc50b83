#pragma once
// The sales summary of the articles list (reports 321 sales, 51 margins, 421 purchases): for every
// article (or family) of the list criteria, its monthly series of the period from CProdSales, one
// row per series row, twelve month cells, a total and grand totals of every article read.
//
// Rows: an article's first row carries its description and code (in the class "FmTot" when the
// series put its total first: not summary, or a period over several years); its further rows name
// the customer (supplier for 421) or, in summary, the year. An article without any stock move of
// type 'P' is passed over before its series is computed (families are never tested so), and so is
// one whose series is empty. Amounts are always in the base currency; the currency set only keeps
// its text. The grand totals cover every article read up to the end of the shown page (the whole
// list when printing or downloading).
//
// Downloads: ";" fields, "\r\n" lines: titles, the rows (code, description, total, quantity, the
// twelve month cells) and the totals line.
//
// Costs: the articles are read a block ahead of those drawn (prodbrowser.h), and a block's series
// come from one read of its movements and one of their entities' names (CProdSales::ProcessBlock);
// an article whose block was not read reads its own.

#include "prodbrowser.h"
#include "prodsales.h"

#include "htmltable.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CProdSalesSummary : public CProdBrowser {
public:
    CProdSalesSummary();
    ~CProdSalesSummary() override;

    void SetQty(bool on) { m_bQty = on; }
    void SetThousands(bool on) { m_bThousands = on; }
    void SetSummary(bool on) { m_bSummary = on; }
    void SetDates(const CMyDateTime& from, const CMyDateTime& to);
    void SetCurrency(const char* currency) { m_sCurrency = currency ? currency : ""; }
    void SetPurchases(bool on) { m_Sales.SetPurchases(on); }
    void SetProfitMargin(bool on) { m_Sales.SetProfitMargin(on); }

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;
    // Loads the series set (after SetPurchases) and runs the list; true when it listed something.
    virtual bool Run();

protected:
    // Whether the current article has any stock move of type 'P'.
    bool HasMoves();
    bool ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures) override;
    // The current article's rows into m_rows, its total added into m_Total: from its block, else read.
    unsigned ArticleRows();
    void TitleRows();
    void DataRow();
    void TotalsRow();
    void MonthCells(const RepRowStruct& row, const char* cls);

    // The period and the thousands and currency settings are the list's own (m_dtFrom, m_dtTo,
    // m_bThousands, m_sCurrency); the existence test reads on the list's idle connection m_db.
    CProdSales m_Sales;
    bool m_bTableBegun = false;
    uint32_t m_nRowIndex = 0;
    uint32_t m_nRowCount = 0;
    CHtml m_Html;
    RepRowStruct m_Row;
    RepRowStruct m_Total;
    std::vector<RepRowStruct> m_rows;                 // the current article's
    // The block's articles with their rows and the rows' total; an article without rows has none.
    std::map<unsigned long, std::pair<std::vector<RepRowStruct>, RepRowStruct>> m_blockRows;
    bool m_bRowValid = false;
    bool m_bQty = false;
    bool m_bSummary = false;
};
