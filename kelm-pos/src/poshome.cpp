// The point of sale's home page: the series buttons, the parked sales, the menu and the profiles.
#include "poshome.h"

#include "posapp.h"
#include "posmenu.h"
#include "postouch.h"

#include "topmenu.h"

#include "numfmt.h"
#include "dockinds.h"
#include "doctypes.h"
#include "pos.h"
#include "posdashboard.h"
#include "privileges.h"
#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "kstring.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kLabelWidth = 18;
constexpr char kPOSModuleLetter = 'J';
constexpr long kSeriesPrivilege = 68;

// The series a user may take when none is listed for him: bound to nobody or to him, not denied to
// his profile. Listing is all the fallback waives.
bool SeriesUsable(const ser_stru& series)
{
    if (series.ser_user != 0 && static_cast<unsigned long>(series.ser_user) != CQuorinUser::m_nUserRFI)
        return false;
    return !PrivilegeDenied(kSeriesPrivilege, static_cast<long>(series.rfi), nullptr);
}

bool ReturnSeries(const ser_stru& series) { return series.ser_typcod[0] == 'W'; }

bool SaleSeries(const ser_stru& series) { return series.ser_typcod[0] == 'M' || series.ser_typcod[0] == 'S'; }

// Keeps only the first piece that BreakString yields for kLabelWidth and drops the rest. With
// withId the id comes first and shares that width, so less of the title remains.
std::string SeriesLabel(const ser_stru& series, bool withId)
{
    const std::string text = withId ? strfmt("%s %s", series.ser_id, series.ser_title) : std::string(series.ser_title);
    std::string first, rest;
    BreakString(text.c_str(), kLabelWidth, first, rest);
    return first;
}

// With no application object the answer is true, and GetPOSSeries then leaves the return series
// out.
bool TouchScreen()
{
    CPOSApp* app = GetPOSApp();
    return app ? app->IsTouchScreenMode() : true;
}

// A missing application object counts as a closed journal, so DrawSeriesButtons offers nothing in
// that case.
bool JournalOpen()
{
    CPOSApp* app = GetPOSApp();
    return app && app->CashierJournal().IsOpen();
}

void DrawProfiles()
{
    if (!CQuorinUser::IsAdmin())
        return;
    cgiouts("<h3>");
    cgiData(qvString2(nullptr, "_sProfiles"));
    cgiouts("</h3>");
    CMyDB db;
    if (!db.Open("SELECT rfi, pri_priv FROM sys_priv ORDER BY pri_priv"))
        return;
    while (db.Fetch()) {
        // Column values are numbered from 1: the first is rfi, the second the profile's name. The
        // link carries rfi as "epri", which ShowHome accepts only from an administrator and only
        // as digits before it switches the profile.
        const std::string link = BuildQueryLine("usw=0&epri=%s", db.GetColValue(1));
        DivBegin("posctrl");
        DrawPOSControl("mnu_ctrl", nullptr, db.GetColValue(2), nullptr, nullptr, nullptr, link.c_str());
        DivEnd();
    }
}

void DrawSeriesButtons()
{
    // Without the add right of the area no sale can start, so no button offers one; without an
    // open journal neither (the begin cash comes first).
    if (!JournalOpen() || !CheckModulePermission('a'))
        return;
    COptions series;
    // The same list is passed for sales and returns, so both kinds come out as buttons in the
    // order the series are read. The fallback in GetPOSSeries then runs only when neither kind was
    // found.
    GetPOSSeries(series, series, false);
    CDocumentSeries row;
    std::string key, label;
    for (bool more = series.GetFirst(key, label); more; more = series.GetNext(key, label)) {
        // The option's key is the series' record number as text. A key that gives 0, or a row that
        // no longer loads, gets no button.
        const unsigned long number = std::strtoul(key.c_str(), nullptr, 10);
        if (number == 0 || !row.RowLoad(number))
            continue;
        ser_stru record;
        row.GetData(record);
        // posmnu=1 makes Dispatch call RunSale, which goes back to the home page unless lDocument
        // holds a series, so the link must carry both.
        std::string link = BuildQueryLine("posmnu=%d&chstage=300&lDocument=%lu&DDet:stt=%d", 1, number, 201);
        RemoveHTMLEntities(link);
        // The quote after # ends the link's address and starts an onclick attribute, whose closing
        // quote is left to whoever writes the address. The entities are removed from the link
        // first because it becomes a script string here.
        const std::string handler = "#\" onclick=\"return Invoke(this,'" + link + "')";
        DivBegin("posctrl");
        DrawPOSControl(DocCreditable(record.ser_typcod) ? "doc_ctrl" : "sale_ctrl", nullptr, label.c_str(), nullptr,
                       nullptr, nullptr, handler.c_str());
        DivEnd();
    }
}

