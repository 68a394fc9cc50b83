// The entity modules' host program (programs/parties_host.cpp) behind the request road: the criteria
// templates copied into the installation, the first user signed in with every right of the customers,
// suppliers and sales representatives areas, the modules' tables laid out.
#pragma once

#include "../../appshell/tests/road_fixture.h"

#include "test_directory.h"
#include "test_text.h"

#include "users.h"

#include <string>
#include <utility>
#include <vector>

class PartiesHostTest : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : {"ent_criteria.html", "supp_criteria.html", "srep_criteria.html", "prj_criteria.html",
                                 "ent_record.html", "supp_record.html", "srep_record.html", "ent_id.html",
                                 "srep_id.html", "ent_record_print.html", "supp_record_print.html",
                                 "srep_record_print.html", "act_crit_ent.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1").body, "<p id=\"setup\">", "</p>"), "1");
        Sql("UPDATE sys_priv SET p_c_v='1', p_c_a='1', p_c_e='1', p_v_v='1', p_v_a='1', p_f_v='1', p_f_a='1' "
            "WHERE rfi=1");
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    CgiBrowser Host()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/parties_host");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    // The fields of a form's post, `changes` replacing the fields of their names or added.
    static FormFields Merged(FormFields fields, const FormFields& changes)
    {
        for (const auto& change : changes) {
            bool replaced = false;
            for (auto& field : fields)
                if (field.first == change.first) {
                    field.second = change.second;
                    replaced = true;
                }
            if (!replaced)
                fields.push_back(change);
        }
        return fields;
    }
    using Fields = std::vector<std::pair<std::string, std::string>>;
    // The post of the criteria form: every field as the form posts it, `criteria` replacing some.
    static BrowserAnswer Report(CgiBrowser& browser, const std::string& code, const Fields& criteria = {})
    {
        return browser.Post(Merged({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", code},   {"match_id", ""},
                                    {"match_name", ""},  {"match_pl", ""}, {"class_sel", "*"}, {"geo_sel", "*"},
                                    {"srep_sel", "0"},   {"ent_label", ""}},
                                   criteria));
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }

    CgiBrowser m_user = Host();
};
