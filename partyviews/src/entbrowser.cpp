// The dispatcher of an entity module: which screen a request shows, and which report runs.
#include "entbrowser.h"
#include "entdetails.h"
#include "entimport.h"
#include "entreports.h"
#include "entsalesreports.h"
#include "entdocsreport.h"
#include "paymentrequest.h"

#include "screenkit.h"
#include "templates.h"

#include "basicapp.h"
#include "pdfoutput.h"
#include "privileges.h"

#include "currencies.h"
#include "params.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "framedcell.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdlib>
#include <string>

namespace {

// Picks the screen that answers one request. Manager selects the profile section of the entity
// kind, turns the clicked button into a list or details state, then tries the details record, the
// popup, the import and the list or report in that order, ending at the home page. EntityReports
// looks up the chosen report and hands it to a report class, or runs this browser's own list. The
// three tables work on separate connections of the same object. The search text is cut to this
// length before it is stored.
constexpr size_t kSearchTextLength = 60;

// etNone stands for the frame's current kind. The constructor passes each table and m_eKind
// through here, so that they agree on one kind.
EntTypeEnum KindOf(EntTypeEnum kind) { return kind == etNone ? Frame.GetEntType() : kind; }

}  // namespace

CEntBrowser::CEntBrowser(EntTypeEnum kind)
    : CKELMBrowser("EBrw"), m_EntFile(nullptr, KindOf(kind)), m_Contacts(nullptr, KindOf(kind)),
      m_Addresses(nullptr, KindOf(kind)), m_eKind(KindOf(kind))
{
    // Contacts and addresses are read while the entity rows still stream.
    m_EntFile.SetDatabase(m_dbEntities);
    m_Contacts.SetDatabase(m_dbContacts);
    m_Addresses.SetDatabase(m_dbAddresses);
    m_nReport = static_cast<uint32_t>(GetProfileDftN("_lReport"));
    // Report 11 is the fallback for a profile without a number; Manager and EntityReports apply
    // the same rule when they read the number again.
    if (m_nReport == 0)
        m_nReport = 11;
    const long rep = static_cast<long>(Session.GetN("usr_srep"));
    if (m_eKind == etCustomer && Session.GetN("usr_s_cac") != 0 && rep != 0) {
        m_bOwnCustomersOnly = 1;
        m_nSalesRep = static_cast<int32_t>(rep);
    }
}

// The database objects are connections: a copy opens its own, and the attribute filter lives only
// while a list is open.
CEntBrowser::CEntBrowser(const CEntBrowser& other)
    : CKELMBrowser(other), m_EntFile(nullptr, other.m_eKind), m_sTitle(other.m_sTitle),
      m_nReport(other.m_nReport), m_dtFrom(other.m_dtFrom), m_dtTo(other.m_dtTo), m_bThousands(other.m_bThousands),
      m_sCurrency(other.m_sCurrency), m_bMailStep2(other.m_bMailStep2), m_Contacts(nullptr, other.m_eKind),
      m_Addresses(nullptr, other.m_eKind), m_nLabelRows(other.m_nLabelRows), m_nLabelCols(other.m_nLabelCols),
      m_nLabelCount(other.m_nLabelCount), m_nPresetRFI(other.m_nPresetRFI), m_nSalesRep(other.m_nSalesRep),
      m_bOwnCustomersOnly(other.m_bOwnCustomersOnly), m_eKind(other.m_eKind)
{
    m_EntFile.SetDatabase(m_dbEntities);
    m_Contacts.SetDatabase(m_dbContacts);
    m_Addresses.SetDatabase(m_dbAddresses);
}

CEntBrowser& CEntBrowser::operator=(const CEntBrowser& other)
{
    // Without this test a self-assignment would drop the attribute filter of a list that is still
    // open.
    if (this == &other)
        return *this;
    CKELMBrowser::operator=(other);
    // The tables are switched to the other kind instead of being assigned, so they stay on this
    // object's own connections.
    m_EntFile.SetLetter(other.m_eKind);
    m_Contacts.SetLetter(other.m_eKind);
    m_Addresses.SetLetter(other.m_eKind);
    m_sTitle = other.m_sTitle;
    m_nReport = other.m_nReport;
    m_dtFrom = other.m_dtFrom;
    m_dtTo = other.m_dtTo;
    // The filter was built over m_EntFile for the previous list; CursorOpen makes a new one for a
    // report.
    m_pSelAttrs.reset();
    m_bThousands = other.m_bThousands;
    m_sCurrency = other.m_sCurrency;
    m_bMailStep2 = other.m_bMailStep2;
    m_nLabelRows = other.m_nLabelRows;
    m_nLabelCols = other.m_nLabelCols;
    m_nLabelCount = other.m_nLabelCount;
    m_nPresetRFI = other.m_nPresetRFI;
    m_nSalesRep = other.m_nSalesRep;
    m_bOwnCustomersOnly = other.m_bOwnCustomersOnly;
    m_eKind = other.m_eKind;
    return *this;
}

