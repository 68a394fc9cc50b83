// The order reports: pending sales and purchase orders and the sales listing by article (33, 43, 322),
// and the replenishment report (34).
#include "orderreports.h"

#include "numfmt.h"
#include "pdfoutput.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "params.h"
#include "resources.h"
#include "session.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Prints stored stock movements grouped by article (or by family), as an HTML table or as download
// rows with a semicolon between fields. CursorFetch loads an article into m_kit and puts the
// chosen warehouse's stock in it before ListRow prints it. ReadBlockMore fills maps keyed by
// article for a whole block ahead of time; ListRow takes an article's moves out of them, or reads
// them singly when FiguresOf returns nothing. Both report classes read through the base's
// ReadMoves and filter the rows in a callback. Totals build up on the way and are printed at
// lrEnd.
constexpr char kSeparator = ';';

std::string ColumnTitle(CKelmTable& table, const char* column)
{
    // A column the table does not know shows its own name instead of a title. The result is
    // already escaped, so callers print it as it is.
    CCol* col = table.GetCol(column);
    return HtmlEscaped(col ? Text(col->GetTitle(2)) : column);
}

std::string Translated(const char* key) { return HtmlEscaped(Text(key)); }

// The value of a move: qty x price less its discount, with the sign of its kind.
CDecimal MoveValue(const CDecimal& qty, const CDecimal& price, const CDecimal& discount, int sign)
{
    // The discount is a percentage: 10 pieces at 5 less 20 give 10 * 5 * 80 / 100 = 40, and a sign
    // of -1 makes it -40.
    return qty * price * (CDecimal(100) - discount) / CDecimal(100) * CDecimal(sign);
}

CDecimal MoveValue(const kmv_stru& move, int sign) { return MoveValue(move.kmv_qty, move.kmv_up, move.kmv_dsc, sign); }

}  // namespace

// ---- CStockMoveReport ------------------------------------------------------------------------------------------

CStockMoveReport::CStockMoveReport(unsigned report)
{
    m_nReport = report;
    // Each of these tables reads through a database object of its own, apart from the results of
    // the others.
    m_warehouseItem.SetDatabase(m_dbWarehouseStock);
    m_warehouseFile.SetDatabase(m_dbWarehouses);
    m_moves.SetDatabase(m_dbMoves);
    m_sWarehouse = GetProfileDft("geo_sel");
    // An empty selection or "*" means no single warehouse; the stock loaded with the article then
    // stays as it is.
    m_bOneWarehouse = !m_sWarehouse.empty() && m_sWarehouse != "*";
    m_series.Initialize('c');
    // A block's moves and the chosen warehouse's stock come with the block, for the rows before the
    // page too (the replenishment's filter reads their stock).
    m_bBlockMore = true;
    m_bBlockStock = m_bOneWarehouse;
    m_bBlockSkipped = true;
}

CStockMoveReport::~CStockMoveReport() = default;

// The range becomes the condition on kmv_dt_inv in MovesWhere, so it has to be set before the
// first moves are read.
void CStockMoveReport::SetDates(const CMyDateTime& from, const CMyDateTime& to)
{
    m_dtFrom = from;
    m_dtTo = to;
}

// For amounts only. Unit prices and costs are formatted with fmtCalcDecimals instead, so they are
// not shown in thousands.
unsigned CStockMoveReport::MoneyFlags() const { return m_bThousands ? static_cast<unsigned>(fmtThousandUnits) : 0u; }

// Replaces the article's stock in m_kit with that of the chosen warehouse. It must run after the
// cursor has loaded the article and before anything reads kit_stock, which enters the need and the
// replenishment.
void CStockMoveReport::TakeChosenWarehouseStock()
{
    if (!m_bOneWarehouse)
        return;
    // The warehouse (its code escaped) is looked up once; a missing one, or no row of the article
    // there, gives 0.
    if (m_nWarehouse < 0) {
        // A negative number means not looked up yet. Setting 0 first makes a failed lookup final,
        // so it is not repeated for each article.
        m_nWarehouse = 0;
        if (m_warehouseFile.RowLoad(m_warehouseFile.ColumnEquals("kwh_id", m_sWarehouse).c_str()))
            m_nWarehouse = m_warehouseFile.GetInt("rfi");
    }
    // Cleared before the search, so that an article without a row in the warehouse shows 0 and not
    // the stock the cursor loaded.
    m_kit.kit_stock = CDecimal();
    // Inside a block the stock was read along with it and is found by warehouse record; otherwise
    // the article's row is queried.
    if (const BlockFigures* figures = FiguresOf(m_kit.rfi); figures && m_bBlockStock) {
        const auto found = figures->stock.find(m_nWarehouse);
        if (m_nWarehouse != 0 && found != figures->stock.end())
            m_kit.kit_stock = found->second;
    } else if (m_nWarehouse != 0 &&
               m_warehouseItem.RowLoad(strfmt("kwi_kwh=%ld AND kwi_kit=%ld", m_nWarehouse, m_kit.rfi))) {
        m_kit.kit_stock = m_warehouseItem.GetQty("kwi_stock");
    }
    // The table object holds its own copy of the row, so it gets the same figure as the structure.
    m_item.Set("kit_stock", m_kit.kit_stock);
}

// The one condition that selects moves. ReadMoves uses it directly and ReadBlockParties puts it in
// a subquery, so both see the same moves. The ids go into the text as they are and must be a
// non-empty list of record numbers, of families when m_bFamily is set: "4,9" gives kmv_kit IN
// (4,9) for articles.
std::string CStockMoveReport::MovesWhere(const std::string& ids) const
{
    std::string where = strfmt("%s IN (%s) AND kmv_dit_type='P'", m_bFamily ? "kmv_fam" : "kmv_kit", ids.c_str());
    SQLFilterDates(where, "kmv_dt_inv", m_dtFrom, m_dtTo, false);
    return where;
}

