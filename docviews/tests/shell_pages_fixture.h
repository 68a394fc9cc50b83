#pragma once
// The pages of the test program programs/shell_pages.cpp requested as a browser would, over a
// fresh company database on the private server.

#include "cgi_browser.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <string>

class ShellPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.Ok()) << m_db.Error();
        // The tables the session writes while a page is drawn.
        ASSERT_EQ(m_db.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql"), "");
    }

    CgiBrowser Browser() { return CgiBrowser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/shell_pages"); }

    void Sql(const std::string& statement) { EXPECT_EQ(m_db.Execute(statement), "") << statement; }
    // The rows of a query, columns joined by "|", rows by ";".
    std::string Rows(const std::string& query) { return m_db.Rows(query); }

    TestDatabase m_db;
    InstallTree m_tree;
};
