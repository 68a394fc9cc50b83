// The tables of import layouts (sys_imp) and their column mappings (sys_iit), and the mapping list
// of one layout.
#include "dataimport.h"

#include "record_binding.h"

#include "sealed_column.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstring>
#include <string>

namespace {

const char* const kPassword = "imp_db_pw";
const char* const kPasswordAgain = "imp_db_pw2";
// The sealed form of a password of up to 158 characters fits 255; the control is shown 40 wide.
constexpr unsigned kSealedShown40 = (40u << 16) | 255u;
// Display flags of a column shown nowhere (the local copy's path) and of a list column.
constexpr unsigned kNowhere = dfExplicit;
constexpr unsigned kListed = kDispFlagsDefaultList;

// A null name matches nothing, so callers can pass a column name on without testing it.
bool Is(const char* name, const char* wanted) { return name && std::strcmp(name, wanted) == 0; }

// The first character alone decides: "1" is ticked, while "0", an empty text and null are not.
bool IsCheckedFlag(const char* text) { return text && text[0] == '1'; }

}  // namespace

// ---- sys_imp ------------------------------------------------------------------------------------------

CDataImportFile::CDataImportFile(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // imp_id, imp_ety and imp_mod share index 2 and form one unique key. The same layout name can
    // therefore occur again under another entity type or area.
    AddCol(1, 0, "imp_id", ftText, fdtChar, 20, "_sLayout", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, 0, "imp_ety", ftHidden, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, 0, "imp_mod", ftHidden, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, 0, "imp_dt", ftDate, fdtDate, 0, "_sDate");
    AddCol(0, 0, "imp_descr", ftText, fdtChar, 60, "_sDescription");
    AddCol(0, 0, "imp_file", ftFile, fdtText, 1023, "_sInput_File");
    AddCol(0, kNowhere, "imp_tmpfile", ftText, fdtText, 1023, "_sLocal_File");
    AddCol(0, 0, "imp_sepchar", ftDropDown, fdtChar, 1, "_sSeparator_Character", "_sSep_Char");
    AddCol(1, 0, "imp_nign", ftCheckBox, fdtShort, 0, "_sHeader_Line", "_sHeader");
    // Counted by the scan of the input, never typed.
    AddCol(1, dfExplicit | dfView | dfList, "imp_ncols", ftSmallInt, fdtShort, 0, "_sFields");
    AddCol(1, 0, "imp_fmt_dt", ftDropDown, fdtChar, 20, "_sInput_Date_Format", "_sDates");
    AddCol(1, 0, "imp_fmt_dec", ftDropDown, fdtChar, 1, "_sDecimal_Point", "_sDec_Point");
    AddCol(0, kNowhere, "imp_s_updcust", ftCheckBox, fdtChar, 1, "_sUpdate_Customer_Data");
    AddCol(0, 0, "imp_db_host", ftText, fdtChar, 40, "_sHost");
    AddCol(0, 0, "imp_db_name", ftText, fdtChar, 40, "_sDatabase");
    AddCol(0, 0, "imp_db_user", ftText, fdtChar, 40, "_sUser_Name");
    // The size holds two numbers: the shown width in the upper 16 bits and the stored length in
    // the lower ones, so 40 * 65536 + 255 = 2621695.
    AddCol(0, 0, kPassword, ftPassword, fdtChar, kSealedShown40, "_sPassword");
    AddCol(0, 0, kPasswordAgain, ftPassword, fdtChar, kSealedShown40, "_sConfirm_Password");
    AddCol(0, 0, "imp_query", ftTextArea, fdtText, 32768, "_sQuery");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    SetOrderBy("imp_dt");
}

std::string CDataImportFile::AreaLetter()
{
    const char* code = Frame.GetAreaCode();
    // A null or empty area code gives an empty string, which callers can store or filter by
    // without a test of their own.
    return code && *code ? std::string(1, code[0]) : std::string();
}

bool CDataImportFile::OnRSOpen()
{
    // The filters are set before the base opens the record set, so the list holds the layouts of
    // the current area and entity type.
    SetFilter("imp_mod", AreaLetter().c_str());
    SetFilterCh("imp_ety", static_cast<char>(GetEntType()));
    return CKelmForm::OnRSOpen();
}

