// doc_series: the numbering series of documents and their print settings.

#include "doctypes.h"

#include "doc_fields.h"
#include "docsignature.h"
#include "errors.h"
#include "kstring.h"
#include "languagehelper.h"
#include "mydb.h"
#include "resources.h"
#include "users.h"

#include <cstring>
#include <string>

CDocumentSeries::CDocumentSeries(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
    AddCol(1, 0x1001000, "ser_lang", ftDropDown, fdtChar, 5);
    AddCol(1, 0x11000, "ser_docfam", ftDropDown, fdtChar, 1, "_sSection");
    AddCol(1, 0, "ser_mod", ftHidden, fdtChar, 1);
    AddCol(1, 0, "ser_doc", ftHidden, fdtChar, 1);
    AddCol(1, 0, "ser_ent", ftHidden, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, 0x1002);
    AddCol(1, 0x71000, "ser_id", ftText, fdtChar, 4, "_sSeries", nullptr, nullptr, nullptr, 0x1002);
    AddCol(1, 0, "ser_typcod", ftHidden, fdtChar, 2);
    AddCol(1, 0x71000, "ser_title", ftText, fdtChar, 30, "_sDesignation");
    AddCol(1, 0x41000, "ser_dty", ftDropDown, fdtLong, 0, "_sType");
    AddCol(0, 0x71000, "ser_c_mnu_u", ftDropDown, fdtChar, 1, "_sAvailable");
    AddCol(0, 0, "ser_descr", ftTextArea, fdtText, 1023, "_sDescription");
    AddCol(0, 0x71000, "ser_numd", ftCheckBox, fdtChar, 1, "_sNumbered");
    AddCol(0, 0x71000, "ser_sqno", ftText, fdtChar, 15, "_sNext_No");
    AddCol(0, 0x11000, "ser_last_dhd", ftInteger, fdtLong, 0, "_sPrevious_Document");
    AddCol(0, 0x71000, "ser_dft", ftCheckBox, fdtChar, 1, "_sPreferencial");
    AddCol(0, 0x31000, "ser_o_sel", ftHidden, fdtShort, 0, "_sMenu_Position");
    AddCol(0, 0x31000, "ser_form", ftHidden, fdtChar, 255);
    AddCol(0, 0x31000, "ser_o_lst", ftHidden, fdtShort, 0, "_sWeight");
    AddCol(0, 0x31000, "ser_p_model", ftDropDown, fdtChar, 2, "_sPrint_Template_Model");
    AddCol(0, 0x71000, "ser_copies", ftSmallInt, fdtShort, 0, "_sPrint_Copies");
    AddCol(0, 0x31000, "ser_p_logo", ftDropDown, fdtChar, 2, "_sType_of_Logo");
    AddCol(0, 0x31000, "ser_p_lang", ftDropDown, fdtChar, 5, "_sPrint_Language");
    AddCol(0, 0x31000, "ser_p_lines", ftDropDown, fdtShort, 0, "_sLines_per_Page");
    AddCol(0, 0x31000, "ser_p_copies", ftDropDown, fdtShort, 0, "_sCopies_per_Page");
    AddCol(0, 0x31000, "ser_p_loading", ftCheckBox, fdtChar, 1, "_sInclude_Shipping_Info");
    AddCol(0, 0x31000, "ser_prtnow", ftDropDown, fdtChar, 1, "_sPrint_Immediately");
    AddCol(0, 0x31000, "ser_print", ftText, fdtChar, 255, "_sPrint_Template_File");
    AddCol(0, 0x1000, "ser_f_noship", ftHidden, fdtChar, 1, "_sDelayed_Delivery");
    AddCol(0, 0x31000, "ser_loc", ftDropDown, fdtLong, 0, "_sWarehouse");
    AddCol(0, 0x31000, "ser_loc2", ftDropDown, fdtLong, 0, "_sDestination_Warehouse");
    AddCol(0, 0x71000, "ser_pos", ftDropDown, fdtLong, 0, "_sSales_Tax_Behaviour", "_sST");
    AddCol(0, 0x31000, "ser_user", ftDropDown, fdtLong, 0, "_sExclusive_for_User");
    AddCol(0, 0, "ser_c_mnu_e", ftCheckBox, fdtChar, 1, "_sListed_on_the_Point_of_Sale");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);

    SetOrderBy("ser_title,ser_id");
    SetRequired("ser_id", true);
    SetRequired("ser_title", true);
    SetUserLog(false);
}

// ---- Numbering ------------------------------------------------------------------------------------------

const char* CDocumentSeries::GetSeqNo()
{
    m_sSeqNo = GetInt("rfi") != 0 ? GetStr("ser_sqno") : "0";
    return m_sSeqNo.c_str();
}

bool CDocumentSeries::SetSeqNo(const char* number, unsigned long lastDocument)
{
    if (!RowModifyLoaded())
        return false;
    if (!Set("ser_sqno", number))
        return false;
    if (lastDocument != 0 && !Set("ser_last_dhd", lastDocument))
        return false;
    m_bAdvancing = true;
    const bool saved = RowSave();
    m_bAdvancing = false;
    return saved;
}

