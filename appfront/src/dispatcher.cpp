// The dispatch of kelm-app and kelm-menu: the screen of an area and the numbered modules. Every
// screen is made for the request, run once and gone when the dispatch returns.

#include "dispatcher.h"

#include "globalscope.h"
#include "homepage.h"
#include "sidemenu.h"

#include "autobilling.h"
#include "basicapp.h"
#include "batchprint.h"
#include "calendar.h"
#include "contracts.h"
#include "crmtasks.h"
#include "currencyscreen.h"
#include "docbrowser.h"
#include "entbrowser.h"
#include "followup.h"
#include "leadmanager.h"
#include "prodbrowser.h"
#include "projectbrowser.h"
#include "quorindoc.h"
#include "rmabrowser.h"
#include "servicescreens.h"
#include "shipping.h"
#include "snbrowser.h"
#include "transportdocs_saft.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "saftdashboard.h"
#include "searchboard.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A "DDet:stt" of the request hands the list's record screen the request: no billing or printing
// list takes it then.
bool RecordScreenAsked() { return GetCGILong("DDet:stt") == 0; }

// The document lists of areas S, O, B and P: automatic billing while the session's `billing` asks
// for it, batch printing when asked, else the plain list (its state reset when a billing or
// printing list has just declined). False when the module has no document menu.
bool DocumentLists(CBasicApp* app)
{
    // Asked first, so that a module without a document menu leaves the session and the profile
    // untouched.
    const DocMenuEnum menu = DetermineDocMenuFromModule();
    if (menu == dmAll)
        return false;
    // The module's start page drops any billing or printing mode left in the session; other
    // requests may bring new values. This has to be settled before `billing` is read below.
    if (AtHome()) {
        Session.Set("billing", "0");
        Session.Set("bprinting", "0");
    } else {
        ExportIfSet(Session, "billing");
        ExportIfSet(Session, "bprinting");
    }
    UserProfile.Set("starting", "0");
    bool reset = false;

    const unsigned long billing = Session.GetN("billing");
    // Values 1 to 9 open the automatic billing list. From 10 on, `vkr2142` decides between the
    // transport documents and the discrete billing list.
    if (billing != 0 && RecordScreenAsked()) {
        bool answered;
        if (billing < 10) {
            CAutoBillingBrowser list;
            list.SetDocMenu(menu);
            answered = list.Run();
        } else {
            ExportIfSet(Session, "vkr2142");
            if (Session.GetN("vkr2142") == 1) {
                Frame.SetEntType(etCustomer);
                AppTitle("_sTransport_Documents");
                CTransportDocsSAFTBrowser list;
                list.SetDocMenu(menu);
                answered = list.Manager();
            } else {
                AppTitle("_sAutomatic_Billing");
                CAutoBillingBrowserDiscret list;
                list.SetDocMenu(menu);
                answered = list.Run();
            }
        }
        if (answered)
            return true;
        // The list declined, so both modes are cleared; otherwise the next request would try the
        // same list again. The code then goes on to the plain list.
        Session.SetN("vkr2142", 0);
        Session.SetN("billing", 0);
        // Printing is considered only when the billing branch was not entered, so a billing list
        // that declines leads straight to the plain list. Going back also skips it.
        reset = true;
    } else if ((ButtonClicked("_lPrint") || GetCGILong("bprinting") != 0) && RecordScreenAsked() &&
               !app->ClickedBack()) {
        CPrintingBrowser list;
        list.SetDocMenu(menu);
        // While printing is under way all documents are processed and the request counts as
        // answered, without falling back to the plain list.
        if (CAppStatus::m_bIsPrinting) {
            list.ProcessAllDocs();
            return true;
        }
        if (list.Run())
            return true;
        reset = true;
    }

    CDocBrowser list;
    list.SetDocMenu(menu);
    // The reset has to come before Manager, so that the plain list does not start from the state
    // of the list that declined.
    if (reset)
        list.State().Reset();
    list.Manager();
    return true;
}

// Contracts: the module page on a connection of its own, or, while a contract list is printed,
// batch printing of the pro-forma menu.
void Contracts()
{
    // A print run still gets the module page when `srv:mode` or `ctf_prt` is set; only one with
    // neither goes to batch printing.
    if (!CAppStatus::m_bIsPrinting || GetCGILong("srv:mode") != 0 || GetCGILong("ctf_prt") != 0) {
        CMyDB connection;
        {
            // The inner block destroys the menu before the connection it was given is closed.
            CContractsMenu contracts;
            contracts.SetDatabase(connection);
            contracts.Home();
        }
        connection.CloseDatabase();
        return;
    }
    CPrintingBrowser list;
    list.SetDocMenu(dmProForma);
    list.ProcessAllDocs();
}

// The state is reset only when the caller asks for it and the request is at the module's start
// page. DispatchArea asks for it for the webshop list; the production and warehouse lists keep
// their state.
void DocumentList(DocMenuEnum menu, bool resetAtHome)
{
    CDocBrowser list;
    list.SetDocMenu(menu);
    if (resetAtHome && AtHome())
        list.State().Reset();
    list.Manager();
}

}  // namespace

