// The projects module: its dispatcher, the project list in its faces and the home page.
#include "projectbrowser.h"
#include "projectdetails.h"
#include "projectreports.h"

#include "entbrowser.h"
#include "entreports.h"

#include "screenkit.h"

#include "basicapp.h"
#include "controls.h"
#include "pdfoutput.h"
#include "privileges.h"
#include "querylink.h"
#include "toolbar.h"

#include "currencies.h"
#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "framedcell.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr size_t kSearchTextLength = 60;

// The projects a report reads ahead at a time, and the columns of each that its rows draw.
constexpr size_t kBlockProjects = 100;
// The order is the contract: FetchAhead stores the values of a row by position and puts them back
// by the same index. Columns that are not named here keep the values of the last row read, so a
// report that draws another column from such rows must add it to this list.
constexpr const char* kAheadColumns[] = {"rfi", "prj_id", "prj_title", "prj_rev_bud", "prj_exp_bud"};

// A typed text for a LIKE pattern: a backslash stays one character (LIKE would take it as its escape);
// then "*" becomes "%" and the text is escaped for SQL.
std::string LikePattern(const char* typed)
{
    std::string text;
    // A null pointer ends the loop at once, so it gives the same result as an empty text.
    for (const char* c = typed; c && *c; ++c) {
        if (*c == '\\')
            text += '\\';
        text += *c;
    }
    // Runs after the doubling, so both backslashes go through the SQL escaping. Typed "roof*"
    // comes back as "roof%".
    SearchToWildChars(text);
    return text;
}

// Puts AND between the parts without adding brackets, so a part holding a bare OR would be grouped
// wrongly and must bring its own brackets.
void Append(std::string& condition, const std::string& part)
{
    if (!condition.empty())
        condition += " AND ";
    condition += part;
}

}  // namespace

// Ties the project records to the connection of the base class and starts as an ordinary list. The
// unnamed argument is ignored. The report code and period read here are first values: Manager and
// RunReport read them again once the request's choices have been stored.
CProjectBrowser::CProjectBrowser(int) : CKELMBrowser("WBrw"), m_Customers(nullptr, etCustomer)
{
    m_ProjectFile.SetDatabase(m_db);
    m_nReport = StoredReport();
    m_dtFrom = CMyDateTime(GetProfileDft("dt1"));
    m_dtTo = CMyDateTime(GetProfileDft("dt2"));
    SetShowRecent(false);
}

// The database object is a connection: a copy opens its own.
CProjectBrowser::CProjectBrowser(const CProjectBrowser& other)
    : CKELMBrowser(other), m_ProjectFile(other.m_ProjectFile), m_Customers(nullptr, etCustomer),
      m_sTitle(other.m_sTitle), m_nReport(other.m_nReport), m_dtFrom(other.m_dtFrom), m_dtTo(other.m_dtTo),
      m_bThousands(other.m_bThousands), m_sCurrency(other.m_sCurrency), m_sRowLink(other.m_sRowLink)
{
    // The record object was copied from the other browser, so it has to be bound to this object's
    // own m_db. Rows read ahead are left out of the copy, since they belong to the cursor of the
    // source.
    m_ProjectFile.SetDatabase(m_db);
}

// Copies the settings of the list but not the record object, the customers or the rows read ahead,
// which stay this object's own.
CProjectBrowser& CProjectBrowser::operator=(const CProjectBrowser& other)
{
    if (this == &other)
        return *this;
    CKELMBrowser::operator=(other);
    m_sTitle = other.m_sTitle;
    m_nReport = other.m_nReport;
    m_dtFrom = other.m_dtFrom;
    m_dtTo = other.m_dtTo;
    m_bThousands = other.m_bThousands;
    m_sCurrency = other.m_sCurrency;
    m_sRowLink = other.m_sRowLink;
    return *this;
}

CProjectBrowser::~CProjectBrowser() = default;

// Turns a stored code of 0 into 11, the browser's own project list, so the switch in RunReport
// does not meet a 0.
uint32_t CProjectBrowser::StoredReport()
{
    const uint32_t code = static_cast<uint32_t>(GetProfileDftN("_lReport"));
    return code == 0 ? 11 : code;
}

