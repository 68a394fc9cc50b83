// The tasks manager page: MenuCRMTasks (one request) and the page object's template variables.

#include "crmtasks.h"

#include "templates.h"
#include "topmenu.h"

#include "basicapp.h"
#include "controls.h"
#include "formfield.h"
#include "kelmmodule.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// AddTopMenu prints this number after "app=/", so its links begin "app=/36" and their remaining
// arguments are read again by MenuCRMTasks.
constexpr unsigned kModule = 36;

// The task of the form: a posted "taskorg" (a number, else 0) is kept in the session.
unsigned long TakeTaskOrg()
{
    // Without the argument the session keeps the task of an earlier request, which is how a later
    // save knows its task. "57" stores 57, while "12a" stores 0 and so clears the task.
    if (PresentInCGI("taskorg"))
        Session.SetN("taskorg", static_cast<long>(CTaskManagerRender::RecordNumberOf(GetCGIValue("taskorg"))));
    return Session.GetN("taskorg");
}

// Step 1 is the form and step 0 the list. MenuCRMTasks reads the step again after ShowTaskForm, so
// this call is enough to bring up the list in the same request.
void ToList() { Session.SetN("call_step", 0); }

// A post of the task form (save, delete, cancel). True when the form is done with and the list
// follows; false when the form stays.
bool ProcessTaskForm(CTaskManagerRender& page, bool cancel, bool remove)
{
    page.OnHome();
    // A cancel closes the action before the mode and the rights are looked at, as no row is read
    // or written.
    if (cancel) {
        Session.SetActionDone();
        return true;
    }
    const unsigned long task = Session.GetN("taskorg");
    bool saved = false;
    // The order matters in both modes: the row is first put into its add or modify state, then the
    // posted values are laid over it, then RowSave writes them. A failure at any step skips those
    // after it.
    if (page.GetMode() == modeAdd) {
        saved = page.RowAdd();
        if (saved) {
            page.GetFormData();
            saved = page.RowSave();
        }
    } else if (page.GetMode() == modeModify) {
        // The number in the session may have come directly from this request's own "taskorg", so
        // having shown the form earlier proves nothing about this task. It is checked again before
        // the row is changed or deleted.
        if (!page.TaskAllowed(task)) {
            TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
            return false;
        }
        if (remove) {
            page.SetCheckWhere(true);
            // A deletion counts as done only when RowSave succeeds after RowDelete; a refused
            // RowDelete never gets that far.
            saved = page.RowDelete(task) && page.RowSave();
        } else {
            saved = page.RowLoad(task) && page.RowModifyLoaded();
            if (saved) {
                page.GetFormData();
                saved = page.RowSave();
            }
        }
    } else {
        return false;
    }
    if (!saved) {
        TrackError(errInvalidInput, "%s", "");
        return false;
    }
    // Only success and cancel close the action. After a failure it stays pending, and since
    // MenuCRMTasks handles a post only while one is pending, the corrected form can be posted
    // again.
    Session.SetActionDone();
    return true;
}

// The form step: the task "taskorg" (modify) or a new one (add), then the template.
void ShowTaskForm(CTaskManagerRender& page)
{
    // The session's task alone decides between the two branches: 0 gives an empty new task, any
    // other number the stored one.
    const unsigned long task = Session.GetN("taskorg");
    if (task != 0) {
        // A refused task draws no form. The step goes back to 0, and MenuCRMTasks, seeing that,
        // goes on to the list below the error.
        if (!page.TaskAllowed(task)) {
            TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
            ToList();
            return;
        }
        page.RowLoad(task);
        page.SetMode(modeModify, true);
        // The owner is read out of the row, so this has to follow RowLoad.
        page.SetOwner(static_cast<unsigned long>(page.GetInt("act_ent")));
    } else {
        page.SetMode(modeAdd, true);
        // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
        (void)page.RowAdd();
        page.LoadFieldOptions();
    }
    // When the form comes back after a refused save, the values the user typed replace those just
    // loaded, so the typing is not lost.
    if (FormDataSubmited())
        page.GetFormData();
    page.SetRequired("act_descr", true);
    CGenericForm form(&page, &page, "crm_taskmgr2.html", false);
    form.DoForm();
    page.RenderRecTimeStamp();
    CAppStatus::SetFocusField("act_descr", false);
}

