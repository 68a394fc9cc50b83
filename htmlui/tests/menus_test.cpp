// Menu blocks: entries, groups and separators, standout, blurred and handled entries, table entries.

#include "control_fixture.h"
#include "kelmtable.h"
#include "menus.h"

#include "session.h"
#include "users.h"

namespace {

// Fixed answers let TableEntries predict the entry that AddMenu builds from a table: Title() and
// GetMenuAttrs() come back as the entry's title and attributes.
class MenuTable : public CKelmTable {
public:
    const char* ID() override { return "cus"; }
    const char* TableName() override { return "ent_c_ent"; }
    const char* Title() override { return "_sCustomers"; }
    // The leading blank matters: the text is joined straight onto the class name, so "menu1"
    // becomes "menu1 wide".
    const char* GetMenuAttrs() override { return " wide"; }
};

// Counts the entries handed to the hook.
class CountingMenu : public CMenuBlock {
public:
    using CMenuBlock::CMenuBlock;
    // Titles are kept in call order, which lets BlocksCopyAndJoin see repeated calls as well as
    // new entries.
    void OnAddMenuItem(CMenuItem* item) override { seen.push_back(item->Title()); }
    std::vector<std::string> seen;
};

class MenuTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Any drawing test needs a signed-in user; with 0 the menu writes nothing but an error.
        CQuorinUser::m_nUserRFI = 7;
    }
    void TearDown() override
    {
        // The user number is static and outlives the fixture, so it is put back to 0 for the tests
        // that follow.
        CQuorinUser::m_nUserRFI = 0;
        ControlTest::TearDown();
    }
};

TEST(MenuParam, NullUntilATextIsGiven)
{
    CParam param;
    EXPECT_TRUE(param.IsNull());
    EXPECT_EQ(param.c_str(), nullptr);
    param = "x";
    EXPECT_STREQ(param.c_str(), "x");
    // The copy must hold its own text: it still reads "x" after the source is set to null.
    CParam copy = param;
    param = nullptr;
    EXPECT_EQ(param.c_str(), nullptr);
    EXPECT_STREQ(copy.c_str(), "x");
    // An empty text is a value of its own and gives "", not the null pointer of an unset
    // parameter.
    param = "";
    EXPECT_STREQ(param.c_str(), "");
}

TEST_F(MenuTest, NothingWithoutASignedInUser)
{
    // Undoes the 7 from SetUp, so the entry below is added but never drawn.
    CQuorinUser::m_nUserRFI = 0;
    CMenuBlock menu;
    menu.AddMenuItem("_aOne", "one.cgi");
    menu.DrawIt();
    EXPECT_EQ(Out(), "");
    EXPECT_NE(Errors().find("_sNo_user_info"), std::string::npos);
}

TEST_F(MenuTest, EntriesGroupsAndSpacers)
{
    CMenuBlock menu;
    menu.SetDisplayGroupTitles(true);
    menu.AddMenuItem("_sSales", "");                 // a group start
    menu.AddMenuItem("_aOne", "one.cgi", true);
    // A literal could also convert to bool; the expected "menu0" shows that the third argument is
    // taken as text here. It lands behind the fourth one: "menu0 dim extra".
    menu.AddMenuItem("_aTwo", "two.cgi", " extra", " dim");
    menu.AddMenuItem("_sStock", nullptr);            // another group start
    menu.AddHandled("_aRun", "run()");
    // Without a handler the button stays a submit button and just loses its onclick.
    menu.AddHandled("_aPost", nullptr);
    menu.DrawIt();
    // Ids lose the leading underscore and captions the whole prefix: "_aOne" gives id "aOne" and
    // text "One". The spacer stands only before the second group, not before the first.
    EXPECT_EQ(Out(),
              "<div class=\"MenuGrp\">Sales</div>"
              "<div><a class=\"menu1\" id=\"aOne\" href=\"one.cgi\">One</a></div>"
              "<div><a class=\"menu0 dim extra\" id=\"aTwo\" href=\"two.cgi\">Two</a></div>"
              "<div class=\"menusp\">&nbsp;</div><div class=\"MenuGrp\">Stock</div>"
              "<div><input type=\"submit\"class=\"InpRoBtn\"id=\"aRun\"name=\"aRun\"title=\"Run\" size=\"10\" "
              "value=\"Run\"onclick=\"run()\"  onkeypress=\"return okp(this,event)\" /></div>"
              "<div><input type=\"submit\"class=\"InpRoBtn\"id=\"aPost\"name=\"aPost\"title=\"Post\" size=\"10\" "
              "value=\"Post\" onkeypress=\"return okp(this,event)\" /></div>");
}

