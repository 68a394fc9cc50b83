// The sales and commission listing of the sales representatives (codes 33 and 53): page and download.
#include "entsaleslisting.h"
#include "entmoves.h"

#include "numfmt.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "resources.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using entmoves::ColumnTitle;
using entmoves::Translated;

// Lists each sales representative's sales in a period, with his commission and his chief's share,
// as an HTML table or as separated text for download. OnBlockRead reads ahead for a block of
// representatives, CursorFetch passes on those with customer movements, and ListRow takes one at a
// time: LoadChief, OpenMoves, FetchMove until the end, CloseMoves. Where the read-ahead holds
// nothing for a representative, the same methods query for him alone. The printing methods rely on
// the current row of m_EntFile, the movement m_pMoves stands on and the running sums, so they
// depend on that order.
constexpr char kSeparator = ';';

// The representative's total row and the closing one both come through here, so their figures keep
// one order: sales, commission, chief.
std::vector<std::string> BoldTotals(const CDecimal& sales, const CDecimal& commission, const CDecimal& chief)
{
    std::vector<std::string> cells;
    for (const CDecimal* total : {&sales, &commission, &chief})
        cells.push_back(strfmt("<b>%s</b>", fmtnum_Money(0, 0, *total)));
    return cells;
}

}  // namespace

// The sales rules are read once here and two of their settings kept, so ListRow can rebuild the
// rules for each representative without reading them again.
CSalesRepSalesListing::CSalesRepSalesListing(unsigned code)
    : CEntMovesReport(false), m_ChiefFile(nullptr, etSalesRep), m_nRepCode(code), m_Customer(nullptr, etCustomer),
      m_pMoves(std::make_unique<entmoves::CPartyMoves>(m_Moves))
{
    m_ChiefFile.SetDatabase(m_dbChief);
    m_Moves.SetDatabase(m_dbMoves);
    m_Customer.SetDatabase(m_dbCustomer);
    m_Articles.SetDatabase(m_dbArticles);
    entmoves::SalesRules rules;
    rules.Read();
    m_bDeliveriesAsSales = rules.deliveriesAsSales;
    m_bOrdersAsSales = rules.ordersAsSales;
    m_SalesSeries.Initialize('c');
}

CSalesRepSalesListing::~CSalesRepSalesListing() = default;

namespace {

// The customer of a movement, read with it after the article's companions (and the article's codes
// for the download).
void CustomerCompanions(std::vector<std::string>& expressions, std::string& join)
{
    for (const char* column : {"cust_rfi", "cust_id", "cust_name"})
        expressions.push_back(std::string("mov_cust.") + column);
    // Other kinds of entity may share a customer's record number, so the letter is part of the
    // condition. LEFT keeps the movements that match no customer; their three columns come back
    // null.
    join += " LEFT JOIN (SELECT rfi AS cust_rfi, ent_id AS cust_id, ent_name AS cust_name FROM ent_c_ent) mov_cust "
            "ON stk_mov.kmv_ety='c' AND mov_cust.cust_rfi=stk_mov.kmv_ent";
}

// Position of cust_rfi among the companion values. On the page it is 3, with code and name at 4
// and 5; in a download the article's codes come first, so they are 6, 7 and 8. LoadCustomer reads
// by these positions, so a companion added or reordered in front changes them.
size_t CustomerAt(bool downloading) { return downloading ? 6 : 3; }

}  // namespace

// One query answers for the whole block what HasMoves and LoadChief would otherwise ask for each
// representative, and a second opens all their movements.
void CSalesRepSalesListing::OnBlockRead(const std::vector<long>& rows)
{
    m_BlockReps.clear();
    std::string ids;
    for (long rep : rows)
        AppendToList(ids, rep);
    if (!m_dbExists.Open("SELECT r.rfi, EXISTS(SELECT 1 FROM stk_mov WHERE kmv_srep=r.rfi AND kmv_ety='c'), c.rfi, "
                         "c.ent_id, c.ent_dsc, c.ent_crdlim FROM ent_r_ent r LEFT JOIN ent_r_ent c ON c.rfi=r.ent_rep "
                         "AND r.ent_rep<>0 WHERE r.rfi IN (%s)",
                         ids.c_str()))
        return;
    // Filled aside and moved into m_BlockReps only after the error check, so a fetch that breaks
    // off halfway never passes for a complete block.
    std::map<long, ChiefRow> read;
    while (m_dbExists.Fetch()) {
        ChiefRow& row = read[std::atol(m_dbExists.GetColValue(1))];
        row.hasMoves = std::atoi(m_dbExists.GetColValue(2)) != 0;
        // c.rfi is null, read as empty text, when the representative names no chief or one without
        // a record.
        row.hasChief = *m_dbExists.GetColValue(3) != '\0';
        row.id = m_dbExists.GetColValue(4);
        row.rate = m_dbExists.GetColValue(5);
        row.minimum = m_dbExists.GetColValue(6);
    }
    m_dbExists.Close();
    if (m_dbExists.Error())
        return;   // each representative reads his own
    m_BlockReps = std::move(read);
    std::vector<std::string> expressions;
    std::string join;
    CustomerCompanions(expressions, join);
    m_pMoves->Block().Open('r', rows, 0, m_dtStart, m_dtEnd, CAppStatus::IsDownloading(), expressions, join);
}

