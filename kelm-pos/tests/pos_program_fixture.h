#pragma once
// The real kelm-pos.cgi behind the request road, over a company laid out by kelm-seed: the
// point of sale's templates copied into the installation and the first user ("User", an
// administrator) signed in at the main program kelm-app.cgi, which binds the browser to the
// company's first workstation, then sent to kelm-pos as a back-office call, which lays out the
// point-of-sale tables.

#include "../../appshell/tests/road_fixture.h"

#include "test_cgi.h"
#include "test_directory.h"
#include "users.h"

#include <string>

class POSProgramTest : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : {"quorinpos_v5_begin.html", "quorinpos_v5_eod.html", "quorinpos_v5.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        BringOver(m_pos, "User", kFirstPassword);
        m_home = m_pos.Get("");
        ASSERT_TRUE(Home(m_home)) << m_home.body;
    }
    void TearDown() override { EXPECT_EQ(m_pos.Faults(), ""); }

    CgiBrowser POS()
    {
        CgiBrowser browser(m_tree, m_db.Name(), KELM_POS_PROGRAM);
        browser.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        return browser;
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }
    // The home page: the menu block of the point of sale.
    static bool Home(const BrowserAnswer& answer) { return Has(answer, "<div id=\"posmenu3\">"); }
    // The workstation the sign-in bound the browser to.
    std::string Workstation() { return Rows("SELECT rfi FROM pos_workstation ORDER BY rfi LIMIT 1"); }

    // A value of a browser's session, the first user's by default ("" when it holds none).
    std::string SessionValue(const std::string& name, const CgiBrowser* browser = nullptr)
    {
        const std::string sid = (browser ? *browser : m_pos).SessionNumber();
        const std::string stored = Rows("SELECT var_data FROM sys_sid WHERE rfi=" + sid);
        return Between("&" + stored, "&" + name + "&", "&");
    }
    // A user of a new privilege profile that is no administrator's, with the point-of-sale area's
    // privileges given ("va": view and add); answers the user's code.
    std::string AddUser(const std::string& code, const std::string& posRights)
    {
        const std::string profile = std::to_string(++m_profiles);
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_j_v, p_j_a) VALUES (" + profile + ", '" + code + "', '0', '" +
            (posRights.find('v') != std::string::npos ? "1" : "0") + "', '" +
            (posRights.find('a') != std::string::npos ? "1" : "0") + "')");
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('" + code + "', '" + code +
            "', " + profile + ", '0', '" + FWEncrypt(kOtherPassword) + "')");
        return code;
    }
    // A browser of kelm-pos whose user signed in at kelm-app and came over by a back-office call.
    CgiBrowser SignedIn(const std::string& code)
    {
        CgiBrowser browser = POS();
        BringOver(browser, code, kOtherPassword);
        return browser;
    }
    void BringOver(CgiBrowser& browser, const std::string& code, const std::string& password)
    {
        CgiBrowser app(m_tree, m_db.Name(), KELM_APP_PROGRAM);
        app.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        BrowserAnswer answer = SignIn(app, code, password);
        EXPECT_FALSE(LoginForm(answer)) << answer.body;
        browser.UseSession(app.SessionNumber(), app.KeyCookie());
        answer = browser.Get("boffice=1");
        EXPECT_FALSE(LoginForm(answer)) << answer.body;
        EXPECT_EQ(app.Faults(), "");
    }

    static constexpr const char* kOtherPassword = "other-Pw-2";
    unsigned m_profiles = 1;
    CgiBrowser m_pos = POS();
    BrowserAnswer m_home;
};