void CProjectBrowser::SetPeriod(const CMyDateTime& from, const CMyDateTime& to)
{
    m_dtFrom = from;
    m_dtTo = to;
}

// Decides both where the rows come from and how wide they are: CursorOpen then reads the recently
// used projects, and ListRow draws two columns instead of eight.
bool CProjectBrowser::RecentList() { return ShowRecent() || m_State.GetState() == modeChoose; }

// Handles one request from start to end. It stores or restores the choices, lets a pressed button
// set the states, and gives the record screen the first chance at the page. After that come the
// popup, the list or the report, and the home page is the fallback when none of them has drawn. It
// returns true on every path.
bool CProjectBrowser::Manager()
{
    // Both profiles must be on this section before the chooser and the profile reads further down,
    // or they would work on the settings of another module.
    const char section[] = {static_cast<char>(etProject), '4', '1', '\0'};
    UserProfile.SetSection(section);
    CompanyProfile.SetSection(section);
    CProjectDetails record(etProject);
    CState& details = record.State();
    CBasicApp* app = GetApp();
    const bool search = app && app->ClickedSearch();
    const bool proceed = app && app->ClickedContinue();
    const bool create = app && app->ClickedNew();
    if (!CAppStatus::IsPrinting()) {
        CEntReportChooser chooser;
        if (search || proceed || create) {
            chooser.StoreDefaults();
            // The text is cut to its first 60 bytes, so 75 typed characters of plain ASCII lose
            // the last 15. CursorOpen and the search form read it back from the profile, which
            // lets the search go on in later requests that carry no form.
            UserProfile.Set("_lSearch_for",
                            std::string(GetCGIValue("_lSearch_for")).substr(0, kSearchTextLength).c_str());
        } else {
            chooser.RestoreDefaults();
        }
    }
    // Comes before the buttons are looked at, so a button pressed in the same request still sets
    // its state on the cleared screens.
    if (AtHome()) {
        m_State.Reset();
        record.Reset();
    }
    // The record screen is reset as well, because a record state other than modeView would take
    // over the page below before the search could run.
    if (search) {
        m_State.SetState(modeSearch);
        record.Reset();
    } else if (proceed) {
        record.Reset();
        m_State.SetState(modeReport);
        CProjectReportList reports;
        reports.SaveCriteria(UserProfile);
        // The title is kept in the session for the later pages of the report, whose requests do
        // not bring the form again. RunReport and PrepareReport read it from there.
        Session.Set("RepTitle", reports.CurrentReportTitle());
    } else if (create) {
        // Both states change together, and step 0 makes CProjectDetails::Add prepare an empty row
        // instead of reading a form. Without the right to add, the states stay as they were and
        // the normal page follows the error.
        if (CheckModulePermission('a')) {
            m_State.SetState(modeAdd);
            details.SetState(modeAdd);
            details.SetStep(0);
        } else {
            TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        }
    }

    if (details.GetState() != modeView) {
        // The state is tested again because Details may give the page back. A project that cannot
        // be loaded, for example, leaves it in modeView, and the request then ends on the home
        // page instead of a blank one.
        record.Details();
        if (details.GetState() != modeView)
            return true;
        m_State.SetState(modeView);
    } else if (m_State.GetState() == modeChoose) {
        m_State.SetState(modeView);
    }

    if (app && app->IsPopup()) {
        // A popup serves for picking a project, so its search form offers no new one. When Run
        // returns false the toolbar is drawn here, and the home page is not used as a fallback.
        FramedCell("gen-table", 100, "BrwHmL", [] { CProjectControl().DoSearchForm(false); });
        if (!Run())
            DrawCommands(m_State.GetState());
        return true;
    }

    // The generic data import of the entity modules serves customers and suppliers only: the
    // projects module offers no entry to it.
    m_dtFrom = CMyDateTime(GetProfileDft("dt1"));
    // The period is read again because the chooser may have stored newer dates after the
    // constructor read them.
    m_dtTo = CMyDateTime(GetProfileDft("dt2"));
    m_bThousands = GetProfileDftN("thousd") != 0;
    m_sCurrency = GetProfileDft("curr");
    const modeType state = m_State.GetState();
    if (state == modeChoose || state == modeSelect) {
        if (Run()) {
            // The list is shown for this request only. The search and report states below are kept
            // instead, so that Previous and Next can go on with the same list.
            m_State.SetState(modeView);
            return true;
        }
    } else if (state == modeSearch) {
        if (Run())
            return true;
    } else if (state == modeReport) {
        if (RunReport())
            return true;
    }
    HomePage();
    return true;
}

