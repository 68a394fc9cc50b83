// doc_series: the numbering series of documents and their print settings.

#include "doctypes.h"

#include "record_binding.h"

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

namespace {

// The columns of the table and the members of ser_stru that carry them.
constexpr recbind::Column<ser_stru> kSeriesColumns[] = {
    recbind::Col<&ser_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&ser_stru::ser_lang>("ser_lang", ftDropDown, fdtChar, 5, nullptr, dfExplicit | dfChooseFilter).Required(),
    recbind::Col<&ser_stru::ser_docfam>("ser_docfam", ftDropDown, fdtChar, 1, "_sSection", dfExplicit | dfView).Required(),
    recbind::Col<&ser_stru::ser_mod>("ser_mod", ftHidden, fdtChar, 1).Required(),
    recbind::Col<&ser_stru::ser_doc>("ser_doc", ftHidden, fdtChar, 1).Required(),
    recbind::Col<&ser_stru::ser_ent>("ser_ent", ftHidden, fdtChar, 1).Required().Index(ixUnique | 2),
    recbind::Col<&ser_stru::ser_id>("ser_id", ftText, fdtChar, 4, "_sSeries", kDispFlagsDefaultList).Required().Index(ixUnique | 2),
    recbind::Col<&ser_stru::ser_typcod>("ser_typcod", ftHidden, fdtChar, 2).Required(),
    recbind::Col<&ser_stru::ser_title>("ser_title", ftText, fdtChar, 30, "_sDesignation", kDispFlagsDefaultList).Required(),
    recbind::Col<&ser_stru::ser_dty>("ser_dty", ftDropDown, fdtLong, 0, "_sType", dfExplicit | dfList).Required(),
    recbind::Col<&ser_stru::ser_c_mnu_u>("ser_c_mnu_u", ftDropDown, fdtChar, 1, "_sAvailable", kDispFlagsDefaultList),
    recbind::Col<&ser_stru::ser_descr>("ser_descr", ftTextArea, fdtText, 1023, "_sDescription"),
    recbind::Col<&ser_stru::ser_numd>("ser_numd", ftCheckBox, fdtChar, 1, "_sNumbered", kDispFlagsDefaultList),
    recbind::Col<&ser_stru::ser_sqno>("ser_sqno", ftText, fdtChar, 15, "_sNext_No", kDispFlagsDefaultList),
    recbind::Col<&ser_stru::ser_last_dhd>("ser_last_dhd", ftInteger, fdtLong, 0, "_sPrevious_Document", dfExplicit | dfView),
    recbind::Col<&ser_stru::ser_dft>("ser_dft", ftCheckBox, fdtChar, 1, "_sPreferencial", kDispFlagsDefaultList),
    recbind::Col<&ser_stru::ser_o_sel>("ser_o_sel", ftHidden, fdtShort, 0, "_sMenu_Position", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_form>("ser_form", ftHidden, fdtChar, 255, nullptr, kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_o_lst>("ser_o_lst", ftHidden, fdtShort, 0, "_sWeight", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_p_model>("ser_p_model", ftDropDown, fdtChar, 2, "_sPrint_Template_Model", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_copies>("ser_copies", ftSmallInt, fdtShort, 0, "_sPrint_Copies", kDispFlagsDefaultList),
    recbind::Col<&ser_stru::ser_p_logo>("ser_p_logo", ftDropDown, fdtChar, 2, "_sType_of_Logo", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_p_lang>("ser_p_lang", ftDropDown, fdtChar, 5, "_sPrint_Language", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_p_lines>("ser_p_lines", ftDropDown, fdtShort, 0, "_sLines_per_Page", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_p_copies>("ser_p_copies", ftDropDown, fdtShort, 0, "_sCopies_per_Page", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_p_loading>("ser_p_loading", ftCheckBox, fdtChar, 1, "_sInclude_Shipping_Info", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_prtnow>("ser_prtnow", ftDropDown, fdtChar, 1, "_sPrint_Immediately", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_print>("ser_print", ftText, fdtChar, 255, "_sPrint_Template_File", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_f_noship>("ser_f_noship", ftHidden, fdtChar, 1, "_sDelayed_Delivery", dfExplicit),
    recbind::Col<&ser_stru::ser_loc>("ser_loc", ftDropDown, fdtLong, 0, "_sWarehouse", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_loc2>("ser_loc2", ftDropDown, fdtLong, 0, "_sDestination_Warehouse", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_pos>("ser_pos", ftDropDown, fdtLong, 0, "_sSales_Tax_Behaviour", kDispFlagsDefaultList).Titles("_sST"),
    recbind::Col<&ser_stru::ser_user>("ser_user", ftDropDown, fdtLong, 0, "_sExclusive_for_User", kDispFlagsDefault),
    recbind::Col<&ser_stru::ser_c_mnu_e>("ser_c_mnu_e", ftCheckBox, fdtChar, 1, "_sListed_on_the_Point_of_Sale"),
    recbind::Col<&ser_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0),
    recbind::Col<&ser_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0),
};

}  // namespace

// The columns come from kSeriesColumns, which also drives GetData and SetData. A new column
// therefore needs one entry there and its member in ser_stru, with no separate lines for reading
// and writing.
CDocumentSeries::CDocumentSeries(CKelmModule* module) : CKelmForm(module)
{
    recbind::Declare<ser_stru>(*this, kSeriesColumns);

    SetOrderBy("ser_title,ser_id");
    SetRequired("ser_id", true);
    SetRequired("ser_title", true);
    // With the user log off, AutoLogAction returns at once, so changes of a series are logged only
    // by an object on which it has been switched on again.
    SetUserLog(false);
}

// Unlike the records of document lines, this one is not copied by hand: the binding table pairs
// each column with its member, so reading and writing cannot drift apart.
void CDocumentSeries::GetData(ser_stru& record) { recbind::Read<ser_stru>(*this, kSeriesColumns, record); }

bool CDocumentSeries::SetData(const ser_stru& record) { return recbind::Write<ser_stru>(*this, kSeriesColumns, record); }

// ---- Numbering ------------------------------------------------------------------------------------------

const char* CDocumentSeries::GetSeqNo()
{
    // Without a loaded row, seen by an rfi of 0, the number is "0". The text is kept in a member
    // so that the returned pointer stays valid after the return; the next call overwrites it, so a
    // caller that needs two numbers must copy the first.
    m_sSeqNo = GetInt("rfi") != 0 ? GetStr("ser_sqno") : "0";
    return m_sSeqNo.c_str();
}

// Moves the counter of the loaded series on and saves the row. The number is stored as given: it
// is the caller who works out the next one. A false result means that the new number was not
// saved.
bool CDocumentSeries::SetSeqNo(const char* number, unsigned long lastDocument)
{
    if (!RowModifyLoaded())
        return false;
    if (!Set("ser_sqno", number))
        return false;
    // A lastDocument of 0 means there is none to note, and ser_last_dhd keeps its value.
    if (lastDocument != 0 && !Set("ser_last_dhd", lastDocument))
        return false;
    // The flag tells OnRowSave that ser_sqno changes because the counter moves and not because
    // somebody typed a number. It is set only around RowSave and cleared whether or not the save
    // succeeded, so that a later edit through the same object is checked again.
    m_bAdvancing = true;
    const bool saved = RowSave();
    m_bAdvancing = false;
    return saved;
}

bool CDocumentSeries::OnRowSave()
{
    // A column that does not exist counts as unchanged.
    const auto changed = [this](const char* name) {
        const CCol* col = GetCol(name);
        return col && col->IsModified();
    };
    // The number is checked for a new series, for a changed identifier or type, and for a next
    // number changed other than through SetSeqNo. Typing 500 over 12 is checked; SetSeqNo going
    // from 12 to 13 is not, unless ser_id or ser_typcod was changed too.
    const bool checked = RowAdding() || changed("ser_id") || changed("ser_typcod") ||
                         (changed("ser_sqno") && !m_bAdvancing);
    // The check comes before the base class's own step, so a refused number ends the save here.
    if (checked && !CheckSignedNumbers())
        return false;
    return CKelmForm::OnRowSave();
}

bool CDocumentSeries::CheckSignedNumbers()
{
    const std::string typcod = GetStr("ser_typcod");
    const std::string next = GetStr("ser_sqno");
    // Two cases pass without a check: a type that is not signed, and a next number that is empty
    // or blanks only, since there is nothing to compose yet.
    if (!IsDocSigned(typcod.c_str()) || *TrimLeft(next.c_str()) == '\0')
        return true;
    // The number as the signature and the audit file will carry it: the identifier as stored (one of
    // digits is right-aligned with blanks) and the number without its alignment.
    const std::string number = CDocSignature::SignedNumber(typcod.c_str(), GetStr("ser_id"), next.c_str());
    // It is the composed number that must fit, not ser_sqno alone, which is why a change of the
    // type or identifier also leads here.
    if (CDocSignature::FitsAuditFile(number))
        return true;
    // The message shows the number as composed, so that the user sees the form that was refused
    // and not just the part that was typed.
    TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, kNumberOutsideAuditFile), number.c_str());
    return false;
}

// The family is worked out from the type code; the row's own ser_docfam is not read. The result is
// 1 for a match and 2 otherwise, never 0, so it must not be tested as a plain true or false.
unsigned CDocumentSeries::OnRSFetchByDocFamily(const char* typcod, DocFamilies family)
{
    return CDocumentTypes::GetDocFamily(typcod) == family ? 1 : 2;
}

// ---- Options ------------------------------------------------------------------------------------------------

bool CDocumentSeries::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "ser_dty") {
        // The options are keyed by dty_typcod, so the selected one is taken from ser_typcod and
        // not from ser_dty, which is a number.
        options.m_sSelected = GetStr("ser_typcod");
        std::string entity = GetStr("ser_ent");
        CMyDB* db = GetDatabase();
        // The entity is placed between quotes in the SQL text and must be escaped first. Without a
        // database there is nothing to escape it with, and an empty text is used.
        std::string escaped = db ? db->EscapeSQLString(entity) : std::string();
        FillOptions(options, "SELECT dty_typcod, dty_title FROM doc_types WHERE dty_ent='%s'", escaped.c_str());
        return true;
    }
    if (column == "ser_docfam") {
        CDocumentTypes::LoadDocFamilyOptions(options);
        return true;
    }
    // This column has three states and not two, so it cannot be handled as a yes/no field.
    if (column == "ser_c_mnu_u") {
        options.Add("2", "_sWith_Payment_Ref");
        options.Add("1", "_sAvailable");
        options.Add("0", "_sNot_available");
        return true;
    }
    // The name is passed on as received, null included; only the comparisons above use the local
    // copy.
    return CKelmForm::OnAddOptions(name, options);
}

namespace {

// "<n> <translated unit>"
std::string CountLabel(int n, const char* unitKey)
{
    return std::to_string(n) + " " + qvString2(nullptr, unitKey);
}

// The options are added in the order wanted for the list, which is not the order of their keys.
// The key identifies the model, so a model may be moved in the list but must keep its key.
void AddPrintModels(const char* typcod, COptions& options)
{
    options.Add("0", "_sEurope");
    options.Add("8", "_sUSA");
    options.Add("7", "_sCrystal");
    options.Add("6", "_sLetter");
    options.Add("5", "_sElegance");
    options.Add("1", "_sBlue");
    options.Add("2", "_sLight");
    // The two ticket models are offered only for signed types: "Ic" gets them, "Is" does not.
    if (IsDocSigned(typcod)) {
        options.Add("4", "_sTicket");
        // This label is already translated and has " 2" added, so it is passed as a std::string,
        // while the plain calls pass resource keys.
        options.Add(std::string("3"), std::string(qvString2(nullptr, "_sTicket")) + " 2");
    }
    options.Add("10", "_sLabel_Roll");
    options.Add("11", "_sLabel_Sheet_40");
}

// Offers 0 to 39, with the number itself as the key. Five values bear the name of a paper instead
// of a count: 0 is the roll, 5 and 22 the US formats, 6 and 26 are A5 and A4. So 7 reads as "7"
// and the translated unit, but 6 as "A5".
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

// `group` picks the list to add: 0 languages, 1 models, 2 logos, 3 copies per page, 4 lines per
// page. Any other number adds nothing. The type code matters only for the models, and the last
// argument is not used.
void CDocumentSeries::AddPrintOptions(const char* typcod, int group, COptions& options, bool)
{
    switch (group) {
    case 0: {
        // The helper is made only for what it does to `options` and is gone at the end of the
        // block. The braces are needed because C++ does not let the later cases jump past an
        // initialised variable.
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
    // The constructor switches the user log off, so this is the usual way out.
    if (!UserLog())
        return;
    // The entry holds identifier, title and next number parted by blanks, for example "A Invoices
    // 12". They are the values in the row at the time of the call, so the log shows the state
    // after an edit and not what it was before.
    std::string info = GetStr("ser_id");
    info += " ";
    info += GetStr("ser_title");
    info += " ";
    info += GetStr("ser_sqno");
    LogAction(mode, qvString2(nullptr, "_sSeries_updated"), TableName(), static_cast<long>(GetCurrentRFI()),
              info.c_str(), nullptr);
}

