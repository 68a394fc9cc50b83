// stk_warehouse and stk_wh_stt: the warehouses and the stock of each article in each of them; the
// default warehouse and the company's stock switches.

#include "stockmoves.h"

#include "record_binding.h"

#include "doc_fields.h"
#include "table_probe.h"

#include "cgi_output.h"
#include "company.h"
#include "errors.h"
#include "mydb.h"
#include "privileges.h"
#include "resources.h"

#include <cstdlib>
#include <string>

// ---- stk_warehouse ---------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of kwh_stru that carry them.
constexpr recbind::Column<kwh_stru> kWarehouseColumns[] = {
    recbind::Col<&kwh_stru::rfi>("rfi", ftHidden, fdtRfi, 0, nullptr, dfExplicit).Index(ixUnique | 1),
    recbind::Col<&kwh_stru::kwh_id>("kwh_id", ftText, fdtChar, 15, "_sWarehouse_ID", kDispFlagsDefaultList).Index(ixUnique | 2),
    recbind::Col<&kwh_stru::kwh_descr>("kwh_descr", ftText, fdtChar, 40, "_sName", kDispFlagsDefaultList),
    recbind::Col<&kwh_stru::kwh_phone>("kwh_phone", ftText, fdtChar, 20, "_sPhone", kDispFlagsDefaultList),
    recbind::Col<&kwh_stru::kwh_ext>("kwh_ext", ftText, fdtChar, 10, "_sExt", kDispFlagsDefaultList),
    recbind::Col<&kwh_stru::kwh_fax>("kwh_fax", ftText, fdtChar, 20, "_sFax", kDispFlagsDefault),
    recbind::Col<&kwh_stru::kwh_email>("kwh_email", ftEmail, fdtChar, 40, "_sEmail", kDispFlagsDefault),
    recbind::Col<&kwh_stru::kwh_1>("kwh_1", ftText, fdtChar, 40, "_sAddress", kDispFlagsDefaultList),
    recbind::Col<&kwh_stru::kwh_2>("kwh_2", ftText, fdtChar, 40, "_sCity", kDispFlagsDefault),
    recbind::Col<&kwh_stru::kwh_3>("kwh_3", ftText, fdtChar, 40, "_sZip_Code", kDispFlagsDefault),
    recbind::Col<&kwh_stru::kwh_4>("kwh_4", ftText, fdtChar, 20, "_sCountry", kDispFlagsDefault),
    recbind::Col<&kwh_stru::kwh_obs>("kwh_obs", ftTextArea, fdtText, 800, "_sComments", kDispFlagsDefault),
    recbind::Col<&kwh_stru::kwh_s_ood>("kwh_s_ood", ftHidden, fdtChar, 1, nullptr, dfExplicit),
    recbind::Col<&kwh_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, nullptr, dfExplicit),
    recbind::Col<&kwh_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0),
};

}  // namespace

// One column table, kWarehouseColumns, drives the declaration here as well as Read and Write
// below, so a column added to it is created, loaded and stored together. A member of kwh_stru that
// is not bound there is left out of all three.
CWarehouseFile::CWarehouseFile(CKelmModule* module) : CKelmForm(module)
{
    recbind::Declare<kwh_stru>(*this, kWarehouseColumns);
}

void CWarehouseFile::GetData(kwh_stru& record) { recbind::Read<kwh_stru>(*this, kWarehouseColumns, record); }

bool CWarehouseFile::SetData(const kwh_stru& record) { return recbind::Write<kwh_stru>(*this, kWarehouseColumns, record); }

CWarehouseFile::CWarehouseFile(const CWarehouseFile& other) = default;

// Only the base part is assigned. A data member added to this class would have to be copied here
// by hand, while the defaulted copy constructor above would pick it up by itself.
CWarehouseFile& CWarehouseFile::operator=(const CWarehouseFile& other)
{
    if (this != &other)
        CKelmForm::operator=(other);
    return *this;
}

bool CWarehouseFile::OnRowSave() { return CKelmForm::OnRowSave(); }

// A warehouse may go only while no stk_wh_stt row points to it. The quantity is not looked at: a
// row with stock 0 still blocks the deletion. For the warehouse with rfi 3 the test is whether a
// row with kwi_kwh=3 exists.
bool CWarehouseFile::RowCanDelete()
{
    // Without the stock table nothing can refer to the warehouse, so the answer is yes. This has
    // to be tested first, as the query below names that table.
    CMyDB own;
    if (!probe::TableThere(&own, "stk_wh_stt"))
        return true;
    // The cast makes the argument a signed long, the type that %ld takes from the variable
    // argument list.
    return !own.ExistAny("stk_wh_stt WHERE kwi_kwh=%ld", static_cast<long>(GetCurrentRFI()));
}

// In choose mode the kwh_1 cell shows street, city and postcode together. For other modes, other
// columns and a null column it writes nothing and returns false; true means the cell has been
// written.
bool CWarehouseFile::OnListRowDrawFieldData(CCol* column)
{
    if (GetMode() != modeChoose || !column || std::string(column->GetName()) != "kwh_1")
        return false;
    const std::string street = GetStr("kwh_1");
    const std::string city = GetStr("kwh_2");
    const std::string postcode = GetStr("kwh_3");
    cgiData(street.c_str());
    // A break goes only between two neighbouring parts that are both filled. Street and city
    // without a postcode give one break and none at the end; all three give two.
    if (!street.empty() && !city.empty())
        cgiouts("<br />");
    cgiData(city.c_str());
    if (!city.empty() && !postcode.empty())
        cgiouts("<br />");
    cgiData(postcode.c_str());
    return true;
}

