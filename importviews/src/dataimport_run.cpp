// The import run: rows read from the local copy of a file or from an SQL source, handed to the
// importer one by one, the lines of failed objects kept in the failed-rows file, and the report.
#include "dataimport.h"

#include "dataimport_input.h"

#include "controls.h"
#include "menus.h"
#include "querylink.h"

#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"
#include "utilities.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Past this many processed rows the per-row report stops, and so does a test run.
constexpr long kReportLimit = 500;

// A leading underscore marks a resource key; null is not a key.
bool IsKey(const char* text) { return text && text[0] == '_'; }

// Resource texts go out as they are stored, anything else is escaped for HTML.
std::string ReportText(const char* text)
{
    return IsKey(text) ? std::string(qvString2(nullptr, text)) : HtmlEscaped(text);
}

}  // namespace

// ---- The run ------------------------------------------------------------------------------------------

bool CImportTable::ImportData(std::vector<ImportColDefsStruct>& definitions, char separator)
{
    // A real run is logged here and again with its row count in ProcessFinish; a test run leaves
    // no log entry.
    if (!m_bTestRun)
        LogAction(modeImport, "_sData_Import", TableName(), 0, Session.Get("title"), nullptr);
    m_nNewItems = 0;
    m_nRowsProcessed = 0;
    m_nRowsRead = 0;
    m_Filters.clear();
    m_NewEntityColumns.clear();
    m_nNewEntityColumns = 0;
    for (const ImportColDefsStruct& definition : definitions) {
        if (definition.hasFilter)
            m_Filters.push_back({definition.column, definition.filter});
        if (definition.newEntity != 0) {
            m_NewEntityColumns.push_back({definition.column, std::string(), definition.newEntity});
            ++m_nNewEntityColumns;
        }
    }
    // A separator passed in wins over the one stored in the layout.
    if (separator == '\0')
        separator = GetStr("imp_sepchar")[0];
    // The digit 9 stands for a tab, whether it was passed in or stored.
    if (separator == '9')
        separator = '\t';
    if (separator == '\0') {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_eSeparator_character_not_defined"));
        return false;
    }
    // The formats are checked before the first row, so a bad one stops the run with nothing
    // imported.
    if (!CheckDecimalMark(GetStr("imp_fmt_dec")) || !CheckDateFormat(GetStr("imp_fmt_dt")))
        return false;
    DrawControl("_aOK", "back.png");
    cgiouts("<br />");
    return IsSQLSource() ? ImportQuery(definitions) : ImportFile(definitions, separator);
}

bool CImportTable::ImportQuery(std::vector<ImportColDefsStruct>& definitions)
{
    std::unique_ptr<CMyDB> source = OpenQuerySource();
    if (!source) {
        TrackError(errProgram, "Query failed");
        return false;
    }
    while (source->Fetch()) {
        StringArray values;
        std::string value;
        // Query columns count from 1 but values from 0: column 1 becomes values[0], the index that
        // filters and grouping rules use.
        for (unsigned column = 1; column <= source->GetColCount() && source->GetCol(column, value); ++column)
            values.push_back(value);
        ++m_nRowsRead;
        if (SkipFilteredRow(values))
            continue;
        if (!ProcessRow(definitions, values)) {
            source->Close();
            TrackError(errSystem, "%s: %ld - database: %s user name: %s", qvString2(nullptr, "_eImport_failed"),
                       m_nRowsRead + 1, source->GetDBName(), source->GetDBUser());
            return false;
        }
        // A real run goes on to the last row; a test run ends once its 501st row has been
        // processed.
        if (++m_nRowsProcessed > kReportLimit && m_bTestRun)
            break;
    }
    source->Close();
    if (m_nRowsRead)
        ++m_nRowsRead;
    if (m_nRowsProcessed)
        ++m_nRowsProcessed;
    return ProcessFinish(definitions);
}

