// The point of sale's listing page and its summaries (poslisting.h).
#include "poslisting.h"

#include "posmenu.h"

#include "topmenu.h"
#include "templates.h"

#include "paytypes.h"
#include "pos.h"

#include "numfmt.h"
#include "companyswitches.h"
#include "currencies.h"
#include "controls.h"
#include "pdfoutput.h"
#include "privileges.h"
#include "toolbar.h"

#include "appcontext.h"
#include "basicapp.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "formfield.h"
#include "htmltable.h"
#include "kelmform.h"
#include "listing.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <string>

namespace {

// "  From a   To b " or, for one day, " a".
std::string RangeText(const CMyDateTime& first, const CMyDateTime& last)
{
    // The two days are compared as formatted text, so values that print alike count as one day and
    // the title shows a single date.
    const std::string from = first.FormatDate();
    const std::string to = last.FormatDate();
    if (from == to)
        return " " + from;
    std::string text = strfmt("  %s %s ", Text("_lFrom"), from.c_str());
    return text + strfmt("  %s %s ", Text("_lTo"), to.c_str());
}

// A stored range value: empty is today; false (with the error reported) for a text that is no date.
bool ReadDate(const char* name, CMyDateTime& date)
{
    const char* text = Session.Get(name);
    // An empty value skips the parser and leaves a default-built date, so a missing field is no
    // error.
    if (!*text) {
        date = CMyDateTime();
        return true;
    }
    date.SetDate(text, nullptr);
    if (date.Error() || date.IsEmpty()) {
        TrackError(errInvalidInput, "%s: %s", Text("_sInvalid_date"), HtmlEscaped(text).c_str());
        return false;
    }
    return true;
}

// Only leading blanks go, so "   17 " becomes "17 ". A text of blanks alone gives an empty string,
// because find_first_not_of then finds no position to cut at.
std::string TrimmedLeft(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first);
}

}  // namespace

// The result is HTML: a zero amount becomes a non-breaking space. Callers write it out raw, since
// escaping it would show the entity as text.
std::string AmountOrBlank(const CDecimal& amount)
{
    if (amount == CDecimal(0))
        return "&nbsp;";
    return fmtnum(amount, 0, 0, fmtMoney | fmtThousands);
}

// ---- CPOSListing ------------------------------------------------------------------------------------------------

CPOSListing::CPOSListing() { m_bTaxColumn = GlobalSalesTaxEnabled(); }

CPOSListing::~CPOSListing() = default;

// The warehouse list is only pointed to, not owned, so it must outlive the listing. Null means
// that no warehouses are collected. CursorOpen reads both dates, so this call has to come first.
void CPOSListing::SetRange(const CMyDateTime& first, const CMyDateTime& last, COptions* warehouses)
{
    m_dtFrom = first;
    m_dtTo = last;
    m_pWarehouses = warehouses;
}

// Clearing first keeps a second call from adding to old entries. The helper is built over
// m_payTypes and nothing else is called on it.
void CPOSListing::FillPaymentTypes()
{
    m_payTypes.clear();
    CPaymentTypeHelper types(m_payTypes);
}

