// The privilege profiles (sys_priv), their denied items (sys_priv_items) and the profile screen
// with its grid and item pages.
#include "sysprivileges.h"

#include "controls.h"
#include "forms.h"
#include "querylink.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "shortread.h"
#include "sysconfig.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Each letter gives four columns in sys_priv, so these 24 letters make 96. The order here is also
// the order of the rows in the profile grid. 'i' and 'q' have columns but name no module.
const char* const kPrivilegeLetters = "csb6alvopgmnwhkfeix4rdjq";

namespace {

// View, add, modify and delete. The headings array of DrawPrivilegeGrid is matched to this string
// by position, so both must keep the same order.
const char* const kOperations = "vaed";
// Field-name suffix of the menu items of an item page (a series row uses its record number).
constexpr unsigned kMenuItemSuffix = 65000;

// The column of a letter and an operation: "p_c_v".
std::string PrivilegeColumn(char letter, char operation)
{
    return std::string("p_") + letter + "_" + operation;
}

// Also true for p_admin and p_gscope, which are not module columns; use IsModuleColumn to tell
// them apart.
bool IsPrivilegeColumn(const char* name) { return std::strncmp(name, "p_", 2) == 0; }

// "p_" letter "_" operation.
bool IsModuleColumn(const char* name, char operation)
{
    // The length is tested before positions 3 and 4 are read. "p_c_v" passes for 'v', while
    // "p_admin" fails because it has seven characters.
    return IsPrivilegeColumn(name) && std::strlen(name) == 5 && name[3] == '_' && name[4] == operation;
}

// The title of a module letter (the area titles, keyed by the upper-case letter).
std::string ModuleTitle(char letter)
{
    // The helper is built on titles before the lookup, so the two declarations must keep this
    // order.
    COptions titles;
    CAppHelper helper(titles);
    std::string key(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    const char* label = titles.LookupKey(key.c_str());
    // A label that starts with an underscore is a text key and gets translated; any other label is
    // used as it stands, and an unknown letter gives an empty title.
    return label && *label == '_' ? Text(label) : std::string(label ? label : "");
}

void CheckImage(bool checked)
{
    cgiImage(nullptr, checked ? "checked16.png" : "unchecked16.png", checked ? "1" : "0", nullptr, nullptr);
}

// The document series an item page lists: its letter names the families and the entity that fit.
struct SeriesRow {
    long rfi;
    std::string id;
    std::string title;
};

// The letter is the upper-case one from PrivilegeItemPageLetter. For page 'B', family 'd' with
// entity 'c' fits, while the same family with entity 's' does not. Letters without a case of their
// own accept every series.
bool SeriesFitsPage(char letter, char family, char entity)
{
    // strchr also finds the terminating zero of the set, so without the first test a series with
    // an empty family would fit.
    auto in = [](char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; };
    switch (letter) {
    case 'B':
        return in(family, "2dfip") && entity == 'c';
    case 'L':
        return in(family, "wm") && entity == 'a';
    case 'O':
        return family == 'o' && entity == 's';
    case 'P':
        return family == 'v' && entity == 's';
    case 'R':
        return family == 'r' && entity == 'c';
    case 'S':
        return family == 's' && entity == 'c';
    default:
        return true;
    }
}

// Read whole before the item rows are looked up, so that no two result sets share a connection.
std::vector<SeriesRow> PageSeries(char letter)
{
    std::vector<SeriesRow> rows;
    CMyDB db;
    // Copied into a string so that the escaped language stays available for the Open call below.
    std::string language = db.EscapeSQLTextData(GetDocLangID());
    if (!db.Open("SELECT rfi, ser_id, ser_title, ser_docfam, ser_typcod, ser_c_mnu_u FROM doc_series "
                 "WHERE ser_lang='%s' ORDER BY ser_title, ser_id",
                 language.c_str()))
        return rows;
    while (db.Fetch()) {
        // Series whose ser_c_mnu_u is zero or not a number are left out, and so can be neither
        // shown nor saved on an item page.
        if (std::atol(db.GetColValue(6)) == 0)
            continue;
        const char* typeCode = db.GetColValue(5);
        char family = db.GetColValue(4)[0];
        // The entity is the second character of the type code. The first is tested beforehand
        // because an empty code has no second character to read; a one-character code yields '\0',
        // which fits none of the restricted pages.
        char entity = typeCode[0] ? typeCode[1] : '\0';
        if (!SeriesFitsPage(letter, family, entity))
            continue;
        rows.push_back({std::atol(db.GetColValue(1)), db.GetColValue(2), db.GetColValue(3)});
    }
    db.Close();
    return rows;
}

}  // namespace

bool PrivilegeLetterNamesModule(char letter)
{
    // The zero test is needed because strchr would find the terminator of the letter list. 'i' and
    // 'q' are excluded although they are in the list, which keeps their columns out of the form
    // and the grid.
    return letter != '\0' && letter != 'i' && letter != 'q' && std::strchr(kPrivilegeLetters, letter) != nullptr;
}

// Turns the posted value into a page letter, or 0 for no page. "b" and "B" both give 'B'; null,
// "", "bb" and "i" give 0. Later code puts the result into SQL and HTML, so it has to come from
// the known letters.
char PrivilegeItemPageLetter(const char* posted)
{
    if (!posted || std::strlen(posted) != 1)
        return 0;
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char may hold.
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(posted[0])));
    if (!PrivilegeLetterNamesModule(letter))
        return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

