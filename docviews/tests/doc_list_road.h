// The documents-list program (programs/doc_list.cpp) behind a sign-in over a company laid out by
// kelm-seed, with the list's tables laid out by its "setup=1": the world of the tests that drive its
// areas through real requests.
#pragma once

#include "../../appshell/tests/road_fixture.h"
#include "doc_screen_world.h"

#include <string>

class DocListRoadTest : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        doc_screen_test::WriteScreenTemplates(m_tree);
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1").body, "<p id=\"setup\">", "</p>"), "1");
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    CgiBrowser List()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/doc_list");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }

    CgiBrowser m_user = List();
};
