// The monthly sales, purchase and margin series of the entity modules (codes 321 and 51).
#include "entannualsales.h"
#include "entmoves.h"

#include "numfmt.h"

#include "paytypes.h"

#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"

#include <string>

namespace {

using entmoves::Translated;

// Shared by the fields of the export below, so that titles, rows and totals split into the same
// columns.
constexpr char kSeparator = ';';
constexpr int kCells = 13;   // January to December, then the total

}  // namespace

CEntAnnualSales::CEntAnnualSales() : m_Sales(GetEntType())
{
    // An entity's rows are no rows of the entity list: the whole report is one page.
    SetListAll(true);
}

CEntAnnualSales::~CEntAnnualSales() = default;

bool CEntAnnualSales::RunReport()
{
    // The series has to be set up before Run, because the fetching below it starts reading sales
    // through m_Sales.
    m_Sales.InitSalesSeries();
    return Run();
}

void CEntAnnualSales::SetReport(const std::string& title, bool thousands, const std::string& currency)
{
    // Call this before SetDates, which builds the list title from the report title and currency
    // stored here.
    m_sReportTitle = title;
    m_bThousands = thousands;
    m_bInThousands = thousands;
    m_sCurrency = currency;
    m_sCurrencyCode = currency;
}

void CEntAnnualSales::SetDates(const CMyDateTime& from, const CMyDateTime& to)
{
    m_dtStart = from;
    m_dtEnd = to;
    std::string title = m_sReportTitle + " - ";
    // A result of 0 means that no sales rep restricts the report, and the title then leaves out
    // the name.
    const long rep = entmoves::ChosenSalesRep(m_bOwnCustomersOnly, m_nSalesRep);
    if (rep != 0) {
        std::string name = SelectString("SELECT ent_name FROM ent_r_ent WHERE rfi=%ld", rep);
        TrimWhiteSpace(name);
        title += std::string(Text("_sSales_Rep")) + " " + name + " - ";
    }
    title += Text("_sFrom");
    title += strfmt(" %s %s", m_dtStart.FormatDate(), Text("_sto"));
    title += strfmt(" %s", m_dtEnd.FormatDate());
    title += strfmt(" (%s)", m_sCurrencyCode.c_str());
    // The title is put together as plain text and escaped once as a whole, since it contains a
    // name from the database.
    SetListTitle(HtmlEscaped(title.c_str()).c_str());
}

bool CEntAnnualSales::RunSeries(long record)
{
    // Reads the series of a single record; CursorFetch passes 0 for the movements without entity.
    // False means no rows, and the current row is then left untouched.
    m_Sales.SetParams(static_cast<uint32_t>(record), m_bSummary, m_dtStart, m_dtEnd, 1, m_sCurrencyCode.c_str(),
                      false);
    if (m_Sales.ProcessReport(m_Totals) == 0)
        return false;
    m_EntityRows = m_Sales.GetData();
    FirstRow();
    return true;
}

void CEntAnnualSales::OnBlockRead(const std::vector<long>& rows)
{
    // Reads the series of a whole block of entities at once and keeps them by record number for
    // TakeBlockRows. The record parameter is 0 because the numbers come in the list. If
    // ProcessBlock returns false, CursorFetch goes back to one query per entity.
    m_Sales.SetParams(0, m_bSummary, m_dtStart, m_dtEnd, 1, m_sCurrencyCode.c_str(), false);
    m_bBlockRead = m_Sales.ProcessBlock(rows, m_BlockRows);
}

bool CEntAnnualSales::TakeBlockRows(long record)
{
    const auto found = m_BlockRows.find(record);
    if (found == m_BlockRows.end() || found->second.first.empty())
        return false;
    // Swapping avoids copying the rows, but leaves the previous entity's rows in the map entry, so
    // a record can be taken just once for each block read.
    m_EntityRows.swap(found->second.first);
    // The block result carries each entity's totals separately; they join the grand total only
    // when the entity is really listed.
    m_Totals.Add(found->second.second);
    FirstRow();
    return true;
}

void CEntAnnualSales::FirstRow()
{
    // Expects at least one row, as it reads element 0 at once. Afterwards m_nNextRow is 1, which
    // is how ListRow recognises the first row of an entity.
    m_nRows = static_cast<uint32_t>(m_EntityRows.size());
    m_nNextRow = 0;
    m_Row = m_EntityRows[m_nNextRow++];
    m_bRowReady = 1;
}

