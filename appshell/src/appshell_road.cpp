// ProcessCGIRequest: the fixed order of every request between start-up and the program's handler.
#include "appshell.h"

#include "road_private.h"

#include "currencies.h"
#include "params.h"
#include "pos.h"
#include "systables.h"
#include "taxes.h"

#include "basicapp.h"
#include "company.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "numfmt.h"
#include "options.h"
#include "page_action.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

// The process's workstation record: the application object hands it to the screens.
std::unique_ptr<CPOSWorkstation> g_workstation;

// The pickers of the pop-up windows.
const char* const kPopupPickers[] = {"wEnt", "wArt", "wPrd", "wSN", "wSrv", "wTxt", "wDoc", "wOrders", "wAux", "wSeries"};

// While another request upgrades the database ("dbcheck" 2), a request waits for it this often.
constexpr int kUpgradeWaits = 5;
constexpr long kUpgradeWaitMilliseconds = 2000;

bool IsAdministrationProgram() { return RunningApp().AppNumber() == kAdministrationProgram; }

// The address back to the main program.
std::string MainProgramAddress()
{
    return std::string(VarGet("menuMain")) +
           strfmt("?sid=%lu&db=%s&dbinit=%d", Session.GetSID(true), GetDBID(), DatabaseInitialization());
}

// Loads company row 1, with its base currency and its default tax rate in the same statement; a
// missing or outdated company table is checked once and the row read again (alone: the rates are
// then read as the page needs them).
bool LoadCompany()
{
    CSysCompany* company = GetCompany();
    if (LoadCompanyWithItsCurrencyAndDefaultTax(*company, 1ul))
        return true;
    company->CheckSQLTable();
    if (!company->RowLoad(1ul))
        return false;
    ClearErrors();
    return true;
}

// The upgrade notice: the stored version "51.00.017" reads 5.1.0.017.
void UpgradeNotice(const std::string& stored)
{
    int major = std::atoi(stored.c_str());
    if (major == 0)
        return;
    int minor = stored.size() > 3 ? std::atoi(stored.c_str() + 3) : 0;
    const char* rest = stored.size() > 5 ? stored.c_str() + 5 : "";
    ClearErrors();
    TrackError(errInformation, "%s: %d.%d.%d%s -> %s", qvString2(nullptr, "_sDatabase_will_be_updated"), major / 10,
               major % 10, minor, rest, VarGet("build"));
}

// The initialization state of a request that is not asynchronous (step 10 of the road).
int DecideInitialization(bool available, bool companyLoaded, const std::string& stored)
{
    if (!available)
        return 1;
    if (int requested = AcceptedDatabaseInitialization(GetCGILong("dbinit")))
        return requested;
    if (DatabaseInitialization() != 0)
        return DatabaseInitialization();
    if (stored.empty())
        return 1;
    return companyLoaded ? 0 : 2;
}

// "dbcheck": first as this request loaded the parameters, after a pause from the table again, where
// the upgrading request changes it.
long UpgradeCheckValue(bool again)
{
    if (!again)
        return static_cast<long>(CParams::Restore("dbcheck"));
    CSysParams params;
    return static_cast<long>(params.RestoreParam("dbcheck"));
}

// Waits while another request upgrades the database; false when it still does after the waits.
bool WaitForUpgrade()
{
    for (int waits = 0; UpgradeCheckValue(waits > 0) == 2; ++waits) {
        if (waits == kUpgradeWaits) {
            TellUser("%s (%s)", qvString2(nullptr, "_sYour_database_is_being_updated"), GetDBID());
            TellUser("_sPlease_wait");
            return false;
        }
        timespec pause{kUpgradeWaitMilliseconds / 1000, (kUpgradeWaitMilliseconds % 1000) * 1000000};
        while (nanosleep(&pause, &pause) != 0) {
        }
    }
    return true;
}