// Passes each move to the callback with the article or family it belongs to. On false the callback
// may already have received some moves, so the caller must not use what it gathered.
bool CStockMoveReport::ReadMoves(const std::string& ids, const std::function<void(unsigned long, const kmv_stru&)>& each)
{
    const char* key = m_bFamily ? "kmv_fam" : "kmv_kit";
    const std::string where = MovesWhere(ids);
    if (!m_moves.RSDeclare(__FILE__, __LINE__))
        return false;
    m_moves.SetWhereClause(where.c_str());
    // Groups the moves by article or family and puts them in date order; the record number comes
    // last so that moves equal in the rest still have a fixed order.
    m_moves.SetOrderBy(strfmt("%s, kmv_dt_inv, kmv_pri, stk_mov.rfi", key));
    if (!m_moves.RSOpen())
        return false;
    // One buffer serves all rows and the next fetch overwrites it, so a callback has to copy what
    // it wants to keep.
    auto move = std::make_unique<kmv_stru>();
    while (m_moves.RSFetch()) {
        m_moves.GetData(*move);
        each(static_cast<unsigned long>(m_bFamily ? move->kmv_fam : move->kmv_kit), *move);
    }
    m_moves.RSClose();
    // The loop also ends when a fetch fails, so the error state tells a broken read from a
    // complete one.
    return !m_moves.GetDatabase()->Error();
}

// ---- CPendingOrderbyItem ---------------------------------------------------------------------------------------

CPendingOrderbyItem::CPendingOrderbyItem(unsigned report) : CStockMoveReport(report), m_entities(nullptr, etCustomer)
{
    // The same database object also runs the direct queries of ReadBlockParties and MoveRow, which
    // close their result before the next use.
    m_entities.SetDatabase(m_dbEntities);
    // Both settings matter to report 322 alone, since Kept decides the other two reports before it
    // looks at them. A value of 0 turns the restriction on.
    m_bDeliveriesNeedCheck = CParams::Restore("usr_DlvyOnSales") == 0;
    m_bOrdersExcluded = CParams::Restore("OrdersOnSales") == 0;
    SetListTitle(strfmt("%s - %s %s %s %s", GetListTitle(), Text("_sFrom"), m_dtFrom.FormatDate(), Text("_sto"),
                        m_dtTo.FormatDate()));
}

CPendingOrderbyItem::~CPendingOrderbyItem() = default;

// The stock is replaced right after the fetch, so ListRow computes the need from the chosen
// warehouse's figure.
bool CPendingOrderbyItem::CursorFetch(bool)
{
    if (!CProdBrowser::CursorFetch(false))
        return false;
    TakeChosenWarehouseStock();
    return true;
}

// Decides whether a move belongs to the report and with which sign it counts. Reports 33 and 43 go
// by movement type alone and keep the sign at 1; the tests on series, document and check below
// them apply to 322.
bool CPendingOrderbyItem::Kept(const kmv_stru& move, int& sign)
{
    sign = 1;
    if (move.kmv_qty.IsZero())
        return false;
    const char type = move.kmv_type[0];
    if (m_nReport == 33)
        return type == 'P';
    if (m_nReport == 43)
        return type == 'C';
    if (m_series.IsDefined() && !m_series.Belongs(move.kmv_ser))
        return false;
    if (type != 'S' && type != 'D' && type != 'Q')
        return false;
    const char kind = move.kmv_doctype[0];
    // An empty kmv_chk and one that starts with '0' both count as not invoiced.
    const bool invoiced = move.kmv_chk[0] != '\0' && move.kmv_chk[0] != '0';
    // The test for '\0' is needed because strchr also finds the terminator, which would make a
    // move without a document type match. With the check required, a move of kind 'N' whose
    // kmv_chk is "0" is dropped, and one with "1" goes on.
    if (kind != '\0' && std::strchr("BNRTW", kind) && m_bDeliveriesNeedCheck && !invoiced)
        return false;
    if (kind == 'O' && m_bOrdersExcluded)
        return false;
    // Type D counts against the sales: a quantity of 3 enters the sums as -3, and its value is
    // negative too.
    if (type == 'D')
        sign = -1;
    return true;
}

// Stores a move in the short form KeptMove, with just the fields the rows need, as a block can
// hold many moves. The sign found by Kept is stored too, so printing does not have to filter
// again.
void CPendingOrderbyItem::Keep(std::vector<KeptMove>& moves, const kmv_stru& move)
{
    int sign = 1;
    if (!Kept(move, sign))
        return;
    KeptMove& kept = moves.emplace_back();
    // The sizes are those of the KeptMove arrays, so these must not be larger than the arrays of
    // kmv_stru they are copied from. A change of length has to be made in both.
    std::memcpy(kept.kmv_ser, move.kmv_ser, sizeof kept.kmv_ser);
    std::memcpy(kept.kmv_sqno, move.kmv_sqno, sizeof kept.kmv_sqno);
    std::memcpy(kept.kmv_doctype, move.kmv_doctype, sizeof kept.kmv_doctype);
    std::memcpy(kept.kmv_ety, move.kmv_ety, sizeof kept.kmv_ety);
    kept.kmv_dt_inv = move.kmv_dt_inv;
    kept.kmv_ent = move.kmv_ent;
    kept.kmv_dit = move.kmv_dit;
    kept.kmv_dhd = move.kmv_dhd;
    kept.kmv_qty = move.kmv_qty;
    kept.kmv_up = move.kmv_up;
    kept.kmv_dsc = move.kmv_dsc;
    kept.sign = sign;
}

