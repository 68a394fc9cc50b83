// stk_pricelist: the price lists, the default-list marks kept consistent by the hooks, and
// UpdatePrice, which stores one article's price in one list.

#include "prices.h"

#include "currencies.h"
#include "table_probe.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"

#include <cstring>
#include <string>

namespace {

// A check box read as the "1" or "0" the price rows carry.
const char* Flag(CKelmTable& table, const char* column) { return table.GetInt(column) != 0 ? "1" : "0"; }

}  // namespace

CItemPriceList::CItemPriceList(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // UpdatePrice cuts or adjusts the code it is given to 15 places before the lookup, the width
    // declared here. Change both together, or a list could no longer be found by its code.
    AddCol(1, kDispFlagsDefaultList, "kpl_id", ftText, fdtChar, 15, "_sPrice_List", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, "kpl_title", ftText, fdtChar, 80, "_sTitle");
    AddCol(0, kDispFlagsDefaultList, "kpl_cur", ftDropDown, fdtChar, 5, "_sCurrency");
    AddCol(0, kDispFlagsDefaultList, "kpl_s_taxinc", ftCheckBox, fdtChar, 1, "_sTax_Included");
    AddCol(0, kDispFlagsDefaultList, "kpl_s_dft", ftCheckBox, fdtChar, 1, "_sDefault");
    AddCol(0, dfExplicit, "kpl_pos", ftHidden, fdtLong, 0, "_sPrivileges_Profile");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

CItemPriceList::CItemPriceList(const CItemPriceList& other) = default;

// Only the currency column is served here; a null name or another column gets false and leaves the
// options untouched.
bool CItemPriceList::OnAddOptions(const char* name, COptions& options)
{
    if (!name || std::strcmp(name, "kpl_cur") != 0)
        return false;
    // Preselects the default currency only when nothing is selected yet, so that a stored currency
    // is not replaced.
    if (options.m_sSelected.empty())
        options.m_sSelected = GetDefaultCurrency();
    FillOptions(options, "SELECT cur_id, cur_id FROM sys_currencies ORDER BY cur_id");
    return true;
}

bool CItemPriceList::OnRowModify()
{
    // Price rows refer to their list by this code (kup_id), not by rfi. A changed code would cut
    // them off from the list, so it is locked once the record exists.
    SetReadonly("kpl_id", true);
    return true;
}

bool CItemPriceList::OnRowSave()
{
    // With no list marked in the table, the one being saved takes the mark, so the first list
    // entered becomes the default even if its box was left empty.
    if (GetInt("kpl_s_dft") == 0) {
        CMyDB own;
        if (!own.ExistAny("stk_pricelist WHERE kpl_s_dft='1'"))
            Set("kpl_s_dft", "1");
    }
    return true;
}

// Runs after the save and carries the mark over to the other lists and to the copies in
// stk_prices. A failed save, or a mode other than adding or modifying, changes nothing.
void CItemPriceList::OnRowFinish(bool saved)
{
    if (!saved || !(RowAdding() || RowModifying()))
        return;
    CMyDB own;
    const std::string code = probe::Escaped(&own, GetStr("kpl_id"));
    const bool isDefault = GetInt("kpl_s_dft") != 0;
    const bool pricesThere = probe::TableThere(&own, "stk_prices");
    // Saving list B as default while A has the mark clears A's row here, then A's price rows, and
    // marks B's price rows.
    if (isDefault) {
        // Void: the hook cannot undo the save it follows; a failure is in the error list, which the page shows.
        (void)own.Execute("UPDATE stk_pricelist SET kpl_s_dft='0' WHERE kpl_id<>'%s'", code.c_str());
        if (pricesThere) {
            (void)own.Execute("UPDATE stk_prices SET kup_s_dft='0' WHERE kup_id<>'%s'", code.c_str());
            (void)own.Execute("UPDATE stk_prices SET kup_s_dft='1' WHERE kup_id='%s'", code.c_str());
        }
    }
    // Covers a list saved without the mark: its price rows get '0', and no other list is touched.
    if (pricesThere)
        (void)own.Execute("UPDATE stk_prices SET kup_s_dft='%s' WHERE kup_id='%s'", isDefault ? "1" : "0", code.c_str());
}

bool CItemPriceList::OnRSOpen()
{
    // The mark is '1' or '0', so descending order puts the default list first and the others
    // follow by code.
    SetOrderBy("kpl_s_dft DESC, kpl_id");
    return true;
}

bool CItemPriceList::RowCanDelete()
{
    // The default list is refused first, whether or not it has prices; any other list can go once
    // no price row carries its code.
    if (GetInt("kpl_s_dft") != 0)
        return false;
    CMyDB own;
    if (!probe::TableThere(&own, "stk_prices"))
        return true;
    const std::string code = probe::Escaped(&own, GetStr("kpl_id"));
    return !own.ExistAny("stk_prices WHERE kup_id='%s'", code.c_str());
}

bool CItemPriceList::UpdatePrice(unsigned long article, const char* listCode, const CDecimal& price)
{
    // The list: by its code when one is given, else the default list.
    bool found;
    // A null code means the default list. An empty code is not the same: it finds nothing and the
    // method returns false.
    if (listCode) {
        CMyDB* db = GetDatabase();
        if (!db)
            return false;
        const std::string code = probe::Escaped(db, AdjustedCode(listCode, 15));
        found = *listCode && RowLoad(("kpl_id='" + code + "'").c_str());
    } else {
        found = RowLoad("kpl_s_dft='1'");
    }
    if (!found)
        return false;

    // Stored on a connection of its own: outside any transaction of the caller.
    CMyDB own;
    CItemPrice prices;
    prices.SetDatabase(own);
    const std::string code = GetStr("kpl_id");
    // An existing price row is reused, and then only kup_up changes. Without one, a row is added
    // that takes currency, tax mark and default mark from the list loaded above.
    const bool modifying = prices.LoadPrice(article, code.c_str()) && prices.RowModifyLoaded();
    if (!modifying) {
        if (!prices.RowAdd())
            return false;
        prices.Set("kup_kit", article);
        prices.Set("kup_s_dft", Flag(*this, "kpl_s_dft"));
        prices.Set("kup_id", code.c_str());
        prices.Set("kup_cur", GetStr("kpl_cur"));
        prices.Set("kup_s_taxinc", Flag(*this, "kpl_s_taxinc"));
    }
    prices.Set("kup_up", price);
    return prices.RowSave();
}
