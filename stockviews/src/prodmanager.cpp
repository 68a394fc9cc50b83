// The dispatcher of the articles module: which screen a request shows, and which report runs.
#include "artimport.h"
#include "inventoryreport.h"
#include "orderreports.h"
#include "prodsalessummary.h"
#include "salesinventoryreport.h"
#include "prodbrowser.h"
#include "proddetails.h"
#include "stockreports.h"

#include "templates.h"

#include "basicapp.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "framedcell.h"
#include "params.h"
#include "pdfoutput.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <string>

namespace {

// The top menu's data import entry posts its hidden field with every submit of the page, "0" unless
// the entry itself was clicked: its presence alone is no click.
bool DataImportClicked() { return GetCGILong("_aData_Import") != 0; }

// The longest search text the form keeps.
constexpr size_t kSearchTextLength = 60;

// The search form's values into the user profile.
void StoreSearch()
{
    SetProfileDft("_lSearch_for", std::string(GetCGIValue("_lSearch_for")).substr(0, kSearchTextLength).c_str());
    SetProfileDft("_lSearch_in", GetCGIValue("_lSearch_in"));
    // Browsers leave an unticked box out of the post, so its absence is stored as 0: skipping it
    // would keep an old tick in the profile.
    SetProfileDftN("_lOrder_by_ID", GetFormCheckBoxSingle("_lOrder_by_ID") ? 1 : 0);
}

// The codes this list answers itself; the others belong to report classes of their own.
bool ListedHere(unsigned code) { return code == 11 || code == 113 || code == 232 || code == 235 || code == 111 || code == 112; }

bool Inventory(unsigned code) { return code == 231 || code == 23 || code == 238; }
bool Orders(unsigned code) { return code == 33 || code == 43 || code == 322; }
// These three share CProdSalesSummary: 51 lists margins, 421 purchases and 321 plain sales.
bool SalesSummary(unsigned code) { return code == 51 || code == 321 || code == 421; }

}  // namespace

// Past the article import, buttons and states are settled first, then the screens are tried in
// turn: details form, import table, list or report. A screen that fills the page returns at once;
// when none does, control reaches the home page at the end. Each path returns true, so the result
// does not tell the caller which screen was shown.
bool CProdBrowser::Manager()
{
    // Families and articles keep their profile values in separate sections. The section is set
    // before the first value below is stored or read, so one list's criteria do not land in the
    // other's.
    const char* section = m_bFamily ? "KFAM" : "K";
    UserProfile.SetSection(section);
    CompanyProfile.SetSection(section);
    CProdDetails details(this);
    details.SetFamily(m_bFamily);
    if (m_bFamily)
        Frame.SetTitle(Text("_sFamilies"));
    else if (RunArticleImport(m_item))
        return true;

    CBasicApp* app = GetApp();
    const bool search = app && app->ClickedSearch();
    const bool proceed = app && app->ClickedContinue();
    const bool create = app && app->ClickedNew();
    m_bPrintLabels = ButtonClicked("_aPrint_Labels");
    {
        // What was posted decides what is stored: a report, labels or printing store the chooser,
        // while search, new and import store the search form. A request with none of these
        // restores the chooser. This comes before _lReport is read below, so that the read sees
        // the values just stored.
        CReportChooser chooser;
        if (proceed || m_bPrintLabels || CAppStatus::IsPrinting()) {
            chooser.StoreDefaults();
            m_bExportLayout = std::atol(ExportIfSet(Session, "expcsv")) == 1;
        } else if (search || create || DataImportClicked()) {
            StoreSearch();
        } else {
            chooser.RestoreDefaults();
        }
    }
    // A report code of 0 stands for no choice and falls back to 11, which this list answers
    // itself.
    m_nReport = static_cast<unsigned>(GetProfileDftN("_lReport"));
    if (m_nReport == 0)
        m_nReport = 11;
    if (AtHome()) {
        m_State.Reset();
        details.Reset();
    }
    AppTitle(m_item.Title());

    if (search || proceed) {
        CStockReportOptions reports(m_bFamily);
        StoreStockCriteria(reports, UserProfile);
    }
    if (search || proceed)
        details.Reset();
    if (search) {
        m_State.SetState(modeSearch);
        Session.Set("RepTitle", GetCGIValue("RepTitle"));
    } else if (proceed) {
        m_State.SetState(modeReport);
        CStockReportOptions reports(m_bFamily);
        // Code 238 borrows the title of entry 23. A code without an entry gives an empty title
        // rather than a null read.
        const CReports::Entry* entry = reports.FindReport(m_nReport == 238 ? 23 : m_nReport);
        Session.Set("RepTitle", entry ? entry->title.c_str() : "");
    } else if (create) {
        // The details form gets the add state too, with step 0, so the check just below opens it
        // within this same request.
        m_State.SetState(modeAdd);
        details.SetState(modeAdd);
        details.State().SetStep(0);
    } else if (m_State.GetState() == modeChoose) {
        m_State.SetState(modeView);
    }

    // The state is tested twice because Details() may change it. Still outside modeView, the form
    // has the page and the request ends; back in modeView, the form is done, and m_State follows
    // it so that neither the list nor a report runs after it.
    if (details.State().GetState() != modeView) {
        details.Details();
        if (details.State().GetState() != modeView)
            return true;
        m_State.SetState(modeView);
    }

    if (CQuorinUser::IsAdmin()) {
        // The click arrives with one request only, so the session remembers it and the later pages
        // of the import find their way back to the table. The mark is cleared at home or once
        // table.Home() returns false.
        if (DataImportClicked())
            Session.Set("_aData_Import", "1");
        if (!AtHome() && Session.IsSet("_aData_Import")) {
            CArticleImportTable table(m_bFamily ? 'f' : 'a');
            if (table.Home())
                return true;
        }
        Session.Set("_aData_Import", "");
    }

    SetOrderByID(GetProfileDftN("kit_byid") != 0);
    m_bThousands = GetProfileDftN("thousd") != 0;
    m_sCurrency = GetProfileDft("curr");
    m_dtFrom = CMyDateTime(GetProfileDft("dt1"));
    m_dtTo = CMyDateTime(GetProfileDft("dt2"));

    // The module's own list draws a page's rows from their records alone; its downloads and labels
    // draw cells from the table's columns.
    m_bRowsFromRecords = !CAppStatus::IsDownloading() && !m_bPrintLabels && m_nReport != 111;
    const modeType state = m_State.GetState();
    if (state == modeSearch) {
        if (Run())
            return true;
    } else if (state == modeReport) {
        CStockReportOptions reports(m_bFamily);
        // The code comes from the profile, not straight from the chooser, so it must still be
        // among the reports on offer when it runs. One that is not gives the message and falls
        // through to the home page.
        if (!StockReportOffered(reports, static_cast<long>(m_nReport))) {
            TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        } else if (Inventory(m_nReport) || Orders(m_nReport) || m_nReport == 34 || SalesSummary(m_nReport) ||
                   m_nReport == 3221) {
            if (RunStockReport())
                return true;
        } else if (!ListedHere(m_nReport)) {
            TrackError(errProgram, "%s", Text("_sFeature_under_development"));
        } else {
            const std::string title = Session.Get("RepTitle");
            SetListTitle(HtmlEscaped(Text(title.c_str())).c_str());
            // Report 11 carries its code in three digits: quorin-pricelist-011, or
            // articles-export-011 with the export layout. The other codes of this list share one
            // name.
            VarSet("output-file", m_nReport == 11 ? strfmt("%s-%03u", m_bExportLayout ? "articles-export" : "quorin-pricelist",
                                                           m_nReport)
                                                  : "quorin-articles");
            // The label sheet prints without the report frame.
            SetRawPrint(m_bPrintLabels && CAppStatus::IsPrinting());
            if (Run())
                return true;
        }
    }
    // The home page.
    m_State.SetState(modeView);
    // Reached after an error message, after a list or report that returned false, or when the
    // state asks for neither.
    AppSubtitle("");
    FramedCell("mod-menu", -1, "BrwHmL", [this] {
        CProdControl home;
        home.SetKit(&m_item);
        home.Run();
    });
    return true;
}

