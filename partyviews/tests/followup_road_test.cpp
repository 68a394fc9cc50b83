// The customer follow-up through its host program: which customers the list takes and in which
// order, the days between calls, the home page's limit, the call page with its blocks and task
// forms, and the scope of representatives and of users who are not administrators.
#include "../../appshell/tests/road_fixture.h"

#include "test_cgi.h"
#include "test_directory.h"
#include "test_text.h"

#include "users.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every test seeds customers, quotes and tasks straight into the database, requests pages through
// a browser object and compares the HTML or the stored rows with what it expects. SetUp must
// finish first, since it signs in, runs the setup request and grants the rights the pages are read
// with. Preferences then fixes the days between calls, List requests a mode, and Order reduces the
// page to a string of names that shows both selection and sequence. The browser keeps its session
// between requests, so a home page or call page request builds on the visit before it.
class FollowUp : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so this check
        // is what stops the rest from running on a half-built installation.
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : {"crm_followup1.html", "crm_followup4.html", "crm_taskenter1.html",
                                 "crm_taskenter3.html", "crm_leads3.html", "crm_followupcfg.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        // Sign-in and the setup request come before the statements below, which write to tables
        // and to the role row they expect to find.
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1").body, "<p id=\"setup\">", "</p>"), "1");
        Sql("UPDATE sys_priv SET p_c_v='1', p_e_v='1', p_e_a='1', p_e_e='1' WHERE rfi=1");
        Sql("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call')");
        // The id is kept as text because it is only ever spliced into SQL and query strings.
        m_self = Rows("SELECT rfi FROM sys_users WHERE usr_code='User'");
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    // Each call gives another browser on the same installation and database, which lets the scope
    // test sign in a second user beside m_user.
    CgiBrowser Host()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/followup_host");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    // The caller picks the id so that quotes and tasks can refer to it. The name goes into the
    // statement as it stands, so a single quote in it would break the SQL.
    void Customer(int id, const std::string& name, int rep = 0)
    {
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_rep) VALUES (" + std::to_string(id) + ", 'F" +
            std::to_string(id) + "', '" + name + "', " + std::to_string(rep) + ")");
    }
    // An open quote of the customer, dated `days` days ago, with that net amount.
    void Quote(int customer, int days, int net, const std::string& number = "1")
    {
        // Dates count back from the database's own current date, so a larger `days` means an older
        // quote and the tests do not age. The amount fills both the net and the total column.
        Sql("INSERT INTO doc_c_dhd (dhd_ent, dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_liq, "
            "dhd_tot) VALUES (" + std::to_string(customer) + ", 'Qc', 'OR', '" + number + "', CURDATE() - INTERVAL " +
            std::to_string(days) + " DAY, '000000', '0', " + std::to_string(net) + ", " + std::to_string(net) + ")");
    }
    // `due` counts forward from today and may be negative: -3 with done "1" is a call completed
    // three days ago.
    void Task(int customer, const std::string& descr, int due, const std::string& done = "0", std::string user = "")
    {
        // A default argument cannot read a member, so the empty string stands for the signed-in
        // user's id.
        if (user.empty())
            user = m_self;
        Sql("INSERT INTO ent_c_act (act_ety, act_ent, act_user, act_type, act_descr, act_dt, act_due_dt, act_s_done) "
            "VALUES ('c', " + std::to_string(customer) + ", " + user + ", 'CALL', '" + descr + "', CURDATE(), "
            "CURDATE() + INTERVAL " + std::to_string(due) + " DAY, '" + done + "')");
    }
    void Preferences(int daysBetween)
    {
        // All rows go, those of other roles too, so a test that needs a row for a second role must
        // insert it after this call.
        Sql("DELETE FROM crm_config");
        Sql("INSERT INTO crm_config (crm_fid, crm_user, crm_priv, crm_daysb, crm_task1) VALUES (38, 0, 1, " +
            std::to_string(daysBetween) + ", 'CALL')");
    }
    // The list page in that display mode, the period left open.
    BrowserAnswer List(CgiBrowser& browser, const std::string& mode, const std::string& extra = "")
    {
        // Both dates are sent but empty. `extra` is appended as it is and therefore has to start
        // with an ampersand.
        return browser.Get("selectmode=" + mode + "&dt1=&dt2=" + extra);
    }
    // The customers' names in the order the list shows them.
    static std::string Order(const BrowserAnswer& page, const std::vector<std::string>& names)
    {
        // A name that is missing from the page is left out of the result, so one comparison covers
        // who is listed and in what order. Only the first place of each name is found; a customer
        // listed twice needs a separate count.
        std::vector<std::pair<size_t, std::string>> found;
        for (const std::string& name : names) {
            // The opening span and the closing space entity tie the match to a whole name in a
            // row, so the same word elsewhere on the page or a longer name does not count.
            const size_t at = page.body.find("<span class=\"b\">" + name + "&nbsp;");
            if (at != std::string::npos)
                found.push_back({at, name});
        }
        // Pairs compare by their first part, the position in the page. Waiting at 400 and Called
        // at 900 give "Waiting Called".
        std::sort(found.begin(), found.end());
        std::string order;
        for (const auto& entry : found)
            order += (order.empty() ? "" : " ") + entry.second;
        return order;
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }

    // Host() reads the tree and the database name, which are inherited and so already exist when
    // this member is initialised.
    CgiBrowser m_user = Host();
    std::string m_self;
};