bool CPendingOrderbyItem::ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures)
{
    // The maps hold one block at a time; what is left of the block before is dropped.
    m_blockMoves.clear();
    m_blockParties.clear();
    m_blockOrdered.clear();
    // Creates an empty list for each article of the block, so that the callback can recognise the
    // block's own articles and an article without moves is still found.
    for (const auto& [article, unused] : figures)
        m_blockMoves[article];
    // Asked here before the moves are opened; Kept asks again while they are being fetched.
    m_series.IsDefined();
    const bool read = ReadMoves(ids, [&](unsigned long article, const kmv_stru& move) {
        const auto found = m_blockMoves.find(article);
        if (found != m_blockMoves.end())
            Keep(found->second, move);
    });
    if (!read)
        return false;
    // A summary prints no lines of single moves, so it needs neither party names nor ordered
    // quantities.
    return m_bSummary || ReadBlockParties(ids);
}

// Fills the two maps MoveRow reads, with at most two statements for each letter however many moves
// there are. A block of report 43 with parties among both customers and suppliers takes four. The
// keys join letter and record because the same record number can occur in several tables.
bool CPendingOrderbyItem::ReadBlockParties(const std::string& ids)
{
    // By letter: whether a kept move names a party, and whether a line shows its ordered quantity.
    std::map<char, std::pair<bool, bool>> wanted;
    for (const auto& [article, moves] : m_blockMoves)
        for (const KeptMove& move : moves) {
            const char letter = move.kmv_ety[0];
            // A move with entity 0 names no party. Testing the letter also keeps other stored
            // letters out of the table names built below.
            if (move.kmv_ent != 0 && (letter == etCustomer || letter == etSupplier))
                wanted[letter].first = true;
            // Report 322 has no column for the ordered quantity. Articles have document lines but
            // are not read as parties, hence the extra letter here.
            if (m_nReport != 322 && (letter == etCustomer || letter == etSupplier || letter == etArticle))
                wanted[letter].second = true;
        }
    // The records are those the block's moves name, chosen by the moves' own condition: a list of
    // them could outgrow a statement.
    const std::string where = MovesWhere(ids);
    // The condition does not know the rules of Kept, so the maps may also receive records of moves
    // that were filtered out; they are simply never looked up.
    for (const auto& [letter, records] : wanted) {
        if (records.first) {
            if (!m_dbEntities.Open("SELECT rfi, ent_id, ent_name FROM ent_%c_ent WHERE rfi IN (SELECT kmv_ent FROM "
                                   "stk_mov WHERE (%s) AND kmv_ety='%c')",
                                   letter, where.c_str(), letter))
                return false;
            while (m_dbEntities.Fetch())
                m_blockParties[{letter, std::atol(m_dbEntities.GetColValue(1))}] = {m_dbEntities.GetColValue(2),
                                                                                   m_dbEntities.GetColValue(3)};
            m_dbEntities.Close();
        }
        if (records.second) {
            if (!m_dbEntities.Open("SELECT rfi, dit_qty FROM doc_%c_dit WHERE rfi IN (SELECT kmv_dit FROM stk_mov WHERE "
                                   "(%s) AND kmv_ety='%c')",
                                   letter, where.c_str(), letter))
                return false;
            while (m_dbEntities.Fetch())
                m_blockOrdered[{letter, std::atol(m_dbEntities.GetColValue(1))}] = CDecimal(m_dbEntities.GetColValue(2));
            m_dbEntities.Close();
        }
        // Checked for each letter, after both reads, because a fetch that fails ends its loop just
        // like the last row does.
        if (m_dbEntities.Error())
            return false;
    }
    return true;
}

// Gives the kept moves of the current article, from the block if it is part of one, else by a read
// of its own. The block's list is swapped out, not copied, so a second call for the same article
// would return nothing.
bool CPendingOrderbyItem::ArticleMoves(std::vector<KeptMove>& moves)
{
    moves.clear();
    if (FiguresOf(m_kit.rfi)) {
        const auto found = m_blockMoves.find(m_kit.rfi);
        if (found != m_blockMoves.end())
            moves.swap(found->second);
        return true;
    }
    m_series.IsDefined();
    return ReadMoves(std::to_string(m_kit.rfi), [&](unsigned long, const kmv_stru& move) { Keep(moves, move); });
}

