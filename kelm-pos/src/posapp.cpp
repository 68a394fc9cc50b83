/*
 * Gives the point-of-sale program its application object, with its page identity, login and a
 * style block sized from the settings. One settings record, loaded on first use, feeds the styles,
 * the touch-screen decision and the tax decision; ReloadPOSConfig refreshes it in place and drops
 * the touch-screen decision. The table check works on records of its own.
 */
#include "posapp.h"

#include "appshell.h"
#include "posdashboard.h"

#include "basicapp.h"
#include "companyswitches.h"
#include "kelmmodule.h"
#include "params.h"

#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"

#include <cctype>
#include <cstring>

namespace {

// The sale page's height and button size when the settings hold none in range: the bounds are
// compared unsigned, so a negative number is out of range too.
unsigned long PageHeight(long stored)
{
    const unsigned long height = static_cast<unsigned long>(stored);
    return height < 400 || height > 1200 ? 640 : height;
}

unsigned long LetterSize(long stored)
{
    const unsigned long size = static_cast<unsigned long>(stored);
    return size < 6 || size > 18 ? 10 : size;
}

// A colour goes into a style block as it stands, so only six hexadecimal digits are taken.
const char* ButtonColour(const char* stored, const char* fallback)
{
    // Exactly six characters: "#D9E0CA" has seven and gives the fallback, as null does. An
    // accepted colour is returned as the caller's own pointer, not a copy.
    if (!stored || std::strlen(stored) != 6)
        return fallback;
    for (const char* p = stored; *p; ++p)
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
            return fallback;
    return stored;
}

}  // namespace

CPOSApp::CPOSApp() : CBasicApp("kelmpos", "Kelm") {}

CPOSApp::~CPOSApp() { m_pConfig.reset(); }

unsigned CPOSApp::AppNumber() { return 1020; }
void CPOSApp::OnFooterApp() { CBasicApp::OnFooterApp(); }
const char* CPOSApp::GetCSSFileName() { return "quorinpos.css"; }
const char* CPOSApp::DefaultTitle() { return "_sPOS_Menu"; }
const char* CPOSApp::ScriptName() { return VarGet("menuPOS"); }
bool CPOSApp::Authenticate() { return CLogin::LoginDefaults(); }

void CPOSApp::WriteStyles()
{
    CBasicApp::WriteStyles();
    CPOSConfigFile* config = GetPOSConfig();
    const long height = static_cast<long>(PageHeight(config->GetInt("poscfg_height")));
    const double size = static_cast<double>(LetterSize(config->GetInt("poscfg_letter")));
    // A height of 640 gives an item list of 340px; from 780 up the list stays at 480px. The
    // smallest accepted height, 400, still leaves 100px.
    long items = height - 300;
    if (items > 480)
        items = 480;
    cgiouts("<style>\n");
    cgioutln("#families_scrollbar_container, #products_scrollbar_container, #controls_scrollbar_container,"
             "#families_view,#products_view,#controls_view {height:%ldpx}", height - 100);
    cgioutln("#items_view_scrollbar_container,#items_view{height:%ldpx}", items);
    cgioutln("a.product,a.service{width:%.0fpt;height:%.0fpt}", size * 13.8, size * 6.18);
    cgioutln("#operations{width:%.0fpt}", size * 17.4);
    cgioutln("#controls{width:%.0fpt}", size * 10.8 + 30);
    // The id in the selector outranks the plain a.product rule above, so family buttons keep their
    // smaller size: at letter size 10, 98pt by 32pt instead of 138pt by 62pt.
    cgioutln("#families_view a.product,#families_view a.service{width:%.0fpt;height:%.0fpt}", size * 9.81,
             size * 3.18);
    cgioutln("a.doc_ctrl,a.sale_ctrl,a.mnu_ctrl,a.cmd_ctrl{width:%.0fpt;height:%.0fpt}", size * 12.8, size * 4.48);
    cgioutln("a.product{background-color:#%s}", ButtonColour(config->GetStr("poscfg_color_art"), "D9E0CA"));
    cgioutln("a.service{background-color:#%s}", ButtonColour(config->GetStr("poscfg_color_srv"), "F2EAC7"));
    cgioutln("td#appleft {padding:4px 0 0 0}");
    cgiouts("</style>\n");
}

CPOSConfigFile* CPOSApp::GetPOSConfig()
{
    if (!m_pConfig)
        m_pConfig = std::make_unique<CPOSConfigFile>();
    // While no row is loaded, each call tries again. The result is never null, but the record may
    // be empty, so callers check GetCurrentRFI where that matters.
    if (m_pConfig->GetCurrentRFI() == 0)
        m_pConfig->RowLoad("1=1");
    return m_pConfig.get();
}

bool CPOSApp::IsTouchScreenMode()
{
    if (!m_bTouchDecided) {
        CPOSConfigFile* config = GetPOSConfig();
        // Without a settings row the sale runs in touch-screen mode.
        m_bTouchScreen = config->GetCurrentRFI() == 0 || config->GetInt("poscfg_quicksel") == 2;
        m_bTouchDecided = true;
    }
    return m_bTouchScreen;
}

void CPOSApp::ReloadPOSConfig()
{
    if (!m_pConfig)
        m_pConfig = std::make_unique<CPOSConfigFile>();
    m_pConfig->RowLoad("1=1");
    m_bTouchDecided = false;
}

// Null when the running application is not a CPOSApp.
CPOSApp* GetPOSApp() { return dynamic_cast<CPOSApp*>(GetApp()); }

bool POSPricesIncludeTax()
{
    static int decided = -1;   // unknown, then 0 or 1
    // The first answer holds for the rest of the process, including a 0 given because there was no
    // CPOSApp.
    if (decided < 0) {
        CPOSApp* app = GetPOSApp();
        decided = GlobalSalesTaxEnabled() && app && app->GetPOSConfig()->GetInt("poscfg_vat") != 0 ? 1 : 0;
    }
    return decided == 1;
}

bool CheckPOSTables(bool force)
{
    std::string stored;
    CParams::Restore("POSVersion", stored);
    // A stored version that compares as text equal to or above the program's skips the check,
    // unless forced.
    if (!force && std::strcmp(stored.c_str(), GetVersionID()) >= 0)
        return true;
    CKelmModule module;
    CPOSConfigFile config(&module);
    CPOSDashboard dashboard(&module);
    if (!module.CheckSQLTables()) {
        TrackError(errProgram, "_sConfiguration");
        return false;
    }
    ClearErrors();
    // Saved only after a successful check, so a failed one is repeated at the next call.
    CParams::Save("POSVersion", GetVersionID());
    return true;
}
