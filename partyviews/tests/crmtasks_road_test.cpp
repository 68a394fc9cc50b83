// The tasks manager through its host program (programs/tasks_host.cpp) behind the request road: who
// sees and changes which tasks, the period, the search and the notes of the list, the form's posts,
// the alerts and the weekly statistics, over the real database.

#include "tasks_host_fixture.h"

#include "test_cgi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the task manager by comparing what its pages list with the rows stored in the database.
// Tests create tasks through Task(), which returns the new row's rfi, then send requests through
// the browser of the first user, who has global scope, or of the clerk, who lacks it. Listed()
// gives the rfis a page shows, joined by blanks, so the expected strings fix the order, latest due
// date first, as well as the choice. The program keeps the last criteria for the next visit, so
// List() posts a complete set to stop one case from leaking into the next.
class TasksManager : public TasksHostTest {
protected:
    // The list of a period, the search text as typed (the criteria form posted from the list).
    BrowserAnswer List(CgiBrowser& browser, const std::string& search = "", const Fields& more = {})
    {
        // A field named in more replaces the default of the same name, so a case states only what
        // differs; user_sel from a case, for example, takes the place of *.
        return browser.Post(Merged({{"crm_task_crit", "1"},
                                    {"dt1", "2024-01-01"},
                                    {"dt2", "2024-12-31"},
                                    {"done_sel", "*"},
                                    {"type_sel", "*"},
                                    {"user_sel", "*"},
                                    {"search", search}},
                                   more));
    }
};

TEST_F(TasksManager, AUserWithoutGlobalScopeListsOnlyHisOwnTasks)
{
    const std::string mine = Task(m_nUser, "2024-03-01", "Mine");
    const std::string clerks = Task(m_nClerk, "2024-03-02", "The clerk's");
    SignInClerk();
    struct Case {
        const char* who;
        CgiBrowser* browser;
        std::string userSel;
        std::string listed;
    } cases[] = {
        {"the clerk asking for the first user's tasks", &m_clerk, std::to_string(m_nUser), clerks},
        {"the clerk asking for everyone's", &m_clerk, "*", clerks},
        {"the first user asking for everyone's", &m_user, "*", clerks + " " + mine},
        {"the first user asking for the clerk's", &m_user, std::to_string(m_nClerk), clerks},
    };
    for (const Case& c : cases) {
        const BrowserAnswer list = List(*c.browser, "", {{"user_sel", c.userSel}});
        EXPECT_EQ(Listed(list), c.listed) << c.who;
    }
    // The clerk's page hides the rows of the user choice.
    EXPECT_TRUE(Has(m_clerk.Get("app=/36&home=1"), "tr.user {display:none}"));
    EXPECT_FALSE(Has(m_user.Get("app=/36&home=1"), "tr.user {display:none}"));
}

TEST_F(TasksManager, AUserWithoutGlobalScopeCannotOpenChangeOrDeleteAnotherUsersTask)
{
    const std::string mine = Task(m_nUser, "2024-03-01", "Mine");
    const std::string clerks = Task(m_nClerk, "2024-03-02", "The clerk's");
    SignInClerk();

    const BrowserAnswer opened = m_clerk.Get("app=/36&call_step=1&taskorg=" + mine);
    EXPECT_TRUE(Has(opened, "Access Denied")) << opened.body;
    EXPECT_FALSE(Has(opened, "id=\"act_descr\""));

    // His own task's form, then posts that name the other task.
    const BrowserAnswer form = m_clerk.Get("app=/36&call_step=1&taskorg=" + clerks);
    ASSERT_TRUE(Has(form, "The clerk&#39;s") || Has(form, "The clerk's")) << form.body;
    // The form on screen is the clerk's own while the post names another task, so the right must
    // be checked against the posted taskorg, not against the task that was opened.
    const BrowserAnswer changed = m_clerk.Post({{"taskorg", mine}, {"act_descr", "Taken over"}, {"aSave", "Save"}});
    EXPECT_TRUE(Has(changed, "Access Denied")) << changed.body;
    m_clerk.Get("app=/36&call_step=1&taskorg=" + clerks);
    const BrowserAnswer deleted = m_clerk.Post({{"taskorg", mine}, {"aDelete", "Delete"}});
    EXPECT_TRUE(Has(deleted, "Access Denied")) << deleted.body;
    m_clerk.Get("app=/36&call_step=1&taskorg=" + clerks);
    const BrowserAnswer garbled = m_clerk.Post({{"taskorg", "1 OR 1=1"}, {"act_descr", "Any"}, {"aSave", "Save"}});
    EXPECT_TRUE(Has(garbled, "Access Denied")) << garbled.body;
    EXPECT_EQ(Rows("SELECT rfi, act_descr FROM ent_c_act ORDER BY rfi"), mine + "|Mine;" + clerks + "|The clerk's");

    // The first user may change the clerk's task.
    m_user.Get("app=/36&call_step=1&taskorg=" + clerks);
    m_user.Post({{"taskorg", clerks}, {"act_descr", "Checked"}, {"aSave", "Save"}});
    EXPECT_EQ(Rows("SELECT act_descr FROM ent_c_act WHERE rfi=" + clerks), "Checked");
}

