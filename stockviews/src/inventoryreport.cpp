// The inventory reports: the stock figure and display filter of each article, the replay of its moves
// for the report at a date, and the rows, totals and download of both.
#include "inventoryreport.h"

#include "stockeffects.h"

#include "company.h"
#include "numfmt.h"
#include "currencies.h"
#include "paytypes.h"
#include "privileges.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "params.h"
#include "resources.h"
#include "shortread.h"
#include "users.h"

#include <cstdlib>
#include <string>

namespace {

// Turns the articles that the browser cursor delivers into rows of stock, cost and value, either
// by warehouse or rebuilt at a date from the article's moves. The constructor reads the warehouses
// and decides which block reads are needed; CursorFetch then gets an article, works out its stock
// and passes over those the display filter drops. The replay writes its figures into m_kit and
// m_stock, which Row reads afterwards, so a row belongs to the article fetched last. Row adds to
// the totals and draws the heading before the first listed row, and TotalRows closes the table.
constexpr char kSeparator = ';';

// A quantity as the stock column shows it: as long as needed, blank when zero, trailing zeros cut.
std::string StockText(const CDecimal& quantity)
{
    return fmtnum(quantity, 0, 5, fmtBlankZero | fmtNoPad | fmtThousands | fmtCutZeros);
}

// The entity letters whose document tables exist; a move naming another letter cannot be replayed.
bool DocumentLetter(char letter) { return letter == etCustomer || letter == etSupplier || letter == etArticle; }

// Whether the display filter keeps an article of stock `stock`.
bool Kept(long filter, const CDecimal& stock)
{
    // The signs are tested on a copy brought to precision 5, so a remainder too small for that
    // precision does not decide, and the caller's figure keeps its full value.
    CDecimal s = stock;
    s.ToPrecision(5);
    // A stock of 0 is kept by filters 2, 4 and 5 and dropped by 1, 3 and 6; a stock of -2 is kept
    // by 3, 4 and 6.
    switch (filter) {
    case 1: return s.AboveZero();
    case 2: return !s.BelowZero();
    case 3: return s.BelowZero();
    case 4: return !s.AboveZero();
    case 5: return s.IsZero();
    case 6: return s.NotZero();
    default: return true;
    }
}

}  // namespace

// Moves, lines and headers each get their own connection, because Replay loads a line and a header
// while the cursor on the moves is still open. The two document tables start without an entity
// letter, so SetLetter has to come before any read of them.
CStockReplay::CStockReplay() : m_lines(nullptr, etNone), m_heads(nullptr, etNone)
{
    m_moves.SetDatabase(m_dbMoves);
    m_lines.SetDatabase(m_dbLines);
    m_heads.SetDatabase(m_dbHeads);
}

// The order of the steps matters: the replay object must exist before m_bBlockMore is worked out,
// and the warehouses must be read before m_bBlockStock, which stays false when none is selected.
CInventoryReport::CInventoryReport(unsigned report, bool thousands, const char* currency, COptions* warehouses)
    : m_bFlows(true), m_bPending(true), m_pWarehouses(warehouses)
{
    m_nReport = report;
    m_nDisplay = static_cast<long>(GetProfileDftN("invtopts"));
    m_dtStockStart = DateZero();
    m_bThousands = thousands;
    m_bThousandsFlag = thousands;
    // No currency chosen: the base currency, which the costs are kept in.
    m_sCurrency = currency && *currency ? currency : GetDefaultCurrency();
    m_warehouseItem.SetDatabase(m_dbStock);
    // A filter drops articles after the cursor, so a page cannot be read with a row limit.
    m_bRowsFiltered = m_nDisplay >= 1 && m_nDisplay <= 6;
    if (ByDate()) {
        m_pReplay = std::make_unique<CStockReplay>();
        // Stock may run negative and orders exceed it while replaying: no move is refused for want of
        // stock. The mode lasts for the process, which ends with the request.
        SetIntegrityChecking();
    }
    if (ByDate() || m_nReport == 231)
        ReadWarehouses();
    // Today's stock by warehouse comes with the block of its articles; the rows before the page add
    // to the totals too.
    m_bBlockStock = m_nReport == 231 && !m_warehouses.empty();
    // The replay at a date reads its block's moves, lines and headers together, for the rows before
    // the page too (they add to the totals).
    m_bBlockMore = (m_nReport == 23 || m_nReport == 238) && m_pReplay;
    m_bBlockSkipped = m_bBlockStock || m_bBlockMore;
}

