// The account tab of the entity record screen: the criteria form, the selection of the documents of
// the chosen view, and the statement's rows with the previous balance, the running balance and totals.
#include "entdetails.h"

#include "salesseries.h"

#include "currencies.h"
#include "dockinds.h"
#include "params.h"

#include "numfmt.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

// A view of the "_aDisplay" drop-down: its mode, whether it shows Amount and Total (else Debit,
// Credit and Balance), and its order.
struct AccountView {
    // Doubles as the option key of the drop-down, so it has to match a key that FillViews adds;
    // the text on screen comes from the label there and may differ.
    const char* key;
    // Selects the case in Account's switch. 61, 71 and 91 are the variants of 6, 7 and 9 that also
    // ask for an open document.
    int mode;
    bool amounts;
};

// Two views use the three-column layout. One of them, mode 0, also carries a running balance from
// row to row.
constexpr AccountView kViews[] = {
    {"_sAccount", 0, false},     {"_sPending", 1, false},      {"_sTo_Invoice", 2, true},
    {"_sCreditable", 3, true},   {"_sPending_Order", 4, true}, {"_sSales", 5, true},
    {"_sQuotes", 6, true},       {"_sOthers", 7, true},        {"_sPending_Quotes", 61, true},
    {"_sOther_Pending", 71, true}, {"_sRMA", 9, true},         {"_sPending_RMA", 91, true},
};

// The result points into the static table and is not to be freed. Null means an unlisted key, such
// as the empty view of a kind without options; Account then falls back to mode 0 with the amount
// columns and no running balance.
const AccountView* FindView(const std::string& key)
{
    for (const AccountView& view : kViews)
        if (key == view.key)
            return &view;
    return nullptr;
}

// The views a kind offers, in order (key, label).
void FillViews(COptions& options, EntTypeEnum kind)
{
    if (kind == etSupplier) {
        // The keys are the same as for customers, but some labels change: "_sPending" reads as
        // "_sPayable" and "_sSales" as "_sPurchases". Modes therefore stay independent of the
        // wording.
        const char* const views[][2] = {{"_sAccount", "_sAccount"},         {"_sPending", "_sPayable"},
                                        {"_sTo_Invoice", "_sTo_Invoice"},   {"_sCreditable", "_sCreditable"},
                                        {"_sPending_Order", "_sPending_Order"}, {"_sSales", "_sPurchases"},
                                        {"_sPending_Quotes", "_sPending_Quotes"}, {"_sQuotes", "_sQuotes"},
                                        {"_sOther_Pending", "_sOther_Pending"}, {"_sOthers", "_sOthers"}};
        for (const auto& view : views)
            options.Add(view[0], Text(view[1]));
        return;
    }
    // Other kinds get an empty list, which leaves the form's view as an empty string.
    if (kind != etCustomer && kind != etSalesRep)
        return;
    const char* const views[][2] = {{"_sAccount", "_sAccount"},
                                    {"_sRMA", "_sRMA"},
                                    {"_sPending_RMA", "_sPending_RMA"},
                                    {"_sPending", "_sReceivable"},
                                    {"_sTo_Invoice", "_sTo_Invoice"},
                                    {"_sCreditable", "_sCreditable"},
                                    {"_sPending_Order", "_sPending_Order"},
                                    {"_sSales", "_sSales"},
                                    {"_sPending_Quotes", "_sPending_Quotes"},
                                    {"_sQuotes", "_sQuotes"},
                                    {"_sOther_Pending", "_sOther_Pending"},
                                    {"_sOthers", "_sOthers"}};
    // A sales rep skips the first three entries (account and both RMA views), so "_sPending"
    // becomes the first and default view. The order of the array matters: a new entry among the
    // first three would shift this start.
    for (size_t i = kind == etSalesRep ? 3 : 0; i < sizeof views / sizeof views[0]; ++i)
        options.Add(views[i][0], Text(views[i][1]));
}

