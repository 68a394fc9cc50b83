#pragma once
// AdminApp: the application object of kelm-admin.cgi, the administration program (application
// number 9090, identifier "admin"). The request road (appshell.h) signs the user in through
// AdminApp::Authenticate and then calls AdminApp::Run, which:
//   1. keeps `caller` (only "kelm-app.cgi", "kelm-menu.cgi" or "kelm-pos.cgi") for the way back and
//      marks the request as from the home page;
//   2. answers a database server that does not answer with its message;
//   3. hands a database to create, configure or upgrade to the database initialization;
//   4. refuses everyone but an administrator ("_sUser_is_not_Manager", no menus, no screen);
//   5. keeps `call` (a plain identifier of at most 20 characters) as the program identifier;
//   6. builds the module of the administration screens (adminmodule.h), fills the menu blocks and
//      runs the screen the session value "sapp" names (DispatchAdminScreen).
//
// Persistent names others rely on:
//   session values   "sapp" (the screen), "admapp" (the area code of the menu links), "call",
//                    "caller" (the program to go back to), "ser:ety"
//   user profile     the section "adm" holds every user-profile value of the administration screens
//   links to it      kelm-admin.cgi?app=0&call=<program id>&caller=<script>
//                    kelm-admin.cgi?sapp=check&chk_item_rfi=<article>
//
// Failures travel as entries of the error list; nothing throws.

#include "basicapp.h"
#include "menus.h"

#include <array>

// The side menu of the administration pages: a division "mainmenu" holding the six blocks of
// entries, each drawn in a division "menugroup". Its own entry list stays empty.
class AdminMenuBlock : public CMenuBlock {
public:
    static constexpr size_t kBlocks = 6;
    explicit AdminMenuBlock(std::array<CMenuBlock*, kBlocks> blocks);

    void DrawIt() override;

private:
    std::array<CMenuBlock*, kBlocks> m_Blocks;        // not owned
};

class AdminApp : public CBasicApp {
public:
    AdminApp();                                       // adds the style sheet "kelm-admin.css"

    bool Run() override;                              // the request handler (above)
    unsigned AppNumber() override;                    // 9090
    const char* DefaultTitle() override;              // "_sAdmin_Menu"
    const char* ScriptName() override;                // "kelm-admin.cgi"
    // Switches the user profile to the section "adm" and restores the session's signed-in user
    // (CLogin::CheckLogin without credentials: nobody signs in here). False without one.
    bool Authenticate() override;

    // Block 1 to 6 of the side menu, filled by Run for the request.
    CMenuBlock& Block(size_t number) { return m_Blocks[number - 1]; }

private:
    std::array<CMenuBlock, AdminMenuBlock::kBlocks> m_Blocks;
    AdminMenuBlock m_SideMenu;
};

// The programs the administration program leads back to: the only values of `caller` it keeps.
bool IsAllowedCaller(const char* script);
// A program identifier `call` may name: 1 to 20 letters, digits, "-" or "_".
bool IsPlainProgramID(const char* identifier);
