#pragma once
// The inventory reports of the articles list: 231 today's stock, 23 (and 238, served alike) the stock
// at the end of the period's last day, rebuilt in memory from the article's stock moves.
//
// Columns: code, description, unit, for 23 the in-flow and out-flow of the replayed span, the weighted
// mean cost (prices shown), the stock, the weights (goldsmith and pyrotechnics companies), the pending
// production, the stock value (prices shown), then one stock column per selected warehouse ("geo_sel":
// empty or "*" every warehouse, otherwise the one whose code is exactly that text). Totals of units
// and value follow, by column. The CSV has no flow, weight or "*" columns.
//
// The display filter (user-profile number "invtopts") keeps articles by their stock S: 1 S > 0,
// 2 S >= 0, 3 S < 0, 4 S <= 0, 5 S = 0, 6 S != 0, anything else every article. For 231 S is the sum of
// the selected warehouses' stock, so "_sZero" keeps an article whose selected warehouses add up to
// zero even when its total stock does not.
//
// The replay (23, 238): the article's moves from the stock start date ("usr_stock_date"; the first
// move ever when none) up to the period's end, ordered by kmv_dt_inv, kmv_pri, rfi, each through the
// engine's UpdateStockAndCost2 over in-memory records; transfers move their quantity between the
// warehouse columns and leave the article alone ('E' halves skipped). It stops at a move whose line or
// header cannot be loaded (the row then shows "*" after the stock), whose warehouse has no record or
// that the engine refuses. Nothing is written: the process is put in the stock consistency mode for
// the request, so a request that runs a replay must save nothing afterwards.

#include "prodbrowser.h"

#include "dochead.h"
#include "docitems.h"
#include "stockmoves.h"

#include "datetime.h"
#include "decimal.h"
#include "mydb.h"
#include "options.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The tables of a replay, each over a connection of its own: the moves stream while their lines and
// headers are loaded.
class CStockReplay {
public:
    CStockReplay();

    CMyDB m_dbMoves;
    CMyDB m_dbLines;
    CMyDB m_dbHeads;
    CStockMove m_moves;
    CDocItems m_lines;
    CDocHead m_heads;
    CDecimal m_change;                                // the stock change of the last replayed move
};

class CInventoryReport : public CProdBrowser {
public:
    // `warehouses` (not owned; may be null) selects by the keys "%ld" of warehouse record numbers
    // instead of "geo_sel".
    CInventoryReport(unsigned report, bool thousands, const char* currency, COptions* warehouses);
    ~CInventoryReport() override;

    virtual void SetDates(const CMyDateTime& from, const CMyDateTime& to);
    virtual void SetQty(bool on) { m_bQty = on; }
    virtual void SetThousands(bool on) { m_bThousandsFlag = on; }
    virtual void SetSummary(bool on) { m_bSummary = on; }
    virtual bool ItemHasNoData() { return true; }

    bool CursorFetch(bool skip) override;
    unsigned ListRow(unsigned code) override;
    unsigned InventoryRow(unsigned code);
    unsigned InventoryByDateRow(unsigned code);

protected:
    bool ByDate() const { return m_nReport == 23 || m_nReport == 238 || m_nReport == 3221; }
    void ReadWarehouses();
    void ReadWarehouseStock();                        // 231: the article's rows of the selected warehouses
    void Replay();
    // One move of the replay over its line and header (null: not loaded); false when the replay
    // stops there.
    bool ReplayMove(const std::string& letter, const dit_stru* line, const dhd_stru* header);
    // 23, 238: the moves of a block's articles, and the lines and headers they name, in a statement
    // each (a letter's lines and headers one each), so that the replay reads nothing an article.
    bool ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures) override;
    // The replayed moves of the articles `ids` ("1,2", not empty) with the lines and headers they
    // name, into m_blockMoves, m_blockLines and m_blockHeads; false when they could not be read.
    bool ReadReplayMoves(const std::string& ids);
    std::string ReplayMovesWhere(const std::string& ids) const;
    // The lines and headers of letter `letter` that the moves of `movesWhere` name.
    bool ReadBlockRecords(char letter, const std::string& movesWhere);
    unsigned Row(unsigned code, bool byDate);
    void TitleRows(bool byDate, bool prices, bool weights);
    void TotalRows(bool byDate, bool prices, bool weights);

    bool m_bFlows = false;
    bool m_bHeader = false;
    CMyDB m_dbStock;
    bool m_bQty = false;
    bool m_bThousandsFlag = false;
    bool m_bSummary = false;
    CMyDateTime m_dtStockStart{0u};
    CWarehouseItem m_warehouseItem;
    std::vector<kwh_stru> m_warehouses;               // the selected ones, one column each
    CDecimal m_totValue;
    CDecimal m_totUnits;
    CDecimal m_totNetWeight;
    CDecimal m_totGrossWeight;
    CDecimal m_totPending;
    std::vector<CDecimal> m_whUnits;
    std::vector<CDecimal> m_whValue;
    bool m_bPending = false;
    long m_nDisplay = 0;
    std::vector<kwi_stru> m_stock;                    // every warehouse: the replay's accumulators
    std::unique_ptr<CStockReplay> m_pReplay;
    bool m_bIncomplete = false;
    COptions* m_pWarehouses = nullptr;                // not owned
    CDecimal m_inFlow;
    CDecimal m_outFlow;
    // 231: the stock of the current article in each selected warehouse that has a row for it.
    std::vector<std::pair<bool, CDecimal>> m_whStock;
    // The block's moves by article in replay order, and their lines and headers by (letter, record).
    struct BlockMove {
        std::string type;
        std::string letter;
        long line = 0;
        long head = 0;
    };
    std::map<unsigned long, std::vector<BlockMove>> m_blockMoves;
    std::map<std::pair<char, long>, dit_stru> m_blockLines;
    std::map<std::pair<char, long>, dhd_stru> m_blockHeads;
};
