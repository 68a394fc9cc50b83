// The road of a request through real programs: the installation check, the hand-over of a company
// database to create or upgrade (and which "dbinit" counts), the permission to create one, a
// database server that does not answer, the wait for an upgrade, the rows per page, the
// transaction test and the workstation choice after a sign-in.

#include "road_fixture.h"

#include "users.h"

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A database name no test creates.
std::string MissingDatabaseName()
{
    static std::atomic<int> counter{0};
    return "kmiss_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

std::string HandOver(const std::string& database, int state)
{
    return "/cgi-bin/kelm-admin.cgi?db=_" + database + "&sid=0&dbinit=" + std::to_string(state) +
           "&call=road&caller=road_host.cgi";
}

class Road : public RoadTest {
protected:
    // A user of privilege profile 2 (no administrator), made as the user screen makes one (after the
    // first user, who is made only while there is no user).
    void AddClerk()
    {
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin) VALUES (2, 'Clerk', '0')");
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, "
            "'0', '" + FWEncrypt("clerk-Pw-1") + "')");
    }
};

TEST_F(Road, WithoutPrintJsEveryRequestIsAnInvalidPath)
{
    InstallTree bare;
    CgiBrowser browser(bare, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/road_host");
    BrowserAnswer answer = browser.Get("");
    EXPECT_EQ(answer.exitStatus, 1);
    EXPECT_NE(answer.headers.find("text/plain"), std::string::npos);
    EXPECT_NE(answer.body.find("Invalid path " + bare.Root() + "/www/includes"), std::string::npos) << answer.body;
    EXPECT_EQ(answer.Cookie("QuorinSKey"), "");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid"), "0");
}

TEST_F(Road, ADatabaseToCreateIsHandedOverWhereCreationIsAllowed)
{
    const std::string missing = MissingDatabaseName();
    struct {
        const char* what;
        unsigned program;
        const char* permission;   // KELM_CREATEOK, or a file of temp/ with its text
        std::string file;
        const char* query;
        std::string expected;      // a text of the answer
        const char* language;      // the page's interface language, "" to leave it
    } cases[] = {
        {"settings allow", 1010, "KELM_CREATEOK", "", "", HandOver(missing, 1), ""},
        {"kelm-admin runs without sign-in", 9090, "KELM_CREATEOK", "", "", "user= rows=0 lang=EN.US state=1", ""},
        {"not allowed", 1010, "", "", "",
         "Company not found. Please ensure that the address you entered is correct", "EN.US"},
        {"listed on the third line", 1010, "temp/newdb.cfg", "first\nsecond\n" + missing + "\n", "", HandOver(missing, 1), ""},
        {"a line cut at 64 characters", 1010, "temp/newdb.cfg", std::string(64, 'x') + missing + "\n", "",
         "Company not found", ""},
        {"another database enabled, its language kept", 1010, "temp/EnableConfig.cfg", "other\nES\n", "lang=pt",
         "Company not found", "ES"},
        {"the language asked for", 1010, "", "", "lang=pt-br", "Company not found", "PT"},
        {"a language of none of them", 1010, "", "", "lang=nl", "Company not found", "EN.US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstallTree tree;
        tree.WriteFile("www/includes/print.js", "function DoPrint() {}\n");
        CgiBrowser browser(tree, missing, std::string(KELM_TEST_PROGRAMS) + "/road_host");
        browser.SetEnvironment("ROAD_APP_NUMBER", std::to_string(c.program));
        if (std::string(c.permission) == "KELM_CREATEOK")
            browser.SetEnvironment("KELM_CREATEOK", "1");
        else if (*c.permission)
            tree.WriteFile(c.permission, c.file);
        BrowserAnswer answer = browser.Get(c.query);
        EXPECT_NE(answer.body.find(c.expected), std::string::npos) << answer.body.substr(0, 3000);
        if (*c.language) {
            EXPECT_EQ(answer.Hidden("user_lang"), c.language);
        }
        EXPECT_EQ(browser.Faults(), "");
    }
}

TEST_F(Road, ADbinitCountsOnlyWhenTheDatabaseShowsItIsDue)
{
    struct {
        const char* what;
        const char* setup;
        unsigned program;
        const char* query;
        std::string expected;
    } cases[] = {
        {"an upgrade of a current database", "", 1010, "dbinit=2", "class=\"LoginForm\""},
        {"the password wizard on a working database", "", 1010, "dbinit=3", "class=\"LoginForm\""},
        {"kelm-admin's wizard on a working database", "", 9090, "dbinit=3", "kelm-app.cgi?sid="},
        {"a creation of an existing database", "", 9090, "dbinit=1", "kelm-app.cgi?sid="},
        {"a state nobody may ask for", "", 9090, "dbinit=4", "kelm-app.cgi?sid="},
        {"a huge number", "", 9090, "dbinit=99999999999999999999", "kelm-app.cgi?sid="},
        {"the first configuration while it is pending",
         "INSERT INTO sys_params (par_name, par_value) VALUES ('FirstTimeConfig', '1')", 9090, "dbinit=3",
         "user= rows=0 lang=EN.US state=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.setup)
            Sql(c.setup);
        CgiBrowser browser = Browser(c.program);
        browser.SetEnvironment("KELM_CREATEOK", "1");
        BrowserAnswer answer = browser.Get(c.query);
        EXPECT_NE(answer.body.find(c.expected), std::string::npos) << answer.body.substr(0, 3000);
        EXPECT_EQ(answer.body.find("kelm-admin.cgi"), std::string::npos);
        EXPECT_EQ(browser.Faults(), "");
    }
}

// The page foot asks for a reload whenever the browser's client files declare another version than
// the program's: the files shipped with this build must declare the program's own.
TEST_F(Road, TheShippedClientFilesDeclareTheProgramsVersion)
{
    std::ifstream file(std::string(KELM_SOURCE_DIR) + "/www/includes/clijava.js");
    std::stringstream text;
    text << file.rdbuf();
    const std::string script = text.str();
    const std::string marker = "var sVersionID = '";
    const size_t at = script.find(marker);
    ASSERT_NE(at, std::string::npos);
    const std::string declared = script.substr(at + marker.size(), script.find('\'', at + marker.size()) -
                                                                        at - marker.size());
    CgiBrowser browser = Browser();
    BrowserAnswer form = browser.Get("");
    EXPECT_NE(form.body.find("if(sVersionID!='" + declared + "')"), std::string::npos)
        << declared << "\n" << form.body.substr(0, 3000);
}

TEST_F(Road, AnOlderDatabaseIsAnnouncedAndHandedOverAfterTheSignIn)
{
    Sql("UPDATE sys_params SET par_value='51.00.017' WHERE par_name='VersionID'");
    CgiBrowser browser = Browser();
    BrowserAnswer form = browser.Get("");
    EXPECT_NE(form.body.find("Database will be updated: 5.1.0.017 -> 5.1.01.023"), std::string::npos);
    EXPECT_TRUE(LoginForm(form));
    BrowserAnswer signedIn = SignIn(browser);
    EXPECT_NE(signedIn.body.find("/cgi-bin/kelm-admin.cgi?db=_" + m_db.Name() + "&sid=" + browser.SessionNumber() +
                                 "&dbinit=2&call=road&caller=road_host.cgi"),
              std::string::npos)
        << signedIn.body.substr(0, 3000);
    EXPECT_EQ(Handler(signedIn), "");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(Road, AnOutdatedCompanyTableIsBroughtUpToDateAndRead)
{
    Sql("ALTER TABLE sys_company DROP COLUMN cmp_fontsize");
    CgiBrowser browser = Browser();
    BrowserAnswer answer = browser.Get("");
    EXPECT_TRUE(LoginForm(answer));
    EXPECT_NE(answer.body.find("<div class=\"title\">Kelm Development"), std::string::npos);
    EXPECT_EQ(answer.body.find("qvAlert('Database"), std::string::npos);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema='" + m_db.Name() +
                   "' AND table_name='sys_company' AND column_name='cmp_fontsize'"),
              "1");
    EXPECT_EQ(browser.Faults(), "");
}

// A database not yet at the program's version has its users table checked by the sign-in form (a
// column it lacks is added); one at it is not asked, its version step having laid the table out.
TEST_F(Road, AnOlderDatabasesUsersTableIsBroughtUpToDateByTheSignInForm)
{
    const std::string present = "SELECT COUNT(*) FROM information_schema.columns WHERE table_schema='" + m_db.Name() +
                                "' AND table_name='sys_users' AND column_name='usr_ldap_uid'";
    Sql("UPDATE sys_params SET par_value='51.00.017' WHERE par_name='VersionID'");
    Sql("ALTER TABLE sys_users DROP COLUMN usr_ldap_uid");
    CgiBrowser browser = Browser();
    EXPECT_TRUE(LoginForm(browser.Get("")));
    EXPECT_EQ(Rows(present), "1");
    EXPECT_EQ(browser.Faults(), "");
}

// A new browser's session row and its first action number are written together or not at all: a
// database that cannot give the number keeps no session either, and says so.
TEST_F(Road, ANewSessionIsKeptOnlyWithItsFirstActionNumber)
{
    Browser().Get("");
    const std::string sessions = Rows("SELECT COUNT(*) FROM sys_sid");
    Sql("RENAME TABLE sys_keys TO sys_keys_away");
    CgiBrowser refused = Browser();
    const BrowserAnswer answer = refused.Get("");
    EXPECT_NE(answer.body.find("The database is not valid"), std::string::npos) << answer.body.substr(0, 2000);
    EXPECT_FALSE(LoginForm(answer));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid"), sessions);

    Sql("RENAME TABLE sys_keys_away TO sys_keys");
    CgiBrowser browser = Browser();
    const BrowserAnswer form = browser.Get("");
    ASSERT_TRUE(LoginForm(form));
    const std::string action = form.Hidden("aCx");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid"), std::to_string(std::stoi(sessions) + 1));
    EXPECT_EQ(Rows("SELECT CONCAT(k.id, '|', k.sid=s.rfi) FROM sys_keys k, sys_sid s WHERE k.rfi=" +
                   action.substr(0, action.find('-')) + " AND s.rfi=(SELECT MAX(rfi) FROM sys_sid)"),
              "0|1");
    EXPECT_EQ(refused.Faults() + browser.Faults(), "");
}

TEST_F(Road, ADatabaseServerThatDoesNotAnswerIsSaidInTheAnswersCharacterSet)
{
    struct {
        const char* language;
        const char* utf8;
        std::string expected;
    } cases[] = {
        {"PT.BR", "", "A base de dados n\xE3o est\xE1 dispon\xEDvel"},
        {"PT", "1", "A base de dados n\xC3\xA3o est\xC3\xA1 dispon\xC3\xADvel"},
        {"EN.US", "", "The database engine is not responding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Environment environment = BrowserRequest("GET", "", "/cgi-bin/road_host.cgi");
        environment["KELM_PATH"] = m_tree.Root();
        environment["KELM_DB_HOST"] = "127.0.0.1";
        environment["KELM_DB_PORT"] = "1";   // nothing listens there
        environment["KELM_LANG"] = c.language;
        if (*c.utf8)
            environment["KELM_UTF8"] = c.utf8;
        CgiAnswer answer = ReadCgiAnswer(RunProcess({std::string(KELM_TEST_PROGRAMS) + "/road_host", {}, environment, "",
                                                     m_tree.Root() + "/www/cgi-bin"}));
        EXPECT_EQ(answer.exitStatus, 0) << answer.err;
        EXPECT_NE(answer.body.find("<div id=\"telluser\">" + c.expected + "</div>"), std::string::npos)
            << answer.body.substr(0, 3000);
        EXPECT_EQ(Handler(BrowserAnswer{answer}), "");
    }
}

TEST_F(Road, AnUpgradeInProgressIsWaitedForThenAnnounced)
{
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('dbcheck', '2')");
    CgiBrowser browser = Browser();
    BrowserAnswer answer = SignIn(browser);
    EXPECT_NE(answer.body.find("Your database is being updated (_" + m_db.Name() + ")"), std::string::npos);
    EXPECT_NE(answer.body.find("Please wait"), std::string::npos);
    EXPECT_EQ(Handler(answer), "");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(Road, RowsPerPageAreKeptPerUser)
{
    CgiBrowser browser = Browser();
    SignIn(browser);
    AddClerk();
    struct {
        const char* query;
        const char* rows;
    } cases[] = {{"lLines_per_page=25", "25"}, {"", "25"}, {"lLines_per_page=-5", "25"},
                 {"lLines_per_page=abc", "25"}, {"lLines_per_page=40", "40"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Handler(browser.Get(c.query)), std::string("user=User rows=") + c.rows + " lang=EN.US state=0");
    }
    CgiBrowser clerk = Browser();
    EXPECT_EQ(Handler(SignIn(clerk, "clerk", "clerk-Pw-1")), "user=clerk rows=100 lang=EN.US state=0");
    EXPECT_EQ(browser.Faults() + clerk.Faults(), "");
}

// "diag" writes every statement of a request to a log in temp/: an administrator's tool. A user who
// is none asks for it in vain, also on the requests after (the mode is not kept for him).
TEST_F(Road, DiagnosticsAreForAdministratorsOnly)
{
    const auto logs = [this] {
        int count = 0;
        if (DIR* folder = opendir((m_tree.Root() + "/temp").c_str())) {
            while (dirent* entry = readdir(folder))
                count += std::string(entry->d_name).rfind("log-", 0) == 0 ? 1 : 0;
            closedir(folder);
        }
        return count;
    };
    CgiBrowser admin = Browser();
    SignIn(admin);
    AddClerk();
    CgiBrowser clerk = Browser();
    SignIn(clerk, "clerk", "clerk-Pw-1");
    ASSERT_EQ(logs(), 0);
    clerk.Get("diag=1");
    clerk.Get("");
    EXPECT_EQ(logs(), 0);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid WHERE rfi=" + clerk.SessionNumber() + " AND var_data LIKE '%&diag&%'"),
              "0");
    admin.Get("diag=1");
    EXPECT_EQ(logs(), 1);
    admin.Get("");
    EXPECT_EQ(logs(), 2) << "kept for the administrator's next request";
    EXPECT_EQ(admin.Faults() + clerk.Faults(), "");
}

TEST_F(Road, TheSignInTestsTheDatabasesTransactions)
{
    CgiBrowser first = Browser();
    EXPECT_NE(Handler(SignIn(first)), "");
    EXPECT_EQ(Rows("SELECT par_value FROM sys_params WHERE par_name='DoesntHaveTransactions'"), "0");

    // An engine that keeps rows through a rollback fails the test twice.
    Sql("ALTER TABLE sys_params ENGINE=MyISAM");
    CgiBrowser second = Browser();
    BrowserAnswer answer = SignIn(second);
    EXPECT_NE(answer.body.find("This database does not appear safe for this program"), std::string::npos);
    EXPECT_EQ(Rows("SELECT par_value FROM sys_params WHERE par_name='DoesntHaveTransactions'"), "1");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_params WHERE par_name='TEST9999'"), "1");
    EXPECT_EQ(first.Faults() + second.Faults(), "");
}

TEST_F(Road, TheFirstSignInOfABrowserChoosesItsWorkstation)
{
    // None at all: the first location and workstation are made and bound.
    CgiBrowser first = Browser();
    BrowserAnswer made = SignIn(first);
    EXPECT_NE(Handler(made), "");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_location") + " " + Rows("SELECT COUNT(*) FROM pos_workstation"), "1 1");
    EXPECT_EQ(made.Cookie("QuorinWSID").substr(0, 20), "QuorinWSID=00000001-");
    EXPECT_EQ(made.Cookie("quorinEnabled"), "quorinEnabled=V5.0");

    // One: bound without asking.
    CgiBrowser second = Browser();
    BrowserAnswer bound = SignIn(second);
    EXPECT_NE(Handler(bound), "");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_workstation"), "1");

    // Two: the chooser, and no handler until one is picked.
    Sql("INSERT INTO pos_workstation (pws_id, pws_plo, pws_descr) VALUES ('2', 1, 'Back office')");
    CgiBrowser third = Browser();
    BrowserAnswer chooser = SignIn(third);
    EXPECT_EQ(Handler(chooser), "");
    EXPECT_NE(chooser.body.find("class=\"wsidset\""), std::string::npos);
    EXPECT_EQ(Count(chooser.body, "wsid="), 2u);
    EXPECT_NE(chooser.body.find("Back office"), std::string::npos);
    BrowserAnswer picked = third.Get("wsid=2");
    EXPECT_NE(Handler(picked), "");
    EXPECT_EQ(picked.Cookie("QuorinWSID").substr(0, 20), "QuorinWSID=00000002-");
    EXPECT_EQ(first.Faults() + second.Faults() + third.Faults(), "");
}

TEST_F(Road, APickerSparesTheChecksOfTheMainProgramButNotKelmAdmins)
{
    CgiBrowser main = Browser();
    SignIn(main);
    AddClerk();
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('FirstTimeConfig', '1')");
    BrowserAnswer configure = main.Get("");
    EXPECT_NE(configure.body.find("kelm-admin.cgi?db="), std::string::npos);
    EXPECT_EQ(Handler(configure), "");
    EXPECT_NE(Handler(main.Get("wEnt=1")), "");
    Sql("DELETE FROM sys_params WHERE par_name='FirstTimeConfig'");

    CgiBrowser admin = Browser(9090);
    SignIn(admin, "clerk", "clerk-Pw-1");
    for (const char* query : {"", "wEnt=1", "wArt=7"}) {
        SCOPED_TRACE(query);
        BrowserAnswer answer = admin.Get(query);
        EXPECT_EQ(Handler(answer), "");
        EXPECT_NE(answer.body.find("User is not Manager"), std::string::npos);
    }
    EXPECT_EQ(main.Faults() + admin.Faults(), "");
}

// What a signed-in page asks of the database server before its own work, read from the program's
// own count: the road's reads, on one connection, and in Portuguese no query more than in English
// (the session's language comes with the strings table's check, in the same query).
TEST_F(Road, ASignedInPageCostsTheSameFewStatementsInEveryLanguage)
{
    CgiBrowser browser = Browser();
    browser.SetEnvironment("ROAD_TRAFFIC", "1");
    SignIn(browser);
    struct Traffic {
        unsigned long connections = 0, statements = 0;
    };
    // A request that finds the shared strings table being loaded by another test's request loads it
    // too, on connections of its own: such a page is asked again, a few times at most.
    auto page = [&](const std::string& query) {
        Traffic traffic;
        for (int attempt = 0; attempt < 5 && traffic.connections != 1; ++attempt) {
            const BrowserAnswer answer = browser.Get(query);
            const size_t at = answer.err.rfind("traffic: ");
            EXPECT_NE(at, std::string::npos) << answer.err;
            if (at != std::string::npos)
                std::sscanf(answer.err.c_str() + at, "traffic: connections=%lu statements=%lu", &traffic.connections,
                            &traffic.statements);
        }
        return traffic;
    };
    page("");   // the page after the sign-in's own
    const Traffic english = page("");
    browser.Get("lang=PT");
    const Traffic portuguese = page("");
    // The connection's set-up, the parameters, the company with its currency and default tax rate, the
    // session, the page's action number, the strings' state with the English texts (and the session
    // language's), and the user with the rights and settings.
    EXPECT_LE(english.statements, 7u);
    EXPECT_LE(portuguese.statements, english.statements);
    EXPECT_EQ(english.connections, 1u);
    EXPECT_EQ(portuguese.connections, 1u);
    EXPECT_EQ(browser.Faults(), "");
}

// What the sign-in form of a browser without a session asks of the database server: the connection's
// set-up, the parameters, the company with its currency and default tax, the new session's row and
// the form's action number in one transaction (its begin and commit), the strings' state with the
// English texts, whether the first user exists, and the names of the languages offered. The session, left as its
// allocation wrote it, is not written again. The first form of a new company's database also makes
// its first user (one statement more): it is drawn before the counted ones.
TEST_F(Road, TheSignInFormOfANewBrowserCostsItsFewStatements)
{
    Browser().Get("");
    ASSERT_EQ(Rows("SELECT COUNT(*) FROM sys_users"), "1");
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "first" : "again");
        unsigned long connections = 0, statements = 0;
        // As above: a request that finds the strings table being loaded by another test loads it too.
        for (int attempt = 0; attempt < 5 && connections != 1; ++attempt) {
            CgiBrowser browser = Browser();   // each time a browser with no session
            browser.SetEnvironment("ROAD_TRAFFIC", "1");
            const BrowserAnswer answer = browser.Get("");
            EXPECT_NE(answer.body.find("class=\"LoginForm\""), std::string::npos) << answer.body;
            EXPECT_EQ(browser.Faults(), "");
            const size_t at = answer.err.rfind("traffic: ");
            ASSERT_NE(at, std::string::npos) << answer.err;
            std::sscanf(answer.err.c_str() + at, "traffic: connections=%lu statements=%lu", &connections, &statements);
        }
        EXPECT_EQ(connections, 1u);
        EXPECT_EQ(statements, 10u);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_users"), "1");
    }
    // The session rows are as their allocations wrote them: nothing set, only the key's digest.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid WHERE var_data LIKE '%title%'"), "0");
}

}  // namespace
