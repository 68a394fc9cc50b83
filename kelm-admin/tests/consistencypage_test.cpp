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

#include <string>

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

}  // namespace
