// The databases of the installation: the company database, the resources database and the object
// that resource lookups use.
#include "mydb.h"

#include "errors.h"
#include "sysconfig.h"

#include <mysql.h>

#include <cstring>
#include <string>

namespace {
std::string g_companyName;            // empty: not chosen yet
std::string g_resourcesName = "kelm50free";
CMyDB* g_stringsDB = nullptr;

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The installation may name its company database with KELM_DB_NAME; a name that could not be a
// database name is not used.
std::string ConfiguredCompanyName() {
    const char* setting = GetSysConfig("KELM_DB_NAME");
    if (!setting || !*setting) return "rorududaze";
    if (IsGoodDBName(setting)) return setting;
    TrackError(errProgram, "KELM_DB_NAME is not a valid database name: %s", setting);
    return "rorududaze";
}
}  // namespace

const char* GetDatabaseName() {
    if (g_companyName.empty()) g_companyName = ConfiguredCompanyName();
    return g_companyName.c_str();
}

void SetDatabaseName(const char* name) { g_companyName = name ? name : ""; }

const char* GetResourcesDBName() { return g_resourcesName.c_str(); }

void SetResourcesDBName(const char* name) { g_resourcesName = name ? name : ""; }

CMyDB* GetStringsDB() { return g_stringsDB; }

void SetStringsDB(CMyDB* database) { g_stringsDB = database; }

const char* GetResourcesTable() { return IsQuorinUTF8() ? "sys_res_utf8" : "sys_resources"; }

bool IsGoodDBName(const char* name) { return IsPlainSQLName(name) && std::strlen(name) <= 19; }

bool IsPlainSQLName(const char* name, bool qualified) {
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (!IsNameCharacter(*p) && !(qualified && *p == '.')) return false;
    return true;
}

const char* MySQLGetClientInfo() { return mysql_get_client_info(); }