CInventoryReport::~CInventoryReport() = default;

// The end date closes the span in both Replay and ReplayMovesWhere, so it takes effect only for
// articles fetched after this call.
void CInventoryReport::SetDates(const CMyDateTime& from, const CMyDateTime& to)
{
    m_dtFrom = from;
    m_dtTo = to;
}

// Fills two lists: m_stock with one entry for each warehouse read, and m_warehouses with the
// selected ones only. The totals m_whUnits and m_whValue grow together with m_warehouses, so one
// index serves all three.
void CInventoryReport::ReadWarehouses()
{
    const std::string chosen = GetProfileDft("geo_sel");
    // Read to the end before the articles stream: the page's idle connection serves, and the report's
    // own connection for the stock rows is opened only when an article's stock is read.
    CShortRead db;
    CWarehouseFile warehouses;
    warehouses.SetDatabase(*db);
    if (!warehouses.RSDeclare(__FILE__, __LINE__))
        return;
    warehouses.SetOrderBy("rfi");
    if (!warehouses.RSOpen())
        return;
    // The chosen code as the column holds it: an all-digit code is stored right-aligned.
    std::string chosenCode;
    const bool any = chosen.empty() || chosen == "*";
    // If the chosen code cannot be brought into the column's form, named stays false and the code
    // selects no warehouse.
    const bool named = !any && warehouses.ColumnForm("kwh_id", chosen, chosenCode);
    while (warehouses.RSFetch()) {
        kwh_stru warehouse{};
        warehouses.GetData(warehouse);
        kwi_stru stock{};
        stock.kwi_kwh = warehouse.rfi;
        // Added before the selection test, since a replayed move may name a warehouse that the
        // report does not show. Without its entry ReplayMove would find no source and the replay
        // would stop there.
        m_stock.push_back(stock);
        // A list of options, when given, decides alone by the warehouse number; the code from the
        // profile counts only without one.
        const bool selected = m_pWarehouses ? m_pWarehouses->LookupKeyUnsafe(std::to_string(warehouse.rfi).c_str()) != nullptr
                                            : any || (named && chosenCode == warehouse.kwh_id);
        if (!selected)
            continue;
        m_warehouses.push_back(warehouse);
        m_whUnits.emplace_back();
        m_whValue.emplace_back();
    }
    warehouses.RSClose();
}

void CInventoryReport::ReadWarehouseStock()
{
    // Starts afresh for the article, one entry for each selected warehouse in the same order. The
    // flag false means that no row was found, which Row shows as a blank, unlike a row whose stock
    // is zero.
    m_whStock.assign(m_warehouses.size(), {false, CDecimal()});
    if (m_warehouses.empty())
        return;
    // When the article's block was read ahead, its figures answer and no query is made. A
    // warehouse missing from them keeps its flag false.
    if (const BlockFigures* figures = FiguresOf(m_kit.rfi)) {
        for (size_t i = 0; i < m_warehouses.size(); ++i) {
            const auto found = figures->stock.find(m_warehouses[i].rfi);
            if (found != figures->stock.end())
                m_whStock[i] = {true, found->second};
        }
        return;
    }
    // One read of the article's rows; the first row of a warehouse counts, as a row load would find it.
    if (!m_dbStock.Open("SELECT kwi_kwh, kwi_stock FROM stk_wh_stt WHERE kwi_kit=%ld ORDER BY rfi", m_kit.rfi))
        return;
    while (m_dbStock.Fetch()) {
        const long warehouse = std::atol(m_dbStock.GetColValue(1));
        for (size_t i = 0; i < m_warehouses.size(); ++i) {
            if (m_warehouses[i].rfi == warehouse && !m_whStock[i].first)
                m_whStock[i] = {true, CDecimal(m_dbStock.GetColValue(2))};
        }
    }
    m_dbStock.Close();
}

