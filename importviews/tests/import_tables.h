#pragma once
// The tables the customer, supplier and document importers write besides the document engine's
// world: import layouts, record attributes, sales representatives, entity classes, discount groups.
// Shared by the import tests and their test program.

#include "dataimport.h"

#include "discounts.h"
#include "recattributes.h"
#include "entities.h"
#include "addresses.h"

// False at the first table that cannot be made (the reason is in the error list).
inline bool CreateImportTables()
{
    bool ok = CDataImportFile().CheckSQLTable() && CDataImportItem().CheckSQLTable() &&
              CRecordAttributes(etCustomer, 0, 0).CheckSQLTable() && CDscGrp(nullptr, etCustomer).CheckSQLTable();
    for (EntTypeEnum letter : {etCustomer, etSupplier, etSalesRep})
        ok = ok && CEntityFile(nullptr, letter).CheckSQLTable() && CEntityAddr(nullptr, letter).CheckSQLTable() &&
             CEntityContact(nullptr, letter).CheckSQLTable() && CEntityClasses(nullptr, letter).CheckSQLTable();
    return ok;
}
