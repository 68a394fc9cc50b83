// doc_types: one row per document kind and language.

#include "doctypes.h"

// Declares the columns of a form whose rows can be edited but neither added nor deleted. The
// constructor sets these limits and the columns, OnAddOptions supplies the choices of the
// drop-down column, and OnRowModify locks two of the identifying columns while a row is edited.
CDocumentTypes::CDocumentTypes(CKelmModule* module) : CKelmForm(module)
{
    // The rows are rebuilt from the catalogue by the administration program, never added by hand.
    NoAdd();
    NoDelete();

    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // Index 2 spans dty_id, dty_lang and dty_ent, so only the three together must be unique: the
    // same id may return in another language or for another entity.
    AddCol(1, kDispFlagsDefaultList, "dty_id", ftText, fdtChar, 4, "_sType", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, 0, "dty_lang", ftHidden, fdtChar, 5, "_sLanguage", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, dfExplicit | dfView, "dty_docfam", ftDropDown, fdtChar, 1, "_sSection");
    AddCol(1, 0, "dty_mod", ftHidden, fdtChar, 1);
    AddCol(1, 0, "dty_doc", ftHidden, fdtChar, 1, "_sDoc_Code");
    AddCol(1, 0, "dty_ent", ftHidden, fdtChar, 1, "_sEnt_Type", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefault, "dty_typcod", ftText, fdtChar, 2, "_sType_Code");
    AddCol(1, kDispFlagsDefaultList, "dty_title", ftText, fdtChar, 30, "_sDesignation");
    AddCol(0, kDispFlagsDefaultList, "dty_descr", ftTextArea, fdtText, 1023, "_sDescription");
    AddCol(0, kDispFlagsDefault, "dty_numd", ftCheckBox, fdtChar, 1, "_sNumbered");
    AddCol(0, kDispFlagsDefault, "dty_c_mov", ftHidden, fdtChar, 1, "_sMoves_Stock");
    AddCol(0, kDispFlagsDefault, "dty_c_mnu_u", ftCheckBox, fdtChar, 1, "_sUser_Menu");
    AddCol(0, kDispFlagsDefault, "dty_c_mnu_e", ftCheckBox, fdtChar, 1, "_sEntity_Menu");
    AddCol(0, kDispFlagsDefault, "dty_o_sel", ftSmallInt, fdtShort, 0, "_sSelection_Order");
    AddCol(0, kDispFlagsDefault, "dty_o_lst", ftSmallInt, fdtShort, 0, "_sListing_Order");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

bool CDocumentTypes::OnAddOptions(const char* name, COptions& options)
{
    // The null test must come first, because a std::string cannot be built from a null pointer.
    if (name && std::string(name) == "dty_docfam") {
        LoadDocFamilyOptions(options);
        return true;
    }
    // False tells the caller that no options were added for this column.
    return false;
}

bool CDocumentTypes::OnRowModify()
{
    // Both columns belong to unique index 2, so an edit cannot turn the row into another type or
    // language.
    SetReadonly("dty_lang", true);
    SetReadonly("dty_id", true);
    return true;
}

unsigned CDocumentTypes::OnRSFetch(bool fetched) { return fetched ? 1 : 0; }
