// The database upgrade driver and the system-table module.

#include "dbupgrade.h"

#include "backupfile.h"
#include "dbserverlock.h"
#include "versionsteps.h"

#include "appshell.h"

#include "posdashboard.h"

#include "params.h"
#include "systables.h"
#include "systables2.h"

#include "company.h"

#include "cgi_input.h"
#include "datetime.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The company table of the system-table module: an altered sys_company is read again at once.
class UpgradeCompanyTable : public CSysCompany {
public:
    explicit UpgradeCompanyTable(CKelmModule* module) : CSysCompany(module) {}
    void OnModifyTable(StringArray& dropped, StringArray& added) override
    {
        // The base class handles the alteration first, so the reload that follows starts after its
        // work is done.
        CSysCompany::OnModifyTable(dropped, added);
        ReloadCompanyRecord();
    }
};

template <class Table>
void Make(CKelmModule& module, std::vector<std::unique_ptr<CKelmTable>>& tables)
{
    tables.push_back(std::make_unique<Table>(&module));
}

// Gives the day as year, month and day with leading zeros, the form StoreVersion saves in
// "VersionDate". The tm fields count years from 1900 and months from 0, so 124, 0 and 5 become
// "2024-01-05".
std::string Today()
{
    struct tm now = GetQuorinTime(nullptr);
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    return day;
}

// Whether "dt_backup" names a day less than two days before today.
bool RecentBackup()
{
    std::string stored;
    CParams::Restore("dt_backup", stored);
    int year = 0, month = 0, day = 0;
    // All three numbers must be read. An empty or unreadable value counts as no recent backup, so
    // RunUpdate makes a new one where it needs one. Text after the day is ignored.
    if (std::sscanf(stored.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3) return false;
    struct tm then {};
    then.tm_year = year - 1900;
    then.tm_mon = month - 1;
    then.tm_mday = day;
    // Both days are set to noon, so the current time of day plays no part in the difference.
    then.tm_hour = 12;
    struct tm now = GetQuorinTime(nullptr);
    struct tm today {};
    today.tm_year = now.tm_year;
    today.tm_mon = now.tm_mon;
    today.tm_mday = now.tm_mday;
    today.tm_hour = 12;
    const double days = std::difftime(std::mktime(&today), std::mktime(&then)) / 86400.0;
    // Yesterday gives 1.0 and is recent, two days ago gives 2.0 and is not. The limit lies
    // halfway, so a small deviation from whole days cannot change the answer. A day in the future
    // gives a negative number and counts as recent.
    return days < 1.5;
}

void PreUpdateBackup()
{
    ClearErrors();
    const std::string relative = std::string("temp/kelm-") + GetDatabaseName() + "-" + BackupTimeStamp() + ".kbk";
    std::string path = DirPath(relative.c_str());
    // A failed backup does not stop the upgrade: nothing is returned to RunUpdate, which goes on
    // to the tables.
    if (!CreateBackupFile(path))
        TrackError(errProgram, "%s", qvString2(nullptr, "_sProceeding_without_a_fresh_backup"));
}

// The company's language becomes the document language and the one default language.
void MarkDefaultLanguage(CMyDB& db)
{
    CSysCompany company;
    company.SetDatabase(db);
    if (!company.RowLoad("1=1")) return;
    const std::string language = company.GetStr("cmp_lang");
    // Void: the default language is a mark; a failure is in the error list, which the upgrade shows.
    (void)db.Execute("UPDATE sys_lang SET lng_dft='0'");
    // The old marks are cleared before the new one is set; in the reverse order the clearing would
    // remove the new mark too. With no language in the company row the document language stays as
    // it is.
    if (!language.empty()) SetDocLangID(language.c_str());
    (void)db.Execute("UPDATE sys_lang SET lng_dft='1' WHERE lng_id='%s'", db.EscapeSQLString(language).c_str());
}

// The version parameters and the end of the marker, together or not at all.
bool StoreVersion()
{
    CMyDB* db = GetDatabase();
    if (!db || !db->BeginWork()) return false;
    std::string previous;
    CParams::Restore("VersionID", previous);
    // The old "VersionID" was read above because the third save overwrites it. The chain stops at
    // the first failed save, and the marker is cleared inside the same transaction, so it does not
    // end without the new version being stored.
    const bool stored = CParams::Save("LastDBVersion", GetDBBuildID()) && CParams::Save("PreviousVersionID", previous.c_str()) &&
                        CParams::Save("VersionID", GetBuildID()) && CParams::Save("VersionDate", Today().c_str()) &&
                        CParams::Save("dbcheck", 0);
    if (stored && db->CommitWork()) return true;
    db->RollbackWork();
    // The map followed the failed saves: read the stored values again.
    CParameters::m_Params.clear();
    CParameters::m_bLoaded = false;
    return false;
}

// Runs one upgrade or initialization: version gate and backup, resources, system tables, default
// language, version steps, then the version parameters. A failed step returns false at once and
// the later ones are not tried; the caller then clears the marker.
bool RunUpdate(const std::string& version, bool newDatabase, bool updateAsked)
{
    if (updateAsked) {
        // The parameter table is checked on its own first, because "LastDBVersion" is read from it
        // next.
        CSysParams params;
        if (!params.CheckSQLTable()) return false;
        std::string last;
        CParams::Restore("LastDBVersion", last);
        // The comparison goes character by character, so it follows the numeric order while
        // versions have equally many digits before the point: "47.90" sorts before "48.00". An
        // empty stored value lets any non-empty version through.
        if (version.empty() || version.compare(last) < 0) {
            TrackError(errProgram, "Unknown database version");
            return false;
        }
        if (version.compare("48.00") < 0 && !RecentBackup()) PreUpdateBackup();
    }
    ClearErrors();
    if (!newDatabase && !CheckResourcesDatabase(true)) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sResources_update"));
        return false;
    }
    CMyDB company;
    if (!company.OpenDatabase()) {
        TellUser("%s: %s", qvString2(nullptr, "_eCould_not_open_database"), GetDatabaseName());
        return false;
    }
    std::string title;
    if (newDatabase) {
        if (const char* ui = GetCGIValue("ui_lang"); *ui) {
            SetLangID(ui);
            SetDocLangID(ui);
        }
        // Read after "ui_lang", so a posted company language wins as the document language while
        // the interface keeps its own.
        if (const char* language = GetCGIValue("cmp_lang"); *language) SetDocLangID(language);
        title = std::string(qvString2(nullptr, "_sDatabase_initialization")) + " (" + GetBuildID() + " " + GetDocLangID() + ")";
    } else {
        title = std::string(qvString2(nullptr, "_sDatabase_update_from")) + " " + version + " " + qvString2(nullptr, "_sto") +
                " " + GetBuildID() + " (" + GetDocLangID() + ")";
    }
    // The tables are checked before the language marks and the version steps, which work on the
    // stored data.
    SystemTables system;
    if (!system.Module().CheckSQLTables()) {
        TellUser("%s %s", title.c_str(), qvString2(nullptr, "_swas_not_possible"));
        return false;
    }
    MarkDefaultLanguage(company);
    // StoreVersion runs after the version steps have succeeded, so a failed step is not recorded
    // here as the new version.
    if (!ApplyVersionSteps(version, newDatabase) || !StoreVersion()) {
        TellUser("%s %s", title.c_str(), qvString2(nullptr, "_swas_not_possible"));
        return false;
    }
    SetDatabaseInitialization(0);
    return true;
}

}  // namespace