// Prepares one pass over the document headers: it picks the tables, notes which series the user
// may see, builds the filter, resets the totals and opens the cursor. On false there is nothing to
// fetch.
bool CPOSListing::CursorOpen()
{
    // Only the letters M, S and W count (CursorFetch), so only they are read: the totals are the
    // same as over every letter of the side.
    const char* letters = "MSW";
    // CPOSCashierListing sets report 14 in its constructor. The table names have to be in place
    // before HeadTable() is declared below.
    if (m_nReport == 14) {
        m_relHeadTable = "doc_c_dhd";
        m_relLinesTable = "doc_c_dit";
    }
    // The map is keyed by series id because the headers carry the id in dhd_ser, while the
    // privilege check needs the row number. If the series cannot be opened the map stays empty,
    // and CursorFetch then drops every document.
    m_allowedSeries.clear();
    CDocSeriesByMenu series(dmAll, Frame.GetEntType());
    if (series.OpenSeries()) {
        while (series.FetchSeries()) {
            ser_stru record;
            series.GetData(record);
            m_allowedSeries[record.ser_id] = !PrivilegeDenied('D', static_cast<long>(record.rfi), nullptr);
        }
        series.CloseSeries();
    }
    std::string condition;
    SQLFilterDates(condition, "dhd_dt", m_dtFrom, m_dtTo, false);
    if (!condition.empty())
        condition += " AND ";
    // With a date filter D the clause reads "D AND ( dhd_dty='M' OR dhd_dty='S' OR dhd_dty='W')".
    // The parentheses are needed because AND binds tighter than OR: without them the date would
    // limit only the M rows.
    condition += "(";
    for (const char* letter = letters; *letter; ++letter)
        condition += strfmt("%s dhd_dty='%c'", letter == letters ? "" : " OR", *letter);
    condition += ")";
    // Users without permission B see only the documents that carry their own user number.
    // RunPOSSummary tests the same permission to hold them to today.
    if (!CheckPermissions("B"))
        condition += strfmt(" AND dhd_pos=%ld", static_cast<long>(CQuorinUser::m_nUserRFI));
    condition += " AND dhd_s_tmp='0'";
    m_totals.Clear();
    m_currency = GetDefaultCurrency();
    if (!HeadTable().RSDeclare(__FILE__, __LINE__))
        return false;
    HeadTable().SetWhereClause(condition.c_str());
    // This order brings the documents of one series within a dhd_pri value to the accumulator one
    // after another.
    HeadTable().SetOrderBy("dhd_pri,dhd_ser");
    return HeadTable().RSOpen();
}

// One call may read many headers: it keeps feeding the accumulator until that has a finished cell
// in m_cell. When the rows run out, the flag true asks for what is still held, and a false answer
// ends the caller's loop.
bool CPOSListing::CursorFetch(bool skip)
{
    for (;;) {
        if (!HeadTable().RSFetch(skip))
            return m_acc.TotalsAvailable(m_cell, true);
        HeadTable().GetData(m_docRec);
        if (!m_docRec.dhd_ser[0])
            continue;
        int sign = 0;
        switch (m_docRec.dhd_typcod[0]) {
        // The second character of dhd_s_stt turns an M or S document negative: "01" gives -1, "00"
        // gives 1. The first character is tested so that an empty status is not read past its end.
        // W is negative whatever its status.
        case 'M':
        case 'S': sign = m_docRec.dhd_s_stt[0] && m_docRec.dhd_s_stt[1] == '1' ? -1 : 1; break;
        case 'W': sign = -1; break;
        // Inside the switch, continue goes on with the for loop, so a document with another letter
        // is skipped before any amount is added.
        default: continue;
        }
        const auto allowed = m_allowedSeries.find(m_docRec.dhd_ser);
        // A series that is not in the map is treated like a denied one.
        if (allowed == m_allowedSeries.end() || !allowed->second)
            continue;
        // The record is adjusted before AccumulateDoc reads it, so these two calls must stay in
        // this order. The three split amounts are required by the call and dropped here.
        TreatDocAmounts(m_docRec, sign);
        CDecimal articles, services, others;
        m_acc.AccumulateDoc(m_docRec, sign, articles, services, others);
        if (m_acc.TotalsAvailable(m_cell, false))
            return true;
    }
}

void CPOSListing::CursorClose() { HeadTable().RSClose(); }

// Opens the table and writes the title row across titleSpan columns, which must match the number
// of cells in the rows that follow. The font tag opened for printing is closed by TableStop, so
// each title row needs its end row.
void CPOSListing::TableStart(unsigned titleSpan)
{
    SetLandscape(true);
    if (CAppStatus::IsPrinting())
        cgiouts("<font face=\"Helvetica\" size=\"1\">");
    m_Listing.TableBegin("iLst", 100);
    m_Listing.SetAlternatingRowColor(acPlainRows);
    m_Listing.RowBegin();
    m_Listing.CellBeginL(static_cast<int>(titleSpan), "LstTtl");
    PrintListTitleAndControls(__FILE__, __LINE__);
    m_Listing.CellEnd();
    m_Listing.RowEnd();
}

void CPOSListing::TableStop()
{
    m_Listing.TableEnd();
    if (CAppStatus::IsPrinting())
        cgiouts("</font>");
}

void CPOSListing::AmountCell(const CDecimal& amount)
{
    m_Listing.CellBeginR(1, "LstDat");
    cgiouts(AmountOrBlank(amount).c_str());
    m_Listing.CellEnd();
}

