// StartLibApp: one request from the installation check to the saving of the profiles, and the small
// services the road uses (versions, print settings of the company, rows per page, transactions).
#include "appshell.h"

#include "road_private.h"

#include "params.h"

#include "basicapp.h"
#include "company.h"
#include "pdfoutput.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbtraffic.h"
#include "errors.h"
#include "mydb.h"
#include "request_saves.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

const char* const kProgramVersion = "51.01.023";
const char* const kDatabaseVersion = "51.01.023";
// Lines of the creation lists are compared after this many characters.
constexpr int kListLineMax = 64;
// The interface languages a database may be created in; any other becomes "EN.US".
const char* const kCreationLanguages[] = {"PT", "CN", "ES", "IT", "FR", "DE"};

// Not for secrets: screens draw numbers with rand, and two requests of one second must differ.
void SeedRandomGenerator()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::srand(static_cast<unsigned>(now.tv_nsec) ^ static_cast<unsigned>(now.tv_sec) ^
               (static_cast<unsigned>(getpid()) << 16));
}

// Reads the lines of a creation list, each cut to 64 characters; false when the file is missing.
template <typename Visit>
bool ReadListLines(const char* relativeName, Visit visit)
{
    FileHandle file(std::fopen(DirPath(relativeName), "rb"));
    if (!file)
        return false;
    char line[kListLineMax + 1];
    for (int number = 1; rs_read(file.get(), line, kListLineMax); ++number)
        if (!visit(number, std::string(line)))
            break;
    return true;
}

bool NamesThisDatabase(const std::string& line) { return line == GetDBID() || line == GetDatabaseName(); }

// Whether this request may create the company database. "temp/EnableConfig.cfg" may also fix the
// interface language.
bool CreationPermitted(bool& languageFixed)
{
    // The setting, wherever it is given, allows any database. The lookup also reads the hidden
    // settings file when no other source has it, so that the flag below is known.
    if (GetSysConfig("KELM_CREATEOK") || !bGlobHasHiddenQuorinProfile)
        return true;
    bool listed = false;
    ReadListLines("temp/newdb.cfg", [&](int, const std::string& line) {
        listed = NamesThisDatabase(line);
        return !listed;
    });
    if (listed)
        return true;
    ReadListLines("temp/EnableConfig.cfg", [&](int number, const std::string& line) {
        if (number == 1)
            listed = NamesThisDatabase(line);
        if (number == 2 && !line.empty()) {
            SetLangID(line.c_str());
            languageFixed = true;
        }
        return number < 2;
    });
    return listed;
}

// The language of a database creation: the request's "lang", else its Accept-Language.
void SelectCreationLanguage()
{
    std::string asked = GetCGIValue("lang");
    if (asked.empty())
        asked = cgiGetInfo(7);
    std::string code = ToUpper(asked.substr(0, 2));
    for (const char* known : kCreationLanguages)
        if (code == known) {
            SetLangID(known);
            return;
        }
    SetLangID("EN.US");
}

void SetPageVariables()
{
    const char* support = GetSysConfig("KELM_SUPPADDR");
    const char* assistance = GetSysConfig("KELM_ASSISTADDR");
    VarSet("prid", "3");
    VarSet("imgDir", "images/3");
    VarSet("prodBrand", "Quorin");
    VarSet("suppaddr", support ? support : "");
    VarSet("assistaddr", assistance ? assistance : "");
    VarSet("menuMain", "kelm-app.cgi");
    VarSet("menuPOS", "kelm-pos.cgi");
    VarSet("ctrlBG", "#F0f0F0");
}

}  // namespace

CBasicApp& RunningApp() { return *GetApp(); }

const char* GetDBVersionID() { return kDatabaseVersion; }

void SetVersionInfo2()
{
    std::string stored;
    CParams::Restore("VersionID", stored);
    SetVersionInfo(kProgramVersion, kDatabaseVersion, stored.c_str());
}

