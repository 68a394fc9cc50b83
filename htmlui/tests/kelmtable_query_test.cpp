// Record-set queries on the real server: the SELECT texts, filters, fetching into the columns and
// the one-row operations.
#include "table_fixture.h"

#include "session.h"
#include "users.h"

using table_test::CompanyTable;
using table_test::ItemTable;
using table_test::TableTest;

namespace {

// Each test starts from the same three rows, written through the table class itself: Apple and
// Banana belong to document 10, Cherry to document 20. Names, orders and counts expected below
// rest on these values, so a changed or added seed row shifts results in nearly all the tests. A
// test declares a record set, narrows it with filters or a where clause, opens it and drains it
// with Names(), then compares either the rows or the last SELECT text recorded by the connection.
class Queries : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        ASSERT_TRUE(m_items.CheckSQLTable()) << Errors();
        // code, name, doc, line, price, qty, date, kind, notes
        AddItem("A1", "Apple", 10, 1, "1.5", "2", "2014-01-31", "A", "it's a \"fruit\" \\ red");
        AddItem("B2", "Banana", 10, 2, "0.25", "12", "2015-06-01", "B", "");
        AddItem("C3", "Cherry", 20, 1, "12.34567", "0.5", "", "A", "line\nbreak");
        // Forgets the statements that creating and seeding recorded, so a test that looks at the
        // recorded queries finds its own.
        m_db->Taken();
        m_db->queries.clear();
    }
    // Works on a table object of its own, so m_items and the tables of a test keep their state. A
    // failed ASSERT here leaves only this helper; when SetUp called it, the test body is then
    // skipped, but a test body that called it runs on.
    void AddItem(const char* code, const char* name, int doc, int line, const char* price, const char* qty,
                 const char* date, const char* kind, const char* notes)
    {
        ItemTable t;
        ASSERT_TRUE(t.RowAdd());
        t.Set("itm_code", code);
        t.Set("itm_name", name);
        t.Set("itm_doc", doc);
        t.Set("itm_line", line);
        t.Set("itm_price", price);
        t.Set("itm_qty", qty);
        t.Set("itm_date", date);
        t.Set("itm_kind", kind);
        t.Set("itm_notes", notes);
        // The value lies below the 32-bit minimum of -2147483648, so it survives only if nothing
        // on the way to the server and back narrows it to an int.
        t.Set("itm_big", "-9000000000");
        // Skips the letter: "A1" gives the code "1", "B2" gives "2". Such all-digit codes are
        // stored right-aligned in ten characters, which the alignment tests rely on. The code
        // passed in must have at least one character.
        t.Set("itm_ser_id", code + 1);
        ASSERT_TRUE(t.RowSave()) << Errors();
    }
    // Reads the rows still to come and closes the set. The caller must have opened it first. The
    // close matters as much as the names: a table refuses a new declaration while open, and the
    // connection serves one open set at a time.
    std::vector<std::string> Names(ItemTable& t)
    {
        std::vector<std::string> names;
        while (t.RSFetch())
            names.push_back(t.GetStr("itm_name"));
        t.RSClose();
        return names;
    }

    ItemTable m_items;
};

// The whole text is compared, including the double blank before WHERE and the one at the end. The
// constant condition 1=1 lets further conditions simply be appended with AND, as the recent mode
// test shows.
TEST_F(Queries, PlainSelectTextIsExact)
{
    Sql("CREATE TABLE sys_company (rfi INT AUTO_INCREMENT PRIMARY KEY, cmp_name CHAR(40))");
    CompanyTable company;
    ASSERT_TRUE(company.RSDeclare(__FILE__, __LINE__));
    ASSERT_TRUE(company.RSOpen(false));
    company.RSClose();
    // back() on an empty container is undefined, so the test has to end here if no query was
    // recorded.
    ASSERT_FALSE(m_db->queries.empty());
    EXPECT_EQ(m_db->queries.back(), "SELECT rfi, cmp_name FROM sys_company  WHERE 1=1 ");
}

