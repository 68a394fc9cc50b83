// The administration module: its screens, the side-menu entries and the dispatch on "sapp".
#include "adminmodule.h"
#include "consistencypage.h"
#include "backuppage.h"
#include "companyconfig.h"

#include "defaultrows.h"
#include "paymentgateway.h"
#include "privilegespage.h"
#include "systemlog.h"

#include "screenkit.h"

#include "basicapp.h"
#include "company.h"
#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

// The document families with a series screen, in the order the screens are made.
const DocFamilies kSeriesFamilies[] = {famSalesOrders, famDelivery,       famRMA,       famInvoicing,
                                       famProjects,    famFinancial,      famAdvancedFinancial,
                                       famPurchaseOrders, famSupplier,    famWarehouse, famProduction};

// The menu links of personal entries are cut to this length.
constexpr size_t kPersonalLinkLimit = 2048;

// Exact comparison with the same session value that Dispatch reads, so the marked entry is the
// screen being run.
bool Picked(const char* value) { return std::strcmp(Session.Get("sapp"), value) == 0; }

// An entry of the program's own: marked when the session "sapp" equals `value`.
void AddItem(CMenuBlock& block, const char* title, const char* link, const char* value)
{
    // A null value gives an entry that is never marked; the test comes first because strcmp must
    // not get a null.
    block.AddMenuItem(title, link, value && Picked(value));
}

// A heading: no text (the blocks show no group titles); later headings of a block draw a spacer.
void AddHeading(CMenuBlock& block, const char* title) { block.AddMenuItem(title, "", false); }

// "/ " between the translations of the roles and the privileges.
std::string RolesTitle()
{
    // The first part is made a std::string because two plain character pointers cannot be joined
    // with +.
    return std::string(qvString2(nullptr, "_sRoles")) + "/ " + qvString2(nullptr, "_sPrivileges");
}

// The administrators' own links of sys_menu, in the table's order.
void AddPersonalEntries(CMenuBlock& block, CSysMenu& menus)
{
    CMyDB db;
    // Without the table the block simply gets no personal entries.
    if (!db.TableExists("sys_menu"))
        return;
    // COALESCE counts a NULL mark as not disabled; a plain comparison with NULL would drop the
    // row.
    if (!db.Open("SELECT mnu_title, mnu_link FROM sys_menu WHERE COALESCE(mnu_disabled, '0')<>'1' AND mnu_admin='1' "
                 "ORDER BY rfi"))
        return;
    bool first = true;
    while (db.Fetch()) {
        // The heading waits for the first row, so an empty result leaves no spacer in the block.
        if (first)
            AddHeading(block, "_sPersonal");
        first = false;
        std::string title = db.GetColValue(1);
        std::string link = db.GetColValue(2);
        // The address is parsed in place before the cut, so the limit applies to the final text: a
        // parsed link of 3000 characters keeps its first 2048.
        menus.ParseAddress(link);
        if (link.size() > kPersonalLinkLimit)
            link.resize(kPersonalLinkLimit);
        // The link is written as an attribute value, quotes and all escaped (LinkBegin).
        block.AddMenuItem(title.c_str(), link.c_str(), false);
    }
    db.Close();
}

// The back link: the calling program's script, else the main program.
std::string BackLink()
{
    std::string caller = Session.Get("caller");
    // The session value is held to the same three scripts as IsAllowedCaller, since it becomes the
    // target of a link. "kelm-pos.cgi" gives "kelm-pos.cgi?home=1"; an empty or different value
    // falls back to "menuMain".
    if (caller.empty() || (caller != "kelm-app.cgi" && caller != "kelm-menu.cgi" && caller != "kelm-pos.cgi"))
        caller = VarGet("menuMain");
    return BuildQueryLine("%s?home=1", caller.c_str());
}

// The mail server: its own record screen with browsing, in the list state first.
void RunMailServer(CSendMailConfig& config)
{
    CManagedForm form("testing", nullptr, &config, nullptr, modeChoose);
    form.HasBrowseRecords(true);
    form.ManageForm(AtHome());
}

}  // namespace

