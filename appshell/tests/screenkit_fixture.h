#pragma once
// Requests of the test program programs/screen_kit.cpp, signed in as the first user ("User", the
// administrator profile 1 of kelm-seed, which holds every module permission) over a company laid
// out by kelm-seed.

#include "road_fixture.h"

#include "test_directory.h"

#include <string>

class ScreenKitTest : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        m_tree.WriteFile("www/includes/crm_taskenter2.html",
                         ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/crm_taskenter2.html"));
    }

    // A browser of the program, signed in.
    CgiBrowser Kit()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/screen_kit");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        SignIn(browser);
        return browser;
    }

    // A module permission of the user's profile switched on or off.
    void Permission(const char* column, bool granted)
    {
        Sql(std::string("UPDATE sys_priv SET ") + column + "='" + (granted ? "1" : "0") + "' WHERE rfi=1");
    }
};
