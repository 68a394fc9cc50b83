// The discount grid screen and its import (discountgrid.h).
#include "discountgrid.h"

#include "basicapp.h"
#include "controls.h"
#include "privileges.h"
#include "querylink.h"
#include "toolbar.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The availability flag of a category for the kind ("" for a kind without one).
const char* KindFlag(EntTypeEnum letter)
{
    // The result is a column name that Count puts into its SQL text as it is, so it must stay one
    // of these fixed literals. Callers have to test for the empty string before using it.
    switch (letter) {
    case etCustomer:
        return "dct_s_c";
    case etSupplier:
        return "dct_s_s";
    case etSalesRep:
        return "dct_s_r";
    default:
        return "";
    }
}

// A discount as the grid shows it: the column's text without the zeros after its last digit
// ("7,50000" becomes "7,5", "10.00000" becomes "10").
std::string ShortDiscount(const std::string& text)
{
    const char mark = GetNumFormat()[0];
    // Without a decimal mark the zeros are part of the whole number: stripping them would turn
    // "10" into "1".
    if (text.find(mark) == std::string::npos)
        return text;
    std::string shown = text;
    // The mark stops the loop, so zeros before it are kept. "10,00000" first becomes "10," and the
    // next step removes the mark.
    while (!shown.empty() && shown.back() == '0')
        shown.pop_back();
    if (!shown.empty() && shown.back() == mark)
        shown.pop_back();
    return shown;
}

// One field of the worksheet, as the system's field reader turns it back.
void SheetField(const std::string& text) { cgiout("\"%s\";", ExportFieldText(text.c_str()).c_str()); }

// DrawGrid repeats the line of group headings after this many category rows.
constexpr unsigned kGroupsPerHeading = 16;

}  // namespace

// ---- CDiscountTable ---------------------------------------------------------------------------------------------

CDiscountTable::CDiscountTable(CKelmModule* module)
    : CDscCat(module), m_Groups(nullptr, Frame.GetEntType()), m_eLetter(Frame.GetEntType())
{
    // Count runs its own query on the same m_dbGroups and closes it when the rows are read.
    m_Groups.SetDatabase(m_dbGroups);
}

CDiscountTable::~CDiscountTable() = default;

// Loads the groups and categories in use, which are the columns and rows of the grid. A count
// other than 0 means the list is already loaded, so calling it from both Home and List costs one
// query each; an empty list is queried again.
void CDiscountTable::Count()
{
    if (m_nGroups == 0) {
        m_GroupRows.clear();
        // IFNULL makes a group whose flag was never set count as active. The order by dgr_id
        // matters beyond display, because the input names are built from positions in this list.
        if (m_dbGroups.Open("SELECT rfi, dgr_id FROM %s WHERE IFNULL(dgr_s_off, '') <> '1' ORDER BY dgr_id",
                            m_Groups.TableName())) {
            while (m_dbGroups.Fetch())
                m_GroupRows.push_back({std::strtoul(m_dbGroups.GetColValue(1), nullptr, 10), m_dbGroups.GetColValue(2)});
            m_dbGroups.Close();
        }
        m_nGroups = static_cast<unsigned>(m_GroupRows.size());
    }
    if (m_nCategories == 0) {
        m_CategoryRows.clear();
        const std::string flag = KindFlag(m_eLetter);
        CMyDB* db = GetDatabase();
        // A kind without an availability flag gets no categories, and Home then shows the import
        // form instead of a grid.
        if (db && !flag.empty() &&
            db->Open("SELECT rfi, dct_id, dct_title, dct_obs FROM dsc_cat WHERE IFNULL(dct_s_off, '') <> '1' AND "
                     "%s = '1' ORDER BY dct_id",
                     flag.c_str())) {
            while (db->Fetch())
                m_CategoryRows.push_back({std::strtoul(db->GetColValue(1), nullptr, 10), db->GetColValue(2),
                                          db->GetColValue(3), db->GetColValue(4)});
            db->Close();
        }
        m_nCategories = static_cast<unsigned>(m_CategoryRows.size());
    }
}

