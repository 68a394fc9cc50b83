// The articles module's host program (programs/articles_host.cpp) behind the request road: its
// templates copied into the installation, the first user signed in with every right of the articles
// area, the module's tables laid out; a second user "clerk" on request, with chosen rights.
#pragma once

#include "../../appshell/tests/road_fixture.h"

#include "test_text.h"

#include "users.h"

#include <fstream>
#include <sstream>
#include <string>

class ArticlesHostTest : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : {"stock_criteria.html", "fam_criteria.html", "stock_record.html", "stock_kit.html",
                                 "stock_id.html", "fam_record.html", "fam_id.html"}) {
            std::ifstream file(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name);
            std::stringstream text;
            text << file.rdbuf();
            m_tree.WriteFile(std::string("www/includes/") + name, text.str());
        }
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1").body, "<p id=\"setup\">", "</p>"), "1");
        // The first user's profile may do everything in the articles area.
        Sql("UPDATE sys_priv SET p_a_v='1', p_a_a='1', p_a_e='1', p_a_d='1' WHERE rfi=1");
    }
    void TearDown() override
    {
        EXPECT_EQ(m_user.Faults(), "");
        EXPECT_EQ(m_clerk.Faults(), "");
    }

    CgiBrowser Host()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/articles_host");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    // A user of privilege profile 2 with the two articles rights given ("p_a_v, p_a_e" ...), signed in
    // on m_clerk; bound to the price list of that record number (0 none).
    void SignInClerk(const std::string& rights, int priceList = 0)
    {
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, " + rights + ") VALUES (2, 'Clerk', '0', '1', '1')");
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, "
            "'0', '" + FWEncrypt("clerk-Pw-1") + "')");
        Sql("UPDATE sys_users SET usr_kup=" + std::to_string(priceList) + " WHERE usr_code='clerk'");
        SignIn(m_clerk, "clerk", "clerk-Pw-1");
    }

    // How often `part` occurs in `text`.
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    // The record numbers the rows link to, joined by " ", each once.
    static std::string RowLinks(const std::string& body)
    {
        std::string links;
        const std::string mark = "kitrfi=";
        for (size_t at = body.find(mark); at != std::string::npos; at = body.find(mark, at + 1)) {
            const std::string id = body.substr(at + mark.size(), body.find('"', at) - at - mark.size());
            const std::string tail = links.size() >= id.size() ? links.substr(links.size() - id.size()) : "";
            if (tail != id)
                links += (links.empty() ? "" : " ") + id;
        }
        return links;
    }

    CgiBrowser m_user = Host();
    CgiBrowser m_clerk = Host();
};
