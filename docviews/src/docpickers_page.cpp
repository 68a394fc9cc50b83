// The start and end of the pickers' pages and the choice of the series being made.

#include "docpickers_page.h"

#include "params.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "kstring.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include "basicapp.h"

#include <string>

void BeginPickerPage()
{
    // The table, row and cell stay open until EndPickerPage, so whatever is printed between the
    // two calls lands inside the centred cell.
    cgiouts("<table class=\"popup\"><tr><td class=\"popup\" align=\"center\">");
    CBasicApp* app = GetApp();
    // Without an application object the section name is the entity letter alone.
    const std::string section = strfmt("%c%s", static_cast<char>(Frame.GetEntType()), app ? app->Name() : "");
    UserProfile.SetSection(section.c_str());
    CompanyProfile.SetSection(section.c_str());
}

void EndPickerPage() { cgiouts("</td></tr></table>"); }

bool ChoosePickerSeries(CDocumentSeries& table, ser_stru& series, unsigned long target)
{
    unsigned long chosen = static_cast<unsigned long>(GetCGILong("_lDocument"));
    if (chosen == 0)
        chosen = GetProfileDftN("_lDocument");
    // A series named by the request or the profile settles the matter: if it does not load, the
    // answer is false and the target document is not tried.
    if (chosen != 0) {
        SetProfileDftN("_lDocument", chosen);
        if (!table.RowLoad(chosen))
            return false;
        table.GetData(series);
        return true;
    }
    CDocHead heads(nullptr, Frame.GetEntType());
    CMyDB* db = table.GetDatabase();
    if (target == 0 || !db || !heads.RowLoad(target))
        return false;
    // A series is found by its id, type code and document language together, since the target's
    // row supplies only the first two.
    const std::string where = "ser_id='" + db->EscapeSQLString(heads.GetStr("dhd_ser")) + "' AND ser_typcod='" +
                              db->EscapeSQLString(heads.GetStr("dhd_typcod")) + "' AND ser_lang='" +
                              db->EscapeSQLString(GetDocLangID()) + "'";
    if (!table.RowLoad(where.c_str()))
        return false;
    table.GetData(series);
    return true;
}