// Prints an article with its moves and closing figures. The titles wait for the first article that
// has kept moves, so a report without any prints no table, and lrEnd prints totals only if titles
// were printed.
unsigned CPendingOrderbyItem::ListRow(unsigned code)
{
    if (code == lrEnd) {
        if (m_bHeader)
            Totals();
        return 0;
    }
    if (code != lrData)
        return 0;
    std::vector<KeptMove> moves;
    // A failed read and an article without kept moves both leave the article out of the list.
    if (!ArticleMoves(moves) || moves.empty())
        return 0;
    if (!m_bHeader) {
        TitleRows();
        m_bHeader = true;
    }
    Heading();
    // These two sums start again for each article; m_totValue and m_totQty run on through the
    // report.
    m_value = CDecimal();
    m_qty = CDecimal();
    auto shown = std::make_unique<kmv_stru>();
    for (const KeptMove& kept : moves) {
        const CDecimal quantity = kept.kmv_qty * CDecimal(kept.sign);
        const CDecimal value = MoveValue(kept.kmv_qty, kept.kmv_up, kept.kmv_dsc, kept.sign);
        m_value += value;
        m_totValue += value;
        m_qty += quantity;
        m_totQty += quantity;
        // The sums above are complete by now; a summary skips just the printing of the line.
        if (m_bSummary)
            continue;
        // The line's cells of the moves table show the move.
        *shown = kmv_stru{};
        // Goes back from the short form to the full structure, which SetData and MoveRow take.
        // Fields that KeptMove does not carry stay empty.
        std::memcpy(shown->kmv_ser, kept.kmv_ser, sizeof kept.kmv_ser);
        std::memcpy(shown->kmv_sqno, kept.kmv_sqno, sizeof kept.kmv_sqno);
        std::memcpy(shown->kmv_doctype, kept.kmv_doctype, sizeof kept.kmv_doctype);
        std::memcpy(shown->kmv_ety, kept.kmv_ety, sizeof kept.kmv_ety);
        shown->kmv_dt_inv = kept.kmv_dt_inv;
        shown->kmv_ent = kept.kmv_ent;
        shown->kmv_dit = kept.kmv_dit;
        shown->kmv_dhd = kept.kmv_dhd;
        shown->kmv_qty = kept.kmv_qty;
        shown->kmv_up = kept.kmv_up;
        shown->kmv_dsc = kept.kmv_dsc;
        // MoveRow exports some cells through m_moves, so the table object must hold this move
        // before the call.
        m_moves.SetData(*shown);
        MoveRow(*shown, kept.sign, value);
    }
    // Stays 0 for report 322, which does not show it.
    CDecimal need;
    // Report 33 starts from the listed quantity and takes off what is on purchase and in stock: 50
    // listed, 20 on purchase, 10 in stock and 5 security give 50 - 20 - 10 + 5 = 25. Report 43
    // starts from the pending sales instead: 30 listed, 60 in sales, 10 in stock and 5 security
    // give -30 + 60 - 10 + 5 = 25.
    if (m_nReport == 33)
        need = m_qty - m_kit.kit_pnd_po - m_kit.kit_stock + m_kit.kit_sec;
    else if (m_nReport == 43)
        need = -m_qty + m_kit.kit_pnd_so - m_kit.kit_stock + m_kit.kit_sec;
    // A surplus is not a need: with 100 in stock the first sum would be -65 and is shown as 0.
    if (need.BelowZero())
        need = CDecimal();
    Closing(need);
    return 0;
}

// Chooses the columns by report, summary and family. In a download the titles stand in the order
// in which MoveRow, or Closing for a summary, exports the fields, so a column has to be added or
// moved in both places.
void CPendingOrderbyItem::TitleRows()
{
    const bool sales = m_nReport == 322;
    // The column shows the other side of the listed orders: pending sales for report 43, pending
    // purchases for report 33.
    const char* pending = m_nReport == 43 ? "kit_pnd_so" : "kit_pnd_po";
    if (CAppStatus::IsDownloading()) {
        for (const char* column : {"kit_id", "kit_fam", "kit_subfam", "kit_descr"})
            m_item.ExportTitle(column, false);
        if (!m_bSummary) {
            m_moves.ExportTitle("kmv_ser", false);
            ExportString("_sSeq_Number", false, kSeparator);
            m_moves.ExportTitle("kmv_dt_inv", false);
            m_entities.ExportTitle("ent_id", false);
            m_entities.ExportTitle("ent_name", false);
            m_moves.ExportTitle("kmv_qty", false);
            m_moves.ExportTitle("kmv_up", false);
            ExportString("_sDisc.", false, kSeparator);
        }
        if (sales) {
            if (m_bSummary)
                ExportString("_sSales", false, kSeparator);
            ExportString("_sAmount", false, kSeparator);
            if (!m_bFamily) {
                ExportString("_sStock", false, kSeparator);
                ExportString("_sSecurity", false, kSeparator);
                m_item.ExportTitle("kit_pnd_so", false);
                m_item.ExportTitle("kit_pnd_po", false);
            }
        } else {
            ExportString("_sPend", false, kSeparator);
            ExportString("_sAmount", false, kSeparator);
            ExportString("_sStock", false, kSeparator);
            m_item.ExportTitle(pending, false);
            if (m_bSummary)
                ExportString("_sIn_Need", false, kSeparator);
        }
        cgiouts("\r\n");
        return;
    }
    SetLandscape(true);
    // For the sales listing by article, seven columns of the move and five figures make 12. Its
    // summary adds the quantity for 13. By family the stock, security and two pending columns are
    // missing, which leaves 8 and 9.
    const unsigned span = (m_bFamily ? 8 : 12) + (sales && m_bSummary ? 1 : 0);
    cgiout("<table class=\"iLst\" width=\"100%%\"><tr><td class=\"LstHd\" align=\"left\" colspan=\"%u\">", span);
    PrintListTitleAndControls(__FILE__, __LINE__);
    // Printed with cgiouts, which takes plain text, so the percent signs are single; cgiout takes
    // a format and needs them doubled.
    cgiouts("</td></tr>\n<tr><td class=\"FmTtl\" colspan=\"7\">"
            "<table class=\"gen-table\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>");
    cgiout("<td width=\"20%%\">%s</td><td width=\"80%%\">", ColumnTitle(m_item, "kit_id").c_str());
    if (m_bFamilyInDescr && !m_bFamily)
        cgiout("%s : ", ColumnTitle(m_item, "kit_fam").c_str());
    cgiout("%s</td></tr></table></td>", ColumnTitle(m_item, "kit_descr").c_str());
    const auto title = [](const std::string& text, bool right) {
        cgiout("<td class=\"LstTtl\"%s>%s</td>", right ? " align=\"right\"" : " align=\"left\"", text.c_str());
    };
    // The argument asks for the title of the quantity sum, which the summary shows in front of the
    // amount.
    const auto figures = [&](bool first) {
        if (sales) {
            if (first)
                title(Translated("_sSales"), true);
            title(Translated("_sAmount"), true);
            if (!m_bFamily) {
                title(Translated("_sStock"), true);
                title(Translated("_sSecurity"), true);
                title(ColumnTitle(m_item, "kit_pnd_so"), true);
                title(ColumnTitle(m_item, "kit_pnd_po"), true);
            }
        } else {
            if (first)
                title(Translated("_sPend"), true);
            title(Translated("_sAmount"), true);
            title(Translated("_sStock"), true);
            title(ColumnTitle(m_item, pending), true);
            title(Translated("_sIn_Need"), true);
        }
    };
    if (m_bSummary) {
        figures(true);
        cgiouts("</tr>\n");
    } else {
        // Fills the rest of the article title's row beyond its seven columns; the titles of the
        // move columns follow in a second row.
        cgiout("<td class=\"LstTtl\" align=\"left\" colspan=\"%u\">&nbsp;</td></tr>\n<tr>", m_bFamily ? 1 : 5);
        for (const char* column : {"kmv_ser", "kmv_dt_inv"})
            title(ColumnTitle(m_moves, column), false);
        title(ColumnTitle(m_entities, "ent_id"), false);
        title(ColumnTitle(m_entities, "ent_name"), false);
        title(ColumnTitle(m_moves, "kmv_qty"), false);
        title(ColumnTitle(m_moves, "kmv_up"), true);
        title(Translated("_sDisc."), true);
        figures(false);
        cgiouts("</tr>\n");
    }
}