// Writes the first three cells and leaves the row open: the caller adds its amount cells and ends
// the row. With collect set, the warehouses found also go into the list given to SetRange.
void CPOSListing::SeriesCells(bool collect)
{
    m_Listing.RowBegin();
    m_Listing.CellBeginL(1, "LstDat");
    cgiData(m_cell.series.c_str());
    m_Listing.CellEnd();
    m_Listing.CellBeginC(1, "LstDat");
    cgiout("%u", m_cell.doc_count);
    // With 12 documents and 2 voids the cell reads "12/2N"; without voids only the count is shown.
    if (m_cell.void_count)
        cgiout("<span class=\"so\" title=\"%s: %u\">/%uN</span>", HtmlEscaped(Text("_sNo_of_Voids")).c_str(),
               m_cell.void_count, m_cell.void_count);
    const long first = std::atol(m_cell.min_sqno.c_str());
    const long last = std::atol(m_cell.max_sqno.c_str());
    // The number range appears only when the count does not fill it. From 101 to 110 there is room
    // for 110 - 101 + 1 = 10 documents: 10 print no range, 9 print "(101-110)".
    if (static_cast<long>(m_cell.doc_count) != last - first + 1)
        cgiout(" (%s-%s)", HtmlEscaped(TrimmedLeft(m_cell.min_sqno).c_str()).c_str(),
               HtmlEscaped(TrimmedLeft(m_cell.max_sqno).c_str()).c_str());
    m_Listing.CellEnd();
    m_Listing.CellBeginL(1, "LstDat");
    // This runs one query for each warehouse of each row, as the cell holds row numbers and the
    // page shows ids.
    for (const auto& [warehouse, flag] : m_cell.warehouses) {
        (void)flag;
        const std::string id = SelectString("SELECT kwh_id FROM stk_warehouse WHERE rfi=%ld", static_cast<long>(warehouse));
        cgiout("%s ", HtmlEscaped(id.c_str()).c_str());
        if (collect && m_pWarehouses)
            m_pWarehouses->Add(static_cast<long>(warehouse), id.c_str());
    }
    m_Listing.CellEnd();
}

// Called with lrTitle, then lrData for each cell, then lrEnd. The title opens the table and the
// end row closes it, so neither may be left out.
unsigned CPOSListing::ListRow(unsigned code)
{
    if (code == lrTitle) {
        // Three descriptive columns and the total make 4, and the tax column makes 5. The same
        // flag is tested in the title, data and end branches, and all three must agree or the
        // columns shift.
        TableStart(m_bTaxColumn ? 5 : 4);
        m_Listing.RowBegin();
        TitleCell(1, false, nullptr, Text("_lDocument"));
        TitleCell(1, false, nullptr, Text("_lNo_of_Documents"));
        TitleCell(1, false, nullptr, Text("_lWarehouse"));
        if (m_bTaxColumn)
            TitleCell(1, false, "dhd_taxes", nullptr);
        TitleCell(1, false, "dhd_tot", nullptr);
        m_Listing.RowEnd();
        m_Listing.SetAlternatingRowColor(acAlternate);
    } else if (code == lrData) {
        SeriesCells(true);
        if (m_bTaxColumn)
            AmountCell(m_cell.sum_taxes);
        AmountCell(m_cell.sum_tot);
        m_Listing.RowEnd();
    } else if (code == lrEnd) {
        m_Listing.SetAlternatingRowColor(acPlainRows);
        m_Listing.RowBegin();
        // The label spans the document, count and warehouse columns, so the totals fall under
        // their own headings.
        m_Listing.CellBeginL(3);
        cgiouts(Text("_sTotals"));
        m_Listing.CellEnd();
        if (m_bTaxColumn) {
            m_Listing.CellBeginR(1);
            cgiout("<b>%s</b>", fmtnum(m_totals.sum_taxes, 0, 0, fmtMoney | fmtThousands));
            m_Listing.CellEnd();
        }
        m_Listing.CellBeginR(1);
        cgiout("<b>%s</b>", fmtnum(m_totals.sum_tot, 0, 0, fmtMoney | fmtThousands));
        m_Listing.CellEnd();
        m_Listing.RowEnd();
        TableStop();
    }
    return 1;
}