void TransactionTest()
{
    if (CheckHasTransactions()) {
        CParams::Save("DoesntHaveTransactions", 0);
        return;
    }
    TrackError(errProgram, "_sThis_database_does_not_appear_safe_for_Quorin");
    CParams::Save("DoesntHaveTransactions", CheckHasTransactions() ? 0 : 1);
}

// The session values the request keeps (step 21); a kept diagnostics mode counts for an
// administrator only.
void KeepRequestValues(bool diagnostics, bool mayDiagnose)
{
    if (diagnostics)
        Session.SetN("diag", DiagnosticsMode());
    if (Session.IsOpen()) {
        if (AtHome() && !*GetCGIValue("sapp"))
            Session.Set("sapp", "");
        else
            ExportIfSet(Session, "sapp");
        if (!diagnostics && mayDiagnose)
            SetDiagnosticsMode(static_cast<char>(Session.GetN("diag")));
    }
    // The road's own reads come before the mode is known: the trace names its program, so that a
    // request whose page runs no statement still leaves one.
    if (DiagnosticsMode())
        LogError(__FILE__, __LINE__, GetScriptFileName());
    ExportIfSet(Session, "call");
}

// Draws the answer page's action number for the current session; false (the user told) when the
// database cannot give one.
bool PageActionDrawn()
{
    if (DrawPageActionID() != 0)
        return true;
    TellUser("%s: %s", qvString2(nullptr, "_sThe_database_is_not_valid"), GetDatabaseName());
    return false;
}

// Gives the request its session, a new one when it has none, and draws the answer page's action number
// for it; false (the user told) when the database cannot give them. A new session's row and its first
// number are written in one transaction: each commit waits until the server's log is on the disk, and
// a browser's first page, the sign-in form, would otherwise wait twice.
bool SessionAndPageActionDrawn()
{
    CMyDB* db = GetDatabase();
    const bool together =
        db && !Session.IsOpen() && !CMyDB::UnderTransaction() && db->HasTransactions() && db->BeginWork();
    Session.GetSID();
    if (!together)
        return PageActionDrawn();
    if (DrawPageActionID() != 0 && db->CommitWork())
        return true;
    // Neither row is kept; the page ends here, and the session number it was given opens nothing.
    db->RollbackWork();
    TellUser("%s: %s", qvString2(nullptr, "_sThe_database_is_not_valid"), GetDatabaseName());
    return false;
}

bool PopupRequested()
{
    for (const char* picker : kPopupPickers)
        if (GetCGILong(picker) != 0)
            return true;
    return false;
}

// The configuration checks of step 22: false when the road ends here.
bool ConfigurationChecked(CBasicApp& app, bool popup)
{
    bool admin = IsAdministrationProgram();
    // A picker value makes the page a pop-up; it never spares kelm-admin its administrator check.
    if (popup && !admin)
        return true;
    if (DatabaseInitialization() != 0 || CParams::Restore("FirstTimeConfig") != 0) {
        if (admin)
            return true;
        ClearErrors();
        RedirectToAdministration("");
        return false;
    }
    if (admin && !CQuorinUser::IsAdmin()) {
        TrackError(errInvalidInput, "_sUser_is_not_Manager");
        app.Redirect(MainProgramAddress().c_str());
        return false;
    }
    return true;
}

// A sign-in that did not succeed (step 19).
void AfterFailedSignIn(CBasicApp& app)
{
    CAppStatus::SetPrinting(false);
    int state = DatabaseInitialization();
    if (FormDataSubmited() && (state == 0 || state == 2)) {
        if (state == 0 && CParams::Restore("FirstTimeConfig") != 0) {
            SetDatabaseInitialization(3);
            RedirectToAdministration("");
        } else if (!(GetCGILong("reload") != 0 && app.LoginFailed() == 0)) {
            app.Redirect(BuildQueryLine("failed=%u", app.LoginFailed()));
        }
        return;
    }
    if (IsAdministrationProgram()) {
        ClearErrors();
        app.Redirect(MainProgramAddress().c_str());
    }
}

