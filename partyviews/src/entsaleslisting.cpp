// The sales and margin listing of customers and suppliers (codes 33 and 53): the page and the download.
#include "entsaleslisting.h"
#include "entmoves.h"

#include "numfmt.h"

#include "params.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"

#include <string>

namespace {

using entmoves::ColumnTitle;
using entmoves::Translated;

constexpr char kSeparator = ';';

// A nested table of two cells, 20 % and 80 %, as the entity heads of the listings draw them.
void TwoCells(const std::string& left, const std::string& right)
{
    // Both texts go into the page as they are, so callers must pass finished HTML; EntityHead
    // escapes its names first. The doubled percent signs print as single ones.
    cgiout("<table class=\"gen-table\" width=\"100%%\"><tr><td width=\"20%%\">%s</td><td width=\"80%%\">%s</td></tr>"
           "</table>",
           left.c_str(), right.c_str());
}

}  // namespace

CEntSalesListing::CEntSalesListing(unsigned code)
    : CEntMovesReport(true), m_nRepCode(code), m_pMoves(std::make_unique<entmoves::CPartyMoves>(m_Moves))
{
    // The movements get their database before any of them is opened.
    m_Moves.SetDatabase(m_dbMoves);
    entmoves::SalesRules rules;
    // The settings are read once per report. NextCounted rebuilds the rules from the two flags
    // kept here, so a further rule that Sign depends on must be kept and copied back as well.
    rules.Read();
    m_bDeliveriesAsSales = rules.deliveriesAsSales;
    m_bOrdersAsSales = rules.ordersAsSales;
    m_SalesSeries.Initialize(static_cast<char>(GetEntType()));
}

CEntSalesListing::~CEntSalesListing() = default;

// Fetches the movements of a whole block of entities together, for OpenMoves to take each entity's
// share from.
void CEntSalesListing::OnBlockRead(const std::vector<long>& rows)
{
    // A block that fails to open leaves each entity to read its own.
    m_pMoves->Block().Open(static_cast<char>(GetEntType()), rows, m_nSalesRep, m_dtStart, m_dtEnd);
}

// Tries the block first and runs a query for the single entity only when the block can't serve it.
// Dropping the held movement first keeps one entity's movement from showing up under the next.
bool CEntSalesListing::OpenMoves()
{
    m_bHeld = false;
    const long record = m_EntFile.GetInt("rfi");
    return m_pMoves->TakeFromBlock(record) ||
           m_pMoves->OpenOwn(static_cast<char>(GetEntType()), record, m_nSalesRep, m_dtStart, m_dtEnd);
}

void CEntSalesListing::CloseMoves() { m_pMoves->Close(); }

// Passes over movements whose sign is 0, which the rules leave out of the sales. The description
// is set only when a movement is returned.
bool CEntSalesListing::NextCounted(kmv_stru& move, int& sign, std::string& description)
{
    entmoves::SalesRules rules;
    rules.deliveriesAsSales = m_bDeliveriesAsSales;
    rules.ordersAsSales = m_bOrdersAsSales;
    // After CursorFetch has cleared the entity row this is 0, which asks for the movements without
    // entity.
    const long record = m_EntFile.GetInt("rfi");
    for (;;) {
        if (!m_pMoves->Next(record, move))
            return false;
        sign = rules.Sign(move, static_cast<char>(GetEntType()), m_SalesSeries);
        if (sign != 0) {
            description = entmoves::JoinedDescription(move, m_pMoves->Current());
            return true;
        }
    }
}

// Hands out the movement held by the counting pass once, then reads on. Without this the first
// movement of each entity would be missing, as the test for its existence has already consumed it.
bool CEntSalesListing::NextListed(kmv_stru& move, int& sign, std::string& description)
{
    if (m_bHeld) {
        m_bHeld = false;
        move = m_HeldMove;
        sign = m_nHeldSign;
        description = m_sHeldDescription;
        return true;
    }
    return NextCounted(move, sign, description);
}

