// The home page (six cells of the module groups, no side menu, groups drawn item by item as the
// user's rights allow) and the task alerts of a sign-in (which tasks prompt, and the day the alerts
// were already opened).
#include "menu_host_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST_F(MenuHostTest, TheHomePageLaysTheGroupsOutInSixCellsWithoutSideMenu)
{
    const BrowserAnswer page = m_user.Get("page=home");
    EXPECT_TRUE(SideGroups(page.body).empty());
    EXPECT_FALSE(Has(page.body, "id=\"rightmnu\"")) << page.body;
    EXPECT_TRUE(Has(page.body, "|Your Software</title>")) << page.body;
    const std::vector<std::string> cells = HomeCells(page.body);
    ASSERT_EQ(cells.size(), 6u) << page.body;
    EXPECT_EQ(cells[1], "sCalendar,sTask_Manager,sContact_Customers,sFollow_Up_Collectibles,sLeads");
    // The fifth cell: products, then services, then suppliers.
    const std::string fifth = cells[4];
    EXPECT_TRUE(Has(fifth, "sArticles,sFamilies,")) << fifth;
    EXPECT_LT(fifth.find("sFamilies"), fifth.find("sServices,sOther_Items")) << fifth;
    EXPECT_LT(fifth.find("sOther_Items"), fifth.find("Suppliers")) << fifth;
    EXPECT_TRUE(Has(cells[5], "sAdmin")) << cells[5];
}

TEST_F(MenuHostTest, OnTheHomePageAGroupWithoutRightsShowsOnlyItsHeader)
{
    SignInClerk();
    const std::vector<std::string> cells = HomeCells(m_clerk.Get("page=home").body);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[1], "");            // no tasks, no leads: the CRM group holds nothing at all
    EXPECT_EQ(cells[2], "Customers");
    // Products and suppliers: their headers only; the two items of services ask for no right.
    EXPECT_EQ(cells[4], "sServices,sOther_Items");
    EXPECT_EQ(cells[5], "");
}

TEST_F(MenuHostTest, ADueAlertOfTheUsersOpenTaskPromptsOnceADay)
{
    const std::string today = Between(m_user.Get("page=side").body, "<p id=\"today\">", "</p>");
    const std::string tomorrow = Rows("SELECT DATE_ADD('" + today + "', INTERVAL 1 DAY)");
    const std::string yesterday = Rows("SELECT DATE_SUB('" + today + "', INTERVAL 1 DAY)");
    const long user = UserNumber("User");
    const long clerk = UserNumber("clerk");
    struct Case {
        std::string alertAt;
        const char* done;
        const char* alert;
        long owner;
        bool prompts;
    };
    const Case cases[] = {
        {today + " 10:00:00", "0", "1", user, true},
        {yesterday + " 08:00:00", "0", "1", user, true},
        {tomorrow + " 00:00:00", "0", "1", user, true},
        {tomorrow + " 00:00:01", "0", "1", user, false},
        {today + " 10:00:00", "1", "1", user, false},
        {today + " 10:00:00", "0", "0", user, false},
        {today + " 10:00:00", "0", "1", clerk, false},
    };
    for (const Case& c : cases) {
        const std::string label = c.alertAt + " done " + c.done + " alert " + c.alert + " of " + std::to_string(c.owner);
        Sql("DELETE FROM ent_c_act");
        Sql("INSERT INTO ent_c_act (act_dt, act_user, act_ety, act_ent, act_s_done, act_alert, act_alert_dt) VALUES ('" +
            today + "', " + std::to_string(c.owner) + ", 'c', 1, '" + c.done + "', '" + c.alert + "', '" + c.alertAt + "')");
        const std::string task = Rows("SELECT rfi FROM ent_c_act");
        // A sign-in of its own each time: the header's flag stays for the rest of a session.
        CgiBrowser browser = Host();
        SignIn(browser);
        const std::string body = browser.Get("page=alerts").body;
        EXPECT_EQ(Has(body, "ta('You have tasks','See them now','http"), c.prompts) << label << body;
        EXPECT_EQ(Has(body, "&call_step=0&talert=1&taskorg=" + task + "','Ignore')"), c.prompts) << label;
        EXPECT_EQ(Has(body, "flag-problem.png"), c.prompts) << label;
        EXPECT_EQ(browser.Faults(), "") << label;
    }

    // Once the alerts were listed today, a sign-in looks for none.
    CgiBrowser browser = Host();
    SignIn(browser);
    Sql("UPDATE ent_c_act SET act_user=" + std::to_string(user));
    ASSERT_TRUE(Has(browser.Get("page=alerts").body, "ta('"));
    browser.Get("page=seen");
    CgiBrowser later = Host();
    SignIn(later);
    const std::string body = later.Get("page=alerts").body;
    EXPECT_FALSE(Has(body, "ta('")) << body;
    EXPECT_FALSE(Has(body, "flag-problem.png"));
}
