// The article import wizard (the shell's import wizard over the fixed article file) and the articles
// module's import entry.
#include "artimport.h"

#include "topmenu.h"

#include "basicapp.h"
#include "controls.h"
#include "menus.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

namespace {

}  // namespace

// Leads the user through an article import and decides, request by request, whether the wizard or
// the table import answers. RunArticleImport is the entry: session flags remember across requests
// which of the two is active, and its result tells the caller whether the page was handled.
CArticleImportWizard::CArticleImportWizard(CStockItem& articles)
    : CImportWizard(m_Import, articles, {"_sarticles-example.csv", false, true})
{
}

CArticleImportWizard::~CArticleImportWizard() = default;

std::string CArticleImportWizard::AnalysisMessage()
{
    const char* message = m_Import.Message();
    if (!*message)
        return "";
    // A leading underscore marks a text key, which is looked up before display.
    const std::string text = *message == '_' ? HtmlEscaped(Text(message)) : std::string(message);
    return strfmt("%s %s %d", text.c_str(), HtmlEscaped(Text("_sCSV_line")).c_str(),
                  static_cast<int>(m_Import.LineIndex()) + 1);
}

void CArticleImportWizard::DrawDescription()
{
    cgiout("%s: %s +%s +%s +%s", HtmlEscaped(Text("_sCapabilities")).c_str(),
           HtmlEscaped(Text("_sImporting_of_new_Articles")).c_str(), HtmlEscaped(Text("_sInitial_stock")).c_str(),
           HtmlEscaped(Text("_sUpdating_of_existing_Articles")).c_str(), HtmlEscaped(Text("_sInventory_correction")).c_str());
}

bool RunArticleImport(CStockItem& articles)
{
    // Returning home drops both flags, so the next import starts afresh.
    if (AtHome()) {
        Session.Set("_aData_Import", "");
        Session.Set("_aImport_File", "");
        return false;
    }
    if (!CQuorinUser::IsAdmin())
        return false;
    // The top menu's entries post their hidden field always, set to 1 only when clicked.
    const bool clicked = GetCGILong("_aImport_File") != 0;
    if (clicked)
        Session.Set("_aImport_File", "1");
    if (!Session.IsSet("_aImport_File"))
        return false;
    if (GetCGILong("_aData_Import") != 0)
        Session.Set("_aData_Import", "1");
    if (Session.IsSet("_aData_Import")) {
        CArticleImportTable table(articles.IsFamily() ? 'f' : 'a');
        if (table.Home())
            return true;
        // The table import did not handle the request; its flag goes and the wizard takes over at
        // once.
        Session.Set("_aData_Import", "");
    }
    CArticleImportWizard wizard(articles);
    if (clicked)
        wizard.SetStep(1);
    const bool handled = wizard.RunStep();
    // The step is read after RunStep, which may have changed it.
    if (handled && wizard.GetStep() == 1 && !CAppStatus::IsDownloading()) {
        AddDataImportMenu(TopMenu);
        if (CBasicApp* app = GetApp())
            app->SetTopMenu(&TopMenu);
    }
    if (handled)
        return true;
    // Without this the next request would enter the wizard again without a click.
    Session.Set("_aImport_File", "");
    return false;
}