// Begins an article in the HTML list. In detail the row is completed here and the moves follow
// below it. In a summary it is left open, and Closing adds the figures and ends it. Download rows
// repeat the article's fields themselves, so they need no heading.
void CPendingOrderbyItem::Heading()
{
    if (CAppStatus::IsDownloading())
        return;
    const bool detail = !m_bSummary;
    cgiout("<tr><td colspan=\"7\"><table%s width=\"100%%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"20%%\">",
           detail ? " class=\"itm_ttl\"" : "");
    if (detail)
        cgiouts("<b>");
    cgiData(m_kit.kit_id);
    if (detail)
        cgiouts("</b>");
    cgiouts("</td><td width=\"80%\">");
    if (detail)
        cgiouts("<b>");
    if (m_bFamilyInDescr && !m_bFamily) {
        cgiData(m_kit.kit_fam);
        cgiouts(" : ");
    }
    cgiData(m_kit.kit_descr);
    cgiouts("&nbsp;");
    if (*m_kit.kit_descr2)
        cgiData(m_kit.kit_descr2);
    if (detail)
        cgiouts("</b>");
    cgiouts("</td></tr></table></td>");
    if (detail)
        cgiout("<td align=\"left\" colspan=\"%u\">&nbsp;</td></tr>\n", m_bFamily ? 1 : 5);
}

