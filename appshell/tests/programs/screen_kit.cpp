// A CGI program that hosts the small screens of screenkit.h behind the road of a main program (sign-in
// through CLogin::LoginDefaults, in the customers area "C" whose module permissions are p_c_a,
// p_c_e and p_c_d). Run as a real process by the tests and served to the browser tests; the company
// database is one laid out by kelm-seed. Each request lays out the tables its screen uses; a request
// without "screen" (a link or a post of the page) continues the last screen with its parameters.
//
//   screen=managed  a CManagedForm "mgf" over the task types (ent_act_types): tpl=0 draws the
//                   record form's own edit screen instead of the template; browse=1 offers the list;
//                   init=<mode> the initial mode (110 by default); skipperms=1 sets the request
//                   variable "skipManagedPerms". Writes <p id="managed">.
//   screen=wizard   a wizard "kit" of three pages (10, 20, 30): skipfrom=<id>&skipto=<id> gives page
//                   skipfrom a skip-to page; refuse=<id> makes page id refuse Next and Finish; hide=<id>
//                   makes it refuse to show. Writes <p id="wizard">.
//   screen=attrs    the attributes of a customer of "kit_customers" (cust=<rfi>, 0 for a new one) in
//                   mode=<201|202|110>; "_aSave" stores the boxes (a new customer is added first).
//   screen=crit     the attribute criteria; check=<rfi>,<rfi>... writes, per customer, whether the
//                   criteria reject it, then the customers a query with them in its WHERE reads.
//   screen=task     the task form: prefix=<key prefix>, box=<label key> gives the check box; init=1
//                   prepares a task with letter=<c|s|r>, ent=<rfi>, descr=<text> (none when absent);
//                   save=1 then calls SaveAction; rfi=<n> loads a task to update ("_aUpdate_Task");
//                   host=1 is a host screen's own save (SaveActionItem). Writes <p id="task">.
//   screen=range    a date range over the caller's dates 2024-01-01 and 2024-01-31; writes them
//                   once the form has set them.
//   kitlang=1       the page in the language "PT.KT" (it takes the Portuguese calendar), whose one
//                   translation, of "_sTask_Description", holds an apostrophe, quotes and an ampersand
//                   (added to the resources on first use).

#include "appshell.h"
#include "screenkit.h"

#include "basicapp.h"
#include "kelmform.h"

#include "appcontext.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "datetime.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// A parameter of the screen. A request that names no screen (a link the screen built itself, such as
// a row of the managed list, or a post of its page) continues the last one with the parameters it
// had, kept in the session.
std::string Param(const char* name)
{
    const std::string key = std::string("kit.") + name;
    if (!PresentInCGI("screen"))
        return Session.Get(key.c_str());
    Session.Set(key.c_str(), GetCGIValue(name));
    return GetCGIValue(name);
}

bool Screen(const char* name) { return Param("screen") == name; }

// The template of the managed form and of the wizard pages, written into the includes folder.
void WriteTemplate(const char* name, const char* text)
{
    const std::string path = DirPath((std::string("www/includes/") + name).c_str());
    if (FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs(text, file);
        std::fclose(file);
    }
}

// ---- screen=managed -----------------------------------------------------------------------------------------
void ManagedScreen()
{
    CActionTypes types;
    if (!types.CheckSQLTable())
        return;
    WriteTemplate("kit_managed.html", "<div id=\"record\"><p>$$aty_id $aty_id</p><p>$$aty_title $aty_title</p></div>\n");
    const long initial = std::atol(Param("init").c_str());
    const char* file = Param("tpl") == "0" ? "" : "kit_managed.html";
    CManagedForm form("mgf", file, &types, nullptr, initial != 0 ? static_cast<modeType>(initial) : modeDetails);
    form.HasBrowseRecords(Param("browse") == "1");
    VarSetBool("skipManagedPerms", GetCGILong("skipperms") != 0);
    const bool answer = form.ManageForm(false);
    cgiout("<p id=\"managed\">answer=%d mode=%d rfi=%lu</p>", answer ? 1 : 0, static_cast<int>(form.menuMode()),
           form.GetRFI());
}

