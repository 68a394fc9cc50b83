#include "mainapp.h"

#include "appshell.h"

CMainApp::CMainApp() : CBasicApp("kelm", "Kelm") {}

bool CMainApp::Run() { return true; }
unsigned CMainApp::AppNumber() { return 1010; }
const char* CMainApp::GetCSSFileName() { return nullptr; }
void CMainApp::SetSideMenu(CMenuBlock* menu) { CBasicApp::SetSideMenu(menu); }
const char* CMainApp::DefaultTitle() { return "_sMain_Menu"; }
const char* CMainApp::ScriptName() { return "kelm-app.cgi"; }
bool CMainApp::Authenticate() { return CLogin::LoginDefaults(); }
