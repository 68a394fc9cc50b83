#pragma once
// A real front program of the system (kelm-app.cgi, kelm-menu.cgi) behind its sign-in, over a company
// laid out by kelm-seed and, for its screens, by the program's world program (programs/front_world.h:
// the customer C1, the article A1, the invoice series FT, row 7, and the final invoice FT 100, row 11),
// in an installation tree holding the includes folder of the source tree. m_user is signed in as the
// first user, an administrator.

#include "../../appshell/tests/road_fixture.h"

#include "test_directory.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

class SignedInProgramTest : public RoadTest {
protected:
    // The built program, the name it is served under in cgi-bin and the world program.
    SignedInProgramTest(std::string built, std::string served, std::string world)
        : m_built(std::move(built)), m_served(std::move(served)), m_world(std::move(world))
    {
    }
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        const std::filesystem::path includes = std::filesystem::path(KELM_SOURCE_DIR) / "www/includes";
        for (const auto& entry : std::filesystem::directory_iterator(includes))
            if (entry.is_regular_file())
                m_tree.WriteFile("www/includes/" + entry.path().filename().string(), ReadWholeFile(entry.path()));
        // Served as /cgi-bin/<name>.cgi: the browser names the program by its file.
        ASSERT_EQ(symlink(m_built.c_str(), Program().c_str()), 0);
        Environment environment = {{"KELM_DB_NAME", m_db.Name()}};
        InheritTestServer(environment);
        InheritSanitizerOptions(environment);
        ProcessOutput world = RunProcess({m_world, {}, environment});
        ASSERT_TRUE(world.Succeeded()) << world.out << world.err;
        SignIn(m_user);
        ASSERT_FALSE(LoginForm(m_user.Get("")));
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    std::string Program() const { return m_tree.Root() + "/www/cgi-bin/" + m_served; }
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

    std::string m_built;
    std::string m_served;
    std::string m_world;
    CgiBrowser m_user = App();
};
