// Layout files: a layout and its mappings written as one download, and read back into a new layout.
#include "dataimport.h"

#include "basicapp.h"
#include "controls.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "resources.h"
#include "session.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The stored width of imp_id: codes are compared as the column keeps them.
constexpr size_t kLayoutIDWidth = 20;
// Codes tried before a layout file is given up: a code cut by the column never becomes unique.
constexpr int kMaxIDTries = 100;

// What travels with a layout only on the server: the local copy's path and the passwords.
const char* const kServerOnly[] = {"imp_tmpfile", "imp_db_pw", "imp_db_pw2"};

struct FileLine {
    size_t position;       // counted from the file's first line, empty lines included
    std::string text;
};

// Lines end at LF outside double quotes; quotes are kept; CR, tab and the other control characters
// are dropped; NUL ends the data. A last line without LF counts too.
std::vector<FileLine> SplitLayoutFile(const std::string& content)
{
    std::vector<FileLine> lines(1, FileLine{0, std::string()});
    bool quoted = false;
    for (char c : content) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0)
            break;
        if (byte == '"')
            quoted = !quoted;
        if (byte == '\n' && !quoted) {
            lines.push_back(FileLine{lines.size(), std::string()});
            continue;
        }
        if (byte < 0x20 && byte != '\n')
            continue;
        lines.back().text += c;
    }
    return lines;
}

}  // namespace

// ---- Export ---------------------------------------------------------------------------------------------

void CImportTable::ExportLayout(std::vector<std::unique_ptr<CImportCol>>& mappings)
{
    std::string id = TrimLeft(GetStr("imp_id"));
    CAppStatus::SetDownloading(("import_schema_" + id + ".csv").c_str());
    for (const char* column : kServerOnly)
        Set(column, "");
    cgiouts("3\r\n");
    RowExport(nullptr);
    for (auto& mapping : mappings)
        mapping->RowExport(nullptr);
}

// ---- Import ---------------------------------------------------------------------------------------------

bool CImportTable::EditImport()
{
    if (!ButtonClicked("_aImport_Layout")) {
        cgiout("<p>%s: ", HtmlEscaped(qvString2(nullptr, "_sFile")).c_str());
        cgiInput(ftFile, "File", "sFile", "sFile", true, 0, 28, 1024, "", nullptr, nullptr);
        DrawControl2("_aImport_Layout");
        cgiouts("</p>\n");
        DrawMenu(nullptr);
        return true;
    }
    DrawControl("_aBack", "back.png");
    char fileName[1025] = {};
    char contentType[256] = {};
    size_t size = 0;
    std::string content;
    if (!GetFormFile("sFile", fileName, sizeof fileName, contentType, sizeof contentType, size) || size == 0) {
        TrackError(errInvalidInput, "_sField_not_found");
    } else {
        content.resize(size);
        if (GetFormFileData("sFile", content.data(), size) == size)
            ReadLayoutFile(content);
    }
    DrawControl("_aBack", "back.png");
    SetMode(modeChoose, true);
    if (CBasicApp* app = GetApp())
        app->Redirect(BuildQueryLine("%s", ""));
    return false;
}

bool CImportTable::UniqueLayoutID(CDataImportFile& layout)
{
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    std::string id = layout.GetStr("imp_id");
    for (int tries = 0; tries <= kMaxIDTries; ++tries) {
        const std::string stored = id.substr(0, kLayoutIDWidth);
        const std::string literal = db->EscapeSQLString(stored);
        if (!db->ExistAny("sys_imp WHERE imp_id='%s'", literal.c_str()))
            return layout.Set("imp_id", stored.c_str());
        id += "." + std::to_string(tries + 1);
    }
    return false;
}

bool CImportTable::ReadLayoutFile(const std::string& content)
{
    std::vector<FileLine> lines = SplitLayoutFile(content);
    char letter = static_cast<char>(GetEntType());
    if (letter == etArticle && *Session.Get("fam"))
        letter = 'f';

    CDataImportFile layout;
    layout.SetEntity(static_cast<EntTypeEnum>(letter));
    const bool current = std::atol(lines.front().text.c_str()) == 3;
    size_t first = 0;   // the line whose position counts as 0
    if (current) {
        first = 1;
        while (first < lines.size() && lines[first].text.empty())
            ++first;
    }
    unsigned long created = 0;
    long saved = 0;
    bool ok = layout.RowAdd();
    if (ok && current) {
        layout.ReadingLayoutFile();
        ok = first < lines.size() && layout.RowImportFromString(lines[first].text.c_str());
        for (const char* column : kServerOnly)
            ok = ok && layout.Set(column, "");
        ok = ok && layout.Set("rfi", 0L) && UniqueLayoutID(layout);
    } else if (ok) {
        ok = layout.Set("imp_descr", layout.GetStr("imp_id")) && layout.Set("imp_sepchar", ";");
    }
    if (ok) {
        layout.Set("imp_ety", std::string(1, letter).c_str());
        layout.Set("imp_mod", AreaLetter().c_str());
        ok = layout.RowSave();
        created = layout.GetCurrentRFI();
    }
    for (size_t i = current ? first + 1 : 0; ok && i < lines.size(); ++i) {
        if (lines[i].text.empty())
            continue;
        CImportCol mapping;
        mapping.SetImportTable(this);
        ok = mapping.RowAdd() && mapping.RowImportFromString(lines[i].text.c_str()) && mapping.Set("rfi", 0L) &&
             mapping.Set("iit_imp", static_cast<unsigned long>(created)) &&
             mapping.Set("iit_ncol", static_cast<long>(lines[i].position - lines[first].position));
        // A layout made on another entity's screen lands on the tables of this one.
        std::string table = mapping.GetStr("iit_tab");
        if (ok && table.size() > 4 && (table.compare(0, 4, "ent_") == 0 || table.compare(0, 4, "doc_") == 0)) {
            table[4] = letter;
            ok = mapping.Set("iit_tab", table.c_str());
        }
        ok = ok && mapping.RowSave();
        saved += ok ? 1 : 0;
    }
    if (ok) {
        ok = layout.RowLoad(created) && layout.RowModifyLoaded() && layout.Set("imp_ncols", saved) && layout.RowSave();
    }
    if (ok)
        return true;
    TrackError(errProgram, "%s", qvString2(nullptr, "_eThe_Layout_could_not_be_saved"));
    if (created != 0) {
        if (CMyDB* db = GetDatabase()) {
            // Void: the layout has already failed and says so; these deletes only tidy up after it.
            (void)db->Execute("DELETE FROM sys_imp WHERE rfi=%ld", static_cast<long>(created));
            (void)db->Execute("DELETE FROM sys_iit WHERE iit_imp=%ld", static_cast<long>(created));
        }
    }
    return false;
}
