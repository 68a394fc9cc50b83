// Table creation and alteration from the column declarations, on the real server.
#include "table_fixture.h"
#include "table_engine.h"

using table_test::ItemTable;
using table_test::TableTest;

namespace {

// The example table "t" of the creation and alteration texts; `version` picks the declaration.
class ExampleTable : public table_test::SchemaHookedTable {
public:
    // The last argument of AddCol assigns index groups: a_doc and a_line both carry 3 and so share
    // one index, named after the first of them. The columns must be declared in the order the
    // index needs, here a_doc before a_line.
    explicit ExampleTable(int version, const char* table = "t") : m_table(table)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        if (version == 1) {
            AddCol(0, 0, "a_name", ftText, fdtChar, 40);
            AddCol(0, 0, "dt_created", ftLabel, fdtDateTime, 0);
        } else if (version == 2) {   // indexes: one unique, one over two columns
            AddCol(0, 0, "a_code", ftText, fdtChar, 10, nullptr, nullptr, nullptr, nullptr, 0x1002);
            AddCol(0, 0, "a_doc", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
            AddCol(0, 0, "a_line", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
        } else if (version == 3) {   // the altered class
            AddCol(0, 0, "a_name", ftText, fdtChar, 40);
            AddCol(0, 0, "a_new", ftInteger, fdtLong, 0);
            // A lookup column, filled from elsewhere and not stored. The schema check must neither
            // create it in the table nor touch a stored column that happens to have its name.
            AddCol(0, 0x71001, "Xa_look", ftText, fdtChar, 30);
            AddCol(0, 0, "a_num", ftInteger, fdtLong, 0);
        } else if (version == 4) {   // group 3 before any group 2
            AddCol(0, 0, "a_doc", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
        }
    }
    const char* ID() override { return "a"; }
    const char* TableName() override { return m_table.c_str(); }
    // Beside the groups: an index of the table's purpose, and on demand one over a missing column.
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override
    {
        // Only version 2 declares a_line; for the others the index would name a column that is not
        // there and creation would fail.
        if (GetCol("a_line"))
            indexes.push_back(NamedIndex("pair", "a_line, a_code"));
        if (badIndex)
            indexes.push_back(NamedIndex("bad", "a_none"));
    }
    // Set it before checking the table or adding indexes. It asks for an index over a_none, a
    // column no version declares, to bring about a failure on the server.
    bool badIndex = false;
    // A table with a name column starts with a seed row.
    bool OnCreateTable() override
    {
        // The base hook goes first, and its refusal is passed on before a seed row is stored.
        // Versions without a_name have nothing to seed and succeed right away.
        if (!SchemaHookedTable::OnCreateTable())
            return false;
        if (!GetCol("a_name"))
            return true;
        if (!RowAdd())
            return false;
        Set("a_name", "seed");
        return RowSave();
    }

    // A copy of the name, because TableName() hands out a pointer into it that has to stay valid
    // as long as the table object lives.
    std::string m_table;
};

class Schema : public TableTest {};

TEST(SchemaEngine, VersionsCompareAsNumbers)
{
    // Compared as text, "10.1.2" would sort before "5.1.73" and get the old TYPE clause, which
    // newer servers reject. Anything after the numbers, such as "-MariaDB-0+deb12u1", must not
    // disturb the comparison.
    EXPECT_STREQ(EngineClauseForVersion("5.1.73"), " TYPE=InnoDB");
    EXPECT_STREQ(EngineClauseForVersion("4.1"), " TYPE=InnoDB");
    EXPECT_STREQ(EngineClauseForVersion("5.5.1"), " ENGINE=InnoDB");
    EXPECT_STREQ(EngineClauseForVersion("10.1.2"), " ENGINE=InnoDB");
    EXPECT_STREQ(EngineClauseForVersion("10.11.19-MariaDB-0+deb12u1"), " ENGINE=InnoDB");
}

TEST_F(Schema, CreatesTheExampleTableWithItsSeedRows)
{
    ExampleTable t(1);
    ASSERT_TRUE(t.CheckSQLTable()) << Errors();
    std::vector<std::string> created = m_db->Taken("CREATE");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0],
              "CREATE TABLE t (rfi INT AUTO_INCREMENT NOT NULL PRIMARY KEY, a_name CHAR(40), dt_created DATETIME) "
              "ENGINE=InnoDB");
    EXPECT_EQ(t.hooks, std::vector<std::string>{"OnCreateTable"});
    // The seed row went through RowSave, so it carries a creation stamp too; the 1 is the result
    // of IS NOT NULL.
    EXPECT_EQ(Row("SELECT a_name, dt_created IS NOT NULL FROM t"), "seed|1");