// Works in two passes. With countOnly it opens the movements, holds the first that counts and
// returns 1 or 0; without it, it lists them and returns their number. The listing pass opens
// nothing itself, so it must follow a successful counting pass for the same entity.
unsigned CEntSalesListing::ListEntityMoves(bool countOnly)
{
    if (countOnly) {
        // Whether the entity has a movement that counts: the first is held for its listing.
        if (!OpenMoves())
            return 0;
        m_bHeld = NextCounted(m_HeldMove, m_nHeldSign, m_sHeldDescription);
        // An entity with movements keeps them open here; the listing pass closes them after its
        // last one.
        if (!m_bHeld)
            CloseMoves();
        return m_bHeld ? 1 : 0;
    }
    unsigned count = 0;
    kmv_stru move{};
    int sign = 0;
    std::string description;
    while (NextListed(move, sign, description)) {
        ++count;
        // The heads wait for the first movement, so that an entity without any leaves no trace.
        // EntityHead also resets the entity's total, so it must run before the amount is added.
        if (count == 1) {
            if (!m_bTableOpen)
                PageHead();
            EntityHead();
        }
        // With sign -1 an amount of 40 enters both totals as -40.
        const CDecimal amount = entmoves::LineAmount(move, m_bMargin) * CDecimal(sign);
        m_EntityTotal += amount;
        m_GrandTotal += amount;
        if (m_bSummary)
            continue;
        m_ListHtml.RowBegin();
        m_ListHtml.CellBeginL(1, "LstDat");
        cgiData(move.kmv_ser);
        cgiouts("&nbsp;");
        cgiData(move.kmv_sqno);
        m_ListHtml.CellEnd();
        TextCell(move.kmv_dt_inv.FormatDate());
        TextCell(move.kmv_kit_id);
        TextCell(description);
        NumberCell(fmtnum_Quantity(0, 0, move.kmv_qty * CDecimal(sign)));
        PriceCells(move, m_bMargin);
        NumberCell(fmtnum_Money(0, 0, amount));
        m_ListHtml.RowEnd();
    }
    CloseMoves();
    if (count == 0)
        return count;
    // In a summary EntityHead has left the row open after seven columns. This cell spans the other
    // two of the nine and closes the row.
    if (m_bSummary) {
        m_ListHtml.CellBeginR(2, "FmTot");
        cgiouts(fmtnum_Money(0, 0, m_EntityTotal));
        m_ListHtml.CellEnd();
        m_ListHtml.RowEnd();
    } else {
        TotalRow(7, "&nbsp;", {fmtnum_Money(0, 0, m_EntityTotal)});
    }
    return count;
}

void CEntSalesListing::PageHead()
{
    OpenTable(9);
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(7, "FmTtl");
    TwoCells(ColumnTitle(m_EntFile, "ent_id"), ColumnTitle(m_EntFile, "ent_name"));
    m_ListHtml.CellEnd();
    // When AmountTitle answers true, the detailed column titles are left out.
    if (AmountTitle("FmTtl", 2))
        return;
    const auto title = [&](const std::string& text, int span = 1, bool right = false) { TitleCell(text, span, right); };
    for (const char* column : {"kmv_ser", "kmv_dt_inv", "kmv_kit_id", "kmv_kit_descr"})
        title(ColumnTitle(m_Moves, column));
    title(ColumnTitle(m_Moves, "kmv_qty"), 1, true);
    PriceTitles(m_Moves, m_bMargin);
    m_ListHtml.RowEnd();
}

// Leaves the row open in a summary, for the total to follow on the same line, and closes it
// otherwise.
void CEntSalesListing::EntityHead()
{
    m_ListHtml.SetAlternatingRowColor(acPlainRows);
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(7);
    // Record 0 stands for the movements without entity, so there are no name fields to show.
    if (m_EntFile.GetInt("rfi") == 0) {
        TwoCells(Translated("_sOthers"), "&nbsp;");
    } else {
        std::string name = std::string(m_EntFile.GetStr("ent_name")) + " " + m_EntFile.GetStr("ent_name2");
        const std::string phone = m_EntFile.GetStr("ent_phone");
        if (!phone.empty())
            name += " / " + phone;
        const char* bold = m_bSummary ? "" : "<b>";
        const char* unbold = m_bSummary ? "" : "</b>";
        TwoCells(bold + HtmlEscaped(m_EntFile.GetStr("ent_id")) + unbold, bold + HtmlEscaped(name.c_str()) + unbold);
    }
    m_ListHtml.CellEnd();
    m_ListHtml.SetAlternatingRowColor(acAlternateOn);
    if (!m_bSummary) {
        m_ListHtml.CellBeginL(2);
        cgiouts("&nbsp;");
        m_ListHtml.CellEnd();
        m_ListHtml.RowEnd();
    }
    m_EntityTotal = CDecimal();
}

