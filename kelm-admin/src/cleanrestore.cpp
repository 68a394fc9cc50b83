// The restore of the clean database with the MySQL command-line client.

#include "cleanrestore.h"

#include "backupfile.h"
#include "clientoptions.h"
#include "dbserverlock.h"

#include "params.h"
#include "systables.h"

#include "querylink.h"
#include "programrun.h"

#include "cgi_output.h"
#include "datetime.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

// A name the statements can hold between backquotes without any escape.
bool PlainIdentifier(const std::string& name)
{
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '_' && c != '$') return false;
    }
    return true;
}

// One run of the client; a run counts only when it ended with status 0. A failed run is logged and
// reported under its name.
bool ClientRun(const char* name, const std::string& program, const std::string& arguments, const char* input = nullptr)
{
    int status = -1;
    const bool ran = ExecuteFileWithStatus(program.c_str(), arguments.c_str(), DirPath(dirTemp), status, input);
    if (ran && status == 0) return true;
    const int number = ran ? status : errno;
    const std::string text = std::string(name) + " (" + program + " " + arguments + ")";
    LogError("kelm-admin", number, text.c_str());
    TrackError(errSystem, "%s: %d", text.c_str(), number);
    return false;
}

}  // namespace

bool GetCleanDatabaseFile(std::string& path)
{
    path = DirPath((std::string("temp/A-") + GetDatabaseName() + "-1.kbk").c_str());
    return FileExists(path.c_str());
}

CleanRestoreOutcome RunCleanRestore()
{
    const std::string program = MySQLClientProgram("mysql");
    std::string clean;
    if (!GetCleanDatabaseFile(clean)) return CleanRestoreOutcome::NoCleanFile;

    // Nothing is dropped unless the file can put the database back: complete and not too small.
    if (!ValidateBackupFile(clean.c_str())) return CleanRestoreOutcome::Refused;
    const std::string database = GetDatabaseName();
    if (!PlainIdentifier(database)) {
        TrackError(errInvalidInput, "%s", "The database name is not a plain identifier: the database is not restored");
        return CleanRestoreOutcome::Refused;
    }

    // While the database is gone no other request may start its creation or update.
    DatabaseServerLock lock(database);
    if (lock.Acquire(0) != DatabaseServerLock::Outcome::Acquired) {
        TrackError(errProgram, "%s", qvString2(nullptr, "_sYour_database_is_being_updated"));
        return CleanRestoreOutcome::Busy;
    }

    ClientOptionFile options;
    CMyDB* company = GetDatabase();
    CMyDB own;
    const bool created = company ? options.Create(*company) : options.Create(own);
    if (!created) return CleanRestoreOutcome::RunFailed;
    const std::string first = options.FirstArgument();
    const std::string server = ClientConnectionPieces();
    const std::string quoted = "`" + database + "`";

    // The file is the client's standard input: no path stands on its argument line.
    if (!ClientRun("Restore 1", program, first + "--execute=\"DROP DATABASE " + quoted + "\"" + server) ||
        !ClientRun("Restore 2", program, first + "--execute=\"CREATE DATABASE " + quoted + "\"" + server) ||
        !ClientRun("Restore 3", program, first + database + server, clean.c_str()))
        return CleanRestoreOutcome::RunFailed;
    options.Remove();

    // The program's own connection lost its current database with the drop; the parameters it
    // kept describe the database as it was.
    if (company) company->ExecuteDirect(("USE " + quoted).c_str());
    CParameters::m_Params.clear();
    CParameters::m_bLoaded = false;
    CParams::Save("dt_backup", strtimestamp(0));
    return CleanRestoreOutcome::Restored;
}

void RestoreCleanDatabase()
{
    if (RunCleanRestore() == CleanRestoreOutcome::Restored) TellUser("%s", qvString2(nullptr, "_sDatabase_recovered"));
    cgiout("<a class=\"telluser\" href=\"%s\">%s %s</a>", BuildQueryLine(nullptr), qvString2(nullptr, "_sClick_here"),
           "...");
}
