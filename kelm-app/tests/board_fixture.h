#pragma once
// The company-wide pages of the real kelm-app.cgi: the company of app_fixture.h with the tables of
// programs/board_world (contracts, leads, discount categories, debt ages) laid out as well.

#include "app_fixture.h"

#include <string>

class BoardTest : public MainAppTest {
protected:
    void SetUp() override
    {
        MainAppTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Environment environment = {{"KELM_DB_NAME", m_db.Name()}};
        InheritTestServer(environment);
        InheritSanitizerOptions(environment);
        ProcessOutput world = RunProcess({std::string(KELM_TEST_PROGRAMS) + "/board_world", {}, environment});
        ASSERT_TRUE(world.Succeeded()) << world.out << world.err;
    }

    // A day relative to today as the database writes it ("yyyy-mm-dd").
    std::string Day(int offset) { return Rows("SELECT CURDATE() + INTERVAL " + std::to_string(offset) + " DAY"); }
    static std::string Quoted(const std::string& text) { return "'" + text + "'"; }
};
