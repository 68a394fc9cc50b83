// The side menu of kelm-app, the eight module menu groups and the rules that add their items.

#include "sidemenu.h"

#include "sidemenu_links.h"

#include "basicapp.h"
#include "privileges.h"
#include "querylink.h"

#include "systables2.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "session.h"
#include "sysconfig.h"
#include "kstring.h"
#include "users.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

// Builds the side menu from the user's rights and the module catalogue, then writes it as HTML.
// RegisterSideMenu hands one CMainSideMenu to the application; its DrawIt picks the groups worth
// showing, and DrawGroup prepares the shared state, has the group rebuild its items and draws
// them. The Add functions filter single items by right, so a group can be shown with only some of
// them. g_state holds the area titles and the session's current module, and must be filled by
// PrepareMenuState before an item is compared with it.
CMenuState g_state;
bool g_prepared = false;

// The longest link a personal item may carry, its new-window tail included.
constexpr size_t kPersonalLinkLimit = 2047;
// Starts with the quote that ends href and leaves its own last quote open, because the quote
// written after the link closes it.
const std::string kNewWindow = "\" target=\"_blank";

// A null value counts as "", so it matches when the session names no module.
bool CurrentModuleIs(const char* value) { return g_state.currentModule == (value ? value : ""); }

// The modules each group needs at least one of; a group with none of them is empty.
bool MayUseAny(std::initializer_list<unsigned> modules)
{
    for (unsigned module : modules)
        if (UserMayUseModule(module))
            return true;
    return false;
}

// A null link is what makes an item a header.
void AddHeader(CMenuBlock& group, const char* title) { AddLinkItem(group, nullptr, title, false); }

// The personal links of sys_menu, under "_sPersonal" when there is at least one.
void AddPersonalLinks(CMenuBlock& group)
{
    CSysMenu menu;
    if (!menu.RSDeclare(__FILE__, __LINE__))
        return;
    // The null-safe <=> keeps rows whose flags are NULL; with a plain = the condition would be
    // NULL for them and the rows would drop out.
    menu.SetWhereClause("NOT (mnu_disabled <=> '1') AND NOT (mnu_admin <=> '1')");
    menu.SetOrderBy("rfi");
    if (!menu.RSOpen())
        return;
    bool first = true;
    while (menu.RSFetch()) {
        std::string address = menu.GetText("mnu_link");
        // Trimmed before the prefix test, so that " report:sales " is still recognised as a report
        // entry.
        TrimWhiteSpace(address);
        if (address.compare(0, 7, "report:") == 0)
            continue;   // a report entry, not a link
        // Written only once a row has passed the report test, so a table of report entries alone
        // leaves no header behind.
        if (first)
            AddHeader(group, "_sPersonal");
        first = false;
        // Placeholders are filled in before the escaping below, so the values put in are escaped
        // too: "?u=%u" becomes "?u=User" for the user User.
        menu.ParseAddress(address);
        // The stored address stays one attribute value: escaped before the new-window tail is added.
        std::string link = HtmlEscaped(address.c_str());
        // The tail takes 16 characters, leaving 2031 for the escaped link. The cut falls on the
        // link, never on the tail, whose first quote has to close href.
        if (link.size() > kPersonalLinkLimit - kNewWindow.size())
            link.resize(kPersonalLinkLimit - kNewWindow.size());
        AddLinkItem(group, (link + kNewWindow).c_str(), menu.GetText("mnu_title"), false);
    }
    menu.RSClose();
}

}  // namespace

// ---- Menu state ------------------------------------------------------------------------------------------

void PrepareMenuState()
{
    // The session is read once per process; a later change of "app" does not move the current
    // item.
    if (g_prepared)
        return;
    g_prepared = true;
    CAppHelper titles(g_state.areaTitles);
    g_state.currentModule = Session.Get("app");
    g_state.currentNumber = 0;
    if (!g_state.currentModule.empty() && g_state.currentModule[0] == '/') {
        long number = std::strtol(g_state.currentModule.c_str() + 1, nullptr, 10);
        // "/36" gives 36, while "/abc" and "/1000000" give 0, meaning no numbered module. An area
        // such as "C" has no slash, also leaves 0, and is matched by its text in CurrentModuleIs.
        g_state.currentNumber = number > 0 && number < 1000000 ? static_cast<unsigned>(number) : 0;
    }
}

