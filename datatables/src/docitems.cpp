// doc_<t>_dit and doc_<t>_dvl: the lines and value lines of a document, and their hooks.

#include "docitems.h"

#include "record_binding.h"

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
    // Packs two sizes into one value: the shown width in the upper 16 bits, with 0x8000 as a flag
    // beside it, and the stored size in the lower 16. A width of 40 gives 0x8028 here and
    // 0x80280050 as the result. The width must stay below 0x8000, or it runs into the flag. The
    // work is done in unsigned because the flag ends up in the topmost bit of a 32-bit value.
    const unsigned shown = static_cast<unsigned>(GetDescrLen()) | 0x8000u;
    // The stored size stays 80 whatever the company setting is. dit_descr and dit_descr2 declare
    // size 0 and name this function in SizedBy, since the column array is constexpr and the
    // company's width is known only at run time.
    return (shown << 16) | 80u;
}

}  // namespace

// ---- CDocItems ------------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of dit_stru that carry them.
constexpr recbind::Column<dit_stru> kLineColumns[] = {
    recbind::Col<&dit_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&dit_stru::dit_dhd>("dit_dhd", ftHidden, fdtLong, 0).Index(2),
    recbind::Col<&dit_stru::dit_dt>("dit_dt", ftDate, fdtDate, 0, "_sDate").Index(3),
    recbind::Col<&dit_stru::dit_typcod>("dit_typcod", ftHidden, fdtChar, 2),
    recbind::Col<&dit_stru::dit_type>("dit_type", ftHidden, fdtChar, 1).Index(4),
    recbind::Col<&dit_stru::dit_itm>("dit_itm", ftHidden, fdtLong, 0, "_sItem").Index(4),
    recbind::Col<&dit_stru::dit_op1>("dit_op1", ftDropDown, fdtLong, 0, nullptr, kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_op1_id>("dit_op1_id", ftText, fdtChar, 20),
    recbind::Col<&dit_stru::dit_op2>("dit_op2", ftDropDown, fdtLong, 0, nullptr, kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_op2_id>("dit_op2_id", ftText, fdtChar, 20),
    recbind::Col<&dit_stru::dit_fam>("dit_fam", ftHidden, fdtLong, 0),
    recbind::Col<&dit_stru::dit_kit_id>("dit_kit_id", ftText, fdtChar, 15, "_sItem_Code"),
    recbind::Col<&dit_stru::dit_descr>("dit_descr", ftText, fdtChar, 0, "_sDescription", kDispFlagsDefaultList).SizedBy(DescriptionSize),
    recbind::Col<&dit_stru::dit_descr2>("dit_descr2", ftText, fdtChar, 0, "_sDescription_2", kDispFlagsDefault).SizedBy(DescriptionSize),
    recbind::Col<&dit_stru::dit_org>("dit_org", ftHidden, fdtLong, 0),
    recbind::Col<&dit_stru::dit_po_dhd>("dit_po_dhd", ftHidden, fdtLong, 0),
    recbind::Col<&dit_stru::dit_po_dit>("dit_po_dit", ftHidden, fdtLong, 0).Index(5),
    recbind::Col<&dit_stru::dit_po_ref>("dit_po_ref", ftText, fdtChar, 20),
    recbind::Col<&dit_stru::dit_po_qty>("dit_po_qty", ftHidden, fdtQty, 0),
    recbind::Col<&dit_stru::dit_qty>("dit_qty", ftQty, fdtQty, 0, "_sQty"),
    recbind::Col<&dit_stru::dit_unit>("dit_unit", ftText, fdtChar, 15, "_sUnit"),
    recbind::Col<&dit_stru::dit_vols>("dit_vols", ftInteger, fdtLong, 0, "_sVols"),
    recbind::Col<&dit_stru::dit_cur>("dit_cur", ftDropDown, fdtChar, 5, "_sCurrency", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_exg>("dit_exg", ftXRate, fdtXRate, 0, "_sConv_Rate", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_exdt>("dit_exdt", ftDate, fdtDate, 0, "_sConv_Date", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_up>("dit_up", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Price", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_uc>("dit_uc", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Cost"),
    recbind::Col<&dit_stru::dit_dsc1>("dit_dsc1", ftPercent, fdtPercent, 0, "_sDiscount"),
    recbind::Col<&dit_stru::dit_dsc2>("dit_dsc2", ftPercent, fdtPercent, 0, "_sDiscount_2"),
    recbind::Col<&dit_stru::dit_dsc3>("dit_dsc3", ftPercent, fdtPercent, 0, "_sDiscount_3"),
    recbind::Col<&dit_stru::dit_dsc4>("dit_dsc4", ftPercent, fdtPercent, 0, "_sCharges_Ratio", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_dsc5>("dit_dsc5", ftAmount, fdtPercent, 0, "_sCharges_Amount", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_tliq>("dit_tliq", ftAmount, fdtMoney, 0, "_sAmount", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_tax>("dit_tax", ftTaxRate, fdtPercent, 0, "_sST"),
    recbind::Col<&dit_stru::dit_s_taxinc>("dit_s_taxinc", ftCheckBox, fdtChar, 1, "_sTax_Included"),
    recbind::Col<&dit_stru::dit_tax2>("dit_tax2", ftUnitPrice, fdtUnitPrice, 0, "_sEco_Tax"),
    recbind::Col<&dit_stru::dit_loc1>("dit_loc1", ftHidden, fdtLong, 0, "_sFrom_Warehouse", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_loc2>("dit_loc2", ftHidden, fdtLong, 0, "_sTo_Warehouse", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_bdg>("dit_bdg", ftDropDown, fdtLong, 0, "_sBudget", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_s_stt>("dit_s_stt", ftText, fdtChar, 6, nullptr, dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_s_qty>("dit_s_qty", ftQty, fdtQty, 0, "_sFulfilled", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_s_prc>("dit_s_prc", ftCheckBox, fdtChar, 1, nullptr, dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_s_pck>("dit_s_pck", ftCheckBox, fdtChar, 1, "_sPacked", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_s_shp>("dit_s_shp", ftCheckBox, fdtChar, 1, "_sShipped", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_s_lbl>("dit_s_lbl", ftText, fdtChar, 1, "_sRelated_Type", dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_s_stt2>("dit_s_stt2", ftText, fdtChar, 6, nullptr, dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dit_r_4>("dit_r_4", ftHidden, fdtLong, 0),
    recbind::Col<&dit_stru::dit_pos>("dit_pos", ftHidden, fdtLong, 0),
    recbind::Col<&dit_stru::dit_wrk>("dit_wrk", ftHidden, fdtLong, 0),
    recbind::Col<&dit_stru::dit_prj>("dit_prj", ftHidden, fdtLong, 0),
    recbind::Col<&dit_stru::dit_order>("dit_order", ftHidden, fdtLong, 0),
    recbind::Col<&dit_stru::dit_srvemp>("dit_srvemp", ftHidden, fdtLong, 0),
    recbind::Col<&dit_stru::dit_auxp1>("dit_auxp1", ftUnitPrice, fdtUnitPrice, 0, "_sAux_Price_1", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_auxp2>("dit_auxp2", ftUnitPrice, fdtUnitPrice, 0, "_sAux_Price_2", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_auxq1>("dit_auxq1", ftQty, fdtQty, 0, "_sAux_Qty_1", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_auxq2>("dit_auxq2", ftQty, fdtQty, 0, "_sAux_Qty_2", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_batch>("dit_batch", ftText, fdtChar, 20, "_sBatch", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_bestbef>("dit_bestbef", ftDate, fdtDate, 0, "_sBest_Before", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_auxd1>("dit_auxd1", ftDate, fdtDate, 0, "_sShipping", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_auxd2>("dit_auxd2", ftDate, fdtDate, 0, "_sAux_Date_2", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_grossw>("dit_grossw", ftText, fdtChar, 15, "_sGross_Weight", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_netw>("dit_netw", ftText, fdtChar, 15, "_sNet_Weight", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dit_unitvol>("dit_unitvol", ftText, fdtChar, 15, "_sTotal_Volume", kDispFlagsDefaultList),
    recbind::Col<&dit_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
    recbind::Col<&dit_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfEdit),
};

}  // namespace

// "doc", "dit" and the letter are the parts of the table name, so one class serves the lines of
// every entity letter.
CDocItems::CDocItems(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dit", letter)
{
    // The columns come from kLineColumns, which GetData and SetData use as well. A new column
    // therefore needs a member in dit_stru and one entry in the array, and no change to these
    // three methods. The declaration belongs in the constructor because the other methods address
    // the columns by name.
    recbind::Declare<dit_stru>(*this, kLineColumns);
}

// Amounts as held, all their decimals included.
void CDocItems::GetData(dit_stru& record)
{
    // Copies the row's columns into the members that kLineColumns pairs with them. Nothing is
    // returned, so a caller learns of no problem here, in contrast to SetData.
    recbind::Read<dit_stru>(*this, kLineColumns, record, recbind::Decimals::AsHeld);
}

// The way back from GetData: the members of the record go into the columns through the same array.
// This only fills the row; the result of Write is passed on and should be checked before the row
// is saved.
bool CDocItems::SetData(const dit_stru& record) { return recbind::Write<dit_stru>(*this, kLineColumns, record); }

// Gives a new line both of its status texts at full length. Single characters are later set by
// position: CreateDocItem, for example, marks a line that stands for a source document by writing
// 'D' at position 0, which turns "000000" into "D00000".
bool CDocItems::OnRowAdd()
{
    bool ok = Set("dit_s_stt", "000000");
    // With &= the second Set runs even if the first was refused, so both columns are tried and one
    // failure is enough to return false. CDocHead::OnRowAdd differs in that it stops at the first
    // failure.
    ok &= Set("dit_s_stt2", "000000");
    return ok;
}

// Fills the lists of the two item options. Of the drop-down columns in kLineColumns, dit_cur and
// dit_bdg are not handled here and get false like any other name.
bool CDocItems::OnAddOptions(const char* name, COptions& options)
{
    const bool first = Is(name, "dit_op1");
    if (!first && !Is(name, "dit_op2"))
        return false;
    CSysCompany* company = GetCompany();
    // True although nothing was added: the name belongs to this hook, and without a company it
    // cannot be known which options are in use.
    if (!company)
        return true;
    // Each option has its own company switch and its own table. If the switch is off, neither
    // branch runs and the list stays empty, without even the blank "0" entry.
    if (first && company->HasOption1()) {
        options.Add("0", "");
        FillOptions(options, "SELECT rfi, opt1_id FROM stk_options1 ORDER BY opt1_id");
    } else if (!first && company->HasOption2()) {
        // Row id 0 stands for no option, so a line can be left without one; the real entries
        // follow in order of their codes.
        options.Add("0", "");
        FillOptions(options, "SELECT rfi, opt2_id FROM stk_options2 ORDER BY opt2_id");
    }
    return true;
}

// Replaces the labels of quantity and unit price by their net forms for a company in the food
// industry. Only the caption changes; the column, its type and its value stay the same.
void CDocItems::DrawFieldLabel(const char* name)
{
    CSysCompany* company = GetCompany();
    // Without a company the test fails and the usual labels are drawn, so the null check has to
    // come first.
    if (company && company->IsFoodIndustry()) {
        if (Is(name, "dit_qty")) {
            // The field type passed here matches the one dit_qty has in kLineColumns; if the
            // column's type changes there, this call has to follow. The same holds for dit_up
            // below.
            cgiDrawLabel(ftQty, qvString2(nullptr, "_sNet_Qty"));
            return;
        }
        if (Is(name, "dit_up")) {
            cgiDrawLabel(ftUnitPrice, qvString2(nullptr, "_sNet_Price"));
            return;
        }
    }
    // Reached for every other column, and for these two as well when the company is not in the
    // food industry. The returns above keep a replaced label from being drawn a second time.
    CKelmForm::DrawFieldLabel(name);
}

// Answers no for dit_dt and yes for every other column. The comparison is exact, so the name must
// be spelled as in kLineColumns.
bool CDocItems::OnListImportCol(CCol& column) { return std::strcmp(column.GetName(), "dit_dt") != 0; }

// ---- CDocValue ------------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of dvl_stru that carry them.
constexpr recbind::Column<dvl_stru> kValueColumns[] = {
    recbind::Col<&dvl_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&dvl_stru::dvl_dhd>("dvl_dhd", ftInteger, fdtLong, 0, "_sDocument").Index(2),
    recbind::Col<&dvl_stru::dvl_type>("dvl_type", ftText, fdtChar, 4),
    recbind::Col<&dvl_stru::dvl_cur>("dvl_cur", ftDropDown, fdtChar, 5),
    recbind::Col<&dvl_stru::dvl_s_net>("dvl_s_net", ftCheckBox, fdtChar, 1),
    recbind::Col<&dvl_stru::dvl_amt>("dvl_amt", ftAmount, fdtMoney, 0),
    recbind::Col<&dvl_stru::dvl_netamt>("dvl_netamt", ftAmount, fdtMoney, 0),
    recbind::Col<&dvl_stru::dvl_pct>("dvl_pct", ftPercent, fdtPercent, 0),
    recbind::Col<&dvl_stru::dvl_val>("dvl_val", ftAmount, fdtMoney, 0),
    recbind::Col<&dvl_stru::dvl_bdg>("dvl_bdg", ftHidden, fdtLong, 0),
};

}  // namespace

// Built like CDocItems, with "dvl" in place of "dit" and its own column array.
CDocValue::CDocValue(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dvl", letter)
{
    // kValueColumns plays the part that kLineColumns has for the lines: declaring, reading and
    // writing all go through it, so the three cannot drift apart.
    recbind::Declare<dvl_stru>(*this, kValueColumns);
}

// Amounts as held, all their decimals included.
void CDocValue::GetData(dvl_stru& record)
{
    // Rounding is left to whoever uses the record; sums built from it work with the unrounded
    // amounts.
    recbind::Read<dvl_stru>(*this, kValueColumns, record, recbind::Decimals::AsHeld);
}

// Fills the columns from the record without saving the row, and hands on whether Write succeeded.
bool CDocValue::SetData(const dvl_stru& record) { return recbind::Write<dvl_stru>(*this, kValueColumns, record); }

bool CDocValue::OnAddOptions(const char* name, COptions& options)
{
    // dvl_cur is the only drop-down in kValueColumns, so every other name is left unhandled.
    if (!Is(name, "dvl_cur"))
        return false;
    // A currency already selected is kept; only an empty selection falls back to the default
    // currency. The list itself is not narrowed by this.
    if (options.m_sSelected.empty())
        options.m_sSelected = GetDefaultCurrency();
    // The code is selected twice because the first column of the query is the key of an option and
    // the second its text; here the code serves as both. There is no blank entry, unlike in the
    // option lists of CDocItems.
    FillOptions(options, "SELECT cur_id, cur_id FROM sys_currencies");
    return true;
}
