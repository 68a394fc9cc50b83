#pragma once
// CPOSApp: the application object of kelm-pos.cgi, the point of sale (application number 1020).
// Everything around its handler, sign-in included, is the application shell's road (appshell.h);
// the handler (Run, posdispatch.cpp) picks the screen of the request.
//
// What the object owns for its one request:
//   - the cashier report state: a text buffer, the number of report columns (7) and the
//     CCashierJournal of the browser's workstation (the open day, pj_pws = the workstation and
//     pj_closed "0", is looked up each time it is asked: IsOpen, PrepareTransaction);
//   - the point-of-sale settings, the single sys_posconfig row (CPOSConfigFile), made on first use
//     and freed first by the destructor;
//   - the touch-screen decision, made once per request.
//
// Persistent names:
//   sys_params  "POSVersion"  the program version whose point-of-sale tables were last checked
//   request     "menuPOS"     the program's script name (set by the road)
//
// Settings read from sys_posconfig (no row: every setting 0 or empty and the touch screen on):
//   poscfg_quicksel 2 touch screen; poscfg_vat prices with tax (with a global sales tax);
//   poscfg_height (400..1200, else 640) and poscfg_letter (6..18, else 10) size the sale page;
//   poscfg_color_art / poscfg_color_srv the button colours, six hexadecimal digits (else the
//   defaults "D9E0CA" / "F2EAC7": a colour goes into a style block).

#include "basicapp.h"
#include "cashjournal.h"

#include <memory>
#include <string>

class CPOSConfigFile;

class CPOSApp : public CBasicApp {
public:
    CPOSApp();                                        // "kelmpos", "Kelm"
    ~CPOSApp() override;                              // the settings record first

    // ---- CBasicApp operations, in slot order -----------------------------------------------------
    bool Run() override;                              // the dispatcher (posdispatch.cpp)
    unsigned AppNumber() override;                    // 1020
    void OnFooterApp() override;                      // the base's page foot
    void WriteStyles() override;                      // the base's, then the sale page's sizes and colours
    const char* GetCSSFileName() override;            // "quorinpos.css"
    const char* DefaultTitle() override;              // "_sPOS_Menu"
    const char* ScriptName() override;                // the request variable "menuPOS"
    bool Authenticate() override;                     // CLogin::LoginDefaults

    // ---- Settings and decisions ------------------------------------------------------------------
    // The settings record, its row loaded when there is one (no current row: the table is empty or
    // unreadable). Owned by the application object; lives as long as it.
    CPOSConfigFile* GetPOSConfig();
    // poscfg_quicksel 2, or no settings row; decided on the first call of the request.
    bool IsTouchScreenMode();
    // Reads the settings row again (after a save) and forgets the touch-screen decision.
    void ReloadPOSConfig();

    // ---- The cashier journal and its report ------------------------------------------------------
    CCashierJournal& CashierJournal() { return m_Journal; }
    std::string& CashierReportText() { return m_sCashierReport; }
    unsigned CashierReportColumns() const { return m_nCashierReportColumns; }

private:
    std::string m_sCashierReport;
    unsigned m_nCashierReportColumns = 7;
    CCashierJournal m_Journal;
    std::unique_ptr<CPOSConfigFile> m_pConfig;
    bool m_bTouchDecided = false;
    bool m_bTouchScreen = false;
};

// The running program's object (null when the registered application is no CPOSApp).
CPOSApp* GetPOSApp();

// With a global sales tax and poscfg_vat set, the prices of point-of-sale documents include tax:
// the document-mode flag of the sale's document. Decided once per process (a request).
bool POSPricesIncludeTax();

// Creates or alters sys_posconfig and pos_dashboard when the stored "POSVersion" is below the
// program's version (text order) or `force` is set, then stores the version. True when nothing was
// due or the check passed; false, with "_sConfiguration" (errProgram) reported and "POSVersion"
// unchanged, when it failed.
bool CheckPOSTables(bool force);