const CMenuState& MenuState() { return g_state; }

bool UserMayUseModule(unsigned module)
{
    if (!UserAccessToModule(module))
        return false;
    if (std::string(GetFrameID(module)).size() == 1)
        return true;   // the area table knew it: UserAccessToModule asked its letter
    // The frame ID was not a single letter, so the catalogue's area letter is checked instead. A
    // module without an entry or a one-letter area passes, which lets AddModuleItem get far enough
    // to report a missing entry.
    const fenum_stru* entry = GetModuleCatalogue().m_enum5.get(module);
    if (!entry || !entry->area || std::string(entry->area).size() != 1)
        return true;
    return CheckPermissions(entry->area);
}

// ---- Items -----------------------------------------------------------------------------------------------

std::string OpenAppLink(const char* address)
{
    // The "#" ends href and an onclick attribute follows, left open for the quote the caller's
    // markup adds.
    return "#\" onclick=\"javascript: return open_app('" + ScriptStringInAttribute(address) + "')";
}

std::string PlainQueryLine(const std::string& built)
{
    std::string address = built;
    // Works in place, hence the copy. OpenAppLink escapes the address again, so an "&amp;" left
    // here would be escaped twice.
    RemoveHTMLEntities(address);
    return address;
}

void AddLinkItem(CMenuBlock& group, const char* link, const char* title, bool standout)
{
    group.AddMenuItem(title, link, standout, nullptr, nullptr);
}

void AddModuleItem(CMenuBlock& group, unsigned module) { AddModuleItem(group, module, nullptr, "module menu #%d"); }

void AddModuleItem(CMenuBlock& group, unsigned module, const char* tip, const char* missing)
{
    // Needed here because a caller may add an item to a group of its own without going through
    // DrawGroup.
    PrepareMenuState();
    // Rights come before the catalogue: a refused user gets silently no item, and only a permitted
    // module that lacks an entry is reported. The text in missing must hold one %d for the module
    // number.
    if (!UserMayUseModule(module))
        return;
    const fenum_stru* entry = GetModuleCatalogue().m_enum5.get(module);
    if (!entry) {
        TrackError(errProgram, missing, static_cast<int>(module));
        return;
    }
    group.AddMenuItem(entry->title, BuildQueryLine("app=/%d&home=1", static_cast<int>(module)),
                      g_state.currentNumber == module, nullptr, tip);
}

void AddAreaItem(CMenuBlock& group, const char* area)
{
    PrepareMenuState();
    if (!area || !*area || !CheckPermissions(area))
        return;
    const char* title = g_state.areaTitles.LookupKeyUnsafe(area);
    if (!title || !*title)
        return;
    const std::string letter = area;
    // Opens in its own window, so it is never marked as current.
    if (letter == "J") {
        std::string address = PlainQueryLine(BuildQueryLine("%s?home=1&posmnu=0&boffice=1", VarGet("menuPOS")));
        AddLinkItem(group, OpenAppLink(address.c_str()).c_str(), (std::string(title) + "...").c_str(), false);
        return;
    }
    // One area gives two items, told apart by the session's "fam": with app=A and fam=1 only
    // "_sFamilies" is current, with fam=0 only "_sArticles".
    if (letter == "A") {
        const bool families = Session.GetN("fam") != 0;
        const bool current = CurrentModuleIs("A");
        AddLinkItem(group, BuildQueryLine("app=%s&home=1&fam=0", area), "_sArticles", current && !families);
        AddLinkItem(group, BuildQueryLine("app=%s&home=1&fam=1", area), "_sFamilies", current && families);
        return;
    }
    AddLinkItem(group, BuildQueryLine("app=%s&home=1", area), title, CurrentModuleIs(area));
}

