// The discount grid: categories (dsc_cat), groups of one letter (dsc_<t>_dgr) and cells
// (dsc_<t>_dsc), with the cell lookup of document lines.

#include "discounts.h"

#include "entity_rows.h"
#include "table_probe.h"

#include "cgi_output.h"
#include "htmltable.h"
#include "mydb.h"

#include <cstdlib>
#include <string>

namespace {

constexpr char kGridLetters[] = {'c', 's', 'r'};

std::string CellTable(char letter) { return std::string("dsc_") + letter + "_dsc"; }

// The count of a "SELECT COUNT(*) ..." on a connection of its own (the list's result set is open on
// the usual one); false when the table is missing or the query fails.
bool CountOf(CMyDB& db, const std::string& table, const std::string& query, long& count)
{
    if (!probe::TableThere(&db, table.c_str()) || !db.Open("%s", query.c_str()))
        return false;
    bool fetched = db.Fetch();
    if (fetched)
        count = std::atol(db.GetColValue(1));
    db.Close();
    return fetched;
}

// The extra list cell: the text, or "&nbsp;" when there is none.
void WriteCountCell(CHtml* html, const std::string& text)
{
    html->CellBeginL();
    cgiouts(text.empty() ? "&nbsp;" : text.c_str());
    html->CellEnd();
}

// The row id of the row that was just saved or deleted.
unsigned long RowIdOf(CKelmTable& table)
{
    unsigned long id = table.GetCurrentRFI();
    return id != 0 ? id : static_cast<unsigned long>(table.GetInt("rfi"));
}

}  // namespace

// ---- dsc_cat -----------------------------------------------------------------------------------------------

CDscCat::CDscCat(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "dct_id", ftText, fdtChar, 15, "_sDiscount_Category", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x71000, "dct_title", ftText, fdtChar, 40, "_sTitle");
    AddCol(0, 0x31000, "dct_obs", ftTextArea, fdtText, 1000, "_sComments");
    AddCol(0, 0x31000, "dct_s_c", ftCheckBox, fdtChar, 1, "_sAvailable_for_Customers");
    AddCol(0, 0x31000, "dct_s_s", ftCheckBox, fdtChar, 1, "_sAvailable_for_Suppliers");
    AddCol(0, 0x1000, "dct_s_r", ftCheckBox, fdtChar, 1, "_sAvailable_for_Sales_Reps");
    AddCol(0, 0x31000, "dct_s_off", ftCheckBox, fdtChar, 1, "_sDisabled");
    AddCol(0, 0x21000, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0x21000, "dt_modified", ftHidden, fdtDateTime, 0);
    SetOrderBy("dct_id");
}

bool CDscCat::RowCanDelete()
{
    CMyDB* db = GetDatabase();
    const long id = GetInt("rfi");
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
    const bool deleted = saved && RowDeleting();
    CKelmForm::OnRowFinish(saved);
    CMyDB* db = GetDatabase();
    if (!deleted || !db)
        return;
    const long id = static_cast<long>(RowIdOf(*this));
    for (char letter : kGridLetters) {
        std::string cells = CellTable(letter);
        if (probe::TableThere(db, cells.c_str()))
            db->Execute("DELETE FROM %s WHERE dsc_dct=%ld", cells.c_str(), id);
    }
}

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

CDscGrp::CDscGrp(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "dsc", "dgr", letter)
{
    SetEntity(letter);
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "dgr_id", ftText, fdtChar, 15, "_sGroup", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x71000, "dgr_title", ftText, fdtChar, 40, "_sTitle");
    AddCol(0, 0x31000, "dgr_obs", ftTextArea, fdtText, 1000, "_sComments");
    AddCol(0, 0x71000, "dgr_s_off", ftCheckBox, fdtChar, 1, "_sDisabled");
    AddCol(0, 0x21000, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0x21000, "dt_modified", ftHidden, fdtDateTime, 0);
    SetOrderBy("dgr_id");
}

bool CDscGrp::RowCanDelete()
{
    CMyDB* db = GetDatabase();
    TableName();                                      // settles the letter of a module's table
    const std::string entities = std::string("ent_") + entrows::Letter(GetLetter()) + "_ent";
    if (db && probe::TableThere(db, entities.c_str()) &&
        db->ExistAny("%s WHERE ent_dsctab=%ld", entities.c_str(), GetInt("rfi")))
        return false;
    return CKelmForm::RowCanDelete();
}

void CDscGrp::OnRowFinish(bool saved)
{
    const bool deleted = saved && RowDeleting();
    CKelmForm::OnRowFinish(saved);
    CMyDB* db = GetDatabase();
    if (!deleted || !db)
        return;
    std::string cells = CellTable(entrows::Letter(GetLetter()));
    if (probe::TableThere(db, cells.c_str()))
        db->Execute("DELETE FROM %s WHERE dsc_dgr=%ld", cells.c_str(), static_cast<long>(RowIdOf(*this)));
}

void CDscGrp::OnAfterListRow(CHtml* html)
{
    if (!html)
        return;
    std::string text;
    TableName();
    const char letter = entrows::Letter(GetLetter());
    if (const long id = GetInt("rfi"); id != 0) {
        CMyDB own;
        std::string cells = CellTable(letter);
        long count = 0;
        if (CountOf(own, cells,
                    "SELECT COUNT(*) FROM " + cells + " WHERE dsc_ety='" + letter + "' AND dsc_dgr=" + std::to_string(id),
                    count) &&
            count != 0)
            text = std::to_string(count);
    }
    WriteCountCell(html, text);
}

// ---- dsc_<t>_dsc ---------------------------------------------------------------------------------------------

CDscItem::CDscItem(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "dsc", "dsc", letter)
{
    SetEntity(letter);
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0x71000, "dsc_ety", ftHidden, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, 0, "dsc_dgr", ftHidden, fdtLong, 0, "_sCustomer", nullptr, nullptr, nullptr, 2);
    AddCol(1, 0x71000, "dsc_dct", ftHidden, fdtLong, 0, "_sArticle", nullptr, nullptr, nullptr, 2);
    AddCol(0, 0x21000, "dsc_qty", ftQty, fdtQty, 0, "_sBy_Quantity");
    AddCol(0, 0x21000, "dsc_s_amt", ftCheckBox, fdtChar, 1, "_sBy_Amount");
    AddCol(0, 0x21000, "dsc_amt", ftCheckBox, fdtChar, 1, "_sBy_Amount");
    AddCol(0, 0x71000, "dsc_dsc", ftPercent, fdtPercent, 0, "_sDiscount");
    AddCol(0, 0x71000, "dsc_dsc2", ftPercent, fdtPercent, 0, "_sDiscount_2");
    AddCol(0, 0x71000, "dsc_dsc3", ftPercent, fdtPercent, 0, "_sDiscount_3");
    AddCol(0, 0x21000, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0x21000, "dt_modified", ftHidden, fdtDateTime, 0);
}

bool CheckDiscountByCat(EntTypeEnum letter, unsigned long group, unsigned long category, CDecimal& result)
{
    CDscItem cells(nullptr, letter);
    if (!cells.RSDeclare(__FILE__, __LINE__))
        return false;
    cells.SetFilterCh("dsc_ety", entrows::Letter(letter));
    cells.SetFilterN("dsc_dgr", group);
    cells.SetFilterN("dsc_dct", category);
    if (!cells.RowLoad(__FILE__, __LINE__))
        return false;
    result = cells.GetPercent("dsc_dsc");
    return true;
}
