// stk_det, the terms of an article at a supplier, and the usage test of an article.

#include "articles.h"

#include "column_name.h"
#include "doc_fields.h"
#include "entactions.h"
#include "table_probe.h"

#include "mydb.h"

#include <cstring>
#include <string>

namespace {

using columnname::Is;

}  // namespace

// ---- stk_det ----------------------------------------------------------------------------------------------

CArticleDetails::CArticleDetails(CKelmModule* module) : CKelmForm(module)
{
    // The article screens maintain these rows themselves.
    SetNoListCommands(true);
    NoAdd();
    NoView();
    NoDelete();
    NoModify();
    SetUserLog(false);

    const unsigned code = (20u << 16) | 80u;   // 80 characters shown 20 wide
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "det_kit", ftDropDown, fdtLong, 0, "_sArticle", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0, "det_ety", ftHidden, fdtChar, 1, "_sEnt_Type", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x51000, "det_ent", ftDropDown, fdtLong, 0, "_sSupplier", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x51000, "det_kit_id", ftText, fdtChar, code, "_sSupplier_Code");
    AddCol(0, 0x51000, "det_unit", ftText, fdtChar, 15, "_sUnit");
    AddCol(0, 0x71000, "det_up", ftUnitPrice, fdtUnitPrice, 0, "_sPrice");
    // The three discounts are unit-price columns (five decimals), not percentages.
    AddCol(0, 0x71000, "det_dsc1", ftUnitPrice, fdtUnitPrice, 0, "_sDiscount");
    AddCol(0, 0x71000, "det_dsc2", ftUnitPrice, fdtUnitPrice, 0, "_sDisc_2");
    AddCol(0, 0x71000, "det_dsc3", ftUnitPrice, fdtUnitPrice, 0, "_sDisc_3");
    AddCol(0, 0x71000, "det_upnet", ftUnitPrice, fdtUnitPrice, 0, "_sNet_Price");
    AddCol(0, 0x71000, "det_upmin", ftUnitPrice, fdtUnitPrice, 0, "_sMin_Price");
    AddCol(0, 0x71000, "det_upmax", ftUnitPrice, fdtUnitPrice, 0, "_sMax_Price");
    AddCol(0, 0x71000, "det_uplast", ftUnitPrice, fdtUnitPrice, 0, "_sLast_Price");
    AddCol(0, 0x31000, "det_obs", ftText, fdtChar, 40, "_sNotes");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

bool CArticleDetails::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "det_kit")) {
        FillOptions(options, "SELECT rfi, kit_id FROM stk_item WHERE kit_type='R' ORDER BY kit_id");
        options.m_sSelected = GetStr("det_kit");
        return true;
    }
    if (Is(name, "det_ent")) {
        HandleEntityOptions(options, etSupplier, "rfi", static_cast<unsigned long>(GetInt("det_ent")),
                            IsEditable("det_ent"), false);
        return true;
    }
    return false;
}

void CArticleDetails::GetData(det_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = static_cast<unsigned long>(GetLong(*this, "rfi"));
    r.det_kit = GetLong(*this, "det_kit");
    CopyText(*this, "det_ety", r.det_ety);
    r.det_ent = GetLong(*this, "det_ent");
    CopyText(*this, "det_kit_id", r.det_kit_id);
    CopyText(*this, "det_unit", r.det_unit);
    r.det_up = GetDecimal(*this, "det_up");
    r.det_dsc1 = GetDecimal(*this, "det_dsc1");
    r.det_dsc2 = GetDecimal(*this, "det_dsc2");
    r.det_dsc3 = GetDecimal(*this, "det_dsc3");
    r.det_upnet = GetDecimal(*this, "det_upnet");
    r.det_upmin = GetDecimal(*this, "det_upmin");
    r.det_upmax = GetDecimal(*this, "det_upmax");
    r.det_uplast = GetDecimal(*this, "det_uplast");
    CopyText(*this, "det_obs", r.det_obs);
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

bool CArticleDetails::SetData(const det_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("det_kit", r.det_kit);
    ok &= Set("det_ety", r.det_ety);
    ok &= Set("det_ent", r.det_ent);
    ok &= Set("det_kit_id", r.det_kit_id);
    ok &= Set("det_unit", r.det_unit);
    ok &= Set("det_up", r.det_up);
    ok &= Set("det_dsc1", r.det_dsc1);
    ok &= Set("det_dsc2", r.det_dsc2);
    ok &= Set("det_dsc3", r.det_dsc3);
    ok &= Set("det_upnet", r.det_upnet);
    ok &= Set("det_upmin", r.det_upmin);
    ok &= Set("det_upmax", r.det_upmax);
    ok &= Set("det_uplast", r.det_uplast);
    ok &= Set("det_obs", r.det_obs);
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    ok &= Set("dt_modified", r.dt_modified.GetDateTime());
    return ok;
}

// ---- Usage of an article ------------------------------------------------------------------------------------

bool ItemHasTransactions(char lineType, unsigned long article)
{
    CMyDB own;
    const std::string type = own.EscapeSQLTextData(std::string(1, lineType).c_str());
    if (probe::TableThere(&own, "stk_mov") &&
        own.ExistAny("stk_mov WHERE kmv_dit_type='%s' AND kmv_kit=%lu", type.c_str(), article))
        return true;

    for (char letter : {'c', 's', 'a'}) {
        const std::string lines = std::string("doc_") + letter + "_dit";
        const std::string heads = std::string("doc_") + letter + "_dhd";
        if (!probe::TableThere(&own, lines.c_str()))
            continue;
        // A line counts unless its head is a temporary document; a line whose head cannot be found
        // counts too.
        bool used;
        if (probe::TableThere(&own, heads.c_str()))
            used = own.ExistAny("%s LEFT JOIN %s ON %s.rfi=dit_dhd WHERE dit_type='%s' AND dit_itm=%lu AND "
                                "(%s.rfi IS NULL OR dhd_s_tmp IS NULL OR dhd_s_tmp<>'1')",
                                lines.c_str(), heads.c_str(), heads.c_str(), type.c_str(), article, heads.c_str());
        else
            used = own.ExistAny("%s WHERE dit_type='%s' AND dit_itm=%lu", lines.c_str(), type.c_str(), article);
        if (used)
            return true;
    }
    return false;
}