CEntBrowser::~CEntBrowser() = default;

// Gives null for a kind without a report list, so the caller has to test the result.
std::unique_ptr<CEntReportList> MakeEntReportList(EntTypeEnum kind)
{
    switch (kind) {
    case etCustomer:
        return std::make_unique<CCustomerReportList>();
    case etSupplier:
        return std::make_unique<CSupplierReportList>();
    case etSalesRep:
        return std::make_unique<CSalesRepReportList>();
    default:
        return nullptr;
    }
}

// Returns true on each path, because a request that no other screen takes ends at the home page.
bool CEntBrowser::Manager()
{
    // The section name is "ENT_" and the letter of the kind. It is set before the profile reads
    // below, which depend on it.
    const char section[] = {'E', 'N', 'T', '_', static_cast<char>(m_eKind), '\0'};
    UserProfile.SetSection(section);
    CompanyProfile.SetSection(section);
    CEntDetails record(this, m_eKind);
    CState& details = record.State();
    CBasicApp* app = GetApp();
    const bool search = app && app->ClickedSearch();
    const bool proceed = app && app->ClickedContinue();
    const bool create = app && app->ClickedNew();
    // The phpList download counts as the second step too: in the first step MailingRows would
    // write table rows with check boxes into the file.
    m_bMailStep2 = ButtonClicked("_aMailing") || GetCGILong("phplist") != 0;
    // The reset comes before the buttons are looked at, so that a click in the same request can
    // still set a new state.
    if (AtHome()) {
        m_State.Reset();
        details.Reset();
    }
    // A print request neither stores nor restores criteria; it works with the profile as it
    // stands.
    if (!CAppStatus::IsPrinting()) {
        CEntReportChooser chooser;
        if (search || proceed || create || ButtonClicked("_aData_Import")) {
            chooser.StoreDefaults();
            UserProfile.Set("_lSearch_for",
                            std::string(GetCGIValue("_lSearch_for")).substr(0, kSearchTextLength).c_str());
        } else {
            chooser.RestoreDefaults();
        }
    }
    // Read again, since the constructor ran before the section was selected and before the chooser
    // could store a new number.
    m_nReport = static_cast<uint32_t>(GetProfileDftN("_lReport"));
    if (m_nReport == 0)
        m_nReport = 11;

    // One button is obeyed at most: search goes before continue, and continue before new.
    if (search) {
        m_State.SetState(modeSearch);
    } else if (proceed) {
        m_State.SetState(modeReport);
        if (std::unique_ptr<CEntReportList> list = MakeEntReportList(m_eKind)) {
            list->SaveCriteria(UserProfile);
            Session.Set("RepTitle", list->CurrentReportTitle());
        }
    } else if (create) {
        if (CheckModulePermission('a')) {
            details.SetState(modeAdd);
            details.SetStep(0);
        } else {
            TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        }
    }
    // A details screen that returns false lets the request go on to the list.
    if (details.GetState() != modeView && record.Details())
        return true;
    if (m_State.GetState() == modeChoose && !ShowRecent())
        m_State.Reset();

    // A popup draws the search form and then the list, with the commands added when Run returns
    // false. It returns before the import and before the period and currency are read.
    if (app && app->IsPopup()) {
        FramedCell("gen-table", 100, "BrwHmL", [] { CCustControl().DoSearchForm(true); });
        if (!Run())
            DrawCommands(m_State.GetState());
        return true;
    }

    if (RunEntityImport(m_EntFile))
        return true;
    // Period, thousands and currency are read after the chooser has stored or restored its values,
    // and before EntityReports passes them on.
    m_dtFrom = CMyDateTime(GetProfileDft("dt1"));
    m_dtTo = CMyDateTime(GetProfileDft("dt2"));
    m_bThousands = GetProfileDftN("thousd") != 0;
    m_sCurrency = GetProfileDft("curr");
    const modeType state = m_State.GetState();
    // A recent or selection list resets the state once it is drawn, while search and report leave
    // it as it is.
    if (state == modeChoose || state == modeSelect) {
        if (Run()) {
            m_State.Reset();
            return true;
        }
    } else if (state == modeSearch) {
        if (Run())
            return true;
    } else if (state == modeReport) {
        // The currency has to be set before the report formats its amounts; an empty one leaves
        // the configuration alone.
        if (!m_sCurrency.empty())
            MoneyConfig(m_sCurrency.c_str());
        if (EntityReports())
            return true;
    }

    // Reached when the state has no screen of its own, or when its list or report returned false.
    AppSubtitle("");
    CCustControl home;
    if (CAppStatus::IsDownloading()) {
        home.Run();
        return true;
    }
    FramedCell("mod-menu", -1, "BrwHmL", [&home] { home.Run(); });
    return true;
}

