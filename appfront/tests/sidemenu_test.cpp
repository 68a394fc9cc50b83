// The side menu as a page of the main program shows it: which groups a user's rights give, which
// item is current, the administration link, a module the catalogue lacks, and personal links that
// stay text whatever their row holds.
#include "menu_host_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST_F(MenuHostTest, ACustomersOnlyClerkGetsTheCustomersAndSystemGroups)
{
    SignInClerk();
    const BrowserAnswer page = m_clerk.Get("page=side");
    // The customers area alone; the system group's division stays, holding nothing for him.
    EXPECT_EQ(SideGroups(page.body), (std::vector<std::string>{"Customers", ""})) << page.body;
    EXPECT_TRUE(Has(page.body, "onclick=\"ToggleMenu(this)\""));
    EXPECT_TRUE(Has(page.body, "<img id=\"tg0\""));
    EXPECT_TRUE(Has(page.body, "/includes/appmenu.js"));
    EXPECT_FALSE(Has(page.body, "kelm-admin.cgi"));
}

TEST_F(MenuHostTest, AnAdministratorGetsEveryGroupAndTheAdministrationLink)
{
    const BrowserAnswer page = m_user.Get("page=side");
    const std::vector<std::string> groups = SideGroups(page.body);
    ASSERT_EQ(groups.size(), 8u) << page.body;
    EXPECT_EQ(groups[1], "sCalendar,sTask_Manager,sContact_Customers,sFollow_Up_Collectibles,sLeads");
    EXPECT_EQ(groups[5], "sServices,sOther_Items");
    EXPECT_TRUE(Has(groups[7], "sAdmin")) << groups[7];
    // Only the program's identifier and the running script travel to the administration program.
    const std::string admin = Between(page.body, "id=\"sAdmin\" href=\"", "\"");
    EXPECT_TRUE(Has(admin, "/cgi-bin/kelm-admin.cgi?app=0&call=kelm&caller=menu_host.cgi&amp;sid=")) << admin;
    // The point of sale, the ledger and direct debits open their programs in windows of their own.
    EXPECT_TRUE(Has(page.body, "onclick=\"javascript: return open_app('http")) << page.body;
    EXPECT_TRUE(Has(page.body, "/cgi-bin/kelm-pos.cgi?home=1&amp;posmnu=0&amp;boffice=1&amp;sid="));
    EXPECT_TRUE(Has(page.body, "/cgi-bin/kelm-ledger.cgi?home=1&amp;boffice=1&amp;sid="));
    EXPECT_TRUE(Has(page.body, "/cgi-bin/kelm-dds.cgi?home=1&amp;boffice=1&amp;sid="));
}

TEST_F(MenuHostTest, TheItemOfTheCurrentModuleIsDrawnAsCurrent)
{
    struct Case {
        const char* query;
        const char* current;
    };
    for (const Case& c : {Case{"app=/36", "*sTask_Manager"}, Case{"app=/1001", "*sCalendar"},
                          Case{"app=/1002", "*sDashboard"}, Case{"app=C", "*Customers"},
                          Case{"app=A&fam=0", "*sArticles"}, Case{"app=A&fam=1", "*sFamilies"},
                          Case{"app=srv_item", "*sServices"}, Case{"app=/abc", ""}, Case{"app=/99999", ""}}) {
        const BrowserAnswer page = m_user.Get(std::string("page=side&") + c.query);
        std::string current;
        for (const std::string& group : SideGroups(page.body))
            for (size_t at = group.find('*'); at != std::string::npos; at = group.find('*', at + 1))
                current += group.substr(at, group.find(',', at) - at);
        EXPECT_EQ(current, c.current) << c.query;
    }
}

TEST_F(MenuHostTest, AModuleMissingFromTheCatalogueIsReportedAndAddsNoItem)
{
    const BrowserAnswer page = m_user.Get("page=module&module=9999");
    EXPECT_TRUE(Has(page.body, "module menu #9999")) << page.body;
    EXPECT_EQ(Items(page.body), "");
    EXPECT_EQ(Items(m_user.Get("page=module&module=36").body), "sTask_Manager");
}

TEST_F(MenuHostTest, PersonalLinksAreEnabledRowsWrittenAsText)
{
    Sql("INSERT INTO sys_menu (rfi, mnu_title, mnu_link, mnu_disabled, mnu_admin) VALUES "
        "(1, 'Report', ' report:sales ', '0', '0'), "
        "(2, 'Off', 'http://off.example/', '1', '0'), "
        "(3, 'Admins', 'http://admin.example/', '0', '1'), "
        "(4, 'Wiki <b>x</b>', ' http://wiki.example/?u=%u ', '0', '0'), "
        "(5, '\"><script>', 'x\" onmouseover=\"t()\"><script>t()</script>', '0', '0')");
    const BrowserAnswer page = m_user.Get("page=side");
    const std::vector<std::string> groups = SideGroups(page.body);
    ASSERT_EQ(groups.size(), 8u) << page.body;
    EXPECT_TRUE(Has(groups[7], "Wiki <b>x</b>,")) << groups[7];
    EXPECT_TRUE(Has(page.body, "href=\"http://wiki.example/?u=User\" target=\"_blank\">Wiki &lt;b&gt;x&lt;/b&gt;</a>"))
        << page.body;
    // The stored link stays inside href and the title is text: the anchor has no attribute of theirs.
    EXPECT_TRUE(Has(page.body, "<a class=\"menu0\" id=\"&#34;><script>\" href=\"x&#34; onmouseover=&#34;t()&#34;&gt;"
                               "&lt;script&gt;t()&lt;/script&gt;\" target=\"_blank\">\"&gt;&lt;script&gt;</a>"))
        << page.body;
    EXPECT_FALSE(Has(page.body, "<script>t()"));
    for (const char* absent : {"report:", "off.example", "admin.example"})
        EXPECT_FALSE(Has(page.body, absent)) << absent;
}

TEST_F(MenuHostTest, OnlyReportEntriesGiveNoPersonalHeader)
{
    Sql("INSERT INTO sys_menu (mnu_title, mnu_link, mnu_disabled, mnu_admin) VALUES ('Report', 'report:x', '0', '0')");
    SignInClerk();
    // Without a kept row the system group holds no header of its own before "_sSystem": no spacer.
    const std::string body = m_clerk.Get("page=side").body;
    EXPECT_FALSE(Has(body, "class=\"menusp\"")) << body;
}
