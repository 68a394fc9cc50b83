// The sales and margin listings (33, 53) and the monthly sales and margin series (321, 51) of the
// projects, as pages and as ";" downloads.
#include "projectreports.h"
#include "entmoves.h"

#include "numfmt.h"

#include "params.h"
#include "paytypes.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using entmoves::ColumnTitle;
using entmoves::Translated;

constexpr char kSeparator = ';';
constexpr int kCells = 13;   // January to December, then the total

std::string Trimmed(const char* text)
{
    std::string value = text ? text : "";
    TrimWhiteSpace(value);
    return value;
}

// Writes the text as it stands, so callers pass HTML that is already escaped. An empty text
// becomes a non-breaking space, which keeps the cell from being left without content.
void Cell(const std::string& text, int span = 1, bool right = false, const char* cls = nullptr)
{
    cgiout("<td%s%s%s>%s</td>", cls ? strfmt(" class=\"%s\"", cls) : "", span > 1 ? strfmt(" colspan=\"%d\"", span) : "",
           right ? " align=\"right\"" : "", text.empty() ? "&nbsp;" : text.c_str());
}

void Field(const std::string& text, bool last = false) { ExportText(text.c_str(), last, kSeparator); }

}  // namespace

// ---- CProjectSalesListing -----------------------------------------------------------------------------------------

CProjectSalesListing::CProjectSalesListing() : m_pMoves(std::make_unique<entmoves::CPartyMoves>(m_Moves))
{
    m_Moves.SetDatabase(m_dbMoves);
    m_Series.Initialize('c');
    m_bDeliveriesAsSales = CParams::Restore("usr_DlvyOnSales") != 0;
    m_bOrdersAsSales = CParams::Restore("OrdersOnSales") != 0;
    SetListAll(true);
}

CProjectSalesListing::~CProjectSalesListing() = default;

// The total is built up while projects are fetched, and the heading is written at the first one
// with lines, so both have to start afresh with each opening of the cursor.
bool CProjectSalesListing::CursorOpen()
{
    m_bHeadWritten = false;
    m_Total = CDecimal();
    return CProjectBrowser::CursorOpen();
}

unsigned CProjectSalesListing::MoneyFlags() const { return m_bThousands ? static_cast<unsigned>(fmtThousandUnits) : 0u; }

std::string CProjectSalesListing::Figure(const CDecimal& amount) const { return fmtnum_Money(MoneyFlags(), 0, amount); }

// Asks in one query which of the projects have movements at all, then opens one cursor for their
// movements in the period. The list must not be empty, since it fills an IN clause.
void CProjectSalesListing::ReadBlock(const std::vector<long>& projects)
{
    m_BlockMoved.clear();
    std::string ids;
    for (long project : projects)
        AppendToList(ids, project);
    if (!m_dbMoves.Open("SELECT rfi, EXISTS(SELECT 1 FROM stk_mov WHERE kmv_prj=project_file.rfi) FROM project_file "
                        "WHERE rfi IN (%s)",
                        ids.c_str()))
        return;
    // The answers are gathered in a local map and taken over only once the read ended without
    // error; a half-read result never reaches m_BlockMoved.
    std::map<long, bool> read;
    while (m_dbMoves.Fetch())
        read[std::atol(m_dbMoves.GetColValue(1))] = std::atoi(m_dbMoves.GetColValue(2)) != 0;
    m_dbMoves.Close();
    if (m_dbMoves.Error())
        return;   // each project asks its own
    m_BlockMoved = std::move(read);
    // A block that fails to open leaves each project to read its own movements.
    m_pMoves->Block().Open('p', projects, 0, m_dtFrom, m_dtTo);
}

// Tests for movements of any date, not just those in the period. A project that passes may thus
// end up without lines, and ListRow then prints nothing for it.
bool CProjectSalesListing::HasMoves(long project)
{
    if (const auto read = m_BlockMoved.find(project); read != m_BlockMoved.end())
        return read->second;
    return m_dbMoves.ExistAny("stk_mov WHERE kmv_prj=%ld", project);
}