TEST_F(Queries, RowsReadBackIdenticalThroughEveryRoute)
{
    ItemTable t;
    ASSERT_TRUE(t.RowLoad("itm_code='A1'"));
    EXPECT_STREQ(t.GetStr("itm_name"), "Apple");
    EXPECT_STREQ(t.GetStr("itm_notes"), "it's a \"fruit\" \\ red");
    // The price was stored as "1.5" but comes back with the five decimals of its DECIMAL(16,5)
    // column. Comparisons on fetched numbers must expect the server's form, not the typed one.
    EXPECT_STREQ(t.GetStr("itm_price"), "1.50000");
    EXPECT_STREQ(t.GetStr("itm_qty"), "2.00000");
    EXPECT_STREQ(t.GetStr("itm_date"), "2014-01-31");
    EXPECT_STREQ(t.GetStr("itm_big"), "-9000000000");
    EXPECT_EQ(t.GetInt("itm_line"), 1);
    EXPECT_STREQ(t.GetStr("itm_ser_id"), "         1");   // the code kept its alignment
    EXPECT_STREQ(t.GetStr("Xitm_kind"), "kind A");      // filled by the lookup hook
    EXPECT_STREQ(t.GetText("itm_kind"), "Alpha");
    EXPECT_TRUE(t.IsRowLoaded());
    unsigned long apple = t.GetCurrentRFI();
    EXPECT_GT(apple, 0u);
    // Loading fills the columns without marking them as changed. Were a mark left behind, a later
    // save would write columns nobody edited, since an UPDATE is built from the marked ones.
    for (CCol& col : t.GetCols())
        EXPECT_FALSE(col.IsModified()) << col.GetName();

    ItemTable byId;
    ASSERT_TRUE(byId.RowLoad(apple));
    EXPECT_STREQ(byId.GetStr("itm_code"), "A1");
    EXPECT_EQ(byId.GetCurrentRFI(), apple);

    ItemTable cherry;
    ASSERT_TRUE(cherry.RowLoad("itm_code='C3'"));
    EXPECT_STREQ(cherry.GetStr("itm_date"), "");
    EXPECT_STREQ(cherry.GetStr("itm_notes"), "line\nbreak");
    EXPECT_STREQ(cherry.GetStr("itm_price"), "12.34567");

    // Filters, where, order and limit.
    ItemTable list;
    ASSERT_TRUE(list.RSDeclare(__FILE__, __LINE__));
    list.SetFilterN("itm_doc", 10);
    list.SetOrderBy("itm_line DESC");
    ASSERT_TRUE(list.RSOpen());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Banana", "Apple"}));

    ASSERT_TRUE(list.RSDeclare(__FILE__, __LINE__));
    list.SetFilter("itm_name", "%an%", true);
    // Blanks around the clause are trimmed when it is stored, as the getter shows. The clause
    // works together with the LIKE filter: Banana contains "an" and costs 0.25.
    list.SetWhereClause("  itm_price < 1  ");
    EXPECT_STREQ(list.GetWhereClause(), "itm_price < 1");
    ASSERT_TRUE(list.RSOpen());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Banana"}));

    ASSERT_TRUE(list.RSDeclare(__FILE__, __LINE__));
    list.SetOrderBy("itm_code");
    list.SetSearchLimit(2);
    ASSERT_TRUE(list.RSOpen());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Apple", "Banana"}));
    EXPECT_NE(m_db->queries.back().find("ORDER BY itm_code LIMIT 2"), std::string::npos);

    // The limit of 2 is still set here, yet the count is 3: it tells how many rows match, not how
    // many a list would deliver.
    EXPECT_EQ(list.RSCount(), 3);
    EXPECT_EQ(list.ExecCount("itm_doc=10"), 2u);
    EXPECT_TRUE(list.RowExists("itm_code='B2'"));
    EXPECT_FALSE(list.RowExists("itm_code='Z9'"));
    EXPECT_TRUE(list.ExecSelectOne("itm_doc=20"));
    EXPECT_STREQ(list.GetStr("itm_name"), "Cherry");
    // Two matches are a failure, not a choice of the first one. The Cherry row loaded just before
    // is dropped as well, so a caller must not go on using the columns after a false answer.
    EXPECT_FALSE(list.ExecSelectOne("itm_doc=10"));   // two rows match
    EXPECT_FALSE(list.IsRowLoaded());

    // GetFirstRow / GetNextRow walk the whole table and close at the end.
    list.SetSearchLimit(0);   // a limit outlives declarations
    int rows = 0;
    // No RSClose follows the loop, because the GetNextRow that finds no more rows closes the set
    // and frees the connection, as the two checks after it confirm.
    for (bool more = list.GetFirstRow(); more; more = list.GetNextRow())
        ++rows;
    EXPECT_EQ(rows, 3);
    EXPECT_FALSE(list.IsRSOpen());
    EXPECT_FALSE(m_db->IsRowsetOpen());
}

