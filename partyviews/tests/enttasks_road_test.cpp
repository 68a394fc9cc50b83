// The tasks tab of a customer's record screen through the host program: the period and completion
// filters, the user choice and its scope, the title row repeated under long lists, and a task added,
// modified and deleted in place.
#include "parties_host_fixture.h"

#include "test_cgi.h"

#include <string>

namespace {

class EntityTasks : public PartiesHostTest {
protected:
    void SetUp() override
    {
        PartiesHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("UPDATE sys_priv SET p_e_v='1', p_e_a='1', p_e_e='1', p_e_d='1' WHERE rfi=1");
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (40, 'T1', 'Tasked'), (41, 'T2', 'Other')");
        Sql("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call'), ('VISIT', 'Visit')");
        m_self = Rows("SELECT rfi FROM sys_users WHERE usr_code='User'");
    }
    // A task of the customer, due `due` days from today (next contact `contact` days, NULL for none).
    void Task(const std::string& descr, int due, const std::string& user, const std::string& done = "0",
              const std::string& state = "", const std::string& contact = "NULL", int customer = 40)
    {
        TaskOn(descr, "CURDATE() + INTERVAL " + std::to_string(due) + " DAY", user, done, state, contact, customer);
    }
    void TaskOn(const std::string& descr, const std::string& due, const std::string& user, const std::string& done = "0",
              const std::string& state = "", const std::string& contact = "NULL", int customer = 40)
    {
        const std::string next = contact == "NULL" ? contact : "CURDATE() + INTERVAL " + contact + " DAY";
        Sql("INSERT INTO ent_c_act (act_ety, act_ent, act_user, act_type, act_descr, act_dt, act_due_dt, act_cont_dt, "
            "act_s_done, act_s_stt) VALUES ('c', " + std::to_string(customer) + ", " + user + ", 'CALL', '" + descr +
            "', CURDATE(), " + due + ", " + next + ", '" + done + "', '" +
            state + "')");
    }
    BrowserAnswer Tab(CgiBrowser& browser, const std::string& extra = "")
    {
        return browser.Get("EDet:stt=110&EDet:step=9&EDet:rfi=40" + extra);
    }
    // The criteria form posted with `changes` (all users, all types and completions, this year).
    BrowserAnswer Criteria(CgiBrowser& browser, const Fields& changes)
    {
        const BrowserAnswer tab = Tab(browser);
        return browser.Submit(tab, Merged({{"aUpdate", "1"}}, changes));
    }
    static std::string FormValue(const BrowserAnswer& page, const std::string& name)
    {
        for (const auto& field : PageForm(page.body))
            if (field.first == name)
                return field.second;
        return "<none>";
    }
    std::string m_self;
};

TEST_F(EntityTasks, WithoutStoredDatesTodaysTasksAreListedWhileTheFormProposesTheYear)
{
    Task("Due today", 0, m_self);
    Task("Contact today", -400, m_self, "0", "", "0");
    // Another day of this year: the second of January, or the first when that is today.
    TaskOn("Due this year", "IF(DAYOFYEAR(CURDATE()) = 2, MAKEDATE(YEAR(CURDATE()), 1), MAKEDATE(YEAR(CURDATE()), 2))",
           m_self, "0", "", "NULL", 40);
    Task("Another customer", 0, m_self, "0", "", "NULL", 41);
    const BrowserAnswer tab = Tab(m_user);
    EXPECT_TRUE(Has(tab, "Due today")) << tab.body;
    EXPECT_TRUE(Has(tab, "Contact today"));
    EXPECT_FALSE(Has(tab, "Due this year"));
    EXPECT_FALSE(Has(tab, "Another customer"));
    const std::string year = Rows("SELECT YEAR(CURDATE())");
    EXPECT_NE(FormValue(tab, "act_dt1").find(year), std::string::npos) << FormValue(tab, "act_dt1");
    EXPECT_NE(FormValue(tab, "act_dt1").find("01"), std::string::npos);
    EXPECT_NE(FormValue(tab, "act_dt2").find("31"), std::string::npos) << FormValue(tab, "act_dt2");

    // The proposed year, posted, lists last week's task too.
    const BrowserAnswer posted = m_user.Submit(tab, {{"aUpdate", "1"}});
    EXPECT_TRUE(Has(posted, "Due this year")) << posted.body;
}

TEST_F(EntityTasks, TheCompletionFilterReadsTheStateThenTheDoneFlag)
{
    Task("Open plain", 0, m_self);
    Task("Done plain", 0, m_self, "1");
    Task("State one", 0, m_self, "0", "1");
    Task("State two", 0, m_self, "0", "2");
    Task("State waiting", 0, m_self, "1", "W");
    struct Case {
        const char* filter;
        const char* listed;
    } cases[] = {
        {"x", "Done plain|State one|State two"},
        {"-", "Open plain|State waiting"},
        {"*", "Open plain|Done plain|State one|State two|State waiting"},
        {"W", "Open plain|Done plain|State waiting"},
        {"?", "Open plain|Done plain"},
    };
    for (const Case& c : cases) {
        const BrowserAnswer page = Criteria(m_user, {{"done_sel", c.filter}});
        std::string listed;
        for (const char* name : {"Open plain", "Done plain", "State one", "State two", "State waiting"})
            if (Has(page, name))
                listed += (listed.empty() ? "" : "|") + std::string(name);
        EXPECT_EQ(listed, c.listed) << c.filter;
    }
}

TEST_F(EntityTasks, OnlyAUserWithTheScopePrivilegeChoosesAUser)
{
    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v, p_e_v, p_e_a, p_e_e) VALUES "
        "(2, 'Clerk', '0', '0', '1', '1', '1', '1')");
    Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, '0', '" +
        FWEncrypt("clerk-Pw-1") + "')");
    const std::string clerkId = Rows("SELECT rfi FROM sys_users WHERE usr_code='clerk'");
    Task("Mine", 0, m_self);
    Task("Clerk task", 0, clerkId);

    // The administrator sees the choice; all users, or one of them.
    const BrowserAnswer all = Criteria(m_user, {{"user_sel", "*"}});
    EXPECT_TRUE(Has(all, "name=\"user_sel\"")) << all.body;
    EXPECT_TRUE(Has(all, "Mine") && Has(all, "Clerk task")) << all.body;
    const BrowserAnswer clerks = Criteria(m_user, {{"user_sel", clerkId}});
    EXPECT_FALSE(Has(clerks, "Mine"));
    EXPECT_TRUE(Has(clerks, "Clerk task"));

    // The clerk has no choice and sees his own tasks, whatever he posts.
    CgiBrowser clerk = Host();
    SignIn(clerk, "clerk", "clerk-Pw-1");
    const BrowserAnswer own = Tab(clerk);
    EXPECT_FALSE(Has(own, "name=\"user_sel\"")) << own.body;
    EXPECT_TRUE(Has(own, "Clerk task")) << own.body;
    EXPECT_FALSE(Has(own, "Mine"));
    const BrowserAnswer posted = clerk.Submit(own, {{"aUpdate", "1"}, {"user_sel", m_self}});
    EXPECT_FALSE(Has(posted, "Mine")) << posted.body;

    // Nor does he open the administrator's task by its number.
    const std::string mine = Rows("SELECT rfi FROM ent_c_act WHERE act_descr='Mine'");
    const BrowserAnswer crafted = Tab(clerk, "&act:mode=202&act:rfi=" + mine);
    EXPECT_FALSE(Has(crafted, "value=\"Mine\"")) << crafted.body;
    EXPECT_TRUE(Has(crafted, "Access Denied"));
    clerk.Get("act:mode=302&act:rfi=" + mine);
    clerk.Post({{"aConfirm_Delete", "1"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_act WHERE act_descr='Mine'"), "1");
}

TEST_F(EntityTasks, MoreThanTwentyRowsRepeatTheTitleRow)
{
    for (int i = 0; i < 20; ++i)
        Task("Row " + std::to_string(i), 0, m_self);
    const std::string title = "class=\"FmTtl\"";
    const size_t once = Count(Tab(m_user).body, title);
    Task("Row 20", 0, m_self);
    const size_t twice = Count(Tab(m_user).body, title);
    EXPECT_GT(twice, once);
}

TEST_F(EntityTasks, ATaskIsAddedModifiedAndDeletedInPlace)
{
    Tab(m_user);
    const BrowserAnswer form = m_user.Get("act:mode=201&act:rfi=0");
    EXPECT_TRUE(Has(form, "name=\"act_descr\"")) << form.body;
    const BrowserAnswer saved = m_user.Submit(form, {{"act_descr", "Call <back>"}, {"act_type", "CALL"}, {"aSave", "1"}});
    EXPECT_EQ(Rows("SELECT CONCAT(act_ent, '|', act_ety, '|', act_descr) FROM ent_c_act"), "40|c|Call <back>")
        << saved.body;
    EXPECT_TRUE(Has(saved, "Call &lt;back&gt;")) << "listed again, escaped";
    const std::string id = Rows("SELECT rfi FROM ent_c_act");

    const BrowserAnswer modify = m_user.Get("act:mode=202&act:rfi=" + id);
    m_user.Submit(modify, {{"act_descr", "Called"}, {"aSave", "1"}});
    EXPECT_EQ(Rows("SELECT act_descr FROM ent_c_act"), "Called");

    const BrowserAnswer remove = m_user.Get("act:mode=302&act:rfi=" + id);
    m_user.Submit(remove, {{"aConfirm_Delete", "1"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_act"), "0");
}

// The list reads the labels its rows show beside each task (its customer, user and type) once a
// list, not a statement a row: thirty tasks of a customer cost the statements of three.
TEST_F(EntityTasks, ManyTasksCostTheStatementsOfAFew)
{
    // A customer as its creation stores it (an all-digit code, right-aligned).
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (42, LPAD('42', 15, ' '), 'Coded')");
    const auto seed = [this](int from, int to) {
        Sql("INSERT INTO ent_c_act (act_ety, act_ent, act_user, act_type, act_descr, act_dt, act_due_dt, act_s_done, "
            "act_s_stt) SELECT 'c', 42, " + m_self + ", IF(seq % 2, 'CALL', 'VISIT'), CONCAT('Task ', seq), "
            "'2025-03-01', '2025-03-01' + INTERVAL seq DAY, '0', '' FROM seq_" + std::to_string(from) + "_to_" +
            std::to_string(to));
    };
    const std::string tab = "EDet:stt=110&EDet:step=9&EDet:rfi=42";
    // A period of its own, stored with the user's criteria.
    m_user.Submit(m_user.Get(tab), {{"aUpdate", "1"}, {"act_dt1", "2025-01-01"}, {"act_dt2", "2025-12-31"},
                                    {"user_sel", "*"}, {"type_sel", "*"}, {"done_sel", "*"}});
    m_user.Get("diag=1");
    const auto cost = [&](int tasks) {
        m_user.Get(tab);
        BrowserAnswer page;
        const int count = TracedStatements(m_tree, [&] { page = m_user.Get(tab); });
        EXPECT_TRUE(Has(page, "Task " + std::to_string(tasks) + "<")) << page.body;
        EXPECT_TRUE(Has(page, ">Coded</a>")) << page.body;
        for (const char* label : {">Call<", ">Visit<"})
            EXPECT_TRUE(Has(page, label)) << label << page.body;
        return count;
    };
    seed(1, 3);
    const int few = cost(3);
    seed(4, 30);
    EXPECT_EQ(cost(30), few);
}

}  // namespace
