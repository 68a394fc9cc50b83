// stk_det, the terms of an article at a supplier, and the usage test of an article.

#include "articles.h"

#include "record_binding.h"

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

namespace {

// The columns of the table and the members of det_stru that carry them.
constexpr recbind::Column<det_stru> kArticleDetailColumns[] = {
    recbind::Col<&det_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&det_stru::det_kit>("det_kit", ftDropDown, fdtLong, 0, "_sArticle").Index(ixUnique | 2),
    recbind::Col<&det_stru::det_ety>("det_ety", ftHidden, fdtChar, 1, "_sEnt_Type").Index(ixUnique | 2),
    recbind::Col<&det_stru::det_ent>("det_ent", ftDropDown, fdtLong, 0, "_sSupplier", dfExplicit | dfView | dfList).Index(ixUnique | 2),
    recbind::Col<&det_stru::det_kit_id>("det_kit_id", ftText, fdtChar, (20u << 16) | 80u,   // 80 characters shown 20 wide
                                             "_sSupplier_Code", dfExplicit | dfView | dfList),
    recbind::Col<&det_stru::det_unit>("det_unit", ftText, fdtChar, 15, "_sUnit", dfExplicit | dfView | dfList),
    recbind::Col<&det_stru::det_up>("det_up", ftUnitPrice, fdtUnitPrice, 0, "_sPrice", kDispFlagsDefaultList),
    // The three discounts are unit-price columns (five decimals), not percentages.
    recbind::Col<&det_stru::det_dsc1>("det_dsc1", ftUnitPrice, fdtUnitPrice, 0, "_sDiscount", kDispFlagsDefaultList),
    recbind::Col<&det_stru::det_dsc2>("det_dsc2", ftUnitPrice, fdtUnitPrice, 0, "_sDisc_2", kDispFlagsDefaultList),
    recbind::Col<&det_stru::det_dsc3>("det_dsc3", ftUnitPrice, fdtUnitPrice, 0, "_sDisc_3", kDispFlagsDefaultList),
    recbind::Col<&det_stru::det_upnet>("det_upnet", ftUnitPrice, fdtUnitPrice, 0, "_sNet_Price", kDispFlagsDefaultList),
    recbind::Col<&det_stru::det_upmin>("det_upmin", ftUnitPrice, fdtUnitPrice, 0, "_sMin_Price", kDispFlagsDefaultList),
    recbind::Col<&det_stru::det_upmax>("det_upmax", ftUnitPrice, fdtUnitPrice, 0, "_sMax_Price", kDispFlagsDefaultList),
    recbind::Col<&det_stru::det_uplast>("det_uplast", ftUnitPrice, fdtUnitPrice, 0, "_sLast_Price", kDispFlagsDefaultList),
    recbind::Col<&det_stru::det_obs>("det_obs", ftText, fdtChar, 40, "_sNotes", kDispFlagsDefault),
    recbind::Col<&det_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0),
    recbind::Col<&det_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0),
};

}  // namespace

// The columns come from the same table that GetData and SetData walk, so a column added there
// reaches the form, the read and the write together.
CArticleDetails::CArticleDetails(CKelmModule* module) : CKelmForm(module)
{
    // The article screens maintain these rows themselves.
    SetNoListCommands(true);
    NoAdd();
    NoView();
    NoDelete();
    NoModify();
    SetUserLog(false);
    recbind::Declare<det_stru>(*this, kArticleDetailColumns);
}

// Copies the form's columns into the record member by member, as kArticleDetailColumns pairs them.
void CArticleDetails::GetData(det_stru& record) { recbind::Read<det_stru>(*this, kArticleDetailColumns, record); }

// The reverse of GetData over the same pairs; the answer is that of the write.
bool CArticleDetails::SetData(const det_stru& record) { return recbind::Write<det_stru>(*this, kArticleDetailColumns, record); }

// True means the column's list was handled here; for another column the answer is false and the
// options stay untouched.
bool CArticleDetails::OnAddOptions(const char* name, COptions& options)
{
    // Only rows of type 'R' are offered. The key is the row number rfi, because det_kit is a
    // numeric column, while the user sees the code kit_id; the stored number is then marked as
    // selected.
    if (Is(name, "det_kit")) {
        FillOptions(options, "SELECT rfi, kit_id FROM stk_item WHERE kit_type='R' ORDER BY kit_id");
        options.m_sSelected = GetStr("det_kit");
        return true;
    }
    if (Is(name, "det_ent")) {
        // The supplier is keyed by rfi as well, and whether det_ent can be edited is passed on to
        // the shared entity list.
        HandleEntityOptions(options, etSupplier, "rfi", static_cast<unsigned long>(GetInt("det_ent")),
                            IsEditable("det_ent"), false);
        return true;
    }
    return false;
}

// ---- Usage of an article ------------------------------------------------------------------------------------

bool ItemHasTransactions(char lineType, unsigned long article)
{
    // The caller hands over no connection, so the table tests, the escaping and the queries all
    // run on this local one.
    CMyDB own;
    // Kept in a named string because the queries below use its pointer until the function returns.
    const std::string type = own.EscapeSQLTextData(std::string(1, lineType).c_str());
    // One stock movement settles the answer, and the document tables are then not read. The table
    // test stands first so that && skips the query where stk_mov is missing.
    if (probe::TableThere(&own, "stk_mov") &&
        own.ExistAny("stk_mov WHERE kmv_dit_type='%s' AND kmv_kit=%lu", type.c_str(), article))
        return true;

    // Each letter names a pair of tables: 'c' gives the lines doc_c_dit and the heads doc_c_dhd.
    // The first pair with a line that counts ends the search.
    for (char letter : {'c', 's', 'a'}) {
        const std::string lines = std::string("doc_") + letter + "_dit";
        const std::string heads = std::string("doc_") + letter + "_dhd";
        if (!probe::TableThere(&own, lines.c_str()))
            continue;
        // A line counts unless its head is a temporary document; a line whose head cannot be found
        // counts too.
        bool used;
        // The LEFT JOIN keeps a line without a head, whose joined rfi is then NULL. The separate
        // test of dhd_s_tmp for NULL is needed because NULL<>'1' is not true in SQL and would drop
        // the line. So a head with '0' or NULL counts, and one with '1' does not. Without a heads
        // table no line can be told to be temporary, so the other branch counts them all.
        if (probe::TableThere(&own, heads.c_str()))
            used = own.ExistAny("%s LEFT JOIN %s ON %s.rfi=dit_dhd WHERE dit_type='%s' AND dit_itm=%lu AND "
                                "(%s.rfi IS NULL OR dhd_s_tmp IS NULL OR dhd_s_tmp<>'1')",
                                lines.c_str(), heads.c_str(), heads.c_str(), type.c_str(), article, heads.c_str());
        else
            used = own.ExistAny("%s WHERE dit_type='%s' AND dit_itm=%lu", lines.c_str(), type.c_str(), article);
        // A miss only moves on to the next letter; the answer false has to wait until the three
        // pairs were tried.
        if (used)
            return true;
    }
    // Tables that do not exist add nothing, so a database with none of them answers false.
    return false;
}
