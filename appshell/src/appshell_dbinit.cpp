// Which database initialization a request may ask for: only the one the database shows is due.
// A hand-over link carries "dbinit"; taken at its word, "dbinit=3" on a working database would open
// the password wizard of the first user to anyone.
#include "appshell.h"

#include "params.h"

#include "mydb.h"

#include <cstring>
#include <string>

int AcceptedDatabaseInitialization(long requested)
{
    if (requested == 0)
        return 0;
    std::string version, initializing;
    bool available = CQuorinDB::m_bDatabaseAvailable;
    if (available) {
        CParams::Restore("VersionID", version);
        CParams::Restore("initializing", initializing);
    }
    switch (requested) {
    case 1:
        return !available || version.empty() || initializing == "1" ? 1 : 0;
    case 2:
        return available && !version.empty() && std::strcmp(version.c_str(), GetDBVersionID()) < 0 ? 2 : 0;
    case 3:
    case 100:
        return available && CParams::Restore("FirstTimeConfig") != 0 ? static_cast<int>(requested) : 0;
    default:
        return 0;
    }
}
