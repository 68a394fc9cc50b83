// The import screen: its modes, the scan of a new input into mappings, and the mapping editor
// from which a layout is tested, run or saved as a file.
#include "dataimport.h"

#include "dataimport_input.h"

#include "basicapp.h"
#include "controls.h"
#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <string>

namespace {

// Inputs with this many columns or more are no layout anyone maps by hand.
constexpr size_t kMaxScannedColumns = 500;

// Tab is stored as "9" because imp_sepchar is one character wide and its option list offers "9"
// for it. SaveFileData turns it back: '\t' gives "9" here and '9' becomes '\t' there, while ';'
// stays ";".
std::string SeparatorText(char separator) { return separator == '\t' ? "9" : std::string(1, separator); }

}  // namespace

CImportTable::CImportTable(EntTypeEnum entity, bool flag) : CDataImportFile(nullptr), m_bFlag(flag)
{
    SetEntity(entity);
    Detail();
    HasImport();
}

CImportTable::~CImportTable() { ObjectCommit(); }

// Callers ask this before they delete a file named in a record or accept a posted path, so a path
// outside the temporary directory is neither removed nor read on the word of a form.
bool CImportTable::IsLocalCopy(const std::string& path) { return IsFileInTempDirectory(path); }

bool CImportTable::CheckFileEncoding(const std::string& path) { return dataimport_input::CheckEncoding(path); }

// ---- Screen slots -------------------------------------------------------------------------------------

bool CImportTable::Home()
{
    // The mode has to change before the base runs, so that the base already works in the choosing
    // mode.
    if (ButtonClicked("_aBack"))
        SetMode(modeChoose, true);
    return CDataImportFile::Home();
}

bool CImportTable::OnRowSave()
{
    // The area and the entity type are the values OnRSOpen filters by and part of the layout's
    // unique key. They are set before the base save, so the new row turns up in the list it was
    // made from.
    if (RowAdding() || RowModifying()) {
        Set("imp_mod", AreaLetter().c_str());
        SetChar("imp_ety", static_cast<char>(GetEntType()));
    }
    return CDataImportFile::OnRowSave();
}

void CImportTable::OnRowFinish(bool saved)
{
    // Taken before the base finishes the row, so the decision rests on the state the save ran in.
    // A failed save or a deletion starts no scan.
    const bool scan = saved && (RowAdding() || RowModifying());
    CDataImportFile::OnRowFinish(saved);
    if (scan)
        ScanInput();
}

bool CImportTable::OnFormRowDelete()
{
    // The file goes only if it lies in the temporary directory; another path in the record is left
    // alone.
    const std::string local = GetStr("imp_tmpfile");
    if (IsLocalCopy(local))
        std::remove(local.c_str());
    CMyDB* db = GetDatabase();
    // The mappings are deleted before their layout. If that fails, the false result stops here and
    // the base does not delete the layout row.
    if (!db || !db->Execute("DELETE FROM sys_iit WHERE iit_imp=%ld", static_cast<long>(GetCurrentRFI())))
        return false;
    return CDataImportFile::OnFormRowDelete();
}

void CImportTable::DrawMenuPrepare(CProtoToolbar& toolbar)
{
    if (GetMode() != modeChoose)
        return;
    const char* home = BuildQueryLine("home=1");
    toolbar.AddMenuItem("_aHome", home ? home : "", "home.png");
    toolbar.AddMenuItem("_aLayout", GetURL(modeImport, 0), "import.png");
}

void CImportTable::Display()
{
    CDataImportFile::Display();
    if (GetMode() != modeDetails)
        return;
    // The details view lists the mappings as plain text: false makes DrawMappings set modeDetails
    // and leave out the delete links and the buttons.
    std::vector<std::unique_ptr<CImportCol>> mappings;
    if (LoadMappings(mappings))
        DrawMappings(mappings, false);
}

