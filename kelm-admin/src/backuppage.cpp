// The backup page and its maintenance actions.

#include "backuppage.h"

#include "adminlanguages.h"
#include "backupfile.h"
#include "cleanrestore.h"
#include "demodata.h"
#include "versionsteps.h"

#include "params.h"
#include "systables.h"

#include "basicapp.h"
#include "company.h"
#include "controls.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdio>
#include <string>

namespace {

// Draws the backup page from an HTML template and carries out the action of the button that was
// clicked. RunBackupPage() is the entry: it tests the buttons one after another, runs the matching
// action and then draws the form unless the action has taken over the response. While the form is
// drawn, RenderVar() sends the template's variables to the Draw methods, whose DrawControl() keys
// must equal those tested with ButtonClicked(). Actions that change or drop data first pass
// ActionPosted(). The functions at the end do the database work and report their own outcome.
bool DemoExamplesSet() { return CParams::Restore("DemoExamples") != 0; }

// The maintenance actions change or drop data for every user: only the page's own post, with its
// action number, carries one out (a link or a page of another site that sends the button is refused).
bool ActionPosted()
{
    if (Session.IsActionPending())
        return true;
    TrackError(errInvalidInput, "%s", Text("_sInvalid_request"));
    return false;
}

// Every word of an option line; a password option keeps its name only.
std::string MaskPasswords(const std::string& options)
{
    // Blanks and tabs are copied as they stand, so only passwords change: "--quick --password=abc
    // -pxyz" is shown as "--quick --password=**** -p****". A bare "-p" carries no value and stays.
    std::string shown;
    size_t at = 0;
    while (at < options.size()) {
        const size_t end = options.find_first_of(" \t", at);
        std::string word = options.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (word.rfind("--password=", 0) == 0 || word.rfind("--pass=", 0) == 0)
            word = word.substr(0, word.find('=') + 1) + "****";
        else if (word.size() > 2 && word.rfind("-p", 0) == 0)
            word = "-p****";
        shown += word;
        if (end == std::string::npos) break;
        shown += options[end];
        at = end + 1;
    }
    return shown;
}

}  // namespace

// Masking comes before escaping, so the words are compared as they were configured. Null gives an
// empty text.
std::string ShownDumpOptions(const char* options) { return HtmlEscaped(MaskPasswords(options ? options : "").c_str()); }

CBackupPageForm::CBackupPageForm() : m_Company(false)
{
    m_pRestoreFile = std::make_unique<CFormField>(ftFile, 0, "do_restore_file", "do_restore_file", fdtChar,
                                                  m_sRestoreFile, 1024, 0, 0x31000);
}

CBackupPageForm::~CBackupPageForm() = default;

const char* CBackupPageForm::GetFileName()
{
    // Kept in a member because the returned pointer must outlive this call.
    m_sFileName = DirPath(dirIncludes, "kelm-backup.html");
    return m_sFileName.c_str();
}

bool CBackupPageForm::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CBackupPageForm;
    // Built once and shared by all forms of the class, which works because it holds member
    // function pointers and no object. A new template variable needs an entry here; "check" is
    // listed so that it draws nothing instead of reaching the base class.
    static const CVarHandlers<Self> kVariables = {
        {"do_backup", &Self::DrawBackup},
        {"reset_usage", &Self::DrawResetUsage},
        {"reset_logs", &Self::DrawResetLogs},
        {"demo", &Self::DrawDemo},
        {"do_restore", &Self::DrawRestore},
        {"do_restore_file", &Self::DrawRestoreFile},
        {"do_restore_cfm", &Self::DrawRestoreConfirmation},
        {"check", &Self::DrawNothing},
        {"cmp_name", &Self::DrawCompanyName},
    };
    const auto handler = kVariables.Find(name);
    if (!handler)
        return CHtmlForm::RenderVar(name, doubleDollar, query);
    // The page's own variables are no columns of the form: the scanning pass passes them by.
    if (!DoOutput())
        return true;
    // Reached only in the pass that writes output, so the Draw methods may write straight to the
    // page.
    return (this->*handler)(name, doubleDollar, query);
}

