// The asynchronous services of a signed-in page and the file request: "set" stores a profile value
// and answers it escaped; "dy1" changes only the columns the document screen offers, of documents
// the user may still change; "sys" serves the session's own failed-rows file and the html folder's
// pages, nothing else.

#include "road_fixture.h"

#include "users.h"

#include <string>

namespace {

class Services : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // The document tables and the pending invoice 1 (reference "first") of the test program.
        SignIn(m_admin);
        ASSERT_NE(Handler(m_admin.Get("page=doc&setup=1")), "");
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_s_stt, dhd_ref) VALUES "
            "(2, 'Ic', 'FT', '2', 'n', 'voided'), (3, 'Ic', 'FT', '3', '0', 'coded')");
        Sql("INSERT INTO doc_c_dsg (rfi, dsg_dhd, dsg_sign, dsg_idcode) VALUES (1, 1, 'signed-1', ''), "
            "(3, 3, 'signed-3', 'AT-3')");
        // A clerk who may change invoicing documents, and a viewer who may not.
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_b_v, p_b_e) VALUES (2, 'Clerk', '0', '1', '1'), "
            "(3, 'Viewer', '0', '1', '0')");
        for (const char* user : {"clerk", "viewer"})
            Sql(std::string("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('") +
                user + "', '" + user + "', " + (user[0] == 'c' ? "2" : "3") + ", '0', '" + FWEncrypt("Pw-of-user-1") + "')");
    }
    void TearDown() override { EXPECT_EQ(m_admin.Faults(), ""); }

    // One "dy1" request as the page's script sends it: the value percent-encoded in the page's
    // character set.
    static BrowserAnswer Dynamic(CgiBrowser& browser, const std::string& letter, const std::string& table,
                                 const std::string& column, const std::string& row, const std::string& value)
    {
        return browser.Post({{"ajax", "1"}, {"type", "dy1"}, {"ety", letter}, {"tab", table}, {"id", column},
                             {"rfi", row}, {"val", UrlEncode(value)}});
    }

    // The answer without the hidden action number the script takes out of it.
    static std::string Shown(const BrowserAnswer& answer)
    {
        const size_t field = answer.body.find("<input type=\"hidden\" id=\"aCx\"");
        if (field == std::string::npos)
            return answer.body;
        return answer.body.substr(0, field) + answer.body.substr(answer.body.find('>', field) + 1);
    }

    CgiBrowser m_admin = Browser();
};