// Reads the discounts again on every call, so a grid drawn after SaveCells shows what was stored
// and not what was typed.
void CDiscountTable::LoadCells()
{
    m_Cells.clear();
    CDscItem cells(nullptr, m_eLetter);
    cells.SetDatabase(m_dbCells);
    cells.SetWhereClause(strfmt("dsc_ety='%c'", static_cast<char>(m_eLetter)));
    // A cell is keyed by its group first and its category second, the order CellText compares them
    // in.
    for (bool found = cells.GetFirstRow(); found; found = cells.GetNextRow())
        m_Cells.push_back({{static_cast<unsigned long>(cells.GetInt("dsc_dgr")),
                            static_cast<unsigned long>(cells.GetInt("dsc_dct"))},
                           ShortDiscount(cells.GetText("dsc_dsc"))});
}

// Searches the loaded cells one by one. An empty string means that no discount is stored for the
// pair.
std::string CDiscountTable::CellText(unsigned long group, unsigned long category)
{
    for (const auto& cell : m_Cells)
        if (cell.first.first == group && cell.first.second == category)
            return cell.second;
    return "";
}

// Settles the mode first, then saves, then draws. The save depends on the mode, because the
// permission to edit is checked while the mode is settled, and the drawing depends on the save,
// which can return the grid to view mode.
bool CDiscountTable::Home()
{
    if (!OnHome())
        return true;
    // Printing is handed to the base class in report mode before any button is looked at, so a
    // print request never reaches the save below.
    if (CAppStatus::IsPrinting()) {
        SetMode(modeReport, true);
        return CDscCat::Home();
    }
    Count();
    // Cancel is tested before the permission, so leaving the edit mode never raises the error.
    if (ClickedCancel()) {
        SetMode(modeView, true);
    } else if (Editing() && !CheckModulePermission('e')) {
        // A crafted link to the editing mode: the grid is only shown.
        TrackError(errProgram, "_sBad_form_state");
        SetMode(modeView, true);
    } else {
        SetMode(GetMode(), true);
    }

    // The grid needs at least one row and one column. Without them the page offers the import,
    // which can create groups and categories itself. False is returned only for Back.
    if (m_nGroups == 0 || m_nCategories == 0) {
        cgiout("<p>%s</p>", HtmlEscaped(Text("_sAdd_Discount_Groups_in_Customers_and_Categories_in_Articles")).c_str());
        if (ClickedBack())
            return false;
        ImportForm();
        return true;
    }
    // The pending action keeps a reloaded or re-posted page from saving twice, as SaveCells marks
    // it done.
    if (Editing() && ClickedSave() && Session.IsActionPending())
        SaveCells();
    List();
    DrawMenu();
    return true;
}