void AddTopMenu(bool alerts)
{
    // One item switches between the two lists and names the one not on show. Both links carry
    // "taskorg" as 0: its mere presence makes MenuCRMTasks set call_cfg to 0, so they also lead
    // out of the statistics.
    if (alerts)
        TopMenu.AddMenuItem("_sTasks", BuildQueryLine("app=/%u&call_step=0&talert=0&taskorg=%ld", kModule, 0L));
    else
        TopMenu.AddMenuItem("_sAlerts", BuildQueryLine("app=/%u&call_step=0&talert=1&taskorg=%ld", kModule, 0L));
    CActionTypes types;
    TopMenu.AddMenu(&types);
    // This link leaves "taskorg" out on purpose of the same rule: with it, call_cfg would be set
    // to 0 and the 2 given here would not be read.
    TopMenu.AddMenuItem("_sStatistics", BuildQueryLine("app=/%u&call_step=0&talert=0&call_cfg=2", kModule),
                        Session.IsEqual("call_cfg", "2"));
    if (CBasicApp* app = GetApp())
        app->SetTopMenu(&TopMenu);
}

}  // namespace

// ---- MenuCRMTasks -------------------------------------------------------------------------------------------

bool MenuCRMTasks(bool standalone, bool embedded)
{
    // A request passes the statistics, the action types, the clicked button, the form and the list
    // in that order, and the first stage that completes it returns true. False is returned only to
    // an embedding page when no form is open, so the list is not drawn there.
    if (standalone)
        UserProfile.SetSection("CRMTM");
    CTaskManagerRender page(standalone, embedded);

    // The result is not needed here; the call is made for the session, from which ProcessTaskForm
    // and ShowTaskForm read the task.
    TakeTaskOrg();
    // Opening the module afresh or naming a task leads to the lists. Otherwise call_cfg lasts in
    // the session, so the statistics stay on through requests that do not mention it. If their Run
    // returns false, the lists follow after all.
    if ((AtHome() && !PresentInCGI("call_cfg")) || PresentInCGI("taskorg")) {
        Session.SetN("call_cfg", 0);
    } else {
        ExportIfSet(Session, "call_cfg");
        if (Session.IsEqual("call_cfg", "2")) {
            CTaskStatsRender stats;
            if (stats.Run())
                return true;
        }
    }

    {
        // The inner block ends the lives of both objects before the tasks page goes on. They go in
        // reverse order, so the types, which were given the module's address, are destroyed before
        // it.
        CKelmModule module;
        CActionTypes types(&module);
        if (module.RunApp(false))
            return true;
    }

    ExportIfSet(Session, "call_step");
    // The place of this block between the two exports matters: at home the step is 0 even if the
    // request brought another, while a "talert" in the request is read afterwards and wins over
    // the reset.
    if (AtHome()) {
        Session.SetN("call_step", 0);
        Session.SetN("talert", 0);
    }
    ExportIfSet(Session, "talert");

    CBasicApp* app = GetApp();
    // Cancel outranks delete: if both appear clicked, remove is false. Without an application
    // object there is no cancel, save or back.
    const bool cancel = app && app->ClickedCancel();
    const bool remove = !cancel && ButtonClicked("_aDelete");
    // Clearing the task sends ShowTaskForm into its add branch, and clearing the alerts flag makes
    // the task list the one to return to. No pending action is needed for this button.
    if (ButtonClicked("_aNew_Task")) {
        Session.SetN("call_step", 1);
        Session.SetN("taskorg", 0);
        Session.SetN("talert", 0);
        page.SetMode(modeAdd, true);
    } else if ((cancel || remove || (app && (app->ClickedSave() || app->ClickedBack()))) &&
               Session.IsActionPending()) {
        // This point is reached only with an action pending, so posting a finished form a second
        // time does not save it twice. Step 1 means that the post belongs to the task form.
        if (Session.GetN("call_step") == 1) {
            if (ProcessTaskForm(page, cancel, remove))
                ToList();
        } else if (!standalone) {
            // Outside the form, a page that is not standalone just stores the criteria and ends
            // the request; a standalone one closes the action and goes on to its list.
            Session.SetN("call_cfg", 0);
            page.GetCriteriaFormData();
            return true;
        } else {
            Session.SetActionDone();
        }
    }

    // The style is written ahead of both the form and the lists, so it serves either. It affects
    // display only; which task may be opened is decided by TaskAllowed.
    if (!page.GlobalScope())
        cgiouts("<style>tr.user {display:none}\n</style>");

    if (Session.GetN("call_step") == 1) {
        ShowTaskForm(page);
        // The step is read a second time because ShowTaskForm sets it to 0 when it refuses the
        // task.
        if (Session.GetN("call_step") == 1)
            return true;
    }

    if (embedded)
        return false;
    const bool alerts = Session.IsSet("talert");
    if (!CAppStatus::IsPrinting()) {
        Session.Set("sapp", "");
        AddTopMenu(alerts);
    }
    // The mode has to be set before the criteria are read: GetCriteriaFormData changes it to
    // modeSearch when there is a search text, and the other order would undo that.
    page.SetMode(modeChoose, true);
    page.GetCriteriaFormData();
    CGenericForm form(&page, &page, alerts ? "crm_taskmgr3.html" : "crm_taskmgr1.html", false);
    form.DoForm();
    // Today's date is stored in the profile once the alerts have been drawn. It shares its name
    // with the session's "talert", which is a flag for the list on show.
    if (alerts)
        UserProfile.Set("talert", CMyDateTime().GetY4MD());
    return true;
}

