// The languages screen and the marks of the languages that have resource strings.
#include "adminlanguages.h"

#include "params.h"
#include "systables.h"

#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Lists the languages of sys_lang and keeps the mark that tells which of them have resource
// strings. The document language is read once, when the form is made, and ListRow sets its row in
// bold. The check button, drawn only in the choosing state, leads back to OnHome, which loads the
// translations first and then has UpdateUsedLanguages set the marks again from the strings table.
AdminLanguagesForm::AdminLanguagesForm(CKelmModule* module)
    : CSysLanguages(module), m_sDocLang(GetDocLangID() ? GetDocLangID() : "")
{
}

bool AdminLanguagesForm::OnHome()
{
    // The load runs only after the click; when it fails, the message and the marks are skipped and
    // the list still follows.
    if (ButtonClicked("_aCheck_Languages") && ExecuteLoadTranslation()) {
        // Setting the language again drops the translations cached before the reload.
        const std::string language = GetLangID();
        SetLangID(language.c_str());
        const std::string check = qvString2(nullptr, "_sCheck_Languages");
        const std::string done = qvString2(nullptr, "_sTask_Completed");
        TrackError(errInformation, "%s: %s", check.c_str(), done.c_str());
        UpdateUsedLanguages();
    }
    return CSysLanguages::OnHome();
}

unsigned AdminLanguagesForm::ListRow(CHtml* html)
{
    if (!html)
        return CSysLanguages::ListRow(html);
    const bool printing = CAppStatus::IsPrinting();
    std::string link;
    // Rows become links only when a caller picks a language: a select parameter "x" and record 7
    // give "x=7". Otherwise the link stays empty, and neither LinkBegin nor LinkEnd runs.
    if (NoListCommands() && !printing && *GetSelectParam()) {
        const char* chosen = BuildQueryLine("%s=%ld", GetSelectParam(), static_cast<long>(GetCurrentRFI()));
        link = chosen ? chosen : "";
    }
    const bool documentLanguage = m_sDocLang == GetStr("lng_id");
    for (CCol& column : GetCols()) {
        if (!ListedColumn(column))
            continue;
        html->CellBegin(1, 1, 0, nullptr, ListCellAlignment(column));
        if (!link.empty())
            LinkBegin("iLnk", link.c_str());
        if (documentLanguage)
            cgiouts("<b>");
        // The stored name goes through the translation and is escaped here, because it bypasses
        // DrawFieldData.
        if (std::strcmp(column.GetName(), "lng_name") == 0)
            cgiouts(HtmlEscaped(qvString2(nullptr, GetStr("lng_name"))).c_str());
        else
            DrawFieldData(column.GetName(), false, false, nullptr);
        if (documentLanguage)
            cgiouts("</b>");
        if (!link.empty())
            LinkEnd();
        html->CellEnd();
    }
    return 1;
}

void AdminLanguagesForm::DrawSelectingControls(CProtoToolbar& toolbar)
{
    CSysLanguages::DrawSelectingControls(toolbar);
    if (GetMode() == modeChoose)
        toolbar.AddControl("_aCheck_Languages", "verify.png");
}

bool UpdateUsedLanguages()
{
    CMyDB db;
    CMyDB resources(GetResourcesDBName());
    const char* strings = GetResourcesTable();
    std::vector<std::string> languages;
    std::vector<long> rows;
    if (!db.Open("SELECT rfi, lng_id FROM sys_lang"))
        return false;
    // Both vectors grow together, so one index stands for the same language in each.
    while (db.Fetch()) {
        rows.push_back(std::atol(db.GetColValue(1)));
        languages.emplace_back(db.GetColValue(2));
    }
    db.Close();
    std::vector<long> used;
    for (size_t row = 0; row < rows.size(); ++row) {
        const std::string id = resources.EscapeSQLString(languages[row]);
        if (resources.ExistAny("%s WHERE res_lang='%s'", strings, id.c_str()))
            used.push_back(rows[row]);
    }
    // All marks are cleared before any is set; the other order would wipe the new ones. With
    // records 1, 2 and 3 and strings only for 2, just record 2 ends with '1'. The first failed
    // statement stops the loop and gives false.
    bool done = db.Execute("UPDATE sys_lang SET lng_s_used='0'");
    for (size_t row = 0; done && row < used.size(); ++row)
        done = db.Execute("UPDATE sys_lang SET lng_s_used='1' WHERE rfi=%ld", used[row]);
    return done;
}
