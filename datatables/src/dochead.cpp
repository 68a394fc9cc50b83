// doc_<t>_dhd: the columns of the document header, its identity texts and its status updates.

#include "dochead.h"

#include "record_binding.h"

#include "cgi_output.h"
#include "numfmt.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "users.h"

#include <cstring>
#include <string>

namespace {

// Binds the document header table to dhd_stru through one constant list, kHeaderColumns. The
// constructor declares the columns from that list, and GetData and SetData move values by it, so a
// column and its member are described in a single place. The remaining methods work on the current
// row's texts and state: the entity letter chooses the titles, and IsDraft and IsTemporary steer
// the displayed id and the log. The UpdateDocStatus pair stands apart, as it changes a row chosen
// by id with a direct UPDATE.
constexpr unsigned kDescr = (60u << 16) | 160u;   // 160 characters shown 60 wide
// The shown width is in the upper 16 bits and the stored length in the lower 16, so each must stay
// below 65536. Here 15 * 65536 + 40 makes 983080.
constexpr unsigned kRef = (15u << 16) | 40u;      // 40 characters shown 15 wide

// The columns of the table and the members of dhd_stru that carry them.
constexpr recbind::Column<dhd_stru> kHeaderColumns[] = {
    recbind::Col<&dhd_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&dhd_stru::dhd_ser>("dhd_ser", ftText, fdtChar, 4, "_sDocument", kDispFlagsDefaultList).Required().Index(2),
    recbind::Col<&dhd_stru::dhd_sqno>("dhd_sqno", ftText, fdtChar, 15, "_sSeq_Number", kDispFlagsDefaultList).Required().Index(2),
    recbind::Col<&dhd_stru::dhd_descr>("dhd_descr", ftText, fdtChar, kDescr, "_sDescription", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_dty>("dhd_dty", ftHidden, fdtChar, 1, "_sDoc_Code").Required(),
    recbind::Col<&dhd_stru::dhd_typcod>("dhd_typcod", ftHidden, fdtChar, 2, "_sType_Code").Required(),
    recbind::Col<&dhd_stru::dhd_mod>("dhd_mod", ftText, fdtChar, 1, "_sModule", dfExplicit).Required(),
    recbind::Col<&dhd_stru::dhd_pri>("dhd_pri", ftHidden, fdtShort, 0, "_sPriority", dfExplicit),
    recbind::Col<&dhd_stru::dhd_dt>("dhd_dt", ftDate, fdtDate, 0, "_sDate", kDispFlagsDefaultList).Required().Index(3),
    recbind::Col<&dhd_stru::dhd_dt_ef>("dhd_dt_ef", ftDate, fdtDate, 0, "_sDue_Date", kDispFlagsDefault).Index(4),
    recbind::Col<&dhd_stru::dhd_ref>("dhd_ref", ftText, fdtChar, kRef, "_sReference", kDispFlagsDefaultList).Index(5),
    recbind::Col<&dhd_stru::dhd_yref>("dhd_yref", ftText, fdtChar, kRef, "_sYour_Ref", kDispFlagsDefaultList),
    recbind::Col<&dhd_stru::dhd_pro>("dhd_pro", ftHidden, fdtLong, 0),
    recbind::Col<&dhd_stru::dhd_org>("dhd_org", ftHidden, fdtLong, 0).Index(6),
    recbind::Col<&dhd_stru::dhd_orgdty>("dhd_orgdty", ftHidden, fdtChar, 2),
    recbind::Col<&dhd_stru::dhd_orgref>("dhd_orgref", ftText, fdtChar, 20, "_sRelated_Doc", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_ety>("dhd_ety", ftHidden, fdtChar, 1),
    recbind::Col<&dhd_stru::dhd_ent>("dhd_ent", ftHidden, fdtLong, 0, "_sEntity").Index(7),
    recbind::Col<&dhd_stru::dhd_ent_id>("dhd_ent_id", ftText, fdtChar, 15, "_sEntity", dfExplicit | dfList),
    recbind::Col<&dhd_stru::dhd_ent_data>("dhd_ent_data", ftHidden, fdtChar, 255, "_sData", dfExplicit),
    recbind::Col<&dhd_stru::dhd_cnt>("dhd_cnt", ftDropDown, fdtLong, 0, "_sContact", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_prj>("dhd_prj", ftDropDown, fdtLong, 0, "_sProject", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_wrk>("dhd_wrk", ftInteger, fdtLong, 0, "_sResource", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_srep>("dhd_srep", ftDropDown, fdtLong, 0, "_sSales_Rep", dfExplicit | dfEdit).Index(8),
    recbind::Col<&dhd_stru::dhd_srep_id>("dhd_srep_id", ftText, fdtChar, 15, "_sSales_Rep", dfExplicit | dfView | dfList),
    recbind::Col<&dhd_stru::dhd_pos>("dhd_pos", ftDropDown, fdtLong, 0, "_sOperator", dfExplicit | dfEdit).Index(9),
    recbind::Col<&dhd_stru::dhd_col>("dhd_col", ftHidden, fdtLong, 0, "_sCollector").Index(10),
    recbind::Col<&dhd_stru::dhd_col_id>("dhd_col_id", ftText, fdtChar, 15, "_sCollector", dfExplicit | dfView | dfList),
    recbind::Col<&dhd_stru::dhd_terms>("dhd_terms", ftText, fdtChar, 20, "_sTerms", kDispFlagsDefaultList),
    recbind::Col<&dhd_stru::dhd_bil_a>("dhd_bil_a", ftDropDown, fdtLong, 0, "_sAddress", dfExplicit),
    recbind::Col<&dhd_stru::dhd_shp_a>("dhd_shp_a", ftDropDown, fdtLong, 0, "_sShipping_Address", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_shp_dt>("dhd_shp_dt", ftDate, fdtDate, 0, "_sShipping_Confirmation"),
    recbind::Col<&dhd_stru::dhd_courier>("dhd_courier", ftDropDown, fdtLong, 0, "_sCourier", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_loc>("dhd_loc", ftDropDown, fdtLong, 0, "_sWarehouse", kDispFlagsDefaultList | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_loc2>("dhd_loc2", ftDropDown, fdtLong, 0, "_sDestination_Warehouse", kDispFlagsDefaultList),
    recbind::Col<&dhd_stru::dhd_qty>("dhd_qty", ftQty, fdtQty, 0, "_sManufactured_Quantity", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_s_qty>("dhd_s_qty", ftQty, fdtQty, 0, "_sPartial_Quantity", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_board_dt>("dhd_board_dt", ftDateTime, fdtChar, 20, "_sExpedition_Date_and_Time", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_board>("dhd_board", ftText, fdtChar, 20, "_sExpedition/Vehicle", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_unboard_dt>("dhd_unboard_dt", ftText, fdtChar, 20, "_sArrival_Date", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_unboard>("dhd_unboard", ftText, fdtChar, 20, "_sVols", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_cur>("dhd_cur", ftDropDown, fdtChar, 5, "_sCurrency", kDispFlagsDefaultList | dfSubmitOnChange).Required(),
    recbind::Col<&dhd_stru::dhd_exg>("dhd_exg", ftXRate, fdtXRate, 5, "_sConv_Rate", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_exdt>("dhd_exdt", ftDate, fdtDate, 0, "_sConv_Date", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_dsc>("dhd_dsc", ftPercent, fdtPercent, 0, "_sDiscount", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_gross>("dhd_gross", ftAmount, fdtMoney, 0, "_sGross_Amount", dfExplicit),
    recbind::Col<&dhd_stru::dhd_liq>("dhd_liq", ftAmount, fdtMoney, 0, "_sNet_Amount", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_sh>("dhd_sh", ftAmount, fdtMoney, 0, "_sShipping_Charges"),
    recbind::Col<&dhd_stru::dhd_sh_tax>("dhd_sh_tax", ftTaxRate, fdtPercent, 0, "_sST"),
    recbind::Col<&dhd_stru::dhd_sh_inc>("dhd_sh_inc", ftCheckBox, fdtChar, 1, "_sTax_Included", dfExplicit | dfEdit),
    recbind::Col<&dhd_stru::dhd_dsc_f>("dhd_dsc_f", ftAmount, fdtMoney, 0, "_sDiscount", dfExplicit | dfEdit | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_dsc_i>("dhd_dsc_i", ftAmount, fdtMoney, 0, "_sItem_Disc", dfExplicit),
    recbind::Col<&dhd_stru::dhd_tax>("dhd_tax", ftTaxRate, fdtPercent, 0, "_sSales_Tax", dfExplicit),
    recbind::Col<&dhd_stru::dhd_taxes>("dhd_taxes", ftAmount, fdtMoney, 0, "_sST_Amount", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_tax2>("dhd_tax2", ftPercent, fdtPercent, 0, "_sEco_Tax", dfExplicit | dfView),
    recbind::Col<&dhd_stru::dhd_taxes2>("dhd_taxes2", ftAmount, fdtMoney, 0, "_sEco_Tax", dfExplicit | dfView).Titles("_sEco_Tax_Amount"),
    recbind::Col<&dhd_stru::dhd_tax3>("dhd_tax3", ftPercent, fdtPercent, 0, "_sStamp_Duty", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_taxes3>("dhd_taxes3", ftAmount, fdtMoney, 0, "_sStamp_Duty", dfExplicit | dfView).Titles("_sStamp_Duty_Amount"),
    recbind::Col<&dhd_stru::dhd_irstax>("dhd_irstax", ftPercent, fdtPercent, 0, "_sIRS_Tax", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_irsnet>("dhd_irsnet", ftAmount, fdtMoney, 0, "_sIRS_Retention_Amount", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_round>("dhd_round", ftAmount, fdtMoney, 0, "_sRounding", dfExplicit),
    recbind::Col<&dhd_stru::dhd_tot>("dhd_tot", ftAmount, fdtMoney, 0, "_sTotal_Amount", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_ok>("dhd_ok", ftAmount, fdtMoney, 0, "_sPaid", dfExplicit | dfView).Titles("_sAmount_Paid"),
    recbind::Col<&dhd_stru::dhd_pay_type>("dhd_pay_type", ftDropDown, fdtChar, 8, "_sPayment", kDispFlagsDefaultList).Titles("_sPayment_Type"),
    recbind::Col<&dhd_stru::dhd_pay_ref>("dhd_pay_ref", ftText, fdtChar, 24, "_sRef", kDispFlagsDefaultList).Titles("_sPayment_Ref"),
    recbind::Col<&dhd_stru::dhd_tendered>("dhd_tendered", ftAmount, fdtMoney, 0, "_sAmount_Tendered", kDispFlagsDefaultList),
    recbind::Col<&dhd_stru::dhd_change>("dhd_change", ftAmount, fdtMoney, 0, "_sChange", kDispFlagsDefaultList | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_cred_amt>("dhd_cred_amt", ftAmount, fdtMoney, 0, "_sCredit", kDispFlagsDefaultList),
    recbind::Col<&dhd_stru::dhd_cred_ref>("dhd_cred_ref", ftText, fdtChar, 20, "_sCredit_Ref", kDispFlagsDefaultList),
    recbind::Col<&dhd_stru::dhd_freq>("dhd_freq", ftDropDown, fdtChar, 20, "_sContract", kDispFlagsDefault).Index(11),
    recbind::Col<&dhd_stru::dhd_f_go>("dhd_f_go", ftDropDown, fdtChar, 1, "_sStatus", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_f_0>("dhd_f_0", ftCheckBox, fdtChar, 1, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dhd_f_1>("dhd_f_1", ftCheckBox, fdtChar, 1, "_sWeb_Shop", dfExplicit),
    recbind::Col<&dhd_stru::dhd_f_2>("dhd_f_2", ftCheckBox, fdtChar, 1, "_sPostponed", dfExplicit),
    recbind::Col<&dhd_stru::dhd_r_1>("dhd_r_1", ftHidden, fdtLong, 0, "_sReplaced_by", dfExplicit),
    recbind::Col<&dhd_stru::dhd_r_2>("dhd_r_2", ftInteger, fdtLong, 0, "_sWeight", kDispFlagsDefault),
    recbind::Col<&dhd_stru::dhd_r_3>("dhd_r_3", ftHidden, fdtLong, 0, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dhd_r_4>("dhd_r_4", ftHidden, fdtLong, 0, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dhd_r_5>("dhd_r_5", ftDropDown, fdtLong, 0, "_sPrice_List", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_r_6>("dhd_r_6", ftDropDown, fdtLong, 0, "_sDiscount_Group", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_ldg_rec>("dhd_ldg_rec", ftHidden, fdtLong, 0, nullptr, kDispFlagsDefaultList).Required(),
    recbind::Col<&dhd_stru::dhd_ldg_doc>("dhd_ldg_doc", ftHidden, fdtLong, 0, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dhd_ldg_itm>("dhd_ldg_itm", ftHidden, fdtLong, 0, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dhd_ldg_dt>("dhd_ldg_dt", ftHidden, fdtDateTime, 0, "_sLedger_Processed", dfExplicit),
    recbind::Col<&dhd_stru::dhd_ldg_stt>("dhd_ldg_stt", ftHidden, fdtChar, 1, "_sLedger_Status", dfExplicit),
    recbind::Col<&dhd_stru::dhd_s_tmp>("dhd_s_tmp", ftCheckBox, fdtChar, 1, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dhd_s_stt>("dhd_s_stt", ftText, fdtChar, 6, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dhd_n_print>("dhd_n_print", ftSmallInt, fdtShort, 0, "_sCopies_Issued", dfExplicit),
    recbind::Col<&dhd_stru::dhd_s_ood>("dhd_s_ood", ftHidden, fdtChar, 1, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dhd_s_custom>("dhd_s_custom", ftDropDown, fdtChar, 1, "_sCosting", kDispFlagsDefault | dfSubmitOnChange),
    recbind::Col<&dhd_stru::dhd_tot_prov>("dhd_tot_prov", ftAmount, fdtMoney, 0, "_sAttached_Documents", dfExplicit),
    recbind::Col<&dhd_stru::dhd_ver>("dhd_ver", ftHidden, fdtChar, 15, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dhd_fprint>("dhd_fprint", ftHidden, fdtChar, 7, nullptr, dfExplicit),
    recbind::Col<&dhd_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0),
    recbind::Col<&dhd_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0),
    // The notes live in the document's comment rows; the column only carries them in memory.
    recbind::Col<&dhd_stru::dhd_obs>("dhd_obs", ftTextArea, fdtChar, 32768, "_sNotes/Comments", kDispFlagsDefault | kColLookup),
};

}  // namespace

// The base class receives the parts "doc" and "dhd" and the entity letter. With etNone as the
// letter, the titles take it from the module instead, by way of EntityLetterOf.
CDocHead::CDocHead(CKelmModule* module, EntTypeEnum letter) : CEntForm(module, "doc", "dhd", letter)
{
    // Must use the same list as GetData and SetData, since both address the columns by the names
    // declared here.
    recbind::Declare<dhd_stru>(*this, kHeaderColumns);
    // AutoLogAction returns at once while UserLog() is false, so this is what lets changes to
    // headers reach the log.
    SetUserLog(true);
}

// A member of dhd_stru without an entry in kHeaderColumns is not carried by either direction, so a
// new member needs its line there to be read and written.
void CDocHead::GetData(dhd_stru& record) { recbind::Read<dhd_stru>(*this, kHeaderColumns, record); }

// Hands on the result of the write, so a caller can notice that a value was not accepted and
// should test it before saving.
bool CDocHead::SetData(const dhd_stru& record) { return recbind::Write<dhd_stru>(*this, kHeaderColumns, record); }

// ---- Titles and identity ------------------------------------------------------------------------------

namespace {

// Gives the side of the table as a character, such as 'c' or 's'. The object's own letter wins,
// and GetEntType is asked only when there is still none after the TableName call. That call
// therefore has to stay ahead of GetLetter.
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
    // The base class goes first, and the named indexes are added to whatever it puts in the list.
    CEntForm::OnDeclareIndexes(indexes);
    // The order of the columns matters in each of these indexes: the database can use one for its
    // first column alone or for both, but not well for the second alone. This one serves a type
    // code with or without a state.
    indexes.push_back(NamedIndex("dhd_typcod", "dhd_typcod, dhd_s_stt"));
    // The kind is compared for equality and the date as a range, so the kind comes first; the
    // other way round, the search would have to pass through all kinds within the period.
    indexes.push_back(NamedIndex("dhd_dty", "dhd_dty, dhd_dt"));
    // Starting with the entity, which is far more selective than the kind, narrows the search to
    // the documents of one customer at once.
    indexes.push_back(NamedIndex("dhd_ent_dty", "dhd_ent, dhd_dty"));
    // Within one value of dhd_s_tmp the entries are sorted by creation time, so reading them
    // backwards gives the newest first without a separate sort.
    indexes.push_back(NamedIndex("dhd_s_tmp", "dhd_s_tmp, dt_created"));
    // The search by your reference, exact or by its beginning, as the reference's own column index
    // answers the search by reference.
    indexes.push_back(NamedIndex("dhd_yref", "dhd_yref"));
}

// Returns the key of a text, not the translated text. Any letter other than 'c', 'r' and 's', and
// also no letter at all, gets the stock title.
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
    // Once the row has a series, the name of that document is more exact than a general title. The
    // entity letter is used only while the series is empty, as on a row that has not been filled
    // in yet.
    if (!series.empty())
        return GetDocumentName(series.c_str(), etNone);
    switch (EntityLetterOf(*this)) {
    case 'c': return "_sCustomer_Document";
    case 'r': return "_sSales_Rep_Document";
    case 's': return "_sSupplier_Document";
    default: return "_sDocument";
    }
}

// Builds the id in m_sDocID, so the returned pointer holds until the next call on this object or
// the end of the object. With series "A" and number "15" the result is "A 15"; for a draft it is
// "A" followed directly by the word for draft in brackets.
const char* CDocHead::GetDocID()
{
    m_sDocID = GetStr("dhd_ser");
    // A draft shows the word in place of its number, so whatever dhd_sqno holds at that stage does
    // not appear.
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

// dhd_s_tmp carries two separate marks: "1" is temporary and "2" is a draft, which IsDraft tests.
// An empty or different value means neither.
bool CDocHead::IsTemporary() { return std::strcmp(GetStr("dhd_s_tmp"), "1") == 0; }

bool CDocHead::IsDraft()
{
    // Only the first character of the state counts, so "D" and a longer state beginning with D are
    // both drafts. An empty state gives the terminating NUL here and falls through to the second
    // test. As two columns are involved, a row with state "D" and mark "1" is a draft and
    // temporary at once.
    return GetStr("dhd_s_stt")[0] == 'D' || std::strcmp(GetStr("dhd_s_tmp"), "2") == 0;
}

// ---- Log -----------------------------------------------------------------------------------------------------

void CDocHead::AutoLogAction(modeType mode)
{
    // Temporary rows and drafts leave no trace in the log; actions are recorded once the document
    // is neither. The state is read from the current row, so it must still be loaded when this
    // runs.
    if (!UserLog() || IsTemporary() || IsDraft())
        return;
    // Copied because GetDocID returns its member buffer, which a further call would rewrite while
    // the log entry is being made.
    std::string id = GetDocID();
    LogAction(mode, ModeName(mode), TableName(), static_cast<long>(GetCurrentRFI()), id.c_str(), nullptr);
}

// ---- Status updates of other rows ---------------------------------------------------------------------------

bool CDocHead::UpdateDocStatus(unsigned long id, const char* status, const CDecimal* amount)
{
    // The two overloads share the work by status: a null one is handed to the date version, a
    // given one is handled here. Each forwards only the case the other handles itself, so the
    // calls cannot go round in circles. On this path the amount is ignored and the empty date is
    // written to the shipping date.
    if (!status)
        return UpdateDocStatus(id, nullptr, CMyDateTime(0u));
    CMyDB* db = GetDatabase();
    // Without a database nothing is changed and the caller gets false.
    if (!db)
        return false;
    // The statement bypasses the columns of this object, so the modification time has to be set by
    // hand. For the same reason a row loaded in this object still shows its old state afterwards.
    std::string now = strtimestamp(0);
    std::string escapedStatus = db->EscapeSQLString(status);
    std::string okPart;
    // A null amount leaves dhd_ok as it is, whereas an amount of zero is written as zero.
    if (amount) {
        CCurrency* currency = GetCurrency();
        // Rounds to the decimals of the current currency, or to 2 when there is none.
        int decimals = currency ? currency->GetDecimals() : 2;
        // The comma comes first because this piece follows the state in the SET list: with two
        // decimals, 12.50 adds ", dhd_ok=12.50 ". When there is no amount the piece is empty and
        // the statement remains valid.
        okPart = std::string(", dhd_ok=") + amount->ToString(decimals) + " ";
    }
    // The status is text from the caller and goes between quotes, so it has to be the escaped
    // copy. The id selects the row, which need not be the one loaded in this object.
    return db->Execute("UPDATE %s SET dt_modified='%s', dhd_s_stt='%s' %s WHERE rfi=%ld", TableName(), now.c_str(),
                       escapedStatus.c_str(), okPart.c_str(), static_cast<long>(id));
}

// Writes the shipping date only when no status is given. With a status, the date passed in is not
// used at all and the state is updated instead.
bool CDocHead::UpdateDocStatus(unsigned long id, const char* status, const CMyDateTime& shippingDate)
{
    if (status)
        return UpdateDocStatus(id, status, static_cast<const CDecimal*>(nullptr));
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    std::string now = strtimestamp(0);
    // The date goes into the statement without quotes around it, unlike the time stamp, so
    // GetSQLDate has to supply a complete SQL value. Adding quotes to the format would break that.
    std::string date = shippingDate.GetSQLDate();
    return db->Execute("UPDATE %s SET dt_modified='%s', dhd_shp_dt=%s WHERE rfi=%ld", TableName(), now.c_str(),
                       date.c_str(), static_cast<long>(id));
}