bool ReadSeries(CDocSeriesByMenu& list, ser_stru& record)
{
    if (!list.FetchSeries())
        return false;
    list.GetData(record);
    return true;
}

}  // namespace

void ShowPOSHome()
{
    CAppStatus::AddClientScript("quorinpos.js");
    if (CPOSApp* app = GetPOSApp())
        app->SetCanvasOff();
    CPOSHomeForm form;
    form.DoForm();
}

CPOSHomeForm::CPOSHomeForm() : CGenericForm("quorinpos_v5.html", false) {}

// The names of this page are tried first, then those shared by the point-of-sale screens, then the
// base form's. Returning true ends the search, so a name handled here hides the same name further
// down.
bool CPOSHomeForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    auto is = [name](const char* text) { return std::strcmp(name, text) == 0; };
    if (is("tpv")) {
        cgiImage("tpv1", "green-sign-128.png", nullptr, nullptr, nullptr);
        cgiouts("<br /><br />");
        cgiImage("tpv", "pos-tpv-logo-quorin.png", nullptr, nullptr, nullptr);
        return true;
    }
    if (is("usersw")) {
        DrawProfiles();
        return true;
    }
    if (is("controls")) {
        DrawSeriesButtons();
        return true;
    }
    if (is("posmenu3")) {
        PosMenu().DrawIt();
        return true;
    }
    if (is("keyb")) {
        DrawImageLink("tool", "keyboard_key.png", "#\" onclick=\"ToogleKeyboard(this)");
        return true;
    }
    if (is("drafts")) {
        CPOSDraftBrowser drafts;
        drafts.Run();
        return true;
    }
    if (RenderPOSCommonVar(name))
        return true;
    return CGenericForm::RenderVar(name, doubleDollar, query);
}

// Works in two modes. With check true it adds nothing to the lists and returns 1 when fewer than
// two sale series are listed for the user, else 0. With check false it fills the lists and returns
// the size of sales, which includes the returns when the caller passes one list for both.
unsigned GetPOSSeries(COptions& sales, COptions& returns, bool check)
{
    bool withId = false;
    if (!check) {
        long decided = Session.GetN("posserchk");
        // The label style is decided once and kept in the session: 1 means title only, 2 means id
        // and title, 0 means not decided yet. With three sale series the inner call returns 0, so
        // 2 is stored and the ids are shown. That call passes check as true and so cannot recurse
        // again.
        if (decided == 0) {
            COptions none;
            decided = GetPOSSeries(none, none, true) ? 1 : 2;
            Session.SetN("posserchk", decided);
        }
        withId = decided == 2;
    }
    const bool touch = TouchScreen();
    unsigned saleCount = 0;
    {
        CDocSeriesByMenu list(dmPOS, etCustomer);
        if (list.OpenSeries()) {
            ser_stru record;
            while (ReadSeries(list, record)) {
                if (record.ser_c_mnu_e[0] != '1' || !SeriesUsable(record))
                    continue;
                if (ReturnSeries(record) && touch)
                    continue;
                if (!SaleSeries(record) && !ReturnSeries(record))
                    continue;
                // The count comes after the filters above, so it covers exactly the sale series a
                // filling call would list. Returns are passed over without counting.
                if (check) {
                    if (SaleSeries(record))
                        ++saleCount;
                    continue;
                }
                (SaleSeries(record) ? sales : returns).Add(static_cast<long>(record.rfi),
                                                           SeriesLabel(record, withId).c_str());
            }
            list.CloseSeries();
        }
    }
    if (check)
        return saleCount < 2 ? 1 : 0;
    // Fallback when nothing was listed: the first usable series of type S is added without looking
    // at ser_c_mnu_e. The break keeps it to one, and its title goes in whole, with neither id nor
    // shortening.
    if (sales.size() == 0) {
        CDocSeriesByMenu list(dmPOS, etCustomer);
        list.SetDocTypeFilter('S');
        if (list.OpenSeries()) {
            ser_stru record;
            while (ReadSeries(list, record)) {
                if (!SeriesUsable(record))
                    continue;
                sales.Add(static_cast<long>(record.rfi), record.ser_title);
                break;
            }
            list.CloseSeries();
        }
    }
    return static_cast<unsigned>(sales.size());
}

