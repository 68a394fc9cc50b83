// The invoicing branch of the contracts page: its criteria form, the state of the run and the
// toolbar of each state.
#include "contracts.h"

#include "contracts_shared.h"
#include "topmenu.h"

#include "doctypes.h"

#include "basicapp.h"
#include "toolbar.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>

using contracts::StoredDate;

namespace {

// A form posts at most this many fields (KELM_FORM_MAX_ENTRIES by default): no ticked box can lie
// beyond, whatever count "max_ctf" claims.
constexpr long kMostBoxes = 200000;

// Today and the limit of a run's end date: two years ahead.
constexpr int kMostDaysAhead = 730;

// The offered list is built again on every call, so the answer follows the series menu as it is
// now. Series 0 is refused before the lookup, and a null answer from the lookup means that the key
// is not in the list.
bool SeriesOffered(unsigned long series)
{
    COptions offered;
    OfferedInvoiceSeries(offered);
    return series != 0 && offered.LookupKeyUnsafe(std::to_string(series).c_str()) != nullptr;
}

// A profile date of the run, or today.
CMyDateTime ProfileDate(const char* name)
{
    // The caller gets a date it can use in either case: a missing or empty profile entry becomes
    // today, because a default-made date is today.
    const CMyDateTime stored = StoredDate(UserProfile.Get(name));
    return stored.IsEmpty() ? CMyDateTime() : stored;
}

}  // namespace

// Fills the drop-down of the form and also serves as the list that posted series are checked
// against. lastInvoice is optional; when given, it receives the series to fall back on, or 0 when
// the menu offers none.
void OfferedInvoiceSeries(COptions& series, unsigned long* lastInvoice)
{
    unsigned long lastOfTypeI = 0, last = 0;
    CDocSeriesByMenu menu(dmProForma, etCustomer);
    if (menu.OpenSeries()) {
        while (menu.FetchSeries()) {
            const char type = menu.GetStr("ser_typcod")[0];
            // Other series types are dropped before they reach the list, so they can be neither
            // chosen nor accepted from a post.
            if (type != 'I' && type != 'M' && type != 'S' && type != 'J')
                continue;
            const unsigned long id = static_cast<unsigned long>(menu.GetInt("rfi"));
            series.Add(std::to_string(id), menu.GetStr("ser_title"));
            last = id;
            if (type == 'I')
                lastOfTypeI = id;
        }
        menu.CloseSeries();
    }
    if (lastInvoice)
        *lastInvoice = lastOfTypeI ? lastOfTypeI : last;
}

// ---- CContractInvoicingForm ---------------------------------------------------------------------------------

CContractInvoicingForm::CContractInvoicingForm(CHtml* html, unsigned runCode)
    : CQuorinFormDriver(html, 1, 8), m_nRunCode(runCode),
      m_Cells{{"_lCustomer", 1, 1}, {"_lDue_Date", 1, 1}, {"_lBetween", 1, 1},  {"_lAnd", 1, 1},
              {"_aRefresh", 1, 1},  {"_lDocument", 1, 1}, {"_lInvoice_Date", 1, 1}, {"_aGenerate", 1, 1}}
{
    // A blank cell stands in for the due date choice in this run. Its name is null, which code
    // that reads m_Cells has to allow for.
    if (runCode == cmPlainPending)
        m_Cells[1] = {nullptr, 0, 0};
    m_DueChoices.Add("0", "_sAutomatic");
    m_DueChoices.Add("1", "_sToday");
    m_DueChoices.Add("2", "_sFirst_Day");
    m_DueChoices.Add("3", "_sLast_Day");
    // The defaults are loaded before the fields are added. The fields are given the addresses of
    // these members, so the members must live as long as the form.
    SetDefaults();
    FormAddField(ftText, "_lCustomer", fdtChar, m_sCustomer, sizeof m_sCustomer);
    FormAddField(ftDropDown, "_lDocument", fdtChar, &m_Series, 40);
    FormAddField(ftDate, "_lInvoice_Date", fdtDate, &m_dtInvoice, 0);
    FormAddField(ftDropDown, "_lDue_Date", fdtChar, &m_DueChoices, 20);
    FormAddField(ftDate, "_lBetween", fdtDate, &m_dtBetween, 0);
    FormAddField(ftDate, "_lAnd", fdtDate, &m_dtAnd, 0);
    for (const char* button : {"_aRefresh", "_aGenerate"}) {
        FormAddField(ftSubmit, button, fdtChar, nullptr, 0);
        GetField(button)->SetString(Text(button));
    }
    EnableFormFields();
}

