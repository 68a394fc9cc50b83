// kelm-app's handler through real requests: what the program answers without a readable request,
// its title and links, the screen each module value leads to, the session a window gets and the
// module a user lands on after signing in.

#include "app_fixture.h"

#include "test_cgi.h"
#include "test_directory.h"

#include "users.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class MainApp : public MainAppTest {
protected:
    // The session's stored variables (the sys_sid row of the browser's session number).
    std::string SessionText(const CgiBrowser& browser)
    {
        return Rows("SELECT var_data FROM sys_sid WHERE rfi=" + browser.SessionNumber());
    }
    // A user of privilege profile 2 (no administrator, no company-wide pages) with the customers'
    // view right.
    void AddClerk()
    {
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v) VALUES (2, 'Clerk', '0', '0', '1')");
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, "
            "'0', '" + FWEncrypt("clerk-Pw-1") + "')");
    }
};

TEST_F(MainApp, AnUnreadableRequestIsAnsweredWithNothing)
{
    // A body shorter than announced cannot be read whole.
    Environment environment = BrowserRequest("POST", "", "/cgi-bin/kelm-app.cgi");
    WithBody(environment, "application/x-www-form-urlencoded", "app=C");
    environment["CONTENT_LENGTH"] = "100";
    environment["KELM_PATH"] = m_tree.Root();
    environment["KELM_DB_NAME"] = m_db.Name();
    InheritTestServer(environment);
    const ProcessOutput output = RunProcess({Program(), {}, environment, "app=C", m_tree.Root() + "/www/cgi-bin"});
    EXPECT_TRUE(output.started);
    EXPECT_EQ(output.exitStatus, 0) << output.err;
    EXPECT_EQ(output.out, "");
}

TEST_F(MainApp, ASessionWithoutTitleIsTheMainMenuAndLinksLeadBackToTheProgram)
{
    // Module 1003 writes nothing and sets no title.
    const BrowserAnswer home = m_user.Get("app=/1003");
    EXPECT_TRUE(Has(home, "|Main Menu</title>")) << home.body.substr(0, 2000);
    EXPECT_TRUE(Has(home, "/cgi-bin/kelm-app.cgi?sid=" + m_user.SessionNumber()));
    EXPECT_FALSE(Has(home, "kelm-app.cgi.cgi"));
}