void CImportTable::DrawID()
{
    // Opens the row, writes the title and opens the second cell. The code after each call must
    // close that cell and the row itself. A column that isn't found gets an empty title.
    auto label = [this](const char* column) {
        CCol* col = GetCol(column);
        cgiout("<tr><td class=\"TDLABEL\">%s</td><td>", HtmlEscaped(qvString2(nullptr, col ? col->GetTitle(1) : "")).c_str());
    };
    cgiouts("<table id=\"ImpRec\">\n");
    label("imp_id");
    EscapeHTML(GetStr("imp_id"));
    cgiouts(" ");
    EscapeHTML(GetDateTime("imp_dt").Format(0));
    cgiouts("</td></tr>\n");
    label("imp_descr");
    EscapeHTML(GetStr("imp_descr"));
    cgiouts("</td></tr>\n");
    label("imp_file");
    // A query source reads no file, so the database name is shown in its place.
    EscapeHTML(IsSQLSource() ? GetStr("imp_db_name") : GetStr("imp_file"));
    cgiouts("</td></tr>\n");
    // The local copy's path stays on the server: the row offers a new upload instead.
    label("imp_tmpfile");
    cgiInput(ftFile, "File", "imp_file", "imp_file", true, 0, 28, 1023, "", nullptr, nullptr);
    cgiouts("</td></tr>\n");
    if (m_bDocumentImport) {
        label("imp_s_updcust");
        cgiInput(ftCheckBox, "Check", "imp_s_updcust", "imp_s_updcust", true, 0, 0, 0, "1",
                 *GetStr("imp_s_updcust") == '1' ? "checked=\"checked\"" : nullptr, nullptr);
        cgiouts("</td></tr>\n");
    }
    CMyDB* db = GetDatabase();
    const long layout = static_cast<long>(GetCurrentRFI());
    // The buttons appear when no mapping is left open. A mapping is open if its table or field is
    // empty and it is neither ignored nor taken as an attribute. COALESCE matters here: NULL<>'1'
    // is NULL and would drop the row from the test, while ''<>'1' is true and keeps it.
    if (GetMode() == modeSelect && db &&
        !db->ExistAny("sys_iit WHERE iit_imp=%ld AND (iit_col IS NULL OR iit_col='' OR iit_tab IS NULL OR "
                      "iit_tab='') AND COALESCE(iit_s_ign,'')<>'1' AND COALESCE(iit_s_boo,'')<>'1'",
                      layout)) {
        cgiouts("<tr><td colspan=\"2\">");
        DrawControl2("_aImport_File");
        DrawControl2("_aTest");
        cgiout("<input type=\"submit\" class=\"InpEdBtn\" name=\"aSave_Layout\" id=\"aSave_Layout\" value=\"%s\" />",
               HtmlEscaped(qvString2(nullptr, "_aSave_Layout")).c_str());
        cgiouts("</td></tr>\n");
    }
    cgiouts("</table>\n");
    cgiout("<p class=\"TOOLTIP\">%s: %s</p>\n", qvString2(nullptr, "_sInstructions"),
           qvString2(nullptr, "_sPlease_set_the_Destination_Table_for_all_fields_and_press_the_Update_button_then_set_all_Destination_Fields"));
}

// ---- The scan of a new input ---------------------------------------------------------------------------