TEST_F(FollowUp, ARecentlyCalledCustomerIsSkippedAndTheNextOnesListed)
{
    Customer(1, "Called");
    Customer(2, "Waiting");
    Quote(1, 2, 10);
    Quote(2, 1, 10);
    // The completed call lies three days back. With five days between calls the customer is still
    // too recent and is skipped; with zero days it returns, ahead of Waiting because its quote is
    // a day older.
    Task(1, "Last call", -3, "1");
    Preferences(5);
    const BrowserAnswer recent = List(m_user, "1");
    EXPECT_EQ(Order(recent, {"Called", "Waiting"}), "Waiting") << recent.body;
    Preferences(0);
    const BrowserAnswer all = List(m_user, "1");
    EXPECT_EQ(Order(all, {"Called", "Waiting"}), "Called Waiting") << all.body;
    // Waiting has no completed task, so a second hit would mean that one row's call had been
    // carried over into the next row.
    EXPECT_EQ(Count(all.body, "Last call"), 1u) << "the called customer's only";
}

TEST_F(FollowUp, EachRowShowsItsNamesLatestCompletedTaskAndFourPendingOnesLatestDueFirst)
{
    Preferences(0);
    Customer(1, "Busy");
    Customer(2, "Quiet");
    // The dues 1 to 5 serve two checks. Busy's last due is 5 against Quiet's 2, so Quiet leads,
    // whereas sorting by the first due would put Busy ahead with 1. Five open tasks are also one
    // more than a row shows.
    for (int due = 1; due <= 5; ++due)
        Task(1, "Open " + std::to_string(due), due);
    // Two completed tasks, ten and three days back, show that a row takes the later one and not
    // the first stored.
    Task(1, "Old call", -10, "1");
    Task(1, "Last call", -3, "1");
    Task(2, "Only open", 2);
    // The second name carries an ampersand, so the row must both append it to the first name and
    // write it as an entity.
    Sql("UPDATE ent_c_ent SET ent_name2='Ltd & Co' WHERE rfi=2");
    const BrowserAnswer page = List(m_user, "4");
    EXPECT_TRUE(Has(page, "<span class=\"b\">Quiet&nbsp;Ltd &amp; Co</span>")) << page.body;
    // Each customer at its last task due: Quiet's comes before Busy's.
    ASSERT_EQ(Order(page, {"Busy", "Quiet"}), "Quiet Busy") << page.body;
    std::vector<size_t> at;
    for (const char* task : {"Only open", "Open 5", "Open 4", "Open 3", "Open 2"})
        at.push_back(page.body.find(task));
    // A task that is not found yields npos, the largest possible position. In the middle it breaks
    // the ascending order unless everything after it is missing too, and the check of the last
    // entry covers that case.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.back() != std::string::npos) << page.body;
    EXPECT_FALSE(Has(page, "Open 1")) << "four pending tasks a customer";
    EXPECT_TRUE(Has(page, "Last call") && !Has(page, "Old call")) << page.body;
    // A row opens its customer's call page at the first pending task shown.
    EXPECT_TRUE(Has(page, "&amp;taskorg=" + Rows("SELECT rfi FROM ent_c_act WHERE act_descr='Open 5'"))) << page.body;
    EXPECT_TRUE(Has(page, "&amp;taskorg=" + Rows("SELECT rfi FROM ent_c_act WHERE act_descr='Only open'"))) << page.body;
}

