// The pending orders and consignments of the entity modules (codes 233 and 236).
#include "entpendingorders.h"
#include "entmoves.h"

#include "numfmt.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"

#include <cctype>
#include <string>

namespace {

using entmoves::ColumnTitle;
using entmoves::Translated;

// A stored document type code fit for a link: a capital letter and a document letter.
bool IsDocumentCode(const char* code)
{
    // The tests run left to right: isupper fails on the terminator, so an empty code stops at the
    // first one, and the last refuses a code longer than two characters. The cast is needed
    // because isupper is undefined for negative char values.
    return std::isupper(static_cast<unsigned char>(code[0])) && entmoves::IsDocumentLetter(code[1]) && code[2] == '\0';
}

}  // namespace

CEntPendingOrdersReport::CEntPendingOrdersReport(unsigned code)
    : CEntMovesReport(true), m_nRepCode(code), m_pMoves(std::make_unique<entmoves::CPartyMoves>(m_Moves))
{
    // The movements use a database object of their own, so AcceptMove and MoveRow can query
    // through m_dbLines while the movement cursor is still open.
    m_Moves.SetDatabase(m_dbMoves);
    // Code 236 gives consignments and any other code gives orders; AcceptMove and PageHead branch
    // on this flag.
    m_bConsignments = code == 236;
}

CEntPendingOrdersReport::~CEntPendingOrdersReport() = default;

// The document letter of the movements the report reads: a supplier's own, else the customers'
// (projects, representatives and departments read customer movements).
char CEntPendingOrdersReport::LineLetter() const { return GetEntType() == etSupplier ? 's' : 'c'; }

// Reads the movements of a whole block of parties in one go; OpenMoves then takes each party's
// share from it. The companion expressions must be the same as those in OpenMoves, because
// CompanionValue finds them by place whichever way the rows were read.
void CEntPendingOrdersReport::OnBlockRead(const std::vector<long>& rows)
{
    std::vector<std::string> expressions;
    std::string join;
    entmoves::DocLineCompanions(LineLetter(), expressions, join);
    // A block that fails to open leaves each party to read its own.
    m_pMoves->Block().Open(static_cast<char>(GetEntType()), rows, 0, m_dtStart, m_dtEnd, false, expressions, join);
}

// Tries the share of the block first and falls back to a query for this party alone, with the same
// period and companions, so the fetching code need not know which source is in use.
bool CEntPendingOrdersReport::OpenMoves(long party)
{
    if (m_pMoves->TakeFromBlock(party))
        return true;
    std::vector<std::string> expressions;
    std::string join;
    entmoves::DocLineCompanions(LineLetter(), expressions, join);
    return m_pMoves->OpenOwn(static_cast<char>(GetEntType()), party, 0, m_dtStart, m_dtEnd, false, expressions, join);
}

bool CEntPendingOrdersReport::FetchMove() { return m_pMoves->Next(PartyRecord(), m_Move); }

void CEntPendingOrdersReport::CloseMoves() { m_pMoves->Close(); }

CStockMove& CEntPendingOrdersReport::CurrentMoves() { return m_pMoves->Current(); }

namespace {

// The places of the document line's companions, after the article's three.
constexpr size_t kLineRecord = 3;
// These places must follow the order in which DocLineCompanions lists its expressions. AcceptMove
// takes an empty kLineHead, and MoveRow an empty kLineRecord, to mean that no document line came
// with the movement.
constexpr size_t kLineQty = 4;
constexpr size_t kLineServed = 5;
constexpr size_t kLineHead = 6;
constexpr size_t kLineState = 7;

}  // namespace

// Decides whether a fetched movement belongs in the report and, for consignments, turns kmv_qty
// into what is still pending. The change is made in place, so it must run once per fetch: a second
// call would subtract the served quantity twice.
bool CEntPendingOrdersReport::AcceptMove()
{
    const char type = m_Move.kmv_type[0];
    const bool supplier = GetEntType() == etSupplier;
    // One movement type per report and side: consignments are B for a supplier and Q otherwise,
    // orders are C for a supplier and P otherwise.
    const char wanted = m_bConsignments ? (supplier ? 'B' : 'Q') : (supplier ? 'C' : 'P');
    if (type != wanted)
        return false;
    const char letter = m_Move.kmv_ety[0];
    if (m_bConsignments && letter == LineLetter()) {
        // The line and its document were read with the movement.
        CStockMove& moves = CurrentMoves();
        // With no document head the quantity stays as the movement has it. With one, a quantity of
        // 10 with 4 served becomes 6, and 10 with 10 served becomes zero.
        if (*moves.CompanionValue(kLineHead) != '\0') {
            // State 1 leaves nothing pending whatever was served; the zero makes the final test
            // drop the movement.
            if (moves.CompanionValue(kLineState)[0] == '1')
                m_Move.kmv_qty = CDecimal();
            else
                m_Move.kmv_qty = m_Move.kmv_qty - CDecimal(moves.CompanionValue(kLineServed));
        }
    } else if (m_bConsignments && entmoves::IsDocumentLetter(letter) &&
               m_dbLines.Open("SELECT dhd_s_stt, dit_s_qty FROM doc_%c_dit, doc_%c_dhd WHERE doc_%c_dit.rfi=%ld AND "
                              "doc_%c_dhd.rfi=dit_dhd",
                              letter, letter, letter, m_Move.kmv_dit, letter)) {
        // A line of another document letter was not joined to the movement, so it takes a query of
        // its own, with the same rule. If no row comes back, the quantity is left alone.
        if (m_dbLines.Fetch()) {
            if (m_dbLines.GetColValue(1)[0] == '1')
                m_Move.kmv_qty = CDecimal();
            else
                m_Move.kmv_qty = m_Move.kmv_qty - CDecimal(m_dbLines.GetColValue(2));
        }
        m_dbLines.Close();
    }
    // Orders reach this test with the quantity they were fetched with, since the branches above
    // apply to consignments alone.
    return !m_Move.kmv_qty.IsZero();
}

