#pragma once
// Stand-ins for the side menu and home page until they land (sidemenu.h, homepage.h).
class CBasicApp;
void RegisterSideMenu(CBasicApp* app);
void DrawHomeMenuPage(CBasicApp* app);
bool CheckTaskAlerts();
