#pragma once
// The sales by warehouse report (3221) of the articles list, also the day report of the point of sale:
// for every article (or family) of the list criteria with a counted move in the selected warehouses
// during the period, its sales quantity, mean net sale price, net sales amount, purchased quantity
// and other moves' quantity, then its stock in each selected warehouse at the period's end (the
// inventory report's replay, which writes nothing).
//
// Counted moves (stk_mov, kmv_dit_type 'P', kmv_dt_inv in the period, kmv_loc a selected warehouse,
// kmv_qty not zero), by kmv_type:
//   Q, S sales; D returns (sales, negative)      only of the sales series when a set is defined (main
//                                                program only); orders (O) never; delivery, return and
//                                                consignment memos (B, N, R, T, W) once invoiced
//                                                (kmv_chk not 0)
//   F purchases; R purchase returns (negative)
//   A, E other moves in; M, O other moves out
// The net price is the sales amount over the sales quantity, or the article's default price without
// tax when nothing was sold. With no warehouse selected nothing is listed. The display filter of the
// inventory does not apply.
//
// Downloads: ";" fields, "\r\n" lines: titles and one line per article (no purchases, other moves
// or totals).

#include "inventoryreport.h"

#include "salesseries.h"

#include "decimal.h"
#include "mydb.h"
#include "stockmoves.h"

#include <functional>
#include <map>
#include <string>

class CSalesInventoryReport : public CInventoryReport {
public:
    // `warehouses` (not owned; may be null) selects by the keys "%ld" of warehouse record numbers
    // instead of "geo_sel".
    CSalesInventoryReport(unsigned report, bool thousands, const char* currency, COptions* warehouses);
    ~CSalesInventoryReport() override;

    bool ItemHasNoData() override;
    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

protected:
    // A block of articles reads its counted moves in one statement, and the replay's moves of the
    // articles with any (the base's block read) in one more.
    bool ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures) override;
    // The current article's (family's) figures, from its block or read; answers the number of moves counted.
    unsigned CalcItemSales();
    // An article's (family's) counted figures.
    struct ItemSales {
        CDecimal quantity;
        CDecimal amount;
        CDecimal purchased;
        CDecimal other;
        unsigned count = 0;
    };
    // Adds a move that counts to `sales`; false when it does not count.
    bool AddMove(ItemSales& sales, const kmv_stru& move);
    // The moves of the period in the selected warehouses of the articles (families) `ids` ("1,2"),
    // article by article in the order they happened; false when they could not be read.
    bool ReadSales(const std::string& ids, const std::function<void(unsigned long, const kmv_stru&)>& each);
    std::string SalesMovesWhere(const std::string& ids) const;
    void SalesTitles();
    void SalesRow();
    void SalesTotals();

    // The moves stream on the list's idle connection m_db.
    bool m_bSeriesDefined = false;
    CStockMove m_Moves;
    CSalesSeries m_Series;
    CDecimal m_SalesQty;
    CDecimal m_SalesAmount;
    CDecimal m_TotSalesQty;
    CDecimal m_TotSalesAmount;
    CDecimal m_PurchQty;
    CDecimal m_TrxQty;
    CDecimal m_TotPurchQty;
    CDecimal m_TotTrxQty;
    std::map<unsigned long, ItemSales> m_blockSales;   // the block's articles: their counted figures
};