// Steps 10: the hand-over of a database to create or upgrade; false when the road ends here.
bool HandOverDecided(CBasicApp& app, bool available, bool companyLoaded, const std::string& stored)
{
    SetDatabaseInitialization(DecideInitialization(available, companyLoaded, stored));
    int state = DatabaseInitialization();
    if (VarGetBool("canCreateCompany") && (state != 2 || CQuorinUser::m_nUserRFI != 0)) {
        if (IsAdministrationProgram()) {
            if (CQuorinDB::m_bDatabaseAvailable)
                qvStringAvailable(CheckResourcesDatabase(false));
            CLogin::SelectLanguage();
            app.Run();
        } else {
            ClearErrors();
            RedirectToAdministration("");
        }
        return false;
    }
    if (!CQuorinDB::m_bDatabaseAvailable) {
        TellUser("%s. %s", qvString2(nullptr, "_sCompany_not_found"),
                 qvString2(nullptr, "_sPlease_ensure_that_the_address_you_entered_is_correct"));
        return false;
    }
    return true;
}

}  // namespace

unsigned long ReceivedSessionNumber()
{
    long sid = GetCGILong("sid");
    return sid > 0 ? static_cast<unsigned long>(sid) : 0;
}

void ReleaseRoadObjects()
{
    if (CBasicApp* app = GetApp(); app && app->GetWorkstation() == g_workstation.get())
        app->SetWorkstation(nullptr);
    g_workstation.reset();
}

void RedirectToAdministration(const char* extra)
{
    CBasicApp& app = RunningApp();
    TellUser("_sPlease_wait");
    cgiouts("...");
    std::string address = std::string(GetRootPath()) + "/cgi-bin/kelm-admin.cgi?db=" + GetDBID() +
                          "&sid=" + std::to_string(CQuorinSession::InspectSID()) +
                          "&dbinit=" + std::to_string(DatabaseInitialization()) + "&call=" + app.GetAppID() +
                          "&caller=" + GetScriptFileName() + (extra ? extra : "");
    app.Redirect(address.c_str());
}

void DatabaseEngineDownMessage()
{
    if (std::strncmp(GetLangID(), "PT", 2) == 0)
        TellUser("%s", IsQuorinUTF8() ? "A base de dados n\xC3\xA3o est\xC3\xA1 dispon\xC3\xADvel"
                                      : "A base de dados n\xE3o est\xE1 dispon\xEDvel");
    else
        TellUser("%s", qvString2(nullptr, "_eThe_database_engine_is_not_responding"));
    StringArray errors;
    GetErrors(nullptr, errors);
    for (const std::string& error : errors)
        par("", "%s", HtmlEscaped(error[0] == '_' ? qvString2(nullptr, error.c_str()) : error.c_str()).c_str());
}

