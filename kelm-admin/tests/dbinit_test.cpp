// The parts of the database initialization below the programs, against the private server: which
// state the database shows is due, a creation that cannot fill its tables, and the grant of database
// rights through a stand-in `mysql` that records what it was given.

#include "admin_fixture.h"
#include "dbinit.h"
#include "dbsetup.h"

#include "params.h"

#include "cgi_input.h"
#include "errors.h"
#include "mydb.h"
#include "session.h"
#include "sysconfig.h"
#include "test_cgi.h"
#include "test_database.h"
#include "test_directory.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Checks which initialization states are due, what a failed creation leaves behind, and how
// database rights are granted, each through a table of cases run in a loop. A case first puts
// parameters, the request or the active connection in place, then calls the production function
// and compares the result with what the database or the recording script holds. Much of that input
// is process-wide: the availability flag, the parameter cache, the current database and the old
// action id. The tests therefore set it again for each case or restore it afterwards, and teardown
// resets what would reach the next test.
class DatabaseInitializationParts : public AdminDatabaseTest {
protected:
    void TearDown() override
    {
        // The grant test leaves 42 in the old action id and the form marked as submitted. Both are
        // put back here, before the base fixture closes down, so the next test in the process does
        // not inherit them.
        finish_cgi();
        SetFormDataSubmited(false);
        CQuorinSession::m_nOldActionID = 0;
        TrackErrorSet(true);
        AdminDatabaseTest::TearDown();
    }
    void Parameter(const std::string& name, const std::string& value)
    {
        // Deleting first makes this a replace, and an empty value simply leaves the parameter
        // without a row.
        Sql("DELETE FROM sys_params WHERE par_name='" + name + "'");
        if (!value.empty()) Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('" + name + "', '" + value + "')");
        // The row was changed behind the back of CParameters, so its cached values are dropped and
        // marked as not loaded. Otherwise the next case could still be judged by the parameters of
        // the previous one.
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
    }
    // A database name of at most 15 characters that this test may create and drop.
    static std::string ThrowAwayName(const char* tag) { return std::string("kz") + tag + std::to_string(getpid() % 1000000); }
};

