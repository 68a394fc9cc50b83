// AdminApp: sign-in step and request handler of kelm-admin.cgi.
#include "adminapp.h"

#include "adminmodule.h"
#include "dbinit.h"
#include "dbsetup.h"

#include "appshell.h"

#include "params.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t kProgramIDLimit = 20;

// The request's `caller`, when it names a program of the installation; "" otherwise. The value is
// written into the "_aBack" link, so nothing else may come through.
std::string RequestedCaller()
{
    const char* caller = GetCGIValue("caller");
    return IsAllowedCaller(caller) ? caller : "";
}

// The database must be created, configured or upgraded: the database initialization takes the
// request.
bool InitializationDue()
{
    if (DatabaseInitialization() != 0)
        return true;
    // A finished configuration stores "0" (the configuration page's save): only a number counts.
    return CParams::Restore("FirstTimeConfig") != 0;
}

// The session value "call" as the program identifier. A value that is no plain identifier (the
// request road copies the request's `call` into the session as it comes) is dropped, never used.
void TakeCallingProgram(CBasicApp& app)
{
    std::string call = Session.Get("call");
    if (call.empty())
        return;
    if (!IsPlainProgramID(call.c_str())) {
        Session.Set("call", "");
        return;
    }
    app.SetAppID(call.c_str());
}

// The home page: the area of the menu links and, right after a sign-in, the transaction check.
void AtHomePage()
{
    AppSubtitle("");
    Session.Set("admapp", GetCGIValue("admapp"));
    if (!*GetCGIValue("sapp"))
        Session.Set("ser:ety", "");
    std::string noTransactions;
    if (VarGetBool("JustLoggedIn") && CParams::Restore("DoesntHaveTransactions", noTransactions) &&
        !noTransactions.empty())
        CParams::Save("DoesntHaveTransactions", CheckHasTransactions() ? 0 : 1);
}

}  // namespace

bool IsAllowedCaller(const char* script)
{
    if (!script)
        return false;
    for (const char* allowed : {"kelm-app.cgi", "kelm-menu.cgi", "kelm-pos.cgi"})
        if (std::strcmp(script, allowed) == 0)
            return true;
    return false;
}

bool IsPlainProgramID(const char* identifier)
{
    if (!identifier || !*identifier || std::strlen(identifier) > kProgramIDLimit)
        return false;
    for (const char* c = identifier; *c; ++c) {
        const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
        const bool digit = *c >= '0' && *c <= '9';
        if (!letter && !digit && *c != '-' && *c != '_')
            return false;
    }
    return true;
}

// ---- AdminMenuBlock -----------------------------------------------------------------------------------------

AdminMenuBlock::AdminMenuBlock(std::array<CMenuBlock*, kBlocks> blocks) : CMenuBlock("admapp"), m_Blocks(blocks) {}

void AdminMenuBlock::DrawIt()
{
    DivBegin("mainmenu");
    for (CMenuBlock* block : m_Blocks) {
        DivBegin("menugroup");
        block->DrawIt();
        DivEnd();
    }
    DivEnd();
}

// ---- AdminApp -------------------------------------------------------------------------------------------------

AdminApp::AdminApp()
    : CBasicApp("admin", "KELM-ADMIN"),
      m_Blocks{CMenuBlock("admapp"), CMenuBlock("admapp"), CMenuBlock("admapp"), CMenuBlock("admapp"),
               CMenuBlock("admapp"), CMenuBlock("admapp")},
      m_SideMenu({&m_Blocks[0], &m_Blocks[1], &m_Blocks[2], &m_Blocks[3], &m_Blocks[4], &m_Blocks[5]})
{
    AddCSS("kelm-admin.css");
}

unsigned AdminApp::AppNumber() { return 9090; }
const char* AdminApp::DefaultTitle() { return "_sAdmin_Menu"; }
const char* AdminApp::ScriptName() { return "kelm-admin.cgi"; }

bool AdminApp::Authenticate()
{
    UserProfile.Save();
    UserProfile.SetSection("adm");
    CLogin login;
    const bool signedIn = login.CheckLogin(nullptr, nullptr);
    SetLoginFailedReason(login.Failed() ? 1 : 0);
    return signedIn;
}

bool AdminApp::Run()
{
    const std::string caller = RequestedCaller();
    if (!caller.empty())
        SetAtHome(true);
    if (!CQuorinDB::m_bServerAvailable) {
        DatabaseEngineDownMessage();
        return true;
    }
    const bool upgradeAsked = GetCGILong("dbcheck") != 0;
    if (InitializationDue()) {
        CDatabaseSetup setup;
        RunDatabaseInitialization(setup);
        return true;
    }
    // Everything past the database initialization is for administrators only, whatever way the
    // request came (a pop-up picker or an asynchronous request skips the road's own check).
    if (!CQuorinUser::IsAdmin()) {
        TrackError(errInvalidInput, "_sUser_is_not_Manager");
        return true;
    }
    if (upgradeAsked) {
        CDatabaseSetup setup;
        RunDatabaseInitialization(setup);
        return true;
    }

    if (!caller.empty())
        Session.Set("caller", caller.c_str());
    if (*GetCGIValue("call") && IsPlainProgramID(GetCGIValue("call")))
        Session.Set("call", GetCGIValue("call"));
    TakeCallingProgram(*this);
    if (!*GetAppID()) {
        TrackError(errProgram, "_sInvalid_request");
        return true;
    }

    VarSet("ProductTitle", "_sAdmin");
    AppTitle("_sAdministration_Menu");
    if (AtHome())
        AtHomePage();

    AdminModule module;
    // The link of a changed sales-tax rate moves the items before anything is drawn.
    if (GetCGILong("modivat") != 0)
        ChangeSalesTax();
    module.FillMenus({&m_Blocks[0], &m_Blocks[1], &m_Blocks[2], &m_Blocks[3], &m_Blocks[4], &m_Blocks[5]});
    SetSideMenu(&m_SideMenu);
    module.Dispatch();
    return true;
}
