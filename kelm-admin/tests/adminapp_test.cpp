// kelm-admin.cgi as a browser meets it: who gets a screen, which screen each "sapp" shows, the
// side menu and the way back to the calling program.
#include "admin_program_fixture.h"

#include "defaultrows.h"

#include "test_text.h"

#include "couriers.h"
#include "doctypes.h"
#include "systables2.h"

#include <string>
#include <vector>

namespace {

class AdminProgram : public AdminProgramTest {};

// The request road already turns a cashier away from kelm-admin; a picker value or an asynchronous
// request must not open a way past the handler's own check either.
TEST_F(AdminProgram, ACashierGetsNeitherMenusNorAScreenWhateverTheRequestCarries)
{
    AddClerk();
    CgiBrowser clerk = SignedIn("clerk", kClerkPassword);
    const char* const plain[] = {"check",   "02",         "sys_priv",    "sys_company",  "sys_log", "apayments",
                                 "usrrept", "mail_config", "doc_seriesi", "pos_location", "../x",    "sys_users'"};
    std::vector<std::string> queries;
    for (const char* sapp : plain)
        queries.push_back("sapp=" + UrlEncode(sapp));
    for (const char* sapp : {"sys_priv", "sys_users", "mail_config"})
        for (const char* extra : {"&wEnt=1", "&ajax=1"})
            queries.push_back(std::string("sapp=") + sapp + extra);
    queries.push_back("dbcheck=2&ajax=1");   // an upgrade asked of a current database
    for (const std::string& query : queries) {
        SCOPED_TRACE(query);
        BrowserAnswer answer = clerk.Get(query);
        EXPECT_EQ(SideMenu(answer.body), "");
        EXPECT_EQ(answer.body.find("class=\"FmList"), std::string::npos);
        EXPECT_EQ(answer.body.find("browserows"), std::string::npos);
        EXPECT_EQ(answer.body.find("class=\"priv\""), std::string::npos);
        if (query.find("ajax") == std::string::npos) {
            EXPECT_NE(answer.body.find("User is not Manager"), std::string::npos) << answer.body.substr(0, 3000);
        }
    }
    EXPECT_EQ(clerk.Faults(), "");
}

TEST_F(AdminProgram, AnAdministratorReachesEachScreen)
{
    LayOut(CDocumentTypes());
    LayOut(CDocumentSeries());
    LayOut(CShippingConfigCTT());
    LayOut(CAdminPaymentTypes());
    CgiBrowser admin = SignedIn();
    struct {
        const char* sapp;
        const char* title;    // in the banner, "" for the administration's own
        const char* screen;   // in the content cell, "" for an empty page
    } cases[] = {
        {"check", "Consistency Check", "integritystatus"},
        {"02", "Database Backup and Recovery", ""},
        {"sys_priv", "Privilege Profiles", "class=\"priv\""},
        {"sys_company", "Configuration", "name=\"cfgwiz4\""},
        {"sys_log", "System Log", "class=\"logpage\""},
        {"apayments", "", "class=\"apayments\""},
        {"usrrept", "", "name=\"sel_year\""},
        {"mail_config", "", "browserows"},
        {"doc_seriesi", "Document Series", "FmList"},
        {"pos_location", "", "FmList"},
        {"sys_params", "", "FmList"},
        {"doc_pay_types", "", "FmList"},
        {"shipping_ctt_cfg", "", "FmList"},
        {"pos_workstation", "", "FmList"},
        {"sys_users", "", "FmList"},
        {"setup", "Company Logo", ""},
        {"atsetup", "Tax Authority Credentials", ""},
        {"../x", "", ""},
        {"sys_users'", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sapp);
        BrowserAnswer answer = admin.Get("sapp=" + UrlEncode(c.sapp) + "&home=1");
        EXPECT_EQ(answer.body.find("User is not Manager"), std::string::npos);
        EXPECT_NE(SideMenu(answer.body), "") << answer.body.substr(0, 4000);
        const std::string title = std::string("Admin - ") + (*c.title ? c.title : "Administration Menu");
        EXPECT_NE(answer.body.find(title), std::string::npos) << answer.body.substr(0, 4000);
        const std::string canvas = Canvas(answer.body);
        if (*c.screen)
            EXPECT_NE(canvas.find(c.screen), std::string::npos) << canvas;
        else
            EXPECT_EQ(WithoutTags(canvas).find_first_not_of(" \n\r\t"), std::string::npos) << canvas;
    }
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(AdminProgram, BackLeadsToTheCallingProgramAndNowhereElse)
{
    CgiBrowser admin = SignedIn();
    struct {
        const char* query;
        const char* back;   // the script of the "_aBack" link
    } steps[] = {
        {"app=0", "kelm-app.cgi?"},                                          // no caller: the main program
        {"app=0&call=quorin&caller=kelm-pos.cgi", "kelm-pos.cgi?"},          // kept in the session
        {"sapp=sys_users&home=1", "kelm-pos.cgi?"},
        {"app=0&caller=javascript:alert(1)", "kelm-pos.cgi?"},               // a foreign caller is ignored
        {"app=0&caller=%2F%2Fevil.example%2Fx.cgi", "kelm-pos.cgi?"},
        {"app=0&caller=kelm-menu.cgi", "kelm-menu.cgi?"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.query);
        BrowserAnswer answer = admin.Get(step.query);
        const std::string menu = SideMenu(answer.body);
        const std::string back = Between(menu, "href=\"", "\"");
        EXPECT_NE(back.find(std::string("/cgi-bin/") + step.back + "home=1"), std::string::npos) << back;
        EXPECT_EQ(answer.body.find("evil.example"), std::string::npos);
        EXPECT_EQ(answer.body.find("javascript:alert"), std::string::npos);
    }
    EXPECT_EQ(admin.Faults(), "");
}

// `call` becomes the program identifier only as a plain identifier; anything else never stays in the
// session.
TEST_F(AdminProgram, OnlyAPlainCallingProgramIsKept)
{
    CgiBrowser admin = SignedIn();
    const std::string longCall(300, 'q');
    for (const std::string& call : {longCall, std::string("a b<c>"), std::string("quorin")}) {
        SCOPED_TRACE(call.substr(0, 20));
        BrowserAnswer answer = admin.Get("app=0&call=" + UrlEncode(call));
        EXPECT_NE(SideMenu(answer.body), "");
        EXPECT_EQ(answer.body.find("Invalid request"), std::string::npos);
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid WHERE var_data LIKE '%qqqqqqqqqqqqqqqqqqqqq%'"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_sid WHERE var_data LIKE '%a b<c>%'"), "0");
    EXPECT_EQ(admin.Faults(), "");
}

// The administrators' own entries of sys_menu: enabled administration rows only, their titles and
// addresses written as text, never as markup.
TEST_F(AdminProgram, PersonalEntriesAreTheEnabledAdministrationRowsEscaped)
{
    LayOut(CSysMenu());
    Sql("INSERT INTO sys_menu (mnu_title, mnu_link, mnu_admin, mnu_disabled) VALUES "
        "('Mine <b>', 'http://x.example/a?u=%u\\\" onclick=\\\"evil()', '1', '0'), "
        "('Off', 'http://x.example/off', '1', '1'), ('Theirs', 'http://x.example/theirs', '0', '0')");
    CgiBrowser admin = SignedIn();
    const std::string menu = SideMenu(admin.Get("app=0").body);
    EXPECT_NE(menu.find("Mine &lt;b&gt;"), std::string::npos) << menu;
    EXPECT_NE(menu.find("href=\"http://x.example/a?u=User&#34; onclick=&#34;evil()\""), std::string::npos) << menu;
    EXPECT_EQ(menu.find("onclick=\"evil"), std::string::npos);
    EXPECT_EQ(menu.find("x.example/off"), std::string::npos);
    EXPECT_EQ(menu.find("x.example/theirs"), std::string::npos);
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