bool CImportTable::SaveFileData(const char* field, char separator, StringArray& names)
{
    using namespace dataimport_input;
    names.clear();
    // Turns the stored form into the real character: '9' is a tab, and an empty field, whose first
    // character is '\0', falls back to a semicolon.
    if (separator == '9')
        separator = '\t';
    else if (separator == '\0')
        separator = ';';
    char fileName[1024] = {};
    char contentType[256] = {};
    size_t size = 0;
    std::string upload;
    if (!GetFormFile(field, fileName, sizeof fileName, contentType, sizeof contentType, size) ||
        !GetFormFileTempPath(field, upload)) {
        TrackError(errInvalidInput, "_sField_not_found");
        return false;
    }
    if (size == 0) {
        TrackError(errInvalidInput, "Empty content: %s", fileName);
        return false;
    }
    if (!CheckEncoding(upload))
        return false;
    FILE* file = std::fopen(upload.c_str(), "rb");
    if (!file) {
        TrackError(errProgram, "_eEmpty_input_row");
        return false;
    }
    FirstLine read = FirstLine::read;
    // Tries the stored separator and, if it yields fewer than two names, one other. With '|'
    // stored and the line "a;b;c", the first attempt finds one name, the second switches to ';'
    // and finds three. A stored ';' is followed by ','. A read that fails ends the loop, since
    // another separator would not help.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1)
            separator = separator == ';' ? ',' : ';';
        SkipByteOrderMark(file);
        read = ReadFirstLine(file, separator, names);
        if (read != FirstLine::read || names.size() >= 2)
            break;
    }
    // Closed before the result is looked at, so the error returns below leave no file open.
    std::fclose(file);
    if (read == FirstLine::invalidCharacter) {
        TrackError(errInvalidInput, "_sInvalid_characters_in_stream");
        return false;
    }
    if (read == FirstLine::tooLong) {
        TrackError(errInvalidInput, "%s line %ld", qvString2(nullptr, "_eImport_failed"), 1L);
        return false;
    }
    // One name may mean a wrong separator as well as a file of one column. The two can't be told
    // apart here, so both are refused.
    if (names.size() < 2) {
        names.clear();
        TrackError(errInvalidInput, "%s",
                   qvString2(nullptr, "_sThe_system_could_not_scan_any_valid_columns_out_from_the_input_file"));
        return false;
    }
    std::string copy = TempFileNameExt("imp");
    // The copy counts as complete if the size FileCopy returns equals the size of the upload. A
    // short copy is removed, so that no later import reads half a file.
    if (copy.empty() || FileCopy(upload.c_str(), copy.c_str()) != size) {
        if (!copy.empty())
            std::remove(copy.c_str());
        names.clear();
        TrackError(errProgram, "_sInvalid_input");
        return false;
    }
    // The former copy is removed once the new one is complete. Every failure above returns earlier
    // and leaves the layout with the input it had.
    const std::string old = GetStr("imp_tmpfile");
    if (IsLocalCopy(old))
        std::remove(old.c_str());
    // Stores the separator that worked, which may differ from the one passed in. Both values are
    // set in the record alone; ScanInput and RunFromEditor write them to the database.
    Set("imp_sepchar", SeparatorText(separator).c_str());
    Set("imp_tmpfile", copy.c_str());
    return true;
}

// Runs after the layout row has been saved: collects the column names from the query or the
// upload, stores one mapping for each through SaveMappings, then writes what the scan found into
// the row.
bool CImportTable::ScanInput()
{
    StringArray names;
    if (IsSQLSource()) {
        std::unique_ptr<CMyDB> source = OpenQuerySource();
        if (!source) {
            TrackError(errProgram, "Query failed");
            return false;
        }
        // The titles are read after a row has been fetched, so a query that returns no rows yields
        // no names and creates no mappings. Columns count from 1 until GetColTitle finds no more.
        if (source->Fetch()) {
            std::string title;
            for (unsigned column = 1; source->GetColTitle(column, title); ++column)
                names.push_back(title);
        }
        source->Close();
    } else if (!SaveFileData("imp_file", GetStr("imp_sepchar")[0], names)) {
        return false;
    }
    // With 0 names, or 500 and more, the mappings and imp_ncols stay as they are, but the update
    // below still runs. 499 is the largest number taken.
    if (!names.empty() && names.size() < kMaxScannedColumns)
        SaveMappings(names);
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    // Both values go between quotes in the statement, so they are escaped first. The row itself is
    // already saved, hence the direct UPDATE of the three columns the scan sets.
    const std::string separator = db->EscapeSQLString(GetStr("imp_sepchar"));
    const std::string local = db->EscapeSQLString(GetStr("imp_tmpfile"));
    return db->Execute("UPDATE sys_imp SET imp_ncols=%ld, imp_sepchar='%s', imp_tmpfile='%s' WHERE rfi=%ld",
                       GetInt("imp_ncols"), separator.c_str(), local.c_str(), static_cast<long>(GetCurrentRFI()));
}

