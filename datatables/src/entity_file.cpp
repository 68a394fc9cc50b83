// ent_<t>_ent: the columns of an entity, its titles and the option lists of its drop-downs.

#include "entities.h"

#include "record_binding.h"

#include "currencies.h"
#include "doctypes.h"
#include "entity_rows.h"
#include "table_probe.h"
#include "params.h"
#include "textlines.h"

#include "mydb.h"
#include "resources.h"
#include "utilities.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A company switch: the parameter holds a non-zero number.
bool ParameterOn(const char* name) { return std::atol(CParameters::ParameterValue(name)) != 0; }

// An empty entry, then the lines of the user-editable list `listId` (read on a connection of its
// own, so an open result of the caller is not disturbed).
void AddDropdownLines(const char* listId, COptions& options)
{
    options.Add("", "");
    CMyDB own;
    if (!probe::TableThere(&own, "sys_dropdowns"))
        return;
    CSysDropdowns lists;
    lists.loadDropdownData(listId, options);
}

}  // namespace

CEntMasterForm::CEntMasterForm(CKelmModule* module, const char* prefix, EntTypeEnum letter)
    : CEntForm(module, "ent", prefix, letter)
{
    SetEntity(letter);
}

bool CEntMasterForm::ModifyInsteadOfAdding(unsigned long id)
{
    Set("rfi", id);
    m_nCurrentRFI = id;
    if (!RowCanModify())
        return false;
    m_bAdding = false;
    m_bDeleting = false;
    m_bModifying = true;
    m_bRowLoaded = true;
    return true;
}

