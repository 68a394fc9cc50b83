// The document list: construction, the request's entry (buttons, series, record screen, data
// import), the states it draws, its title, toolbar and empty message.

#include "docbrowser.h"

#include "docdetails.h"
#include "docreport.h"
#include "dochome.h"
#include "docsearch.h"

#include "dataimport.h"
#include "quorindoc.h"
#include "topmenu.h"

#include "basicapp.h"
#include "querylink.h"
#include "toolbar.h"

#include "currencies.h"
#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// The top menu's data import entry posts its hidden field with every submit of the page, "0" unless
// the entry itself was clicked: its presence alone is no click.
bool DataImportClicked() { return GetCGILong("_aData_Import") != 0; }

// `table`, made at its first use (reading through `db` when one is given).
template <typename Table, typename... Arguments>
Table& MadeAtFirstUse(std::unique_ptr<Table>& table, CMyDB* db, Arguments... arguments)
{
    // The connection and the constructor arguments count only at the first call; later calls
    // return the same table whatever they pass. Without a connection the table keeps the one it
    // was constructed with.
    if (!table) {
        table = std::make_unique<Table>(arguments...);
        if (db)
            table->SetDatabase(*db);
    }
    return *table;
}

}  // namespace

dhd_stru& DocTotals()
{
    // One record for the whole process, zeroed once at the first call. Callers get a reference, so
    // what one of them writes the next one reads.
    static dhd_stru totals{};
    return totals;
}

// Application 25 starts its home page with the web shop's menu, the others with the full one,
// until SetDocMenu replaces it. The download flag is read once here, so the connection of the
// header cursor is settled before HeadTable makes its table.
CDocBrowser::CDocBrowser()
    : CKELMBrowser("DBrw"),
      m_stats(Frame.GetEntType(), false),
      m_homeDocMenu(Frame.GetAppID() == 25 ? dmWebshop : dmAll),
      m_bDownloading(CAppStatus::m_bDownloading),
      m_entType(Frame.GetEntType())
{
    // The header cursor stays open while each row reads its series, lines and address. A download
    // streams every header of the list (a year's, the whole company's) while those reads run beside
    // it: on the request's connection the headers still to come would be read into memory at the
    // first of them, and the download's memory would grow with the company. Its cursor gets a
    // connection of its own; a page's rows are few, and share the request's.
    if (m_bDownloading)
        m_dbHead.UseOwnConnection();
}

// Defined here because destroying the tables held by unique_ptr needs their complete types.
CDocBrowser::~CDocBrowser() = default;

// The first argument after the table is its connection, the rest go to its constructor. The tables
// made with a null connection, the party and the article, get no SetDatabase call.
CDocHead& CDocBrowser::HeadTable() { return MadeAtFirstUse(m_head, &m_dbHead, nullptr, m_entType); }
CDocItems& CDocBrowser::ItemsTable() { return MadeAtFirstUse(m_items, &m_dbLines, nullptr, m_entType); }
CEntityFile& CDocBrowser::EntityTable() { return MadeAtFirstUse(m_entity, nullptr, nullptr, m_entType); }
CEntityAddr& CDocBrowser::AddressTable() { return MadeAtFirstUse(m_address, &m_dbRows, nullptr, m_entType); }
CStockItem& CDocBrowser::ArticleTable() { return MadeAtFirstUse(m_article, nullptr, nullptr); }
CDocumentSeries& CDocBrowser::SeriesTable() { return MadeAtFirstUse(m_seriesTable, &m_dbSeries); }

void CDocBrowser::SetDocMenu(DocMenuEnum menu)
{
    m_docMenu = menu;
    m_homeDocMenu = menu;
}

bool CDocBrowser::ListItems(const char* source, int line) { return CKELMBrowser::ListItems(source, line); }

bool CDocBrowser::BeforeDocumentsMenu(void*, bool) { return false; }

