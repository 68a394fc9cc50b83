// Screen state in the session, the table module of a program, and the privilege checks.

#include "kelmmodule.h"
#include "privileges.h"
#include "table_fixture.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "kelmtable.h"
#include "menus.h"
#include "session.h"
#include "sysconfig.h"
#include "test_app.h"
#include "users.h"

#include <cstdlib>
#include <string>

namespace {

// Runs small requests against the screen state kept in the session, the module that picks and runs
// a table, and the privilege checks. Request sets the environment variables and only then calls
// init_cgi, which reads them; finish_cgi ends the request, while session values stay for the next
// one. State names are a prefix, a colon and a variable, as in "lst:row1". The session, the
// current app, the privilege map and the area code are shared by the whole process, so the tests
// set what they depend on first.
void Request(const std::string& query)
{
    setenv("SCRIPT_NAME", "/cgi-bin/test.cgi", 1);
    setenv("REQUEST_METHOD", "GET", 1);
    setenv("QUERY_STRING", query.c_str(), 1);
    init_cgi("module", 0, nullptr);
}

// ---- CState ----------------------------------------------------------------------------------------------

TEST(ScreenState, APostedRowIsTakenIntoTheSessionOnlyOnItsFirstRead)
{
    Request("lst:row1=20&lst:stt=102");
    CState state("lst");
    EXPECT_EQ(state.GetRowFirst(), 20u);
    // The read itself has stored the posted row. That is why the next request, which posts no row,
    // still gets 20.
    EXPECT_EQ(Session.GetN("lst:row1"), 20u);
    EXPECT_EQ(state.GetState(), modeSearch);
    finish_cgi();

    Request("other=1");
    CState later("lst");
    EXPECT_EQ(later.GetRowFirst(), 20u);   // the session keeps it
    finish_cgi();

    Request("lst:row1=40");
    CState written("lst");
    written.SetRowFirst(0);
    EXPECT_EQ(written.GetRowFirst(), 0u);   // written in this request: the post is not looked at
    EXPECT_EQ(Session.GetN("lst:row1"), 0u);
    finish_cgi();
}

TEST(ScreenState, AModeOfZeroIsReadAgainAndResetMarksTheLastRowUnknown)
{
    Request("other=1");
    // The test writes to the session directly, past the state object, to show which answers come
    // from its cache. A 0 reads as modeView but is not held, so the 202 written next is seen.
    Session.SetN("st2:stt", 0);
    CState state("st2");
    EXPECT_EQ(state.GetState(), modeView);
    Session.SetN("st2:stt", 202);
    EXPECT_EQ(state.GetState(), modeModify);
    Session.SetN("st2:stt", 101);
    EXPECT_EQ(state.GetState(), modeModify);   // cached once not 0

    // A last row that was never set is 0, which differs from an unknown one: Reset stores
    // 2147483647, the largest signed 32-bit number, and that is read back as kRowUnknown.
    EXPECT_EQ(state.GetRowMax(), 0u);           // never set
    state.Reset();
    EXPECT_STREQ(Session.Get("st2:rowN"), "2147483647");
    EXPECT_EQ(state.GetRowMax(), kRowUnknown);
    EXPECT_EQ(state.GetState(), modeView);
    EXPECT_EQ(state.GetStep(), 0u);
    EXPECT_STREQ(state.VarName("rfi"), "st2:rfi");
    finish_cgi();
}

TEST(ScreenState, NamedValuesTakeThePostOnce)
{
    Request("nv:filter=abc");
    CState state("nv");
    EXPECT_STREQ(state.GetStateByName("filter"), "abc");
    // The posted "abc" is still part of the request, so the written value has to win over it;
    // taking the post a second time would undo the change.
    state.SetStateByName("filter", "changed");
    EXPECT_STREQ(state.GetStateByName("filter"), "changed");
    state.SetStateByNameN("count", 12);
    EXPECT_STREQ(state.GetStateByName("count"), "12");
    finish_cgi();
}

// ---- CKelmModule ----------------------------------------------------------------------------------------------

class ModuleTable : public CKelmTable {
public:
    // The base constructor registers the table with the module. Menu and RunApp tell tables apart
    // by the menu id set here, not by ID(), which is "mdt" for all tables of this class.
    ModuleTable(CKelmModule* module, const char* menuID, const char* title) : CKelmTable(module), m_sTitle(title)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        SetMenuID(menuID);
    }
    const char* ID() override { return "mdt"; }
    const char* TableName() override { return "module_table"; }
    const char* Title() override { return m_sTitle.c_str(); }
    // Counts the runs and gives the answer chosen by the test, which RunApp passes on as its own
    // result.
    bool Home() override
    {
        ++homes;
        return homeAnswer;
    }
    std::string m_sTitle;
    bool homeAnswer = true;
    int homes = 0;
};

class TableModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetApp(&m_app);
        Request("other=1");
    }
    void TearDown() override
    {
        // The request is ended while the app is still set. The app's address is then withdrawn,
        // because m_app is destroyed with the fixture.
        finish_cgi();
        SetApp(nullptr);
    }
    CTestApp m_app;
};

TEST_F(TableModule, TheTableConstructorRegistersTheTable)
{
    CKelmModule module;
    ModuleTable table(&module, "one", "_sOne");
    EXPECT_EQ(module.GetCount(), 1u);
    EXPECT_EQ(module.GetFirst(), &table);
    EXPECT_EQ(table.GetModule(), &module);
}

TEST_F(TableModule, MenusListTopLevelTablesAndTheLastOfAMenuIdWins)
{
    CKelmModule module;
    ModuleTable first(&module, "items", "_sFirst");
    ModuleTable second(&module, "items", "_sSecond");
    ModuleTable hidden(&module, "hidden", "_sHidden");
    ModuleTable inner(&module, "inner", "_sInner");
    hidden.HideFromMenus();
    inner.SetTopLevel(false);

    EXPECT_EQ(module.GetCount(), 4u);
    EXPECT_EQ(module.GetByMenuID("items"), &second);
    EXPECT_EQ(module.GetByMenuID("Items"), nullptr);
    EXPECT_EQ(module.GetByMenuID(nullptr), nullptr);

    CMenuBlock block;
    EXPECT_TRUE(module.AddMenuItems(&block));
    // Both tables with the menu id "items" are listed, although a lookup by that id finds just the
    // second. The hidden and the inner table get no entry but still count as registered.
    ASSERT_EQ(block.MenuItems().size(), 2u);
    EXPECT_NE(std::string(block.MenuItems()[0].Link()).find("sapp=items"), std::string::npos);
    // The module keeps the block's address, and RunApp hands it to the app as side menu, so the
    // block has to outlive those uses.
    EXPECT_EQ(module.GetMenuBlock(), &block);

    CKelmModule empty;
    CMenuBlock none;
    EXPECT_FALSE(empty.AddMenuItems(&none));
}

TEST_F(TableModule, RunAppRunsThePickedTableWithItsSubtitle)
{
    CKelmModule module;
    ModuleTable items(&module, "items", "_sItems");
    ModuleTable other(&module, "other", "_sOther");
    CMenuBlock side;
    module.AddMenuItems(&side);

    Session.Set("title2", "unchanged");
    // A pick that matches no table must leave no trace: the title, the side menu and the table's
    // back button stay as they were.
    Session.Set("sapp", "nothing");
    EXPECT_FALSE(module.RunApp(true));
    EXPECT_STREQ(Session.Get("title2"), "unchanged");
    EXPECT_EQ(m_app.GetSideMenu(), nullptr);
    EXPECT_FALSE(items.BackButton());

    Session.Set("sapp", "items");
    EXPECT_TRUE(module.RunApp(true));
    EXPECT_EQ(items.homes, 1);
    EXPECT_EQ(other.homes, 0);
    EXPECT_TRUE(items.BackButton());
    EXPECT_EQ(m_app.GetSideMenu(), &side);
    EXPECT_STREQ(Session.Get("title2"), "Items");

    // After a run in which Home answers false, the table is back in modeView and its mode in the
    // session reads 0, so the modeModify set before does not carry over.
    items.homeAnswer = false;
    items.SetMode(modeModify, true);
    EXPECT_FALSE(module.RunApp(false));
    EXPECT_EQ(items.GetMode(), modeView);
    EXPECT_EQ(Session.GetN("mdt:mode"), 0u);
}

class ModuleSchema : public table_test::TableTest {};