// The customer moves of the current project in the period that count as sales, with their amounts.
bool CProjectSalesListing::ReadMoves()
{
    m_Lines.clear();
    m_Subtotal = CDecimal();
    const long project = m_ProjectFile.GetInt("rfi");
    if (!m_pMoves->TakeFromBlock(project) && !m_pMoves->OpenOwn('p', project, 0, m_dtFrom, m_dtTo))
        return false;
    kmv_stru read{};
    while (m_pMoves->Next(project, read)) {
        Line line;
        line.move = read;
        const kmv_stru& move = line.move;
        bool counts = false;
        // Defined series decide alone which movements count. Without them it goes by the document
        // kind: B, N and T count if deliveries are taken as sales or kmv_chk is set, O only if
        // orders are, and other kinds, the empty one included, count.
        if (m_Series.IsDefined()) {
            counts = m_Series.Belongs(move.kmv_ser);
        } else {
            const char kind = move.kmv_doctype[0];
            const bool invoiced = move.kmv_chk[0] != '\0' && move.kmv_chk[0] != '0';
            counts = true;
            // The test against the null character is needed because strchr also finds the
            // terminator of its string, which would put an empty kind among B, N and T.
            if (kind != '\0' && std::strchr("BNT", kind))
                counts = m_bDeliveriesAsSales || invoiced;
            else if (kind == 'O')
                counts = m_bOrdersAsSales;
        }
        // Movements of type D, Q and S enter the list, D with its sign turned: amounts of 100 for
        // Q, 50 for S and 30 for D make a subtotal of 120.
        const char type = move.kmv_type[0];
        if (!counts || (type != 'D' && type != 'Q' && type != 'S'))
            continue;
        line.amount = entmoves::LineAmount(move, m_bMargin);
        if (type == 'D')
            line.amount = -line.amount;
        m_Subtotal += line.amount;
        m_Lines.push_back(line);
    }
    m_pMoves->Close();
    m_Total += m_Subtotal;
    return true;
}

// Goes on to the next project that has movements. The block has to be read before HasMoves is
// asked, which answers from it; projects without movements are passed over and never become a row.
bool CProjectSalesListing::CursorFetch(bool)
{
    std::vector<long> block;
    while (FetchAhead(block)) {
        if (!block.empty())
            ReadBlock(block);
        if (!HasMoves(m_ProjectFile.GetInt("rfi")))
            continue;
        ReadMoves();
        return true;
    }
    return false;
}

// Returns the number of movement lines, not of table rows. The heading waits for the first project
// with lines, so a report without sales writes neither heading nor total.
unsigned CProjectSalesListing::ListRow(unsigned code)
{
    if (code == lrEnd) {
        if (m_bHeadWritten)
            Total();
        return 0;
    }
    if (code != lrData || m_Lines.empty())
        return 0;
    if (!m_bHeadWritten) {
        m_bHeadWritten = true;
        Head();
    }
    ProjectRows();
    return static_cast<unsigned>(m_Lines.size());
}

// Lays out nine columns in both modes. The detail headings are five common ones, then price, cost
// and margin, or a price of double width and a discount, then the amount: 5+3+1 or 5+2+1+1.
void CProjectSalesListing::Head()
{
    m_ListTable.TableBegin("iLst", 100);
    m_ListTable.RowBegin();
    m_ListTable.CellBeginL(9, "LstHd");
    PrintListTitleAndControls(__FILE__, __LINE__);
    m_ListTable.CellEnd();
    m_ListTable.RowEnd();
    m_ListTable.RowBegin();
    m_ListTable.CellBeginL(7, "LstTtl");
    cgiout("<table class=\"gen-table\" width=\"100%%\"><tr><td width=\"20%%\">%s</td><td width=\"80%%\">%s</td></tr>"
           "</table>",
           ColumnTitle(m_ProjectFile, "prj_id").c_str(), ColumnTitle(m_ProjectFile, "prj_title").c_str());
    m_ListTable.CellEnd();
    if (m_bSummary) {
        Cell(Translated("_aAmount"), 2, true, "LstTtl");
        m_ListTable.RowEnd();
        m_ListTable.SetAlternatingRowColor(acAlternate);
        return;
    }
    Cell("", 2, false, "LstTtl");
    m_ListTable.RowEnd();
    m_ListTable.RowBegin();
    for (const char* column : {"kmv_ser", "kmv_dt_inv", "kmv_kit_id", "kmv_kit_descr", "kmv_qty"})
        Cell(ColumnTitle(m_Moves, column), 1, std::strcmp(column, "kmv_qty") == 0, "LstTtl");
    if (m_bMargin) {
        Cell(ColumnTitle(m_Moves, "kmv_up"), 1, true, "LstTtl");
        Cell(ColumnTitle(m_Moves, "kmv_uc"), 1, true, "LstTtl");
        Cell(Translated("_sMargin"), 1, true, "LstTtl");
    } else {
        Cell(ColumnTitle(m_Moves, "kmv_up"), 2, true, "LstTtl");
        Cell(Translated("_sDisc."), 1, true, "LstTtl");
    }
    Cell(Translated("_sAmount"), 1, true, "LstTtl");
    m_ListTable.RowEnd();
    m_ListTable.SetAlternatingRowColor(acAlternate);
}

