// stk_prices: the price of one article in one list, how the price to propose is found (a given list,
// the user's own list, the default list) and brought into a currency, and the default price of an
// article for new document lines.

#include "prices.h"

#include "record_binding.h"

#include "articles.h"
#include "column_name.h"
#include "currencies.h"
#include "doc_fields.h"
#include "table_probe.h"

#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using columnname::Is;

// The row id of the price list the signed-in user is bound to; 0 when none.
long UserPriceList() { return VarGetN("uprices"); }

// The composition of a kit or package: the sum of quantity times unit cost over the lines of its
// stock documents of type "6a". `condition` is a further condition on the document head that the
// program writes. 0 when there are none or the tables are missing.
CDecimal CompositionCost(CMyDB& db, unsigned long article, const char* condition)
{
    if (!probe::TableThere(&db, "doc_a_dhd") || !probe::TableThere(&db, "doc_a_dit"))
        return CDecimal();
    if (!db.Open("SELECT SUM(dit_qty*dit_uc) FROM doc_a_dit, doc_a_dhd WHERE dit_dhd=doc_a_dhd.rfi"
                 " AND dhd_typcod='6a' AND dhd_ent=%ld AND %s",
                 static_cast<long>(article), condition))
        return CDecimal();
    CDecimal sum;
    if (db.Fetch())
        sum = CDecimal(db.GetColValue(1));
    db.Close();
    return sum;
}

// The columns of the table and the members of kup_stru that carry them.
constexpr recbind::Column<kup_stru> kItemPriceColumns[] = {
    recbind::Col<&kup_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&kup_stru::kup_kit>("kup_kit", ftHidden, fdtLong, 0, "_sArticle").Index(ixUnique | 2),
    recbind::Col<&kup_stru::kup_id>("kup_id", ftDropDown, fdtChar, 15, "_sPrice_List", kDispFlagsDefaultList).Index(ixUnique | 2),
    recbind::Col<&kup_stru::kup_cur>("kup_cur", ftDropDown, fdtChar, 5, "_sCurrency", kDispFlagsDefault),
    recbind::Col<&kup_stru::kup_up>("kup_up", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Price", kDispFlagsDefault),
    recbind::Col<&kup_stru::kup_tax>("kup_tax", ftTaxRate, fdtPercent, 0, "_sSales_Tax", kDispFlagsDefault),
    recbind::Col<&kup_stru::kup_s_taxinc>("kup_s_taxinc", ftCheckBox, fdtChar, 1, "_sTax_Included", kDispFlagsDefault),
    recbind::Col<&kup_stru::kup_s_dft>("kup_s_dft", ftHidden, fdtChar, 1, "_sDefault"),
    recbind::Col<&kup_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0),
    recbind::Col<&kup_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0),
};

}  // namespace

CItemPrice::CItemPrice(CKelmModule* module) : CKelmForm(module)
{
    recbind::Declare<kup_stru>(*this, kItemPriceColumns);
}

void CItemPrice::GetData(kup_stru& record) { recbind::Read<kup_stru>(*this, kItemPriceColumns, record); }

bool CItemPrice::SetData(const kup_stru& record) { return recbind::Write<kup_stru>(*this, kItemPriceColumns, record); }

CItemPrice::CItemPrice(const CItemPrice& other) = default;

bool CItemPrice::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "kup_id")) {
        options.clear();
        if (!IsEditable(name)) {
            const std::string current = GetStr("kup_id");
            options.Add(current, current);
        } else if (long own = UserPriceList()) {
            FillOptions(options, "SELECT kpl_id, kpl_id FROM stk_pricelist WHERE rfi=%ld", own);
        } else {
            FillOptions(options, "SELECT kpl_id, kpl_id FROM stk_pricelist ORDER BY kpl_s_dft DESC, kpl_id");
        }
        return true;
    }
    if (Is(name, "kup_cur")) {
        options.Add(std::string(), std::string());
        if (options.m_sSelected.empty())
            options.m_sSelected = GetDefaultCurrency();
        FillOptions(options, "SELECT cur_id, cur_id FROM sys_currencies ORDER BY cur_id");
        if (GetInt("rfi") == 0)
            options.m_sSelected = GetStr("kup_cur");
        return true;
    }
    return false;
}

