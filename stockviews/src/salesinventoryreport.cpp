// CSalesInventoryReport: each article's sales, purchases and other moves of the period in the selected
// warehouses, with its replayed stock per warehouse at the period's end.
#include "salesinventoryreport.h"

#include "numfmt.h"
#include "prices.h"

#include "appstatus.h"
#include "basicapp.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Used by the download branch of ListRow and by SalesTitles alike, so titles and values part at
// the same places.
constexpr char kSeparator = ';';
// The main program: only there the sales series decide what a sale is.
constexpr unsigned kMainProgram = 1010;

// A quantity as the stock columns show it.
std::string StockText(const CDecimal& quantity)
{
    // The text comes back as a string of its own, so several stock columns can be formatted before
    // one of them is written.
    return fmtnum(quantity, 0, 5, fmtBlankZero | fmtNoPad | fmtThousands | fmtCutZeros);
}

// Whether a sale's document kind lets it count: orders never; memos of delivery, return and
// consignment once invoiced. kmv_chk is a digit: '0' (or nothing) is not invoiced.
bool KindCounts(const kmv_stru& move)
{
    // Both an empty field and '0' mean not invoiced; any other first character counts as invoiced.
    const bool invoiced = move.kmv_chk[0] != 0 && move.kmv_chk[0] != '0';
    // For example an 'N' with kmv_chk "0" is left out and the same 'N' with "1" counts, while an
    // 'O' with "1" is still left out.
    switch (move.kmv_doctype[0]) {
    case 'O': return false;
    case 'B':
    case 'N':
    case 'R':
    case 'T':
    case 'W': return invoiced;
    // Kinds not named above, an empty one included, count whatever kmv_chk holds.
    default: return true;
    }
}

}  // namespace

// For each article CursorFetch gets the sales figures through ItemHasNoData, drops the article
// when no move counted, and replays the stock of the others; ListRow then prints or exports the
// row. Sales totals grow while the figures are calculated, warehouse totals while rows are listed
// or skipped.
CSalesInventoryReport::CSalesInventoryReport(unsigned report, bool thousands, const char* currency,
                                             COptions* warehouses)
    : CInventoryReport(report, thousands, currency, warehouses)
{
    // The moves share the report's connection: ReadSales asks m_db for an error after its fetch
    // loop, which tells nothing about moves read elsewhere.
    m_Moves.SetDatabase(m_db);
    CBasicApp* app = GetApp();
    if (app && app->AppNumber() == kMainProgram)
        m_bSeriesDefined = m_Series.Initialize('c');
    // Articles without a counted move are dropped after the cursor: no row limit on a page.
    m_bRowsFiltered = true;
    // A block of articles reads its counted moves together, then the replay's moves of those that
    // have any (the rows before the page add to the totals too).
    m_bBlockMore = m_pReplay != nullptr;
    m_bBlockSkipped = m_bBlockMore;
    // The parts are joined first and escaped once as a whole, since the currency and the texts end
    // up in HTML.
    SetListTitle(HtmlEscaped(strfmt("%s - %s %s %s %s (%s)", Text("_sSales_Report"), Text("_sFrom"), m_dtFrom.FormatDate(),
                                    Text("_sto"), m_dtTo.FormatDate(), m_sCurrency.c_str()))
                     .c_str());
}

CSalesInventoryReport::~CSalesInventoryReport() = default;

// This is more than a question: it fills the article's figures and adds them to the report totals.
// A second call for the same article would count it twice.
bool CSalesInventoryReport::ItemHasNoData() { return CalcItemSales() == 0; }

