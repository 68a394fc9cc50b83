// The documents home page: the module's table screens and top menu, the statistics and drafts or
// the recent documents, the document search form and the listing report chooser.

#include "dochome.h"

#include "docbrowser.h"
#include "docdrafts.h"
#include "docsearch.h"

#include "dataimport.h"
#include "topmenu.h"

#include "basicapp.h"
#include "company.h"
#include "companyswitches.h"
#include "kelmmodule.h"
#include "querylink.h"
#include "reportmenu.h"

#include "docitems.h"
#include "params.h"
#include "services.h"
#include "stockmoves.h"
#include "taxes.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The listing reports of the modules that have them; none elsewhere.
void AddListingReports(CReports& reports)
{
    // The sales pair of modules and the purchase module share report numbers 11 and 14 and differ
    // only in the titles, so a stored choice stays valid in both, and number 11 exists whenever
    // the list is not empty.
    const unsigned app = Frame.GetAppID();
    if (app == 25 || app == 60) {
        reports.AddReport(11, "_sSales_Listing", 0, 0, 0);
        reports.AddReport(14, "_sReceipts_Listing", 0, 0, 0);
    } else if (app == 53) {
        reports.AddReport(11, "_sPurchases_Listing", 0, 0, 0);
        reports.AddReport(14, "_sPayments_Listing", 0, 0, 0);
    } else {
        return;
    }
    CSysCompany* company = GetCompany();
    const bool eco = company && company->HasEcoTax();
    const bool stamp = company && company->HasStampDutyTax();
    // One of the three taxes is enough for the general listing, and eco tax and stamp duty then
    // add their own as well. A company with eco tax alone, outside IRS, gets 11, 14, 21, 25 and
    // 29.
    if (GlobalSalesTaxEnabled() || eco || stamp)
        reports.AddReport(21, "_sTaxes_Listing", 0, 0, 0);
    if (GlobalIRSTaxEnabled())
        reports.AddReport(23, "_sIRS_Listing", 0, 0, 0);
    if (eco)
        reports.AddReport(25, "_sEco_Tax_Listing", 0, 0, 0);
    if (stamp)
        reports.AddReport(27, "_sStamp_Duty_Listing", 0, 0, 0);
    reports.AddReport(29, "_sCopayment_Listing", 0, 0, 0);
}

// The top menu: the warehouses of the multiple-warehouses module, the user reports of the
// invoicing area, the comments, and data import for administrators of the sales areas.
void BuildTopMenu(CWarehouseFile& warehouses, CDocComment& comments)
{
    CBasicApp* app = GetApp();
    const std::string area = Frame.GetAreaCode();
    if (Frame.GetAppID() == 58)
        TopMenu.AddMenu(&warehouses);
    if (area == "B" && app) {
        for (const CReportMenu* report : app->GetReportMenuItems()) {
            // One matching parameter is enough, wherever it stands in the list; a report without
            // parameters stays out of the menu.
            bool invoicing = false;
            for (const CRepParamStruct* param : report->m_Params)
                invoicing = invoicing || (param->m_sName == "module" && param->m_sType == "invoicing");
            if (!invoicing)
                continue;
            // The copy is encoded because the title goes into the link as a value, while the menu
            // shows the plain title.
            std::string title = report->m_sTitle;
            URLEncodeString(title);
            TopMenu.AddMenuItem(report->m_sTitle.c_str(), BuildQueryLine("repmenu=%s", title.c_str()));
        }
    }
    TopMenu.AddMenu(&comments);
    if (app)
        app->SetTopMenu(&TopMenu);
    if ((area == "B" || area == "S") && CQuorinUser::IsAdmin())
        AddDataImportMenu(TopMenu);
}

// In areas X, L and 6 the recent documents take the whole cell and neither statistics nor drafts
// are run. Elsewhere the drafts run for each user, and only the statistics depend on the
// privilege.
void DrawLeftCell(CDocStats& stats, DocMenuEnum menu, bool statsAllowed)
{
    const std::string area = Frame.GetAreaCode();
    if (area == "X" || area == "L" || area == "6") {
        CDocBrowser recent;
        recent.SetDocMenu(menu);
        recent.State().SetState(modeChoose);
        recent.SetShowRecent(true);
        // Listed is asked only after a successful Run, so a failed run and an empty list both end
        // in the same message.
        if (!recent.Run() || !recent.Listed())
            par("#NoRecs", "%s", Text("_sThere_are_no_records"));
        return;
    }
    if (statsAllowed)
        RenderDocStatsPanel(stats);
    CDocDraftBrowser drafts;
    drafts.Run();
}

}  // namespace

