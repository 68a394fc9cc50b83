// CProdSalesSummary: the monthly sales, margin or purchase series of each article of the list.
#include "prodsalessummary.h"

#include "numfmt.h"
#include "currencies.h"
#include "paytypes.h"
#include "pdfoutput.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"

#include <string>

namespace {

constexpr char kSeparator = ';';
// The table's columns: the row's name (5), its total, its quantity and the twelve months.
constexpr int kColumns = 19;

// Every list has an article subject here: the series groups its moves by customer (supplier), or by year.
constexpr EntTypeEnum kSubject = etArticle;

}  // namespace

CProdSalesSummary::CProdSalesSummary() : m_Sales(kSubject)
{
    m_dtFrom = CMyDateTime();
    m_dtTo = CMyDateTime();
    // An article gives several rows or none: a page cannot be read with a row limit on articles.
    m_bRowsFiltered = true;
    // The series come with the block of their articles, for the rows before the page too (they add
    // to the grand totals).
    m_bBlockMore = true;
    m_bBlockSkipped = true;
}

CProdSalesSummary::~CProdSalesSummary() = default;

void CProdSalesSummary::SetDates(const CMyDateTime& from, const CMyDateTime& to)
{
    m_dtFrom = from;
    m_dtTo = to;
}

// The series is set up here and not in the constructor, because it depends on the purchases choice
// made by then through the setters.
bool CProdSalesSummary::Run()
{
    m_Sales.InitSalesSeries();
    return CBasicBrowser::Run();
}

// Asks for one row only, a cheap test before a full read. It matches kmv_kit, so ArticleRows
// leaves it out for families. A query that fails to open counts as no movements.
bool CProdSalesSummary::HasMoves()
{
    if (!m_db.Open("SELECT 1 FROM stk_mov WHERE kmv_kit=%ld AND kmv_dit_type='P' LIMIT 1", m_kit.rfi))
        return false;
    const bool found = m_db.Fetch();
    m_db.Close();
    return found;
}

bool CProdSalesSummary::ReadBlockMore(const std::string& ids, std::map<unsigned long, BlockFigures>&)
{
    m_blockRows.clear();
    // Copies, because SetParams takes its dates by non-const reference.
    CMyDateTime from = m_dtFrom;
    CMyDateTime to = m_dtTo;
    // Record 0 because ids names the subjects. The total row goes first (1), as DataRow takes an
    // article's first row for its heading line.
    m_Sales.SetParams(0, m_bSummary, from, to, 1, GetDefaultCurrency(), m_bFamily);
    return m_Sales.ProcessBlock(ids, [this](unsigned long article, std::vector<RepRowStruct>& rows, const RepRowStruct& sum) {
        auto& kept = m_blockRows[article];
        kept.first.swap(rows);
        kept.second = sum;
    });
}

// Takes the article's rows from the block if it was read there, else reads them alone, and returns
// their number. Either way m_Total grows by the article, from the stored sum or inside
// ProcessReport, so a second call for the same article would count it twice.
unsigned CProdSalesSummary::ArticleRows()
{
    m_rows.clear();
    if (FiguresOf(m_kit.rfi)) {
        const auto found = m_blockRows.find(m_kit.rfi);
        // The block was read and has nothing for this article, so no query of its own follows.
        if (found == m_blockRows.end())
            return 0;
        m_rows.swap(found->second.first);
        m_Total.Add(found->second.second);
        return static_cast<unsigned>(m_rows.size());
    }
    if (!m_bFamily && !HasMoves())
        return 0;
    CMyDateTime from = m_dtFrom;
    CMyDateTime to = m_dtTo;
    m_Sales.SetParams(static_cast<uint32_t>(m_kit.rfi), m_bSummary, from, to, 1, GetDefaultCurrency(), m_bFamily);
    if (m_Sales.ProcessReport(m_Total) == 0)
        return 0;
    m_rows = m_Sales.GetData();
    return static_cast<unsigned>(m_rows.size());
}

bool CProdSalesSummary::CursorFetch(bool skip)
{
    // An article with 3 rows serves three calls: the first returns row 0 and leaves the index at
    // 1, the next two return rows 1 and 2, and at 3 the next article is fetched. The index is thus
    // one past the row shown, and 1 means the first row.
    if (m_nRowIndex < m_nRowCount) {
        m_Row = m_rows[m_nRowIndex++];
        m_bRowValid = true;
        return true;
    }
    m_bRowValid = false;
    for (;;) {
        if (!CProdBrowser::CursorFetch(skip))
            return false;
        // Articles without rows are passed over here, so a result of true comes with a valid row.
        m_nRowCount = ArticleRows();
        if (m_nRowCount == 0)
            continue;
        m_Row = m_rows[0];
        m_nRowIndex = 1;
        m_bRowValid = true;
        return true;
    }
}

unsigned CProdSalesSummary::ListRow(unsigned code)
{
    if (code == lrData) {
        if (!m_bRowValid)
            return 0;
        // The table opens with the first row. A list without rows writes neither titles nor
        // totals.
        if (!m_bTableBegun) {
            m_bTableBegun = true;
            TitleRows();
        }
        DataRow();
        return 1;
    }
    if (code == lrEnd && m_bTableBegun)
        TotalsRow();
    return 0;
}

