// Users: password hashes, signing in and out, privileges and the action log, against the real
// database.
#include "users.h"

#include "appcontext.h"
#include "errors.h"
#include "password_hash.h"
#include "session.h"
#include "session_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using session_fixture::CompanyDatabase;

// ---- passwords ---------------------------------------------------------------------------------------------

TEST(Passwords, SaltedHashesDifferAndBothVerify) {
    // This part has to come before SetPasswordWorkFactor below, which would replace the default
    // count of 600000 that the prefix check expects.
    unsetenv("KELM_PASSWORD_ITERATIONS");   // as an installation without the test run's setting
    std::string strong = FWEncrypt("s3cret pass");   // the production work factor
    EXPECT_EQ(strong.rfind("$pbkdf2-sha256$600000$", 0), 0u) << strong;
    EXPECT_TRUE(VerifyPassword("s3cret pass", strong.c_str()));

    SetPasswordWorkFactor(1000);
    // The same password gives two different texts, so a stored hash can be checked only with
    // VerifyPassword, never by hashing again and comparing.
    std::string first = FWEncrypt("s3cret pass");
    std::string second = FWEncrypt("s3cret pass");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find("s3cret"), std::string::npos);
    EXPECT_EQ(first.rfind("$pbkdf2-sha256$", 0), 0u) << first;
    EXPECT_LE(first.size(), 255u);
    EXPECT_TRUE(VerifyPassword("s3cret pass", first.c_str()));
    EXPECT_TRUE(VerifyPassword("s3cret pass", second.c_str()));
    EXPECT_FALSE(VerifyPassword("s3cret Pass", first.c_str()));
    EXPECT_FALSE(VerifyPassword("", first.c_str()));

    std::string changed = first;
    // Picks a letter other than the present one, so the text really changes. The third character
    // from the end lies before the one or two '=' signs that can close a base64 text.
    changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(VerifyPassword("s3cret pass", changed.c_str()));
}

// An empty password gives an empty stored text, and an empty stored text matches no password, so
// an account without a password cannot be entered this way. A stored text equal to the typed
// password is refused as well, since only the hashed form counts.
TEST(Passwords, EmptyAndForeignStoredFormsNeverVerify) {
    EXPECT_EQ(FWEncrypt(""), "");
    EXPECT_EQ(FWEncrypt(nullptr), "");
    const char* const storedForms[] = {"", "s3cret", "$pbkdf2-sha256$10$c2FsdA==$aGFzaA==", "$md5$1000$x$y", nullptr};
    for (const char* stored : storedForms)
        EXPECT_FALSE(VerifyPassword("s3cret", stored)) << (stored ? stored : "null");
}

// ---- signing in and out -------------------------------------------------------------------------------------

