// The world of the services and other-items page tests: the development company of kelm-seed, the
// tables the pages read (laid out by the service_screens program itself), the templates of the
// includes folder, and rows of services, parties, documents, lines and stock moves stored as the
// document engine stores them. Pages are requests of the service_screens program through the road,
// signed in as the first user (every privilege) unless a test signs in another.
#pragma once

#include "../../appshell/tests/road_fixture.h"

#include "test_directory.h"

#include "users.h"

#include <string>

class ServicesWorld : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        for (const char* name : {"srv_criteria.html", "other_criteria.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        SignIn(m_admin);
        const BrowserAnswer made = m_admin.Get("tables=1&home=1");
        ASSERT_EQ(made.exitStatus, 0) << made.err;
        // The company's date format, as its forms show a date.
        const std::string shown = Between(made.body, "id=\"srv_dt1\"", ">");
        m_dayFirst = Between(shown, "value=\"", "\"").find('-') == 2;
    }
    void TearDown() override { EXPECT_EQ(m_admin.Faults(), ""); }

    CgiBrowser Page()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/service_screens");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    // A user of privilege profile `profile` (its row made by the test) signed in on a new page.
    CgiBrowser UserPage(const std::string& code, int profile)
    {
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('" + code + "', '" +
            code + "', " + std::to_string(profile) + ", '0', '" + FWEncrypt("Pw-of-user-1") + "')");
        CgiBrowser browser = Page();
        SignIn(browser, code, "Pw-of-user-1");
        return browser;
    }

    // "yyyy-mm-dd" as the company writes it.
    std::string Shown(const std::string& date) const
    {
        return m_dayFirst ? date.substr(8, 2) + "-" + date.substr(5, 2) + "-" + date.substr(0, 4) : date;
    }
    // The criteria form posted with a button: search text, period and the other fields.
    BrowserAnswer Criteria(CgiBrowser& browser, const std::string& page, const std::string& search,
                           const std::string& button, FormFields more = {}, const std::string& from = "2024-01-01",
                           const std::string& to = "2024-12-31")
    {
        FormFields fields = {{"page", page},           {"bSrvCriteria", "1"},  {"srv_search", search},
                             {"srv_dt1", Shown(from)}, {"srv_dt2", Shown(to)}, {button, "x"}};
        fields.insert(fields.end(), more.begin(), more.end());
        return browser.Post(fields);
    }

    std::string Id(unsigned long id) const { return std::to_string(id); }
    // The row that the statement adds to the table (every statement runs on a connection of its own).
    unsigned long Insert(const std::string& table, const std::string& statement)
    {
        Sql(statement);
        return std::stoul(m_db.Rows("SELECT MAX(rfi) FROM " + table));
    }
    unsigned long Service(const std::string& code, const std::string& description, const std::string& price = "0",
                          const std::string& unit = "UN", const std::string& notes = "")
    {
        return Insert("srv_item", "INSERT INTO srv_item (srv_id, srv_descr, srv_up, srv_unit, srv_tax, srv_obs) VALUES ('" + code +
                      "', '" + description + "', " + price + ", '" + unit + "', 23, '" + notes + "')");
    }
    // A party of side 'c' or 's'.
    unsigned long Party(char side, const std::string& code, const std::string& name)
    {
        return Insert(std::string("ent_") + side + "_ent", std::string("INSERT INTO ent_") + side + "_ent (ent_id, ent_name) VALUES ('" + code + "', '" +
                      name + "')");
    }
    // A document header; tmp "1" a working copy, "2" a draft.
    unsigned long Document(char side, const std::string& typcod, const std::string& series, const std::string& number,
                           const std::string& date, unsigned long party, const std::string& tmp = "0")
    {
        return Insert(std::string("doc_") + side + "_dhd", std::string("INSERT INTO doc_") + side + "_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_ent, "
                      "dhd_s_tmp) VALUES ('" + typcod + "', '" + series + "', '" + number + "', '" + date + "', " +
                      Id(party) + ", '" + tmp + "')");
    }
    // A line of type 'S' service, 'P' article or 'T' text.
    unsigned long Line(char side, unsigned long header, const std::string& typcod, char type, unsigned long item,
                       const std::string& code, const std::string& description, const std::string& date,
                       const std::string& quantity, const std::string& price, const std::string& net)
    {
        return Insert(std::string("doc_") + side + "_dit", std::string("INSERT INTO doc_") + side + "_dit (dit_dhd, dit_typcod, dit_type, dit_itm, "
                      "dit_kit_id, dit_descr, dit_dt, dit_qty, dit_up, dit_tliq, dit_unit) VALUES (" + Id(header) +
                      ", '" + typcod + "', '" + type + "', " + Id(item) + ", '" + code + "', '" + description + "', '" +
                      date + "', " + quantity + ", " + price + ", " + net + ", 'UN')");
    }
    // The stock move of a service line, as a final save writes it.
    void Move(unsigned long service, char side, const std::string& typcod, char moveType, const std::string& date,
              unsigned long header, unsigned long line, unsigned long party, const std::string& series,
              const std::string& number, const std::string& quantity)
    {
        Sql(std::string("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_type, kmv_dt, kmv_dt_inv, kmv_doctype, kmv_ety, "
                        "kmv_dit, kmv_dhd, kmv_ser, kmv_sqno, kmv_ent, kmv_qty) VALUES ('S', ") +
            Id(service) + ", '" + moveType + "', '" + date + "', '" + date + "', '" + typcod + "', '" + side + "', " +
            Id(line) + ", " + Id(header) + ", '" + series + "', '" + number + "', " + Id(party) + ", " + quantity + ")");
    }

    // The statements of the request `query` of m_admin, whose answer goes to `body`; the diagnostics
    // log that counts them is on for the session from then on.
    int Statements(const std::string& query, std::string& body)
    {
        m_admin.Get("diag=1");
        // A session saved over a minute ago is saved again by the next request: a slow machine must
        // not let the requests before age it into the count.
        Sql("UPDATE sys_sid SET dt_modified=NOW()");
        return TracedStatements(m_tree, [&] { body = m_admin.Get(query).body; });
    }

    CgiBrowser m_admin = Page();
    bool m_dayFirst = true;
};