namespace {

// Drop-downs where the company keeps lists of geographic areas and of terms (its parameters, loaded
// before the columns are declared).
ftType GeoInput() { return ParameterOn("cmp_s_geo_c") ? ftDropDown : ftText; }
ftType TermsInput() { return ParameterOn("cmp_s_terms_c") ? ftDropDown : ftText; }

// The columns of the table and the members of ent_stru that carry them.
constexpr recbind::Column<ent_stru> kEntityColumns[] = {
    recbind::Col<&ent_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&ent_stru::ent_id>("ent_id", ftText, fdtChar, kEntityCodeWidth, "_sID").Required().Index(ixUnique | 2),
    recbind::Col<&ent_stru::ent_name>("ent_name", ftText, fdtChar, 40, "_sName").Required().Index(3),
    recbind::Col<&ent_stru::ent_name2>("ent_name2", ftText, fdtChar, 40, "_sName2"),
    recbind::Col<&ent_stru::ent_taxid>("ent_taxid", ftText, fdtChar, 20, "_sTaxpayer_ID").Index(3),
    recbind::Col<&ent_stru::ent_clss>("ent_clss", ftDropDown, fdtChar, 15, "_sClass").Required().Index(4),
    recbind::Col<&ent_stru::ent_kword>("ent_kword", ftText, fdtChar, 20, "_sKeyword").Index(5),
    recbind::Col<&ent_stru::ent_geo>("ent_geo", ftText, fdtChar, 20, "_sGeographic_Area").InputBy(GeoInput),
    recbind::Col<&ent_stru::ent_phone>("ent_phone", ftText, fdtChar, 20, "_sPhone"),
    recbind::Col<&ent_stru::ent_ext>("ent_ext", ftText, fdtChar, 10, "_sExt"),
    recbind::Col<&ent_stru::ent_phone2>("ent_phone2", ftText, fdtChar, 20, "_sPhone_2"),
    recbind::Col<&ent_stru::ent_mobile>("ent_mobile", ftText, fdtChar, 20, "_sMobile"),
    recbind::Col<&ent_stru::ent_fax>("ent_fax", ftText, fdtChar, 20, "_sFax"),
    recbind::Col<&ent_stru::ent_email>("ent_email", ftEmail, fdtChar, 255, "_sEmail"),
    recbind::Col<&ent_stru::ent_email_dt>("ent_email_dt", ftDate, fdtDate, 0, "_sLast_Email"),
    recbind::Col<&ent_stru::ent_www>("ent_www", ftWeb, fdtChar, 255, "_sWeb_Page"),
    recbind::Col<&ent_stru::ent_cur>("ent_cur", ftDropDown, fdtChar, 5, "_sCurrency"),
    recbind::Col<&ent_stru::ent_kup>("ent_kup", ftDropDown, fdtChar, 15, "_sPrice_List"),
    recbind::Col<&ent_stru::ent_s_crdlim>("ent_s_crdlim", ftCheckBox, fdtChar, 1, "_sCredit_Limit"),
    recbind::Col<&ent_stru::ent_crddays>("ent_crddays", ftSmallInt, fdtShort, 0, "_sCredit_Days"),
    recbind::Col<&ent_stru::ent_crdlim>("ent_crdlim", ftAmount, fdtMoney, 0, "_sCredit_Limit"),
    recbind::Col<&ent_stru::ent_crd_dt>("ent_crd_dt", ftDate, fdtDate, 0, "_sCredit_Date"),
    recbind::Col<&ent_stru::ent_dsc>("ent_dsc", ftPercent, fdtPercent, 0, "_sFixed_Discount"),
    recbind::Col<&ent_stru::ent_dsc_dt>("ent_dsc_dt", ftDate, fdtDate, 0, "_sDiscount_Date"),
    recbind::Col<&ent_stru::ent_cond>("ent_cond", ftText, fdtChar, 20, "_sTerms").InputBy(TermsInput),
    recbind::Col<&ent_stru::ent_payday>("ent_payday", ftText, fdtChar, 20, "_sPayment_Day"),
    recbind::Col<&ent_stru::ent_dsctab>("ent_dsctab", ftDropDown, fdtLong, 0, "_sDiscount_Group", kDispFlagsDefault),
    recbind::Col<&ent_stru::ent_ser_ord>("ent_ser_ord", ftHidden, fdtChar, 4, "_sReserved"),
    recbind::Col<&ent_stru::ent_ord_min>("ent_ord_min", ftAmount, fdtMoney, 0, "_sMinimum_Order_Amount"),
    recbind::Col<&ent_stru::ent_shp_chg>("ent_shp_chg", ftAmount, fdtMoney, 0, "_sShipping_Cost_Inclusion"),
    recbind::Col<&ent_stru::ent_bal>("ent_bal", ftAmount, fdtMoney, 0, "_sCurrent_Balance", dfExplicit),
    recbind::Col<&ent_stru::ent_bal_ini>("ent_bal_ini", ftAmount, fdtMoney, 0, "_sStarting_Balance", kDispFlagsDefault),
    recbind::Col<&ent_stru::ent_bal_dt>("ent_bal_dt", ftDate, fdtDate, 0, "_sDate", kDispFlagsDefault),
    recbind::Col<&ent_stru::ent_f_go>("ent_f_go", ftCheckBox, fdtChar, 1, "_sAuthorized"),
    recbind::Col<&ent_stru::ent_f_dchq>("ent_f_dchq", ftCheckBox, fdtChar, 1, "_sDelayed_Check", dfExplicit),
    recbind::Col<&ent_stru::ent_f_tt>("ent_f_tt", ftCheckBox, fdtChar, 1, "_sTT", dfExplicit),
    recbind::Col<&ent_stru::ent_f_ele>("ent_f_ele", ftCheckBox, fdtChar, 1, "_sElectronic", dfExplicit),
    recbind::Col<&ent_stru::ent_f_cc>("ent_f_cc", ftCheckBox, fdtChar, 1, "_sCredit_Card", dfExplicit),
    recbind::Col<&ent_stru::ent_f_ccno>("ent_f_ccno", ftText, fdtChar, 20, "_sCredit_Card_No", dfExplicit),
    recbind::Col<&ent_stru::ent_f_ccexp>("ent_f_ccexp", ftText, fdtDate, 10, "_sExpiry", dfExplicit),
    recbind::Col<&ent_stru::ent_f_ccchk>("ent_f_ccchk", ftText, fdtChar, 10, "_sCheck_Info", dfExplicit),
    recbind::Col<&ent_stru::ent_rep>("ent_rep", ftDropDown, fdtLong, 0, "_sSales_Rep", kDispFlagsDefault),
    recbind::Col<&ent_stru::ent_s_srep>("ent_s_srep", ftCheckBox, fdtChar, 1, "_sExclusive_for_User", kDispFlagsDefault),
    recbind::Col<&ent_stru::ent_f_adv>("ent_f_adv", ftCheckBox, fdtChar, 1, "_sReferable", dfExplicit),
    recbind::Col<&ent_stru::ent_col>("ent_col", ftInteger, fdtLong, 0, "_sReferral", dfExplicit),
    recbind::Col<&ent_stru::ent_bil_a>("ent_bil_a", ftInteger, fdtLong, 0, "_sAddress", dfExplicit),
    recbind::Col<&ent_stru::ent_shp_a>("ent_shp_a", ftInteger, fdtLong, 0, "_sShipping_Address", dfExplicit),
    recbind::Col<&ent_stru::ent_s_irs>("ent_s_irs", ftCheckBox, fdtChar, 1, "_sIRS_Retention"),
    recbind::Col<&ent_stru::ent_irstax>("ent_irstax", ftPercent, fdtPercent, 0, "_sIRS_Tax"),
    recbind::Col<&ent_stru::ent_co_tax>("ent_co_tax", ftXRate, fdtXRate, 0, "_sCustomer-Paid"),
    recbind::Col<&ent_stru::ent_co_ref>("ent_co_ref", ftText, fdtChar, 30, "_sIns_Ref"),
    recbind::Col<&ent_stru::ent_bnk_iban>("ent_bnk_iban", ftText, fdtChar, 30, "_sBAN"),
    recbind::Col<&ent_stru::ent_bnk_auth>("ent_bnk_auth", ftText, fdtChar, 30, "_sAuth_Code"),
    recbind::Col<&ent_stru::ent_bnk_dt>("ent_bnk_dt", ftDate, fdtDate, 0, "_sAuth_Date"),
    recbind::Col<&ent_stru::ent_edi_id>("ent_edi_id", ftText, fdtChar, 40, "_sEDI_Identifier"),
    recbind::Col<&ent_stru::ent_s_blk>("ent_s_blk", ftCheckBox, fdtChar, 1, "_sChief_Sales", kDispFlagsDefault),
    recbind::Col<&ent_stru::ent_s_nrpt>("ent_s_nrpt", ftCheckBox, fdtChar, 1, "_sOut_of_date", dfExplicit),
    recbind::Col<&ent_stru::ent_s_lck>("ent_s_lck", ftCheckBox, fdtChar, 1, "_sBlocked", kDispFlagsDefault),
    recbind::Col<&ent_stru::ent_imp>("ent_imp", ftInteger, fdtLong, 0, "_sImport", dfExplicit),
    recbind::Col<&ent_stru::ent_obs>("ent_obs", ftTextArea, fdtText, 32768, "_sComments"),
    recbind::Col<&ent_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0),
    recbind::Col<&ent_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0),
};

}  // namespace