// Hands out one list row per call: a movement or a party's total. m_bMoveOut says that the last
// call gave a movement and its cursor is still open. A party with two accepted movements takes
// three calls: first movement with m_bEntityStart set, second movement, total. A party with none
// gives no row.
bool CEntPendingOrdersReport::CursorFetch(bool)
{
    if (m_bMoveOut) {
        m_bEntityStart = 0;
        m_bMoveOut = 0;
        while (FetchMove()) {
            if (AcceptMove()) {
                ++m_nEntityMoves;
                m_bMoveOut = 1;
                return true;
            }
        }
        // The next party is not fetched yet, so the total row still belongs to the party whose
        // movements have just ended.
        CloseMoves();
        if (m_nEntityMoves != 0) {
            m_bEntityTotal = 1;
            return true;
        }
    }
    while (NextParty()) {
        m_nEntityMoves = 0;
        // Must be cleared before a movement is returned, or ListRow would print it as the previous
        // party's total.
        m_bEntityTotal = 0;
        if (!OpenMoves(PartyRecord()))
            continue;
        while (FetchMove()) {
            if (AcceptMove()) {
                ++m_nEntityMoves;
                m_bEntityStart = 1;
                m_bMoveOut = 1;
                return true;
            }
        }
        CloseMoves();
    }
    return false;
}

// Draws what CursorFetch has just left in the members. The table is opened by the first data row,
// so a report without rows prints neither headings nor a grand total.
unsigned CEntPendingOrdersReport::ListRow(unsigned code)
{
    if (code == lrEnd && m_bTableOpen) {
        TotalRow(7, Translated("_sTotal"), {strfmt("<b>%s</b>", fmtnum_Money(MoneyFlags(), 0, m_GrandTotal))});
        m_ListHtml.TableEnd();
        return 0;
    }
    if (code != lrData)
        return 0;
    if (!m_bTableOpen)
        PageHead();
    // Tested before anything else because a total row brings no new movement: m_Move must not be
    // added to the totals here.
    if (m_bEntityTotal) {
        // In a summary EntityHead has left the row open after seven columns; these two complete
        // the nine and close it.
        if (m_bSummary) {
            m_ListHtml.CellBeginR(2, "FmTot");
            cgiouts(fmtnum_Money(MoneyFlags(), 0, m_EntityTotal));
            m_ListHtml.CellEnd();
            m_ListHtml.RowEnd();
        } else {
            TotalRow(7, "&nbsp;", {strfmt("<b>%s</b>", fmtnum_Money(MoneyFlags(), 0, m_EntityTotal))});
        }
        return 1;
    }
    // Has to come before the sums below, since EntityHead sets m_EntityTotal back to zero.
    if (m_bEntityStart)
        EntityHead();
    // The value is that of the pending quantity: 6 left at a net price of 2.50 add 15.00 to both
    // totals, in a summary too, where the movement itself is not printed.
    const CDecimal value = m_Move.kmv_qty * entmoves::NetPrice(m_Move);
    m_EntityTotal += value;
    m_GrandTotal += value;
    if (!m_bSummary)
        MoveRow(value);
    return 1;
}

void CEntPendingOrdersReport::PageHead()
{
    OpenTable(9);
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(6, "LstTtl");
    cgiout("<table class=\"gen-table\" width=\"100%%\"><tr><td class=\"LstHd1\" width=\"20%%\">%s</td>"
           "<td class=\"LstHd1\" width=\"80%%\">%s / %s</td></tr></table>",
           ColumnTitle(m_EntFile, "ent_id").c_str(), ColumnTitle(m_EntFile, "ent_name").c_str(),
           Translated("_sTel").c_str());
    m_ListHtml.CellEnd();
    // The party heading spans six columns and the amount title three, which makes the nine of the
    // table. When AmountTitle returns true, the row of column titles is left out.
    if (AmountTitle("LstTtl", 3))
        return;
    const auto title = [&](const std::string& text, bool right) { TitleCell(text, 1, right); };
    for (const char* column : {"kmv_ser", "kmv_dt_inv", "kmv_kit_id", "kmv_kit_descr"})
        title(ColumnTitle(m_Moves, column), false);
    // The quantity column is narrow: four characters of the word, padded when it is shorter.
    title(HtmlEscaped(strfmt("%-4.4s", qvString2(nullptr, m_bConsignments ? "_sConsignments" : "_sOrders"))), true);
    title(Translated("_sPend"), true);
    title(ColumnTitle(m_Moves, "kmv_up"), true);
    title(Translated("_sDisc."), true);
    title(Translated("_sAmount"), true);
    m_ListHtml.RowEnd();
}

