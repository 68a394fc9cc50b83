// The customer relationship tasks pages' host program (programs/tasks_host.cpp) behind the request
// road: the templates copied into the installation, the first user (every right, global scope)
// signed in, the tables laid out with two customers and two task types; a clerk of a profile
// without the global scope on demand.
#pragma once

#include "../../appshell/tests/road_fixture.h"

#include "test_directory.h"
#include "test_text.h"

#include "users.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class TasksHostTest : public RoadTest {
protected:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : {"crm_taskmgr1.html", "crm_taskmgr2.html", "crm_taskmgr3.html", "ent_crm2.html",
                                 "crm_calendar2.html", "crm_taskfollowcfg.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1").body, "<p id=\"setup\">", "</p>"), "1");
        m_nUser = std::stol(Rows("SELECT MIN(rfi) FROM sys_users"));
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Alpha'), (2, 'C2', 'O''Brien <b>x</b>')");
        Sql("INSERT INTO ent_act_types (aty_id, aty_title) VALUES ('CALL', 'Call'), ('VISIT', 'Visit')");
        // The clerk's profile holds no global scope; he is signed in by SignInClerk.
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope) VALUES (2, 'Clerk', '0', '0')");
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, "
            "'0', '" + FWEncrypt("clerk-Pw-1") + "')");
        m_nClerk = std::stol(Rows("SELECT rfi FROM sys_users WHERE usr_code='clerk'"));
    }
    void TearDown() override
    {
        EXPECT_EQ(m_user.Faults(), "");
        EXPECT_EQ(m_clerk.Faults(), "");
    }

    CgiBrowser Host()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/tasks_host");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    void SignInClerk() { SignIn(m_clerk, "clerk", "clerk-Pw-1"); }

    // A task of customer 1 for the user, due that day, with further "column=value" settings; its
    // record number.
    std::string Task(long user, const std::string& due, const std::string& description, const std::string& more = "")
    {
        Sql("INSERT INTO ent_c_act SET act_dt='" + due + "', act_due_dt='" + due + "', act_user=" +
            std::to_string(user) + ", act_ety='c', act_ent=1, act_type='CALL', act_s_done='0', act_descr='" +
            Quoted(description) + "'");
        const std::string id = Rows("SELECT MAX(rfi) FROM ent_c_act");
        if (!more.empty())
            Sql("UPDATE ent_c_act SET " + more + " WHERE rfi=" + id);
        return id;
    }
    // The tasks a list shows, in its order, joined by " ".
    static std::string Listed(const BrowserAnswer& page)
    {
        std::string listed;
        const std::string mark = "class=\"selectable\"";
        for (size_t at = page.body.find(mark); at != std::string::npos; at = page.body.find(mark, at + 1)) {
            const size_t id = page.body.find("taskorg=", at) + 8;
            listed += (listed.empty() ? "" : " ") + page.body.substr(id, page.body.find('\'', id) - id);
        }
        return listed;
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    // The fields with those of `changes` put in place (or added).
    static FormFields Merged(FormFields fields, const Fields& changes)
    {
        for (const auto& [name, value] : changes) {
            auto same = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
            if (same == fields.end())
                fields.emplace_back(name, value);
            else
                same->second = value;
        }
        return fields;
    }
    static std::string Quoted(const std::string& text)
    {
        std::string quoted;
        for (char c : text)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return quoted;
    }

    CgiBrowser m_user = Host();
    CgiBrowser m_clerk = Host();
    long m_nUser = 0;
    long m_nClerk = 0;
};