void CImportTable::SaveMappings(StringArray& names)
{
    const long layout = static_cast<long>(GetCurrentRFI());
    CImportCol mapping;
    // The save of a mapping checks its destination against the lists of this screen. Without the
    // link a mapping that already has a table would be refused.
    mapping.SetImportTable(this);
    const std::string ofLayout = "iit_imp=" + std::to_string(layout);
    // Counted before the loop adds rows; afterwards the number would include the new ones and the
    // comparison below would be wrong.
    const long old = RowModifying() ? static_cast<long>(mapping.ExecCount(ofLayout.c_str())) : 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const long column = static_cast<long>(i) + 1;
        const std::string where = ofLayout + " AND iit_ncol=" + std::to_string(column);
        // A column number that already has a mapping is modified, so its table and field survive a
        // new input and its name is replaced. Going from 3 to 5 columns updates rows 1 to 3 and
        // adds 4 and 5.
        bool ready = mapping.RowLoad(where.c_str()) ? mapping.RowModifyLoaded() : mapping.RowAdd();
        if (ready) {
            mapping.Set("iit_imp", layout);
            mapping.Set("iit_ncol", column);
            mapping.Set("iit_name", names[i].c_str());
            OnLayoutItem(mapping);
            ready = mapping.RowSave();
        }
        // Stops at the first column that can't be saved. The columns before it stay saved, and
        // imp_ncols keeps its former value because it is set at the end.
        if (!ready) {
            TrackError(errProgram, "failled");
            return;
        }
    }
    // A changed number of columns is reported but does not undo the scan: with 3 before and 5 now
    // the message appears and imp_ncols becomes 5.
    const long found = static_cast<long>(names.size());
    if (RowModifying() && old != found)
        TrackError(errInvalidInput, "Input file columns different - old: %ld, new: %ld", old, found);
    Set("imp_ncols", found);
}

// Hook for derived screens, called after the column's number and name are set and before the
// mapping is saved, so an override can still fill in a destination.
void CImportTable::OnLayoutItem(CImportCol&) {}

// ---- The mapping editor -------------------------------------------------------------------------------

bool CImportTable::EditSelect()
{
    // A false result from ListEdit means the editor is finished or has nothing to show; the row is
    // then cleared and the screen goes back to choosing a layout.
    if (RowLoad(0UL) && ListEdit())
        return true;
    RowClear();
    SetMode(modeChoose, true);
    return false;
}

// Works in two passes: the ids are collected and the record set is closed, then each mapping is
// loaded into an object of its own. On a failed load the vector keeps the mappings loaded so far.
bool CImportTable::LoadMappings(std::vector<std::unique_ptr<CImportCol>>& mappings)
{
    mappings.clear();
    CImportCol list;
    if (!list.RSDeclare(__FILE__, __LINE__))
        return false;
    list.SetFilterN("iit_imp", GetCurrentRFI());
    list.SetOrderBy("iit_ncol");
    if (!list.RSOpen())
        return false;
    std::vector<unsigned long> ids;
    while (list.RSFetch())
        ids.push_back(static_cast<unsigned long>(list.GetInt("rfi")));
    list.RSClose();
    for (unsigned long id : ids) {
        auto mapping = std::make_unique<CImportCol>();
        mapping->SetImportTable(this);
        if (m_bDocumentImport)
            mapping->SetMultirow();
        // The row id as suffix tells the controls of one mapping from those of the next, since the
        // editor puts all rows into one form.
        mapping->SetColIDSuffix(static_cast<unsigned>(id));
        if (!mapping->RowLoad(id))
            return false;
        mappings.push_back(std::move(mapping));
    }
    return true;
}

