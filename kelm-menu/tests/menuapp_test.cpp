// kelm-menu through real requests: the page a request asks for (its template, its side menu of
// cells, the module value "/#<page>"), pages that do not exist, the items each page offers by the
// user's rights, and a module chosen from a page, which is dispatched without a side menu; the
// probe program reports the page cells, "bMainMenu" and the side menu the program registered.

#include "../../appfront/tests/signed_in_fixture.h"

#include "test_cgi.h"

#include "users.h"

#include <string>

namespace {

class MenuProgram : public SignedInProgramTest {
protected:
    MenuProgram() : SignedInProgramTest(KELM_MENU_PROGRAM, "kelm-menu", std::string(KELM_TEST_PROGRAMS) + "/menu_world")
    {
        m_probe.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
    }

    void TearDown() override
    {
        SignedInProgramTest::TearDown();
        EXPECT_EQ(m_probe.Faults(), "");
    }

    std::string SessionText(const CgiBrowser& browser)
    {
        return Rows("SELECT var_data FROM sys_sid WHERE rfi=" + browser.SessionNumber());
    }
    // The program's own report after its page (programs/menu_probe), signed in on first use.
    std::string Probe(const std::string& query)
    {
        if (!m_probeSignedIn) {
            SignIn(m_probe);
            m_probeSignedIn = true;
        }
        return Between(m_probe.Get(query).body, "<p id=\"probe\">", "</p>");
    }
    // The side menu's part of a page ("" without a side menu).
    static std::string SideMenu(const BrowserAnswer& page)
    {
        const size_t start = page.body.find("<td id=\"rightmnu\"");
        return start == std::string::npos ? "" : page.body.substr(start, page.body.find("</td>", start) - start);
    }
    void AddClerk()
    {
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v) VALUES (2, 'Clerk', '0', '0', '1')");
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, "
            "'0', '" + FWEncrypt("clerk-Pw-1") + "')");
    }

    CgiBrowser m_probe{m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/menu_probe"};
    bool m_probeSignedIn = false;
};

