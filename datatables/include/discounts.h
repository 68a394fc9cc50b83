#pragma once
// The discount grid: rows are the discount groups of one entity letter, columns the discount
// categories shared by all letters, and each cell the discounts an entity of the group gets on an
// article of the category.
//
// dsc_cat       CDscCat   categories (articles name one)
// dsc_<t>_dgr   CDscGrp   groups of the letter (ent_dsctab of an entity names one, 0 = none)
// dsc_<t>_dsc   CDscItem  cells: dsc_ety, dsc_dgr (group rfi), dsc_dct (category rfi)
//
// Letters with a grid: 'c', 's' and 'r'. A category in use by any cell, or a group named by any
// entity, cannot be deleted; deleting one removes its cells.

#include "datetime.h"
#include "decimal.h"
#include "kelmform.h"
#include "kstring.h"

#include <cstdint>

class CHtml;
class CKelmModule;

struct dct_stru {
    uint32_t rfi;
    char dct_id[TextBytes(15)];
    char dct_title[TextBytes(40)];
    char dct_obs[1000 + 1];
    char dct_s_c[1 + 1];
    char dct_s_s[1 + 1];
    char dct_s_r[1 + 1];
    char dct_s_off[1 + 1];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

// The width of dgr_id; a code of digits is stored right-aligned.
constexpr int kDiscountGroupCodeWidth = 15;

struct dgr_stru {
    uint32_t rfi;
    char dgr_id[TextBytes(kDiscountGroupCodeWidth)];
    char dgr_title[TextBytes(40)];
    char dgr_obs[1000 + 1];
    char dgr_s_off[1 + 1];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

struct dsc_stru {
    uint32_t rfi;
    char dsc_ety[1 + 1];
    int32_t dsc_dgr;
    int32_t dsc_dct;
    CDecimal dsc_qty;
    char dsc_s_amt[1 + 1];
    char dsc_amt[1 + 1];
    CDecimal dsc_dsc;
    CDecimal dsc_dsc2;
    CDecimal dsc_dsc3;
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

// ---- dsc_cat -----------------------------------------------------------------------------------------------
class CDscCat : public CKelmForm {
public:
    explicit CDscCat(CKelmModule* module = nullptr);

    const char* ID() override { return "dct"; }
    const char* TableName() override { return "dsc_cat"; }
    const char* ClassName() override { return "CDscCat"; }
    const char* Title() override { return "_sDiscount_Categories"; }

    bool RowCanDelete() override;                     // not while a cell of any letter uses it
    void OnRowFinish(bool saved) override;            // a deletion removes its cells
    void OnAfterListRow(CHtml* html) override;        // cell counts "c / s / r"

    void GetData(dct_stru& record);
    void SetData(const dct_stru& record);             // no save
};

// ---- dsc_<t>_dgr -------------------------------------------------------------------------------------------
class CDscGrp : public CEntForm {
public:
    CDscGrp(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "dgr"; }
    const char* ClassName() override { return "CDscGrp"; }
    const char* Title() override { return "_sDiscount_Groups"; }

    bool RowCanDelete() override;                     // not while an entity of the letter names it
    void OnRowFinish(bool saved) override;            // a deletion removes its cells
    void OnAfterListRow(CHtml* html) override;        // the number of its cells

    void GetData(dgr_stru& record);
    void SetData(const dgr_stru& record);             // no save
};

// ---- dsc_<t>_dsc -------------------------------------------------------------------------------------------
class CDscItem : public CEntForm {
public:
    CDscItem(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "dsc"; }
    const char* ClassName() override { return "CDscItem"; }
    const char* Title() override { return "_sDisc."; }

    void GetData(dsc_stru& record);
    void SetData(const dsc_stru& record);             // no save
};

// The first discount of the cell (letter, group, category) into `result`; true when a cell was
// found. Without a cell (or on a failure) `result` keeps the caller's value and the answer is false.
bool CheckDiscountByCat(EntTypeEnum letter, unsigned long group, unsigned long category, CDecimal& result);
