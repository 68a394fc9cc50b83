// The discount grid: categories (dsc_cat), groups of one letter (dsc_<t>_dgr) and cells
// (dsc_<t>_dsc), with the cell lookup of document lines.

#include "discounts.h"

#include "record_binding.h"

#include "entity_rows.h"
#include "table_probe.h"

#include "cgi_output.h"
#include "htmltable.h"
#include "mydb.h"

#include <cstdlib>
#include <string>

namespace {

// Keeps the discount grid, in which a cell joins a group and a category by their row ids and holds
// up to three percentages. Categories are shared by all letters, while groups and cells have a
// table per letter. Constant column arrays drive the declaration, reading and writing of rows.
// RowCanDelete guards rows still in use, OnRowFinish removes the cells of a deleted row, and the
// list hooks add a cell count. Document lines get their discount through CheckDiscountByCat.
constexpr char kGridLetters[] = {'c', 's', 'r'};

// 's' gives "dsc_s_dsc". The first part must be a std::string, since adding a char to a plain
// literal would move the pointer instead of appending.
std::string CellTable(char letter) { return std::string("dsc_") + letter + "_dsc"; }

// The count of a "SELECT COUNT(*) ..." on a connection of its own (the list's result set is open on
// the usual one); false when the table is missing or the query fails.
bool CountOf(CMyDB& db, const std::string& table, const std::string& query, long& count)
{
    // The probe comes first, so a missing table is passed over without running a query that must
    // fail. On false the caller's count keeps its value.
    if (!probe::TableThere(&db, table.c_str()) || !db.Open("%s", query.c_str()))
        return false;
    bool fetched = db.Fetch();
    if (fetched)
        count = std::atol(db.GetColValue(1));
    // Closed before returning because CDscCat::OnAfterListRow runs several counts on the same
    // connection.
    db.Close();
    return fetched;
}

// The extra list cell: the text, or "&nbsp;" when there is none.
void WriteCountCell(CHtml* html, const std::string& text)
{
    html->CellBeginL();
    // Written as it stands, without HTML escaping: the callers build the text from digits and " /
    // " alone.
    cgiouts(text.empty() ? "&nbsp;" : text.c_str());
    html->CellEnd();
}

// The row id of the row that was just saved or deleted.
unsigned long RowIdOf(CKelmTable& table)
{
    // The current id comes first; the rfi column is the fallback when that id is 0.
    unsigned long id = table.GetCurrentRFI();
    return id != 0 ? id : static_cast<unsigned long>(table.GetInt("rfi"));
}

}  // namespace

// ---- dsc_cat -----------------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of dct_stru that carry them.
constexpr recbind::Column<dct_stru> kCategoryColumns[] = {
    recbind::Col<&dct_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&dct_stru::dct_id>("dct_id", ftText, fdtChar, 15, "_sDiscount_Category").Index(ixUnique | 2),
    recbind::Col<&dct_stru::dct_title>("dct_title", ftText, fdtChar, 40, "_sTitle", kDispFlagsDefaultList),
    recbind::Col<&dct_stru::dct_obs>("dct_obs", ftTextArea, fdtText, 1000, "_sComments", kDispFlagsDefault),
    recbind::Col<&dct_stru::dct_s_c>("dct_s_c", ftCheckBox, fdtChar, 1, "_sAvailable_for_Customers", kDispFlagsDefault),
    recbind::Col<&dct_stru::dct_s_s>("dct_s_s", ftCheckBox, fdtChar, 1, "_sAvailable_for_Suppliers", kDispFlagsDefault),
    recbind::Col<&dct_stru::dct_s_r>("dct_s_r", ftCheckBox, fdtChar, 1, "_sAvailable_for_Sales_Reps", dfExplicit),
    recbind::Col<&dct_stru::dct_s_off>("dct_s_off", ftCheckBox, fdtChar, 1, "_sDisabled", kDispFlagsDefault),
    recbind::Col<&dct_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
    recbind::Col<&dct_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
};

}  // namespace

CDscCat::CDscCat(CKelmModule* module) : CKelmForm(module)
{
    // GetData and SetData use the same array, so a column added there is declared, read and
    // written without further changes.
    recbind::Declare<dct_stru>(*this, kCategoryColumns);
    SetOrderBy("dct_id");
}

void CDscCat::GetData(dct_stru& record) { recbind::Read<dct_stru>(*this, kCategoryColumns, record); }

void CDscCat::SetData(const dct_stru& record) { (void)recbind::Write<dct_stru>(*this, kCategoryColumns, record); }

