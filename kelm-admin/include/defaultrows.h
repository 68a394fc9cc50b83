#pragma once
// Table classes as the administration program creates and updates them: their table hooks seed the
// default rows of a new table (OnCreateTable) or repair the columns an update adds (OnModifyTable).
// A hook that answers false makes the table check drop the new table again, so that the next check
// creates it anew. Also the default user parameters that every creation and update adds.

#include "addresses.h"
#include "couriers.h"
#include "currencies.h"
#include "dataimport.h"
#include "dochead.h"
#include "docitems.h"
#include "entactions.h"
#include "entities.h"
#include "paytypes.h"
#include "prices.h"
#include "recattributes.h"
#include "serialnumbers.h"
#include "stockmoves.h"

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

// Example rows of the courier configurations; the hooks answer true whatever the save gives.
class CAdminShippingConfigCHRONO : public CShippingConfigCHRONO {
public:
    using CShippingConfigCHRONO::CShippingConfigCHRONO;
    bool OnCreateTable() override;
};
class CAdminShippingConfigCTT : public CShippingConfigCTT {
public:
    using CShippingConfigCTT::CShippingConfigCTT;
    bool OnCreateTable() override;
};
class CAdminShippingConfigDHL : public CShippingConfigDHL {
public:
    using CShippingConfigDHL::CShippingConfigDHL;
    bool OnCreateTable() override;
};

// ent_types: the sixteen entity types, their titles stored as keys; an update changes nothing.
class CAdminEntityTypes : public CEntityTypes {
public:
    using CEntityTypes::CEntityTypes;
    bool OnCreateTable() override;
    void OnModifyTable(StringArray&, StringArray&) override {}
};

// ent_cnt_pos: six contact positions.
class CAdminContactPosition : public CContactPosition {
public:
    using CContactPosition::CContactPosition;
    bool OnCreateTable() override;
};

// The nine CRM action types, numbered by the table's running number.
class CAdminActionTypes : public CActionTypes {
public:
    using CActionTypes::CActionTypes;
    bool OnCreateTable() override;
};

// The debt ages 30, 60 and 90 days.
class CAdminDebtAges : public CDebtAges {
public:
    using CDebtAges::CDebtAges;
    bool OnCreateTable() override;
};

// sys_text: the overdue-payment letter "PR" in six languages; true whatever the saves give.
class CAdminTextBlock : public CTextBlock {
public:
    using CTextBlock::CTextBlock;
    bool OnCreateTable() override;
};

// stk_sn_mov: its three indexes by entity type.
class CAdminStockSNMove : public CStockSNMove {
public:
    using CStockSNMove::CStockSNMove;
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;
};

// The main store.
class CAdminWarehouseFile : public CWarehouseFile {
public:
    using CWarehouseFile::CWarehouseFile;
    bool OnCreateTable() override;
};

// sys_attrs: thirteen record attributes of customers, suppliers and articles.
class CAdminRecordAttributes : public CRecordAttributes {
public:
    using CRecordAttributes::CRecordAttributes;
    bool OnCreateTable() override;
};

// The general price list in the base currency; true whatever the save gives.
class CAdminItemPriceList : public CItemPriceList {
public:
    using CItemPriceList::CItemPriceList;
    bool OnCreateTable() override;
};

// sys_imp: a column imp_ety or imp_mod just added gets 'c' or 'C' on every layout.
class CAdminDataImportFile : public CDataImportFile {
public:
    using CDataImportFile::CDataImportFile;
    void OnModifyTable(StringArray& dropped, StringArray& added) override;
};

// doc_<x>_dit: the base indexes, then the index of origin lines (dit_org, dit_dhd).
class CAdminDocItems : public CDocItems {
public:
    using CDocItems::CDocItems;
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;
};

// Adds the sys_params row (type "usr", the label translated) when none of that name exists.
bool AddUserParam(const char* name, const char* value, const char* labelKey);
// The fifteen default user parameters, in order; a second run changes nothing.
bool AddDefaultUserParams();
