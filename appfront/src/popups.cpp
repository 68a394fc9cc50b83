// The pop-up windows of the programs that show the business modules: the pickers that hand a
// choice back to the form that opened them, and the windows that show one document, entity or article.

#include "popups.h"
#include "dispatcher.h"

#include "basicapp.h"
#include "seriesconfig.h"
#include "docdetails.h"
#include "docpickers.h"
#include "entbrowser.h"
#include "entpickers.h"
#include "artpickers.h"
#include "prodbrowser.h"
#include "quorindoc.h"
#include "servicescreens.h"
#include "snbrowser.h"
#include "topmenu.h"

#include "kelmmodule.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace {

bool g_windowSessionMade = false;

void CloseWindow()
{
    JavaBegin();
    cgiouts("window.close();");
    JavaEnd();
}

// ---- The pickers ---------------------------------------------------------------------------------------------

void EntityPicker()
{
    if (GetCGILong("ent_new2") != 0) {
        CEntSearchTemp picker;
        picker.SelectItem();
    } else {
        CEntSearch picker;
        picker.SelectItem();
    }
}
void ArticlePicker()
{
    CArticleSearch picker;
    picker.SelectItem();
}
void ProductPicker()
{
    CProductSearch picker;
    picker.SelectItem();
}
void SerialNumberPicker()
{
    CSNSearch picker;
    picker.SelectItem();
}
void ServicePicker()
{
    CServiceMenu picker;
    picker.SelectItem();
}
void RelatedDocumentPicker()
{
    CRelatedDocSearch picker;
    if (*GetCGIValue("doc_preview")) {
        picker.PreviewSampleDoc();
    } else {
        picker.SetDocMenu(dmAll);
        picker.SelectItem();
    }
}
void OrdersPicker()
{
    COrdersSearch picker;
    picker.SelectItem();
}
void FinishingPicker()
{
    CFinishingForm form;
    form.DoForm();
}

struct Picker {
    const char* name;
    const char* subtitle;   // null: none
    const char* script;     // null: none
    // The document pickers' pages call the functions of docpickers.js besides.
    bool documentPicker;
    void (*run)();
};

// In the order they are tested: the first non-zero value wins.
const Picker kPickers[] = {
    {"wEnt", "_sEntity_Search", "selectent.js", false, EntityPicker},
    {"wArt", "_sArticle_Search", "selectitem.js", false, ArticlePicker},
    {"wPrd", "_sProduct_Search", "selectprod.js", false, ProductPicker},
    {"wSN", "_sS/N_Search", "selectitem.js", false, SerialNumberPicker},
    {"wSrv", "_sService_Search", "selectitem.js", false, ServicePicker},
    {"wTxt", "_sText_Input", "selectitem.js", true, DocTextInput},
    {"wDoc", nullptr, "selectitem.js", true, RelatedDocumentPicker},
    {"wOrders", "_sDocument_Search", "selectitem.js", true, OrdersPicker},
    {"wAux", "_sFinishing", nullptr, false, FinishingPicker},
    {"wSeries", "_sDocument_Search", "selectitem.js", true, SeriesConfigForm},
};

// ---- The view windows ----------------------------------------------------------------------------------------

// A type code's characters name tables and stand in quoted values: letters and digits for the
// document letter, one lower-case letter for the entity letter; anything else counts as missing.
char DocumentLetter(char letter) { return std::isalnum(static_cast<unsigned char>(letter)) ? letter : 0; }
char EntityLetter(char letter) { return std::islower(static_cast<unsigned char>(letter)) ? letter : 0; }

void CannotDisplay(const char* what)
{
    TrackError(errProgram, "%s: %s", qvString2(nullptr, "_sCannot_display_the_document"), what);
}

// The first number of a query's first row; 0 when there is none.
unsigned long FirstNumber(CMyDB& db, const std::string& query)
{
    unsigned long number = 0;
    if (db.Open("%s", query.c_str())) {
        if (db.Fetch())
            number = std::strtoul(db.GetColValue(1), nullptr, 10);
        db.Close();
    }
    return number;
}