// ---- screen=wizard ------------------------------------------------------------------------------------------
class CKitPage : public CWizardPageRender {
public:
    CKitPage(CWizardManager& wizard, int id, const char* title) : CWizardPageRender(wizard)
    {
        m_nID = id;
        m_sTitle = title;
        m_sTemplate = "kit_wizard.html";
        if (GetCGILong("skipfrom") == id)
            SkipToPageID(static_cast<int>(GetCGILong("skipto")));
    }
    bool OnInitializePage() override { return GetCGILong("hide") != ID(); }
    bool OnWizardNext() override { return GetCGILong("refuse") != ID(); }
    bool OnWizardFinish() override { return GetCGILong("refuse") != ID(); }
};

void WizardScreen()
{
    WriteTemplate("kit_wizard.html", "<p id=\"wizpage\">$title $pageID</p>\n");
    CWizardManager wizard("kit");
    CKitPage first(wizard, 10, "First");
    CKitPage second(wizard, 20, "Second");
    CKitPage third(wizard, 30, "Third");
    const bool finished = wizard.HandleWizardPages(static_cast<int>(GetCGILong("jump")));
    cgiout("<p id=\"wizard\">finished=%d index=%d</p>", finished ? 1 : 0, wizard.GetCurrentIndex());
}

// ---- screen=attrs and screen=crit ---------------------------------------------------------------------------
class CKitCustomer : public CKelmForm {
public:
    CKitCustomer() : CKelmForm(nullptr)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
        AddCol(0, 0, "kcu_name", ftText, fdtChar, 40, "_sName");
        SetEntity(etCustomer);
    }
    const char* ID() override { return "kcu"; }
    const char* TableName() override { return "kit_customers"; }
};

void AttrsScreen()
{
    CKitCustomer customer;
    CRecordAttributes table(etCustomer, 0, 0);
    if (!customer.CheckSQLTable() || !table.CheckSQLTable())
        return;
    const modeType mode = static_cast<modeType>(GetCGILong("mode"));
    const unsigned long id = static_cast<unsigned long>(GetCGILong("cust"));
    if (id != 0)
        customer.RowLoad(id);
    if (ButtonClicked("_aSave")) {
        if (id == 0 && !(customer.RowAdd() && customer.Set("kcu_name", "New") && customer.RowSave()))
            return;
        CAttrs attrs(customer);
        cgiout("<p id=\"stored\">%d</p>", attrs.ListSaveData(mode) ? 1 : 0);
        return;
    }
    CAttrs attrs(customer);
    attrs.GetRows(mode);
    cgiouts("<div id=\"attrs\">");
    attrs.ListEdit(mode, static_cast<int>(GetCGILong("part")));
    cgiouts("</div>");
}

void CriteriaScreen()
{
    CKitCustomer customer;
    CRecordAttributes table(etCustomer, 0, 0);
    if (!customer.CheckSQLTable() || !table.CheckSQLTable())
        return;
    CSelAttrs criteria(customer);
    criteria.ListSaveData(modeChoose);
    std::stringstream ids(GetCGIValue("check"));
    std::string id;
    std::string checked = "0";
    cgiouts("<p id=\"rejected\">");
    while (std::getline(ids, id, ',')) {
        customer.RowLoad(static_cast<unsigned long>(std::atol(id.c_str())));
        cgiout("%s=%d;", id.c_str(), criteria.Rejected() ? 1 : 0);
        checked += "," + std::to_string(std::atol(id.c_str()));
    }
    cgiouts("</p>");
    // The checked records a list with the conditions in its WHERE reads.
    const std::string condition = criteria.SqlCondition("kit_customers.rfi");
    CMyDB db;
    cgiouts("<p id=\"passed\">");
    if (db.Open("SELECT rfi FROM kit_customers WHERE rfi IN (%s)%s%s ORDER BY rfi", checked.c_str(),
                condition.empty() ? "" : " AND ", condition.c_str())) {
        while (db.Fetch())
            cgiout("%s;", db.GetColValue(1));
        db.Close();
    }
    cgiouts("</p>");
    criteria.GetRows(modeChoose);
    cgiouts("<div id=\"criteria\">");
    criteria.ListEdit(modeChoose);
    cgiouts("</div>");
}