CContractInvoicingForm::~CContractInvoicingForm() = default;

// Criteria come from the profile, except the invoice date, which is kept in the session. Since
// InvoicingBranch stores posted criteria before it makes the form, the form shows what was just
// posted.
void CContractInvoicingForm::SetDefaults()
{
    const std::string customer = UserProfile.Get("ctf_customer");
    contracts::CopyText(m_sCustomer, customer.empty() ? "*" : customer.c_str());
    m_dtBetween = ProfileDate("ctf_dt1");
    m_dtAnd = ProfileDate("ctf_dt2");
    m_DueChoices.m_sSelected = UserProfile.Get("ctf_due_date");
    const std::string invoiceDate = Session.Get("ctf_inv_date");
    m_dtInvoice = invoiceDate.empty() ? CMyDateTime() : CMyDateTime(invoiceDate.c_str());
    // The default date is written back so that later steps of the session find the same invoice
    // date in "ctf_inv_date" instead of an empty one.
    if (invoiceDate.empty())
        Session.Set("ctf_inv_date", m_dtInvoice.FormatDate());

    unsigned long lastInvoice = 0;
    OfferedInvoiceSeries(m_Series, &lastInvoice);
    unsigned long series = UserProfile.GetN("ctf_series");
    // Choice by falling back: the profile's series, then the posted one if it is offered, then the
    // last invoice series. The result is kept in the profile, where the later steps of the run
    // read it.
    if (series == 0) {
        series = static_cast<unsigned long>(GetCGILong("_lDocument"));
        if (!SeriesOffered(series))
            series = lastInvoice;
        UserProfile.SetN("ctf_series", static_cast<long>(series));
    }
    m_Series.m_sSelected = std::to_string(series);
}

// The form has one row of eight cells, so the row is ignored, and a column of 8 or more gives the
// last cell instead of reading past the array.
FLD_STRU& CContractInvoicingForm::FieldData(unsigned, unsigned col) { return m_Cells[col < 8 ? col : 7]; }

bool CContractInvoicingForm::DoField(unsigned row, unsigned col, unsigned flags)
{
    const FLD_STRU& cell = FieldData(row, col);
    // The two period dates share one heading, written just before the title of the first. The name
    // is tested for null first because the blanked cell has none, and a std::string can't be made
    // from null.
    if ((flags & cellTitle) && cell.name && std::string(cell.name) == "_lBetween")
        cgiout("%s&nbsp;", Text("_sDue_Date"));
    return CQuorinFormDriver::DoField(row, col, flags);
}

// ---- The invoicing branch of Home ------------------------------------------------------------------------------

void CContractsMenu::StoreCriteria()
{
    VarSet("ign_cb", "1");
    CMyDateTime from(GetCGIValue("_lBetween")), to(GetCGIValue("_lAnd"));
    const CMyDateTime today;
    if (to.IsEmpty())
        to = today;
    // The dates are compared through their integer values. An end date 900 days ahead is cut to
    // 730 days ahead; an empty one has already become today.
    if (static_cast<uint32_t>(to) > static_cast<uint32_t>(today + kMostDaysAhead))
        to = today + kMostDaysAhead;

    const unsigned long series = static_cast<unsigned long>(GetCGILong("_lDocument"));
    // A refused series leaves the profile's choice untouched and is reported, and the other
    // criteria are still stored. An empty field is not an error; text that reads as 0 is.
    if (SeriesOffered(series))
        UserProfile.SetN("ctf_series", static_cast<long>(series));
    else if (series != 0 || *GetCGIValue("_lDocument"))
        TrackError(errInvalidInput, "_sInvalid_Document_Series");
    UserProfile.Set("ctf_dt1", from.GetY4MD());
    UserProfile.Set("ctf_dt2", to.GetY4MD());
    Session.Set("ctf_inv_date", GetCGIValue("_lInvoice_Date"));
    UserProfile.Set("ctf_due_date", GetCGIValue("_lDue_Date"));
    UserProfile.Set("ctf_customer", GetCGIValue("_lCustomer"));
}