std::string CEntPendingOrdersReport::PartyCode() { return HtmlEscaped(m_EntFile.GetStr("ent_id")); }

// Joins both names and then the phones that are filled in, with " / " between them. Each part is
// escaped and wrapped in the given tags separately, so the slashes stay outside the bold.
std::string CEntPendingOrdersReport::PartyName(const char* bold, const char* unbold)
{
    std::string name = bold + HtmlEscaped((std::string(m_EntFile.GetStr("ent_name")) + " " +
                                           m_EntFile.GetStr("ent_name2")).c_str()) + unbold;
    for (const char* column : {"ent_phone", "ent_phone2", "ent_mobile"}) {
        const std::string phone = m_EntFile.GetStr(column);
        if (!phone.empty())
            name += " / " + (bold + HtmlEscaped(phone.c_str()) + unbold);
    }
    return name;
}

void CEntPendingOrdersReport::EntityHead()
{
    // The party's heading is drawn as a plain row; alternating colours are switched on again below
    // for the movements that follow.
    if (!m_bSummary)
        m_ListHtml.SetAlternatingRowColor(acPlainRows);
    const char* bold = m_bSummary ? "" : "<b>";
    const char* unbold = m_bSummary ? "" : "</b>";
    const std::string name = PartyName(bold, unbold);
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(7);
    cgiout("<table class=\"gen-table\" width=\"100%%\"><tr><td width=\"20%%\">%s%s%s</td><td width=\"80%%\">%s</td>"
           "</tr></table>",
           bold, PartyCode().c_str(), unbold, name.c_str());
    m_ListHtml.CellEnd();
    // A summary stops here with the row still open, and ListRow adds the total to it when the
    // party ends.
    if (!m_bSummary) {
        m_ListHtml.CellBeginL(2);
        cgiouts("&nbsp;");
        m_ListHtml.CellEnd();
        m_ListHtml.RowEnd();
        m_ListHtml.SetAlternatingRowColor(acAlternateOn);
    }
    m_EntityTotal = CDecimal();
}

void CEntPendingOrdersReport::MoveRow(const CDecimal& value)
{
    // Stays zero when the document line cannot be found, so the row still shows its pending
    // quantity.
    CDecimal ordered;
    const char letter = m_Move.kmv_ety[0];
    CStockMove& moves = CurrentMoves();
    if (letter == LineLetter()) {
        if (*moves.CompanionValue(kLineRecord) != '\0')
            ordered = CDecimal(moves.CompanionValue(kLineQty));
    } else if (entmoves::IsDocumentLetter(letter) &&
               m_dbLines.Open("SELECT dit_qty FROM doc_%c_dit WHERE rfi=%ld", letter, m_Move.kmv_dit)) {
        if (m_dbLines.Fetch())
            ordered = CDecimal(m_dbLines.GetColValue(1));
        m_dbLines.Close();
    }
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(1, "LstDat");
    // A printed page gets plain text, as does a movement whose stored type code does not have the
    // two-letter form.
    const bool link = !CAppStatus::IsPrinting() && IsDocumentCode(m_Move.kmv_doctype);
    if (link) {
        const std::string query =
            BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%ld", m_Move.kmv_doctype, m_Move.kmv_dhd);
        cgiout("<a class=\"iLnk\" href=\"#\" onclick=\"javascript: return qvWindow('%s');\">",
               ScriptStringInAttribute(query.c_str()).c_str());
    }
    cgiData(m_Move.kmv_ser);
    cgiouts("&nbsp;");
    cgiData(m_Move.kmv_sqno);
    if (link)
        cgiouts("</a>");
    m_ListHtml.CellEnd();
    TextCell(m_Move.kmv_dt_inv.FormatDate());
    TextCell(m_Move.kmv_kit_id);
    TextCell(entmoves::JoinedDescription(m_Move, moves));
    NumberCell(fmtnum_Quantity(0, 0, ordered));
    // AcceptMove has already reduced this one, so a consignment of 10 with 4 served shows 10 in
    // the cell before and 6 here.
    NumberCell(fmtnum_Quantity(0, 0, m_Move.kmv_qty));
    NumberCell(fmtnum_Money(MoneyFlags() | fmtCalcDecimals, 0, m_Move.kmv_up));
    NumberCell(m_Move.kmv_dsc.IsZero() ? "&nbsp;" : fmtnum_Decimals(0, 2, 0, m_Move.kmv_dsc));
    NumberCell(fmtnum_Money(MoneyFlags(), 0, value));
    m_ListHtml.RowEnd();
}
