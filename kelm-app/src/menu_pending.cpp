// Weak stand-ins: the side menu and home page define these for real.
#include "menu_pending.h"

#include "cgi_output.h"

__attribute__((weak)) void RegisterSideMenu(CBasicApp*) {}
__attribute__((weak)) void DrawHomeMenuPage(CBasicApp*) { cgiouts("<div id=\"home\"></div>"); }
__attribute__((weak)) bool CheckTaskAlerts() { return false; }
