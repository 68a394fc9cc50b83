#pragma once
// The database upgrade: the driver that brings a company database to the program's version, and
// the system-table module every run checks.
//
//   CheckAndUpdateDatabase         the new-database and update runs (kept apart by DatabaseServerLock)
//   SystemTables                   the system-table module (owns its tables)
//   RefreshDoesntHaveTransactions  tests the engine again when it was found without transactions
//   ReloadCompanyRecord            reloads the company record after sys_company was altered

#include "kelmmodule.h"
#include "kelmtable.h"

#include <memory>
#include <string>
#include <vector>

// Runs when the initialization state is 1 (new database), 2 or the CGI `dbcheck` asks for an update,
// or `init_form` is set; otherwise stores "dbcheck" = 0 and answers false. An update refuses a version
// that is empty or below "LastDBVersion", takes a backup first below "48.00" unless "dt_backup" is
// less than two days old, checks the system tables and runs the version steps. A successful run
// stores "LastDBVersion", "PreviousVersionID", "VersionID", "VersionDate" and "dbcheck" = 0 in one
// transaction and ends the initialization. "dbcheck" reads 2 while the run works and 0 after it,
// however it ends; a run that finds another one holding the database's server lock reports
// "_sYour_database_is_being_updated" and changes nothing.
bool CheckAndUpdateDatabase(const std::string& version);

class SystemTables {
public:
    SystemTables();   // the tables in the order they are checked
    SystemTables(const SystemTables&) = delete;
    SystemTables& operator=(const SystemTables&) = delete;
    CKelmModule& Module() { return m_module; }

private:
    CKelmModule m_module;
    std::vector<std::unique_ptr<CKelmTable>> m_tables;
};

void RefreshDoesntHaveTransactions();
void ReloadCompanyRecord();