// Builds the condition for one or more ids separated by commas. With ids "7,9" and warehouses 1
// and 3 it reads kmv_kit IN (7,9) AND kmv_dit_type='P' AND the dates AND (kmv_loc=1 OR kmv_loc=3).
// At least one warehouse must be selected, as an empty pair of brackets is not valid SQL; both
// callers check this first.
std::string CSalesInventoryReport::SalesMovesWhere(const std::string& ids) const
{
    std::string where;
    SQLFilterDates(where, "kmv_dt_inv", m_dtFrom, m_dtTo, false);
    if (!where.empty())
        where += " AND ";
    where += "(";
    // The brackets around this list matter: AND binds tighter than OR, so without them the second
    // warehouse would escape the date and article conditions.
    for (size_t i = 0; i < m_warehouses.size(); ++i)
        where += strfmt("%skmv_loc=%ld", i == 0 ? "" : " OR ", static_cast<long>(m_warehouses[i].rfi));
    where += ")";
    return std::string(m_bFamily ? "kmv_fam" : "kmv_kit") + " IN (" + ids + ") AND kmv_dit_type='P' AND " + where;
}

// Adds one move to the sums and tells whether it counted. Suppose an 'S' move of 10 and then a 'D'
// move of 3, both at a net unit price of 4: quantity goes 10, 7, amount goes 40, 28, and count
// ends at 2.
bool CSalesInventoryReport::AddMove(ItemSales& sales, const kmv_stru& move)
{
    // A move without quantity would change no sum but would raise the count, and so list an
    // article that has nothing to show.
    if (move.kmv_qty.IsZero())
        return false;
    enum { sale, purchase, other } kind;
    int f = 1;
    // The letter picks the sum, and f the sign: 'D', 'R', 'M' and 'O' take their quantity off the
    // sum that their opposites add to.
    switch (move.kmv_type[0]) {
    case 'Q':
    case 'S': kind = sale; break;
    case 'D': kind = sale; f = -1; break;
    case 'F': kind = purchase; break;
    case 'R': kind = purchase; f = -1; break;
    case 'A':
    case 'E': kind = other; break;
    case 'M':
    case 'O': kind = other; f = -1; break;
    default: return false;
    }
    const CDecimal quantity = move.kmv_qty * CDecimal(f);
    if (kind == sale) {
        // The series test holds for sales only, and only when the constructor could set the series
        // up; otherwise sales of every series go on to the next test.
        if (m_bSeriesDefined && !m_Series.Belongs(move.kmv_ser))
            return false;
        if (!KindCounts(move))
            return false;
        // The quantity already carries its sign, so a 'D' move lowers the amount too.
        sales.amount += quantity * CalcUnitPrice(move.kmv_up, move.kmv_dsc);
        sales.quantity += quantity;
    } else if (kind == purchase) {
        sales.purchased += quantity;
    } else {
        sales.other += quantity;
    }
    // Counts moves, not units: a sale of 10 and a return of 10 leave quantity 0 but count 2, so
    // the article is still listed.
    ++sales.count;
    return true;
}

// Reads the counted moves of the given ids and hands each one to the callback with its article, or
// its family when the report is by family. False means that declaring, opening or fetching failed;
// moves handed over before a failure are then an incomplete set.
bool CSalesInventoryReport::ReadSales(const std::string& ids, const std::function<void(unsigned long, const kmv_stru&)>& each)
{
    if (!m_Moves.RSDeclare(__FILE__, __LINE__))
        return false;
    m_Moves.SetWhereClause(SalesMovesWhere(ids).c_str());
    m_Moves.SetOrderBy(m_bFamily ? "kmv_fam, kmv_dt_inv, kmv_pri, stk_mov.rfi" : "kmv_kit, kmv_dt_inv, kmv_pri, stk_mov.rfi");
    if (!m_Moves.RSOpen())
        return false;
    // One buffer serves the whole loop and is overwritten by the next fetch, so the callback must
    // take what it needs and keep no reference to the move.
    auto move = std::make_unique<kmv_stru>();
    while (m_Moves.RSFetch()) {
        m_Moves.GetData(*move);
        each(static_cast<unsigned long>(m_bFamily ? move->kmv_fam : move->kmv_kit), *move);
    }
    m_Moves.RSClose();
    // The loop ends alike after the last row and after a failed fetch; only the connection's error
    // tells them apart.
    return !m_db.Error();
}

