// The database initialization as a browser meets it: the real kelm-admin.cgi creates a company
// database with a throw-away name on the private server (first-time wizard, the creation post, the
// message pages of steps 1 and 4), the sign-in through the real kelm-app.cgi leads to the
// configuration wizard, and the states a request may ask for.
#include "dbserverlock.h"

#include "cgi_browser.h"
#include "test_database.h"
#include "test_process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

const char* const kPassword = "Ini-Pw-77";

class DatabaseInitializationRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.Ok()) << m_db.Error();
        static int counter = 0;
        // At most 15 characters: the longest name a company database may have.
        m_name = "kdi" + std::to_string(getpid() % 1000000) + "x" + std::to_string(++counter);
        ASSERT_LE(m_name.size(), 15u);
        m_db.Execute("DROP DATABASE IF EXISTS " + m_name);
        m_tree.WriteFile("www/includes/print.js", "function DoPrint() {}\n");
        Copy("www/includes/dbconfig.html");
        for (const char* page : {"kelm_config11.html", "kelm_config12.html", "kelm_config13f.html", "kelm_config14.html",
                                 "kelm_config15.html", "kelm_config30.html", "kelm_config31.html"})
            Copy(std::string("www/html/") + page);
        ASSERT_NO_FATAL_FAILURE(SeriesNamesInTheResources());
        ASSERT_EQ(symlink(KELM_APP_PROGRAM, (m_tree.Root() + "/kelm-app").c_str()), 0);
        ASSERT_EQ(symlink(KELM_ADMIN_PROGRAM, (m_tree.Root() + "/kelm-admin").c_str()), 0);
    }
    void TearDown() override { m_db.Execute("DROP DATABASE IF EXISTS " + m_name); }

    // The server's resources database with the series identifiers of the document types in English
    // (the fallback of every language), which the creation's last step names its series with. kelm-seed
    // lays the resources database out (over a company of its own, dropped again).
    void SeriesNamesInTheResources()
    {
        const std::string side = m_name + "s";
        Environment environment = {{"KELM_DB_NAME", side}};
        InheritTestServer(environment);
        InheritSanitizerOptions(environment);
        ProcessOutput seeded = RunProcess({KELM_SEED_PROGRAM, {}, environment});
        m_db.Execute("DROP DATABASE IF EXISTS " + side);
        ASSERT_TRUE(seeded.Succeeded()) << seeded.out << seeded.err;
        for (const char* table : {"sys_resources", "sys_res_utf8"}) {
            const std::string name = std::string("kelm50free.") + table;
            if (One("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='kelm50free' AND table_name='" +
                    std::string(table) + "'") != "1")
                continue;
            for (const char* letter = "12X654FQJOEBNTRGISMWCDKYPVUAH"; *letter; ++letter) {
                const std::string key(1, *letter);
                m_db.Execute("INSERT INTO " + name + " (res_lang, res_type, res_key, res_rid, res_data) SELECT 'EN.US', "
                             "'DOC-ID', '" + key + "', 'S" + key + "', 'D" + key + "' FROM DUAL WHERE NOT EXISTS (SELECT 1 "
                             "FROM " + name + " WHERE res_lang='EN.US' AND res_type='DOC-ID' AND res_key='" + key + "')");
            }
        }
    }

    void Copy(const std::string& relative)
    {
        std::ifstream file(std::string(KELM_SOURCE_DIR) + "/" + relative);
        std::stringstream text;
        text << file.rdbuf();
        m_tree.WriteFile(relative, text.str());
    }

    CgiBrowser Browser(const char* program)
    {
        CgiBrowser browser(m_tree, m_name, m_tree.Root() + "/" + program);
        browser.SetEnvironment("KELM_CREATEOK", "1");
        return browser;
    }

    // The query of the page's redirect ("" when it has none), without the session fields that the
    // browser adds itself.
    static std::string RedirectQuery(const std::string& page)
    {
        std::smatch match;
        if (!std::regex_search(page, match, std::regex("window\\.location\\.href=\\\\?\"([^\"\\\\]*)")))
            return "";
        std::string target = match[1];
        const size_t query = target.find('?');
        std::string kept;
        std::stringstream fields(query == std::string::npos ? "" : target.substr(query + 1));
        for (std::string field; std::getline(fields, field, '&');)
            if (field.rfind("sid=", 0) != 0 && field.rfind("aCx=", 0) != 0 && field.rfind("xs0=", 0) != 0 &&
                field.rfind("user_lang=", 0) != 0)
                kept += (kept.empty() ? "" : "&") + field;
        return target.substr(0, query) .find("kelm-app.cgi") != std::string::npos ? "APP?" + kept : kept;
    }

    // The page's content cell and its messages.
    static std::string Canvas(const std::string& page)
    {
        const size_t begin = page.find("<!--CANVAS_BEGIN-->");
        const size_t end = page.find("<!--CANVAS_END-->");
        std::string text = begin == std::string::npos ? page.substr(0, 3000) : page.substr(begin, end - begin);
        const size_t report = page.find("tb('");
        return report == std::string::npos ? text : text + "\n" + page.substr(report, 300);
    }

    std::string One(const std::string& query) { return m_db.Rows(query); }
    std::string In(const std::string& query) { return One(std::regex_replace(query, std::regex("\\bDB\\."), m_name + ".")); }
    std::string Parameter(const std::string& name)
    {
        return In("SELECT par_value FROM DB.sys_params WHERE par_name='" + name + "'");
    }

    // The first-time wizard on a missing database up to the redirect of the creation post.
    BrowserAnswer FirstTimeWizard(CgiBrowser& admin, const FormFields& company)
    {
        BrowserAnswer page = admin.Get("dbinit=1");
        if (RedirectQuery(page.body).find("initres=1") != std::string::npos)   // the languages come first
            page = admin.Get(RedirectQuery(page.body));
        EXPECT_NE(page.body.find("id=\"setup-company\""), std::string::npos) << Canvas(page.body);
        // Nothing of the missing database is reported while the wizard runs.
        EXPECT_EQ(page.body.find("errbox"), std::string::npos) << Canvas(page.body);
        FormFields first = company;
        first.push_back({"aNext", "Next"});
        page = admin.Submit(page, first);
        EXPECT_NE(page.body.find("id=\"setup-user\""), std::string::npos) << Canvas(page.body);
        EXPECT_EQ(page.body.find("errbox"), std::string::npos) << Canvas(page.body);
        EXPECT_NE(page.body.find("type=\"password\""), std::string::npos) << Canvas(page.body);
        return admin.Submit(page, {{"usr_code", "boss"}, {"usr_name", "The Boss"}, {"usr_email", "boss@example.com"},
                                   {"usr_pw", kPassword}, {"Xusr_pw", kPassword}, {"aFinish", "Continue"}});
    }

    TestDatabase m_db;
    InstallTree m_tree;
    std::string m_name;
};

