#pragma once
// The tasks manager of the customer relationship pages (the numbered module 36, "app=/36"): the
// customers' tasks (ent_c_act) listed by period, state, user, type and search text, one task's form
// (add, modify, delete), the signed-in user's due alerts, the task types table screen and the weekly
// task statistics.
//
//   MenuCRMTasks        the page of one request: the programs call it standalone, the calendar
//                       embedded (it lets the page process a task post and draws its own page).
//   CTaskManagerRender  the page object: the template variables of crm_taskmgr1.html (criteria and
//                       list), crm_taskmgr2.html (one task) and crm_taskmgr3.html (alerts), and the
//                       task table itself.
//   CTaskStatsRender    the statistics page over ent_crm2.html.
//   CTaskStatsGraph     the weekly chart of all and closed tasks.
//
// Screen state in the session: "call_cfg" (2 while the statistics are open), "call_step" (0 list,
// 1 form), "taskorg" (the task on the form, 0 a new one), "talert" (1 while the alerts are shown),
// "user_sel" (the user whose tasks a global-scope user lists, 0 all). User profile, section "CRMTM"
// when standalone: "dt1", "dt2", "done_sel" ("*" all, "-" open, "x" done), "type_sel" (a task type
// code or "*"), "user_sel", "_lSearch_for", "ent_sel" (a customer's record number) and "talert" (the
// day the alerts were last shown, "yyyy-mm-dd"; the main program's sign-in prompt reads it).
//
// Rights: a user without the privilege "p_gscope" lists, opens, changes and deletes only tasks
// whose act_user is himself, whatever the request names; any other task on the form is refused
// with "_sAccess_Denied" and nothing is written. A posted form is processed once (action number).
//
// Searches reach SQL only escaped: each form of the typed text (the 15-character exact key of
// "=code", the LIKE pattern, the task number) is derived from the raw text and escaped on its own;
// "type_sel" goes through the table's escaping filter, "user_sel" and "ent_sel" are numbers.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "charts.h"
#include "entactions.h"

#include "mydb.h"

#include "screens.h"

#include "datetime.h"
#include "decimal.h"
#include "options.h"

#include <map>
#include <memory>
#include <string>

class CHtml;

// Runs the tasks manager for one request. True when the request was answered (always for the
// standalone page; embedded, false when the page drew nothing and the caller draws its own).
bool MenuCRMTasks(bool standalone, bool embedded);

// ---- Statistics period (the CRM statistics pages share it) -------------------------------------------
// A period kept in the profile values "dt1" and "dt2": with `posted` both are taken from the request
// even when empty, otherwise each only when the request carries it; then completed and ordered
// (checkDatePeriodInput: an empty end is the current year's).
void ReadProfilePeriod(CMyDateTime& from, CMyDateTime& to, bool posted);
// The period of a statistics page: ReadProfilePeriod, posted when a form was submitted.
void ReadStatisticsPeriod(CMyDateTime& from, CMyDateTime& to);
// The first day a weekly chart covers: the from date, or 1 January of the to date's year when the two
// fall in different years (week numbers do not cross a new year).
CMyDateTime ChartPeriodStart(const CMyDateTime& from, const CMyDateTime& to);

// ---- CTaskManagerRender ------------------------------------------------------------------------------
class CTaskManagerRender : public CRenderVar, public CEntityAction {
public:
    // The period from the profile's "dt1" and "dt2", else the current year; the option lists are
    // filled; customer tasks of every customer; stale edits refused.
    CTaskManagerRender(bool standalone, bool embedded);
    ~CTaskManagerRender() override;

    // The page's variables (see the templates); false for any other name, which the template form
    // then draws as the task's field.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // The list criteria from the post and the profile (period, done state, user, type, search).
    void GetCriteriaFormData();
    // The task list (at most 50 rows unless printing) and the alerts list, into the page.
    void BrowseTasks();
    void BrowseAlerts();

    // True when the signed-in user may see and change the task: always with "p_gscope", otherwise
    // only his own tasks. A task that does not exist is not allowed.
    bool TaskAllowed(unsigned long task);
    bool GlobalScope() const { return m_bGlobalScope; }
    bool Standalone() const { return m_bStandalone; }
    bool Embedded() const { return m_bEmbedded; }
    void SetOwner(unsigned long customer) { m_nOwner = customer; }

    // A request or profile value that must be a record number: digits only, else 0.
    static unsigned long RecordNumberOf(const char* text);