// Returns true only for an article that the filter keeps, so the caller never sees a dropped one,
// whether it is listing or skipping. The loop ends when the base cursor has no more to give.
bool CInventoryReport::CursorFetch(bool skip)
{
    for (;;) {
        // Cleared for each article, so that a replay cut short marks its own row and not the next
        // one.
        m_bIncomplete = false;
        if (!CProdBrowser::CursorFetch(skip))
            return false;
        CDecimal stock;
        bool known = true;
        // For 231 the filter looks at the sum over the selected warehouses: with 4 in one and -4
        // in another it tests 0, which filter 5 keeps and filter 1 drops.
        if (m_nReport == 231) {
            ReadWarehouseStock();
            for (const auto& [found, quantity] : m_whStock)
                if (found)
                    stock += quantity;
        } else if (ByDate() && m_pReplay) {
            // The replay has to run before the filter, which tests the stock at the date and not
            // the figure the cursor brought.
            Replay();
            stock = m_kit.kit_stock;
        } else {
            known = false;
        }
        // With a filter in force an article whose stock was not worked out is dropped as well.
        // Without one the stock is not tested at all.
        if (m_nDisplay >= 1 && m_nDisplay <= 6 && (!known || !Kept(m_nDisplay, stock)))
            continue;
        return true;
    }
}

// Rebuilds the article's figures from nothing by applying its moves in order. The moves come from
// the block's maps or, for an article read alone, from a cursor of its own; both ways end in
// ReplayMove, and both stop at the first move it refuses, keeping what the earlier moves gave.
void CInventoryReport::Replay()
{
    CStockReplay& replay = *m_pReplay;
    // The cursor filled these with the stored figures; left in place, they would be counted on top
    // of the moves.
    for (CDecimal* figure : {&m_kit.kit_stock, &m_kit.kit_uc, &m_kit.kit_pnd_so, &m_kit.kit_pnd_po, &m_kit.kit_pnd_prd,
                             &m_kit.kit_pnd_cc, &m_kit.kit_pnd_sc})
        *figure = CDecimal();
    m_inFlow = CDecimal();
    m_outFlow = CDecimal();
    for (kwi_stru& stock : m_stock) {
        stock.kwi_stock = CDecimal();
        stock.kwi_pnd_cc = CDecimal();
        stock.kwi_pnd_sc = CDecimal();
        stock.kwi_kit = m_kit.rfi;
    }
    // The article's block read its moves, lines and headers; an article read alone reads its own.
    if (FiguresOf(m_kit.rfi)) {
        const auto block = m_blockMoves.find(m_kit.rfi);
        // An article with no list of moves keeps the zeros set above.
        if (block == m_blockMoves.end())
            return;
        for (const BlockMove& move : block->second) {
            if (move.type == "E")
                continue;
            const dit_stru* line = nullptr;
            const dhd_stru* header = nullptr;
            // The letter is part of the key because it selects the document table, and two tables
            // can use the same record number. A record that is not found stays null, which
            // ReplayMove treats as an incomplete replay.
            if (move.letter.size() == 1) {
                const auto foundLine = m_blockLines.find({move.letter[0], move.line});
                const auto foundHead = m_blockHeads.find({move.letter[0], move.head});
                line = foundLine == m_blockLines.end() ? nullptr : &foundLine->second;
                header = foundHead == m_blockHeads.end() ? nullptr : &foundHead->second;
            }
            if (!ReplayMove(move.letter, line, header))
                break;
        }
        return;
    }
    // The span runs from the stock start date; the criteria's from date takes no part (and stays the
    // period's start for the sales by warehouse).
    CMyDateTime from = m_dtStockStart;
    std::string where = strfmt("kmv_kit=%ld", m_kit.rfi);
    SQLFilterDates(where, "kmv_dt", from, m_dtTo, false);
    where += " AND kmv_dit_type='P' AND kmv_type<>'P' AND kmv_type<>'C'";
    CStockMove& moves = replay.m_moves;
    if (!moves.RSDeclare(__FILE__, __LINE__))
        return;
    moves.SetWhereClause(where.c_str());
    // Each move is applied to the stock and cost the previous one left, so the order is part of
    // the result. The record number settles ties, and ReadReplayMoves sorts in the same way within
    // each article.
    moves.SetOrderBy("kmv_dt_inv, kmv_pri, rfi");
    if (!moves.RSOpen())
        return;
    // One pair of buffers serves all the moves; GetData refills them only when both records were
    // loaded.
    auto line = std::make_unique<dit_stru>();
    auto header = std::make_unique<dhd_stru>();
    while (moves.RSFetch()) {
        const std::string type = moves.GetStr("kmv_type");
        if (type == "E")
            continue;
        const std::string letter = moves.GetStr("kmv_ety");
        bool loaded = letter.size() == 1 && DocumentLetter(letter[0]);
        if (loaded) {
            // The letter has to be set on both tables before the loads, as it chooses whose
            // documents are read.
            replay.m_lines.SetLetter(static_cast<EntTypeEnum>(letter[0]));
            replay.m_heads.SetLetter(static_cast<EntTypeEnum>(letter[0]));
            loaded = replay.m_lines.RowLoad(moves.GetInt("kmv_dit"));
        }
        if (loaded) {
            replay.m_heads.RowClear();
            loaded = replay.m_heads.RowLoad(moves.GetInt("kmv_dhd"));
        }
        if (loaded) {
            replay.m_lines.GetData(*line);
            replay.m_heads.GetData(*header);
        }
        // The header buffer is never null, so a failed load is signalled by the null line alone.
        // That keeps the old contents of the buffers from being replayed for this move.
        if (!ReplayMove(letter, loaded ? line.get() : nullptr, header.get()))
            break;
    }
    moves.RSClose();
}

