// The database initialization: the state machine over several requests, the grant of database rights
// and the interface language of set-up requests.

#include "dbinit.h"

#include "clientoptions.h"
#include "dbserverlock.h"
#include "dbsetup.h"
#include "dbupgrade.h"
#include "setupwizard.h"

#include "appshell.h"

#include "currencies.h"
#include "params.h"

#include "basicapp.h"
#include "programrun.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kAccessDeniedError = 1044;

std::string Parameter(const char* name)
{
    std::string value;
    CParams::Restore(name, value);
    return value;
}

// The request road skips the sign-in step for a state it hands over (a wizard's own posts carry
// `dbinit`): the session's user is restored here before anyone is taken for an administrator.
bool SignedInAdministrator()
{
    if (CQuorinUser::m_nUserRFI == 0 && CQuorinDB::m_bDatabaseAvailable && Session.IsSet("urfi")) {
        CLogin login;
        login.CheckLogin(nullptr, nullptr);
    }
    return CQuorinUser::m_nUserRFI != 0 && CQuorinUser::IsAdmin();
}

// A MySQL account name as typed on the access-denied page: letters, digits, "_", "-" and ".".
bool PlainAccountName(const std::string& name)
{
    if (name.empty() || name.size() > 80) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// The text inside an SQL string literal: quotes and backslashes escaped.
std::string SqlLiteralText(const char* text)
{
    std::string escaped;
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\'' || *c == '\\') escaped += '\\';
        escaped += *c;
    }
    return escaped;
}

// A posted field with its line breaks; false when it is too long to be an account or password.
bool TypedField(const char* name, std::string& value)
{
    value.clear();
    if (!PresentInCGI(name)) return true;
    char buffer[256];
    if (!GetFormString(name, buffer, sizeof buffer)) return false;
    value = buffer;
    return true;
}

void RedirectToMainHome()
{
    GetApp()->Redirect(BuildQueryLine("%s?home=1", VarGet("menuMain")));
}

// The access-denied page: "dbconfig.html" with the action number that its post must bring back.
void AccessDeniedPage()
{
    CGenericForm form("dbconfig.html", false);
    form.DoForm();
    cgiHiddenInput("dbaccessdenied", static_cast<long>(Session.GetCurrentActionID()));
}

// Whether the resource strings were loaded whole: an empty or partial table (one laid out by another
// program) is loaded from the language file first, or the default series find no names.
bool ResourcesReady()
{
    if (!GetStringsDB()) return false;
    return ResourceStringsLoaded();
}

// "_sPlease_wait" when another request holds the database's server lock.
bool TakeServerLock(DatabaseServerLock& lock)
{
    if (lock.Acquire(0) == DatabaseServerLock::Outcome::Acquired) return true;
    TellUser("_sPlease_wait");
    return false;
}

// Step 0 after the wizard: the database, its system tables and the first rows.
bool CreateFirstRows(CDatabaseSetup& setup, CSetupWizard& wizard)
{
    if (!CreateCompanyDatabase()) return false;
    CQuorinDB::m_bDatabaseAvailable = true;
    CCompanyForm& company = wizard.Company();
    // The wizard's pages left the identity fields read-only; the creation reads them all.
    for (CCol& column : company.GetCols()) column.SetReadonly(false);
    // A company row that exists already is completed, never doubled.
    if (company.RowLoad("1=1"))
        company.RowModifyLoaded();
    else
        // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
        (void)company.RowAdd();
    // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
    (void)setup.Currencies().RowAdd();
    company.GetFormData();
    if (!*company.GetStr("cmp_country")) {
        TrackError(errInvalidInput, "%s", Text("_sInvalid_Country"));
        return true;   // reported; the empty database stays for the next try
    }
    const std::string language = company.GetStr("cmp_lang");
    if (!ApplyCountryDefaults(company, &setup.Currencies(), language.empty() ? nullptr : language.c_str())) {
        TrackError(errProgram, "Cannot set company defaults (%s, %s)", company.GetStr("cmp_country"),
                   setup.Currencies().GetStr("cur_id"));
        return true;
    }
    company.Set("cmp_name", GetCGIValue("F3"));
    company.Set("cmp_s_s_dsc2", 2);
    company.Set("cmp_s_neg_stock", 1);
    company.Set("cmp_s_neg_orders", 1);
    company.Set("cmp_s_unique_sn", 1);
    company.Set("cmp_s_irstax", 0);
    CParams::Save("cmp_s_irsstkexpt", 1);
    if (!CreateFirstUser(setup) || !CreateBaseCurrency(setup)) return false;
    ResetDefaultCurrency();
    if (!CreateDefaultTaxes(setup) || !SaveCompanyRecord(company, setup)) return false;
    CParams::Save("initializing", 1);
    GetApp()->Redirect(BuildQueryLine("dbstep=1&dbinit=1"));
    return true;
}