bool CEntAnnualSales::CursorFetch(bool)
{
    // One fetch gives one report row, not one entity. An entity with three rows is found by one
    // call, the next two calls return its second and third rows, and the call after that moves on
    // to the next entity.
    if (m_nNextRow < m_nRows) {
        m_Row = m_EntityRows[m_nNextRow++];
        return true;
    }
    m_nRows = m_nNextRow = 0;
    const char letter = static_cast<char>(GetEntType());
    while (CEntBrowser::CursorFetch(false)) {
        const long record = m_EntFile.GetInt("rfi");
        // With a block read, an entity missing from the map has nothing to show and is skipped
        // without a further query.
        if (m_bBlockRead) {
            if (TakeBlockRows(record))
                return true;
            continue;
        }
        // A quick look for any movement spares entities without one the full series query. The
        // column searched depends on the kind: reps are matched by kmv_srep on customer movements,
        // 'p' by kmv_prj, the others by kind and number. A letter outside these is skipped.
        bool any = false;
        if (letter == 'r')
            any = m_dbExists.ExistAny("stk_mov WHERE kmv_srep=%ld AND kmv_ety='%c'", record, 'c');
        else if (letter == 'p')
            any = m_dbExists.ExistAny("stk_mov WHERE kmv_prj=%ld", record);
        else if (entmoves::IsEntityLetter(letter))
            any = m_dbExists.ExistAny("stk_mov WHERE kmv_ety='%c' AND kmv_ent=%ld", letter, record);
        if (any && RunSeries(record))
            return true;
    }
    // The movements without entity come last, and only when no criterion narrowed the entities.
    if ((letter == 'c' || letter == 's') && !m_bOthersDone && *m_EntFile.GetWhereClause() == '\0') {
        // Set before the query, so this part runs once even if it finds nothing.
        m_bOthersDone = 1;
        // Clears the fields of the last entity, which the row would otherwise still carry.
        m_EntFile.RowClear();
        return RunSeries(0);
    }
    return false;
}

std::string CEntAnnualSales::Figure(const RepRowStruct& row, int cell) const
{
    // A zero gives an empty string in either unit, and each caller decides how to show it: a space
    // in the HTML table, an empty field in the export. Cells 0 to 11 are the months and 12 is the
    // total.
    if (m_bInUnits)
        return row.qty[cell].IsZero() ? "" : fmtnum_Quantity(0, 0, row.qty[cell]);
    if (row.amount[cell].IsZero())
        return "";
    return fmtnum_Money(m_bInThousands ? static_cast<unsigned>(fmtThousandUnits) : 0u, 0, row.amount[cell]);
}

std::string CEntAnnualSales::TotalTitle() const
{
    std::string title = Text("_sTotal");
    // Quantities have no currency, so the suffix is left out for them. With EUR in thousands it
    // reads " (kEUR)".
    if (!m_bInUnits)
        title += std::string(" (") + (m_bInThousands ? "k" : "") + m_sCurrencyCode + ")";
    return title;
}

void CEntAnnualSales::Head()
{
    // Written with the first data row, not in advance, so a report without rows has no table; the
    // flag also tells the end call whether there is a table to close.
    m_bHeadWritten = 1;
    m_ListHtml.TableBegin("iLst", 100);
    m_ListHtml.RowBegin();
    // The title spans the whole table: 3 leading columns, 12 months and the total make 16.
    m_ListHtml.CellBeginL(16, "LstHd");
    PrintListTitleAndControls(__FILE__, __LINE__);
    m_ListHtml.CellEnd();
    m_ListHtml.RowEnd();
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(3, "LstTtl");
    cgiouts("&nbsp;");
    m_ListHtml.CellEnd();
    for (int month = 1; month <= 12; ++month) {
        m_ListHtml.CellBeginR(1, "LstTtl");
        cgiouts(HtmlEscaped(GetMonthName(month, true)).c_str());
        m_ListHtml.CellEnd();
    }
    m_ListHtml.CellBeginR(1, "LstTtl");
    cgiouts(HtmlEscaped(TotalTitle().c_str()).c_str());
    m_ListHtml.CellEnd();
    m_ListHtml.RowEnd();
    m_ListHtml.SetAlternatingRowColor(acAlternate);
}