// Prints one kept move. The value comes in with its sign already applied, while the quantity in
// the structure is still unsigned and is multiplied here.
void CPendingOrderbyItem::MoveRow(const kmv_stru& move, int sign, const CDecimal& value)
{
    const char letter = move.kmv_ety[0];
    // The block read the parties and lines its moves name; a move of an article read alone reads its own.
    const bool block = FiguresOf(m_kit.rfi) != nullptr;
    const bool party = move.kmv_ent != 0 && (letter == etCustomer || letter == etSupplier);
    // Cleared first, so that a move without a party, or with one that was not found, shows empty
    // cells and not the party of the line before.
    m_entities.RowClear();
    if (party && block) {
        if (const auto found = m_blockParties.find({letter, move.kmv_ent}); found != m_blockParties.end()) {
            m_entities.Set("ent_id", found->second.first.c_str());
            m_entities.Set("ent_name", found->second.second.c_str());
        }
    } else if (party) {
        // The letter selects the entity table, so it has to be set before the record is loaded.
        m_entities.SetLetter(static_cast<EntTypeEnum>(letter));
        if (!m_entities.RowLoad(move.kmv_ent))
            m_entities.RowClear();
    }
    CDecimal ordered;
    // The same test as in ReadBlockParties, which is why the block's map can answer for these
    // moves. A line that is not found leaves the quantity at 0.
    if (m_nReport != 322 && (letter == etCustomer || letter == etSupplier || letter == etArticle)) {
        if (block) {
            if (const auto found = m_blockOrdered.find({letter, move.kmv_dit}); found != m_blockOrdered.end())
                ordered = found->second;
        } else if (m_dbEntities.Open("SELECT dit_qty FROM doc_%c_dit WHERE rfi=%ld", letter, move.kmv_dit)) {
            if (m_dbEntities.Fetch())
                ordered = CDecimal(m_dbEntities.GetColValue(1));
            m_dbEntities.Close();
        }
    }
    const unsigned money = MoneyFlags();
    const CDecimal quantity = move.kmv_qty * CDecimal(sign);
    if (CAppStatus::IsDownloading()) {
        for (const char* column : {"kit_id", "kit_fam", "kit_subfam"})
            m_item.ExportData(column, false);
        // Both descriptions go into one field, matching the single title kit_descr.
        ExportText(strfmt("%s %s", m_kit.kit_descr, m_kit.kit_descr2), false, kSeparator);
        m_moves.ExportData("kmv_ser", false);
        m_moves.ExportData("kmv_sqno", false);
        m_moves.ExportData("kmv_dt_inv", false);
        m_entities.ExportData("ent_id", false);
        m_entities.ExportData("ent_name", false);
        // Report 322 gives quantity, price, discount and amount. The other two put the ordered
        // quantity first and the pending one after the discount.
        if (m_nReport == 322) {
            ExportText(fmtnum_Quantity(0, 0, quantity), false, kSeparator);
            ExportText(fmtnum_Money(fmtCalcDecimals, 0, move.kmv_up), false, kSeparator);
            ExportText(fmtnum_Decimals(0, 2, 0, move.kmv_dsc), false, kSeparator);
            ExportText(fmtnum_Money(money, 0, value), false, kSeparator);
            if (!m_bFamily) {
                ExportText(fmtnum_Quantity(0, 0, m_kit.kit_stock), false, kSeparator);
                ExportText(fmtnum_Quantity(0, 0, m_kit.kit_sec), false, kSeparator);
                ExportText(fmtnum_Quantity(0, 0, m_kit.kit_pnd_so), false, kSeparator);
                ExportText(fmtnum_Quantity(0, 0, m_kit.kit_pnd_po), false, kSeparator);
            }
        } else {
            ExportText(fmtnum_Quantity(0, 0, ordered), false, kSeparator);
            ExportText(fmtnum_Money(fmtCalcDecimals, 0, move.kmv_up), false, kSeparator);
            ExportText(fmtnum_Decimals(0, 2, 0, move.kmv_dsc), false, kSeparator);
            ExportText(fmtnum_Quantity(0, 0, quantity), false, kSeparator);
            ExportText(fmtnum_Money(money, 0, value), false, kSeparator);
            ExportText(fmtnum_Quantity(0, 0, m_kit.kit_stock), false, kSeparator);
            ExportText(fmtnum_Quantity(0, 0, m_nReport == 43 ? m_kit.kit_pnd_so : m_kit.kit_pnd_po), false, kSeparator);
        }
        cgiouts("\r\n");
        return;
    }
    cgiouts("<tr><td class=\"LstDat\">");
    // A printed page gets the document number as plain text, without the link that opens the
    // document.
    if (!CAppStatus::IsPrinting()) {
        const std::string link =
            BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%ld&prod_rfi=%ld", move.kmv_doctype, move.kmv_dhd, m_kit.rfi);
        // The address stands in a script string inside an HTML attribute, so it is escaped for
        // both.
        cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"javascript: return qvWindow('%s');\">",
               ScriptStringInAttribute(link.c_str()).c_str());
    }
    cgiData(move.kmv_ser);
    cgiouts("&nbsp;");
    cgiData(move.kmv_sqno);
    if (!CAppStatus::IsPrinting())
        cgiouts("</a>");
    cgiout("</td><td class=\"LstDat\">%s</td><td class=\"LstDat\">", move.kmv_dt_inv.FormatDate());
    cgiData(m_entities.GetStr("ent_id"));
    cgiouts("</td><td class=\"LstDat\">");
    cgiData(HeadWords(m_entities.GetStr("ent_name"), 24));
    cgiouts("</td>");
    const auto number = [](const char* text) { cgiout("<td class=\"LstDat\" align=\"right\">%s</td>", text); };
    // A discount of zero is shown as a blank cell; the download prints the number.
    const std::string discount = move.kmv_dsc.IsZero() ? "&nbsp;" : fmtnum_Decimals(0, 2, 0, move.kmv_dsc);
    if (m_nReport == 322) {
        number(fmtnum_Quantity(0, 0, quantity));
        number(fmtnum_Money(fmtCalcDecimals, 0, move.kmv_up));
        number(discount.c_str());
        number(fmtnum_Money(money, 0, value));
        // Blank cells under the four stock and pending columns, whose figures belong to the
        // article and are printed by Closing.
        if (!m_bFamily)
            cgiouts("<td>&nbsp;</td><td colspan=\"3\">&nbsp;</td>");
    } else {
        number(fmtnum_Quantity(0, 0, ordered));
        number(fmtnum_Money(fmtCalcDecimals, 0, move.kmv_up));
        number(discount.c_str());
        number(fmtnum_Quantity(0, 0, move.kmv_qty));
        number(fmtnum_Money(money, 0, value));
        cgiouts("<td colspan=\"3\">&nbsp;</td>");
    }
    cgiouts("</tr>\n");
}

// Prints the article's sums and its stock figures. A detailed download has none of this, because
// its move rows already carry the stock and pending figures.
void CPendingOrderbyItem::Closing(const CDecimal& need)
{
    const unsigned money = MoneyFlags();
    const CDecimal& pending = m_nReport == 43 ? m_kit.kit_pnd_so : m_kit.kit_pnd_po;
    if (CAppStatus::IsDownloading()) {
        if (!m_bSummary)
            return;
        for (const char* column : {"kit_id", "kit_fam", "kit_subfam"})
            m_item.ExportData(column, false);
        ExportText(strfmt("%s %s", m_kit.kit_descr, m_kit.kit_descr2), false, kSeparator);
        ExportText(fmtnum_Quantity(0, 0, m_qty), false, kSeparator);
        ExportText(fmtnum_Money(money, 0, m_value), false, kSeparator);
        if (m_nReport == 322) {
            if (!m_bFamily) {
                for (const CDecimal* figure : {&m_kit.kit_stock, &m_kit.kit_sec, &m_kit.kit_pnd_so, &m_kit.kit_pnd_po})
                    ExportText(fmtnum_Quantity(0, 0, *figure), false, kSeparator);
            }
        } else {
            ExportText(fmtnum_Quantity(0, 0, m_kit.kit_stock), false, kSeparator);
            ExportText(fmtnum_Quantity(0, 0, pending), false, kSeparator);
            ExportText(fmtnum_Quantity(0, 0, need), false, kSeparator);
        }
        cgiouts("\r\n");
        return;
    }
    const auto number = [](const char* text, bool bold) {
        cgiout("<td class=\"LstDat\" align=\"right\">%s%s%s</td>", bold ? "<b>" : "", text, bold ? "</b>" : "");
    };
    // Continues the row that Heading left open; the two other branches start a row of their own.
    if (m_bSummary) {
        number(fmtnum_Quantity(0, 0, m_qty), false);
        number(fmtnum_Money(money, 0, m_value), false);
    } else if (m_nReport == 322) {
        // The label covers series, date, party code and name, so the quantity stands under the
        // quantities. The two blank cells after it cover price and discount.
        cgiout("<tr><td align=\"right\" colspan=\"4\">%s</td>", Translated("_sTotal").c_str());
        number(fmtnum_Quantity(0, 0, m_qty), true);
        cgiouts("<td colspan=\"2\">&nbsp;</td>");
        number(fmtnum_Money(money, 0, m_value), true);
    } else {
        // Seven columns are left blank here because the ordered quantity, price and discount come
        // before the pending quantity in these reports.
        cgiouts("<tr><td align=\"left\" colspan=\"7\">&nbsp;</td>");
        number(fmtnum_Quantity(0, 0, m_qty), true);
        number(fmtnum_Money(money, 0, m_value), true);
    }
    if (m_nReport == 322) {
        if (!m_bFamily)
            for (const CDecimal* figure : {&m_kit.kit_stock, &m_kit.kit_sec, &m_kit.kit_pnd_so, &m_kit.kit_pnd_po})
                number(fmtnum_Quantity(0, 0, *figure), false);
    } else {
        number(fmtnum_Quantity(0, 0, m_kit.kit_stock), false);
        number(fmtnum_Quantity(0, 0, pending), false);
        number(fmtnum_Quantity(0, 0, need), false);
    }
    cgiouts("</tr>\n");
}

