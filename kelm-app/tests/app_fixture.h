#pragma once
// The real kelm-app.cgi behind its sign-in, over a company laid out by kelm-seed and, for its
// screens, by programs/app_world (the customer C1, the article A1, the invoice series FT, row 7, and
// the final invoice FT 100, row 11), in an installation tree holding the includes folder of the
// source tree. m_user is signed in as the first user, an administrator.

#include "../../appshell/tests/road_fixture.h"

#include "test_directory.h"

#include <unistd.h>

#include <filesystem>
#include <string>

class MainAppTest : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const std::filesystem::path includes = std::filesystem::path(KELM_SOURCE_DIR) / "www/includes";
        for (const auto& entry : std::filesystem::directory_iterator(includes))
            if (entry.is_regular_file())
                m_tree.WriteFile("www/includes/" + entry.path().filename().string(), ReadWholeFile(entry.path()));
        // Served as /cgi-bin/kelm-app.cgi: the browser names the program by its file.
        ASSERT_EQ(symlink(KELM_APP_PROGRAM, Program().c_str()), 0);
        Environment environment = {{"KELM_DB_NAME", m_db.Name()}};
        InheritTestServer(environment);
        InheritSanitizerOptions(environment);
        ProcessOutput world = RunProcess({std::string(KELM_TEST_PROGRAMS) + "/app_world", {}, environment});
        ASSERT_TRUE(world.Succeeded()) << world.out << world.err;
        SignIn(m_user);
        ASSERT_FALSE(LoginForm(m_user.Get("")));
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    std::string Program() const { return m_tree.Root() + "/www/cgi-bin/kelm-app"; }
    CgiBrowser App()
    {
        CgiBrowser browser(m_tree, m_db.Name(), Program());
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }

    CgiBrowser m_user = App();
};
