// kelm-app's pop-up windows through real requests: which picker a request opens and what it
// writes into the page, and the document a "docview" window shows.

#include "app_fixture.h"

#include <string>

namespace {

// Drives the pop-up windows with a browser object per session and judges them in two places: the
// returned page and the session row the program keeps in sys_sid. The picker cases share the
// fixture's signed-in m_user, while each document window gets a browser of its own that must sign
// in before it asks for anything. SetUp runs the base fixture first, because the finishing page is
// written into the tree it lays out.
class Popups : public MainAppTest {
protected:
    void SetUp() override
    {
        MainAppTest::SetUp();
        m_tree.WriteFile("www/includes/opti_furniture1.html", "<p id=\"finishing\">finishing</p>\n");
    }
    std::string SessionText(const CgiBrowser& browser)
    {
        return Rows("SELECT var_data FROM sys_sid WHERE rfi=" + browser.SessionNumber());
    }
    static bool Script(const BrowserAnswer& page, const std::string& file) { return Has(page, "includes/" + file); }
};

TEST_F(Popups, TheFirstPickerAskedForAnswersWithItsFieldSubtitleAndScript)
{
    struct Case {
        const char* query;
        const char* field;      // the hidden field written back with "2"
        const char* subtitle;   // "" none
        const char* script;     // "" none
        const char* shows;      // a text of the picker's page
    };
    // The first query names both wArt and wEnt and expects the entity picker, so wEnt wins
    // although wArt stands earlier in the query.
    const Case cases[] = {
        {"wArt=1&wEnt=1&app=B", "wEnt", "Entity Search", "selectent.js", "sel_ent("},
        {"wArt=1&app=B", "wArt", "Article Search", "selectitem.js", ""},
        {"wAux=1&app=B", "wAux", "Finishing", "", "id=\"finishing\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const BrowserAnswer page = m_user.Get(c.query);
        EXPECT_EQ(page.Hidden(c.field), "2") << page.body;
        if (*c.subtitle) {
            EXPECT_TRUE(Has(page, c.subtitle));
        }
        if (*c.script) {
            EXPECT_TRUE(Script(page, c.script));
        } else {
            // A picker without a script of its own must not pull in another picker's.
            for (const char* file : {"selectitem.js", "selectent.js", "selectprod.js", "docpickers.js"})
                EXPECT_FALSE(Script(page, file)) << file;
        }
        if (*c.shows) {
            EXPECT_TRUE(Has(page, c.shows)) << page.body;
        }
    }
    EXPECT_EQ(m_user.Faults(), "");
}

TEST_F(Popups, ADocumentWindowShowsTheDocumentOrStartsOneInTheSeries)
{
    CgiBrowser window = App();
    SignIn(window);
    const BrowserAnswer shown = window.Get("pop_up=docview&view_rfi=11&typcod=Ic&app=B");
    EXPECT_TRUE(Has(shown, "world-invoice")) << shown.body;
    // The session text keeps a name and its value joined by "&". State 110 goes with an existing
    // record; the window below, opened with view_rfi=0 and a series, must hold 201, the add state.
    EXPECT_NE(SessionText(window).find("DDet:stt&110&"), std::string::npos) << SessionText(window);
    // Posts of the window without view_rfi stay on its document.
    const BrowserAnswer again = window.Get("app=B");
    EXPECT_TRUE(Has(again, "world-invoice")) << again.body;

    CgiBrowser fresh = App();
    SignIn(fresh);
    fresh.Get("pop_up=docview&view_rfi=0&view_ser=7&typcod=Ic&app=B");
    EXPECT_NE(SessionText(fresh).find("DDet:stt&201&"), std::string::npos) << SessionText(fresh);
    EXPECT_EQ(window.Faults() + fresh.Faults(), "");
}

TEST_F(Popups, BadTypeCodesAreReportedWithoutReachingTheDatabase)
{
    struct Case {
        const char* query;
        const char* error;
    };
    // The first character of typcod is judged before the second: "0c" fails as D-Type, "I" and
    // "Iq" as E-Type. An empty error means no message is demanded, just a page without an incident
    // and a run without faults.
    const Case cases[] = {
        {"view_rfi=-1&typcod=0c", "D-Type"},
        {"view_rfi=-1&typcod=I", "E-Type"},
        {"view_rfi=11&typcod='x", "D-Type"},
        {"view_rfi=-1&typcod=Ic'", ""},
        {"view_rfi=11&typcod=Iq", "E-Type"},
        {"view_rfi=-2&typcod=Ic", ""},
        {"view_rfi=1e9&typcod=Ic", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // A new session for each case, since a window stays on its document and an earlier case
        // could otherwise answer for a later one.
        CgiBrowser window = App();
        SignIn(window);
        const BrowserAnswer page = window.Get(std::string("pop_up=docview&app=B&") + c.query);
        if (*c.error) {
            EXPECT_TRUE(Has(page, std::string("Cannot display the document: ") + c.error)) << page.body;
        }
        EXPECT_FALSE(Has(page, "Incident")) << page.body;
        EXPECT_EQ(window.Faults(), "");
    }
}

}  // namespace
