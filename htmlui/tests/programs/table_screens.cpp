// A CGI program over one test table ("tst_items"), run as a real process by the tests and served to
// the browser tests. Every request continues the session named by "sid" (with its cookie).
//
//   screen=list    a paged list (prefix "lst"): rpp rows per page, recent=1 shows the recent rows,
//                  q a search text (with the "_aSearch" button a new search), page=pnext|pprev
//   screen=form    the record form; itm:mode (110 view, 201 new, 202 modify) and itm:rfi choose the
//                  screen; "_aSave" in the page's posted form (its pending "aCx") saves it
//   screen=choose  a choose list filtered by the drop-down column itm_kind
//   screen=export  the rows as a CSV download (titles and formatted cells)
//   screen=seed    adds n rows with the codes A01 ... and the names "Item 1" ... (browser tests)
//
// The table is created on the first request by the module's CheckSQLTables.

#include "basicapp.h"
#include "controls.h"
#include "forms.h"
#include "kelmmodule.h"
#include "kelmtable.h"
#include "querylink.h"
#include "screens.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "options.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include "test_page_host.h"

#include <cstdio>
#include <string>

namespace {

class CItemTable : public CKelmTable {
public:
    explicit CItemTable(CKelmModule* module) : CKelmTable(module)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(1, 0, "itm_code", ftText, fdtChar, 12, "_sCode");
        AddCol(1, 0, "itm_name", ftText, fdtChar, 40, "_sName");
        AddCol(0, 0x1071000, "itm_kind", ftDropDown, fdtChar, 2, "_sKind");
        AddCol(0, 0, "itm_day", ftDate, fdtDate, 0, "_sDate");
        AddCol(0, 0, "itm_price", ftAmount, fdtMoney, 0, "_sPrice");
        AddCol(0, 0, "itm_pw", ftPassword, fdtChar, 60, "_sPassword");
        AddCol(0, 0, "itm_pic", ftImage, fdtImage, 0, "_sPicture");
        AddCol(0, 0, "itm_internal", ftText, fdtChar, 20, "_sInternal_note");
        AddCol(0, 0x1000, "dt_modified", ftLabel, fdtDateTime, 0);
    }
    const char* ID() override { return "itm"; }
    const char* TableName() override { return "tst_items"; }
    const char* Title() override { return "_sItems"; }
    const char* TitleSingular() override { return "_sItem"; }
    bool HandleColInForm(const char* name) override { return std::string(name) != "itm_internal"; }
    bool OnAddOptions(const char* name, COptions& options) override
    {
        if (std::string(name) != "itm_kind")
            return CKelmTable::OnAddOptions(name, options);
        options.Add("A", "Alpha");
        options.Add("B", "Beta");
        if (options.m_sSelected.empty())
            options.m_sSelected = "B";   // the default of a new choice
        return true;
    }
};

// The list: one table row per item, the code and the name.
class CItemList : public CBasicBrowser {
public:
    CItemList(CItemTable& items, const std::string& search) : CBasicBrowser("lst"), m_Items(items), m_sSearch(search)
    {
    }
    bool CursorOpen() override
    {
        if (!m_Items.RSDeclare(__FILE__, __LINE__))
            return false;
        if (!m_sSearch.empty()) {
            CMyDB* db = m_Items.GetDatabase();
            std::string pattern = "%" + m_sSearch + "%";
            m_Items.SetWhereClause(strfmt("itm_name LIKE '%s'", db->EscapeSQLTextData(pattern.c_str())));
        }
        m_Items.SetOrderBy("itm_code");
        return m_Items.RSOpen();
    }
    bool CursorFetch(bool) override { return m_Items.RSFetch(); }
    void CursorClose() override { m_Items.RSClose(); }
    unsigned ListRow(unsigned code) override
    {
        if (code == lrHeader)
            cgiouts("<table id=\"items\">\n");
        else if (code == lrTitle)
            cgiouts("<tr><th>Code</th><th>Name</th></tr>\n");
        else if (code == lrEnd)
            cgiouts("</table>\n");
        if (code != lrData)
            return 0;
        cgiouts("<tr class=\"item\"><td>");
        EscapeHTML(m_Items.GetStr("itm_code"));
        cgiouts("</td><td>");
        EscapeHTML(m_Items.GetStr("itm_name"));
        cgiouts("</td></tr>\n");
        return 1;
    }
    void DrawCommands(modeType mode) override
    {
        cgiout("<p id=\"commands\">mode %d ", static_cast<int>(mode));
        cgiout("<a id=\"prev\" href=\"%s\">prev</a> ", BuildQueryLine("screen=list&page=pprev"));
        cgiout("<a id=\"next\" href=\"%s\">next</a></p>\n", BuildQueryLine("screen=list&page=pnext"));
    }

private:
    CItemTable& m_Items;
    std::string m_sSearch;
};

