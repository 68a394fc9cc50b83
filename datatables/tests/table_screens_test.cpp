// The generic table screens driven through real CGI requests against the test server.
#include "screens_harness.h"

#include "test_database.h"

#include "secrets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace screens_test {
namespace {

class TableScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.Ok()) << m_db.Error();
        // The tables the session writes while a page is drawn.
        ASSERT_EQ(m_db.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql"), "");
    }

    void Sql(const std::string& statement) { EXPECT_EQ(m_db.Execute(statement), "") << statement; }

    // The rows of a query, columns joined by "|", rows by "\n".
    std::string Rows(const std::string& query)
    {
        std::string error, text;
        for (const std::string& row : m_db.Query(query, error))
            text += row + "\n";
        return error.empty() ? text : "<error " + error + ">";
    }

public:
    std::string Query(const std::string& q) { return Rows(q); }
    void Exec(const std::string& statement) { Sql(statement); }

protected:
    TestDatabase m_db;
    InstallTree m_tree;
};

// The rows of tst_items as "code|name|kind", one per line, ordered by code.
std::string Items(TableScreens& t);

TEST_F(TableScreens, ListAddViewModifyDeleteThroughHome)
{
    Browser browser(m_tree, m_db.Name());
    // The first list finds no table: it is created and this page lists nothing.
    Answer first = browser.Get("x=1");
    EXPECT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_EQ(Rows("SHOW TABLES LIKE 'tst_items'"), "tst_items\n");
    EXPECT_EQ(Count(first.body, "class=\"FmList\""), 0u);

    Answer list = browser.Get("x=1");
    EXPECT_NE(list.body.find("<table class=\"FmList\">"), std::string::npos);
    EXPECT_NE(list.body.find("id=\"kelmform_tb1\""), std::string::npos);
    EXPECT_NE(list.body.find("id=\"kelmform_tb2\""), std::string::npos);
    EXPECT_NE(list.body.find("id=\"aNew\""), std::string::npos);
    EXPECT_NE(list.body.find("itm:mode=201&amp;itm:rfi=0"), std::string::npos);
    EXPECT_NE(list.body.find("id=\"aWorksheet/CSV\""), std::string::npos);
    EXPECT_NE(list.body.find("print=1&download=1"), std::string::npos);
    EXPECT_NE(list.body.find("<p class=\"lfoo\">(0 Records)</p>"), std::string::npos);

    Answer form = browser.Get("itm:mode=201&itm:rfi=0");
    EXPECT_NE(form.body.find("<table class=\"FmTab edit\">"), std::string::npos);
    EXPECT_NE(form.body.find("id=\"itm_code\""), std::string::npos);
    EXPECT_NE(form.body.find("id=\"aSave\""), std::string::npos);
    EXPECT_NE(form.body.find("id=\"aCancel\""), std::string::npos);

    Answer saved = browser.Post({{"aSave.x", "1"}, {"itm_code", "A1"}, {"itm_name", "Apple"}, {"itm_kind", "B"},
                                 {"itm_qty", "3"}});
    EXPECT_EQ(Items(*this), "A1|Apple|B\n");
    EXPECT_NE(saved.body.find("<p class=\"lfoo\">(1 Records)</p>"), std::string::npos) << saved.body;
    std::string id = Rows("SELECT rfi FROM tst_items");
    ASSERT_FALSE(id.empty());
    id.pop_back();
    // Each row offers view, modify and delete; without details no select link.
    for (const char* command : {"itm:mode=110&amp;itm:rfi=", "itm:mode=202&amp;itm:rfi=", "itm:mode=302&amp;itm:rfi="})
        EXPECT_NE(saved.body.find(command + id + "\"><img class=\"Sm\""), std::string::npos) << command;
    EXPECT_EQ(saved.body.find("go_s.png"), std::string::npos);
    EXPECT_NE(saved.body.find("<td align=\"left\">Beta</td>"), std::string::npos);

    Answer view = browser.Get("itm:mode=110&itm:rfi=" + id);
    EXPECT_NE(view.body.find("<table class=\"FmTab view\">"), std::string::npos);
    EXPECT_NE(view.body.find("Apple"), std::string::npos);
    EXPECT_NE(view.body.find("id=\"sBack\""), std::string::npos);
    EXPECT_EQ(view.body.find("id=\"aSave\""), std::string::npos);

    Answer modify = browser.Get("itm:mode=202&itm:rfi=" + id);
    EXPECT_NE(modify.body.find("value=\"Apple\""), std::string::npos);
    browser.Post({{"aSave.x", "1"}, {"itm_code", "A1"}, {"itm_name", "Apricot"}, {"itm_kind", "A"}});
    EXPECT_EQ(Items(*this), "A1|Apricot|A\n");

    Answer confirm = browser.Get("itm:mode=302&itm:rfi=" + id);
    EXPECT_NE(confirm.body.find("id=\"aConfirm_Delete\""), std::string::npos);
    EXPECT_NE(confirm.body.find("Apricot"), std::string::npos);
    Answer deleted = browser.Post({{"aConfirm_Delete.x", "1"}});
    EXPECT_EQ(Items(*this), "");
    EXPECT_NE(deleted.body.find("<p class=\"lfoo\">(0 Records)</p>"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

std::string Items(TableScreens& t)
{
    return t.Query("SELECT itm_code, itm_name, itm_kind FROM tst_items ORDER BY itm_code");
}

// Adds rows straight into tst_items (created first by a list request).
void AddItems(TableScreens& t, Browser& browser, int count)
{
    browser.Get("x=1");
    for (int i = 1; i <= count; ++i)
        t.Exec("INSERT INTO tst_items (itm_code, itm_name, itm_kind, itm_qty) VALUES ('C" + std::to_string(100 + i) +
               "', 'Item " + std::to_string(i) + "', 'A', " + std::to_string(i) + ")");
}

// The one value a query answers, without its line end.
std::string Value(TableScreens& t, const std::string& query)
{
    std::string value = t.Query(query);
    if (!value.empty())
        value.pop_back();
    return value;
}

std::string FirstId(TableScreens& t) { return Value(t, "SELECT MIN(rfi) FROM tst_items"); }

TEST_F(TableScreens, TitleRowRepeatsAfterTwentyRowsButNotInPrint)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 20);
    EXPECT_EQ(Count(browser.Get("x=1").body, "<tr class=\"FmTtl\""), 1u);

    Exec("INSERT INTO tst_items (itm_code, itm_name) VALUES ('C999', 'Last')");
    Answer list = browser.Get("x=1");
    EXPECT_EQ(Count(list.body, "<tr class=\"FmTtl\""), 2u);
    EXPECT_NE(list.body.find("(21 Records)"), std::string::npos);

    // Printed: the report frame with heading, program logo and footer; no commands, no repeat.
    Answer printed = browser.Get("print=1");
    EXPECT_EQ(Count(printed.body, "<tr class=\"FmTtl\""), 1u);
    EXPECT_NE(printed.body.find("<table class=\"gen-table\" width=\"99%\" cellspacing=\"4\">"), std::string::npos);
    EXPECT_NE(printed.body.find("class=\"repttl\""), std::string::npos);
    EXPECT_NE(printed.body.find("Test Program - Test Items"), std::string::npos);
    EXPECT_NE(printed.body.find("alt=\"QUORIN\""), std::string::npos);
    EXPECT_NE(printed.body.find("logo1-paper.jpg"), std::string::npos);
    EXPECT_NE(printed.body.find("class=\"repfoo\""), std::string::npos);
    EXPECT_EQ(printed.body.find("view_s.png"), std::string::npos);
    EXPECT_EQ(printed.body.find("kelmform_tb1"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, PrintedListTakesTheCompanyLogoGifBeforeJpgBeforePng)
{
    Browser browser(m_tree, m_db.Name());
    Answer page = browser.Get("x=1");
    std::string dbid = page.Hidden("db");
    ASSERT_FALSE(dbid.empty());
    m_tree.WriteFile("www/images/logo_" + dbid + ".png", "png");
    EXPECT_NE(browser.Get("print=1").body.find("logo_" + dbid + ".png"), std::string::npos);
    m_tree.WriteFile("images/logo_" + dbid + ".jpg", "jpg");
    EXPECT_NE(browser.Get("print=1").body.find("logo_" + dbid + ".jpg"), std::string::npos);
    m_tree.WriteFile("images/logo_" + dbid + ".gif", "gif");
    Answer printed = browser.Get("print=1");
    EXPECT_NE(printed.body.find("alt=\"Test Company\""), std::string::npos);
    EXPECT_NE(printed.body.find("logo_" + dbid + ".gif\""), std::string::npos);
    EXPECT_EQ(printed.body.find("logo1-paper.jpg"), std::string::npos);
}

TEST_F(TableScreens, DownloadAnswersTheListedColumnsAsCsv)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 2);
    Answer csv = browser.Get("print=1&download=1");
    EXPECT_NE(csv.Header("Content-Disposition").find("quorin-data.csv"), std::string::npos) << csv.headers;
    EXPECT_EQ(csv.body.rfind("\"Code\";\"Name\";\"Kind\";\"Quantity\"\r\n", 0), 0u) << csv.body;
    EXPECT_NE(csv.body.find("\"C101\";\"Item 1\";"), std::string::npos) << csv.body;
    EXPECT_EQ(Count(csv.body, "\r\n"), 3u);
    EXPECT_EQ(csv.body.find("<"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, SearchLimitFilledShowsFirstInTheFooter)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 3);
    EXPECT_NE(browser.Get("limit=2").body.find("<p class=\"lfooW\">(First 2 Records)</p>"), std::string::npos);
    EXPECT_NE(browser.Get("limit=5").body.find("<p class=\"lfoo\">(3 Records)</p>"), std::string::npos);
}

TEST_F(TableScreens, SameSavePostedTwiceStoresOnce)
{
    Browser browser(m_tree, m_db.Name());
    browser.Get("x=1");
    browser.Get("new=1");
    browser.Post({{"aSave.x", "1"}, {"itm_code", "D1"}, {"itm_name", "Once"}});
    browser.Repost();
    EXPECT_EQ(Items(*this), "D1|Once|NULL\n");
    EXPECT_EQ(browser.Faults(), "");
}

// A save is carried out only for a form its own session posts with the page's action number: not
// for a link (GET) that carries it, not for another browser that posts it, not for a number
// without its check or with a made-up one.
TEST_F(TableScreens, OnlyThePagesOwnPostSaves)
{
    Browser mine(m_tree, m_db.Name());
    Browser other(m_tree, m_db.Name());
    mine.Get("x=1");
    mine.Get("new=1");
    const std::string page = mine.ActionNumber();
    ASSERT_NE(page.find('-'), std::string::npos) << page;
    const std::string number = page.substr(0, page.find('-'));
    const Fields form = {{"aSave.x", "1"}, {"itm_code", "F1"}, {"itm_name", "Forged"}};

    other.Get("x=1");
    other.Get("new=1");
    other.UseActionNumber(page);
    other.Post(form);
    for (const std::string& action : {number, number + "-" + std::string(32, '0')}) {
        mine.UseActionNumber(action);
        mine.Post(form);
    }
    mine.UseActionNumber(page);
    mine.Get("bFmDat=1618&aSave.x=1&itm_code=F1&itm_name=Forged");
    EXPECT_EQ(Items(*this), "");
    EXPECT_EQ(Query("SELECT id FROM sys_keys WHERE rfi=" + number), "0\n");

    mine.UseActionNumber(page);
    Answer saved = mine.Post({{"aSave.x", "1"}, {"itm_code", "F1"}, {"itm_name", "Mine"}});
    EXPECT_EQ(Items(*this), "F1|Mine|NULL\n");
    EXPECT_NE(saved.body.find("(1 Records)"), std::string::npos);
    EXPECT_EQ(mine.Faults() + other.Faults(), "");
}

// Two posts of one page at the same moment (a double click, the page open twice) store one row;
// the codes differ, so no unique index could be what refuses the second. The test holds the
// page's sys_keys row locked until both requests wait at it, so both have passed every check
// before either can take the number.
TEST_F(TableScreens, TwoPostsOfOnePageAtOnceStoreOneRow)
{
    Browser first(m_tree, m_db.Name());
    first.Get("x=1");
    first.Get("new=1");
    Browser second = first;   // the same browser: its session, its cookie, the same page
    const std::string number = first.ActionNumber().substr(0, first.ActionNumber().find('-'));

    MYSQL* lock = m_db.Server().Connect(m_db.Name().c_str());
    MYSQL* watch = m_db.Server().Connect(m_db.Name().c_str());
    ASSERT_TRUE(lock && watch);
    std::string error;
    QueryRows(lock, "BEGIN", error);
    QueryRows(lock, "SELECT id FROM sys_keys WHERE rfi=" + number + " FOR UPDATE", error);
    ASSERT_EQ(error, "");

    std::atomic<int> finished = 0;
    std::thread a([&] {
        first.Post({{"aSave.x", "1"}, {"itm_code", "T1"}, {"itm_name", "Twice"}});
        ++finished;
    });
    std::thread b([&] {
        second.Post({{"aSave.x", "1"}, {"itm_code", "T2"}, {"itm_name", "Twice"}});
        ++finished;
    });
    // Until both requests wait at the row (a request that ends first ends the wait too).
    const std::string waiting =
        "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'UPDATE sys_keys%'";
    while (finished == 0 && QueryRows(watch, waiting, error) != std::vector<std::string>{"2"}) {
    }
    QueryRows(lock, "COMMIT", error);
    a.join();
    b.join();
    mysql_close(watch);
    mysql_close(lock);

    EXPECT_EQ(Query("SELECT COUNT(*), MIN(itm_name) FROM tst_items"), "1|Twice\n");
    EXPECT_EQ(first.Faults() + second.Faults(), "");
}

TEST_F(TableScreens, ModesTheTableSwitchedOffAreRefused)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 1);
    std::string id = FirstId(*this);

    // A crafted confirm of a delete on a table without delete.
    browser.Get("nodelete=1");
    Answer refused = browser.Post({{"nodelete", "1"}, {"itm:mode", "302"}, {"itm:rfi", id}, {"aConfirm_Delete.x", "1"}});
    EXPECT_NE(refused.body.find("Bad form state"), std::string::npos);
    EXPECT_NE(refused.body.find("class=\"FmList\""), std::string::npos);
    EXPECT_EQ(Count(Query("SELECT rfi FROM tst_items"), "\n"), 1u);
    // Its list offers no delete command.
    EXPECT_EQ(browser.Get("nodelete=1").body.find("delete_s.png"), std::string::npos);

    // New record and save on a table without add.
    Answer noNew = browser.Get("noadd=1&new=1");
    EXPECT_NE(noNew.body.find("Bad form state"), std::string::npos);
    EXPECT_EQ(noNew.body.find("FmTab edit"), std::string::npos);
    EXPECT_EQ(noNew.body.find("id=\"aNew\""), std::string::npos);
    browser.Post({{"noadd", "1"}, {"itm:mode", "201"}, {"aSave.x", "1"}, {"itm_code", "X9"}, {"itm_name", "No"}});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tst_items WHERE itm_code='X9'"), "0\n");

    // Modify and view on tables without them.
    Answer noModify = browser.Get("nomodify=1&itm:mode=202&itm:rfi=" + id);
    EXPECT_NE(noModify.body.find("Bad form state"), std::string::npos);
    EXPECT_EQ(noModify.body.find("FmTab edit"), std::string::npos);
    browser.Post({{"nomodify", "1"}, {"itm:mode", "202"}, {"itm:rfi", id}, {"aSave.x", "1"}, {"itm_code", "C101"},
                  {"itm_name", "Changed"}});
    EXPECT_EQ(Query("SELECT itm_name FROM tst_items"), "Item 1\n");
    Answer noView = browser.Get("noview=1&itm:mode=110&itm:rfi=" + id);
    EXPECT_NE(noView.body.find("Bad form state"), std::string::npos);
    EXPECT_EQ(noView.body.find("FmTab view"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, BadRequestsEndInTheListOrTheForm)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 1);
    // An unknown row id and nonsense modes fall back to the list.
    for (const char* query : {"itm:mode=110&itm:rfi=99999", "itm:mode=202&itm:rfi=99999", "itm:mode=302&itm:rfi=abc",
                              "itm:mode=-7&itm:rfi=1", "itm:mode=99999999999999&itm:rfi=1"}) {
        Answer answer = browser.Get(query);
        EXPECT_NE(answer.body.find("class=\"FmList\""), std::string::npos) << query;
    }
    // A save without a screen that allows it.
    Answer stray = browser.Post({{"itm:mode", "110"}, {"aSave.x", "1"}, {"itm_name", "stray"}});
    EXPECT_NE(stray.body.find("Bad form state"), std::string::npos);

    // An invalid date shows the form again with the message; nothing is stored.
    browser.Get("new=1");
    Answer badDate = browser.Post({{"aSave.x", "1"}, {"itm_code", "E1"}, {"itm_name", "Dated"}, {"itm_date", "2024-13-45"}});
    EXPECT_NE(badDate.body.find("Invalid date"), std::string::npos);
    EXPECT_NE(badDate.body.find("FmTab edit"), std::string::npos);
    EXPECT_NE(badDate.body.find("value=\"Dated\""), std::string::npos);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tst_items WHERE itm_code='E1'"), "0\n");

    // Quotes and "<" are stored as typed and shown escaped.
    browser.Get("new=1");
    browser.Post({{"aSave.x", "1"}, {"itm_code", "Q1"}, {"itm_name", "O'Neil \"<b>\""}});
    EXPECT_EQ(Query("SELECT itm_name FROM tst_items WHERE itm_code='Q1'"), "O'Neil \"<b>\"\n");
    Answer list = browser.Get("x=1");
    EXPECT_NE(list.body.find("O'Neil \"&lt;b&gt;\""), std::string::npos);
    EXPECT_EQ(list.body.find("<b>"), std::string::npos);
    std::string id = Query("SELECT rfi FROM tst_items WHERE itm_code='Q1'");
    id.pop_back();
    Answer form = browser.Get("itm:mode=202&itm:rfi=" + id);
    EXPECT_EQ(form.body.find("\"<b>"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, BackCancelAndHome)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 1);
    std::string id = FirstId(*this);
    // Back on the list: the caller draws its own home page.
    EXPECT_NE(browser.Post({{"sBack.x", "1"}}).body.find("<p id=\"home\">"), std::string::npos);
    // Cancel in the modify form returns to the list without storing.
    browser.Get("itm:mode=202&itm:rfi=" + id);
    Answer cancelled = browser.Post({{"aCancel.x", "1"}, {"itm_name", "Cancelled"}});
    EXPECT_NE(cancelled.body.find("class=\"FmList\""), std::string::npos);
    EXPECT_EQ(Query("SELECT itm_name FROM tst_items"), "Item 1\n");
    // From the home page the list is shown whatever mode was stored.
    browser.Get("itm:mode=110&itm:rfi=" + id);
    Answer home = browser.Get("home=1");
    EXPECT_NE(home.body.find("class=\"FmList\""), std::string::npos);
    EXPECT_EQ(home.body.find("FmTab view"), std::string::npos);
}