// Sets one operation for all letters at once, including those that name no module. p_admin and
// p_gscope stay untouched because IsModuleColumn rejects them. The values are set in the current
// row and still need a RowSave.
void SetPrivilegeColumns(CKelmTable& table, char operation, bool value)
{
    for (CCol& column : table.GetCols())
        if (IsModuleColumn(column.GetName(), operation))
            column.Set(value ? "1" : "0");
}

// ---- SysPrivTable ----------------------------------------------------------------------------------------

SysPrivTable::SysPrivTable(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kDispFlagsDefaultList, "pri_priv", ftText, fdtChar, 20, "_sRole", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefault, "pri_obs", ftTextArea, fdtText, 500, "_sDescription");
    AddCol(0, kDispFlagsDefaultList, "p_admin", ftCheckBox, fdtChar, 1, "_sSystem_Administration", nullptr, nullptr, "_sAdmin");
    // The choices of this drop-down come from OnAddOptions, which recognises the column by this
    // name.
    AddCol(0, kDispFlagsDefaultList, "p_gscope", ftDropDown, fdtChar, 1, "_sGlobal_Scope_and_Reports", nullptr, nullptr,
           "_sGlobal_Scope");
    for (const char* letter = kPrivilegeLetters; *letter; ++letter) {
        bool shown = PrivilegeLetterNamesModule(*letter);
        for (const char* operation = kOperations; *operation; ++operation) {
            // The columns of letters that name no module are kept in the table, never shown nor
            // taken from a post.
            unsigned flags = !shown ? 0x1000u : *operation == 'v' ? 0x71000u : 0x31000u;
            std::string name = PrivilegeColumn(*letter, *operation);
            AddCol(0, flags, name.c_str(), ftCheckBox, fdtChar, 1);
        }
    }
    AddCol(0, 0, "var_data", ftHidden, fdtText, 16384);
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0);
    SetUserLog(true);
}

void SysPrivTable::DoAfterCheckSQLTable(bool) {}