// Tests neither the period nor whether a movement counts as a sale, so a representative can pass
// here and still get no rows from ListRow.
bool CSalesRepSalesListing::HasMoves(long rep)
{
    if (const auto read = m_BlockReps.find(rep); read != m_BlockReps.end())
        return read->second.hasMoves;
    return m_dbExists.ExistAny("stk_mov WHERE kmv_srep=%ld AND kmv_ety='%c'", rep, 'c');
}

bool CSalesRepSalesListing::CursorFetch(bool)
{
    while (CEntBrowser::CursorFetch(false))
        if (HasMoves(m_EntFile.GetInt("rfi")))
            return true;
    return false;
}

void CSalesRepSalesListing::LoadChief()
{
    const long chief = m_EntFile.GetInt("ent_rep");
    m_ChiefFile.RowClear();
    if (const auto read = m_BlockReps.find(m_EntFile.GetInt("rfi")); read != m_BlockReps.end()) {
        m_bHasChief = chief != 0 && read->second.hasChief;
        if (m_bHasChief) {
            // Just these three columns are filled from the block; the others of m_ChiefFile stay
            // cleared on this route. Using another one means adding it to the query and to
            // ChiefRow.
            for (const auto& [column, text] : {std::pair<const char*, const std::string*>{"ent_id", &read->second.id},
                                               {"ent_dsc", &read->second.rate},
                                               {"ent_crdlim", &read->second.minimum}})
                if (CCol* col = m_ChiefFile.GetCol(column))
                    col->ConvertColumnValue(text->c_str());
        }
    } else {
        m_bHasChief = chief != 0 && m_ChiefFile.RowLoad(chief);
        if (!m_bHasChief)
            m_ChiefFile.RowClear();
    }
    m_Rate = m_EntFile.GetPercent("ent_dsc");
    // A zero rate makes the chief's share zero on each line, so the sums need no test for a
    // missing chief.
    m_ChiefRate = m_bHasChief ? m_ChiefFile.GetPercent("ent_dsc") : CDecimal();
}

bool CSalesRepSalesListing::OpenMoves(long rep)
{
    if (m_pMoves->TakeFromBlock(rep))
        return true;
    std::vector<std::string> expressions;
    std::string join;
    CustomerCompanions(expressions, join);
    return m_pMoves->OpenOwn('r', rep, 0, m_dtStart, m_dtEnd, CAppStatus::IsDownloading(), expressions, join);
}

bool CSalesRepSalesListing::FetchMove(long rep, kmv_stru& move) { return m_pMoves->Next(rep, move); }

void CSalesRepSalesListing::CloseMoves() { m_pMoves->Close(); }

// Fills m_Customer for the movement just fetched, so it must run before the next FetchMove. No
// entity, an unknown letter or a missing record leaves it blank instead of showing the previous
// movement's customer.
void CSalesRepSalesListing::LoadCustomer(const kmv_stru& move)
{
    const char letter = move.kmv_ety[0];
    m_Customer.RowClear();
    if (move.kmv_ent == 0 || !entmoves::IsEntityLetter(letter))
        return;
    if (letter == 'c') {
        // Read with the movement.
        CStockMove& moves = m_pMoves->Current();
        const size_t at = CustomerAt(CAppStatus::IsDownloading());
        m_Customer.SetLetter(etCustomer);
        if (*moves.CompanionValue(at) == '\0')
            return;
        if (CCol* col = m_Customer.GetCol("ent_id"))
            col->ConvertColumnValue(moves.CompanionValue(at + 1));
        if (CCol* col = m_Customer.GetCol("ent_name"))
            col->ConvertColumnValue(moves.CompanionValue(at + 2));
        return;
    }
    m_Customer.SetLetter(static_cast<EntTypeEnum>(letter));
    if (!m_Customer.RowLoad(move.kmv_ent))
        m_Customer.RowClear();
}