class UsersTest : public ::testing::Test {
protected:
    // The work factor is set before AddUser hashes its passwords. The error list and the profile
    // are reset because they live outside the fixture object and could still hold what an earlier
    // test in the same process left.
    void SetUp() override {
        ASSERT_TRUE(db.Ready()) << db.Problem();
        ClearErrors();
        SetPasswordWorkFactor(1000);   // quick hashes for the fixture users
        CQuorinUser::SetProfile(0);
        // Row 3 here and row 4 below are the ones ana points to through usr_kup and usr_srep.
        // Their ids are stored with leading blanks, which sign-in must strip: '   PV1' is expected
        // as PV1.
        ASSERT_TRUE(db.Exec("INSERT INTO stk_pricelist (rfi, kpl_id) VALUES (3, '   PV1')"));
        ASSERT_TRUE(db.Exec("INSERT INTO ent_r_ent (rfi, ent_id, ent_name) VALUES (4, '  R01', 'Rep')"));
        // The users differ in what sign-in depends on: ana has a password, off is disabled, dir
        // has only a directory uid, and dirpw has both a uid and a password.
        AddUser("ana", "Ana", FWEncrypt("right").c_str(), "0", "", 3, 4);
        AddUser("off", "Disabled", FWEncrypt("right").c_str(), "1", "", 0, 0);
        AddUser("dir", "Directory", "", "0", "1042", 0, 0);
        AddUser("dirpw", "Directory with password", FWEncrypt("right").c_str(), "0", "1043", 0, 0);
    }
    // Every user gets profile 2, department 5 and usr_s_cac '1', which the sign-in test reads
    // back. The texts go into the SQL as they are, so they must hold no quotes or backslashes. A
    // failed ASSERT leaves only this helper, but GoogleTest then skips the test body.
    void AddUser(const char* code, const char* name, const char* pw, const char* disabled, const char* uid, int kup,
                 int srep) {
        ASSERT_TRUE(db.Exec(std::string("INSERT INTO sys_users (usr_code, usr_name, usr_pw, usr_disabled, usr_ldap_uid, "
                                        "usr_priv, usr_pos, usr_s_cac, usr_kup, usr_srep) VALUES ('") +
                            code + "', '" + name + "', '" + pw + "', '" + disabled + "', '" + uid + "', 2, 5, '1', " +
                            std::to_string(kup) + ", " + std::to_string(srep) + ")"));
    }
    // AddUser leaves rfi to the server, so tests look it up by code instead of assuming a number.
    std::string UserId(const char* code) { return db.One(std::string("SELECT rfi FROM sys_users WHERE usr_code='") + code + "'"); }
    // GoogleTest builds a new fixture object for each test, so this member lives for one test
    // only.
    CompanyDatabase db;
};

// Follows ana's row into the process state: the profile goes from the 0 of SetUp to 2, and the
// references 3 and 4 are kept together with the ids they lead to. The single log row carries the
// user's number and display name, not the login.
TEST_F(UsersTest, SignInWithTheRightPasswordSetsTheUserAndLogsOnce) {
    ASSERT_TRUE(CQuorinUser::RegisterUser("ana", "right"));
    EXPECT_EQ(std::to_string(CQuorinUser::GetUserRFI()), UserId("ana"));
    EXPECT_STREQ(CQuorinUser::GetUserLogin(), "ana");
    EXPECT_STREQ(CQuorinUser::GetUserNameA(), "Ana");
    EXPECT_EQ(CQuorinUser::GetProfile(), 2u);
    EXPECT_EQ(CQuorinUser::GetDepartment(), 5u);
    EXPECT_STREQ(VarGet("usr_s_cac"), "1");
    EXPECT_STREQ(VarGet("uprices"), "3");
    EXPECT_STREQ(VarGet("uprices_id"), "PV1");
    EXPECT_STREQ(VarGet("usr_srep"), "4");
    EXPECT_STREQ(VarGet("usr_srep_id"), "R01");
    EXPECT_EQ(db.Count("sys_log"), 1);
    EXPECT_EQ(db.One("SELECT CONCAT(log_user, '|', log_descr, '|', log_objtab, '|', log_objinfo) FROM sys_log"),
              UserId("ana") + "|_sLog_in|sys_users|Ana");
}

// Covers a wrong or empty password, a disabled user with the right one, and an unknown login. The
// user dir has no stored password, so neither an empty one nor the uid may open it. The last login
// holds quotes and must be looked up as plain text without changing the query. After each refusal
// the user number must be 0.
TEST_F(UsersTest, RefusedSignInsLogNothing) {
    struct Case {
        const char* login;
        const char* password;
    } cases[] = {
        {"ana", "wrong"}, {"ana", ""},        {"off", "right"},  {"nobody", "right"},
        {"dir", ""},      {"dir", "1042"},    {"ana' OR '1'='1", "right"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CQuorinUser::RegisterUser(c.login, c.password)) << c.login << "/" << c.password;
        EXPECT_EQ(CQuorinUser::GetUserRFI(), 0u);
    }
    EXPECT_EQ(db.Count("sys_log"), 0);
}

