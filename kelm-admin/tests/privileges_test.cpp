// The privilege profiles over a real company database: the profiles of a new database, the rules of
// a profile save and delete, the letters an item page accepts, and the users screen's administrator
// rule, sales representative and option lists.

#include "adminusers.h"
#include "sysprivileges.h"

#include "entities.h"
#include "params.h"
#include "pos.h"
#include "prices.h"
#include "systables.h"

#include "company_fixture.h"
#include "test_text.h"

#include "errors.h"
#include "users.h"

#include <string>
#include <vector>

namespace {

// Checks the rules for profiles and users directly on the table classes, without pages, over a
// company database created for the test. SaveAdminFlag and SaveUser each run one load, modify, set
// and save, and return the outcome as text that the tests compare. Which users may be deleted also
// depends on CQuorinUser::m_nUserRFI, the static number of the signed-in user, which tests set
// before they ask. Many steps build on the rows left by earlier ones, so their order counts.
class Privileges : public company_test::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        // A fatal failure in the base set-up only leaves that function; this check stops here
        // before tables are created without a database.
        ASSERT_FALSE(HasFatalFailure());
        Create(CSysLog());
        Create(CSysUserFile());
        Create(SysPrivTable());      // the three profiles: 1 Manager, 2 Production, 3 Help Desk
        Create(SysPrivItemsTable());
    }
    void TearDown() override
    {
        // The number is static and would otherwise carry over into the next test.
        CQuorinUser::m_nUserRFI = 0;
        CompanyDatabaseTest::TearDown();
    }

    // Returns the new user's number. A non-empty uid makes a directory user, which the list does
    // not offer for deletion.
    unsigned long AddUser(const std::string& code, int profile, bool disabled = false, const std::string& uid = "")
    {
        return InsertId("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_ldap_uid) VALUES ('" +
                        code + "', '" + code + "', " + std::to_string(profile) + ", '" + (disabled ? "1" : "0") +
                        "', '" + uid + "')");
    }
    // A profile saved with its administrator flag: the errors, "" when it was saved.
    std::string SaveAdminFlag(unsigned long profile, const char* flag)
    {
        // Errors left by an earlier save would otherwise appear in this result.
        ClearErrors();
        SysPrivTable table;
        EXPECT_TRUE(table.RowLoad(profile));
        EXPECT_TRUE(table.RowModifyLoaded());
        table.Set("p_admin", flag);
        bool saved = table.RowSave();
        std::string errors = Errors();
        // The prefix records that RowSave failed, so "" means saved without any message, and a
        // message that came with a successful save would still show up.
        return saved ? errors : "refused " + errors;
    }
    // A user saved through the users screen with a profile and the disabled flag.
    std::string SaveUser(unsigned long user, int profile, bool disabled = false)
    {
        ClearErrors();
        AdminUserForm form;
        EXPECT_TRUE(form.RowLoad(user));
        EXPECT_TRUE(form.RowModifyLoaded());
        form.Set("usr_priv", static_cast<long>(profile));
        form.Set("usr_disabled", disabled ? "1" : "0");
        bool saved = form.RowSave();
        std::string errors = Errors();
        return saved ? errors : "refused " + errors;
    }
    // Profile and disabled flag in one text: "2/0" is an enabled user with profile 2.
    std::string Profile(unsigned long user)
    {
        return One("SELECT CONCAT(usr_priv, '/', usr_disabled) FROM sys_users WHERE rfi=" + std::to_string(user));
    }
};

TEST_F(Privileges, ANewDatabaseHasManagerProductionAndHelpDesk)
{
    // i and q are kept in the table like every module letter.
    EXPECT_EQ(Rows("SELECT pri_priv, p_admin, COALESCE(p_gscope, '-'), p_c_v, p_c_a, p_c_e, p_c_d, p_6_a, p_j_e, "
                   "p_i_v, p_q_d FROM sys_priv ORDER BY rfi"),
              "Manager|1|1|1|1|1|1|1|1|1|1;"
              "Production|0|-|1|1|0|0|1|0|1|0;"
              "Help Desk|0|-|1|0|0|0|0|0|1|0");
    // The backslashes make the underscores literal, so p_c_v counts while p_admin and p_gscope do
    // not. 96 is 24 letters times four operations, i and q included.
    EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                  "TABLE_NAME='sys_priv' AND COLUMN_NAME LIKE 'p\\_%\\_%'"),
              "96");
    EXPECT_EQ(Rows("SELECT * FROM sys_priv_items"), "");
}