TEST_F(MenuTest, OnlyGroupsWithSectionSeparators)
{
    // The second argument wraps each group in a "menugroup" div instead of putting spacers between
    // them.
    CMenuBlock menu("area", true);
    menu.AddMenuItem("_sA", "");
    menu.AddMenuItem("_sB", "");
    // An entry without title and link still opens a group, which stays empty even when titles are
    // shown.
    menu.AddMenuItem("", "");
    menu.DrawIt();
    EXPECT_EQ(Out(), "<div class=\"menugroup\"></div><div class=\"menugroup\"></div><div class=\"menugroup\"></div>");

    // The same block is drawn twice, so the titles depend on the flag at drawing time, not at the
    // time the entries were added.
    menu.SetDisplayGroupTitles(true);
    menu.DrawIt();
    EXPECT_EQ(Out(), "<div class=\"menugroup\"><div class=\"MenuGrp\">A</div></div><div class=\"menugroup\">"
                     "<div class=\"MenuGrp\">B</div></div><div class=\"menugroup\"></div>");
}

TEST_F(MenuTest, BlurredEntries)
{
    CMenuBlock menu;
    menu.AddMenuItem("_aOne", "one.cgi", true, " dim");
    menu.AddHandled("_aRun", "run()");
    // Blurring keeps the standout digit and the attributes but replaces link and handler: one.cgi
    // and run() both give way to a dead "#" link.
    menu.Blur(true);
    menu.DrawIt();
    EXPECT_EQ(Out(), "<div><a class=\"blurred1 dim\" id=\"aOne\" href=\"#\" onclick=\"javascript: return false\">"
                     "One</a></div>"
                     "<div><a class=\"blurred0\" id=\"aRun\" href=\"#\" onclick=\"javascript: return false\">"
                     "Run</a></div>");
    // The entries themselves are not changed by blurring, so switching it off brings back the
    // normal drawing.
    menu.Blur(false);
    menu.DrawIt();
    EXPECT_EQ(Out().find("blurred"), std::string::npos);
}

TEST_F(MenuTest, TableEntries)
{
    MenuTable table;
    // The link's sapp value comes from this menu ID, not from ID(), which answers "cus".
    table.SetMenuID("customers");
    CMenuBlock plain;
    plain.AddMenu(&table, "_sTip");
    ASSERT_EQ(plain.MenuItems().size(), 1u);
    const CMenuItem& entry = plain.MenuItems()[0];
    EXPECT_STREQ(entry.Title(), "_sCustomers");
    EXPECT_STREQ(entry.Attributes(), " wide");
    EXPECT_STREQ(entry.Tip(), "_sTip");
    EXPECT_NE(std::string(entry.Link()).find("&amp;sapp=customers&home=1"), std::string::npos) << entry.Link();
    EXPECT_EQ(std::string(entry.Link()).find("&area="), std::string::npos);
    EXPECT_FALSE(entry.IsStandout());

    // Area and session value are set before AddMenu because link and standout are checked on the
    // entry before anything is drawn. The entry stands out when the session's sapp is the table's
    // own menu ID.
    Frame.SetAreaCode("CUST");
    Session.Set("sapp", "customers");
    CMenuBlock keyed("area");
    keyed.AddMenu(&table);
    const CMenuItem& current = keyed.MenuItems()[0];
    EXPECT_NE(std::string(current.Link()).find("sapp=customers&home=1&area=CUST"), std::string::npos)
        << current.Link();
    EXPECT_TRUE(current.IsStandout());
    keyed.DrawIt();
    EXPECT_NE(Out().find("<a class=\"menu1 wide\" id=\"sCustomers\""), std::string::npos);
    // Clears the value so that no later test finds "customers" as the current menu.
    Session.Set("sapp", "");
}

TEST_F(MenuTest, BlocksCopyAndJoin)
{
    CountingMenu menu;
    menu.AddMenuItem("_aOne", "one.cgi");
    CMenuBlock other("key", true);
    other.SetDisplayGroupTitles(true);
    other.AddMenuItem("_aTwo", "two.cgi");
    other.AddHandled("_aThree", "x()");
    menu.AddMenu(&other);
    ASSERT_EQ(menu.MenuItems().size(), 3u);
    EXPECT_TRUE(menu.MenuItems()[2].IsHandled());
    // Four calls for three entries: joining a block hands the entry already there to the hook
    // again, then the two new ones.
    EXPECT_EQ(menu.seen, (std::vector<std::string>{"_aOne", "_aOne", "_aTwo", "_aThree"}));

    CMenuBlock copy(other);
    EXPECT_EQ(copy.MenuItems().size(), 2u);
    EXPECT_STREQ(copy.GetMenuKey(), "key");
    copy.AddMenuItem("", "");
    copy.AddMenuItem("", "");
    copy.DrawIt();   // the separator flag is not part of a copy: a spacer, not a "menugroup"
    EXPECT_NE(Out().find("menusp"), std::string::npos);
}

}  // namespace