unsigned CDataImportFile::OnRSFetch(bool fetched)
{
    unsigned answer = CKelmForm::OnRSFetch(fetched);
    if (fetched) {
        // From here on the password column is for what the user types, and m_sStoredPassword holds
        // the sealed value from the table. OpenQuerySource relies on this split. The confirmation
        // is emptied too, as OnRowSave compares it with the password column.
        sealed_column::KeepAside(*this, kPassword, m_sStoredPassword);
        Set(kPasswordAgain, "");
    }
    return answer;
}

bool CDataImportFile::OnRowAdd()
{
    if (!CKelmForm::OnRowAdd())
        return false;
    // Without this a new layout could sign in with the password of the row loaded before it.
    m_sStoredPassword.clear();
    SetNewID("imp_id");
    Set("imp_dt", CMyDateTime());
    // A new layout starts with the application's own decimal mark, the first character of the
    // number format, and its date format. Both can be changed before the save checks them.
    Set("imp_fmt_dec", std::string(1, GetNumFormat()[0]).c_str());
    Set("imp_fmt_dt", GetDateFormatA());
    return true;
}

// True means the list was filled here, false that this class has no list under that name.
// CImportCol::Offers treats false as a value that isn't offered.
bool CDataImportFile::OnAddOptions(const char* name, COptions& options)
{
    // Numbers the columns found by the scan: imp_ncols of 3 offers 1, 2 and 3. Before a scan, with
    // 0, the list is empty.
    if (Is(name, "iit_ncol")) {
        for (long n = 1; n <= GetInt("imp_ncols"); ++n)
            options.Add(n, n);
        return true;
    }
    if (Is(name, "imp_fmt_dt")) {
        // The second text shows the same day in each format; day 31 can't be taken for a month, so
        // the order is plain to the user.
        options.Add("yyyy-mm-dd", "2011-12-31");
        options.Add("dd/mm/yyyy", "31/12/2011");
        options.Add("mm-dd-yyyy", "12-31-2011");
        // The list's current value, or the row's when the list has none (a posted value is checked
        // against this list before the save gives its own message about it).
        const std::string current = options.m_sSelected.empty() ? GetStr("imp_fmt_dt") : options.m_sSelected;
        // Keeps a value that is valid but not offered above. "dd-mm-yyyy" passes CheckDateFormat
        // yet has no entry here; it is added under its own name, so the list can show it as
        // selected.
        if (!current.empty() && !options.LookupKeyUnsafe(current.c_str()))
            options.Add(current, current);
        return true;
    }
    if (Is(name, "imp_fmt_dec")) {
        options.Add(".", ".");
        options.Add(",", ",");
        return true;
    }
    if (Is(name, "imp_sepchar")) {
        options.Add(";", ";");
        options.Add(",", ",");
        options.Add("|", "|");
        options.Add("9", "_sTab");
        return true;
    }
    return false;
}

bool CDataImportFile::CheckDateFormat(const char* format)
{
    // Slashes count as dashes in this copy, and the stored format stays as it is. "dd/mm/yyyy" is
    // compared as "dd-mm-yyyy" and accepted; "dd.mm.yyyy" is refused. Null is read as empty and
    // refused too. The message shows the text with dashes.
    std::string read = format ? format : "";
    for (char& c : read)
        if (c == '/')
            c = '-';
    if (read == "yyyy-mm-dd" || read == "dd-mm-yyyy" || read == "mm-dd-yyyy")
        return true;
    TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, "_eInvalid_date_format"), read.c_str());
    return false;
}

bool CDataImportFile::CheckDecimalMark(const char* mark)
{
    // The whole text must be one mark: "." and "," pass, while an empty text, null or ".," is
    // refused.
    std::string text = mark ? mark : "";
    if (text == "." || text == ",")
        return true;
    TrackError(errInvalidInput, "%s: \"%s\"", qvString2(nullptr, "_eInvalid_decimal_separator"), text.c_str());
    return false;
}

// Both fields must be filled. A layout with a database name but no query, or the reverse, is read
// from a file.
bool CDataImportFile::IsSQLSource() { return *GetStr("imp_db_name") && *GetStr("imp_query"); }

