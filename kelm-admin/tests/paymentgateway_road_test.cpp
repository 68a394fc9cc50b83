// The automatic payments page through the real kelm-admin.cgi: the way to the gateway's account
// and back, the switches a post of the main page stores, and the account's authentication code,
// which no page shows and an empty entry keeps.
#include "admin_program_fixture.h"

#include "test_cgi.h"
#include "test_text.h"

#include "paygateway.h"

#include <string>

namespace {

// Drives the automatic payments page through a signed-in browser and checks the pages it answers
// with, the easypay_config row and the company profile text. Admin hands each test a browser whose
// environment holds this key, and Main and Preferences tell which of the two views came back. The
// program remembers the open view between requests, so each step depends on the ones before it.
// Submit continues from an earlier answer, while Post sends just the fields given.
const char* const kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

class AutomaticPayments : public AdminProgramTest {
protected:
    void SetUp() override
    {
        AdminProgramTest::SetUp();
        // Laid out after the base set-up and before any sign-in, so the pages and the SQL of the
        // tests find the gateway's table.
        LayOut(CEasypayGatewayConfig());
    }
    CgiBrowser Admin()
    {
        CgiBrowser admin = SignedIn();
        // Set before the browser is handed out, so every page a test requests runs with the key.
        admin.SetEnvironment("KELM_SECRET_KEY", kKey);
        return admin;
    }
    std::string Profile() { return Rows("SELECT var_data FROM sys_cmp_profile WHERE section='DEFAULT'"); }
    static bool Has(const BrowserAnswer& answer, const std::string& part)
    {
        return answer.body.find(part) != std::string::npos;
    }
    // The views are told apart by a class attribute in the body; Main looks for the other one.
    static bool Preferences(const BrowserAnswer& answer) { return Has(answer, "class=\"epsetup\""); }
    static bool Main(const BrowserAnswer& answer) { return Has(answer, "class=\"apayments\""); }
};

TEST_F(AutomaticPayments, PreferencesOpenAndBackReturnsForGood)
{
    CgiBrowser admin = Admin();
    const BrowserAnswer main = admin.Get("sapp=apayments&home=1");
    ASSERT_TRUE(Main(main)) << Canvas(main.body);
    const BrowserAnswer preferences = admin.Submit(main, {{"aATM_Preferences", "1"}});
    EXPECT_TRUE(Preferences(preferences)) << Canvas(preferences.body);
    // A plain request without home=1 shows the view left open, here still the preferences; after
    // aBack the same request gives the main page.
    EXPECT_TRUE(Preferences(admin.Get("sapp=apayments")));
    const BrowserAnswer back = admin.Submit(preferences, {{"aBack", "1"}});
    EXPECT_TRUE(Main(back)) << Canvas(back.body);
    EXPECT_TRUE(Main(admin.Get("sapp=apayments")));
    // Coming from the home page always shows the main page.
    admin.Submit(back, {{"aATM_Preferences", "1"}});
    EXPECT_TRUE(Main(admin.Get("sapp=apayments&home=1")));
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(AutomaticPayments, ThePostedSwitchesAreStoredAndShown)
{
    // The 777 is never posted below, so finding it again shows that a post leaves that column
    // alone.
    Sql("UPDATE easypay_config SET epc_enable='1', epc_cin='777'");
    CgiBrowser admin = Admin();
    const BrowserAnswer main = admin.Get("sapp=apayments&home=1");
    EXPECT_TRUE(Has(main, "id=\"ATMPart\" style=\"visibility:visible\"")) << Canvas(main.body);

    // Both boxes cleared: the browser posts neither.
    const BrowserAnswer cleared = admin.Post({{"aUpdate", "1"}});
    // A cleared box is simply absent from the post, so a missing epc_enable has to be stored as 0,
    // not skipped.
    EXPECT_EQ(Rows("SELECT epc_enable, epc_cin FROM easypay_config"), "0|777");
    EXPECT_TRUE(Has(cleared, "id=\"ATMPart\" style=\"visibility:hidden\"")) << Canvas(cleared.body);
    EXPECT_TRUE(Has(cleared, "id=\"DDSPart\" style=\"visibility:hidden\""));
    // The profile text holds name and value between ampersands; matching both outer ones makes
    // sure the value is 0 as a whole. The gateway switch is thus kept twice, in easypay_config and
    // here as enable_epg.
    EXPECT_NE(Profile().find("&enable_epg&0&"), std::string::npos) << Profile();
    EXPECT_NE(Profile().find("&enable_sdd&0&"), std::string::npos) << Profile();

    const BrowserAnswer ticked = admin.Post({{"epc_enable", "1"}, {"enable_sdd", "1"}, {"aUpdate", "1"}});
    EXPECT_EQ(Rows("SELECT epc_enable FROM easypay_config"), "1");
    EXPECT_TRUE(Has(ticked, "id=\"ATMPart\" style=\"visibility:visible\"")) << Canvas(ticked.body);
    EXPECT_TRUE(Has(ticked, "id=\"DDSPart\" style=\"visibility:visible\""));
    EXPECT_NE(Profile().find("&enable_epg&1&"), std::string::npos) << Profile();

    // Without the account's row the direct-debit switch is stored all the same.
    Sql("DELETE FROM easypay_config");
    // The post before this one ticked enable_sdd, so a 0 in the profile can only come from this
    // post, although it reports an error.
    const BrowserAnswer missing = admin.Post({{"aUpdate", "1"}});
    EXPECT_TRUE(Has(missing, "Cannot load record")) << Canvas(missing.body);
    EXPECT_NE(Profile().find("&enable_sdd&0&"), std::string::npos) << Profile();
}

TEST_F(AutomaticPayments, TheAuthenticationCodeIsNeverShownAndAnEmptyEntryKeepsIt)
{
    CgiBrowser admin = Admin();
    const BrowserAnswer preferences = admin.Submit(admin.Get("sapp=apayments&home=1"), {{"aATM_Preferences", "1"}});
    const BrowserAnswer form = admin.Submit(preferences, {{"aModify", "1"}});
    ASSERT_TRUE(Has(form, "name=\"epc_authcode\"")) << Canvas(form.body);
    BrowserAnswer saved = admin.Submit(form, {{"epc_authcode", "Code-Kept-4"}, {"aSave", "Save"}});
    // Kept as the reference: after an empty entry the column must still hold exactly this text.
    const std::string sealed = Rows("SELECT epc_authcode FROM easypay_config");
    EXPECT_NE(sealed, "");
    EXPECT_EQ(sealed.find("Code-Kept-4"), std::string::npos);

    const std::string longCode(300, 'z');
    // The empty entry must come first, because the long one may replace the stored code and the
    // comparison with sealed would then no longer hold.
    for (const std::string& typed : {std::string(""), longCode}) {
        SCOPED_TRACE(typed.size());
        const BrowserAnswer again = admin.Submit(admin.Submit(saved, {{"aModify", "1"}}),
                                                 {{"epc_authcode", typed}, {"epc_user", "merchant"}, {"aSave", "Save"}});
        if (typed.empty()) {
            EXPECT_EQ(Rows("SELECT epc_authcode FROM easypay_config"), sealed);
        }
        // The cast gives all three pointers one type, which the braced list needs, since saved is
        // the only page that is not const.
        for (const BrowserAnswer* page : {&form, static_cast<const BrowserAnswer*>(&saved), &again}) {
            EXPECT_FALSE(Has(*page, "Code-Kept-4"));
            // The first 12 characters are enough to notice a page that shows the stored form, even
            // cut short.
            EXPECT_FALSE(Has(*page, sealed.substr(0, 12)));
            EXPECT_FALSE(Has(*page, "zzzzzzzzzz"));
        }
        // The next round then opens the form from the page that followed the latest save.
        saved = again;
    }
    // The empty entry kept the code; the over-long one was refused or stored sealed, never in the clear.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM easypay_config WHERE epc_authcode LIKE '%zzzz%'"), "0");
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
