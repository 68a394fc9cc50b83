// Row storage on the real server: inserts, updates and deletes with their stamps, refusals and
// the stale-edit check.
#include "table_fixture.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "resources.h"
#include "session.h"

#include <cstdlib>

using table_test::ItemTable;
using table_test::TableTest;

namespace {

// A table without time stamps.
class NoteTable : public CKelmTable {
public:
    // With no dt_created column there is no stamp to write, so an insert without any value set has
    // nothing at all to send.
    NoteTable()
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(0, 0, "nte_text", ftText, fdtChar, 20);
    }
    const char* ID() override { return "nte"; }
    const char* TableName() override { return "test_notes"; }
    void OnRowFinish(bool done) override { finished.push_back(done); }
    // Keeps the answers in the order they came, one for each save that was brought to an end, so a
    // test sees a failed attempt followed by a good one.
    std::vector<bool> finished;
};

// Two rows of the same document are stored before each test and their ids kept. Sharing document
// 10 is deliberate use: the condition itm_doc=10 matches both, which the tests of ambiguous
// updates need. SetUp empties the statement record last, so what Taken() returns belongs to the
// test.
class Storage : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        ASSERT_TRUE(ItemTable().CheckSQLTable()) << Errors();
        m_apple = Add("A1", "Apple", 10, "2014-01-31");
        m_banana = Add("B2", "Banana", 10, "");
        m_db->Taken();
    }
    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. The id
    // is read after the save, when the server has assigned it.
    unsigned long Add(const char* code, const char* name, int doc, const char* date)
    {
        ItemTable t;
        EXPECT_TRUE(t.RowAdd());
        t.Set("itm_code", code);
        t.Set("itm_name", name);
        t.Set("itm_doc", doc);
        t.Set("itm_date", date);
        EXPECT_TRUE(t.RowSave()) << Errors();
        return t.GetCurrentRFI();
    }
    // Asks with a SELECT of its own instead of a table object, so it shows what is stored and not
    // what some object still holds. A missing row gives "<no row>".
    std::string NameOf(unsigned long id)
    {
        return Row("SELECT itm_name FROM test_items WHERE rfi=" + std::to_string(id));
    }

    unsigned long m_apple = 0, m_banana = 0;
};

TEST_F(Storage, InsertStampsCreationAndUpdateStampsModification)
{
    EXPECT_GT(m_apple, 0u);
    EXPECT_NE(m_banana, m_apple);
    std::string stamps = Row("SELECT dt_created, dt_modified, itm_date FROM test_items WHERE rfi=" +
                             std::to_string(m_apple));
    // The creation time differs with each run, so only the length and the fixed end of the line
    // can be compared.
    EXPECT_EQ(stamps.size(), std::string("2024-01-01 00:00:00|NULL|2014-01-31").size()) << stamps;
    EXPECT_NE(stamps.find("|NULL|2014-01-31"), std::string::npos) << stamps;   // no modification yet

    ItemTable t;
    ASSERT_TRUE(t.RowLoad(m_apple));
    // Starts an update of the row already loaded. RowSave then writes only the columns that differ
    // and the modification stamp, as the exact start of the statement shows.
    ASSERT_TRUE(t.RowModifyLoaded());
    t.Set("itm_name", "Green apple");
    ASSERT_TRUE(t.RowSave()) << Errors();
    EXPECT_TRUE(t.RowDataChangedOnSave());
    EXPECT_FALSE(t.RowModifying());
    std::vector<std::string> updates = m_db->Taken("UPDATE");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].rfind("UPDATE test_items SET itm_name='Green apple', dt_modified='", 0), 0u) << updates[0];
    EXPECT_NE(updates[0].find("' WHERE rfi=" + std::to_string(m_apple)), std::string::npos) << updates[0];
    EXPECT_EQ(NameOf(m_apple), "Green apple");
    EXPECT_EQ(Row("SELECT dt_modified IS NOT NULL FROM test_items WHERE rfi=" + std::to_string(m_apple)), "1");
    // The marks must be gone after a save; the next RowSave on this object relies on that to send
    // no statement.
    for (CCol& col : t.GetCols())
        EXPECT_FALSE(col.IsModified()) << col.GetName();

    // An unchanged row saves without a statement.
    ASSERT_TRUE(t.RowModify());
    ASSERT_TRUE(t.RowSave());
    EXPECT_FALSE(t.RowDataChangedOnSave());
    EXPECT_TRUE(m_db->Taken("UPDATE").empty());

    // A cleared date saves and reads back empty (the connection is not strict).
    ItemTable d;
    ASSERT_TRUE(d.RowLoad(m_apple));
    ASSERT_TRUE(d.RowModifyLoaded());
    d.Set("itm_date", "");
    ASSERT_TRUE(d.RowSave()) << Errors();
    ItemTable back;
    ASSERT_TRUE(back.RowLoad(m_apple));
    EXPECT_STREQ(back.GetStr("itm_date"), "");
    EXPECT_STREQ(back.GetStr("itm_name"), "Green apple");
}

