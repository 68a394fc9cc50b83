// The five menu pages of kelm-menu: their blocks, cells, items and front pages.

#include "menuapp.h"

#include "sidemenu.h"

#include "basicapp.h"
#include "querylink.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Page codes need not be consecutive: 4 has no case, so it gets the empty name like any other
// unlisted number.
const char* TemplateOfPage(int page)
{
    switch (page) {
    case 2: return "agenda.html";
    case 3: return "sales.html";
    case 5: return "products.html";
    case 6: return "purchases.html";
    case 7: return "goodbye.html";
    default: return "";
    }
}

// A whole decimal number within the range of int; false for anything else.
bool ReadPageNumber(const char* text, int& number)
{
    // The empty text must be refused here: strtol would stop at its terminator and return 0, which
    // the checks below would accept as a number.
    if (!text || !*text)
        return false;
    // strtol sets errno only on failure, so a value left by an earlier call would otherwise reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // "12x" fails because parsing stops at the x. 2147483648 fails the range test where long is 64
    // bits wide, and through errno where it is 32.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX)
        return false;
    number = static_cast<int>(value);
    return true;
}

// The page asked for: 0 when none, -1 for a value that is no number (it matches no page).
int RequestedMenuPage()
{
    const char* sent = GetCGIValue("cpage_kelmMenu");
    if (!*sent)
        return 0;
    int page = 0;
    // A sent "0" reads the same as no value, while "x" gives -1 and so doesn't fall back to the
    // page kept in the session.
    return ReadPageNumber(sent, page) ? page : -1;
}

void AddIconItem(CMenuBlock& block, const char* title, const char* link, bool standout, const char* icon)
{
    block.AddMenuItem(title, link, standout, nullptr, icon);
}

}  // namespace

// ---- Front pages ----------------------------------------------------------------------------------------------

CMenuFrontPage::CMenuFrontPage(CWizardManager& wizard, int page, const char* title) : CWizardPageRender(wizard)
{
    m_nID = page;
    // Assigning a null pointer to a std::string is undefined, hence the empty text.
    m_sTitle = title ? title : "";
    m_sTemplate = TemplateOfPage(page);
    if (page == 0 || page == INT_MAX)
        TrackError(errProgram, "Internal error: menu page %d", page);
}

bool CMenuFrontPage::RenderVar(const char* name, bool doubleDollar, bool query)
{
    // "m_<name> <number> <text>" marks a place of the page's menu; the cells are drawn by the
    // program, so the mark itself writes nothing, and "ctrls" neither.
    if (std::strncmp(name, "m_", 2) == 0 || std::strcmp(name, "ctrls") == 0)
        return true;
    return CWizardPageRender::RenderVar(name, doubleDollar, query);
}

bool CMenuFrontPage::OnInitializePage() { return true; }
bool CMenuFrontPage::OnWizardBack() { return true; }
bool CMenuFrontPage::OnWizardNext() { return true; }
// Drawing the form comes down to OnFormData, which is empty here, so these pages add no form
// content of their own.
void CMenuFrontPage::OnRenderForm() { OnFormData(); }
bool CMenuFrontPage::OnDrawButtons() { return true; }
bool CMenuFrontPage::OnDrawFinish() { return true; }
void CMenuFrontPage::OnFormData() {}

// ---- Page blocks ----------------------------------------------------------------------------------------------

CMenuPageBlock::CMenuPageBlock(MenuApp& app, int page, const char* title, const char* icon)
    : CMenuBlock("app", false), m_Front(app.Wizard(), page, title)
{
    m_Cell.page = page;
    m_Cell.title = qvString2(nullptr, title);
    m_Cell.icon = icon ? icon : "";
    m_Cell.link = BuildQueryLine("cpage_kelmMenu=%d", page);
    // The list receives a copy, so the cell must be filled first, and a later change to the list's
    // cell, such as marking it current, does not reach m_Cell.
    app.getMenu6().push_back(m_Cell);
}

bool CMenuPageBlock::IsEmpty() { return false; }
void CMenuPageBlock::BuildItems() {}

void CMenuPageBlock::DrawIt()
{
    CBasicApp* app = GetApp();
    if (!app)
        return;
    // Each item is turned into a temporary cell. The item's tip carries the icon name that
    // AddIconItem passed, and neither the standout flag nor a current mark is carried over.
    for (const CMenuItem& item : MenuItems()) {
        CMenuCell cell;
        cell.title = item.Title();
        cell.icon = item.Tip();
        cell.link = item.Link();
        DrawMenuCell(*app, cell);
    }
}

CAgendaPage::CAgendaPage(MenuApp& app) : CMenuPageBlock(app, 2, "_sAgenda", "m_todo") {}
void CAgendaPage::BuildItems()
{
    const bool tasks = UserMayUseModule(36);
    // Without both 36 and 37 the page stays empty, even for a user who may use 38. With 37 alone,
    // the calendar is left out but the module items are still tried.
    if (!tasks && !UserMayUseModule(37))
        return;
    if (tasks)
        AddIconItem(*this, "_sCalendar", BuildQueryLine("app=/%d&home=1", 1001), MenuState().currentNumber == 1001,
                    "m_agenda");
    AddMenuPageModuleItem(*this, 36, "m_tasks");
    AddMenuPageModuleItem(*this, 37, "m_leads");
    AddMenuPageModuleItem(*this, 38, "m_call");
}