// The series of a stored document: the row of doc_series of the entity whose ser_id is the
// document's dhd_ser; 0 when the document is unknown.
unsigned long SeriesOfDocument(char entity, unsigned long document)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return 0;
    return FirstNumber(*db, strfmt("SELECT s.rfi FROM doc_series s, doc_%c_dhd h WHERE h.rfi=%lu AND "
                                   "s.ser_ent='%c' AND s.ser_id=h.dhd_ser ORDER BY s.rfi LIMIT 1",
                                   entity, document, entity));
}

// The first series of a type code offered in the menus.
unsigned long SeriesOfTypeCode(char docLetter, char entity)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return 0;
    return FirstNumber(*db, strfmt("SELECT rfi FROM doc_series WHERE ser_typcod='%c%c' AND ser_c_mnu_u<>'0' "
                                   "ORDER BY rfi LIMIT 1",
                                   docLetter, entity));
}

// The first series of the module asked for by "newmod" (its document menu, the context's entity,
// documents of the letter `type` begins with).
unsigned long SeriesOfNewModule()
{
    const char* module = GetCGIValue("newmod");
    if (std::string(Frame.GetAreaCode()) != module && !Frame.PlaceBs(module))
        TrackError(errProgram, "_sFailed_to_initialize_Vuruv_Module");
    CDocSeriesByMenu series(DetermineDocMenuFromModule(), Frame.GetEntType());
    series.SetDocTypeFilter(GetCGIValue("type")[0]);
    unsigned long first = 0;
    if (series.OpenSeries()) {
        if (series.FetchSeries())
            first = series.GetCurrentRFI();
        series.CloseSeries();
    }
    return first;
}

// A new document of series `series` in the window: the context takes the series' entity letter.
void NewDocumentOfSeries(char entity, unsigned long series)
{
    Frame.SetEntType(static_cast<EntTypeEnum>(entity));
    CMyDB* db = GetDatabase();
    if (db && db->Open("SELECT ser_typcod, ser_docfam FROM doc_series WHERE rfi=%lu", series)) {
        if (db->Fetch()) {
            const std::string typeCode = db->GetColValue(1);
            if (typeCode.size() >= 2 && EntityLetter(typeCode[1]))
                Frame.SetEntType(static_cast<EntTypeEnum>(typeCode[1]));
        }
        db->Close();
    }
    CDocDetails screen;
    screen.Reset();
    screen.State().SetState(modeDetails);
    Session.SetN("ser_rfi", 0);
    if (series != 0 && screen.SetDocTypeAndMode(series))
        Session.SetN("ser_rfi", static_cast<long>(series));
    screen.State().SetState(modeAdd);
    if (!screen.BrowserClient())
        CloseWindow();
}

}  // namespace

// ---- CFinishingForm ------------------------------------------------------------------------------------------

CFinishingForm::CFinishingForm() : m_path(DirPath(dirIncludes, "opti_furniture1.html")) {}
const char* CFinishingForm::GetFileName() { return m_path.c_str(); }
CKelmForm* CFinishingForm::GetForm() { return &m_params; }

void MakeWindowSession(bool popup)
{
    if (g_windowSessionMade)
        return;
    g_windowSessionMade = true;
    Session.CloneSession();
    Session.SetN(("nsss_" + std::to_string(CQuorinSession::InspectSID())).c_str(), 1);
    if (popup)
        Session.Set("wPopup", "1");
}

// A browser window that asks for a session of its own (a pop-up, or `newsession`) gets one, once:
// the session is cloned (new number, same values and key) and the clone is marked as made for it.
void GiveWindowItsSession(bool popup)
{
    if (!popup && GetCGILong("newsession") == 0)
        return;
    if (Session.IsSet(("nsss_" + std::to_string(CQuorinSession::InspectSID())).c_str()))
        return;
    MakeWindowSession(popup);
    CState("nsss").Reset();
    Session.Set("nsss:rfi", "");
    Session.SetN("newsession", 1);
}

bool HandleSelectionPopup()
{
    for (const Picker& picker : kPickers) {
        if (GetCGILong(picker.name) == 0)
            continue;
        if (picker.subtitle)
            AppSubtitle(picker.subtitle);
        cgiHiddenInput(picker.name, 2L);
        if (picker.script)
            CAppStatus::AddClientScript(picker.script);
        if (picker.documentPicker)
            CAppStatus::AddClientScript("docpickers.js");
        picker.run();
        return true;
    }
    return false;
}

