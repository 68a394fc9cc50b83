#pragma once
// CMainApp: the application object of kelm-app.cgi, the main program (application number 1010,
// shared with kelm-menu). Everything around its handler, sign-in included, is the application
// shell's road (appshell.h); the handler turns the module value `app` into one business screen
// through the dispatch it shares with kelm-menu (dispatcher.h of appfront).
//
//   CMainApp::Run            the request dispatcher (mainapp.cpp): a session per browser window,
//                            the module remembered in the user profile, the side menu, the pop-up
//                            windows, then the screen of the module's area

#include "basicapp.h"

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