CSalesPage::CSalesPage(MenuApp& app) : CMenuPageBlock(app, 3, "_sSales", "m_sales") {}
void CSalesPage::BuildItems()
{
    // The order of the codes is the order of the cells. Rights are applied per area, so a user
    // allowed only "C" gets a single cell.
    for (const char* area : {"C", "S", "W", "D", "F"})
        AddMenuPageAreaItem(*this, area);
}

CProductsPage::CProductsPage(MenuApp& app) : CMenuPageBlock(app, 5, "_sProducts", "m_products") {}
void CProductsPage::BuildItems()
{
    for (const char* area : {"A", "X", "N"})
        AddMenuPageAreaItem(*this, area);
    AddMenuPageModuleItem(*this, 100, "");
    AddMenuPageAreaItem(*this, "L");
    // The two items below are added whatever the user's rights; the current module only decides
    // which one stands out.
    const std::string& current = MenuState().currentModule;
    AddIconItem(*this, "_sServices", BuildQueryLine("app=%s&home=1", "srv_item"), current == "srv_item", nullptr);
    AddIconItem(*this, "_sOther_Items", BuildQueryLine("app=%s&home=1", "other"), current == "other", nullptr);
}

CPurchasesPage::CPurchasesPage(MenuApp& app) : CMenuPageBlock(app, 6, "_sPurchases", "m_purchases") {}
void CPurchasesPage::BuildItems()
{
    for (const char* area : {"V", "O", "P"})
        AddMenuPageAreaItem(*this, area);
}

CFinancePage::CFinancePage(MenuApp& app) : CMenuPageBlock(app, 7, "_sFinance", "m_finance") {}
void CFinancePage::BuildItems()
{
    if (IsUserAllowed("p_gscope") != 0) {
        AddIconItem(*this, "_sDashboard", BuildQueryLine("app=/%d&home=1", 1002), MenuState().currentNumber == 1002,
                    nullptr);
        AddMenuPageModuleItem(*this, 42, "m_finance");
    }
    // Outside the condition on purpose of rights: a user without "p_gscope" still gets the ledger
    // as the page's one item.
    AddLedgerItem(*this);
}

// ---- Items and cells ---------------------------------------------------------------------------------------------

void AddMenuPageModuleItem(CMenuBlock& block, unsigned module, const char* icon)
{
    // The text is the message for a module that cannot be added: 4242, absent from the catalogue,
    // adds no item and reports "Failed module menu for #4242".
    AddModuleItem(block, module, icon, "Failed module menu for #%d");
}

void AddMenuPageAreaItem(CMenuBlock& block, const char* area) { AddAreaItem(block, area); }

void DrawMenuCell(CBasicApp&, const CMenuCell& cell)
{
    cgiout("<div class=\"%s\">", cell.current ? "v51-menucell current" : "v51-menucell");
    // The link is an address the program built (BuildQueryLine): already fit for the attribute.
    cgiout("<a href=\"%s\">", cell.link.c_str());
    const std::string image = cell.icon + ".png";
    cgiout("<img alt=\"\" src=\"%s\">", HtmlEscaped(DirPath(dirRootImages, image.c_str())).c_str());
    // Escaping comes after the text lookup, so the text actually shown is what gets escaped.
    cgiout("<span class=\"v51-menutitle\">%s</span>", HtmlEscaped(qvString2(nullptr, cell.title.c_str())).c_str());
    cgiouts("</a></div>");
}

// ---- The pages of the request ------------------------------------------------------------------------------------

int CurrentMenuPageCode()
{
    const std::string value = Session.Get("app");
    // compare clamps to the length of the value, so an empty or one-character value simply
    // differs. "/#5" goes on to give 5, while "/36" is a module number and gives 0.
    if (value.compare(0, 2, "/#") != 0)
        return 0;
    int page = 0;
    return ReadPageNumber(value.c_str() + 2, page) && page > 0 ? page : 0;
}

void BuildMenuPages(MenuApp& app)
{
    // The page constructors append to the application's cell list, so a second run would double
    // the five cells.
    if (!app.Pages().empty())
        return;
    // Must precede BuildItems, which reads MenuState to decide which items stand out.
    PrepareMenuState();
    app.Pages().push_back(std::make_unique<CAgendaPage>(app));
    app.Pages().push_back(std::make_unique<CSalesPage>(app));
    app.Pages().push_back(std::make_unique<CProductsPage>(app));
    app.Pages().push_back(std::make_unique<CPurchasesPage>(app));
    app.Pages().push_back(std::make_unique<CFinancePage>(app));
    // Items are built on finished objects: called from the CMenuPageBlock constructor, BuildItems
    // would run that class's empty version.
    for (auto& page : app.Pages())
        page->BuildItems();

    app.SetRequestedPage(RequestedMenuPage());
    // Any nonzero request wins over the session, even one that names no page. With 5 in the
    // session, a request for 4 matches no cell and ends at 1, not 5.
    int current = app.RequestedPage() != 0 ? app.RequestedPage() : static_cast<int>(Session.GetN("cpage_kelmMenu"));
    bool found = false;
    for (CMenuCell& cell : app.getMenu6())
        if (cell.page == current) {
            cell.current = true;
            found = true;
        }
    // No cell has page 1; it stands for the main menu. RequestedPage keeps the number asked for,
    // so the two can differ.
    if (!found)
        current = 1;
    app.SetCurrentPage(current);
    // Stored after the correction, so an unknown page is never remembered and the next request
    // without a value starts from a valid one.
    Session.SetN("cpage_kelmMenu", current);
    UserProfile.SetN("cpage_kelmMenu", current);
    VarSetBool("bMainMenu", current == 1);
}