// Applies one move to m_kit and m_stock and adds its effect to the flows. False tells the caller
// to stop, because later moves would build on a state that lacks this one.
bool CInventoryReport::ReplayMove(const std::string& letter, const dit_stru* line, const dhd_stru* header)
{
    if (letter.size() != 1 || !DocumentLetter(letter[0]) || !line || !header) {
        // Row prints an asterisk after the stock of such an article on the page by date.
        m_bIncomplete = true;
        return false;
    }
    CStockReplay& replay = *m_pReplay;
    kwi_stru* source = nullptr;
    for (kwi_stru& stock : m_stock)
        if (stock.kwi_kwh == line->dit_loc1)
            source = &stock;
    if (!source)
        return false;
    // A transfer moves the quantity between two warehouses and leaves the article's total alone.
    // Moving 5 from a warehouse with 12 to one with 3 leaves 7 and 8, and the zero change adds
    // nothing to either flow.
    if (line->dit_s_stt[1] == 'O') {
        source->kwi_stock -= line->dit_qty;
        kwi_stru* target = nullptr;
        for (kwi_stru& stock : m_stock)
            if (stock.kwi_kwh == line->dit_loc2)
                target = &stock;
        if (!target)
            return false;
        target->kwi_stock += line->dit_qty;
        replay.m_change = CDecimal();
    } else {
        // The effect on the total is measured and not taken from the line: the stock is noted, the
        // update changes m_kit, and the difference is the change. From 10 to 7 gives -3.
        const CDecimal before = m_kit.kit_stock;
        std::string error;
        if (!UpdateStockAndCost2(m_kit, *source, *line, *header, header->dhd_ent, header->dhd_ent_id, header->dhd_dsc, 0,
                                 false, nullptr, nullptr, error, true))
            return false;
        replay.m_change = m_kit.kit_stock - before;
    }
    // Both flows are kept as positive amounts: a change of 4 adds 4 to the inflow, and a change of
    // -3 subtracts -3 and so adds 3 to the outflow.
    if (replay.m_change.AboveZero())
        m_inFlow += replay.m_change;
    else
        m_outFlow -= replay.m_change;
    return true;
}

// The result serves twice, as the condition of the moves cursor and inside the subqueries of
// ReadBlockRecords, so it may name only columns of the moves table.
std::string CInventoryReport::ReplayMovesWhere(const std::string& ids) const
{
    // The replay's span and moves as an article's replay reads them, the block's articles in turn.
    std::string where = "kmv_kit IN (" + ids + ")";
    SQLFilterDates(where, "kmv_dt", m_dtStockStart, m_dtTo, false);
    return where + " AND kmv_dit_type='P' AND kmv_type<>'P' AND kmv_type<>'C'";
}

bool CInventoryReport::ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures)
{
    // The maps hold one block at a time. They are emptied even when nothing is to be read, so that
    // no record of an earlier block remains.
    m_blockMoves.clear();
    m_blockLines.clear();
    m_blockHeads.clear();
    if (!m_bBlockMore)
        return true;
    std::string replayed;
    for (const auto& [article, unused] : figures) {
        // Naming the key creates an empty list, so an article without moves has its entry too.
        m_blockMoves[article];
        AppendToList(replayed, article);
    }
    return ReadReplayMoves(replayed);
}