void CImportTable::DrawMappings(std::vector<std::unique_ptr<CImportCol>>& mappings, bool editable)
{
    // An unloaded mapping that supplies the headings alone. It needs the same SetMultirow call as
    // the loaded rows, or the headings would lack a column that the rows have.
    CImportCol titles;
    if (m_bDocumentImport)
        titles.SetMultirow();
    CHtml html;
    html.TableBegin("FmList");
    auto titleRow = [&]() {
        html.RowBegin("class=\"FmTtl\"");
        html.CellBeginL(1, "FmTtl");
        cgiouts("&nbsp;");
        html.CellEnd();
        for (CCol& column : titles.GetCols()) {
            // The same test as in CImportCol::ListRow. If the two differ, headings and cells no
            // longer line up.
            if (!column.ShowList() || column.Hidden())
                continue;
            html.CellBeginL(1, "FmTtl");
            cgiouts(qvString2(nullptr, column.GetTitle(1)));
            html.CellEnd();
        }
        html.RowEnd();
    };
    titleRow();
    const long layout = static_cast<long>(GetCurrentRFI());
    for (auto& mapping : mappings) {
        // ListRow looks at this mode to choose between input controls and plain text, so it must
        // be set before the row is drawn.
        mapping->SetMode(editable ? modeModify : modeDetails);
        html.RowBegin("class=\"FmList_ROW\"");
        html.CellBeginL(1);
        const long column = mapping->GetInt("iit_ncol");
        cgiout("%ld ", column);
        if (editable) {
            // The link carries the layout's id beside the column number, because ListEdit deletes
            // nothing unless that id matches the layout being edited.
            LinkBegin("btn_sm", BuildQueryLine("iit_ncol=%ld&amp;imp_rfi=%ld", column, layout));
            cgiImage("Sm", "delete_s.png", "Delete", qvString2(nullptr, "_sDelete"), nullptr);
            LinkEnd();
        }
        html.CellEnd();
        mapping->ListRow(&html);
        html.RowEnd();
    }
    titleRow();
    html.TableEnd();
    // One set of buttons serves the whole form, so the first mapping draws it. Its mode is
    // modeModify by now, which makes DrawMenu offer Back and Update.
    if (editable && !mappings.empty())
        mappings.front()->DrawMenu(nullptr);
}

// Handles one request in a fixed order: delete link, load, save of posted values, then the
// buttons, so a run or an export works with what was just posted. True means the page is done
// here, false that the editor is to be left.
bool CImportTable::ListEdit()
{
    CMyDB* db = GetDatabase();
    const long layout = static_cast<long>(GetCurrentRFI());
    if (!db || layout == 0)
        return false;
    // The delete link of a row: only a mapping of the layout being edited.
    if (PresentInCGI("iit_ncol") && PresentInCGI("imp_rfi") && GetCGILong("imp_rfi") == layout)
        // Void: a failure is in the error list, which the page shows; the mapping then stays listed.
        (void)db->Execute("DELETE FROM sys_iit WHERE iit_imp=%ld AND iit_ncol=%ld", layout, GetCGILong("iit_ncol"));

    // Loaded after the deletion, so a removed column is no longer listed.
    std::vector<std::unique_ptr<CImportCol>> mappings;
    LoadMappings(mappings);
    // The hidden field sys_iit_ok is written further down with the editor's form. Without this
    // test the first opening of the page, which posts no form, would save missing values over the
    // stored mappings.
    if (!ButtonClicked("_aCancel") && GetCGILong("sys_iit_ok") != 0) {
        long position = 0;
        for (auto& mapping : mappings) {
            ++position;
            bool saved = mapping->RowModifyLoaded();
            if (saved) {
                mapping->GetFormData();
                // A mapping without a number gets its place in the list: the third one with 0
                // becomes column 3.
                if (mapping->GetInt("iit_ncol") == 0)
                    mapping->Set("iit_ncol", position);
                saved = mapping->RowSave();
            }
            if (!saved) {
                TrackError(errProgram, "%s", qvString2(nullptr, "_sProblems_saving_the_Schema"));
                return true;
            }
        }
    }
    // Asked after the save, so leaving with Back keeps the posted changes.
    CBasicApp* app = GetApp();
    if (app && app->ClickedBack())
        return false;

    m_bTestRun = ButtonClicked("_aTest");
    // m_bTestRun must be set by now, as RunFromEditor reads it. If the run fails, control goes on
    // and the editor is drawn again.
    if ((m_bTestRun || ButtonClicked("_aImport_File")) && RunFromEditor(mappings))
        return true;
    if (!m_bTestRun && ButtonClicked("_aSave_Layout") && !mappings.empty()) {
        ExportLayout(mappings);
        return true;
    }
    if (mappings.empty()) {
        TrackError(errProgram, "%s",
                   qvString2(nullptr, "_sThe_system_could_not_scan_any_valid_columns_out_from_the_input_file"));
        return false;
    }
    cgiHiddenInput("sys_iit_ok", "1");
    DrawID();
    DrawMappings(mappings, true);
    return true;
}

