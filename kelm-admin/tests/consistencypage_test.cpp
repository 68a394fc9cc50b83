// The consistency check page through the real kelm-admin.cgi: the start and run requests, a reload,
// a run another request holds (its server lock held here on a connection of the test), its stop, and
// a run that died with its request.

#include "admin_program_fixture.h"

#include "test_text.h"

#include "articles.h"
#include "dochead.h"
#include "docitems.h"
#include "params.h"
#include "stockmoves.h"

#include <mysql.h>

#include <signal.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

namespace {

class ConsistencyPage : public AdminProgramTest {
protected:
    void SetUp() override
    {
        AdminProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The tables the check reads, as the database creation lays them out.
        LayOut(CStockItem());
        LayOut(CStockMove());
        LayOut(CWarehouseFile());
        LayOut(CWarehouseItem());
        LayOut(CSysParams());
        for (const EntTypeEnum side : {etCustomer, etSupplier, etArticle}) {
            LayOut(CDocHead(nullptr, side));
            LayOut(CDocItems(nullptr, side));
        }
        Sql("DELETE FROM sys_params WHERE par_name IN ('integrityrunning', 'integrity_item')");
    }
    void TearDown() override
    {
        if (m_lock)
            mysql_close(m_lock);
    }

    // A stock article marked `mark`; answers its record number.
    std::string Article(const std::string& code, const char* mark, const std::string& descr = "Artigo")
    {
        Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_stock, kit_uc, kit_s_ood) VALUES ('R', '" +
            code + "', '" + descr + "', 'UN', 0, 0, '" + mark + "')");
        return Rows("SELECT rfi FROM stk_item WHERE kit_id='" + code + "'");
    }
    std::string Marks() { return Rows("SELECT kit_s_ood, COUNT(*) FROM stk_item WHERE kit_type='R' GROUP BY kit_s_ood"); }
    std::string Param(const char* name) { return Rows(std::string("SELECT par_value FROM sys_params WHERE par_name='") + name + "'"); }
    void SetParam(const char* name, const std::string& value)
    {
        Sql(std::string("DELETE FROM sys_params WHERE par_name='") + name + "'");
        Sql(std::string("INSERT INTO sys_params (par_name, par_value) VALUES ('") + name + "', '" + value + "')");
    }
    // A run of another request: its lock held on a connection of the test, its start time stored.
    void RunningElsewhere(const std::string& item)
    {
        m_lock = m_db.Server().Connect(m_db.Name().c_str());
        ASSERT_NE(m_lock, nullptr);
        std::string error;
        EXPECT_EQ(QueryRows(m_lock, "SELECT GET_LOCK(CONCAT(DATABASE(), '.consistency_check'), 0)", error),
                  std::vector<std::string>{"1"}) << error;
        SetParam("integrityrunning", "1700000000");
        SetParam("integrity_item", item);
    }
    // Statements on the test's own connection (the one that holds locks); "" when they worked.
    std::string Held(const std::string& statement)
    {
        if (!m_lock)
            m_lock = m_db.Server().Connect(m_db.Name().c_str());
        std::string error;
        QueryRows(m_lock, statement, error);
        return error;
    }
    // 200 stock articles A001 ... A200, marked '1'; article A120 has a move of a document that is
    // gone, so the run deletes it, and that delete waits while the test holds the move's row.
    void TwoHundredArticles()
    {
        Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_stock, kit_uc, kit_s_ood) "
            "SELECT 'R', CONCAT('A', LPAD(seq, 3, '0')), CONCAT('Artigo ', seq), 'UN', 0, 0, '1' FROM seq_1_to_200");
        Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_type, kmv_dt, kmv_ety, kmv_dit, kmv_dhd, kmv_qty) "
            "SELECT 'P', rfi, 'S', '2026-01-11', 'c', 99999, 99999, 1 FROM stk_item WHERE kit_id='A120'");
        ASSERT_EQ(Held("BEGIN"), "");
        ASSERT_EQ(Held("SELECT rfi FROM stk_mov WHERE kmv_dhd=99999 FOR UPDATE"), "");
    }
    // Waits (querying, never sleeping) until the run's delete of the held move is under way (it
    // cannot end while the test holds the row); false when the run ended first.
    bool RunWaitsOnTheTest(const std::atomic<bool>& ended)
    {
        std::string error;
        std::vector<std::string> rows;
        while (!ended) {
            rows = QueryRows(m_lock, "SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                     "WHERE DB=DATABASE() AND INFO LIKE 'DELETE FROM stk_mov WHERE rfi=%'",
                             error);
            if (rows == std::vector<std::string>{"1"})
                return true;
        }
        ADD_FAILURE() << error << (rows.empty() ? "" : rows.front());
        return false;
    }
    // The marks of A001 ... A200 as runs: "0:120 1:80".
    std::string MarkRuns()
    {
        return Rows("SELECT GROUP_CONCAT(CONCAT(kit_s_ood, ':', n) ORDER BY first SEPARATOR ' ') FROM "
                    "(SELECT kit_s_ood, COUNT(*) n, MIN(kit_id) first FROM stk_item WHERE kit_id LIKE 'A%' "
                    "GROUP BY kit_s_ood) m");
    }
    MYSQL* m_lock = nullptr;
};