void AddLedgerItem(CMenuBlock& group)
{
    // The ledger is a program outside the system, opened in a window of its own.
    if (const fenum_stru* ledger = GetModuleCatalogue().m_enum5.get(43)) {
        // Only a catalogue entry for module 43 brings the item; without one it is left out and no
        // error is raised.
        std::string address = PlainQueryLine(BuildQueryLine("kelm-ledger.cgi?home=1&boffice=1"));
        AddLinkItem(group, OpenAppLink(address.c_str()).c_str(), (std::string(ledger->title) + "...").c_str(), false);
    }
}

// ---- Groups ----------------------------------------------------------------------------------------------

CModuleMenuGroup::CModuleMenuGroup() : CMenuBlock("app", false) {}
bool CModuleMenuGroup::IsEmpty() { return false; }
// Groups live as long as the process, so each BuildItems clears first; otherwise a second build
// would double the items.
void CModuleMenuGroup::BuildItems() { MenuItems().clear(); }

void CFinancialMenuGroup::BuildItems()
{
    MenuItems().clear();
    AddHeader(*this, "_sFinancial");
    if (IsUserAllowed("p_gscope") != 0) {
        // Reads currentNumber directly, before any call here prepares it, so PrepareMenuState must
        // have run before BuildItems.
        AddLinkItem(*this, BuildQueryLine("app=/%d&home=1", 1002), "_sDashboard", g_state.currentNumber == 1002);
        AddModuleItem(*this, 42);
    }
    AddLedgerItem(*this);
}

void CCrmMenuGroup::BuildItems()
{
    MenuItems().clear();
    const bool tasks = UserMayUseModule(36);
    // Leaves before the header is added, so a user with neither right gets a group holding nothing
    // at all.
    if (!tasks && !UserMayUseModule(37))
        return;
    AddHeader(*this, "_sCRM");
    if (tasks)
        AddLinkItem(*this, BuildQueryLine("app=/%d&home=1", 1001), "_sCalendar", g_state.currentNumber == 1001);
    for (unsigned module : {36u, 38u, 39u, 37u})
        AddModuleItem(*this, module);
}

// This list is separate from the areas added below. Keep the two in step, since DrawIt skips the
// group when none of these modules is allowed, whatever BuildItems would add.
bool CCustomersMenuGroup::IsEmpty() { return !MayUseAny({35, 59, 41, 22, 61}); }
void CCustomersMenuGroup::BuildItems()
{
    MenuItems().clear();
    AddHeader(*this, "_sCustomers");
    for (const char* area : {"C", "S", "W", "D", "F"})
        AddAreaItem(*this, area);
}

bool CSalesMenuGroup::IsEmpty() { return !MayUseAny({60, 25, 63, 28, 6, 11}); }
void CSalesMenuGroup::BuildItems()
{
    MenuItems().clear();
    AddHeader(*this, "_sSales");
    for (const char* area : {"B", "6", "J", "4", "R"})
        AddAreaItem(*this, area);
    // Direct debits are a program outside the system, opened in a window of its own.
    std::string address = PlainQueryLine(BuildQueryLine("kelm-dds.cgi?home=1&boffice=1"));
    AddLinkItem(*this, OpenAppLink(address.c_str()).c_str(), "_sDirect_Debt-Collection", false);
}

bool CProductsMenuGroup::IsEmpty() { return !MayUseAny({52, 58, 57, 100, 78}); }
void CProductsMenuGroup::BuildItems()
{
    MenuItems().clear();
    AddHeader(*this, "_sProducts");
    for (const char* area : {"A", "X", "N"})
        AddAreaItem(*this, area);
    // Added between the areas because items appear in the order of these calls.
    AddModuleItem(*this, 100);
    AddAreaItem(*this, "L");
}