TEST_F(TableScreens, ModifyFormCarriesTheStaleEditStamp)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 1);
    std::string id = FirstId(*this);
    Answer form = browser.Get("itm:mode=202&itm:rfi=" + id);
    std::string stamp = form.Hidden("tst_items_recdt_0");
    ASSERT_FALSE(stamp.empty()) << form.body;
    // Somebody else saves the row meanwhile: this save is refused and the form shown again.
    Exec("UPDATE tst_items SET itm_name='Theirs', dt_modified=NOW() + INTERVAL 1 HOUR");
    Answer refused = browser.Post({{"aSave.x", "1"}, {"itm_code", "C101"}, {"itm_name", "Mine"},
                                   {"tst_items_recdt_0", stamp}});
    EXPECT_NE(refused.body.find("FmTab edit"), std::string::npos);
    EXPECT_NE(refused.body.find("another User"), std::string::npos);
    EXPECT_EQ(Query("SELECT itm_name FROM tst_items"), "Theirs\n");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, ReadOnlyDropDownShowsItsLabelUnlessSelecting)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 1);
    std::string id = FirstId(*this);
    Answer modify = browser.Get("rokind=1&itm:mode=202&itm:rfi=" + id);
    EXPECT_NE(modify.body.find(">Alpha</td>"), std::string::npos) << modify.body;
    EXPECT_EQ(modify.body.find("<select class=\"InpEdCb\" id=\"itm_kind\""), std::string::npos);
    Answer select = browser.Get("rokind=1&layout=1&detail=1&itm:mode=120&itm:rfi=" + id);
    EXPECT_NE(select.body.find("id=\"itm_kind\""), std::string::npos) << select.body;
    EXPECT_NE(select.body.find("<select"), std::string::npos);
}

