#pragma once
// The entity master file: customers ('c'), suppliers ('s'), sales representatives ('r') and
// leads ('i'), one table per letter.
//
// ent_<t>_ent   CEntityFile    the entity rows (record ent_stru)
// ent_<t>_cls   CEntityClasses the classes an entity belongs to
// ent_types     CEntityTypes   per language and letter: the type titles and the counter of codes
//
// Check boxes hold "1" or "0". A payment card keeps only its masked number (every digit but the
// last four replaced by "*") and never its check code. ent_bal is the running balance, changed
// only by UpdateBalance (one UPDATE in the database, so concurrent requests add up).

#include "datetime.h"
#include "decimal.h"
#include "kelmform.h"
#include "kstring.h"
#include "options.h"

#include <cstdint>
#include <string>

class CKelmModule;

// ---- ent_types ------------------------------------------------------------------------------------------
class CEntityTypes : public CKelmForm {
public:
    explicit CEntityTypes(CKelmModule* module = nullptr);

    const char* ID() override { return "ety"; }
    const char* TableName() override { return "ent_types"; }
    const char* Title() override { return "_sEntity_Types"; }
    const char* TitleSingular() override { return "_sEntity_Type"; }

    bool OnRowModify() override;                      // ety_lang becomes read-only

    // Loads the row of the document language and the letter. False for letter 0, a query that
    // cannot be declared, or no row.
    bool SelectType(EntTypeEnum letter);
};

// The entity letters as option list: key the letter, label the singular title in the document
// language.
class CEntTypeHelper {
public:
    explicit CEntTypeHelper(COptions& options);
};

// ---- The base of entities, addresses and contacts ----------------------------------------------------------
class CEntMasterForm : public CEntForm {
public:
    CEntMasterForm(CKelmModule* module, const char* prefix, EntTypeEnum letter);

    // Turns a table that is adding a row into one that modifies the existing row `id`: sets rfi and
    // the current row id, asks RowCanModify (false when it refuses), then switches adding and
    // deleting off and modifying on with the row marked as loaded.
    bool ModifyInsteadOfAdding(unsigned long id);
};

// ---- ent_<t>_cls ----------------------------------------------------------------------------------------
// The width of cls_id (and of the entity's ent_clss naming it); a code of digits is stored right-aligned.
constexpr int kEntityClassCodeWidth = 15;

class CEntityFile;

class CEntityClasses : public CEntForm {
public:
    CEntityClasses(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "cls"; }
    const char* Title() override { return "_sClasses"; }
    const char* TitleSingular() override { return "_sClass"; }

    // cls_taxes: "0" do not apply, "1" default tax, "2" VAT cash accounting. False for others.
    bool OnAddOptions(const char* name, COptions& options) override;

    // Loads the class named by the entity's ent_clss. False when it is empty or not found (a
    // pending database error is then reported).
    bool LoadClass(CEntityFile& entity);
};

// ---- ent_<t>_ent ----------------------------------------------------------------------------------------
// The width of ent_id: a code of digits is stored right-aligned in it (AdjustedCode), so whoever
// looks an entity up by a typed code makes that form with this width.
constexpr int kEntityCodeWidth = 15;