// The state is read from the first character of the status string; '0' and '2' count as open here,
// while 'n' marks a void document elsewhere in this code.
bool Open(const dhd_stru& doc) { return doc.dhd_s_stt[0] == '0' || doc.dhd_s_stt[0] == '2'; }
// The third status character tells whether the document changes the balance. Documents that fail
// this can still be listed, but they leave m_Balance alone.
bool MovesAccount(const dhd_stru& doc) { return doc.dhd_s_stt[2] == '1' || doc.dhd_s_stt[2] == '2'; }
// The test for an empty type comes first because strchr also finds the terminating zero, so a
// document without a type would otherwise match every list.
bool KindIn(const dhd_stru& doc, const char* kinds) { return doc.dhd_dty[0] && std::strchr(kinds, doc.dhd_dty[0]); }

// Adds the amounts (second column) of the open query's receipts and payments (type codes beginning
// with 'L' or 'P') to `sum` and closes the query; true when it had any row.
bool AddPayments(CMyDB& db, CDecimal& sum)
{
    bool any = false;
    while (db.Fetch()) {
        // Set for a row of whatever type, so the result says that linked documents exist, not that
        // an amount was added. CheckPayments bases its fallback on this.
        any = true;
        const char first = *db.GetColValue(1);
        if (first == 'L' || first == 'P')
            sum = sum + CDecimal(db.GetColValue(2));
    }
    // Closed here because CheckPayments may open its second query on the same object.
    db.Close();
    return any;
}

// One row of cells, in display order. Entries with a null name carry no field; "etc" and "etc2"
// are no form fields either and are drawn by DoField. The column count passed to the base class
// follows from this table.
FLD_STRU kAccountCells[] = {
    {"_lFrom", 1, 1},  {"_lTo", 1, 1},    {nullptr, 1, 1}, {nullptr, 1, 1}, {"_aDisplay", 1, 1}, {"_aHide_Void", 1, 1},
    {nullptr, 1, 1},   {"_aUpdate", 1, 1}, {nullptr, 1, 1}, {"etc", 1, 1},     {"etc2", 1, 1},
};
constexpr unsigned kAccountColumns = sizeof kAccountCells / sizeof kAccountCells[0];
constexpr unsigned kAccountFieldFlags = 0x31000;

}  // namespace

// ---- CAccountRangeForm ----------------------------------------------------------------------------------------

CAccountRangeForm::CAccountRangeForm(CMyDateTime& from, CMyDateTime& to, EntTypeEnum kind)
    : CQuorinFormDriver(nullptr, 1, kAccountColumns), m_eKind(kind)
{
    // The options must be in place before the saved view is looked up below, or every saved choice
    // would be replaced.
    FillViews(m_Views, kind);
    // The date fields are bound to the caller's own objects, so m_dtFrom and m_dtTo of the entity
    // screen hold the chosen period once this constructor has run.
    FormAddField2("_lFrom", ftDate, &from, fdtDate, 0, kAccountFieldFlags);
    FormAddField2("_lTo", ftDate, &to, fdtDate, 0, kAccountFieldFlags);
    FormAddField2("_aDisplay", ftDropDown, &m_Views, fdtChar, 20, dfSubmitOnChange | kAccountFieldFlags);
    FormAddField2("_aHide_Void", ftCheckBox, m_sHideVoid, fdtChar, sizeof m_sHideVoid, kAccountFieldFlags);
    FormAddField2("_aUpdate", ftSubmit, nullptr, fdtChar, 0, kAccountFieldFlags);
    // The saved profile comes first as the default. A submitted form, recognised by the hidden
    // "bRangeForm" input that DoForm writes, is then read over it and stored, so the criteria
    // survive to the next visit.
    InitFormDataFromProfile("bRangeForm", UserProfile);
    if (GetCGILong("bRangeForm") != 0) {
        GetFormDataToProfile("bRangeForm", UserProfile);
        m_bUpdate = true;
    }
    m_sView = UserProfile.Get("_aDisplay");
    std::string first, label;
    // The profile may hold a view that this kind does not offer. "_sRMA" saved on a customer is
    // not in the supplier list, so a supplier opens with its first view, "_sAccount". With no
    // options at all the view becomes empty.
    if (!m_Views.LookupKeyUnsafe(m_sView.c_str()))
        m_sView = m_Views.GetFirst(first, label) ? first : "";
    m_Views.m_sSelected = m_sView;
}

CAccountRangeForm::~CAccountRangeForm() = default;

