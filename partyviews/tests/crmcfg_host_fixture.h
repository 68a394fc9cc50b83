// The CRM preference pages' host program (programs/crmcfg_host.cpp) behind the request road: the
// pages' templates copied into the installation, the first user (privilege profile 1) signed in,
// the tables the pages read laid out.
#pragma once

#include "../../appshell/tests/road_fixture.h"

#include "test_directory.h"
#include "test_text.h"

#include "users.h"

#include <string>

class CrmConfigHostTest : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : {"crm_followupcfg.html", "crm_camps1.html", "crm_camps2.html", "crm_campscfg.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1").body, "<p id=\"setup\">", "</p>"), "1");
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    CgiBrowser Host()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/crmcfg_host");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    // A second privilege profile (2, "Clerk") without administration.
    void AddClerkRole() { Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin) VALUES (2, 'Clerk', '0')"); }
    // The value a form's field posts ("" when the page has no such field).
    static std::string Posted(const BrowserAnswer& page, const std::string& name)
    {
        for (const auto& field : PageForm(page.body))
            if (field.first == name)
                return field.second;
        return "";
    }

    CgiBrowser m_user = Host();
};