TEST_F(Queries, JoinAndExactRfiFilterTexts)
{
    Sql("CREATE TABLE test_docs (rfi INT AUTO_INCREMENT PRIMARY KEY, doc_no INT, dt_created DATETIME)");
    // Both rows with number 10 match Apple and Banana, which would give four joined rows without
    // DISTINCT. Cherry's document 20 has no partner and drops out, and 99 belongs to no item.
    Sql("INSERT INTO test_docs (doc_no) VALUES (10), (10), (99)");
    ItemTable t;
    ASSERT_TRUE(t.RSDeclare(__FILE__, __LINE__));
    t.AddJoin("JOIN test_docs ON doc_no=itm_doc");
    t.SetOrderBy("itm_code");
    ASSERT_TRUE(t.RSOpen());
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Apple", "Banana"}));   // DISTINCT: once each
    // Both tables have the columns rfi and dt_created, so the select list must name the table in
    // front of them; bare names would be ambiguous to the server in a join.
    const std::string& join = m_db->queries.back();
    EXPECT_EQ(join.rfind("SELECT DISTINCT test_items.rfi, itm_code, ", 0), 0u) << join;
    EXPECT_NE(join.find("test_items.dt_created, test_items.dt_modified FROM test_items JOIN test_docs"),
              std::string::npos) << join;

    ItemTable one;
    unsigned long apple = 0;
    ASSERT_TRUE(one.RowLoad("itm_code='A1'"));
    apple = one.GetCurrentRFI();
    ASSERT_TRUE(one.RSDeclare(__FILE__, __LINE__));
    // With the id fixed by the filter, the select list starts at itm_code instead of rfi.
    // GetCurrentRFI must still give the id after the fetch.
    one.SetFilterN("rfi", apple);
    ASSERT_TRUE(one.RSOpen());
    ASSERT_TRUE(one.RSFetch());
    EXPECT_EQ(one.GetCurrentRFI(), apple);
    one.RSClose();
    const std::string& byId = m_db->queries.back();
    EXPECT_EQ(byId.rfind("SELECT itm_code, ", 0), 0u) << byId;
    // The blank after the number is part of the search: for id 1 it looks for "rfi=1 ", which a
    // wrong "rfi=12" would not satisfy.
    EXPECT_NE(byId.find("WHERE test_items.rfi=" + std::to_string(apple) + " "), std::string::npos) << byId;
}

