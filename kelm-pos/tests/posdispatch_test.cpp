// The dispatcher of kelm-pos through real requests: which screen a request reaches, what leads
// home, the pop-ups and pickers (never from an asynchronous request), the menu's cash-day entry,
// and the sale refused to a profile that may not add in the point-of-sale area.

#include "pos_program_fixture.h"

#include "test_text.h"

#include <string>

namespace {

class POSDispatch : public POSProgramTest {};

TEST_F(POSDispatch, ScreensThatAnswerNothingLeadHome)
{
    struct {
        const char* what;
        FormFields fields;   // posted; a query when `post` is false
        std::string query;
        bool post;
    } cases[] = {
        {"a sale without series", {}, "posmnu=1", false},
        {"a sale whose series is no number", {}, "posmnu=1&lDocument=1%3B2", false},
        {"a screen that is no number", {}, "posmnu=abc", false},
        {"a negative screen", {}, "posmnu=-1", false},
        {"an unknown screen", {}, "posmnu=99999", false},
        {"Back on the listing", {{"posmnu", "2010"}, {"aBack", "1"}}, "", true},
        {"Cancel on the cashier report", {{"posmnu", "2020"}, {"aCancel", "1"}}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BrowserAnswer answer = c.post ? m_pos.Post(c.fields) : m_pos.Get(c.query);
        EXPECT_TRUE(Home(answer)) << answer.body;
        EXPECT_EQ(SessionValue("posmnu"), "0");
    }
    EXPECT_EQ(SessionValue("lDocument"), "0") << "a series is a record number";
}

TEST_F(POSDispatch, TheConfigurationIsForAdministratorsOnly)
{
    CgiBrowser cashier = SignedIn(AddUser("cashier", "va"));
    Sql("DROP TABLE pos_dashboard");
    EXPECT_TRUE(Home(cashier.Get("posmnu=9000")));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() AND "
                   "table_name='pos_dashboard'"),
              "0")
        << "nothing of the configuration ran for the cashier";
    // Only an administrator chooses a privilege profile to work with.
    EXPECT_TRUE(Home(cashier.Get("epri=1")));
    EXPECT_EQ(SessionValue("epri", &cashier), "");
    EXPECT_EQ(cashier.Faults(), "");
}

TEST_F(POSDispatch, APopUpServesOnlyTheDocumentViewOfAnEntityLetter)
{
    struct {
        const char* query;
        bool closes;   // the document screen ran and, with nothing to show, closes its window
    } cases[] = {
        {"pop_up=other", false},
        {"pop_up=docview&typcod=cX", false},
        {"pop_up=docview&typcod=c%27", false},
        {"pop_up=docview&typcod=Mc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const BrowserAnswer answer = m_pos.Get(c.query);
        EXPECT_FALSE(Home(answer)) << answer.body;
        EXPECT_EQ(Has(answer, "window.close();"), c.closes) << answer.body;
    }
}

TEST_F(POSDispatch, PickersOpenOnlyOutsideAsynchronousRequests)
{
    const BrowserAnswer picker = m_pos.Get("wTxt=1");
    EXPECT_EQ(picker.Hidden("wTxt"), "2") << picker.body;
    EXPECT_FALSE(Home(picker));

    const BrowserAnswer async = m_pos.Get("ajax=1&wArt=1&pop_up=docview&typcod=Mc");
    EXPECT_EQ(async.Hidden("wArt"), "") << async.body;
    EXPECT_FALSE(Has(async, "window.close();")) << async.body;
}

TEST_F(POSDispatch, TheMenuOffersTheBeginOrTheEndOfTheCashDay)
{
    EXPECT_TRUE(Has(m_home, "id=\"aEnter_Begin_Cash\"")) << m_home.body;
    EXPECT_FALSE(Has(m_home, "id=\"sReconcile_Cash_Drawer\""));
    EXPECT_TRUE(Has(m_home, "id=\"aPOS_Listing\""));
    EXPECT_TRUE(Has(m_home, "id=\"aConfigure\""));
    // The home page is no screen of the menu: no entry stands out there.
    EXPECT_FALSE(Has(m_home, "menu1"));

    Sql("INSERT INTO pos_journal (pj_pws, pj_closed) VALUES (" + Workstation() + ", '0')");
    const BrowserAnswer open = m_pos.Get("");
    EXPECT_TRUE(Has(open, "id=\"sReconcile_Cash_Drawer\"")) << open.body;
    EXPECT_FALSE(Has(open, "id=\"aEnter_Begin_Cash\""));

    // Another workstation's open day is not this one's.
    Sql("UPDATE pos_journal SET pj_pws=pj_pws+100");
    EXPECT_TRUE(Has(m_pos.Get(""), "id=\"aEnter_Begin_Cash\""));
}

TEST_F(POSDispatch, WithoutTheViewRightNothingOfThePointOfSaleOpens)
{
    CgiBrowser outsider = POS();
    BringOver(outsider, AddUser("outsider", ""), kOtherPassword);
    for (const char* query : {"", "posmnu=1&lDocument=1", "posmnu=2130", "wEnt=1"}) {
        SCOPED_TRACE(query);
        const BrowserAnswer refused = outsider.Get(query);
        EXPECT_TRUE(Has(refused, "Access Denied")) << refused.body;
        EXPECT_FALSE(Home(refused));
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_dashboard"), "0");
    EXPECT_EQ(outsider.Faults(), "");
}

TEST_F(POSDispatch, ASaleNeedsTheRightToAddInThePointOfSale)
{
    CgiBrowser viewer = SignedIn(AddUser("viewer", "v"));
    const BrowserAnswer refused = viewer.Get("posmnu=1&lDocument=1");
    EXPECT_TRUE(Has(refused, "Access Denied")) << refused.body;
    EXPECT_TRUE(Home(refused));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_dashboard"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() AND "
                   "table_name LIKE 'doc\\_c\\_%'"),
              "0")
        << "no temporary document";

    const BrowserAnswer allowed = m_pos.Get("posmnu=1&lDocument=1");
    EXPECT_FALSE(Has(allowed, "Access Denied")) << allowed.body;
    EXPECT_EQ(viewer.Faults(), "");
}

}  // namespace