bool HandleViewPopup()
{
    const std::string requested = GetCGIValue("pop_up");
    const long viewRfi = GetCGILong("view_rfi");
    const unsigned long viewSeries = static_cast<unsigned long>(std::max(0L, GetCGILong("view_ser")));
    ExportIfSet(Session, "typcod");
    const std::string typeCode = std::string(Session.Get("typcod")).substr(0, 2);
    const char docLetter = typeCode.size() > 0 ? typeCode[0] : 0;
    const char entLetter = typeCode.size() > 1 ? typeCode[1] : 0;

    std::string popUp;
    const bool opened = !requested.empty();
    if (opened) {
        if (requested != Session.Get("pop_up")) {
            MakeWindowSession(true);
            Session.Set("pop_up", requested.c_str());
            Session.SetN("newsession", 1);
        }
        if (viewRfi != 0)
            Session.SetN("viewrfi", viewRfi);
        popUp = requested;
    } else {
        popUp = Session.Get("pop_up");
    }
    if (popUp.empty())
        return false;

    unsigned long series = 0;
    if (*GetCGIValue("newmod"))
        series = SeriesOfNewModule();
    if (CBasicApp* app = GetApp())
        app->SetPopup();

    if (popUp == "docview") {
        long document = viewRfi;
        if (!opened && document == 0) {
            document = static_cast<long>(Session.GetN("DDet:rfi"));
            if (document == 0)
                document = std::atol(Session.Get("viewrfi"));
        }
        if (document != 0)
            ShowDocumentPopup(series, docLetter, entLetter, document, opened);
        else
            NewDocumentOfSeries(EntityLetter(entLetter), viewSeries);
        return true;
    }
    if (popUp == "ent_view") {
        CEntBrowser screen(Frame.GetEntType());
        screen.Manager();
        return true;
    }
    if (popUp == "art_view") {
        CProdBrowser screen;
        screen.Manager();
        return true;
    }
    return false;
}

void ShowDocumentPopup(unsigned long series, char docLetter, char entLetter, long document, bool reset)
{
    // A letter given but not of the accepted characters is as good as none; so is an entity letter
    // without a document table.
    const bool badDocLetter = docLetter != 0 && DocumentLetter(docLetter) == 0;
    docLetter = DocumentLetter(docLetter);
    entLetter = EntityLetter(entLetter);
    if (badDocLetter || (document == -1 && (docLetter == 0 || docLetter == '0'))) {
        CannotDisplay("D-Type");
        return;
    }
    if (document == -1)
        document = 0;
    CMyDB* db = GetDatabase();
    if (entLetter == 0 || !db || !db->TableExists("doc_%c_dhd", entLetter)) {
        CannotDisplay("E-Type");
        return;
    }
    // Any other negative number names no document.
    const unsigned long number = document > 0 ? static_cast<unsigned long>(document) : 0;

    Frame.SetEntType(static_cast<EntTypeEnum>(entLetter));
    CDocDetails screen;
    if (series == 0) {
        if (number != 0) {
            if (reset || screen.State().GetState() == modeView) {
                screen.Reset();
                screen.State().SetState(modeDetails);
                screen.SetRFI(number);
            }
            series = SeriesOfDocument(entLetter, number);
        } else if (docLetter != 0) {
            series = SeriesOfTypeCode(docLetter, entLetter);
            if (reset)
                screen.State().SetState(modeAdd);
        }
    }
    Session.SetN("ser_rfi", 0);
    if (series != 0 && screen.SetDocTypeAndMode(series))
        Session.SetN("ser_rfi", static_cast<long>(series));

    if (number == 0 && series == 0) {
        TrackError(errProgram, "Bad series/doc rfi");
        CloseWindow();
        return;
    }
    if (screen.State().GetState() == modeView) {
        CloseWindow();
        return;
    }
    screen.SetRFI(number);
    const bool shown = series != 0 ? screen.BrowserClient() : screen.EntityClient();
    if (!shown) {
        CloseWindow();
        return;
    }
    if (CBasicApp* app = GetApp())
        app->SetSideMenu(nullptr);
}
