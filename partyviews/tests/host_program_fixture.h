// A host program of the CRM pages behind the request road: the named templates of www/includes
// copied into the installation, the first user signed in, the tables laid out. Each fixture names
// its program and the templates its pages read.
#pragma once

#include "../../appshell/tests/road_fixture.h"

#include "test_cgi.h"
#include "test_directory.h"

#include <initializer_list>
#include <string>
#include <utility>

class HostProgramTest : public RoadTest {
protected:
    explicit HostProgramTest(std::string program) : m_program(std::move(program)) {}

    // Copies the named templates of www/includes, signs in and lays out the tables.
    void SetUpWith(std::initializer_list<const char*> templates)
    {
        RoadTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : templates)
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1").body, "<p id=\"setup\">", "</p>"), "1");
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    CgiBrowser Host()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/" + m_program);
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }

    std::string m_program;
    CgiBrowser m_user = Host();
};
