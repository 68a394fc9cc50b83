// CPOSApp::Run: the screen of a point-of-sale request, chosen by the pop-up or picker the request
// names, else by the session's "posmnu"; whatever answers false (or is not there) leads home.
#include "posapp.h"

#include "poscashforms.h"
#include "poscashier.h"
#include "poscustomer.h"
#include "posconfig.h"
#include "posdetails.h"
#include "poshome.h"
#include "poslisting.h"
#include "postouch.h"
#include "posmenu.h"

#include "artpickers.h"
#include "docdetails.h"
#include "docpickers.h"
#include "seriesconfig.h"
#include "servicescreens.h"
#include "snbrowser.h"

#include "company.h"
#include "privileges.h"
#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kPOSModule = 63;

enum POSMenu : unsigned long {
    pmSale = 1,
    pmListing = 2010,
    pmCashierReport = 2020,
    pmBeginCash = 2110,
    pmEndOfDay = 2130,
    pmConfiguration = 9000,
};

bool AllDigits(const char* text)
{
    if (!*text)
        return false;
    for (; *text; ++text)
        if (!std::isdigit(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

void CloseWindowScript()
{
    JavaBegin();
    cgiouts("window.close();");
    JavaEnd();
}

// The pop-up that shows one document. Its entity letter comes from the second character of
// "typcod" only when that is one lower-case letter: anything else is no document kind, and the
// answer stays empty.
void ServeDocumentView()
{
    const char* typcod = GetCGIValue("typcod");
    if (std::strlen(typcod) != 2 || !std::islower(static_cast<unsigned char>(typcod[1])))
        return;
    Frame.SetEntType(static_cast<EntTypeEnum>(typcod[1]));
    CDocDetails details;
    const long document = GetCGILong("view_rfi");
    if (document > 0) {
        details.Reset();
        details.State().SetState(static_cast<modeType>(110));
        details.SetRFI(static_cast<unsigned long>(document));
    }
    if (details.State().GetState() == 0 || !details.EntityClient())
        CloseWindowScript();
}

// The pickers a sale opens in pop-ups: the first the request names (not 0) runs. False when it
// names none.
bool ServePicker()
{
    struct Picker {
        const char* parameter;
        const char* subtitle;
        const char* script;
    };
    static const Picker kPickers[] = {
        {"wEnt", "_sEntity_Search", "selectent.js"},   {"wArt", "_sArticle_Search", "selectitem.js"},
        {"wPrd", "_sProduct_Search", "selectprod.js"}, {"wSN", "_sS/N_Search", "selectitem.js"},
        {"wSrv", "_sService_Search", "selectitem.js"}, {"wTxt", "_sText_Input", "selectitem.js"},
        {"wDoc", "_sDocument_Search", "selectitem.js"}, {"wSeries", "_sDocument_Search", "selectitem.js"},
    };
    for (const Picker& picker : kPickers) {
        if (GetCGILong(picker.parameter) == 0)
            continue;
        AppSubtitle(qvString2(nullptr, picker.subtitle));
        cgiHiddenInput(picker.parameter, 2L);
        CAppStatus::AddClientScript(picker.script);
        const std::string name = picker.parameter;
        if (name == "wEnt") {
            if (GetCGILong("ent_new2") != 0)
                OpenOccasionalCustomerPicker();
            else
                OpenEntityPicker();
        } else if (name == "wArt") {
            CArticleSearch search;
            search.SelectItem();
        } else if (name == "wPrd") {
            CProductSearch search;
            search.SelectItem();
        } else if (name == "wSN") {
            CSNSearch search;
            search.SelectItem();
        } else if (name == "wSrv") {
            CServiceMenu search;
            search.SelectItem();
        } else if (name == "wTxt") {
            DocTextInput();
        } else if (name == "wDoc") {
            CRelatedDocSearch search;
            search.SetDocMenu(dmAll);
            search.SelectItem();
        } else {
            SeriesConfigForm();
        }
        return true;
    }
    return false;
}

// A back-office call works at home in a session of its own, cloned once per session number.
void CloneForBackOffice()
{
    SetAtHome(true);
    const std::string marker = "nsss_" + std::to_string(CQuorinSession::InspectSID());
    if (Session.IsSet(marker.c_str()))
        return;
    Session.CloneSession();
    Session.SetN(("nsss_" + std::to_string(CQuorinSession::InspectSID())).c_str(), 1);
    CState("nsss").Reset();
    Session.Set("nsss:rfi", "");
    Session.SetN("newsession", 1);
}

// The requests that are not screens of the menu: pop-ups and pickers. True when one was served.
bool ServePopups()
{
    if (GetCGILong("boffice") != 0)
        CloneForBackOffice();
    const std::string popup = GetCGIValue("pop_up");
    if (!popup.empty()) {
        if (popup != Session.Get("pop_up")) {
            Session.CloneSession();
            Session.Set("pop_up", popup.c_str());
            Session.SetN("newsession", 1);
        }
        if (popup == "docview")
            ServeDocumentView();
        return true;
    }
    return ServePicker();
}

// The sale: with a series, and only for a profile that may add in the point-of-sale area (a
// view-only profile must not issue sales). True when a screen answered.
bool RunSale()
{
    if (!CheckModulePermission('a')) {
        TrackError(errInvalidInput, "_sAccess_Denied");
        return false;
    }
    if (Session.GetN("lDocument") == 0)
        return false;
    CPOSApp* app = GetPOSApp();
    if (app && app->IsTouchScreenMode()) {
        CPOSTouchScreen page;
        return page.RunPage();
    }
    CPOSDetails sale;
    return sale.Manager();
}

bool RunConfiguration(CPOSApp& app)
{
    if (!app.IsAdmin())
        return false;
    if (AtHome())
        CheckPOSTables(true);
    CPOSConfigForm form;
    if (app.ClickedCancel())
        return false;
    if (app.ClickedSave()) {
        // A failed save reports through the table's errors and leads to the menu as well.
        SavePOSConfig(form);
        return false;
    }
    CAppStatus::AddClientScript("jscolor.js");
    if (!LoadOrCreatePOSConfig(form))
        return false;
    ShowPOSConfigForm(form);
    AppSubtitle(qvString2(nullptr, "_sConfiguration"));
    return true;
}

bool Dispatch(CPOSApp& app, unsigned long menu)
{
    switch (menu) {
    case pmSale:
        return RunSale();
    case pmListing: {
        if (app.ClickedCancel() || app.ClickedBack())
            return false;
        CPOSListingForm renderer;
        return ShowPOSListing(renderer);
    }
    case pmCashierReport:
        if (app.ClickedCancel() || app.ClickedBack())
            return false;
        DrawCashierReport();
        return true;
    case pmBeginCash: {
        CBeginCashForm form;
        return RunBeginCashForm(form);
    }
    case pmEndOfDay: {
        CEndOfDayForm form;
        return RunEndOfDayForm(form);
    }
    case pmConfiguration:
        return RunConfiguration(app);
    default:
        return false;
    }
}

void ShowHome(CPOSApp& app)
{
    if (app.IsAdmin()) {
        const char* chosen = ExportIfSet(Session, "epri");
        if (AllDigits(chosen)) {
            if (const unsigned long profile = std::strtoul(chosen, nullptr, 10))
                CQuorinUser::SetProfile(profile);
        }
    }
    Session.SetN("posmnu", 0);
    if (AtHome() && (VarGetBool("JustLoggedIn") || GetCGILong("boffice") != 0))
        CheckPOSTables(false);
    AppSubtitle(qvString2(nullptr, "_sMenu"));
    ShowPOSHome();
}

}  // namespace

bool CPOSApp::Run()
{
    CAppStatus::AddClientScript("quorinpos.js");
    if (!Frame.PlaceExt(kPOSModule)) {
        std::string url = BuildQueryLine("%s", VarGet("menuMain"));
        RemoveHTMLEntities(url);
        Redirect(url.c_str());
        return true;
    }
    // The point of sale is a module like any other: without its view right nothing of it opens.
    if (!UserAccessToModule(kPOSModule)) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_sAccess_Denied"));
        return true;
    }
    if (CSysCompany* company = GetCompany(); company && company->IsAxBIndustry()) {
        // The point of sale works without those industries' features; the record is not stored.
        company->Set("cmp_s_industry", "");
        company->Initialize();
    }
    if (!AjaxRunning() && ServePopups())
        return true;

    std::string section(1, static_cast<char>(Frame.GetEntType()));
    section += Name();
    section.resize(std::min<size_t>(section.size(), 39));
    UserProfile.SetSection(section.c_str());
    CompanyProfile.SetSection(section.c_str());

    ExportIfSet(Session, "posmnu");
    ExportIfSet(Session, "lDocument");
    // A series is a record number; anything else names none.
    if (!AllDigits(Session.Get("lDocument")))
        Session.SetN("lDocument", 0);
    if (GetCGILong("posmnu") != 0)
        SetAtHome(true);

    AppTitle(qvString2(nullptr, "_sPoint_of_Sale"));
    if (Dispatch(*this, Session.GetN("posmnu")))
        return true;
    ShowHome(*this);
    return true;
}