void RenderDocumentsHome(CDocStats& stats, DocMenuEnum menu)
{
    // The module's table screens; they register in the module as they are built.
    const EntTypeEnum entity = Frame.GetEntType();
    // Built before the three tables that receive its address, and therefore destroyed after them;
    // keep this order of declarations.
    CKelmModule module;
    module.SetEntType(entity);
    CDocComment comments(&module, entity);
    CServiceFile services(&module);
    CWarehouseFile warehouses(&module);
    // Warehouses are set up once: a company that has one keeps its list as it is.
    CMyDB* db = warehouses.GetDatabase();
    // The table's existence is tested first, so the row query is not sent for a table the database
    // does not have yet.
    if (db && db->TableExists("%s", warehouses.TableName()) && db->ExistAny("%s", warehouses.TableName())) {
        warehouses.NoAdd();
        warehouses.NoDelete();
    }

    // Either call may take over the whole request, so both come before the scripts, the top menu
    // and the markup of the home page.
    if (RenderUserReportsMenu() || module.RunApp(true))
        return;

    CAppStatus::AddClientScript("doc_type.js");
    CAppStatus::AddClientScript("reportchooser.js");
    Session.Set("sapp", "");
    BuildTopMenu(warehouses, comments);

    CDocSearchForm search;
    CListingSearchForm listing;
    CBasicApp* app = GetApp();
    // After a click the submitted criteria go into the profile; on a plain visit the forms are
    // filled from it. Drawing comes later in both cases.
    if (app && (app->ClickedSearch() || app->ClickedNew() || app->ClickedContinue())) {
        SaveDocSearchCriteria(true);
        search.ReadIntoProfile(false);
        listing.ReadIntoProfile(false);
    } else {
        search.FillFromProfile();
        listing.FillFromProfile();
    }
    const bool statsAllowed = IsUserAllowed("p_gscope") != 0;

    DivBegin("DocSrch");
    cgiouts("<table class=\"Docs\" id=\"modWelcome\" width=\"100%\">\n<tr><td class=\"DocStats\">");
    DrawLeftCell(stats, menu, statsAllowed);
    cgiouts("</td><td class=\"DocSrch\">");
    RenderSeriesChooser(menu);
    search.Draw();
    // Customer pages show the reports to users with the statistics privilege even when documents
    // are denied to them; other pages need the document privilege. The listing form is drawn only
    // together with a chooser that has entries, since its criteria serve those reports.
    if ((statsAllowed && entity == etCustomer) || !PrivilegeDenied('D', 0, nullptr)) {
        CReports reports;
        AddListingReports(reports);
        if (!reports.GetValues().empty()) {
            CDocReportChooser chooser(reports);
            chooser.DoForm();
            listing.Draw();
        }
    }
    cgiouts("</td></tr>\n</table>");
    DivEnd();
    CAppStatus::SetFocusField("_lNumber", false);
}

void CDocReportChooser::DrawRadioButtons()
{
    if (!m_pReports)
        return;
    const char* stored = GetProfileDft("_lReport");
    // An empty stored choice selects 11, which AddListingReports adds first for sales and purchase
    // modules alike, so one button starts out selected.
    m_pReports->m_sSelected = *stored ? stored : "11";
    CHtml html;
    CReportTypeSelector selector(&html, *m_pReports);
    html.TableBegin("DocRadioOut");
    html.RowBegin();
    html.CellBeginL(1, "DocRadioOut1", 1, 50);
    // The selector is drawn in two parts, one for each half-width cell of the same row.
    selector.DrawControl(1);
    html.CellBeginL(1, "DocRadioOut2", 1, 50);
    selector.DrawControl(2);
    html.CellEnd();
    html.RowEnd();
    html.TableEnd();
}