// Prepares a whole block of articles with one read of sales moves, then one call for the replay
// moves of those that have sales data. CalcItemSales later picks each article's sums out of
// m_blockSales.
bool CSalesInventoryReport::ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures)
{
    // Nothing of the block before may stay, or its figures would mix with this one's.
    m_blockSales.clear();
    m_blockMoves.clear();
    m_blockLines.clear();
    m_blockHeads.clear();
    // Indexing creates an entry with empty sums for each article of the block, so one without
    // moves is found later with count 0.
    for (const auto& [article, unused] : figures)
        m_blockSales[article];
    // Without a warehouse there is nothing to read, and the empty sums just made are the right
    // answer.
    if (m_warehouses.empty())
        return true;
    const bool read = ReadSales(ids, [this](unsigned long article, const kmv_stru& move) {
        // Uses find, not indexing, so that a move can never add an article that is not in the
        // block.
        if (const auto found = m_blockSales.find(article); found != m_blockSales.end())
            AddMove(found->second, move);
    });
    if (!read)
        return false;
    // Only the articles the report lists replay their moves, and those without sales show a price.
    std::string listed, unsold;
    for (const auto& [article, sales] : m_blockSales)
        if (sales.count > 0) {
            // Creates the article's entry now, so it exists even when no move follows for it.
            m_blockMoves[article];
            AppendToList(listed, article);
            // Quantity zero is the case where ListRow cannot divide amount by quantity and asks
            // for the default price instead; an article with purchases only lands here too.
            if (sales.quantity.IsZero())
                AppendToList(unsold, article);
        }
    // The price a row without sales shows: the default prices of those, read with the block.
    if (!m_bFamily)
        ReadDefaultPrices(unsold);
    return ReadReplayMoves(listed);
}

// Fills the current article's figures, from the block when FiguresOf has it and by a read of its
// own otherwise, and returns the number of counted moves. Zero makes CursorFetch drop the article.
unsigned CSalesInventoryReport::CalcItemSales()
{
    // Cleared before any early return, so an article without warehouses or with a failed read does
    // not keep the figures of the row before.
    m_SalesQty = CDecimal();
    m_SalesAmount = CDecimal();
    m_PurchQty = CDecimal();
    m_TrxQty = CDecimal();
    if (m_warehouses.empty())
        return 0;
    ItemSales sales;
    if (FiguresOf(m_kit.rfi)) {
        if (const auto found = m_blockSales.find(m_kit.rfi); found != m_blockSales.end())
            sales = found->second;
    } else if (!ReadSales(std::to_string(m_kit.rfi), [&](unsigned long, const kmv_stru& move) { AddMove(sales, move); })) {
        // The sums gathered so far are in the local variable and are dropped with it: a failed
        // read gives no half figures and leaves the totals alone.
        return 0;
    }
    m_SalesQty = sales.quantity;
    m_SalesAmount = sales.amount;
    m_PurchQty = sales.purchased;
    m_TrxQty = sales.other;
    // Totals are added here and not in ListRow, so they include articles that are passed over
    // before the page shown.
    if (sales.count > 0) {
        m_TotSalesQty += m_SalesQty;
        m_TotSalesAmount += m_SalesAmount;
        m_TotPurchQty += m_PurchQty;
        m_TotTrxQty += m_TrxQty;
    }
    return sales.count;
}

// Moves on to the next article that has counted moves. False comes only from the base fetch; an
// article without data just continues the loop.
bool CSalesInventoryReport::CursorFetch(bool skip)
{
    for (;;) {
        // Cleared for each article tried, so that a mark left by one does not pass to the next.
        m_bIncomplete = false;
        // The article list's own fetch passes over the articles its attribute filter rejects.
        if (!CProdBrowser::CursorFetch(skip))
            return false;
        // Must come before the replay: it calculates the figures, and it spares the replay for
        // articles that are not listed.
        if (ItemHasNoData())
            continue;
        if (m_pReplay)
            Replay();
        return true;
    }
}