TEST_F(Storage, InsertTextsAndIds)
{
    // Never-set columns: only dt_created is written.
    ItemTable bare;
    ASSERT_TRUE(bare.RowAdd());
    ASSERT_TRUE(bare.RowSave()) << Errors();
    std::vector<std::string> inserts = m_db->Taken("INSERT");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].rfind("INSERT INTO test_items(dt_created) VALUES ('", 0), 0u) << inserts[0];

    // An explicit row id is written and becomes the current id.
    ItemTable explicitId;
    ASSERT_TRUE(explicitId.RowAdd());
    // An id set by the caller goes into the INSERT and is also reported as the current one, in
    // place of a number assigned by the server.
    explicitId.Set("rfi", 57);
    explicitId.Set("itm_name", "Fifty-seven");
    ASSERT_TRUE(explicitId.RowSave()) << Errors();
    EXPECT_EQ(explicitId.GetCurrentRFI(), 57u);
    EXPECT_EQ(explicitId.GetInt("rfi"), 57);
    EXPECT_EQ(NameOf(57), "Fifty-seven");
    inserts = m_db->Taken("INSERT");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0].rfind("INSERT INTO test_items(rfi, itm_name, dt_created) VALUES (57, 'Fifty-seven', '", 0),
              0u) << inserts[0];

    // A table without dt_created has nothing to write; the pending insert stays.
    Sql("CREATE TABLE test_notes (rfi INT AUTO_INCREMENT PRIMARY KEY, nte_text CHAR(20))");
    NoteTable notes;
    ASSERT_TRUE(notes.RowAdd());
    ClearErrors();
    EXPECT_FALSE(notes.RowSave());
    EXPECT_NE(Errors().find(qvString2(nullptr, "_sNot_enough_data")), std::string::npos) << Errors();
    EXPECT_EQ(notes.finished, std::vector<bool>{false});
    // A refused save does not end the insert. Setting a value and saving again is enough, without
    // a second RowAdd, and the count of 1 shows that the first attempt stored nothing.
    EXPECT_TRUE(notes.RowAdding());
    notes.Set("nte_text", "now");
    ASSERT_TRUE(notes.RowSave());
    EXPECT_EQ(notes.finished, (std::vector<bool>{false, true}));
    EXPECT_EQ(Row("SELECT COUNT(*) FROM test_notes"), "1");

    // Nothing pending.
    ClearErrors();
    EXPECT_FALSE(notes.RowSave());
    EXPECT_NE(Errors().find("_sSaved_nothing"), std::string::npos);
}

TEST_F(Storage, UpdatesAndDeletesNeedAConditionMatchingOneRow)
{
    ItemTable t;
    ASSERT_TRUE(t.RowLoad(m_banana));
    ASSERT_TRUE(t.RowModifyLoaded());
    // Without the id and without a where clause the UPDATE would change the whole table, so
    // RowSave refuses before sending anything.
    t.ForgetId();
    t.Set("itm_name", "Nowhere");
    ClearErrors();
    EXPECT_FALSE(t.RowSave());                        // neither id nor where clause
    EXPECT_NE(Errors().find("CKelmTable::RowSave "), std::string::npos) << Errors();
    EXPECT_TRUE(m_db->Taken("UPDATE").empty());
    EXPECT_EQ(t.hooks.back(), "OnRowFinish(false)");

    // From here a where clause can take the place of the id, provided it matches exactly one row.
    // itm_doc=10 matches Apple and Banana and is refused; itm_code='B2' matches one and passes.
    t.SetCheckWhere(true);
    t.SetWhereClause("itm_doc=10");                   // two rows
    ClearErrors();
    EXPECT_FALSE(t.RowSave());
    EXPECT_NE(Errors().find("_sBad_where_clause_for_this_command"), std::string::npos) << Errors();
    EXPECT_TRUE(m_db->Taken("UPDATE").empty());
    EXPECT_EQ(NameOf(m_apple), "Apple");
    EXPECT_TRUE(t.RowModifying());                    // the failed save keeps the pending update

    // The name "Nowhere" set earlier is still waiting, since the failed saves kept it; only the
    // condition had to be changed.
    t.SetWhereClause("itm_code='B2'");
    ASSERT_TRUE(t.RowSave()) << Errors();
    EXPECT_EQ(NameOf(m_banana), "Nowhere");
    EXPECT_EQ(NameOf(m_apple), "Apple");

    // Deleting: by the session id, and never without a condition.
    ItemTable del;
    // Marks the row for deletion and puts its id into the session; nothing is deleted until
    // RowSave.
    ASSERT_TRUE(del.RowDelete(m_banana));
    EXPECT_EQ(Session.GetN("itm:rfi"), m_banana);
    // Clears the id in the table object but not in the session. RowSave does not fall back on the
    // session's id by itself; only the later RowDelete(0) fetches it from there.
    del.ForgetId();
    del.SetWhereClause("");
    ClearErrors();
    EXPECT_FALSE(del.RowSave());
    EXPECT_TRUE(m_db->Taken("DELETE").empty());
    ASSERT_TRUE(del.RowDelete(0));                    // the id comes from the session
    ASSERT_TRUE(del.RowSave()) << Errors();
    EXPECT_EQ(m_db->Taken("DELETE"), std::vector<std::string>{"DELETE FROM test_items WHERE rfi=" +
                                                                std::to_string(m_banana)});
    EXPECT_EQ(NameOf(m_banana), "<no row>");
    EXPECT_FALSE(ItemTable().RowDelete(m_banana));    // gone

    // Deletes at once by condition, with no pending delete and no RowSave.
    EXPECT_TRUE(ItemTable().ExecDelete("itm_code='A1'"));
    EXPECT_EQ(NameOf(m_apple), "<no row>");
}