bool CDocumentSeries::OnRowSave()
{
    const auto changed = [this](const char* name) {
        const CCol* col = GetCol(name);
        return col && col->IsModified();
    };
    const bool checked = RowAdding() || changed("ser_id") || changed("ser_typcod") ||
                         (changed("ser_sqno") && !m_bAdvancing);
    if (checked && !CheckSignedNumbers())
        return false;
    return CKelmForm::OnRowSave();
}

bool CDocumentSeries::CheckSignedNumbers()
{
    const std::string typcod = GetStr("ser_typcod");
    const std::string next = GetStr("ser_sqno");
    if (!IsDocSigned(typcod.c_str()) || *TrimLeft(next.c_str()) == '\0')
        return true;
    // The number as the signature and the audit file will carry it: the identifier as stored (one of
    // digits is right-aligned with blanks) and the number without its alignment.
    const std::string number = CDocSignature::SignedNumber(typcod.c_str(), GetStr("ser_id"), next.c_str());
    if (CDocSignature::FitsAuditFile(number))
        return true;
    TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, kNumberOutsideAuditFile), number.c_str());
    return false;
}

unsigned CDocumentSeries::OnRSFetchByDocFamily(const char* typcod, DocFamilies family)
{
    return CDocumentTypes::GetDocFamily(typcod) == family ? 1 : 2;
}

// ---- Options ------------------------------------------------------------------------------------------------

bool CDocumentSeries::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "ser_dty") {
        options.m_sSelected = GetStr("ser_typcod");
        std::string entity = GetStr("ser_ent");
        CMyDB* db = GetDatabase();
        std::string escaped = db ? db->EscapeSQLString(entity) : std::string();
        FillOptions(options, "SELECT dty_typcod, dty_title FROM doc_types WHERE dty_ent='%s'", escaped.c_str());
        return true;
    }
    if (column == "ser_docfam") {
        CDocumentTypes::LoadDocFamilyOptions(options);
        return true;
    }
    if (column == "ser_c_mnu_u") {
        options.Add("2", "_sWith_Payment_Ref");
        options.Add("1", "_sAvailable");
        options.Add("0", "_sNot_available");
        return true;
    }
    return CKelmForm::OnAddOptions(name, options);
}

namespace {

// "<n> <translated unit>"
std::string CountLabel(int n, const char* unitKey)
{
    return std::to_string(n) + " " + qvString2(nullptr, unitKey);
}

void AddPrintModels(const char* typcod, COptions& options)
{
    options.Add("0", "_sEurope");
    options.Add("8", "_sUSA");
    options.Add("7", "_sCrystal");
    options.Add("6", "_sLetter");
    options.Add("5", "_sElegance");
    options.Add("1", "_sBlue");
    options.Add("2", "_sLight");
    if (IsDocSigned(typcod)) {
        options.Add("4", "_sTicket");
        options.Add(std::string("3"), std::string(qvString2(nullptr, "_sTicket")) + " 2");
    }
    options.Add("10", "_sLabel_Roll");
    options.Add("11", "_sLabel_Sheet_40");
}

void AddLinesPerPage(COptions& options)
{
    for (int n = 0; n < 40; ++n) {
        const std::string key = std::to_string(n);
        switch (n) {
        case 0: options.Add(key, "(" + std::string(qvString2(nullptr, "_sPaper_Roll")) + ")"); break;
        case 5: options.Add(key.c_str(), "_sHalf_US_Letter"); break;
        case 6: options.Add(key, std::string("A5")); break;
        case 22: options.Add(key.c_str(), "_sUS_Letter"); break;
        case 26: options.Add(key, std::string("A4")); break;
        default: options.Add(key, CountLabel(n, "_sLines_per_page")); break;
        }
    }
}

}  // namespace

void CDocumentSeries::AddPrintOptions(const char* typcod, int group, COptions& options, bool)
{
    switch (group) {
    case 0: {
        CLanguageHelper languages(options);
        break;
    }
    case 1: AddPrintModels(typcod, options); break;
    case 2:
        options.Add("1", "_sImage+Text");
        options.Add("2", "_sText_Logo");
        options.Add("3", "_sImage_Logo");
        options.Add("4", "_sBlank");
        options.Add("0", "_sNo_Logo");
        break;
    case 3:
        for (int n = 1; n <= 2; ++n)
            options.Add(std::to_string(n), CountLabel(n, "_sCopies_per_Page"));
        break;
    case 4: AddLinesPerPage(options); break;
    default: break;
    }
}

// ---- Log -------------------------------------------------------------------------------------------------------

void CDocumentSeries::AutoLogAction(modeType mode)
{
    if (!UserLog())
        return;
    std::string info = GetStr("ser_id");
    info += " ";
    info += GetStr("ser_title");
    info += " ";
    info += GetStr("ser_sqno");
    LogAction(mode, qvString2(nullptr, "_sSeries_updated"), TableName(), static_cast<long>(GetCurrentRFI()),
              info.c_str(), nullptr);
}

