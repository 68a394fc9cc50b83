// Layouts whose rows come from a query on another database, read as a user that may only select:
// the user is always the layout's own, the query runs as it was typed, statements that would write
// or make this process send a file get nothing done, and the password never comes back.
#include "import_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

const char* const kPassword = "Src-Pw-4711";

class SqlSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.Ok()) << s.Problem();
        m_source = s.Database().Name() + "_src";
        m_user = "kimp" + std::to_string(getpid());
        for (const std::string& statement :
             {"CREATE DATABASE " + m_source,
              "CREATE TABLE " + m_source + ".people (code CHAR(10), name CHAR(40))",
              "INSERT INTO " + m_source + ".people VALUES ('P1', 'Ann'), ('P2', 'Bob')",
              "CREATE USER '" + m_user + "'@'%' IDENTIFIED BY '" + kPassword + "'",
              "GRANT SELECT ON " + m_source + ".* TO '" + m_user + "'@'%'"})
            ASSERT_EQ(s.Database().Execute(statement), "") << statement;
    }
    void TearDown() override
    {
        s.Database().Execute("DROP USER IF EXISTS '" + m_user + "'@'%'");
        s.Database().Execute("DROP DATABASE IF EXISTS " + m_source);
        EXPECT_EQ(s.Faults(), "");
    }

    CgiAnswer Save(const std::string& id, const std::string& user, const std::string& query,
                   const std::string& password = kPassword, const std::string& again = kPassword)
    {
        s.Get("imp:mode=201");
        return s.Post({{"imp_id", id},
                       {"imp_sepchar", ";"},
                       {"imp_fmt_dt", "dd-mm-yyyy"},
                       {"imp_fmt_dec", ","},
                       {"imp_db_name", m_source},
                       {"imp_db_user", user},
                       {"imp_db_pw", password},
                       {"imp_db_pw2", again},
                       {"imp_query", query},
                       {"aSave", "Save"}});
    }
    std::string People() { return s.One("SELECT GROUP_CONCAT(code, name ORDER BY code) FROM " + m_source + ".people"); }

    ImportSession s;
    std::string m_source, m_user;
};

struct RefusedSource {
    const char* name;
    bool withUser;
    std::string query;
    std::string again;
    const char* error;
};

TEST_F(SqlSource, QueriesThatCannotRunOrWouldWriteAreRefusedAndChangeNothing)
{
    TempFolder elsewhere("kelm-import-infile");
    elsewhere.WriteFile("rows.txt", "P9\tMallory\n");
    const RefusedSource cases[] = {
        {"no user", false, "SELECT code, name FROM people", kPassword, "User Name: Required data missing"},
        {"a password not confirmed", true, "SELECT code, name FROM people", "other", "Confirm Password"},
        {"a failing query", true, "SELECT nothing FROM people", kPassword, "Your SQL Query is not working"},
        {"a change", true, "UPDATE people SET name='changed'", kPassword, "Your SQL Query is not working"},
        {"a file of this server", true, "LOAD DATA LOCAL INFILE '" + elsewhere / "rows.txt" + "' INTO TABLE people",
         kPassword, "Your SQL Query is not working"},
        {"a query longer than a statement may be", true, "SELECT '" + std::string(24600, 'q') + "'", kPassword,
         "Your SQL Query is not working"},
    };
    int n = 0;
    for (const RefusedSource& c : cases) {
        CgiAnswer page = Save("SQL" + std::to_string(++n), c.withUser ? m_user : "", c.query, kPassword, c.again);
        EXPECT_NE(page.all.find(c.error), std::string::npos) << c.name;
        EXPECT_EQ(s.One("SELECT COUNT(*) FROM sys_imp"), "0") << c.name;
    }
    EXPECT_EQ(People(), "P1Ann,P2Bob");
}

TEST_F(SqlSource, TheLayoutsUserReadsTheQueryAsTypedAndThePasswordIsSealed)
{
    Save("PEOPLE", m_user, "SELECT code, CONCAT(name, '%s') AS shown FROM people ORDER BY code");
    const std::string layout = s.One("SELECT rfi FROM sys_imp WHERE imp_id='PEOPLE'");
    ASSERT_NE(layout, "<none>");
    EXPECT_EQ(s.One("SELECT GROUP_CONCAT(iit_name ORDER BY iit_ncol) FROM sys_iit"), "code,shown");
    const std::string stored = s.One("SELECT imp_db_pw, imp_db_pw2 FROM sys_imp");
    EXPECT_EQ(stored.rfind("enc1:", 0), 0u) << stored;
    EXPECT_EQ(stored.find(kPassword), std::string::npos);
    EXPECT_EQ(stored.substr(stored.size() - 1), "|") << "the confirmation is not stored";

    // Neither the form nor the record shows the password; an empty post keeps it.
    CgiAnswer page = s.Get("imp:mode=202&imp:rfi=" + layout);
    EXPECT_EQ(page.body.find(kPassword), std::string::npos);
    EXPECT_EQ(page.body.find("enc1:"), std::string::npos);
    s.Post({{"imp_id", "PEOPLE"},
            {"imp_descr", "changed"},
            {"imp_sepchar", ";"},
            {"imp_fmt_dt", "dd-mm-yyyy"},
            {"imp_fmt_dec", ","},
            {"imp_db_name", m_source},
            {"imp_db_user", m_user},
            {"imp_query", "SELECT code, CONCAT(name, '%s') AS shown FROM people ORDER BY code"},
            {"aSave", "Save"}});
    EXPECT_EQ(s.One("SELECT imp_descr, imp_db_pw FROM sys_imp"), "changed|" + stored.substr(0, stored.size() - 1));

    // The run reads the source as the layout's user, the query unchanged.
    s.Get("imp:mode=120&imp:rfi=" + layout);
    std::vector<std::string> ids;
    for (const std::string row : {"1", "2"})
        ids.push_back(s.One("SELECT rfi FROM sys_iit WHERE iit_ncol=" + row));
    page = s.Post({{"sys_iit_ok", "1"},
                   {"iit_tab_" + ids[0], "tst_imp"},
                   {"iit_col_" + ids[0], "tim_code"},
                   {"iit_tab_" + ids[1], "tst_imp"},
                   {"iit_col_" + ids[1], "tim_name"},
                   {"aImport_File", "x"}});
    EXPECT_EQ(s.One("SELECT GROUP_CONCAT(tim_code, '=', tim_name ORDER BY rfi) FROM tst_imp"), "P1=Ann%s,P2=Bob%s");
    EXPECT_EQ(page.body.find(kPassword), std::string::npos);
}

}  // namespace