// One entity row. Members in column order, except ent_f_adv, which follows ent_f_go.
struct ent_stru {
    uint32_t rfi;
    char ent_id[TextBytes(kEntityCodeWidth)];
    char ent_name[TextBytes(40)];
    char ent_name2[TextBytes(40)];
    char ent_taxid[TextBytes(20)];
    char ent_clss[TextBytes(kEntityClassCodeWidth)];
    char ent_kword[TextBytes(20)];
    char ent_geo[TextBytes(20)];
    char ent_phone[TextBytes(20)];
    char ent_ext[TextBytes(10)];
    char ent_phone2[TextBytes(20)];
    char ent_mobile[TextBytes(20)];
    char ent_fax[TextBytes(20)];
    char ent_email[TextBytes(255)];
    CMyDateTime ent_email_dt;
    char ent_www[TextBytes(255)];
    char ent_cur[TextBytes(5)];
    char ent_kup[TextBytes(15)];
    char ent_s_crdlim[1 + 1];
    int16_t ent_crddays;
    CDecimal ent_crdlim;
    CMyDateTime ent_crd_dt;
    CDecimal ent_dsc;
    CMyDateTime ent_dsc_dt;
    char ent_cond[TextBytes(20)];
    char ent_payday[TextBytes(20)];
    int32_t ent_dsctab;
    char ent_ser_ord[TextBytes(4)];
    CDecimal ent_ord_min;
    CDecimal ent_shp_chg;
    CDecimal ent_bal;
    CDecimal ent_bal_ini;
    CMyDateTime ent_bal_dt;
    char ent_f_go[1 + 1];
    char ent_f_adv[1 + 1];
    char ent_f_dchq[1 + 1];
    char ent_f_tt[1 + 1];
    char ent_f_ele[1 + 1];
    char ent_f_cc[1 + 1];
    char ent_f_ccno[TextBytes(20)];
    CMyDateTime ent_f_ccexp;
    char ent_f_ccchk[TextBytes(10)];
    int32_t ent_rep;
    char ent_s_srep[1 + 1];
    int32_t ent_col;
    int32_t ent_bil_a;
    int32_t ent_shp_a;
    char ent_s_irs[1 + 1];
    CDecimal ent_irstax;
    CDecimal ent_co_tax;
    char ent_co_ref[TextBytes(30)];
    char ent_bnk_iban[TextBytes(30)];
    char ent_bnk_auth[TextBytes(30)];
    CMyDateTime ent_bnk_dt;
    char ent_edi_id[TextBytes(40)];
    char ent_s_blk[1 + 1];
    char ent_s_nrpt[1 + 1];
    char ent_s_lck[1 + 1];
    int32_t ent_imp;
    char ent_obs[32768 + 1];
    CMyDateTime dt_created;
    CMyDateTime dt_modified;
};

class CEntityFile : public CEntMasterForm {
public:
    CEntityFile(CKelmModule* module, EntTypeEnum letter);

    const char* ID() override { return "ent"; }
    const char* ClassName() override { return "CEntityFile"; }
    // The translated plural and singular titles of the letter (empty for an unknown letter),
    // worked out once and cached; ResetTitle forgets them.
    const char* Title() override;
    const char* TitleSingular() override;
    void ResetTitle();

    bool OnAddOptions(const char* name, COptions& options) override;
    // The index ix_ent_<t>_ent_ent_geo: the report criteria list the distinct areas. The index
    // ix_ent_<t>_ent_ent_name_id (name, code): the drop-downs of every entity by name read it alone,
    // in order, rather than every row and a sort. The indexes ix_ent_<t>_ent_ent_taxid, _ent_phone,
    // _ent_email and _ent_name2: the exact and beginning-of-name tries of a typed entity. For the
    // customers, ix_ent_c_ent_ent_email_phone_name (e-mail, phone, name): the lead form's
    // similar-records check reads it whole instead of the table.
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;
    // Defaults of a new entity: unblocked, the restricted user's price list and sales rep, the
    // next code of the letter (refused when none can be made) and the default class.
    bool OnRowAdd() override;
    // Before every insert or update: a new code when ent_id is empty, currency, balance and
    // balance-date defaults, blanks out of the tax id and phone numbers, the payment card in its
    // safe form, the restricted user's values.
    bool OnRowSave() override;
    // After a successful add the code becomes the last one issued for the letter.
    void OnRowFinish(bool saved) override;

    // Adds (or, with `subtract`, takes) the amount to ent_bal of the row in one UPDATE, and marks
    // the row out of date (ent_s_nrpt "1"); a row without a balance starts from 0. False, with
    // "UpdateBalance <table> #<id>" tracked.
    bool UpdateBalance(unsigned long id, bool subtract, CDecimal amount);

    void GetData(ent_stru& record);                   // zeroes the record (but ent_obs), copies the row
    void SetData(const ent_stru& record);             // every member into its column; no save

private:
    void ApplyRestrictedUserDefaults();
    std::string m_sTitle;
    std::string m_sTitleSingular;
};

// The untranslated resource key of one entity of the letter: 'r' "_sSales_Rep", 's' "_sSupplier",
// any other "_sCustomer".
const char* GetEntTitle(EntTypeEnum letter);

// The price lists (key and label kpl_id), the default first. A restricted user ("uprices" set)
// sees only that price list. `condition` is null ("1=1") or an SQL condition that the PROGRAM
// builds: never outside input.
void PriceListOptions(COptions& options, const char* condition);

// The text escaped for HTML and converted from Latin-1 to UTF-8. One process-wide text,
// overwritten by the next call.
const char* ConvertToUTF8(const char* text);