// Goes through the grid as loaded by Count and adds, changes or deletes one row for each posted
// cell. A cell that fails is reported and the loop goes on with the next.
void CDiscountTable::SaveCells()
{
    bool lastSaved = true;
    const std::string decimalMark(1, GetNumFormat()[0]);
    for (unsigned i = 0; i < m_nCategories; ++i) {
        for (unsigned j = 0; j < m_nGroups; ++j) {
            const unsigned long group = m_GroupRows[j].rfi;
            const unsigned long category = m_CategoryRows[i].rfi;
            std::string posted;
            // A cell the page did not post is left as it is.
            if (!GetCGIString(strfmt("dsc_dsc_%u", i + 10000 * j), posted))
                continue;
            // A new record object for each cell keeps the values of one cell out of the next.
            CDscItem cell(nullptr, m_eLetter);
            cell.SetDatabase(m_dbCells);
            // The posted text is written with the mark from GetNumFormat, so the record must know
            // that mark before SetFromImport reads the text.
            cell.SetImportFormat(GetDateFormatA(), decimalMark.c_str());
            const bool found = cell.RowLoad(strfmt("dsc_dgr=%lu AND dsc_ety='%c' AND dsc_dct=%lu", group,
                                                   static_cast<char>(m_eLetter), category));
            const unsigned long id = found ? static_cast<unsigned long>(cell.GetInt("rfi")) : 0;
            // A found row is opened for change and a missing one is added; SetFromImport needs one
            // of the two to have succeeded.
            bool saved = found ? cell.RowModifyLoaded() : cell.RowAdd();
            // A text without a digit is refused, never read as 0 (which would delete the cell).
            saved = saved && cell.SetFromImport("dsc_dsc", posted.c_str());
            // Zero means no discount: a stored row is deleted, and a row that was only added is
            // dropped without RowSave. That leaves an empty cell in the grid instead of a 0.
            if (saved && cell.GetPercent("dsc_dsc").IsZero()) {
                if (found)
                    saved = cell.RowDelete(id) && cell.RowSave();
            } else if (saved) {
                // The three key columns are set for changed rows as well, so one path serves both
                // cases.
                saved = cell.Set("dsc_dgr", group) && cell.SetChar("dsc_ety", static_cast<char>(m_eLetter)) &&
                        cell.Set("dsc_dct", category) && cell.RowSave();
            }
            if (!saved)
                TrackError(errProgram, "%s", Text("_eFailed_to_save_item_discount"));
            lastSaved = saved;
        }
    }
    // The action is closed even if some cells failed, so the same page cannot be posted a second
    // time.
    Session.SetActionDone();
    if (lastSaved)
        SetMode(modeView, true);
}

// Count does nothing when Home has already loaded the lists, but makes List usable without it. The
// cells must be loaded before either output, as both read them through CellText.
void CDiscountTable::List()
{
    Count();
    LoadCells();
    if (CAppStatus::IsDownloading())
        Download();
    else
        DrawGrid();
}

void CDiscountTable::Download()
{
    SheetField(Text("_sDiscount_Categories"));
    // The empty heading stands over the category title, which has a column of its own. With two
    // groups, headings and rows have five fields each: id, title, two discounts and comments.
    SheetField("");
    for (const Group& group : m_GroupRows)
        SheetField(group.id);
    CCol* comments = GetCol("dct_obs");
    // An unknown column still writes an empty field, so the heading line has as many fields as the
    // rows.
    SheetField(comments ? Text(comments->GetTitle(1)) : "");
    cgiouts("\r\n");
    for (const Category& category : m_CategoryRows) {
        SheetField(category.id);
        SheetField(category.title);
        for (const Group& group : m_GroupRows)
            SheetField(CellText(group.rfi, category.rfi));
        SheetField(category.comments);
        cgiouts("\r\n");
    }
}

void CDiscountTable::DrawGrid()
{
    const bool editing = Editing();
    // A border is written only for output to a print filter.
    cgiout("<table class=\"FmList\" id=\"DscGrid\"%s>", IsPrintToFilter() ? " border=\"1\"" : "");
    cgiout("<tr><td class=\"LstTtl\">%s</td><td class=\"LstTtl\" colspan=\"%u\">%s</td></tr>",
           HtmlEscaped(Text("_sDiscount_Categories")).c_str(), m_nGroups, HtmlEscaped(Text("_sDiscount_Groups")).c_str());
    for (unsigned i = 0; i < m_nCategories; ++i) {
        const Category& category = m_CategoryRows[i];
        // True for rows 0, 16, 32 and so on, so the first row is always preceded by the group
        // headings.
        if (i % kGroupsPerHeading == 0) {
            cgiouts("<tr><td class=\"LstTtl\">&nbsp;</td>");
            for (const Group& group : m_GroupRows)
                cgiout("<td class=\"LstTtl\">%s</td>", HtmlEscaped(group.id.c_str()).c_str());
            cgiouts("</tr>");
        }
        cgiout("<tr><td class=\"LstTtl2\">%s - %s</td>", HtmlEscaped(category.id.c_str()).c_str(),
               HtmlEscaped(category.title.c_str()).c_str());
        for (unsigned j = 0; j < m_nGroups; ++j) {
            const std::string value = CellText(m_GroupRows[j].rfi, category.rfi);
            cgiout("<td class=\"%s\" align=\"right\">", i % 2 == 0 ? "LstDat1" : "LstDat2");
            // The input carries the bare number, because the text comes back to SaveCells as it
            // stands. The percent sign appears only in view mode, and only after a value.
            if (editing)
                cgiout("<input type=\"text\" name=\"dsc_dsc_%u\" id=\"dsc_dsc_%u\" value=\"%s\" size=\"6\" />",
                       i + 10000 * j, i + 10000 * j, HtmlEscaped(value.c_str()).c_str());
            else
                cgiout("%s%s", HtmlEscaped(value.c_str()).c_str(), value.empty() ? "" : "%");
            cgiouts("</td>");
        }
        cgiouts("</tr>");
    }
    cgiouts("</table>");
}