// Runs the stored report and tells whether it was shown. On false, be it for a refused right, an
// unknown code or a report that drew nothing, Manager goes on to the home page.
bool CProjectBrowser::RunReport()
{
    // An empty choice leaves the money settings as they are. The call comes before any report is
    // built, so it holds for the browser's own list too.
    if (!m_sCurrency.empty())
        MoneyConfig(m_sCurrency.c_str());
    m_nReport = StoredReport();
    // A user without report access (p_gscope 'N') runs no report, whatever code is stored.
    if (GetPrivValue("p_gscope") == 'N') {
        TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        return false;
    }
    const std::string title = Session.Get("RepTitle");
    const bool downloading = CAppStatus::IsDownloading();
    const bool summary = GetProfileDftN("bysummary") != 0;
    bool shown = false;
    switch (m_nReport) {
    // Both codes use this browser's own list. They differ in the toolbar, where DrawCommands gives
    // 112 mailing and export controls in place of printing.
    case 11:
    case 112:
        PrepareReport();
        shown = Run();
        break;
    case 33:
    case 53: {
        // A download takes the Export class, held through its base so that one run of settings
        // serves both. Code 53 is the same listing as 33 with the margin switched on.
        std::unique_ptr<CProjectSalesListing> report = downloading ? std::make_unique<CProjectSalesListingExport>()
                                                                   : std::make_unique<CProjectSalesListing>();
        report->SetReportTitle(title);
        report->SetPeriod(m_dtFrom, m_dtTo);
        report->SetThousands(m_bThousands);
        report->SetCurrency(m_sCurrency);
        report->SetSummary(summary);
        report->SetMargin(m_nReport == 53);
        shown = report->Run();
        break;
    }
    case 51:
    case 321: {
        // The page is turned before the report is built and run. Of the two codes, 51 shows
        // margins and 321 does not.
        SetLandscape(true);
        std::unique_ptr<CProjectAnnualSales> report = downloading ? std::make_unique<CProjectAnnualSalesExport>()
                                                                  : std::make_unique<CProjectAnnualSales>();
        report->SetReportTitle(title);
        report->SetPeriod(m_dtFrom, m_dtTo);
        report->SetThousands(m_bThousands);
        report->SetCurrency(m_sCurrency);
        report->SetSummary(summary);
        // Margins are amounts: the by-quantity option does not apply to them.
        report->SetByQuantity(m_nReport != 51 && GetProfileDftN("byqty") != 0);
        report->SetMargin(m_nReport == 51);
        shown = report->Run();
        break;
    }
    case 233:
    case 236: {
        CProjectPendingOrders report(m_nReport);
        report.SetDates(m_dtFrom, m_dtTo);
        report.SetReport(title, m_bThousands, m_sCurrency);
        report.SetSummary(summary);
        // Codes 233 and 236 share this report, and only 236 asks for the consignments.
        report.SetConsignments(m_nReport == 236);
        shown = report.Run();
        break;
    }
    case 234: {
        CProjectIncomeReport report;
        report.SetReportTitle(title);
        report.SetPeriod(m_dtFrom, m_dtTo);
        report.SetThousands(m_bThousands);
        report.SetCurrency(m_sCurrency);
        shown = report.Run();
        break;
    }
    default:
        TrackError(errProgram, "%s", Text("_sFeature_under_development"));
        return false;
    }
    // The side menu goes only when a report fills the page. After a false result the home page
    // follows and keeps the menu.
    if (shown)
        if (CBasicApp* app = GetApp())
            app->SetSideMenu(nullptr);
    return shown;
}