// Fills a new table with three starting profiles. All of them may view every module; Manager may
// also add, modify and delete, and Production may add. The loop ends at the first row that cannot
// be added or saved, and the result is then false.
bool SysPrivTable::OnCreateTable()
{
    struct Seed {
        const char* name;
        const char* admin;
        const char* scope;
        bool add, modify, remove;
    };
    const Seed seeds[] = {
        {"_sManager", "1", "1", true, true, true},
        {"_sProduction", "0", nullptr, true, false, false},
        {"_sHelp_Desk", "0", nullptr, false, false, false},
    };
    bool saved = true;
    for (const Seed& seed : seeds) {
        if (!RowAdd())
            return false;
        Set("pri_priv", qvString2(nullptr, seed.name));
        Set("p_admin", seed.admin);
        // A null scope leaves p_gscope at whatever RowAdd put there.
        if (seed.scope)
            Set("p_gscope", seed.scope);
        SetPrivilegeColumns(*this, 'v', true);
        SetPrivilegeColumns(*this, 'a', seed.add);
        SetPrivilegeColumns(*this, 'e', seed.modify);
        SetPrivilegeColumns(*this, 'd', seed.remove);
        saved = RowSave();
        if (!saved)
            break;
    }
    return saved;
}

void SysPrivTable::OnModifyTable(StringArray&, StringArray&) {}

// Keeps the rule that some enabled user must belong to an administrator profile. The base check
// runs first. New rows, and rows that have the administrator flag set, need no further test.
bool SysPrivTable::OnRowSave()
{
    if (!CKelmForm::OnRowSave())
        return false;
    if (!RowModifying() || std::strcmp(GetStr("p_admin"), "1") == 0)
        return true;
    CShortRead db;
    long self = static_cast<long>(GetCurrentRFI());
    // Only a save that takes the administrator flag away can leave the company without one.
    if (!db->ExistAny("sys_priv WHERE rfi=%ld AND p_admin='1'", self))
        return true;
    // Users of the profile being saved do not count, since they are about to lose the flag. With
    // profile 4 as the other administrator profile, one enabled user there is enough. COALESCE
    // makes a null usr_disabled count as enabled; a plain comparison with null would drop that
    // user.
    if (db->ExistAny("sys_users, sys_priv WHERE sys_priv.rfi=usr_priv AND p_admin='1' AND sys_priv.rfi<>%ld "
                     "AND COALESCE(usr_disabled,'')<>'1'",
                     self))
        return true;
    TrackError(errInvalidInput, "_eAt_least_one_user_should_be_Manager");
    return false;
}

void SysPrivTable::OnRowFinish(bool) {}

bool SysPrivTable::OnAddOptions(const char* name, COptions& options)
{
    // False for any other column means that no options were supplied here.
    if (!name || std::strcmp(name, "p_gscope") != 0)
        return false;
    options.clear();
    options.Add(std::string("0"), std::string("_sReports"));
    options.Add(std::string("1"), std::string("_sGlobal_Scope_and_Reports"));
    options.Add(std::string("N"), std::string("_sNo_access"));
    return true;
}

// Removes the item rows that refer to the profile by prit_priv, which would otherwise be left
// behind without a profile. Without a database, or when the statement fails, the result is false.
bool SysPrivTable::OnFormRowDelete()
{
    CMyDB* db = GetDatabase();
    return db && db->Execute("DELETE FROM sys_priv_items WHERE prit_priv=%ld", static_cast<long>(GetCurrentRFI()));
}

// A profile that any user still refers to cannot be deleted, whether or not that user is disabled.
bool SysPrivTable::RowCanDelete()
{
    // A short read: a list may ask it while it streams its rows on the table's connection.
    CShortRead db;
    return !db->ExistAny("sys_users WHERE usr_priv=%ld", static_cast<long>(GetCurrentRFI()));
}

// ---- SysPrivItemsTable ----------------------------------------------------------------------------------