void CDiscountTable::DrawMenu(const char*)
{
    // Printed and downloaded output must hold the data alone, so the toolbar is left out.
    if (CAppStatus::IsPrinting() || CAppStatus::IsDownloading())
        return;
    CProtoToolbar toolbar(std::string(1, static_cast<char>(m_eLetter)).c_str());
    // While editing, the only ways on are Cancel and Save. Home, Modify, printing and the
    // worksheet return with the view mode, and Modify needs the 'e' permission that Home tests
    // again.
    if (Editing()) {
        toolbar.AddCancel();
        toolbar.AddSpacer();
        toolbar.AddControl("_aSave", "save.png");
    } else {
        toolbar.AddMenuItem("_aHome", "home=1", "home.png", true);
        if (CheckModulePermission('e'))
            toolbar.AddMenuItem("_aModify", GetURL(modeModify, 0), "edit.png", true);
        toolbar.AddPrintControl(nullptr, true);
        const char* link = BuildQueryLine("print=1&download=1&expcsv=0");
        // The link can come back null, and is then replaced by an empty string.
        toolbar.AddMenuItem("_aWorksheet/CSV", link ? link : "", "down.png", true);
    }
    toolbar.RenderToolbar();
}

// Works in two requests: the first shows the file field and the import button, the second, with
// that button clicked, runs the import. The result has a Back button above and below it.
void CDiscountTable::ImportForm()
{
    if (!ButtonClicked("_aImport_Discounts")) {
        cgiout("<p>%s: <input type=\"file\" name=\"sFile\" id=\"sFile\" size=\"60\" /> ",
               HtmlEscaped(Text("_sFile")).c_str());
        DrawControl("_aImport_Discounts");
        cgiouts("</p>");
        DrawControl("_sBack", "back.png");
        return;
    }
    DrawControl("_sBack", "back.png");
    // The permission is tested again at the click and not only when the button is shown. It is the
    // one for adding, because the import can create groups and categories.
    if (!CheckModulePermission('a')) {
        TrackError(errProgram, "_sBad_form_state");
    } else {
        // The object lives only inside this block, so its destructor has removed the temporary
        // file before the last button is drawn.
        CDiscountImport import(m_eLetter);
        import.Run();
    }
    DrawControl("_sBack", "back.png");
}

// ---- CDiscountImport --------------------------------------------------------------------------------------------

CDiscountImport::CDiscountImport(EntTypeEnum letter)
    : CImportTable(letter, false), m_Category(nullptr), m_Group(nullptr, letter), m_Cell(nullptr, letter)
{
    // Group, category and cell each work on their own database object, since all three are in use
    // while a single row is processed.
    m_Category.SetDatabase(m_dbCategories);
    m_Group.SetDatabase(m_dbGroups);
    m_Cell.SetDatabase(m_dbCells);
    m_Form.FormAddField2("_sFile", ftFile, m_sFileName, fdtChar, sizeof m_sFileName, 0x31000);
}

