// The campaign page as a module reaches it through the host program: the list with its period,
// state and search, a campaign's form, and the campaign names each role offers.
#include "crmcfg_host_fixture.h"

#include <string>

namespace {

// Drives the campaign pages through the host program and checks both the HTML that comes back and
// the rows left in the database. Tests that need the campaign tables first call List(), since that
// visit creates them. Criteria() then posts the list's own form with some fields changed, and
// Listed() reduces the answer to a string of known names for a case to compare. The form tests
// fetch a form, submit it with changes and read the stored row.
class CampaignsRoad : public CrmConfigHostTest {
protected:
    BrowserAnswer List() { return m_user.Get("page=camps&call_step=0"); }
    // The list after the criteria form was posted with these values.
    BrowserAnswer Criteria(const FormFields& changes) { return m_user.Submit(List(), changes); }
    // The campaign names the list shows, in order, joined by " ".
    static std::string Listed(const BrowserAnswer& page)
    {
        const std::string list = Between(page.body, "<div class=\"outbound\">", "</div>");
        std::string names;
        // Names come out in the order of this array, not of the page, and a campaign missing from
        // the array is not seen at all. The > and < around the name demand that it fill the whole
        // text between two tags.
        for (const char* name : {"Spring", "Winter", "Done", "Old", "Zoned", "Eq"})
            if (list.find(std::string(">") + name + "<") != std::string::npos)
                names += (names.empty() ? "" : " ") + std::string(name);
        return names;
    }
    void Campaign(int id, const char* name, const char* from, const char* to, const char* state,
                  const char* geo = "")
    {
        // The values go into the statement unescaped, so a name or zone must hold no quote. The
        // start date also fills cmp_dt.
        Sql(std::string("INSERT INTO ent_campaigns (rfi, cmp_camp, cmp_dt, cmp_dt1, cmp_dt2, cmp_s_stt, cmp_ent_geo) "
                        "VALUES (") + std::to_string(id) + ", '" + name + "', '" + from + "', '" + from + "', '" + to +
            "', '" + state + "', '" + geo + "')");
    }
};

TEST_F(CampaignsRoad, TheListShowsCampaignsStartingOrEndingInThePeriodByStateAndSearch)
{
    List();   // lays out the campaign tables
    // Winter and Done start before 2024 but end inside it, so their end date alone brings them
    // into the period; they differ only in state. Old touches no part of 2024, and only Zoned has
    // a zone to search for.
    Campaign(1, "Winter", "2023-12-01", "2024-01-15", "0");
    Campaign(2, "Done", "2023-12-01", "2024-01-15", "1");
    Campaign(3, "Old", "2022-01-01", "2022-02-01", "0");
    Campaign(4, "Zoned", "2024-05-01", "2024-05-31", "0", "North");
    struct Case {
        FormFields criteria;
        const char* listed;
    };
    // The state choice - lists cmp_s_stt 0, x lists 1 and * lists both. The search for 4 finds
    // Zoned by its rfi, although Winter's end date holds a 4 as well. A lone quote and a text of
    // 200 characters must give an empty list.
    const Case cases[] = {
        {{{"dt1", "2024-01-01"}, {"dt2", "2024-12-31"}, {"status_sel", "-"}}, "Winter Zoned"},
        {{{"dt1", "2024-01-01"}, {"dt2", "2024-12-31"}, {"status_sel", "x"}}, "Done"},
        {{{"dt1", "2024-01-01"}, {"dt2", "2024-12-31"}, {"status_sel", "*"}}, "Winter Done Zoned"},
        {{{"dt1", "2024-01-01"}, {"dt2", "2024-12-31"}, {"aAny_Campaign", "Any"}}, "Winter Done Old Zoned"},
        {{{"dt1", "2000-01-01"}, {"dt2", "2030-12-31"}, {"search", "North"}}, "Zoned"},
        {{{"dt1", "2000-01-01"}, {"dt2", "2030-12-31"}, {"search", "4"}}, "Zoned"},
        {{{"dt1", "2000-01-01"}, {"dt2", "2030-12-31"}, {"search", "'"}}, ""},
        {{{"dt1", "2000-01-01"}, {"dt2", "2030-12-31"}, {"search", std::string(200, 'x')}}, ""},
    };
    for (const Case& c : cases) {
        const BrowserAnswer page = Criteria(c.criteria);
        EXPECT_EQ(Listed(page), c.listed) << c.criteria.back().first << "=" << c.criteria.back().second;
        // Some cases expect no names, so this tells an empty list from a page without any list.
        EXPECT_NE(page.body.find("<div class=\"outbound\">"), std::string::npos);
    }
    // The criteria are kept: the next visit lists alike.
    EXPECT_EQ(Listed(List()), "");
}

TEST_F(CampaignsRoad, ACampaignsDatesMustBeSetAndInOrder)
{
    List();
    struct Case {
        const char* from;
        const char* to;
        bool stored;
    };
    const Case cases[] = {
        {"2024-03-01", "2024-02-01", false},
        {"2024-03-01", "", false},
        {"", "2024-03-01", false},
        {"2024-03-01", "2024-03-01", true},
    };
    int stored = 0;
    for (const Case& c : cases) {
        const BrowserAnswer form = m_user.Get("call_step=1&camporg=0&new=1");
        ASSERT_NE(form.body.find("name=\"cmp_dt1\""), std::string::npos) << form.body;
        const BrowserAnswer saved = m_user.Submit(
            form, {{"cmp_camp", "Eq"}, {"cmp_dt1", c.from}, {"cmp_dt2", c.to}, {"aSave", "Save"}});
        stored += c.stored ? 1 : 0;
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_campaigns"), std::to_string(stored)) << c.from << " " << c.to;
        if (c.stored) {
            EXPECT_EQ(Listed(saved), "") << "back on the list, outside this year's period";
        } else {
            EXPECT_NE(saved.body.find("Check"), std::string::npos) << c.from << " " << c.to;
            EXPECT_EQ(Posted(saved, "cmp_dt1"), c.from) << "the form keeps what was typed";
        }
    }
    // The save fills in what was not typed here: state 0, and user 1 in both user columns.
    EXPECT_EQ(Rows("SELECT cmp_camp, cmp_dt1, cmp_dt2, cmp_s_stt, cmp_user, cmp_user_fm FROM ent_campaigns"),
              "Eq|2024-03-01|2024-03-01|0|1|1");
}

TEST_F(CampaignsRoad, ANewCampaignProposesTheLastNameKeywordAndZone)
{
    List();
    Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_geo, ent_kword) VALUES (1, 'C1', 'One', 'North', 'Wine')");
    const BrowserAnswer first = m_user.Get("call_step=1&camporg=0&new=1");
    m_user.Submit(first, {{"cmp_camp", "Spring"},
                          {"cmp_dt1", "2024-03-01"},
                          {"cmp_dt2", "2024-03-31"},
                          {"cmp_ent_geo", "North"},
                          {"cmp_ent_kword", "Wine"},
                          {"aSave", "Save"}});
    EXPECT_EQ(Rows("SELECT cmp_camp, cmp_ent_geo, cmp_ent_kword FROM ent_campaigns"), "Spring|North|Wine");
    // Nothing is typed between the two forms, so these values can come only from the campaign just
    // saved.
    const BrowserAnswer next = m_user.Get("call_step=1&camporg=0&new=1");
    EXPECT_EQ(Posted(next, "cmp_camp"), "Spring");
    EXPECT_EQ(Posted(next, "cmp_ent_geo"), "North");
    EXPECT_EQ(Posted(next, "cmp_ent_kword"), "Wine");