// Gives 1 for the criteria form, 2 for a generated preview and 3 for the final store. A failed
// check falls back to 1, so the user returns to the form with the error tracked.
unsigned CContractsMenu::DecideRunState()
{
    const bool save = ButtonClicked("_aSave");
    if (!save && !ButtonClicked("_aGenerate"))
        return 1;
    const long boxes = GetCGILong("max_ctf");
    bool ticked = false;
    // The loop ends at the first ticked box, since one is enough. The posted count is bounded by
    // kMostBoxes, so a huge "max_ctf" can't keep it running.
    for (long index = 0; index < boxes && index < kMostBoxes && !ticked; ++index)
        ticked = GetFormCheckBoxSingle(("ctf_bill_" + std::to_string(index)).c_str());
    if (!ticked) {
        TrackError(errInvalidInput, "_sPlease_select");
        return 1;
    }
    // Stored invoices are final: a page posted twice stores nothing more.
    if (save && !Session.IsActionPending()) {
        TrackError(errInvalidInput, "_sBad_form_state");
        return 1;
    }
    return save ? 3 : 2;
}

bool CContractsMenu::InvoicingBranch(unsigned runCode)
{
    AppSubtitle("_sPending_Invoice");
    // Saving does not store the criteria again: the final run works with those kept when the
    // preview was generated.
    if (ButtonClicked("_aRefresh") || ButtonClicked("_aGenerate"))
        StoreCriteria();
    // The state must be known before the processing below, because BuildInvoice reads it to choose
    // between previewing and storing, and InvoicingToolbar picks its buttons by it.
    m_nRunState = DecideRunState();

    if (m_nRunState == 1) {
        DivBegin("ExtSearch");
        CContractInvoicingForm criteria(nullptr, runCode);
        criteria.DoForm();
        DivEnd();
        // The bare page stops after the form, and the pending contracts are not processed until
        // criteria are posted.
        if (AtHome())
            return true;
    } else {
        COptions series;
        EnumAvailableSeries(series, etCustomer);
        const std::string title = series.LookupKey(std::to_string(UserProfile.GetN("ctf_series")).c_str());
        par("qvfm_title", "%s %s", Text("_sGenerate"), HtmlEscaped(title.c_str()).c_str());
    }
    if (m_nRunState != 1) {
        DivBegin("#kelmform_tb1");
        cgiouts("&nbsp;");
        DivEnd();
    }
    const ContractModes mode = static_cast<ContractModes>(runCode);
    const bool done = runCode == cmPlainPending ? ProcessContractInvoicing(mode) : ProcessLifeInvoicing(mode);
    if (m_nRunState != 1) {
        DivBegin("#kelmform_tb2");
        cgiouts("&nbsp;");
        DivEnd();
    }
    // Marked after the processing and whatever its result, so that the pending check in
    // DecideRunState turns away a second post of the same save.
    if (m_nRunState == 3)
        Session.SetActionDone();
    return done;
}

// Relies on the state set by InvoicingBranch, so it must be called after it. State 1 needs no
// toolbar, as the form has its own buttons; a preview can be cancelled or saved, and after a save
// there is just the way back.
void CContractsMenu::InvoicingToolbar()
{
    if (m_nRunState == 1)
        return;
    CToolbar toolbar;
    if (m_nRunState == 2) {
        toolbar.AddControl("_aCancel", "cancel.png");
        toolbar.AddControl("_aSave", "save.png");
    } else {
        toolbar.DrawBack();
    }
    toolbar.RenderToolbar();
}
