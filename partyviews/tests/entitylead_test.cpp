// The lead table and its preferences on a real database: what a lead needs to be saved, the source
// proposed to the user's next lead, the states a lead may move to (a crafted post included), and the
// preferences rows: the seed row, one row for everybody or one per role, the width of a source.
#include "lead_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The tests call the lead and preferences classes directly on a database, without the host
// program, and read the tables back with Rows. AddLead takes a new lead through RowAdd, SetMode,
// Set and RowSave, and tests that edit use RowLoad and RowModifyLoaded before the save. Errors,
// the posted request, the user's role and the parameters live outside the lead objects, so tests
// clear or set them before the calls that depend on them.
class LeadTable : public LeadDatabase {
protected:
    // A new lead in the add mode with the given columns, saved.
    static bool AddLead(CEntityLead& lead, const std::vector<std::pair<const char*, const char*>>& columns)
    {
        // RowAdd comes first because it fills in proposals such as lea_origin, which the given
        // columns must be able to replace. The check is an EXPECT since an ASSERT cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(lead.RowAdd());
        lead.SetMode(modeAdd);
        lead.Set("lea_prod", "Quote");
        for (const auto& [column, value] : columns)
            lead.Set(column, value);
        return lead.RowSave();
    }
};

TEST_F(LeadTable, ALeadNeedsAWayToReachItAndAName)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> columns;
        const char* refusal;   // null: saved
    };
    // The first two cases mix the groups on purpose: a contact's email with a company name, and a
    // company's phone with a contact name. The third has both names but no phone or email, the
    // fourth a phone but no name.
    const Case cases[] = {
        {{{"lea_cnt_email", "ann@example.com"}, {"lea_ent_name", "Acme"}}, nullptr},
        {{{"lea_ent_phone", "210000000"}, {"lea_cnt_name", "Ann"}}, nullptr},
        {{{"lea_cnt_name", "Ann"}, {"lea_ent_name", "Acme"}}, "_sPlease_enter_phone_or_email"},
        {{{"lea_cnt_phone", "210000000"}}, "_sPlease_enter_contact_person_or_company_name"},
    };
    for (const Case& c : cases) {
        // Errors outlive a single lead, so a refusal from the previous case would otherwise be
        // found again.
        ClearErrors();
        CEntityLead lead;
        const bool saved = AddLead(lead, c.columns);
        EXPECT_EQ(saved, c.refusal == nullptr) << c.columns.front().first << "\n" << Errors();
        if (c.refusal) {
            EXPECT_TRUE(HasError(c.refusal)) << c.refusal << "\n" << Errors();
        }
    }
    // A saved lead starts pending, dated, potential 1, by and last saved by the user.
    EXPECT_EQ(Rows("SELECT lea_s_stt, lea_temp, lea_user, lea_user_fm, DATE(lea_dt)=CURDATE() FROM ent_leads"),
              "0|1|7|7|1;0|1|7|7|1");
}

TEST_F(LeadTable, ANewLeadProposesTheSourceOfTheUsersLastNewLead)
{
    CEntityLead lead;
    ASSERT_TRUE(AddLead(lead, {{"lea_origin", "Website"}, {"lea_cnt_email", "a@example.com"}, {"lea_cnt_name", "A"}}))
        << Errors();
    // The same object starts another new lead, and the source must be proposed before any column
    // is set.
    ASSERT_TRUE(lead.RowAdd());
    EXPECT_STREQ(lead.GetStr("lea_origin"), "Website");

    // Editing an existing lead leaves the remembered source alone.
    ASSERT_TRUE(lead.RowLoad("lea_cnt_name='A'"));
    // The loaded row is put into modification before the mode and the columns change, so the save
    // updates this lead instead of adding one.
    ASSERT_TRUE(lead.RowModifyLoaded());
    lead.SetMode(modeModify);
    lead.Set("lea_origin", "Tel");
    ASSERT_TRUE(lead.RowSave()) << Errors();
    ASSERT_TRUE(lead.RowAdd());
    EXPECT_STREQ(lead.GetStr("lea_origin"), "Website");
}

TEST_F(LeadTable, TheStateListFollowsTheStoredStateWhateverIsPosted)
{
    // One lead for each state, inserted by SQL because the class itself would refuse to save some
    // of them.
    Sql("INSERT INTO ent_leads (rfi, lea_s_stt, lea_cnt_name, lea_cnt_email) VALUES "
        "(1, '0', 'A', 'a@x'), (2, '2', 'B', 'b@x'), (3, '4', 'C', 'c@x'), (4, '6', 'D', 'd@x'), (5, '9', 'E', 'e@x')");
    const std::string open = "[0=" + T("_sPending") + "][2=" + T("_sIn_Progress") + "][9=" + T("_sArchive") + "]";
    // States 4 and 6 are final and offer just themselves. The others share the open list, so an
    // archived lead (9) can go back to pending (0).
    const std::pair<int, std::string> cases[] = {
        {1, open}, {2, open}, {3, "[4=" + T("_sNew_Customer") + "]"}, {4, "[6=" + T("_sForwarded") + "]"}, {5, open}};
    for (const auto& [id, expected] : cases) {
        CEntityLead lead;
        ASSERT_TRUE(lead.RowLoad(id));
        COptions states;
        EXPECT_TRUE(lead.OnAddOptions("lea_s_stt", states));
        EXPECT_EQ(Entries(states), expected) << id;
    }
    CEntityLead added;
    // A new lead has no stored state yet and must get the open list too.
    ASSERT_TRUE(added.RowAdd());
    COptions states;
    added.OnAddOptions("lea_s_stt", states);
    EXPECT_EQ(Entries(states), open);

    // A post cannot convert a pending lead, nor reopen a converted one.
    for (const auto& [id, posted] : {std::pair<int, const char*>{1, "4"}, {3, "0"}}) {
        ClearErrors();
        // Sets the posted form that GetFormData reads below.
        ASSERT_TRUE(Request(std::string("lea_s_stt=") + posted));
        CEntityLead lead;
        ASSERT_TRUE(lead.RowLoad(id));
        ASSERT_TRUE(lead.RowModifyLoaded());
        lead.SetMode(modeModify);
        // Read after the load, so the posted state meets the stored one. Lead 1 has 0 and gets 4,
        // which is not in the open list. Lead 3 has 4 and gets 0, but its list holds only 4.
        lead.GetFormData();
        EXPECT_FALSE(lead.RowSave()) << id;
        EXPECT_TRUE(HasError(T("_sInvalid_option").c_str())) << Errors();
    }
    EXPECT_EQ(Rows("SELECT lea_s_stt FROM ent_leads WHERE rfi IN (1, 3) ORDER BY rfi"), "0;4");
}