// Each screen is made with the same m_Module, the one Dispatch hands the request to when no page
// of its own matches. The unique_ptr members own the screens; menus and pages get only plain
// pointers or references to them.
AdminModule::AdminModule()
{
    CKelmModule* module = &m_Module;
    m_pUsers = std::make_unique<AdminUserForm>(module);
    m_pEntityTypes = std::make_unique<CAdminEntityTypes>(module);
    m_pLanguages = std::make_unique<AdminLanguagesForm>(module);
    m_pSysLog = std::make_unique<CSysLog>(module);
    m_pTaxes = std::make_unique<AdminTaxesForm>(module);
    m_pPaymentTypes = std::make_unique<CAdminPaymentTypes>(module);
    m_pDebtAges = std::make_unique<CAdminDebtAges>(module);
    m_pCompany = std::make_unique<AdminCompanyTable>(module);
    m_pSysMenu = std::make_unique<CSysMenu>(module);
    m_pTextBlock = std::make_unique<CAdminTextBlock>(module);
    m_pDropdowns = std::make_unique<CSysDropdowns>(module);
    m_pCouriers = std::make_unique<CShippingCouriers>(module);
    m_pOptions1 = std::make_unique<CItemOptions1>(module);
    m_pOptions2 = std::make_unique<CItemOptions2>(module);
    m_pResources = std::make_unique<CResourceFile>(module);
    m_pAuthServers = std::make_unique<CAuthServerFile>(module);
    m_pMailConfig = std::make_unique<CSendMailConfig>(module);
    m_pWorkstations = std::make_unique<CPOSWorkstation>(module);
    m_pEasypay = std::make_unique<CEasypayGatewayConfig>(module);
    m_pParameters = std::make_unique<UserParametersForm>(module);
    m_pDepartments = std::make_unique<AdminDepartmentForm>(module);
    m_pChronoConfig = std::make_unique<CourierConfigForm<CShippingConfigCHRONO>>(module);
    m_pCttConfig = std::make_unique<CourierConfigForm<CShippingConfigCTT>>(module);
    m_pDhlConfig = std::make_unique<CourierConfigForm<CShippingConfigDHL>>(module);
    // One form for each family, in the array's order. FillMenus looks them up by family, so a
    // family missing here gets no menu entry.
    for (DocFamilies family : kSeriesFamilies)
        m_Series.push_back(std::make_unique<CFamilySeriesForm>(family, module));
}

AdminModule::~AdminModule() = default;

