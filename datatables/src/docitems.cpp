// doc_<t>_dit and doc_<t>_dvl: the lines and value lines of a document, and their hooks.

#include "docitems.h"

#include "column_name.h"
#include "company.h"
#include "currencies.h"
#include "htmltable.h"
#include "resources.h"

#include <cstring>

namespace {

using columnname::Is;

// A description column: 80 characters stored, shown as wide as the company's description length.
unsigned DescriptionSize()
{
    const unsigned shown = static_cast<unsigned>(GetDescrLen()) | 0x8000u;
    return (shown << 16) | 80u;
}

}  // namespace

// ---- CDocItems ------------------------------------------------------------------------------------------

CDocItems::CDocItems(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dit", letter)
{
    const unsigned descr = DescriptionSize();

    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
    AddCol(0, 0, "dit_dhd", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 2);
    AddCol(0, 0, "dit_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0, "dit_typcod", ftHidden, fdtChar, 2);
    AddCol(0, 0, "dit_type", ftHidden, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, 4);
    AddCol(0, 0, "dit_itm", ftHidden, fdtLong, 0, "_sItem", nullptr, nullptr, nullptr, 4);
    AddCol(0, 0x71000, "dit_op1", ftDropDown, fdtLong, 0);
    AddCol(0, 0, "dit_op1_id", ftText, fdtChar, 20);
    AddCol(0, 0x71000, "dit_op2", ftDropDown, fdtLong, 0);
    AddCol(0, 0, "dit_op2_id", ftText, fdtChar, 20);
    AddCol(0, 0, "dit_fam", ftHidden, fdtLong, 0);
    AddCol(0, 0, "dit_kit_id", ftText, fdtChar, 15, "_sItem_Code");
    AddCol(0, 0x71000, "dit_descr", ftText, fdtChar, descr, "_sDescription");
    AddCol(0, 0x31000, "dit_descr2", ftText, fdtChar, descr, "_sDescription_2");
    AddCol(0, 0, "dit_org", ftHidden, fdtLong, 0);
    AddCol(0, 0, "dit_po_dhd", ftHidden, fdtLong, 0);
    AddCol(0, 0, "dit_po_dit", ftHidden, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 5);
    AddCol(0, 0, "dit_po_ref", ftText, fdtChar, 20);
    AddCol(0, 0, "dit_po_qty", ftHidden, fdtQty, 0);
    AddCol(0, 0, "dit_qty", ftQty, fdtQty, 0, "_sQty");
    AddCol(0, 0, "dit_unit", ftText, fdtChar, 15, "_sUnit");
    AddCol(0, 0, "dit_vols", ftInteger, fdtLong, 0, "_sVols");
    AddCol(0, 0x21000, "dit_cur", ftDropDown, fdtChar, 5, "_sCurrency");
    AddCol(0, 0x21000, "dit_exg", ftXRate, fdtXRate, 0, "_sConv_Rate");
    AddCol(0, 0x21000, "dit_exdt", ftDate, fdtDate, 0, "_sConv_Date");
    AddCol(0, 0x71000, "dit_up", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Price");
    AddCol(0, 0, "dit_uc", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Cost");
    AddCol(0, 0, "dit_dsc1", ftPercent, fdtPercent, 0, "_sDiscount");
    AddCol(0, 0, "dit_dsc2", ftPercent, fdtPercent, 0, "_sDiscount_2");
    AddCol(0, 0, "dit_dsc3", ftPercent, fdtPercent, 0, "_sDiscount_3");
    AddCol(0, 0x21000, "dit_dsc4", ftPercent, fdtPercent, 0, "_sCharges_Ratio");
    AddCol(0, 0x21000, "dit_dsc5", ftAmount, fdtPercent, 0, "_sCharges_Amount");
    AddCol(0, 0x21000, "dit_tliq", ftAmount, fdtMoney, 0, "_sAmount");
    AddCol(0, 0, "dit_tax", ftTaxRate, fdtPercent, 0, "_sST");
    AddCol(0, 0, "dit_s_taxinc", ftCheckBox, fdtChar, 1, "_sTax_Included");
    AddCol(0, 0, "dit_tax2", ftUnitPrice, fdtUnitPrice, 0, "_sEco_Tax");
    AddCol(0, 0x21000, "dit_loc1", ftHidden, fdtLong, 0, "_sFrom_Warehouse");
    AddCol(0, 0x21000, "dit_loc2", ftHidden, fdtLong, 0, "_sTo_Warehouse");
    AddCol(0, 0x21000, "dit_bdg", ftDropDown, fdtLong, 0, "_sBudget");
    AddCol(0, 0x21000, "dit_s_stt", ftText, fdtChar, 6);
    AddCol(0, 0x21000, "dit_s_qty", ftQty, fdtQty, 0, "_sFulfilled");
    AddCol(0, 0x21000, "dit_s_prc", ftCheckBox, fdtChar, 1);
    AddCol(0, 0x21000, "dit_s_pck", ftCheckBox, fdtChar, 1, "_sPacked");
    AddCol(0, 0x21000, "dit_s_shp", ftCheckBox, fdtChar, 1, "_sShipped");
    AddCol(0, 0x21000, "dit_s_lbl", ftText, fdtChar, 1, "_sRelated_Type");
    AddCol(0, 0x21000, "dit_s_stt2", ftText, fdtChar, 6);
    AddCol(0, 0, "dit_r_4", ftHidden, fdtLong, 0);
    AddCol(0, 0, "dit_pos", ftHidden, fdtLong, 0);
    AddCol(0, 0, "dit_wrk", ftHidden, fdtLong, 0);
    AddCol(0, 0, "dit_prj", ftHidden, fdtLong, 0);
    AddCol(0, 0, "dit_order", ftHidden, fdtLong, 0);
    AddCol(0, 0, "dit_srvemp", ftHidden, fdtLong, 0);
    AddCol(0, 0x71000, "dit_auxp1", ftUnitPrice, fdtUnitPrice, 0, "_sAux_Price_1");
    AddCol(0, 0x71000, "dit_auxp2", ftUnitPrice, fdtUnitPrice, 0, "_sAux_Price_2");
    AddCol(0, 0x71000, "dit_auxq1", ftQty, fdtQty, 0, "_sAux_Qty_1");
    AddCol(0, 0x71000, "dit_auxq2", ftQty, fdtQty, 0, "_sAux_Qty_2");
    AddCol(0, 0x71000, "dit_batch", ftText, fdtChar, 20, "_sBatch");
    AddCol(0, 0x71000, "dit_bestbef", ftDate, fdtDate, 0, "_sBest_Before");
    AddCol(0, 0x71000, "dit_auxd1", ftDate, fdtDate, 0, "_sShipping");
    AddCol(0, 0x71000, "dit_auxd2", ftDate, fdtDate, 0, "_sAux_Date_2");
    AddCol(0, 0x71000, "dit_grossw", ftText, fdtChar, 15, "_sGross_Weight");
    AddCol(0, 0x71000, "dit_netw", ftText, fdtChar, 15, "_sNet_Weight");
    AddCol(0, 0x71000, "dit_unitvol", ftText, fdtChar, 15, "_sTotal_Volume");
    AddCol(0, 0x21000, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0x21000, "dt_modified", ftHidden, fdtDateTime, 0);
}

bool CDocItems::OnRowAdd()
{
    bool ok = Set("dit_s_stt", "000000");
    ok &= Set("dit_s_stt2", "000000");
    return ok;
}

bool CDocItems::OnAddOptions(const char* name, COptions& options)
{
    const bool first = Is(name, "dit_op1");
    if (!first && !Is(name, "dit_op2"))
        return false;
    CSysCompany* company = GetCompany();
    if (!company)
        return true;
    if (first && company->HasOption1()) {
        options.Add("0", "");
        FillOptions(options, "SELECT rfi, opt1_id FROM stk_options1 ORDER BY opt1_id");
    } else if (!first && company->HasOption2()) {
        options.Add("0", "");
        FillOptions(options, "SELECT rfi, opt2_id FROM stk_options2 ORDER BY opt2_id");
    }
    return true;
}

void CDocItems::DrawFieldLabel(const char* name)
{
    CSysCompany* company = GetCompany();
    if (company && company->IsFoodIndustry()) {
        if (Is(name, "dit_qty")) {
            cgiDrawLabel(ftQty, qvString2(nullptr, "_sNet_Qty"));
            return;
        }
        if (Is(name, "dit_up")) {
            cgiDrawLabel(ftUnitPrice, qvString2(nullptr, "_sNet_Price"));
            return;
        }
    }
    CKelmForm::DrawFieldLabel(name);
}

bool CDocItems::OnListImportCol(CCol& column) { return std::strcmp(column.GetName(), "dit_dt") != 0; }

// ---- CDocValue ------------------------------------------------------------------------------------------

CDocValue::CDocValue(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dvl", letter)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
    AddCol(0, 0, "dvl_dhd", ftInteger, fdtLong, 0, "_sDocument", nullptr, nullptr, nullptr, 2);
    AddCol(0, 0, "dvl_type", ftText, fdtChar, 4);
    AddCol(0, 0, "dvl_cur", ftDropDown, fdtChar, 5);
    AddCol(0, 0, "dvl_s_net", ftCheckBox, fdtChar, 1);
    AddCol(0, 0, "dvl_amt", ftAmount, fdtMoney, 0);
    AddCol(0, 0, "dvl_netamt", ftAmount, fdtMoney, 0);
    AddCol(0, 0, "dvl_pct", ftPercent, fdtPercent, 0);
    AddCol(0, 0, "dvl_val", ftAmount, fdtMoney, 0);
    AddCol(0, 0, "dvl_bdg", ftHidden, fdtLong, 0);
}

bool CDocValue::OnAddOptions(const char* name, COptions& options)
{
    if (!Is(name, "dvl_cur"))
        return false;
    if (options.m_sSelected.empty())
        options.m_sSelected = GetDefaultCurrency();
    FillOptions(options, "SELECT cur_id, cur_id FROM sys_currencies");
    return true;
}