// The schema step of a creation failed: the page says so, and a database this creation made is
// dropped, so that the next visit starts the wizard again instead of routing into a half-built one.
// A database that existed before the creation is never dropped, nor one whose lock another request
// holds (its update may still be running).
void AbandonCreation()
{
    TrackError(errProgram, "%s", Text("_sDatabase_initialization_failed"));
    CMyDB* db = GetDatabase();
    if (!db || CParams::Restore("CreatedByInit") == 0) return;
    DatabaseServerLock lock(GetDatabaseName());
    if (lock.Acquire(0) != DatabaseServerLock::Outcome::Acquired) return;
    // The configured name, which CreateDatabase accepted as a plain identifier.
    if (db->Execute("DROP DATABASE `%s`", GetDatabaseName())) CQuorinDB::m_bDatabaseAvailable = false;
}

void CreationSteps(CDatabaseSetup& setup)
{
    if (std::strcmp(GetResourcesDBName(), GetDatabaseName()) == 0) {
        TrackError(errInvalidInput, "%s", "Resources and Company databases should not share the same name");
        return;
    }
    SelectSetupLanguage(true);
    CSetupWizard wizard(true);
    bool ready = ResourcesReady();
    if (!ready) {
        if (GetCGILong("initres") == 0) {
            const char* text = std::strncmp(GetLangID(), "PT", 2) == 0 ? "A instalar idiomas - aguarde um momento por favor"
                               : std::strncmp(GetLangID(), "ES", 2) == 0 ? "A instalar los idiomas - por favor aguarde"
                                                                         : "Installing languages - please wait";
            ShowSetupMessage(wizard, text);
            ClearErrors();
            const std::string query = std::string("kelm-admin.cgi?initres=1&") + cgiGetInfo(5);
            GetApp()->Redirect(query.c_str());
            return;
        }
        ready = CheckResourcesDatabase(false);
        if (!ready) TrackError(errProgram, "%s", Text("_sUnexpected_database_response"));
    }
    qvStringAvailable(ready);
    if (!ready) {
        TrackError(errProgram, "%s", Text("_sPlease_check_that_the_database_engine_is_ready"));
        return;
    }

    long step = GetCGILong("dbstep");
    if (step == 0 && CQuorinDB::m_bDatabaseAvailable && CParams::Restore("initializing") != 0) step = 1;
    if (step == 0) {
        VarSetBool("NewDB", true);
        ClearErrors();
        if (RunFirstTimeWizard(false, wizard)) return;
        DatabaseServerLock lock(GetDatabaseName());
        if (!TakeServerLock(lock)) return;
        if (!CreateFirstRows(setup, wizard)) TrackError(errProgram, "%s", Text("_sDatabase_initialization_failed"));
    } else if (step == 1) {
        RefreshDoesntHaveTransactions();
        if (CParams::Restore("DoesntHaveTransactions") != 0) {
            TrackError(errProgram, "%s", Text("_sThis_database_does_not_appear_safe_for_Quorin"));
            return;
        }
        ShowSetupMessage(wizard, "_sPreparing_the_database");
        GetApp()->Redirect(BuildQueryLine("dbstep=4&dbinit=1"));
    } else if (step == 4) {
        {
            // The update takes the same lock for its run; a second browser is told to wait here.
            DatabaseServerLock lock(GetDatabaseName());
            if (!TakeServerLock(lock)) return;
        }
        if (!CheckAndUpdateDatabase(setup.StoredVersion())) {
            AbandonCreation();
            return;
        }
        CParams::Save("initializing", "");
        CParams::Save("CreatedByInit", "");
        ShowSetupMessage(wizard, "_sThe_Software_has_been_initialized");
        LogAction(0, "_sThe_Software_has_been_initialized", "", 0, nullptr, GetDBBuildID());
        RedirectToMainHome();
    }
}

}  // namespace

bool InitializationStateDue(int state)
{
    const bool available = CQuorinDB::m_bDatabaseAvailable;
    switch (state) {
    case 1: {
        if (!available) return true;
        return Parameter("VersionID").empty() || Parameter("initializing") == "1";
    }
    case 2: {
        if (!available) return false;
        const std::string version = Parameter("VersionID");
        if (!version.empty() && std::strcmp(version.c_str(), GetDBVersionID()) < 0) return true;
        return GetCGILong("dbcheck") != 0 && SignedInAdministrator();
    }
    case 3:
    case 100:
        return available && CParams::Restore("FirstTimeConfig") != 0;
    default:
        return false;
    }
}