CDiscountImport::~CDiscountImport()
{
    // The file is deleted only if a name was ever assigned and IsLocalCopy accepts it, so a run
    // that stopped early removes nothing.
    if (!m_sTempFile.empty() && IsLocalCopy(m_sTempFile))
        std::remove(m_sTempFile.c_str());
}

// Copies the upload to a temporary file, fills in this object's own import record, describes the
// four columns and lets ImportData read the file; ProcessRow stores the rows. The format and the
// column definitions must be ready before ImportData starts.
bool CDiscountImport::Run()
{
    char contentType[256] = {};
    size_t size = 0;
    std::string upload;
    // A missing or empty file ends the run without a message and before the action is touched.
    if (!GetFormFile("_sFile", m_sFileName, sizeof m_sFileName, contentType, sizeof contentType, size) ||
        !GetFormFileTempPath("_sFile", upload) || size == 0)
        return false;
    // The run is stored once per page: a re-posted import finds its action number done.
    if (!Session.IsActionPending()) {
        TrackError(errInvalidInput, "_sBad_form_state");
        return false;
    }
    std::vector<char> data(size);
    const size_t read = GetFormFileData("_sFile", data.data(), size);
    m_sTempFile = TempFileNameExt("tmp");
    // A short read, a missing file name and a failed write all stop here. The action is still
    // pending at this point, so the import can be tried again.
    if (read != size || m_sTempFile.empty() || !SaveTempFile(data.data(), size, m_sTempFile)) {
        cgiout("<p class=\"BIG\">No data</p>");
        return false;
    }
    cgiout("<p class=\"BIG\">Successfully read %d bytes</p>", static_cast<int>(size));
    // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
    (void)RowAdd();
    Set("imp_tmpfile", m_sTempFile.c_str());
    // The identifier is the end of the path: a name of 40 characters keeps those from position 25
    // on, and one of 15 or fewer is used whole.
    Set("imp_id", m_sTempFile.size() > 15 ? m_sTempFile.substr(m_sTempFile.size() - 15).c_str() : m_sTempFile.c_str());
    Set("imp_nign", 1L);
    Set("imp_sepchar", ";");
    Set("imp_fmt_dec", std::string(1, GetNumFormat()[0]).c_str());
    Set("imp_fmt_dt", GetDateFormatA());
    std::vector<ImportColDefsStruct> definitions(4);
    const char* const names[] = {"Group", "Category", "Title", "Discount"};
    // These strings must stay alive while the definitions are filled, because tables[] holds only
    // pointers into them.
    const std::string groups = m_Group.TableName();
    const std::string cells = m_Cell.TableName();
    const char* const tables[] = {groups.c_str(), "dsc_cat", "dsc_cat", cells.c_str()};
    const char* const fields[] = {"dgr_id", "dct_id", "dct_title", "dsc_dsc"};
    // The arrays run in parallel, so position 0 is the group, 1 the category, 2 its title and 3
    // the discount. ProcessRow reads its values by these same positions, so a change of order has
    // to be made there too.
    for (size_t column = 0; column < definitions.size(); ++column) {
        definitions[column].column = static_cast<long>(column);
        definitions[column].table = tables[column];
        definitions[column].field = fields[column];
        definitions[column].name = names[column];
    }
    // The cell takes its formats from the import record, so they have to be set there first.
    // ProcessRow relies on them when it reads the discount.
    m_Cell.SetImportFormat(GetStr("imp_fmt_dt"), GetStr("imp_fmt_dec"));
    const bool done = ImportData(definitions, ';');
    // The action is closed whether or not ImportData succeeded, so a new attempt needs a fresh
    // page.
    Session.SetActionDone();
    return done;
}