// Handles the skipped rows, the data rows and the end of the list by code. Returns 1 when a row
// was written and 0 otherwise.
unsigned CSalesInventoryReport::ListRow(unsigned code)
{
    // Each selected warehouse's replayed stock, or none when the warehouse has no record.
    std::vector<std::pair<bool, CDecimal>> columns(m_warehouses.size(), {false, CDecimal()});
    for (size_t i = 0; i < m_warehouses.size(); ++i)
        for (const kwi_stru& stock : m_stock)
            if (stock.kwi_kwh == m_warehouses[i].rfi)
                columns[i] = {true, stock.kwi_stock};
    // Adds only the warehouses that have a stock record for this article. Each listed or skipped
    // row must run this exactly once.
    const auto addUnits = [&] {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].first)
                m_whUnits[i] += columns[i].second;
    };
    // A row before the page writes nothing but still counts in the warehouse totals; its sales
    // totals were already added by CalcItemSales.
    if (code == lrSkipped) {
        addUnits();
        return 0;
    }
    // Without a header no row was printed and no table is open, so there is nothing to total or
    // close. A download has no totals line.
    if (code == lrEnd) {
        if (m_bHeader && !CAppStatus::IsDownloading())
            SalesTotals();
        return 0;
    }
    if (code != lrData)
        return 0;
    // The titles wait for the first data row, so a report without rows prints no empty table.
    if (!m_bHeader) {
        m_bHeader = true;
        SalesTitles();
    }
    // The average net price of the period: an amount of 28 over a quantity of 7 gives 4. With
    // quantity 0, as after a sale and a return of the same size, the default price avoids a
    // division by zero.
    const CDecimal price = m_SalesQty.IsZero() ? DefaultPrice(m_kit.kit_tax) : m_SalesAmount / m_SalesQty;
    // The order of values here must stay that of the download titles in SalesTitles. Purchases and
    // other moves are columns of the page only.
    if (CAppStatus::IsDownloading()) {
        m_item.ExportData("kit_id", false);
        ExportText(strfmt("%s %s", m_kit.kit_descr, m_kit.kit_descr2), false, kSeparator);
        m_item.ExportData("kit_unit", false);
        ExportText(fmtnum_Quantity(0, 0, m_SalesQty), false, kSeparator);
        ExportText(fmtnum_Money(0, 0, price), false, kSeparator);
        ExportText(fmtnum_Money(0, 0, m_SalesAmount), false, kSeparator);
        ExportText(StockText(m_kit.kit_stock).c_str(), false, kSeparator);
        for (const auto& [found, stock] : columns)
            if (found)
                ExportText(StockText(stock).c_str(), false, kSeparator);
        cgiouts("\r\n");
        addUnits();
        return 1;
    }
    ++m_nRow;
    cgiout("<tr class=\"ln%u\">", m_nRow % 2);
    cgiouts("<td class=\"LstDat\">");
    ItemLinkBegin(m_item);
    cgiData(m_kit.kit_id);
    ItemLinkEnd();
    cgiouts("</td><td class=\"LstDat\">");
    cgiData(m_kit.kit_descr);
    cgiouts("&nbsp;");
    if (*m_kit.kit_descr2)
        cgiData(m_kit.kit_descr2);
    cgiouts("</td><td class=\"LstDat\">");
    cgiData(m_kit.kit_unit);
    cgiouts("</td>");
    const auto right = [](const char* text) { cgiout("<td class=\"LstDat\" align=\"right\">%s</td>", text); };
    right(fmtnum_Quantity(0, 0, m_SalesQty));
    right(fmtnum_Money(0, 0, price));
    right(fmtnum_Money(0, 0, m_SalesAmount));
    right(fmtnum_Quantity(0, 0, m_PurchQty));
    right(fmtnum_Quantity(0, 0, m_TrxQty));
    // The string made by StockText lives until the end of the statement, so its pointer is still
    // good while the cell is written.
    for (const auto& [found, stock] : columns)
        right(found ? StockText(stock).c_str() : "");
    cgiouts("</tr>\n");
    addUnits();
    return 1;
}

