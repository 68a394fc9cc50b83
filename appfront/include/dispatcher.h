#pragma once
// The dispatch of a module value to its business screen, shared by the two programs that show the
// business modules: kelm-app.cgi (CMainApp, with its side menu of module groups) and kelm-menu.cgi
// (MenuApp, with its menu pages). Each program's handler decides what frames the screen; these
// functions turn the module value `app` into the screen itself.
//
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

#include <string>

class CBasicApp;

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
