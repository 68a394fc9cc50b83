// The users screen through the real kelm-admin.cgi, signed in as the administrator "User" beside a
// second administrator: either may be demoted, not both; the signed-in user's row offers no delete
// and a crafted delete of it changes nothing; a posted directory uid is never taken; the list and the
// form show texts, never a resource key.
#include "admin_program_fixture.h"

#include "test_cgi.h"

#include <string>

namespace {

class AdminUsers : public AdminProgramTest {
protected:
    // Signed in as "User" (the first sign-in makes it), then "bob" added as a second administrator.
    CgiBrowser SignedInBesideBob()
    {
        CgiBrowser admin = SignedIn();
        m_self = Rows("SELECT rfi FROM sys_users WHERE usr_code='User'");
        EXPECT_NE(m_self, "");
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin) VALUES (2, 'Clerk', '0')");
        Sql("INSERT INTO sys_users (rfi, usr_code, usr_name, usr_priv) VALUES (50, 'bob', 'Bob', 1)");
        return admin;
    }
    // The edit form of a user posted with another profile.
    static BrowserAnswer Demote(CgiBrowser& admin, const std::string& user)
    {
        const BrowserAnswer form = admin.Get("sapp=sys_users&usr:mode=202&usr:rfi=" + user);
        return admin.Submit(form, {{"usr_priv", "2"}, {"aSave", "Save"}});
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }

    std::string m_self;
};

TEST_F(AdminUsers, TheSecondDemotionIsRefused)
{
    CgiBrowser admin = SignedInBesideBob();
    EXPECT_FALSE(Has(Demote(admin, "50"), "At least one user should be Manager"));
    const BrowserAnswer refused = Demote(admin, m_self);
    EXPECT_TRUE(Has(refused, "At least one user should be Manager")) << refused.body;
    EXPECT_EQ(Rows("SELECT usr_code, usr_priv FROM sys_users ORDER BY rfi"), "User|1;bob|2");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(AdminUsers, TheListOffersNoDeleteOfOneselfAndACraftedOneChangesNothing)
{
    CgiBrowser admin = SignedInBesideBob();
    const BrowserAnswer list = admin.Get("sapp=sys_users&home=1");
    EXPECT_TRUE(Has(list, "usr:mode=302&amp;usr:rfi=50")) << list.body;
    EXPECT_FALSE(Has(list, "usr:mode=302&amp;usr:rfi=" + m_self)) << list.body;
    EXPECT_TRUE(Has(list, "authmenu=1"));

    admin.Get("sapp=sys_users&usr:mode=302&usr:rfi=" + m_self);
    admin.Post({{"aConfirm_Delete", "1"}});
    EXPECT_EQ(Rows("SELECT usr_code FROM sys_users ORDER BY rfi"), "User;bob");
    EXPECT_EQ(admin.Faults(), "");
}

// "New" draws the users under the new user's form: they are shown, not offered as fields of the
// form, and the new user is made from what was posted for it alone (a listed user's ticked boxes
// are not its own).
TEST_F(AdminUsers, ANewUserIsMadeFromItsOwnFieldsAlone)
{
    CgiBrowser admin = SignedInBesideBob();
    Sql("UPDATE sys_users SET usr_disabled='1', usr_hidden='1', usr_s_cac='1' WHERE usr_code='bob'");
    const BrowserAnswer form = admin.Get("sapp=sys_users&usr:mode=201");
    for (const char* name : {"usr_code", "usr_name", "usr_priv", "usr_disabled", "usr_hidden", "usr_s_cac"})
        EXPECT_EQ(Count(form.body, std::string("name=\"") + name + "\""), 1u) << name;
    EXPECT_TRUE(Has(form, "Bob")) << "the stored users are listed";

    const BrowserAnswer saved = admin.Submit(form, {{"usr_code", "ann"},
                                                    {"usr_name", "Ann"},
                                                    {"usr_priv", "2"},
                                                    {"usr_pw", "ann-Pw-12"},
                                                    {"Xusr_pw", "ann-Pw-12"},
                                                    {"aSave", "Save"}});
    EXPECT_EQ(Rows("SELECT usr_name, usr_priv, usr_disabled, usr_hidden, usr_s_cac FROM sys_users WHERE "
                   "usr_code='ann'"),
              "Ann|2|0|0|0")
        << Canvas(saved.body);
    EXPECT_EQ(Rows("SELECT usr_disabled, usr_hidden, usr_s_cac FROM sys_users WHERE usr_code='bob'"), "1|1|1");
    EXPECT_EQ(admin.Faults(), "");
}

// The directory uid is hidden and read-only: a post naming one must not turn a user into a
// directory user (whose password then belongs to the directory), on a change or on a new user.
TEST_F(AdminUsers, APostedDirectoryUidIsNeverTaken)
{
    CgiBrowser admin = SignedInBesideBob();
    const BrowserAnswer edit = admin.Get("sapp=sys_users&usr:mode=202&usr:rfi=50");
    admin.Submit(edit, {{"usr_name", "Bobby"}, {"usr_ldap_uid", "1042"}, {"aSave", "Save"}});
    const BrowserAnswer add = admin.Get("sapp=sys_users&usr:mode=201");
    admin.Submit(add, {{"usr_code", "ann"},
                       {"usr_name", "Ann"},
                       {"usr_priv", "2"},
                       {"usr_pw", "ann-Pw-12"},
                       {"Xusr_pw", "ann-Pw-12"},
                       {"usr_ldap_uid", "1043"},
                       {"aSave", "Save"}});
    EXPECT_EQ(Rows("SELECT usr_code, usr_name, COALESCE(usr_ldap_uid, '') FROM sys_users WHERE usr_code<>'User' "
                   "ORDER BY usr_code"),
              "ann|Ann|;bob|Bobby|");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(AdminUsers, TheListAndTheFormShowNoResourceKey)
{
    CgiBrowser admin = SignedInBesideBob();
    for (const std::string query : {"sapp=sys_users&home=1", "sapp=sys_users&usr:mode=202&usr:rfi=50"}) {
        const BrowserAnswer page = admin.Get(query);
        EXPECT_TRUE(Has(page, "Any")) << query;
        EXPECT_EQ(RawTextsShown(page.body), "") << query;
    }
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