bool CInventoryReport::ReadReplayMoves(const std::string& ids)
{
    // An empty list would give the condition "IN ()", which is not a valid statement.
    if (ids.empty())
        return true;
    const std::string where = ReplayMovesWhere(ids);
    CStockMove& moves = m_pReplay->m_moves;
    if (!moves.RSDeclare(__FILE__, __LINE__))
        return false;
    moves.SetWhereClause(where.c_str());
    // Sorting by article first groups the rows, and appending them keeps the order of replay
    // within each article's list.
    moves.SetOrderBy("kmv_kit, kmv_dt_inv, kmv_pri, rfi");
    if (!moves.RSOpen())
        return false;
    std::set<char> letters;   // the document letters whose lines and headers the moves name
    while (moves.RSFetch()) {
        BlockMove move{moves.GetStr("kmv_type"), moves.GetStr("kmv_ety"), moves.GetInt("kmv_dit"), moves.GetInt("kmv_dhd")};
        // Only letters that Replay can use are collected, so no table is read for moves of type E
        // or for unknown letters. Those moves still enter the list, where Replay skips the first
        // kind and stops at the second.
        if (move.type != "E" && move.letter.size() == 1 && DocumentLetter(move.letter[0]))
            letters.insert(move.letter[0]);
        m_blockMoves[static_cast<unsigned long>(moves.GetInt("kmv_kit"))].push_back(std::move(move));
    }
    moves.RSClose();
    // A fetch that fails ends the loop just as the last row does, so the error is asked for
    // afterwards; a shortened list would otherwise pass for a complete one.
    if (moves.GetDatabase()->Error())
        return false;
    for (char letter : letters)
        if (!ReadBlockRecords(letter, where))
            return false;
    return true;
}

bool CInventoryReport::ReadBlockRecords(char letter, const std::string& movesWhere)
{
    // The lines and headers are chosen by the moves' own condition: a list of their numbers grows
    // with the block's moves and could outgrow a statement.
    const auto named = [&](const char* column) {
        // For the column kmv_dit this gives "rfi IN (SELECT kmv_dit FROM stk_mov WHERE (...)
        // ...)". The brackets keep the moves' condition together before the letter and type are
        // added.
        return std::string("rfi IN (SELECT ") + column + " FROM stk_mov WHERE (" + movesWhere + ") AND kmv_ety='" +
               letter + "' AND kmv_type<>'E')";
    };
    CStockReplay& replay = *m_pReplay;
    replay.m_lines.SetLetter(static_cast<EntTypeEnum>(letter));
    replay.m_heads.SetLetter(static_cast<EntTypeEnum>(letter));
    if (!replay.m_lines.RSDeclare(__FILE__, __LINE__))
        return false;
    replay.m_lines.SetWhereClause(named("kmv_dit").c_str());
    if (!replay.m_lines.RSOpen())
        return false;
    while (replay.m_lines.RSFetch()) {
        // The entry is created in the map first and filled in place through the reference, under
        // the same letter and number that Replay looks up.
        dit_stru& line = m_blockLines[{letter, replay.m_lines.GetInt("rfi")}];
        replay.m_lines.GetData(line);
    }
    replay.m_lines.RSClose();
    if (!replay.m_heads.RSDeclare(__FILE__, __LINE__))
        return false;
    replay.m_heads.SetWhereClause(named("kmv_dhd").c_str());
    if (!replay.m_heads.RSOpen())
        return false;
    while (replay.m_heads.RSFetch()) {
        dhd_stru& header = m_blockHeads[{letter, replay.m_heads.GetInt("rfi")}];
        replay.m_heads.GetData(header);
    }
    replay.m_heads.RSClose();
    return !replay.m_lines.GetDatabase()->Error() && !replay.m_heads.GetDatabase()->Error();
}

unsigned CInventoryReport::ListRow(unsigned code)
{
    if (m_nReport == 23 || m_nReport == 238)
        return InventoryByDateRow(code);
    if (m_nReport == 231)
        return InventoryRow(code);
    return 0;
}

unsigned CInventoryReport::InventoryRow(unsigned code) { return Row(code, false); }

unsigned CInventoryReport::InventoryByDateRow(unsigned code) { return Row(code, true); }