bool CBackupPageForm::DrawBackup(const char*, bool, bool)
{
    DrawControl("_aCreate_Backup");
    cgiout("<p>%s.</p><p>%s.</p><p>%s.</p>", Text("_sThis_operation_will_download_a_copy_of_your_Company's_database"),
           Text("_sThe_backup_copy_can_take_up_to_several_minutes"),
           Text("_sPlease_ensure_that_no_other_users_are_operating_this_program_while_the_copy_is_in_progress"));
    // RunBackupPage() sets the flag before the form is drawn. The options go through
    // ShownDumpOptions() because they may contain a password.
    if (m_bDumpOptions)
        cgiout("<br />(%s&nbsp;%s)", Text("_sOptions"), ShownDumpOptions(GetSysConfig("KELM_MYSQLDUMPARGS")).c_str());
    return true;
}

bool CBackupPageForm::DrawResetUsage(const char*, bool, bool)
{
    DrawControl("_aClear_Usage_Data");
    cgiouts("<br /><br />");
    DrawControl("_aDelete_All_Drafts_of_Documents");
    return true;
}

bool CBackupPageForm::DrawResetLogs(const char*, bool doubleDollar, bool)
{
    // The doubled form of the variable draws the section's heading, the single one its button and
    // explanation.
    if (doubleDollar) {
        cgiout("<h4>%s</h4>", Text("_sClear_Logs"));
    } else {
        DrawControl("_aErase_System_Log");
        cgiout("<br /><br />(%s)", Text("_sThis_operation_will_erase_the_System_Log"));
    }
    return true;
}

// Examples for an empty database; a database filled with them can go back to the clean one.
bool CBackupPageForm::DrawDemo(const char*, bool, bool)
{
    // Only the answer of GetCleanDatabaseFile() counts here; the path it fills in is not used. A
    // database with data that are not the examples, or without a clean file, gets no button.
    std::string clean;
    if (!DatabaseHasData())
        DrawControl("_aGenerate_Examples");
    else if (DemoExamplesSet() && GetCleanDatabaseFile(clean))
        DrawControl("_aRestore_Clean_Database");
    return true;
}

bool CBackupPageForm::DrawRestore(const char*, bool, bool)
{
    DrawControl("_aRecover");
    return true;
}

bool CBackupPageForm::DrawRestoreFile(const char*, bool, bool)
{
    m_pRestoreFile->DrawControl();
    return true;
}

bool CBackupPageForm::DrawRestoreConfirmation(const char*, bool, bool)
{
    cgiInput(ftCheckBox, "InpEd", "do_restore_cfm", "do_restore_cfm", true, 0, 0, 0, "0", nullptr, nullptr);
    return true;
}

bool CBackupPageForm::DrawNothing(const char*, bool, bool) { return true; }

bool CBackupPageForm::DrawCompanyName(const char*, bool, bool)
{
    CSysCompany* company = GetCompany();
    cgiData(company ? company->GetCompanyName() : "");
    return true;
}

bool CBackupPageForm::RunBackupPage()
{
    const char* options = GetSysConfig("KELM_MYSQLDUMPARGS");
    m_bDumpOptions = options && *options;
    // Set to false by an action after which the form must not be drawn. A refused or failed action
    // that leaves it true shows the page again along with its error.
    bool draw = true;

    if (ButtonClicked("_aCreate_Backup")) {
        std::string path;
        // The empty path lets CreateBackupFile() choose the name. After a successful download the
        // response is the file itself, and page text after it would end up in the backup.
        if (CreateBackupFile(path) && SendBackupDownload(path))
            draw = false;
        else
            TrackError(errSystem, "%s", Text("_sFailed_to_create_the_Backup"));
    } else if (ButtonClicked("_aRecover")) {
        // Loading an uploaded dump would run whatever SQL it holds with the program's rights:
        // neither the file nor the confirmation is read.
    } else if (ButtonClicked("_aClear_Usage_Data")) {
        // The result is not needed: the function reports success or failure itself, and the page
        // is drawn in both cases.
        if (ActionPosted())
            ClearUsageData();
    } else if (ButtonClicked("_aDelete_All_Drafts_of_Documents")) {
        if (ActionPosted())
            DeleteAllDrafts();
    } else if (ButtonClicked("_aErase_System_Log")) {
        if (ActionPosted())
            RotateSystemLog();
    } else if (ButtonClicked("_aGenerate_Examples")) {
        // A refused post leaves draw at true, so the user gets the page back with the error.
        if (ActionPosted()) {
            PopulateDemoData();
            draw = false;
        }
    } else if (ButtonClicked("_aRestore_Clean_Database")) {
        if (ActionPosted()) {
            RestoreCleanDatabase();
            draw = false;
        }
    } else if (ButtonClicked("_aCheck_Database_Version")) {
        if (CBasicApp* app = GetApp()) app->Redirect(BuildQueryLine("dbcheck=2"));
        draw = false;
    } else if (ButtonClicked("_aCheck_Language")) {
        if (ExecuteLoadTranslation()) {
            SetLangID(GetLangID());
            TrackError(errInformation, "%s: %s", Text("_sCheck_Languages"), Text("_sTask_Completed"));
            UpdateUsedLanguages();
        }
        draw = false;
    }

    // The hook is asked only when a page is due; if it answers true, the standard form is left
    // out.
    if (draw && !OnBackupPageHook()) {
        cgiouts("<style>");
        // The same case in which DrawDemo() draws no button because the data are not the examples,
        // so the area around it is hidden too.
        if (DatabaseHasData() && !DemoExamplesSet()) cgiouts("#democtrl{visibility:hidden}");
        cgiouts("</style>");
        DoForm();
    }
    return true;
}

