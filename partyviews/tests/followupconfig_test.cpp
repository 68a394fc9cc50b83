// The follow-up preferences page (one crm_config row per page and role) and the attribute boxes of
// the follow-up list, as a signed-in user reaches them through the host program.
#include "crmcfg_host_fixture.h"

#include <string>

namespace {

// Each test opens a page, submits its form with some fields changed and compares the stored rows
// or the answer with what it expects. Opening the preferences page already writes, because it
// creates the role's row, so tests call Open before they look at ConfigRows. Every later post
// starts from a page returned earlier, since the form carries the role whose values it shows. The
// attribute test uses the other page of the same host and relies on the choice kept in the session
// between requests.
class FollowUpConfigRoad : public CrmConfigHostTest {
protected:
    BrowserAnswer Open() { return m_user.Get("page=followcfg&call_cfg=1"); }
    // The preferences rows of the follow-up page: "role|user|days|filter", by role.
    std::string ConfigRows()
    {
        // Columns are joined by a bar and rows by a semicolon, and an unset value reads NULL. A
        // new row for role 1 therefore gives "1|0|NULL|0".
        return Rows("SELECT crm_priv, crm_user, crm_daysb, crm_s_filter FROM crm_config WHERE crm_fid=38 "
                    "ORDER BY crm_priv");
    }
};

TEST_F(FollowUpConfigRoad, FirstVisitCreatesTheRolesRowAndOffersMondayFirst)
{
    const BrowserAnswer page = Open();
    EXPECT_EQ(ConfigRows(), "1|0|NULL|0");
    EXPECT_EQ(Posted(page, "crm_priv"), "1");
    // The slice ends at the closing tag, so option values of other selects cannot affect the
    // comparison. Option 2 has to stand before 1 and 1 before 3, which plain numeric order would
    // not give.
    const std::string week = Between(page.body, "name=\"crm_weekstart\"", "</select>");
    EXPECT_LT(week.find("value=\"2\""), week.find("value=\"1\"")) << week;
    EXPECT_LT(week.find("value=\"1\""), week.find("value=\"3\"")) << week;
    Open();
    EXPECT_EQ(ConfigRows(), "1|0|NULL|0") << "a second visit makes no second row";
}

TEST_F(FollowUpConfigRoad, ChangingTheRoleSavesIntoTheRoleShownAndShowsTheChosenOne)
{
    AddClerkRole();
    const BrowserAnswer first = Open();
    // The post carries the chosen role 2 together with the days typed while role 1 was shown. The
    // 7 must go to role 1, and role 2 gets a fresh row.
    const BrowserAnswer clerk = m_user.Submit(first, {{"crm_daysb", "7"}, {"crm_priv", "2"}});
    EXPECT_EQ(ConfigRows(), "1|0|7|0;2|0|NULL|0");
    EXPECT_EQ(Posted(clerk, "crm_priv"), "2");
    // The new row holds NULL for the days, yet the form shows it as 0.
    EXPECT_EQ(Posted(clerk, "crm_daysb"), "0");

    // Saving on the clerk's row keeps it the clerk's; back to the first role shows its values.
    const BrowserAnswer saved = m_user.Submit(clerk, {{"crm_daysb", "3"}, {"aSave", "Save"}});
    EXPECT_EQ(ConfigRows(), "1|0|7|0;2|0|3|0");
    // Choosing role 1 again also saves the row being left. Role 2 keeps its 3, and the form
    // returns to the 7 stored earlier.
    const BrowserAnswer again = m_user.Submit(saved, {{"crm_priv", "1"}});
    EXPECT_EQ(Posted(again, "crm_daysb"), "7");
    EXPECT_EQ(ConfigRows(), "1|0|7|0;2|0|3|0");
}

TEST_F(FollowUpConfigRoad, APostIsAppliedOnceAndBadRolesChangeNothing)
{
    const BrowserAnswer page = Open();
    m_user.Submit(page, {{"crm_daysb", "5"}, {"aSave", "Save"}});
    EXPECT_EQ(ConfigRows(), "1|0|5|0");
    // The row is changed behind the page's back. If the repeated post were applied, the 9 would
    // turn into 5 again.
    Sql("UPDATE crm_config SET crm_daysb=9");
    m_user.Repost();
    EXPECT_EQ(ConfigRows(), "1|0|9|0");

    // The values cover a role that does not exist, text, zero and a negative number. The days
    // value 4 sent along is valid, so an unchanged 9 shows that the whole post is refused and not
    // just the role.
    for (const char* role : {"99", "abc", "0", "-1"}) {
        const BrowserAnswer bad = m_user.Submit(Open(), {{"crm_daysb", "4"}, {"crm_priv", role}});
        EXPECT_NE(bad.body.find("Invalid"), std::string::npos) << role;
        EXPECT_EQ(ConfigRows(), "1|0|9|0") << role;
    }
}

TEST_F(FollowUpConfigRoad, CancelLeavesWithoutSavingAndBackSavesAndLeaves)
{
    const BrowserAnswer cancelled = m_user.Submit(Open(), {{"crm_daysb", "4"}, {"aCancel", "Cancel"}});
    EXPECT_EQ(Between(cancelled.body, "<p id=\"closed\">", "</p>"), "1");
    // The row exists only because Open created it, and its days are still unset, so the 4 was
    // dropped.
    EXPECT_EQ(ConfigRows(), "1|0|NULL|0");
    // Back works like Save followed by leaving: both changed fields are stored, and the answer
    // reports the page as closed just as it does for Cancel.
    const BrowserAnswer back = m_user.Submit(Open(), {{"crm_daysb", "6"}, {"crm_s_filter", "1"}, {"aBack", "Back"}});
    EXPECT_EQ(Between(back.body, "<p id=\"closed\">", "</p>"), "1");
    EXPECT_EQ(ConfigRows(), "1|0|6|1");
}

TEST_F(FollowUpConfigRoad, ARecordPassesOnlyWhenItHoldsEveryCheckedAttribute)
{
    // Definitions 1 "VIP" and 2 "<b>North</b>"; C1 holds both, C2 only the first, C3 none.
    Sql("INSERT INTO sys_attrs (rfi, boo_type, boo_ety, boo_ent, boo_name) VALUES (1, 'P', 'c', 0, 'VIP'), "
        "(2, 'P', 'c', 0, '<b>North</b>')");
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'One'), (2, 'C2', 'Two'), (3, 'C3', 'Three')");
    // A held attribute is a row with the customer's id in boo_ent and the definition's id in
    // boo_rfi, while the definitions themselves have 0 in boo_ent.
    Sql("INSERT INTO sys_attrs (boo_type, boo_ety, boo_ent, boo_name, boo_rfi, boo_s_val) VALUES "
        "('P', 'c', 1, 'VIP', 1, '1'), ('P', 'c', 1, '<b>North</b>', 2, '1'), ('P', 'c', 2, 'VIP', 1, '1')");

