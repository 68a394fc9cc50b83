// The global-scope dashboard: the period, the totals of sales and purchases and their difference.

#include "globalscope.h"

#include "monthlycompare.h"

#include "numfmt.h"
#include "controls.h"
#include "formfield.h"
#include "toolbar.h"

#include "salesseries.h"
#include "templates.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Draws a dashboard that sets sales against purchases over one period. GlobalScopeHome renders a
// page template through CGlobalScopeRender, whose RenderVar first settles the period and then
// finds the handler for each template variable. The amounts come from ComputeDocKindTotals, whose
// `computed` flag keeps a filled object from being queried again, so handlers may run in whatever
// order the template names them. The tables of totals are nested templates, filled by
// CDocKindTotalsRender from one DocKindTotals each.
constexpr const char* kInvoiceKinds = "dhd_dty='I' OR dhd_dty='S' OR dhd_dty='M'";
// No type appears in both lists, so a document is not counted twice when the two halves are added
// up.
constexpr const char* kReturnKinds = "dhd_dty='C' OR dhd_dty='K' OR dhd_dty='W'";

// The packed length of the framework's date fields (formfield.h) and their display flags.
constexpr unsigned kDateFieldLength = 92;
constexpr unsigned kDateFieldFlags = 0x31000;

bool Is(const char* name, const char* variable) { return std::strcmp(name, variable) == 0; }

// Net and tax of one kind of documents in the period; false when the query failed.
bool SumKinds(EntTypeEnum letter, const char* kinds, const CMyDateTime& from, const CMyDateTime& to, CDecimal& net,
              CDecimal& tax)
{
    // SelectDoccAcum takes an array of periods; here it is a single element, which carries the
    // dates in and the sums out. The caller's net and tax are written only on success.
    SDAValues period;
    period.dateFrom = from;
    period.dateTo = to;
    if (!SelectDoccAcum(letter, kinds, "*", &period, 1, false))
        return false;
    tax = period.tax;
    // The tax is taken out of `val` and `irs` is added back: 113 with an irs of 10 and a tax of 23
    // gives a net of 100.
    net = period.val + period.irs - period.tax;
    return true;
}

void WriteAmount(const CDecimal& amount)
{
    cgiouts(HtmlEscaped(fmtnum(amount, 0, 0, fmtMoney | fmtThousands)).c_str());
}

// A template of the includes folder with its renderer: the form frame, or the template alone while
// the page is printed.
void RenderTemplate(CRenderVar& renderer, const char* templateName)
{
    CGenericForm form(&renderer, templateName, false);
    if (CAppStatus::m_bIsPrinting)
        form.ProcessHtmlForm(false);
    else
        form.DoForm();
}

// The date of a profile value or of the request; an empty date for a text that is no date, which
// is reported.
bool ReadDate(const char* name, const std::string& text, CMyDateTime& date)
{
    // The date is overwritten even when the result is false, so the caller has to assign it again.
    // An empty text is accepted and leaves an empty date.
    date = text.c_str();
    if (!text.empty() && (date.IsEmpty() || date.Error())) {
        TrackError(errInvalidInput, "%s: %s", name, qvString2(nullptr, "_sInvalid_date"));
        return false;
    }
    return true;
}

}  // namespace

// ---- Totals ------------------------------------------------------------------------------------------------------

void ComputeDocKindTotals(DocKindTotals& totals, const CMyDateTime& from, const CMyDateTime& to)
{
    if (totals.computed)
        return;
    // Set before the queries run, so a query that fails is not repeated for each further variable
    // of the template.
    totals.computed = true;
    totals.invoiceNet = totals.invoiceTax = totals.returnNet = totals.returnTax = CDecimal(0);
    // A side whose query fails shows zeros for that half (the query reported it).
    if (!SumKinds(totals.letter, kInvoiceKinds, from, to, totals.invoiceNet, totals.invoiceTax))
        totals.invoiceNet = totals.invoiceTax = CDecimal(0);
    // The two halves fail separately: an error here clears the returns and leaves the invoice
    // amounts standing.
    if (!SumKinds(totals.letter, kReturnKinds, from, to, totals.returnNet, totals.returnTax))
        totals.returnNet = totals.returnTax = CDecimal(0);
}