TEST_F(ConsistencyPage, StartAndRunCheckTheQueuedArticlesOnce)
{
    Sql("UPDATE stk_item SET kit_s_ood='0' WHERE kit_type='R'");
    for (const char* code : {"Q1", "Q2", "Q3"})
        Article(code, "1");
    CgiBrowser admin = SignedIn();
    BrowserAnswer page = admin.Get("sapp=check");
    EXPECT_NE(page.body.find("chkstock=1"), std::string::npos);
    EXPECT_NE(WithoutTags(page.body).find("(3)"), std::string::npos) << Canvas(page.body);

    BrowserAnswer start = admin.Get("sapp=check&chkstock=1");
    EXPECT_NE(start.all.find("chkstock=2"), std::string::npos) << start.all.substr(0, 2000);
    EXPECT_EQ(Marks().find("1|"), std::string::npos) << Marks();
    admin.Get("sapp=check&chkstock=2&chk_item_rfi=0&force=0");
    EXPECT_EQ(Marks().find("2|"), std::string::npos) << Marks();
    EXPECT_EQ(Param("integrityrunning"), "0");
    const std::string done = Param("integrity_item");
    EXPECT_NE(done, "");

    // A reload of the run request finds nothing queued and starts nothing.
    Sql("UPDATE stk_item SET kit_stock=5 WHERE kit_id='Q1'");
    admin.Get("sapp=check&chkstock=2&chk_item_rfi=0&force=0");
    EXPECT_EQ(Rows("SELECT CAST(kit_stock AS DOUBLE) FROM stk_item WHERE kit_id='Q1'"), "5");
    EXPECT_EQ(Param("integrity_item"), done);
    EXPECT_EQ(admin.Faults(), "");
}