// Skips entities without a counted movement, so ListRow gets only rows that have something to
// list, with the first movement already held.
bool CEntSalesListing::CursorFetch(bool)
{
    while (CEntBrowser::CursorFetch(false))
        if (ListEntityMoves(true) != 0)
            return true;
    const char letter = static_cast<char>(GetEntType());
    // The movements without entity come last, and only when no criterion narrowed the entities.
    if ((letter == 'c' || letter == 's') && !m_bOthersDone && *m_EntFile.GetWhereClause() == '\0') {
        // Set before the attempt, so the extra row is tried once and the next call ends the
        // listing.
        m_bOthersDone = 1;
        // Clearing the row brings the record number to 0, which both the movement query and
        // EntityHead rely on.
        m_EntFile.RowClear();
        return ListEntityMoves(true) != 0;
    }
    return false;
}

unsigned CEntSalesListing::ListRow(unsigned code)
{
    if (code == lrData) {
        ListEntityMoves(false);
        return 0;
    }
    // Without any movement the table was never opened, and then there is neither a total nor a
    // table end to write.
    if (code == lrEnd && m_bTableOpen) {
        TotalRow(7, Translated("_sTotal"), {fmtnum_Money(0, 0, m_GrandTotal)});
        m_ListHtml.TableEnd();
    }
    return 0;
}

// ---- CEntSalesListingExport --------------------------------------------------------------------------------

CEntSalesListingExport::CEntSalesListingExport(unsigned code)
    : CEntSalesListing(code), m_Contact(nullptr, GetEntType())
{
    m_Contact.SetDatabase(m_dbContact);
}

CEntSalesListingExport::~CEntSalesListingExport() = default;

void CEntSalesListingExport::HeadLine()
{
    // A download has no table; the flag records here that the title line is written, and ListRow
    // tests it to write that line once and to allow the total.
    m_bTableOpen = 1;
    for (const char* column : {"ent_id", "ent_name", "ent_phone"})
        m_EntFile.ExportTitle(column, false);
    // The titles must keep the order in which ListRow and ContactFields write their values, with
    // one amount column replacing the movement columns in a summary.
    if (m_bSummary) {
        ExportString("_aAmount", false, kSeparator);
    } else {
        entmoves::ExportMoveTitles(m_Moves, m_bMargin != 0, false);
    }
    m_EntFile.ExportTitle("ent_email", false);
    m_Contact.ExportTitle("cnt_name", false);
    m_Contact.ExportTitle("cnt_email", false);
    cgiouts("\r\n");
}

// Ends the line as well, so it must come last on each one.
void CEntSalesListingExport::ContactFields()
{
    m_EntFile.ExportData("ent_email", false);
    m_Contact.ExportData("cnt_name", false);
    m_Contact.ExportData("cnt_email", false);
    cgiouts("\r\n");
}

// Takes the contact from the rows read with the block where there are any, and otherwise loads it
// by entity.
void CEntSalesListingExport::LoadContact()
{
    // The download's block read its entities' first contacts whole, in the table's column order.
    const long record = m_EntFile.GetInt("rfi");
    const RowParties* parties = record != 0 && WorksheetRows() ? PartiesOf(static_cast<unsigned long>(record)) : nullptr;
    if (!parties) {
        // Without a contact the row is cleared, or the previous entity's contact would be
        // repeated.
        if (record == 0 || !m_Contact.RowLoad(strfmt("cnt_ent=%ld", record)))
            m_Contact.RowClear();
        return;
    }
    // Only two columns are filled below, so the rest must not keep values from an earlier contact.
    m_Contact.RowClear();
    if (parties->contactRow.empty())
        return;
    size_t index = 0;
    for (CCol& column : m_Contacts.GetCols()) {
        if (index >= parties->contactRow.size())
            break;
        const std::string name = column.GetName();
        if (name == "cnt_name" || name == "cnt_email")
            if (CCol* own = m_Contact.GetCol(name.c_str()))
                own->ConvertColumnValue(parties->contactRow[index].c_str());
        // The values have no names and are matched by position, so the index must advance for
        // skipped columns too.
        ++index;
    }
}