    // Opening the stored campaign and deleting it.
    const BrowserAnswer open = m_user.Get("call_step=1&entrfi=0&camporg=" + Rows("SELECT rfi FROM ent_campaigns"));
    EXPECT_EQ(Posted(open, "cmp_dt2"), "2024-03-31");
    m_user.Submit(open, {{"aDelete", "Delete"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_campaigns"), "0");
}

TEST_F(CampaignsRoad, EachRoleKeepsItsOwnCampaignNames)
{
    AddClerkRole();
    const BrowserAnswer page = m_user.Get("page=camps&call_cfg=1");
    EXPECT_EQ(Rows("SELECT cfg_cmp_fid, cfg_cmp_user, cfg_cmp_priv FROM camp_cfg"), "101|0|1");
    // The post carries names and a new role together: the names go to role 1, which the form was
    // showing, and the answer is the form of role 2. The next post therefore stores its names
    // under role 2.
    const BrowserAnswer clerk = m_user.Submit(page, {{"cfg_cmp_camp", "Spring\nSummer"}, {"cfg_cmp_priv", "2"}});
    m_user.Submit(clerk, {{"cfg_cmp_camp", "Clerks only"}, {"aBack", "Back"}});
    EXPECT_EQ(Rows("SELECT cfg_cmp_priv, cfg_cmp_camp FROM camp_cfg ORDER BY cfg_cmp_priv"),
              "1|Spring\nSummer;2|Clerks only");
}

}  // namespace