TEST_F(FollowUp, TheModesOrderTheCandidates)
{
    Preferences(0);
    Customer(1, "Small");
    Customer(2, "Large");
    Customer(3, "Twice");
    // Twice has quotes five and two days old. Its older one would put it first in mode 1, but its
    // latest, at two days, puts it behind Small at four and Large at three.
    Quote(3, 5, 50, "1");
    Quote(1, 4, 100);
    Quote(2, 3, 300);
    Quote(3, 2, 20, "2");
    // Twice gets no task, so the two task modes must leave it out altogether.
    Task(1, "Soon", 1);
    Task(2, "Later", 5);
    const std::vector<std::string> names = {"Small", "Large", "Twice"};
    // Mode 2 ranks 300, then 100, then Twice, which comes last whether it counts with 50, 20 or
    // their sum of 70. Modes 4 and 5 sort the dues 1 and 5 in opposite directions.
    struct Case {
        const char* mode;
        const char* order;
    } cases[] = {
        {"1", "Small Large Twice"},   // a customer with several quotes at its last one
        {"2", "Large Small Twice"},   // net amount, largest first
        {"4", "Small Large"},         // earliest due task first
        {"5", "Large Small"},         // latest due task first
    };
    for (const Case& c : cases)
        EXPECT_EQ(Order(List(m_user, c.mode), names), c.order) << c.mode;
    // Order sees only the first hit of a name, so the single row for a customer with two quotes is
    // counted here.
    EXPECT_EQ(Count(List(m_user, "1").body, "<span class=\"b\">Twice&nbsp;"), 1u);
}

TEST_F(FollowUp, NoCandidateShowsNothingAndNoneTakenSaysSo)
{
    Preferences(0);
    // A customer without quotes is no candidate in mode 1, and the page then has neither a table
    // nor a message.
    Customer(1, "Quiet");
    const BrowserAnswer none = List(m_user, "1");
    EXPECT_FALSE(Has(none, "gen-table")) << none.body;
    EXPECT_FALSE(Has(none, "No matching records"));
    // With a quote there is a candidate, but the search text matches no name. Candidates that are
    // all turned down lead to the message instead of an empty page.
    Quote(1, 1, 10);
    const BrowserAnswer searched = m_user.Get("selectmode=1&dt1=&dt2=&crm_ent_crit=1&search=zzz");
    EXPECT_TRUE(Has(searched, "No matching records")) << searched.body;
}

TEST_F(FollowUp, AnUnknownModeListsPendingTasksAndAnUnreadableDateSetsNoPeriod)
{
    Preferences(0);
    Customer(1, "Pending");
    // The due date is 400 days ahead, so a period of fewer days around today, set in place of the
    // unreadable date, would hide the task.
    Task(1, "Open task", 400);
    // The escape %27 is a single quote, which must neither reach the SQL as syntax nor select a
    // mode. Both odd values have to give the page that mode 4 gives.
    for (const char* mode : {"9", "%27", "4"}) {
        const BrowserAnswer page = m_user.Get(std::string("selectmode=") + mode + "&dt1=abc&dt2=");
        EXPECT_TRUE(Has(page, "Pending Tasks") && !Has(page, ">Documents<")) << mode << page.body;
        EXPECT_TRUE(Has(page, "Open task")) << mode;
    }
}

TEST_F(FollowUp, TheHomePageListsTenAndSaysTheListWasCut)
{
    Preferences(0);
    for (int id = 1; id <= 12; ++id) {
        Customer(id, "C" + std::to_string(100 + id));
        Quote(id, 20 - id, 10);
    }
    // The home request names no mode or period itself, so the list is visited first.
    List(m_user, "1");
    const BrowserAnswer home = m_user.Get("home=1");
    // Each row links to its call page, so counting these links counts the rows: ten out of twelve
    // candidates.
    EXPECT_EQ(Count(home.body, "call_step=1&amp;entrfi="), 10u) << home.body;
    EXPECT_TRUE(Has(home, "class=\"lfooW\""));
}