// Writes the titles once, before the first row: a line of the export, or the opening of the HTML
// table, which SalesTotals closes.
void CSalesInventoryReport::SalesTitles()
{
    // A column that the article list does not have shows its plain name instead of a title.
    const auto columnTitle = [this](const char* column) {
        CCol* col = m_item.GetCol(column);
        return std::string(col ? Text(col->GetTitle(2)) : column);
    };
    if (CAppStatus::IsDownloading()) {
        m_item.ExportTitle("kit_id", false);
        m_item.ExportTitle("kit_descr", false);
        m_item.ExportTitle("kit_unit", false);
        ExportString("_sSales_Qty", false, kSeparator);
        ExportString("_sNet_Price", false, kSeparator);
        ExportText(strfmt("%s (%s)", Text("_sAmount"), m_sCurrency.c_str()), false, kSeparator);
        m_item.ExportTitle("kit_stock", false);
        for (const kwh_stru& warehouse : m_warehouses)
            ExportText(warehouse.kwh_id, false, kSeparator);
        cgiouts("\r\n");
        return;
    }
    // Three article columns and five figures make 8, plus one per warehouse: two warehouses give a
    // colspan of 10. A column added to ListRow must be added here and in SalesTotals too.
    cgiout("<table class=\"iLst\" width=\"100%%\"><tr><td class=\"LstHd\" align=\"left\" colspan=\"%u\">",
           8 + static_cast<unsigned>(m_warehouses.size()));
    PrintListTitleAndControls(__FILE__, __LINE__);
    cgiouts("</td></tr>\n<tr>");
    const auto title = [](const std::string& text, bool right, int width) {
        cgiout("<td class=\"FmTtl\"%s width=\"%d%%\">%s</td>", right ? " align=\"right\"" : "", width,
               HtmlEscaped(text.c_str()).c_str());
    };
    title(columnTitle("kit_id"), false, 15);
    title(columnTitle("kit_descr"), false, 20);
    title(columnTitle("kit_unit"), false, 3);
    for (const char* key : {"_sSales_Qty", "_sNet_Price", "_sSales_Amount", "_sPurchases", "_sTrx"})
        title(Text(key), true, 13);
    for (const kwh_stru& warehouse : m_warehouses)
        title(warehouse.kwh_id, true, 5);
    cgiouts("</tr>\n");
}

// The cells must fill the same columns as a data row: the label takes the three article columns,
// then come the figures and one cell per warehouse.
void CSalesInventoryReport::SalesTotals()
{
    cgiouts("<tr>");
    cgiout("<td align=\"right\" colspan=\"3\">%s</td>", HtmlEscaped(Text("_sTotals")).c_str());
    cgiout("<td align=\"right\">%s</td>", fmtnum_Quantity(0, 0, m_TotSalesQty));
    // The price column stays blank, as a sum of unit prices has no meaning.
    cgiouts("<td>&nbsp;</td>");
    cgiout("<td align=\"right\">%s</td>", fmtnum_Money(0, 0, m_TotSalesAmount));
    cgiout("<td align=\"right\">%s</td>", fmtnum_Quantity(0, 0, m_TotPurchQty));
    cgiout("<td align=\"right\">%s</td>", fmtnum_Quantity(0, 0, m_TotTrxQty));
    for (const CDecimal& units : m_whUnits)
        cgiout("<td align=\"right\">%s</td>", fmtnum_Quantity(0, 0, units));
    cgiouts("</tr>\n</table>");
}