void InitCompany()
{
    CSysCompany* company = GetCompany();
    SetDocLangID(company->GetStr("cmp_lang"));
    SetPageSize(company->GetStr("cmp_pagesize"));
    SetTopMargin(company->GetStr("cmp_page_top"));
    SetLeftMargin(company->GetStr("cmp_page_left"));
    SetBottomMargin(company->GetStr("cmp_page_bottom"));
    SetRightMargin(company->GetStr("cmp_page_right"));
    SetFontSize(static_cast<float>(std::strtod(company->GetStr("cmp_fontsize"), nullptr)));
}

unsigned DefaultRowsPerPage()
{
    const std::string key = "rowspage." + std::to_string(CQuorinUser::m_nUserRFI);
    long posted = GetCGILong("_lLines_per_page");
    if (posted > 0 && posted <= static_cast<long>(UINT_MAX)) {
        CParams::Save(key.c_str(), static_cast<unsigned long>(posted));
        return static_cast<unsigned>(posted);
    }
    unsigned long stored = CParams::Restore(key.c_str());
    return stored > 0 && stored <= UINT_MAX ? static_cast<unsigned>(stored) : 100;
}

bool CheckHasTransactions()
{
    // A connection of its own: whatever the page's connection is doing stays out of the test (its
    // transaction is begun by hand, unknown to the request's connection). A row left by an
    // interrupted earlier test goes first.
    CMyDB db;
    db.UseOwnConnection();
    // Void: a failure is in the error list; a row it leaves makes the check answer no, which the
    // sign-in then shows as a warning.
    (void)db.Execute("DELETE FROM sys_params WHERE par_name='TEST9999'");
    if (!db.Execute("BEGIN WORK"))
        return false;
    // Void: a failed insert is in the error list and proves nothing either way; the engine then keeps
    // its transactions, which every later write relies on, rather than losing them on a passing fault.
    (void)db.Execute("INSERT INTO sys_params (par_name, par_value) VALUES ('TEST9999','1')");
    // Void: a failed rollback leaves the row, and the check below then fails.
    (void)db.Execute("ROLLBACK");
    return !db.ExistAny("sys_params WHERE par_name='TEST9999'");
}

int StartLibApp(int argc, char** argv)
{
    if (DiagnosticsMode() && argc > 0 && argv && argv[0])
        LogError(__FILE__, __LINE__, argv[0]);
    SeedRandomGenerator();
    SetVersionInfo(kProgramVersion, kDatabaseVersion, "");
    fpOut = cgiOut;

    if (!FileExists(DirPath(dirIncludes, "print.js"))) {
        const std::string includes = DirPath(dirIncludes);   // DirPath's buffer is reused below
        MessageAndHeaders("Invalid path", includes.c_str());
        return 1;
    }
    bool languageFixed = false;
    if (const char* language = GetSysConfig("KELM_LANG"); language && *language) {
        SetLangID(language);
        languageFixed = true;
    }

    CBasicApp& app = RunningApp();
    SetDatabase(app.GetDatabase());
    SetStringsDB(app.GetStringsDB());
    SetPageVariables();

    if (app.Start()) {
        if (!CQuorinDB::m_bDatabaseAvailable || AcceptedDatabaseInitialization(GetCGILong("dbinit")) != 0) {
            bool permitted = CreationPermitted(languageFixed);
            if (!languageFixed)
                SelectCreationLanguage();
            if (permitted) {
                SetDatabaseInitialization(1);
                VarSetBool("canCreateCompany", true);
            }
        }
        ProcessCGIRequest();
        app.Finish();
        // After the answer: nothing saved here can change the page.
        if (CQuorinDB::m_bDatabaseAvailable)
            SaveRequestStores(!app.IsOffline() && CAppStatus::m_bEnable);
        // The request's round trips to the database server close its trace: the statements above
        // are each in it, the connections nowhere else.
        if (DiagnosticsMode()) {
            const DatabaseTraffic traffic = ProcessDatabaseTraffic();
            const std::string totals = "connections=" + std::to_string(traffic.connections) +
                                       " statements=" + std::to_string(traffic.statements);
            LogError("traffic", 0, totals.c_str());
        }
    }
    ReleaseRoadObjects();
    SetStringsDB(nullptr);
    SetDatabase(nullptr);
    return 0;
}