const FormFields kPortugueseCompany = {{"F3", "Oficina <b>x</b>"},    {"cmp_country", "PT"},
                                       {"cmp_lang", "PT"},             {"cmp_taxid", "501 234 567"},
                                       {"cmp_email", "geral@example.pt"}, {"Xcmp_email", "geral@example.pt"},
                                       {"cmp_adr_1", "Rua 1"}};

TEST_F(DatabaseInitializationRoad, CreationConfigurationAndWhatTheDatabaseThenHolds)
{
    CgiBrowser admin = Browser("kelm-admin");
    BrowserAnswer created = FirstTimeWizard(admin, kPortugueseCompany);
    ASSERT_EQ(RedirectQuery(created.body), "dbstep=1&dbinit=1") << Canvas(created.body);
    EXPECT_EQ(Parameter("initializing"), "1");
    // The typed name is written escaped wherever a page carries it on.
    EXPECT_EQ(created.body.find("<b>x</b>"), std::string::npos);

    // The same post again (a second browser tab) resumes the creation and adds nobody.
    BrowserAnswer again = admin.Repost();
    EXPECT_EQ(In("SELECT COUNT(*) FROM DB.sys_users"), "1");
    EXPECT_EQ(again.body.find("id=\"setup-company\""), std::string::npos);

    // No page ever carries the typed password back.
    EXPECT_EQ(created.body.find(kPassword), std::string::npos);

    BrowserAnswer step1 = admin.Get("dbstep=1&dbinit=1");
    ASSERT_EQ(RedirectQuery(step1.body), "dbstep=4&dbinit=1") << Canvas(step1.body);
    EXPECT_NE(step1.body.find("id=\"setup-message\""), std::string::npos);
    {
        // Another request holds the database's server lock: this browser is asked to wait.
        DatabaseServerLock held(m_name);
        ASSERT_EQ(held.Acquire(0), DatabaseServerLock::Outcome::Acquired);
        BrowserAnswer busy = admin.Get("dbstep=4&dbinit=1");
        // The company is Portuguese: its pages speak Portuguese from the creation on.
        EXPECT_NE(busy.body.find("Aguarde"), std::string::npos) << Canvas(busy.body);
        EXPECT_EQ(RedirectQuery(busy.body), "");
        EXPECT_EQ(Parameter("initializing"), "1");
    }
    BrowserAnswer step4 = admin.Get("dbstep=4&dbinit=1");
    ASSERT_EQ(RedirectQuery(step4.body).rfind("APP?home=1", 0), 0u) << Canvas(step4.body);
    EXPECT_EQ(Parameter("initializing"), "");
    EXPECT_EQ(Parameter("FirstTimeConfig"), "1");
    EXPECT_EQ(admin.Faults(), "");

    EXPECT_EQ(In("SELECT CONCAT(cmp_name, '|', cmp_country, '|', cmp_lang, '|', cmp_taxid, '|', cmp_s_salestax, '|', "
                 "cmp_cur) FROM DB.sys_company"),
              "Oficina <b>x</b>|PT|PT|501234567|1|EUR");
    EXPECT_EQ(In("SELECT CONCAT(usr_code, '|', usr_priv, '|', usr_disabled) FROM DB.sys_users"), "boss|1|0");
    EXPECT_EQ(In("SELECT COUNT(*) FROM DB.sys_users WHERE usr_pw LIKE '%" + std::string(kPassword) + "%'"), "0");
    EXPECT_EQ(In("SELECT CONCAT(exg_cur, '|', exg_rate=1) FROM DB.sys_cur_exchange"), "EUR|1");
    EXPECT_EQ(In("SELECT tax_code FROM DB.doc_taxes ORDER BY tax"), "EXM");
    for (const char* version : {"VersionID", "LastDBVersion", "VersionDate"})
        EXPECT_NE(Parameter(version), "") << version;

    // A creation asked again on the finished database changes nothing.
    BrowserAnswer late = admin.Get("dbinit=1&dbstep=0");
    EXPECT_EQ(late.body.find("id=\"setup-company\""), std::string::npos);
    EXPECT_EQ(In("SELECT COUNT(*) FROM DB.sys_users"), "1");

    // The first sign-in leads to the configuration wizard; its first page stores the typed rate.
    CgiBrowser app = Browser("kelm-app");
    app.Get("");
    BrowserAnswer signedIn = app.Post({{"lUser", "boss"}, {"lPassword", kPassword}, {"aLogin", "Login"}});
    ASSERT_NE(signedIn.body.find("kelm-admin.cgi"), std::string::npos) << Canvas(signedIn.body);
    CgiBrowser config = Browser("kelm-admin");
    config.UseSession(app.SessionNumber(), app.KeyCookie());
    // The first configuration comes first, even when the request asks for an update.
    BrowserAnswer page = config.Get("dbcheck=1");
    ASSERT_NE(page.body.find("id=\"setup-config\""), std::string::npos) << Canvas(page.body);
    EXPECT_EQ(page.body.find("Main Menu"), std::string::npos);   // started by the initialization
    page = config.Submit(page, {{"default_tax", "23"}, {"aNext", "Next"}});
    ASSERT_NE(page.body.find("id=\"setup-print\""), std::string::npos) << Canvas(page.body);
    EXPECT_EQ(In("SELECT CONCAT(tax_code, ':', tax_dft) FROM DB.doc_taxes ORDER BY tax"), "EXM:0;NORM:1");
    // An installed invoice template is looked up only for a model that is a number (it names a folder).
    ASSERT_EQ(mkdir((m_tree.Root() + "/documents").c_str(), 0700), 0);
    m_tree.WriteFile("documents/doc_template_inv.html", "<p>own</p>\n");
    for (const auto& [model, shown] : {std::pair{"../x", false}, std::pair{"1", true}}) {
        BrowserAnswer drawn = config.Submit(page, {{"ser_p_model", model}, {"aRefresh", "Refresh"}});
        ASSERT_NE(drawn.body.find("id=\"setup-print\""), std::string::npos) << Canvas(drawn.body);
        EXPECT_EQ(drawn.body.find("documents/doc_template_inv.html") != std::string::npos, shown) << model;
        page = drawn;
    }
    BrowserAnswer finished = config.Submit(page, {{"aFinish", "Finish"}});
    EXPECT_EQ(RedirectQuery(finished.body).rfind("APP?home=1", 0), 0u) << Canvas(finished.body);
    EXPECT_EQ(Parameter("FirstTimeConfig"), "0");
    EXPECT_EQ(Parameter("DefaultVAT"), "23.00");
    EXPECT_EQ(config.Faults(), "");
    EXPECT_EQ(app.Faults(), "");
}