unsigned CEntSalesListingExport::ListRow(unsigned code)
{
    const unsigned money = MoneyFlags();
    if (code == lrEnd && m_bTableOpen) {
        ExportString("_sTotal", false, kSeparator);
        // Puts the total under the amount column. A detailed line has nine fields up to the
        // quantity and two for prices, or three with margin, so 11 or 12 precede the amount; the
        // word for the total takes one, leaving 10 or 11. A summary has three before it, leaving
        // 2.
        const int empties = m_bSummary ? 2 : (m_bMargin ? 11 : 10);
        for (int i = 0; i < empties; ++i)
            ExportText("", false, kSeparator);
        ExportText(fmtnum_Money(money, 0, m_GrandTotal), false, kSeparator);
        for (int i = 0; i < 3; ++i)
            ExportText("", false, kSeparator);
        cgiouts("\r\n");
        return 0;
    }
    if (code != lrData)
        return 0;
    // Loaded once per entity, ahead of the loop, because each line ends with the contact.
    LoadContact();
    const std::string names = std::string(m_EntFile.GetStr("ent_name")) + " " + m_EntFile.GetStr("ent_name2");
    unsigned lines = 0;
    unsigned counted = 0;
    kmv_stru move{};
    int sign = 0;
    std::string description;
    // EntityHead does this on the page, but it isn't called for the download.
    m_EntityTotal = CDecimal();
    while (NextListed(move, sign, description)) {
        ++counted;
        if (!m_bTableOpen)
            HeadLine();
        const CDecimal amount = entmoves::LineAmount(move, m_bMargin) * CDecimal(sign);
        m_EntityTotal += amount;
        m_GrandTotal += amount;
        if (m_bSummary)
            continue;
        // Five movements give five lines in detail but one in a summary, so lines written and
        // movements counted are kept apart.
        ++lines;
        m_EntFile.ExportData("ent_id", false);
        ExportText(names.c_str(), false, kSeparator);
        m_EntFile.ExportData("ent_phone", false);
        ExportText(move.kmv_ser, false, kSeparator);
        ExportText(move.kmv_sqno, false, kSeparator);
        ExportText(move.kmv_dt_inv.FormatDate(), false, kSeparator);
        ExportText(move.kmv_kit_id, false, kSeparator);
        ExportText(description.c_str(), false, kSeparator);
        ExportText(fmtnum_Quantity(0, 0, move.kmv_qty * CDecimal(sign)), false, kSeparator);
        if (m_bMargin) {
            ExportText(fmtnum_Money(money, 0, entmoves::NetPrice(move)), false, kSeparator);
            ExportText(fmtnum_Money(money, 0, move.kmv_uc), false, kSeparator);
            ExportText(entmoves::MarginPercent(move).c_str(), false, kSeparator);
        } else {
            ExportText(fmtnum_Money(money | fmtCalcDecimals, 0, move.kmv_up), false, kSeparator);
            // A zero discount is written as an empty field.
            ExportText(move.kmv_dsc.IsZero() ? "" : fmtnum_Decimals(0, 2, 0, move.kmv_dsc), false, kSeparator);
        }
        ExportText(fmtnum_Money(money, 0, amount), false, kSeparator);
        ContactFields();
    }
    CloseMoves();
    // The count, not the total, decides: movements that cancel out to 0 still get their summary
    // line.
    if (m_bSummary && counted != 0) {
        ++lines;
        m_EntFile.ExportData("ent_id", false);
        ExportText(names.c_str(), false, kSeparator);
        m_EntFile.ExportData("ent_phone", false);
        ExportText(fmtnum_Money(money, 0, m_EntityTotal), false, kSeparator);
        ContactFields();
    }
    return lines;
}