void CProdSalesSummary::TitleRows()
{
    SetLandscape(true);
    const std::string total = strfmt("%s (%s)", Text("_sTotal"), GetDefaultCurrency());
    if (CAppStatus::IsDownloading()) {
        m_item.ExportTitle("kit_id", false);
        m_item.ExportTitle("kit_descr", false);
        // Total, quantity, then months: MonthCells writes its 14 figures in this order, and the
        // two must stay in step.
        ExportText(total.c_str(), false, kSeparator);
        ExportString("_sQty", false, kSeparator);
        for (int month = 1; month <= 12; ++month)
            ExportText(GetMonthName(month, true), false, kSeparator);
        cgiouts("\r\n");
        return;
    }
    m_Html.TableBegin("iLst", 100);
    m_Html.RowBegin();
    m_Html.CellBeginL(kColumns, "LstHd");
    PrintListTitleAndControls(__FILE__, __LINE__);
    m_Html.CellEnd();
    m_Html.RowEnd();
    m_Html.RowBegin();
    m_Html.CellBegin(5, 1, 0, "LstTtl");
    cgiouts("&nbsp;");
    m_Html.CellBegin(1, 1, 0, "LstTtl");
    cgiouts(HtmlEscaped(total.c_str()).c_str());
    m_Html.CellBegin(1, 1, 0, "LstTtl");
    cgiouts(HtmlEscaped(Text("_sQty")).c_str());
    for (int month = 1; month <= 12; ++month) {
        m_Html.CellBegin(1, 1, 0, "LstTtl");
        cgiouts(HtmlEscaped(GetMonthName(month, true)).c_str());
    }
    m_Html.RowEnd();
    m_Html.SetAlternatingRowColor(acAlternate);
}

void CProdSalesSummary::MonthCells(const RepRowStruct& row, const char* cls)
{
    const unsigned money = m_bThousands ? static_cast<unsigned>(fmtThousandUnits) : 0u;
    const bool download = CAppStatus::IsDownloading();
    const auto cell = [&](const CDecimal& value, bool quantity) {
        const char* text = value.IsZero() ? "" : quantity ? fmtnum_Quantity(0, 0, value) : fmtnum_Money(money, 0, value);
        if (download) {
            ExportText(text, false, kSeparator);
            return;
        }
        m_Html.CellBeginR(1, cls);
        cgiouts(*text ? text : "&nbsp;");
    };
    // The total cells show zero as a figure; the month cells leave it blank.
    if (download) {
        ExportText(fmtnum_Money(money, 0, row.amount[12]), false, kSeparator);
        ExportText(fmtnum_Quantity(0, 0, row.qty[12]), false, kSeparator);
    } else {
        m_Html.CellBeginR(1, cls);
        cgiouts(fmtnum_Money(money, 0, row.amount[12]));
        m_Html.CellBeginR(1, cls);
        cgiouts(fmtnum_Quantity(0, 0, row.qty[12]));
    }
    // Only the month cells follow m_bQty; the two totals show amount and quantity in each case.
    for (int month = 0; month < 12; ++month)
        cell(m_bQty ? row.qty[month] : row.amount[month], m_bQty);
}

void CProdSalesSummary::DataRow()
{
    const bool first = m_nRowIndex == 1;
    // Mirrors the condition in CProdSales::EndRows. In a summary of one year no total row exists,
    // so the first row is the year itself and goes without the FmTot look.
    const bool totalFirst = !m_bSummary || m_dtFrom.GetYear() != m_dtTo.GetYear();
    const char* cls = first && totalFirst ? "FmTot" : nullptr;
    std::string description;
    // The family goes before the description once per article, and not in a list of families.
    if (first && m_bFamilyInDescr && !m_bFamily)
        description = std::string(m_kit.kit_fam) + " : ";
    if (CAppStatus::IsDownloading()) {
        if (first) {
            m_item.ExportData("kit_id", false);
            ExportText(strfmt("%s%s %s", description.c_str(), m_kit.kit_descr, m_kit.kit_descr2), false, kSeparator);
        } else {
            ExportText(m_Row.code, false, kSeparator);
            ExportText(m_Row.name, false, kSeparator);
        }
        MonthCells(m_Row, nullptr);
        cgiouts("\r\n");
        return;
    }
    m_Html.RowBegin();
    // The three layouts fill the same five label columns: 4 + 1 for the heading row, 1 + 4 for a
    // year, 5 for a customer or supplier.
    if (first) {
        m_Html.CellBeginL(4, cls);
        cgiouts(HtmlEscaped(description.c_str()).c_str());
        cgiData(m_kit.kit_descr);
        cgiouts("&nbsp;");
        if (*m_kit.kit_descr2)
            cgiData(m_kit.kit_descr2);
        m_Html.CellBeginL(1, cls);
        ItemLinkBegin(m_item);
        cgiData(m_kit.kit_id);
        ItemLinkEnd();
    } else if (m_bSummary) {
        m_Html.CellBegin(1);
        cgiouts("&nbsp;");
        m_Html.CellBeginR(4);
        cgiouts(HtmlEscaped(m_Row.code).c_str());
    } else {
        m_Html.CellBeginL(5);
        cgiout(" &nbsp; %s &nbsp; %s", HtmlEscaped(m_Row.code).c_str(), HtmlEscaped(m_Row.name).c_str());
    }
    MonthCells(m_Row, cls);
    m_Html.RowEnd();
}

void CProdSalesSummary::TotalsRow()
{
    if (CAppStatus::IsDownloading()) {
        // The empty field stands in the code column, so the label falls under the descriptions and
        // the figures under their own titles.
        ExportText("", false, kSeparator);
        ExportString("_sTotals", false, kSeparator);
        MonthCells(m_Total, nullptr);
        cgiouts("\r\n");
        return;
    }
    m_Html.SetAlternatingRowColor(acPlainRows);
    m_Html.RowBegin();
    m_Html.CellBeginC(5, "FmTot");
    cgiouts(HtmlEscaped(Text("_sTotals")).c_str());
    MonthCells(m_Total, "FmTot");
    m_Html.RowEnd();
    // Closes the table TitleRows opened; ListRow comes here only when it did.
    m_Html.TableEnd();
}
