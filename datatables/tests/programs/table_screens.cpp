// A small program of generic table screens, run as a real CGI process by the tests. It does what
// the application shell's request road does around a table module (session id, action number,
// submitted-form, print and download flags), then lets a test table's Home draw the page.
//
// Request fields of the test itself:
//   table=items|codes|auth   the table class (items by default; auth: the directory servers)
//   noadd, nodelete, nomodify, noview, detail=1, nocsv=1   permission flags of the table
//   limit=N                  the table's search limit
//   rokind=1                 the drop-down column itm_kind is read-only
//   dyn=1                    itm_note is a dynamic column of the view screen
//   layout=1                 the record form is laid out by a grid driver (CRecFormDriver)
//   gridsave=1               instead of Home, a screen of its own adds a row read by that grid
//   choose=1                 itm_kind is a selecting column (a drop-down on the toolbar)
//   select=<name>            the select list returning the chosen row under <name>, instead of Home
//   home=1                   the request comes from the home page
//   print=1, download=1      the page is printed / answered as a download
//   company=1                instead of Home, the company record's web-service secret drawn as data

#include "company.h"
#include "kelmform.h"
#include "kelmmodule.h"
#include "params.h"
#include "systables.h"

#include "basicapp.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"

#include "test_page_host.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool Flag(const char* name) { return GetCGILong(name) != 0; }

void ApplyRequestFlags(CKelmForm& table)
{
    if (Flag("noadd")) table.NoAdd();
    if (Flag("nodelete")) table.NoDelete();
    if (Flag("nomodify")) table.NoModify();
    if (Flag("noview")) table.NoView();
    if (Flag("detail")) table.Detail();
    if (Flag("nocsv")) table.NoCSV();
    if (long limit = GetCGILong("limit"); limit > 0) table.SetSearchLimit(static_cast<unsigned long>(limit));
}

// The record form of the items in a grid of two columns, drawn through the table's field drawing.
class CItemsLayout : public CRecFormDriver, public CDrawRecordStub {
public:
    explicit CItemsLayout(CKelmForm* form) : CRecFormDriver(form, nullptr, 3, 2)
    {
        AddHidden("rfi");
        AddOtherField("itm_origin");
    }

    FLD_STRU& FieldData(unsigned row, unsigned col) override
    {
        static FLD_STRU cells[3][2] = {{{"itm_code", 1, 1}, {"itm_name", 1, 1}},
                                       {{"itm_kind", 1, 1}, {"itm_qty", 1, 1}},
                                       {{"itm_note", 1, 1}, {"itm_parent", 1, 1}}};
        return cells[row][col];
    }
    void DrawRecord(bool editable) override
    {
        if (editable)
            EnableFormFields();
        DoForm();
    }
};

class CTestItems : public CKelmForm {
public:
    explicit CTestItems(CKelmModule* module) : CKelmForm(module)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(1, 0x71000, "itm_code", ftText, fdtChar, 12, "_sCode", nullptr, nullptr, nullptr, ixUnique | 2);
        AddCol(1, 0x71000, "itm_name", ftText, fdtChar, 40, "_sName");
        // Declared before the kind its list follows: the list is asked after the whole post is in.
        AddCol(0, 0x31000, "itm_parent", ftDropDown, fdtChar, 12, "_sParent");
        AddCol(0, 0x71000, "itm_kind", ftDropDown, fdtChar, 2, "_sKind");
        AddCol(0, 0x71000, "itm_qty", ftQty, fdtQty, 0, "_sQuantity");
        AddCol(0, 0x31000, "itm_date", ftDate, fdtDate, 0, "_sDate");
        AddCol(0, 0x31000, "itm_note", ftText, fdtChar, 60, "_sNote");
        AddCol(0, 0x11000, "itm_origin", ftText, fdtChar, 20, "_sOrigin");   // shown, never edited
        AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
        AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
        ApplyRequestFlags(*this);
        if (Flag("rokind")) SetReadonly("itm_kind", true);
        if (Flag("dyn")) AddDyn("itm_note");
        if (Flag("layout")) FormCGI().SetDrawRecordStub(&m_Layout);
        if (Flag("choose")) SetDispFlag("itm_kind", 0x1000000, 0x1000000);
        SetOrderBy("itm_code");
    }

    const char* ID() override { return "itm"; }
    const char* TableName() override { return "tst_items"; }
    const char* Title() override { return "_sTest_Items"; }
    const char* TitleSingular() override { return "_sTest_Item"; }

    bool OnAddOptions(const char* name, COptions& options) override
    {
        if (std::strcmp(name, "itm_parent") == 0) return ParentOptions(options);
        if (std::strcmp(name, "itm_kind") != 0) return CKelmForm::OnAddOptions(name, options);
        options.Add("A", "Alpha");
        options.Add("B", "Beta");
        return true;
    }

    // A screen that reads the post through its grid rather than Home.
    void AddThroughLayout()
    {
        if (RowAdd()) {
            m_Layout.GetFormData();
            (void)RowSave();   // a refused save shows in the page's errors
        }
    }

    // A row whose note is "private" is not shown to anybody.
    bool RowCanView() override { return std::strcmp(GetStr("itm_note"), "private") != 0; }