bool CImportTable::ImportFile(std::vector<ImportColDefsStruct>& definitions, char separator)
{
    using namespace dataimport_input;
    const std::string local = GetStr("imp_tmpfile");
    if (local.empty()) {
        TrackError(errSystem, "%s", qvString2(nullptr, "_eFile_not_available"));
        return false;
    }
    // Only the screen's own copies are read: a path stored, posted or brought by a layout file that
    // leads anywhere else is not opened.
    if (!IsLocalCopy(local)) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_eFile_not_available"));
        return false;
    }
    // ObjectRollback appends, so the session's earlier file has to go first, or the lines of two
    // runs would mix and ProcessFinish would offer a link to old failures.
    std::remove(ObjectDumpFileName().c_str());
    // The whole file is checked before any row is handed on, so an invalid byte near its end
    // cannot leave half an import behind. CheckEncoding reports its own errors.
    if (!CheckEncoding(local))
        return false;
    FILE* file = std::fopen(local.c_str(), "rb");
    if (!file) {
        TrackError(errInvalidInput, "%s %s", qvString2(nullptr, "_sCould_not_open_file"), local.c_str());
        return false;
    }
    // Otherwise the mark would become part of the first field.
    SkipByteOrderMark(file);
    const long header = GetInt("imp_nign");
    std::vector<char> line(kLineMax + 1);
    std::vector<char> field(kLineMax + 1);
    for (;;) {
        bool overflow = false;
        const int read = separator == '|' ? rs_read(file, line.data(), kLineMax, &overflow)
                                          : rs_read_data(file, line.data(), kLineMax, &overflow);
        if (!read)
            break;
        if (overflow) {
            // A line longer than the buffers (an unterminated quote runs to the end) is never cut.
            std::fclose(file);
            TrackError(errSystem, "%s line %ld", qvString2(nullptr, "_eImport_failed"), m_nRowsRead + 1);
            return false;
        }
        // Empty lines are not counted, so the header count and the line numbers in error messages
        // refer to lines with content.
        if (line[0] == '\0')
            continue;
        StringArray values;
        // The loop relies on DBParseColumnRaw moving the cursor forward; it ends when the cursor
        // reaches the terminating NUL.
        for (const char* cursor = line.data(); *cursor;) {
            DBParseColumnRaw(field.data(), kLineMax, cursor, separator);
            values.push_back(field.data());
        }
        ++m_nRowsRead;
        // With imp_nign at 2, the first two lines with content are read but neither filtered nor
        // processed.
        if (m_nRowsRead <= header || SkipFilteredRow(values))
            continue;
        // Added before ProcessRow, so that the current line is already among the object's lines if
        // processing rolls the object back.
        if (!m_bTestRun)
            ObjectAddRec(line.data());
        if (!ProcessRow(definitions, values)) {
            std::fclose(file);
            TrackError(errSystem, "%s line %ld", qvString2(nullptr, "_eImport_failed"), m_nRowsRead);
            return false;
        }
        // Row 501 switches the per-row report off, and the flag keeps the notice from appearing
        // twice. Only a test run stops here. A diagnostics mode other than 0 lifts both limits.
        if (++m_nRowsProcessed > kReportLimit && DiagnosticsMode() == 0) {
            if (m_bReportRows) {
                m_bReportRows = false;
                TrackError(errInformation, "_sReport_limited_to_500_records");
            }
            if (m_bTestRun)
                break;
        }
    }
    if (m_nRowsRead)
        ++m_nRowsRead;
    if (m_nRowsProcessed)
        ++m_nRowsProcessed;
    std::fclose(file);
    return ProcessFinish(definitions);
}

// This version refuses its row, so a run that reaches it ends with an import error at the first
// row not filtered out.
bool CImportTable::ProcessRow(std::vector<ImportColDefsStruct>&, StringArray&) { return false; }

// True means the row is left out: all its values are empty, or at least one filter fails.
bool CImportTable::SkipFilteredRow(StringArray& values)
{
    bool empty = true;
    for (const std::string& value : values)
        empty = empty && value.empty();
    if (empty)
        return true;
    // Every filter has to match, as a case-sensitive substring. A rule whose column lies beyond
    // the row is ignored, so a short row is not dropped for a missing value.
    for (const FilterRule& rule : m_Filters) {
        if (rule.column >= 0 && static_cast<size_t>(rule.column) < values.size() &&
            values[static_cast<size_t>(rule.column)].find(rule.text) == std::string::npos)
            return true;
    }
    return false;
}

// Tells whether the row begins a new entity at the level asked for: rules of kind 2 decide for
// items, those of kind 1 for the level above. Values A, A, B in a grouping column give true,
// false, true.
bool CImportTable::NewEntityRow(bool itemLevel, StringArray& values)
{
    // Without grouping columns each row is an item of its own and none starts a new entity above
    // it.
    if (m_NewEntityColumns.empty())
        return itemLevel;
    bool changed = false;
    for (GroupingRule& rule : m_NewEntityColumns) {
        if (rule.kind != (itemLevel ? 2 : 1) || rule.column < 0 || static_cast<size_t>(rule.column) >= values.size())
            continue;
        const std::string& value = values[static_cast<size_t>(rule.column)];
        // The first row counts as a change even when its value is empty like the initial one. The
        // loop does not stop at a change, since each rule must remember this row's value; asking
        // twice about a later row therefore gives false the second time.
        if (m_nRowsProcessed == 0 || value != rule.last) {
            rule.last = value;
            changed = true;
        }
    }
    return changed;
}