// Records the row hooks in the order they run.
class HookTable : public ItemTable {
public:
    // These overrides replace the hooks of ItemTable and do not call them. OnRowFinish is not
    // overridden, so its entries in the list come from ItemTable.
    bool OnRowClear() override { return Note("OnRowClear"); }
    bool OnRowLoad() override { return Note("OnRowLoad"); }
    bool OnRowAdd() override { return Note("OnRowAdd"); }
    bool OnRowModify() override { return Note("OnRowModify"); }
    bool OnRowDelete() override { return Note("OnRowDelete"); }
    bool OnRowSave() override { return Note("OnRowSave"); }
    bool OnFormRowDelete() override { return Note("OnFormRowDelete"); }
    bool RowCanModify() override { return Note("RowCanModify"); }
    bool RowCanDelete() override { return Note("RowCanDelete"); }
    // Asked for each column left unset, which would flood the list; only the call for itm_pct is
    // recorded. The value set here must reach the INSERT, so the hook has to run before the
    // statement is built.
    bool OnDefaults(CCol* col) override
    {
        if (std::string(col->GetName()) == "itm_pct")
            col->Set("7.5");   // a default for a column the caller did not set
        return Note(std::string("OnDefaults ") + col->GetName(), std::string(col->GetName()) == "itm_pct");
    }
    void AutoLogAction(modeType mode) override { Note("AutoLogAction " + std::to_string(mode)); }
    // Gives true whether or not the hook is recorded, because the hooks pass it on as their answer
    // and false would refuse the operation.
    bool Note(const std::string& hook, bool keep = true)
    {
        if (keep)
            hooks.push_back(hook);
        return true;
    }
};

TEST_F(Storage, HooksRunInOrder)
{
    HookTable t;
    ASSERT_TRUE(t.RowAdd());
    t.Set("itm_name", "Hooked");
    ASSERT_TRUE(t.RowSave()) << Errors();
    // Defaults are asked for only after OnRowSave has agreed, so that hook can still fill columns
    // itself. The action is logged last, when the row is stored.
    EXPECT_EQ(t.hooks, (std::vector<std::string>{"OnRowClear", "OnRowAdd", "OnRowSave", "OnDefaults itm_pct",
                                                 "OnRowFinish(true)", "AutoLogAction 201"}));
    unsigned long id = t.GetCurrentRFI();
    EXPECT_EQ(Row("SELECT itm_pct FROM test_items WHERE rfi=" + std::to_string(id)), "7.500");

    t.hooks.clear();
    // Unlike RowModifyLoaded, this reads the row again by its current id, hence OnRowLoad first.
    // Permission is asked on the loaded row, before OnRowModify.
    ASSERT_TRUE(t.RowModify());
    t.Set("itm_name", "Hooked again");
    ASSERT_TRUE(t.RowSave()) << Errors();
    EXPECT_EQ(t.hooks, (std::vector<std::string>{"OnRowLoad", "RowCanModify", "OnRowModify", "OnRowSave",
                                                 "OnRowFinish(true)", "AutoLogAction 202"}));

    t.hooks.clear();
    ASSERT_TRUE(t.RowDelete(id));
    ASSERT_TRUE(t.RowSave()) << Errors();
    // A delete loads the row too, so RowCanDelete can judge its contents. OnRowSave is missing
    // from the list: a deletion does not pass through it, and code that must run for deletions
    // belongs in the delete hooks.
    EXPECT_EQ(t.hooks, (std::vector<std::string>{"OnRowLoad", "RowCanDelete", "OnFormRowDelete", "OnRowDelete",
                                                 "OnRowFinish(true)", "AutoLogAction 302"}));
}