// Customers the search leaves out do not use up the home page's ten: the list reads on past them,
// each customer at its latest quote.
TEST_F(FollowUp, TheHomePageFillsItsTenPastCustomersLeftOut)
{
    Preferences(0);
    std::vector<std::string> names;
    for (int id = 1; id <= 19; ++id) {
        // Ids 1 to 13 are kept by the search and 14 to 19 are dropped.
        names.push_back((id <= 13 ? "Keep" : "Drop") + std::to_string(100 + id));
        Customer(id, names.back());
        // The kept quotes are 29 to 17 days old and the dropped ones 40 to 35, so in mode 1 the
        // six dropped customers are read first. Cutting to ten before the search would leave only
        // four rows.
        Quote(id, id <= 13 ? 30 - id : 54 - id, 10);
    }
    Quote(1, 0, 10, "2");   // the first customer's latest quote is today's
    // The first customer now has quotes 0, 29 and 50 days old. Placed by either older one it would
    // lead the kept customers; by its latest it comes last and falls outside the ten.
    Quote(1, 50, 10, "3");
    // The search is given only here, and the home page is expected to apply it as well.
    List(m_user, "1", "&crm_ent_crit=1&search=Keep");
    const BrowserAnswer home = m_user.Get("home=1");
    std::string expected;
    // Ids 2 to 11 have quotes 28 to 19 days old. Ids 12, 13 and 1 still follow, which is why the
    // list must also be marked as cut.
    for (int id = 2; id <= 11; ++id)
        expected += (expected.empty() ? "" : " ") + names[id - 1];
    EXPECT_EQ(Order(home, names), expected) << home.body;
    EXPECT_TRUE(Has(home, "class=\"lfooW\""));
}

TEST_F(FollowUp, TheCallPageShowsTheCustomerAndSavesTasks)
{
    Preferences(0);
    Customer(1, "Caller <co>");
    Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name, cnt_pos, cnt_email) VALUES (1, 'Ann', 'Buyer', 'ann@x.test')");
    Sql("INSERT INTO contract_file (ctf_ent, ctf_id, ctf_title) VALUES (1, 'K1', 'Service deal')");
    Quote(1, 1, 10);
    // The id is read while the quote is the only document. After the invoice is inserted, this
    // query would return two rows joined in one string.
    const std::string quote = Rows("SELECT rfi FROM doc_c_dhd");
    Sql("INSERT INTO doc_c_dit (dit_dhd, dit_pos, dit_kit_id, dit_descr, dit_qty, dit_up) VALUES (" + quote +
        ", 1, 'A1', 'Quoted widget', 2, 5)");
    Task(1, "Follow me", 0);
    const std::string task = Rows("SELECT rfi FROM ent_c_act");
    // An open invoice of 50 issued ten days ago.
    Sql("INSERT INTO doc_c_dhd (dhd_ent, dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_dt_ef, dhd_s_stt, dhd_s_tmp, "
        "dhd_liq, dhd_tot, dhd_ok) VALUES (1, 'Ic', 'FT', '77', CURDATE() - INTERVAL 10 DAY, CURDATE(), '000000', '0', "
        "50, 50, 0)");

    const BrowserAnswer call = m_user.Get("selectmode=1&call_step=1&entrfi=1&taskorg=" + task);
    EXPECT_TRUE(Has(call, "Ann")) << call.body;
    EXPECT_TRUE(Has(call, "mailto:ann@x.test"));
    EXPECT_TRUE(Has(call, "Service deal"));
    EXPECT_TRUE(Has(call, "Quoted widget"));
    EXPECT_TRUE(Has(call, "Follow me"));
    EXPECT_TRUE(Has(call, "id=\"CustSalesChart\""));
    EXPECT_TRUE(Has(call, "FT 77")) << "the open invoice";
    EXPECT_FALSE(Has(call, "Caller <co>")) << "escaped";

    // Submit sends the form of the given page with these fields changed. The suffix 1 addresses
    // the first task row, which is the only one here.
    const BrowserAnswer updated = m_user.Submit(call, {{"act_s_reason_1", "Reached"}, {"aUpdate_Task", "1"}});
    EXPECT_EQ(Rows("SELECT act_s_reason FROM ent_c_act WHERE rfi=" + task), "Reached") << updated.body;

    // The form comes from the answer to the update and not from the first call page, so the second
    // post continues from the page the user would then have in front of them.
    const BrowserAnswer registered =
        m_user.Submit(updated, {{"act_descr", "Send samples"}, {"aRegister_New_Task", "1"}});
    // Leaving out the first task's id singles out the new one, and its customer column shows that
    // it was stored for the customer being called.
    EXPECT_EQ(Rows("SELECT CONCAT(act_ent, '|', act_descr) FROM ent_c_act WHERE rfi<>" + task), "1|Send samples")
        << registered.body;
    EXPECT_TRUE(Has(registered, "crm_ent_crit")) << "back on the list";
}

