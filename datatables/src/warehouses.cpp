// stk_warehouse and stk_wh_stt: the warehouses and the stock of each article in each of them; the
// default warehouse and the company's stock switches.

#include "stockmoves.h"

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

CWarehouseFile::CWarehouseFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0x1000, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0x71000, "kwh_id", ftText, fdtChar, 15, "_sWarehouse_ID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x71000, "kwh_descr", ftText, fdtChar, 40, "_sName");
    AddCol(0, 0x71000, "kwh_phone", ftText, fdtChar, 20, "_sPhone");
    AddCol(0, 0x71000, "kwh_ext", ftText, fdtChar, 10, "_sExt");
    AddCol(0, 0x31000, "kwh_fax", ftText, fdtChar, 20, "_sFax");
    AddCol(0, 0x31000, "kwh_email", ftEmail, fdtChar, 40, "_sEmail");
    AddCol(0, 0x71000, "kwh_1", ftText, fdtChar, 40, "_sAddress");
    AddCol(0, 0x31000, "kwh_2", ftText, fdtChar, 40, "_sCity");
    AddCol(0, 0x31000, "kwh_3", ftText, fdtChar, 40, "_sZip_Code");
    AddCol(0, 0x31000, "kwh_4", ftText, fdtChar, 20, "_sCountry");
    AddCol(0, 0x31000, "kwh_obs", ftTextArea, fdtText, 800, "_sComments");
    AddCol(0, 0x1000, "kwh_s_ood", ftHidden, fdtChar, 1);
    AddCol(0, 0x1000, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

CWarehouseFile::CWarehouseFile(const CWarehouseFile& other) = default;

CWarehouseFile& CWarehouseFile::operator=(const CWarehouseFile& other)
{
    if (this != &other)
        CKelmForm::operator=(other);
    return *this;
}

bool CWarehouseFile::OnRowSave() { return CKelmForm::OnRowSave(); }

bool CWarehouseFile::RowCanDelete()
{
    CMyDB own;
    if (!probe::TableThere(&own, "stk_wh_stt"))
        return true;
    return !own.ExistAny("stk_wh_stt WHERE kwi_kwh=%ld", static_cast<long>(GetCurrentRFI()));
}

bool CWarehouseFile::OnListRowDrawFieldData(CCol* column)
{
    if (GetMode() != modeChoose || !column || std::string(column->GetName()) != "kwh_1")
        return false;
    const std::string street = GetStr("kwh_1");
    const std::string city = GetStr("kwh_2");
    const std::string postcode = GetStr("kwh_3");
    cgiData(street.c_str());
    if (!street.empty() && !city.empty())
        cgiouts("<br />");
    cgiData(city.c_str());
    if (!city.empty() && !postcode.empty())
        cgiouts("<br />");
    cgiData(postcode.c_str());
    return true;
}

void CWarehouseFile::GetData(kwh_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = GetLong(*this, "rfi");
    CopyText(*this, "kwh_id", r.kwh_id);
    CopyText(*this, "kwh_descr", r.kwh_descr);
    CopyText(*this, "kwh_1", r.kwh_1);
    CopyText(*this, "kwh_2", r.kwh_2);
    CopyText(*this, "kwh_3", r.kwh_3);
    CopyText(*this, "kwh_4", r.kwh_4);
    CopyText(*this, "kwh_phone", r.kwh_phone);
    CopyText(*this, "kwh_ext", r.kwh_ext);
    CopyText(*this, "kwh_fax", r.kwh_fax);
    CopyText(*this, "kwh_email", r.kwh_email);
    CopyText(*this, "kwh_obs", r.kwh_obs);
    CopyText(*this, "kwh_s_ood", r.kwh_s_ood);
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

bool CWarehouseFile::SetData(const kwh_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("kwh_id", r.kwh_id);
    ok &= Set("kwh_descr", r.kwh_descr);
    ok &= Set("kwh_1", r.kwh_1);
    ok &= Set("kwh_2", r.kwh_2);
    ok &= Set("kwh_3", r.kwh_3);
    ok &= Set("kwh_4", r.kwh_4);
    ok &= Set("kwh_phone", r.kwh_phone);
    ok &= Set("kwh_ext", r.kwh_ext);
    ok &= Set("kwh_fax", r.kwh_fax);
    ok &= Set("kwh_email", r.kwh_email);
    ok &= Set("kwh_obs", r.kwh_obs);
    ok &= Set("kwh_s_ood", r.kwh_s_ood);
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    ok &= Set("dt_modified", r.dt_modified.GetDateTime());
    return ok;
}

// ---- stk_wh_stt ------------------------------------------------------------------------------------------

CWarehouseItem::CWarehouseItem(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "kwi_kit", ftHidden, fdtLong, 0, "_sArticle", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0, "kwi_kwh", ftHidden, fdtLong, 0, "_sWarehouse", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x51000, "kwi_stock", ftQty, fdtQty, 0, "_sStock");
    AddCol(0, 0x51000, "kwi_pnd_cc", ftQty, fdtQty, 0, "_sCustomers_Consigned");
    AddCol(0, 0x51000, "kwi_pnd_sc", ftQty, fdtQty, 0, "_sSuppliers_Consigned");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
}

CWarehouseItem::CWarehouseItem(const CWarehouseItem& other) = default;

bool CWarehouseItem::OnRowSave()
{
    if (GetInt("kwi_kwh") == 0 || GetInt("kwi_kit") == 0) {
        TrackError(errProgram, "no enough data in %s", qvString2(nullptr, Title()));
        return false;
    }
    return CKelmForm::OnRowSave();
}

void CWarehouseItem::GetData(kwi_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = GetLong(*this, "rfi");
    r.kwi_kit = GetLong(*this, "kwi_kit");
    r.kwi_kwh = GetLong(*this, "kwi_kwh");
    r.kwi_stock = GetDecimal(*this, "kwi_stock");
    r.kwi_pnd_cc = GetDecimal(*this, "kwi_pnd_cc");
    r.kwi_pnd_sc = GetDecimal(*this, "kwi_pnd_sc");
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

bool CWarehouseItem::SetData(const kwi_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("kwi_kit", r.kwi_kit);
    ok &= Set("kwi_kwh", r.kwi_kwh);
    ok &= Set("kwi_stock", r.kwi_stock);
    ok &= Set("kwi_pnd_cc", r.kwi_pnd_cc);
    ok &= Set("kwi_pnd_sc", r.kwi_pnd_sc);
    ok &= Set("dt_created", r.dt_created.GetDateTime());
    ok &= Set("dt_modified", r.dt_modified.GetDateTime());
    return ok;
}

// ---- The default warehouse -------------------------------------------------------------------------------

unsigned long GetDefaultWarehouse()
{
    CMyDB own;
    if (!probe::TableThere(&own, "stk_warehouse"))
        return 0;
    // Ordered, so that the answer does not depend on the query plan.
    if (!own.Open("SELECT rfi FROM stk_warehouse ORDER BY rfi"))
        return 0;
    unsigned long id = 0;
    if (own.Fetch())
        id = std::strtoul(own.GetColValue(1), nullptr, 10);
    own.Close();
    return id;
}

// ---- The company's stock switches ------------------------------------------------------------------------

namespace {

constexpr unsigned char kNotRead = 255;

unsigned char s_negativeStock = kNotRead;            // GlobalRunoutAllowed
unsigned char s_negativeWarehouseStock = kNotRead;   // WarehouseRunoutAllowed
unsigned char s_negativeOrders = kNotRead;           // NoStockNoOrders

// The company column read as an integer, kept in `cache` once the company record is there.
bool CompanyNumberIsZero(unsigned char& cache, const char* column)
{
    if (cache == kNotRead) {
        CSysCompany* company = GetCompany();
        if (!company)
            return true;   // nothing to keep: the next call looks again
        cache = company->GetInt(column) == 0 ? 0 : 1;
    }
    return cache == 0;
}

}  // namespace

bool GlobalRunoutAllowed()
{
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

bool NoStockNoOrders()
{
    if (IsIntegrityChecking())
        return false;
    return CompanyNumberIsZero(s_negativeOrders, "cmp_s_neg_orders");
}

void ResetStockSwitches()
{
    s_negativeStock = kNotRead;
    s_negativeWarehouseStock = kNotRead;
    s_negativeOrders = kNotRead;
}
