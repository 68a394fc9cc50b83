#pragma once
// CMainApp: the application object of kelm-app.cgi, the main program (application number 1010,
// shared with kelm-menu). Everything around its handler, sign-in included, is the application
// shell's road (appshell.h); the handler turns the module value `app` into one business screen.
//
//   CMainApp::Run            the request dispatcher (mainapp.cpp): a session per browser window,
//                            the module remembered in the user profile, the side menu, the pop-up
//                            windows, then the screen of the module's area (dispatcher.cpp)
//   DispatchNumberedModule   the modules asked for as "/<number>" (dispatcher.cpp)
//   HandleSelectionPopup     the pickers that return a choice to the form that opened them
//   HandleViewPopup          the windows that show one document, entity or article
//   ShowDocumentPopup        the document record screen in such a window (popups.cpp, popups.h)
//   DispatchArea             the screen of an area letter or word (dispatcher.cpp)
//
// The module value `app` (request, session, user profile): an area letter ("C", "B" ...), the
// word "srv_item" or "other", or "/" followed by a module number ("/36", "/1002"); anything else
// shows the home page. The session's value wins; the user profile remembers the last one.
//
// Window sessions: a request with a non-empty `pop_up` or a non-zero `newsession` in a session
// not yet marked "nsss_<session number>" clones the session (a new number, the same values and key
// cookie), marks the new one and sets `newsession` 1 in it, so a window's screen states never
// overwrite those of the window that opened it.

#include "basicapp.h"

#include <string>

class CMainApp : public CBasicApp {
public:
    CMainApp();

    bool Run() override;                              // the request dispatcher; always true
    unsigned AppNumber() override;                    // 1010
    const char* GetCSSFileName() override;            // none
    void SetSideMenu(CMenuBlock* menu) override;      // as the base does
    const char* DefaultTitle() override;              // "_sMain_Menu"
    const char* ScriptName() override;                // "kelm-app.cgi"
    bool Authenticate() override;                     // CLogin::LoginDefaults
};

// The number of a module value "/<number>"; 0 for anything else ("/0", "/abc", "C", a number past
// the range of module numbers).
unsigned ModuleNumberOf(const char* value);

// Whether the signed-in user may open the module value: the view right of its module, the rule the
// side menu shows modules by (UserMayUseModule); the calendar takes the tasks' right and the search
// board the company-wide one. A value that names no module opens the home page and is allowed. Each
// program asks it before it hands the request to a module, so that a link the menu did not offer
// opens nothing either.
bool MayOpenModule(const std::string& value);
// Refuses the module value: "Access Denied", and the value forgotten so that the next page does
// not ask for it again.
void RefuseModule();

// The area a module value dispatches: the placed context's area code, or for "srv_item" and "other"
// (which place no area) the word itself, run in module 51; "" for anything else.
std::string AreaOfModuleValue(const std::string& value, bool placed);

// The screen of the module context's area (letters of the module catalogue): "C", "V", "F"
// entities, "6" "S" "O" "B" "P" "X" "L" document lists (S, O, B and P with automatic billing and
// batch printing), "A" articles, "N" serial numbers, "4" shipping, "R" returns, "W" projects, "D"
// contracts, "M" currencies, "srv_item" services, "other" other items. False when nothing was
// dispatched: the area matches no row, or a document list of S, O, B or P has no document menu.
bool DispatchArea(const char* area, CBasicApp* app);

// The module "/<number>": 1001 the calendar, 1002 the search board and 1003 nothing run without a
// module context; any other number is placed (PlaceExt), offered to the pop-up handlers and then
// run in the user-profile section it was asked in (the section is restored afterwards): 15, 36,
// 37, 38, 42, 43 and 100. `mainProgram` (kelm-app): 1003 is its own case and a number that is 0,
// unknown or not handled shows the home page; otherwise (kelm-menu) the body stays empty.
// True when a screen answered.
bool DispatchNumberedModule(unsigned number, CBasicApp* app, bool mainProgram = true);

// A window asking for a session of its own (`popup`, or a non-zero `newsession`) in a session not
// yet marked "nsss_<session number>" gets one: the clone is marked, its "nsss" screen state reset.
void GiveWindowItsSession(bool popup);

// The picker windows ("wEnt", "wArt", "wPrd", "wSN", "wSrv", "wTxt", "wDoc", "wOrders", "wAux",
// "wSeries", the first non-zero one wins); true when the request was one and is answered.
bool HandleSelectionPopup();
// The view windows (`pop_up` "docview", "ent_view", "art_view"); true when answered.
bool HandleViewPopup();
// The document record screen in a view window: `series` (0: found from the document or the type
// code), the type code's document and entity letters, the document (-1: a new one, 0: none) and
// whether the screen starts afresh. Bad letters report "D-Type" or "E-Type"; an unknown series or
// document closes the window.
void ShowDocumentPopup(unsigned long series, char docLetter, char entLetter, long document, bool reset);