// ---- stk_wh_stt ------------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of kwi_stru that carry them.
constexpr recbind::Column<kwi_stru> kWarehouseStockColumns[] = {
    recbind::Col<&kwi_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&kwi_stru::kwi_kit>("kwi_kit", ftHidden, fdtLong, 0, "_sArticle").Index(ixUnique | 2),
    recbind::Col<&kwi_stru::kwi_kwh>("kwi_kwh", ftHidden, fdtLong, 0, "_sWarehouse").Index(ixUnique | 2),
    recbind::Col<&kwi_stru::kwi_stock>("kwi_stock", ftQty, fdtQty, 0, "_sStock", dfExplicit | dfView | dfList),
    recbind::Col<&kwi_stru::kwi_pnd_cc>("kwi_pnd_cc", ftQty, fdtQty, 0, "_sCustomers_Consigned", dfExplicit | dfView | dfList),
    recbind::Col<&kwi_stru::kwi_pnd_sc>("kwi_pnd_sc", ftQty, fdtQty, 0, "_sSuppliers_Consigned", dfExplicit | dfView | dfList),
    recbind::Col<&kwi_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0),
    recbind::Col<&kwi_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0),
};

}  // namespace

// In the column table kwi_kit and kwi_kwh are both declared with ixUnique | 2. Sharing that index
// number makes the pair the key: one row for an article in a given warehouse.
CWarehouseItem::CWarehouseItem(CKelmModule* module) : CKelmForm(module)
{
    recbind::Declare<kwi_stru>(*this, kWarehouseStockColumns);
}

void CWarehouseItem::GetData(kwi_stru& record) { recbind::Read<kwi_stru>(*this, kWarehouseStockColumns, record); }

bool CWarehouseItem::SetData(const kwi_stru& record) { return recbind::Write<kwi_stru>(*this, kWarehouseStockColumns, record); }

CWarehouseItem::CWarehouseItem(const CWarehouseItem& other) = default;

bool CWarehouseItem::OnRowSave()
{
    // A stock row means nothing without both its article and its warehouse, so a 0 in either one
    // records an error and returns before the base class is asked to store anything.
    if (GetInt("kwi_kwh") == 0 || GetInt("kwi_kit") == 0) {
        TrackError(errProgram, "no enough data in %s", qvString2(nullptr, Title()));
        return false;
    }
    return CKelmForm::OnRowSave();
}

// ---- The default warehouse -------------------------------------------------------------------------------

unsigned long GetDefaultWarehouse()
{
    // The default is the warehouse with the lowest rfi: with rows 7, 3 and 12 the answer is 3. The
    // result is 0 when the table is absent, the query fails or there are no rows, so callers must
    // take 0 as "no warehouse".
    CMyDB own;
    if (!probe::TableThere(&own, "stk_warehouse"))
        return 0;
    // Ordered, so that the answer does not depend on the query plan.
    if (!own.Open("SELECT rfi FROM stk_warehouse ORDER BY rfi"))
        return 0;
    // Stays 0 if Fetch finds no row. The query selects a single column, read as number 1, and its
    // text is turned into a number before Close ends the result.
    unsigned long id = 0;
    if (own.Fetch())
        id = std::strtoul(own.GetColValue(1), nullptr, 10);
    own.Close();
    return id;
}

// ---- The company's stock switches ------------------------------------------------------------------------

namespace {

// Marks a switch not looked up yet. It must differ from 0 and 1, the two values that
// CompanyNumberIsZero stores.
constexpr unsigned char kNotRead = 255;

// These caches outlive a single call: once filled, a change in the company record is not noticed
// until ResetStockSwitches runs.
unsigned char s_negativeStock = kNotRead;            // GlobalRunoutAllowed
unsigned char s_negativeWarehouseStock = kNotRead;   // WarehouseRunoutAllowed
unsigned char s_negativeOrders = kNotRead;           // NoStockNoOrders

// The company column read as an integer, kept in `cache` once the company record is there.
bool CompanyNumberIsZero(unsigned char& cache, const char* column)
{
    if (cache == kNotRead) {
        CSysCompany* company = GetCompany();
        // With no company record the number counts as zero, which gives the strict answer from all
        // the switches: running out is not allowed, and orders without stock are refused.
        if (!company)
            return true;   // nothing to keep: the next call looks again
        // Reduced to 0 or 1 before it is stored, because the cache is one byte: a column value of
        // 256 would otherwise become 0, and 255 would look like kNotRead.
        cache = company->GetInt(column) == 0 ? 0 : 1;
    }
    return cache == 0;
}

}  // namespace

bool GlobalRunoutAllowed()
{
    // Integrity checking lifts the restriction whatever the company has set. It returns before the
    // cache is touched, so the configured value is still read properly later.
    if (IsIntegrityChecking())
        return true;
    return !CompanyNumberIsZero(s_negativeStock, "cmp_s_neg_stock");
}

bool WarehouseRunoutAllowed()
{
    if (IsIntegrityChecking())
        return true;
    return !CompanyNumberIsZero(s_negativeWarehouseStock, "cmp_s_neg_stock");
}

// The sense is the reverse of the two functions above: cmp_s_neg_orders at 0 gives true, orders
// need stock, and any other number gives false. That is why the integrity check returns false
// here, yet is just as permissive.
bool NoStockNoOrders()
{
    if (IsIntegrityChecking())
        return false;
    return CompanyNumberIsZero(s_negativeOrders, "cmp_s_neg_orders");
}

// Has to run after the company's switches change; the next question to each one then reads the
// company record again.
void ResetStockSwitches()
{
    s_negativeStock = kNotRead;
    s_negativeWarehouseStock = kNotRead;
    s_negativeOrders = kNotRead;
}
