#pragma once
// CMainApp: the application object of kelm-app.cgi, the main program (application number 1010,
// shared with kelm-menu). Everything around its handler, sign-in included, is the application
// shell's road (appshell.h).

#include "basicapp.h"

class CMainApp : public CBasicApp {
public:
    CMainApp();

    bool Run() override;                              // the request dispatcher: nothing yet
    unsigned AppNumber() override;                    // 1010
    const char* GetCSSFileName() override;            // none
    void SetSideMenu(CMenuBlock* menu) override;      // as the base does
    const char* DefaultTitle() override;              // "_sMain_Menu"
    const char* ScriptName() override;                // "kelm-app.cgi"
    bool Authenticate() override;                     // CLogin::LoginDefaults
};
