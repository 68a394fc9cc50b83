// Company parameters over a real sys_params (and the registry in a second database), and the
// profile defaults of the session and the user profile.

#include "params.h"
#include "sysdata_fixture.h"

#include "appcontext.h"
#include "session.h"

#include <string>

namespace {

using sysdata_test::SysDataTest;

// Creates sys_params before the test body runs. ASSERT_TRUE in SetUp is fatal, so a failed table
// check skips the body instead of letting it fail later on missing rows.
class Params : public SysDataTest {
protected:
    void SetUp() override
    {
        SysDataTest::SetUp();
        CSysParams table;
        ASSERT_TRUE(table.CheckSQLTable()) << Errors();
    }
};

TEST_F(Params, SaveBeforeTheDatabaseIsAvailableReachesTheTableAtTheNextLoad)
{
    // Inserted with plain SQL, so CParams has not seen this row when the pending value for the
    // same name is saved.
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('kept', 'stored')");
    CQuorinDB::m_bDatabaseAvailable = false;

    // With the database unavailable Save still answers true. The value waits in memory, as the
    // count of 0 rows below shows.
    EXPECT_TRUE(CParams::Save("early", "it's early"));
    EXPECT_TRUE(CParams::Save("kept", "pending"));
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_params WHERE par_name='early'"), "0");

    CQuorinDB::m_bDatabaseAvailable = true;
    // LoadParams writes the waiting names the table lacks, then answers from the table: "early" is
    // inserted, while "pending" gives way to "stored" in both the row and the map.
    EXPECT_TRUE(CParams::LoadParams()) << Errors();
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='early'"), "it's early");
    // A name the table already held keeps its stored row.
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='kept'"), "stored");
    std::string value;
    EXPECT_TRUE(CParams::Restore("kept", value));
    EXPECT_EQ(value, "stored");
    EXPECT_STREQ(CParameters::ParameterValue("early"), "it's early");
}

TEST_F(Params, SaveAddsThenUpdatesOneRowAndRestoreAnswersFromTheMap)
{
    // Starts non-empty to show that a failed Restore clears the caller's string. The numeric form
    // has no failure result, so an unknown name reads as 0.
    std::string value = "stale";
    EXPECT_FALSE(CParams::Restore("unknown", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(CParams::Restore("unknown"), 0UL);

    // The value holds a single quote, double quotes and one backslash, so it comes back unchanged
    // only if the SQL text is escaped.
    const char* quoted = "O'Brien \"x\" \\ end";
    EXPECT_TRUE(CParams::Save("na'me", quoted)) << Errors();
    EXPECT_TRUE(CParams::Save("numrkit", 41UL));
    EXPECT_TRUE(CParams::Save("numrkit", 42UL));
    EXPECT_EQ(One("SELECT COUNT(*), MAX(par_value) FROM sys_params WHERE par_name='numrkit'"), "1|42");
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='na\\'me'"), quoted);

    EXPECT_TRUE(CParams::Restore("na'me", value));
    EXPECT_EQ(value, quoted);
    EXPECT_EQ(CParams::Restore("numrkit"), 42UL);
    EXPECT_EQ(Errors(), "");
}

TEST_F(Params, TableClassSavesAndRestoresThroughItsRows)
{
    CSysParams table;
    EXPECT_TRUE(table.SaveParam("cmp_o'timeout", "30")) << Errors();
    EXPECT_TRUE(table.SaveParam("cmp_o'timeout", 45UL)) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*), MAX(par_value) FROM sys_params WHERE par_name='cmp_o\\'timeout'"), "1|45");

    std::string value;
    EXPECT_TRUE(table.RestoreParam("cmp_o'timeout", value));
    EXPECT_EQ(value, "45");
    EXPECT_EQ(table.RestoreParam("cmp_o'timeout"), 45UL);
    // Unlike CParams::Restore, the table class answers true for a name without a row. False is
    // left for the unavailable database below, and the string is emptied in both cases.
    EXPECT_TRUE(table.RestoreParam("absent", value));
    EXPECT_EQ(value, "");

    CQuorinDB::m_bDatabaseAvailable = false;
    value = "x";
    EXPECT_FALSE(table.RestoreParam("cmp_o'timeout", value));
    EXPECT_EQ(value, "");
}

TEST_F(Params, RegistryLivesInTheResourcesDatabase)
{
    TestDatabase resources;
    ASSERT_TRUE(resources.Ok()) << resources.Error();
    // The registry's table name is built from this setting, so it is set before the object is
    // used.
    SetResourcesDBName(resources.Name().c_str());

    CSysRegistry registry;
    EXPECT_EQ(std::string(registry.TableName()), resources.Name() + ".registry");
    ASSERT_TRUE(registry.CheckSQLTable()) << Errors();
    EXPECT_TRUE(registry.SaveParam("last_backup", "2024-05-01")) << Errors();
    std::string value;
    EXPECT_TRUE(registry.RestoreParam("last_backup", value));
    EXPECT_EQ(value, "2024-05-01");
    EXPECT_EQ(One("SELECT par_value FROM `" + resources.Name() + "`.registry WHERE par_name='last_backup'"),
              "2024-05-01");
    // Shows that the registry, though it has the same SaveParam, wrote nothing to the company's
    // own table.
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_params"), "0");
}

TEST(ProfileDefaults, SessionAnswersInTheStoringModuleAndTheUserProfileElsewhere)
{
    CQuorinDB::m_bDatabaseAvailable = false;   // session and profile live in memory
    // The area code at the time of storing goes into the session as "module". GetProfileDft later
    // compares areas: in STOCK it answers the session's 3, in SALES the profile's 7.
    Frame.SetAreaCode("STOCK");
    SetProfileDft("kwh", "3");
    SetProfileDftN("period", 12UL);
    EXPECT_STREQ(Session.Get("module"), "STOCK");
    EXPECT_STREQ(UserProfile.Get("kwh"), "3");

    UserProfile.Set("kwh", "7");   // the stored profile changed since
    EXPECT_STREQ(GetProfileDft("kwh"), "3");
    EXPECT_EQ(GetProfileDftN("period"), 12UL);

    Frame.SetAreaCode("SALES");
    EXPECT_STREQ(GetProfileDft("kwh"), "7");
    EXPECT_EQ(GetProfileDftN("period"), 12UL);
    EXPECT_STREQ(GetProfileDft("never_set"), "");
}

}  // namespace
