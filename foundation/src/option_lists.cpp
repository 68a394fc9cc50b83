// The rows-per-page list, lists filled from a query, and the small tables of input types and mode
// titles.
#include "options.h"

#include "mydb.h"
#include "shortread.h"
#include "statement_format.h"

#include <cstdio>

unsigned CRowsPerPageOptions::m_nRowsPage = 0;

void CRowsPerPageOptions::PopulateAsLinesPerPage() {
    // The step is added before the row count is, so 20 itself is not offered: the list is 30, 40,
    // 50, then by fifties to 300, which the last pass reaches from 250.
    for (long rows = 20; rows < 300;) {
        rows += rows < 50 ? 10 : 50;
        Add(rows, rows);
    }
    if (m_sSelected.empty()) m_sSelected = std::to_string(static_cast<int>(m_nRowsPage));
}

// Column 1 is the key and column 2 the label. False covers a missing database or statement, a
// refused query and a result without rows alike. The statement passes through %s, so percent signs
// in it are not taken as formats.
bool FillOptions2(CQuorinDB* database, COptions& options, const char* sql) {
    if (!database || !sql || !database->Open("%s", sql)) return false;
    bool anyRow = false;
    while (database->Fetch()) {
        anyRow = true;
        // Copies: a label lookup in Add may run a query of its own.
        std::string key = database->GetColValue(1);
        std::string label = database->GetColValue(2);
        options.Add(key.c_str(), label.c_str());
    }
    database->Close();
    // The first entry of the whole list is selected, which can be one the caller added before the
    // query. A selection made earlier is kept.
    if (anyRow && options.m_sSelected.empty() && !options.GetValues().empty())
        options.m_sSelected = options.GetValues().front()->first;
    return anyRow;
}

bool FillOptions(COptions& options, const char* format, ...) {
    std::string sql;
    va_list args;
    va_start(args, format);
    bool formatted = FormatStatementLimited(sql, 4000, format, args);
    va_end(args);
    // A statement that cannot be formatted within the limit of 4000 is not run at all.
    if (!formatted) return false;
    // A page fills many lists: each borrows the page's idle connection rather than opening one.
    CShortRead database;
    return FillOptions2(database.get(), options, sql.c_str());
}

const char* InputType(ftType kind) {
    switch (kind) {
        case ftPassword: return "password";
        case ftHidden: return "hidden";
        case ftCheckBox: return "checkbox";
        case ftRadio: return "radio";
        case ftButton: return "button";
        case ftSubmit: return "submit";
        case ftReset: return "reset";
        case ftImage: return "image";
        case ftFile: return "file";
        case ftTextArea:
        case ftLabel:
        case ftMultiSelect:
        case ftDropDown: return "";   // not input elements
        default: return "text";
    }
}

// Answers with resource keys, not with text for display; the last return is for a value outside
// the cases.
const char* ModeName(modeType mode) {
    switch (mode) {
        case modeView: return "_sView";
        case modeChoose: return "_sChoose";
        case modeSearch: return "_sSearch";
        case modeDetails: return "_sDetails";
        case modeSelect: return "_sSelect";
        case modeAdd: return "_sAdd";
        case modeModify: return "_sModify";
        case modeImport: return "_sImport";
        case modeDelete: return "_sDelete";
        case modePrint: return "_sPrint";
        case modeReport: return "_sReport";
        case modeSave: return "_sSave";
        case modeProcessing: return "_sProcessing";
        case modeStatus: return "_sStatus";
        case modeExport: return "_sExport";
        case modeOptions: return "_sOptions";
        case modeAuthorizations: return "_sAuthorizations";
    }
    return "_sUnknown_Mode";
}

// Compares the number with the known modes before it becomes a modeType, so an unknown number
// gives the fallback. A new mode needs an entry here as well as in ModeName.
modeType ModeFromNumber(long number, modeType fallback) {
    static const modeType kModes[] = {modeView,   modeChoose, modeSearch,     modeDetails, modeSelect, modeAdd,
                                      modeModify, modeImport, modeDelete,     modePrint,   modeReport, modeSave,
                                      modeProcessing, modeStatus, modeExport, modeOptions, modeAuthorizations};
    for (modeType mode : kModes)
        if (number == static_cast<long>(mode)) return mode;
    return fallback;
}
