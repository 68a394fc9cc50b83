// stk_item: the articles and families table, its columns and hooks.

#include "articles.h"

#include "record_binding.h"

#include "currencies.h"
#include "entactions.h"
#include "params.h"
#include "taxes.h"
#include "textlines.h"

#include "company.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "resources.h"

#include <cstring>
#include <string>

namespace {

// Keeps articles and their families in one table, told apart by kit_type: 'F' for a family, 'R'
// for an article. One class serves both, and its entity type decides which kind a form lists,
// names and adds. The column list ties names to members of kit_stru, so declaring, reading and
// writing a record walk the same entries. Opening filters by kind and fetching checks each row
// again. Saving an article makes sure its family is linked, creating it through a second
// CStockItem when needed, while saving a default family clears the mark on the others.
constexpr EntTypeEnum kArticleLetter = etArticle;

// A description column: 80 characters stored, shown as wide as the company's description length.
unsigned DescriptionSize()
{
    // Sets the top bit of the 16-bit shown width. The arithmetic is unsigned because the shift on
    // the next line moves that bit to bit 31, the sign bit of a signed int.
    const unsigned shown = static_cast<unsigned>(GetDescrLen()) | 0x8000u;
    // Shown width in the high half, stored size in the low half: a description length of 40 gives
    // 0x8028 above and 80 (0x50) below, so 0x80280050.
    return (shown << 16) | 80u;
}

// A code column of 80 characters shown 20 wide.
constexpr unsigned Shown(unsigned shown, unsigned stored) { return (shown << 16) | stored; }

// The columns of the table and the members of kit_stru that carry them.
constexpr recbind::Column<kit_stru> kArticleColumns[] = {
    recbind::Col<&kit_stru::rfi>("rfi", ftHidden, fdtRfi, 0, nullptr, dfExplicit).Index(ixUnique | 1),
    recbind::Col<&kit_stru::kit_type>("kit_type", ftDropDown, fdtChar, 1, nullptr, dfExplicit).Index(ixUnique | 2),
    recbind::Col<&kit_stru::kit_id>("kit_id", ftText, fdtChar, kArticleCodeWidth, "_sItem_Code", kDispFlagsDefaultList).Required().Index(ixUnique | 2),
    recbind::Col<&kit_stru::kit_col>("kit_col", ftHidden, fdtLong, 0, nullptr, dfExplicit).Required().Index(ixUnique | 2),
    recbind::Col<&kit_stru::kit_row>("kit_row", ftHidden, fdtLong, 0, nullptr, dfExplicit).Required().Index(ixUnique | 2),
    recbind::Col<&kit_stru::kit_master>("kit_master", ftHidden, fdtLong, 0, nullptr, kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_fam>("kit_fam", ftDropDown, fdtChar, kArticleCodeWidth, "_sFamily", kDispFlagsDefaultList | dfSubmitOnChange).Index(3),
    recbind::Col<&kit_stru::kit_f_rfi>("kit_f_rfi", ftHidden, fdtLong, 0, nullptr, dfExplicit).Index(4),
    recbind::Col<&kit_stru::kit_fam_descr>("kit_fam_descr", ftHidden, fdtChar, 0, "_sFamily", dfExplicit).SizedBy(DescriptionSize).Index(5),
    recbind::Col<&kit_stru::kit_repl>("kit_repl", ftHidden, fdtLong, 0, nullptr, dfExplicit),
    recbind::Col<&kit_stru::kit_bc1>("kit_bc1", ftText, fdtChar, Shown(20, 80), "_sBarcode", kDispFlagsDefault).Index(6),
    recbind::Col<&kit_stru::kit_subfam>("kit_subfam", ftDropDown, fdtChar, 40, "_sSubfamily", kDispFlagsDefaultList).Index(7),
    recbind::Col<&kit_stru::kit_descr>("kit_descr", ftText, fdtChar, 0, "_sDescription", kDispFlagsDefaultList).SizedBy(DescriptionSize).Required(),
    recbind::Col<&kit_stru::kit_descr2>("kit_descr2", ftText, fdtChar, 0, "_sDescription_2", kDispFlagsDefaultList).SizedBy(DescriptionSize),
    recbind::Col<&kit_stru::kit_unit>("kit_unit", ftText, fdtChar, 15, "_sUnit", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_obs>("kit_obs", ftTextArea, fdtText, 32768, "_sObs", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_kwords>("kit_kwords", ftText, fdtChar, 15, "_sReport_Keyword", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_nomen>("kit_nomen", ftTextArea, fdtText, 4096, "_sNomenclatura", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_country>("kit_country", ftText, fdtChar, Shown(20, 64), "_sCountry_of_Origin", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_grossw>("kit_grossw", ftText, fdtChar, 15, "_sGross_Weight", kDispFlagsDefaultList).Titles("_sG.W."),
    recbind::Col<&kit_stru::kit_netw>("kit_netw", ftText, fdtChar, 15, "_sNet_Weight", kDispFlagsDefaultList).Titles("_sN.W."),
    recbind::Col<&kit_stru::kit_unitvol>("kit_unitvol", ftText, fdtChar, 15, "_sVolume_per_Unit", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_vols>("kit_vols", ftText, fdtChar, 15, "_sNo_of_Vols._per_Unit", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_sec>("kit_sec", ftQty, fdtQty, 0, "_sSecurity_Stock", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_stock>("kit_stock", ftQty, fdtQty, 0, "_sOn_Hand", dfExplicit),
    recbind::Col<&kit_stru::kit_pnd_so>("kit_pnd_so", ftQty, fdtQty, 0, "_sOrders", dfExplicit),
    recbind::Col<&kit_stru::kit_pnd_po>("kit_pnd_po", ftQty, fdtQty, 0, "_sPurchase_Orders", dfExplicit),
    recbind::Col<&kit_stru::kit_pnd_prd>("kit_pnd_prd", ftQty, fdtQty, 0, "_sWaiting_Manufacture", dfExplicit),
    recbind::Col<&kit_stru::kit_pnd_cc>("kit_pnd_cc", ftQty, fdtQty, 0, "_sCustomers_Consigned", dfExplicit),
    recbind::Col<&kit_stru::kit_pnd_sc>("kit_pnd_sc", ftQty, fdtQty, 0, "_sSuppliers_Consigned", dfExplicit),
    recbind::Col<&kit_stru::kit_pnd_in>("kit_pnd_in", ftQty, fdtQty, 0, "_sPending_Reception", dfExplicit),
    recbind::Col<&kit_stru::kit_pnd_out>("kit_pnd_out", ftQty, fdtQty, 0, "_sPending_Delivery", dfExplicit),
    recbind::Col<&kit_stru::kit_cur>("kit_cur", ftText, fdtChar, 5, "_sCurrency", dfExplicit | dfView),
    recbind::Col<&kit_stru::kit_up>("kit_up", ftUnitPrice, fdtUnitPrice, 0, "_sUnit_Price", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_dsc1>("kit_dsc1", ftPercent, fdtPercent, 0, "_sPromotion_Discount", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_dsc2>("kit_dsc2", ftPercent, fdtPercent, 0, "_sMaximum_Discount", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_mrg>("kit_mrg", ftPercent, fdtPercent, 0, "_sMargin", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_mrgmin>("kit_mrgmin", ftPercent, fdtPercent, 0, "_sMinimum_Margin", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_tax>("kit_tax", ftTaxRate, fdtPercent, 0, "_sSales_Tax", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_tax2>("kit_tax2", ftUnitPrice, fdtUnitPrice, 0, "_sEco_Tax", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_dit_o>("kit_dit_o", ftHidden, fdtLong, 0, nullptr, dfExplicit | dfView),
    recbind::Col<&kit_stru::kit_o_days>("kit_o_days", ftSmallInt, fdtShort, 0, "_sDays_to_Ship", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_o_qtmin>("kit_o_qtmin", ftQty, fdtQty, 0, "_sMinimum_Sale_Qty", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_dit_i>("kit_dit_i", ftHidden, fdtLong, 0, nullptr, kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_bc2>("kit_bc2", ftText, fdtChar, Shown(20, 80), "_sSupplier_Code"),
    recbind::Col<&kit_stru::kit_i_supp>("kit_i_supp", ftText, fdtChar, 15, "_sSupplier", dfExplicit | dfView | dfList),
    recbind::Col<&kit_stru::kit_i_days>("kit_i_days", ftSmallInt, fdtShort, 0, "_sDelivery_Days", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_i_up>("kit_i_up", ftUnitPrice, fdtUnitPrice, 0, "_sSupplier_Price", dfExplicit | dfView | dfList),
    recbind::Col<&kit_stru::kit_i_dsc1>("kit_i_dsc1", ftPercent, fdtPercent, 0, "_sSupplier_Disc", dfExplicit | dfView | dfList),
    recbind::Col<&kit_stru::kit_i_dsc2>("kit_i_dsc2", ftPercent, fdtPercent, 0, "_sSupplier_Disc_2", dfExplicit),
    recbind::Col<&kit_stru::kit_i_qtmin>("kit_i_qtmin", ftQty, fdtQty, 0, "_sContainer_Qty", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_uc>("kit_uc", ftUnitPrice, fdtUnitPrice, 0, "_sWeighted_Average_Cost", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_uc_dft>("kit_uc_dft", ftUnitPrice, fdtUnitPrice, 0, "_sDefault_Purchase_Price", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_uct>("kit_uct", ftCheckBox, fdtChar, 1, "_sUse_Always", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_batch>("kit_batch", ftText, fdtChar, 20, "_sBatch", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_auxp1>("kit_auxp1", ftUnitPrice, fdtUnitPrice, 0, nullptr, kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_auxq1>("kit_auxq1", ftQty, fdtQty, 0, nullptr, kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_auxp2>("kit_auxp2", ftUnitPrice, fdtUnitPrice, 0, nullptr, kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_auxq2>("kit_auxq2", ftQty, fdtQty, 0, nullptr, kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_cnt_up>("kit_cnt_up", ftUnitPrice, fdtUnitPrice, 0, "_sContainer_Price", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_cnt_cap>("kit_cnt_cap", ftQty, fdtQty, 0, "_sContainer_Capacity", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_cnt_wgt>("kit_cnt_wgt", ftQty, fdtQty, 0, "_sContainer_Tare", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_s_extdesc>("kit_s_extdesc", ftCheckBox, fdtChar, 1, "_sLong_Description_in_Invoice", dfExplicit),
    recbind::Col<&kit_stru::kit_dsctab>("kit_dsctab", ftDropDown, fdtLong, 0, "_sDiscount_Category", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_opt1>("kit_opt1", ftDropDown, fdtLong, 0, "_sOption", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&kit_stru::kit_opt2>("kit_opt2", ftDropDown, fdtLong, 0, "_sOption", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&kit_stru::kit_s_chk>("kit_s_chk", ftCheckBox, fdtChar, 1, "_sListed_on_the_Point_of_Sale", kDispFlagsDefaultList),
    recbind::Col<&kit_stru::kit_bdg_r>("kit_bdg_r", ftHidden, fdtChar, 15, nullptr, dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_bdg_e>("kit_bdg_e", ftHidden, fdtChar, 15, nullptr, dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_fin_r>("kit_fin_r", ftDropDown, fdtLong, 0, "_sSales_Budget", dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_fin_e>("kit_fin_e", ftDropDown, fdtLong, 0, "_sSupplies_Budget", dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_ldg>("kit_ldg", ftDropDown, fdtChar, 15, "_sLedger", dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_s_ood>("kit_s_ood", ftHidden, fdtChar, 1, "_sOut_of_date", dfExplicit),
    recbind::Col<&kit_stru::kit_s_blk>("kit_s_blk", ftCheckBox, fdtChar, 1, "_sDiscontinued", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_s_hdn>("kit_s_hdn", ftDropDown, fdtChar, 1, "_sManufactured", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&kit_stru::kit_s_comp>("kit_s_comp", ftCheckBox, fdtChar, 1, "_sShow_Composition", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_s_lot>("kit_s_lot", ftCheckBox, fdtChar, 1, "_sBatches", dfExplicit),
    recbind::Col<&kit_stru::kit_s_sn>("kit_s_sn", ftDropDown, fdtChar, 1, "_sProduct_Traceability", kDispFlagsDefault),
    recbind::Col<&kit_stru::kit_s_dft>("kit_s_dft", ftCheckBox, fdtChar, 1, "_sDefault", dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_s_occ>("kit_s_occ", ftCheckBox, fdtChar, 1, "_sTaxed_by_Margin", dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_o_calc>("kit_o_calc", ftInteger, fdtLong, 0, "_sComposite_Quantity", dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_pos_x>("kit_pos_x", ftInteger, fdtLong, 0, "_sStorage_Location", dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_pos_y>("kit_pos_y", ftInteger, fdtLong, 0, nullptr, dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_pos_z>("kit_pos_z", ftInteger, fdtLong, 0, nullptr, dfExplicit | dfEdit),
    recbind::Col<&kit_stru::kit_s_nostock>("kit_s_nostock", ftText, fdtChar, 1, "_sNo_Inventory_Control", dfExplicit | dfEdit),
    recbind::Col<&kit_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfView),
    recbind::Col<&kit_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0, nullptr, dfExplicit | dfView),
};

}  // namespace

CStockItem::CStockItem(CKelmModule* module) : CKelmForm(module), m_bFamByID(false)
{
    SetEntity(kArticleLetter);
    // Registers the columns from the same list that GetData and SetData use, so a new column needs
    // one entry there and a member in kit_stru.
    recbind::Declare<kit_stru>(*this, kArticleColumns);
}

void CStockItem::GetData(kit_stru& record) { recbind::Read<kit_stru>(*this, kArticleColumns, record); }

bool CStockItem::SetData(const kit_stru& record) { return recbind::Write<kit_stru>(*this, kArticleColumns, record); }

CStockItem::CStockItem(const CStockItem& other) : CKelmForm(other), m_bFamByID(other.m_bFamByID) {}

CStockItem& CStockItem::operator=(const CStockItem& other)
{
    if (this != &other) {
        CKelmForm::operator=(other);
        m_bFamByID = other.m_bFamByID;
    }
    return *this;
}

const char* CStockItem::Title() { return IsFamily() ? "_sFamilies" : "_sArticles"; }

const char* CStockItem::TitleSingular() { return IsFamily() ? "_sFamily" : "_sArticle"; }

// Speaks of the form, not of the row: it looks at the entity type and not at kit_type. OnRSFetch
// needs the difference to compare a row with the form it was fetched for.
bool CStockItem::IsFamily() const { return GetEntType() == kFamilyEntity; }

// kit_s_hdn holds more than yes and no. A value of 2 makes both this and IsProductOrKit true, so
// test this one first where packages need their own handling.
bool CStockItem::IsKitPackage() { return GetInt("kit_s_hdn") == 2; }

bool CStockItem::IsProductOrKit() { return GetInt("kit_s_hdn") != 0; }

bool CStockItem::InitItemDefaults(CStockItem& family, bool)
{
    // Ties the article to the family by record id, by code and by a copy of the description. With
    // the id and the description filled, OnRowSave does no lookup of its own.
    Set("kit_f_rfi", family.GetCurrentRFI());
    Set("kit_fam", family.GetStr("kit_id"));
    Set("kit_fam_descr", family.GetStr("kit_descr"));
    // The first line of the family's notes becomes the article's subfamily: notes with "Steel" and
    // "Brass" on two lines give "Steel".
    CTextLines lines(family.GetStr("kit_obs"));
    const char* first = lines.GetFirstTextLine();
    // Without a first line, empty text is stored, so the article does not keep a subfamily that
    // came from another family.
    Set("kit_subfam", first ? first : "");
    return true;
}

// The stock value of the articles held (the dashboard's figure) is read off the first index alone
// rather than by a scan of every article; it begins with the stock so that no search or list by type
// takes it. The second gives the article list in description order a page at a time.
void CStockItem::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CKelmForm::OnDeclareIndexes(indexes);
    // Holds quantity, kind and unit cost together, so a sum of stock times cost needs no column
    // outside the index.
    indexes.push_back(NamedIndex("kit_stock", "kit_stock, kit_type, kit_uc"));
    indexes.push_back(NamedIndex("kit_descr", "kit_descr"));
    // The search by description or bar code reads both columns of its set off an index each (the
    // first bar code has one among the columns').
    indexes.push_back(NamedIndex("kit_descr2", "kit_descr2"));
    indexes.push_back(NamedIndex("kit_bc2", "kit_bc2"));
}

// ---- Query hooks ---------------------------------------------------------------------------------------------

void CStockItem::ReadFamilyMode() { m_bFamByID = CParams::Restore("fam_byid") != 0; }

bool CStockItem::OnRSOpen()
{
    ReadFamilyMode();
    SetFilterCh("kit_type", IsFamily() ? 'F' : 'R');
    return true;
}

// Sorts a fetched row by whether it is of the form's kind: 0 when nothing was fetched, 1 for a row
// of the right kind, 2 for one of the other. An 'R' row on a family form has familyRow false
// against IsFamily true and gives 2.
unsigned CStockItem::OnRSFetch(bool fetched)
{
    if (!fetched)
        return 0;
    const bool familyRow = std::strcmp(GetStr("kit_type"), "F") == 0;
    return familyRow == IsFamily() ? 1 : 2;
}

// ---- Row hooks -------------------------------------------------------------------------------------------------

bool CStockItem::OnRowAdd()
{
    Set("kit_type", IsFamily() ? "F" : "R");
    // Row and column belong to the unique index over kit_type, kit_id, kit_col and kit_row. With
    // both at zero a code has to be unique within its kind, while a family and an article may
    // share one.
    Set("kit_row", 0L);
    Set("kit_col", 0L);
    PrepareDefaultTax();
    Set("kit_tax", GetDefaultTax());
    // These switches are stored as text, hence "0" and "1" instead of numbers. With kit_s_hdn at
    // "0" a new row is neither a product nor a kit.
    Set("kit_s_blk", "0");
    Set("kit_s_sn", "0");
    Set("kit_s_hdn", "0");
    Set("kit_s_chk", "1");
    Set("kit_pnd_prd", 0L);
    PrepareDefaultTax();
    Set("kit_tax", GetDefaultTax());
    Set("kit_cur", GetDefaultCurrency());

    char code[kArticleCodeWidth + 1] = {};
    // Families and articles draw their proposed codes under different entity letters. Without a
    // code the row is not added, as kit_id is required and part of the unique index.
    if (!MakeEntCod(kEntCodePropose, IsFamily() ? kFamilyEntity : kArticleLetter, code, kArticleCodeWidth))
        return false;
    Set("kit_id", code);
    return true;
}

bool CStockItem::OnRowSave()
{
    // A family has no family of its own, so the article steps below are passed over. This also
    // keeps the save made inside FindOrCreateFamily from leading back into it.
    if (IsFamily())
        return SaveFamily();

    // A text that stands for no family is turned into an empty code, so that the lookup below does
    // not search for it as a real one.
    if (NamesNoFamily(GetStr("kit_fam")))
        Set("kit_fam", "");
    // A link with both id and description is taken as it is, without a query. Code that moves an
    // article to another family has to renew or clear these two along with kit_fam, as
    // InitItemDefaults renews them.
    if (GetInt("kit_f_rfi") == 0 || *GetStr("kit_fam_descr") == '\0') {
        if (!FindOrCreateFamily())
            TrackError(errProgram, "%s", qvString2(nullptr, "_sFamily_Record"));
    }

    CSysCompany* company = GetCompany();
    // In these two industries the second auxiliary quantity has to be above zero, so other values
    // become 1: 0 and -3 both turn into 1, while 2.5 stays.
    if (company && (company->IsChemicalIndustry() || company->IsTechnicalConstructionIndustry()) &&
        !(GetQty("kit_auxq2") > CDecimal(0)))
        Set("kit_auxq2", CDecimal(1));
    return true;
}

// A family marked default takes the mark from every other family.
bool CStockItem::SaveFamily()
{
    if (std::strcmp(GetStr("kit_s_dft"), "1") != 0)
        return true;
    // The other families cannot be cleared without a connection, so the save is refused; going on
    // could leave two defaults.
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    const std::string code = db->EscapeSQLTextData(GetStr("kit_id"));
    // Leaves out the family being saved by its code and touches only rows whose mark is not yet
    // '0'. With B the default among A, B and C, saving C as default changes B alone. The result of
    // the update is the result of the hook, so a failure here stops the save.
    return db->Execute("UPDATE stk_item SET kit_s_dft='0' WHERE kit_type='F' AND kit_id<>'%s' AND kit_s_dft<>'0'",
                       code.c_str());
}

// Copies the family named by kit_fam into the article; creates it when no such family exists.
// False only when the family had to be created and could not be.
bool CStockItem::FindOrCreateFamily()
{
    CMyDB* db = GetDatabase();
    const std::string familyCode = GetStr("kit_fam");
    if (db) {
        const std::string literal = db->EscapeSQLTextData(familyCode.c_str());
        // The type is part of the search because an article may carry the same code as a family.
        if (db->Open("SELECT rfi, kit_descr FROM stk_item WHERE kit_type='F' AND kit_id='%s'", literal.c_str())) {
            bool found = db->Fetch();
            std::string id, descr;
            if (found) {
                // Result columns count from 1 in the order of the SELECT: 1 is rfi and 2 is
                // kit_descr.
                db->GetCol(1, id);
                db->GetCol(2, descr);
            }
            // Closed whether or not a row came, because the new family below works on this same
            // connection. The values are already copied into strings by then.
            db->Close();
            if (found) {
                Set("kit_f_rfi", id.c_str());
                Set("kit_fam_descr", descr.c_str());
                return true;
            }
        }
    }

    // The family is created through the same connection, inside whatever transaction it holds.
    CStockItem family;
    // Has to come before RowAdd: the constructor made this an article form, and OnRowAdd picks the
    // type and the code letter from the entity.
    family.SetEntity(kFamilyEntity);
    if (db)
        family.SetDatabase(*db);
    if (!family.RowAdd())
        return false;
    // Replaces the code that OnRowAdd proposed with the one the article names, so the next search
    // for it finds this record.
    family.Set("kit_id", familyCode.c_str());
    // kit_descr is a required column, so the family needs some text. The article's kit_fam_descr
    // is used if filled, otherwise its own code: article A100 without a family description creates
    // a family described as A100.
    const std::string descr = *GetStr("kit_fam_descr") ? GetStr("kit_fam_descr") : GetStr("kit_id");
    family.Set("kit_descr", descr.c_str());
    if (!family.RowSave())
        return false;
    Set("kit_f_rfi", family.GetCurrentRFI());
    return true;
}