// In summary mode a project is a single row with its subtotal. In detail it becomes a bold heading
// over its movements, and the subtotal moves to a closing row.
void CProjectSalesListing::ProjectRows()
{
    m_ListTable.RowBegin();
    const std::string id = HtmlEscaped(Trimmed(m_ProjectFile.GetStr("prj_id")).c_str());
    const std::string title = HtmlEscaped(Trimmed(m_ProjectFile.GetStr("prj_title")).c_str());
    const char* bold = m_bSummary ? "" : "<b>";
    const char* unbold = m_bSummary ? "" : "</b>";
    m_ListTable.CellBeginL(7);
    cgiout("<table class=\"gen-table\" width=\"100%%\"><tr><td width=\"20%%\">%s%s%s</td><td width=\"80%%\">%s%s%s</td>"
           "</tr></table>",
           bold, id.empty() ? "&nbsp;" : id.c_str(), unbold, bold, title.empty() ? "&nbsp;" : title.c_str(), unbold);
    m_ListTable.CellEnd();
    if (m_bSummary) {
        Cell(Figure(m_Subtotal), 2, true);
        m_ListTable.RowEnd();
        return;
    }
    Cell("", 2);
    m_ListTable.RowEnd();
    for (const Line& line : m_Lines) {
        const kmv_stru& move = line.move;
        m_ListTable.RowBegin();
        Cell(HtmlEscaped(Trimmed(move.kmv_ser).c_str()) + "&nbsp;" + HtmlEscaped(Trimmed(move.kmv_sqno).c_str()));
        Cell(move.kmv_dt_inv.FormatDate());
        Cell(HtmlEscaped(Trimmed(move.kmv_kit_id).c_str()));
        Cell(HtmlEscaped(Trimmed(move.kmv_kit_descr).c_str()));
        Cell(fmtnum_Quantity(0, 0, move.kmv_qty), 1, true);
        if (m_bMargin) {
            // The margin view shows the price from NetPrice and leaves the discount out, while the
            // other view shows kmv_up next to its discount.
            Cell(fmtnum_Money(0, 0, entmoves::NetPrice(move)), 1, true);
            Cell(fmtnum_Money(0, 0, move.kmv_uc), 1, true);
            Cell(entmoves::MarginPercent(move), 1, true);
        } else {
            Cell(fmtnum_Money(0, 0, move.kmv_up), 2, true);
            Cell(move.kmv_dsc.IsZero() ? "" : fmtnum_Money(0, 0, move.kmv_dsc), 1, true);
        }
        Cell(Figure(line.amount), 1, true);
        m_ListTable.RowEnd();
    }
    m_ListTable.SetAlternatingRowColor(acPlainRows);
    m_ListTable.RowBegin();
    Cell("", 7);
    Cell("<b>" + Figure(m_Subtotal) + "</b>", 2, true);
    m_ListTable.RowEnd();
    m_ListTable.SetAlternatingRowColor(acAlternate);
}

void CProjectSalesListing::Total()
{
    m_ListTable.SetAlternatingRowColor(acPlainRows);
    m_ListTable.RowBegin();
    Cell(Translated("_sTotal"), 7, true);
    Cell("<b>" + Figure(m_Total) + "</b>", 2, true);
    m_ListTable.RowEnd();
    m_ListTable.TableEnd();
}

// ---- CProjectSalesListingExport -----------------------------------------------------------------------------------

CProjectSalesListingExport::CProjectSalesListingExport() = default;

