#pragma once
// Table classes as the administration program creates and updates them: their table hooks seed the
// default rows of a new table (OnCreateTable) or repair the columns an update adds (OnModifyTable).
// A hook that answers false makes the table check drop the new table again, so that the next check
// creates it anew. Also the default user parameters that every creation and update adds.

#include "currencies.h"
#include "dochead.h"
#include "entities.h"
#include "paytypes.h"

#include "kstring.h"

// doc_pay_types: the six payment types; seeded again whenever the table is opened empty.
class CAdminPaymentTypes : public CPaymentTypes {
public:
    using CPaymentTypes::CPaymentTypes;
    bool OnCreateTable() override;
    bool OnRSOpen() override;
};
// Adds the six payment types through the table object given; false (kind 2, the table name) on
// the first failed row.
bool SeedPaymentTypes(CPaymentTypes& table);

// ent_<x>_cls: the classes NAT, VOC and INTL, each only when no class of that code exists.
class CAdminEntityClasses : public CEntityClasses {
public:
    using CEntityClasses::CEntityClasses;
    bool OnCreateTable() override;
};

// sys_currencies: seven currencies with their rates and the parameter "ndec_max" 5; the seed is
// saved without the currency screen's checks. Symbols are written in the installation's
// character set.
class CAdminSysCurrency : public CSysCurrency {
public:
    using CSysCurrency::CSysCurrency;
    bool OnCreateTable() override;
    bool OnRowSave() override { return true; }
};

// sys_cur_exchange: nothing (the currencies write the rates).
class CAdminSysExchange : public CSysExchange {
public:
    using CSysExchange::CSysExchange;
    bool OnCreateTable() override { return true; }
};

// doc_<x>_dhd: a column dhd_ok just added is 0 on every header; when that fails the structure
// check is marked as failed (the fatal-error flag).
class CAdminDocHead : public CDocHead {
public:
    using CDocHead::CDocHead;
    void OnModifyTable(StringArray& dropped, StringArray& added) override;
};

// Adds the sys_params row (type "usr", the label translated) when none of that name exists.
bool AddUserParam(const char* name, const char* value, const char* labelKey);
// The fifteen default user parameters, in order; a second run changes nothing.
bool AddDefaultUserParams();