bool CImportTable::ProcessFinish(std::vector<ImportColDefsStruct>&)
{
    cgiouts("<div class=\"imp1\">");
    cgiReport("_sRows_processed", FmtLong(static_cast<unsigned long>(m_nRowsProcessed)));
    cgiReport("_sNew_Items", FmtLong(static_cast<unsigned long>(m_nNewItems)));
    // With -1 the link appears whenever the file exists, which after the removal in ImportFile
    // means that this run rolled back an object.
    dataimport_input::FailedRowsLink(ObjectDumpFileName(), -1);
    cgiouts("</div>\n");
    if (!m_bTestRun) {
        std::string info = std::string(GetStr("imp_id")) + ": " + std::to_string(m_nRowsProcessed);
        LogAction(modeImport, "_sData_Import", TableName(), 0, info.c_str(), nullptr);
    }
    return true;
}

// ---- The lines of the object being imported ---------------------------------------------------------

void CImportTable::ObjectStart()
{
    // Drops the previous object's lines. The line that opens the new object has already been
    // added, so ObjectKeepLastRec must be called before this for it to survive.
    ObjectCommit();
    m_bKeepLastLine = false;
}

void CImportTable::ObjectAddRec(const char* line) { m_ObjectLines.emplace_back(line ? line : ""); }

void CImportTable::ObjectKeepLastRec() { m_bKeepLastLine = true; }

void CImportTable::ObjectCommit()
{
    if (m_bKeepLastLine && !m_ObjectLines.empty()) {
        // Moved out first, because assign destroys the old elements, this one among them.
        std::string last = std::move(m_ObjectLines.back());
        m_ObjectLines.assign(1, std::move(last));
    } else {
        m_ObjectLines.clear();
    }
    m_bKeepLastLine = false;
}

// Saves the failed object's lines to the failed-rows file, then resets the list as a commit does.
void CImportTable::ObjectRollback()
{
    if (!m_bTestRun) {
        // The lines are written as they were read: the file is an input again once corrected.
        if (FILE* file = std::fopen(ObjectDumpFileName().c_str(), "ab")) {
            size_t count = m_ObjectLines.size();
            // The kept line belongs to the next object, which may still succeed, so it is not
            // written as failed.
            if (m_bKeepLastLine && count > 0)
                --count;
            for (size_t i = 0; i < count; ++i) {
                std::fputs(m_ObjectLines[i].c_str(), file);
                std::fputc('\n', file);
            }
            // The blank line separates failed objects; ImportFile skips it when the file is
            // imported again.
            std::fputc('\n', file);
            std::fclose(file);
        }
    }
    ObjectCommit();
}

// The name depends on the session alone, so a new run in the same session finds, and replaces, the
// file of the one before.
std::string CImportTable::ObjectDumpFileName()
{
    return DirPath(strfmt("temp/dump-%ld.log", static_cast<long>(CQuorinSession::InspectSID())));
}

// ---- Free functions ------------------------------------------------------------------------------------

void dataimport_input::FailedRowsLink(const std::string& path, long moreThan)
{
    struct stat status;
    // A missing file gives no link. A limit of 0 asks for at least one byte, while -1 also accepts
    // an empty file.
    if (stat(path.c_str(), &status) != 0 || status.st_size <= moreThan)
        return;
    // Only the name goes into the link, not the server's directory. A path without a slash is used
    // whole, since npos + 1 is 0.
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string title = HtmlEscaped(qvString2(nullptr, "_sFailed_rows"));
    LinkBegin("iLnk", BuildQueryLine("sys=1&amp;dump=%s", name.c_str()), title.c_str());
    cgiouts(title.c_str());
    LinkEnd();
}

void cgiReport(const char* label, const char* value)
{
    cgiout("<div class=\"imp_rep\">%s: <b>%s</b></div>\n", ReportText(label).c_str(), ReportText(value).c_str());
}

void AddDataImportMenu(CMenuBlock& menu) { menu.AddHandled("_aData_Import", ""); }