// Returns the record number of the group with this id, adding the group if there is none. A new
// group takes the id as its title too and is marked as active.
bool CDiscountImport::FindOrCreateGroup(const std::string& id, unsigned long& rfi)
{
    const std::string where = m_Group.ColumnEquals("dgr_id", id);
    if (m_Group.RowLoad(where.c_str())) {
        rfi = static_cast<unsigned long>(m_Group.GetInt("rfi"));
        return true;
    }
    // The chain stops at the first step that fails, so RowSave is reached only with every column
    // set.
    if (!m_Group.RowAdd() || !m_Group.Set("dgr_id", id.c_str()) || !m_Group.Set("dgr_title", id.c_str()) ||
        !m_Group.Set("dgr_s_off", "0") || !m_Group.RowSave())
        return false;
    // The row is loaded again to learn the number it was stored under. The assignment inside the
    // condition is intended, and a number of 0 counts as a failure.
    return m_Group.RowLoad(where.c_str()) && (rfi = static_cast<unsigned long>(m_Group.GetInt("rfi"))) != 0;
}

bool CDiscountImport::FindOrCreateCategory(const std::string& id, const std::string& title, unsigned long& rfi)
{
    const std::string where = m_Category.ColumnEquals("dct_id", id);
    // An existing category is used as it stands; the title from the file and the kind's flag apply
    // only to a new one.
    if (m_Category.RowLoad(where.c_str())) {
        rfi = static_cast<unsigned long>(m_Category.GetInt("rfi"));
        return true;
    }
    const char* flag = KindFlag(GetEntType());
    // A kind without a flag cannot get a new category, because Count lists only categories whose
    // flag is '1' for the kind.
    if (!*flag || !m_Category.RowAdd() || !m_Category.Set("dct_id", id.c_str()) ||
        !m_Category.Set("dct_title", title.c_str()) || !m_Category.Set("dct_s_off", "0") ||
        !m_Category.Set(flag, "1") || !m_Category.RowSave())
        return false;
    return m_Category.RowLoad(where.c_str()) && (rfi = static_cast<unsigned long>(m_Category.GetInt("rfi"))) != 0;
}

// Stores one line of the file as a unit: group and category are found or created, then the
// discount between them is written. It ends in a commit or a rollback, except in a test run.
bool CDiscountImport::ProcessRow(std::vector<ImportColDefsStruct>&, StringArray& values)
{
    // The line needs four values with a group and a category id. An empty title or discount passes
    // this test.
    if (values.size() < 4 || values[0].empty() || values[1].empty()) {
        TrackError(errProgram, "%s", Text("_sInvalid_input"));
        ObjectRollback();
        return false;
    }
    // A test run stops after checking the shape of the line, so it creates no groups or categories
    // and does not read the discount as a number.
    if (IsTestRun())
        return true;
    unsigned long group = 0;
    unsigned long category = 0;
    // The category is not tried when the group failed, so both numbers are valid whenever saved is
    // true.
    bool saved = FindOrCreateGroup(values[0], group) && FindOrCreateCategory(values[1], values[2], category);
    if (saved) {
        // Group, kind and category form the same key as in SaveCells, so importing a pair again
        // changes its row instead of adding another.
        const bool found = m_Cell.RowLoad(strfmt("dsc_dgr=%lu AND dsc_ety='%c' AND dsc_dct=%lu", group,
                                                 static_cast<char>(GetEntType()), category));
        saved = (found ? m_Cell.RowModifyLoaded() : m_Cell.RowAdd()) && m_Cell.SetFromImport("dsc_dsc", values[3].c_str()) &&
                m_Cell.Set("dsc_dgr", group) && m_Cell.SetChar("dsc_ety", static_cast<char>(GetEntType())) &&
                m_Cell.Set("dsc_dct", category) && m_Cell.RowSave();
    }
    if (!saved) {
        TrackError(errProgram, "%s", Text("_eFailed_to_save_item_discount"));
        ObjectRollback();
        return false;
    }
    // The commit comes line by line, so a line refused later does not take back those already
    // stored.
    ObjectCommit();
    return true;
}