void CProjectBrowser::HomePage()
{
    AppSubtitle("");
    CProjectControl home;
    // A download gets the bare output, since the frame around the cell belongs to the screen page.
    if (CAppStatus::IsDownloading()) {
        home.Run();
        return;
    }
    FramedCell("gen-table", -1, "BrwHmL", [&home] { home.Run(); });
}

// ---- The list ---------------------------------------------------------------------------------------------------

bool CProjectBrowser::CursorOpen()
{
    // Rows left from an earlier cursor would otherwise be handed out by FetchAhead as the first
    // rows of this one.
    m_Ahead.clear();
    PrepareReport();
    const modeType state = m_State.GetState();
    std::string condition;
    std::string order = "prj_title";
    // Every state but a report or a search falls back to the recent projects. SetListAll marks the
    // list as unpaged, and DrawCommands then leaves out Previous and Next.
    if (RecentList() || (state != modeReport && state != modeSearch)) {
        SetListTitle(Text("_sRecently_Used"));
        SetListAll(true);
        return m_ProjectFile.RSOpenRecent();
    }
    if (state == modeReport) {
        // The two criteria narrow each other through AND. An empty one, or a lone "*" that has
        // become "%", adds nothing, so with neither given the report lists all projects. Typed
        // "AB" gives prj_id LIKE '%AB%'.
        const std::string id = LikePattern(GetProfileDft("match_id"));
        if (!id.empty() && id != "%")
            Append(condition, "prj_id LIKE '%" + id + "%'");
        const std::string name = LikePattern(GetProfileDft("match_name"));
        if (!name.empty() && name != "%")
            Append(condition, "prj_title LIKE '%" + name + "%'");
        if (GetProfileDftN("ent_byid") != 0)
            order = "prj_id";
    } else {
        // One typed text is looked for in three columns, and a match in any of them is enough. An
        // empty text gives '%%', which matches every value that is not null. A further condition
        // joined with AND would need brackets around this one.
        const std::string typed = LikePattern(GetProfileDft("_lSearch_for"));
        condition = "prj_id LIKE '%" + typed + "%' OR prj_title LIKE '%" + typed + "%' OR prj_obs LIKE '%" + typed +
                    "%'";
    }
    if (!m_ProjectFile.RSDeclare(__FILE__, __LINE__))
        return false;
    m_ProjectFile.SetWhereClause(condition.c_str());
    // The record number breaks ties: two projects with the same title would otherwise have no
    // fixed order, and could be repeated or skipped between one page and the next.
    m_ProjectFile.SetOrderBy((order + ", rfi").c_str());
    return m_ProjectFile.RSOpen();
}

bool CProjectBrowser::CursorFetch(bool) { return m_ProjectFile.RSFetch(); }

void CProjectBrowser::CursorClose()
{
    m_Ahead.clear();
    m_ProjectFile.RSClose();
}

// Makes the next row current, reading up to 100 rows when the store is empty. The block holds the
// record numbers of the rows just read and is empty on the calls in between. With 250 projects,
// calls 1, 101 and 201 return 100, 100 and 50 numbers, and call 251 returns false.
bool CProjectBrowser::FetchAhead(std::vector<long>& block)
{
    block.clear();
    if (m_Ahead.empty()) {
        // The qualified name reaches this class's own fetch even where a derived class overrides
        // it. An override that calls FetchAhead would otherwise call itself without end.
        while (m_Ahead.size() < kBlockProjects && CProjectBrowser::CursorFetch(false)) {
            std::vector<std::string> row;
            for (const char* column : kAheadColumns) {
                // A missing column is stored as an empty text, so the later values keep their
                // places.
                CCol* col = m_ProjectFile.GetCol(column);
                row.emplace_back(col ? col->GetString() : "");
            }
            block.push_back(m_ProjectFile.GetInt("rfi"));
            m_Ahead.push_back(std::move(row));
        }
        if (m_Ahead.empty())
            return false;
    }
    const std::vector<std::string> row = std::move(m_Ahead.front());
    m_Ahead.pop_front();
    // The row's columns as its reading left them.
    for (size_t n = 0; n < row.size(); ++n)
        if (CCol* col = m_ProjectFile.GetCol(kAheadColumns[n]))
            col->ConvertColumnValue(row[n].c_str());
    return true;
}