// While another request runs, a start only shows the progress (the item text escaped); a stop from
// this request requeues what is left.
TEST_F(ConsistencyPage, ARunningCheckShowsItsProgressAndStops)
{
    Article("Q1", "0");
    Article("Q2", "2");
    RunningElsewhere("Q2 - <script>alert(1)</script>");
    CgiBrowser admin = SignedIn();
    BrowserAnswer page = admin.Get("sapp=check&chkstock=2&chk_item_rfi=0&force=1");
    EXPECT_EQ(page.body.find("<script>alert(1)"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)"), std::string::npos) << Canvas(page.body);
    EXPECT_NE(page.body.find("stopintcheck=2"), std::string::npos) << Canvas(page.body);
    EXPECT_NE(Marks().find("2|1"), std::string::npos) << Marks();   // nothing run here

    admin.Get("sapp=check&stopintcheck=2");
    EXPECT_EQ(Marks().find("2|"), std::string::npos) << Marks();
    EXPECT_EQ(Param("integrityrunning"), "STOP User");
    EXPECT_EQ(admin.Faults(), "");
}

// A run whose request was killed leaves "integrityrunning" set and nobody holding the lock.
TEST_F(ConsistencyPage, ADeadRunIsReportedStoppedAndItsArticlesRequeued)
{
    Article("Q1", "2");
    Article("Q2", "0");
    SetParam("integrityrunning", "1700000000");
    CgiBrowser admin = SignedIn();
    BrowserAnswer page = admin.Get("sapp=check");
    EXPECT_EQ(Param("integrityrunning"), "0");
    EXPECT_EQ(Rows("SELECT kit_s_ood FROM stk_item WHERE kit_id='Q1'"), "1");
    EXPECT_NE(Rows("SELECT COUNT(*) FROM sys_log WHERE log_descr='_sUser-break'"), "0");
    EXPECT_NE(page.body.find("chkstock=1"), std::string::npos) << Canvas(page.body);
    EXPECT_EQ(admin.Faults(), "");
}

// The check of one article never touches "integrityrunning"; bad article numbers run nothing.
TEST_F(ConsistencyPage, OneArticle)
{
    const std::string id = Article("Q1", "1");
    Sql("UPDATE stk_item SET kit_stock=7 WHERE rfi=" + id);
    CgiBrowser admin = SignedIn();
    admin.Get("sapp=check&chkstock=2&chk_item_rfi=" + id + "&force=0&wEnt=1");
    EXPECT_EQ(Rows("SELECT CONCAT(CAST(kit_stock AS DOUBLE), kit_s_ood) FROM stk_item WHERE rfi=" + id), "00");
    EXPECT_EQ(Param("integrityrunning"), "");
    for (const char* bad : {"x", "-1"}) {
        BrowserAnswer page = admin.Get(std::string("sapp=check&chkstock=2&chk_item_rfi=") + bad);
        EXPECT_EQ(page.exitStatus, 0) << bad;
    }
    EXPECT_EQ(Param("integrityrunning"), "");
    EXPECT_EQ(admin.Faults(), "");
}

// The order check of an article stores the pending quantities of orders it finds only, so it first
// resets them: a reset the database refuses ends the check with its error, never under "checked" with
// the old figures left. The check runs once as it should and once with the reset refused.
TEST_F(ConsistencyPage, ARefusedResetOfThePendingQuantitiesIsNeverReportedChecked)
{
    const std::string id = Article("Q1", "1");
    const std::string request = "sapp=check&chkstock=2&chk_item_rfi=" + id + "&force=0&wEnt=1";
    CgiBrowser admin = SignedIn();
    for (const bool refused : {false, true}) {
        Sql("UPDATE stk_item SET kit_pnd_so=5, kit_s_ood='1' WHERE rfi=" + id);
        if (refused)
            Sql("CREATE TRIGGER keep_pending BEFORE UPDATE ON stk_item FOR EACH ROW BEGIN IF NEW.kit_pnd_so=0 "
                "AND OLD.kit_pnd_so<>0 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='pending kept'; END IF; END");
        const std::string page = admin.Get(request).body;
        Sql("DROP TRIGGER IF EXISTS keep_pending");
        EXPECT_EQ(page.find("Consignments and Orders checked") != std::string::npos, !refused) << refused;
        EXPECT_EQ(page.find("not successful") != std::string::npos, refused) << refused << Canvas(page);
        EXPECT_EQ(Rows("SELECT CAST(kit_pnd_so AS DOUBLE) FROM stk_item WHERE rfi=" + id), refused ? "5" : "0");
    }
    EXPECT_EQ(admin.Faults(), "");
}

// A start whose queueing the database refuses stays on the page with its error: the run it would go
// on to would find nothing queued and end as if every article were checked.
TEST_F(ConsistencyPage, AStartThatQueuesNothingDoesNotGoOnToTheRun)
{
    Sql("UPDATE stk_item SET kit_s_ood='0' WHERE kit_type='R'");
    Article("Q1", "1");
    Sql("CREATE TRIGGER refuse_queue BEFORE UPDATE ON stk_item FOR EACH ROW BEGIN IF NEW.kit_s_ood='2' THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='queue refused'; END IF; END");
    CgiBrowser admin = SignedIn();
    BrowserAnswer start = admin.Get("sapp=check&chkstock=1");
    Sql("DROP TRIGGER refuse_queue");
    EXPECT_EQ(start.all.find("chkstock=2"), std::string::npos) << start.all.substr(0, 2000);
    EXPECT_NE(start.body.find("chkstock=1"), std::string::npos) << Canvas(start.body);
    EXPECT_EQ(Marks().find("2|"), std::string::npos) << Marks();
    EXPECT_EQ(Param("integrityrunning"), "");
    EXPECT_EQ(admin.Faults(), "");
}

// A run over 200 articles in its own process, paused at article A120 on a row the test holds: a
// second request sees its progress; a second start and a reload of the run only show it; a stop ends
// the run after the current article, with the checked articles at '0' and the rest at '1'.
TEST_F(ConsistencyPage, ARealRunShowsItsProgressToASecondRequestAndStops)
{
    Sql("UPDATE stk_item SET kit_s_ood='0' WHERE kit_type='R'");
    TwoHundredArticles();
    ASSERT_FALSE(HasFatalFailure());
    CgiBrowser runner = SignedIn();
    CgiBrowser watcher(m_tree, m_db.Name(), m_tree.Root() + "/kelm-admin");
    watcher.UseSession(runner.SessionNumber(), runner.KeyCookie());
    runner.Get("sapp=check&chkstock=1&force=1");
    std::atomic<bool> ended{false};
    BrowserAnswer run;
    std::thread request([&] {
        run = runner.Get("sapp=check&chkstock=2&chk_item_rfi=0&force=1");
        ended = true;
    });
    const bool paused = RunWaitsOnTheTest(ended);
    EXPECT_TRUE(paused);
    if (paused) {
        BrowserAnswer progress = watcher.Get("sapp=check");
        const std::string text = WithoutTags(progress.body);
        EXPECT_NE(text.find("A120 - Artigo 120"), std::string::npos) << Canvas(progress.body);
        EXPECT_NE(text.find("(119/200)"), std::string::npos) << Canvas(progress.body);
        EXPECT_NE(progress.body.find("stopintcheck=2"), std::string::npos);
        for (const char* again : {"sapp=check&chkstock=1&force=1", "sapp=check&chkstock=2&chk_item_rfi=0&force=1"}) {
            BrowserAnswer page = watcher.Get(again);
            EXPECT_EQ(page.Header("Location"), "") << again;
            EXPECT_NE(WithoutTags(page.body).find("(119/200)"), std::string::npos) << again << Canvas(page.body);
        }
        EXPECT_EQ(MarkRuns(), "0:119 2:81");
        watcher.Get("sapp=check&stopintcheck=2");
        EXPECT_EQ(Param("integrityrunning"), "STOP User");
    }
    EXPECT_EQ(Held("ROLLBACK"), "");
    request.join();
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.body.find("not successful"), std::string::npos) << Canvas(run.body);
    EXPECT_EQ(run.body.find("Incident"), std::string::npos) << Canvas(run.body);
    EXPECT_EQ(MarkRuns(), "0:120 1:80");
    EXPECT_EQ(Param("integrityrunning"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM stk_mov WHERE kmv_dhd=99999"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_log WHERE log_descr='_sUser-break'"), "1");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_log WHERE log_descr='_sIntegrity_Check_started'"), "1");
    EXPECT_EQ(runner.Faults() + watcher.Faults(), "");
}

