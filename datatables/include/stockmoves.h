#pragma once
// Stock movements, warehouses and the stock of each article in each warehouse.
//
// stk_mov        CStockMove      one row per quantity of an article that a document line moves
//                                into or out of stock; built by SetMovData from the line and its
//                                head, replayed by the stock reports
// stk_warehouse  CWarehouseFile  the warehouses
// stk_wh_stt     CWarehouseItem  one row per article and warehouse
//
// Three company switches say whether stock may go below zero and whether orders may exceed the
// stock. Each reads its column of the company record once per process and keeps the answer; the
// stock consistency check (IsIntegrityChecking) overrides them on every call.

#include "datetime.h"
#include "decimal.h"
#include "dochead.h"
#include "docitems.h"
#include "kelmform.h"
#include "kstring.h"

#include <string>

class CKelmModule;

// ---- stk_mov ----------------------------------------------------------------------------------------------
// One movement row, members in column order.
struct kmv_stru {
    long rfi;
    char kmv_dit_type[1 + 1];
    long kmv_kit;
    char kmv_kit_id[TextBytes(15)];
    char kmv_kit_descr[TextBytes(80)];
    long kmv_op1;
    char kmv_op1_id[TextBytes(20)];
    long kmv_op2;
    char kmv_op2_id[TextBytes(20)];
    long kmv_fam;
    long kmv_loc;
    char kmv_type[1 + 1];
    CMyDateTime kmv_dt;
    CMyDateTime kmv_dt_inv;
    long kmv_pri;
    char kmv_doctype[TextBytes(2)];
    char kmv_ety[1 + 1];
    long kmv_dit;
    long kmv_dhd;
    char kmv_ser[TextBytes(4)];
    char kmv_sqno[TextBytes(15)];
    char kmv_ref[TextBytes(40)];
    long kmv_ent;
    char kmv_ent_id[TextBytes(15)];
    long kmv_srep;
    long kmv_pos;
    long kmv_wrk;
    long kmv_prj;
    CDecimal kmv_qty;
    CDecimal kmv_uc;
    CDecimal kmv_up;
    CDecimal kmv_dsc1;
    CDecimal kmv_dsc2;
    CDecimal kmv_dsc3;
    CDecimal kmv_dsc;
    long kmv_bdg;
    char kmv_chk[1 + 1];
    char kmv_s_ood[1 + 1];
    CMyDateTime dt_created;
};

class CStockMove : public CKelmForm {
public:
    explicit CStockMove(CKelmModule* module = nullptr);
    CStockMove(const CStockMove& other);
    CStockMove& operator=(const CStockMove& other) = default;

    const char* ID() override { return "kmv"; }
    const char* TableName() override { return "stk_mov"; }
    const char* Title() override { return "_sStock_Moves"; }
    const char* TitleSingular() override { return "_sStock_Move"; }
    const char* ClassName() override { return "CStockMove"; }

    // The indexes ix_stk_mov_kmv_ent, ix_stk_mov_kmv_fam and ix_stk_mov_kmv_dt_inv.
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;

    void GetData(kmv_stru& record);                   // zeroes the record, then copies the row
    bool SetData(const kmv_stru& record);             // every member back into its column

    // Fills the current row (just added, or loaded for modification) from a saved document line and
    // its head; the caller saves it. False, writing nothing, when an article movement has no
    // article or the price cannot be converted to the base currency (then "_eCurrency_check_failed"
    // and ". " are appended to `message` when given).
    bool SetMovData(const dit_stru& line, const dhd_stru& head, std::string* message = nullptr);
};

// ---- stk_warehouse ----------------------------------------------------------------------------------------
// One warehouse row. The member order differs from the column order: the address lines come before
// the phone numbers.
struct kwh_stru {
    long rfi;
    char kwh_id[TextBytes(15)];
    char kwh_descr[TextBytes(40)];
    char kwh_1[TextBytes(40)];
    char kwh_2[TextBytes(40)];
    char kwh_3[TextBytes(40)];
    char kwh_4[TextBytes(20)];
    char kwh_phone[TextBytes(20)];
    char kwh_ext[TextBytes(10)];
    char kwh_fax[TextBytes(20)];
    char kwh_email[TextBytes(40)];
    char kwh_obs[800 + 1];
    char kwh_s_ood[1 + 1];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

class CWarehouseFile : public CKelmForm {
public:
    explicit CWarehouseFile(CKelmModule* module = nullptr);
    CWarehouseFile(const CWarehouseFile& other);
    CWarehouseFile& operator=(const CWarehouseFile& other);

    const char* ID() override { return "kwh"; }
    const char* TableName() override { return "stk_warehouse"; }
    const char* Title() override { return "_sWarehouses"; }
    const char* TitleSingular() override { return "_sWarehouse"; }
    const char* ClassName() override { return "CWarehouseFile"; }

    void GetData(kwh_stru& record);
    bool SetData(const kwh_stru& record);

    bool OnRowSave() override;                        // confirms a pending new record code
    bool OnAddOptions(const char*, COptions&) override { return true; }   // no lists
    bool RowCanDelete() override;                     // not while it holds stock rows
    // The list shows the three address lines in the kwh_1 cell, one per line.
    bool OnListRowDrawFieldData(CCol* column) override;
};

// ---- stk_wh_stt -------------------------------------------------------------------------------------------
struct kwi_stru {
    long rfi;
    long kwi_kit;
    long kwi_kwh;
    CDecimal kwi_stock;
    CDecimal kwi_pnd_cc;
    CDecimal kwi_pnd_sc;
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

class CWarehouseItem : public CKelmForm {
public:
    explicit CWarehouseItem(CKelmModule* module = nullptr);
    CWarehouseItem(const CWarehouseItem& other);

    const char* ID() override { return "kwi"; }
    const char* TableName() override { return "stk_wh_stt"; }
    const char* Title() override { return "_sWarehousing"; }
    const char* ClassName() override { return "CWarehouseItem"; }

    void GetData(kwi_stru& record);
    bool SetData(const kwi_stru& record);

    // Refuses a row without article or warehouse; then confirms a pending new record code.
    bool OnRowSave() override;
};

// ---- Free functions ---------------------------------------------------------------------------------------
// The first warehouse by row id (a connection of its own); 0 when there is none.
unsigned long GetDefaultWarehouse();

// Stock of an article may go below zero (cmp_s_neg_stock not 0; always while the consistency check
// runs).
bool GlobalRunoutAllowed();
// Stock of an article in one warehouse may go below zero (the same column and rule).
bool WarehouseRunoutAllowed();
// Customer orders may not exceed the stock (cmp_s_neg_orders is 0; never while the consistency
// check runs).
bool NoStockNoOrders();
// Forgets the three cached answers, so that the next calls read the company record again.
void ResetStockSwitches();
