// The controller of the lead preferences through a host program behind the sign-in: one row for
// everybody, or one per role where choosing another role saves the edits into the row shown before
// and later edits go to the row shown; a refused source list stores nothing and stays on the page with
// what was typed; a re-post changes nothing; Back closes the page once its save succeeded.
#include "host_program_fixture.h"

#include "test_text.h"

#include <string>

namespace {

class LeadPreferences : public HostProgramTest {
protected:
    LeadPreferences() : HostProgramTest("leadprefs_host") {}
    void SetUp() override
    {
        SetUpWith({});
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin) VALUES (2, 'Clerk', '0')");
    }
    // The row the page shows: record number, role and sources.
    static std::string Shown(const BrowserAnswer& answer) { return Between(answer.body, "<p id=\"shown\">", "</p>"); }
    std::string Stored() { return Rows("SELECT cfg_lea_priv, cfg_lea_origin FROM ent_leadscfg ORDER BY rfi"); }
};

TEST_F(LeadPreferences, EverybodyEditsTheOneRow)
{
    EXPECT_EQ(Shown(m_user.Get("call_cfg=1")), "1|0|Email\nWebsite\nTel");
    EXPECT_EQ(Shown(m_user.Post({{"cfg_lea_origin", "Email\nFair"}})), "1|0|Email\nFair");
    // A source longer than the column is refused: the row keeps its list and the page what was typed,
    // to be mended; Back with it does not close the page.
    const std::string tooLong(41, 'x');
    const BrowserAnswer refused = m_user.Post({{"cfg_lea_origin", tooLong}});
    EXPECT_EQ(Shown(refused), "1|0|" + tooLong) << refused.body;
    EXPECT_EQ(Stored(), "0|Email\nFair");
    const BrowserAnswer back = m_user.Post({{"cfg_lea_origin", tooLong}, {"aBack", "Back"}});
    EXPECT_EQ(Shown(back), "1|0|" + tooLong) << back.body;
    EXPECT_EQ(Stored(), "0|Email\nFair");
}

TEST_F(LeadPreferences, EachRoleHasItsRowAndEditsGoToTheRowShown)
{
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('usr_leadpriv', '1')");
    // The signed-in user is in role 1; the row of a role is made when first needed.
    EXPECT_EQ(Shown(m_user.Get("call_cfg=1")), "2|1|");
    // Choosing role 2 saves the edits into role 1's row and shows role 2's.
    EXPECT_EQ(Shown(m_user.Post({{"cfg_lea_priv", "2"}, {"cfg_lea_origin", "Mine"}})), "3|2|");
    EXPECT_EQ(Shown(m_user.Post({{"cfg_lea_priv", "2"}, {"cfg_lea_origin", "Clerks"}})), "3|2|Clerks");
    const std::string stored = "0|Email\nWebsite\nTel;1|Mine;2|Clerks";
    EXPECT_EQ(Stored(), stored);

    m_user.Post({{"cfg_lea_priv", "2"}, {"cfg_lea_origin", "Late"}});
    Sql("UPDATE ent_leadscfg SET cfg_lea_origin='Clerks' WHERE cfg_lea_priv=2");
    EXPECT_EQ(Shown(m_user.Repost()), "3|2|Clerks");
    EXPECT_EQ(Stored(), stored) << "a re-post changes nothing";

    const BrowserAnswer back = m_user.Post({{"cfg_lea_priv", "2"}, {"cfg_lea_origin", "Clerks"}, {"aBack", "Back"}});
    EXPECT_EQ(Between(back.body, "<p id=\"closed\">", "</p>"), "1") << back.body;
    EXPECT_EQ(Stored(), stored);
}

}  // namespace