// Returns a source on which the query is already open, owned by the caller, or nullptr on failure.
// ScanInput reads the column titles from it, and OnRowSave uses it to try the query.
std::unique_ptr<CMyDB> CDataImportFile::OpenQuerySource()
{
    const std::string name = GetStr("imp_db_name");
    const std::string user = GetStr("imp_db_user");
    // Without a name the object would be the company database, and without a user the client
    // library would take the process's own: the source is always named and signed in to explicitly.
    if (name.empty() || user.empty()) {
        TrackError(errInvalidInput, "%s: %s", qvString2(nullptr, name.empty() ? "_sDatabase" : "_sUser_Name"),
                   qvString2(nullptr, "_sRequired_data_missing"));
        return nullptr;
    }
    // A password typed into the form comes first, so a changed one can be tried before it is
    // saved. With an empty field the stored one is unsealed, and if that fails no connection is
    // attempted.
    std::string password = GetStr(kPassword);
    if (password.empty() && !sealed_column::Reveal(m_sStoredPassword, password))
        return nullptr;
    auto source = std::make_unique<CMyDB>(name.c_str());
    source->SetDBHost(GetStr("imp_db_host"));
    source->SetDBUser(user.c_str());
    source->SetDBUserPW(password.c_str());
    // Matches the connection to the application's own encoding, so titles and data arrive in the
    // form the rest of the program works with.
    source->SetCharacterSet(IsQuorinUTF8() ? "utf8mb4" : "latin1");
    const std::string query = GetStr("imp_query");
    // The query is passed as an argument because the first parameter is a format. A condition such
    // as LIKE 'A%' would otherwise have its percent sign read as a format code.
    if (!source->Open("%s", query.c_str()))
        return nullptr;
    return source;
}

void CDataImportFile::ReadingLayoutFile()
{
    m_bNewIDPending = false;
    // With this off, OnRowSave does not open the query source, so a layout read from a file can be
    // saved without its database being reachable.
    m_bCheckQuery = false;
}

bool CDataImportFile::OnRowSave()
{
    // Other row states have no typed values to check and go straight to the base.
    if (!RowAdding() && !RowModifying())
        return CKelmForm::OnRowSave();
    if (!CheckDateFormat(GetStr("imp_fmt_dt")) || !CheckDecimalMark(GetStr("imp_fmt_dec")))
        return false;
    // Compared while both fields still hold plain text. Two empty fields are equal, so a form that
    // leaves the password alone passes.
    const std::string typed = GetStr(kPassword);
    if (typed != GetStr(kPasswordAgain)) {
        TrackError(errInvalidInput, "_eConfirm_Password");
        return false;
    }
    if (m_bCheckQuery && *GetStr("imp_query")) {
        // The trial must come before the sealing below, because OpenQuerySource takes the password
        // from the column as typed. The connection is dropped as soon as the test is done.
        if (!OpenQuerySource()) {
            TrackError(errProgram, "%s", qvString2(nullptr, "_eYour_SQL_Query_is_not_working"));
            return false;
        }
    }
    // The confirmation has served its purpose and is emptied so that its plain text does not reach
    // the table.
    Set(kPasswordAgain, "");
    // Sealing is the last step before the base save. If it fails nothing is written, so the
    // password is not stored as typed.
    if (!sealed_column::SealTyped(*this, kPassword))
        return false;
    return CKelmForm::OnRowSave();
}

void CDataImportFile::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    // Runs whether or not the save worked and is told which, since the column held the sealed form
    // during the save. The confirmation is emptied in both cases.
    sealed_column::AfterSave(*this, kPassword, m_sStoredPassword, saved);
    Set(kPasswordAgain, "");
}

// ---- sys_iit ------------------------------------------------------------------------------------------