CProjectSalesListingExport::~CProjectSalesListingExport() = default;

// The titles have to match the fields of ProjectRows in number and order: code and title come
// first in both modes, then the amount alone in a summary or the titles of a movement in detail.
void CProjectSalesListingExport::Head()
{
    m_ProjectFile.ExportTitle("prj_id", false);
    if (m_bSummary) {
        m_ProjectFile.ExportTitle("prj_title", false);
        ExportString("_aAmount", true, kSeparator);
        return;
    }
    m_ProjectFile.ExportTitle("prj_title", false);
    entmoves::ExportMoveTitles(m_Moves, m_bMargin, true);
}

// Each movement repeats the project's code and title, so a record can be read without the ones
// before it. The record with the subtotal comes last, and in summary mode it is the only one.
void CProjectSalesListingExport::ProjectRows()
{
    const std::string id = m_ProjectFile.GetStr("prj_id");
    const std::string title = m_ProjectFile.GetStr("prj_title");
    if (!m_bSummary) {
        for (const Line& line : m_Lines) {
            const kmv_stru& move = line.move;
            Field(id);
            Field(title);
            Field(move.kmv_ser);
            Field(move.kmv_sqno);
            Field(move.kmv_dt_inv.FormatDate());
            Field(move.kmv_kit_id);
            Field(move.kmv_kit_descr);
            Field(fmtnum_Quantity(0, 0, move.kmv_qty));
            if (m_bMargin) {
                Field(fmtnum_Money(0, 0, entmoves::NetPrice(move)));
                Field(fmtnum_Money(0, 0, move.kmv_uc));
                Field(entmoves::MarginPercent(move));
            } else {
                Field(fmtnum_Money(0, 0, move.kmv_up));
                Field(move.kmv_dsc.IsZero() ? "" : fmtnum_Money(0, 0, move.kmv_dsc));
            }
            Field(Figure(line.amount), true);
        }
    }
    Field(id);
    Field(title);
    Field(Figure(m_Subtotal), true);
    cgiouts("\r\n");
}

void CProjectSalesListingExport::Total()
{
    ExportString("_sTotal", false, kSeparator);
    // Blank fields put the total under the amount column. A detail record has 12 fields with
    // margin and 11 without, so after the title come 10 or 9 blanks; a summary record has 3, hence
    // 1 blank.
    const int blanks = m_bSummary ? 1 : (m_bMargin ? 10 : 9);
    for (int field = 0; field < blanks; ++field)
        Field("");
    Field(Figure(m_Total), true);
}

// ---- CProjectAnnualSales ------------------------------------------------------------------------------------------

CProjectAnnualSales::CProjectAnnualSales() : m_Sales(etProject)
{
    // A project's rows are no rows of the project list: the whole report is one page.
    SetListAll(true);
}

CProjectAnnualSales::~CProjectAnnualSales() = default;

// Returns the report to the state before the first project: no rows waiting, empty totals and no
// block, so a second opening doesn't add to the first.
bool CProjectAnnualSales::CursorOpen()
{
    m_Sales.InitSalesSeries();
    m_Totals = RepRowStruct();
    m_nRow = m_nRows = 0;
    m_ProjectRows.clear();
    m_BlockRows.clear();
    m_bBlockRead = false;
    return CProjectBrowser::CursorOpen();
}

// The project number is 0 here because the projects come as a list. The result holds each
// project's rows along with its totals, which ProjectRows takes out one project at a time.
void CProjectAnnualSales::ReadBlock(const std::vector<long>& projects)
{
    m_Sales.SetParams(0, m_bSummary, m_dtFrom, m_dtTo, 1, m_sCurrency.c_str(), false);
    m_bBlockRead = m_Sales.ProcessBlock(projects, m_BlockRows);
}