// The form has a single row of cells, so the row is ignored; a column past the end gives the first
// cell rather than reading outside the table.
FLD_STRU& CAccountRangeForm::FieldData(unsigned, unsigned col) { return kAccountCells[col < kAccountColumns ? col : 0]; }

// Draws the two cells that are no fields, the print control and the series filter button, and
// leaves the others to the base class. A title cell or an inactive button still gets a space,
// which keeps the table row complete.
bool CAccountRangeForm::DoField(unsigned row, unsigned col, unsigned flags)
{
    const FLD_STRU& cell = FieldData(row, col);
    const bool title = (flags & cellTitle) != 0;
    if (cell.name && std::strcmp(cell.name, "etc") == 0) {
        if (!title)
            DrawPrintControl5(nullptr, true);
        else
            cgiouts("&nbsp;");
        return true;
    }
    if (cell.name && std::strcmp(cell.name, "etc2") == 0) {
        if (!title && m_sView == "_sSales") {
            // The link ends up in a script string inside an HTML attribute. It is therefore
            // escaped for the script first and for HTML second; the browser undoes the two in the
            // reverse order.
            const std::string link = BuildQueryLine("wSeries=1");
            cgiout("<input type=\"button\" name=\"filter\" value=\"%s\" onclick=\"return onFilter('%c','%s')\" />",
                   HtmlEscaped(Text(m_eKind == etCustomer ? "_sSales_Filter" : "_sPurchases_Filter")).c_str(),
                   static_cast<char>(m_eKind), HtmlEscaped(ScriptString(link.c_str()).c_str()).c_str());
        } else {
            cgiouts("&nbsp;");
        }
        return true;
    }
    return CQuorinFormDriver::DoField(row, col, flags);
}

void CAccountRangeForm::DoForm()
{
    // Marks the next request as a submission of this form; without it the constructor would ignore
    // the posted criteria.
    cgiHiddenInput("bRangeForm", "1");
    EnableFormFields();
    CKelmTableDriver::DoForm();
}

bool CAccountRangeForm::HideVoid() const { return std::strcmp(m_sHideVoid, "1") == 0; }

// ---- The statement --------------------------------------------------------------------------------------------