TEST_F(FollowUp, ScopeOfRepresentativesAndOfUsersWhoAreNoAdministrators)
{
    Preferences(0);
    Customer(1, "Ritas", 7);
    Customer(2, "Someone else", 8);
    Quote(1, 2, 10);
    Quote(2, 1, 10);
    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v, p_e_v) VALUES (2, 'Rep', '0', '1', '1', '1')");
    // Her representative number 7 is the one on the first customer, while the second has 8. The
    // password is stored in the encoded form so that signing in with the plain one succeeds.
    Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_srep, usr_s_cac, usr_pw) VALUES "
        "('rita', 'Rita', 2, '0', 7, '1', '" + FWEncrypt("rita-Pw-1") + "')");
    // Role 2 gets its own preferences row with zero days, inserted after Preferences because that
    // call empties the table.
    Sql("INSERT INTO crm_config (crm_fid, crm_user, crm_priv, crm_daysb) VALUES (38, 0, 2, 0)");
    const std::string rita = Rows("SELECT rfi FROM sys_users WHERE usr_code='rita'");
    CgiBrowser rep = Host();
    SignIn(rep, "rita", "rita-Pw-1");

    EXPECT_EQ(Order(List(rep, "1"), {"Ritas", "Someone else"}), "Ritas");
    // The customer is requested directly by id, without a link from the list, so the call page has
    // to check the scope itself. The refusal must not reveal the name either.
    const BrowserAnswer other = rep.Get("call_step=1&entrfi=2");
    EXPECT_TRUE(Has(other, "Access Denied")) << other.body;
    EXPECT_FALSE(Has(other, "Someone else"));

    // Her tasks only, whatever user she posts; another user's task is not hers to update.
    Task(1, "Hers", 1, "0", rita);
    Task(1, "Admin task", 2);
    // She asks for the other user's tasks by id, and the list still has to answer with her own.
    const BrowserAnswer tasks = List(rep, "4", "&user_sel=" + m_self);
    EXPECT_TRUE(Has(tasks, "Hers")) << tasks.body;
    EXPECT_FALSE(Has(tasks, "Admin task")) << tasks.body;
    const std::string admins = Rows("SELECT rfi FROM ent_c_act WHERE act_descr='Admin task'");
    // The post below names neither customer nor task, so this visit comes first to choose them.
    // The customer is within her scope, which leaves the task's owner as the reason for the
    // refusal.
    rep.Get("call_step=1&entrfi=1&taskorg=" + admins);
    const BrowserAnswer denied = rep.Post({{"aUpdate_Task", "1"}, {"act_s_reason_1", "Taken"}, {"act_descr_1", "x"}});
    EXPECT_TRUE(Has(denied, "Access Denied")) << denied.body;
    // IFNULL turns an unset reason into an empty string, so the comparison holds only if nothing
    // was written.
    EXPECT_EQ(Rows("SELECT IFNULL(act_s_reason, '') FROM ent_c_act WHERE rfi=" + admins), "");

    // Without the tasks module's view right the module writes nothing.
    Sql("UPDATE sys_priv SET p_e_v='0' WHERE rfi=2");
    // The search field serves as the sign of the list page, as in the call page test, and its
    // absence means that no list was written.
    EXPECT_FALSE(Has(List(rep, "1"), "crm_ent_crit"));
}

}  // namespace
