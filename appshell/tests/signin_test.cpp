// Signing in through the road of a real program: the first user of an installation, a sign-in with
// a new session and key, the session's user on later requests, log-off, a change of browser, a user
// disabled or demoted meanwhile, credentials that are no post, the activity count and the interface
// language; a link of another session that leaves the browser's key alone, the wait after failed
// sign-ins and the cost of an unknown user.

#include "road_fixture.h"
#include "road_private.h"

#include <string>

#include <sys/resource.h>

namespace {

// Processor seconds of the finished child processes so far (the programs a browser ran).
double ChildrenProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class Login : public RoadTest {
protected:
    void TearDown() override { EXPECT_EQ(m_browser.Faults(), ""); }

    std::string LoggedEvents() { return Rows("SELECT log_descr FROM sys_log WHERE log_descr LIKE '_sSeat%' OR log_descr LIKE '_sLog%'"); }

    CgiBrowser m_browser = Browser();
};

TEST_F(Login, TheFirstUserLandsOnTheProgramWithANewSessionAndKey)
{
    BrowserAnswer form = m_browser.Get("");
    EXPECT_TRUE(LoginForm(form));
    EXPECT_EQ(Handler(form), "");
    const CgiBrowser before = m_browser;

    BrowserAnswer page = SignIn(m_browser);
    EXPECT_FALSE(LoginForm(page));
    EXPECT_EQ(Handler(page), "user=User rows=100 lang=EN.US state=0");
    EXPECT_NE(m_browser.SessionNumber(), before.SessionNumber());
    EXPECT_NE(m_browser.KeyCookie(), before.KeyCookie());
    EXPECT_NE(page.headers.find("Set-cookie: " + m_browser.KeyCookie() + "; Path=/; HttpOnly; SameSite=Lax"),
              std::string::npos)
        << page.headers;
    // The first user's password is kept as a hash, never as typed.
    std::string stored = Rows("SELECT usr_code, usr_name, usr_priv, usr_disabled, usr_pw FROM sys_users");
    EXPECT_EQ(stored.substr(0, stored.rfind('|')), "User|User|1|0");
    EXPECT_EQ(stored.find(kFirstPassword), std::string::npos);

    // A reload stays signed in; the numbers of the page before the sign-in open nothing.
    EXPECT_EQ(Handler(m_browser.Get("")), "user=User rows=100 lang=EN.US state=0");
    CgiBrowser old = before;
    EXPECT_TRUE(LoginForm(old.Get("")));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid WHERE rfi=" + before.SessionNumber()), "0");
    EXPECT_EQ(old.Faults(), "");
}

TEST_F(Login, RefusedCredentialsComeBackThroughFailed)
{
    struct {
        const char* user;
        const char* password;
    } cases[] = {{"User", "first-Pw-2"}, {"Nobody", kFirstPassword}, {"User", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        BrowserAnswer answer = SignIn(m_browser, c.user, c.password);
        EXPECT_TRUE(LoginForm(answer));
        EXPECT_EQ(Handler(answer), "");
        EXPECT_NE(answer.body.find("failed=1"), std::string::npos);
        EXPECT_TRUE(LoginForm(m_browser.Get("failed=1")));
    }
}

TEST_F(Login, CredentialsOutsideAPostSignNobodyIn)
{
    m_browser.Get("");
    BrowserAnswer answer = m_browser.Get("aLogin=Login&lUser=User&lPassword=" + std::string(kFirstPassword));
    EXPECT_TRUE(LoginForm(answer));
    EXPECT_EQ(Handler(answer), "");
    EXPECT_EQ(LoggedEvents(), "");
}

TEST_F(Login, ASessionCountsOnlyWithItsKeyFromItsBrowser)
{
    SignIn(m_browser);
    const std::string sid = m_browser.SessionNumber(), key = m_browser.KeyCookie();
    const std::string value = key.substr(key.find('=') + 1);
    struct {
        const char* what;
        std::string cookie;
        bool signedIn;
    } cases[] = {
        {"no cookie", "", false},
        {"another key", "QuorinSKey=" + std::string(32, '7'), false},
        {"the key beside a stale one", "QuorinSKey=" + std::string(32, '7') + "; QuorinSKey=" + value, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CgiBrowser other = m_browser;
        other.UseSession(sid, c.cookie);
        BrowserAnswer answer = other.Get("");
        EXPECT_EQ(LoginForm(answer), !c.signedIn);
        EXPECT_EQ(Handler(answer) != "", c.signedIn);
        EXPECT_EQ(other.Faults(), "");
    }
    EXPECT_EQ(LoggedEvents(), "_sLog_in");

    // The session's number and key from a browser of another kind: its user must sign in again,
    // here and in the first browser.
    CgiBrowser elsewhere = m_browser;
    elsewhere.SetEnvironment("HTTP_USER_AGENT", "Mozilla/5.0 (Windows NT 10.0) another-browser");
    EXPECT_TRUE(LoginForm(elsewhere.Get("")));
    EXPECT_EQ(LoggedEvents(), "_sLog_in;_sSeat_changed");
    EXPECT_TRUE(LoginForm(m_browser.Get("")));
    EXPECT_EQ(elsewhere.Faults(), "");
}

// A link or another site naming another session or a stale one beside the browser's key cookie
// gets the sign-in page and leaves the cookie alone: the browser's own session goes on. A sign-in
// from that page is the browser's new session and key. A request naming no session starts afresh.
TEST_F(Login, ARequestOfAnotherSessionLeavesTheKeyCookieAlone)
{
    SignIn(m_browser);
    const std::string cookie = m_browser.KeyCookie();
    CgiBrowser stranger = Browser();
    stranger.Get("");
    for (const std::string& named : {stranger.SessionNumber(), std::string("99999999")}) {
        SCOPED_TRACE("sid " + named);
        CgiBrowser link = m_browser;
        link.UseSession(named, cookie);
        const BrowserAnswer answer = link.Get("");
        EXPECT_TRUE(LoginForm(answer));
        EXPECT_EQ(answer.Cookie("QuorinSKey"), "") << answer.headers;
        EXPECT_EQ(Handler(m_browser.Get("")), "user=User rows=100 lang=EN.US state=0");
        EXPECT_EQ(link.Faults(), "");
    }
    CgiBrowser fresh = m_browser;
    fresh.UseSession("", cookie);
    EXPECT_NE(fresh.Get("").Cookie("QuorinSKey"), "");
    CgiBrowser link = m_browser;
    link.UseSession(stranger.SessionNumber(), cookie);
    EXPECT_EQ(Handler(SignIn(link)), "user=User rows=100 lang=EN.US state=0");
    EXPECT_NE(link.KeyCookie(), cookie);
    EXPECT_EQ(Handler(link.Get("")), "user=User rows=100 lang=EN.US state=0");
    EXPECT_EQ(stranger.Faults() + link.Faults(), "");
}

// Wrong passwords of one user name from one address: the first three cost nothing, each later one
// doubles the wait (from the setting KELM_SIGNIN_DELAY), inside which even the right password is
// refused unchecked and uncounted. Another user name from there, or this one from another address, is
// not kept waiting, and a sign-in after the wait forgets the failures. The wait runs on the database's
// clock: the test moves it past instead of waiting.
TEST_F(Login, FailedSignInsMakeTheirUserNameAndAddressWait)
{
    m_browser.SetEnvironment("KELM_SIGNIN_DELAY", "100");
    auto failures = [&] {
        return Rows("SELECT sif_addr, sif_count, ROUND(TIMESTAMPDIFF(SECOND, NOW(), sif_next) / 60) FROM "
                    "sys_signin_fail WHERE sif_user='User'");
    };
    auto waitIsOver = [&] { Sql("UPDATE sys_signin_fail SET sif_next=NOW() - INTERVAL 1 SECOND"); };
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(SignIn(m_browser, "User", "wrong-Pw-1").body.find("failed=1"), std::string::npos);
    EXPECT_EQ(failures(), "127.0.0.1|3|0");
    SignIn(m_browser, "User", "wrong-Pw-1");
    EXPECT_EQ(failures(), "127.0.0.1|4|2");

    const BrowserAnswer refused = SignIn(m_browser);
    EXPECT_NE(refused.body.find("failed=2"), std::string::npos) << refused.body;
    EXPECT_EQ(Handler(refused), "");
    EXPECT_EQ(failures(), "127.0.0.1|4|2");
    EXPECT_NE(m_browser.Get("failed=2").body.find("Too many failed sign-ins"), std::string::npos);
    EXPECT_NE(SignIn(m_browser, "Nobody", "wrong-Pw-1").body.find("failed=1"), std::string::npos);
    CgiBrowser elsewhere = Browser();
    elsewhere.SetEnvironment("REMOTE_ADDR", "10.0.0.7");
    EXPECT_EQ(Handler(SignIn(elsewhere)), "user=User rows=100 lang=EN.US state=0");

    waitIsOver();
    SignIn(m_browser, "User", "wrong-Pw-1");
    EXPECT_EQ(failures(), "127.0.0.1|5|3");
    waitIsOver();
    EXPECT_EQ(Handler(SignIn(m_browser)), "user=User rows=100 lang=EN.US state=0");
    EXPECT_EQ(failures(), "");
    EXPECT_EQ(elsewhere.Faults(), "");
}

// An unknown user name costs the hashing a wrong password costs: the answer's time does not tell
// which users exist. Measured as the programs' processor time, at a work factor that outweighs the
// rest of a request; the first user's hash is made at that factor too.
TEST_F(Login, AnUnknownUserNameCostsWhatAWrongPasswordCosts)
{
    m_browser.SetEnvironment("KELM_PASSWORD_ITERATIONS", "400000");
    SignIn(m_browser);
    CgiBrowser other = Browser();
    other.SetEnvironment("KELM_PASSWORD_ITERATIONS", "400000");
    auto cost = [&](const std::string& user) {
        other.Get("");
        const double before = ChildrenProcessorSeconds();
        if (user.empty())
            other.Get("");
        else
            other.Post({{"lUser", user}, {"lPassword", "wrong-Pw-1"}, {"aLogin", "Login"}});
        return ChildrenProcessorSeconds() - before;
    };
    const double page = cost(""), known = cost("User"), unknown = cost("Nobody");
    EXPECT_GT(known - page, 0.05) << "the work factor does not show";
    EXPECT_GT(unknown - page, (known - page) / 2) << "page " << page << " known " << known << " unknown " << unknown;
    EXPECT_EQ(other.Faults(), "");
}

TEST_F(Login, ADisabledUserGetsTheLoginFormAndTheFormWorksAgain)
{
    SignIn(m_browser);
    Sql("UPDATE sys_users SET usr_disabled='1'");
    EXPECT_TRUE(LoginForm(m_browser.Get("")));
    EXPECT_TRUE(LoginForm(SignIn(m_browser)));

    Sql("UPDATE sys_users SET usr_disabled='0'");
    EXPECT_EQ(Handler(SignIn(m_browser)), "user=User rows=100 lang=EN.US state=0");
}

TEST_F(Login, AProfileChangedMeanwhileCountsFromTheNextRequestOfTheOpenSession)
{
    // The administration program's stand-in lets only administrators through.
    CgiBrowser admin = Browser(9090);
    SignIn(admin);
    EXPECT_NE(Handler(admin.Get("")), "");

    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin) VALUES (2, 'Clerk', '0')");
    Sql("UPDATE sys_users SET usr_priv=2");
    const BrowserAnswer demoted = admin.Get("");
    EXPECT_EQ(Handler(demoted), "");
    EXPECT_NE(demoted.body.find("User is not Manager"), std::string::npos) << demoted.body;
    // The session still holds the profile of the sign-in; it is never read back.
    const std::string stored = Rows("SELECT var_data FROM sys_sid WHERE rfi=" + admin.SessionNumber());
    EXPECT_NE(stored.find("&uprof&1&"), std::string::npos) << stored;

    Sql("UPDATE sys_users SET usr_priv=1");
    EXPECT_NE(Handler(admin.Get("")), "");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(Login, LogOffOnTimeOutSaysSoAndEndsTheSession)
{
    SignIn(m_browser);
    const std::string sid = m_browser.SessionNumber();
    BrowserAnswer answer = m_browser.Get("logoff=1&timeout=1");
    EXPECT_TRUE(LoginForm(answer));
    EXPECT_NE(answer.body.find("Session expired"), std::string::npos);
    EXPECT_EQ(LoggedEvents(), "_sLog_in;_sLog_out");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid WHERE rfi=" + sid), "0");
}

TEST_F(Login, TheFirstUserIsMadeOnlyWhileThereIsNoUser)
{
    struct {
        const char* what;
        const char* setup;
        const char* password;
        const char* users;
    } cases[] = {
        {"no users", "", kFirstPassword, "User"},
        {"the first user renamed", "INSERT INTO sys_users (usr_code, usr_name, usr_priv) VALUES ('anna', 'Anna', 1)",
         kFirstPassword, "anna"},
        {"no password set", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("DELETE FROM sys_users");
        if (*c.setup)
            Sql(c.setup);
        CgiBrowser browser = Browser();
        browser.SetEnvironment("KELM_DEFAULT_PW", c.password);
        // Pages in two languages: the first user's code is a translated word.
        browser.Get("");
        browser.Get("lang=PT");
        EXPECT_EQ(Rows("SELECT usr_code FROM sys_users ORDER BY rfi"), c.users);
        EXPECT_EQ(browser.Faults(), "");
    }
}

TEST_F(Login, EachSignInIsCountedForTheCompanyDatabase)
{
    const std::string activity =
        "SELECT reg_1st, reg_last, reg_count FROM " + std::string("kelm50free.sys_activity WHERE reg_db='") + m_db.Name() + "'";
    SignIn(m_browser);
    EXPECT_EQ(Rows(activity), "User|User|1");
    CgiBrowser second = Browser();
    SignIn(second);
    EXPECT_EQ(Rows(activity), "User|User|2");
    // The user of a session is no new sign-in.
    SignIn(m_browser);
    EXPECT_EQ(Rows(activity), "User|User|2");
    EXPECT_EQ(second.Faults(), "");
}

TEST_F(Login, AnAdministratorOnACurrentServerGetsNoCaution)
{
    BrowserAnswer answer = SignIn(m_browser);
    ASSERT_NE(Handler(answer), "");
    EXPECT_EQ(answer.body.find("CAUTION"), std::string::npos);
}

TEST_F(Login, TheInstallationsLoginPageShowsCompanyColumnsButNoSecret)
{
    Sql("UPDATE sys_company SET cmp_www='https://example.test/a&b', cmp_ta_pw='sealed-secret-text'");
    m_tree.WriteFile("quorin-global.html", "<p id=\"site\">$cmp_www</p>\n<p id=\"secret\">$cmp_ta_pw</p>\n");
    BrowserAnswer form = m_browser.Get("");
    EXPECT_TRUE(LoginForm(form));
    EXPECT_NE(form.body.find("<div class=\"global\">"), std::string::npos);
    EXPECT_NE(form.body.find("https://example.test/a&amp;b"), std::string::npos) << form.body;
    EXPECT_EQ(form.body.find("sealed-secret-text"), std::string::npos);
}

TEST(ServerVersion, AServerBelowFiveIsCautionedComparedByNumbers)
{
    struct {
        const char* version;
        bool caution;
    } cases[] = {{"4.1.22", true}, {"10.1.0", false}, {"10.11.6-MariaDB", false}, {"5.0.51", false},
                 {"5.1.30", false}, {"0", true}, {"", true}};
    for (const auto& c : cases)
        EXPECT_EQ(ServerNeedsUpdate(c.version), c.caution) << c.version;
}

TEST_F(Login, ReceivedNumbersThatAreNoSessionOpenNone)
{
    SignIn(m_browser);
    for (const char* sid : {"abc", "-5", "0", "99999999999999999999", "5x"}) {
        SCOPED_TRACE(sid);
        CgiBrowser other = m_browser;
        other.UseSession(sid, m_browser.KeyCookie());
        other.UseActionNumber("x-y-z");
        BrowserAnswer answer = other.Get("");
        EXPECT_TRUE(LoginForm(answer));
        EXPECT_EQ(other.Faults(), "");
    }
    EXPECT_NE(Handler(m_browser.Get("")), "");
}

// A page commits one action number for its session: the one its links and its form carry. The
// sign-in's own page draws anew for the session it made.
TEST_F(Login, APageDrawsOneActionNumberForItsLinksAndItsForm)
{
    BrowserAnswer signedIn = SignIn(m_browser);
    const std::string sid = m_browser.SessionNumber();
    const std::string action = signedIn.Hidden("aCx");
    const std::string number = action.substr(0, action.find('-'));
    EXPECT_EQ(Rows("SELECT CONCAT(id, '|', sid) FROM sys_keys WHERE rfi=" + number), "0|" + sid);

    const std::string drawn = Rows("SELECT COUNT(*) FROM sys_keys");
    BrowserAnswer page = m_browser.Get("");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_keys"), std::to_string(std::stoi(drawn) + 1));
    const std::string again = page.Hidden("aCx");
    EXPECT_NE(again, action);
    EXPECT_NE(page.body.find("aCx=" + again), std::string::npos) << "the page's links carry the form's number";
    EXPECT_EQ(Rows("SELECT CONCAT(id, '|', sid) FROM sys_keys WHERE rfi=" + again.substr(0, again.find('-'))),
              "0|" + sid);
}

TEST_F(Login, TheLanguageIsTheFirstValidChoice)
{
    SignIn(m_browser);
    // A language that is none leaves the session's; a valid one is kept for the remote address.
    struct {
        const char* lang;
        const char* language;
    } cases[] = {{"XX", "EN.US"}, {"../x", "EN.US"}, {"pt-br", "EN.US"}, {"PT", "PT"}, {"XX", "PT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        EXPECT_EQ(Handler(m_browser.Get("lang=" + UrlEncode(c.lang))),
                  std::string("user=User rows=100 lang=") + c.language + " state=0");
    }
    EXPECT_EQ(Rows("SELECT par_value FROM sys_params WHERE par_name LIKE 'LANG\\_%'"), "PT");
    // A new session from that address starts in it.
    CgiBrowser later = Browser();
    EXPECT_EQ(Handler(SignIn(later)), "user=User rows=100 lang=PT state=0");
    EXPECT_EQ(later.Faults(), "");
}

}  // namespace
