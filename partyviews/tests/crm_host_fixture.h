// The CRM pages' host program (programs/crm_host.cpp) behind the request road: the CRM templates
// copied into the installation, the first user signed in, the CRM tables laid out.
#pragma once

#include "../../appshell/tests/road_fixture.h"

#include "test_cgi.h"
#include "test_directory.h"

#include <initializer_list>
#include <string>

class CrmHostTest : public RoadTest {
protected:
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
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/crm_host");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }

    CgiBrowser m_user = Host();
};
