// Multi-row inserts and updates on the real server: every row stored as RowSave would store it, the ids
// in the rows' order, in one statement until the batch outgrows the statement size, and refusals that
// store nothing.
#include "table_fixture.h"

#include "rowbatch.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using table_test::ItemTable;
using table_test::TableTest;

namespace {

class RowBatch : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        ASSERT_TRUE(ItemTable().CheckSQLTable()) << Errors();
    }
    // A statement counter of the program's connection (Com_insert, Com_update).
    long Counter(const char* name)
    {
        long count = -1;
        if (m_db->Open("SHOW SESSION STATUS LIKE '%s'", name) && m_db->Fetch())
            count = std::atol(m_db->GetColValue(2));
        m_db->Close();
        return count;
    }
    std::string Item(unsigned long id)
    {
        return Row("SELECT CONCAT_WS(',', itm_code, itm_name, IFNULL(itm_date, '-'), itm_doc, dt_created IS NOT NULL) "
                   "FROM test_items WHERE rfi=" + std::to_string(id));
    }
};

TEST_F(RowBatch, RowsAreInsertedInOneStatementWithTheirIdsInOrder)
{
    struct Case {
        long id;            // 0: the server numbers the row
        const char* code;
        const char* name;
        const char* date;   // "": the row leaves the column out
    };
    const Case cases[] = {
        {0, "A", "Apple", "2024-02-29"},
        {900, "B", "Bob's", ""},   // an explicit id, a quote, no date
        {0, "C", "Cherry", ""},
        {0, "D", "Date", "2025-12-31"},
    };
    ItemTable table;
    CRowInserts batch(table);
    for (const Case& c : cases) {
        ASSERT_TRUE(table.RowAdd());
        if (c.id != 0)
            table.Set("rfi", c.id);
        table.Set("itm_code", c.code);
        table.Set("itm_name", c.name);
        table.Set("itm_date", c.date);
        table.Set("itm_doc", 7);
        ASSERT_TRUE(batch.Add()) << Errors();
    }
    EXPECT_EQ(Row("SELECT COUNT(*) FROM test_items"), "0");   // nothing before Store
    const long inserts = Counter("Com_insert");
    std::vector<unsigned long> ids;
    ASSERT_TRUE(batch.Store(&ids)) << Errors();
    EXPECT_EQ(Counter("Com_insert") - inserts, 1);
    EXPECT_EQ(batch.Size(), 0u);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[1], 900u);
    EXPECT_LT(ids[0], ids[2]);
    EXPECT_LT(ids[2], ids[3]);
    for (size_t i = 0; i < ids.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(Item(ids[i]), std::string(c.code) + "," + c.name + "," + (*c.date ? c.date : "-") + ",7,1") << c.code;
    }
    // The hooks RowSave runs after its statement, once a row; the table holds the last row's id.
    EXPECT_EQ(std::count(table.hooks.begin(), table.hooks.end(), "OnRowFinish(true)"), 4);
    EXPECT_EQ(table.GetCurrentRFI(), ids[3]);
    EXPECT_FALSE(table.RowAdding());

    // An empty batch writes nothing.
    EXPECT_TRUE(batch.Store(&ids));
    EXPECT_EQ(Counter("Com_insert") - inserts, 1);
}

// A batch larger than a statement may grow is split; the rows keep their order across statements.
TEST_F(RowBatch, ALargeBatchIsSplitAndKeepsItsOrder)
{
    const std::string notes(1900, 'n');
    const int rows = static_cast<int>(kRowBatchBytes / notes.size()) + 50;
    ItemTable table;
    CRowInserts batch(table);
    for (int i = 0; i < rows; ++i) {
        ASSERT_TRUE(table.RowAdd());
        table.Set("itm_code", std::to_string(i).c_str());
        table.Set("itm_notes", notes.c_str());
        ASSERT_TRUE(batch.Add()) << Errors();
    }
    const long inserts = Counter("Com_insert");
    std::vector<unsigned long> ids;
    ASSERT_TRUE(batch.Store(&ids)) << Errors();
    EXPECT_EQ(Counter("Com_insert") - inserts, 2);
    ASSERT_EQ(ids.size(), static_cast<size_t>(rows));
    EXPECT_EQ(Row("SELECT COUNT(*) FROM test_items"), std::to_string(rows));
    for (int i : {0, rows / 2, rows - 1})
        EXPECT_EQ(Row("SELECT itm_code FROM test_items WHERE rfi=" + std::to_string(ids[static_cast<size_t>(i)])),
                  std::to_string(i));
}

// A row the server refuses fails the whole statement: false, the reason listed, no ids, and every
// row's finish hook told it was not saved.
TEST_F(RowBatch, ARefusedRowFailsTheStore)
{
    ItemTable table;
    CRowInserts batch(table);
    for (const char* code : {"X", "Y", "X"}) {   // itm_code is unique
        ASSERT_TRUE(table.RowAdd());
        table.Set("itm_code", code);
        ASSERT_TRUE(batch.Add()) << Errors();
    }
    std::vector<unsigned long> ids;
    ClearErrors();
    EXPECT_FALSE(batch.Store(&ids));
    EXPECT_NE(Errors(), "");
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(Row("SELECT COUNT(*) FROM test_items"), "0");
    EXPECT_EQ(std::count(table.hooks.begin(), table.hooks.end(), "OnRowFinish(false)"), 3);

    // Nothing pending is nothing to join.
    ClearErrors();
    EXPECT_FALSE(batch.Add());
    EXPECT_NE(Errors().find("_sSaved_nothing"), std::string::npos) << Errors();
}

// Changes of several rows, each its own columns, in one UPDATE; a row changed twice keeps the later
// text; rows not named keep theirs.
TEST_F(RowBatch, RowChangesAreWrittenInOneStatement)
{
    Sql("INSERT INTO test_items (rfi, itm_code, itm_name, itm_doc) VALUES (1, 'A', 'Apple', 1), (2, 'B', 'Banana', 2), "
        "(3, 'C', 'Cherry', 3)");
    CRowUpdates batch("test_items");
    batch.Add(1, {{"itm_name", "'Apricot'"}});
    batch.Add(3, {{"itm_doc", "30"}, {"itm_name", "'Cranberry'"}});
    batch.Add(1, {{"itm_doc", "10"}, {"itm_name", "'Avocado''s'"}});
    batch.Add(2, {});   // no change: not written
    EXPECT_EQ(batch.Size(), 2u);
    const long updates = Counter("Com_update");
    ASSERT_TRUE(batch.Store(*m_db)) << Errors();
    EXPECT_EQ(Counter("Com_update") - updates, 1);
    EXPECT_EQ(Row("SELECT GROUP_CONCAT(CONCAT_WS(' ', itm_name, itm_doc) ORDER BY rfi SEPARATOR '|') FROM test_items"),
              "Avocado's 10|Banana 2|Cranberry 30");

    // A name that is not a plain SQL name is refused before anything is sent.
    CRowUpdates bad("test_items");
    bad.Add(1, {{"itm_name=1, itm_doc", "5"}});
    ClearErrors();
    EXPECT_FALSE(bad.Store(*m_db));
    EXPECT_EQ(Counter("Com_update") - updates, 1);
    EXPECT_EQ(Row("SELECT itm_doc FROM test_items WHERE rfi=1"), "10");
}

}  // namespace