// Links the cell through m_sRowLink, so ListRow must have set that for the current row first.
void CProjectBrowser::DrawDataCell(const char* column, bool right)
{
    cgiout("<td align=\"%s\"><a class=\"Subtil\" href=\"%s\">", right ? "right" : "left", m_sRowLink.c_str());
    const std::string shown = HtmlEscaped(Text(m_ProjectFile.GetText(column)));
    // cgiouts writes the text as it stands, while cgiout would take a percent sign in the data as
    // a format.
    cgiouts(shown.empty() ? "&nbsp;" : shown.c_str());
    cgiouts("</a></td>");
}

// Draws one part of the table for each code. The table opened by the title row stays open through
// the data rows and is closed at the end, so the three cases must stay in step.
unsigned CProjectBrowser::ListRow(unsigned code)
{
    const bool recent = RecentList();
    switch (code) {
    case lrTitle: {
        m_nRow = 0;
        m_sRowLink = BuildQueryLine("WDet:stt=%d&amp;WDet:rfi=%lu", static_cast<int>(modeDetails),
                                    m_ProjectFile.GetCurrentRFI());
        cgiout("<table class=\"iLst\" width=\"100%%\"><tr><td class=\"LstHd\" colspan=\"%d\">", recent ? 2 : 8);
        PrintListTitleAndControls(__FILE__, __LINE__);
        cgiouts("</td></tr><tr>");
        for (const char* column : {"prj_id", "prj_title", "prj_ent", "prj_fm", "prj_to", "prj_rev_bud", "prj_exp_bud",
                                   "prj_s_stt"}) {
            // The id and the title come first in the list, so stopping at the next column leaves
            // the two headings that the colspan of 2 and the data rows expect. The eight names
            // must keep the order of the cells in lrData.
            if (recent && std::strcmp(column, "prj_title") != 0 && std::strcmp(column, "prj_id") != 0)
                break;
            CCol* col = m_ProjectFile.GetCol(column);
            cgiout("<td class=\"LstTtl\">%s</td>", col ? HtmlEscaped(Text(col->GetTitle(2))).c_str() : column);
        }
        cgiouts("</tr>");
        return 1;
    }
    case lrData: {
        ++m_nRow;
        m_sRowLink = BuildQueryLine("WDet:stt=%d&amp;WDet:rfi=%lu", static_cast<int>(modeDetails),
                                    m_ProjectFile.GetCurrentRFI());
        // The counter goes up before it is tested, so the first row gets ln1, the second ln0, and
        // so on.
        cgiout("<tr class=\"%s\">", (m_nRow % 2) ? "ln1" : "ln0");
        for (const char* column : {"prj_id", "prj_title"}) {
            // The id and the title are shown as stored. The other columns go through Text in
            // DrawDataCell.
            std::string text = m_ProjectFile.GetStr(column);
            TrimWhiteSpace(text);
            cgiout("<td><a class=\"Subtil\" href=\"%s\">%s</a></td>", m_sRowLink.c_str(),
                   text.empty() ? "&nbsp;" : HtmlEscaped(text.c_str()).c_str());
        }
        if (!recent)
            for (const char* column : {"prj_ent", "prj_fm", "prj_to", "prj_rev_bud", "prj_exp_bud", "prj_s_stt"})
                DrawDataCell(column, false);
        cgiouts("</tr>");
        return 1;
    }
    case lrEnd:
        if (Listed())
            cgiouts("</table>");
        return 1;
    default:
        return 1;
    }
}

