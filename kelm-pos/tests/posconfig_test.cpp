// The point of sale's settings form through the real kelm-pos.cgi: the row made on the first visit,
// a save seen by the page of the same request, the tax-included choice only with a sales tax, and
// the warning (not refusal) when no payment type opens the drawer.

#include "pos_sale_world.h"

#include "test_text.h"

#include <string>

namespace {

class POSConfig : public POSSaleTest {};

TEST_F(POSConfig, TheFirstVisitMakesTheRowWithItsDefaults)
{
    Sql("DELETE FROM sys_posconfig");
    const BrowserAnswer form = m_pos.Get("posmnu=9000");
    EXPECT_TRUE(Has(form, "id=\"posconfig\"")) << form.body;
    EXPECT_EQ(Rows("SELECT poscfg_quicksel, poscfg_autoqty, poscfg_height, poscfg_letter, poscfg_color_srv, "
                   "poscfg_color_art, poscfg_keyboard FROM sys_posconfig"),
              "2|2|640|10|F2EAC7|D9E0CA|0");
    EXPECT_TRUE(Has(form, "value=\"F2EAC7\"")) << "the colour as the input's value";
    EXPECT_TRUE(Has(form, "jscolor.js"));
}

TEST_F(POSConfig, ASaveIsSeenByThePageOfTheSameRequest)
{
    const BrowserAnswer form = m_pos.Get("posmnu=9000");
    const BrowserAnswer saved =
        m_pos.Submit(form, {{"poscfg_quicksel", "1"}, {"poscfg_color_art", "123ABC"}, {"aSave", "1"}});
    EXPECT_TRUE(Home(saved)) << saved.body;
    EXPECT_EQ(Rows("SELECT poscfg_quicksel, poscfg_color_art FROM sys_posconfig"), "1|123ABC");
    EXPECT_TRUE(Has(saved, "123ABC")) << "the styles of the menu page";
    // Out of touch-screen mode the form is the other template, and the sale is no touch page.
    EXPECT_TRUE(Has(m_pos.Get("posmnu=9000"), "poscfg_temp_ent"));
    EXPECT_FALSE(Has(StartSale(), "id=\"pontovenda\""));
}

TEST_F(POSConfig, TheChoicesFollowTheCompany)
{
    struct {
        const char* what;
        const char* company;    // sys_company columns
        const char* drawer;     // pay_s_drawer of the one payment type
        bool taxChoice, warning;
    } cases[] = {
        {"a sales tax and a drawer payment", "cmp_s_salestax='1'", "1", true, false},
        {"no sales tax", "cmp_s_salestax='0', cmp_country='US'", "1", false, false},
        {"no payment type opens the drawer", "cmp_s_salestax='1', cmp_country='PT'", "0", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sql(std::string("UPDATE sys_company SET ") + c.company);
        Sql(std::string("UPDATE doc_pay_types SET pay_s_drawer='") + c.drawer + "'");
        const BrowserAnswer form = m_pos.Get("posmnu=9000");
        EXPECT_TRUE(Has(form, "id=\"posconfig\"")) << form.body;
        EXPECT_EQ(Has(form, "name=\"poscfg_vat\""), c.taxChoice) << form.body;
        EXPECT_EQ(Has(form, "Opens"), c.warning) << form.body;
        const BrowserAnswer saved = m_pos.Submit(form, {{"poscfg_letter", "12"}, {"aSave", "1"}});
        EXPECT_TRUE(Home(saved)) << saved.body;
        EXPECT_EQ(Rows("SELECT poscfg_letter FROM sys_posconfig"), "12");
        Sql("UPDATE sys_posconfig SET poscfg_letter=10");
    }
}

}  // namespace
