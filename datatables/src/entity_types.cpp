// ent_types (per language and letter: titles and the counter of entity codes) and ent_<t>_cls (the
// classes of entities).

#include "entities.h"

#include "entity_rows.h"
#include "table_probe.h"

#include "mydb.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

// ---- ent_types -------------------------------------------------------------------------------------------

CEntityTypes::CEntityTypes(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // Shares unique index 2 with ety_ent, so a language and a letter together name at most one
    // row; SelectType relies on that pair.
    AddCol(0, 0, "ety_lang", ftHidden, fdtChar, 5, "_sLanguage", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "ety_ent", ftHidden, fdtChar, 1, "_sEnt_Type", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "ety_title", ftText, fdtChar, 20, "_sTitle_Plural");
    AddCol(0, kDispFlagsDefaultList, "ety_title_s", ftText, fdtChar, 20, "_sTitle_Singular");
    AddCol(0, 0, "ety_descr", ftTextArea, fdtText, 4096, "_sDescription");
    AddCol(0, 0, "ety_last", ftText, fdtChar, 15, "_sLast_ID");
    // The rows are made by the code generator, one per language and letter.
    NoAdd();
    NoDelete();
    SetUserLog(false);
}

bool CEntityTypes::OnRowModify()
{
    // The language is half of the key SelectType searches by; changing it would detach the row
    // from its language.
    SetReadonly("ety_lang", true);
    return true;
}

// Loads the titles row of one letter in the document language into this form. False means no
// letter was given, the query could not be set up or no row was loaded. Both filters are still set
// on return.
bool CEntityTypes::SelectType(EntTypeEnum letter)
{
    if (letter == etNone || !RSDeclare(__FILE__, __LINE__))
        return false;
    SetFilter("ety_lang", GetDocLangID());
    SetFilterCh("ety_ent", entrows::Letter(letter));
    return RowLoad(__FILE__, __LINE__);
}

// All the work is done in the constructor: the caller's options receive the letter as value and
// the singular title as label. The query has no ORDER BY, so the order of the entries is not
// fixed.
CEntTypeHelper::CEntTypeHelper(COptions& options)
{
    CMyDB own;
    std::string query = "SELECT ety_ent, ety_title_s FROM ent_types WHERE ety_lang='" +
                        probe::Escaped(&own, GetDocLangID()) + "'";
    FillOptions2(&own, options, query.c_str());
}

// ---- ent_<t>_cls -----------------------------------------------------------------------------------------

CEntityClasses::CEntityClasses(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "ent", "cls", letter)
{
    SetEntity(letter);
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kDispFlagsDefaultList, "cls_id", ftText, fdtChar, kEntityClassCodeWidth, "_sClass_ID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, "cls_descr", ftText, fdtChar, 40, "_sDescription");
    AddCol(0, 0, "cls_obs", ftTextArea, fdtText, 2000, "_sComments");
    AddCol(0, 0, "cls_taxes", ftDropDown, fdtChar, 1, "_sSales_Taxes");
    // OnRowAdd sorts by this flag downwards, then by code: with A at 0 and B at 1, a new entity
    // gets B; with both at 0 it gets A.
    AddCol(0, kDispFlagsDefaultList, "cls_s_dft", ftCheckBox, fdtChar, 1, "_sDefault");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    SetUserLog(true);
}

// The keys are what cls_taxes stores, so each must fit its single character. False tells the
// caller that the column has no list here.
bool CEntityClasses::OnAddOptions(const char* name, COptions& options)
{
    if (!name || std::strcmp(name, "cls_taxes") != 0)
        return false;
    options.Add("0", "_sDo_not_apply");
    options.Add("1", "_sDefault_Tax");
    options.Add("2", "_sVAT_Cash_Accounting");
    return true;
}

// Loads the class the entity names into this form, which must be built for the entity's letter,
// since the two are not compared here.
bool CEntityClasses::LoadClass(CEntityFile& entity)
{
    std::string id = entity.GetStr("ent_clss");
    if (id.empty() || !RSDeclare(__FILE__, __LINE__))
        return false;
    SetFilter("cls_id", id.c_str());
    if (RowLoad(__FILE__, __LINE__))
        return true;
    // A class that does not exist and a failed query both come this way, and the caller gets false
    // for either.
    if (CMyDB* db = GetDatabase())
        db->CheckError(__FILE__, __LINE__);
    return false;
}