// Fills m_ProjectRows and adds the project to m_Totals. True has to mean at least one row, since
// CursorFetch then reads row 0 without looking.
bool CProjectAnnualSales::ProjectRows(long project)
{
    m_ProjectRows.clear();
    if (m_bBlockRead) {
        const auto found = m_BlockRows.find(project);
        if (found == m_BlockRows.end())
            return false;
        // The swap takes the rows out of the block without copying them, so a project can be
        // served from it only once.
        m_ProjectRows.swap(found->second.first);
        m_Totals.Add(found->second.second);
        return !m_ProjectRows.empty();
    }
    // Reached only when the block couldn't be read. The existence test spares a full run of the
    // report for a project without movements.
    if (!m_dbExists.ExistAny("stk_mov WHERE kmv_prj=%ld", project))
        return false;
    m_Sales.SetParams(static_cast<uint32_t>(project), m_bSummary, m_dtFrom, m_dtTo, 1, m_sCurrency.c_str(), false);
    if (m_Sales.ProcessReport(m_Totals) == 0)
        return false;
    m_ProjectRows = m_Sales.GetData();
    return true;
}

// Serves the rows of the current project first and moves on when they are used up. m_nRow is the
// index after the current row: with three rows it goes 1, 2, 3, and the next call finds 3 < 3
// false and fetches another project. Zero means that there is no current row, which ListRow
// checks.
bool CProjectAnnualSales::CursorFetch(bool)
{
    if (m_nRow < m_nRows) {
        m_Row = m_ProjectRows[m_nRow++];
        return true;
    }
    m_nRow = m_nRows = 0;
    std::vector<long> block;
    while (FetchAhead(block)) {
        if (!block.empty())
            ReadBlock(block);
        if (!ProjectRows(m_ProjectFile.GetInt("rfi")))
            continue;
        m_nRows = static_cast<uint32_t>(m_ProjectRows.size());
        m_Row = m_ProjectRows[m_nRow++];
        return true;
    }
    return false;
}

// A zero gives an empty text in either unit, so months without sales stay blank on the page and in
// the download.
std::string CProjectAnnualSales::Figure(const RepRowStruct& row, int cell) const
{
    if (m_bByQty)
        return row.qty[cell].IsZero() ? "" : fmtnum_Quantity(0, 0, row.qty[cell]);
    if (row.amount[cell].IsZero())
        return "";
    return fmtnum_Money(m_bThousands ? static_cast<unsigned>(fmtThousandUnits) : 0u, 0, row.amount[cell]);
}

// Quantities have no currency, so the unit is added for amounts only: with EUR it reads (EUR), or
// (kEUR) in thousands.
std::string CProjectAnnualSales::TotalTitle() const
{
    std::string title = qvString2(nullptr, "_sTotal");
    if (!m_bByQty)
        title += std::string(" (") + (m_bThousands ? "k" : "") + m_sCurrency + ")";
    return title;
}

void CProjectAnnualSales::Head()
{
    m_bHeadWritten = true;
    m_ListTable.TableBegin("iLst", 100);
    m_ListTable.RowBegin();
    m_ListTable.CellBeginL(16, "LstHd");
    PrintListTitleAndControls(__FILE__, __LINE__);
    m_ListTable.CellEnd();
    m_ListTable.RowEnd();
    m_ListTable.RowBegin();
    Cell("", 3, false, "LstTtl");
    for (int month = 1; month <= 12; ++month)
        Cell(HtmlEscaped(GetMonthName(month, true)), 1, true, "LstTtl");
    Cell(HtmlEscaped(TotalTitle().c_str()), 1, true, "LstTtl");
    m_ListTable.RowEnd();
    m_ListTable.SetAlternatingRowColor(acAlternate);
}

unsigned CProjectAnnualSales::ListRow(unsigned code)
{
    if (code == lrEnd && m_bHeadWritten) {
        m_ListTable.RowBegin();
        cgiout("<td class=\"Oversize\" colspan=\"3\" align=\"center\">%s</td>", Translated("_sTotals").c_str());
        for (int cell = 0; cell < kCells; ++cell)
            Cell(Figure(m_Totals, cell), 1, true, "Oversize");
        m_ListTable.RowEnd();
        m_ListTable.TableEnd();
        return 0;
    }
    if (code != lrData || m_nRow == 0)
        return 0;
    if (!m_bHeadWritten)
        Head();
    const bool first = FirstRow();
    // The colour changes at a project's first row and is kept for the rest, which makes its rows
    // show as one group.
    m_ListTable.SetAlternatingRowColor(first ? acAlternateOn : acKeepColor);
    m_ListTable.RowBegin();
    const char* cls = first && m_nRows > 1 ? "Oversize" : nullptr;
    if (first) {
        Cell(HtmlEscaped(Trimmed(m_ProjectFile.GetStr("prj_id")).c_str()) + " - " +
                 HtmlEscaped(Trimmed(m_ProjectFile.GetStr("prj_title")).c_str()),
             3, false, cls);
    } else {
        // An indent and two cells, or an indent and one of double width, fill the three columns
        // that a first row takes as one.
        Cell("&nbsp;&nbsp;");
        if (m_bSummary) {
            Cell(HtmlEscaped(m_Row.code), 2, true);
        } else {
            Cell(HtmlEscaped(m_Row.code));
            Cell(HtmlEscaped(m_Row.name));
        }
    }
    for (int cell = 0; cell < kCells; ++cell)
        Cell(Figure(m_Row, cell), 1, true, cls);
    m_ListTable.RowEnd();
    return 1;
}