// With lrData it lists the current representative and returns the number of movements listed, or 1
// in a page summary; 0 means none of them was a sale. With lrEnd it closes the page's table.
unsigned CSalesRepSalesListing::ListRow(unsigned code)
{
    const bool downloading = CAppStatus::IsDownloading();
    // m_bTableOpen is set by the first counted movement, so an empty listing gets no total row and
    // no table end.
    if (code == lrEnd && m_bTableOpen && !downloading) {
        TotalRow(9, Translated("_sTotal"), BoldTotals(m_TotSales, m_TotCommission, m_TotChief));
        m_ListHtml.TableEnd();
        return 0;
    }
    if (code != lrData)
        return 0;
    LoadChief();
    const long rep = m_EntFile.GetInt("rfi");
    if (!OpenMoves(rep))
        return 0;
    entmoves::SalesRules rules;
    rules.deliveriesAsSales = m_bDeliveriesAsSales;
    rules.ordersAsSales = m_bOrdersAsSales;
    rules.deliveryKinds = "ABNRT";
    unsigned listed = 0;
    kmv_stru move{};
    while (FetchMove(rep, move)) {
        const int sign = rules.Sign(move, 'c', m_SalesSeries);
        if (sign == 0)
            continue;
        // The heads wait for the first counted movement, so a representative without sales leaves
        // no empty heading.
        if (listed++ == 0) {
            if (!m_bTableOpen) {
                m_bTableOpen = 1;
                if (downloading)
                    DownloadHead();
                else
                    PageHead();
            }
            m_RepSales = m_RepCommission = m_RepChief = CDecimal();
            if (!downloading)
                RepHead();
        }
        const CDecimal amount = entmoves::LineAmount(move, m_bMargin) * CDecimal(sign);
        // With an amount of 200.00, a rate of 5 and a chief's rate of 2, the commission is 10.00
        // and the chief's share 4.00. A negative sign lowers both along with the sales.
        const CDecimal commission = amount * m_Rate / CDecimal(100);
        const CDecimal chief = amount * m_ChiefRate / CDecimal(100);
        LoadCustomer(move);
        m_RepSales += amount;
        m_TotSales += amount;
        // Commissions go into the representative's sums only; the listing's totals get them after
        // the loop, when all his sales are known and the minimum can be tested.
        m_RepCommission += commission;
        m_RepChief += chief;
        if (downloading)
            DownloadLine(move, amount, commission, chief);
        else if (!m_bSummary)
            MoveRow(move, amount, commission, chief);
    }
    CloseMoves();
    // Download lines stand alone: they carry the commissions as calculated before the minimum
    // test, and summary mode does not shorten them.
    if (listed == 0 || downloading)
        return listed;
    // A commission is paid only on sales that reach the minimum: the representative's own, and the
    // chief's for the chief's share.
    if (m_RepSales >= m_EntFile.GetMoney("ent_crdlim"))
        m_TotCommission += m_RepCommission;
    else
        m_RepCommission = CDecimal();
    // Both tests use the representative's sales. With 900.00 sold, his minimum 1000.00 and the
    // chief's 800.00, his commission becomes zero while the chief's share is kept. Lines already
    // printed by MoveRow keep their own figures.
    const CDecimal chiefMinimum = m_bHasChief ? m_ChiefFile.GetMoney("ent_crdlim") : CDecimal();
    if (m_RepSales >= chiefMinimum)
        m_TotChief += m_RepChief;
    else
        m_RepChief = CDecimal();
    RepTotals();
    return m_bSummary ? 1 : listed;
}