namespace {

// The columns of the table and the members of iit_stru that carry them.
constexpr recbind::Column<iit_stru> kMappingColumns[] = {
    recbind::Col<&iit_stru::rfi>("rfi", ftHidden, fdtRfi, 0).Index(ixUnique | 1),
    recbind::Col<&iit_stru::iit_imp>("iit_imp", ftHidden, fdtLong, 0).Required().Index(2),
    recbind::Col<&iit_stru::iit_ncol>("iit_ncol", ftSmallInt, fdtShort, 0, "_sNum").Titles("_sColumn_Number").Required(),
    recbind::Col<&iit_stru::iit_name>("iit_name", ftText, fdtChar, (40u << 16) | 80u, "_sImport_Field", kListed),
    recbind::Col<&iit_stru::iit_tab>("iit_tab", ftDropDown, fdtChar, 32, "_sDestination_Table", kListed),
    recbind::Col<&iit_stru::iit_col>("iit_col", ftDropDown, fdtChar, 32, "_sDestination_Field", kListed),
    recbind::Col<&iit_stru::iit_s_ign>("iit_s_ign", ftCheckBox, fdtChar, 1, "_sIgnore", kListed).Titles("_sIgnore"),
    recbind::Col<&iit_stru::iit_s_boo>("iit_s_boo", ftCheckBox, fdtChar, 1, "_sAs_Attr", kListed).Titles("_sDepartment_as_Attribute"),
    recbind::Col<&iit_stru::iit_s_cat>("iit_s_cat", ftCheckBox, fdtChar, 1, "_sAdd", kListed).Titles("_sPrefix_data_with_actual_contents"),
    recbind::Col<&iit_stru::iit_s_ttl>("iit_s_ttl", ftCheckBox, fdtChar, 1, "_sPrefix", kListed).Titles("_sPrefix_data_with_Description"),
    recbind::Col<&iit_stru::iit_filter>("iit_filter", ftText, fdtChar, (16u << 16) | 24u, "_sFilter", kListed)
        .Titles("_sOnly_if_data_contains_this_text"),
    recbind::Col<&iit_stru::iit_s_newent>("iit_s_newent", ftDropDown, fdtChar, 1, "_sNew", kNowhere)
        .Titles("_sNew_document_when_field_changes"),
    recbind::Col<&iit_stru::dt_created>("dt_created", ftHidden, fdtDateTime, 0),
    recbind::Col<&iit_stru::dt_modified>("dt_modified", ftHidden, fdtDateTime, 0),
};

}  // namespace

CDataImportItem::CDataImportItem(CKelmModule* module) : CKelmForm(module)
{
    // The same table declares the columns here and carries the values in GetData and SetData. A
    // new column needs an entry there and a member in iit_stru, and then all three follow.
    recbind::Declare<iit_stru>(*this, kMappingColumns);
}

void CDataImportItem::GetData(iit_stru& record) { recbind::Read<iit_stru>(*this, kMappingColumns, record); }

bool CDataImportItem::SetData(const iit_stru& record) { return recbind::Write<iit_stru>(*this, kMappingColumns, record); }

// ---- The mapping list -----------------------------------------------------------------------------------

CImportCol::CImportCol(CKelmModule* module) : CDataImportItem(module)
{
    // Hidden by default, as the column matters to document imports; SetMultirow shows it again.
    // The mask ~0u covers all flag bits, so no earlier display flag is left over.
    SetDispFlag("iit_s_newent", kNowhere, ~0u);
    // The layout and the column of a mapping are the editor's to keep: a post never moves them (a
    // hidden column takes what is posted unless it is no form column at all).
    SetDispFlag("iit_imp", kNowhere, ~0u);
    SetReadonly("iit_ncol", true);
}

// To be called before the rows are drawn, and on the object that draws the headings as well, or
// the two have different columns.
void CImportCol::SetMultirow()
{
    m_bMultirow = true;
    SetDispFlag("iit_s_newent", kListed, ~0u);
}

void CImportCol::DrawMenu(const char* printArgument)
{
    // Back and Update belong to the editor; in other modes the base draws its usual menu.
    if (GetMode() != modeModify) {
        CDataImportItem::DrawMenu(printArgument);
        return;
    }
    EntTypeEnum letter = GetEntType();
    CProtoToolbar toolbar(letter == etNone ? "n" : std::string(1, static_cast<char>(letter)).c_str());
    toolbar.AddControl("_aBack", "back.png");
    toolbar.AddControl("_aUpdate", "update.png");
    toolbar.RenderToolbar();
}

