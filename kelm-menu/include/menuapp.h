#pragma once
// MenuApp: the application object of kelm-menu.cgi, the menu program (application number 1010,
// shared with kelm-app). Instead of kelm-app's side menu of module groups it offers five menu pages
// (agenda 2, sales 3, products 5, purchases 6, finance 7), each a template page of the wizard
// "kelmMenu" with a side menu of icon cells; a module chosen from a page is dispatched as kelm-app
// dispatches it (appfront's dispatcher.h), without a side menu.
//
// Values read and written:
//   request  "cpage_kelmMenu"   the page asked for (a number; another text or number is no page)
//   session, user profile "cpage_kelmMenu"   the current page (1: the main menu, no page); the
//                               wizard keeps its page index under the same user-profile name
//   request, session `app`      the module value; "/#<page>" while a page is shown
//   request variable "bMainMenu" true when the current page is 1
//
// Calling order of one request (MenuApp::Run): BuildMenuPages (the five page blocks, their cells
// and items, the current page); the window's own session; a page asked for becomes `app` "/#<n>";
// a page value shows the page through the wizard with the page cells above it; anything else is
// dispatched as in kelm-app (a numbered module, the pop-ups, the area); the task alerts of a fresh
// sign-in; when nothing was dispatched, the current page's block becomes the side menu.
//
// Client-side names: the style sheet "kelm-frame.css" (classes "v51-menucell", "current",
// "v51-menutitle", "v51-pages"), the images "<icon>.png" of www/images (an item without an icon
// shows ".png").

#include "basicapp.h"
#include "menucell.h"
#include "menus.h"
#include "screenkit.h"

#include <memory>
#include <vector>

class MenuApp;

// The template page of one menu page: its number, title and template ("agenda.html",
// "sales.html", "products.html", "purchases.html", "goodbye.html"); no wizard buttons. Made with
// the number 0 or the largest integer it reports an internal program error.
class CMenuFrontPage : public CWizardPageRender {
public:
    CMenuFrontPage(CWizardManager& wizard, int page, const char* title);

    // "m_<name> <number> <text>" and "ctrls" render nothing; the rest as the wizard page does.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    bool OnInitializePage() override;                 // true
    bool OnWizardBack() override;                     // true
    bool OnWizardNext() override;                     // true
    void OnRenderForm() override;                     // OnFormData
    bool OnDrawButtons() override;                    // true: no buttons
    bool OnDrawFinish() override;                     // true
    void OnFormData() override;                       // nothing
};

// One menu page: a menu block (name "app", no group divisions) whose items are drawn as cells, its
// page cell and its front page.
class CMenuPageBlock : public CMenuBlock {
public:
    CMenuPageBlock(MenuApp& app, int page, const char* title, const char* icon);

    virtual bool IsEmpty();                           // false; never consulted
    virtual void BuildItems();                        // the page's items; nothing here
    void DrawIt() override;                           // each item a cell (never current)

    int Page() const { return m_Cell.page; }
    const CMenuCell& Cell() const { return m_Cell; }

private:
    CMenuCell m_Cell;
    CMenuFrontPage m_Front;
};

class CAgendaPage : public CMenuPageBlock {
public:
    explicit CAgendaPage(MenuApp& app);
    void BuildItems() override;                       // calendar, tasks, leads, customers to call
};

class CSalesPage : public CMenuPageBlock {
public:
    explicit CSalesPage(MenuApp& app);
    void BuildItems() override;                       // areas C, S, W, D, F
};

class CProductsPage : public CMenuPageBlock {
public:
    explicit CProductsPage(MenuApp& app);
    void BuildItems() override;                       // areas A, X, N, batch numbers, L, services, other
};

class CPurchasesPage : public CMenuPageBlock {
public:
    explicit CPurchasesPage(MenuApp& app);
    void BuildItems() override;                       // areas V, O, P
};

class CFinancePage : public CMenuPageBlock {
public:
    explicit CFinancePage(MenuApp& app);
    void BuildItems() override;                       // with "p_gscope" the dashboards; the ledger
};

class MenuApp : public CBasicApp {
public:
    MenuApp();
    ~MenuApp() override;

    bool Run() override;                              // always true
    unsigned AppNumber() override;                    // 1010
    const char* GetCSSFileName() override;            // "kelm-frame.css"
    const char* DefaultTitle() override;              // "Quorin Version 5.1"
    const char* ScriptName() override;                // "kelm-menu.cgi"
    bool Authenticate() override;                     // CLogin::LoginDefaults

    CWizardManager& Wizard() { return m_Wizard; }
    std::vector<std::unique_ptr<CMenuPageBlock>>& Pages() { return m_Pages; }
    // The page block of a page number; null when none has it.
    CMenuPageBlock* PageBlock(int page);
    int CurrentPage() const { return m_nCurrentPage; }
    void SetCurrentPage(int page) { m_nCurrentPage = page; }
    // The page asked for: 0 none, -1 a value that names no page number.
    int RequestedPage() const { return m_nRequestedPage; }
    void SetRequestedPage(int page) { m_nRequestedPage = page; }

private:
    // Declared before the pages: the pages, which register with it, go first.
    CWizardManager m_Wizard;
    std::vector<std::unique_ptr<CMenuPageBlock>> m_Pages;
    int m_nCurrentPage = 0;
    int m_nRequestedPage = 0;
};

// Makes the application object and registers it (SetApp); on every way out deletes it and
// unregisters it.
class CMenuAppHolder {
public:
    CMenuAppHolder();
    ~CMenuAppHolder();
    CMenuAppHolder(const CMenuAppHolder&) = delete;
    CMenuAppHolder& operator=(const CMenuAppHolder&) = delete;

    MenuApp& App() { return *m_pApp; }

private:
    std::unique_ptr<MenuApp> m_pApp;
};

// Makes the five page blocks once (a second call does nothing), fills the application's page cells,
// marks the current page's cell and stores the current page (session, user profile, "bMainMenu").
void BuildMenuPages(MenuApp& app);
// The page number of the session's `app` "/#<number>"; 0 for any other value.
int CurrentMenuPageCode();
// The item of a numbered module with its icon name as tip, under the rules of AddModuleItem; a module
// missing from the catalogue reports "Failed module menu for #<number>".
void AddMenuPageModuleItem(CMenuBlock& block, unsigned module, const char* icon);
// The item (articles: two items) of an area letter, under the rules of AddAreaItem.
void AddMenuPageAreaItem(CMenuBlock& block, const char* area);
// One cell: a division "v51-menucell" ("v51-menucell current" for the current cell) with a link to
// the cell's address around the image "<icon>.png" and the translated title.
void DrawMenuCell(CBasicApp& app, const CMenuCell& cell);