// Finds the series for a request that names a module ("newmod") or a document type ("type")
// instead of a series. Returns the first series that CDocSeriesByMenu yields for the current menu
// and entity type, or 0. Manager tries this before any other source of the series.
unsigned long HandleAutoDocSeries()
{
    const std::string area = GetCGIValue("newmod");
    const std::string type = GetCGIValue("type");
    // Only a module other than the current one has to be placed. A failure is reported, and the
    // search goes on with the module in force.
    if (!area.empty() && area != Frame.GetAreaCode() && !Frame.PlaceBs(area.c_str()))
        TrackError(errProgram, "%s", Text("_sFailed_to_initialize_Vuruv_Module"));
    // Neither a module nor a one-letter type means that no series was asked for, so 0 comes back
    // without an error.
    if (area.empty() && type.size() != 1)
        return 0;
    CDocSeriesByMenu series(DetermineDocMenuFromModule(), Frame.GetEntType());
    // A type counts only as a single letter; with a module alone the filter is 0.
    series.SetDocTypeFilter(type.size() == 1 ? type[0] : 0);
    unsigned long found = 0;
    if (series.OpenSeries()) {
        if (series.FetchSeries()) {
            ser_stru record;
            series.GetData(record);
            found = record.rfi;
        }
        series.CloseSeries();
    }
    if (found)
        return found;
    // Nothing matched: the title of the type is read just to name it in the error. Without a
    // database or a matching row the title stays empty, and the error is still reported.
    std::string title;
    if (CMyDB* db = GetDatabase()) {
        const std::string letter = db->EscapeSQLString(type);
        if (db->Open("SELECT dty_title FROM doc_types WHERE dty_doc='%s' AND dty_ent='%c'", letter.c_str(),
                     static_cast<char>(Frame.GetEntType()))) {
            if (db->Fetch())
                title = db->GetColValue(1);
            db->Close();
        }
    }
    TrackError(errInvalidInput, "%s (%s)", Text("_sFirst_enable_a_series_of_this_type"), Text(title.c_str()));
    return 0;
}

// Takes the request in a fixed order: the home reset, the clicked button, the series, the record
// screen, the data import and last the list or home page. The first step that answers the request
// ends it.
bool CDocBrowser::Manager()
{
    // The record screen comes from its own allocator and must go back through DeleteDocDetails,
    // which the deleter ensures on every return below.
    std::unique_ptr<CDocDetails, void (*)(CDocDetails*)> record(AllocateDocDetails(), DeleteDocDetails);
    if (AtHome()) {
        m_State.Reset();
        record->Reset();
    }
    // The profile section is the entity letter followed by the application number: letter C and
    // application 25 give "C25".
    const std::string section =
        std::string(strfmt("%c%d", static_cast<char>(Frame.GetEntType()), Frame.GetAppID())).substr(0, 15);
    UserProfile.SetSection(section.c_str());
    CompanyProfile.SetSection(section.c_str());
    ExportIfSet(Session, "billing");
    ExportIfSet(Session, "expcsv");
    Session.Set("bprinting", "");

    // Set when a button starts something new. A record screen that is then opened begins at step 1
    // without a party.
    bool posted = false;
    CBasicApp* app = GetApp();
    // A print request skips the buttons, so it works on the states as they stand.
    if (!ButtonClicked("_lPrint") && app) {
        // Search and Continue count only while the record screen is in view mode, so they can't
        // pull the user out of a record being worked on. New has no such condition.
        const bool recordIdle = record->State().GetState() == modeView;
        if (app->ClickedSearch() && recordIdle) {
            m_State.SetState(modeSearch);
            record->Reset();
            posted = true;
            SaveDocSearchCriteria(true);
        } else if (app->ClickedContinue() && recordIdle) {
            CDocReportChooser chooser;
            chooser.StoreDefaults();
            m_State.SetState(modeReport);
            record->Reset();
            posted = true;
            SaveDocSearchCriteria(true);
        } else if (app->ClickedNew()) {
            m_State.SetState(modeAdd);
            record->Reset();
            // Mode and ids are set after the Reset, so they hold whatever it leaves behind.
            record->State().SetState(modeAdd);
            record->SetRFI(0);
            record->SetEntRFI(0);
            posted = true;
            SaveDocSearchCriteria(true);
        } else if (DataImportClicked()) {
            posted = true;
            record->Reset();
            SaveDocSearchCriteria(true);
        } else if (GetCGILong("DBrw:stt") != 0) {
            record->Reset();
        }
    }

    // The series: one asked for by module and type, the posted choice, the stored one, the session's.
    unsigned long series = HandleAutoDocSeries();
    // The first source that gives a series wins. A series asked for or posted is also stored as
    // the profile's choice; one taken from the profile or the session is not stored again.
    if (series) {
        SetProfileDftN("_lDocument", series);
    } else if ((series = static_cast<unsigned long>(GetCGILong("_lDocument"))) != 0) {
        SetProfileDftN("_lDocument", series);
    } else if ((series = GetProfileDftN("_lDocument")) == 0) {
        series = Session.GetN("ser_rfi");
    }
    // Selection and session are cleared first and filled again only if the record accepts the
    // series, so a refused one leaves both empty.
    m_selSeries = ser_stru{};
    Session.SetN("ser_rfi", 0);

    if (series && record->SetDocTypeAndMode(series)) {
        Session.SetN("ser_rfi", static_cast<long>(series));
        m_selSeries = record->GetSelectedSeries();
        if (record->State().GetState() != modeView) {
            if (posted) {
                record->SetEntRFI(0);
                record->State().SetStep(1);
            }
            // Read after the reset above, so a party picked in this very request survives it.
            if (const long picked = GetCGILong("EDet:rfi"))
                record->SetEntRFI(static_cast<unsigned long>(picked));
            // True means the record screen has answered the request. Otherwise the record is reset
            // and the request goes on to the list.
            if (record->BrowserClient())
                return true;
            record->Reset();
        }
        if (CQuorinUser::IsAdmin()) {
            // The import spans several requests, so its click is kept in the session. Going home
            // clears it, and so does an import that is refused or no longer answers.
            if (AtHome())
                Session.Set("_aData_Import", "");
            else if (DataImportClicked())
                Export(Session, "_aData_Import");
            if (*Session.Get("_aData_Import")) {
                // Types C, D, P and X take no import. The second test is needed because strchr
                // also finds the terminating zero, so an empty type would count as a match.
                if (std::strchr("CDPX", m_selSeries.ser_doc[0]) && m_selSeries.ser_doc[0]) {
                    TrackError(errInvalidInput, "%s", m_selSeries.ser_title);
                    m_State.SetState(modeView);
                } else {
                    CLoadDocs import(Frame.GetEntType(), m_selSeries, GetDefaultCurrency());
                    if (import.Home())
                        return true;
                }
                Session.Set("_aData_Import", "");
            }
        }
    }
    RenderDocumentsMenu();
    return true;
}