// Both arguments must have been computed already, since nothing is queried here. With sales of 500
// and purchases of 300 the net is 200; it turns negative when purchases are higher.
DocKindTotals SubtractDocKindTotals(const DocKindTotals& sales, const DocKindTotals& purchases)
{
    DocKindTotals difference;
    difference.letter = sales.letter;
    difference.invoiceNet = sales.invoiceNet - purchases.invoiceNet;
    difference.invoiceTax = sales.invoiceTax - purchases.invoiceTax;
    difference.returnNet = sales.returnNet - purchases.returnNet;
    difference.returnTax = sales.returnTax - purchases.returnTax;
    // Marks the result as filled; without it the renderer would query by `letter` and replace the
    // difference with the sales totals.
    difference.computed = true;
    return difference;
}

CDocKindTotalsRender::CDocKindTotalsRender(DocKindTotals& totals, const CMyDateTime& from, const CMyDateTime& to)
    : m_Totals(totals), m_From(from), m_To(to)
{
}

bool CDocKindTotalsRender::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar)
        return false;
    // The first variable of the template triggers the queries; for the later ones this returns at
    // once.
    ComputeDocKindTotals(m_Totals, m_From, m_To);
    static const CVarHandlers<CDocKindTotalsRender> kVariables = {
        {"title", &CDocKindTotalsRender::DrawTitle},
        {"inv_net", &CDocKindTotalsRender::DrawAmount}, {"inv_vat", &CDocKindTotalsRender::DrawAmount},
        {"inv_tot", &CDocKindTotalsRender::DrawAmount}, {"ret_net", &CDocKindTotalsRender::DrawAmount},
        {"ret_vat", &CDocKindTotalsRender::DrawAmount}, {"ret_tot", &CDocKindTotalsRender::DrawAmount},
        {"tot_net", &CDocKindTotalsRender::DrawAmount}, {"tot_vat", &CDocKindTotalsRender::DrawAmount},
        {"tot_tot", &CDocKindTotalsRender::DrawAmount},
    };
    bool drawn = false;
    // Both the table's own result and `drawn` must be true for the variable to count as rendered.
    return kVariables.Render(*this, name, doubleDollar, query, drawn) && drawn;
}

bool CDocKindTotalsRender::DrawTitle(const char*, bool, bool)
{
    // An empty key gives an empty title instead of a lookup; SubtractDocKindTotals assigns no key.
    const std::string& key = m_Totals.titleKey;
    cgiouts(HtmlEscaped(key.empty() ? "" : qvString2(nullptr, key.c_str())).c_str());
    return true;
}

// "<row>_<column>": the row inv (invoices), ret (returns) or tot (both); the column net, vat or tot
// (both).
bool CDocKindTotalsRender::DrawAmount(const char* name, bool, bool)
{
    const DocKindTotals& t = m_Totals;
    // The split goes by position: "inv_vat" gives the row "inv" and, after skipping the
    // underscore, the column "vat". A new name in the table must therefore have a row of exactly
    // three letters.
    const std::string_view row(name, 3), column(name + 4);
    // Returns are added with the sign they carry. Invoices of 100 plus 23 tax and returns of -20
    // and -4.60 give 98.40 for tot_tot.
    if (row == "tot") {
        if (column == "net")
            WriteAmount(t.invoiceNet + t.returnNet);
        else if (column == "vat")
            WriteAmount(t.invoiceTax + t.returnTax);
        else
            WriteAmount(t.invoiceNet + t.invoiceTax + t.returnNet + t.returnTax);
        return true;
    }
    // Only "tot" and "inv" are tested, so any other row would show the returns.
    const CDecimal& net = row == "inv" ? t.invoiceNet : t.returnNet;
    const CDecimal& tax = row == "inv" ? t.invoiceTax : t.returnTax;
    if (column == "net")
        WriteAmount(net);
    else if (column == "vat")
        WriteAmount(tax);
    else
        WriteAmount(net + tax);
    return true;
}