// ---- CPOSCashierListing -----------------------------------------------------------------------------------------

CPOSCashierListing::CPOSCashierListing() { m_nReport = 14; }

// Same call order as the base listing but with no tax column. The end row is followed by a block
// of payments by type when there are any.
unsigned CPOSCashierListing::ListRow(unsigned code)
{
    // S is the number of columns before the amount, so S + 1 spans the whole table.
    constexpr int S = 3;
    if (code == lrTitle) {
        TableStart(4);
        m_Listing.RowBegin();
        TitleCell(1, false, nullptr, Text("_lDocument"));
        TitleCell(1, false, nullptr, Text("_lNo_of_Documents"));
        TitleCell(1, false, nullptr, Text("_lWarehouse"));
        TitleCell(1, false, "dhd_tot", nullptr);
        m_Listing.RowEnd();
        m_Listing.SetAlternatingRowColor(acAlternate);
    } else if (code == lrData) {
        // Nothing is collected here: DrawPOSSummaries passes no list, and the sales listing has
        // already gathered the warehouses.
        SeriesCells(false);
        AmountCell(m_cell.sum_tot);
        m_Listing.RowEnd();
    } else if (code == lrEnd) {
        m_Listing.SetAlternatingRowColor(acPlainRows);
        m_Listing.RowBegin();
        m_Listing.CellBeginR(S);
        cgiouts(Text("_sTotal"));
        m_Listing.CellEnd();
        m_Listing.CellBeginR(1);
        cgiout("<b>%s</b>", fmtnum(m_totals.sum_tot, 0, 0, fmtMoney | fmtThousands));
        m_Listing.CellEnd();
        m_Listing.RowEnd();
        // This test moves the list's position to the first entry. The loop below starts with
        // GetFirst again, so that entry is not lost.
        if (m_payments.GetFirst()) {
            auto rule = [this] {
                m_Listing.RowBegin();
                m_Listing.CellBeginR(S + 1);
                cgiouts("<hr>");
                m_Listing.CellEnd();
                m_Listing.RowEnd();
            };
            rule();
            // Adds up the payment cells alone. It is printed below the document total and not
            // compared with it.
            CDecimal sum;
            for (PaymentCell* cell = m_payments.GetFirst(); cell; cell = m_payments.GetNext()) {
                m_Listing.RowBegin();
                m_Listing.CellBeginR(S - 1);
                cgiouts("&nbsp;");
                m_Listing.CellEnd();
                m_Listing.CellBeginR(1);
                cgiData(cell->pay_type.c_str());
                m_Listing.CellEnd();
                m_Listing.CellBeginR(1);
                cgiouts(AmountOrBlank(cell->amount).c_str());
                m_Listing.CellEnd();
                m_Listing.RowEnd();
                sum += cell->amount;
            }
            rule();
            m_Listing.RowBegin();
            m_Listing.CellBeginR(S - 1);
            cgiouts("&nbsp;");
            m_Listing.CellEnd();
            // The blank cell takes S - 1 = 2 columns and the sum the other 2, which fills the four
            // columns.
            m_Listing.CellBeginR(2);
            cgiouts(AmountOrBlank(sum).c_str());
            m_Listing.CellEnd();
            m_Listing.RowEnd();
        }
        TableStop();
    }
    return 1;
}

// ---- CPOSItemSummary --------------------------------------------------------------------------------------------

CPOSItemSummary::CPOSItemSummary(unsigned report, bool thousands, const char* currency, COptions* warehouses)
    : CSalesInventoryReport(report, thousands, currency, warehouses)
{
}

CPOSItemSummary::~CPOSItemSummary() = default;

// The report is prepared before the item table is declared and opened. Items come in kit_id order.
bool CPOSItemSummary::CursorOpen()
{
    PrepareReport();
    if (!m_item.RSDeclare(__FILE__, __LINE__))
        return false;
    m_item.SetOrderBy("kit_id");
    SetHeaderAlways(true);
    return m_item.RSOpen();
}

// ---- The page ---------------------------------------------------------------------------------------------------