// Handles one article for both kinds of report and returns the number of rows written: 1 for a
// listed article, 0 for a skipped one, for the end and for other codes.
unsigned CInventoryReport::Row(unsigned code, bool byDate)
{
    const bool prices = !NoSeePrices();
    const bool weights = IsGoldsmithIndustry() || IsPyrotechnicsIndustry();
    const bool download = CAppStatus::IsDownloading();
    if (code == lrEnd) {
        // Totals are written only if a heading was, so a list without a listed row produces no
        // stray total rows or closing tags.
        if (m_bHeader)
            TotalRows(byDate, prices, weights);
        return 0;
    }
    if (code != lrData && code != lrSkipped)
        return 0;

    const CDecimal quantity = m_kit.kit_stock;
    // An article without a cost falls back on its default cost: with kit_uc 0, kit_uc_dft 4 and a
    // stock of 10, the value is 40 before any conversion.
    CDecimal cost = m_kit.kit_uc.IsZero() ? m_kit.kit_uc_dft : m_kit.kit_uc;
    // A failed conversion is reported by the conversion and leaves the cost as it was.
    MoneyConvert(&cost, GetDefaultCurrency(), cost, m_sCurrency.c_str(), CMyDateTime(), nullptr);
    // Worked out after the conversion, so the value and the totals built from it are in the
    // report's currency.
    const CDecimal value = quantity * cost;
    const CDecimal netWeight = quantity * CDecimal(m_kit.kit_netw);
    const CDecimal grossWeight = quantity * CDecimal(m_kit.kit_grossw);
    m_totUnits += quantity;
    m_totValue += value;
    m_totNetWeight += netWeight;
    m_totGrossWeight += grossWeight;
    m_totPending += m_kit.kit_pnd_prd;
    // Each selected warehouse's quantity; absent for 231 when the article has no row there.
    std::vector<std::pair<bool, CDecimal>> columns(m_warehouses.size(), {false, CDecimal()});
    for (size_t i = 0; i < m_warehouses.size(); ++i) {
        if (byDate) {
            // By date the quantities come from the replayed m_stock, matched by warehouse number
            // because that list also holds the warehouses not selected. Otherwise m_whStock has
            // the same order as the columns and is taken by index.
            for (const kwi_stru& stock : m_stock)
                if (stock.kwi_kwh == m_warehouses[i].rfi)
                    columns[i] = {true, stock.kwi_stock};
        } else if (i < m_whStock.size()) {
            columns[i] = m_whStock[i];
        }
        if (columns[i].first) {
            m_whUnits[i] += columns[i].second;
            m_whValue[i] += columns[i].second * cost;
        }
    }
    // A skipped row leaves only after the sums above, and before any output, so the totals cover
    // it although it is not shown.
    if (code == lrSkipped)
        return 0;

    if (!m_bHeader) {
        m_bHeader = true;
        TitleRows(byDate, prices, weights);
    }
    // The fields must follow the order of TitleRows and TotalRows. The download has no columns for
    // flows or weights, and both descriptions share one field.
    if (download) {
        m_item.ExportData("kit_id", false);
        ExportText(strfmt("%s %s", m_kit.kit_descr, m_kit.kit_descr2), false, kSeparator);
        m_item.ExportData("kit_unit", false);
        if (prices)
            ExportText(fmtnum_Money(fmtCalcDecimals, 0, cost), false, kSeparator);
        ExportText(StockText(quantity).c_str(), false, kSeparator);
        if (m_bPending)
            ExportText(fmtnum_Quantity(0, 0, m_kit.kit_pnd_prd), false, kSeparator);
        if (prices)
            ExportText(fmtnum_Money(0, 0, value), false, kSeparator);
        for (const auto& [found, stock] : columns)
            ExportText(found ? StockText(stock).c_str() : "", false, kSeparator);
        cgiouts("\r\n");
        return 1;
    }
    ++m_nRow;
    cgiout("<tr class=\"ln%u\">", m_nRow % 2);
    // Opens a cell and leaves the closing tag to the caller. Widths are written only for the
    // report that is not by date; a width of 0 means none.
    const auto cell = [byDate](bool right, int width) {
        cgiout("<td class=\"LstDat\"%s", right ? " align=\"right\"" : "");
        if (!byDate && width > 0)
            cgiout(" width=\"%d%%\"", width);
        cgiouts(">");
    };
    cell(false, 15);
    ItemLinkBegin(m_item);
    cgiData(m_kit.kit_id);
    ItemLinkEnd();
    cgiouts("</td>");
    cell(false, 41);
    cgiData(m_kit.kit_descr);
    cgiouts("&nbsp;");
    if (*m_kit.kit_descr2)
        cgiData(m_kit.kit_descr2);
    cgiouts("</td>");
    cell(false, 5);
    cgiData(m_kit.kit_unit);
    cgiouts("</td>");
    if (byDate && m_bFlows) {
        cell(true, 0);
        cgiout("%s</td>", fmtnum_Quantity(0, 0, m_inFlow));
        cell(true, 0);
        cgiout("%s</td>", fmtnum_Quantity(0, 0, m_outFlow));
    }
    if (prices) {
        cell(true, 13);
        cgiout("%s</td>", fmtnum_Money(fmtCalcDecimals, 0, cost));
    }
    cell(true, 13);
    cgiout("%s%s</td>", StockText(quantity).c_str(), byDate && m_bIncomplete ? "*" : "");
    if (weights) {
        cell(true, 13);
        cgiout("%s</td>", fmtnum_Quantity(0, 0, netWeight));
        cell(true, 13);
        cgiout("%s</td>", fmtnum_Quantity(0, 0, grossWeight));
    }
    if (m_bPending) {
        cell(true, 13);
        cgiout("%s</td>", fmtnum_Quantity(fmtBlankZero, 0, m_kit.kit_pnd_prd));
    }
    if (prices) {
        cell(true, 13);
        cgiout("%s</td>", fmtnum_Money(0, 0, value));
    }
    for (const auto& [found, stock] : columns) {
        cell(true, 0);
        cgiout("%s</td>", found ? StockText(stock).c_str() : "&nbsp;");
    }
    cgiouts("</tr>\n");
    return 1;
}