bool CServicesMenuGroup::IsEmpty() { return !MayUseAny({60, 52}); }
void CServicesMenuGroup::BuildItems()
{
    MenuItems().clear();
    // AddLinkItem does not prepare the state, and CurrentModuleIs below reads it. Neither item
    // asks for a right of its own; IsEmpty alone decides for the group.
    PrepareMenuState();
    AddHeader(*this, "_sServices");
    AddLinkItem(*this, BuildQueryLine("app=%s&home=1", "srv_item"), "_sServices", CurrentModuleIs("srv_item"));
    AddLinkItem(*this, BuildQueryLine("app=%s&home=1", "other"), "_sOther_Items", CurrentModuleIs("other"));
}

bool CSuppliersMenuGroup::IsEmpty() { return !MayUseAny({53, 55, 54}); }
void CSuppliersMenuGroup::BuildItems()
{
    MenuItems().clear();
    AddHeader(*this, "_sSuppliers");
    for (const char* area : {"V", "O", "P"})
        AddAreaItem(*this, area);
}

void CSystemMenuGroup::BuildItems()
{
    MenuItems().clear();
    // Comes first and brings its own header, so personal links stand above "_sSystem".
    AddPersonalLinks(*this);
    AddHeader(*this, "_sSystem");
    AddAreaItem(*this, "M");
    AddModuleItem(*this, 15);
    if (CQuorinUser::IsAdmin()) {
        // Only the program's identifier and script travel to the administration program.
        const char* identifier = GetApp() ? GetApp()->GetAppID() : "";
        std::string caller = GetScriptFileName();
        URLEncodeString(caller);
        AddLinkItem(*this, BuildQueryLine("kelm-admin.cgi?app=0&call=%s&caller=%s", identifier, caller.c_str()),
                    "_sAdmin", false);
    }
}

// ---- The side menu ---------------------------------------------------------------------------------------

namespace {

MenuGroupSet& Groups()
{
    // Built on first use and kept, so every draw works on the same group objects.
    static MenuGroupSet groups;
    return groups;
}

void DrawGroup(CModuleMenuGroup& group)
{
    DivBegin("menugroup");
    PrepareMenuState();
    group.BuildItems();
    group.DrawIt();
    DivEnd();
}

}  // namespace

CMainSideMenu::CMainSideMenu() : CMenuBlock("app", false) {}

void CMainSideMenu::DrawIt()
{
    // Checked before any division is opened, so leaving early cannot leave the page's markup
    // unbalanced.
    if (CQuorinUser::m_nUserRFI == 0) {
        TrackError(errProgram, "%s", "_sNo_user_info");
        return;
    }
    DivBegin("mainmenu");
    DivBegin("menuToggle");
    LinkBegin("Subtil", "#\" onclick=\"ToggleMenu(this)");
    cgiImage("#tg0", "toggle.png", nullptr, nullptr, nullptr);
    LinkEnd();
    DivEnd();

    MenuGroupSet& groups = Groups();
    // The first three groups need a module right besides not being empty; the four in the loop
    // rely on IsEmpty alone.
    if (UserMayUseModule(42) && !groups.financial.IsEmpty())
        DrawGroup(groups.financial);
    if ((UserMayUseModule(36) || UserMayUseModule(37)) && !groups.crm.IsEmpty())
        DrawGroup(groups.crm);
    if (UserMayUseModule(35) && !groups.customers.IsEmpty())
        DrawGroup(groups.customers);
    for (CModuleMenuGroup* group : {static_cast<CModuleMenuGroup*>(&groups.sales),
                                    static_cast<CModuleMenuGroup*>(&groups.products),
                                    static_cast<CModuleMenuGroup*>(&groups.services),
                                    static_cast<CModuleMenuGroup*>(&groups.suppliers)})
        if (!group->IsEmpty())
            DrawGroup(*group);
    // Drawn without a test: a user with no item in it still gets its empty division.
    DrawGroup(groups.system);
    DivEnd();
}

void RegisterSideMenu()
{
    // Static, so the pointer given to the application stays valid after this function returns.
    static CMainSideMenu menu;
    CBasicApp* app = GetApp();
    if (!app)
        return;
    app->SetSideMenu(&menu);
    CAppStatus::AddClientScript("appmenu.js");
}
