#pragma once
// The point of sale's settings form over the single sys_posconfig row: mode of operation, quantity
// entry, tax-included prices (offered only with a global sales tax), height, text size, button
// colours, item filters, tables mode and the stored options. Template "quorinpos_config.html" in
// touch-screen mode, "quorinpos.html" otherwise (both in the includes folder); "jscolor.js" drives
// the colour inputs.

#include "posdashboard.h"
#include "templates.h"

#include <string>

class CPOSConfigForm : public CHtmlForm {
public:
    CPOSConfigForm();                                 // the mode read from CPOSApp::IsTouchScreenMode

    // "poscfg_color_srv" / "poscfg_color_art" as values (escaped, no field), "savecfg" (Save and
    // Cancel), the shared point-of-sale variables, then CHtmlForm's over the row.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override;
    CKelmForm* GetForm() override;

    CPOSConfigFile& Config() { return m_Config; }
    bool TouchScreen() const { return m_bTouchScreen; }

private:
    CPOSConfigFile m_Config;
    bool m_bTouchScreen = true;
    std::string m_sFileName;
};

// Loads the settings row, adding it with its defaults when there is none; true when a row is
// loaded or was stored.
bool LoadOrCreatePOSConfig(CPOSConfigForm& form);
// Warns (not refuses) when no payment type opens the drawer, then draws the form; true.
bool ShowPOSConfigForm(CPOSConfigForm& form);
// Stores the posted settings and reloads the application's settings row, so that the rest of the
// request (the menu page's styles and mode) sees them. False when the row cannot be loaded or stored.
bool SavePOSConfig(CPOSConfigForm& form);