    const BrowserAnswer page = m_user.Get("page=attrs");
    EXPECT_EQ(Between(page.body, "<p id=\"passing\">", "</p>"), "C1 C2 C3");
    EXPECT_NE(page.body.find("<div class=\"attrdiv\">"), std::string::npos);
    // The field gives back the name with its markup once decoded, while the raw page must not
    // contain it, so the two checks together prove the escaping.
    EXPECT_EQ(Posted(page, "attrs_2n"), "<b>North</b>");
    EXPECT_EQ(page.body.find("<b>North</b>"), std::string::npos) << "the name is written as text";

    struct Case {
        FormFields checked;
        const char* passing;
    };
    // With both boxes checked C2 falls out, as it holds only the first attribute. A filter that
    // accepted either one would still list it.
    const Case cases[] = {
        {{{"attrs_1", "1"}}, "C1 C2"},
        {{{"attrs_1", "1"}, {"attrs_2", "1"}}, "C1"},
        {{{"attrs_2", "1"}}, "C1"},
        {{}, "C1 C2 C3"},
    };
    for (const Case& c : cases) {
        // An unchecked box sends nothing, so the last case posts just these two fields. It runs
        // after three filtered cases and so also shows that an empty choice clears the one kept
        // before.
        FormFields fields = {{"page", "attrs"}, {"attrs_post", "1"}};
        fields.insert(fields.end(), c.checked.begin(), c.checked.end());
        const BrowserAnswer posted = m_user.Post(fields);
        EXPECT_EQ(Between(posted.body, "<p id=\"passing\">", "</p>"), c.passing) << c.checked.size();
        // The choice is kept: the next visit without a post filters alike and shows the boxes checked.
        const BrowserAnswer kept = m_user.Get("page=attrs");
        EXPECT_EQ(Between(kept.body, "<p id=\"passing\">", "</p>"), c.passing);
        // The emptiness test has to come first, since the last case has no element to look at.
        const bool first = !c.checked.empty() && c.checked[0].first == "attrs_1";
        EXPECT_EQ(Posted(kept, "attrs_1").empty(), !first);
    }
}

}  // namespace