bool CImportTable::RunFromEditor(std::vector<std::unique_ptr<CImportCol>>& mappings)
{
    // A real run changes data: once per page, however often the page is posted.
    if (!m_bTestRun && !Session.IsActionPending()) {
        TrackError(errInvalidInput, "_sBad_form_state");
        return false;
    }
    CBasicApp* app = GetApp();
    if (m_bTestRun && app)
        app->SetSideMenu(nullptr);
    // The counters belong to one run, so a second run on the same object starts from zero.
    m_nNewEntities = 0;
    m_nUpdatedEntities = 0;
    std::vector<ImportColDefsStruct> definitions;
    for (auto& mapping : mappings) {
        // Every destination is looked up before any data is read; one that is not in the lists
        // stops the run.
        if (!mapping->DestinationOffered())
            return false;
        definitions.emplace_back();
        mapping->GetDefinition(definitions.back());
    }
    CMyDB* db = GetDatabase();
    const long layout = static_cast<long>(GetCurrentRFI());
    // The posted path is taken if it lies in the temporary directory; otherwise the path in the
    // record is used.
    std::string local = GetCGIValue("imp_tmpfile");
    if (!IsLocalCopy(local))
        local = GetStr("imp_tmpfile");
    char fileName[1024];
    char contentType[256];
    size_t size = 0;
    if (GetFormFile("imp_file", fileName, sizeof fileName, contentType, sizeof contentType, size)) {
        // SaveFileData deletes the copy named in the record when it has made the new one, so the
        // path in use must stand there first. The names it returns are not needed, as the mappings
        // stay as edited.
        Set("imp_tmpfile", local.c_str());
        StringArray names;
        if (!SaveFileData("imp_file", GetStr("imp_sepchar")[0], names))
            return false;
        local = GetStr("imp_tmpfile");
    }
    // An unticked box posts nothing. Reading it without a submitted form would look the same as
    // unticking it and would clear the stored choice.
    if (FormDataSubmited()) {
        m_bUpdateCustomerData = GetFormCheckBoxSingle("imp_s_updcust");
        // Void: a failure is in the error list, which the page shows; the screen goes on with the values posted.
        (void)db->Execute("UPDATE sys_imp SET imp_s_updcust=%d WHERE rfi=%ld", m_bUpdateCustomerData ? 1 : 0, layout);
    }
    if (!local.empty()) {
        const std::string separator = db->EscapeSQLString(GetStr("imp_sepchar"));
        const std::string path = db->EscapeSQLString(local);
        (void)db->Execute("UPDATE sys_imp SET imp_sepchar='%s', imp_tmpfile='%s' WHERE rfi=%ld", separator.c_str(),
                    path.c_str(), layout);
        Set("imp_tmpfile", local.c_str());
    }
    const bool ran = ImportData(definitions, 0);
    // A real run is marked as done even if it failed, because it may already have changed data. A
    // test run leaves the action pending, so the import can still follow from the same page.
    if (!m_bTestRun)
        Session.SetActionDone();
    return ran;
}