void SelectSetupLanguage(bool companyLanguage)
{
    for (const char* name : {"ui_lang", "cmp_lang", "user_lang"}) {
        if (!companyLanguage && std::strcmp(name, "cmp_lang") == 0) continue;
        const char* code = GetCGIValue(name);
        if (IsValidLanguage(code)) {
            SetLangID(code);
            return;
        }
    }
    CLogin::SelectLanguage();
}

bool GrantDatabaseAccess(bool direct)
{
    // As typed, line breaks kept: the option file cannot carry one, and a password silently joined
    // would be another password.
    std::string user;
    std::string password;
    if (!TypedField("user", user) || !TypedField("pw", password)) {
        TrackError(errInvalidInput, "%s", Text("_sPlease_check_MySQL_server_permissions"));
        return false;
    }
    if (!direct) {
        if (user.empty() || !FormDataSubmited()) return false;
        const bool fromAccessPage = CQuorinSession::m_nOldActionID != 0 &&
                                    GetCGILong("dbaccessdenied") == static_cast<long>(CQuorinSession::m_nOldActionID);
        if (!fromAccessPage || std::strcmp(DirPath(dirWww), ".") == 0) {
            TrackError(errDatabase, "%s", Text("_sPlease_check_MySQL_server_permissions"));
            return false;
        }
    }
    const std::string account = user.empty() ? "root" : user;
    if (!PlainAccountName(account)) {
        TrackError(errInvalidInput, "%s", Text("_sPlease_check_MySQL_server_permissions"));
        return false;
    }
    ClientOptionFile options;
    if (!options.Create(account, password)) return false;
    // The statement goes in on the client's standard input, from a file only this account can read.
    std::string statementFile = options.Path() + ".sql";
    {
        std::ofstream out(statementFile, std::ios::trunc);
        const char* dbUser = GetDatabase() ? GetDatabase()->GetDBUser() : "";
        out << "GRANT ALL PRIVILEGES ON *.* TO '" << SqlLiteralText(dbUser) << "'@'localhost';\n";
        if (!out) {
            unlink(statementFile.c_str());
            TrackError(errSystem, "%s", statementFile.c_str());
            return false;
        }
    }
    const std::string program = MySQLClientProgram("mysql");
    const std::string arguments = options.FirstArgument() + "--batch" + ClientConnectionPieces();
    LogError("config_menu", 0, (program + " " + arguments).c_str());
    int status = -1;
    ExecuteFileWithStatus(program.c_str(), arguments.c_str(), DirPath(dirTemp), status, statementFile.c_str());
    unlink(statementFile.c_str());
    return true;
}

void RunDatabaseInitialization(CDatabaseSetup& setup)
{
    CBasicApp& app = *GetApp();
    AppTitle("_sDatabase_Initialization");
    const bool granted = GrantDatabaseAccess(false);
    if (!app.DatabaseNotNew() && GetDatabase()) {
        CMyDB& db = *GetDatabase();
        if (!db.OpenDatabase()) {
            if (db.GetSQLErrorCode() == kAccessDeniedError) {
                SelectSetupLanguage(true);
                GrantDatabaseAccess(true);
                if (!db.OpenDatabase()) {
                    AccessDeniedPage();
                    return;
                }
            } else {
                // A database that does not exist yet is what the creation expects.
                ClearErrors();
            }
        }
        if (granted) {
            RedirectToMainHome();
            return;
        }
    }

    int state = DatabaseInitialization();
    if (state == 0) {
        if (CQuorinDB::m_bDatabaseAvailable && CParams::Restore("FirstTimeConfig") != 0)
            state = 100;
        else if (GetCGILong("dbcheck") != 0)
            state = 2;
        SetDatabaseInitialization(state);
    }
    if (!InitializationStateDue(state)) {
        TrackError(errProgram, "%s", Text("_sInvalid_state"));
        return;
    }
    switch (state) {
    case 1:
        CreationSteps(setup);
        break;
    case 2:
        if (CheckAndUpdateDatabase(setup.StoredVersion())) RedirectToMainHome();
        break;
    case 3: {
        // Only the browser that created the database, or an administrator, sets the first password.
        if (Session.GetN("JustCreated") != 1 && !SignedInAdministrator()) {
            TrackError(errInvalidInput, "%s", Text("_sUser_is_not_Manager"));
            break;
        }
        CSetupWizard wizard(false);
        if (!RunPasswordWizard(wizard)) app.Redirect(BuildQueryLine("%s", ""));
        break;
    }
    case 100:
        if (!SignedInAdministrator()) {
            TrackError(errInvalidInput, "%s", Text("_sUser_is_not_Manager"));
            break;
        }
        SelectSetupLanguage(false);
        if (!RunConfigurationWizard()) RedirectToMainHome();
        break;
    }
}
