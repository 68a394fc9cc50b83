// kelm-seed: the tests' and the benchmark's small company to sign in to. It is no installation's company
// (scripts/run makes a whole one through the administration's creation road, scripts/lib/install.sh):
// it lays out only what a sign-in and the request road read, and marks it current so that those
// programs run over it without an upgrade. Run from the command line with the installation's settings in the
// environment (KELM_DB_HOST, KELM_DB_PORT, KELM_DB_USER, KELM_DB_PW, KELM_DB_NAME). A company
// database that already holds its company row is left as it is.
//
// It lays out the tables a request and a sign-in use through their table classes (the document and
// party tables come with the administration program's creation), makes company row 1 with the
// database version, the base currency EUR and a default sales tax of 23%, an administrator privilege
// profile (row 1, the profile of the first user that the first sign-in makes from KELM_DEFAULT_PW),
// and the resources database with its strings table and sys_activity. Seeds of one server run one
// at a time.
#include "appshell.h"
#include "cashjournal.h"

#include "currencies.h"
#include "entactions.h"
#include "params.h"
#include "pos.h"
#include "stockmoves.h"
#include "systables.h"
#include "systables2.h"
#include "taxes.h"

#include "company.h"

#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The module letters of the privilege profile's columns, and the operations of each.
const char* const kModuleLetters = "casbvopgmnwhkfeixl4rdjq6";
const char* const kOperations = "vaed";

bool OpenOrCreate(CMyDB& db, const char* name)
{
    if (db.OpenDatabase())
        return true;
    ClearErrors();
    return db.CreateDatabase(name) && db.OpenDatabase();
}

bool LayOutTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    // The log and the parameters first: the checks of the others write there.
    tables.push_back(std::make_unique<CSysLog>());
    tables.push_back(std::make_unique<CSysParams>());
    tables.push_back(std::make_unique<CSysSID>());
    tables.push_back(std::make_unique<CSysKeys>());
    tables.push_back(std::make_unique<CSysBatch>());
    tables.push_back(std::make_unique<CSysUserProfile>());
    tables.push_back(std::make_unique<CSysCompProfile>());
    tables.push_back(std::make_unique<CSysRelations>());
    tables.push_back(std::make_unique<CSysUserFile>());
    tables.push_back(std::make_unique<CSysLanguages>());
    tables.push_back(std::make_unique<CSysCompany>());
    tables.push_back(std::make_unique<CSysCurrency>());
    tables.push_back(std::make_unique<CSysExchange>());
    tables.push_back(std::make_unique<CTaxes>());
    tables.push_back(std::make_unique<CWarehouseFile>());
    tables.push_back(std::make_unique<CPOSLocation>());
    tables.push_back(std::make_unique<CPOSWorkstation>());
    // What the main program reads on every page: the personal menu links and the users' tasks.
    tables.push_back(std::make_unique<CSysMenu>());
    tables.push_back(std::make_unique<CEntityAction>());
    tables.push_back(std::make_unique<CPOSJournal>());
    tables.push_back(std::make_unique<CPOSJournalEntry>());
    for (auto& table : tables)
        if (!table->CheckSQLTable()) {
            std::fprintf(stderr, "kelm-seed: table %s could not be laid out\n", table->TableName());
            return false;
        }
    return true;
}

// The privilege profiles and their denied items (their table classes come with the administration
// program): row 1 may do everything.
bool AdministratorProfile(CMyDB& db)
{
    std::string columns = "rfi INT AUTO_INCREMENT PRIMARY KEY, pri_priv CHAR(20), pri_obs BLOB, p_admin CHAR(1), "
                          "p_gscope CHAR(1)";
    std::string names = "pri_priv, p_admin, p_gscope", values = "'Administrator', '1', '1'";
    for (const char* module = kModuleLetters; *module; ++module)
        for (const char* operation = kOperations; *operation; ++operation) {
            std::string column = std::string("p_") + *module + "_" + *operation;
            columns += ", " + column + " CHAR(1)";
            names += ", " + column;
            values += ", '1'";
        }
    columns += ", var_data BLOB, dt_created DATETIME, dt_modified DATETIME";
    // Beside them, the items (a series, a warehouse ...) a profile is denied, which every check of
    // an item's privilege reads.
    return db.ExecuteString("CREATE TABLE IF NOT EXISTS sys_priv (" + columns + ")") &&
           db.Execute("CREATE TABLE IF NOT EXISTS sys_priv_items (rfi INT AUTO_INCREMENT PRIMARY KEY, prit_priv INT, "
                      "prit_type CHAR(1), prit_item INT, prit_id CHAR(20), prit_deny CHAR(1))") &&
           (db.ExistAny("sys_priv WHERE rfi=1") ||
            db.ExecuteString("INSERT INTO sys_priv (rfi, " + names + ") VALUES (1, " + values + ")"));
}

bool CompanyRows(CMyDB& db)
{
    CSysParams params;
    return db.Execute("INSERT INTO sys_company (rfi, cmp_name, cmp_cur, cmp_lang, cmp_s_salestax) "
                      "VALUES (1, 'Kelm Development', 'EUR', 'EN.US', '1')") &&
           params.SaveParam("VersionID", GetDBVersionID()) &&
           db.Execute("INSERT INTO sys_currencies (cur_id, cur_name, cur_cents, ndec_disp, ndec_calc, cur_dft) "
                      "VALUES ('EUR', 'Euro', 'cents', 2, 2, 1)") &&
           db.Execute("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', NULL, 1)") &&
           db.Execute("INSERT INTO doc_taxes (tax_id, tax, tax_dft, tax_code) VALUES ('23', 23, '1', 'NOR')");
}

// The strings table (empty: the texts are the keys made readable) and the sign-in activity.
bool ResourcesDatabase()
{
    CMyDB resources(GetResourcesDBName());
    return OpenOrCreate(resources, GetResourcesDBName()) && CSysResources().CheckSQLTable() &&
           CActivityRegistry().CheckSQLTable();
}

}  // namespace

int main()
{
    CMyDB company;
    if (!OpenOrCreate(company, GetDatabaseName())) {
        std::fprintf(stderr, "kelm-seed: the company database %s cannot be opened or created\n", GetDatabaseName());
        return 1;
    }
    SetDatabase(&company);
    // One seed at a time on a server: the resources database is shared by its companies.
    if (!company.Execute("DO GET_LOCK('kelm-seed', 120)")) {
        std::fprintf(stderr, "kelm-seed: the company database %s cannot be locked\n", GetDatabaseName());
        SetDatabase(nullptr);
        return 1;
    }
    bool exists = company.TableExists("sys_company") && company.ExistAny("sys_company WHERE rfi=1");
    bool done = exists || (LayOutTables() && AdministratorProfile(company) && CompanyRows(company));
    done = done && ResourcesDatabase();
    // Void: the lock goes with the connection when the program ends.
    (void)company.Execute("DO RELEASE_LOCK('kelm-seed')");
    SetDatabase(nullptr);
    if (!done) {
        std::fprintf(stderr, "kelm-seed: the company database %s was not seeded\n", GetDatabaseName());
        return 1;
    }
    std::printf("kelm-seed: company database %s %s\n", GetDatabaseName(), exists ? "exists" : "seeded");
    return 0;
}
