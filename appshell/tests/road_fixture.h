#pragma once
// Requests of the test program programs/road_host.cpp, which runs the application shell's road as
// a program of the system does, over a fresh company database laid out by kelm-seed as scripts/run
// lays one out: company row 1, the current database version, an administrator profile (row 1) and
// no user yet. The first sign-in makes the user "User" from KELM_DEFAULT_PW.

#include "cgi_browser.h"
#include "test_database.h"
#include "test_process.h"

#include <gtest/gtest.h>

#include <string>

inline constexpr const char* kFirstPassword = "first-Pw-1";

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.Ok()) << m_db.Error();
        m_tree.WriteFile("www/includes/print.js", "function DoPrint() {}\n");
        Environment environment = {{"KELM_DB_NAME", m_db.Name()}};
        InheritTestServer(environment);
        InheritSanitizerOptions(environment);
        ProcessOutput seeded = RunProcess({KELM_SEED_PROGRAM, {}, environment});
        ASSERT_TRUE(seeded.Succeeded()) << seeded.out << seeded.err;
    }

    // A browser of the main program (1010) or of kelm-admin's stand-in (9090).
    CgiBrowser Browser(unsigned number = 1010)
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/road_host");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        browser.SetEnvironment("ROAD_APP_NUMBER", std::to_string(number));
        return browser;
    }
    // The login form, then its post with the credentials.
    static BrowserAnswer SignIn(CgiBrowser& browser, const std::string& user = "User",
                                const std::string& password = kFirstPassword)
    {
        browser.Get("");
        return browser.Post({{"lUser", user}, {"lPassword", password}, {"aLogin", "Login"}});
    }

    static bool LoginForm(const BrowserAnswer& answer) { return answer.body.find("class=\"LoginForm\"") != std::string::npos; }
    // What the program's handler wrote ("" when it did not run).
    static std::string Handler(const BrowserAnswer& answer) { return Between(answer.body, "<p id=\"handler\">", "</p>"); }

    void Sql(const std::string& statement) { EXPECT_EQ(m_db.Execute(statement), "") << statement; }
    // The rows of a query, columns joined by "|", rows by ";".
    std::string Rows(const std::string& query) { return m_db.Rows(query); }

    TestDatabase m_db;
    InstallTree m_tree;
};