// ---- CPOSDraftBrowser ------------------------------------------------------------------------------------------

namespace {

// False as well when the application, its configuration or the loaded row is missing, so draft
// labels then start with dhd_ref.
bool TablesConfigured()
{
    CPOSApp* app = GetPOSApp();
    CPOSConfigFile* config = app ? app->GetPOSConfig() : nullptr;
    return config && config->IsRowLoaded() && config->GetStr("poscfg_s_tables")[0] == '1';
}

}  // namespace

CPOSDraftBrowser::CPOSDraftBrowser() : CPOSDraftBrowser(TablesConfigured()) {}

CPOSDraftBrowser::CPOSDraftBrowser(bool tables) : m_bTables(tables) {}

CPOSDraftBrowser::~CPOSDraftBrowser() = default;

std::string CPOSDraftBrowser::DraftsCondition(CMyDB&)
{
    return std::string("LEFT(dhd_typcod,1) IN ('M','Q','S') AND LEFT(dhd_mod,1)='") + kPOSModuleLetter + "'";
}

// Repeats the two tests of DraftsCondition on each fetched row and skips those that fail. A
// document letter added in only one of the two places would still not be shown, so change them
// together.
bool CPOSDraftBrowser::CursorFetch(bool)
{
    while (HeadTable().RSFetch()) {
        HeadTable().GetData(m_docRec);
        const char letter = m_docRec.dhd_typcod[0];
        if (letter != 'M' && letter != 'Q' && letter != 'S')
            continue;
        if (m_docRec.dhd_mod[0] != kPOSModuleLetter)
            continue;
        PrepareData();
        return true;
    }
    return false;
}

// The div opened at lrTitle stays open across the rows and is closed at lrEnd. The heading waits
// for the first data row, so a list without drafts shows none.
unsigned CPOSDraftBrowser::ListRow(unsigned code)
{
    if (code == lrHeader)
        return CDocBrowser::ListRow(code);
    if (code == lrTitle) {
        DivBegin("drafts");
        return 1;
    }
    if (code == lrData) {
        if (!m_bHeading) {
            m_bHeading = true;
            cgiouts("<h2>");
            cgiData(qvString2(nullptr, "_sDrafts"));
            cgiouts("</h2>");
        }
        // Leads to RunSale like a series button, but with state 202 instead of 201 and the draft's
        // own record number in DDet:rfi. The series number goes along because RunSale refuses a
        // request without one.
        const std::string link = BuildQueryLine("DDet:stt=%d&DDet:rfi=%lu&DDet:step=0&lDocument=%lu&posmnu=1", 202,
                                                m_docRec.rfi, m_selSeries.rfi);
        const std::string title = strfmt("%s %s", m_selSeries.ser_title, m_docRec.dt_created.FormatDate());
        std::string text;
        // With tables configured the label starts with dhd_wrk, for example "7", or with nothing
        // when it is 0. Otherwise it starts with dhd_ref.
        if (m_bTables)
            text = m_docRec.dhd_wrk != 0 ? strfmt("%ld", m_docRec.dhd_wrk) : std::string();
        else
            text = m_docRec.dhd_ref;
        text += strfmt(" %s %d:%d ", m_docRec.dhd_ser, m_docRec.dt_created.GetHour(), m_docRec.dt_created.GetMinute());
        text += HeadWords(m_entRec.ent_name, 20);
        text += " ";
        text += fmtnum_Money(0, 0, m_docRec.dhd_liq);
        DivBegin("posctrl");
        // The label is escaped by the button; the tooltip is a stored text, escaped here.
        DrawPOSControl("draftctrl", HtmlEscaped(title.c_str()).c_str(), text.c_str(), nullptr, nullptr, nullptr,
                       link.c_str());
        DivEnd();
        return 1;
    }
    if (code == lrEnd)
        DivEnd();
    return 1;
}
