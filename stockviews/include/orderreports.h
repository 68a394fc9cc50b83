#pragma once
// The order reports of the articles list, over the stock moves (stk_mov) of the period by kmv_dt_inv:
//   33   pending sales orders     the moves 'P' of each article, with its stock, kit_pnd_po and the
//                                 quantity in need N = Q - kit_pnd_po - stock + kit_sec (0 when negative)
//   43   pending purchase orders  the moves 'C', with kit_pnd_so and N = -Q + kit_pnd_so - stock + kit_sec
//   322  sales listing            the moves 'S', 'Q' and 'D' (returns count negative) of the sales series;
//                                 with "usr_DlvyOnSales" 0 the moves of delivery, return and consignment
//                                 memos (kinds B, N, R, T, W) count only once invoiced (kmv_chk not 0),
//                                 with "OrdersOnSales" 0 the moves of orders (O) never count
//   34   replenishment            R = pending sales - pending purchases + security - stock; articles with
//                                 R of 0 or less are left out; cost kit_i_up, else kit_uc, else kit_uc_dft
// A move's value is qty x price x (100 - discount) / 100. In the families mode the moves are those of
// the family (kmv_fam) and no stock columns are written. With one warehouse chosen ("geo_sel" neither
// empty nor "*"), the stock is that warehouse's (0 when it or the row is missing); security and pending
// quantities stay the article's. Downloads: ";" fields, "\r\n" lines, no totals line.
//
// Costs: the articles are read a block ahead of those drawn (prodbrowser.h), and each block reads its
// moves of the period, the chosen warehouse's stock and, for the detail lines, the parties and the
// ordered quantities of the lines those moves name in a statement each, so that a report of many
// articles costs the statements of a few. An article whose block was not read reads its own.

#include "prodbrowser.h"

#include "salesseries.h"

#include "entities.h"
#include "stockmoves.h"

#include "datetime.h"
#include "decimal.h"
#include "mydb.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What the order reports share: the setters of the period and modes, the chosen warehouse ("geo_sel"),
// the moves table and the sales series (of customers).
class CStockMoveReport : public CProdBrowser {
public:
    explicit CStockMoveReport(unsigned report);
    ~CStockMoveReport() override;

    void SetDates(const CMyDateTime& from, const CMyDateTime& to);
    void SetQty(bool on) { m_bSales = on; }
    void SetSummary(bool on) { m_bSummary = on; }
    void SetThousands(bool on) { m_bThousands = on; }
    void SetCurrency(const char* currency) { m_sCurrency = currency ? currency : ""; }
    void SetPurchaseOrdersMode() { m_bPurchaseOrders = true; }
    // Whether the run wrote the report's title, which comes with its first article.
    bool Wrote() const { return m_bHeader; }

protected:
    // With one warehouse chosen, the current article's stock (row and record) becomes that warehouse's.
    void TakeChosenWarehouseStock();
    // The moves of the period of the articles (families in the families mode) of the record numbers
    // `ids` ("1,2"), article by article in the order they happened, each given to `each` with its
    // article's record; false when they could not be read.
    bool ReadMoves(const std::string& ids, const std::function<void(unsigned long, const kmv_stru&)>& each);
    // The condition of those moves.
    std::string MovesWhere(const std::string& ids) const;
    // The format flags of values: in thousands when asked.
    unsigned MoneyFlags() const;

    bool m_bHeader = false;
    CMyDB m_dbEntities;
    CMyDB m_dbMoves;
    bool m_bSales = false;
    bool m_bSummary = false;
    bool m_bPurchaseOrders = false;
    CMyDB m_dbWarehouseStock;
    CMyDB m_dbWarehouses;
    CWarehouseItem m_warehouseItem;
    CWarehouseFile m_warehouseFile;
    bool m_bOneWarehouse = false;
    std::string m_sWarehouse;
    long m_nWarehouse = -1;                           // the chosen warehouse's record: -1 not looked up
    CStockMove m_moves;
    CSalesSeries m_series;
};

class CPendingOrderbyItem : public CStockMoveReport {
public:
    explicit CPendingOrderbyItem(unsigned report);
    ~CPendingOrderbyItem() override;

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

protected:
    // What a detail line of a kept move shows, and the sign of its kind.
    struct KeptMove {
        char kmv_ser[TextBytes(4)];
        char kmv_sqno[TextBytes(15)];
        char kmv_doctype[TextBytes(2)];
        char kmv_ety[1 + 1];
        CMyDateTime kmv_dt_inv;
        long kmv_ent;
        long kmv_dit;
        long kmv_dhd;
        CDecimal kmv_qty;
        CDecimal kmv_up;
        CDecimal kmv_dsc;
        int sign;
    };
    bool ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures) override;
    // The parties and ordered quantities of the kept moves of the block `ids`, a statement a letter each.
    bool ReadBlockParties(const std::string& ids);
    // The kept moves of the current article: from its block, else read.
    bool ArticleMoves(std::vector<KeptMove>& moves);
    void Keep(std::vector<KeptMove>& moves, const kmv_stru& move);
    bool Kept(const kmv_stru& move, int& sign);
    void TitleRows();
    void Heading();
    void MoveRow(const kmv_stru& move, int sign, const CDecimal& value);
    void Closing(const CDecimal& need);
    void Totals();

    CEntityFile m_entities;
    CDecimal m_totValue;
    CDecimal m_totQty;
    CDecimal m_value;
    CDecimal m_qty;
    bool m_bDeliveriesNeedCheck = false;
    bool m_bOrdersExcluded = false;
    // The block's kept moves by article, and what their lines show by (letter, record): a party's
    // code and name, a document line's ordered quantity.
    std::map<unsigned long, std::vector<KeptMove>> m_blockMoves;
    std::map<std::pair<char, long>, std::pair<std::string, std::string>> m_blockParties;
    std::map<std::pair<char, long>, CDecimal> m_blockOrdered;
};

class CReplenishmentReport : public CStockMoveReport {
public:
    explicit CReplenishmentReport(unsigned report);
    ~CReplenishmentReport() override;

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;

protected:
    // The sales of a block's articles, as (amount, quantity) in the order of their moves.
    using Sales = std::vector<std::pair<CDecimal, CDecimal>>;
    bool ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures) override;
    void AddSale(Sales& sales, const kmv_stru& move);
    void TitleRow();
    void ArticleRow();

    CDecimal m_so;
    CDecimal m_po;
    CDecimal m_stock;
    CDecimal m_security;
    CDecimal m_replenish;
    CDecimal m_cost;
    CDecimal m_amount;
    CDecimal m_totSales;
    CDecimal m_totQty;
    CDecimal m_totReplenish;
    CDecimal m_totAmount;
    CDecimal m_sales;
    CDecimal m_salesQty;
    bool m_bSeriesDefined = false;
    std::map<unsigned long, Sales> m_blockSales;
};