// A code typed or posted finds the row it names only in the column's own form: an all-digit code is
// stored right-aligned, so the raw text "1" matches nothing.
TEST_F(Queries, ColumnEqualsFindsATypedCodeInTheColumnsOwnForm)
{
    // The fourth row gets the code "4", so typed codes 1 to 4 each have a row and "5" has none.
    AddItem("D4", "Date", 30, 1, "1", "1", "", "A", "");
    ItemTable t;
    ASSERT_TRUE(t.RowLoad("itm_code='D4'"));
    t.Set("itm_ser_id", "10");   // the table's loaded row; the lookups below leave it alone
    struct Case {
        const char* column;
        std::string typed;
        const char* found;   // the name of the row found, "" for none
    } cases[] = {
        {"itm_ser_id", "1", "Apple"},        // stored "         1"
        {"itm_ser_id", " 2 ", "Banana"},
        {"itm_ser_id", "         3", "Cherry"},
        {"itm_ser_id", "4", "Date"},
        {"itm_ser_id", "5", ""},
        {"itm_ser_id", "00000000001", ""},   // longer than the column: never cut into another code
        {"itm_ser_id", "1' OR '1'='1", ""},
        {"itm_code", "B2", "Banana"},         // not a code column: as typed
        {"itm_code", "A1' OR 1=1 -- ", ""},
    };
    // The condition is built by t but run by a fresh probe, so t keeps its unsaved "10", which is
    // checked after the loop. Quotes in the typed text must stay part of the value: taken as SQL,
    // "A1' OR 1=1 -- " would match the whole table instead of nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        ItemTable probe;
        const std::string where = t.ColumnEquals(c.column, c.typed);
        EXPECT_EQ(probe.RowLoad(where.c_str()), *c.found != 0) << where;
        if (*c.found)
            EXPECT_STREQ(probe.GetStr("itm_name"), c.found);
    }
    EXPECT_STREQ(t.GetStr("itm_ser_id"), "        10");
    // The third argument is put straight before the column name, so it must bring its own dot. "7"
    // is padded with nine blanks to the column's ten characters.
    EXPECT_EQ(t.ColumnEquals("itm_ser_id", "7", "i."), "i.itm_ser_id='         7'");
    std::string stored;
    // Blanks around the typed code are dropped before aligning: " 42" becomes eight blanks and
    // "42". Eleven digits do not fit into ten characters and give false, since cutting them could
    // name another row.
    EXPECT_TRUE(t.ColumnForm("itm_ser_id", " 42", stored));
    EXPECT_EQ(stored, "        42");
    EXPECT_FALSE(t.ColumnForm("itm_ser_id", "12345678901", stored));

    ClearErrors();
    // An unknown column gives the condition "0", which is false for each row. A query built with
    // it finds nothing instead of everything, and the error names the column.
    EXPECT_EQ(t.ColumnEquals("itm_nothing", "1"), "0");
    EXPECT_NE(Errors().find("itm_nothing"), std::string::npos) << Errors();
}

TEST_F(Queries, DeclarationsFiltersAndLocks)
{
    ItemTable t;
    // A second declaration keeps the first one's conditions.
    ASSERT_TRUE(t.RSDeclare(__FILE__, __LINE__));
    t.SetFilterN("itm_doc", 10);
    EXPECT_EQ(t.RSCount(), 2);
    // A LIKE filter is not applied by a count.
    ASSERT_TRUE(t.RSDeclare(__FILE__, __LINE__));
    t.SetFilter("itm_name", "Ch%", true);
    // All three rows are counted, so the document filter of the previous block is gone too; had it
    // still applied, the answer would be 2.
    EXPECT_EQ(t.RSCount(), 3);
    // Locked filters survive declarations and switching off.
    ASSERT_TRUE(t.RSDeclare(__FILE__, __LINE__));
    t.SetFilterN("itm_doc", 20);
    EXPECT_TRUE(t.LockFilters());
    EXPECT_EQ(t.RSCount(), 1);
    EXPECT_TRUE(t.RSFilter(nullptr, false));
    EXPECT_EQ(t.RSCount(), 1);
    // A locked filter is also joined to a condition passed in directly: "1=1" alone would count
    // three rows, but only Cherry is in document 20.
    EXPECT_EQ(t.ExecCount("1=1"), 1u);
    EXPECT_FALSE(t.RSFilter("nothing", true));
    t.RowReset();   // ends the lock
    EXPECT_EQ(t.RSCount(), 3);

    // Declaring while open is refused.
    ASSERT_TRUE(t.RSDeclare(__FILE__, __LINE__));
    ASSERT_TRUE(t.RSOpen());
    ClearErrors();
    EXPECT_FALSE(t.RSDeclare(__FILE__, __LINE__));
    EXPECT_NE(Errors().find("test_items "), std::string::npos);
    t.RSClose();

    // A statement that cannot open names the declare place in the log, not to the user.
    ASSERT_TRUE(t.RSDeclare("somewhere.cpp", 77));
    t.SetWhereClause("no_such_column=1");
    ClearErrors();
    // The log goes to stderr, so the capture has to begin before the failing open and end right
    // after it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(t.RSOpen());
    std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(Errors().find("FileDeclare (Incident "), std::string::npos) << Errors();
    EXPECT_EQ(Errors().find("somewhere.cpp"), std::string::npos) << Errors();
    EXPECT_NE(logged.find(": FileDeclare - somewhere.cpp:77\n"), std::string::npos) << logged;
    // A failed open also uses up the declaration, so another attempt has to start with RSDeclare.
    EXPECT_FALSE(t.IsDeclared());
    EXPECT_FALSE(t.IsRSOpen());
}