TEST_F(LeadTable, ANewTableHoldsOneRowWithTheThreeSources)
{
    // The test inserts nothing itself, so this is the seed row. Its sources share one column, one
    // per line.
    EXPECT_EQ(Rows("SELECT cfg_lea_fid, cfg_lea_user, cfg_lea_priv, cfg_lea_origin FROM ent_leadscfg"),
              "37|0|0|Email\nWebsite\nTel");
}

TEST_F(LeadTable, RolesShareOneRowUnlessEachHasItsOwn)
{
    for (const unsigned long role : {3UL, 4UL}) {
        CQuorinUser::m_nUserPriv = role;
        CEntityLead lead;
        // modeModify shows that an existing row was found for the role, not a new one begun.
        EXPECT_EQ(lead.GetConfig()->GetMode(), modeModify);
        EXPECT_STREQ(lead.GetConfig()->GetStr("cfg_lea_origin"), "Email\nWebsite\nTel");
    }
    EXPECT_EQ(Rows("SELECT cfg_lea_priv FROM ent_leadscfg"), "0");

    // From here each role gets a row of its own, while the shared row with cfg_lea_priv 0 stays in
    // the table.
    CParams::Save("usr_leadpriv", "1");
    // Role 3 comes twice: its second visit must find the row made by the first, or the final list
    // would show 3 twice.
    for (const unsigned long role : {3UL, 4UL, 3UL}) {
        CQuorinUser::m_nUserPriv = role;
        CEntityLead lead;
        EXPECT_EQ(static_cast<unsigned long>(lead.GetConfig()->GetInt("cfg_lea_priv")), role);
        COptions sources;
        lead.OnAddOptions("lea_origin", sources);
        // One option with an empty key and an empty text, so the sources of the shared row are not
        // carried over.
        EXPECT_EQ(Entries(sources), "[=]") << "a role's new row has no sources";
    }
    EXPECT_EQ(Rows("SELECT cfg_lea_priv FROM ent_leadscfg ORDER BY cfg_lea_priv"), "0;3;4");
}

TEST_F(LeadTable, ASourceLineIsAtMostFortyCharacters)
{
    const std::string forty(40, 'x');
    // The 40-character line goes first and is saved. The 41-character one must then be refused
    // without touching that row, which the last check relies on.
    for (const auto& [line, saved] : {std::pair<std::string, bool>{forty, true}, {forty + "y", false}}) {
        ClearErrors();
        // %0A is an encoded line feed, so the long source is the middle one of three lines.
        ASSERT_TRUE(Request("cfg_lea_origin=Email%0A" + line + "%0ATel"));
        CEntityLeadConfig config(kLeadFormNumber, nullptr);
        EXPECT_EQ(config.SaveConfig(0), saved) << line.size() << "\n" << Errors();
        if (!saved) {
            EXPECT_NE(Errors().find("CEntityLeadConfig::OnRowSave()"), std::string::npos) << Errors();
        }
    }
    EXPECT_EQ(Rows("SELECT cfg_lea_origin FROM ent_leadscfg"), "Email\n" + forty + "\nTel");
}

TEST_F(LeadTable, ACopyOwnsACopyOfOwnedPreferencesAndSharesBorrowedOnes)
{
    CEntityLead lead;
    ASSERT_EQ(lead.GetConfig()->GetMode(), modeModify);
    CEntityLead copy(lead);
    CEntityLead assigned;
    assigned = copy;
    for (CEntityLead* other : {&copy, &assigned}) {
        // Different objects with equal content: were the pointer shared, two leads would own the
        // same preferences.
        EXPECT_NE(other->GetConfig(), lead.GetConfig());
        EXPECT_STREQ(other->GetConfig()->GetStr("cfg_lea_origin"), "Email\nWebsite\nTel");
    }

    // Declared before the leads that borrow it, so it is destroyed after them. It lives on the
    // stack, so neither lead may delete it.
    CEntityLeadConfig shared(kLeadFormNumber, nullptr);
    CEntityLead borrowing(nullptr, &shared);
    CEntityLead borrowingCopy(borrowing);
    EXPECT_EQ(borrowingCopy.GetConfig(), &shared);
    EXPECT_EQ(borrowing.GetConfig(), &shared);
}

}  // namespace
