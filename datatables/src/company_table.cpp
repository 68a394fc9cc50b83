// The company record: the single row of sys_company.

#include "company.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "companyswitches.h"
#include "errors.h"
#include "resources.h"
#include "secrets.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <memory>

// Holds the company's single row of settings and answers the questions other code asks about it.
// GetCompany creates the record on first use, hands it to the application and registers two switch
// readers that call back into it. Initialize turns the row's columns into flags and variables, so
// it has to run once the row is loaded. The web-service secrets follow a path of their own:
// OnRowSave seals them, DrawFieldData shows a mask in their place and GetWebServiceSecret turns
// them back into plain text.
std::string CSysCompany::m_sCompanyName;

namespace {

// Kept at file level, so this flag and the next are common to every CSysCompany object; ClearFlags
// on one record resets them for all.
bool g_bGoldsmithIndustry = false;
bool g_bPyrotechnicsIndustry = false;

// The tax authority's web-service secrets: stored encrypted, never shown.
const char* const kSecretColumns[] = {"cmp_ta_pw", "cmp_ta_ws_aut"};
const char* const kStoredSecretPrefix = "enc1:";

bool IsSecretColumn(const char* column) {
    for (const char* secret : kSecretColumns)
        if (column && std::strcmp(column, secret) == 0) return true;
    return false;
}

// The text must not be null. "enc1:abc" passes, but "enc1" does not, because the comparison covers
// the colon as well.
bool IsStoredSecret(const char* text) {
    return std::strncmp(text, kStoredSecretPrefix, std::strlen(kStoredSecretPrefix)) == 0;
}

// The company-wide switches read from the record. The Portuguese rules wait for the loaded row,
// except while a new database is made (its row is being written).
CompanyAnswer PortugalLawOfTheRecord() {
    CSysCompany* company = GetCompany();
    bool newDatabase = VarGet("NewDB")[0] != '\0';
    // A row not yet read has an empty country and would answer no, hence unknown as long as the
    // record id is 0. While a new database is made the id may still be 0, and the country already
    // set in the record is used.
    if (!company || (!newDatabase && company->GetCurrentRFI() == 0)) return CompanyAnswer::unknown;
    return company->InPortugal() ? CompanyAnswer::yes : CompanyAnswer::no;
}

CompanyAnswer GlobalSalesTaxOfTheRecord() {
    CSysCompany* company = GetCompany();
    // Unlike the Portuguese switch, this one answers as soon as there is a record object, whether
    // or not its row has been read.
    if (!company) return CompanyAnswer::unknown;
    return company->RequestsSalesTax() ? CompanyAnswer::yes : CompanyAnswer::no;
}

}  // namespace

CSysCompany* GetCompany() {
    CBasicApp* app = GetApp();
    if (!app) return nullptr;
    if (!app->GetCompanyRecord()) {
        app->SetCompanyRecord(std::make_unique<CSysCompany>(nullptr));
        // Registered after the record has been handed over, because both readers come back through
        // GetCompany and would otherwise find the slot empty.
        SetCompanySwitchReaders(PortugalLawOfTheRecord, GlobalSalesTaxOfTheRecord);
    }
    // Only this function fills the application's company slot.
    return static_cast<CSysCompany*>(app->GetCompanyRecord());
}

bool IsGoldsmithIndustry() { return g_bGoldsmithIndustry; }
bool IsPyrotechnicsIndustry() { return g_bPyrotechnicsIndustry; }

CSysCompany::CSysCompany(CKelmModule* module) : CKelmTable(module) {
    DeclareColumns();
    // The table holds a single row, so the form may neither add a second one nor delete the one
    // there is.
    NoAdd();
    NoDelete();
    SetUserLog(true);
}