TEST_F(MenuProgram, EachPageShowsItsTemplateWithItsCellsAsSideMenu)
{
    struct Case {
        const char* page;
        const char* front;      // the template's division
        const char* items[5];   // links of the side menu's cells
    };
    const Case cases[] = {
        {"2", "v51-front agenda", {"app=/1001&", "app=/36&", "app=/37&", "app=/38&"}},
        {"3", "v51-front sales", {"app=C&", "app=S&", "app=W&", "app=D&", "app=F&"}},
        {"5", "v51-front products", {"app=A&", "app=X&", "app=N&", "app=/100&", "app=srv_item&"}},
        {"6", "v51-front purchases", {"app=V&", "app=O&", "app=P&"}},
        {"7", "v51-front finance", {"app=/1002&", "app=/42&", "kelm-ledger.cgi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const BrowserAnswer page = m_user.Get(std::string("cpage_kelmMenu=") + c.page);
        EXPECT_TRUE(Has(page, c.front)) << page.body.substr(0, 3000);
        const std::string side = SideMenu(page);
        for (const char* item : c.items) {
            if (item) {
                EXPECT_NE(side.find(item), std::string::npos) << item << "\n" << side;
            }
        }
        EXPECT_EQ(side.find("app=B&"), std::string::npos) << "invoicing is on no page";
        EXPECT_EQ(side.find("v51-menucell current"), std::string::npos) << "item cells are never current";
        // The five page cells above the page, the page's own marked current.
        EXPECT_EQ(Count(page.body, "cpage_kelmMenu="), 5u);
        const size_t current = page.body.find("<div class=\"v51-menucell current\"><a href=\"");
        ASSERT_NE(current, std::string::npos);
        EXPECT_NE(page.body.substr(current, 300).find(std::string("cpage_kelmMenu=") + c.page), std::string::npos);
        EXPECT_NE(SessionText(m_user).find(std::string("/#") + c.page), std::string::npos) << SessionText(m_user);
        EXPECT_EQ(Probe(std::string("cpage_kelmMenu=") + c.page),
                  std::string("before=0 after=5 current=") + c.page + " page=" + c.page + " main=0 side=" + c.page);
    }
}

TEST_F(MenuProgram, APageThatIsNoneOfTheFiveIsAnInternalErrorAndTheMainMenu)
{
    for (const char* asked : {"4", "-1", "x", "2147483647", "1"}) {
        SCOPED_TRACE(asked);
        const BrowserAnswer page = m_user.Get(std::string("cpage_kelmMenu=") + asked);
        EXPECT_EQ(Has(page, "Internal error: menu page"), std::string(asked) != "1") << page.body.substr(0, 3000);
        EXPECT_EQ(SideMenu(page), "");
        EXPECT_NE(SessionText(m_user).find("/#1"), std::string::npos) << SessionText(m_user);
        EXPECT_EQ(Probe(std::string("cpage_kelmMenu=") + asked), "before=0 after=5 current=page=1 main=1 side=0");
    }
}

TEST_F(MenuProgram, APageValueInTheSessionShowsThePageWithoutARequestValue)
{
    m_user.Get("cpage_kelmMenu=5");
    const BrowserAnswer again = m_user.Get("");
    EXPECT_TRUE(Has(again, "v51-front products")) << again.body.substr(0, 3000);
    EXPECT_NE(SideMenu(again).find("app=A&"), std::string::npos);

    // Values that name no page are module values that find no module: no page, no error.
    for (const char* value : {"/%234", "/%23", "/%2399", "/%23x"}) {
        SCOPED_TRACE(value);
        const BrowserAnswer page = m_user.Get(std::string("app=") + value);
        EXPECT_FALSE(Has(page, "v51-front")) << page.body.substr(0, 3000);
        EXPECT_FALSE(Has(page, "Internal error"));
        EXPECT_FALSE(Has(page, "Customers Listing"));
    }
}

TEST_F(MenuProgram, PagesOfferWhatTheUserMayUse)
{
    AddClerk();
    CgiBrowser clerk = App();
    SignIn(clerk, "clerk", "clerk-Pw-1");
    const std::string sales = SideMenu(clerk.Get("cpage_kelmMenu=3"));
    EXPECT_NE(sales.find("app=C&"), std::string::npos) << sales;
    for (const char* other : {"app=S&", "app=W&", "app=D&", "app=F&", "app=B&"})
        EXPECT_EQ(sales.find(other), std::string::npos) << other;
    // Without "p_gscope" the finance page holds the ledger alone.
    const std::string finance = SideMenu(clerk.Get("cpage_kelmMenu=7"));
    EXPECT_EQ(Count(finance, "class=\"v51-menucell\""), 1u) << finance;
    EXPECT_NE(finance.find("kelm-ledger.cgi"), std::string::npos);
    EXPECT_EQ(clerk.Faults(), "");

    // A module number the catalogue does not hold adds no item and says which.
    EXPECT_EQ(Probe("probe_module=36"), "items=1");
    const BrowserAnswer missing = m_probe.Get("probe_module=4242");
    EXPECT_EQ(Between(missing.body, "<p id=\"probe\">", "</p>"), "items=0");
    EXPECT_TRUE(Has(missing, "Failed module menu for #4242")) << missing.body.substr(0, 3000);
}

TEST_F(MenuProgram, AModuleChosenFromAPageHasNoSideMenu)
{
    m_user.Get("cpage_kelmMenu=3");
    const BrowserAnswer customers = m_user.Get("app=C&home=1");
    EXPECT_TRUE(Has(customers, "Customers Listing")) << customers.body.substr(0, 3000);
    EXPECT_EQ(SideMenu(customers), "");
    EXPECT_FALSE(Has(customers, "v51-front"));

    Probe("cpage_kelmMenu=3");
    EXPECT_EQ(Probe("app=C&home=1"), "before=0 after=5 current=3 page=3 main=0 side=0");
    // The tasks module, numbered, likewise.
    const BrowserAnswer tasks = m_user.Get("app=/36&home=1");
    EXPECT_TRUE(Has(tasks, "crm_task")) << tasks.body.substr(0, 3000);
    EXPECT_EQ(SideMenu(tasks), "");
}

}  // namespace

namespace {

TEST_F(MenuProgram, AModuleOutsideTheUsersRightsIsRefusedWhateverTheLinkSays)
{
    AddClerk();
    CgiBrowser clerk = App();
    SignIn(clerk, "clerk", "clerk-Pw-1");
    for (const char* query : {"app=B&home=1", "app=/36&home=1", "app=A&PDet:stt=110&kitrfi=1"}) {
        SCOPED_TRACE(query);
        const BrowserAnswer refused = clerk.Get(query);
        EXPECT_TRUE(Has(refused, "Access Denied")) << refused.body.substr(0, 3000);
        EXPECT_FALSE(Has(refused, "crm_task"));
        EXPECT_FALSE(Has(refused, "Pending Invoice"));
    }
    const BrowserAnswer customers = clerk.Get("app=C&home=1");
    EXPECT_TRUE(Has(customers, "Customers Listing")) << customers.body.substr(0, 3000);
    EXPECT_FALSE(Has(customers, "Access Denied"));
    EXPECT_EQ(clerk.Faults(), "");
}

}  // namespace