void ProcessCGIRequest()
{
    CBasicApp& app = RunningApp();
    SetAjaxRunning(GetCGILong("ajax") != 0);
    SetFormDataSubmited(AjaxRunning() || GetCGILong("bFmDat") == 1618);

    if (GetCGILong("sys") != 0) {
        if (!CQuorinDB::m_bDatabaseAvailable) {
            SetDatabaseInitialization(1);
            app.SetOffline();
            ClearErrors();
        }
        ServeFileRequest();
        return;
    }
    if (!CQuorinDB::m_bServerAvailable) {
        DatabaseEngineDownMessage();
        return;
    }
    if (!app.GetWorkstation()) {
        if (!g_workstation)
            g_workstation = std::make_unique<CPOSWorkstation>();
        app.SetWorkstation(g_workstation.get());
    }
    // The diagnostics digit of the request; it counts once the user is known to be an administrator.
    const char diag = *GetCGIValue("diag");
    bool diagnostics = diag >= '0' && diag <= '9';
    CQuorinSession::SetEnvSID(ReceivedSessionNumber());
    CQuorinSession::SetOldActionField(GetCGIValue("aCx"));

    const bool available = CQuorinDB::m_bDatabaseAvailable;
    std::string stored;
    bool companyLoaded = false;
    if (available) {
        CParams::Restore("VersionID", stored);
        companyLoaded = LoadCompany();
        if (companyLoaded) {
            if (!MoneyConfig(GetDefaultCurrency()))
                TrackError(errInvalidInput, "_eNo_Base_Currency");
            InitCompany();
        }
    }
    SetVersionInfo(GetBuildID(), GetDBVersionID(), stored.c_str());

    if (GetCGILong("print") != 0) {
        CAppStatus::SetPrinting(true);
    } else if (available) {
        // The answer page's action number needs a session: this request's, or a new one. A pop-up's
        // page may belong to a clone of the session made further on: its number is drawn there.
        if (PopupRequested())
            Session.GetSID();
        else if (!SessionAndPageActionDrawn())
            return;
    }

    if (!AjaxRunning() && !HandOverDecided(app, available, companyLoaded, stored))
        return;

    // A session already read names the language its page will be in: its texts come with the check.
    const char* sessionLanguage = CQuorinSession::InspectSID() != 0 ? Session.Get("langID") : nullptr;
    qvStringAvailable(AjaxRunning() || CheckResourcesDatabase(false, sessionLanguage));
    SetAtHome(GetCGILong("home") != 0);
    // A database without a version was already given state 1 above.
    if (!AjaxRunning() && CAppStatus::m_bEnable && !CAppStatus::m_bIsPrinting && !stored.empty() &&
        std::strcmp(stored.c_str(), GetDBVersionID()) < 0)
        SetDatabaseInitialization(2);
    VarSet("VATIDText", VATIDText(0));
    GetCompany()->Initialize();
    // The rate list is read when a page uses it; the page head's default rate came with the company's
    // row, or is read now.
    SetSalesTaxListReader([] { PrepareDefaultTax(); });
    if (!DefaultTaxRowKept() && !PrepareDefaultTax() && app.AppNumber() != kAdministrationProgram)
        TrackError(errInformation, "_sNo_default_VAT_tax_defined");
    VarSetString("dftVAT", GetDefaultTax().ToString(-1));
    if (!AjaxRunning() && !IsAdministrationProgram() && DatabaseInitialization() == 2)
        UpgradeNotice(stored);

    if (!app.Authenticate()) {
        AfterFailedSignIn(app);
        return;
    }
    app.BeginAuthenticatedSession();
    // Diagnostics write every statement of the request to a file: an administrator's tool only.
    const bool mayDiagnose = CQuorinUser::IsAdmin();
    diagnostics = diagnostics && mayDiagnose;
    if (diagnostics)
        SetDiagnosticsMode(static_cast<char>(diag - '0'));
    if (AjaxRunning()) {
        if (!RunFieldService(GetCGIValue("type")))
            app.Run();
        return;
    }

    KeepRequestValues(diagnostics, mayDiagnose);
    bool popup = PopupRequested();
    if (popup) {
        app.SetPopup();
        if (GetCGILong("print") == 0 && available && !PageActionDrawn())
            return;
    }
    if (!ConfigurationChecked(app, popup))
        return;
    if (!IsAdministrationProgram() && !WaitForUpgrade())
        return;

    EnablePDFOutput(GetCGILong("pdf") != 0);
    if (GetCGILong("download") != 0)
        CAppStatus::SetDownloading("");
    CRowsPerPageOptions::SetDefault(DefaultRowsPerPage());

    bool workstationPicked = GetCGILong("wsid") != 0;
    if (VarGetBool("JustLoggedIn") || workstationPicked) {
        TransactionTest();
        if (app.AppNumber() == kMainProgram && !CAppStatus::m_bIsPrinting && !CAppStatus::m_bDownloading &&
            (workstationPicked || Session.GetN("nWorkstationRFI") == 0) && !ChooseWorkstation())
            return;
    }
    VarSetBool("LeftMenu", UserProfile.GetN("LeftMenu") != 0);
    app.Run();
}
