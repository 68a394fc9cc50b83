// A CGI program hosting a template page, run as a real process by the tests and served to the browser
// test. Every request continues the session named by "sid" (with its cookie). The program writes its
// templates into the installation's temporary folder and seeds its record "tpl_items" 1 ("W-1",
// "Widget <b>") on first use.
//
//   screen=page     the top menu with the handled item "_aSave"; the record form of item 1 through a
//                   template and a hook; a criteria form; the report chooser drawing five reports as
//                   radio buttons in two halves (its choice kept as the profile default "_lReport");
//                   three record links. A posted form is echoed in a paragraph "posted".
//   screen=missing  a template form whose file does not exist.

#include "templates.h"
#include "topmenu.h"

#include "basicapp.h"
#include "doctypes.h"
#include "kelmform.h"
#include "kelmmodule.h"
#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include "test_page_host.h"

#include <cstdio>
#include <string>

namespace {

const char* const kRecordTemplate =
    "<div id=\"record\">//# the record of the page\n"
    "<p id=\"name\">$$itm_name: $itm_name</p>\n"
    "<p id=\"code\">$$itm_code: $itm_code</p>\n"
    "<!--/*-->\n"
    "<p id=\"skipped\">never shown</p>\n"
    "<!--*/-->\n"
    "<p id=\"hook\">$greeting{dear user}</p>\n"
    "<p id=\"plain\">$nocolumn</p>\n"
    "</div>\n";

const char* const kCriteriaTemplate =
    "<p id=\"criteria\">$$_sFrom $$crit_cust $crit_cust [$nofield]</p>\n";

class CTplItems : public CKelmForm {
public:
    explicit CTplItems(CKelmModule* module) : CKelmForm(module)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(1, 0, "itm_code", ftText, fdtChar, 12, "_sCode");
        AddCol(1, 0, "itm_name", ftText, fdtChar, 40, "_sName");
    }
    const char* ID() override { return "itm"; }
    const char* TableName() override { return "tpl_items"; }
};

// The page's own variables: "greeting ..." greets the braced words.
class CPageHook : public CRenderVar {
public:
    bool RenderVar(const char* name, bool, bool) override
    {
        const std::string text = name;
        if (text.compare(0, 8, "greeting") != 0)
            return false;
        cgiouts("Hello,");
        EscapeHTML(text.substr(8).c_str());
        return true;
    }
    void OnDisplayForm() override { cgiouts("<p id=\"ondisplay\">shown</p>\n"); }
};

class CPageCriteria : public CCriteriaForm {
public:
    explicit CPageCriteria(std::string path) : m_sPath(std::move(path))
    {
        FormAddField2("_sCustomer", ftText, m_sCustomer, fdtChar, sizeof m_sCustomer, 0x31000, "crit_cust");
        EnableFormFields();
        GetFormData();
    }
    const char* _GetFileName() override { return m_sPath.c_str(); }
    const char* Customer() const { return m_sCustomer; }

private:
    std::string m_sPath;
    char m_sCustomer[31] = "";
};

// The chooser of the page draws the report kinds as radio buttons, the chosen one checked.
class CPageChooser : public CReportChooser {
public:
    explicit CPageChooser(CReports& reports) : m_Reports(reports) {}
    void DrawRadioButtons() override
    {
        CFormField* field = GetField("_lReport");
        m_Reports.m_sSelected = field ? field->GetString() : "";
        CHtml html;
        CReportTypeSelector selector(&html, m_Reports);
        html.TableBegin("DocRadioOut");
        html.RowBegin();
        html.CellBeginL(1, "DocRadioOut1", 1, 50);
        selector.DrawControl(1);
        html.CellEnd();
        html.CellBeginL(1, "DocRadioOut2");
        selector.DrawControl(2);
        html.CellEnd();
        html.RowEnd();
        html.TableEnd();
    }

private:
    CReports& m_Reports;
};

std::string WriteTemplate(const char* name, const char* text)
{
    const std::string path = DirPath(dirTemp, name);
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fputs(text, file);
        std::fclose(file);
    }
    return path;
}

class CTemplatePage : public CBasicApp {
public:
    CTemplatePage() : CBasicApp("template_page", "") {}
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTemplate_Page"; }
    const char* ScriptName() override { return "template_page.cgi"; }
    bool Authenticate() override { return true; }

    bool Run() override
    {
        CKelmModule module;
        CTplItems items(&module);
        CDocumentSeries series(&module);   // the chooser's series
        CSysParams parameters(&module);
        if (!module.CheckSQLTables() || !Seed())
            return false;
        if (std::string(GetCGIValue("screen")) == "missing") {
            CGenericForm missing("no-such-template.html", false);
            missing.DoForm();
            return true;
        }
        return Page(items);
    }

private:
    // The record of the page, once. The chooser lists the series of doc_series: the table is enough.
    bool Seed()
    {
        CMyDB* db = GetDatabase();
        return db->ExistAny("tpl_items WHERE rfi=1") ||
               db->Execute("INSERT INTO tpl_items (rfi, itm_code, itm_name) VALUES (1, 'W-1', 'Widget <b>')");
    }

    bool Page(CTplItems& items)
    {
        cgiHiddenInput("screen", "page");
        TopMenu.AddHandled("_aSave", "", false);
        SetTopMenu(&TopMenu);

        CReports reports("Report");
        reports.AddReport(11, "_sSales", 1, 0, 0);
        reports.AddReport(12, "_sPurchases", 0, 1, 0);
        reports.AddReport(13, "_sStock", 1, 0, 2);
        reports.AddReport(14, "_sMargins", 0, 0, 1);
        reports.AddReport(15, "Totals <b>", 1, 1, 1);
        CPageChooser chooser(reports);
        CPageCriteria criteria(WriteTemplate("tpl-criteria.html", kCriteriaTemplate));
        if (FormDataSubmited()) {
            chooser.StoreDefaults();
            const std::string save = GetCGIValue("aSave");
            const std::string report = GetCGIValue("lReport");
            cgiout("<p id=\"posted\">aSave=%s;lReport=%s;crit_cust=", save.c_str(), report.c_str());
            EscapeHTML(criteria.Customer());
            cgiouts("</p>\n");
        }

        items.RowLoad(1UL);
        CPageHook hook;
        CGenericForm record(&hook, &items, WriteTemplate("tpl-record.html", kRecordTemplate).c_str(), true);
        record.SetEditable(false);
        record.DoForm();

        criteria.DoForm();
        chooser.DoForm();
        // The report's script hands the choice to the page's criteria.
        CAppStatus::AddClientScript("#function CheckSelection(code, f1, f2, f3) {"
                                    " document.getElementById('chosen').innerHTML = code + ':' + f1 + f2 + f3; }");
        cgiouts("<p id=\"chosen\"></p>\n");

        cgiouts("<p id=\"links\">");
        gotoCustomerLink('c', 5, "lnk_c");
        gotoCustomerLink('n', 7);
        gotoCustomerLink('t', 9);
        gotoCustomerLink('c', 0);
        cgiouts("</p>\n");
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (!StartTestProgram("template_page", argc, argv))
        return cgi_exit;
    VarSet("menuMain", "template_page.cgi");
    Frame.SetEntType(etCustomer);
    CTemplatePage app;
    return ServeTestPage(app);
}