SysPrivItemsTable::SysPrivItemsTable(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    // prit_priv, prit_type and prit_item carry the same index number and together form one unique
    // key: a profile has at most one row per type and item. prit_id is not part of it.
    AddCol(1, 0, "prit_priv", ftText, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, dfExplicit, "prit_type", ftHidden, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, dfExplicit, "prit_item", ftText, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, dfExplicit, "prit_mod", ftHidden, fdtChar, 1);
    AddCol(0, dfExplicit, "prit_id", ftText, fdtChar, 40);
    AddCol(0, kDispFlagsDefaultList, "prit_v", ftCheckBox, fdtChar, 1);
    AddCol(0, dfExplicit, "prit_a", ftCheckBox, fdtChar, 1);
    AddCol(0, dfExplicit, "prit_e", ftCheckBox, fdtChar, 1);
    AddCol(0, dfExplicit, "prit_d", ftCheckBox, fdtChar, 1);
    AddCol(0, kDispFlagsDefaultList, "prit_deny", ftCheckBox, fdtChar, 1, "_sDisabled");
    AddCol(0, dfExplicit, "prit_opt", ftText, fdtChar, 40);
}

SysPrivItemsTable::SysPrivItemsTable(CKelmModule* module, CMyDB& database) : SysPrivItemsTable(module)
{
    // The delegated constructor has already added the columns; this step just ties the table to
    // the given connection.
    SetDatabase(database);
}

bool SysPrivItemsTable::OnCreateTable() { return true; }

// ---- SysPrivForm ------------------------------------------------------------------------------------------

SysPrivForm::SysPrivForm(CKelmModule* module) : SysPrivTable(module) {}

bool SysPrivForm::OnRowModify() { return true; }

// The menu is left out while an item page is shown. The answer depends on m_bItemPage, which
// DrawRecordForm sets, so it reflects the latest drawing.
bool SysPrivForm::OnDrawMenu() { return !m_bItemPage; }

// Draws the plain fields of the profile, then either the item page of one module or the privilege
// grid. A posted prit_mod selects the item page, unless Back was clicked. A save made on the item
// page also happens inside this call, before anything of that page is drawn.
bool SysPrivForm::DrawRecordForm(bool editable)
{
    CQuorinForm& form = FormCGI();
    form.SetFormEditable(editable);
    m_bItemPage = false;

    cgiouts("<center>");
    CHtml frame;
    frame.TableBegin("qvfm");
    frame.RowBegin();
    frame.CellBegin();
    m_Html.TableBegin(editable ? "FmTab edit" : "FmTab view");
    m_Html.RowBegin();
    m_Html.CellBegin(2);
    cgiouts("<div id=\"kelmform_tb1\">&nbsp;</div>");

    for (CCol& column : GetCols()) {
        const char* name = column.GetName();
        // Privilege columns are skipped here because DrawPrivilegeGrid draws them as a matrix.
        if (IsPrivilegeColumn(name))
            continue;
        std::string fieldName = GetColIDSuffixed(name);
        CFormField* field = form.GetField(fieldName.c_str());
        if (!field) {
            TrackError(errProgram, "no such field: %s", name);
            continue;
        }
        ftType kind = column.GetInputType();
        // Hidden fields have no label or row of their own, but their control must still be written
        // so that the values come back with the post.
        if (kind == ftHidden) {
            field->DrawControl();
            continue;
        }
        if (kind == ftButton || kind == ftSubmit || kind == ftReset || kind == ftImage)
            continue;
        m_Html.RowBegin();
        m_Html.CellBeginR(1, "FmLbl");
        field->DrawLabel();
        m_Html.RowBegin();
        m_Html.CellBeginL(1, "FmDat");
        field->DrawData(form.GetFieldArgs(), modeDetails);
    }
    m_Html.RowBegin();
    m_Html.CellBegin(2);

    std::string posted;
    char letter = 0;
    // The value arrives from a grid link or from the hidden input of the item page. An unknown
    // value gives 0 and leads to the grid.
    if (GetCGIString("prit_mod", posted) && !ButtonClicked("_sBack"))
        letter = PrivilegeItemPageLetter(posted.c_str());
    bool grid = true;
    if (letter) {
        m_bItemPage = true;
        if (DrawPrivilegeItems(letter, editable)) {
            grid = false;
        } else {
            // Saved: the grid of the profile as it is now.
            m_bItemPage = false;
            RowLoad(GetCurrentRFI());
        }
    }
    if (grid)
        DrawPrivilegeGrid(editable);
    m_Html.TableEnd();
    frame.TableEnd();
    cgiouts("<div id=\"kelmform_tb2\">&nbsp;</div></center>");
    if (editable)
        RenderRecTimeStamp();
    return true;
}