TEST_F(Queries, RowLoadForUpdateReadsTheLatestRowAndHoldsItUntilTheEnd)
{
    // Run from a second session to probe the lock. NOWAIT makes the server refuse a held row at
    // once instead of waiting for it; Execute gives the error text, or an empty string when the
    // row was free.
    const std::string takeRow = "SELECT itm_qty FROM test_items WHERE itm_code='A1' FOR UPDATE NOWAIT";
    ItemTable plain, locked;
    ASSERT_TRUE(m_db->BeginWork());
    ASSERT_TRUE(plain.RowLoad("itm_code='A1'"));   // fixes the transaction's snapshot
    Sql("UPDATE test_items SET itm_qty=7 WHERE itm_code='A1'");   // another session commits a change
    // An ordinary read inside the transaction repeats the snapshot's 2.00000, while the locking
    // read returns the committed 7.00000. A new quantity computed from the ordinary read would
    // silently undo the other session's change.
    ASSERT_TRUE(plain.RowLoad("itm_code='A1'"));
    EXPECT_STREQ(plain.GetStr("itm_qty"), "2.00000");
    ASSERT_TRUE(locked.RowLoadForUpdate("itm_code='A1'")) << Errors();
    EXPECT_STREQ(locked.GetStr("itm_qty"), "7.00000");
    EXPECT_NE(m_testDb.Execute(takeRow), "");   // held by this transaction
    ASSERT_TRUE(m_db->CommitWork());
    EXPECT_EQ(m_testDb.Execute(takeRow), "");

    ASSERT_TRUE(m_db->BeginWork());
    ASSERT_TRUE(locked.RowLoadForUpdate(locked.GetCurrentRFI())) << Errors();
    EXPECT_NE(m_testDb.Execute(takeRow), "");
    ASSERT_TRUE(m_db->RollbackWork());
    ASSERT_TRUE(plain.RowLoad("itm_code='A1'"));   // an ordinary read locks nothing
    EXPECT_EQ(m_db->queries.back().find("FOR UPDATE"), std::string::npos);
    EXPECT_EQ(m_testDb.Execute(takeRow), "");

    ClearErrors();
    // Unlike RowLoad(0), which falls back on the id kept in the session, the locking load takes 0
    // as an error. It also clears the row loaded before, so nothing old can be edited by mistake.
    EXPECT_FALSE(locked.RowLoadForUpdate(0UL));   // never the session's remembered row
    EXPECT_FALSE(locked.IsRowLoaded());
    EXPECT_NE(Errors(), "");
}

TEST_F(Queries, RSOpenForUpdateReadsTheLatestRowsAndHoldsThemUntilTheEnd)
{
    const std::string takeB2 = "SELECT itm_qty FROM test_items WHERE itm_code='B2' FOR UPDATE NOWAIT";
    ItemTable plain, locked;
    ASSERT_TRUE(m_db->BeginWork());
    // The snapshot covers the whole database, not just the row read, so reading C3 is enough to
    // hide the later change of B2 from ordinary reads.
    ASSERT_TRUE(plain.RowLoad("itm_code='C3'"));   // fixes the transaction's snapshot
    Sql("UPDATE test_items SET itm_qty=7 WHERE itm_code='B2'");   // another session commits a change
    ASSERT_TRUE(locked.RSDeclare(__FILE__, __LINE__));
    locked.SetWhereClause("itm_doc=10");
    locked.SetOrderBy("itm_code DESC");
    ASSERT_TRUE(locked.RSOpenForUpdate()) << Errors();
    std::vector<std::string> rows;
    while (locked.RSFetch())
        rows.push_back(std::string(locked.GetStr("itm_code")) + "=" + locked.GetStr("itm_qty"));
    locked.RSClose();
    EXPECT_EQ(rows, (std::vector<std::string>{"B2=7.00000", "A1=2.00000"}));
    // The set is already closed here, yet the row is still held: the locks belong to the
    // transaction, and only its end releases them.
    EXPECT_NE(m_testDb.Execute(takeB2), "");   // held by this transaction
    ASSERT_TRUE(m_db->CommitWork());
    EXPECT_EQ(m_testDb.Execute(takeB2), "");

    ASSERT_TRUE(plain.RSDeclare(__FILE__, __LINE__));   // the next open reads without locking again
    ASSERT_TRUE(plain.RSOpen());
    EXPECT_EQ(Names(plain).size(), 3u);
    EXPECT_EQ(m_db->queries.back().find("FOR UPDATE"), std::string::npos);
}

