// The returns home page: the table screens of the area (the texts of returns, services,
// warehouses), one short list per pending outcome and the document search form.

#include "rmabrowser.h"

#include "docsearch.h"

#include "topmenu.h"

#include "basicapp.h"
#include "kelmmodule.h"

#include "services.h"
#include "stockmoves.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "errors.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"

#include <string>

namespace {

// The outcomes the home page lists, in order.
constexpr char kHomeOutcomes[] = {'0', '1', '2', '3', '9'};

}  // namespace

void CRMABrowser::RenderReturnsHome()
{
    CKelmModule module;
    module.SetEntType(Frame.GetEntType());
    CRMAComments comments(&module);
    CServiceFile services(&module);
    CWarehouseFile warehouses(&module);
    if (module.RunApp(true))
        return;

    CAppStatus::AddClientScript("doc_type.js");
    CAppStatus::AddClientScript("reportchooser.js");
    Session.Set("sapp", "");
    TopMenu.AddMenu(&comments);
    CBasicApp* app = GetApp();
    if (app)
        app->SetTopMenu(&TopMenu);

    CDocSearchForm search;
    if (app && (app->ClickedSearch() || app->ClickedNew() || app->ClickedContinue()))
        search.ReadIntoProfile(false);
    else
        search.FillFromProfile();

    DivBegin("DocSrch");
    cgiouts("<table id=\"RMA_Documents\" width=\"100%\"><tr><td class=\"RMAStats\">");
    // One browser draws the five lists in turn, on one set of connections, from one query's rows.
    bool listed = false;
    CRMABrowser list;
    list.State().SetState(modeChoose);
    list.SetShowRecent(true);
    list.ReadHomeRows();
    for (char outcome : kHomeOutcomes) {
        list.StartHomeList(outcome);
        list.Run();
        listed = listed || list.Listed();
    }
    if (!listed) {
        cgiout("<p id=\"NoRecs\">%s. ", HtmlEscaped(Text("_sThere_are_no_records")).c_str());
        cgiout("%s", HtmlEscaped(Text("_sPlease_press_the")).c_str());
        cgiout(" %s ", HtmlEscaped(Text("_aNew")).c_str());
        cgiout("%s.</p>", HtmlEscaped(Text("_sbutton_to_create_one")).c_str());
    }
    cgiouts("</td><td class=\"DocSrch\">");
    search.Draw();
    cgiouts("<br /><br /></td></tr></table>");
    DivEnd();
    CAppStatus::SetFocusField("_lNumber", false);
}