void CSysCompany::DeclareColumns() {
    AddCol(0, kDispFlagsDefault, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kDispFlagsDefaultList, "cmp_name", ftText, fdtChar, 60, "_sLicensed_to");
    AddCol(1, dfExplicit, "cmp_abrev", ftText, fdtChar, 30, "_sCompany's_Short_Name");
    AddCol(0, kDispFlagsDefault, "cmp_mantra", ftText, fdtChar, 80, "_sMantra");
    AddCol(0, kDispFlagsDefault, "cmp_tag", ftText, fdtChar, 80, "_sCustomer_Tag");
    AddCol(0, kDispFlagsDefault, "cmp_model", ftTextArea, fdtText, 16384, "_sBusiness_Model");
    AddCol(1, kDispFlagsDefaultList, "cmp_email", ftEmail, fdtChar, 60, "_sEmail");
    AddCol(0, kDispFlagsDefault, "cmp_www", ftWeb, fdtChar, 40, "_sWeb_Page");
    AddCol(1, kDispFlagsDefaultList, "cmp_adr_1", ftText, fdtChar, 40, "_sAddress");
    AddCol(0, kDispFlagsDefault, "cmp_adr_2", ftText, fdtChar, 40, "_sCity");
    AddCol(1, kDispFlagsDefaultList, "cmp_adr_3", ftText, fdtChar, 40, "_sZip_Code");
    AddCol(1, kDispFlagsDefault | dfSubmitOnChange, "cmp_country", ftDropDown, fdtChar, 40, "_sCountry");
    AddCol(0, kDispFlagsDefault, "cmp_taxid", ftText, fdtChar, 20, "_sTaxpayer_ID");
    AddCol(0, kDispFlagsDefault, "cmp_regno", ftText, fdtChar, 20, "_sRegistration_No");
    AddCol(0, kDispFlagsDefault, "cmp_regid", ftText, fdtChar, 40, "_sRegistration_Bureau");
    AddCol(0, kDispFlagsDefault, "cmp_eaccode", ftText, fdtChar, 5, "_sEAC_Code");
    AddCol(0, kDispFlagsDefault, "cmp_tax_region", ftDropDown, fdtChar, 20, "_sTax_Region");
    AddCol(0, kDispFlagsDefault, "cmp_capital", ftText, fdtChar, 40, "_sCapital");
    AddCol(0, kDispFlagsDefaultList, "cmp_edi_id", ftText, fdtChar, 40, "_sEDI_Identifier");
    AddCol(0, kDispFlagsDefault | dfSubmitOnChange, "cmp_state", ftDropDown, fdtChar, 40, "_sState");
    AddCol(1, kDispFlagsDefaultList, "cmp_phone", ftText, fdtChar, 20, "_sPhone");
    AddCol(0, kDispFlagsDefault, "cmp_fax", ftText, fdtChar, 20, "_sFax");
    AddCol(0, kDispFlagsDefault, "cmp_obs", ftTextArea, fdtText, 16384, "_sCommentaries");
    AddCol(1, kDispFlagsDefault | dfChooseFilter | dfSubmitOnChange, "cmp_lang", ftDropDown, fdtChar, 5, "_sBase_Language");
    AddCol(0, kDispFlagsDefault, "cmp_cur", ftDropDown, fdtChar, 5, "_sBase_Currency");
    AddCol(0, kDispFlagsDefault, "cmp_s_mult_cur", ftCheckBox, fdtChar, 1, "_sMultiple_Currencies");
    AddCol(0, kDispFlagsDefault, "cmp_s_industry", ftDropDown, fdtChar, 3, "_sIndustry-specific");
    AddCol(0, kDispFlagsDefault | dfSubmitOnChange, "cmp_s_salestax", ftCheckBox, fdtChar, 1, "_sHandle_Sales_Tax");
    AddCol(0, kDispFlagsDefault, "cmp_s_taxid", ftCheckBox, fdtChar, 1, "_sCustomers_must_have_VAT_ID");
    AddCol(0, kDispFlagsDefault, "cmp_s_taxid_dup", ftCheckBox, fdtChar, 1, "_sAllow_duplicates");
    AddCol(0, kDispFlagsDefault, "cmp_s_irstax", ftCheckBox, fdtChar, 1, "_sHandle_IRS_Tax");
    AddCol(0, kDispFlagsDefault, "cmp_s_tax2", ftCheckBox, fdtChar, 1, "_sHandle_Eco_Tax");
    AddCol(0, kDispFlagsDefault, "cmp_s_tax3", ftCheckBox, fdtChar, 1, "_sHandle_Stamp_Duty");
    AddCol(0, kDispFlagsDefault, "cmp_dft_tax3", ftPercent, fdtPercent, 0, "_sDefault_Stamp_Duty_Tax");
    AddCol(0, kDispFlagsDefault, "cmp_s_neg_stock", ftCheckBox, fdtChar, 1, "_sAllow_Negative_Inventory_on_Sales");
    AddCol(0, kDispFlagsDefault, "cmp_s_neg_orders", ftCheckBox, fdtChar, 1, "_sAllow_Negative_Inventory_on_Back_Orders");
    AddCol(0, kDispFlagsDefault, "cmp_s_hide_mrg", ftCheckBox, fdtChar, 1, "_sHide_Margin");
    AddCol(0, kDispFlagsDefault, "cmp_s_min_margin", ftDropDown, fdtChar, 1, "_sMinimum_Margin_Control");
    AddCol(0, kDispFlagsDefault, "cmp_s_sec_warn", ftCheckBox, fdtChar, 1, "_sEnable_Low_Stock_Warning");
    AddCol(0, kDispFlagsDefault, "cmp_s_unique_sn", ftDropDown, fdtChar, 1, "_sSerial_Numbers");
    AddCol(0, kDispFlagsDefault, "cmp_s_srchfam", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_s_c_options", ftCheckBox, fdtChar, 1, "_sOptions_Grid");
    AddCol(0, kDispFlagsDefault, "cmp_s_c_opt1", ftText, fdtChar, 20, "_sOption_1");
    AddCol(0, kDispFlagsDefault, "cmp_s_c_opt2", ftText, fdtChar, 20, "_sOption_2");
    AddCol(0, kDispFlagsDefault, "cmp_s_nomen", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_s_docpw", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_pagesize", ftDropDown, fdtChar, 20, "_sPage_Size");
    AddCol(0, kDispFlagsDefault, "cmp_logo", ftFile, fdtChar, 255, "_sListings_head_image_file_600x64_pixels_WxH");
    AddCol(0, kDispFlagsDefault, "cmp_pagesize_doc", ftDropDown, fdtChar, 20, "_sDefault_Page_Size");
    AddCol(0, kDispFlagsDefault, "cmp_logo_none", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_logo_image", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_logo_text", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_logo_doc", ftFile, fdtChar, 255, "_sCompany_Logo");
    AddCol(0, kDispFlagsDefault, "cmp_legal", ftTextArea, fdtText, 16384, "_sText_Logo");
    AddCol(0, kDispFlagsDefault, "cmp_legal2", ftTextArea, fdtText, 16384, "_sFooter_Text");
    AddCol(0, kDispFlagsDefault, "cmp_logo_doc2", ftFile, fdtChar, 255, "_sFooter_Image");
    AddCol(0, kDispFlagsDefault, "cmp_page_top", ftText, fdtChar, 8, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_page_left", ftText, fdtChar, 8, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_page_bottom", ftText, fdtChar, 8, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_page_right", ftText, fdtChar, 8, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_fontsize", ftQty, fdtQty, 0, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_fontsize_doc", ftQty, fdtQty, 0, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_dirpr_top", ftText, fdtChar, 8, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_dirpr_left", ftText, fdtChar, 8, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_dirpr_bottom", ftText, fdtChar, 8, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_dirpr_right", ftText, fdtChar, 8, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_dirpr_size", ftQty, fdtQty, 0, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_s_c_dsc2", ftDropDown, fdtChar, 1, nullptr);
    // Two characters are needed, since the default choice is stored as -1.
    AddCol(0, kDispFlagsDefault, "cmp_n_c_decs", ftDropDown, fdtChar, 2, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_s_cv_curr", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_s_fixed_up", ftCheckBox, fdtChar, 1, "_sFixed_Sale_Price");
    AddCol(0, kDispFlagsDefault, "cmp_s_seriesid", ftCheckBox, fdtChar, 1, "_sInclude_Series_Id");
    AddCol(0, kDispFlagsDefault, "cmp_s_s_dsc2", ftDropDown, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_n_s_decs", ftDropDown, fdtChar, 2, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_s_doc_no_edit", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_s_doc_no_date", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_s_doc_change", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_s_tax_occ", ftCheckBox, fdtChar, 1, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_dt_udb", ftDateTime, fdtDateTime, 0, nullptr);
    AddCol(0, kDispFlagsDefault, "cmp_dt_usf", ftDateTime, fdtDateTime, 0, nullptr);
    AddCol(0, kDispFlagsDefaultList, "cmp_ta_user", ftText, fdtChar, (20 << 16) | 40, "_sSub-User");
    // The stored size is meant for the sealed text, not for the password. A password of 116 bytes
    // grows by 28 to 144, which Base64 turns into 192 characters, and the prefix of 5 makes 197;
    // one byte more gives 201, and SealSecretColumn refuses it.
    AddCol(0, kDispFlagsDefaultList, "cmp_ta_pw", ftPassword, fdtChar, (40 << 16) | 200, "_sPassword");
    AddCol(0, dfExplicit | dfView, "cmp_ta_ws_test", ftText, fdtChar, (80 << 16) | 200, "_sTest_Webservice_URL");
    AddCol(0, dfExplicit | dfView, "cmp_ta_ws_prod", ftText, fdtChar, (80 << 16) | 200, "_sProduction_Webservice_URL");
    AddCol(0, dfExplicit | dfView, "cmp_ta_ws_aut", ftPassword, fdtChar, (40 << 16) | 200, "_sAuthentication_Token");
    AddCol(0, kDispFlagsDefaultList, "cmp_ta_autprint", ftCheckBox, fdtChar, 1, "_sAllow_printing_unvalidated_documents");
    AddCol(0, kDispFlagsDefaultList, "cmp_ta_autsend", ftCheckBox, fdtChar, 1, "_sTransfer_automatically_by_Webservice");
    AddCol(0, kDispFlagsDefaultList, "cmp_ta_no_id", ftCheckBox, fdtChar, 1, "_sDon't_print_the_ID");
    AddCol(0, kDispFlagsDefaultList, "cmp_ta_addtime", ftText, fdtChar, 5, "_sAdd_to_Expedition_Time");
    AddCol(0, kDispFlagsDefaultList, "cmp_ta_lt_valid", ftDropDown, fdtChar, 2, "_sValidate_Loading_Time");
    AddCol(0, kDispFlagsDefault, "dt_created", ftHidden, fdtDateTime, 0, nullptr);
    AddCol(0, kDispFlagsDefault, "dt_modified", ftHidden, fdtDateTime, 0, nullptr);
}

// Puts the derived switches back to false, so that nothing taken from an earlier row survives a
// new call of Initialize.
void CSysCompany::ClearFlags() {
    m_bFood = m_bBookStore = m_bChemical = m_bTechnicalConstruction = m_bFurniture = false;
    g_bGoldsmithIndustry = g_bPyrotechnicsIndustry = false;
    m_bSalesTax = m_bEcoTax = m_bStampDuty = false;
    m_bAuxPrice1 = m_bAuxPrice2 = m_bAuxQty1 = m_bAuxQty2 = false;
    m_bBestBefore = m_bBatch = m_bAuxDate1 = m_bAuxDate2 = false;
    m_bOption1 = m_bOption2 = false;
}

// The match is exact and case-sensitive: "pt" or an empty country gives false.
bool CSysCompany::InPortugal() { return std::strcmp(GetStr("cmp_country"), "PT") == 0; }

// In Portugal sales tax applies whatever the checkbox says. An empty checkbox column converts to
// 0, so country "PT" with an empty box gives true, and "ES" with an empty box gives false.
bool CSysCompany::RequestsSalesTax() { return std::atof(GetStr("cmp_s_salestax")) != 0 || InPortugal(); }

void CSysCompany::Initialize() {
    m_bCompanyLoaded = GetCurrentRFI() != 0;
    // Has to precede the assignments below, since it also clears the tax switches that they set.
    ClearFlags();
    m_bSalesTax = RequestsSalesTax();
    m_bEcoTax = std::atol(GetStr("cmp_s_tax2")) != 0;
    m_bStampDuty = std::atol(GetStr("cmp_s_tax3")) != 0;
    // The sense is reversed here: the column says whether the VAT ID is mandatory, the variable
    // whether it is optional. "1" stores false, while "0" and an empty column store true.
    VarSetBool("OptionalVATID", std::atol(GetStr("cmp_s_taxid")) == 0);
    VarSetBool("dupVATIDs", std::atol(GetStr("cmp_s_taxid_dup")) != 0);
}

// Looks first in the static cache, then in the cmpName variable and last in the record's own
// column. The first name found is shared by all objects and is returned until the cache is
// changed, even if the column gets another value. An empty result is looked up again on the next
// call. The pointer refers to the cache's own text, so it lasts only until that string changes.
const char* CSysCompany::GetCompanyName() {
    if (m_sCompanyName.empty()) {
        m_sCompanyName = VarGet("cmpName");
        if (m_sCompanyName.empty()) m_sCompanyName = GetText("cmp_name");
    }
    return m_sCompanyName.c_str();
}

// The flag m_bAuxQty1 is needed in each case, and the industry decides where it counts: for food
// only inside application 52, for chemicals and technical construction only outside it, otherwise
// in both. With the flag set, a chemical company gets false in application 52 and true in
// application 51. Food is tested first and wins if several industry flags are set.
bool CSysCompany::HasAuxQty1() const {
    bool inApp52 = Frame.GetAppID() == 52;
    if (m_bFood) return inApp52 && m_bAuxQty1;
    if (m_bChemical || m_bTechnicalConstruction) return !inApp52 && m_bAuxQty1;
    return m_bAuxQty1;
}

bool CSysCompany::OnRowModify() {
    SetReadonly("cmp_name", true);
    SetReadonly("cmp_cur", true);
    return true;
}

bool CSysCompany::OnAddOptions(const char* column, COptions& options) {
    std::string name = column ? column : "";
    if (name == "cmp_s_min_margin") {
        options.Add("0", "_sIgnore");
        options.Add("1", "_sBlock");
        options.Add("2", "_sWarn");
    } else if (name == "cmp_pagesize" || name == "cmp_pagesize_doc") {
        options.Add("A4", "A4");
        options.Add("Letter", "US Letter");
        options.Add("A5", "A5");
    } else if (name == "cmp_s_unique_sn") {
        options.Add("3", "_sNo_duplicates");
        options.Add("2", "_sDuplicates");
        options.Add("1", "_sRelaxed/no_duplicates");
        options.Add("0", "_sRelaxed");
    } else if (name == "cmp_s_industry") {
        options.Add("GEN", "_sGeneral");
        options.Add("SDI", "_sDental_Clinic");
        options.Add("BKG", "_sBooking_Application");
        options.Add("CHE", "_sHandle_Batch_and_Package_Quantity");
        options.Add("CON", "_sHandle_Type_Width_and_Length");
        options.Add("GLD", "_sHandle_Au_and_Ag_Gram_Weights");
        options.Add("PYR", "_sHandle_Pyrotechnics_Specifics");
        options.Add("BOO", "_sHandle_Cover_Price");
        options.Add("FOO", "_sHandle_Batch_and_Glazing_Factor");
        options.Add("FUR", "_sHandle_Furniture_Options");
    } else if (name == "cmp_s_taxid") {
        // The stored value is offered first, so it stays among the choices even when the list
        // below would leave it out: with sales tax off and "1" stored, the choices are "1" and
        // "0".
        std::string current = GetStr("cmp_s_taxid");
        if (!current.empty()) options.Add(current, current);
        if (std::atol(GetStr("cmp_s_salestax")) != 0) {
            options.Add("0", "_sOptional");
            options.Add("1", "_sMandatory_for_Customers");
        } else {
            options.Add("0", "_sDisabled");
        }
    } else if (name == "cmp_country" || name == "cmp_state") {
        // filled by the caller
    } else if (name == "cmp_ta_lt_valid") {
        options.Add("0", "_sIgnore");
        options.Add("1", "_sToday_or_later");
        options.Add("2", "_sTomorrow_or_later");
        options.Add("9", "_sAny_Date_and_Time");
        options.Add("10", "_sAny_Input");
    } else if (name == "cmp_n_c_decs" || name == "cmp_n_s_decs") {
        // -1 stands for no number of its own, and the loop then offers 1 to 5; zero decimals is
        // not among the choices.
        options.Add("-1", "_sDefault");
        for (long decimals = 1; decimals <= 5; ++decimals) options.Add(decimals, decimals);
    } else if (name == "cmp_s_c_dsc2" || name == "cmp_s_s_dsc2") {
        options.Add("0", "_sNone");
        for (long level = 1; level <= 3; ++level) options.Add(level, level);
    } else {
        return false;
    }
    return true;
}

// Seals one secret column before the row is written. A posted empty value leaves the stored one
// as it is; a value stored in the clear by an earlier version is sealed on this save.
bool CSysCompany::SealSecretColumn(const char* column) {
    CCol* col = GetCol(column);
    if (!col) return true;
    std::string text = col->GetString();
    if (col->IsModified() && text.empty()) {
        // Taking off the modified mark is what keeps the empty text from replacing the stored
        // secret in an update.
        if (RowModifying()) col->SetModified(false);
        return true;
    }
    // A value that is already sealed passes through: sealing it again would call for two
    // decryptions, and GetWebServiceSecret does one.
    if (text.empty() || IsStoredSecret(text.c_str())) return true;
    if (!col->IsModified()) {
        // Taking over a value stored in the clear waits for a configured key; the save goes on.
        if (!RowModifying() || !SecretKeyConfigured()) return true;
    }
    std::string stored;
    // A newly typed secret gets here whether or not a key is configured. If it cannot be sealed
    // the save fails, so it is not written as plain text.
    if (!EncryptSecret(text.c_str(), stored)) return false;
    // Sealed text is longer than what was typed and cannot be opened when cut short, so an
    // oversized one is refused instead of truncated. The message carries the field's title.
    if (stored.size() > col->GetBufferLength()) {
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, col->GetTitle()),
                   qvString2(nullptr, "_sText_too_long_to_be_stored_encrypted"));
        return false;
    }
    return col->Set(stored.c_str());
}

bool CSysCompany::OnRowSave() {
    if (!CKelmTable::OnRowSave()) return false;
    // One secret that cannot be sealed stops the whole save. The other may already be sealed in
    // its column by then, which a second try copes with, since IsStoredSecret recognises it.
    for (const char* column : kSecretColumns)
        if (!SealSecretColumn(column)) return false;
    return true;
}

void CSysCompany::DrawFieldData(const char* column, bool control, bool submitOnChange, std::string* extra) {
    if (IsSecretColumn(column)) {
        CCol* col = GetCol(column);
        // The mask is ten stars whatever the value, so it tells that a secret is stored but not
        // how long it is. A missing or empty column gives a blank.
        cgiouts(col && !col->Empty() ? "**********" : "&nbsp;");
        return;
    }
    CKelmTable::DrawFieldData(column, control, submitOnChange, extra);
}

bool CSysCompany::GetWebServiceSecret(const char* column, std::string& plain) {
    plain.clear();
    // Limits this method to the columns listed in kSecretColumns; another name is a programming
    // error and is reported as such, with plain left empty.
    if (!IsSecretColumn(column)) {
        TrackError(errProgram, "col '%s' is not a secret of %s", column ? column : "", TableName());
        return false;
    }
    // An unset secret comes out as empty text with a result of true, because empty text has no
    // prefix. Callers that need a secret have to test plain as well as the result.
    std::string text = GetStr(column);
    if (!IsStoredSecret(text.c_str())) {
        plain = text;   // stored in the clear by an earlier version; sealed on the next save
        return true;
    }
    return DecryptSecret(text.c_str(), plain);
}