// The recent list is part of the home page and gets no toolbar of its own. A list for choosing
// gets no Back entry.
void CProjectBrowser::DrawCommands(modeType mode)
{
    if (ShowRecent())
        return;
    CProtoToolbar toolbar("p");
    if (mode != modeChoose)
        toolbar.AddMenuItem("_aBack", BuildQueryLine("home=1"), "back.png");
    if (mode == modeSearch || mode == modeReport) {
        if (!m_bListAll) {
            const unsigned first = m_State.GetRowFirst();
            const unsigned last = m_State.GetRowMax();
            toolbar.AddPrev(first != 0);
            // Next is offered while the number of rows is unknown, or when rows remain after this
            // page. With 20 rows a page and 55 in all, a page starting at 20 offers it (40 is
            // below 55) and one starting at 40 does not.
            toolbar.AddNext(last == kRowUnknown || first + m_State.GetRowsPerPage() < last);
        }
        toolbar.AddSpacer();
        if (m_nReport == 112 && mode == modeReport) {
            toolbar.AddControl("_aMailing", "print.png");
            toolbar.AddControl("_aPHPList", "export.png");
        } else {
            toolbar.AddPrintControl(nullptr, true);
        }
    }
    toolbar.RenderToolbar();
}

// Keeps quiet for the recent list, because CProjectControl::Run writes its own message there.
// Otherwise it reports the empty result and returns true only while choosing.
bool CProjectBrowser::NoRecordsMessage()
{
    if (ShowRecent())
        return false;
    TrackError(errInformation, "%s", Text("_sThere_are_no_matching_records"));
    return m_State.GetState() == modeChoose;
}

// The title is escaped before it becomes the list title, so an ampersand in it does not act as
// markup. CursorOpen replaces it when the list is the recent one.
void CProjectBrowser::PrepareReport() { SetListTitle(HtmlEscaped(Session.Get("RepTitle")).c_str()); }

// ---- The home page ----------------------------------------------------------------------------------------------

void CProjectControl::DoSearchForm(bool allowNew)
{
    CProjectFile projects;
    CEntSearchForm form(projects, "_sNew_Project");
    // After a selection the box shows the title sent with the request, otherwise the last stored
    // search.
    form.SetText(GetCGILong("select_item") != 0 ? GetCGIValue("prj_title") : GetProfileDft("_lSearch_for"));
    if (!allowNew || !CheckModulePermission('a'))
        form.SetNewAllowed(false);
    DivBegin("EntSearch");
    form.DoForm();
    CAppStatus::SetFocusField("_lSearch_for", true);
    DivEnd();
}

// Lays out the home page in two cells: the search form with the recent projects on the left, the
// report chooser with its criteria on the right.
void CProjectControl::Run()
{
    Session.Set("sapp", "");
    // The criteria take the focus from the search box (the first field asking keeps it).
    CAppStatus::SetFocusField("match_id", true);
    DivBegin("DocSrch");
    cgiouts("<table class=\"Projects\" id=\"modWelcome\" width=\"100%\"><tr>"
            "<td class=\"DocStats\" rowspan=\"2\" align=\"left\">");
    DivBegin("Recent");
    DoSearchForm(true);
    {
        // A second browser with a state of its own, changed here without touching the one that
        // runs the module. Showing the recent projects also silences its toolbar and its message,
        // so a failed or empty list is answered below with a hint to create a project.
        CProjectBrowser recent(0);
        recent.SetShowRecent(true);
        recent.State().SetState(modeChoose);
        if (!recent.ListItems(__FILE__, __LINE__) || !recent.Listed())
            par("#NoRecs", "%s. %s %s %s.", Text("_sThere_are_no_records"), Text("_sPlease_press_the"), Text("_aNew"),
                Text("_sbutton_to_create_one"));
    }
    DivEnd();
    cgiouts("</td><td class=\"DocSrch\" align=\"left\">");
    CProjectReportList reports;
    reports.DrawChooser();
    CHtml html;
    html.TableBegin("#EntSrch");
    html.RowBegin();
    html.CellBeginC(1, "#EntSrch");
    reports.DrawCriteria();
    html.CellEnd();
    html.RowEnd();
    html.TableEnd();
    cgiouts("</td></tr></table>");
    DivEnd();
}