TEST_F(Queries, FetchHookSkipsAndStops)
{
    ItemTable skipAll;
    // An answer of 2 passes over the row and goes on to the next. As it is given for each row, a
    // single RSFetch runs through all three and ends at EOF.
    skipAll.fetchAnswer = 2;
    ASSERT_TRUE(skipAll.RSDeclare(__FILE__, __LINE__));
    ASSERT_TRUE(skipAll.RSOpen());
    EXPECT_FALSE(skipAll.RSFetch());
    EXPECT_TRUE(skipAll.IsEOF());
    skipAll.RSClose();

    ItemTable stop;
    // An answer of 0 ends the fetch at the first row. RSFetch returns false as it does at the end
    // of the rows, but the set stays open and the refused row does not become the current one.
    stop.fetchAnswer = 0;
    ASSERT_TRUE(stop.RSDeclare(__FILE__, __LINE__));
    ASSERT_TRUE(stop.RSOpen());
    EXPECT_FALSE(stop.RSFetch());
    EXPECT_EQ(stop.GetCurrentRFI(), 0u);
    EXPECT_TRUE(stop.IsRSOpen());   // the caller closes
    stop.RSClose();
}

TEST_F(Queries, RowLoadFromTheSessionAndWithoutDeclaration)
{
    ItemTable t;
    ClearErrors();
    EXPECT_FALSE(t.RowLoad(0));   // no id in the session: cleared, no message
    EXPECT_EQ(Errors(), "");
    EXPECT_FALSE(t.IsRowLoaded());

    ItemTable apple;
    ASSERT_TRUE(apple.RowLoad("itm_code='A1'"));
    // Stores the id in the session under "itm:rfi", from where RowLoad(0) takes it. The same call
    // failed above while the session held none.
    t.SetFilterRFI(apple.GetCurrentRFI());
    EXPECT_EQ(Session.GetN("itm:rfi"), apple.GetCurrentRFI());
    ASSERT_TRUE(t.RowLoad(0));
    EXPECT_STREQ(t.GetStr("itm_code"), "A1");

    EXPECT_FALSE(t.RowLoad("caller.cpp", 12u));   // nothing declared (the message is only logged)
    // This form of RowLoad takes its conditions from the declared set, and the caller neither
    // opens nor closes it. The filter must be set between the declaration and the load.
    ASSERT_TRUE(t.RSDeclare(__FILE__, __LINE__));
    t.SetFilter("itm_code", "B2");
    ASSERT_TRUE(t.RowLoad("caller.cpp", 13u));
    EXPECT_STREQ(t.GetStr("itm_name"), "Banana");
}