CEntityFile::CEntityFile(CKelmModule* module, EntTypeEnum letter) : CEntMasterForm(module, "ent", letter)
{
    CParams::LoadParams();
    recbind::Declare<ent_stru>(*this, kEntityColumns);
    SetUserLog(true);
}

void CEntityFile::GetData(ent_stru& record) { recbind::Read<ent_stru>(*this, kEntityColumns, record); }

void CEntityFile::SetData(const ent_stru& record) { (void)recbind::Write<ent_stru>(*this, kEntityColumns, record); }

// ---- titles ------------------------------------------------------------------------------------------------

const char* CEntityFile::Title()
{
    if (m_sTitle.empty()) {
        const char* plural = nullptr;
        const char* singular = nullptr;
        switch (entrows::Letter(GetLetter())) {
        case 'c': plural = "_sCustomers"; singular = "_sCustomer"; break;
        case 'i': plural = "_sLeads"; singular = "_sLead"; break;
        case 'r': plural = "_sSales_Reps"; singular = "_sSales_Rep"; break;
        case 's': plural = "_sSuppliers"; singular = "_sSupplier"; break;
        default: break;
        }
        if (plural) {
            m_sTitle = qvString2(nullptr, plural);
            m_sTitleSingular = qvString2(nullptr, singular);
        }
    }
    return m_sTitle.c_str();
}