// Writes the heading and, on a page, opens the table and the print font that TotalRows closes. A
// column added here needs its counterpart in Row and in TotalRows.
void CInventoryReport::TitleRows(bool byDate, bool prices, bool weights)
{
    const auto columnTitle = [this](const char* column) {
        CCol* col = m_item.GetCol(column);
        return std::string(col ? Text(col->GetTitle(2)) : column);
    };
    const std::string amount = strfmt("%s (%s)", Text("_sAmount"), m_sCurrency.c_str());
    if (CAppStatus::IsDownloading()) {
        m_item.ExportTitle("kit_id", false);
        m_item.ExportTitle("kit_descr", false);
        m_item.ExportTitle("kit_unit", false);
        if (prices)
            ExportString("_sW.M.Cost", false, kSeparator);
        m_item.ExportTitle("kit_stock", false);
        if (m_bPending)
            m_item.ExportTitle("kit_pnd_prd", false);
        if (prices)
            ExportText(amount.c_str(), false, kSeparator);
        for (const kwh_stru& warehouse : m_warehouses)
            ExportText(warehouse.kwh_id, false, kSeparator);
        cgiouts("\r\n");
        return;
    }
    if (CAppStatus::IsPrinting())
        cgiouts("<font face=\"Helvetica\" size=\"1\">");
    // The 4 are code, description, unit and stock. By date with flows, prices and pending but no
    // weights, and with 3 warehouses, the span is 4 + 2 + 2 + 0 + 1 + 3 = 12.
    const unsigned span = 4 + (byDate && m_bFlows ? 2 : 0) + (prices ? 2 : 0) + (weights ? 2 : 0) + (m_bPending ? 1 : 0) +
                          static_cast<unsigned>(m_warehouses.size());
    cgiout("<table class=\"iLst\" width=\"100%%\"><tr><td class=\"LstHd\" align=\"left\" colspan=\"%u\">", span);
    PrintListTitleAndControls(__FILE__, __LINE__);
    cgiouts("</td></tr>\n<tr class=\"ttl1\">");
    const auto title = [](const std::string& text, bool right, int width) {
        cgiout("<td%s", right ? " align=\"right\"" : " align=\"left\"");
        if (width > 0)
            cgiout(" width=\"%d%%\"", width);
        cgiout(">%s</td>", HtmlEscaped(text.c_str()).c_str());
    };
    title(columnTitle("kit_id"), false, 15);
    title(columnTitle("kit_descr"), false, 41);
    title(columnTitle("kit_unit"), false, 5);
    if (byDate && m_bFlows) {
        title(Text("_sIn_Flow"), true, 0);
        title(Text("_sOut_Flow"), true, 0);
    }
    if (prices)
        title(Text("_sW.M.Cost"), true, 13);
    title(columnTitle("kit_stock"), true, 13);
    if (weights) {
        title(columnTitle("kit_netw"), true, 13);
        title(columnTitle("kit_grossw"), true, 13);
    }
    if (m_bPending)
        title(columnTitle("kit_pnd_prd"), true, 13);
    if (prices)
        title(amount, true, 13);
    for (const kwh_stru& warehouse : m_warehouses)
        title(warehouse.kwh_id, true, 5);
    cgiouts("</tr>\n");
}