// Draws what the list's state asks for. A list or report that answers false falls through to the
// home page, so the request still gets a page.
void CDocBrowser::RenderDocumentsMenu()
{
    const modeType state = m_State.GetState();
    if (state == modeChoose) {
        // The statistics list sets its own title and flag here, before Run, because PrepareReport
        // leaves both alone once the flag is set.
        if (SetStatsQueryFromEntry() || CAppStatus::IsPrinting()) {
            m_bStatsList = true;
            m_nStatsType = static_cast<int>(Session.GetN("sttqry.type"));
            SetListTitle(Session.Get("sttqry.title"));
            if (Run())
                return;
        }
    } else if (state == modeSearch) {
        m_bSearchList = m_bClientExports = true;
        if (Run())
            return;
    } else if (state == modeReport) {
        if (RunListingReport())
            return;
    }
    if (!*Session.Get("sapp") && CAppStatus::IsPrinting() && Run())
        return;
    // A download gets the home output without the page's subtitle and table markup around it.
    if (m_bDownloading) {
        RenderDocumentsHome(m_stats, m_homeDocMenu);
        return;
    }
    AppSubtitle("");
    cgiouts("<table class=\"gen-table\" width=\"100%\"><tr><td class=\"BrwHmL\">");
    RenderDocumentsHome(m_stats, m_homeDocMenu);
    cgiouts("</td></tr></table>");
}

// The listing report chosen on the home page, with this list's document menu. True when the request
// is answered; false draws the home page (an unknown report number is reported). A printed or
// downloaded answer is the listing or nothing, never another list.
bool CDocBrowser::RunListingReport()
{
    const unsigned long report = GetProfileDftN("_lReport");
    if (!IsListingReport(report)) {
        TrackError(errInvalidInput, "%s: %s", Text("_sReport"), GetProfileDft("_lReport"));
        return CAppStatus::IsPrinting();
    }
    // The report is a browser of its own with its own state, so this list's menu has to be handed
    // over.
    CDocReport listing;
    listing.SetDocMenu(m_docMenu);
    listing.State().SetState(modeReport);
    if (listing.Run())
        return true;
    return CAppStatus::IsPrinting();
}