void CEntDetails::Account()
{
    const bool noDeliveryOnSales = CParams::Restore("NoDlvyOnSales") != 0;
    const unsigned long id = m_EntFile.GetCurrentRFI();
    m_EntFile.GetData(m_Ent);
    const EntTypeEnum kind = m_EntFile.GetEntType();
    const char letter = static_cast<char>(kind);
    const bool printing = CAppStatus::IsPrinting();

    // Building the form loads the period into m_dtFrom and m_dtTo, so it has to come before the
    // printed heading and the WHERE clause, which both read them.
    CAccountRangeForm form(m_dtFrom, m_dtTo, kind);
    const AccountView* view = FindView(form.View());
    const int mode = view ? view->mode : 0;
    // Not the same as mode == 0: an unknown view also has mode 0, but gets no running balance.
    const bool running = view && view->mode == 0;
    const bool amounts = !view || view->amounts;
    // A running balance makes sense only from the oldest document to the newest, so that order is
    // ascending, as it is for pending items. The other views show the newest first. The rfi
    // settles the order of documents with the same date.
    const char* order = view && (view->mode == 0 || view->mode == 1) ? "dhd_dt,rfi" : "dhd_dt DESC,rfi DESC";
    // Payments are checked only on a submitted form, as CheckPayments can run two queries for each
    // invoice.
    const bool update = form.Updated() && FormDataSubmited();

    CQuorinListing listing(form.View().empty() ? "_sAccount" : form.View().c_str());
    AppTitle(Text("_sAccount"));
    CHtml frame;
    frame.TableBegin("gen-table", 100);
    frame.RowBegin();
    frame.CellBeginL(1);
    if (printing) {
        ReportBegin(form.View().empty() ? "_sAccount" : form.View().c_str());
        cgiData(m_Ent.ent_name);
        cgiouts(" ");
        cgiData(m_Ent.ent_name2);
        cgiouts("<br /><br />");
        cgiData(m_Ent.ent_email);
        cgiouts("<br />");
        cgiData(m_Ent.ent_phone);
        cgiouts("<br />");
        if (!m_dtFrom.IsEmpty()) {
            cgiout("%s: ", Text("_sFrom"));
            cgiData(m_dtFrom.FormatDate());
            cgiouts(" ");
        }
        if (!m_dtTo.IsEmpty()) {
            cgiout("%s: ", Text("_sTo"));
            cgiData(m_dtTo.FormatDate());
        }
    } else {
        form.DoForm();
    }
    frame.CellEnd();
    frame.RowEnd();
    frame.RowBegin();
    frame.CellBeginL(1);

    std::string where = strfmt("dhd_ent=%lu", id);
    // The start date is left out on purpose: earlier documents must be read too, because they make
    // up the previous balance. The loop below keeps them off the page.
    if (running) {
        if (!m_dtTo.IsEmpty())
            where += strfmt(" AND dhd_dt <= %s", m_dtTo.GetSQLDate());
    } else {
        SQLFilterDates(where, "dhd_dt", m_dtFrom, m_dtTo, false);
    }
    CSalesSeries series;
    // Kinds other than supplier use the customer series.
    const bool seriesDefined = series.Initialize(kind == etSupplier ? 's' : 'c') && series.IsDefined();
    m_DocHeads.RowClear();
    m_DocHeads.SetWhereClause(where.c_str());
    m_DocHeads.SetOrderBy(order);
    // Each kind has its own document table, named by its letter. When the table is missing or the
    // query fails, the frame opened above is closed before leaving so that the page stays well
    // formed.
    if (!m_Db.TableExists("doc_%c_dhd", letter) || !m_DocHeads.RSDeclare(__FILE__, __LINE__) || !m_DocHeads.RSOpen()) {
        TrackError(errProgram, "%s", "");
        frame.CellEnd();
        frame.RowEnd();
        frame.TableEnd();
        return;
    }
    // AccountRow adds to these members from call to call, so they must start from zero for each
    // statement. The cleared open flag makes its first call write the headings.
    m_Balance = CDecimal(0);
    m_PrevBalance = CDecimal(0);
    m_RunAmount = CDecimal(0);
    m_RunNet = CDecimal(0);
    m_bStatementOpen = false;
    // The account view leaves out void documents whatever the check box says.
    const bool hideVoid = running || form.HideVoid();
    CHtml table;
    while (m_DocHeads.RSFetch()) {
        dhd_stru doc{};
        m_DocHeads.GetData(doc);
        const bool isVoid = doc.dhd_s_stt[0] == 'n';
        // A dhd_s_tmp other than "0" keeps a document out of every view; the queries in
        // CheckPayments apply the same condition.
        if ((isVoid && hideVoid) || std::strcmp(m_DocHeads.GetStr("dhd_s_tmp"), "0") != 0)
            continue;
        bool keep = false;
        switch (mode) {
        case 0:
            keep = MovesAccount(doc) || KindIn(doc, "IMS");
            // With '1' as sixth status character, dhd_liq takes the place of the total in this
            // local copy, so both the previous balance and the printed row use it. Such documents
            // skip the payment check.
            if (keep && doc.dhd_s_stt[5] == '1')
                doc.dhd_tot = doc.dhd_liq;
            else if (keep && update && doc.dhd_dty[0] == 'I' && (doc.dhd_s_stt[0] == '1' || doc.dhd_s_stt[0] == '2'))
                CheckPayments(doc);
            break;
        case 1:
            keep = Open(doc) && KindIn(doc, "CDIKWY");
            break;
        case 2:
            keep = Open(doc) && KindIn(doc, "BNT");
            break;
        case 3:
            // The credit flag reads the opposite way for the two kinds: '1' is wanted for a
            // customer, anything else for a supplier. Other kinds match neither side, so nothing
            // is listed for them.
            keep = Open(doc) && ((kind == etCustomer && doc.dhd_s_stt[1] == '1') ||
                                 (kind == etSupplier && doc.dhd_s_stt[1] != '1'));
            break;
        case 4:
            keep = Open(doc) && KindIn(doc, "O");
            break;
        case 5:
            // When a series selection exists, it alone decides: type, open state and the
            // NoDlvyOnSales parameter no longer count. Without one, types B, N and T are listed
            // while open, unless that parameter is set.
            if (seriesDefined)
                keep = series.Belongs(doc.dhd_ser);
            else
                keep = KindIn(doc, "CIMSW") || (KindIn(doc, "BNT") && Open(doc) && !noDeliveryOnSales) ||
                       (KindIn(doc, "R") && MovesAccount(doc));
            break;
        case 6:
        case 61:
            keep = KindIn(doc, "EFJQ") && (mode == 6 || Open(doc));
            break;
        case 7:
        case 71:
            // Type G is kept in both modes, open or not; the open test of mode 71 applies to Q, U
            // and V.
            keep = KindIn(doc, "G") || (KindIn(doc, "QUV") && (mode == 7 || Open(doc)));
            break;
        case 9:
        case 91:
            keep = KindIn(doc, "AH") && (mode == 9 || Open(doc));
            break;
        default:
            break;
        }
        if (!keep)
            continue;
        // Documents before the period are folded into the balance instead of printed. For a
        // customer with an earlier invoice of 100 and an earlier credit of 30, m_Balance goes to
        // 100 and then 70, and the first printed row is preceded by a previous balance of 70.
        if (running && !isVoid && !m_dtFrom.IsEmpty() && doc.dhd_dt < m_dtFrom) {
            if (MovesAccount(doc)) {
                CDecimal amount = doc.dhd_tot;
                MoneyConvert(&amount, doc.dhd_cur, doc.dhd_tot, m_Ent.ent_cur, doc.dhd_dt_ef, nullptr);
                const bool creditSide = doc.dhd_s_stt[1] == '1';
                // A customer's balance falls with credit-side documents, a supplier's with the
                // others. AccountRow uses the same rule, and the two must agree for the balance to
                // run on correctly.
                const bool lowers = kind == etCustomer ? creditSide : !creditSide;
                m_Balance = lowers ? m_Balance - amount : m_Balance + amount;
            }
            m_PrevBalance = m_Balance;
            continue;
        }
        AccountRow(table, doc, amounts, mode, isVoid);
    }
    m_DocHeads.RSClose();
    // The totals row; with the running balance and no document in the period it carries the previous
    // balance before it.
    if (amounts || (running && !m_PrevBalance.IsZero())) {
        // An rfi of 0 is the signal for AccountRow to write totals instead of a document.
        // AccountRow clears m_PrevBalance once shown, so a value left here means that no row has
        // printed it yet.
        dhd_stru blank{};
        AccountRow(table, blank, amounts, mode, false);
    }
    // The flag is set by AccountRow's first call, so the table is closed only if it was opened.
    if (!m_bStatementOpen)
        cgiout("<p class=\"CENTER\">%s</p>\n", Text("_sNo_items"));
    else
        table.TableEnd();
    frame.CellEnd();
    frame.RowEnd();
    frame.TableEnd();
}