TEST_F(Privileges, ClearingTheAdministratorFlagNeedsAnotherEnabledAdministrator)
{
    // This profile has the flag but no user yet, and so does not count as another administrator in
    // the first case.
    const unsigned long second = InsertId("INSERT INTO sys_priv (pri_priv, p_admin) VALUES ('Second', '1')");
    AddUser("ann", 1);
    struct Case {
        const char* what;
        std::string setup;
        unsigned long profile;
        const char* expected;
    };
    // The cases run in order on the same rows. Bob arrives disabled and does not help; once
    // enabled he does, and profile 1 loses its flag. The last case moves everyone to profile 2,
    // yet clearing the flag of profile 3 passes, because it was 0 already.
    const std::vector<Case> cases = {
        {"the only administrator profile in use", "", 1, "refused _eAt_least_one_user_should_be_Manager\n"},
        {"its other user is disabled", "INSERT INTO sys_users (usr_code, usr_priv, usr_disabled) VALUES ('bob', " +
                                           std::to_string(second) + ", '1')",
         1, "refused _eAt_least_one_user_should_be_Manager\n"},
        {"an enabled user keeps another administrator profile", "UPDATE sys_users SET usr_disabled='0' WHERE usr_code='bob'",
         1, ""},
        {"a profile that was no administrator profile", "UPDATE sys_users SET usr_priv=2", 3, ""},
    };
    for (const Case& c : cases) {
        if (!c.setup.empty())
            Sql(c.setup);
        EXPECT_EQ(SaveAdminFlag(c.profile, "0"), c.expected) << c.what;
    }
    EXPECT_EQ(Rows("SELECT rfi, p_admin FROM sys_priv ORDER BY rfi"), "1|0;2|0;3|0;" + std::to_string(second) + "|1");
}

TEST_F(Privileges, AProfileInUseStaysAndAnUnusedOneGoesWithItsItems)
{
    AddUser("ann", 2);
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_deny) VALUES (2, 'D', 7, '1'), "
        "(3, 'D', 7, '1'), (3, 'M', 0, '1')");
    for (unsigned long profile : {2UL, 3UL}) {
        SysPrivTable table;
        // A delete needs both calls; if RowDelete refuses, RowSave is not run.
        bool deleted = table.RowDelete(profile) && table.RowSave();
        EXPECT_EQ(deleted, profile == 3) << profile;
    }
    EXPECT_EQ(Rows("SELECT rfi FROM sys_priv ORDER BY rfi"), "1;2");
    // Both items of profile 3 are gone, while the one of profile 2, which is in use, is untouched.
    EXPECT_EQ(Rows("SELECT prit_priv, prit_item FROM sys_priv_items"), "2|7");
}

TEST_F(Privileges, AnItemPageIsOneModuleLetter)
{
    // Lower case is raised, so "b" gives 'B'. The result is 0 for i and q in either case, for an
    // empty text, and for more than one character, even when the first is valid as in "B'".
    const std::vector<std::pair<const char*, char>> cases = {
        {"B", 'B'}, {"b", 'B'}, {"4", '4'}, {"A", 'A'}, {"zz", 0}, {"z", 0}, {"i", 0}, {"Q", 0}, {"", 0}, {"B'", 0},
    };
    for (const auto& [posted, letter] : cases)
        EXPECT_EQ(PrivilegeItemPageLetter(posted), letter) << posted;
}

// ---- The users screen -----------------------------------------------------------------------------------

TEST_F(Privileges, EitherOfTwoAdministratorsMayDemoteTheOtherButNotBoth)
{
    // Run with the roles swapped, so that the result cannot depend on which of the two was added
    // first.
    for (bool annFirst : {true, false}) {
        Sql("DELETE FROM sys_users");
        const unsigned long ann = AddUser("ann", 1), bob = AddUser("bob", 1);
        const unsigned long first = annFirst ? ann : bob, second = annFirst ? bob : ann;
        CQuorinUser::m_nUserRFI = second;   // the one who stays signed in demotes the other, then tries itself
        EXPECT_EQ(SaveUser(first, 2), "");
        EXPECT_EQ(SaveUser(second, 3), "refused _eAt_least_one_user_should_be_Manager\n");
        // The first change stays stored, and the refused one leaves the second user as before.
        EXPECT_EQ(Profile(first), "2/0");
        EXPECT_EQ(Profile(second), "1/0");
    }
}