void CDocBrowser::PrepareReport()
{
    if (m_bStatsList)
        return;
    m_title.clear();
    m_dtFrom = GetProfileDft("_lBetween");
    m_dtTo = GetProfileDft("_lAnd");
    const modeType state = m_State.GetState();
    if (state != modeChoose) {
        // For a series with id A and title Sales the heading is "A - Sales", both parts escaped
        // here. A search appends the period, but only when none of the five criteria below is
        // filled.
        if (m_selSeries.rfi)
            m_title = HtmlEscaped(m_selSeries.ser_id) + " - " + HtmlEscaped(m_selSeries.ser_title);
        bool criterion = false;
        for (const char* name : {"_lNumber", "_lReference", "_lYour_Ref", "_lSerial_No", "_lID"})
            criterion = criterion || *GetProfileDft(name);
        if (state == modeSearch && !criterion) {
            std::string period;
            DescribePeriod(period, m_dtFrom, m_dtTo);
            m_title += " - " + period;
        }
    }
    SetListTitle(m_title.c_str());
}

bool CDocBrowser::ClientFirmMenu()
{
    CMyDB* db = GetDatabase();
    return db && db->ExistAny("sys_menu WHERE mnu_title='Vobra' AND mnu_link='Vobra'");
}

// Draws the list's toolbar in the choose, search and report states only, and not for the recent
// documents.
void CDocBrowser::DrawCommands(modeType mode)
{
    if (ShowRecent() || (mode != modeChoose && mode != modeSearch && mode != modeReport))
        return;
    const char letter[2] = {static_cast<char>(Frame.GetEntType()), '\0'};
    CToolbar toolbar(letter);
    toolbar.AddMenuItem("_aBack", BuildQueryLine("home=1&billing=0"), "back.png");
    const unsigned first = m_State.GetRowFirst();
    const unsigned last = m_State.GetRowMax();
    toolbar.DrawPrev(first != 0);
    // Next stays active while the end is unknown. Otherwise, with first 20 and 10 rows a page, it
    // is active for a last of 35 (30 < 35) and inactive for 30.
    toolbar.DrawNext(last == kRowUnknown || first + m_State.GetRowsPerPage() < last);
    toolbar.DrawSpacer();
    toolbar.DrawPrintControl();
    // The export links differ only in expcsv, which Manager passes to the session at the start of
    // the next request.
    toolbar.AddMenuItem("_aWorksheet/CSV", BuildQueryLine("print=1&download=1&expcsv=0"), "down.png");
    if (m_bSearchList) {
        toolbar.AddMenuItem("_aExport", BuildQueryLine("print=1&download=1&expcsv=1"), "export.png");
        if (m_bClientExports && ClientFirmMenu()) {
            toolbar.AddMenuItem("_aVobra_Facturas", BuildQueryLine("print=1&download=1&expcsv=2"), "export.png");
            toolbar.AddMenuItem("_aVobra_Parcelas", BuildQueryLine("print=1&download=1&expcsv=3"), "export.png");
        }
    }
    toolbar.Draw();
}

bool CDocBrowser::NoRecordsMessage()
{
    if (ShowRecent())
        return false;
    std::string message = Text("_sThere_are_no_matching_records");
    StringArray& filters = GetFilterStack();
    // Takes the filters off the list's own stack, last one first, and leaves it empty: A and B are
    // reported as ": B: A".
    while (!filters.empty()) {
        message += ": " + filters.back();
        filters.pop_back();
    }
    TrackError(errInformation, "%s", message.c_str());
    return m_State.GetState() == modeChoose;
}

CDocReportChooser::CDocReportChooser() = default;

// Keeps the address and no copy, so the reports must outlive the chooser.
CDocReportChooser::CDocReportChooser(CReports& reports) : m_pReports(&reports) {}

CDocReportChooser::~CDocReportChooser() = default;
