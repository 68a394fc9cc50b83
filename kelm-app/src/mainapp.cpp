// CMainApp: the application object of kelm-app.cgi and its request handler.

#include "mainapp.h"

#include "dispatcher.h"
#include "homepage.h"
#include "sidemenu.h"

#include "appshell.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <string>

CMainApp::CMainApp() : CBasicApp("kelm", "Kelm") {}

// Several stages can finish the request early: a refused module, a numbered module in the main
// window, a value without an area, or a pop-up handler. Where a step stands therefore decides
// which requests reach it.
bool CMainApp::Run()
{
    AppTitle("");
    AppSubtitle("");
    const bool popup = *GetCGIValue("pop_up") != '\0';
    GiveWindowItsSession(popup);
    ExportIfSet(Session, "app");

    // Has to come before the profile exchange below: the "/1002" set here is then also written to
    // the profile, replacing the module remembered there.
    if (VarGetBool("JustLoggedIn")) {
        if (!CAppStatus::m_bIsPrinting && !CAppStatus::m_bDownloading && !AjaxRunning())
            CheckTaskAlerts();
        // Such users start on the company-wide search board.
        if (AppNumber() == 1010 && IsUserAllowed("p_gscope"))
            Session.Set("app", "/1002");
    }
    // The user profile remembers the last module across sign-ins; the session's value wins.
    if (*Session.Get("app"))
        UserProfile.Set("app", Session.Get("app"));
    else
        Session.Set("app", UserProfile.Get("app"));

    RegisterSideMenu();

    // Checked after the profile fallback, so a remembered module passes the same test as a
    // requested one.
    if (!MayOpenModule(Session.Get("app"))) {
        RefuseModule();
        DrawHomeMenuPage(*this);
        return true;
    }
    const std::string value = Session.Get("app");
    const unsigned number = ModuleNumberOf(value.c_str());
    bool placed;
    if (number != 0) {
        // "/35" ends here in the main window; with pop_up=ent_view it goes on to the pop-up
        // handlers.
        if (!popup) {
            DispatchNumberedModule(number, this);
            return true;
        }
        placed = Frame.PlaceExt(number);
    } else {
        placed = Frame.PlaceBs(value.c_str());
    }

    const std::string area = AreaOfModuleValue(value, placed);
    if (area.empty()) {
        DrawHomeMenuPage(*this);
        return true;
    }

    // Tried for main windows too, since popup is not tested here; the first handler that answers
    // ends the request.
    if (HandleSelectionPopup() || HandleViewPopup())
        return true;
    DispatchArea(area.c_str(), this);
    return true;
}

// Run compares this number before sending users with p_gscope to "/1002"; another value would end
// that landing.
unsigned CMainApp::AppNumber() { return 1010; }
const char* CMainApp::GetCSSFileName() { return nullptr; }
void CMainApp::SetSideMenu(CMenuBlock* menu) { CBasicApp::SetSideMenu(menu); }
const char* CMainApp::DefaultTitle() { return "_sMain_Menu"; }
const char* CMainApp::ScriptName() { return "kelm-app.cgi"; }
bool CMainApp::Authenticate() { return CLogin::LoginDefaults(); }
