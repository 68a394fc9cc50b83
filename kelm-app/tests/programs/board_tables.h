#pragma once
// The tables the company-wide pages read besides the documents and parties of app_world: contracts,
// leads, discount categories (the article search names them) and the debt ages of the figures.

#include "entitylead.h"

#include "discounts.h"
#include "paytypes.h"
#include "services.h"

#include <cstdio>
#include <memory>
#include <vector>

inline bool LayOutBoardTables()
{
    std::vector<std::unique_ptr<CKelmTable>> tables;
    tables.push_back(std::make_unique<CContractFile>());
    tables.push_back(std::make_unique<CEntityLead>());
    tables.push_back(std::make_unique<CDscCat>());
    tables.push_back(std::make_unique<CDebtAges>());
    for (auto& table : tables)
        if (!table->CheckSQLTable()) {
            std::fprintf(stderr, "table %s could not be laid out\n", table->TableName());
            return false;
        }
    return true;
}
