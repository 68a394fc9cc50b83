// The profile screen as pages, through a host program behind the sign-in over a company kelm-seed
// lays out (profile 1 "Administrator", the signed-in user "User"): the grid and its item pages, the
// warning about purchase prices, and the refusals of a save and a delete that would leave no
// administrator or a user without a profile.
#include "../../partyviews/tests/host_program_fixture.h"

#include "test_cgi.h"
#include "test_text.h"

#include <string>
#include <vector>

namespace {

// Walks the profile screen as a signed-in user and checks the pages along with the rows of
// sys_priv and sys_priv_items. Profile opens a profile in a given mode, and the posts that follow
// name no profile: they act on the one opened last in the m_user session. A test therefore has to
// open the right page before it posts. Grid and ItemPage tell which kind of page came back.
class PrivilegeScreens : public HostProgramTest {
protected:
    PrivilegeScreens() : HostProgramTest("privileges_host") {}
    void SetUp() override { SetUpWith({}); }

    // Mode 202 gives the grid with boxes, 110 the same grid for viewing, and 302 comes before a
    // confirmed delete. The text in more is appended to the query as it is, so it starts with "&"
    // and has to be URL-encoded already.
    BrowserAnswer Profile(unsigned long profile, int mode = 202, const std::string& more = "")
    {
        return m_user.Get("screen=priv&pri:mode=" + std::to_string(mode) + "&pri:rfi=" + std::to_string(profile) + more);
    }
    static bool Grid(const BrowserAnswer& answer) { return Has(answer, "class=\"Priv2\""); }
    // The closing quote matters: without it the class Priv2 of the grid would match as well.
    static bool ItemPage(const BrowserAnswer& answer) { return Has(answer, "class=\"Priv\""); }
};

TEST_F(PrivilegeScreens, TheGridShowsTheModulesButNeverIOrQ)
{
    const BrowserAnswer page = Profile(1);
    ASSERT_TRUE(Grid(page)) << page.body;
    // Four operations (v, a, e, d) for each of 22 module letters make 88 boxes.
    EXPECT_EQ(Count(page.body, "class=\"multisel\""), 22u * 4) << page.body;
    for (const char* box : {"name=\"p_c_v\"", "name=\"p_6_d\"", "name=\"p_j_a\"", "name=\"p_admin\""})
        EXPECT_TRUE(Has(page, box)) << box;
    // The prefix alone covers all four operations of the letter.
    for (const char* absent : {"p_i_", "p_q_"})
        EXPECT_FALSE(Has(page, absent)) << absent;
    for (const char* operation : {"_v ", "_a ", "_e ", "_d "})
        EXPECT_TRUE(Has(page, std::string("select_all('") + operation + "')")) << operation;
    for (const char* letter : {"B", "P", "L", "S", "O"})
        EXPECT_TRUE(Has(page, std::string("prit_mod=") + letter)) << letter;
    // Module C has boxes in the grid but no item page to link to.
    EXPECT_FALSE(Has(page, "prit_mod=C"));

    // Viewed, the grid shows check images and no boxes.
    const BrowserAnswer view = Profile(1, 110);
    EXPECT_TRUE(Grid(view)) << view.body;
    EXPECT_EQ(Count(view.body, "class=\"multisel\""), 0u);
    // A lower bound, since ticks outside the module cells may use the same image.
    EXPECT_GE(Count(view.body, "checked16.png"), 22u * 4);
}

TEST_F(PrivilegeScreens, SavingTheInvoicingItemsStoresEveryListedSeriesAndReturnsToTheGrid)
{
    // Only 10 and 13 belong on the page. Each other row misses for its own reason: 11 is of family
    // 's', 12 has its menu flag at 0, and 14 has type 'Fs' where the listed invoice series has
    // 'Fc'.
    Sql("INSERT INTO doc_series (rfi, ser_lang, ser_id, ser_title, ser_docfam, ser_typcod, ser_c_mnu_u) VALUES "
        "(10, 'EN.US', 'FA', 'Invoices', 'f', 'Fc', '1'), (11, 'EN.US', 'OR', 'Orders', 's', 'Sc', '1'), "
        "(12, 'EN.US', 'HI', 'Hidden', 'f', 'Fc', '0'), (13, 'EN.US', 'ND', 'Notes <b>', 'd', 'Dc', '1'), "
        "(14, 'EN.US', 'SI', 'Supplier invoices', 'f', 'Fs', '1')");
    const BrowserAnswer page = Profile(1, 202, "&prit_mod=B");
    ASSERT_TRUE(ItemPage(page)) << page.body;
    EXPECT_FALSE(Grid(page));
    EXPECT_TRUE(Has(page, "name=\"prit_deny_10\"") && Has(page, "name=\"prit_deny_13\"")) << page.body;
    for (const char* other : {"prit_deny_11", "prit_deny_12", "prit_deny_14"})
        EXPECT_FALSE(Has(page, other)) << other;
    EXPECT_TRUE(Has(page, "Notes &lt;b&gt;"));

    const BrowserAnswer saved = m_user.Post({{"prit_mod", "B"}, {"prit_deny_13", "1"}, {"aSave_Items", "1"}});
    EXPECT_TRUE(Grid(saved)) << saved.body;
    EXPECT_FALSE(ItemPage(saved));
    // Series 10 was not in the post and still gets a row, with denial 0: a save writes each listed
    // series, not just the ticked ones.
    const std::string stored = "1|B|D|10|0;1|B|D|13|1";
    EXPECT_EQ(Rows("SELECT prit_priv, prit_mod, prit_type, prit_item, prit_deny FROM sys_priv_items ORDER BY prit_item"),
              stored);
    // Once more, now clearing the denial: the rows are changed, not added.
    m_user.Get("prit_mod=B");
    m_user.Post({{"prit_mod", "B"}, {"aSave_Items", "1"}});
    EXPECT_EQ(Rows("SELECT prit_item, prit_deny FROM sys_priv_items ORDER BY prit_item"), "10|0;13|0");
}

TEST_F(PrivilegeScreens, TheGridWarnsOfHiddenPurchasePricesBesideSupplierDocuments)
{
    // This denial stays in place through all the cases; only the view flags of the profile change.
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_id, prit_deny) VALUES "
        "(1, 'M', 0, '_sUnit_Cost', '1')");
    const std::string warning = "Profile denies access to Cost Price but grants access to Supplier Documents";
    struct Case {
        const char* update;
        bool warned;
    };
    // The updates add up on one row. The second case leaves only p_o_v set and still warns, so one
    // of the three flags is enough; the third clears the last one and the warning goes.
    for (const Case& c : std::vector<Case>{{"p_v_v='1'", true},
                                           {"p_v_v='0', p_p_v='0', p_o_v='1'", true},
                                           {"p_v_v='0', p_p_v='0', p_o_v='0'", false}}) {
        Sql(std::string("UPDATE sys_priv SET ") + c.update + " WHERE rfi=1");
        EXPECT_EQ(Has(Profile(1), warning), c.warned) << c.update;
    }
}

