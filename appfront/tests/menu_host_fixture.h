// The side menu, home page and task alerts as the host program programs/menu_host.cpp shows them
// behind the request road, over a company laid out by kelm-seed: the first user (administrator,
// every right, global scope), signed in, and, on demand, a clerk whose profile grants only the view of the
// customers area (module 35).
#pragma once

#include "../../appshell/tests/road_fixture.h"

#include "test_cgi.h"

#include "users.h"

#include <string>
#include <vector>

class MenuHostTest : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The first sign-in makes the user "User" only while sys_users is empty.
        SignIn(m_user);
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v) VALUES (2, 'Clerk', '0', '0', '1')");
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, "
            "'0', '" + FWEncrypt("clerk-Pw-1") + "')");
    }
    void TearDown() override
    {
        EXPECT_EQ(m_user.Faults(), "");
        EXPECT_EQ(m_clerk.Faults(), "");
    }

    CgiBrowser Host()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/menu_host");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    void SignInClerk() { SignIn(m_clerk, "clerk", "clerk-Pw-1"); }
    long UserNumber(const std::string& login)
    {
        return std::stol(Rows("SELECT rfi FROM sys_users WHERE usr_code='" + login + "'"));
    }

    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // The links of a piece of menu: each anchor's id, "*" before the one drawn as current, joined by ",".
    static std::string Items(const std::string& html)
    {
        std::string items;
        for (size_t at = html.find("<a class=\"menu"); at != std::string::npos; at = html.find("<a class=\"menu", at + 1)) {
            const bool current = html.compare(at + 14, 1, "1") == 0;
            items += (items.empty() ? "" : ",") + std::string(current ? "*" : "") + Between(html.substr(at), "id=\"", "\"");
        }
        return items;
    }
    // The side menu's groups in order, each as its Items; "" for a page without the side menu.
    static std::vector<std::string> SideGroups(const std::string& body)
    {
        std::vector<std::string> groups;
        const size_t menu = body.find("<div class=\"mainmenu\">");
        if (menu == std::string::npos)
            return groups;
        const std::string mark = "<div class=\"menugroup\">";
        const std::string rest = body.substr(menu, body.find("</td>", menu) - menu);
        for (size_t at = rest.find(mark); at != std::string::npos;) {
            const size_t next = rest.find(mark, at + 1);
            groups.push_back(Items(rest.substr(at, next == std::string::npos ? std::string::npos : next - at)));
            at = next;
        }
        return groups;
    }
    // The home page's cells in order, each as its Items.
    static std::vector<std::string> HomeCells(const std::string& body)
    {
        std::vector<std::string> cells;
        const size_t table = body.find("class=\"menupage\"");
        if (table == std::string::npos)
            return cells;
        const std::string rest = body.substr(table, body.find("</table>", table) - table);
        for (size_t at = rest.find("<td"); at != std::string::npos; at = rest.find("<td", at + 1))
            cells.push_back(Items(rest.substr(at, rest.find("</td>", at) - at)));
        return cells;
    }

    CgiBrowser m_user = Host();
    CgiBrowser m_clerk = Host();
};
