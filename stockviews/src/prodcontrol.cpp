// The home page of the articles (or families) module: the search form, the recent list, the
// report chooser and the module's side tables.
#include "prodbrowser.h"
#include "stockreports.h"

#include "dataimport.h"
#include "topmenu.h"

#include "basicapp.h"
#include "controls.h"
#include "kelmmodule.h"
#include "privileges.h"

#include "discounts.h"
#include "params.h"
#include "recattributes.h"
#include "services.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <string>

namespace {

// The columns a search may look in, in the order the form offers them.
const char* const kSearchColumns[] = {"_sAll", "_sID", "_sFamily", "_sDescription", "_sBar_Codes", "_sUnit",
                                      "_sCategory"};

}  // namespace

// Remembers the item whose title heads the search form and takes the article or family kind from
// it. With a null item the kind falls back to articles.
void CProdControl::SetKit(CStockItem* item)
{
    m_pItem = item;
    m_bFamily = item && item->IsFamily();
}

void CProdControl::DoSearchForm(bool home)
{
    // The cut to 60 repeats the input's maxlength, so a longer text kept in the profile still fits
    // the box. A text of 75 characters is shown as its first 60.
    const std::string text = std::string(GetProfileDft("_lSearch_for")).substr(0, 60);
    COptions columns;
    for (const char* key : kSearchColumns)
        columns.Add(key, key);
    columns.m_sSelected = GetProfileDft("_lSearch_in");
    const bool byId = GetProfileDftN("_lOrder_by_ID") != 0;

    DivBegin("EntSearch");
    cgiouts("<table class=\"FmSrch\"><tr><td class=\"FmSrch\" colspan=\"4\">");
    SpanBegin("h4");
    // The heading is the item's own title once SetKit has been given one, otherwise the general
    // word for families or articles.
    cgiouts(HtmlEscaped(Text(m_pItem ? m_pItem->Title() : (m_bFamily ? "_sFamilies" : "_sArticles"))).c_str());
    SpanEnd();
    cgiouts("</td><td class=\"FmSrch\" align=\"right\">");
    // The add button needs both the home page and the 'a' right. In the other cases a blank keeps
    // the cell filled, so the table's columns stay in step.
    if (home && CheckModulePermission('a')) {
        SpanBegin("NewEntity");
        DrawControl2("_aNew", m_bFamily ? "_sNew_Family" : "_sNew_Item", nullptr, "_sClick_to_add_a_new_record");
        SpanEnd();
    } else {
        cgiouts("&nbsp;");
    }
    cgiouts("</td></tr><tr><td class=\"FmSrch\" colspan=\"4\">");
    cgiout("<input type=\"text\" class=\"InpEd\" name=\"lSearch_for\" id=\"lSearch_for\" size=\"61\" maxlength=\"60\" "
           "value=\"%s\" onkeypress=\"return okp(this,event)\">",
           HtmlEscaped(text.c_str()).c_str());
    // Which typed texts an index answers at once, beside the search inside the columns.
    cgiout("<br><span class=\"subtil\">%s</span>", Text("_sArticle_search_hint"));
    cgiouts("</td><td class=\"FmSrch\">");
    DrawControl("_aSearch");
    cgiout("</td></tr><tr><td class=\"FmLbl\" colspan=\"2\">%s ", HtmlEscaped(Text("_lSearch_in")).c_str());
    DropList("lSearch_in", "_lSearch_in", &columns, 12, 0, -1);
    cgiouts("</td><td class=\"FmLbl\" colspan=\"2\">");
    // The order choice is offered only away from the home page. The cell is written either way,
    // because the rows share one column layout.
    if (home)
        cgiouts("&nbsp;");
    else
        cgiout("<input type=\"checkbox\" name=\"lOrder_by_ID\" id=\"lOrder_by_ID\" value=\"1\"%s> %s",
               byId ? " checked" : "", HtmlEscaped(Text("_lOrder_by_ID")).c_str());
    cgiouts("</td><td class=\"FmSrch\">&nbsp;</td></tr></table>");
    DivEnd();
    CAppStatus::SetFocusField("_lSearch_for", false);
}

// Draws the whole home page: first the module gets its chance to answer the request, then the
// menus are set, then the search form and recent list go in the left cell and the reports in the
// right one.
void CProdControl::Run()
{
    CKelmModule module;
    const EntTypeEnum entity = m_bFamily ? kFamilyEntity : etArticle;
    module.SetEntType(entity);
    CServiceFile services(&module);
    CRecordAttributes attributes(entity, 0, 0, &module);
    CDscCat categories(&module);
    CItemPriceList priceLists(&module);
    // When RunApp returns true the page ends here, before any menu or markup is written.
    if (module.RunApp(true))
        return;
    Session.Set("sapp", "");
    CBasicApp* app = GetApp();
    if (!m_bFamily) {
        // The menu is given the addresses of locals of this method, so these objects must stay
        // declared at method level and not in an inner block.
        TopMenu.AddMenu(&attributes);
        TopMenu.AddMenu(&priceLists);
        TopMenu.AddMenu(&categories);
    }
    // Import is added for administrators only. Families get the general import menu, articles a
    // single handled command.
    if (CQuorinUser::IsAdmin()) {
        if (m_bFamily)
            AddDataImportMenu(TopMenu);
        else
            TopMenu.AddHandled("_aImport_File", "");
    }
    if (app)
        app->SetTopMenu(&TopMenu);

    DivBegin("DocSrch");
    cgiouts("<table class=\"Articles\" id=\"modWelcome\" width=\"100%\"><tr><td class=\"DocStats\">");
    DivBegin("Recent");
    DoSearchForm(true);
    {
        CProdBrowser recent;
        recent.SetFamily(m_bFamily);
        recent.SetHomeList(true);
        recent.State().SetState(modeChoose);
        // A false result from ListItems puts a sentence in place of the list, built from
        // translated pieces that name the add button.
        if (!recent.ListItems(__FILE__, __LINE__))
            par("#NoRecs", "%s. %s %s %s.", Text("_sThere_are_no_records"), Text("_sPlease_press_the"), Text("_aNew"),
                Text("_sbutton_to_create_one"));
    }
    DivEnd();
    cgiouts("</td><td class=\"DocSrch\">");
    {
        CStockReportOptions reports(m_bFamily);
        CHtml html;
        html.TableBegin("#EntSrch");
        html.RowBegin();
        html.CellBeginC(1, "#EntSrch");
        DrawStockReportChooser(reports);
        DrawStockCriteria(reports);
        html.CellEnd();
        html.RowEnd();
        html.TableEnd();
    }
    cgiouts("</td></tr></table>");
    DivEnd();
    CAppStatus::SetFocusField("_lSearch_for", false);
}