class CTableScreens : public CBasicApp {
public:
    CTableScreens() : CBasicApp("table_screens", "") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTable_Screens"; }
    const char* ScriptName() override { return "table_screens.cgi"; }
    bool Authenticate() override { return true; }

    bool Run() override
    {
        CKelmModule module;
        CItemTable items(&module);
        if (!module.CheckSQLTables())
            return false;
        std::string screen = GetCGIValue("screen");
        if (screen == "list")
            return List(items);
        if (screen == "choose")
            return Choose(items);
        if (screen == "export")
            return Export(items);
        if (screen == "seed")
            return Seed(items);
        return Form(items);
    }

private:
    bool List(CItemTable& items)
    {
        long perPage = GetCGILong("rpp");
        CRowsPerPageOptions::SetDefault(perPage > 0 ? static_cast<unsigned>(perPage) : 10);
        std::string search = GetCGIValue("q");
        CItemList list(items, search);
        list.SetListTitle("Items");
        list.SetShowRecent(GetCGILong("recent") != 0);
        // Inside the page's own form (form1, written by the frame).
        cgiHiddenInput("screen", "list");
        cgiout("<input type=\"text\" id=\"q\" name=\"q\" value=\"%s\" />", EscapeHTMLString(search.c_str(), false));
        DrawControl2("_aSearch");
        list.PrintListTitleAndControls(__FILE__, __LINE__);
        bool shown = list.Run();
        cgiout("<p id=\"shown\">%d</p>\n", shown ? 1 : 0);
        return true;
    }

    bool Form(CItemTable& items)
    {
        ExportIfSet(Session, items.VarName("mode"));
        ExportIfSet(Session, items.VarName("rfi"));
        modeType mode = Session.GetMode(items.VarName("mode"));
        unsigned long id = Session.GetN(items.VarName("rfi"));
        items.SetMode(mode, true);
        // As every screen does: a save is carried out once, for the page's own posted form.
        if (ButtonClicked("_aSave") && FormDataSubmited() && Session.IsActionPending())
            Save(items, mode, id);
        if (mode != modeAdd && id != 0)
            items.RowLoad(id);
        cgiHiddenInput("screen", "form");
        items.GetText("itm_kind");   // the drop-down's choices, the stored one selected
        items.FormCGI().DrawForm();
        if (items.IsEditable())
            DrawControl2("_aSave");
        return true;
    }

    void Save(CItemTable& items, modeType mode, unsigned long id)
    {
        bool prepared = mode == modeAdd ? items.RowAdd() : (mode == modeModify && items.RowLoad(id) && items.RowModifyLoaded());
        bool saved = false;
        if (prepared) {
            items.GetFormData();
            saved = items.RowSave();
        }
        cgiout("<p id=\"result\">%s %lu</p>\n", saved ? "saved" : "refused", items.GetCurrentRFI());
        if (saved)
            Session.SetActionDone();
        if (saved && mode == modeAdd)
            Session.SetN(items.VarName("rfi"), static_cast<long>(items.GetCurrentRFI()));
    }

    bool Choose(CItemTable& items)
    {
        items.SetMode(modeChoose);
        cgiouts("<p id=\"codes\">");
        bool declared = items.RSDeclare(__FILE__, __LINE__);
        items.SetOrderBy("itm_code");
        if (declared && items.RSOpen()) {
            while (items.RSFetch())
                cgiout("%s ", items.GetStr("itm_code"));
            items.RSClose();
        }
        cgiout("</p><p id=\"filter\">%s</p>\n", items.GetStr("itm_kind"));
        return true;
    }

    bool Seed(CItemTable& items)
    {
        long count = GetCGILong("n");
        long added = 0;
        for (long i = 1; i <= count; ++i) {
            if (!items.RowAdd())
                break;
            items.Set("itm_code", strfmt("A%02ld", i));
            items.Set("itm_name", strfmt("Item %ld", i));
            items.Set("itm_kind", i % 2 ? "A" : "B");
            if (items.RowSave())
                ++added;
        }
        cgiout("<p id=\"seeded\">%ld</p>\n", added);
        return true;
    }

    bool Export(CItemTable& items)
    {
        CAppStatus::SetDownloading("items");
        CAppStatus::m_sDownloadFileName = "items";
        const char* const columns[] = {"itm_code", "itm_name", "itm_day", "itm_price"};
        for (size_t i = 0; i < 4; ++i)
            items.ExportTitle(columns[i], i == 3);
        bool declared = items.RSDeclare(__FILE__, __LINE__);
        items.SetOrderBy("itm_code");
        if (declared && items.RSOpen()) {
            while (items.RSFetch()) {
                for (size_t i = 0; i < 4; ++i)
                    items.ExportData(columns[i], i == 3);
            }
            items.RSClose();
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("table_screens", argc, argv))
        return cgi_exit;
    VarSet("ProductTitle", "_sTest_Product");
    UseDayFirstCompany();
    CTableScreens app;
    return ServeTestPage(app);
}