// ---- The page ----------------------------------------------------------------------------------------------------

CGlobalScopeRender::CGlobalScopeRender()
{
    // The letter decides whose documents are summed, the customers' for sales and the suppliers'
    // for purchases; the key supplies the title of that side's table.
    m_Sales.titleKey = "_sSales";
    m_Sales.letter = etCustomer;
    m_Purchases.titleKey = "_sPurchases";
    m_Purchases.letter = etSupplier;
}

// Runs from RenderVar ahead of every handler, since these read m_From and m_To. The flag keeps the
// request from being read again, and a bad date from being reported again, for each variable.
void CGlobalScopeRender::PreparePeriod()
{
    if (m_bPrepared)
        return;
    m_bPrepared = true;
    // A date the user sent that is no date is reported and leaves the stored one in place.
    const std::string storedFrom = UserProfile.Get("dt1"), storedTo = UserProfile.Get("dt2");
    const bool posted = FormDataSubmited();
    for (const char* name : {"dt1", "dt2"}) {
        CMyDateTime& date = Is(name, "dt1") ? m_From : m_To;
        const std::string stored = Is(name, "dt1") ? storedFrom : storedTo;
        const std::string sent = GetCGIValue(name);
        // A submitted form counts even when the field is empty: the empty text is then stored,
        // which clears the saved date and leads to the current month below. Without a submitted
        // form, only a date given in the request replaces the stored one.
        if (posted || !sent.empty()) {
            if (ReadDate(name, sent, date)) {
                UserProfile.Set(name, sent.c_str());
                continue;
            }
        }
        // Also replaces whatever a rejected text left in the date.
        date = stored.c_str();
    }
    // One missing date replaces both: a start of 10 March with no end gives the whole current
    // month, not a period from 10 March. The month is not saved in the profile, so a later visit
    // gets the month that is current then.
    if (m_From.IsEmpty() || m_To.IsEmpty()) {
        const RSDATEPAIR month = CMyDateTime(CMyDateTime::Today()).DatePair(dtpMonth);
        m_From = CMyDateTime(month.from);
        m_To = CMyDateTime(month.to);
    }
    // Comes last, so that the check sees the pair the page will use, whether sent, stored or
    // defaulted.
    checkDatePeriodInput(m_From, m_To);
}

// The field works on the member date itself through its address. Each date on the page needs its
// own name and number.
void CGlobalScopeRender::DrawDate(const char* name, CMyDateTime& date, unsigned number)
{
    CFormField field(ftDate, number, name, name, fdtDate, &date, kDateFieldLength, 1, kDateFieldFlags);
    field.SetEnable(true);
    field.DrawControl();
}

void CGlobalScopeRender::Comparison(EntTypeEnum letter)
{
    CMonthlyCompareForm form(letter);
    form.UseComparisonTemplate();
    // Naming the base class calls its DoForm directly, even if the form class overrides it.
    form.CHtmlForm::DoForm();
}

// Uses the same form as Comparison but keeps its own template, and writes the template without the
// form frame while printing.
void CGlobalScopeRender::Graph(EntTypeEnum letter)
{
    CMonthlyCompareForm form(letter);
    if (CAppStatus::m_bIsPrinting)
        form.ProcessHtmlForm(false);
    else
        form.CHtmlForm::DoForm();
}

void CGlobalScopeRender::Totals(DocKindTotals& totals, const char* templateName)
{
    CDocKindTotalsRender renderer(totals, m_From, m_To);
    RenderTemplate(renderer, templateName);
}

