// doc_<t>_dhd: the columns of the document header, its identity texts and its status updates.

#include "dochead.h"

#include "cgi_output.h"
#include "company.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "users.h"

#include <cstring>
#include <string>

CDocHead::CDocHead(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dhd", letter)
{
    constexpr unsigned kDescr = (60u << 16) | 160u;
    constexpr unsigned kRef = (15u << 16) | 40u;

    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
    AddCol(1, 0x71000, "dhd_ser", ftText, fdtChar, 4, "_sDocument", nullptr, nullptr, nullptr, 2);
    AddCol(1, 0x71000, "dhd_sqno", ftText, fdtChar, 15, "_sSeq_Number", nullptr, nullptr, nullptr, 2);
    AddCol(0, 0x31000, "dhd_descr", ftText, fdtChar, kDescr, "_sDescription");
    AddCol(1, 0, "dhd_dty", ftHidden, fdtChar, 1, "_sDoc_Code");
    AddCol(1, 0, "dhd_typcod", ftHidden, fdtChar, 2, "_sType_Code");
    AddCol(1, 0x1000, "dhd_mod", ftText, fdtChar, 1, "_sModule");
    AddCol(0, 0x1000, "dhd_pri", ftHidden, fdtShort, 0, "_sPriority");
    AddCol(1, 0x71000, "dhd_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x31000, "dhd_dt_ef", ftDate, fdtDate, 0, "_sDue_Date", nullptr, nullptr, nullptr, 4);
    AddCol(0, 0x71000, "dhd_ref", ftText, fdtChar, kRef, "_sReference", nullptr, nullptr, nullptr, 5);
    AddCol(0, 0x71000, "dhd_yref", ftText, fdtChar, kRef, "_sYour_Ref");
    AddCol(0, 0, "dhd_pro", ftHidden, fdtLong, 0);
    AddCol(0, 0, "dhd_org", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 6);
    AddCol(0, 0, "dhd_orgdty", ftHidden, fdtChar, 2);
    AddCol(0, 0x31000, "dhd_orgref", ftText, fdtChar, 20, "_sRelated_Doc");
    AddCol(0, 0, "dhd_ety", ftHidden, fdtChar, 1);
    AddCol(0, 0, "dhd_ent", ftHidden, fdtLong, 0, "_sEntity", nullptr, nullptr, nullptr, 7);
    AddCol(0, 0x41000, "dhd_ent_id", ftText, fdtChar, 15, "_sEntity");
    AddCol(0, 0x1000, "dhd_ent_data", ftHidden, fdtChar, 255, "_sData");
    AddCol(0, 0x31000, "dhd_cnt", ftDropDown, fdtLong, 0, "_sContact");
    AddCol(0, 0x31000, "dhd_prj", ftDropDown, fdtLong, 0, "_sProject");
    AddCol(0, 0x31000, "dhd_wrk", ftInteger, fdtLong, 0, "_sResource");
    AddCol(0, 0x21000, "dhd_srep", ftDropDown, fdtLong, 0, "_sSales_Rep", nullptr, nullptr, nullptr, 8);
    AddCol(0, 0x51000, "dhd_srep_id", ftText, fdtChar, 15, "_sSales_Rep");
    AddCol(0, 0x21000, "dhd_pos", ftDropDown, fdtLong, 0, "_sOperator", nullptr, nullptr, nullptr, 9);
    AddCol(0, 0, "dhd_col", ftHidden, fdtLong, 0, "_sCollector", nullptr, nullptr, nullptr, 10);
    AddCol(0, 0x51000, "dhd_col_id", ftText, fdtChar, 15, "_sCollector");
    AddCol(0, 0x71000, "dhd_terms", ftText, fdtChar, 20, "_sTerms");
    AddCol(0, 0x1000, "dhd_bil_a", ftDropDown, fdtLong, 0, "_sAddress");
    AddCol(0, 0x31000, "dhd_shp_a", ftDropDown, fdtLong, 0, "_sShipping_Address");
    AddCol(0, 0, "dhd_shp_dt", ftDate, fdtDate, 0, "_sShipping_Confirmation");
    AddCol(0, 0x31000, "dhd_courier", ftDropDown, fdtLong, 0, "_sCourier");
    AddCol(0, 0x2071000, "dhd_loc", ftDropDown, fdtLong, 0, "_sWarehouse");
    AddCol(0, 0x71000, "dhd_loc2", ftDropDown, fdtLong, 0, "_sDestination_Warehouse");
    AddCol(0, 0x31000, "dhd_qty", ftQty, fdtQty, 0, "_sManufactured_Quantity");
    AddCol(0, 0x31000, "dhd_s_qty", ftQty, fdtQty, 0, "_sPartial_Quantity");
    AddCol(0, 0x31000, "dhd_board_dt", ftDateTime, fdtChar, 20, "_sExpedition_Date_and_Time");
    AddCol(0, 0x31000, "dhd_board", ftText, fdtChar, 20, "_sExpedition/Vehicle");
    AddCol(0, 0x31000, "dhd_unboard_dt", ftText, fdtChar, 20, "_sArrival_Date");
    AddCol(0, 0x31000, "dhd_unboard", ftText, fdtChar, 20, "_sVols");
    AddCol(1, 0x2071000, "dhd_cur", ftDropDown, fdtChar, 5, "_sCurrency");
    AddCol(0, 0x31000, "dhd_exg", ftXRate, fdtXRate, 5, "_sConv_Rate");
    AddCol(0, 0x31000, "dhd_exdt", ftDate, fdtDate, 0, "_sConv_Date");
    AddCol(0, 0x2031000, "dhd_dsc", ftPercent, fdtPercent, 0, "_sDiscount");
    AddCol(0, 0x1000, "dhd_gross", ftAmount, fdtMoney, 0, "_sGross_Amount");
    AddCol(0, 0x2031000, "dhd_liq", ftAmount, fdtMoney, 0, "_sNet_Amount");
    AddCol(0, 0, "dhd_sh", ftAmount, fdtMoney, 0, "_sShipping_Charges");
    AddCol(0, 0, "dhd_sh_tax", ftTaxRate, fdtPercent, 0, "_sST");
    AddCol(0, 0x21000, "dhd_sh_inc", ftCheckBox, fdtChar, 1, "_sTax_Included");
    AddCol(0, 0x2021000, "dhd_dsc_f", ftAmount, fdtMoney, 0, "_sDiscount");
    AddCol(0, 0x1000, "dhd_dsc_i", ftAmount, fdtMoney, 0, "_sItem_Disc");
    AddCol(0, 0x1000, "dhd_tax", ftTaxRate, fdtPercent, 0, "_sSales_Tax");
    AddCol(0, 0x2031000, "dhd_taxes", ftAmount, fdtMoney, 0, "_sST_Amount");
    AddCol(0, 0x11000, "dhd_tax2", ftPercent, fdtPercent, 0, "_sEco_Tax");
    AddCol(0, 0x11000, "dhd_taxes2", ftAmount, fdtMoney, 0, "_sEco_Tax", "_sEco_Tax_Amount");
    AddCol(0, 0x2031000, "dhd_tax3", ftPercent, fdtPercent, 0, "_sStamp_Duty");
    AddCol(0, 0x11000, "dhd_taxes3", ftAmount, fdtMoney, 0, "_sStamp_Duty", "_sStamp_Duty_Amount");
    AddCol(0, 0x2031000, "dhd_irstax", ftPercent, fdtPercent, 0, "_sIRS_Tax");
    AddCol(0, 0x2031000, "dhd_irsnet", ftAmount, fdtMoney, 0, "_sIRS_Retention_Amount");
    AddCol(0, 0x1000, "dhd_round", ftAmount, fdtMoney, 0, "_sRounding");
    AddCol(0, 0x2031000, "dhd_tot", ftAmount, fdtMoney, 0, "_sTotal_Amount");
    AddCol(0, 0x11000, "dhd_ok", ftAmount, fdtMoney, 0, "_sPaid", "_sAmount_Paid");
    AddCol(0, 0x71000, "dhd_pay_type", ftDropDown, fdtChar, 8, "_sPayment", "_sPayment_Type");
    AddCol(0, 0x71000, "dhd_pay_ref", ftText, fdtChar, 24, "_sRef", "_sPayment_Ref");
    AddCol(0, 0x71000, "dhd_tendered", ftAmount, fdtMoney, 0, "_sAmount_Tendered");
    AddCol(0, 0x2071000, "dhd_change", ftAmount, fdtMoney, 0, "_sChange");
    AddCol(0, 0x71000, "dhd_cred_amt", ftAmount, fdtMoney, 0, "_sCredit");
    AddCol(0, 0x71000, "dhd_cred_ref", ftText, fdtChar, 20, "_sCredit_Ref");
    AddCol(0, 0x31000, "dhd_freq", ftDropDown, fdtChar, 20, "_sContract", nullptr, nullptr, nullptr, 11);
    AddCol(0, 0x2031000, "dhd_f_go", ftDropDown, fdtChar, 1, "_sStatus");
    AddCol(0, 0x1000, "dhd_f_0", ftCheckBox, fdtChar, 1);
    AddCol(0, 0x1000, "dhd_f_1", ftCheckBox, fdtChar, 1, "_sWeb_Shop");
    AddCol(0, 0x1000, "dhd_f_2", ftCheckBox, fdtChar, 1, "_sPostponed");
    AddCol(0, 0x1000, "dhd_r_1", ftHidden, fdtLong, 0, "_sReplaced_by");
    AddCol(0, 0x31000, "dhd_r_2", ftInteger, fdtLong, 0, "_sWeight");
    AddCol(0, 0x1000, "dhd_r_3", ftHidden, fdtLong, 0);
    AddCol(0, 0x1000, "dhd_r_4", ftHidden, fdtLong, 0);
    AddCol(0, 0x2031000, "dhd_r_5", ftDropDown, fdtLong, 0, "_sPrice_List");
    AddCol(0, 0x2031000, "dhd_r_6", ftDropDown, fdtLong, 0, "_sDiscount_Group");
    AddCol(1, 0x71000, "dhd_ldg_rec", ftHidden, fdtLong, 0);
    AddCol(0, 0x1000, "dhd_ldg_doc", ftHidden, fdtLong, 0);
    AddCol(0, 0x1000, "dhd_ldg_itm", ftHidden, fdtLong, 0);
    AddCol(0, 0x1000, "dhd_ldg_dt", ftHidden, fdtDateTime, 0, "_sLedger_Processed");
    AddCol(0, 0x1000, "dhd_ldg_stt", ftHidden, fdtChar, 1, "_sLedger_Status");
    AddCol(0, 0x1000, "dhd_s_tmp", ftCheckBox, fdtChar, 1);
    AddCol(0, 0x1000, "dhd_s_stt", ftText, fdtChar, 6);
    AddCol(0, 0x1000, "dhd_n_print", ftSmallInt, fdtShort, 0, "_sCopies_Issued");
    AddCol(0, 0x1000, "dhd_s_ood", ftHidden, fdtChar, 1);
    AddCol(0, 0x2031000, "dhd_s_custom", ftDropDown, fdtChar, 1, "_sCosting");
    AddCol(0, 0x1000, "dhd_tot_prov", ftAmount, fdtMoney, 0, "_sAttached_Documents");
    AddCol(0, 0x1000, "dhd_ver", ftHidden, fdtChar, 15);
    AddCol(0, 0x1000, "dhd_fprint", ftHidden, fdtChar, 7);
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    // The notes live in the document's comment rows; the column only carries them in memory.
    AddCol(0, 0x31000 | kColLookup, "dhd_obs", ftTextArea, fdtChar, 32768, "_sNotes/Comments");

    SetUserLog(true);
}

// ---- Titles and identity ------------------------------------------------------------------------------

namespace {

char EntityLetterOf(CEntForm& table)
{
    table.TableName();   // takes the module's letter when the object has none
    EntTypeEnum letter = table.GetLetter();
    return static_cast<char>(letter != etNone ? letter : table.GetEntType());
}

}  // namespace

// For the lists that read a few headers among many: the returns of one kind and state, the
// delivery memos of a period (automatic billing), the documents of one customer and kind (the
// related-document and order pop-ups) and the drafts, newest first.
void CDocHead::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CEntForm::OnDeclareIndexes(indexes);
    indexes.push_back(NamedIndex("dhd_typcod", "dhd_typcod, dhd_s_stt"));
    indexes.push_back(NamedIndex("dhd_dty", "dhd_dty, dhd_dt"));
    indexes.push_back(NamedIndex("dhd_ent_dty", "dhd_ent, dhd_dty"));
    indexes.push_back(NamedIndex("dhd_s_tmp", "dhd_s_tmp, dt_created"));
}

const char* CDocHead::Title()
{
    switch (EntityLetterOf(*this)) {
    case 'c': return "_sCustomer_Documents";
    case 'r': return "_sSales_Rep_Documents";
    case 's': return "_sSupplier_Documents";
    default: return "_sStock_Documents";
    }
}

const char* CDocHead::TitleSingular()
{
    std::string series = GetStr("dhd_ser");
    if (!series.empty())
        return GetDocumentName(series.c_str(), etNone);
    switch (EntityLetterOf(*this)) {
    case 'c': return "_sCustomer_Document";
    case 'r': return "_sSales_Rep_Document";
    case 's': return "_sSupplier_Document";
    default: return "_sDocument";
    }
}

const char* CDocHead::GetDocID()
{
    m_sDocID = GetStr("dhd_ser");
    if (IsDraft()) {
        m_sDocID += "(";
        m_sDocID += qvString2(nullptr, "_sDraft");
        m_sDocID += ")";
    } else {
        m_sDocID += " ";
        m_sDocID += GetText("dhd_sqno");
    }
    return m_sDocID.c_str();
}

void CDocHead::DrawID() { cgiData(GetDocID()); }

bool CDocHead::IsTemporary() { return std::strcmp(GetStr("dhd_s_tmp"), "1") == 0; }

bool CDocHead::IsDraft()
{
    return GetStr("dhd_s_stt")[0] == 'D' || std::strcmp(GetStr("dhd_s_tmp"), "2") == 0;
}

// ---- Log -----------------------------------------------------------------------------------------------------

void CDocHead::AutoLogAction(modeType mode)
{
    if (!UserLog() || IsTemporary() || IsDraft())
        return;
    std::string id = GetDocID();
    LogAction(mode, ModeName(mode), TableName(), static_cast<long>(GetCurrentRFI()), id.c_str(), nullptr);
}

// ---- Status updates of other rows ---------------------------------------------------------------------------

bool CDocHead::UpdateDocStatus(unsigned long id, const char* status, const CDecimal* amount)
{
    if (!status)
        return UpdateDocStatus(id, nullptr, CMyDateTime(0u));
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    std::string now = strtimestamp(0);
    std::string escapedStatus = db->EscapeSQLString(status);
    std::string okPart;
    if (amount) {
        CCurrency* currency = GetCurrency();
        int decimals = currency ? currency->GetDecimals() : 2;
        okPart = std::string(", dhd_ok=") + amount->ToString(decimals) + " ";
    }
    return db->Execute("UPDATE %s SET dt_modified='%s', dhd_s_stt='%s' %s WHERE rfi=%ld", TableName(), now.c_str(),
                       escapedStatus.c_str(), okPart.c_str(), static_cast<long>(id));
}

bool CDocHead::UpdateDocStatus(unsigned long id, const char* status, const CMyDateTime& shippingDate)
{
    if (status)
        return UpdateDocStatus(id, status, static_cast<const CDecimal*>(nullptr));
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    std::string now = strtimestamp(0);
    std::string date = shippingDate.GetSQLDate();
    return db->Execute("UPDATE %s SET dt_modified='%s', dhd_shp_dt=%s WHERE rfi=%ld", TableName(), now.c_str(),
                       date.c_str(), static_cast<long>(id));
}