void RunPOSSummary(CPOSListing& report, int mode, CMyDateTime& first, CMyDateTime& last, COptions* warehouses)
{
    std::string title = Text(mode == 1 ? "_sSales_Summary" : "_sCashier_Summary");
    // The dates are references to the form's own fields. Forcing them to today here also changes
    // what a later summary and the date fields use, and the session is brought into line.
    if (!CheckPermissions("B")) {
        title += std::string(" ") + Text("_sOperator") + ": " + CQuorinUser::m_sUserName;
        first = CMyDateTime();
        last = CMyDateTime();
        Session.Set("dt1", first.FormatDate());
        Session.Set("dt2", last.FormatDate());
    }
    report.SetRange(first, last, warehouses);
    title += RangeText(first, last);
    // The title holds the user name, so it is escaped as a whole just before it is handed over.
    report.SetListTitle(HtmlEscaped(title.c_str()).c_str());
    report.FillPaymentTypes();
    // The title row waits until the cursor is open, so a failure leaves no half-drawn table on the
    // page.
    if (!report.CursorOpen())
        return;
    report.ListRow(lrTitle);
    while (report.CursorFetch(false))
        report.ListRow(lrData);
    report.CursorClose();
    report.ListRow(lrEnd);
}

// Two passes over the same range. The sales pass must come before DrawItemSummary, because it
// fills the warehouse list that function reads.
void DrawPOSSummaries(CPOSListingForm& renderer)
{
    CPOSListing sales;
    RunPOSSummary(sales, 1, renderer.m_dtFirst, renderer.m_dtLast, &renderer.m_Warehouses);
    cgiouts("<br /><br />");
    CPOSCashierListing cashier;
    RunPOSSummary(cashier, 0, renderer.m_dtFirst, renderer.m_dtLast, nullptr);
}

void DrawItemSummary(CPOSListingForm& renderer)
{
    // Both permissions are required; without either one the section is left out with no message.
    if (!CheckPermissions("B") || !CheckPermissions("A"))
        return;
    SetLandscape(true);
    CPOSItemSummary summary(3221, false, GetDefaultCurrency(), &renderer.m_Warehouses);
    summary.SetListTitle(HtmlEscaped(renderer.m_sTitle.c_str()).c_str());
    summary.SetDates(renderer.m_dtFirst, renderer.m_dtLast);
    summary.State().SetState(static_cast<modeType>(502));
    cgiout("<br /><h2>%s</h2>", Text("_sSummary_by_Item"));
    summary.Run();
}

// Looks a name up in three places: this page's table, the names shared by the point of sale's
// pages, then the base class. The first that knows the name ends the search.
bool CPOSListingForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CPOSListingForm;
    // Before the names every point-of-sale page shares: this page's "form_title" is its own.
    static const CVarHandlers<Self> kVariables = {
        {"form_title", &Self::DrawFormTitle},
        {"bywh", &Self::DrawByWarehouse},
        {"rep", &Self::DrawButtons},
        {"posstt", &Self::DrawSummaries},
        {"wh", &Self::DrawNothing},
        {"auth", &Self::DrawNothing},
        {"pos", &Self::DrawPlaces},
        {"dt1", &Self::DrawDateField},
        {"dt2", &Self::DrawDateField},
    };
    // Render's own result tells whether the name is in the table, while drawn carries the
    // handler's answer.
    bool drawn = false;
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    if (RenderPOSCommonVar(name))
        return true;
    return CRenderVar::RenderVar(name, doubleDollar, query);
}

bool CPOSListingForm::DrawFormTitle(const char*, bool, bool)
{
    cgiData(Text("_sPOS_Listing"));
    return true;
}

bool CPOSListingForm::DrawByWarehouse(const char*, bool, bool)
{
    cgiout("&nbsp;%s", Text("_sBy_Warehouse"));
    DivBegin("ctrl");
    CheckBox("bywh", "InpEd", Session.GetN("bywh") != 0);
    DivEnd();
    return true;
}

bool CPOSListingForm::DrawButtons(const char*, bool, bool)
{
    DivBegin("ctrl");
    DrawControl("_aContinue");
    DivEnd();
    cgiouts("&nbsp;");
    DivBegin("ctrl");
    DrawControl("_aBack");
    DivEnd();
    cgiouts("&nbsp;");
    DivBegin("ctrl");
    DrawPrintControl5(nullptr, true);
    DivEnd();
    return true;
}