void CInventoryReport::TotalRows(bool byDate, bool prices, bool weights)
{
    // The label falls in the field just before the stock: under the cost when prices are shown,
    // and under the unit when they are not. The blank fields keep each total below its own title.
    if (CAppStatus::IsDownloading()) {
        ExportText("", false, kSeparator);
        ExportText("", false, kSeparator);
        if (prices)
            ExportText("", false, kSeparator);
        ExportString("_sTotal_Units", false, kSeparator);
        ExportText(fmtnum_Quantity(0, 0, m_totUnits), false, kSeparator);
        if (m_bPending)
            ExportText(fmtnum_Quantity(0, 0, m_totPending), false, kSeparator);
        if (prices)
            ExportText("", false, kSeparator);
        for (const CDecimal& units : m_whUnits)
            ExportText(fmtnum_Quantity(0, 0, units), false, kSeparator);
        cgiouts("\r\n");
        if (prices) {
            // In the row of amounts the blanks stand for code, description and unit, then for
            // stock and, if shown, pending, so that the total lands in the amount field.
            for (int i = 0; i < 3; ++i)
                ExportText("", false, kSeparator);
            ExportString("_sTotal_Amount", false, kSeparator);
            ExportText("", false, kSeparator);
            if (m_bPending)
                ExportText("", false, kSeparator);
            ExportText(fmtnum_Money(0, 0, m_totValue), false, kSeparator);
            for (const CDecimal& value : m_whValue)
                ExportText(fmtnum_Money(0, 0, value), false, kSeparator);
            cgiouts("\r\n");
        }
        return;
    }
    const unsigned flows = byDate && m_bFlows ? 2 : 0;
    cgiouts("<tr class=\"FmTot\">");
    if (prices)
        cgiouts("<td>&nbsp;</td>");
    // With the extra cell written for prices, the span covers all the columns left of the stock.
    // By date with flows it is 3 + 2 = 5, after one blank cell for the fourth fixed column.
    cgiout("<td align=\"right\" colspan=\"%u\">%s</td>", 3 + flows, HtmlEscaped(Text("_sTotal_Units")).c_str());
    cgiout("<td align=\"right\">%s</td>", fmtnum_Quantity(0, 0, m_totUnits));
    if (weights) {
        cgiout("<td align=\"right\">%s</td>", fmtnum_Quantity(0, 0, m_totNetWeight));
        cgiout("<td align=\"right\">%s</td>", fmtnum_Quantity(0, 0, m_totGrossWeight));
    }
    if (m_bPending)
        cgiout("<td align=\"right\">%s</td>", fmtnum_Quantity(0, 0, m_totPending));
    if (prices)
        cgiouts("<td>&nbsp;</td>");
    for (const CDecimal& units : m_whUnits)
        cgiout("<td align=\"right\">%s</td>", fmtnum_Quantity(0, 0, units));
    cgiouts("</tr>\n");
    if (prices) {
        cgiouts("<tr class=\"FmTot\"><td>&nbsp;</td>");
        // Here the label also spans the two weight columns, and the blank cell after it makes up
        // for stock and pending, so the amount stands under its title with or without them.
        cgiout("<td align=\"right\" colspan=\"%u\">%s</td>", 3 + (weights ? 2 : 0) + flows,
               HtmlEscaped(Text("_sTotal_Amount")).c_str());
        cgiout("<td colspan=\"%u\">&nbsp;</td>", m_bPending ? 2 : 1);
        cgiout("<td align=\"right\">%s</td>", fmtnum_Money(0, 0, m_totValue));
        for (const CDecimal& value : m_whValue)
            cgiout("<td align=\"right\">%s</td>", fmtnum_Money(0, 0, value));
        cgiouts("</tr>\n");
    }
    cgiouts("</table>");
    if (CAppStatus::IsPrinting())
        cgiouts("</font>");
}
