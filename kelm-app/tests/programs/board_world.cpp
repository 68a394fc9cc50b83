// board_world: lays out, after app_world, the tables the company-wide pages read besides the
// documents and parties: contracts, leads, discount categories (the article search names them) and
// the debt ages of the figures. Run like app_world, with the settings in the environment.

#include "entitylead.h"

#include "discounts.h"
#include "paytypes.h"
#include "services.h"

#include "mydb.h"
#include "sysconfig.h"

#include <cstdio>
#include <memory>
#include <vector>

int main()
{
    CMyDB company;
    if (!company.OpenDatabase()) {
        std::fprintf(stderr, "board_world: the company database %s cannot be opened\n", GetDatabaseName());
        return 1;
    }
    SetDatabase(&company);
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CContractFile>());
    tables.push_back(std::make_unique<CEntityLead>());
    tables.push_back(std::make_unique<CDscCat>());
    tables.push_back(std::make_unique<CDebtAges>());
    bool done = true;
    for (auto& table : tables)
        if (!table->CheckSQLTable()) {
            std::fprintf(stderr, "board_world: table %s could not be laid out\n", table->TableName());
            done = false;
        }
    SetDatabase(nullptr);
    return done ? 0 : 1;
}
