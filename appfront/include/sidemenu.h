#pragma once
// The side menu of kelm-app and the eight module menu groups it is made of; the item rules here
// (UserMayUseModule, AddModuleItem, AddAreaItem, AddLedgerItem) fill kelm-menu's pages too.
//
// Every dispatched page of the main program shows, beside its body, the modules the signed-in user
// may use: financial, CRM, customers, sales, products, services, suppliers and system, each a menu
// block of its own whose items link to a module ("app=..." of the running script). The home page
// (homepage.h) lays the same groups out as a table, with group objects of its own.
//
// Calling order of one request: the dispatcher calls RegisterSideMenu early; the page frame then
// draws the registered CMainSideMenu after the body (CBasicApp::OnHeaderApp / OnFooterApp), and its
// DrawIt prepares the menu state, builds each group that applies and draws it.
//
// Client-side names the page relies on (www/includes/appmenu.js, which RegisterSideMenu adds to the
// page): ToggleMenu(link) folds the menu, open_app(address) opens another program of the
// installation in a window of its own; the image "toggle.png" (id "tg0") is the folding handle.
//
// Request state read: the session's "app" (current module value: an area letter, "srv_item",
// "other" or "/<number>") and "fam" (the article area in families mode); the request variable
// "menuPOS" (the point-of-sale script); the table sys_menu (personal links).

#include "menus.h"
#include "options.h"

#include <string>

class CBasicApp;

// ---- Menu state of the request -----------------------------------------------------------------------
// Filled once per process by PrepareMenuState and shared by every group.
struct CMenuState {
    COptions areaTitles;           // area letter -> title key (CAppHelper)
    std::string currentModule;     // the session's "app"
    unsigned currentNumber = 0;    // the number after "/" of currentModule, else 0
};

// Fills the menu state; does nothing after its first run in the process.
void PrepareMenuState();
// The state PrepareMenuState filled (empty before it ran).
const CMenuState& MenuState();

// ---- Rights ---------------------------------------------------------------------------------------------
// Whether the user may use the module: UserAccessToModule, and, for a module that the request's area
// table does not know but the module catalogue gives an area letter (leads, follow-up, global scope,
// batch numbers ...), the view privilege of that letter too.
bool UserMayUseModule(unsigned module);

// ---- Items ----------------------------------------------------------------------------------------------
// Appends a link item (title key, link, standout flag; no class suffix, no tip).
void AddLinkItem(CMenuBlock& group, const char* link, const char* title, bool standout);
// The item of a numbered module ("app=/<number>&home=1"), when the user may use it; a module missing
// from the catalogue adds the program error "module menu #<number>" and no item.
void AddModuleItem(CMenuBlock& group, unsigned module);
// The same with a tip on the item and the program error `missing` (a format taking the number) for a
// module missing from the catalogue.
void AddModuleItem(CMenuBlock& group, unsigned module, const char* tip, const char* missing);
// The item (articles: two items) of an area letter, when the user holds the area's view privilege
// and the area has a title; the point of sale ("J") opens its own program in a window of its own.
void AddAreaItem(CMenuBlock& group, const char* area);
// The ledger (module 43's title and "..."), a program outside the system opened in a window of its
// own, when module 43 is in the catalogue.
void AddLedgerItem(CMenuBlock& group);

// ---- Groups -----------------------------------------------------------------------------------------------
// A module menu group: block name "app", no group divisions; drawn by CMenuBlock::DrawIt. BuildItems
// starts the group's items afresh, so a group built twice in one process holds them once.
class CModuleMenuGroup : public CMenuBlock {
public:
    CModuleMenuGroup();

    virtual bool IsEmpty();        // true when the group has nothing for the user; false here
    virtual void BuildItems();     // the group's header and items; nothing here
};

class CFinancialMenuGroup : public CModuleMenuGroup {
public:
    void BuildItems() override;
};

class CCrmMenuGroup : public CModuleMenuGroup {
public:
    void BuildItems() override;
};

class CCustomersMenuGroup : public CModuleMenuGroup {
public:
    bool IsEmpty() override;
    void BuildItems() override;
};

class CSalesMenuGroup : public CModuleMenuGroup {
public:
    bool IsEmpty() override;
    void BuildItems() override;
};

class CProductsMenuGroup : public CModuleMenuGroup {
public:
    bool IsEmpty() override;
    void BuildItems() override;
};

class CServicesMenuGroup : public CModuleMenuGroup {
public:
    bool IsEmpty() override;
    void BuildItems() override;
};

class CSuppliersMenuGroup : public CModuleMenuGroup {
public:
    bool IsEmpty() override;
    void BuildItems() override;
};

// The personal links of sys_menu (enabled, not administrative, not "report:" entries) under
// "_sPersonal", then "_sSystem" with currencies, the audit file and, for an administrator, the
// administration program.
class CSystemMenuGroup : public CModuleMenuGroup {
public:
    void BuildItems() override;
};

// One object of each group: the side menu keeps a set for the process, the home page one of its own.
struct MenuGroupSet {
    CFinancialMenuGroup financial;
    CCrmMenuGroup crm;
    CCustomersMenuGroup customers;
    CSalesMenuGroup sales;
    CProductsMenuGroup products;
    CServicesMenuGroup services;
    CSuppliersMenuGroup suppliers;
    CSystemMenuGroup system;
};

// ---- The side menu ---------------------------------------------------------------------------------------
// One object per process (block name "app", no group divisions), without items of its own: DrawIt
// writes the division "mainmenu" with the folding handle and the groups that apply, each in a
// division "menugroup".
class CMainSideMenu : public CMenuBlock {
public:
    CMainSideMenu();
    void DrawIt() override;
};

// Constructs the side menu on first use, registers it as the page's side menu (SetSideMenu of the
// running application) and adds the menu's client script to the page. Nothing without an
// application object.
void RegisterSideMenu();
