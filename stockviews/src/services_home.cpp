// The services page: its criteria form, the list or report, the export and the import.
#include "servicescreens.h"

#include "services_shared.h"
#include "topmenu.h"

#include "basicapp.h"
#include "privileges.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <string>

// ---- CServiceCriteriaForm ---------------------------------------------------------------------------------------

CServiceCriteriaForm::CServiceCriteriaForm()
{
    // The value chosen here is "2" or "3"; the titles are only what the user sees.
    m_Display.Add("2", qvString2(nullptr, "_sSales"));
    m_Display.Add("3", qvString2(nullptr, "_sPurchases"));
    FormAddField2("_sDisplay", ftDropDown, &m_Display, fdtChar, 1, 0x2031000, "srv_display");
    services::AddSearchField(*this, m_sSearch, sizeof m_sSearch);
    FormAddField2("_sOrder_by_ID", ftCheckBox, m_sByID, fdtChar, sizeof m_sByID, 0x31000, "srv_byid");
    services::AddDateFields(*this, m_dtFrom, m_dtTo);
    // Comes last: the stored criteria can only fill fields that the form already has.
    InitFormDataFromProfile(services::kCriteriaGroup, UserProfile);
}

const char* CServiceCriteriaForm::_GetFileName() { return services::TemplatePath(m_sFile, "srv_criteria.html"); }

// Answers the template's own variables. Double-dollar variables, and calls while output is off, go
// to the base class untouched.
bool CServiceCriteriaForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    const std::string variable = name ? name : "";
    if (doubleDollar || !DoOutput())
        return CCriteriaForm::RenderVar(name, doubleDollar, query);
    if (variable == "new") {
        // Without the right the button is left out, but the variable still counts as handled, so
        // the base class does not look for it.
        if (services::MayAddServices()) {
            const std::string link = BuildQueryLine("%s=%d", "srv:mode", 201);
            CHtml::MenuItem("sLnk", "_aNew", link.c_str(), "new.png", true);
        }
        return true;
    }
    if (services::RenderCommonVar(variable)) {
        // The common drawing has already run at this point; the export button is added after it.
        if (variable == "print")
            services::DrawExportButton("print=1&download=1");
        return true;
    }
    return CCriteriaForm::RenderVar(name, doubleDollar, query);
}

// ---- ServicesHome -------------------------------------------------------------------------------------------------

namespace {

// The import page, in place of the list.
void ImportPage()
{
    AppTitle("_sImport_Services");
    CServiceImport import;
    import.Home();
}

}  // namespace

// The order of the branches matters. The permission is checked before anything else, a download
// answers before any page is drawn, and the import page takes the place of the list. Only then
// come the criteria form and the list, each in its own part of the page.
void ServicesHome()
{
    AppTitle("_sServices");
    if (!CheckPermissions("A"))
        return;
    const bool report = services::ReportMode();
    CServiceList list(nullptr, report);
    // As on the generic screens: adding needs the add and modify rights, changing the modify right.
    if (!services::MayAddServices())
        list.NoAdd();
    if (!CheckModulePermission('e'))
        list.NoModify();
    // The export buttons load a download address ("download=1", with "aExport_Services=1" on the
    // import page); the answer is the services list as the table's CSV export.
    if (ButtonClicked("_aExport_Services") || CAppStatus::IsDownloading()) {
        // The download is declared before the list runs, since the list then has to answer as a
        // file. This also covers the case where only the button was clicked.
        CAppStatus::SetDownloading("service-export.csv");
        list.SetMode(modeSearch);
        list.List();
        return;
    }
    const bool printing = CAppStatus::IsPrinting();
    if (!printing) {
        // Two ways lead here: the menu item added below sends srvimport, and the import form sends
        // its own button. Printing skips both.
        if (*GetCGIValue("srvimport") || ButtonClicked("_aImport_Services")) {
            ImportPage();
            return;
        }
        if (AtHome()) {
            TopMenu.AddMenuItem("_sImport_File", BuildQueryLine("srvimport=1&home=1"));
            if (CBasicApp* app = GetApp())
                app->SetTopMenu(&TopMenu);
        }
    }

    CServiceCriteriaForm criteria;
    // Runs before the mode and the clicked buttons are read below.
    list.OnHome();
    ExportIfSet(Session, "srv:mode");
    const modeType mode = list.GetMode();
    // The criteria belong to the list, not to a single service's form. Going back, cancelling or
    // saving returns to the list, so those count as list states as well.
    const bool listState = mode == modeView || mode == modeChoose || list.ClickedBack() || list.ClickedCancel() ||
                           list.ClickedSave();
    if (listState && !printing) {
        // In report mode the fields are stored only when the criteria form itself was sent, which
        // the hidden bSrvCriteria field shows. Otherwise opening the report without the form would
        // overwrite the stored criteria with missing values.
        if (*GetCGIValue("bSrvCriteria") || !report)
            criteria.GetFormDataToProfile(services::kCriteriaGroup, UserProfile);
        CHtml frame;
        frame.TableBegin("actions_tab", 100);
        frame.RowBegin();
        frame.CellBeginC(1, "act_crit");
        criteria.EnableFormFields();
        criteria.DoForm();
        cgiHiddenInput("bSrvCriteria", "1");
        frame.CellEnd();
        frame.RowEnd();
        frame.TableEnd();
    }
    DivBegin("srv_list");
    // The qualified name calls CKelmForm's version directly, past any override between it and the
    // list; OnHome has already been called above.
    list.CKelmForm::Home();
    DivEnd();
}