// ---- screen=task --------------------------------------------------------------------------------------------
void TaskScreen()
{
    CActionTypes types;
    CActionItemForm task(Param("prefix").c_str());
    if (!types.CheckSQLTable() || !task.CheckSQLTable())
        return;
    const std::string box = Param("box");
    if (!box.empty())
        task.AddActionCheckbox(box.c_str());
    bool saved = false;
    if (GetCGILong("init") != 0) {
        const std::string descr = GetCGIValue("descr");
        const auto letter = static_cast<EntTypeEnum>(*GetCGIValue("letter"));
        task.InitDefaults(letter, static_cast<unsigned long>(GetCGILong("ent")), "",
                          PresentInCGI("descr") ? descr.c_str() : nullptr, 0, 0, 0);
        if (GetCGILong("save") != 0)
            saved = task.SaveAction();
    } else if (GetCGILong("rfi") != 0) {
        if (!task.RowLoad(static_cast<unsigned long>(GetCGILong("rfi"))) || !task.RowModifyLoaded())
            return;
        task.SetMode(modeModify);
        if (ButtonClicked("_aUpdate_Task"))
            saved = task.SaveActionItem();
    } else if (GetCGILong("host") != 0) {
        saved = task.SaveActionItem();
    } else {
        saved = task.HandleControl();
    }
    cgiout("<p id=\"task\">saved=%d</p>", saved ? 1 : 0);
    task.DoForm();
}

// ---- screen=range -------------------------------------------------------------------------------------------
void RangeScreen()
{
    CMyDateTime from, to;
    from.SetDate(2024, 1, 1);
    to.SetDate(2024, 1, 31);
    CDateRangeForm range(from, to);
    cgiout("<p id=\"dates\">%s %s</p>", from.GetY4MD(), to.GetY4MD());
    range.DoForm();
}

const char* const kKitDescription = "Task's \"description\" & more";

void UseKitLanguage()
{
    CMyDB* strings = GetStringsDB();
    if (!strings)
        return;
    SetLangID("PT.KT");
    if (!strings->ExistAny("%s WHERE res_lang='PT.KT' AND res_rid='Task_Description'", GetResourcesTable()))
        // Void: a failure is in the error list, which the page shows, and the text then misses from it.
        (void)strings->Execute("INSERT INTO %s (res_lang, res_rid, res_data) VALUES ('PT.KT', 'Task_Description', '%s')",
                               GetResourcesTable(), strings->EscapeSQLString(kKitDescription).c_str());
}

class CScreenKitHost : public CBasicApp {
public:
    CScreenKitHost() : CBasicApp("kit", "Screen kit") {}

    bool Run() override
    {
        Frame.SetAreaCode("C");
        Frame.SetEntType(etCustomer);
        if (Param("kitlang") == "1")
            UseKitLanguage();
        if (Screen("managed"))
            ManagedScreen();
        else if (Screen("wizard"))
            WizardScreen();
        else if (Screen("attrs"))
            AttrsScreen();
        else if (Screen("crit"))
            CriteriaScreen();
        else if (Screen("task"))
            TaskScreen();
        else if (Screen("range"))
            RangeScreen();
        return true;
    }
    unsigned AppNumber() override { return 1010; }
    const char* DefaultTitle() override { return "_sTest_Program"; }
    const char* ScriptName() override { return "screen_kit.cgi"; }
    bool Authenticate() override { return CLogin::LoginDefaults(); }
};

}  // namespace

int main(int argc, char** argv)
{
    return RunLibApp<CScreenKitHost>("kit", argc, argv);
}