TEST_F(DatabaseInitializationParts, OnlyTheStateTheDatabaseShowsIsDue)
{
    ASSERT_TRUE(CreateCompanyDatabase()) << Errors();
    CQuorinDB::m_bDatabaseAvailable = true;
    struct Case {
        const char* what;
        bool available;
        const char* version;
        const char* initializing;
        const char* firstTime;
        const char* query;
        // States are listed in the order the loop asks for them, separated by blanks. 7 and 0 are
        // in no expected list, so they must be refused in every case.
        const char* due;   // the due ones of 1, 2, 3, 100, 7, 0
    };
    const Case cases[] = {
        {"a missing database", false, "", "", "", "", "1"},
        {"a database without a version", true, "", "", "1", "", "1 3 100"},
        {"an interrupted creation", true, "51.01.023", "1", "1", "", "1 3 100"},
        {"a live database", true, "51.01.023", "", "0", "", ""},
        {"a live database asked for an update without an administrator", true, "51.01.023", "", "0", "dbcheck=1", ""},
        {"an older version", true, "48.31", "", "0", "", "2"},
        {"the first configuration", true, "51.01.023", "", "1", "dbcheck=1", "3 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parameter("VersionID", c.version);
        Parameter("initializing", c.initializing);
        Parameter("FirstTimeConfig", c.firstTime);
        Request(c.query);
        // Only the flag changes and the real database stays, which is why Parameter can still
        // write its rows for the missing database.
        CQuorinDB::m_bDatabaseAvailable = c.available;
        std::string due;
        // Builds the list to compare: for an interrupted creation 1, 3 and 100 answer yes, giving
        // "1 3 100", while a live database gives an empty string.
        for (int state : {1, 2, 3, 100, 7, 0})
            if (InitializationStateDue(state)) due += (due.empty() ? "" : " ") + std::to_string(state);
        EXPECT_EQ(due, c.due);
    }
    CQuorinDB::m_bDatabaseAvailable = true;
}

// A user that may create the database and its tables but not write a row: the creation cannot
// populate the database. The database it made is dropped; one that was there already stays.
TEST_F(DatabaseInitializationParts, ACreationThatCannotPopulateDropsOnlyWhatItMade)
{
    // A copy of the server settings, so switching it to root does not affect the connection the
    // fixture uses.
    TestServer root = m_testDb.Server();
    root.user = "root";
    root.password = "";
    MYSQL* admin = root.Connect();
    ASSERT_NE(admin, nullptr);
    const std::string made = ThrowAwayName("m");
    const std::string kept = ThrowAwayName("k");
    const std::string account = "kzl" + std::to_string(getpid() % 1000000);
    std::string error;
    // Uses EXPECT, not ASSERT, so a failing statement is reported with its text and the later
    // cleanup statements still run.
    auto AsRoot = [&](const std::string& statement) {
        QueryRows(admin, statement, error);
        EXPECT_EQ(error, "") << statement;
    };
    AsRoot("DROP USER IF EXISTS '" + account + "'@'%'");
    AsRoot("CREATE USER '" + account + "'@'%' IDENTIFIED BY 'Lim-9'");
    for (const std::string& name : {made, kept}) {
        AsRoot("DROP DATABASE IF EXISTS " + name);
        // INSERT is left out on purpose: tables can be created but no row written. DROP is granted
        // on both databases, so the survival of the kept one shows a decision of the code and not
        // a missing right. MySQL accepts the grant before the database exists.
        AsRoot("GRANT CREATE, DROP, ALTER, INDEX, SELECT ON `" + name + "`.* TO '" + account + "'@'%'");
    }
    // Only this one exists before the creation runs; the other has to be made by the code under
    // test.
    AsRoot("CREATE DATABASE " + kept);

    struct Case {
        // A reference to one of the two local names above, which outlive the loop.
        const std::string& name;
        const char* existsAfter;
    };
    for (const Case& c : {Case{made, "0"}, Case{kept, "1"}}) {
        SCOPED_TRACE(c.name);
        SetDatabaseName(c.name.c_str());
        {
            CMyDB limited;
            limited.SetDBUser(account.c_str());
            limited.SetDBUserPW("Lim-9");
            // The limited connection is current only inside this block. The fixture's connection
            // must be put back before the block ends, because `limited` is destroyed there.
            SetDatabase(&limited);
            ClearErrors();
            EXPECT_FALSE(CreateCompanyDatabase());
            TrackErrorSet(true);
            SetDatabase(m_db.get());
        }
        SetDatabaseName(m_testDb.Name().c_str());
        EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name='" + c.name + "'"), c.existsAfter);
    }
    // Dropped even though the test expects it to be gone, so a failed expectation leaves no
    // database on the server.
    AsRoot("DROP DATABASE IF EXISTS " + made);
    AsRoot("DROP DATABASE IF EXISTS " + kept);
    AsRoot("DROP USER IF EXISTS '" + account + "'@'%'");
    mysql_close(admin);
}

TEST_F(DatabaseInitializationParts, GrantRunsTheClientWithTheAccountInItsOptionFile)
{
    ASSERT_TRUE(CreateCompanyDatabase()) << Errors();   // the diagnostic line goes to sys_log
    CQuorinDB::m_bDatabaseAvailable = true;
    TempFolder root("kelm-grant");
    root.MakeFolders("temp");
    root.MakeFolders("www");
    root.MakeFolders("mysql/bin");
    const std::string record = root / "record";
    root.WriteExecutable("mysql/bin/mysql", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record +
                                                ".args\"\ncat \"${1#--defaults-extra-file=}\" > \"" + record +
                                                ".options\"\ncat > \"" + record + ".sql\"\nexit 0\n");
    SetDirPath(root.Path().c_str());
    setenv("KELM_MYSQLDIR", (root / "mysql").c_str(), 1);
    // Stands for the action that was refused: a post counts as the access page's when its
    // dbaccessdenied carries the same number, so 42 is accepted and 41 is not.
    CQuorinSession::m_nOldActionID = 42;

    struct Case {
        const char* what;
        bool direct;
        const char* query;
        bool ran;
        const char* account;   // the option file's user line when the client ran
        const char* error;     // part of the recorded errors ("" when none)
    };
    // The encoded values decode to "root; x", "a'b" and a password split over two lines. An option
    // file is read line by line, so a line break in the password would begin a new option. Without
    // a typed user the direct road falls back to root, while the page road does nothing and
    // reports no error.
    const Case cases[] = {
        {"no user typed on the page", false, "dbaccessdenied=42", false, "", ""},
        {"a post that is not the access page's", false, "user=admin&pw=s3cret&dbaccessdenied=41", false, "",
         "permissions"},
        {"the access page's post", false, "user=admin&pw=s3cret&dbaccessdenied=42", true, "user=\"admin\"", ""},
        {"the access-denied road without a user", true, "", true, "user=\"root\"\npassword=\"\"", ""},
        {"a user name with a command", true, "user=root%3B%20x", false, "", "permissions"},
        {"a user name with a quote", true, "user=a%27b", false, "", "permissions"},
        {"a password with a line break", true, "user=admin&pw=a%0Ab", false, "", "line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recordings of the previous case are removed, so the presence of .args below proves that
        // the client ran in this case.
        for (const char* suffix : {".args", ".options", ".sql"}) unlink((record + suffix).c_str());
        Request(c.query);
        SetDirPath(root.Path().c_str());
        SetFormDataSubmited(true);
        ClearErrors();
        EXPECT_EQ(GrantDatabaseAccess(c.direct), c.ran) << Errors();
        EXPECT_EQ(access((record + ".args").c_str(), F_OK) == 0, c.ran);
        if (*c.error) {
            EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
        }
        if (!c.ran) continue;
        const std::string args = root.ReadFile("record.args");
        // A result of 0 from rfind with position 0 means "starts with": the option file comes
        // first and lies in the temp folder under a dbopt- name.
        EXPECT_EQ(args.rfind("--defaults-extra-file=" + (root / "temp") + "/dbopt-", 0), 0u) << args;
        // The password may travel only in the option file, as command line arguments show up in
        // the process list.
        EXPECT_EQ(args.find("s3cret"), std::string::npos) << args;
        EXPECT_NE(root.ReadFile("record.options").find(c.account), std::string::npos) << root.ReadFile("record.options");
        // The rights go to the user the program itself connects as, not to the account typed on
        // the page, which only runs the statement.
        const char* user = GetDatabase()->GetDBUser();
        EXPECT_EQ(root.ReadFile("record.sql"),
                  "GRANT ALL PRIVILEGES ON *.* TO '" + std::string(user ? user : "") + "'@'localhost';\n");
        // Neither the option file nor the statement is left behind.
        EXPECT_EQ(NamesIn(root / "temp").size(), 0u);
    }
    unsetenv("KELM_MYSQLDIR");
}

}  // namespace