// The reports of their own classes; true when one listed something.
bool CProdBrowser::RunStockReport()
{
    const std::string title = HtmlEscaped(Text(Session.Get("RepTitle")));
    if (Inventory(m_nReport)) {
        VarSet("output-file", "quorin-inventory");
        SetLandscape(true);
        CInventoryReport report(m_nReport, m_bThousands, m_sCurrency.c_str(), nullptr);
        report.SetFamily(m_bFamily);
        report.SetDates(m_dtFrom, m_dtTo);
        return report.Run();
    }
    if (m_nReport == 3221) {
        VarSet("output-file", "quorin-local-sales");
        SetLandscape(true);
        CSalesInventoryReport report(m_nReport, m_bThousands, m_sCurrency.c_str(), nullptr);
        report.SetFamily(m_bFamily);
        report.SetListTitle(title.c_str());
        report.SetDates(m_dtFrom, m_dtTo);
        return report.Run();
    }
    if (SalesSummary(m_nReport)) {
        VarSet("output-file", m_nReport == 421 ? "quorin-purchases" : "quorin-sales");
        CProdSalesSummary report;
        report.SetReport(m_nReport);
        report.SetFamily(m_bFamily);
        report.SetListTitle(title.c_str());
        report.SetCurrency(m_sCurrency.c_str());
        report.SetPurchases(m_nReport == 421);
        report.SetSummary(GetProfileDftN("bysummary") != 0);
        report.SetQty(GetProfileDftN("byqty") != 0);
        report.SetProfitMargin(false);
        report.SetDates(m_dtFrom, m_dtTo);
        // Margins are amounts whatever the criteria say.
        if (m_nReport == 51) {
            report.SetQty(false);
            report.SetProfitMargin(true);
        }
        const bool listed = report.Run();
        if (listed && GetApp())
            GetApp()->SetSideMenu(nullptr);
        return listed;
    }
    // Shared by the two classes derived from CStockMoveReport. Their own settings are made before
    // the call, since it also runs the report.
    const auto run = [&](CStockMoveReport& report) {
        report.SetFamily(m_bFamily);
        report.SetListTitle(title.c_str());
        report.SetThousands(m_bThousands);
        report.SetDates(m_dtFrom, m_dtTo);
        report.SetCurrency(m_sCurrency.c_str());
        // Articles whose moves all fall outside the report count as listed without a line written:
        // the home page follows with the message, rather than an empty page.
        const bool ran = report.Run();
        if (ran && !report.Wrote())
            TrackError(errInformation, "%s", Text("_sThere_are_no_matching_records"));
        return ran && report.Wrote();
    };
    bool listed = false;
    if (Orders(m_nReport)) {
        VarSet("output-file", "quorin-orders");
        CPendingOrderbyItem report(m_nReport);
        report.SetSummary(GetProfileDftN("bysummary") != 0);
        report.SetListAll(true);
        if (m_nReport == 43)
            report.SetPurchaseOrdersMode();
        if (m_nReport == 322)
            report.SetQty(true);
        listed = run(report);
    } else {
        // Of the codes Manager sends here, only 34 gets this far.
        VarSet("output-file", "quorin-scm");
        CReplenishmentReport report(m_nReport);
        listed = run(report);
    }
    if (listed && GetApp())
        GetApp()->SetSideMenu(nullptr);
    return listed;
}