// One query on the article's rows: the given list, else the user's list, else the default row.
bool CItemPrice::LoadPriceRow(unsigned long article, const char* listCode)
{
    if (listCode && !*listCode) {   // an empty code is a code: no list has it
        RSFilter(nullptr, false);
        RowClear();
        return false;
    }
    bool loaded = false;
    if (RSDeclare("LoadPrice", __LINE__)) {
        SetFilterN("kup_kit", article);
        if (listCode) {
            SetFilter("kup_id", listCode);
        } else if (long own = UserPriceList()) {
            char where[96];
            std::snprintf(where, sizeof where, "kup_id=(SELECT kpl_id FROM stk_pricelist WHERE rfi=%ld)", own);
            SetWhereClause(where);
        } else {
            SetFilter("kup_s_dft", "1");
        }
        loaded = RSOpen(false) && RSFetch();
        RSClose();
    }
    // The conditions served this query only: the row stands free for a later save.
    RSFilter(nullptr, false);
    SetWhereClause("");
    if (!loaded) {
        RowClear();
        return false;
    }
    return true;
}

bool CItemPrice::LoadPrice(unsigned long article, const char* listCode)
{
    return LoadPriceRow(article, listCode);
}

bool CItemPrice::LoadPrice(unsigned long article, const char* listCode, const char* currency,
                           const CMyDateTime& date, bool* converted)
{
    const std::string wanted = currency && *currency ? currency : GetDefaultCurrency();
    bool found = listCode && *listCode && LoadPriceRow(article, listCode);
    if (!found && !LoadPriceRow(article, nullptr))
        return false;

    if (wanted == GetStr("kup_cur")) {
        if (converted)
            *converted = false;
        return true;
    }
    CDecimal price;
    const std::string from = GetStr("kup_cur");
    if (!MoneyConvert(&price, from.c_str(), GetUnitPrice("kup_up"), wanted.c_str(), date, nullptr)) {
        RowClear();
        return false;
    }
    // A price in another currency than the stored one: never to be saved over the stored row.
    Set("kup_up", price);
    Set("kup_cur", wanted.c_str());
    Set("rfi", 0L);
    m_nCurrentRFI = 0;
    if (converted)
        *converted = true;
    return true;
}

// ---- The default price ------------------------------------------------------------------------------------

CDecimal DefaultPriceOfRow(const DefaultPriceRow& row, CDecimal rate, bool withTax)
{
    if (row.taxIncluded && !withTax)
        return row.price - CalcTax(row.price, rate, true);
    if (!row.taxIncluded && withTax)
        return row.price + CalcTax(row.price, rate, false);
    return row.price;
}

bool ReadDefaultPriceRows(CMyDB& db, const std::string& ids, std::map<unsigned long, DefaultPriceRow>& rows)
{
    if (ids.empty())
        return true;
    // The list LoadPrice falls back on without a code; the first row by record number, as the picker's
    // block takes it.
    const long own = UserPriceList();
    const std::string list =
        own != 0 ? "kup_id=(SELECT kpl_id FROM stk_pricelist WHERE rfi=" + std::to_string(own) + ")" : "kup_s_dft='1'";
    if (!db.Open("SELECT kup_kit, kup_cur, kup_up, kup_s_taxinc FROM stk_prices WHERE kup_kit IN (%s) AND %s ORDER BY rfi",
                 ids.c_str(), list.c_str()))
        return false;
    while (db.Fetch())
        rows.emplace(std::strtoul(db.GetColValue(1), nullptr, 10),
                     DefaultPriceRow{db.GetColValue(2), CDecimal(db.GetColValue(3)), std::atoi(db.GetColValue(4)) != 0});
    db.Close();
    return !db.Error();
}

CDecimal GetDefaultPrice(unsigned long article, CDecimal rate, bool withTax)
{
    CMyDB own;
    CItemPrice prices;
    prices.SetDatabase(own);
    if (prices.LoadPrice(article, nullptr, GetDefaultCurrency(), CMyDateTime()))
        return DefaultPriceOfRow({"", prices.GetUnitPrice("kup_up"), prices.GetInt("kup_s_taxinc") != 0}, rate, withTax);
    CStockItem item;
    item.SetDatabase(own);
    if (item.RowLoad(article) && item.IsKitPackage())
        return CompositionCost(own, article, "dhd_s_stt NOT LIKE 'n_____'");
    return CDecimal();
}

CDecimal GetDefaultPrice2(bool withTax, CItemPrice& prices, CStockItem& article)
{
    const CDecimal rate = article.GetPercent("kit_tax");
    const unsigned long id = static_cast<unsigned long>(article.GetInt("rfi"));
    CDecimal price;
    if (article.IsKitPackage()) {
        CMyDB* db = prices.GetDatabase();
        if (db)
            price = CompositionCost(*db, id, "dhd_s_tmp='0'");
    } else if (prices.LoadPrice(id, nullptr, GetDefaultCurrency(), CMyDateTime())) {
        price = prices.GetUnitPrice("kup_up");
        if (prices.GetInt("kup_s_taxinc") != 0) {
            if (!withTax)
                price = price - CalcTax(price, rate, true);
            return price;
        }
    }
    if (withTax)
        price = price + CalcTax(price, rate, false);
    return price;
}
