// sys_activity: the sign-ins of each company database, kept in the resources database.
#include "appshell.h"

#include "cgi_input.h"
#include "kstring.h"
#include "mydb.h"

#include <string>

// Keeps a running tally of sign-ins per company database. The constructor opens the table in the
// resources database and declares its columns; AfterSignIn then calls RecordSignIn, which adds a
// row at a database's first sign-in and updates that row at later ones.
CActivityRegistry::CActivityRegistry(CKelmModule* module) : CKelmForm(module), m_db(GetResourcesDBName())
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "reg_db", ftText, fdtChar, 40, "_sDatabase");
    AddCol(0, kDispFlagsDefaultList, "reg_1st", ftText, fdtChar, 40, "_sUser");
    AddCol(0, kDispFlagsDefaultList, "reg_last", ftText, fdtChar, 40, "_sUser");
    AddCol(0, kDispFlagsDefaultList, "reg_addr", ftText, fdtChar, 255, "_sAddress");
    AddCol(0, kDispFlagsDefaultList, "reg_count", ftInteger, fdtLong, 0, "_sCount");
    AddCol(0, 0, "dt_created", ftDateTime, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftDateTime, fdtDateTime, 0);
}

bool CActivityRegistry::RecordSignIn(const char* user)
{
    if (!CheckSQLTable())
        return false;
    const std::string database = m_db.EscapeSQLString(GetDatabaseName());
    if (RowLoad(strfmt("reg_db='%s'", database.c_str()))) {
        if (!RowModifyLoaded())
            return false;
        // A stored count of 7 becomes 8. The user in reg_1st is left alone here, so it keeps
        // naming whoever signed in first.
        Set("reg_count", GetInt("reg_count") + 1);
    } else {
        if (!RowAdd())
            return false;
        Set("reg_1st", user);
        Set("reg_db", GetDatabaseName());
        Set("reg_count", 1);
    }
    Set("reg_addr", (std::string(cgiGetInfo(2)) + " " + cgiGetInfo(1)).c_str());
    // Set on both paths: after a first sign-in, reg_1st and reg_last hold the same user.
    Set("reg_last", user);
    return RowSave();
}