// A run killed with SIGKILL in the middle leaves "integrityrunning" set; the next page reports it
// stopped, requeues its articles and offers the check again.
TEST_F(ConsistencyPage, ARunKilledWithSigkillIsCleanedUpByTheNextPage)
{
    Sql("UPDATE stk_item SET kit_s_ood='0' WHERE kit_type='R'");
    TwoHundredArticles();
    ASSERT_FALSE(HasFatalFailure());
    CgiBrowser runner = SignedIn();
    CgiBrowser admin(m_tree, m_db.Name(), m_tree.Root() + "/kelm-admin");
    admin.UseSession(runner.SessionNumber(), runner.KeyCookie());
    runner.Get("sapp=check&chkstock=1");
    std::promise<int> started;
    runner.WhenStarted([&](int pid) { started.set_value(pid); });
    std::atomic<bool> ended{false};
    BrowserAnswer run;
    std::thread request([&] {
        run = runner.Get("sapp=check&chkstock=2&chk_item_rfi=0&force=0");
        ended = true;
    });
    const int pid = started.get_future().get();
    const bool paused = RunWaitsOnTheTest(ended);
    EXPECT_TRUE(paused);
    if (paused) {
        EXPECT_EQ(kill(pid, SIGKILL), 0);
    }
    request.join();
    EXPECT_EQ(run.exitStatus, 128 + SIGKILL);
    EXPECT_EQ(Held("ROLLBACK"), "");
    EXPECT_NE(Param("integrityrunning"), "0");
    // The server lets the dead run's lock go when it notices the closed connection: wait for that.
    EXPECT_EQ(Held("DO GET_LOCK(CONCAT(DATABASE(), '.consistency_check'), 60)"), "");
    EXPECT_EQ(Held("DO RELEASE_LOCK(CONCAT(DATABASE(), '.consistency_check'))"), "");

    BrowserAnswer page = admin.Get("sapp=check");
    EXPECT_EQ(Param("integrityrunning"), "0");
    EXPECT_EQ(MarkRuns(), "0:119 1:81");
    EXPECT_NE(WithoutTags(page.body).find("A120 - Artigo 120"), std::string::npos) << Canvas(page.body);
    EXPECT_NE(page.body.find("chkstock=1&amp;force=1"), std::string::npos) << Canvas(page.body);
    EXPECT_NE(WithoutTags(page.body).find("(81)"), std::string::npos) << Canvas(page.body);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_log WHERE log_descr='_sUser-break'"), "1");
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
