// MenuApp: the application object of kelm-menu.cgi and its request handler.

#include "menuapp.h"

#include "dispatcher.h"
#include "homepage.h"

#include "appshell.h"

#include "basicapp.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "session.h"
#include "sysconfig.h"

#include <string>

namespace {

// The cells of the five pages above the page shown, the current one marked.
void DrawPageCells(MenuApp& app)
{
    DivBegin("v51-pages");
    for (const CMenuCell& cell : app.getMenu6())
        DrawMenuCell(app, cell);
    DivEnd();
}

}  // namespace

MenuApp::MenuApp() : CBasicApp("kelm-menu", "Quorin Menu 5.1"), m_Wizard("kelmMenu") {}

// The pages go before the wizard they registered with (member order), and both before the base.
MenuApp::~MenuApp() = default;

CMenuPageBlock* MenuApp::PageBlock(int page)
{
    for (auto& block : m_Pages)
        if (block->Page() == page)
            return block.get();
    return nullptr;
}

bool MenuApp::Run()
{
    BuildMenuPages(*this);

    ExportIfSet(Session, "app");
    const std::string value = Session.Get("app");
    const unsigned number = ModuleNumberOf(value.c_str());

    GiveWindowItsSession(IsPopup() || *GetCGIValue("pop_up") != '\0');

    if (m_nRequestedPage != 0) {
        if (m_nCurrentPage != m_nRequestedPage)
            TrackError(errProgram, "Internal error: menu page %d", m_nRequestedPage);
        SetAtHome(true);
        Session.Set("app", ("/#" + std::to_string(m_nCurrentPage)).c_str());
    }

    bool dispatched = false;
    bool pageShown = false;
    switch (const int page = CurrentMenuPageCode()) {
    case 1: case 2: case 3: case 5: case 6: case 7:
        DrawPageCells(*this);
        m_Wizard.HandleWizardPages(page);
        pageShown = true;
        break;
    default: {
        if (!MayOpenModule(value)) {
            RefuseModule();
            break;
        }
        const bool placed = number != 0 ? Frame.PlaceExt(number) : Frame.PlaceBs(value.c_str());
        if (number != 0 && !IsPopup()) {
            DispatchNumberedModule(number, this, false);
            return true;
        }
        if (HandleSelectionPopup() || HandleViewPopup())
            return true;
        const std::string area = AreaOfModuleValue(value, placed);
        dispatched = !area.empty() && DispatchArea(area.c_str(), this);
        break;
    }
    }
    if (dispatched)
        return true;
    // Without a module the page cells are the way on (after the sign-in, say).
    if (!pageShown)
        DrawPageCells(*this);

    // Unlike kelm-app, also while printing, downloading or answering asynchronously.
    if (VarGetBool("JustLoggedIn"))
        CheckTaskAlerts();
    if (m_Wizard.GetPage(m_nCurrentPage))
        SetSideMenu(PageBlock(m_nCurrentPage));
    return true;
}

unsigned MenuApp::AppNumber() { return 1010; }
const char* MenuApp::GetCSSFileName() { return "kelm-frame.css"; }
const char* MenuApp::DefaultTitle() { return "Quorin Version 5.1"; }
const char* MenuApp::ScriptName() { return "kelm-menu.cgi"; }
bool MenuApp::Authenticate() { return CLogin::LoginDefaults(); }

// ---- CMenuAppHolder ---------------------------------------------------------------------------------------------

CMenuAppHolder::CMenuAppHolder() : m_pApp(std::make_unique<MenuApp>()) { SetApp(m_pApp.get()); }

CMenuAppHolder::~CMenuAppHolder()
{
    m_pApp.reset();
    SetApp(nullptr);
}