TEST_F(Services, TheDocumentScreensColumnsChangeAndNothingElse)
{
    CgiBrowser clerk = Browser();
    SignIn(clerk, "clerk", "Pw-of-user-1");
    const std::string header = "SELECT dhd_ref, dhd_tot, dhd_board, dhd_descr FROM doc_c_dhd WHERE rfi=";
    const std::string longText(40000, 'x');
    struct {
        const char* what;
        const char* letter;
        const char* table;
        const char* column;
        const char* row;
        std::string value;
        std::string query;      // what the database holds afterwards
        std::string stored;
        std::string answer;     // a text of the answer, "" for an empty one
    } cases[] = {
        {"a reference with an apostrophe", "c", "doc_c_dhd", "dhd_ref", "1", "O'Neil \"&\" Sons", header + "1",
         "O'Neil \"&\" Sons|NULL|NULL|NULL", "O'Neil \"&amp;\" Sons"},
        {"the loading place while no code is given", "c", "doc_c_dhd", "dhd_board", "1", "Porto", header + "1",
         "O'Neil \"&\" Sons|NULL|Porto|NULL", "Porto"},
        {"the total", "c", "doc_c_dhd", "dhd_tot", "1", "999", header + "1", "O'Neil \"&\" Sons|NULL|Porto|NULL", ""},
        {"a text longer than its column", "c", "doc_c_dhd", "dhd_descr", "1", longText, header + "1",
         "O'Neil \"&\" Sons|NULL|Porto|NULL", ""},
        {"a voided document", "c", "doc_c_dhd", "dhd_ref", "2", "changed", header + "2", "voided|NULL|NULL|NULL", ""},
        {"the loading place once coded", "c", "doc_c_dhd", "dhd_board", "3", "Lisboa", header + "3",
         "coded|NULL|NULL|NULL", ""},
        {"the signature", "c", "doc_c_dsg", "dsg_sign", "1", "forged", "SELECT dsg_sign FROM doc_c_dsg WHERE rfi=1",
         "signed-1", ""},
        {"the authority's code while empty", "c", "doc_c_dsg", "dsg_idcode", "1", "AT-1",
         "SELECT dsg_idcode FROM doc_c_dsg WHERE rfi=1", "AT-1", "AT-1"},
        {"the authority's code once given", "c", "doc_c_dsg", "dsg_idcode", "3", "AT-X",
         "SELECT dsg_idcode FROM doc_c_dsg WHERE rfi=3", "AT-3", ""},
        {"the users table", "c", "sys_users", "usr_priv", "2", "1", "SELECT usr_priv FROM sys_users WHERE usr_code='clerk'",
         "2", ""},
        {"the users table as an object", "o", "sys_users", "usr_priv", "2", "1",
         "SELECT usr_priv FROM sys_users WHERE usr_code='clerk'", "2", ""},
        {"an unknown side", "z", "doc_z_dhd", "dhd_ref", "1", "z", header + "1", "O'Neil \"&\" Sons|NULL|Porto|NULL", ""},
        {"no column", "c", "doc_c_dhd", "", "1", "x", header + "1", "O'Neil \"&\" Sons|NULL|Porto|NULL", ""},
        {"no table", "c", "", "dhd_ref", "1", "x", header + "1", "O'Neil \"&\" Sons|NULL|Porto|NULL", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrowserAnswer answer = Dynamic(clerk, c.letter, c.table, c.column, c.row, c.value);
        EXPECT_EQ(Rows(c.query), c.stored);
        // Every answer hands the page its next action number, refusals too.
        EXPECT_NE(answer.Hidden("aCx"), "") << answer.body;
        if (c.answer.empty()) {
            EXPECT_EQ(Shown(answer).find_first_not_of(" \r\n"), std::string::npos) << answer.body;
        } else {
            EXPECT_NE(Shown(answer).find(c.answer), std::string::npos) << answer.body;
        }
    }
    for (const char* row : {"abc", "-1", "0", "99999999999999999999"}) {
        SCOPED_TRACE(row);
        Dynamic(clerk, "c", "doc_c_dhd", "dhd_ref", row, "changed");
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_ref='changed'"), "0");

    // A user without the module's right to change changes nothing; the administrator needs no module
    // right, but a voided document stays as stored for him too.
    CgiBrowser viewer = Browser();
    SignIn(viewer, "viewer", "Pw-of-user-1");
    Dynamic(viewer, "c", "doc_c_dhd", "dhd_ref", "1", "viewer's");
    EXPECT_EQ(Rows("SELECT dhd_ref FROM doc_c_dhd WHERE rfi=1"), "O'Neil \"&\" Sons");
    Dynamic(m_admin, "c", "doc_c_dhd", "dhd_ref", "2", "by the administrator");
    EXPECT_EQ(Rows("SELECT dhd_ref FROM doc_c_dhd WHERE rfi=2"), "voided");
    Dynamic(m_admin, "c", "doc_c_dhd", "dhd_ref", "1", "by the administrator");
    EXPECT_EQ(Rows("SELECT dhd_ref FROM doc_c_dhd WHERE rfi=1"), "by the administrator");
    EXPECT_EQ(clerk.Faults() + viewer.Faults(), "");
}

// A value changes only by the page's own post with its number: a link (GET) with the page's number,
// a post with another session's number or with a number already taken change nothing.
TEST_F(Services, AValueChangesOnlyByThePagesPost)
{
    CgiBrowser other = Browser();
    SignIn(other);
    const std::string reference = "SELECT dhd_ref FROM doc_c_dhd WHERE rfi=1";
    m_admin.Get("page=doc");
    m_admin.Get("ajax=1&type=dy1&ety=c&tab=doc_c_dhd&id=dhd_ref&rfi=1&val=by+GET");
    EXPECT_EQ(Rows(reference), "first");

    other.Get("page=doc");
    m_admin.Get("page=doc");
    m_admin.UseActionNumber(other.ActionNumber());
    Dynamic(m_admin, "c", "doc_c_dhd", "dhd_ref", "1", "foreign");
    EXPECT_EQ(Rows(reference), "first");

    m_admin.Get("page=doc");
    const std::string page = m_admin.ActionNumber();
    Dynamic(m_admin, "c", "doc_c_dhd", "dhd_ref", "1", "mine");
    EXPECT_EQ(Rows(reference), "mine");
    // The answer's number takes the next value; the page's first number, already taken, does not.
    Dynamic(m_admin, "c", "doc_c_dhd", "dhd_ref", "1", "next");
    EXPECT_EQ(Rows(reference), "next");
    m_admin.UseActionNumber(page);
    Dynamic(m_admin, "c", "doc_c_dhd", "dhd_ref", "1", "again");
    EXPECT_EQ(Rows(reference), "next");
    EXPECT_EQ(other.Faults(), "");
}

TEST_F(Services, AProfileValueIsStoredAndAnsweredEscaped)
{
    BrowserAnswer answer = m_admin.Post({{"ajax", "1"}, {"type", "set"}, {"arg", "LeftMenu"}, {"val", "1"}});
    EXPECT_EQ(answer.body, "1");
    EXPECT_NE(m_admin.Get("").body.find("var bRightMenu=0;"), std::string::npos);
    answer = m_admin.Post({{"ajax", "1"}, {"type", "set"}, {"arg", "note"}, {"val", "<b>\"x\"</b>"}});
    EXPECT_EQ(answer.body, "&lt;b&gt;\"x\"&lt;/b&gt;");
    // The stored choice reaches the user's next pages, also of another session.
    CgiBrowser later = Browser();
    SignIn(later);
    EXPECT_NE(later.Get("").body.find("var bRightMenu=0;"), std::string::npos);
    EXPECT_EQ(later.Faults(), "");
}

TEST_F(Services, OnlyTheSessionsOwnFailedRowsFileIsServed)
{
    const std::string own = "dump-" + m_admin.SessionNumber() + ".log";
    m_tree.WriteFile("temp/" + own, "own failed rows\n");
    m_tree.WriteFile("temp/dump-1.log", "another session's rows\n");
    m_tree.WriteFile("temp/kelm-backup.kbk", "backup of the company\n");
    m_tree.WriteFile("www/html/page.html", "<p>an html page</p>\n");

    BrowserAnswer served = m_admin.Get("sys=1&dump=" + own);
    EXPECT_EQ(served.body, "own failed rows\n");
    EXPECT_NE(served.headers.find("filename=\"" + own + "\""), std::string::npos) << served.headers;

    for (const std::string& name : {std::string("dump-1.log"), std::string("kelm-backup.kbk"), "../temp/" + own,
                                    "..%2Ftemp%2F" + own, std::string("..%5C") + own, own + "%0D%0A",
                                    std::string("dump-%00.log"), std::string("")}) {
        SCOPED_TRACE(name);
        BrowserAnswer refused = m_admin.Get("sys=1&dump=" + name);
        EXPECT_EQ(refused.body.find("rows\n"), std::string::npos);
        EXPECT_EQ(refused.body.find("backup of"), std::string::npos);
        EXPECT_NE(refused.body.find("Missing file"), std::string::npos);
    }

    // A session whose user has not signed in, asking for its own file.
    CgiBrowser visitor = Browser();
    visitor.Get("");
    const std::string visitorFile = "dump-" + visitor.SessionNumber() + ".log";
    m_tree.WriteFile("temp/" + visitorFile, "visitor rows\n");
    EXPECT_EQ(visitor.Get("sys=1&dump=" + visitorFile).body.find("visitor rows"), std::string::npos);
    EXPECT_EQ(visitor.Faults(), "");

    EXPECT_NE(m_admin.Get("sys=1&view_file=page.html").body.find("<p>an html page</p>"), std::string::npos);
    BrowserAnswer missing = m_admin.Get("sys=1&view_file=" + UrlEncode("<img src=x onerror=alert(1)>.html"));
    EXPECT_NE(missing.body.find("Missing file &lt;img src=x onerror=alert(1)&gt;.html"), std::string::npos);
    EXPECT_EQ(missing.body.find("<img src=x"), std::string::npos);
}

}  // namespace