// Draws one row per module with its four operations, plus one row each for the administrator flag
// and the global scope. In view mode the check boxes become images and the headings lose their
// links.
void SysPrivForm::DrawPrivilegeGrid(bool editable)
{
    CHtml grid;
    grid.TableBegin("Priv2", 100);
    grid.RowBegin("class=\"FmTtl\"");
    grid.CellBeginL(1, "FmTtl");
    cgiouts(qvString2(nullptr, "_sMenu"));
    const char* const headings[] = {"_sView", "_sAdd", "_sModify", "_sDelete"};
    for (int n = 0; n < 4; ++n) {
        grid.CellBeginC(1, "FmTtl");
        if (editable) {
            std::string link = std::string("#\" onclick=\"return select_all('_") + kOperations[n] + " ')";
            LinkBegin(nullptr, link.c_str());
            cgiouts(qvString2(nullptr, headings[n]));
            LinkEnd();
        } else {
            cgiouts(qvString2(nullptr, headings[n]));
        }
    }
    grid.RowEnd();
    grid.SetAlternatingRowColor(acAlternate);

    for (CCol& column : GetCols()) {
        const char* name = column.GetName();
        if (!IsPrivilegeColumn(name))
            continue;
        // These two have a single value, so their control spans the four operation columns.
        if (std::strcmp(name, "p_admin") == 0 || std::strcmp(name, "p_gscope") == 0) {
            grid.RowBegin();
            grid.CellBeginL(1);
            // The third character is enough to tell the two apart: 'a' in p_admin, 'g' in
            // p_gscope.
            cgiout("<b>%s</b>", qvString2(nullptr, name[2] == 'a' ? "_sSystem_Administration"
                                                                    : "_sGlobal_Scope_and_Reports"));
            grid.CellBeginL(4);
            DrawFieldData(name, false, false, nullptr);
            grid.RowEnd();
            continue;
        }
        // The view column stands for its whole module, so each module gets one row instead of
        // four. The add, modify and delete columns are drawn inside that row.
        if (!IsModuleColumn(name, 'v') || !PrivilegeLetterNamesModule(name[2]))
            continue;
        char letter = name[2];
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        grid.RowBegin();
        grid.CellBeginL(1);
        std::string title = HtmlEscaped(ModuleTitle(letter).c_str());
        // The titles of these five modules link to their item page. The link carries prit_mod,
        // which DrawRecordForm reads on the next request.
        if (std::strchr("BPLSO", upper)) {
            const char* link = BuildQueryLine("prit_mod=%c", upper);
            LinkBegin(nullptr, link ? link : "");
            cgiout("%s...", title.c_str());
            LinkEnd();
        } else {
            cgiouts(title.c_str());
        }
        for (const char* operation = kOperations; *operation; ++operation) {
            std::string column = PrivilegeColumn(letter, *operation);
            bool granted = std::strcmp(GetStr(column.c_str()), "1") == 0;
            grid.CellBeginC(1);
            if (editable)
                CheckBox(column.c_str(), "multisel", granted);
            else
                CheckImage(granted);
        }
        grid.RowEnd();
    }
    grid.TableEnd();

    CShortRead db;
    // View rights on v, p or o together with a denied _sUnit_Cost item contradict each other. The
    // test combines the loaded profile with the stored item rows and runs whenever the grid is
    // drawn; it reports the conflict and changes nothing.
    bool suppliers = std::strcmp(GetStr("p_v_v"), "1") == 0 || std::strcmp(GetStr("p_p_v"), "1") == 0 ||
                     std::strcmp(GetStr("p_o_v"), "1") == 0;
    if (suppliers &&
        db->ExistAny("sys_priv_items WHERE prit_priv=%ld AND prit_type='M' AND prit_id='_sUnit_Cost' AND prit_deny='1'",
                     static_cast<long>(GetCurrentRFI())))
        TrackError(errInvalidInput, "_sProfile_denies_access_to_Cost_Price_but_grants_access_to_Supplier_Documents");
}