TEST_F(UsersTest, NoDatabaseNoSignIn) {
    SetDatabase(nullptr);
    EXPECT_FALSE(CQuorinUser::RegisterUser("ana", "right"));
    // Puts the fixture's database back for the code that finds it through this setting rather than
    // through a parameter.
    SetDatabase(&db.App());
}

// The uid must match, and a user with a local password is refused even with the right uid. The uid
// of ana is empty and must not match "0", although MySQL treats the two as equal when it compares
// them as numbers.
TEST_F(UsersTest, DirectoryUsersNeedTheVerifiedUidAndNoLocalPassword) {
    EXPECT_FALSE(CQuorinUser::RegisterDirectoryUser("dir", "1041"));
    EXPECT_FALSE(CQuorinUser::RegisterDirectoryUser("dirpw", "1043"));
    EXPECT_FALSE(CQuorinUser::RegisterDirectoryUser("ana", "0"));
    ASSERT_TRUE(CQuorinUser::RegisterDirectoryUser("dir", "1042"));
    EXPECT_STREQ(CQuorinUser::GetUserNameA(), "Directory");
    EXPECT_STREQ(VarGet("uprices_id"), "");
    EXPECT_EQ(db.Count("sys_log WHERE log_descr='_sLog_in'"), 1);
}

// A null password asks to sign out, even when a login is given. With no user in the session this
// fails with an error of level 2.
TEST_F(UsersTest, SignOutNeedsAUserInTheSession) {
    EXPECT_FALSE(CQuorinUser::RegisterUser("ana", nullptr));
    unsigned highest = 0;
    StringArray errors;
    ASSERT_TRUE(GetErrors(&highest, errors));
    EXPECT_EQ(errors.back(), "Logout failed");
    EXPECT_EQ(highest, 2u);

    // The second attempt differs only in the session, which now names ana. Her number is saved
    // before signing out.
    Session.SetN("urfi", std::atol(UserId("ana").c_str()));
    ASSERT_TRUE(Session.Save());
    unsigned long sid = CQuorinSession::InspectSID();
    EXPECT_TRUE(CQuorinUser::RegisterUser(nullptr, nullptr));
    // Signing out keeps the session row but empties its content down to "/", so the user number is
    // gone from it.
    EXPECT_EQ(db.One("SELECT config FROM sys_sid WHERE rfi=" + std::to_string(sid)), "/");
    // Leaves out the _eEvent_Log rows, so that only the row of the sign-out itself is compared.
    // Its log_info holds the session number.
    EXPECT_EQ(db.One("SELECT CONCAT(log_descr, '|', log_objinfo, '|', log_info) FROM sys_log WHERE log_descr<>'_eEvent_Log'"),
              "_sLog_out|Ana|" + std::to_string(sid));
}

// ---- privileges ----------------------------------------------------------------------------------------------------

class PrivilegesTest : public UsersTest {
protected:
    // The base SetUp has to run first, since it checks that the database is ready. The empty p_v_v
    // of profile 2 is there to show that an empty value means not allowed.
    void SetUp() override {
        UsersTest::SetUp();
        ASSERT_TRUE(db.Exec("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_c_v, p_v_v) VALUES "
                            "(2, 'clerk', '0', '1', ''), (3, 'admin', '1', '0', '0')"));
    }
};

TEST_F(PrivilegesTest, ColumnsOfTheProfileRow) {
    EXPECT_EQ(IsUserAllowed("p_c_v"), 0);   // profile 0
    CQuorinUser::SetProfile(2);
    EXPECT_EQ(IsUserAllowed("p_c_v"), 1);
    EXPECT_EQ(IsUserAllowed("p_v_v"), 0);
    EXPECT_EQ(IsUserAllowed("p_z_v"), 0);   // not a column
    // Counted after the question about p_z_v, so an entry added merely by asking for an unknown
    // name would show.
    EXPECT_EQ(staticPrivs.size(), 98u);
    CQuorinUser::SetProfile(3);
    EXPECT_EQ(IsUserAllowed("p_c_v"), 0);
    EXPECT_EQ(IsUserAllowed("p_admin"), 1);
    CQuorinUser::SetProfile(9);   // no such row
    EXPECT_EQ(IsUserAllowed("p_admin"), 0);
    // A profile without a row must also drop the previous entries; otherwise the p_admin of
    // profile 3 would still allow.
    EXPECT_TRUE(staticPrivs.empty());
}