TEST_F(Queries, RecentModeListsTheUsersRowsNewestFirst)
{
    Sql("CREATE TABLE sys_rels (rel_rfi INT AUTO_INCREMENT PRIMARY KEY, rel_usr INT, rel_tab CHAR(20), "
        "rel_obj INT, rel_dt DATETIME, rel_sid INT, rel_value CHAR(40))");
    CQuorinUser::m_nUserRFI = 7;
    ItemTable t;
    // No RSDeclare is needed before this call. While the user has no remembered rows it falls back
    // to the plain list, limited to 100 rows.
    ASSERT_TRUE(t.RSOpenRecent());
    EXPECT_EQ(Names(t).size(), 3u);
    const std::string& plain = m_db->queries.back();
    EXPECT_EQ(plain.substr(plain.size() - 20), "WHERE 1=1  LIMIT 100") << plain;

    ItemTable a, c;
    ASSERT_TRUE(a.RowLoad("itm_code='A1'"));
    ASSERT_TRUE(c.RowLoad("itm_code='C3'"));
    // Cherry's entry is a year newer than Apple's, so it comes first. The newest entry belongs to
    // user 8; were it not left out, Apple would lead the list and appear twice.
    std::string rows = "INSERT INTO sys_rels (rel_usr, rel_tab, rel_obj, rel_dt) VALUES ";
    rows += "(7, 'test_items', " + std::to_string(a.GetCurrentRFI()) + ", '2020-01-01 10:00:00'), ";
    rows += "(7, 'test_items', " + std::to_string(c.GetCurrentRFI()) + ", '2021-01-01 10:00:00'), ";
    rows += "(8, 'test_items', " + std::to_string(a.GetCurrentRFI()) + ", '2022-01-01 10:00:00')";
    Sql(rows);
    ASSERT_TRUE(t.RSOpenRecent());
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Cherry", "Apple"}));
    const std::string& recent = m_db->queries.back();
    EXPECT_NE(recent.find(", rel_rfi FROM test_items, sys_rels  WHERE 1=1 AND rel_usr=7 AND "
                          "rel_tab='test_items' AND rfi=rel_obj ORDER BY rel_dt DESC, rel_rfi DESC"),
              std::string::npos) << recent;
    // Closing ends recent mode.
    ASSERT_TRUE(t.RSDeclare(__FILE__, __LINE__));
    ASSERT_TRUE(t.RSOpen());
    EXPECT_EQ(Names(t).size(), 3u);
}

TEST_F(Queries, ChooseModeFiltersOnTheRememberedDropDownValue)
{
    ItemTable t;
    t.SetDispFlag("itm_kind", dfChooseFilter, 0);
    t.SetMode(modeChoose, true);
    EXPECT_EQ(Session.GetN("itm:mode"), 101u);
    // The remembered value is kept under the column's own name. Declaring in choose mode turns it
    // into a filter, which leaves only Banana, the one row of kind B.
    Session.Set("itm_kind", "B");
    ASSERT_TRUE(t.RSDeclare(__FILE__, __LINE__));
    ASSERT_TRUE(t.RSOpen());
    EXPECT_EQ(Names(t), std::vector<std::string>{"Banana"});

    t.Set("itm_kind", "A");   // a value the column holds is remembered for the next list
    // The declaration works in both directions: a value already in the column replaces the "B" in
    // the session and becomes an exact filter. The value must therefore be set before declaring.
    ASSERT_TRUE(t.RSDeclare(__FILE__, __LINE__));
    EXPECT_STREQ(Session.Get("itm_kind"), "A");
    EXPECT_EQ(t.GetCol("itm_kind")->FilterMode(), CCol::filterExact);
    t.RSClose();
}

TEST_F(Queries, AnIdleTableDestroyedInsideAnotherLoopDoesNotEndIt)
{
    ItemTable outer;
    ASSERT_TRUE(outer.RSDeclare(__FILE__, __LINE__));
    outer.SetOrderBy("itm_code");
    ASSERT_TRUE(outer.RSOpen());
    std::vector<std::string> seen;
    // Each pass destroys two other tables on the same connection, one never opened and one whose
    // load was refused. If either closed the connection's open set, the loop would end after A1
    // instead of reaching C3.
    while (outer.RSFetch()) {
        seen.push_back(outer.GetStr("itm_code"));
        {
            ItemTable idle;   // shares the program's connection, never opened
        }
        ItemTable busy;
        EXPECT_FALSE(busy.RowLoad("itm_code='B2'"));   // refused: the connection is in use
    }
    outer.RSClose();
    EXPECT_EQ(seen, (std::vector<std::string>{"A1", "B2", "C3"}));
}

}  // namespace