bool CDscCat::RowCanDelete()
{
    CMyDB* db = GetDatabase();
    const long id = GetInt("rfi");
    // A category belongs to no letter, so the cells of all three tables are searched; one cell is
    // enough to refuse. Tables not created yet are skipped, and the base class has the last word.
    for (char letter : kGridLetters) {
        std::string cells = CellTable(letter);
        if (db && probe::TableThere(db, cells.c_str()) &&
            db->ExistAny("%s WHERE dsc_dct=%ld", cells.c_str(), id))
            return false;
    }
    return CKelmForm::RowCanDelete();
}

void CDscCat::OnRowFinish(bool saved)
{
    // Taken before the base class finishes the row, so that the answer does not depend on what
    // that call does to the row's state.
    const bool deleted = saved && RowDeleting();
    CKelmForm::OnRowFinish(saved);
    CMyDB* db = GetDatabase();
    if (!deleted || !db)
        return;
    const long id = static_cast<long>(RowIdOf(*this));
    // RowCanDelete refuses a category that has cells, so this loop matters for cells that appeared
    // after that check.
    for (char letter : kGridLetters) {
        std::string cells = CellTable(letter);
        if (probe::TableThere(db, cells.c_str()))
            // Void: the hook cannot undo the delete it follows; a failure is in the error list, and cells of a
            // deleted row are read by none.
            (void)db->Execute("DELETE FROM %s WHERE dsc_dct=%ld", cells.c_str(), id);
    }
}

// Shows the cell counts in the order c, s, r, such as "3 / 0 / 5". A letter whose table is missing
// is left out together with its separator, giving "3 / 5". A row without an id still gets its
// cell, which keeps the list's columns aligned.
void CDscCat::OnAfterListRow(CHtml* html)
{
    if (!html)
        return;
    std::string text;
    if (const long id = GetInt("rfi"); id != 0) {
        CMyDB own;
        for (char letter : kGridLetters) {
            std::string cells = CellTable(letter);
            long count = 0;
            if (!CountOf(own, cells, "SELECT COUNT(*) FROM " + cells + " WHERE dsc_dct=" + std::to_string(id), count))
                continue;
            if (!text.empty())
                text += " / ";
            text += std::to_string(count);
        }
    }
    WriteCountCell(html, text);
}

// ---- dsc_<t>_dgr ---------------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of dgr_stru that carry them.
constexpr recbind::Column<dgr_stru> kGroupColumns[] = {
    recbind::Col<&dgr_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&dgr_stru::dgr_id>("dgr_id", ftText, fdtChar, kDiscountGroupCodeWidth, "_sGroup").Index(ixUnique | 2),
    recbind::Col<&dgr_stru::dgr_title>("dgr_title", ftText, fdtChar, 40, "_sTitle", kDispFlagsDefaultList),
    recbind::Col<&dgr_stru::dgr_obs>("dgr_obs", ftTextArea, fdtText, 1000, "_sComments", kDispFlagsDefault),
    recbind::Col<&dgr_stru::dgr_s_off>("dgr_s_off", ftCheckBox, fdtChar, 1, "_sDisabled", kDispFlagsDefaultList),
    recbind::Col<&dgr_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
    recbind::Col<&dgr_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
};

}  // namespace

CDscGrp::CDscGrp(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "dsc", "dgr", letter)
{
    SetEntity(letter);
    recbind::Declare<dgr_stru>(*this, kGroupColumns);
    SetOrderBy("dgr_id");
}

void CDscGrp::GetData(dgr_stru& record) { recbind::Read<dgr_stru>(*this, kGroupColumns, record); }

void CDscGrp::SetData(const dgr_stru& record) { (void)recbind::Write<dgr_stru>(*this, kGroupColumns, record); }

bool CDscGrp::RowCanDelete()
{
    CMyDB* db = GetDatabase();
    TableName();                                      // settles the letter of a module's table
    // For letter 'c' this is "ent_c_ent". A group is in use when an entity of its own letter names
    // it in ent_dsctab. Cells do not stand in the way here, unlike for a category.
    const std::string entities = std::string("ent_") + entrows::Letter(GetLetter()) + "_ent";
    if (db && probe::TableThere(db, entities.c_str()) &&
        db->ExistAny("%s WHERE ent_dsctab=%ld", entities.c_str(), GetInt("rfi")))
        return false;
    return CKelmForm::RowCanDelete();
}

void CDscGrp::OnRowFinish(bool saved)
{
    // Read before the base call, as in CDscCat::OnRowFinish.
    const bool deleted = saved && RowDeleting();
    CKelmForm::OnRowFinish(saved);
    CMyDB* db = GetDatabase();
    if (!deleted || !db)
        return;
    // A group lives under one letter, so one cell table is enough. As RowCanDelete does not look
    // at cells, this is where those of a deleted group normally go.
    std::string cells = CellTable(entrows::Letter(GetLetter()));
    if (probe::TableThere(db, cells.c_str()))
        // Void: the hook cannot undo the delete it follows; a failure is in the error list, and cells of a deleted
        // row are read by none.
        (void)db->Execute("DELETE FROM %s WHERE dsc_dgr=%ld", cells.c_str(), static_cast<long>(RowIdOf(*this)));
}