void CEntDetails::CheckPayments(const dhd_stru& invoice)
{
    // Compares the payments linked to an invoice with its dhd_ok figure and reports a difference.
    // It only reads and reports; neither the invoice nor the statement changes.
    CMyDB* db = ::GetDatabase();
    const char letter = static_cast<char>(m_EntFile.GetEntType());
    if (!db)
        return;
    CDecimal sum(0);
    bool found = false;
    // First source: detail lines of type 'D' that point to this invoice, each counted with its own
    // amount. The join supplies the type code of the document holding the line and leaves out void
    // and temporary ones.
    if (db->TableExists("doc_%c_dit", letter) &&
        db->Open("SELECT dhd_typcod, dit_up FROM doc_%c_dit, doc_%c_dhd WHERE dit_type='D' AND dit_itm=%lu AND "
                 "doc_%c_dhd.rfi=dit_dhd AND dhd_s_stt NOT LIKE 'n_____' AND dhd_s_tmp='0'",
                 letter, letter, invoice.rfi, letter)) {
        found = AddPayments(*db, sum);
    }
    // Second source, for invoices without such lines: documents whose dhd_org is the invoice,
    // counted with their full total. It is skipped as soon as the first query returned a row, even
    // if no amount was added, so nothing is counted twice.
    if (!found && db->Open("SELECT dhd_typcod, dhd_tot FROM doc_%c_dhd WHERE dhd_org=%lu AND dhd_s_stt NOT LIKE "
                           "'n_____' AND dhd_s_tmp='0'",
                           letter, invoice.rfi))
        AddPayments(*db, sum);
    // Both figures are formatted alike and compared as text, so a difference too small to show in
    // that format is not reported.
    const std::string paid = fmtnum(sum, 0, 2, 0);
    const std::string settled = fmtnum(invoice.dhd_ok, 0, 2, 0);
    if (paid == settled)
        return;
    std::string number = invoice.dhd_sqno;
    // Drops the leading spaces of the number, "   42" giving "42". A number of spaces alone
    // becomes empty, which needs the separate npos case.
    number.erase(0, number.find_first_not_of(' ') == std::string::npos ? number.size() : number.find_first_not_of(' '));
    const std::string total = fmtnum(invoice.dhd_tot, 0, 2, 0);
    TrackError(errProgram, "%s: %s %s %s - %s vs. %s", Text("_sInvoice_overpaid"), HtmlEscaped(invoice.dhd_ser).c_str(),
               HtmlEscaped(number.c_str()).c_str(), invoice.dhd_dt.FormatDate(), paid.c_str(), total.c_str());
}