// A creation whose schema step fails says so, never "initialized", and drops the database it made, so
// that the next visit starts the wizard again; a database the creation found (no "CreatedByInit") is kept.
TEST_F(DatabaseInitializationRoad, AFailedCreationSaysSoAndRemovesWhatItMade)
{
    const std::string exists = "SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name='" + m_name + "'";
    for (const bool existedBefore : {false, true}) {
        SCOPED_TRACE(existedBefore ? "a database the creation found" : "a database the creation made");
        m_db.Execute("DROP DATABASE IF EXISTS " + m_name);
        CgiBrowser admin = Browser("kelm-admin");
        ASSERT_EQ(RedirectQuery(FirstTimeWizard(admin, kPortugueseCompany).body), "dbstep=1&dbinit=1");
        ASSERT_EQ(Parameter("CreatedByInit"), "1");
        if (existedBefore) m_db.Execute("DELETE FROM " + m_name + ".sys_params WHERE par_name='CreatedByInit'");
        // A view where the schema needs a table: the schema step cannot lay it out.
        m_db.Execute("CREATE VIEW " + m_name + ".doc_series AS SELECT 1 AS x");
        admin.Get("dbstep=1&dbinit=1");
        BrowserAnswer failed = admin.Get("dbstep=4&dbinit=1");
        EXPECT_EQ(failed.body.find("O programa foi inicializado"), std::string::npos) << Canvas(failed.body);
        EXPECT_NE(failed.body.find("base de dados falhou"), std::string::npos) << Canvas(failed.body);
        EXPECT_EQ(RedirectQuery(failed.body), "");
        EXPECT_EQ(One(exists), existedBefore ? "1" : "0");
        EXPECT_EQ(admin.Faults(), "");
        if (existedBefore) continue;
        CgiBrowser next = Browser("kelm-admin");
        BrowserAnswer page = next.Get("dbinit=1");
        if (RedirectQuery(page.body).find("initres=1") != std::string::npos) page = next.Get(RedirectQuery(page.body));
        EXPECT_NE(page.body.find("id=\"setup-company\""), std::string::npos) << Canvas(page.body);
    }
}