// ---- CProjectAnnualSalesExport ------------------------------------------------------------------------------------

CProjectAnnualSalesExport::CProjectAnnualSalesExport() = default;

CProjectAnnualSalesExport::~CProjectAnnualSalesExport() = default;

unsigned CProjectAnnualSalesExport::ListRow(unsigned code)
{
    if (code == lrEnd && m_bHeadWritten) {
        // The title and the blanks fill the columns before January: two in summary mode, four when
        // item and description have their own.
        ExportString("_sTotals", false, kSeparator);
        Field("");
        if (!m_bSummary) {
            Field("");
            Field("");
        }
        for (int cell = 0; cell < kCells; ++cell)
            Field(Figure(m_Totals, cell));
        cgiouts("\r\n");
        return 0;
    }
    if (code != lrData || m_nRow == 0)
        return 0;
    if (!m_bHeadWritten) {
        m_bHeadWritten = true;
        m_ProjectFile.ExportTitle("prj_id", false);
        m_ProjectFile.ExportTitle("prj_title", false);
        if (!m_bSummary) {
            ExportString("_sItem", false, kSeparator);
            ExportString("_sDescription", false, kSeparator);
        }
        for (int month = 1; month <= 12; ++month)
            Field(GetMonthName(month, true));
        Field(TotalTitle());
        cgiouts("\r\n");
    }
    // Outside summary mode a project's first row is its total: the download leaves it to the reader.
    if (!m_bSummary && FirstRow())
        return 1;
    // m_ProjectFile still stands on the project while its rows are served, since the cursor moves
    // on only after the last one.
    m_ProjectFile.ExportData("prj_id", false);
    m_ProjectFile.ExportData("prj_title", false);
    if (!m_bSummary) {
        Field(m_Row.code);
        Field(m_Row.name);
    }
    for (int cell = 0; cell < kCells; ++cell)
        Field(Figure(m_Row, cell));
    cgiouts("\r\n");
    return 1;
}

// ---- CProjectPendingOrders ----------------------------------------------------------------------------------------

CProjectPendingOrders::CProjectPendingOrders(unsigned code) : CEntPendingOrdersReport(code)
{
    m_Projects.State().SetState(modeReport);
}

CProjectPendingOrders::~CProjectPendingOrders() = default;

// The cursor is that of m_Projects; this class only passes its current project to the pending
// orders report as the party.
bool CProjectPendingOrders::CursorOpen() { return m_Projects.CursorOpen(); }

void CProjectPendingOrders::CursorClose() { m_Projects.CursorClose(); }

bool CProjectPendingOrders::NextParty()
{
    std::vector<long> block;
    if (!m_Projects.FetchAhead(block))
        return false;
    if (!block.empty())
        OnBlockRead(block);
    return true;
}

long CProjectPendingOrders::PartyRecord() { return m_Projects.Projects().GetInt("rfi"); }

std::string CProjectPendingOrders::PartyCode() { return HtmlEscaped(Trimmed(m_Projects.Projects().GetStr("prj_id")).c_str()); }

// The bold and unbold texts are joined as they are and may be empty but not null, since a null
// pointer can't be added to a std::string. Only the title is escaped.
std::string CProjectPendingOrders::PartyName(const char* bold, const char* unbold)
{
    return bold + HtmlEscaped(Trimmed(m_Projects.Projects().GetStr("prj_title")).c_str()) + unbold;
}