TEST_F(MainApp, EachModuleValueLeadsToItsScreen)
{
    struct Case {
        const char* query;
        const char* shows;      // a text of the screen
        const char* notShown;   // a text of another screen ("" none)
    };
    const Case cases[] = {
        {"app=C", "Customers Listing", "class=\"menupage\""},
        {"app=A&fam=0", "id=\"lReport113\"", "class=\"menupage\""},
        {"app=A&fam=1", "id=\"lReport11\"", "id=\"lReport113\""},
        {"app=/1003", "", "class=\"menupage\""},
        {"app=srv_item", "srv_criteria", "class=\"menupage\""},
        {"app=other", "other_criteria", "class=\"menupage\""},
        {"app=/36&home=1", "crm_task", "class=\"menupage\""},
        {"app=ZZ", "class=\"menupage\"", "Customers Listing"},
        {"app=/abc", "class=\"menupage\"", ""},
        {"app=/99999", "class=\"menupage\"", ""},
        {"app=/0", "class=\"menupage\"", ""},
        {"app=srv_item%00", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const BrowserAnswer page = m_user.Get(c.query);
        if (*c.shows) {
            EXPECT_TRUE(Has(page, c.shows)) << page.body;
        }
        if (*c.notShown) {
            EXPECT_FALSE(Has(page, c.notShown)) << page.body;
        }
        EXPECT_FALSE(LoginForm(page));
    }
}

// The connections a signed-in page opens, from the totals that close an administrator's diagnostics
// trace: one, the request's, whatever the page reads (the documents' pages read through many tables).
TEST_F(MainApp, EverySignedInPageOpensOneConnection)
{
    const std::string folder = m_tree.Root() + "/temp";
    const auto connections = [&](const std::string& query) {
        const std::vector<std::string> before = NamesIn(folder);
        const BrowserAnswer page = m_user.Get(query.empty() ? "diag=1" : query + "&diag=1");
        EXPECT_FALSE(LoginForm(page)) << query;
        std::string totals;
        for (const std::string& name : NamesIn(folder)) {
            if (name.rfind("log-", 0) != 0 || std::find(before.begin(), before.end(), name) != before.end())
                continue;
            std::ifstream trace(folder + "/" + name);
            for (std::string line; std::getline(trace, line);)
                if (line.find("connections=") != std::string::npos) totals = line;
        }
        const size_t at = totals.find("connections=");
        EXPECT_NE(at, std::string::npos) << query;
        return at == std::string::npos ? 0ul : std::strtoul(totals.c_str() + at + 12, nullptr, 10);
    };
    for (const char* query : {"", "app=0", "app=B&home=1", "app=B", "app=C"})
        EXPECT_EQ(connections(query), 1ul) << query;
}

TEST_F(MainApp, ModuleFortyThreeShowsTheHomePageWithAnEmptyErrorLine)
{
    const BrowserAnswer page = m_user.Get("app=/43");
    EXPECT_TRUE(Has(page, "class=\"menupage\"")) << page.body;
    EXPECT_TRUE(Has(page, "Program: .")) << page.body;
}

TEST_F(MainApp, InvoicingWithGroupingBillingFallsBackToThePlainListWithItsStateReset)
{
    // The billing list (its Save) answers while it has a list state; without one it declines and the
    // documents' home page is shown.
    const BrowserAnswer billing = m_user.Get("app=B&billing=3&DBrw:stt=101");
    EXPECT_TRUE(Has(billing, "id=\"aSave\"")) << billing.body;
    const BrowserAnswer plain = m_user.Get("app=B&DBrw:stt=0");
    EXPECT_FALSE(Has(plain, "id=\"aSave\"")) << plain.body;
    EXPECT_TRUE(Has(plain, "Pending Invoice")) << plain.body;
    EXPECT_NE(SessionText(m_user).find("&billing&0&"), std::string::npos) << SessionText(m_user);
    const std::string profile = Rows("SELECT var_data FROM sys_usr_profile");
    EXPECT_NE(profile.find("&starting&0&"), std::string::npos) << profile;
}

TEST_F(MainApp, ASearchSentFromAHomePageWithTheDataImportEntryIsASearch)
{
    // These home pages carry the hidden field of the data import entry, so a search sent from them
    // posts that field too, unclicked.
    const std::pair<const char*, const char*> cases[] = {
        {"app=B&home=1", "DDet:rfi=11&"},                           // invoicing lists the invoice FT 100
        {"app=A&fam=1&home=1", "There are no matching records"},    // the world has no family
    };
    for (const auto& [query, listed] : cases) {
        SCOPED_TRACE(query);
        const BrowserAnswer home = m_user.Get(query);
        EXPECT_FALSE(Has(home, "Unexpected database response")) << home.body;
        ASSERT_EQ(home.Hidden("aData_Import"), "0") << home.body;
        const BrowserAnswer found = m_user.Submit(home, {{"aSearch", "Search"}});
        EXPECT_TRUE(Has(found, listed)) << found.body;
        EXPECT_FALSE(Has(found, "Unexpected database response")) << found.body;
    }
}

TEST_F(MainApp, ANumberedModuleInAPopUpIsServedByThePopUpHandlers)
{
    // Module 35 is the customers': no numbered module of its own, so the main window shows the home page.
    EXPECT_TRUE(Has(m_user.Get("app=/35"), "class=\"menupage\""));
    CgiBrowser window = App();
    SignIn(window);
    const BrowserAnswer popup = window.Get("app=/35&pop_up=ent_view");
    EXPECT_TRUE(Has(popup, "Customers")) << popup.body;
    EXPECT_FALSE(Has(popup, "class=\"menupage\""));
    EXPECT_EQ(window.Faults(), "");
}

TEST_F(MainApp, AWindowGetsASessionOfItsOwnOnce)
{
    for (const char* query : {"newsession=1&app=C", "pop_up=ent_view&app=C"}) {
        SCOPED_TRACE(query);
        CgiBrowser window = App();
        SignIn(window);
        const std::string opener = window.SessionNumber();
        const BrowserAnswer first = window.Get(query);
        const std::string own = window.SessionNumber();
        EXPECT_NE(own, opener);
        EXPECT_FALSE(LoginForm(first));
        const BrowserAnswer second = window.Get(query);
        EXPECT_EQ(window.SessionNumber(), own);
        EXPECT_FALSE(LoginForm(second));
        EXPECT_EQ(window.Faults(), "");
    }
}

TEST_F(MainApp, AfterSignInAUserLandsOnTheRememberedModuleOrTheSearchBoard)
{
    // The administrator's profile holds the company-wide pages: the search board, whatever was last.
    m_user.Get("app=C");
    CgiBrowser again = App();
    const BrowserAnswer admin = SignIn(again);
    EXPECT_NE(SessionText(again).find("/1002"), std::string::npos) << SessionText(again);
    EXPECT_FALSE(Has(admin, "Customers Listing"));

    AddClerk();
    CgiBrowser clerk = App();
    SignIn(clerk, "clerk", "clerk-Pw-1");
    clerk.Get("app=C");
    CgiBrowser back = App();
    const BrowserAnswer landed = SignIn(back, "clerk", "clerk-Pw-1");
    EXPECT_TRUE(Has(landed, "Customers Listing")) << landed.body;
    EXPECT_EQ(back.Faults(), "");
    EXPECT_EQ(clerk.Faults(), "");
}

}  // namespace