// ---- CTaskManagerRender ---------------------------------------------------------------------------------------

CTaskManagerRender::CTaskManagerRender(bool standalone, bool embedded)
    : m_bStandalone(standalone),
      m_bEmbedded(embedded),
      m_bGlobalScope(IsUserAllowed("p_gscope") != 0)
{
    SetEntRFI(etCustomer, 0);
    ActivateRecTimeStampCheck();
    // The task's customer is chosen on the form.
    SetDispFlag("act_ent", kDispFlagsDefaultList, 0);
    m_From = UserProfile.Get("dt1");
    m_To = UserProfile.Get("dt2");
    checkDatePeriodInput(m_From, m_To);

    if (m_bGlobalScope) {
        // The user list is filled only for global scope; for others it stays empty and
        // DrawUserSelect draws nothing.
        if (!Session.IsSet("talert"))
            m_Users.Add("*", "_sAll");
        // The extra NULL test is needed because in SQL a NULL compared with '1' is not true, so
        // users whose hidden flag was never set would drop out of the list.
        FillOptions(m_Users,
                    "SELECT rfi, usr_name FROM sys_users WHERE (usr_hidden<>'1' OR usr_hidden IS NULL) AND "
                    "usr_disabled<>'1' ORDER BY usr_name");
    }
    m_Users.m_sSelected = UserProfile.Get("user_sel");
    m_Types.Add("*", "_sAll");
    CActionTypeHelper types(m_Types, true, "", "aty_id");
    m_Types.m_sSelected = UserProfile.Get("type_sel");
    ActionStatusChooseHelper states(m_DoneStates);
    m_DoneStates.m_sSelected = UserProfile.Get("done_sel");
}

CTaskManagerRender::~CTaskManagerRender() = default;

// Both the form and its post pass through here. Task 0 and a missing connection count as refusals;
// with global scope it is enough that the task exists, otherwise it must also be the user's own.
bool CTaskManagerRender::TaskAllowed(unsigned long task)
{
    if (task == 0)
        return false;
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    if (m_bGlobalScope)
        return db->ExistAny("ent_c_act WHERE rfi=%lu", task);
    return db->ExistAny("ent_c_act WHERE rfi=%lu AND act_user=%lu", task, CQuorinUser::m_nUserRFI);
}

void CTaskManagerRender::DrawDateField(const char* name, CMyDateTime& date)
{
    CFormField field(ftDate, 1, name, name, fdtDate, &date, 10, 1, kDispFlagsDefault);
    field.SetEnable(true);
    field.DrawControl();
}

void CTaskManagerRender::DrawButtons(const char* name)
{
    const unsigned long sid = Session.GetSID();
    // The template variable "_aUpdate" yields three buttons, "printbtn" only the last two.
    if (std::strcmp(name, "_aUpdate") == 0) {
        DrawControl("_aUpdate", "update.png");
        cgiouts("&nbsp;");
    }
    DrawControlHandled("_aPrint", "print.png", "onclick", "qvPrint", BuildQueryLine("print=%lu", sid));
    DrawControlHandled("_aPDF", "pdf.png", "onclick", "qvPDF", BuildQueryLine("print=%lu&pdf=1", sid));
}

bool CTaskManagerRender::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CTaskManagerRender;
    // The table is built once for all page objects. Variables that share a handler are told apart
    // by the name passed to it, as with dt1 and dt2. Each handler returns true even if it draws
    // nothing, so an absent button still counts as an answered variable.
    static const CVarHandlers<Self> kVariables = {
        {"rfi", &Self::DrawRecordNumber},
        {"halrt", &Self::DrawNothing},
        {"go_to_rec", &Self::DrawGoToRecord},
        {"delete", &Self::DrawDelete},
        {"cancel", &Self::DrawCancel},
        {"save", &Self::DrawSave},
        {"dt1", &Self::DrawPeriodField},
        {"dt2", &Self::DrawPeriodField},
        {"type_sel", &Self::DrawTypeSelect},
        {"done_sel", &Self::DrawDoneSelect},
        {"user_sel", &Self::DrawUserSelect},
        {"search", &Self::DrawSearch},
        {"searchbtn", &Self::DrawSearchButton},
        {"searchany", &Self::DrawSearchButton},
        {"new", &Self::DrawSearchButton},
        {"printbtn", &Self::DrawToolButtons},
        {"_aUpdate", &Self::DrawToolButtons},
        {"tasks", &Self::DrawTasks},
    };
    // Labels are the task's fields' own.
    if (doubleDollar)
        return false;
    bool drawn = false;
    return kVariables.Render(*this, name, doubleDollar, query, drawn) && drawn;
}

