// The shared part of the entity reports over stock movements.
#include "entmovesreport.h"
#include "entmoves.h"

#include "numfmt.h"

#include "cgi_output.h"

CEntMovesReport::CEntMovesReport(bool namesRep) : m_bNamesRep(namesRep)
{
    // The rows of these reports are no rows of the entity list: the whole report is one page.
    SetListAll(true);
}

CEntMovesReport::~CEntMovesReport() = default;

void CEntMovesReport::SetDates(const CMyDateTime& from, const CMyDateTime& to)
{
    m_dtStart = from;
    m_dtEnd = to;
}

// SetDates has to come first, because the period is put into the title here. A report that does
// not name representatives passes 0, which leaves that part out.
void CEntMovesReport::SetReport(const std::string& title, bool thousands, const std::string& currency)
{
    m_bThousands = thousands;
    m_sCurrency = currency;
    const long rep = m_bNamesRep ? entmoves::ChosenSalesRep(m_bOwnCustomersOnly, m_nSalesRep) : 0;
    SetListTitle(entmoves::ListTitle(title, rep, m_dtStart, m_dtEnd, m_sCurrency).c_str());
}

unsigned CEntMovesReport::MoneyFlags() const { return m_bThousands ? static_cast<unsigned>(fmtThousandUnits) : 0u; }

// The text is written as it stands, so it must already be escaped, as ColumnTitle and Translated
// return it.
void CEntMovesReport::TitleCell(const std::string& text, int span, bool right)
{
    if (right)
        m_ListHtml.CellBeginR(span, "LstTtl");
    else
        m_ListHtml.CellBeginL(span, "LstTtl");
    cgiouts(text.c_str());
    m_ListHtml.CellEnd();
}

void CEntMovesReport::NumberCell(const std::string& text, int span)
{
    m_ListHtml.CellBeginR(span, "LstDat");
    cgiouts(text.c_str());
    m_ListHtml.CellEnd();
}

// Both forms fill three table columns: three single cells with margin, otherwise a price over two
// and a discount. PriceTitles uses the same spans, so the two must be changed together.
void CEntMovesReport::PriceCells(const kmv_stru& move, bool margin)
{
    if (margin) {
        NumberCell(fmtnum_Money(MoneyFlags(), 0, entmoves::NetPrice(move)));
        NumberCell(fmtnum_Money(MoneyFlags(), 0, move.kmv_uc));
        NumberCell(entmoves::MarginPercent(move));
    } else {
        NumberCell(fmtnum_Money(fmtCalcDecimals, 0, move.kmv_up), 2);
        NumberCell(move.kmv_dsc.IsZero() ? "&nbsp;" : fmtnum_Decimals(0, 2, 0, move.kmv_dsc));
    }
}

void CEntMovesReport::PriceTitles(CKelmTable& moves, bool margin)
{
    if (margin) {
        TitleCell(entmoves::ColumnTitle(moves, "kmv_up"), 1, true);
        TitleCell(entmoves::ColumnTitle(moves, "kmv_uc"), 1, true);
        TitleCell(entmoves::Translated("_sMargin"), 1, true);
    } else {
        TitleCell(entmoves::ColumnTitle(moves, "kmv_up"), 2, true);
        TitleCell(entmoves::Translated("_sDisc."), 1, true);
    }
    TitleCell(entmoves::Translated("_sAmount"), 1, true);
}

// Ends its heading row but leaves the table open for the rows that follow. `span` should cover all
// columns of the report.
void CEntMovesReport::OpenTable(int span)
{
    m_bTableOpen = 1;
    m_ListHtml.TableBegin("iLst", 100);
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(span, "LstHd");
    PrintListTitleAndControls(__FILE__, __LINE__);
    m_ListHtml.CellEnd();
    m_ListHtml.RowEnd();
}

// Ends the title row in either case. True means a summary, whose data rows can start at once;
// false means that a second title row is already open and the caller has to fill and end it.
bool CEntMovesReport::AmountTitle(const char* cls, int span)
{
    m_ListHtml.CellBeginR(span, cls);
    cgiouts(m_bSummary ? entmoves::Translated("_aAmount").c_str() : "&nbsp;");
    m_ListHtml.CellEnd();
    m_ListHtml.RowEnd();
    if (m_bSummary) {
        m_ListHtml.SetAlternatingRowColor(acAlternate);
        return true;
    }
    m_ListHtml.RowBegin();
    return false;
}

// Each figure spans two columns, so a label over 4 with three figures makes a row of 4 + 3 x 2 =
// 10. Row colours stop alternating from here on.
void CEntMovesReport::TotalRow(int span, const std::string& label, const std::vector<std::string>& figures)
{
    m_ListHtml.SetAlternatingRowColor(acPlainRows);
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(span, "FmTot");
    cgiouts(label.c_str());
    m_ListHtml.CellEnd();
    for (const std::string& figure : figures) {
        m_ListHtml.CellBeginR(2, "FmTot");
        cgiouts(figure.c_str());
        m_ListHtml.CellEnd();
    }
    m_ListHtml.RowEnd();
}

// Goes through cgiData, unlike the title and number cells, which write ready-made markup such as
// "&nbsp;" directly.
void CEntMovesReport::TextCell(const std::string& text)
{
    m_ListHtml.CellBeginL(1, "LstDat");
    cgiData(text.c_str());
    m_ListHtml.CellEnd();
}