// Returns whether a report was shown; on false Manager goes on to the home page. The number is
// offered to the sales reports, the document reports and the payment letters before this browser's
// own list takes it.
bool CEntBrowser::EntityReports()
{
    m_nReport = static_cast<uint32_t>(GetProfileDftN("_lReport"));
    if (m_nReport == 0)
        m_nReport = 11;
    CReports reports;
    FillEntityReports(reports);
    // A number outside the list gives null. Each branch below tests for that before it runs a
    // report.
    const CReports::Entry* entry = reports.FindReport(static_cast<long>(m_nReport));
    m_sTitle = entry ? Text(entry->title.c_str()) : "";
    // PrepareReport reads this title back from the session to build the list heading.
    Session.Set("RepTitle", m_sTitle.c_str());
    AppTitle(m_sTitle.c_str());
    // A user without report access (p_gscope 'N') has an empty list: no code runs for him.
    if (GetPrivValue("p_gscope") == 'N') {
        TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        return false;
    }
    bool shown = false;
    // The return value tells whether the number was a sales report, and shown tells whether it
    // drew anything. A sales report that drew nothing therefore still ends here with false.
    if (entry && RunEntitySalesReport(m_nReport, m_sTitle, shown))
        return shown;
    CBasicApp* app = GetApp();
    if (entry && IsEntDocsReportCode(m_nReport)) {
        // Any kind other than supplier is reported as customer.
        CEntDocsReport report(static_cast<int>(m_nReport), m_eKind == etSupplier ? etSupplier : etCustomer);
        report.SetThousands(m_bThousands != 0);
        report.SetPeriod(m_dtFrom, m_dtTo);
        report.SetCurrency(m_sCurrency);
        report.SetSummary(GetProfileDftN("bysummary") != 0);
        shown = report.Run();
        // The side menu goes away only after a shown report, since on false the home page follows.
        if (shown && app)
            app->SetSideMenu(nullptr);
        return shown;
    }
    if (entry && m_nReport == 22) {
        CPaymentRequest letters(22);
        letters.SetListTitle(m_sTitle.c_str());
        letters.SetThousands(m_bThousands != 0);
        letters.SetDates(m_dtFrom, m_dtTo);
        letters.SetCurrency(m_sCurrency);
        shown = letters.Run();
        if (shown && app)
            app->SetSideMenu(nullptr);
        return shown;
    }
    if (!entry) {
        TrackError(errProgram, "%s", Text("_sFeature_under_development"));
        return false;
    }
    // Labels take their height from the whole page, so the margins are set to zero.
    if (m_nReport == 11 && GetProfileDftN("ent_label") != 0) {
        SetRawPrint(CAppStatus::IsPrinting());
        SetTopMargin("0");
        SetBottomMargin("0");
    }
    if (m_nReport == 11) {
        const bool exportLayout = GetCGILong("expcsv") == 1;
        VarSet("output-file", exportLayout ? "entities-export" : "entities-list");
    } else if (m_nReport == 112) {
        VarSet("output-file", "phplist");
    }
    // Has to run before Run, as it sets the list title from RepTitle and the chosen sales
    // representative.
    PrepareReport();
    return Run();
}