// Reads the number of a value such as "/36", which gives 36. Null, a missing slash or a missing
// digit gives 0, the result for "not a numbered module". The first digit is checked by hand
// because strtoul would also accept blanks and a sign; text after the digits is ignored.
unsigned ModuleNumberOf(const char* value)
{
    if (!value || value[0] != '/' || value[1] < '0' || value[1] > '9')
        return 0;
    // strtoul sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for one of this call.
    errno = 0;
    char* end = nullptr;
    const unsigned long number = std::strtoul(value + 1, &end, 10);
    // Where unsigned long has 64 bits, 4294967332 is read without error but would be cut down to
    // 36 by the cast.
    if (errno != 0 || number > UINT_MAX)
        return 0;
    return static_cast<unsigned>(number);
}

// Numbers 1001 and 1002 have no module right of their own: the first borrows the right of the
// tasks module, the second asks for a user permission. Any other number is its own module.
bool MayOpenModule(const std::string& value)
{
    constexpr unsigned kTasksModule = 36;
    const unsigned number = ModuleNumberOf(value.c_str());
    switch (number) {
    case 0:
        break;
    case 1001:
        return UserMayUseModule(kTasksModule);
    case 1002:
        return IsUserAllowed("p_gscope") != 0;
    default:
        return UserMayUseModule(number);
    }
    // A value without a number is looked up by its text; when that leads to no module there is no
    // right to ask for, and it passes.
    const unsigned module = AppIDFromModuleID(value.c_str());
    return module == 0 || UserMayUseModule(module);
}

void RefuseModule()
{
    TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sAccess_Denied"));
    // The choice is emptied in the session and in the profile alike, so that the refused module
    // does not remain as the current one in either.
    Session.Set("app", "");
    UserProfile.Set("app", "");
}

// When the frame is already placed it knows the area. Otherwise only two named values are
// accepted, and they need the frame placed first. The empty result matches no branch of
// DispatchArea, which then returns false.
std::string AreaOfModuleValue(const std::string& value, bool placed)
{
    if (placed)
        return Frame.GetAreaCode();
    if (value == "srv_item" || value == "other") {
        Frame.PlaceExt(51);
        return value;
    }
    return "";
}

// True means a screen answered the request. A null area is treated as an empty one and gives
// false.
bool DispatchArea(const char* area, CBasicApp* app)
{
    const std::string code = area ? area : "";
    if (code == "C" || code == "V" || code == "F") {
        CEntBrowser list;
        list.Manager();
    } else if (code == "6") {
        DocumentList(dmWebshop, true);
    } else if (code == "S" || code == "O" || code == "B" || code == "P") {
        // The one known area that can still give false: DocumentLists declines when the module has
        // no document menu.
        return DocumentLists(app);
    } else if (code == "X") {
        DocumentList(dmProduction, false);
    } else if (code == "L") {
        DocumentList(dmWarehouse, false);
    } else if (code == "A") {
        ExportIfSet(Session, "fam");
        CProdBrowser list;
        list.SetFamily(Session.GetN("fam") != 0);
        list.Manager();
    } else if (code == "N") {
        CSNBrowser list;
        list.Manager();
    } else if (code == "4") {
        HandleShippingManager();
    } else if (code == "R") {
        CRMABrowser list;
        list.Manager();
    } else if (code == "W") {
        CProjectBrowser list;
        list.Manager();
    } else if (code == "D") {
        Contracts();
    } else if (code == "M") {
        CCurrenciesHome currencies;
        currencies.Run();
    } else if (code == "srv_item") {
        ServicesHome();
    } else if (code == "other") {
        OtherItemsHome();
    } else {
        return false;
    }
    return true;
}

// True means the request was answered. False means no module screen took it, and in the main
// program the home page has then already been drawn.
bool DispatchNumberedModule(unsigned number, CBasicApp* app, bool mainProgram)
{
    // These numbers are settled before PlaceExt, so the calendar and the search board leave the
    // frame as it is. In the main program 1003 ends here with nothing drawn; elsewhere it goes on
    // like an ordinary number.
    switch (number) {
    case 1001:
        MenuCalendar(true);
        return true;
    case 1002:
        SearchBoardHome();
        return true;
    case 1003:
        if (mainProgram)
            return true;
        break;
    default:
        break;
    }
    if (number == 0 || !Frame.PlaceExt(number)) {
        if (mainProgram)
            DrawHomeMenuPage(*app);
        return false;
    }
    // Popups are tried once the frame is placed but before the module's page, so a popup request
    // does not draw the page as well.
    if (HandleSelectionPopup() || HandleViewPopup())
        return true;

    // The CRM pages keep their values in sections of their own; the caller's section comes back.
    const std::string section = UserProfile.GetSection();
    bool handled = true;
    switch (number) {
    case 15:
        SaftDashboardHome();
        break;
    case 42:
        GlobalScopeHome();
        break;
    case 36:
        MenuCRMTasks(true, false);
        break;
    case 37:
        MenuCRMLeads(true);
        break;
    case 38:
        MenuCRMContactCustomers();
        break;
    case 43:
        TrackError(errProgram, "%s", "");
        handled = false;
        break;
    case 100: {
        CSNBrowser list;
        list.setBatchNumbers(true);
        list.Manager();
        break;
    }
    default:
        handled = false;
        break;
    }
    // Restored before the home page may be drawn, so that page reads the profile in the caller's
    // section.
    UserProfile.SetSection(section.c_str());
    if (!handled && mainProgram)
        DrawHomeMenuPage(*app);
    return handled;
}