void CDscGrp::OnAfterListRow(CHtml* html)
{
    if (!html)
        return;
    std::string text;
    // Called for its effect, not its result: it settles the letter, so it has to come before
    // GetLetter.
    TableName();
    const char letter = entrows::Letter(GetLetter());
    if (const long id = GetInt("rfi"); id != 0) {
        CMyDB own;
        std::string cells = CellTable(letter);
        long count = 0;
        // For group 4 of letter 'c' the filter is dsc_ety='c' AND dsc_dgr=4. A count of 0 leaves
        // the text empty and so shows a blank, whereas the category list prints the 0.
        if (CountOf(own, cells,
                    "SELECT COUNT(*) FROM " + cells + " WHERE dsc_ety='" + letter + "' AND dsc_dgr=" + std::to_string(id),
                    count) &&
            count != 0)
            text = std::to_string(count);
    }
    WriteCountCell(html, text);
}

// ---- dsc_<t>_dsc ---------------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of dsc_stru that carry them.
constexpr recbind::Column<dsc_stru> kCellColumns[] = {
    recbind::Col<&dsc_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&dsc_stru::dsc_ety>("dsc_ety", ftHidden, fdtChar, 1, nullptr, kDispFlagsDefaultList).Required().Index(2),
    recbind::Col<&dsc_stru::dsc_dgr>("dsc_dgr", ftHidden, fdtLong, 0, "_sCustomer").Index(2),
    recbind::Col<&dsc_stru::dsc_dct>("dsc_dct", ftHidden, fdtLong, 0, "_sArticle", kDispFlagsDefaultList).Required().Index(2),
    recbind::Col<&dsc_stru::dsc_qty>("dsc_qty", ftQty, fdtQty, 0, "_sBy_Quantity", dfExplicit | dfEdit),
    recbind::Col<&dsc_stru::dsc_s_amt>("dsc_s_amt", ftCheckBox, fdtChar, 1, "_sBy_Amount", dfExplicit | dfEdit),
    recbind::Col<&dsc_stru::dsc_amt>("dsc_amt", ftCheckBox, fdtChar, 1, "_sBy_Amount", dfExplicit | dfEdit),
    recbind::Col<&dsc_stru::dsc_dsc>("dsc_dsc", ftPercent, fdtPercent, 0, "_sDiscount", kDispFlagsDefaultList),
    recbind::Col<&dsc_stru::dsc_dsc2>("dsc_dsc2", ftPercent, fdtPercent, 0, "_sDiscount_2", kDispFlagsDefaultList),
    recbind::Col<&dsc_stru::dsc_dsc3>("dsc_dsc3", ftPercent, fdtPercent, 0, "_sDiscount_3", kDispFlagsDefaultList),
    recbind::Col<&dsc_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
    recbind::Col<&dsc_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
};

}  // namespace

CDscItem::CDscItem(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "dsc", "dsc", letter)
{
    SetEntity(letter);
    // The letter, group and category columns share index 2, the same three that CheckDiscountByCat
    // filters on. The index is not unique, so it does not limit a group and category to one cell.
    recbind::Declare<dsc_stru>(*this, kCellColumns);
}

void CDscItem::GetData(dsc_stru& record) { recbind::Read<dsc_stru>(*this, kCellColumns, record); }

void CDscItem::SetData(const dsc_stru& record) { (void)recbind::Write<dsc_stru>(*this, kCellColumns, record); }

// Looks up the cell where a group and a category meet. False covers both a failure and a missing
// cell, and result is then left as it was, so the caller must give it a starting value.
bool CheckDiscountByCat(EntTypeEnum letter, unsigned long group, unsigned long category, CDecimal& result)
{
    CDscItem cells(nullptr, letter);
    if (!cells.RSDeclare(__FILE__, __LINE__))
        return false;
    // The table is already chosen by letter; the filter also requires the letter stored in the
    // row.
    cells.SetFilterCh("dsc_ety", entrows::Letter(letter));
    cells.SetFilterN("dsc_dgr", group);
    cells.SetFilterN("dsc_dct", category);
    if (!cells.RowLoad(__FILE__, __LINE__))
        return false;
    // Only the first of the three percentages is returned. A stored 0 gives true with 0, which
    // differs from having no cell.
    result = cells.GetPercent("dsc_dsc");
    return true;
}
