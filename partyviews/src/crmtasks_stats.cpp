// The tasks manager's statistics page: the period, the page and the weekly chart of all and closed
// tasks.

#include "crmtasks.h"

#include "templates.h"

#include "basicapp.h"
#include "controls.h"
#include "formfield.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <string>

// ---- The period ---------------------------------------------------------------------------------------------

void ReadProfilePeriod(CMyDateTime& from, CMyDateTime& to, bool posted)
{
    // On a posted form both names go through Export, otherwise through ExportIfSet. Either way the
    // dates are read back from UserProfile below, so the period comes from the profile and not
    // straight from the request.
    for (const char* name : {"dt1", "dt2"}) {
        if (posted)
            Export(UserProfile, name);
        else
            ExportIfSet(UserProfile, name);
    }
    from = UserProfile.Get("dt1");
    to = UserProfile.Get("dt2");
    checkDatePeriodInput(from, to);
}

void ReadStatisticsPeriod(CMyDateTime& from, CMyDateTime& to) { ReadProfilePeriod(from, to, FormDataSubmited()); }

// Keeps the chart inside one calendar year, the year of the end date. A period from 2023-11-10 to
// 2024-03-05 starts at 2024-01-01, while 2024-02-01 to 2024-03-05 keeps its own start.
CMyDateTime ChartPeriodStart(const CMyDateTime& from, const CMyDateTime& to)
{
    if (from.GetYear() == to.GetYear())
        return from;
    CMyDateTime start(0u);
    start.SetDate(to.GetYear(), 1, 1);
    return start;
}

// ---- CTaskStatsRender ----------------------------------------------------------------------------------------

CTaskStatsRender::CTaskStatsRender() { ReadStatisticsPeriod(m_From, m_To); }

bool CTaskStatsRender::Run()
{
    CBasicApp* app = GetApp();
    // Back resets call_cfg before it is tested, so the same request already fails the test below
    // and leaves the page.
    if (ButtonClicked("_aBack") || (app && app->ClickedBack()))
        Session.SetN("call_cfg", 0);
    if (!Session.IsEqual("call_cfg", "2"))
        return false;
    // The constructor has read the period too; reading it again gives RenderVar the dates as they
    // stand when the page is drawn.
    ReadStatisticsPeriod(m_From, m_To);
    CGenericForm form(this, "ent_crm2.html", false);
    form.DoForm();
    return true;
}

// Answers true for the variables it has drawn and false for names it does not handle, including
// all double-dollar ones.
bool CTaskStatsRender::RenderVar(const char* name, bool doubleDollar, bool query)
{
    (void)query;
    if (doubleDollar)
        return false;
    const std::string variable = name ? name : "";
    if (variable == "dt1" || variable == "dt2") {
        // The field works on the member itself through the pointer, so the control shows the same
        // date the chart uses.
        CFormField field(ftDate, 1, name, name, fdtDate, variable == "dt1" ? &m_From : &m_To, 10, 1,
                         kDispFlagsDefault);
        field.SetEnable(true);
        field.DrawControl();
        return true;
    }
    const unsigned long user = CTaskManagerRender::RecordNumberOf(ExportIfSet(Session, "user_sel"));
    if (variable == "user_sel") {
        COptions users;
        // The blank choice has the value 0, which the chart below takes as no restriction by user.
        users.Add("0", "");
        FillOptions(users,
                    "SELECT rfi, usr_name FROM sys_users WHERE (usr_hidden<>'1' OR usr_hidden IS NULL) AND "
                    "usr_disabled<>'1' ORDER BY usr_name");
        users.m_sSelected = PresentInCGI("user_sel") ? std::to_string(user) : std::to_string(CQuorinUser::m_nUserRFI);
        DropList("user_sel", "user_sel", &users, 10, dfSubmitOnChange);
        return true;
    }
    if (variable == "task_stats") {
        const CMyDateTime start = ChartPeriodStart(m_From, m_To);
        cgiouts("<br /><br />");
        // BETWEEN includes both end dates. The same start goes to doGraph, so the axis and the
        // rows begin together.
        std::string statement = std::string("SELECT act_dt, act_s_done FROM ent_c_act WHERE act_dt BETWEEN ") +
                                start.GetSQLDate() + " AND " + m_To.GetSQLDate();
        if (user != 0)
            statement += " AND act_user=" + std::to_string(user);
        CTaskStatsGraph graph;
        graph.initGraph();
        graph.doGraph("_sTasks", statement.c_str(), start);
        return true;
    }
    return false;
}

// ---- CTaskStatsGraph -----------------------------------------------------------------------------------------

void CTaskStatsGraph::onStart()
{
    // The counts are running totals, so anything left from an earlier run would be added to the
    // new one.
    m_OpenAmounts.clear();
    m_DoneAmounts.clear();
    m_AllCounts.clear();
    m_DoneCounts.clear();
}

void CTaskStatsGraph::onRow(CMyDB& row)
{
    CMyDateTime date(0u);
    date.SetDate(row.GetColValue(1), "yyyy-mm-dd");
    const uint32_t day = date;
    const long all = ++m_AllCounts[day];
    // The reference creates a zero entry for days without closed tasks, so both count maps hold
    // the same days.
    long& done = m_DoneCounts[day];
    if (*row.GetColValue(2) == '1')
        ++done;
    // The amounts are rewritten on every row, so the last row of a day leaves the final ones.
    // Three tasks with one closed end as 2 open and 1 done.
    m_OpenAmounts[day] = CDecimal(static_cast<double>(all - done), 0);
    m_DoneAmounts[day] = CDecimal(static_cast<double>(done), 0);
}

void CTaskStatsGraph::onFinish()
{
    pushSetColor("#AAAAAA");
    pushSetColor("#00AA00");
    pushCountSetTitle("_sTasks");
    pushSetFormat(0);
    pushCountSetTitle("_sClosed");
    pushSetFormat(1);
    // Both lists have the tasks series first and the closed one second, like the colours and
    // titles pushed above. The first series draws open amounts but carries the counts of all
    // tasks.
    addWeekly({&m_OpenAmounts, &m_DoneAmounts}, {&m_AllCounts, &m_DoneCounts});
}
