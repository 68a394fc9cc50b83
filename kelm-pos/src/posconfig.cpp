// The point of sale's settings form.
#include "posconfig.h"

#include "posapp.h"
#include "posmenu.h"

#include "controls.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "options.h"
#include "sysconfig.h"

#include <cstring>

namespace {

// The settings are treated as a single row, so the condition matches whatever row there is.
bool LoadRow(CPOSConfigFile& config) { return config.RowLoad("1=1"); }

}  // namespace

CPOSConfigForm::CPOSConfigForm()
{
    CPOSApp* app = GetPOSApp();
    // Without an application the touch screen is assumed. The flag chooses the page template in
    // GetFileName.
    m_bTouchScreen = app ? app->IsTouchScreenMode() : true;
    SetEditable(true);
}

const char* CPOSConfigForm::GetFileName()
{
    m_sFileName = DirPath(dirIncludes, m_bTouchScreen ? "quorinpos_config.html" : "quorinpos.html");
    return m_sFileName.c_str();
}

CKelmForm* CPOSConfigForm::GetForm() { return &m_Config; }

bool CPOSConfigForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    auto is = [name](const char* text) { return std::strcmp(name, text) == 0; };
    // With a single dollar these two print the stored value as bare text; with a double dollar
    // they go on to the usual handling below.
    if (!doubleDollar && (is("poscfg_color_srv") || is("poscfg_color_art"))) {
        cgiData(m_Config.GetStr(name));
        return true;
    }
    if (is("savecfg")) {
        DrawControl("_aSave");
        cgiouts("&nbsp;");
        DrawControlHandled("_aCancel", nullptr, "onclick", nullptr, nullptr, "return onQuit()");
        return true;
    }
    if (RenderPOSCommonVar(name))
        return true;
    return CHtmlForm::RenderVar(name, doubleDollar, query);
}

// On first use there is no row yet, so one is added and saved with poscfg_keyboard set to 0. False
// means that adding or saving failed.
bool LoadOrCreatePOSConfig(CPOSConfigForm& form)
{
    CPOSConfigFile& config = form.Config();
    if (LoadRow(config))
        return true;
    if (!config.RowAdd())
        return false;
    config.Set("poscfg_keyboard", "0");
    return config.RowSave();
}

bool ShowPOSConfigForm(CPOSConfigForm& form)
{
    // The warning that no payment type opens the drawer is given on the first display only, and
    // not while printing. It does not keep the form from being drawn.
    if (!CAppStatus::m_bIsPrinting && AtHome()) {
        COptions drawer;
        FillOptions(drawer,
                    "SELECT pay_id, pay_title FROM doc_pay_types WHERE pay_s_drawer='1' ORDER BY pay_s_dft DESC, pay_id");
        if (drawer.size() == 0) {
            TrackError(1, "_sPlease_check_the_Admin_Payment_Types_menu");
            TrackError(1, "_sOpens_Drawer");
        }
    }
    form.Config().EnableAllFields();
    form.DoForm();
    return true;
}

// The row is loaded and marked for change before the posted fields are laid over it. A missing row
// is not created here; that is left to LoadOrCreatePOSConfig.
bool SavePOSConfig(CPOSConfigForm& form)
{
    CPOSConfigFile& config = form.Config();
    if (!LoadRow(config))
        return false;
    if (!config.RowModifyLoaded())
        return false;
    config.GetFormData();
    if (!config.RowSave())
        return false;
    // The application keeps its own settings, so it is told to read them again after the save.
    if (CPOSApp* app = GetPOSApp())
        app->ReloadPOSConfig();
    return true;
}