// The table has 15 columns: one cell over 10, then 5 more on the first row (1+2+2 in a summary,
// 3+2 otherwise). RepHead, MoveRow and RepTotals must keep to the same grid.
void CSalesRepSalesListing::PageHead()
{
    OpenTable(15);
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(10, "LstTtl");
    cgiout("<table class=\"gen-table\" width=\"100%%\"><tr><td width=\"15%%\">%s</td><td width=\"70%%\">%s</td>"
           "<td width=\"15%%\" align=\"right\">%s</td></tr></table>",
           ColumnTitle(m_EntFile, "ent_id").c_str(), ColumnTitle(m_EntFile, "ent_name").c_str(),
           Translated("_sMin_Sales").c_str());
    m_ListHtml.CellEnd();
    const auto title = [&](const std::string& text, int span = 1, bool right = false) { TitleCell(text, span, right); };
    if (m_bSummary) {
        title(Translated("_aAmount"), 1, true);
        title(Translated("_sCommission"), 2, true);
        title(Translated("_sChief_Sales"), 2, true);
        m_ListHtml.RowEnd();
        m_ListHtml.SetAlternatingRowColor(acAlternate);
        return;
    }
    title("&nbsp;", 3);
    title(Translated("_sChief_Sales"), 2, true);
    m_ListHtml.RowEnd();
    m_ListHtml.RowBegin();
    title(ColumnTitle(m_Moves, "kmv_ser"));
    title(ColumnTitle(m_Moves, "kmv_dt_inv"));
    title(Translated("_sCustomer"));
    title(ColumnTitle(m_Customer, "ent_id"));
    title(ColumnTitle(m_Moves, "kmv_kit_id"));
    title(ColumnTitle(m_Moves, "kmv_kit_descr"));
    title(ColumnTitle(m_Moves, "kmv_qty"), 1, true);
    PriceTitles(m_Moves, m_bMargin);
    title(Translated("_sCommission"), 2, true);
    title("&nbsp;", 2);
    m_ListHtml.RowEnd();
}

// In a summary this returns with the row still open after the ten-column cell; RepTotals adds five
// cells and ends it. In the full listing 3+2 more columns follow and the row is closed here.
void CSalesRepSalesListing::RepHead()
{
    if (!m_bSummary)
        m_ListHtml.SetAlternatingRowColor(acPlainRows);
    const char* bold = m_bSummary ? "" : "<b>";
    const char* unbold = m_bSummary ? "" : "</b>";
    std::string name = std::string(m_EntFile.GetStr("ent_name")) + " " + m_EntFile.GetStr("ent_name2");
    const std::string phone = m_EntFile.GetStr("ent_phone");
    if (!phone.empty())
        name += " / " + phone;
    m_ListHtml.RowBegin();
    m_ListHtml.CellBeginL(10);
    cgiout("<table class=\"gen-table\" width=\"100%%\"><tr><td width=\"15%%\">%s%s%s</td><td width=\"70%%\">%s%s%s</td>"
           "<td width=\"15%%\" align=\"right\">%s%s%s</td></tr></table>",
           bold, HtmlEscaped(m_EntFile.GetStr("ent_id")).c_str(), unbold, bold, HtmlEscaped(name.c_str()).c_str(),
           unbold, bold, fmtnum_Money(0, 0, m_EntFile.GetMoney("ent_crdlim")), unbold);
    m_ListHtml.CellEnd();
    if (m_bSummary)
        return;
    m_ListHtml.CellBeginL(3);
    cgiouts("&nbsp;");
    m_ListHtml.CellEnd();
    m_ListHtml.CellBeginC(2);
    cgiout("<b>%s</b>", m_bHasChief ? HtmlEscaped(m_ChiefFile.GetStr("ent_id")).c_str() : "&nbsp;");
    m_ListHtml.CellEnd();
    m_ListHtml.RowEnd();
    m_ListHtml.SetAlternatingRowColor(acAlternateOn);
}

// Seven cells, the price cells and five more fill the 15 columns, so PriceCells must supply three.
// The quantity is printed as stored, without the sign applied to the amount.
void CSalesRepSalesListing::MoveRow(const kmv_stru& move, const CDecimal& amount, const CDecimal& commission,
                                    const CDecimal& chief)
{
    const unsigned money = MoneyFlags();
    m_ListHtml.RowBegin();
    const auto text = [&](const std::string& value) { TextCell(value); };
    const auto number = [&](const std::string& value, int span = 1) { NumberCell(value, span); };
    m_ListHtml.CellBeginL(1, "LstDat");
    cgiData(move.kmv_ser);
    cgiouts("&nbsp;");
    cgiData(move.kmv_sqno);
    m_ListHtml.CellEnd();
    text(move.kmv_dt_inv.FormatDate());
    text(m_Customer.GetStr("ent_name"));
    text(m_Customer.GetStr("ent_id"));
    text(move.kmv_kit_id);
    text(entmoves::JoinedDescription(move, m_pMoves->Current()));
    number(fmtnum_Quantity(0, 0, move.kmv_qty));
    PriceCells(move, m_bMargin);
    number(fmtnum_Money(money, 0, amount));
    number(fmtnum_Decimals(0, 2, 0, m_Rate));
    number(fmtnum_Money(money, 0, commission));
    // A blank, not 0.00, tells a representative without a chief from one whose chief has a zero
    // rate.
    number(m_bHasChief ? fmtnum_Decimals(0, 2, 0, m_ChiefRate) : "&nbsp;");
    number(m_bHasChief ? fmtnum_Money(money, 0, chief) : "&nbsp;");
    m_ListHtml.RowEnd();
}