private:
    // "No parent", then the stored items of the row's kind (code and name); without a kind the
    // table makes no list: the page's script would offer the parents.
    bool ParentOptions(COptions& options)
    {
        std::string kind = GetStr("itm_kind");
        if (kind.empty()) return false;
        options.Add(std::string(), std::string());
        std::string literal = GetDatabase()->EscapeSQLTextData(kind.c_str());
        FillOptions(options, "SELECT itm_code, itm_name FROM tst_items WHERE itm_kind='%s' ORDER BY itm_code",
                    literal.c_str());
        return true;
    }

    CItemsLayout m_Layout{this};
};

// A table that numbers its rows: the code is proposed when a row is started.
class CTestCodes : public CKelmForm {
public:
    explicit CTestCodes(CKelmModule* module) : CKelmForm(module)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(1, 0x71000, "cod_id", ftText, fdtChar, 15, "_sCode", nullptr, nullptr, nullptr, ixUnique | 2);
        AddCol(0, 0x71000, "cod_name", ftText, fdtChar, 40, "_sName");
        AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
        AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
        ApplyRequestFlags(*this);
    }

    const char* ID() override { return "cod"; }
    const char* TableName() override { return "tst_codes"; }
    const char* Title() override { return "_sTest_Codes"; }

    bool OnRowAdd() override
    {
        SetNewID("cod_id", 0);
        return true;
    }
};

class CScreensApp : public CBasicApp {
public:
    CScreensApp() : CBasicApp("table_screens", "") {}

    bool Run() override
    {
        if (Flag("company")) return Company();
        CKelmModule module;
        CTestItems items(&module);
        CTestCodes codes(&module);
        CAuthServerFile servers(&module);
        std::string name = GetCGIValue("table");
        CKelmForm& table = name == "codes" ? static_cast<CKelmForm&>(codes)
                           : name == "auth" ? static_cast<CKelmForm&>(servers)
                                            : items;
        if (Flag("gridsave")) {
            items.AddThroughLayout();
        } else if (*GetCGIValue("select")) {
            table.SetMode(modeChoose);
            table.Select(GetCGIValue("select"));
        } else if (!table.Home()) {
            cgiouts("<p id=\"home\">home page</p>\n");
        }
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "table_screens.cgi"; }
    bool Authenticate() override { return true; }

private:
    bool Company()
    {
        CSysCompany* company = GetCompany();
        company->Set("cmp_ta_pw", "do-not-show-me");
        cgiouts("<p id=\"secret\">");
        company->DrawFieldData("cmp_ta_pw", false, false, nullptr);
        cgiouts("</p>");
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("table_screens", argc, argv))
        return cgi_exit;
    VarSet("cmpName", "Test Company");
    SetAtHome(Flag("home"));
    if (Flag("print")) CAppStatus::SetPrinting(true);
    if (Flag("download")) CAppStatus::SetDownloading("");

    CScreensApp app;
    return ServeTestPage(app, [](CMyDB&) {
        CSysParams params;
        params.CheckSQLTable();
        CSysLog log;
        log.CheckSQLTable();
        return true;
    });
}