// ---- Row record ------------------------------------------------------------------------------------------------

void CDocumentSeries::GetData(ser_stru& r)
{
    using namespace docfields;
    Zero(r);
    r.rfi = static_cast<unsigned long>(GetLong(*this, "rfi"));
    CopyText(*this, "ser_lang", r.ser_lang);
    CopyText(*this, "ser_mod", r.ser_mod);
    CopyText(*this, "ser_docfam", r.ser_docfam);
    CopyText(*this, "ser_doc", r.ser_doc);
    CopyText(*this, "ser_ent", r.ser_ent);
    CopyText(*this, "ser_id", r.ser_id);
    CopyText(*this, "ser_typcod", r.ser_typcod);
    CopyText(*this, "ser_title", r.ser_title);
    r.ser_dty = GetLong(*this, "ser_dty");
    CopyText(*this, "ser_c_mnu_u", r.ser_c_mnu_u);
    CopyText(*this, "ser_descr", r.ser_descr);
    CopyText(*this, "ser_numd", r.ser_numd);
    CopyText(*this, "ser_sqno", r.ser_sqno);
    r.ser_copies = GetShort(*this, "ser_copies");
    CopyText(*this, "ser_dft", r.ser_dft);
    r.ser_o_sel = GetShort(*this, "ser_o_sel");
    CopyText(*this, "ser_form", r.ser_form);
    r.ser_o_lst = GetShort(*this, "ser_o_lst");
    CopyText(*this, "ser_p_loading", r.ser_p_loading);
    CopyText(*this, "ser_p_logo", r.ser_p_logo);
    CopyText(*this, "ser_p_lang", r.ser_p_lang);
    CopyText(*this, "ser_prtnow", r.ser_prtnow);
    r.ser_p_lines = GetShort(*this, "ser_p_lines");
    r.ser_p_copies = GetShort(*this, "ser_p_copies");
    CopyText(*this, "ser_p_model", r.ser_p_model);
    CopyText(*this, "ser_print", r.ser_print);
    CopyText(*this, "ser_f_noship", r.ser_f_noship);
    r.ser_loc = GetLong(*this, "ser_loc");
    r.ser_loc2 = GetLong(*this, "ser_loc2");
    r.ser_pos = GetLong(*this, "ser_pos");
    r.ser_user = GetLong(*this, "ser_user");
    CopyText(*this, "ser_c_mnu_e", r.ser_c_mnu_e);
    r.ser_last_dhd = GetLong(*this, "ser_last_dhd");
    r.dt_created = GetDate(*this, "dt_created");
    r.dt_modified = GetDate(*this, "dt_modified");
}

bool CDocumentSeries::SetData(const ser_stru& r)
{
    bool ok = Set("rfi", r.rfi);
    ok &= Set("ser_lang", r.ser_lang);
    ok &= Set("ser_mod", r.ser_mod);
    ok &= Set("ser_docfam", r.ser_docfam);
    ok &= Set("ser_doc", r.ser_doc);
    ok &= Set("ser_ent", r.ser_ent);
    ok &= Set("ser_id", r.ser_id);
    ok &= Set("ser_typcod", r.ser_typcod);
    ok &= Set("ser_title", r.ser_title);
    ok &= Set("ser_dty", r.ser_dty);
    ok &= Set("ser_c_mnu_u", r.ser_c_mnu_u);
    ok &= Set("ser_descr", r.ser_descr);
    ok &= Set("ser_numd", r.ser_numd);
    ok &= Set("ser_sqno", r.ser_sqno);
    ok &= Set("ser_copies", static_cast<long>(r.ser_copies));
    ok &= Set("ser_dft", r.ser_dft);
    ok &= Set("ser_o_sel", static_cast<long>(r.ser_o_sel));
    ok &= Set("ser_form", r.ser_form);
    ok &= Set("ser_o_lst", static_cast<long>(r.ser_o_lst));
    ok &= Set("ser_p_loading", r.ser_p_loading);
    ok &= Set("ser_p_logo", r.ser_p_logo);
    ok &= Set("ser_p_lang", r.ser_p_lang);
    ok &= Set("ser_prtnow", r.ser_prtnow);
    ok &= Set("ser_p_lines", static_cast<long>(r.ser_p_lines));
    ok &= Set("ser_p_copies", static_cast<long>(r.ser_p_copies));
    ok &= Set("ser_p_model", r.ser_p_model);
    ok &= Set("ser_print", r.ser_print);
    ok &= Set("ser_f_noship", r.ser_f_noship);
    ok &= Set("ser_loc", r.ser_loc);
    ok &= Set("ser_loc2", r.ser_loc2);
    ok &= Set("ser_pos", r.ser_pos);
    ok &= Set("ser_user", r.ser_user);
    ok &= Set("ser_c_mnu_e", r.ser_c_mnu_e);
    ok &= Set("ser_last_dhd", r.ser_last_dhd);
    ok &= Set("dt_created", r.dt_created);
    ok &= Set("dt_modified", r.dt_modified);
    return ok;
}
