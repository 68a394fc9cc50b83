#pragma once
// The clean database: the backup of a still empty company database taken before demonstration data
// is generated, and the restore that puts the company database back into that state.
//
//   GetCleanDatabaseFile   the path of the clean-database file and whether it exists
//   CleanRestoreOutcome    what became of a restore
//   RunCleanRestore        the restore itself (no page output besides the error list)
//   RestoreCleanDatabase   the restore as the backup page runs it: its message and the way back

#include <string>

// "temp/A-<database>-1.kbk" resolved under the installation; true when that file exists.
bool GetCleanDatabaseFile(std::string& path);

enum class CleanRestoreOutcome {
    NoCleanFile,    // nothing to restore from; no client program ran
    Refused,        // the file is no complete backup, or the database name is not a plain identifier
    Busy,           // another run rebuilds this database (update, creation or restore)
    RunFailed,      // a client run did not end with status 0 (the error names the run)
    Restored,       // dropped, created and loaded; "dt_backup" stored
};

// Checks the clean file before anything is dropped, holds the database's server lock, and runs the
// MySQL client three times (drop, create, load with the file as standard input) with the credentials
// in a private option file. Only a load that ended well counts as a restore.
CleanRestoreOutcome RunCleanRestore();

// RunCleanRestore, then "_sDatabase_recovered" when it restored, and in every case a link back to
// the page.
void RestoreCleanDatabase();