TEST_F(PrivilegeScreens, AnUnknownItemPageShowsTheGrid)
{
    // Two characters, a letter the grid leaves out, and an encoded single quote.
    for (const char* letter : {"zz", "i", "%27"}) {
        const BrowserAnswer page = Profile(1, 202, std::string("&prit_mod=") + letter);
        EXPECT_TRUE(Grid(page)) << letter;
        EXPECT_FALSE(ItemPage(page)) << letter;
    }
}

TEST_F(PrivilegeScreens, TheOnlyAdministratorProfileKeepsItsFlagAndAProfileInUseStays)
{
    Profile(1);
    // p_admin is missing from the post, which means its box was cleared.
    const BrowserAnswer refused = m_user.Post({{"pri_priv", "Administrator"}, {"p_c_v", "1"}, {"aSave", "Save"}});
    EXPECT_TRUE(Has(refused, "At least one user should be Manager")) << refused.body;
    // p_c_a was not posted either; that it is still 1 shows the refused save stored nothing at
    // all.
    EXPECT_EQ(Rows("SELECT p_admin, p_c_a FROM sys_priv WHERE rfi=1"), "1|1");

    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin) VALUES (5, 'Spare', '0')");
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_deny) VALUES (1, 'D', 10, '1'), "
        "(5, 'D', 10, '1')");
    // Profile 1 belongs to the signed-in user and stays; 5 has no user and goes, together with its
    // row in sys_priv_items.
    for (unsigned long profile : {1UL, 5UL}) {
        Profile(profile, 302);
        m_user.Post({{"aConfirm_Delete", "1"}});
    }
    EXPECT_EQ(Rows("SELECT rfi FROM sys_priv ORDER BY rfi"), "1");
    EXPECT_EQ(Rows("SELECT prit_priv FROM sys_priv_items"), "1");
}

}  // namespace