    // A second check finds the table in agreement: no statement, no hook.
    m_db->Taken();
    ExampleTable again(1);
    ASSERT_TRUE(again.CheckSQLTable()) << Errors();
    for (const std::string& statement : m_db->Taken())
        EXPECT_EQ(statement.rfind("SELECT 1 FROM t", 0), 0u) << statement;   // the existence test only
    EXPECT_TRUE(again.hooks.empty());
}

TEST_F(Schema, CreatesIndexesPerGroup)
{
    ExampleTable t(2);
    ASSERT_TRUE(t.CheckSQLTable()) << Errors();
    // The order is fixed: the table first, then the index groups by number, then the indexes from
    // OnDeclareIndexes. Their column list is used as written, which is why only the last one has a
    // blank after the comma.
    EXPECT_EQ(m_db->Taken("CREATE "), (std::vector<std::string>{
        "CREATE TABLE t (rfi INT AUTO_INCREMENT NOT NULL PRIMARY KEY, a_code CHAR(10), a_doc INT, a_line INT) "
        "ENGINE=InnoDB",
        "CREATE UNIQUE INDEX ix_t_a_code ON t(a_code)",
        "CREATE INDEX ix_t_a_doc ON t(a_doc,a_line)",
        "CREATE INDEX ix_t_pair ON t(a_line, a_code)"}));

    ItemTable items;
    ASSERT_TRUE(items.CheckSQLTable()) << Errors();
    // The server reports types in its own form, for example int(11) for a column declared INT, so
    // single parts are searched for instead of comparing the whole text.
    std::string show = Row("SHOW CREATE TABLE test_items");
    for (const char* part : {"`itm_code` char(12)", "`itm_doc` int(11)", "`itm_line` smallint(6)",
                             "`itm_price` decimal(16,5)", "`itm_rate` decimal(16,6)", "`itm_pct` decimal(12,3)",
                             "`itm_date` date", "`itm_big` bigint(20)", "`itm_notes` blob", "`dt_modified` datetime",
                             "PRIMARY KEY (`rfi`)", "UNIQUE KEY `ix_test_items_itm_code` (`itm_code`)",
                             "KEY `ix_test_items_itm_doc` (`itm_doc`,`itm_line`)", "ENGINE=InnoDB"})
        EXPECT_NE(show.find(part), std::string::npos) << part << "\n" << show;
    EXPECT_EQ(show.find("Xitm_kind"), std::string::npos) << show;
}

TEST_F(Schema, IndexesOfAPrefixedTableAreNamedAfterTheTable)
{
    // An index name cannot contain the database prefix, so only the part after the dot goes into
    // it, while ON keeps the full name. Otherwise the index would be looked for in the wrong
    // place.
    std::string qualified = m_testDb.Name() + ".t";
    ExampleTable t(2, qualified.c_str());
    ASSERT_TRUE(t.CheckSQLTable()) << Errors();
    std::vector<std::string> indexes = m_db->Taken("CREATE UNIQUE");
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(indexes[0], "CREATE UNIQUE INDEX ix_t_a_code ON " + qualified + "(a_code)");
}

TEST_F(Schema, RefusedCreationsLeaveNoTable)
{
    // Index group 3 without a group 2 is found before anything is sent, so there is no table to
    // remove.
    ExampleTable outOfOrder(4);
    ClearErrors();
    EXPECT_FALSE(outOfOrder.CheckSQLTable());
    EXPECT_NE(Errors().find("t:CheckSQLTable Index#1"), std::string::npos) << Errors();
    EXPECT_TRUE(m_db->Taken("CREATE").empty());

    ExampleTable refused(1);
    // Here the refusal comes from the hook, which runs when the table already exists. The check
    // therefore has to drop it again; a table left behind would pass for a finished one next time.
    refused.createAnswer = false;
    ClearErrors();
    EXPECT_FALSE(refused.CheckSQLTable());
    EXPECT_NE(Errors().find("t:OnCreateTable"), std::string::npos) << Errors();
    EXPECT_EQ(m_db->Taken("DROP"), std::vector<std::string>{"DROP TABLE t"});
    EXPECT_EQ(Row("SHOW TABLES LIKE 't'"), "<no row>");

    // The table and its good indexes are made before the bad one fails. They have to go as well,
    // so a failed creation leaves nothing half done.
    ExampleTable badIndex(2);
    badIndex.badIndex = true;
    ClearErrors();
    EXPECT_FALSE(badIndex.CheckSQLTable());
    EXPECT_EQ(Row("SHOW TABLES LIKE 't'"), "<no row>");
}

// A table made before some of its indexes were declared gets those it lacks, and only those: an
// index is there by its name or by its columns under another name.
TEST_F(Schema, AddsOnlyTheIndexesATableLacks)
{
    // A table that does not exist is no error here, and it is not created either; that is left to
    // CheckSQLTable.
    ExampleTable absent(2);
    ASSERT_TRUE(absent.AddMissingIndexes()) << Errors();
    EXPECT_TRUE(m_db->Taken("CREATE").empty());

    Sql("CREATE TABLE t (rfi INT AUTO_INCREMENT PRIMARY KEY, a_code CHAR(10), a_doc INT, a_line INT)");
    // old_code covers a_code under another name, and ix_t_pair has the expected name although it
    // lacks a_code. Either counts as present, so only the index over a_doc and a_line is left to
    // make.
    Sql("CREATE UNIQUE INDEX old_code ON t (a_code)");
    Sql("CREATE INDEX ix_t_pair ON t (a_line)");
    ExampleTable t(2);
    ASSERT_TRUE(t.AddMissingIndexes()) << Errors();
    EXPECT_EQ(m_db->Taken("CREATE"), std::vector<std::string>{"CREATE INDEX IF NOT EXISTS ix_t_a_doc ON t(a_doc,a_line)"});
    ASSERT_TRUE(t.AddMissingIndexes()) << Errors();
    EXPECT_TRUE(m_db->Taken("CREATE").empty());

    // One that cannot be made is reported; the others are still made.
    Sql("DROP INDEX ix_t_a_doc ON t");
    t.badIndex = true;
    ClearErrors();
    EXPECT_FALSE(t.AddMissingIndexes());
    EXPECT_NE(Errors().find("t: index ix_t_bad"), std::string::npos) << Errors();
    EXPECT_NE(Row("SHOW CREATE TABLE t").find("KEY `ix_t_a_doc` (`a_doc`,`a_line`)"), std::string::npos);
}

TEST_F(Schema, AltersDropThenAddThenModify)
{
    // Each column is a case of its own: a_name is too short and is widened, a_old is no longer
    // declared and is dropped, and a_new is missing and is added. a_num is CHAR where the class
    // declares a number, a change of kind that is left alone.
    Sql("CREATE TABLE t (rfi INT AUTO_INCREMENT PRIMARY KEY, a_name CHAR(30), a_old INT, Xa_look CHAR(5), "
        "a_num CHAR(8))");
    Sql("INSERT INTO t (a_name, a_num) VALUES ('abcdefghijklmnopqrstuvwxyz', '12')");
    ExampleTable t(3);
    ASSERT_TRUE(t.CheckSQLTable()) << Errors();
    EXPECT_EQ(m_db->Taken("ALTER"), (std::vector<std::string>{
        "ALTER TABLE t DROP a_old", "ALTER TABLE t ADD a_new INT", "ALTER TABLE t MODIFY a_name CHAR(40)"}));
    EXPECT_EQ(t.hooks, (std::vector<std::string>{"OnModifyTable -a_old +a_new", "DoAfterCheckSQLTable(true)"}));
    // The lookup's namesake is kept, and a column of another kind is not corrected.
    EXPECT_EQ(Row("SELECT a_name, a_new, Xa_look, a_num FROM t"), "abcdefghijklmnopqrstuvwxyz|NULL|NULL|12");
}

TEST_F(Schema, NarrowingAndFailedAlterations)
{
    Sql("CREATE TABLE t (rfi INT AUTO_INCREMENT PRIMARY KEY, a_name CHAR(60), a_new INT, a_num INT)");
    Sql("INSERT INTO t (a_name) VALUES ('abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz')");
    ExampleTable t(3);
    ASSERT_TRUE(t.CheckSQLTable()) << Errors();   // narrowing cuts longer values (not strict)
    EXPECT_EQ(m_db->Taken("ALTER"), std::vector<std::string>{"ALTER TABLE t MODIFY a_name CHAR(40)"});
    // The 52 letters are cut to the declared 40: one whole alphabet of 26 and the first 14 letters
    // of the next.
    EXPECT_EQ(Row("SELECT a_name FROM t"), "abcdefghijklmnopqrstuvwxyzabcdefghijklmn");

    // A failing statement is reported with its text and the after-hook hears of it.
    Sql("ALTER TABLE t DROP a_new");
    // A view answers the existence test like a table, but ALTER TABLE cannot add a column to it.
    // a_new was dropped from t first, so the view lacks it and the check has something to add.
    Sql("CREATE VIEW v AS SELECT * FROM t");
    ExampleTable view(3, "v");
    ClearErrors();
    EXPECT_FALSE(view.CheckSQLTable());
    EXPECT_NE(Errors().find("v:CheckSQLTable: ALTER TABLE v ADD a_new INT"), std::string::npos) << Errors();
    // OnModifyTable is not among the hooks, so it is called only for alterations that succeeded,
    // while the after-hook is told of the failure.
    EXPECT_EQ(view.hooks, std::vector<std::string>{"DoAfterCheckSQLTable(false)"});
}

}  // namespace