// What a browser may ask for on a missing database and on one whose first configuration is due.
TEST_F(DatabaseInitializationRoad, OnlyTheDueStateRuns)
{
    CgiBrowser admin = Browser("kelm-admin");
    BrowserAnswer start = admin.Get("dbinit=1");
    if (RedirectQuery(start.body).find("initres=1") != std::string::npos)   // the languages come first
        admin.Get(RedirectQuery(start.body));
    // A creation step that does not exist draws nothing and creates nothing.
    for (const char* query : {"dbinit=1&dbstep=2", "dbinit=1&dbstep=3"}) {
        BrowserAnswer page = admin.Get(query);
        EXPECT_EQ(page.body.find("setup-"), std::string::npos) << query;
        EXPECT_EQ(RedirectQuery(page.body), "") << query;
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name='" + m_name + "'"), "0");

    // A Portuguese company keeps Portuguese as its language.
    BrowserAnswer page = admin.Get("dbinit=1");
    if (RedirectQuery(page.body).find("initres=1") != std::string::npos)
        page = admin.Get(RedirectQuery(page.body));
    FormFields spanish = kPortugueseCompany;
    spanish[2].second = "ES";
    spanish.push_back({"cmp_country0", "PT"});
    spanish.push_back({"aNext", "Next"});
    page = admin.Submit(page, spanish);
    EXPECT_NE(page.body.find("id=\"setup-company\""), std::string::npos);
    EXPECT_EQ(page.body.find("id=\"setup-user\""), std::string::npos);

    CgiBrowser creator = Browser("kelm-admin");
    ASSERT_EQ(RedirectQuery(FirstTimeWizard(creator, kPortugueseCompany).body), "dbstep=1&dbinit=1");
    creator.Get("dbstep=1&dbinit=1");
    creator.Get("dbstep=4&dbinit=1");
    ASSERT_EQ(Parameter("FirstTimeConfig"), "1");
    const std::string password = In("SELECT usr_pw FROM DB.sys_users");

    // Another browser: no password wizard, no configuration wizard.
    CgiBrowser stranger = Browser("kelm-admin");
    for (const char* query : {"dbinit=3", "dbinit=100"}) {
        BrowserAnswer refused = stranger.Get(query);
        EXPECT_EQ(refused.body.find("id=\"setup-password\""), std::string::npos) << query;
        EXPECT_EQ(refused.body.find("id=\"setup-config\""), std::string::npos) << query;
    }
    BrowserAnswer posted = stranger.Post({{"dbinit", "3"}, {"usr_pw", "taken"}, {"Xusr_pw", "taken"}, {"aNext", "Next"}});
    EXPECT_EQ(posted.body.find("id=\"setup-password\""), std::string::npos);
    EXPECT_EQ(In("SELECT usr_pw FROM DB.sys_users"), password);

    // The browser that created the database sets the first password, and only a typed one.
    BrowserAnswer wizard = creator.Get("dbinit=3");
    ASSERT_NE(wizard.body.find("id=\"setup-password\""), std::string::npos) << Canvas(wizard.body);
    BrowserAnswer empty = creator.Submit(wizard, {{"usr_pw", ""}, {"Xusr_pw", ""}, {"aNext", "Next"}});
    EXPECT_NE(empty.body.find("id=\"setup-password\""), std::string::npos);
    EXPECT_EQ(In("SELECT usr_pw FROM DB.sys_users"), password);
    BrowserAnswer changed = creator.Submit(empty, {{"usr_pw", "New-Pw-9"}, {"Xusr_pw", "New-Pw-9"}, {"aNext", "Next"}});
    EXPECT_NE(changed.body.find("id=\"setup-password-done\""), std::string::npos) << Canvas(changed.body);
    EXPECT_NE(In("SELECT usr_pw FROM DB.sys_users"), password);

    // With "FirstTimeConfig" 0 neither wizard is due any more.
    m_db.Execute("UPDATE " + m_name + ".sys_params SET par_value='0' WHERE par_name='FirstTimeConfig'");
    for (const char* query : {"dbinit=3", "dbinit=100"}) {
        BrowserAnswer page3 = creator.Get(query);
        EXPECT_EQ(page3.body.find("setup-"), std::string::npos) << query;
    }
    EXPECT_EQ(creator.Faults(), "");
    EXPECT_EQ(stranger.Faults(), "");
}

}  // namespace