// Prints the report's totals and closes the table that TitleRows opened, so it may run only after
// the titles. A download ends without totals.
void CPendingOrderbyItem::Totals()
{
    if (CAppStatus::IsDownloading())
        return;
    const unsigned money = MoneyFlags();
    const bool sales = m_nReport == 322;
    cgiouts("<tr class=\"FmTot\">");
    // The widths follow the rows above: a sales listing by article has 4 + 1 + 2 + 1 + 4 = 12
    // columns in detail and 7 + 1 + 1 + 4 = 13 in summary.
    cgiout("<td align=\"right\" colspan=\"%u\">%s</td>", sales && !m_bSummary ? 4 : 7, Translated("_sTotal").c_str());
    cgiout("<td align=\"right\"><b>%s</b></td>", fmtnum_Quantity(0, 0, m_totQty));
    if (sales && !m_bSummary)
        cgiouts("<td colspan=\"2\">&nbsp;</td>");
    cgiout("<td align=\"right\"><b>%s</b></td>", fmtnum_Money(money, 0, m_totValue));
    if (!sales)
        cgiouts("<td colspan=\"3\">&nbsp;</td>");
    else if (!m_bFamily)
        cgiouts("<td colspan=\"4\">&nbsp;</td>");
    cgiouts("</tr></table>");
}

// ---- CReplenishmentReport ------------------------------------------------------------------------------------

CReplenishmentReport::CReplenishmentReport(unsigned report) : CStockMoveReport(report)
{
    // Articles with nothing to replenish are dropped after the cursor.
    m_bRowsFiltered = true;
}

CReplenishmentReport::~CReplenishmentReport() = default;

// Moves on to the next article that needs replenishing and leaves its figures in the members
// ArticleRow prints. Replenishment and amount are added to the totals here, at the fetch; the
// sales totals are added later in ListRow.
bool CReplenishmentReport::CursorFetch(bool)
{
    while (CProdBrowser::CursorFetch(false)) {
        TakeChosenWarehouseStock();
        m_stock = m_kit.kit_stock;
        m_so = m_kit.kit_pnd_so;
        m_po = m_kit.kit_pnd_po;
        m_security = m_kit.kit_sec;
        // Pending sales 40, pending purchases 10, security 5 and stock 20 give 40 - 10 + 5 - 20 =
        // 15. With 35 in stock the result is 0 and the article is skipped.
        m_replenish = m_so - m_po + m_security - m_stock;
        // Done before the test, so that the filter, the amount and the total all work with the
        // same figure.
        m_replenish.ToPrecision(5);
        if (!m_replenish.AboveZero())
            continue;
        // Takes the first cost that is not zero, in this order. If all three are zero the article
        // is still listed, with an amount of 0.
        m_cost = m_kit.kit_i_up;
        if (m_cost.IsZero())
            m_cost = m_kit.kit_uc;
        if (m_cost.IsZero())
            m_cost = m_kit.kit_uc_dft;
        m_amount = m_cost * m_replenish;
        // ListRow adds the article's sales to these, so they have to start from zero for each
        // article.
        m_sales = CDecimal();
        m_salesQty = CDecimal();
        m_totReplenish += m_replenish;
        m_totAmount += m_amount;
        return true;
    }
    return false;
}

// Here the titles come with lrTitle, before any article is known. Returns 1 for a printed article
// and 0 in the other cases.
unsigned CReplenishmentReport::ListRow(unsigned code)
{
    switch (code) {
    case lrTitle:
        TitleRow();
        return 0;
    case lrData:
        break;
    case lrEnd:
        // The cells match the 12 columns of the titles: 3 blank, quantity, sales, 4 blank,
        // replenishment, 1 blank for the unit cost, and amount. The last cell also closes the
        // table.
        if (m_bHeader && !CAppStatus::IsDownloading()) {
            const unsigned money = MoneyFlags();
            cgiouts("<tr><td align=\"left\" colspan=\"3\">&nbsp;</td>");
            cgiout("<td class=\"FmTot\" align=\"right\">%s</td>", fmtnum_Quantity(0, 0, m_totQty));
            cgiout("<td class=\"FmTot\" align=\"right\">%s</td>", fmtnum_Money(money, 0, m_totSales));
            cgiouts("<td class=\"FmTot\" colspan=\"4\">&nbsp;</td>");
            cgiout("<td class=\"FmTot\" align=\"right\">%s</td>", fmtnum_Quantity(0, 0, m_totReplenish));
            cgiouts("<td class=\"FmTot\">&nbsp;</td>");
            cgiout("<td class=\"FmTot\" align=\"right\">%s</td></tr></table>", fmtnum_Money(money, 0, m_totAmount));
        }
        return 0;
    default:
        return 0;
    }
    Sales sales;
    // The block's list is swapped out and so is used up by this row; an article outside a block
    // reads its moves now.
    if (FiguresOf(m_kit.rfi)) {
        if (const auto found = m_blockSales.find(m_kit.rfi); found != m_blockSales.end())
            sales.swap(found->second);
    } else {
        // AddSale relies on this flag, so it is set before the moves are read.
        m_bSeriesDefined = m_series.IsDefined();
        if (!ReadMoves(std::to_string(m_kit.rfi), [&](unsigned long, const kmv_stru& move) { AddSale(sales, move); }))
            return 0;
    }
    for (const auto& [value, quantity] : sales) {
        m_sales += value;
        m_totSales += value;
        m_salesQty += quantity;
        m_totQty += quantity;
    }
    ArticleRow();
    return 1;
}