unsigned CEntAnnualSales::ListRow(unsigned code)
{
    // The totals row and the closing tag depend on the headings having been written. Without any
    // data row the end call falls through and returns 0.
    if (code == lrEnd && m_bHeadWritten) {
        m_ListHtml.RowBegin();
        m_ListHtml.CellBeginC(3, "Oversize");
        cgiouts(Translated("_sTotals").c_str());
        m_ListHtml.CellEnd();
        for (int cell = 0; cell < kCells; ++cell) {
            const std::string figure = Figure(m_Totals, cell);
            m_ListHtml.CellBeginR(1, "Oversize");
            cgiouts(figure.empty() ? "&nbsp;" : figure.c_str());
            m_ListHtml.CellEnd();
        }
        m_ListHtml.RowEnd();
        m_ListHtml.TableEnd();
        return 0;
    }
    if (code != lrData || !m_bRowReady)
        return 0;
    if (!m_bHeadWritten)
        Head();
    const bool first = m_nNextRow == 1;
    // The colour changes at an entity's first row and is kept for the rest, so that all rows of
    // one entity stand out as a group.
    m_ListHtml.SetAlternatingRowColor(first ? acAlternateOn : acKeepColor);
    m_ListHtml.RowBegin();
    // The first row is emphasised as a heading only if detail rows follow; an entity with a single
    // row looks like ordinary data.
    const char* cls = first && m_nRows > 1 ? "Oversize" : nullptr;
    if (first) {
        // The row without entity has no record to link to, so a label takes the place of the
        // linked code and name.
        if (OthersRow()) {
            m_ListHtml.CellBeginL(1, cls);
            cgiouts("&nbsp;");
            m_ListHtml.CellEnd();
            m_ListHtml.CellBeginL(1, cls);
            cgiout("(%s)", Translated("_sOthers").c_str());
            m_ListHtml.CellEnd();
        } else {
            m_ListHtml.CellBeginL(1, cls);
            EntityLinkBegin(nullptr);
            cgiData(m_EntFile.GetStr("ent_id"));
            cgiouts("</a>");
            m_ListHtml.CellEnd();
            m_ListHtml.CellBeginL(1, cls);
            EntityLinkBegin(nullptr);
            cgiData((std::string(m_EntFile.GetStr("ent_name")) + " " + m_EntFile.GetStr("ent_name2")).c_str());
            cgiouts("</a>");
            m_ListHtml.CellEnd();
        }
        m_ListHtml.CellBeginR(1);
        cgiData(m_Row.code);
        m_ListHtml.CellEnd();
    } else if (m_bSummary) {
        // Each branch fills exactly three leading columns, here as 2 + 1, so the month figures
        // stay under their headings.
        m_ListHtml.CellBeginL(2);
        cgiouts("&nbsp;");
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginR(1);
        cgiData(m_Row.code);
        m_ListHtml.CellEnd();
    } else {
        m_ListHtml.CellBeginL(1);
        cgiouts("&nbsp;");
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(1);
        cgiData(m_Row.code);
        m_ListHtml.CellEnd();
        m_ListHtml.CellBeginL(1);
        cgiData(m_Row.name);
        m_ListHtml.CellEnd();
    }
    for (int cell = 0; cell < kCells; ++cell) {
        const std::string figure = Figure(m_Row, cell);
        m_ListHtml.CellBeginR(1, cls);
        cgiouts(figure.empty() ? "&nbsp;" : figure.c_str());
        m_ListHtml.CellEnd();
    }
    m_ListHtml.RowEnd();
    return 1;
}

// ---- CEntAnnualSalesExport -----------------------------------------------------------------------------------

CEntAnnualSalesExport::CEntAnnualSalesExport() = default;

CEntAnnualSalesExport::~CEntAnnualSalesExport() = default;

unsigned CEntAnnualSalesExport::ListRow(unsigned code)
{
    // Uses the same fetching and totals as the HTML list and replaces just the output. A return of
    // 1 marks a row as handled, also for the entity total that is left out of the file.
    if (code == lrEnd && m_bHeadWritten) {
        ExportString("_sTotals", false, kSeparator);
        ExportText("", false, kSeparator);
        // Two more empty fields match the item and description columns, which exist outside
        // summary mode: 4 leading fields there against 2 in summary mode.
        if (!m_bSummary) {
            ExportText("", false, kSeparator);
            ExportText("", false, kSeparator);
        }
        for (int cell = 0; cell < kCells; ++cell)
            ExportText(Figure(m_Totals, cell).c_str(), false, kSeparator);
        cgiouts("\r\n");
        return 0;
    }
    if (code != lrData || !m_bRowReady)
        return 0;
    // The title line is written with the first data row, even when that row itself is left out, so
    // the columns are named before any figures.
    if (!m_bHeadWritten) {
        m_bHeadWritten = 1;
        m_EntFile.ExportTitle("ent_id", false);
        m_EntFile.ExportTitle("ent_name", false);
        if (!m_bSummary) {
            ExportString("_sItem", false, kSeparator);
            ExportString("_sDescription", false, kSeparator);
        }
        for (int month = 1; month <= 12; ++month)
            ExportText(GetMonthName(month, true), false, kSeparator);
        ExportText(TotalTitle().c_str(), false, kSeparator);
        cgiouts("\r\n");
    }
    // Outside summary mode an entity's first row is its total: the download leaves it to the reader.
    if (!m_bSummary && m_nNextRow == 1)
        return 1;
    if (OthersRow()) {
        ExportString("_sOthers", false, kSeparator);
        ExportText("", false, kSeparator);
    } else {
        // Code and name are repeated on every exported row, unlike in the HTML list, so each line
        // can be sorted or filtered on its own.
        m_EntFile.ExportData("ent_id", false);
        m_EntFile.ExportData("ent_name", false);
    }
    if (!m_bSummary) {
        ExportText(m_Row.code, false, kSeparator);
        ExportText(m_Row.name, false, kSeparator);
    }
    for (int cell = 0; cell < kCells; ++cell)
        ExportText(Figure(m_Row, cell).c_str(), false, kSeparator);
    cgiouts("\r\n");
    return 1;
}