// Stores the posted check box of one item, updating its row when there is one and adding it
// otherwise. A non-null code selects a menu item by prit_id; otherwise the item number is the key.
// An unchecked box is stored as '0', so after a save a row exists for allowed items too.
bool SysPrivForm::SaveItemRow(SysPrivItemsTable& items, char letter, char type, long item, const char* code,
                              unsigned suffix)
{
    long profile = static_cast<long>(GetCurrentRFI());
    CMyDB* db = items.GetDatabase();
    if (!db)
        return false;
    // The row of the profile's unique key (profile, type, item); a menu item by its code.
    std::string where;
    if (code)
        where = strfmt("prit_priv=%ld AND prit_type='%c' AND prit_id='%s'", profile, type, db->EscapeSQLTextData(code));
    else
        where = strfmt("prit_priv=%ld AND prit_type='%c' AND prit_item=%ld", profile, type, item);
    // The suffix must be set before the box name is built below, because it makes the field name
    // of this item differ from the others on the page.
    items.SetColIDSuffix(suffix);
    bool found = items.RowLoad(where.c_str());
    if (!(found ? items.RowModifyLoaded() : items.RowAdd()))
        return false;
    std::string box = items.GetColIDSuffixed("prit_deny");
    items.Set("prit_deny", GetFormCheckBoxSingle(box.c_str()) ? "1" : "0");
    items.Set("prit_priv", profile);
    items.Set("prit_mod", std::string(1, letter).c_str());
    items.Set("prit_type", std::string(1, type).c_str());
    // Menu items store 0 and are told apart by prit_id, so within a profile they all share one
    // value of the unique key. _sUnit_Cost is the one code passed here.
    items.Set("prit_item", code ? 0L : item);
    items.Set("prit_id", code ? code : "");
    return items.RowSave();
}

// Draws one line with id, title and the disabled state. The suffix must be the same one that
// SaveItemRow gets for this item, or the posted box would not be found.
void SysPrivForm::DrawItemRow(CHtml& html, SysPrivItemsTable& items, char type, long item, const char* code,
                              unsigned suffix, const std::string& shownId, const std::string& shownTitle,
                              bool editable)
{
    long profile = static_cast<long>(GetCurrentRFI());
    CMyDB* db = items.GetDatabase();
    // An item without a row counts as allowed, and so does a row whose prit_deny is not '1'.
    bool denied = false;
    if (db) {
        if (code)
            denied = db->ExistAny("sys_priv_items WHERE prit_priv=%ld AND prit_type='%c' AND prit_id='%s' AND "
                                  "prit_deny='1'",
                                  profile, type, db->EscapeSQLTextData(code));
        else
            denied = db->ExistAny("sys_priv_items WHERE prit_priv=%ld AND prit_type='%c' AND prit_item=%ld AND "
                                  "prit_deny='1'",
                                  profile, type, item);
    }
    items.SetColIDSuffix(suffix);
    html.RowBegin();
    html.CellBeginL(1);
    cgiData(shownId.c_str());
    html.CellBeginL(1);
    cgiData(shownTitle.c_str());
    html.CellBeginC(2);
    if (editable)
        CheckBox(items.GetColIDSuffixed("prit_deny"), nullptr, denied);
    else
        CheckImage(denied);
    html.RowEnd();
}

