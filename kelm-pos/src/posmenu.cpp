/*
 * Builds the point of sale's menu and draws the page variables its screens have in common. The
 * session's posmnu value decides which menu entry is marked as current, and the state of the cash
 * journal decides which cash entry is offered. Pages try the shared variables after their own
 * names.
 */
#include "posmenu.h"

#include "posapp.h"
#include "poshome.h"

#include "currencies.h"
#include "doctypes.h"
#include "querylink.h"

#include "cgi_output.h"
#include "htmltable.h"
#include "options.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The screen number serves twice: it goes into the link and is compared with the session's posmnu
// to mark the current entry.
void AddScreen(CMenuBlock& menu, const char* title, unsigned long screen)
{
    menu.AddMenuItem(title, BuildQueryLine("posmnu=%lu", screen), Session.GetN("posmnu") == screen);
}

// The series the user may sell with, as the home page lists them: id and title of each.
void DrawSeriesTable()
{
    COptions series;
    GetPOSSeries(series, series, false);
    CDocumentSeries row;
    bool second = false;
    cgiouts("<table class=\"iLst\" id=\"posstats\">");
    std::string key, label;
    for (bool more = series.GetFirst(key, label); more; more = series.GetNext(key, label)) {
        // A series that cannot be loaded is skipped before the colour flag flips, so the visible
        // rows still alternate.
        if (!row.RowLoad(std::strtoul(key.c_str(), nullptr, 10)))
            continue;
        cgiout("<tr bgcolor=\"%s\"><td align=\"left\">", GetAlternateRowBackground(second));
        second = !second;
        row.DrawFieldData("ser_id", false, false, nullptr);
        cgiouts("</td><td align=\"left\">");
        row.DrawFieldData("ser_title", false, false, nullptr);
        cgiouts("</td></tr>");
    }
    cgiouts("</table>");
}

}  // namespace

void CPOSMenuBlock::DrawIt()
{
    // PosMenu returns one static object, so without this each drawing would add the entries again.
    MenuItems().clear();
    CPOSApp* app = GetPOSApp();
    if (app && app->CashierJournal().IsOpen())
        AddScreen(*this, "_sReconcile_Cash_Drawer", 2130);
    else
        AddScreen(*this, "_aEnter_Begin_Cash", 2110);
    AddScreen(*this, "_aPOS_Listing", 2010);
    // Offered to everyone; the dispatcher serves it to administrators only.
    AddScreen(*this, "_aConfigure", 9000);
    CMenuBlock::DrawIt();
}

CPOSMenuBlock& PosMenu()
{
    static CPOSMenuBlock menu;
    return menu;
}

bool RenderPOSCommonVar(const char* name)
{
    auto is = [name](const char* text) { return std::strcmp(name, text) == 0; };
    // These names draw nothing but count as handled; false is kept for unknown names, which the
    // caller looks up elsewhere.
    if (is("kbnum") || is("kbalpha") || is("controls2"))
        return true;
    if (is("curr")) {
        cgiData(GetDefaultCurrency());
        return true;
    }
    if (is("form_title")) {
        cgiData(qvString2(nullptr, Session.Get("title2")));
        return true;
    }
    if (is("stats")) {
        DrawSeriesTable();
        return true;
    }
    if (is("usr_name")) {
        cgiData(CQuorinUser::m_sUserLogin.c_str());
        return true;
    }
    return false;
}