bool ClearUsageData()
{
    CMyDB db;
    // No transaction is opened here: if the second table fails, the first has already been
    // handled. Running the action again is harmless, as deleting from an empty table succeeds.
    for (const char* table : {"sys_usr_profile", "sys_cmp_profile", "sys_rels"}) {
        if (!db.Execute("DELETE FROM %s", table)) {
            db.CheckError("kelm-admin", __LINE__);
            return false;
        }
    }
    for (EntTypeEnum letter : {etCustomer, etSupplier, etArticle}) DeleteDraftDocuments(letter, false);
    TellUser("%s: %s", Text("_sClear_Usage_data"), Text("_sDone"));
    return true;
}

bool DeleteAllDrafts()
{
    // Six calls: each of the three letters with the flag false, then each with it true.
    // ClearUsageData() makes only the first three.
    for (bool drafts : {false, true})
        for (EntTypeEnum letter : {etCustomer, etSupplier, etArticle}) DeleteDraftDocuments(letter, drafts);
    long cleaned = 0;
    bool failed = false;
    for (EntTypeEnum letter : {etSupplier, etCustomer, etArticle}) {
        // Runs after the documents are deleted, so that lines left behind by those deletions are
        // found as well. A negative result means failure and is kept out of the sum: 3, -1 and 5
        // give 8 cleaned and failed set, and the remaining letters are still tried.
        const long lines = DeleteOrphanDocumentLines(letter);
        if (lines < 0)
            failed = true;
        else
            cleaned += lines;
    }
    if (failed) {
        TrackError(errDatabase, "%s: %s", Text("_sDelete_All_Drafts_of_Documents"), Text("_sError"));
        return false;
    }
    TellUser("%s: %s %s", Text("_sDelete_All_Drafts_of_Documents"), Text("_sDone"), cleaned ? "(lost rows cleaned)" : "");
    return true;
}

bool RotateSystemLog()
{
    CMyDB db;
    // The oldest generation goes first; while it is still there nothing else moves.
    if (db.TableExists("sys_log_0002") && !db.Execute("DROP TABLE sys_log_0002")) {
        db.CheckError("kelm-admin", __LINE__);
        return false;
    }
    // One statement: the generations move together or not at all.
    std::string rename = "RENAME TABLE ";
    // MySQL carries out the renames from left to right, so the older table must move first to free
    // its name. With both present the text reads "sys_log_0001 TO sys_log_0002, sys_log_0000 TO
    // sys_log_0001, sys_log TO sys_log_0000"; on a first run only the last part remains.
    if (db.TableExists("sys_log_0001")) rename += "sys_log_0001 TO sys_log_0002, ";
    if (db.TableExists("sys_log_0000")) rename += "sys_log_0000 TO sys_log_0001, ";
    rename += "sys_log TO sys_log_0000";
    if (!db.ExecuteString(rename)) {
        db.CheckError("kelm-admin", __LINE__);
        return false;
    }
    CSysLog log;
    // The rename has taken sys_log away, so success is reported only once the log's table has been
    // checked.
    if (!log.CheckSQLTable()) return false;
    TellUser("%s: %s", Text("_sClear_Logs"), Text("_sDone"));
    return true;
}
