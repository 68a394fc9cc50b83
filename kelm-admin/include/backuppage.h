#pragma once
// The page of database backup and recovery ("sapp" = "02", template "kelm-backup.html") and the
// maintenance actions it offers.
//
//   CBackupPageForm        the template screen over the company record form, with the restore-file
//                          field "do_restore_file"; RunBackupPage carries out the clicked action
//   ShownDumpOptions       the text of KELM_MYSQLDUMPARGS as the page shows it (passwords masked)
//   ClearUsageData         empties the profiles and relations, deletes the working copies
//   DeleteAllDrafts        deletes working copies and drafts, then the lines left without header
//   RotateSystemLog        keeps three old generations of the system log and starts an empty one
//
// The actions report their failures in the error list and their success with TellUser; each
// answers whether it did everything it set out to do.
//
// Template variables: do_backup, reset_usage, reset_logs ($$reset_logs: the heading), demo,
// do_restore, do_restore_file, do_restore_cfm, check, cmp_name; the element "democtrl" holds the
// demonstration control and is hidden for a database with real data and no examples.

#include "companyform.h"

#include "formfield.h"
#include "templates.h"

#include <memory>
#include <string>

class CBackupPageForm : public CHtmlForm {
public:
    CBackupPageForm();
    ~CBackupPageForm() override;
    CBackupPageForm(const CBackupPageForm&) = delete;
    CBackupPageForm& operator=(const CBackupPageForm&) = delete;

    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    const char* GetFileName() override;
    CKelmForm* GetForm() override { return &m_Company; }

    // Asked before the page is drawn; this page has nothing of its own to do there.
    virtual bool OnBackupPageHook() { return false; }
    // Carries out the clicked action, then draws the page unless the action answered otherwise
    // (a download, a redirect, the generator's or the restore's own page). Always true.
    virtual bool RunBackupPage();

private:
    // Handlers of the variables' table.
    bool DrawBackup(const char* name, bool doubleDollar, bool query);
    bool DrawResetUsage(const char* name, bool doubleDollar, bool query);
    bool DrawResetLogs(const char* name, bool doubleDollar, bool query);
    bool DrawDemo(const char* name, bool doubleDollar, bool query);
    bool DrawRestore(const char* name, bool doubleDollar, bool query);
    bool DrawRestoreFile(const char* name, bool doubleDollar, bool query);
    bool DrawRestoreConfirmation(const char* name, bool doubleDollar, bool query);
    bool DrawNothing(const char* name, bool doubleDollar, bool query);
    bool DrawCompanyName(const char* name, bool doubleDollar, bool query);

    CCompanyForm m_Company;
    char m_sRestoreFile[1024 + 1] = {};
    std::unique_ptr<CFormField> m_pRestoreFile;
    bool m_bDumpOptions = false;
    std::string m_sFileName;
};

// The options with the value of any password option replaced by "****", HTML-escaped.
std::string ShownDumpOptions(const char* options);

bool ClearUsageData();
bool DeleteAllDrafts();
bool RotateSystemLog();