bool CGlobalScopeRender::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (doubleDollar)
        return false;
    // Must stay ahead of the table lookup, since the handlers take the period as settled.
    PreparePeriod();
    using Self = CGlobalScopeRender;
    // Most names come in pairs that share one handler, which compares the name with one of the two
    // and treats any other as the second. A new name given to such a handler would silently show
    // the purchases or the end date.
    static const CVarHandlers<Self> kVariables = {
        {"print", &Self::DrawPrint},
        {"update", &Self::DrawUpdate},
        {"dt1", &Self::DrawPeriodDate},
        {"dt2", &Self::DrawPeriodDate},
        {"sales_section", &Self::DrawComparisonSection},
        {"purchases_section", &Self::DrawComparisonSection},
        {"sales_s", &Self::DrawComparison},
        {"purch_s", &Self::DrawComparison},
        {"sales_a", &Self::DrawTotals},
        {"purch_a", &Self::DrawTotals},
        {"sales_g", &Self::DrawGraph},
        {"purch_g", &Self::DrawGraph},
        {"diff1", &Self::DrawDifference},
    };
    bool drawn = false;
    return kVariables.Render(*this, name, doubleDollar, query, drawn) && drawn;
}

bool CGlobalScopeRender::DrawPrint(const char*, bool, bool)
{
    DrawPrintControl5(nullptr, true);
    return true;
}

bool CGlobalScopeRender::DrawUpdate(const char*, bool, bool)
{
    DrawControl("_aUpdate");
    // The label's target must stay equal to the checkbox name, or a click on the text no longer
    // reaches the box.
    const bool byMonth = MonthlyGraphChosen();
    cgiout("<label for=\"dbgr1\">%s</label>", HtmlEscaped(qvString2(nullptr, "_sBy_month")).c_str());
    CheckBox("dbgr1", "InpEd", byMonth);
    cgiouts("&nbsp;");
    return true;
}

bool CGlobalScopeRender::DrawPeriodDate(const char* name, bool, bool)
{
    if (Is(name, "dt1"))
        DrawDate("dt1", m_From, 1);
    else
        DrawDate("dt2", m_To, 2);
    return true;
}

bool CGlobalScopeRender::DrawComparisonSection(const char* name, bool, bool)
{
    // The same comparison as DrawComparison draws, wrapped in a block of its own for templates
    // that do not supply one.
    DivBegin("se");
    Comparison(Is(name, "sales_section") ? etCustomer : etSupplier);
    DivEnd();
    return true;
}

bool CGlobalScopeRender::DrawComparison(const char* name, bool, bool)
{
    Comparison(Is(name, "sales_s") ? etCustomer : etSupplier);
    return true;
}

bool CGlobalScopeRender::DrawTotals(const char* name, bool, bool)
{
    Totals(Is(name, "sales_a") ? m_Sales : m_Purchases, "dashboard_an1.html");
    return true;
}

bool CGlobalScopeRender::DrawGraph(const char* name, bool, bool)
{
    Graph(Is(name, "sales_g") ? etCustomer : etSupplier);
    return true;
}

bool CGlobalScopeRender::DrawDifference(const char*, bool, bool)
{
    // Both sides are computed here because the template may name the difference before the two
    // tables, or without them; sides already filled are not queried again.
    ComputeDocKindTotals(m_Sales, m_From, m_To);
    ComputeDocKindTotals(m_Purchases, m_From, m_To);
    DocKindTotals difference = SubtractDocKindTotals(m_Sales, m_Purchases);
    Totals(difference, "dashboard_an2.html");
    return true;
}

void GlobalScopeHome()
{
    // MayOpenModule lets number 42 through on its module right alone, so this permission is asked
    // here. Without it nothing is written, not even the surrounding block.
    if (!IsUserAllowed("p_gscope"))
        return;
    // One renderer serves the whole page, so all its sections share the same period and the same
    // totals.
    CGlobalScopeRender renderer;
    DivBegin("form");
    RenderTemplate(renderer, CAppStatus::m_bIsPrinting ? "globalscope-gr.html" : "globalscope.html");
    DivEnd();
}