bool CTaskManagerRender::DrawRecordNumber(const char*, bool, bool)
{
    // A row being added is shown as new instead of by number.
    if (GetMode() == modeAdd)
        cgiout("(%s)", Text("_sNew"));
    else
        cgiout("%ld", GetInt("rfi"));
    return true;
}

bool CTaskManagerRender::DrawNothing(const char*, bool, bool) { return true; }

bool CTaskManagerRender::DrawGoToRecord(const char*, bool, bool)
{
    gotoCustomerLink('c', static_cast<unsigned long>(GetInt("act_ent")), "gotoent");
    // The link to the customer is visible only while one is chosen. The script ends by calling its
    // own handler, so the link is right on loading and not just after the first change.
    CAppStatus::AddToOnLoadAddIns("$('act_ent').onchange=function(){$('gotoent').style.visibility= "
                                  "(this.value!=0) ? 'visible' : 'hidden'};$('act_ent').onchange()");
    return true;
}

bool CTaskManagerRender::DrawDelete(const char*, bool, bool)
{
    // The button needs a stored row, so it is absent while adding, and also when RowCanDelete
    // refuses.
    if (GetMode() == modeModify && RowCanDelete()) {
        const std::string message =
            std::string(Text("_sDelete")) + " " + Text(TitleSingular()) + ". " + Text("_sYou_will_loose_data");
        // The message sits in a quoted script string inside an HTML attribute, so a quote in a
        // translated text has to be escaped for both.
        const std::string script = "return cfmAction(this,event,'" + ScriptStringInAttribute(message.c_str()) + "')";
        DrawControlHandled("_aDelete", "delete.png", "onclick", nullptr, nullptr, script.c_str());
    }
    return true;
}

bool CTaskManagerRender::DrawCancel(const char*, bool, bool)
{
    DrawControlHandled("_aCancel", "cancel.png", "onclick", "OnCancel", "");
    return true;
}

bool CTaskManagerRender::DrawSave(const char*, bool, bool)
{
    DrawControl("_aSave", "save.png");
    return true;
}

// dt1 is the period's first day, dt2 its last.
bool CTaskManagerRender::DrawPeriodField(const char* name, bool, bool)
{
    // The third character decides: "dt1" has '1' there, and anything else takes the last day. This
    // relies on the table sending only dt1 and dt2 here.
    DrawDateField(name, name[2] == '1' ? m_From : m_To);
    return true;
}

bool CTaskManagerRender::DrawTypeSelect(const char*, bool, bool)
{
    DropList("type_sel", "type_sel", &m_Types, 10, dfSubmitOnChange);
    return true;
}

bool CTaskManagerRender::DrawDoneSelect(const char*, bool, bool)
{
    cgiout("%s&nbsp;", Text("_sTask_Completed"));
    DropList("done_sel", "done_sel", &m_DoneStates, 10, dfSubmitOnChange);
    return true;
}

// Only a user who sees everyone's tasks chooses whose to list.
bool CTaskManagerRender::DrawUserSelect(const char*, bool, bool)
{
    if (m_bGlobalScope) {
        m_Users.m_sSelected = ExportIfSet(Session, "user_sel", &UserProfile);
        DropList("user_sel", "user_sel", &m_Users, 10, dfSubmitOnChange);
    }
    return true;
}

bool CTaskManagerRender::DrawSearch(const char*, bool, bool)
{
    // The field shows the text that GetCriteriaFormData keeps in the profile, so a search stays
    // visible until it is changed.
    cgiInput(ftText, "InpEd", "search", "search", true, 0, 40, 40, UserProfile.Get("_lSearch_for"),
             "onkeypress=\"return okp(this,event)\"", nullptr);
    CAppStatus::SetFocusField("search", false);
    return true;
}

// searchbtn searches, searchany lists every task, new opens an empty one.
bool CTaskManagerRender::DrawSearchButton(const char* name, bool, bool)
{
    // The view makes == compare the characters; on plain char pointers it would compare addresses.
    const std::string_view variable = name;
    DrawControl(variable == "searchbtn" ? "_aSearch" : variable == "searchany" ? "_aAll_Tasks" : "_aNew_Task");
    return true;
}

bool CTaskManagerRender::DrawToolButtons(const char* name, bool, bool)
{
    DrawButtons(name);
    return true;
}

bool CTaskManagerRender::DrawTasks(const char*, bool, bool)
{
    DivBegin("outbound");
    // The same flag picked the template in MenuCRMTasks, so the rows match the page around them.
    if (Session.IsSet("talert"))
        BrowseAlerts();
    else
        BrowseTasks();
    DivEnd();
    return true;
}