    // The conditions of the list (without the search), as the list query gets them; for the tests
    // of the criteria and the bench.
    std::string ListConditions();

private:
    // Handlers of the variables' table.
    bool DrawRecordNumber(const char* name, bool doubleDollar, bool query);
    bool DrawNothing(const char* name, bool doubleDollar, bool query);
    bool DrawGoToRecord(const char* name, bool doubleDollar, bool query);
    bool DrawDelete(const char* name, bool doubleDollar, bool query);
    bool DrawCancel(const char* name, bool doubleDollar, bool query);
    bool DrawSave(const char* name, bool doubleDollar, bool query);
    bool DrawPeriodField(const char* name, bool doubleDollar, bool query);
    bool DrawTypeSelect(const char* name, bool doubleDollar, bool query);
    bool DrawDoneSelect(const char* name, bool doubleDollar, bool query);
    bool DrawUserSelect(const char* name, bool doubleDollar, bool query);
    bool DrawSearch(const char* name, bool doubleDollar, bool query);
    bool DrawSearchButton(const char* name, bool doubleDollar, bool query);
    bool DrawToolButtons(const char* name, bool doubleDollar, bool query);
    bool DrawTasks(const char* name, bool doubleDollar, bool query);

    void DrawDateField(const char* name, CMyDateTime& date);
    void DrawButtons(const char* name);
    std::string SearchCondition();
    std::string StateAndUserConditions();          // the done state and the user of the list
    // The due date of the page's last row among the tasks of the list's conditions and `filters`
    // (without the search); "" when fewer tasks than `limit` (or a NULL date) are there.
    std::string LastDueDateOfPage(const std::string& filters, unsigned limit);
    void ListRows(const char* titleKey, unsigned limit, bool alerts);
    void WriteTitleRow(CHtml& html);
    void WriteRow(CHtml& html);
    const std::string& UserName(long user);
    const std::string& TypeTitle(const std::string& type);
    const std::string& CustomerName(long customer);
    // The names of the customers of the tasks `where` and `filters` select, read ahead for CustomerName.
    void ReadCustomerNames(std::string where, const std::string& filters);
    CMyDB* LabelReader();

    COptions m_Users;
    COptions m_Types;
    COptions m_DoneStates;
    CMyDateTime m_From;
    CMyDateTime m_To;
    bool m_bStandalone;
    bool m_bEmbedded;
    bool m_bSearching = false;
    unsigned long m_nOwner = 0;           // the customer of the loaded task
    unsigned long m_nUser = 0;            // whose tasks are listed; 0 all
    bool m_bGlobalScope;
    std::string m_sSearch;                // the raw search text in force
    // Labels read once per page rather than once per row.
    std::map<long, std::string> m_UserNames;
    std::map<std::string, std::string> m_TypeTitles;
    std::map<long, std::string> m_CustomerNames;
    bool m_bUsersRead = false;
    bool m_bTypesRead = false;
    std::unique_ptr<CMyDB> m_pLabels;     // made on the first label read
};

// ---- CTaskStatsRender: the statistics page -------------------------------------------------------------
class CTaskStatsRender : public CRenderVar {
public:
    CTaskStatsRender();                   // the period of ReadStatisticsPeriod

    // "task_stats" (the chart), "dt1", "dt2" (date fields), "user_sel" (the users, the signed-in
    // user current); false for any other name.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // The page while the session's "call_cfg" is 2 ("_aBack" sets it to 0); true when it was shown.
    bool Run();

private:
    CMyDateTime m_From;
    CMyDateTime m_To;
};

// ---- CTaskStatsGraph: all and closed tasks per week ------------------------------------------------------
// Rows: act_dt, act_s_done. Amounts: open (all minus done, "#AAAAAA") and done ("#00AA00") stacked;
// counts: "_sTasks" (all) and "_sClosed" (done, as a share).
class CTaskStatsGraph : public CDocsGraph {
public:
    void onStart() override;
    void onRow(CMyDB& row) override;
    void onFinish() override;

    // The per-day figures gathered so far (day number to value).
    const DayAmounts& OpenAmounts() const { return m_OpenAmounts; }
    const DayAmounts& DoneAmounts() const { return m_DoneAmounts; }
    const DayCounts& AllCounts() const { return m_AllCounts; }
    const DayCounts& DoneCounts() const { return m_DoneCounts; }

private:
    DayAmounts m_OpenAmounts;
    DayAmounts m_DoneAmounts;
    DayCounts m_AllCounts;
    DayCounts m_DoneCounts;
};
