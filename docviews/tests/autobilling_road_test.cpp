// Automatic billing behind a sign-in (programs/autobilling_road.cpp, over a company laid out by
// kelm-seed): the list of pending delivery memos reads the customers of its rows with its rows, so
// the memos of many customers cost the statements of a few, each row naming its own customer.
#include "../../appshell/tests/road_fixture.h"

#include "datetime.h"
#include "test_directory.h"

#include <string>

namespace {

class AutoBillingRoad : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        m_tree.WriteFile("www/includes/form_auto.html",
                         ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/form_auto.html"));
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1").body, "<p id=\"setup\">", "</p>"), "1");
        Sql("INSERT INTO doc_series (rfi, ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, ser_typcod, "
            "ser_title, ser_c_mnu_u) VALUES (8, 'PT', 'd', 'v', 'T', 'c', 'GT', 'Tc', 'Guia de Remessa', '0')");
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    // For n from `from` to `to`: customer 100+n and its final delivery memo GT 300+n of 10+n, as their
    // creation stores them (all-digit codes, right-aligned).
    void Memos(int from, int to)
    {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_cur) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Cliente ', 100 + seq), 'EUR'" + range);
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_dty, dhd_dt, dhd_s_stt, dhd_s_tmp, dhd_tot, "
            "dhd_liq, dhd_cur, dhd_ent, dhd_ent_id) SELECT 300 + seq, 'GT', LPAD(300 + seq, 15, ' '), 'Tc', 'T', "
            "CURDATE(), '000000', '0', 10 + seq, 10 + seq, 'EUR', 100 + seq, LPAD(100 + seq, 15, ' ')" + range);
    }
    // The statements of the list in the variant `billing` (its second drawing: the first keeps what a
    // session keeps), its page into `body`. The session row is stamped now first, so that its
    // keep-alive write is never counted however long the steps before took.
    int List(const std::string& billing, std::string& body)
    {
        int statements = 0;
        for (int pass = 0; pass < 2; ++pass) {
            Sql(std::string("UPDATE sys_sid SET dt_modified='") + strtimestamp(0) + "'");
            statements = TracedStatements(m_tree, [&] {
                body = m_user.Get("billing=" + billing + "&entry=_lPending_Invoice&diag=1").body;
            });
        }
        return statements;
    }

    CgiBrowser m_user = Program();

private:
    CgiBrowser Program()
    {
        CgiBrowser browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/autobilling_road");
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
};

// Both variants: one invoice a customer (a customer's first row names it) and one a memo (every
// row names its customer).
TEST_F(AutoBillingRoad, AListOfManyCustomersCostsTheStatementsOfAFew)
{
    const char* const variants[] = {"1", "10"};
    Memos(1, 3);
    int few[std::size(variants)] = {};
    std::string body;
    for (size_t n = 0; n < std::size(variants); ++n)
        few[n] = List(variants[n], body);
    Memos(4, 12);
    for (size_t n = 0; n < std::size(variants); ++n) {
        const int many = List(variants[n], body);
        EXPECT_GT(few[n], 0) << variants[n];
        EXPECT_EQ(many, few[n]) << variants[n];
        for (int row = 1; row <= 12; ++row) {
            const std::string customer = std::to_string(100 + row);
            const size_t at = body.find(customer + " - Cliente " + customer);
            ASSERT_NE(at, std::string::npos) << variants[n] << " " << row << body;
            // The memo of its row follows it.
            const std::string rest = body.substr(at, body.find("</tr>", at) - at);
            EXPECT_NE(rest.find("GT " + std::string(12, ' ') + std::to_string(300 + row)), std::string::npos)
                << variants[n] << " " << row << rest;
        }
    }
}

}  // namespace