void CEntDetails::AccountRow(CHtml& html, dhd_stru& doc, bool amounts, int mode, bool isVoid)
{
    // Called once for each listed document and possibly once more with a blank one for the totals.
    // Each call writes what is due in order: headings, previous balance, then the row itself,
    // while the running members are updated.
    const EntTypeEnum kind = m_EntFile.GetEntType();
    const auto amountCell = [&html](const CDecimal* value) {
        // A null value gives an empty cell, so the columns stay aligned where no figure applies.
        html.CellBeginR(1);
        if (value)
            cgiouts(fmtnum(*value, 0, 0, 18));
        else
            cgiouts("&nbsp;");
        html.CellEnd();
    };
    // The status name, the date and a label over the four text columns.
    const auto labelledCells = [&html](const dhd_stru& row, const char* key) {
        html.CellBeginL(1);
        cgiouts(Text(GetDocStatus(row.dhd_s_stt, false)));
        html.CellEnd();
        html.CellBeginL(1);
        cgiData(row.dhd_dt.FormatDate());
        html.CellEnd();
        // Status, date and this four-column label fill the six text columns that stand before the
        // figures.
        html.CellBeginL(4);
        cgiouts(Text(key));
        html.CellEnd();
    };
    if (!m_bStatementOpen) {
        m_bStatementOpen = true;
        html.TableBegin("iLst", 100);
        html.SetAlternatingRowColor(1);
        html.RowBegin();
        const auto title = [&html](const char* text) {
            html.CellBeginC(1, "LstTtl");
            cgiouts(text);
            html.CellEnd();
        };
        title("#");
        for (const char* column : {"dhd_dt", "dhd_ser", "dhd_ref", "dhd_yref", "dhd_dt_ef"}) {
            html.CellBeginC(1, "LstTtl");
            m_DocHeads.DrawFieldLabel(column);
            html.CellEnd();
        }
        const std::vector<const char*> heads = amounts ? std::vector<const char*>{"_sAmount", "_sTotal"}
                                                       : std::vector<const char*>{"_sDebit", "_sCredit", "_sBalance"};
        for (size_t i = 0; i < heads.size(); ++i) {
            html.CellBeginC(1, "LstTtl");
            cgiDrawLabel(ftAmount, Text(heads[i]));
            // The last heading names the entity's currency, into which the figures are converted.
            if (i + 1 == heads.size()) {
                cgiouts(" (");
                cgiData(m_Ent.ent_cur);
                cgiouts(")");
            }
            html.CellEnd();
        }
        html.RowEnd();
    }
    // Printed once, above the first row of the period, and then cleared. Only the running view
    // sets this value, so the three figure cells fit its Debit, Credit and Balance columns.
    if (!m_PrevBalance.IsZero()) {
        html.RowBegin();
        labelledCells(doc, "_sPrevious_Balance");
        amountCell(nullptr);
        amountCell(nullptr);
        amountCell(&m_PrevBalance);
        html.RowEnd();
        m_PrevBalance = CDecimal(0);
    }
    if (doc.rfi == 0) {
        html.RowBegin();
        html.CellBeginR(6);
        cgiouts(Text("_sTotals"));
        html.CellEnd();
        if (amounts) {
            amountCell(&m_RunNet);
            amountCell(&m_RunAmount);
        } else {
            // The statement gives no sums for Debit and Credit, just the closing balance.
            amountCell(nullptr);
            amountCell(nullptr);
            amountCell(&m_Balance);
        }
        html.RowEnd();
        return;
    }
    CDecimal amount(0);
    CDecimal net(0);
    const bool moves = MovesAccount(doc);
    const bool creditSide = doc.dhd_s_stt[1] == '1';
    bool lowers = false;
    // A void document is listed with zero figures and changes neither the balance nor the totals.
    if (!isVoid) {
        CDecimal total = doc.dhd_tot;
        const char fifth = doc.dhd_s_stt[4];
        // The fifth status character is a digit read as bits. Bit 4 is set in '4' to '7', which
        // adds dhd_irsnet; '8' and '9' do not have it. The range test keeps other characters out
        // of the arithmetic.
        if (fifth >= '0' && fifth <= '9' && ((fifth - '0') & 4) != 0)
            total = total + doc.dhd_irsnet;
        // Pending items show what is still due: a total of 100 with 40 in dhd_ok is listed as 60.
        if (mode == 1)
            total = total - doc.dhd_ok;
        // Converted before adding, since the documents of one entity may be in different
        // currencies.
        MoneyConvert(&amount, doc.dhd_cur, total, m_Ent.ent_cur, doc.dhd_dt_ef, nullptr);
        MoneyConvert(&net, doc.dhd_cur, doc.dhd_liq, m_Ent.ent_cur, doc.dhd_dt_ef, nullptr);
        if (moves) {
            // The balance depends on the kind, the column totals on the credit flag alone. A
            // supplier document of 100 without that flag lowers m_Balance by 100 but raises
            // m_RunAmount by 100.
            lowers = kind == etCustomer ? creditSide : !creditSide;
            m_Balance = lowers ? m_Balance - amount : m_Balance + amount;
            m_RunAmount = creditSide ? m_RunAmount - amount : m_RunAmount + amount;
            m_RunNet = creditSide ? m_RunNet - net : m_RunNet + net;
        } else {
            // Documents that do not move the account count as positive in the totals and leave the
            // balance as it was.
            m_RunAmount = m_RunAmount + amount;
            m_RunNet = m_RunNet + net;
        }
    }
    html.RowBegin(isVoid ? "class=\"Void\"" : lowers ? "class=\"ACC_CREDIT\"" : "class=\"ACC_DEBIT\"");
    // An entry without a series and with '9' as sixth status character is shown as the starting
    // balance, with a label instead of links to a document.
    if (doc.dhd_ser[0] == '\0' && doc.dhd_s_stt[5] == '9') {
        labelledCells(doc, "_sStarting_Balance");
    } else {
        const std::string link = BuildQueryLine("EDet:stt=%d&amp;docrfi=%lu&amp;docview=1", 110, doc.rfi);
        const auto cell = [&html, &link](const std::string& text) {
            html.CellBeginL(1);
            cgiout("<a class=\"Subtil\" href=\"%s\">", link.c_str());
            cgiData(text.c_str());
            cgiouts("</a>");
            html.CellEnd();
        };
        cell(Text(GetDocStatus(doc.dhd_s_stt, false)));
        cell(doc.dhd_dt.FormatDate());
        html.CellBeginL(1);
        cgiout("<a class=\"Subtil\" href=\"%s\">", link.c_str());
        cgiData(doc.dhd_ser);
        cgiouts("&nbsp;");
        cgiData(doc.dhd_sqno);
        cgiouts("</a>");
        html.CellEnd();
        cell(doc.dhd_ref);
        cell(doc.dhd_yref);
        cell(doc.dhd_dt_ef.FormatDate());
    }
    if (amounts) {
        amountCell(&net);
        amountCell(&amount);
    } else {
        // A document that does not move the account shows its amount on both sides, next to an
        // unchanged balance. For one that does, the credit flag picks the side, and a zero amount
        // on the debit side is left blank.
        const bool debit = !moves || (!creditSide && !amount.IsZero());
        const bool credit = !moves || creditSide;
        amountCell(debit ? &amount : nullptr);
        amountCell(credit ? &amount : nullptr);
        amountCell(&m_Balance);
    }
    html.RowEnd();
}