TEST_F(PrivilegesTest, IsAdminAsksOnceUntilTheProfileChanges) {
    CQuorinUser::SetProfile(3);
    EXPECT_TRUE(CQuorinUser::IsAdmin());
    // Row 3 has already been read as admin. The false expected for profile 3 at the end therefore
    // shows that this first answer was not kept across the changes of profile.
    ASSERT_TRUE(db.Exec("UPDATE sys_priv SET p_admin='0' WHERE rfi=3"));
    CQuorinUser::SetProfile(2);
    EXPECT_FALSE(CQuorinUser::IsAdmin());
    ASSERT_TRUE(db.Exec("UPDATE sys_priv SET p_admin='1' WHERE rfi=2"));
    EXPECT_FALSE(CQuorinUser::IsAdmin());   // cached
    CQuorinUser::SetProfile(2);
    EXPECT_FALSE(CQuorinUser::IsAdmin());   // same profile: the row read before is kept
    CQuorinUser::SetProfile(3);
    EXPECT_FALSE(CQuorinUser::IsAdmin());   // another profile: read again
}

TEST_F(PrivilegesTest, ItemDenialsAreAskedOncePerItem) {
    CQuorinUser::SetProfile(2);
    // The row for item 13 has prit_deny '0' and so denies nothing. The doubled quote in 'X''1' is
    // SQL for the id X'1.
    ASSERT_TRUE(db.Exec("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_id, prit_deny) VALUES "
                        "(2, 'A', 12, 'BOX', '1'), (2, 'A', 13, 'CUP', '0'), (3, 'S', 7, 'X''1', '1')"));
    EXPECT_TRUE(PrivilegeDenied('A', 0, nullptr));      // some item of type A
    EXPECT_TRUE(PrivilegeDenied('A', 12, nullptr));
    EXPECT_FALSE(PrivilegeDenied('A', 13, nullptr));
    EXPECT_TRUE(PrivilegeDenied('A', 0, "BOX"));
    EXPECT_FALSE(PrivilegeDenied('S', 7, nullptr));     // another profile's denial

    // With the rows gone, a true answer can come only from the cache. It is kept per complete
    // question: item 12 and id BOX were each asked alone, so asking for both together goes to the
    // database and finds nothing.
    ASSERT_TRUE(db.Exec("DELETE FROM sys_priv_items"));
    EXPECT_TRUE(PrivilegeDenied('A', 0, nullptr));      // answered from the cache
    EXPECT_TRUE(PrivilegeDenied('A', 12, nullptr));
    EXPECT_TRUE(PrivilegeDenied('A', 0, "BOX"));
    EXPECT_FALSE(PrivilegeDenied('A', 12, "BOX"));      // a new question

    // Changing the profile must drop the cached answers, or the true given for type A under
    // profile 2 would be repeated for profile 3.
    CQuorinUser::SetProfile(3);
    ASSERT_TRUE(db.Exec("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_id, prit_deny) VALUES "
                        "(3, 'S', 7, 'X''1', '1')"));
    EXPECT_TRUE(PrivilegeDenied('S', 7, "X'1"));
    EXPECT_FALSE(PrivilegeDenied('A', 0, nullptr));     // profile 3 has no denial of type A
}