TEST_F(TableScreens, DynamicColumnInTheViewScreen)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 1);
    std::string id = FirstId(*this);
    Exec("UPDATE tst_items SET itm_note='a<b & \"c\"'");
    Answer view = browser.Get("dyn=1&layout=1&itm:mode=110&itm:rfi=" + id);
    EXPECT_NE(view.body.find("id=\"itm_note_" + id + "_img\""), std::string::npos) << view.body;
    EXPECT_NE(view.body.find("return dyCmd(event,'itm_note','"), std::string::npos);
    EXPECT_NE(view.body.find("'o','tst_items'," + id + ","), std::string::npos);
    EXPECT_NE(view.body.find("<span id=\"itm_note_" + id + "_data\" class=\"dyndata\""), std::string::npos);
    EXPECT_NE(view.body.find("return false;\">a&lt;b &amp; \"c\"</span>"), std::string::npos);
    // The view's own toolbar: the mode is back at 110 after the column was drawn.
    EXPECT_NE(view.body.find("id=\"sBack\""), std::string::npos);
    EXPECT_EQ(view.body.find("id=\"aSave\""), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, SelectListDetailsAndSelectingColumns)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 2);
    Exec("UPDATE tst_items SET itm_kind='B' WHERE itm_code='C102'");
    std::string id = FirstId(*this);

    // The select list: each cell chooses its row; no commands and no toolbar.
    Answer select = browser.Get("select=chosen_item");
    EXPECT_NE(select.body.find("<a class=\"Subtil\" href=\"http://127.0.0.1:8080/cgi-bin/table_screens.cgi?sid="),
              std::string::npos);
    EXPECT_NE(select.body.find("&amp;chosen_item=" + id + "\">C101</a>"), std::string::npos) << select.body;
    EXPECT_EQ(select.body.find("view_s.png"), std::string::npos);
    EXPECT_EQ(select.body.find("kelmform_tb1"), std::string::npos);
    EXPECT_EQ(select.body.find("id=\"aNew\""), std::string::npos);
    // A parameter that is no plain name would be written into the links: it is refused, nothing is
    // listed and the refusal is shown.
    Answer refused = browser.Get("select=" + UrlEncode("x\" onmouseover=\"alert(1)"));
    EXPECT_EQ(refused.body.find(">C101</a>"), std::string::npos);
    EXPECT_EQ(refused.body.find("onmouseover"), std::string::npos);
    EXPECT_NE(refused.body.find("tst_items: the select parameter must be a plain name"), std::string::npos)
        << refused.body;

    // A table with details: the go command and the cells lead to the select screen (120).
    Answer details = browser.Get("detail=1");
    EXPECT_NE(details.body.find("itm:mode=120&amp;itm:rfi=" + id + "\"><img class=\"Sm\" alt=\"Go\""),
              std::string::npos);
    EXPECT_NE(details.body.find("itm:mode=120&amp;itm:rfi=" + id + "\">C101</a>"), std::string::npos);

    // A selecting column: a drop-down on the toolbar that filters the list.
    Answer chosen = browser.Post({{"choose", "1"}, {"itm_kind", "B"}});
    EXPECT_NE(chosen.body.find("<select class=\"InpEdCb\" id=\"itm_kind\""), std::string::npos) << chosen.body;
    EXPECT_NE(chosen.body.find(">C102<"), std::string::npos);
    EXPECT_EQ(chosen.body.find(">C101<"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, NewRecordCodesCountUpAndSkipTakenCodes)
{
    Browser first(m_tree, m_db.Name());
    Browser second(m_tree, m_db.Name());
    first.Get("table=codes");
    second.Get("table=codes");
    // With no "numrcod" yet, both forms propose 1.
    for (Browser* browser : {&first, &second}) {
        Answer form = browser->Get("table=codes&new=1");
        EXPECT_NE(form.body.find("id=\"cod_id\""), std::string::npos);
        EXPECT_NE(form.body.find("value=\"1\""), std::string::npos) << form.body;
    }
    first.Post({{"table", "codes"}, {"aSave.x", "1"}, {"cod_id", "1"}, {"cod_name", "first"}});
    second.Post({{"table", "codes"}, {"aSave.x", "1"}, {"cod_id", "1"}, {"cod_name", "second"}});
    EXPECT_EQ(Query("SELECT TRIM(cod_id), cod_name FROM tst_codes ORDER BY cod_name"), "1|first\n2|second\n");
    // The last code is kept as the column holds it: right-aligned in its width.
    EXPECT_EQ(Query("SELECT CONCAT('[', par_value, ']') FROM sys_params WHERE par_name='numrcod'"),
              "[              2]\n");
    EXPECT_NE(first.Get("table=codes&new=1").body.find("value=\"3\""), std::string::npos);
    EXPECT_EQ(first.Faults() + second.Faults(), "");
}

TEST_F(TableScreens, CodeThatCannotBeMadeUniqueRefusesTheSave)
{
    Browser browser(m_tree, m_db.Name());
    browser.Get("table=codes");
    for (int i = 1; i <= 101; ++i)
        Exec("INSERT INTO tst_codes (cod_id, cod_name) VALUES (LPAD('" + std::to_string(i) + "', 15, ' '), 'x')");
    browser.Get("table=codes&new=1");
    Answer refused = browser.Post({{"table", "codes"}, {"aSave.x", "1"}, {"cod_id", "1"}, {"cod_name", "late"}});
    EXPECT_NE(refused.body.find("CheckUpdateNewID"), std::string::npos);
    EXPECT_NE(refused.body.find("IncrementString"), std::string::npos);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tst_codes WHERE cod_name='late'"), "0\n");
}

// The id of the row with that item code ("" when there is none).
std::string IdOf(TableScreens& t, const std::string& code)
{
    return Value(t, "SELECT rfi FROM tst_items WHERE itm_code='" + code + "'");
}

TEST_F(TableScreens, CraftedPostsChangeNoIdCreationDateOrColumnTheFormDoesNotOffer)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 2);
    const std::string first = IdOf(*this, "C101"), second = IdOf(*this, "C102");
    Exec("UPDATE tst_items SET itm_origin='import', dt_created='2020-01-02 03:04:05'");
    const Fields crafted = {{"rfi", "4242"}, {"dt_created", "2001-01-01 00:00:00"},
                            {"dt_modified", "2001-01-01 00:00:00"}, {"itm_origin", "forged"}};
    auto with = [&](Fields fields) {
        fields.insert(fields.end(), crafted.begin(), crafted.end());
        return fields;
    };

    // A new row: the id, the dates and the view-only column are the system's own.
    browser.Get("new=1");
    browser.Post(with({{"aSave.x", "1"}, {"itm_code", "N1"}, {"itm_name", "New"}}));
    EXPECT_EQ(Query("SELECT itm_name, rfi=4242, dt_created<'2010-01-01', IFNULL(dt_modified<'2010-01-01', 0), "
                    "IFNULL(itm_origin, '') FROM tst_items WHERE itm_code='N1'"),
              "New|0|0|0|\n");

    // A change with a read-only kind: the loaded kind stays, and the other row is not touched.
    browser.Get("rokind=1&itm:mode=202&itm:rfi=" + first);
    browser.Post(with({{"rokind", "1"}, {"aSave.x", "1"}, {"itm_code", "C101"}, {"itm_name", "Changed"},
                       {"itm_kind", "B"}, {"rfi", second}}));
    EXPECT_EQ(Query("SELECT rfi, itm_name, itm_kind, itm_origin, dt_created FROM tst_items WHERE itm_code<>'N1' "
                    "ORDER BY rfi"),
              first + "|Changed|A|import|2020-01-02 03:04:05\n" + second + "|Item 2|A|import|2020-01-02 03:04:05\n");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, GridLaidFormsStoreNewRowsAndReadOnlyWhatTheyOffer)
{
    Browser browser(m_tree, m_db.Name());
    browser.Get("x=1");
    // The grid switches its form to editing; the screen stays an add, so the save is one.
    Answer form = browser.Get("layout=1&new=1");
    EXPECT_NE(form.body.find("id=\"itm_code\""), std::string::npos) << form.body;
    Answer saved = browser.Post({{"layout", "1"}, {"aSave.x", "1"}, {"itm_code", "G1"}, {"itm_name", "Grid"},
                                 {"itm_kind", "B"}});
    EXPECT_EQ(saved.body.find("Bad form state"), std::string::npos) << saved.body;
    EXPECT_EQ(Items(*this), "G1|Grid|B\n");

    // A screen reading the post through the grid: its hidden id and view-only field stay the system's.
    browser.Post({{"gridsave", "1"}, {"itm_code", "G2"}, {"itm_name", "Own screen"}, {"rfi", "4242"},
                  {"itm_origin", "forged"}, {"dt_created", "2001-01-01 00:00:00"}});
    EXPECT_EQ(Query("SELECT itm_name, rfi=4242, IFNULL(itm_origin, ''), dt_created<'2010-01-01' FROM tst_items "
                    "WHERE itm_code='G2'"),
              "Own screen|0||0\n");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, SelectScreenNeedsTheViewAndDetailRightsAndAVisibleRow)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 2);
    const std::string shown = IdOf(*this, "C101"), hidden = IdOf(*this, "C102");
    Exec("UPDATE tst_items SET itm_note='private' WHERE itm_code='C102'");

    Answer select = browser.Get("detail=1&itm:mode=120&itm:rfi=" + shown);
    EXPECT_NE(select.body.find("FmTab view"), std::string::npos) << select.body;
    EXPECT_EQ(select.body.find("Bad form state"), std::string::npos);

    for (const std::string& query : {"itm:mode=120&itm:rfi=" + shown, "detail=1&noview=1&itm:mode=120&itm:rfi=" + shown,
                                     "detail=1&itm:mode=120&itm:rfi=" + hidden}) {
        Answer refused = browser.Get(query);
        EXPECT_NE(refused.body.find("Bad form state"), std::string::npos) << query;
        EXPECT_EQ(refused.body.find("FmTab view"), std::string::npos) << query;
        EXPECT_NE(refused.body.find("class=\"FmList\""), std::string::npos) << query;
        EXPECT_EQ(refused.body.find("private"), std::string::npos) << query;
    }
    // A save or a cancel posted on the select screen shows it too.
    for (const char* button : {"aSave.x", "aCancel.x"}) {
        Answer posted = browser.Post({{"noview", "1"}, {"detail", "1"}, {"itm:mode", "120"}, {"itm:rfi", shown},
                                      {button, "1"}});
        EXPECT_NE(posted.body.find("Bad form state"), std::string::npos) << button;
        EXPECT_EQ(posted.body.find("FmTab view"), std::string::npos) << button;
    }
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, WorksheetDownloadOfATableWithoutOneIsRefused)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 1);
    EXPECT_EQ(browser.Get("nocsv=1").body.find("aWorksheet/CSV"), std::string::npos);
    Answer refused = browser.Get("nocsv=1&print=1&download=1");
    EXPECT_EQ(refused.Header("Content-Disposition"), "") << refused.headers;
    EXPECT_NE(refused.Header("Content-Type").find("text/html"), std::string::npos) << refused.headers;
    EXPECT_NE(refused.body.find("Bad form state"), std::string::npos);
    EXPECT_EQ(refused.body.find("\"Code\";\"Name\""), std::string::npos) << refused.body;
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, PostedDropDownKeysMustBeOnesTheTableLists)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 2);
    Exec("UPDATE tst_items SET itm_kind='B' WHERE itm_code='C102'");
    const std::string id = IdOf(*this, "C101");
    auto row = [&] { return Query("SELECT itm_name, itm_kind, IFNULL(itm_parent, '-') FROM tst_items WHERE rfi=" + id); };

    // An unlisted kind on a new row: nothing stored, the form again with the message.
    browser.Get("new=1");
    Answer refused = browser.Post({{"aSave.x", "1"}, {"itm_code", "K1"}, {"itm_name", "Kind"}, {"itm_kind", "Z"}});
    EXPECT_NE(refused.body.find("Invalid option"), std::string::npos) << refused.body;
    EXPECT_NE(refused.body.find("FmTab edit"), std::string::npos);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM tst_items WHERE itm_code='K1'"), "0\n");

    // An unlisted parent on a change: the stored row stays as it was.
    browser.Get("itm:mode=202&itm:rfi=" + id);
    browser.Post({{"aSave.x", "1"}, {"itm_code", "C101"}, {"itm_name", "Other"}, {"itm_parent", "C999"}});
    EXPECT_EQ(row(), "Item 1|A|-\n");

    // The parents follow the kind posted with them, although the kind comes later in the table.
    browser.Get("itm:mode=202&itm:rfi=" + id);
    browser.Post({{"aSave.x", "1"}, {"itm_code", "C101"}, {"itm_name", "Item 1"}, {"itm_kind", "B"},
                  {"itm_parent", "C102"}});
    EXPECT_EQ(row(), "Item 1|B|C102\n");
    // The list's empty choice: no parent.
    browser.Get("itm:mode=202&itm:rfi=" + id);
    browser.Post({{"aSave.x", "1"}, {"itm_code", "C101"}, {"itm_name", "Item 1"}, {"itm_kind", "B"},
                  {"itm_parent", ""}});
    EXPECT_EQ(row(), "Item 1|B|\n");

    // Without a kind the table makes no parent list: the page's own choice is taken.
    browser.Get("new=1");
    browser.Post({{"aSave.x", "1"}, {"itm_code", "K2"}, {"itm_name", "Free"}, {"itm_parent", "X9"}});
    EXPECT_EQ(Query("SELECT itm_parent FROM tst_items WHERE itm_code='K2'"), "X9\n");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, StoredMarkupInOptionsIsEscapedInEveryDropDown)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 1);
    const std::string id = IdOf(*this, "C101");
    Exec("INSERT INTO tst_items (itm_code, itm_name, itm_kind) VALUES ('\"><script>', "
         "'\"><script>alert(1)</script>', 'A')");
    const std::string option = " <option  value=\"&#34;&gt;&lt;script&gt;\">&#34;&gt;&lt;script&gt;alert(1)"
                               "&lt;/script&gt;</option>";
    for (const char* layout : {"", "layout=1&"}) {
        Answer form = browser.Get(std::string(layout) + "itm:mode=202&itm:rfi=" + id);
        EXPECT_NE(form.body.find(option), std::string::npos) << layout << form.body;
        EXPECT_EQ(form.body.find("\"><script>"), std::string::npos) << layout;
        EXPECT_EQ(form.body.find("<script>alert"), std::string::npos) << layout;
    }
    // Chosen, it is shown as a label in the view.
    Exec("UPDATE tst_items SET itm_parent='\"><script>' WHERE rfi=" + id);
    Answer view = browser.Get("itm:mode=110&itm:rfi=" + id);
    EXPECT_NE(view.body.find(">\"&gt;&lt;script&gt;alert(1)&lt;/script&gt;</td>"), std::string::npos) << view.body;
    EXPECT_EQ(view.body.find("<script>alert"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, AChangeOfOneTenThousandthIsStored)
{
    Browser browser(m_tree, m_db.Name());
    AddItems(*this, browser, 1);
    const std::string id = IdOf(*this, "C101");
    Answer form = browser.Get("itm:mode=202&itm:rfi=" + id);
    // The page tells its scripts the decimal mark that numbers are typed with.
    std::smatch mark;
    ASSERT_TRUE(std::regex_search(form.body, mark, std::regex("chDecimals='(.)'"))) << form.body;
    Answer saved = browser.Post({{"aSave.x", "1"}, {"itm_code", "C101"}, {"itm_name", "Item 1"},
                                 {"itm_qty", "1" + mark[1].str() + "0001"}});
    EXPECT_EQ(Query("SELECT itm_qty FROM tst_items"), "1.00010\n") << saved.body;
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, TheCodeCounterNeverMovesBack)
{
    Browser browser(m_tree, m_db.Name());
    browser.Get("table=codes");
    std::string values;
    for (int i = 1; i <= 150; ++i)
        if (i != 7)
            values += std::string(values.empty() ? "" : ",") + "(LPAD('" + std::to_string(i) + "', 15, ' '), 'x')";
    Exec("INSERT INTO tst_codes (cod_id, cod_name) VALUES " + values);
    Exec("INSERT INTO sys_params (par_name, par_value) VALUES ('numrcod', '150')");
    auto counter = [&] { return Query("SELECT TRIM(par_value) FROM sys_params WHERE par_name='numrcod'"); };

    // The free code 7 typed over the proposal is taken; the counter stays at 150.
    EXPECT_NE(browser.Get("table=codes&new=1").body.find("value=\"151\""), std::string::npos);
    browser.Post({{"table", "codes"}, {"aSave.x", "1"}, {"cod_id", "7"}, {"cod_name", "seven"}});
    EXPECT_EQ(Query("SELECT TRIM(cod_id) FROM tst_codes WHERE cod_name='seven'"), "7\n");
    EXPECT_EQ(counter(), "150\n");
    // A blank code leaves it alone too.
    browser.Get("table=codes&new=1");
    browser.Post({{"table", "codes"}, {"aSave.x", "1"}, {"cod_id", ""}, {"cod_name", "blank"}});
    EXPECT_EQ(counter(), "150\n");

    // The next proposal is above the taken codes and saves.
    EXPECT_NE(browser.Get("table=codes&new=1").body.find("value=\"151\""), std::string::npos);
    Answer saved = browser.Post({{"table", "codes"}, {"aSave.x", "1"}, {"cod_id", "151"}, {"cod_name", "next"}});
    EXPECT_EQ(Query("SELECT TRIM(cod_id) FROM tst_codes WHERE cod_name='next'"), "151\n") << saved.body;
    EXPECT_EQ(counter(), "151\n");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(TableScreens, ASixtyCharacterDirectoryPasswordIsStoredEncrypted)
{
    const char* key = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    m_tree.WriteFile("www/cgi-bin/.htquorin", std::string(kSecretKeySetting) + " " + key + "\n");
    setenv(kSecretKeySetting, key, 1);
    Browser browser(m_tree, m_db.Name());
    browser.Get("table=auth");
    browser.Get("table=auth&new=1");
    const std::string password(60, 'w');
    Answer saved = browser.Post({{"table", "auth"}, {"aSave.x", "1"}, {"auth_name", "Main"}, {"auth_pass", password}});
    const std::string stored = Value(*this, "SELECT auth_pass FROM auth_server WHERE auth_name='Main'");
    ASSERT_FALSE(stored.empty()) << saved.body;
    EXPECT_EQ(stored.rfind("enc1:", 0), 0u) << stored;
    std::string plain;
    EXPECT_TRUE(DecryptSecret(stored.c_str(), plain));
    EXPECT_EQ(plain, password);
    EXPECT_EQ(saved.body.find(password), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

// The company record's secrets in a real answer.
class PageAnswers : public TableScreens {};

TEST_F(PageAnswers, AWebServiceSecretIsNeverWrittenIntoThePage)
{
    Browser browser(m_tree, m_db.Name());
    Answer page = browser.Get("company=1");
    EXPECT_NE(page.body.find("<p id=\"secret\">**********</p>"), std::string::npos) << page.body;
    EXPECT_EQ(page.all.find("do-not-show-me"), std::string::npos);
}

}  // namespace
}  // namespace screens_test
