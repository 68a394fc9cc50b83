// ent_<t>_adr: the addresses of an entity, and the address block of an entity form stored in one call.

#include "addresses.h"

#include "countries.h"
#include "doc_fields.h"
#include "table_probe.h"

#include "company.h"
#include "errors.h"

#include <cstring>
#include <string>

using namespace docfields;

CEntityAddr::CEntityAddr(CKelmModule* module, EntTypeEnum letter) : CEntMasterForm(module, "adr", letter)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0x21000, "adr_ent", ftHidden, fdtLong, 0, "_sEntity", nullptr, nullptr, nullptr, 2);
    AddCol(0, 0x21000, "adr_type", ftHidden, fdtChar, 15, "_sAddr_Type");
    AddCol(0, 0, "adr_name", ftText, fdtChar, (40 << 16) | 80, "_sName");
    AddCol(0, 0, "adr_1", ftText, fdtChar, 40, "_sAddress", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0, "adr_2", ftText, fdtChar, 40, "_sCity");
    AddCol(0, 0, "adr_3", ftText, fdtChar, 40, "_sZip_Code");
    AddCol(0, 0, "adr_4", ftDropDown, fdtChar, 20, "_sCountry");
    AddCol(0, 0x21000, "adr_phone", ftText, fdtChar, 20, "_sPhone");
    AddCol(0, 0x21000, "adr_ext", ftText, fdtChar, 10, "_sExt");
    AddCol(0, 0x21000, "adr_fax", ftText, fdtChar, 20, "_sFax");
    AddCol(0, 0x21000, "adr_email", ftEmail, fdtChar, 40, "_sEmail");
    AddCol(0, 0x21000, "adr_obs", ftTextArea, fdtText, 800, "_sComments");
    AddCol(0, 0, "adr_courier", ftDropDown, fdtChar, 20, "_sCourier");
    AddCol(0, 0, "adr_account", ftText, fdtChar, 20, "_sAccount/Freight");
    AddCol(0, 0, "adr_s_dft", ftHidden, fdtChar, 1, "_sDefault");
    AddCol(0, 0, "adr_edi_id", ftText, fdtChar, 40, "_sEDI_Identifier");
    SetUserLog(true);
}

bool CEntityAddr::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "adr_4") {
        if (IsEditable(name) && GetCol("adr_4")->Empty()) {
            if (CSysCompany* company = GetCompany()) {
                std::string country = company->GetStr("cmp_country");
                Set("adr_4", country.c_str());
                options.m_sSelected = country;
            }
        }
        options.Add("", "");
        CountryHelper(options);
    } else if (column == "adr_courier") {
        probe::FillIfTable(options, "ship_couriers", "SELECT rfi, shpc_id FROM ship_couriers ORDER BY shpc_id");
        options.Add("", "");
    }
    return true;
}

bool CEntityAddr::LoadAddressOfType(const char* type, unsigned long entity)
{
    std::string where = std::string("adr_type='") + type + "' AND adr_ent=" + std::to_string(entity);
    return RowLoad(where.c_str());
}

bool CEntityAddr::LoadBusinessAddress(unsigned long entity) { return LoadAddressOfType("B1", entity); }

bool CEntityAddr::LoadShippingAddress(unsigned long entity) { return LoadAddressOfType("S1", entity); }

// ---- the row record ---------------------------------------------------------------------------------------

void CEntityAddr::GetData(adr_stru& r)
{
    Zero(r);
    r.rfi = static_cast<uint32_t>(GetInt("rfi"));
    r.adr_ent = static_cast<int32_t>(GetInt("adr_ent"));
    CopyText(*this, "adr_type", r.adr_type);
    CopyText(*this, "adr_name", r.adr_name);
    CopyText(*this, "adr_1", r.adr_1);
    CopyText(*this, "adr_2", r.adr_2);
    CopyText(*this, "adr_3", r.adr_3);
    CopyText(*this, "adr_4", r.adr_4);
    CopyText(*this, "adr_phone", r.adr_phone);
    CopyText(*this, "adr_ext", r.adr_ext);
    CopyText(*this, "adr_fax", r.adr_fax);
    CopyText(*this, "adr_email", r.adr_email);
    CopyText(*this, "adr_obs", r.adr_obs);
    CopyText(*this, "adr_courier", r.adr_courier);
    CopyText(*this, "adr_account", r.adr_account);
    CopyText(*this, "adr_s_dft", r.adr_s_dft);
    CopyText(*this, "adr_edi_id", r.adr_edi_id);
}

void CEntityAddr::SetData(const adr_stru& r)
{
    Set("rfi", static_cast<unsigned long>(r.rfi));
    Set("adr_ent", static_cast<long>(r.adr_ent));
    Set("adr_type", r.adr_type);
    Set("adr_name", r.adr_name);
    Set("adr_1", r.adr_1);
    Set("adr_2", r.adr_2);
    Set("adr_3", r.adr_3);
    Set("adr_4", r.adr_4);
    Set("adr_phone", r.adr_phone);
    Set("adr_ext", r.adr_ext);
    Set("adr_fax", r.adr_fax);
    Set("adr_email", r.adr_email);
    Set("adr_obs", r.adr_obs);
    Set("adr_courier", r.adr_courier);
    Set("adr_account", r.adr_account);
    Set("adr_s_dft", r.adr_s_dft);
    Set("adr_edi_id", r.adr_edi_id);
}

// ---- the address block of an entity form --------------------------------------------------------------------

CEntFormAddress::CEntFormAddress(EntTypeEnum letter) : CEntityAddr(nullptr, letter) {}

namespace {

// The columns that make an address worth keeping; phone, fax and e-mail alone do not.
constexpr const char* kAddressColumns[] = {"adr_1", "adr_2", "adr_3", "adr_4",
                                           "adr_courier", "adr_account", "adr_edi_id", "adr_name"};

}  // namespace

bool CEntFormAddress::UpdateAddress(unsigned long entity, const char* type)
{
    const std::string kind = type ? type : "";
    auto declare = [&]() {
        if (!RSDeclare(__FILE__, __LINE__))
            return false;
        SetFilterN("adr_ent", entity);
        SetFilter("adr_type", kind.c_str());
        return true;
    };

    bool started = false;
    if (declare()) {
        if (RowLoad(__FILE__, __LINE__))
            started = RowModifyLoaded();
        else
            started = RowAdd();
    }
    if (!started) {
        TrackError(errProgram, "UpdateAddress");
        return false;
    }
    if (RowAdding()) {
        Set("adr_ent", entity);
        Set("adr_type", kind.c_str());
    }

    GetFormData();
    Set("rfi", GetCurrentRFI());

    for (const char* column : kAddressColumns) {
        if (!GetCol(column)->Empty())
            return RowSave();
    }

    if (RowAdding()) {
        m_bAdding = false;                            // nothing worth storing: the new row is dropped
        RowClear();
        return true;
    }
    // An existing address of that type with nothing left in it is deleted.
    bool deleted = declare() && RowLoad(__FILE__, __LINE__) && RowCanDelete();
    if (deleted) {
        m_bAdding = m_bModifying = false;
        m_bDeleting = true;
        deleted = RowSave();
    }
    RowClear();
    return deleted;
}