// Profile 3 has neither p_c_v nor p_v_v. Profile 2 does have p_c_v, yet the answer stays true
// because the first one is kept.
TEST_F(PrivilegesTest, PricesAreHiddenInStockAreasWithoutCustomerOrSupplierView) {
    CQuorinUser::SetProfile(3);
    ASSERT_TRUE(Frame.PlaceExt(52));
    EXPECT_TRUE(NoSeePrices());
    CQuorinUser::SetProfile(2);
    EXPECT_TRUE(NoSeePrices());   // decided once per process
}

// Uses the same profile as the test above, so the area alone makes the difference. As the first
// answer is kept for the process, this test needs one in which NoSeePrices has not yet answered
// true.
TEST_F(PrivilegesTest, PricesAreShownOutsideStockAreas) {
    CQuorinUser::SetProfile(3);
    ASSERT_TRUE(Frame.PlaceExt(60));
    EXPECT_FALSE(NoSeePrices());
}

// ---- the action log --------------------------------------------------------------------------------------------------

TEST_F(UsersTest, LogActionStoresQuotesAndBackslashesLiterally) {
    setenv("HTTP_USER_AGENT", "Agent 'quoted' \\ \"x\"", 1);
    setenv("REMOTE_ADDR", "10.0.0.1", 1);
    CQuorinUser::SetUserRFI(9);
    Frame.SetAreaCode("B'");
    // The fixed part has 27 characters, so the whole has 87 and the log keeps 60: those 27 and 33
    // of the d's. The cut counts characters of the original text, not the escape signs added for
    // the SQL.
    std::string description = "It's a \\path\\ and \"quotes\" " + std::string(60, 'd');
    std::string info(100, 'i');
    LogAction(modeModify, description.c_str(), "sys_users", 17, info.c_str(), "more 'info' \\");
    ASSERT_EQ(db.Count("sys_log"), 1);
    EXPECT_EQ(db.One("SELECT log_descr FROM sys_log"), description.substr(0, 60));
    EXPECT_EQ(db.One("SELECT log_objinfo FROM sys_log"), info.substr(0, 40));
    EXPECT_EQ(db.One("SELECT log_browser FROM sys_log"), "X DOC=EN.US USR=EN.US UA=Agent 'quoted' \\ \"x\"");
    EXPECT_EQ(db.One("SELECT CONCAT(log_user, '|', log_mode, '|', log_objtab, '|', log_objrfi, '|', log_addr, '|', "
                     "log_module, '|', log_info) FROM sys_log"),
              "9|202|sys_users|17|10.0.0.1|B'|more 'info' \\");
    // The user number is static and outlives the fixture, so it is set back to no user.
    CQuorinUser::SetUserRFI(0);
}

// The first two calls must each be silenced by one switch alone, so each switch is put back before
// the next step. Both act on the whole process and would otherwise silence later tests too.
TEST_F(UsersTest, LogActionIsOffWhileTheDatabaseIsCreatedOrMissing) {
    SetDatabaseInitialization(1);
    LogAction(modeView, "x", "t", 1, "i", nullptr);
    SetDatabaseInitialization(0);
    CQuorinDB::m_bDatabaseAvailable = false;
    LogAction(modeView, "x", "t", 1, "i", nullptr);
    CQuorinDB::m_bDatabaseAvailable = true;
    EXPECT_EQ(db.Count("sys_log"), 0);
    SetDatabaseInitialization(2);   // an upgrade still logs
    LogAction(modeView, "x", "t", 1, "i", nullptr);
    SetDatabaseInitialization(0);
    EXPECT_EQ(db.Count("sys_log"), 1);
}

TEST_F(UsersTest, AFailingLogInsertDoesNotLoop) {
    // Without the table every log insert fails, including the one made while reporting the
    // failure. The test passes only if that chain stops by itself and the error is still listed,
    // with level 8.
    ASSERT_TRUE(db.Exec("DROP TABLE sys_log"));
    LogAction(modeView, "x", "t", 1, "i", nullptr);   // reports the database error, which logs again
    unsigned highest = 0;
    StringArray errors;
    EXPECT_TRUE(GetErrors(&highest, errors));
    EXPECT_EQ(highest, 8u);
}
