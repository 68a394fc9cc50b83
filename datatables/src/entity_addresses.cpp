// ent_<t>_adr: the addresses of an entity, and the address block of an entity form stored in one call.

#include "addresses.h"

#include "record_binding.h"

#include "countries.h"
#include "doc_fields.h"
#include "table_probe.h"

#include "company.h"
#include "errors.h"

#include <cstring>
#include <string>

using namespace docfields;

namespace {

// The columns of the table and the members of adr_stru that carry them.
constexpr recbind::Column<adr_stru> kAddressRecordColumns[] = {
    recbind::Col<&adr_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&adr_stru::adr_ent>("adr_ent", ftHidden, fdtLong, 0, "_sEntity", dfExplicit | dfEdit).Index(2),
    recbind::Col<&adr_stru::adr_type>("adr_type", ftHidden, fdtChar, 15, "_sAddr_Type", dfExplicit | dfEdit),
    recbind::Col<&adr_stru::adr_name>("adr_name", ftText, fdtChar, (40 << 16) | 80, "_sName"),
    recbind::Col<&adr_stru::adr_1>("adr_1", ftText, fdtChar, 40, "_sAddress").Index(3),
    recbind::Col<&adr_stru::adr_2>("adr_2", ftText, fdtChar, 40, "_sCity"),
    recbind::Col<&adr_stru::adr_3>("adr_3", ftText, fdtChar, 40, "_sZip_Code"),
    recbind::Col<&adr_stru::adr_4>("adr_4", ftDropDown, fdtChar, 20, "_sCountry"),
    recbind::Col<&adr_stru::adr_phone>("adr_phone", ftText, fdtChar, 20, "_sPhone", dfExplicit | dfEdit),
    recbind::Col<&adr_stru::adr_ext>("adr_ext", ftText, fdtChar, 10, "_sExt", dfExplicit | dfEdit),
    recbind::Col<&adr_stru::adr_fax>("adr_fax", ftText, fdtChar, 20, "_sFax", dfExplicit | dfEdit),
    recbind::Col<&adr_stru::adr_email>("adr_email", ftEmail, fdtChar, 40, "_sEmail", dfExplicit | dfEdit),
    recbind::Col<&adr_stru::adr_obs>("adr_obs", ftTextArea, fdtText, 800, "_sComments", dfExplicit | dfEdit),
    recbind::Col<&adr_stru::adr_courier>("adr_courier", ftDropDown, fdtChar, 20, "_sCourier"),
    recbind::Col<&adr_stru::adr_account>("adr_account", ftText, fdtChar, 20, "_sAccount/Freight"),
    recbind::Col<&adr_stru::adr_s_dft>("adr_s_dft", ftHidden, fdtChar, 1, "_sDefault"),
    recbind::Col<&adr_stru::adr_edi_id>("adr_edi_id", ftText, fdtChar, 40, "_sEDI_Identifier"),
};

}  // namespace

CEntityAddr::CEntityAddr(CKelmModule* module, EntTypeEnum letter) : CEntMasterForm(module, "adr", letter)
{
    // The columns come from the table above, which GetData() and SetData() use too, so declaration
    // and record transfer follow one list. A new column needs an entry there and a member in
    // adr_stru.
    recbind::Declare<adr_stru>(*this, kAddressRecordColumns);
    SetUserLog(true);
}

void CEntityAddr::GetData(adr_stru& record) { recbind::Read<adr_stru>(*this, kAddressRecordColumns, record); }

void CEntityAddr::SetData(const adr_stru& record) { (void)recbind::Write<adr_stru>(*this, kAddressRecordColumns, record); }

// Returns true for any column, also for those that get no options here.
bool CEntityAddr::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "adr_4") {
        // An empty country in an editable field starts as the company's own. It is set in the row
        // as well as selected in the list, so that both agree; a country already present is not
        // touched.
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
        // The stored key is the courier's record number, while the user sees its shpc_id.
        probe::FillIfTable(options, "ship_couriers", "SELECT rfi, shpc_id FROM ship_couriers ORDER BY shpc_id");
        options.Add("", "");
    }
    return true;
}

// Loads the row for one address type of one entity: "B1" and 42 give adr_type='B1' AND adr_ent=42.
// False means that no such row was loaded.
bool CEntityAddr::LoadAddressOfType(const char* type, unsigned long entity)
{
    std::string where = std::string("adr_type='") + type + "' AND adr_ent=" + std::to_string(entity);
    return RowLoad(where.c_str());
}

bool CEntityAddr::LoadBusinessAddress(unsigned long entity) { return LoadAddressOfType("B1", entity); }

bool CEntityAddr::LoadShippingAddress(unsigned long entity) { return LoadAddressOfType("S1", entity); }

// ---- the row record ---------------------------------------------------------------------------------------

// ---- the address block of an entity form --------------------------------------------------------------------

CEntFormAddress::CEntFormAddress(EntTypeEnum letter) : CEntityAddr(nullptr, letter) {}

namespace {

// The columns that make an address worth keeping; phone, fax and e-mail alone do not.
constexpr const char* kAddressColumns[] = {"adr_1", "adr_2", "adr_3", "adr_4",
                                           "adr_courier", "adr_account", "adr_edi_id", "adr_name"};

}  // namespace

// Stores the address block of a form as the row of this entity and type: an existing row is
// modified, otherwise one is added. If the form leaves all the deciding columns empty, a new row
// is dropped and an existing one deleted. True can therefore also mean that nothing is stored any
// more.
bool CEntFormAddress::UpdateAddress(unsigned long entity, const char* type)
{
    const std::string kind = type ? type : "";
    // Used twice, for the first load and again before a delete, so that both look for the row with
    // the same two filters.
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
    // A loaded row already has these two values, because the filters found it by them; only a new
    // row needs them.
    if (RowAdding()) {
        Set("adr_ent", entity);
        Set("adr_type", kind.c_str());
    }

    GetFormData();
    // Set after GetFormData(), so that the row keeps its current record number whatever the form
    // delivered.
    Set("rfi", GetCurrentRFI());

    // The first filled column is enough to save the whole row, phone and e-mail included. A
    // country alone also counts, as adr_4 is in the list.
    for (const char* column : kAddressColumns) {
        if (!GetCol(column)->Empty())
            return RowSave();
    }

    if (RowAdding()) {
        // The new row exists only in memory so far, so dropping it needs no SQL, and it counts as
        // success.
        m_bAdding = false;                            // nothing worth storing: the new row is dropped
        RowClear();
        return true;
    }
    // An existing address of that type with nothing left in it is deleted.
    bool deleted = declare() && RowLoad(__FILE__, __LINE__) && RowCanDelete();
    if (deleted) {
        // RowSave() carries out the delete as well, steered by these flags. The modify state left
        // from RowModifyLoaded() has to be cleared first, so that only the delete is pending.
        m_bAdding = m_bModifying = false;
        m_bDeleting = true;
        deleted = RowSave();
    }
    // The row is cleared whether or not the delete worked; the result was kept in deleted before
    // that.
    RowClear();
    return deleted;
}