TEST_F(Privileges, DisablingTheLastEnabledAdministratorIsRefused)
{
    const unsigned long ann = AddUser("ann", 1), bob = AddUser("bob", 1, true), cid = AddUser("cid", 2);
    CQuorinUser::m_nUserRFI = ann;
    // Bob has the administrator profile too, but does not count while disabled.
    EXPECT_EQ(SaveUser(ann, 1, true), "refused _eAt_least_one_user_should_be_Manager\n");
    EXPECT_EQ(SaveUser(bob, 1, false), "");    // bob enabled again: now ann may leave
    EXPECT_EQ(SaveUser(ann, 1, true), "");
    EXPECT_EQ(SaveUser(bob, 1, true), "refused _eAt_least_one_user_should_be_Manager\n");
    EXPECT_EQ(SaveUser(cid, 3, false), "");   // a user who is no administrator is saved as before
    EXPECT_EQ(Rows("SELECT usr_code, usr_priv, usr_disabled FROM sys_users ORDER BY rfi"), "ann|1|1;bob|1|0;cid|3|0");
}

TEST_F(Privileges, TheListOffersNoDeleteOfOneselfTheLastAdministratorOrADirectoryUser)
{
    const unsigned long ann = AddUser("ann", 1), bob = AddUser("bob", 1), cid = AddUser("cid", 2),
                        dan = AddUser("dan", 2, false, "uid-7");
    CQuorinUser::m_nUserRFI = ann;
    struct Case {
        unsigned long user;
        bool offered;
    };
    // Ann is the signed-in user. Bob may go because ann stays as an enabled administrator. Dan
    // differs from cid only in his uid, and that alone withholds the delete.
    for (const Case& c : std::vector<Case>{{ann, false}, {bob, true}, {cid, true}, {dan, false}}) {
        AdminUserForm form;
        ASSERT_TRUE(form.RowLoad(c.user));
        EXPECT_EQ(form.RowCanDelete(), c.offered) << c.user;
    }
    Sql("UPDATE sys_users SET usr_disabled='1' WHERE rfi=" + std::to_string(bob));
    // With cid signed in, the rule about oneself no longer covers ann, so the refusal below comes
    // from her being the last enabled administrator.
    CQuorinUser::m_nUserRFI = cid;
    AdminUserForm form;
    ASSERT_TRUE(form.RowLoad(ann));
    EXPECT_FALSE(form.RowCanDelete()) << "the last enabled administrator";

    // A delete of oneself that the list never offered changes nothing.
    CQuorinUser::m_nUserRFI = ann;
    // With bob enabled again ann is not the last administrator, which leaves only the rule about
    // oneself to refuse this delete.
    Sql("UPDATE sys_users SET usr_disabled='0' WHERE rfi=" + std::to_string(bob));
    AdminUserForm crafted;
    EXPECT_FALSE(crafted.RowDelete(ann) && crafted.RowSave());
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_users"), "4");
}

TEST_F(Privileges, AddingAUserMakesTheFirstSalesRepresentativeOnly)
{
    Create(CSysParams());
    Create(CEntityTypes());
    Create(CEntityFile(nullptr, etSalesRep));
    // The first RowAdd finds no sales representative and creates one, without any RowSave; the
    // second finds it and must not add another.
    for (int round = 0; round < 2; ++round) {
        AdminUserForm form;
        EXPECT_TRUE(form.RowAdd()) << Errors();
    }
    EXPECT_EQ(Rows("SELECT ent_name FROM ent_r_ent"), "Salesperson");
}

TEST_F(Privileges, WorkstationAndPriceListOfferAnyFirst)
{
    Create(CPOSWorkstation());
    Create(CItemPriceList());
    Sql("INSERT INTO pos_workstation (rfi, pws_id) VALUES (4, 'TILL1')");
    Sql("INSERT INTO stk_pricelist (rfi, kpl_id) VALUES (5, 'RETAIL')");
    AdminUserForm form;
    COptions workstations, lists, profiles;
    EXPECT_TRUE(form.OnAddOptions("usr_pos", workstations));
    EXPECT_TRUE(form.OnAddOptions("usr_kup", lists));
    EXPECT_TRUE(form.OnAddOptions("usr_priv", profiles));
    // "Any" has the value 0 for workstations but an empty value for price lists.
    EXPECT_EQ(Entries(workstations), "[0=Any][4=TILL1]");
    EXPECT_EQ(Entries(lists), "[=Any][5=RETAIL]");
    // Profiles get no "Any" entry, and their order follows neither the number nor the name alone.
    EXPECT_EQ(Entries(profiles), "[1=Manager][3=Help Desk][2=Production]");
}

}  // namespace