// Either saves the posted items or draws the item page, never both. False means that a save was
// handled and nothing was drawn, so the caller goes on to the grid. True means that the caller
// leaves the grid out, which is also the result without a company database.
bool SysPrivForm::DrawPrivilegeItems(char letter, bool editable)
{
    CMyDB* company = ::GetDatabase();
    if (!company)
        return true;
    CMyDB connection(*company);
    SysPrivItemsTable items(nullptr, connection);
    if (editable)
        items.EnableAllFields();
    else
        items.SetMode(modeChoose);

    // Page 'A' has the single menu item and no series; the other letters have series and no menu
    // item. The fixed menu suffix therefore never meets a record number on the same page.
    const bool menuItem = letter == 'A';
    std::vector<SeriesRow> series;
    if (!menuItem)
        series = PageSeries(letter);

    // The profile must already have a record number, because item rows refer to it through
    // prit_priv. The edit mode is required as well, so a post in view mode stores nothing.
    bool saving = editable && GetCurrentRFI() != 0 && ButtonClicked("_aSave_Items") && FormDataSubmited() &&
                  Session.IsActionPending();
    if (saving) {
        bool saved = true;
        if (menuItem)
            saved = SaveItemRow(items, letter, 'M', 0, "_sUnit_Cost", kMenuItemSuffix);
        // The left operand stops further saves after the first failure; rows handled before it
        // have already been through RowSave. The list is built anew by PageSeries, so it is the
        // database and not the post that decides which series are written.
        for (const SeriesRow& row : series)
            saved = saved && SaveItemRow(items, letter, 'D', row.rfi, nullptr, static_cast<unsigned>(row.rfi));
        if (saved)
            Session.SetActionDone();
        return false;
    }

    // Carries the page letter into the next post, so that Save returns to this page and finds the
    // same items.
    if (editable)
        cgiHiddenInput("prit_mod", std::string(1, letter).c_str());
    CHtml page;
    page.TableBegin("Priv");
    page.RowBegin();
    page.CellBeginL(4);
    cgiouts("<div class=\"left\">");
    const char* previous = BuildQueryLine("page=pprev");
    LinkBegin("btn", previous ? previous : "");
    cgiImage(nullptr, "prev.png", "Previous", qvString2(nullptr, "_aPrevious"), nullptr);
    cgiouts(qvString2(nullptr, "_aPrevious"));
    LinkEnd();
    if (editable) {
        cgiouts("&nbsp;");
        DrawControl2("_aSave_Items", nullptr, "save.png");
    }
    cgiouts("</div>");
    cgiout("<b>%s</b>", HtmlEscaped(ModuleTitle(letter).c_str()).c_str());
    page.RowBegin("class=\"FmTtl\"");
    page.CellBeginL(1, "FmTtl");
    cgiouts(qvString2(nullptr, "_sItem"));
    page.CellBeginL(1, "FmTtl");
    cgiouts(qvString2(nullptr, "_sTitle"));
    page.CellBeginC(2, "FmTtl");
    cgiouts(qvString2(nullptr, "_sDisabled"));
    page.RowEnd();
    page.SetAlternatingRowColor(acAlternate);
    // Must mirror the type, code and suffix used in the save branch above; the series loop below
    // does the same with type 'D' and the record number.
    if (menuItem)
        DrawItemRow(page, items, 'M', 0, "_sUnit_Cost", kMenuItemSuffix, Text("_sUnit_Cost"),
                    Text("_sAccess_to_Purchase_Prices"), editable);
    for (const SeriesRow& row : series)
        DrawItemRow(page, items, 'D', row.rfi, nullptr, static_cast<unsigned>(row.rfi), row.id, row.title,
                    editable);
    page.TableEnd();
    return true;
}