const char* CEntityFile::TitleSingular()
{
    if (m_sTitleSingular.empty())
        Title();
    return m_sTitleSingular.c_str();
}

void CEntityFile::ResetTitle()
{
    m_sTitle.clear();
    m_sTitleSingular.clear();
}

// ---- option lists ------------------------------------------------------------------------------------------

// Read through the first index, the areas' drop-down takes one look-up per area rather than a scan
// and a sort of every entity; the lists of every entity by name ("name - code") read the second alone.
void CEntityFile::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CEntMasterForm::OnDeclareIndexes(indexes);
    indexes.push_back(NamedIndex("ent_geo", "ent_geo"));
    indexes.push_back(NamedIndex("ent_name_id", "ent_name, ent_id"));
    // The exact tries of a typed customer (tax number, phone, e-mail) and the second name beside the
    // first in a search by the beginning of a name: each one an index look-up, not a read of the table.
    for (const char* column : {"ent_taxid", "ent_phone", "ent_email", "ent_name2"})
        indexes.push_back(NamedIndex(column, column));
    // The search by the start of a name reads its page in the list's order (name, then record number)
    // straight from this index and stops there; the name indexes above would sort every match first.
    indexes.push_back(NamedIndex("ent_name_rfi", "ent_name, rfi"));
    // The lead form's similar-records check looks for a lead's e-mail, phone and name anywhere inside
    // these columns of every customer, which no index can narrow: this one holds all the check reads
    // (with the record number), so the pass reads its narrow entries instead of the wide rows.
    if (GetEntType() == etCustomer)
        indexes.push_back(NamedIndex("ent_email_phone_name", "ent_email, ent_phone, ent_name"));
}

bool CEntityFile::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    TableName();                                      // settles the letter of a module's table
    const char letter = entrows::Letter(GetLetter());
    const std::string classes = std::string("ent_") + letter + "_cls";

    if (column == "ent_clss") {
        if (IsEditable(name)) {
            probe::FillIfTable(options, classes.c_str(),
                               "SELECT cls_id, cls_descr FROM " + classes + " ORDER BY cls_id");
        } else {
            CMyDB own;
            std::string code = AdjustedCode(GetStr("ent_clss"), kEntityClassCodeWidth);
            if (probe::TableThere(&own, classes.c_str())) {
                std::string query = "SELECT cls_id, cls_descr FROM " + classes + " WHERE cls_id='" +
                                    probe::Escaped(&own, code.c_str()) + "'";
                FillOptions2(&own, options, query.c_str());
            }
        }
        return true;
    }
    if (column == "ent_cur") {
        if (options.m_sSelected.empty())
            options.m_sSelected = GetDefaultCurrency();
        probe::FillIfTable(options, "sys_currencies", "SELECT cur_id, cur_id FROM sys_currencies");
        return true;
    }
    if (column == "ent_dsctab") {
        options.Add("0", "");
        const std::string groups = std::string("dsc_") + letter + "_dgr";
        probe::FillIfTable(options, groups.c_str(),
                           "SELECT rfi, CONCAT(dgr_id,' ',dgr_title) FROM " + groups +
                               " WHERE dgr_s_off='0' ORDER BY dgr_id");
        return true;
    }
    if (column == "ent_rep") {
        options.Add("0", "");
        if (letter != 'r') {
            CSalesRepHelper reps(options);
        } else {
            probe::FillIfTable(options, "ent_r_ent",
                               "SELECT rfi, ent_name FROM ent_r_ent WHERE ent_s_blk='1' AND rfi<>" +
                                   std::to_string(GetInt("rfi")) + " ORDER BY ent_name");
        }
        return true;
    }
    if (column == "ent_kup") {
        PriceListOptions(options, nullptr);
        return true;
    }
    if (column == "ent_cond") {
        std::string current = GetStr("ent_cond");
        options.Add(current, current);
        AddDropdownLines("Customer Terms", options);
        return true;
    }
    if (column == "ent_geo") {
        AddDropdownLines("Customer Geo", options);
        return true;
    }
    return false;
}