unsigned CImportCol::ListRow(CHtml* html)
{
    // Without a table writer there are no cells to fill, so the base draws the row.
    if (!html)
        return CDataImportItem::ListRow(html);
    const bool editing = GetMode() == modeModify;
    for (CCol& column : GetCols()) {
        if (!column.ShowList() || column.Hidden())
            continue;
        html->CellBeginL(1);
        // The lists are built anew for each row, because the fields offered depend on that row's
        // table. The selected value is set before OnAddOptions runs, as a list may need it to add
        // an entry for the current value.
        if (column.GetInputType() == ftDropDown) {
            COptions& options = column.GetOptions();
            options.clear();
            options.m_sSelected = column.GetString();
            OnAddOptions(column.GetName(), options);
        }
        DrawFieldData(column.GetName(), editing, false, nullptr);
        html->CellEnd();
    }
    return 1;
}

bool CImportCol::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "iit_s_newent")) {
        options.Add("0", "");
        options.Add("1", "_sDocument");
        options.Add("2", "_sItem");
        return true;
    }
    // Without an import table there is no source for tables and fields. Any filled destination
    // then fails in Offers, which is why SetImportTable must come before a save.
    if (!m_pImportTable)
        return false;
    if (Is(name, "iit_col")) {
        // Only a plain name can become the screen's select parameter; any other lists nothing.
        const char* table = GetStr("iit_tab");
        if (!IsPlainSQLName(table) || !m_pImportTable->SetSelectParam(table))
            return false;
    } else {
        // Clears the parameter that a field list may have left behind, so the list of tables is
        // not narrowed by the table of an earlier row.
        m_pImportTable->SetSelectParam("");
    }
    return m_pImportTable->OnAddOptions(name, options);
}

bool CImportCol::Offers(const char* name, const char* key)
{
    // An empty value passes, so a freshly scanned mapping can be saved before a destination is
    // chosen. Any other key must be found in the list built for this row.
    if (!*key)
        return true;
    COptions options;
    return OnAddOptions(name, options) && options.LookupKeyUnsafe(key) != nullptr;
}

bool CImportCol::DestinationOffered()
{
    const std::string table = GetStr("iit_tab");
    const std::string field = GetStr("iit_col");
    // The table is tested first, and the field is looked up in the list of that table. A field
    // that exists under another table is therefore refused.
    if (Offers("iit_tab", table.c_str()) && Offers("iit_col", field.c_str()))
        return true;
    TrackError(errInvalidInput, "%s: %s %s", qvString2(nullptr, "_sDestination_Field"), table.c_str(), field.c_str());
    return false;
}

bool CImportCol::OnRowSave()
{
    // Guards additions and changes, including those SaveMappings makes during a scan. Other row
    // states have no new destination to check.
    if ((RowAdding() || RowModifying()) && !DestinationOffered())
        return false;
    return CDataImportItem::OnRowSave();
}

void CImportCol::GetDefinition(ImportColDefsStruct& definition)
{
    // Starts from a fresh value, so nothing from an earlier use of the structure remains.
    definition = ImportColDefsStruct();
    // Mappings count columns from 1 and the import from 0: iit_ncol 3 becomes column 2.
    definition.column = GetInt("iit_ncol") - 1;
    definition.table = GetStr("iit_tab");
    definition.field = GetStr("iit_col");
    definition.name = GetStr("iit_name");
    definition.filter = GetStr("iit_filter");
    // Kept as a flag of its own, so that an empty filter means no condition on the data.
    definition.hasFilter = !definition.filter.empty();
    // The number comes from the list in OnAddOptions: 0 starts nothing new, 1 a document and 2 an
    // item when the field changes.
    definition.newEntity = static_cast<int>(GetInt("iit_s_newent"));
    definition.ignore = IsCheckedFlag(GetStr("iit_s_ign"));
    definition.title = IsCheckedFlag(GetStr("iit_s_ttl"));
    // The column names differ from the members here: iit_s_boo fills asAttribute and iit_s_cat
    // fills category.
    definition.asAttribute = IsCheckedFlag(GetStr("iit_s_boo"));
    definition.category = IsCheckedFlag(GetStr("iit_s_cat"));
}