// Adds a move as a pair of signed value and signed quantity. A move of type D with 2 pieces at 10
// and no discount gives -20 and -2. Unlike Kept, it looks at neither the document type nor the two
// sales settings.
void CReplenishmentReport::AddSale(Sales& sales, const kmv_stru& move)
{
    if (move.kmv_qty.IsZero())
        return;
    if (m_bSeriesDefined && !m_series.Belongs(move.kmv_ser))
        return;
    const char type = move.kmv_type[0];
    if (type != 'S' && type != 'D' && type != 'Q')
        return;
    const int sign = type == 'D' ? -1 : 1;
    sales.emplace_back(MoveValue(move, sign), move.kmv_qty * CDecimal(sign));
}

// Collects the sales of a whole block in one read. The empty entries made first decide which
// articles are accepted, and the series flag must be set before AddSale is called.
bool CReplenishmentReport::ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>& figures)
{
    m_blockSales.clear();
    for (const auto& [article, unused] : figures)
        m_blockSales[article];
    m_bSeriesDefined = m_series.IsDefined();
    return ReadMoves(ids, [&](unsigned long article, const kmv_stru& move) {
        if (const auto found = m_blockSales.find(article); found != m_blockSales.end())
            AddSale(found->second, move);
    });
}

void CReplenishmentReport::TitleRow()
{
    // Nine titles in the order of the figures array in ArticleRow; with the three article columns
    // they make the 12 of the table.
    const char* const keys[] = {"_sQty", "_sSales", "_sOrders", "_sP_O", "_sStock", "_sSecurity", "_sReplenishment",
                                "_sUnit_Cost", "_sAmount"};
    // Tells lrEnd that a table was opened and has to be totalled and closed.
    m_bHeader = true;
    if (CAppStatus::IsDownloading()) {
        for (const char* column : {"kit_id", "kit_descr", "kit_dsctab"})
            m_item.ExportTitle(column, false);
        for (const char* key : keys)
            ExportString(key, false, kSeparator);
        cgiouts("\r\n");
        return;
    }
    SetLandscape(true);
    cgiouts("<table class=\"iLst\" width=\"100%\"><tr><td class=\"LstHd\" align=\"left\" colspan=\"12\">");
    PrintListTitleAndControls(__FILE__, __LINE__);
    cgiouts("</td></tr>\n<tr>");
    for (const char* name : {"kit_id", "kit_descr", "kit_dsctab"})
        cgiout("<td class=\"FmTtl\" align=\"left\">%s</td>", ColumnTitle(m_item, name).c_str());
    // The fourth column is left-aligned, the figures after it right-aligned.
    for (const char* key : keys)
        cgiout("<td class=\"FmTtl\" align=\"%s\">%s</td>", key == keys[0] ? "left" : "right", Translated(key).c_str());
    cgiouts("</tr>\n");
}

void CReplenishmentReport::ArticleRow()
{
    const unsigned money = MoneyFlags();
    // One array feeds both the download and the HTML row, so the two cannot differ in order. The
    // figures are held as strings, each with a copy of its own text.
    const std::string figures[] = {fmtnum_Quantity(0, 0, m_salesQty), fmtnum_Money(money, 0, m_sales),
                                   fmtnum_Quantity(0, 0, m_so),       fmtnum_Quantity(0, 0, m_po),
                                   fmtnum_Quantity(0, 0, m_stock),    fmtnum_Quantity(0, 0, m_security),
                                   fmtnum_Quantity(0, 0, m_replenish), fmtnum_Money(fmtCalcDecimals, 0, m_cost),
                                   fmtnum_Money(money, 0, m_amount)};
    if (CAppStatus::IsDownloading()) {
        m_item.ExportData("kit_id", false);
        ExportText(strfmt("%s %s", m_kit.kit_descr, m_kit.kit_descr2), false, kSeparator);
        m_item.ExportData("kit_dsctab", false);
        for (const std::string& figure : figures)
            ExportText(figure.c_str(), false, kSeparator);
        cgiouts("\r\n");
        return;
    }
    ++m_nRow;
    // Alternates the row style: the counter is raised first, so the first article gets ln1 and the
    // second ln0.
    cgiout("<tr class=\"ln%u\"><td class=\"LstDat\" align=\"left\">", m_nRow % 2);
    ItemLinkBegin(m_item);
    cgiData(m_kit.kit_id);
    ItemLinkEnd();
    cgiouts("</td><td class=\"LstDat\" align=\"left\">");
    // An article without a family shows its description alone.
    if (*m_kit.kit_fam) {
        cgiData(m_kit.kit_fam);
        cgiouts(": ");
    }
    cgiData(m_kit.kit_descr);
    cgiout("</td><td class=\"LstDat\" align=\"left\">%ld</td>", m_kit.kit_dsctab);
    for (const std::string& figure : figures)
        cgiout("<td class=\"LstDat\" align=\"right\">%s</td>", figure.c_str());
    cgiouts("</tr>\n");
}