// The company table is the UpgradeCompanyTable from above, so an altered sys_company refreshes the
// loaded record while CheckSQLTables is still at work.
SystemTables::SystemTables()
{
    Make<CSysParams>(m_module, m_tables);
    Make<CSysSID>(m_module, m_tables);
    Make<UpgradeCompanyTable>(m_module, m_tables);
    Make<CSysUserFile>(m_module, m_tables);
    Make<CSysLog>(m_module, m_tables);
    Make<CSysKeys>(m_module, m_tables);
    Make<CSysBatch>(m_module, m_tables);
    Make<CSysUserProfile>(m_module, m_tables);
    Make<CSysCompProfile>(m_module, m_tables);
    Make<CSysLanguages>(m_module, m_tables);
    Make<CSysResources>(m_module, m_tables);
    Make<CPOSConfigFile>(m_module, m_tables);
    Make<CSysRegistry>(m_module, m_tables);
    Make<CAuthServerFile>(m_module, m_tables);
}

// Rereads the shared company object and then runs InitCompany on the new values. Without an object
// or a stored row nothing is changed.
void ReloadCompanyRecord()
{
    CSysCompany* company = GetCompany();
    if (!company || !company->RowLoad("1=1")) return;
    InitCompany();
}

// The test is repeated while the parameter is not 0. Once transactions are found it becomes 0, and
// later calls return at the first line without searching again.
void RefreshDoesntHaveTransactions()
{
    if (CParams::Restore("DoesntHaveTransactions") == 0) return;
    CParams::Save("DoesntHaveTransactions", CheckHasTransactions() ? 0 : 1);
}

// Returns true after a completed run. False covers both a failed run and the case where nothing
// was to be done.
bool CheckAndUpdateDatabase(const std::string& version)
{
    const int state = DatabaseInitialization();
    const bool isNew = state == 1;
    const bool updateAsked = state == 2 || GetCGILong("dbcheck") != 0;
    const bool initForm = GetCGILong("init_form") != 0;
    if (!isNew && !initForm && !updateAsked) {
        CParams::Save("dbcheck", 0);
        return false;
    }
    // A posted "init_form" counts as a new database even in state 2. RunUpdate then still applies
    // the version gate but leaves out the resources check.
    const bool newDatabase = isNew || initForm;

    // One run at a time: a second one changes nothing, not even the marker the first one keeps.
    DatabaseServerLock lock(GetDatabaseName());
    if (lock.Acquire(0) != DatabaseServerLock::Outcome::Acquired) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sYour_database_is_being_updated"));
        return false;
    }
    // The other programs wait while the marker reads 2.
    if (!newDatabase) CParams::Save("dbcheck", 2);
    const bool done = RunUpdate(version, newDatabase, updateAsked);
    // A successful run has already cleared the marker in StoreVersion. After a failed one it is
    // cleared here, or the other programs would go on waiting.
    if (!done) CParams::Save("dbcheck", 0);
    return done;
}