// The summaries are drawn when asked for (Continue) or printed, over a range that was accepted.
bool CPOSListingForm::DrawSummaries(const char*, bool, bool)
{
    CBasicApp* app = GetApp();
    // The application pointer is tested before use, and when printing no click is needed.
    if (m_bDatesValid && (CAppStatus::IsPrinting() || (app && app->ClickedContinue()))) {
        DrawPOSSummaries(*this);
        if (Session.GetN("bywh") != 0)
            DrawItemSummary(*this);
    } else {
        cgiouts("&nbsp;");
    }
    return true;
}

// Claims "wh" and "auth" as handled, so they draw nothing and do not fall through to the shared
// names or the base class.
bool CPOSListingForm::DrawNothing(const char*, bool, bool) { return true; }

// Writes list items only, so the page around it has to supply the list element. If the table
// cannot be opened the list stays empty and the variable still counts as drawn.
bool CPOSListingForm::DrawPlaces(const char*, bool, bool)
{
    CPOSLocation places;
    if (places.RSDeclare(__FILE__, __LINE__)) {
        places.SetOrderBy("plo_id");
        if (places.RSOpen()) {
            while (places.RSFetch())
                cgiout("<li>%s %s</li>", HtmlEscaped(places.GetStr("plo_id")).c_str(),
                       HtmlEscaped(places.GetStr("plo_descr")).c_str());
            places.RSClose();
        }
    }
    return true;
}

// dt1 is the range's first day, dt2 its last.
bool CPOSListingForm::DrawDateField(const char* name, bool, bool)
{
    // The third character tells the fields apart: "dt1" gives the first day, otherwise the last.
    // The field is given the address of the form's date, so ShowPOSListing fills both before the
    // form is drawn.
    CMyDateTime& date = name[2] == '1' ? m_dtFirst : m_dtLast;
    CFormField field(ftDate, 0, name, name, fdtDate, &date, 0, 0, 0x31000);
    field.DrawControl();
    return true;
}

// Settles the session values, turns them into a checked range, then either prints the summaries or
// draws the page.
bool ShowPOSListing(CPOSListingForm& renderer)
{
    // Browsers do not send a cleared checkbox. The poslst1 marker tells a sent form with the box
    // off from a plain visit, which must leave the stored choice alone.
    if (GetCGIValue("poslst1")[0])
        Session.SetN("bywh", GetCGIValue("bywh")[0] ? 1 : 0);
    renderer.m_sTitle = Text("_sPOS_Listing");
    CGenericForm form(&renderer, "quorinpos_listing.html", false);

    ExportIfSet(Session, "dt1");
    ExportIfSet(Session, "dt2");
    // posrepcrit is the hidden input written at the end of this function, so it marks a submit of
    // this page. Only without it does an empty dt1 set both days to today.
    if (GetCGIValue("posrepcrit")[0]) {
        Export(Session, "dt1");
        Export(Session, "dt2");
    } else if (!Session.Get("dt1")[0]) {
        const CMyDateTime today;
        Session.Set("dt1", today.FormatDate());
        Session.Set("dt2", today.FormatDate());
    }
    // Both dates are read before the results are combined, so two bad dates give two messages.
    const bool first = ReadDate("dt1", renderer.m_dtFirst);
    const bool last = ReadDate("dt2", renderer.m_dtLast);
    renderer.m_bDatesValid = first && last;
    // The order is tested only when both dates could be read. From the 10th to the 3rd is refused;
    // a single day, with equal dates, passes.
    if (renderer.m_bDatesValid && renderer.m_dtLast < renderer.m_dtFirst) {
        TrackError(errInvalidInput, "%s: %s - %s", Text("_sInvalid_date"), renderer.m_dtFirst.FormatDate(),
                   renderer.m_dtLast.FormatDate());
        renderer.m_bDatesValid = false;
    }

    if (CAppStatus::IsPrinting()) {
        // With a refused range no report is begun, and the request still counts as handled.
        if (!renderer.m_bDatesValid)
            return true;
        ReportBegin((std::string(Text("_sSummary")) + RangeText(renderer.m_dtFirst, renderer.m_dtLast)).c_str());
        DrawPOSSummaries(renderer);
        CKelmForm::PrintFooter();
        return true;
    }
    form.DoForm();
    cgiHiddenInput("posrepcrit", "1");
    return true;
}