// Runs after ListRow has applied the minimums, so a commission below its minimum prints as zero.
void CSalesRepSalesListing::RepTotals()
{
    const unsigned money = MoneyFlags();
    if (m_bSummary) {
        const std::string cells[] = {fmtnum_Money(money, 0, m_RepSales), fmtnum_Decimals(0, 2, 0, m_Rate),
                                     fmtnum_Money(money, 0, m_RepCommission),
                                     m_bHasChief ? fmtnum_Decimals(0, 2, 0, m_ChiefRate) : "&nbsp;",
                                     m_bHasChief ? fmtnum_Money(money, 0, m_RepChief) : "&nbsp;"};
        for (const std::string& cell : cells)
            NumberCell(cell);
        m_ListHtml.RowEnd();
        return;
    }
    TotalRow(9, "&nbsp;", BoldTotals(m_RepSales, m_RepCommission, m_RepChief));
}

// Writes 23 titles in the order DownloadLine writes its values; a column added, dropped or moved
// in one has to change in the other.
void CSalesRepSalesListing::DownloadHead()
{
    for (const char* column : {"ent_id", "ent_name", "ent_name2", "ent_taxid", "ent_phone", "ent_email"})
        m_EntFile.ExportTitle(column, false);
    ExportString("_sCommission", false, kSeparator);
    for (const char* column : {"kmv_ser", "kmv_sqno", "kmv_dt_inv"})
        m_Moves.ExportTitle(column, false);
    ExportString("_sCustomer", false, kSeparator);
    m_Customer.ExportTitle("ent_id", false);
    for (const char* column : {"kit_id", "kit_fam", "kit_subfam", "kit_descr"})
        m_Articles.ExportTitle(column, false);
    for (const char* column : {"kmv_qty", "kmv_up", "kmv_uc", "kmv_dsc"})
        m_Moves.ExportTitle(column, false);
    for (const char* key : {"_sTotal", "_sCommission", "_sChief_Sales"})
        ExportString(key, false, kSeparator);
    cgiouts("\r\n");
}

void CSalesRepSalesListing::DownloadLine(const kmv_stru& move, const CDecimal& amount, const CDecimal& commission,
                                         const CDecimal& chief)
{
    const unsigned money = MoneyFlags();
    for (const char* column : {"ent_id", "ent_name", "ent_name2", "ent_taxid", "ent_phone", "ent_email"})
        m_EntFile.ExportData(column, false);
    ExportText(fmtnum_Decimals(0, 2, 0, m_Rate), false, kSeparator);
    ExportText(move.kmv_ser, false, kSeparator);
    ExportText(move.kmv_sqno, false, kSeparator);
    ExportText(move.kmv_dt_inv.FormatDate(), false, kSeparator);
    m_Customer.ExportData("ent_name", false);
    m_Customer.ExportData("ent_id", false);
    if (!m_bFamiliesRead) {
        m_Articles.ReadFamilyMode();
        m_bFamiliesRead = true;
    }
    // Must come before the article codes are exported: nothing else here hands m_Articles the
    // current movement.
    const std::string description =
        entmoves::JoinedDescription(move, m_pMoves->Current(), &m_Articles);
    for (const char* column : {"kit_id", "kit_fam", "kit_subfam"})
        m_Articles.ExportData(column, false);
    ExportText(description.c_str(), false, kSeparator);
    ExportText(fmtnum_Quantity(0, 0, move.kmv_qty), false, kSeparator);
    ExportText(fmtnum_Money(fmtCalcDecimals, 0, move.kmv_up), false, kSeparator);
    ExportText(fmtnum_Money(fmtCalcDecimals, 0, move.kmv_uc), false, kSeparator);
    ExportText(fmtnum_Decimals(0, 2, 0, move.kmv_dsc), false, kSeparator);
    for (const CDecimal* figure : {&amount, &commission, &chief})
        ExportText(fmtnum_Money(money, 0, *figure), false, kSeparator);
    cgiouts("\r\n");
}