// Fills the six blocks by position: back link, application, users, documents, tables, system.
// AdminApp must pass them in that order. Screens with a form here are mostly added through
// AddMenu; AddItem writes the link itself, and there the "sapp" in the link and the value after it
// must agree, or the entry is not marked while its screen is open.
void AdminModule::FillMenus(std::array<CMenuBlock*, 6> blocks)
{
    CMenuBlock& back = *blocks[0];
    back.AddMenuItem("", "", false, nullptr, "#E0E4EE");
    back.AddMenuItem("_aBack", BackLink().c_str(), false);

    CMenuBlock& application = *blocks[1];
    AddHeading(application, "_sApplication");
    AddItem(application, "_sBackup", BuildQueryLine("sapp=%s&amp;home=1", "02"), "02");
    AddItem(application, "_sLogo", BuildQueryLine("sapp=%s", "setup"), "setup");
    application.AddMenu(m_pCompany.get());

    CMenuBlock& users = *blocks[2];
    AddItem(users, RolesTitle().c_str(), BuildQueryLine("sapp=%s&amp;home=1", "sys_priv"), "sys_priv");
    AddItem(users, "_sDepartments", BuildQueryLine("sapp=%s&amp;home=1", "pos_location"), "pos_location");
    AddItem(users, "_sWorkstations", BuildQueryLine("sapp=%s&amp;home=1", "pos_workstation"), "pos_workstation");
    users.AddMenu(m_pSysMenu.get());
    AddPersonalEntries(users, *m_pSysMenu);

    // The outer loop below sets the order and the inner one finds the form, so both family lists
    // must name a family for it to appear. Production, for example, is the eleventh form made but
    // the eighth entry shown.
    CMenuBlock& documents = *blocks[3];
    AddHeading(documents, "_sDocuments");
    // The menu's order: the production series after the financial ones.
    for (DocFamilies family : {famSalesOrders, famDelivery, famRMA, famInvoicing, famProjects, famFinancial,
                               famAdvancedFinancial, famProduction, famPurchaseOrders, famSupplier, famWarehouse})
        for (const auto& series : m_Series)
            if (series->GetFamily() == family)
                documents.AddMenu(series.get());

    CMenuBlock& tables = *blocks[4];
    AddHeading(tables, "_sTables");
    CSysCompany* company = GetCompany();
    // The two options are tested separately, so a company may show either, both or none; without a
    // company record neither appears.
    if (company && company->HasOption1())
        tables.AddMenu(m_pOptions1.get());
    if (company && company->HasOption2())
        tables.AddMenu(m_pOptions2.get());
    tables.AddMenu(m_pTaxes.get());
    tables.AddMenu(m_pPaymentTypes.get());
    AddItem(tables, "_sAutomatic_Payments", BuildQueryLine("sapp=apayments&home=1"), "apayments");
    tables.AddMenu(m_pDebtAges.get());
    tables.AddMenu(m_pTextBlock.get());
    tables.AddMenu(m_pResources.get());
    AddHeading(tables, "_sCouriers");
    tables.AddMenu(m_pChronoConfig.get());
    tables.AddMenu(m_pCttConfig.get());
    tables.AddMenu(m_pDhlConfig.get());

    CMenuBlock& system = *blocks[5];
    system.AddMenu(m_pSysLog.get());
    AddItem(system, "_sConsistency_Check", BuildQueryLine("sapp=check&update=1"), "check");
    system.AddMenu(m_pParameters.get());
    system.AddMenu(m_pLanguages.get());
}

// Runs one screen for the session's "sapp": the first match draws its page and returns, and what
// matches nothing goes to the module. The value is copied first, so a page that changes the
// session cannot alter the choice midway.
void AdminModule::Dispatch()
{
    const std::string picked = Session.Get("sapp");
    // True only when this request itself carries "sapp"; the session value may remain from an
    // earlier one.
    const bool named = *GetCGIValue("sapp") != '\0';
    if (picked == "check") {
        AppTitle("_sConsistency_Check");
        RunConsistencyCheckPage();
        return;
    }
    if (picked == "02") {
        AppTitle("_sDatabase_Backup_and_Recovery");
        CBackupPageForm page;
        page.RunBackupPage();
        return;
    }
    if (picked == "sys_priv") {
        AppTitle("_sPrivilege_Profiles");
        RunPrivilegesPage();
        return;
    }
    if (picked == "setup" || picked == "atsetup") {
        // The set-up wizard counts as finished: the page shows the menus only.
        AppTitle(picked == "setup" ? "_sCompany_Logo" : "_sTA_Credentials");
        // Only a request that names the page is turned into a home page; a value left in the
        // session shows the title alone.
        if (named)
            SetAtHome(true);
        return;
    }
    if (picked == "sys_company") {
        AppTitle("_sConfiguration");
        RunCompanyConfig();
        return;
    }
    // Compared with the form's own table name instead of a literal, so the test follows the table
    // if it is renamed.
    if (picked == m_pSysLog->TableName()) {
        AppTitle("_sSystem_Log");
        RunSystemLog();
        return;
    }
    if (picked == "apayments") {
        // This page works on the form made in the constructor, as the mail server does below,
        // instead of making its own.
        RunPaymentGatewaySettings(*m_pEasypay);
        return;
    }
    // Like "atsetup" and "mail_config", this value has no entry of its own in FillMenus; it is
    // reached only through a "sapp" set elsewhere.
    if (picked == "usrrept") {
        RunUserCheckInReport();
        return;
    }
    if (picked == "mail_config") {
        RunMailServer(*m_pMailConfig);
        return;
    }
    // Everything not caught above ends here, an empty "sapp" included, as do "pos_location" and
    // "pos_workstation". A new page of its own needs its test before this call.
    m_Module.RunApp(false);
}