TEST_F(Storage, ARefusedDefaultEndsTheSave)
{
    class NoDefaults : public ItemTable {
    public:
        bool OnDefaults(CCol*) override { return false; }
    };
    NoDefaults t;
    ASSERT_TRUE(t.RowAdd());
    t.Set("itm_name", "Without defaults");
    EXPECT_FALSE(t.RowSave());
    // OnRowFinish(false) still runs after the refusal, so work begun in OnRowSave gets its end
    // even when no statement is sent.
    EXPECT_EQ(t.hooks, std::vector<std::string>{"OnRowFinish(false)"});
    EXPECT_TRUE(m_db->Taken("INSERT").empty());
}

TEST_F(Storage, InvalidFormDataIsRefused)
{
    ItemTable t;
    ASSERT_TRUE(t.RowAdd());
    t.Set("itm_name", "Bad date");
    // The flag alone stops the save; the values set in the row are themselves fine.
    t.SetFormDataError(true);
    ClearErrors();
    EXPECT_FALSE(t.RowSave());
    EXPECT_NE(Errors().find("_sInvalid_date"), std::string::npos);
    EXPECT_TRUE(m_db->Taken("INSERT").empty());
}

TEST_F(Storage, StaleEditsAreRefused)
{
    Sql("UPDATE test_items SET dt_modified='2024-05-01 10:00:00' WHERE rfi=" + std::to_string(m_apple));
    // The edit form of suffix 0 was shown a second before the stored change, that of suffix 1 at it.
    setenv("REQUEST_METHOD", "GET", 1);
    // The names consist of the table, "_recdt_" and the form's suffix. Both variables must be set
    // before init_cgi, which reads the request from the environment.
    setenv("QUERY_STRING",
           "test_items_recdt_0=2024-05-01%2009:59:59&test_items_recdt_1=2024-05-01%2010:00:00", 1);
    ASSERT_TRUE(init_cgi("tables", 0, nullptr));

    ItemTable stale;
    ASSERT_TRUE(stale.RowLoad(m_apple));
    // Takes the time posted by the form as the one the user saw. 09:59:59 is earlier than the
    // stored 10:00:00, so someone changed the row in between and the save is refused.
    stale.ActivateRecTimeStampCheck();
    ASSERT_TRUE(stale.RowModifyLoaded());
    stale.Set("itm_name", "Overwritten");
    ClearErrors();
    EXPECT_FALSE(stale.RowSave());
    EXPECT_NE(Errors().find("_sCancel_edit_to_avoid_loosing_changes_made_by_another_User"), std::string::npos);
    EXPECT_EQ(NameOf(m_apple), "Apple");
    EXPECT_TRUE(stale.RowModifying());
    EXPECT_EQ(stale.hooks, std::vector<std::string>{"OnRowFinish(false)"});   // what OnRowSave began ends

    ItemTable current;
    // The suffix decides which posted time is read, so it must be set before the check is
    // activated. Suffix 1 posted 10:00:00, equal to the stored time, which counts as unchanged.
    current.UseSuffix(1);
    ASSERT_TRUE(current.RowLoad(m_apple));
    current.ActivateRecTimeStampCheck();
    ASSERT_TRUE(current.RowModifyLoaded());
    current.Set("itm_name", "Changed");
    ASSERT_TRUE(current.RowSave()) << Errors();
    EXPECT_EQ(NameOf(m_apple), "Changed");

    // The form carries the posted time, or the current one after a reset.
    std::string page;
    // Page output goes into this local string until the call with nullptr below; that call must
    // come before the string goes out of scope.
    cgiOutputToString(&page);
    stale.RenderRecTimeStamp();
    stale.ResetRecTimeStamp();
    stale.RenderRecTimeStamp();
    ItemTable inactive;
    inactive.RenderRecTimeStamp();
    cgiOutputToString(nullptr);
    EXPECT_STREQ(stale.GetRecTimeStampVarName(), "test_items_recdt_0");
    EXPECT_NE(page.find("test_items_recdt_0"), std::string::npos) << page;
    EXPECT_NE(page.find("2024-05-01 09:59:59"), std::string::npos) << page;
    // Only the date, the first ten characters, is compared, because the seconds may move on
    // between rendering and this check.
    EXPECT_NE(page.find(std::string(strtimestamp(0)).substr(0, 10)), std::string::npos) << page;
    finish_cgi();
}

}  // namespace