TEST_F(TasksManager, ANewTaskIsSavedOnceThenChangedAndDeleted)
{
    m_user.Get("app=/36&home=1");
    const BrowserAnswer form = m_user.Post({{"aNew_Task", "New"}});
    ASSERT_TRUE(Has(form, "id=\"act_descr\"")) << form.body;
    const FormFields task = {{"act_ent", "1"},          {"act_type", "CALL"},    {"act_user", std::to_string(m_nUser)},
                             {"act_due_dt", "2024-05-06"}, {"act_descr", "Call back"}, {"act_pri", "2"},
                             {"aSave", "Save"}};
    const BrowserAnswer saved = m_user.Post(task);
    EXPECT_FALSE(Has(saved, "id=\"act_descr\"")) << saved.body;
    // Sends the last post a second time. Another insert would make Rows return two records joined
    // by ; and fail the comparison below.
    m_user.Repost();
    ASSERT_EQ(Rows("SELECT act_descr, act_ent, act_type FROM ent_c_act"), "Call back|1|CALL");
    const std::string id = Rows("SELECT rfi FROM ent_c_act");

    m_user.Get("app=/36&call_step=1&taskorg=" + id);
    m_user.Post(Merged(task, {{"taskorg", id}, {"act_descr", "Called"}}));
    EXPECT_EQ(Rows("SELECT act_descr FROM ent_c_act"), "Called");

    m_user.Get("app=/36&call_step=1&taskorg=" + id);
    m_user.Post({{"taskorg", id}, {"aDelete", "Delete"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_act"), "0");
}

TEST_F(TasksManager, TheListTakesTasksDueOrToBeContactedInThePeriod)
{
    // Either of two dates can bring a task in: the second one is due before the period but to be
    // contacted on 1 March, so it belongs. The third has both dates in 2023. The order still
    // follows the due date, which puts 1 February 2024 before 20 December 2023.
    const std::string dueInside = Task(m_nUser, "2024-02-01", "Due inside");
    const std::string contactInside = Task(m_nUser, "2023-12-20", "Contact inside", "act_cont_dt='2024-03-01'");
    Task(m_nUser, "2023-05-01", "Both outside", "act_cont_dt='2023-06-01'");
    const BrowserAnswer list = List(m_user);
    EXPECT_EQ(Listed(list), dueInside + " " + contactInside);
    // "All tasks" leaves the period out.
    const BrowserAnswer all = m_user.Post({{"crm_task_crit", "1"}, {"dt1", "2024-01-01"}, {"dt2", "2024-12-31"},
                                           {"search", ""}, {"aAll_Tasks", "All"}});
    EXPECT_EQ(Count(all.body, "class=\"selectable\""), 3u);
}

TEST_F(TasksManager, AFullPageListsTheLatestFiftyTasks)
{
    // 30 tasks due on 10 March, 25 on 1 March, and one due next year to be contacted in the period.
    Sql("INSERT INTO ent_c_act (act_dt, act_due_dt, act_user, act_ety, act_ent, act_type, act_descr, act_s_done) "
        "SELECT '2024-03-01', IF(seq <= 30, '2024-03-10', '2024-03-01'), " + std::to_string(m_nUser) +
        ", 'c', 1, 'CALL', CONCAT('Task ', seq), '0' FROM seq_1_to_55");
    const std::string later = Task(m_nUser, "2025-01-05", "Later", "act_cont_dt='2024-06-01'");
    const BrowserAnswer list = List(m_user);
    EXPECT_EQ(Count(list.body, "class=\"selectable\""), 50u);
    // The page holds 1 + 30 + 19 = 50 of the 56 tasks: the one due in 2025, then those of 10
    // March, then those of 1 March. Equal due dates go by falling rfi, so 30 comes before 1 and 55
    // before 37, and tasks 36 to 31 drop out. The numbers are rfis, which match seq because the
    // table starts empty.
    std::string expected = later;
    for (int task = 30; task >= 1; --task)
        expected += " " + std::to_string(task);
    for (int task = 55; task >= 37; --task)
        expected += " " + std::to_string(task);
    EXPECT_EQ(Listed(list), expected);
    EXPECT_TRUE(Has(list, "class=\"lfooW\"")) << list.body;
}

TEST_F(TasksManager, EachRowOfAFullPageNamesItsOwnCustomer)
{
    // 55 tasks a day apart, each of a customer of its own; the last one's customer has no row.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 100 + seq, CONCAT('K', seq), CONCAT('Named ', seq) "
        "FROM seq_1_to_54");
    // Due dates run from 2 March to 25 April, so tasks 55 to 6 fill the page. The full stop after
    // the number ends it for the parsing below, and customer 155 is the one without a row.
    Sql("INSERT INTO ent_c_act (act_dt, act_due_dt, act_user, act_ety, act_ent, act_type, act_descr, act_s_done) "
        "SELECT '2024-03-01', '2024-03-01' + INTERVAL seq DAY, " + std::to_string(m_nUser) +
        ", 'c', 100 + seq, 'CALL', CONCAT('Task ', seq, '.'), '0' FROM seq_1_to_55");
    const BrowserAnswer list = List(m_user);
    ASSERT_EQ(Count(list.body, "class=\"selectable\""), 50u) << list.body;
    const std::string mark = "class=\"selectable\"";
    for (size_t at = list.body.find(mark); at != std::string::npos; at = list.body.find(mark, at + 1)) {
        const std::string row = list.body.substr(at, list.body.find("</tr>", at) - at);
        const size_t task = row.find("Task ");
        ASSERT_NE(task, std::string::npos) << row;
        const std::string number = row.substr(task + 5, row.find('.', task) - task - 5);
        // Task 55's customer is missing, so its row must show no name at all, not even one carried
        // over from another row.
        if (number == "55")
            EXPECT_FALSE(Has(row, "Named ")) << row;
        else
            EXPECT_TRUE(Has(row, ">Named " + number + "<")) << row;
    }
}

TEST_F(TasksManager, TheSearchFindsByExactCustomerKeyOrText)
{
    // Codes and tax numbers are stored right-aligned with blanks, so a typed 123 equals none of
    // them as it stands, yet =123 has to find two.
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_taxid) VALUES (3, '            123', 'By code', ''), "
        "(4, 'T4', 'By tax number', '            123'), (5, '           1234', 'Other', '')");
    const std::string byCode = Task(m_nUser, "2024-03-01", "One", "act_ent=3");
    const std::string byTax = Task(m_nUser, "2024-03-02", "Two", "act_ent=4");
    const std::string other = Task(m_nUser, "2024-03-03", "Three", "act_ent=5");
    const std::string brien = Task(m_nUser, "2024-03-04", "Four", "act_ent=2");
    // An = asks for the exact key, in the code or the tax number, so 1234 stays out; = alone finds
    // nothing. Other texts are looked for in the customer's name, as with Brien, and in the
    // description, as with thr*, without regard to case. The quotes in x' OR '1'='1 must not widen
    // the search to every task.
    const struct {
        std::string search;
        std::string listed;
    } cases[] = {
        {"=123", byTax + " " + byCode},
        {"Brien", brien},
        {"thr*", other},
        {"=", ""},
        {"O'Brien", brien},
        {"x' OR '1'='1", ""},
        {std::string(200, 'x'), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Listed(List(m_user, c.search)), c.listed) << c.search;
    // The search stays in force until it is cleared.
    List(m_user, "Brien");
    EXPECT_EQ(Listed(m_user.Get("app=/36&call_step=0")), brien);
    EXPECT_EQ(Count(List(m_user).body, "class=\"selectable\""), 4u);
}

TEST_F(TasksManager, TheListShowsTextsEscapedAndNotesCutAt160Characters)
{
    // 161 characters, one over the limit: the trailing m is the one that must vanish. The next
    // task has exactly 160 and stays whole, without the (...) mark.
    const std::string cut = Task(m_nUser, "2024-03-01", "<b>Bold</b>", "act_notes='" + std::string(160, 'n') + "m'");
    const std::string whole = Task(m_nUser, "2024-03-02", "Plain", "act_notes='" + std::string(160, 'w') + "'");
    Task(m_nUser, "2024-03-03", "Other's", "act_ent=2, act_s_reason='<i>why</i>'");
    const BrowserAnswer list = List(m_user);
    EXPECT_TRUE(Has(list, std::string(160, 'n') + " (...)")) << list.body;
    EXPECT_FALSE(Has(list, std::string(160, 'n') + "m"));
    EXPECT_TRUE(Has(list, std::string(160, 'w') + "</td>")) << list.body;
    EXPECT_TRUE(Has(list, "&lt;b&gt;Bold&lt;/b&gt;"));
    EXPECT_TRUE(Has(list, "O'Brien &lt;b&gt;x&lt;/b&gt;"));
    EXPECT_TRUE(Has(list, "&lt;i&gt;why&lt;/i&gt;"));
    EXPECT_FALSE(Has(list, "<b>Bold") || Has(list, "<b>x") || Has(list, "<i>why"));
}

TEST_F(TasksManager, BadCriteriaListNothingOrKeepTheirDefaults)
{
    const std::string task = Task(m_nUser, "2024-03-01", "Call", "act_type='CALL'");
    // Bad values behave in two ways: a type that matches nothing, even a lone quote, gives an
    // empty list, whereas a user_sel that is no number does not narrow the list and the task still
    // shows.
    const struct {
        const char* what;
        Fields criteria;
        std::string listed;
    } cases[] = {
        {"a type of its own", {{"type_sel", "CALL"}}, task},
        {"another type", {{"type_sel", "VISIT"}}, ""},
        {"a quote as the type", {{"type_sel", "'"}}, ""},
        {"a user that is no number", {{"user_sel", "1 OR 1=1"}}, task},
        {"open tasks", {{"done_sel", "-"}}, task},
        {"done tasks", {{"done_sel", "x"}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Listed(List(m_user, "", c.criteria)), c.listed) << c.what;
}

TEST_F(TasksManager, AlertsListTheTasksDueUpToTodayAndRememberTheDay)
{
    // The alert is set for 18:00 and must be listed at any hour of the test, so the day counts and
    // not the time. The dates come from CURDATE() in the database, which keeps the cases valid on
    // any day.
    const std::string today = Task(m_nUser, "2024-03-01", "Today",
                                   "act_alert='1', act_alert_dt=CONCAT(CURDATE(), ' 18:00:00')");
    Task(m_nUser, "2024-03-02", "Tomorrow", "act_alert='1', act_alert_dt=CONCAT(CURDATE() + INTERVAL 1 DAY, ' 09:00:00')");
    // This task and the next each differ in one respect from an alert that is due: one is done,
    // the other is the clerk's, which is left out although the first user may see it in the list.
    Task(m_nUser, "2024-03-03", "Done", "act_alert='1', act_s_done='1', act_alert_dt=CURDATE()");
    Task(m_nClerk, "2024-03-04", "The clerk's", "act_alert='1', act_alert_dt=CURDATE()");
    const BrowserAnswer alerts = m_user.Get("app=/36&call_step=0&talert=1&taskorg=0");
    EXPECT_EQ(Listed(alerts), today) << alerts.body;
    const std::string day = Rows("SELECT CURDATE()");
    EXPECT_TRUE(Has(Rows("SELECT var_data FROM sys_usr_profile WHERE user_rfi=" + std::to_string(m_nUser) +
                         " AND section='CRMTM'"),
                    "&talert&" + day + "&"));
}

TEST_F(TasksManager, TheStatisticsCountAllAndClosedTasksPerWeek)
{
    // The 4th to the 6th of March 2024 lie in one week, with three tasks of which one is closed,
    // and the 12th and 13th in the next, with two closed. The task of 2025 is outside the period,
    // which leaves 5.
    Sql("INSERT INTO ent_c_act (act_dt, act_due_dt, act_user, act_ety, act_ent, act_type, act_descr, act_s_done) "
        "VALUES ('2024-03-04', '2024-03-04', 1, 'c', 1, 'CALL', 'a', '0'), "
        "('2024-03-05', '2024-03-05', 1, 'c', 1, 'CALL', 'b', '1'), "
        "('2024-03-06', '2024-03-06', 1, 'c', 1, 'CALL', 'c', '0'), "
        "('2024-03-12', '2024-03-12', 1, 'c', 1, 'CALL', 'd', '1'), "
        "('2024-03-13', '2024-03-13', 1, 'c', 1, 'CALL', 'e', '1'), "
        "('2025-03-13', '2025-03-13', 1, 'c', 1, 'CALL', 'f', '1')");
    m_user.Get("app=/36&call_step=0&talert=0&call_cfg=2");
    const BrowserAnswer stats = m_user.Post({{"dt1", "2024-03-01"}, {"dt2", "2024-03-31"}, {"user_sel", "0"}});
    const std::string chart = Between(stats.body, "<div id=\"task_stats\">", "</div>\n");
    // The weeks from the period's first (week 9) on: all tasks, and the closed ones as a share.
    EXPECT_TRUE(Has(chart, "<span class=\"t0\">Tasks 5</span>")) << chart;
    // Each cell holds the number of tasks and the closed share in per cent: 1 of 3 gives 33, 2 of
    // 2 gives 100, and a week without tasks gives 0. The row ends with the third week, although
    // the period runs to 31 March.
    EXPECT_TRUE(Has(chart, "<td class=\"subttl\" align=\"center\">0<br>0<br></td>\n"
                           "<td class=\"subttl\" align=\"center\">3<br>33<br></td>\n"
                           "<td class=\"subttl\" align=\"center\">2<br>100<br></td>\n</tr>"))
        << chart;
    // Back leaves the statistics for the list.
    const BrowserAnswer back = m_user.Post({{"aBack", "Back"}});
    EXPECT_FALSE(Has(back, "task_stats"));
}

}  // namespace