TEST_F(ModuleSchema, CheckSQLTablesStopsAtTheFirstFailure)
{
    CKelmModule module;
    table_test::ItemTable good("mod_good"), bad("mod_bad"), after("mod_after");
    // The failing table stands in the middle, so the test can show that the one before it was
    // created and the one after it was not reached.
    bad.createAnswer = false;
    // These tables were built without a module and are registered by hand; the order of
    // registering is the order of checking.
    for (CKelmTable* t : {static_cast<CKelmTable*>(&good), static_cast<CKelmTable*>(&bad),
                          static_cast<CKelmTable*>(&after)})
        module.Register(t);
    EXPECT_FALSE(module.CheckSQLTables());
    EXPECT_NE(Errors().find("Version check failed with table 'mod_bad' (itm)"), std::string::npos) << Errors();
    // The failure is reported in the error text and the result but does not count as fatal for the
    // program.
    EXPECT_FALSE(CAppStatus::IsFatalError());
    EXPECT_EQ(Row("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                  "AND table_name='mod_good'"),
              "1");
    EXPECT_TRUE(after.hooks.empty()) << "the table after the failure is not checked";

    // Without the failing table the check runs to the end: "mod_good" passes a second time with
    // its table already there, and "mod_after" gets its first check.
    CKelmModule fine;
    fine.Register(&good);
    fine.Register(&after);
    EXPECT_TRUE(fine.CheckSQLTables()) << Errors();
}

// ---- privileges ----------------------------------------------------------------------------------------------

class AdminApp : public CTestApp {
public:
    // The only difference from CTestApp, so it is this number that makes the checks below skip
    // module rights.
    unsigned AppNumber() override { return 9090; }
};

class Privileges : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetApp(&m_app);
        // A profile whose row is not in this database: the map holds what the test puts there.
        CQuorinUser::m_nUserPriv = 3;
        // The answer is not used. The question is asked before the map is cleared and filled, so
        // that anything it loads cannot mix with the entries below.
        IsUserAllowed("p_admin");
        staticPrivs.clear();
        staticPrivs["p_b_e"] = '1';
        staticPrivs["p_b_v"] = '0';
        staticPrivs["p_a_v"] = '1';
    }
    void TearDown() override
    {
        // The app pointer and the user's privilege value outlive the test, so both are put back
        // here.
        SetApp(nullptr);
        CQuorinUser::m_nUserPriv = 0;
    }
    CTestApp m_app;
};

TEST_F(Privileges, ModulePrivilegesAreNamedByAreaAndOperation)
{
    // The area code is put in lower case to form the name: "B" with 'e' asks for "p_b_e".
    Frame.SetAreaCode("B");
    EXPECT_TRUE(CheckModulePermission('e'));    // p_b_e
    EXPECT_FALSE(CheckModulePermission('v'));   // p_b_v is '0'
    EXPECT_FALSE(CheckModulePermission('d'));   // unknown: not granted
    EXPECT_FALSE(CheckModulePermission(0));
    EXPECT_EQ(GetPrivValue("p_b_e"), '1');
    EXPECT_EQ(GetPrivValue("p_b_v"), '0');
    // An unknown name gives the number 0, not the character '0' of a stored refusal. Neither
    // grants anything.
    EXPECT_EQ(GetPrivValue("p_zz"), 0);

    // The first letter, in lower case, picks the area and the operation is 'v': "Articles" asks
    // for p_a_v, "Customers" and "c" both for p_c_v. An empty word is refused.
    EXPECT_TRUE(CheckPermissions("Articles"));   // p_a_v
    EXPECT_FALSE(CheckPermissions("Customers"));
    EXPECT_FALSE(CheckPermissions(""));
    ForceAllowed("p_c_v");
    EXPECT_TRUE(CheckPermissions("Customers"));
    EXPECT_TRUE(CheckPermissions("c"));

    EXPECT_TRUE(UserAccessToModule(32));         // area "USERS": a word, not asked
    EXPECT_TRUE(UserAccessToModule(35));         // area "C", forced above
    EXPECT_FALSE(UserAccessToModule(59));        // area "S"
}

TEST_F(Privileges, TheModulesRightsNarrowTheFlagsOfTheTableItRuns)
{
    Request("sapp=items");
    Session.Set("sapp", "items");
    Frame.SetAreaCode("B");   // the profile may edit in B, not add or delete
    CKelmModule module;
    ModuleTable items(&module, "items", "_sItems");
    // All three flags start as true, so those found false after the run were taken away by it.
    ASSERT_TRUE(items.CanAdd() && items.CanModify() && items.CanDelete());
    EXPECT_TRUE(module.RunApp(false));
    EXPECT_FALSE(items.CanAdd());
    EXPECT_TRUE(items.CanModify());
    EXPECT_FALSE(items.CanDelete());

    // The administration program is not subject to module rights: the table's flags stand.
    AdminApp admin;
    SetApp(&admin);
    // A new table is needed because the first run has already cleared two flags of items.
    ModuleTable managed(&module, "managed", "_sManaged");
    Session.Set("sapp", "managed");
    EXPECT_TRUE(module.RunApp(false));
    EXPECT_TRUE(managed.CanAdd() && managed.CanModify() && managed.CanDelete());
    // The administration app is local to this test, so the fixture's app is set again before it is
    // destroyed.
    SetApp(&m_app);
    finish_cgi();
}

TEST_F(Privileges, TheAdministrationProgramIsAlwaysAllowed)
{
    AdminApp admin;
    SetApp(&admin);
    // The map has no entry for area "S", so the consent can only come from the app. Even operation
    // 0 is allowed, and the same question is refused once the fixture's app is back.
    Frame.SetAreaCode("S");
    EXPECT_TRUE(CheckModulePermission('e'));
    EXPECT_TRUE(CheckModulePermission(0));
    SetApp(&m_app);
    EXPECT_FALSE(CheckModulePermission('e'));
}

}  // namespace
