// The database object against the private MariaDB server: statements, errors, escaping, result
// sets, bindings and transactions.
#include "datetime.h"
#include "db_test_support.h"
#include "dbcolumns.h"
#include "dbtraffic.h"
#include "decimal.h"
#include "options.h"
#include "shortread.h"
#include "utilities.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Runs CMyDB and the helpers built on it against a real server, with a fresh table t for each
// test. Statements are formatted printf-style, run on a connection that the objects of the process
// normally share, and report failures in three places: the object's codes, the user's error list
// and the sys_log table. Free functions such as SelectString use the object registered with
// SetDatabase, so tests that need it to see a transaction register theirs first. A result set goes
// through Open, Fetch and Close, and blocks its object for other statements until Close.
class Database : public CompanyDatabaseTest {
protected:
    // The base fixture has to be ready before the object is created and used. A failed ASSERT here
    // makes GoogleTest skip the test body, so no test runs without its table.
    void SetUp() override {
        CompanyDatabaseTest::SetUp();
        db = std::make_unique<CMyDB>();
        ASSERT_TRUE(db->Execute("CREATE TABLE t (rfi INT AUTO_INCREMENT PRIMARY KEY, code CHAR(10) UNIQUE, "
                                "txt BLOB, n INT, d DATE, amount DECIMAL(16,5)) ENGINE=InnoDB"))
            << AllErrors();
    }

    // Unregisters first, because some tests register db itself; destroying it before that would
    // leave the registered pointer dangling.
    void TearDown() override {
        SetDatabase(nullptr);
        db.reset();
        CompanyDatabaseTest::TearDown();
    }

    // A failed query gives an empty text, which becomes -1: it can't pass for a count of 0, and
    // stol does not throw. The condition goes in as an argument, so percent signs in it are not
    // read as format codes.
    long Count(const char* where) {
        std::string count = SelectString("SELECT COUNT(*) FROM t WHERE %s", where);
        return std::stol(count.empty() ? "-1" : count);
    }

    std::unique_ptr<CMyDB> db;
};

// The same failure is told differently to each reader: the user gets a mapped text with an
// incident number, sys_log the server's own text, and the log file the statement.
TEST_F(Database, DuplicateKeyIsADatabaseErrorWithTheMappedTextAndTheStatementIsLogged) {
    SetDiagnosticsMode(1);
    ASSERT_TRUE(db->Execute("INSERT INTO t (code) VALUES ('%s')", "dup"));
    // Drops whatever the setup reported, so that the highest severity read below belongs to the
    // refused insert.
    ClearErrors();
    EXPECT_FALSE(db->Execute("INSERT INTO t (code) VALUES ('%s')", "dup"));
    // The object keeps two codes: its own mapped one and the server's number, 1062 for a duplicate
    // key.
    EXPECT_EQ(db->ErrorCode(), -569);
    EXPECT_EQ(db->GetSQLErrorCode(), 1062);
    EXPECT_TRUE(db->Error());
    unsigned highest = 0;
    bool found = false;
    // Searching backwards from position 0 matches at the very start only, so the mapped text has
    // to open the message.
    for (const std::string& e : Errors(&highest)) found |= e.rfind("Duplicated ID (Incident ", 0) == 0;
    EXPECT_TRUE(found) << AllErrors();
    EXPECT_FALSE(AnyErrorContains("Duplicate entry")) << "the server's text is for the event log only";
    EXPECT_EQ(highest, 8u);
    // The text passes through two layers: the format step turns %% into the LIKE wildcard %, and
    // SQL reads each doubled quote inside the literal as one.
    EXPECT_STREQ(SelectString("SELECT COUNT(*) FROM sys_log WHERE log_info LIKE '%%Duplicated ID - "
                              "Duplicate entry ''dup''%% (1062) [dbmysql:%%'"),
                 "1");
    std::string log = LogText();
    // TR0 stands before a statement outside a transaction; the test for mode 4 finds TR1 inside
    // one.
    EXPECT_NE(log.find("TR0: INSERT INTO t (code) VALUES ('dup')"), std::string::npos) << log;
    EXPECT_NE(log.find("db: 1062 - INSERT INTO t (code) VALUES ('dup')"), std::string::npos) << log;
    EXPECT_EQ(Count("code='dup'"), 1);
}

TEST_F(Database, AMissingTableIsAWarningAndTableExistsStaysQuiet) {
    EXPECT_FALSE(db->TableExists("%s", "missing"));
    EXPECT_TRUE(db->TableExists("%s", "t"));
    EXPECT_TRUE(Errors().empty()) << AllErrors();
    // The probe for a missing table reports nothing, but reporting must still be on afterwards, as
    // the failed Open below shows.
    EXPECT_TRUE(db->ErrorChecking());
    EXPECT_FALSE(db->Open("SELECT * FROM missing"));
    // Positive, unlike the -569 of a duplicate key: this code counts as a warning, so Error()
    // stays false although Open failed. Code that tests Error() alone would miss it.
    EXPECT_EQ(db->ErrorCode(), 256);
    EXPECT_TRUE(db->Warning());
    EXPECT_FALSE(db->Error());
    EXPECT_TRUE(AnyErrorContains("Unexpected database response (Incident ")) << AllErrors();
    EXPECT_STRNE(SelectString("SELECT COUNT(*) FROM sys_log WHERE log_info LIKE '%%(1146)%%'"), "0");
}

TEST_F(Database, EscapedBytesComeBackIdentical) {
    const char raw[] = "q'uote d\"q back\\slash nul\0 cr\r lf\n ctrlz\x1a latin\xe7\xe3 utf8\xc3\xa7\xc3\xa3o";
    // The length is given because the bytes hold a zero in the middle, where a plain C string
    // would end; the subtraction drops the closing zero.
    const std::string value(raw, sizeof raw - 1);
    std::string escaped = db->EscapeSQLString(value);
    ASSERT_TRUE(db->Execute("INSERT INTO t (code, txt) VALUES ('bytes', '%s')", escaped.c_str())) << AllErrors();

    ASSERT_TRUE(db->Open("SELECT txt FROM t WHERE code='bytes'"));
    ASSERT_TRUE(db->Fetch());
    // A null target asks just for the length. The second call then copies into a buffer of that
    // size, which is how bytes with embedded zeros come back whole.
    unsigned long length = db->GetColData(1, nullptr);
    ASSERT_EQ(length, value.size());
    std::string back(length, '\0');
    db->GetColData(1, back.data());
    EXPECT_EQ(back, value);
    db->Close();

    CImageObject image;
    ASSERT_TRUE(db->Open("SELECT txt FROM t WHERE code='bytes'"));
    // The size is 0 because the image object provides its own storage. It adds a zero byte after
    // the data, so its length is one more than the column's.
    ASSERT_TRUE(db->Bind(1, 10, &image, 0, nullptr));
    ASSERT_TRUE(db->Fetch());
    ASSERT_EQ(image.Length(), value.size() + 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image.Data()), value.size()), value);
    EXPECT_EQ(image.Data()[value.size()], '\0');
    db->Close();

    // The same rules apply without a connection (nothing listens on 127.0.0.2).
    CMyDB unreachable;
    unreachable.SetDBHost("127.0.0.2");
    unreachable.SetDBUser("nobody");
    EXPECT_EQ(unreachable.EscapeSQLString(value), escaped);
}

// SelectSingleString works on the registered object and so reads inside its open transaction;
// another CMyDB does not see the row until the commit.
TEST_F(Database, TransactionsAreSeenByTheOneValueQueriesOnly) {
    CMyDB application;
    SetDatabase(&application);
    ASSERT_TRUE(application.BeginWork()) << AllErrors();
    // Transactions do not nest: a second BeginWork is refused, and the first one stays open and
    // usable.
    EXPECT_FALSE(application.BeginWork());
    EXPECT_TRUE(AnyErrorContains("Already on transaction")) << AllErrors();
    ASSERT_TRUE(application.Execute("INSERT INTO t (code) VALUES ('tx')"));

    // The old content shows whether the function wrote at all. When no row is found it returns
    // false and must leave the buffer alone, as checked after the rollback.
    char buffer[16] = "untouched";
    EXPECT_TRUE(SelectSingleString("SELECT code FROM t WHERE code='tx'", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "tx");
    CMyDB separate;
    EXPECT_FALSE(separate.ExistAny("t WHERE code='%s'", "tx"));

    EXPECT_TRUE(application.RollbackWork());
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    std::strcpy(buffer, "untouched");
    EXPECT_FALSE(SelectSingleString("SELECT code FROM t WHERE code='tx'", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "untouched");

    ASSERT_TRUE(application.BeginWork());
    ASSERT_TRUE(application.Execute("INSERT INTO t (code) VALUES ('kept')"));
    EXPECT_TRUE(application.CommitWork());
    EXPECT_TRUE(separate.ExistAny("t WHERE code='kept'"));

    ClearErrors();
    // A rollback without a transaction answers false but reports nothing, so cleanup code can call
    // it freely. A commit without one is reported, since the caller believed there was something
    // to save.
    EXPECT_FALSE(application.RollbackWork());
    EXPECT_TRUE(Errors().empty()) << AllErrors();
    EXPECT_FALSE(application.CommitWork());
    EXPECT_TRUE(AnyErrorContains("Not on transaction")) << AllErrors();
}

TEST_F(Database, DiagnosticsModeFourLogsOnlyTransactionStatements) {
    CMyDB application;
    SetDatabase(&application);
    SetDiagnosticsMode(4);
    // The SQL comment changes nothing for the server; it is a marker that can be searched for in
    // the log.
    ASSERT_TRUE(application.Execute("SELECT 2 /* h4 outside */"));
    ASSERT_TRUE(application.BeginWork());
    ASSERT_TRUE(application.Execute("SELECT 3 /* h4 inside */"));
    ASSERT_TRUE(application.RollbackWork());
    std::string log = LogText();
    EXPECT_NE(log.find(" - TR1: SELECT 3 /* h4 inside */\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("h4 outside"), std::string::npos) << log;
}

// Statements are built up to a size limit that differs from function to function: ExistAny already
// refuses 700 characters of argument, while Execute still runs 65000. A text past the limit is
// refused whole and not cut, since a shortened statement could do something else.
TEST_F(Database, OverlongStatementsAreRefusedAndNothingRuns) {
    const std::string big(70000, 'x');
    EXPECT_FALSE(db->Execute("INSERT INTO t (code, txt) VALUES ('long', '%s')", big.c_str()));
    unsigned highest = 0;
    Errors(&highest);
    EXPECT_EQ(highest, 2u);
    EXPECT_TRUE(AnyErrorContains("too long")) << AllErrors();
    // Nothing was inserted, which shows that no shortened form of the statement reached the
    // server.
    EXPECT_EQ(Count("code='long'"), 0);

    const std::string medium(30000, 'x');
    EXPECT_FALSE(db->Open("SELECT '%s'", medium.c_str()));
    EXPECT_FALSE(db->IsRowsetOpen());
    EXPECT_FALSE(db->TableExists("%s", std::string(1100, 't').c_str()));
    EXPECT_FALSE(db->ExistAny("t WHERE code='%s'", std::string(700, 'x').c_str()));
    EXPECT_FALSE(db->DeclareRS("SELECT '%s'", std::string(13000, 'x').c_str()));
    // SelectString can't report the refusal through its result: the empty text is also what a
    // query without rows gives.
    EXPECT_STREQ(SelectString("SELECT '%s'", std::string(9000, 'x').c_str()), "");
    COptions options;
    EXPECT_FALSE(FillOptions(options, "SELECT code, '%s' FROM t", std::string(4100, 'x').c_str()));
    // Just below the limits the statements run.
    EXPECT_TRUE(db->Execute("INSERT INTO t (code, txt) VALUES ('long', '%s')", std::string(65000, 'y').c_str()));
    // The 65000 bytes also fit the column, as a BLOB holds at most 65535.
    EXPECT_EQ(Count("code='long'"), 1);
}

// A server in strict mode refuses '' for a DATE column, so the session has to run in a mode that
// takes it. The test asks for no error and one row, and leaves open what the column then holds.
TEST_F(Database, TheEmptyDateLiteralIsStoredWithoutAnError) {
    CMyDateTime empty(0u);
    ASSERT_STREQ(empty.GetSQLDate(), "''");
    EXPECT_TRUE(db->Execute("INSERT INTO t (code, d) VALUES ('nodate', %s)", empty.GetSQLDate())) << AllErrors();
    EXPECT_TRUE(Errors().empty()) << AllErrors();
    EXPECT_EQ(Count("code='nodate'"), 1);
}

TEST_F(Database, LastSerialOnlyAfterASuccessfulInsert) {
    ASSERT_TRUE(db->Execute("INSERT INTO t (code) VALUES ('s1')"));
    ASSERT_TRUE(db->Execute("INSERT INTO t (code) VALUES ('s2')"));
    // The table is new, so its counter starts at 1 and the second insert gets 2.
    EXPECT_EQ(db->GetLastSerial(), 2);
    ASSERT_TRUE(db->Execute("UPDATE t SET n=1"));
    // The serial belongs to the last statement and not to the last insert: the UPDATE clears it,
    // and asking now gives -1 and an error. Read it before running anything else on the object.
    EXPECT_EQ(db->GetLastSerial(), -1);
    EXPECT_TRUE(AnyErrorContains("Serialized insertion failed")) << AllErrors();
}

TEST_F(Database, ASecondStatementWhileAResultSetIsOpenIsRefused) {
    ASSERT_TRUE(db->Execute("INSERT INTO t (code) VALUES ('r1'), ('r2'), ('r3')"));
    ASSERT_TRUE(db->Open("SELECT code FROM t ORDER BY code"));
    ASSERT_TRUE(db->Fetch());
    EXPECT_STREQ(db->GetColValue(1), "r1");
    EXPECT_FALSE(db->Open("SELECT 1"));
    EXPECT_TRUE(AnyErrorContains("Handle in use (dbmysql:")) << AllErrors();
    // Refused before it reaches the server; the count of 3 at the end proves that no row was
    // deleted.
    EXPECT_FALSE(db->ExecuteDirect("DELETE FROM t"));
    EXPECT_FALSE(db->ExistAny("t"));                       // a refused Open does not close the set
    ASSERT_TRUE(db->Fetch());
    EXPECT_STREQ(db->GetColValue(1), "r2");
    ASSERT_TRUE(db->Fetch());
    EXPECT_FALSE(db->Fetch());
    // Reading past the end can be repeated and keeps answering false, but it does not release the
    // object. A loop that ends this way still needs its Close.
    EXPECT_FALSE(db->Fetch());
    EXPECT_FALSE(db->Open("SELECT 1"));                    // still open until Close
    db->Close();
    ClearErrors();
    // After Close the same call is a mistake in the order of calls and is reported, whereas the
    // end of the rows was not.
    EXPECT_FALSE(db->Fetch());
    EXPECT_TRUE(AnyErrorContains("Rowset is void")) << AllErrors();
    EXPECT_EQ(Count("1=1"), 3);
}

TEST_F(Database, ColumnsOfTheCurrentRow) {
    ASSERT_TRUE(db->Execute("INSERT INTO t (code, n) VALUES ('c', NULL)"));
    EXPECT_EQ(db->GetColCount(), 0u);
    ASSERT_TRUE(db->Open("SELECT code, n AS number FROM t"));
    // Count and titles become known with the first row, not with Open, so code that prints a
    // heading must fetch first.
    EXPECT_EQ(db->GetColCount(), 0u);                      // no row fetched yet
    std::string title;
    EXPECT_FALSE(db->GetColTitle(1, title));
    ASSERT_TRUE(db->Fetch());
    EXPECT_EQ(db->GetColCount(), 2u);
    EXPECT_TRUE(db->GetColTitle(2, title));
    EXPECT_EQ(title, "number");
    EXPECT_FALSE(db->GetColTitle(3, title));
    EXPECT_STREQ(db->GetColValue(2), "");                  // NULL
    // Columns count from 1, so 0 and 3 lie outside. NULL and both of these give an empty text and
    // not a null pointer; the value alone does not tell them apart.
    EXPECT_STREQ(db->GetColValue(0), "");
    EXPECT_STREQ(db->GetColValue(3), "");
    EXPECT_EQ(db->GetColData(2, nullptr), 0u);
    std::string value;
    EXPECT_TRUE(db->GetCol(1, value));
    EXPECT_EQ(value, "c");
    db->Close();
}

TEST_F(Database, BoundColumnsAreRefilledAtEachFetch) {
    ASSERT_TRUE(db->Execute("INSERT INTO t (code, n, d, amount) VALUES ('abcdefg', NULL, '2014-01-31', 12.5)"));
    char text[5];
    // The numbers start off different from 0, so the zeros found after Fetch prove that a NULL
    // column was written into the targets and not skipped.
    long number = 99;
    short shortNumber = 7;
    bool isNull = true;
    CMyDateTime date(0u);
    CDecimal amount;
    char unused[8] = "keep";
    ASSERT_TRUE(db->Open("SELECT code, n, d, amount, n FROM t"));
    ASSERT_TRUE(db->Bind(1, 1, unused, sizeof unused, nullptr));
    ASSERT_TRUE(db->Bind(2, 1, unused, sizeof unused, nullptr));
    // Binding column 1 starts a new set and drops the binding of column 2 as well. The array named
    // unused must therefore still read "keep" after the fetch.
    ASSERT_TRUE(db->Bind(1, 1, text, sizeof text, nullptr));   // column 1 again: earlier bindings go
    // The second argument has to match the type of the target: 1 goes with a char array, 2 with
    // long, 6 with a date, 11 with short and 12 with a decimal. The address is kept until Fetch
    // writes there, so the variable must live as long as the set is read.
    ASSERT_TRUE(db->Bind(2, 2, &number, sizeof number, &isNull));
    ASSERT_TRUE(db->Bind(3, 6, &date, sizeof date, nullptr));
    ASSERT_TRUE(db->Bind(4, 12, &amount, sizeof amount, nullptr));
    ASSERT_TRUE(db->Bind(5, 11, &shortNumber, sizeof shortNumber, nullptr));
    // An unknown type, a null target and a size of 0 are turned down one by one, and the bindings
    // made before stay in force.
    EXPECT_FALSE(db->Bind(6, 17, unused, sizeof unused, nullptr));
    EXPECT_FALSE(db->Bind(6, 1, nullptr, 8, nullptr));
    EXPECT_FALSE(db->Bind(6, 1, unused, 0, nullptr));
    ASSERT_TRUE(db->Fetch());
    // Five bytes hold four characters and the closing zero, so "abcdefg" is cut and stays
    // terminated.
    EXPECT_STREQ(text, "abcd");
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(isNull);
    EXPECT_EQ(shortNumber, 0);
    EXPECT_STREQ(date.GetY4MD(), "2014-01-31");
    EXPECT_STREQ(amount.ToString(2), "12.50");
    EXPECT_STREQ(unused, "keep");
    db->Close();
}

TEST_F(Database, DeclaredStatementsRunLaterAndPercentSignsAreHarmless) {
    ASSERT_TRUE(db->Execute("INSERT INTO t (code) VALUES ('50%%')"));
    // Formatting makes '%%%' of this: two from the doubled signs and one from the argument. The
    // result is stored finished; formatting it again in OpenDeclaredRS would change the percent
    // signs.
    ASSERT_TRUE(db->DeclareRS("SELECT code FROM t WHERE code LIKE '%%%%%s'", "%"));
    ASSERT_TRUE(db->OpenDeclaredRS());
    ASSERT_TRUE(db->Fetch());
    EXPECT_STREQ(db->GetColValue(1), "50%");
    db->Close();
    // An empty statement is refused when it is declared, not later when it is opened.
    EXPECT_FALSE(db->DeclareRS("%s", ""));
}

TEST_F(Database, TableInfoDescribesTheColumns) {
    CTableInfo info;
    ASSERT_TRUE(db->GetTableInfo("t", info));
    ASSERT_EQ(info.GetColCount(), 6u);
    ColInfoStruct column;
    // Positions count from 0 here, so 1 is the second column, code, and 6 is one past the end.
    // GetColValue and Bind count from 1.
    ASSERT_TRUE(info.GetColInfo(1, column));
    EXPECT_STREQ(column.name, "code");
    EXPECT_STREQ(column.type, "char(10)");
    EXPECT_FALSE(info.GetColInfo(6, column));
    CTableInfo none;
    EXPECT_FALSE(db->GetTableInfo("missing", none));
    EXPECT_TRUE(AnyErrorContains("(Incident ")) << AllErrors();
    EXPECT_STRNE(SelectString("SELECT COUNT(*) FROM sys_log WHERE log_info LIKE '%%missing%%(1146)%%'"), "0");
}

TEST_F(Database, OneValueQueries) {
    ASSERT_TRUE(db->Execute("INSERT INTO t (code, n) VALUES ('a', 1), ('b', 2)"));
    StringArray row;
    // One row fills the array, column by column; the second row of the table is not read.
    EXPECT_TRUE(SelectStringArray(row, "SELECT code, n, '%s' FROM t ORDER BY code", "x"));
    EXPECT_EQ(row, (StringArray{"a", "1", "x"}));
    EXPECT_FALSE(SelectStringArray(row, "SELECT code FROM t WHERE 1=0"));
    EXPECT_STREQ(SelectString("SELECT n FROM t WHERE code='%s'", "b"), "2");
    EXPECT_STREQ(SelectString("SELECT n FROM t WHERE code='none'"), "");
    ClearErrors();
    char buffer[4] = "old";
    // A failing statement leaves the buffer as it was, just like an empty result, but it also
    // reports an error that names the function.
    EXPECT_FALSE(SelectSingleString("SELECT nothing FROM nowhere", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "old");
    EXPECT_TRUE(AnyErrorContains("SelectSingleString")) << AllErrors();
    // Four bytes take three characters and the closing zero. The cut still counts as success.
    EXPECT_TRUE(SelectSingleString("SELECT 'abcdef'", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(Database, SearchTextsAndColumnTypes) {
    CMyDB application;
    SetDatabase(&application);
    std::string search = "O'Neil*";
    // Answers whether the text held a star, which becomes the LIKE wildcard %. The quote is
    // escaped on the way, so the text can stand inside an SQL literal.
    EXPECT_TRUE(SearchToWildChars(search));
    EXPECT_EQ(search, "O\\'Neil%");
    std::string plain = "50%_x";
    // Without a star the text comes back unchanged, % and _ included; used with LIKE, these would
    // act as wildcards.
    EXPECT_FALSE(SearchToWildChars(plain));
    EXPECT_EQ(plain, "50%_x");

    const std::pair<fdtType, const char*> types[] = {
        {fdtChar, "CHAR(40)"},   {fdtText, "BLOB"},           {fdtDate, "DATE"},
        {fdtDateTime, "DATETIME"}, {fdtBigInt, "BIGINT"},     {fdtLong, "INT"},
        {fdtShort, "SMALLINT"},  {fdtMoney, "DECIMAL(16,5)"}, {fdtPercent, "DECIMAL(12,3)"},
        {fdtXRate, "DECIMAL(16,6)"}, {static_cast<fdtType>(15), "DECIMAL(16,5)"},
        {fdtRfi, "INT AUTO_INCREMENT NOT NULL PRIMARY KEY"}, {fdtImage, "BLOB"},
    };
    // The length 40 is passed for each kind but shows up just in CHAR(40); the other types have
    // fixed widths.
    for (const auto& [kind, type] : types) EXPECT_STREQ(db->SQLColumnType(ftText, kind, 40), type) << kind;
    // Kinds without a column type give a null pointer, so the caller has to test the result before
    // building a CREATE TABLE from it.
    EXPECT_EQ(db->SQLColumnType(ftText, static_cast<fdtType>(3), 1), nullptr);
    EXPECT_EQ(db->SQLColumnType(ftText, static_cast<fdtType>(9), 1), nullptr);
}

TEST_F(Database, FillOptionsFromATable) {
    ASSERT_TRUE(db->Execute("INSERT INTO t (code, txt) VALUES ('k2', 'two'), ('k1', 'one')"));
    COptions options;
    // The first column is the key and the second the text. With nothing selected beforehand, the
    // key of the first row becomes the selection, so the ORDER BY decides it.
    EXPECT_TRUE(FillOptions(options, "SELECT code, txt FROM t WHERE code LIKE '%s' ORDER BY code", "k%"));
    EXPECT_EQ(options.size(), 2u);
    EXPECT_EQ(options.m_sSelected, "k1");
    EXPECT_STREQ(options.LookupKey("k2"), "two");

    COptions chosen;
    // A selection made before the call wins over the first row.
    chosen.m_sSelected = "k2";
    EXPECT_TRUE(FillOptions(chosen, "SELECT code, txt FROM t ORDER BY code"));
    EXPECT_EQ(chosen.m_sSelected, "k2");

    COptions empty;
    empty.Add("0", "");
    // False means that no row was added. The options already present stay, and none of them
    // becomes selected.
    EXPECT_FALSE(FillOptions(empty, "SELECT code, txt FROM t WHERE 1=0"));
    EXPECT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty.m_sSelected, "");
}

// A short read borrows the application's connection only while nothing else needs it there: not
// while its rows stream, never another database's.
TEST_F(Database, AShortReadBorrowsTheApplicationConnectionOnlyWhileItIsIdle) {
    ASSERT_TRUE(db->Execute("INSERT INTO t (code) VALUES ('a'), ('b')"));
    // A database found on a MySQL or MariaDB server, so the object really connects and is turned
    // down for its database alone.
    CMyDB resources("mysql");
    CMyDB unopened;
    struct Case {
        const char* state;
        CMyDB* application;
        const char* statement;   // run on it first; "" for nothing
        bool streaming;          // the statement's rows stay open
        bool borrowed;
    } cases[] = {
        {"idle", db.get(), "SELECT 1", false, true},
        {"rows streaming", db.get(), "SELECT code FROM t ORDER BY code", true, false},
        {"not connected yet", &unopened, "", false, false},
        {"another database", &resources, "SELECT 1", false, false},
        {"none registered", nullptr, "", false, false},
    };
    for (const Case& c : cases) {
        SetDatabase(c.application);
        if (c.streaming) {
            // The statement goes in as an argument, so that a percent sign in it could not act as
            // a format code.
            ASSERT_TRUE(c.application->Open("%s", c.statement) && c.application->Fetch()) << c.state;
        } else if (*c.statement) {
            ASSERT_TRUE(c.application->Execute("%s", c.statement)) << c.state;
        }
        {
            // Lives in a block of its own, so the read has ended before the streaming object
            // continues. Borrowed or not, it must be able to run its query.
            CShortRead read;
            EXPECT_EQ(read.Borrowed(), c.borrowed) << c.state;
            EXPECT_EQ(read.get() == c.application, c.borrowed) << c.state;
            EXPECT_TRUE(read->ExistAny("t WHERE code='a'")) << c.state << AllErrors();
        }
        if (c.streaming) {   // the list goes on where it was
            ASSERT_TRUE(c.application->Fetch()) << c.state;
            EXPECT_STREQ(c.application->GetColValue(1), "b");
            c.application->Close();
        }
    }

    // Rows a borrowed read leaves open are closed with it; it sees the request's open transaction.
    SetDatabase(db.get());
    ASSERT_TRUE(db->BeginWork());
    ASSERT_TRUE(db->Execute("UPDATE t SET txt='unsaved' WHERE code='a'"));
    {
        CShortRead read;
        ASSERT_TRUE(read.Borrowed());
        ASSERT_TRUE(read->Open("SELECT txt FROM t WHERE code='a'") && read->Fetch());
        // The read sees the uncommitted text because it runs on the connection that holds the
        // transaction. Its result set is left open on purpose.
        EXPECT_STREQ(read->GetColValue(1), "unsaved");
    }
    // Would be refused as "Handle in use" if the short read had not closed its rows on leaving.
    EXPECT_TRUE(db->ExistAny("t WHERE code='b'")) << AllErrors();
    EXPECT_TRUE(db->RollbackWork());
}

// The objects of one process run on one connection to the company database; only another database,
// account or character set, or an object that asks for it, opens one of its own.
TEST_F(Database, TheObjectsOfARequestShareOneConnection) {
    struct Case {
        const char* object;
        const char* code;
        void (*prepare)(CMyDB&);
        // Two for the special objects: one connection for the object and one for its copy, which
        // takes over the character set or the wish for its own connection.
        unsigned long connections;   // opened by its statements and its copy's
    } cases[] = {
        {"a new object", "new", [](CMyDB&) {}, 0},
        {"another character set", "utf8", [](CMyDB& db) { db.SetCharacterSet("utf8mb4"); }, 2},
        {"one that asked for its own", "own", [](CMyDB& db) { db.UseOwnConnection(); }, 2},
    };
    for (const Case& c : cases) {
        CMyDB object;
        c.prepare(object);
        // The counter covers the whole process, so only the difference says what this case opened.
        const unsigned long before = ProcessDatabaseTraffic().connections;
        ASSERT_TRUE(object.Execute("INSERT INTO t (code) VALUES ('%s')", c.code)) << AllErrors();
        CMyDB copy(object);
        EXPECT_TRUE(copy.ExistAny("t WHERE code='%s'", c.code)) << c.object;
        EXPECT_EQ(ProcessDatabaseTraffic().connections - before, c.connections) << c.object;
    }
    // Each object keeps the serial of its own insert, whatever the others ran after it.
    CMyDB first, second;
    ASSERT_TRUE(first.Execute("INSERT INTO t (code) VALUES ('first')"));
    ASSERT_TRUE(second.Execute("INSERT INTO t (code) VALUES ('second')"));
    ASSERT_TRUE(db->ExistAny("t"));
    // Read after both inserts and one more query have run on the shared connection. The server
    // remembers just one last serial per connection, so each object must have noted its own right
    // after its insert.
    EXPECT_EQ(first.GetLastSerial() + 1, second.GetLastSerial());
}

// A statement of another object while rows stream on the connection: the streaming object reads its
// rows into memory first and goes on where it was, every byte and NULL as the server sent them.
TEST_F(Database, AStatementInsideAnotherObjectsFetchLoopLeavesItsRowsIntact) {
    // The zero byte in the middle shows whether the rows are kept by length while they are moved
    // into memory; a copy that stops at zero would lose the b.
    const char binary[] = {'a', '\0', 'b'};
    ASSERT_TRUE(db->Execute("INSERT INTO t (code, txt, n) VALUES ('r1', '%s', 1), ('r2', NULL, 2), ('r3', '', 3)",
                            db->EscapeSQLBinary(binary, sizeof binary)));
    const unsigned long before = ProcessDatabaseTraffic().connections;
    ASSERT_TRUE(db->Open("SELECT code, txt, n FROM t ORDER BY code"));
    ASSERT_TRUE(db->Fetch());
    CMyDB other;
    // Runs while rows of db are still on the connection, so these must be read in first. It also
    // changes the third row, which db has to return with its old value 3.
    ASSERT_TRUE(other.Execute("UPDATE t SET n=30 WHERE code='r3'")) << AllErrors();
    ASSERT_TRUE(other.ExistAny("t WHERE n=30"));
    struct Row {
        const char* code;
        unsigned long length;
        const char* n;
    } rows[] = {{"r1", 3, "1"}, {"r2", 0, "2"}, {"r3", 0, "3"}};   // read before the update
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        if (i > 0) {
            ASSERT_TRUE(db->Fetch()) << row.code;
        }
        EXPECT_STREQ(db->GetColValue(1), row.code);
        char bytes[4] = {};
        // NULL and the empty text both have length 0, so this check alone does not tell r2 from
        // r3.
        EXPECT_EQ(db->GetColData(2, bytes), row.length) << row.code;
        if (row.length) {
            EXPECT_EQ(std::string(bytes, 3), std::string(binary, 3));
        }
        EXPECT_STREQ(db->GetColValue(3), row.n);
    }
    EXPECT_FALSE(db->Fetch());
    db->Close();
    // The streaming object was moved out of the way on the same connection; opening a second one
    // would also have worked, but costs a login.
    EXPECT_EQ(ProcessDatabaseTraffic().connections, before);
    EXPECT_EQ(Count("n=30"), 1);
}

// An open transaction holds the shared connection: the other objects' statements stay out of it (a
// log row outlives a rolled-back save) and do not see it, and a holder that goes away rolls it back.
TEST_F(Database, OtherObjectsStayOutOfAnOpenTransaction) {
    std::string error;
    // Asks over the fixture's own access and not through a CMyDB, so the answer does not depend on
    // the connection sharing under test.
    const auto committed = [&](const char* code) {
        return company.Query(std::string("SELECT code FROM t WHERE code='") + code + "'", error).size() == 1;
    };
    CMyDB log;
    {
        CMyDB saving;
        ASSERT_TRUE(saving.BeginWork());
        ASSERT_TRUE(saving.Execute("INSERT INTO t (code) VALUES ('unsaved')"));
        ASSERT_TRUE(log.Execute("INSERT INTO t (code) VALUES ('log')")) << AllErrors();
        EXPECT_FALSE(log.ExistAny("t WHERE code='unsaved'"));
        // Works because the transaction has read nothing so far: under InnoDB's default isolation
        // the snapshot is taken at the first read, which is this one. An earlier SELECT in the
        // transaction would hide the log row.
        EXPECT_TRUE(saving.ExistAny("t WHERE code='log'"));
        ASSERT_TRUE(saving.RollbackWork());

        ASSERT_TRUE(saving.BeginWork());
        // The block ends with this transaction open. The destructor has to roll it back, or the
        // insert that follows would land in it.
        ASSERT_TRUE(saving.Execute("INSERT INTO t (code) VALUES ('abandoned')"));
    }
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
    ASSERT_TRUE(log.Execute("INSERT INTO t (code) VALUES ('after')"));
    EXPECT_TRUE(committed("log")) << error;
    EXPECT_TRUE(committed("after")) << error;
    EXPECT_FALSE(committed("unsaved"));
    EXPECT_FALSE(committed("abandoned"));
}

// A copy takes the settings, not the state: it has neither the open connection nor the rows of its
// source. Both can then work in turn, and the source still fetches its row at the end.
TEST_F(Database, ACopyIsANewUnopenedObjectForTheSameDatabase) {
    ASSERT_TRUE(db->Open("SELECT 1"));
    CMyDB copy(*db);
    EXPECT_FALSE(copy.IsOpen());
    EXPECT_FALSE(copy.IsRowsetOpen());
    EXPECT_STREQ(copy.GetDBName(), db->GetDBName());
    EXPECT_TRUE(copy.Execute("INSERT INTO t (code) VALUES ('copy')"));
    CMyDB other("another");
    // Assignment replaces the database name given to the constructor, so the query below runs
    // where the copy inserted its row.
    other = *db;
    EXPECT_STREQ(other.GetDBName(), company.Name().c_str());
    EXPECT_TRUE(other.ExistAny("t WHERE code='copy'"));
    ASSERT_TRUE(db->Fetch());
    db->Close();
}

TEST_F(Database, VersionsAndAvailability) {
    ASSERT_TRUE(db->OpenDatabase());
    EXPECT_TRUE(CQuorinDB::IsServerAvailable());
    EXPECT_TRUE(CQuorinDB::IsDatabaseAvailable());
    EXPECT_STRNE(db->GetServerVersion(), "0");
    EXPECT_STREQ(db->GetClientVersion(), MySQLGetClientInfo());
    CMyDB fresh;
    EXPECT_STRNE(fresh.GetServerVersion(), "0");           // over a temporary connection
    EXPECT_FALSE(fresh.IsOpen());
    EXPECT_STREQ(db->GetDBMSName(), "MYSQL");
}

TEST_F(Database, AWrongPasswordAppearsNowhere) {
    const char* secret = "h4-Secret-Pw-2718";
    SetDiagnosticsMode(1);
    CMyDB refused;
    // The account is a real one and just the password is wrong, so the server itself answers, with
    // error 1045. The environment variable must be set, because its value is also searched for
    // below.
    refused.SetDBUser(std::getenv("KELM_DB_USER"));
    refused.SetDBUserPW(secret);
    EXPECT_FALSE(refused.Execute("SELECT 1 /* h4 refused */"));
    EXPECT_EQ(refused.ErrorCode(), -64);
    // The user reads that the connection failed; the server's text, naming user and host, is logged.
    EXPECT_TRUE(AnyErrorContains("Database Connection failed (Incident ")) << AllErrors();
    EXPECT_EQ(AllErrors().find("ERROR CODE"), std::string::npos) << AllErrors();
    EXPECT_EQ(AllErrors().find(std::getenv("KELM_DB_USER")), std::string::npos) << AllErrors();
    EXPECT_EQ(AllErrors().find(secret), std::string::npos);
    EXPECT_EQ(LogText().find(secret), std::string::npos);
    // The incident can be written although this login failed, because the log row goes in over
    // another connection.
    EXPECT_STRNE(SelectString("SELECT COUNT(*) FROM sys_log WHERE log_info LIKE '%%ERROR CODE 1045%%'"), "0");
    // Formatting turns '%%%s%%' into the searched text between two wildcards.
    EXPECT_STREQ(SelectString("SELECT COUNT(*) FROM sys_log WHERE log_info LIKE '%%%s%%'", secret), "0");
    EXPECT_STREQ(refused.GetServerVersion(), "0");
    // The getter still returns the password as set; keeping it out of messages and logs is up to
    // the code that writes them.
    EXPECT_STREQ(refused.GetDBUserPW(), secret);
}

TEST_F(Database, UnknownDatabaseIsReportedAndNothingIsOpen) {
    CMyDB missing("h4_no_such_db");
    EXPECT_FALSE(missing.Execute("SELECT 1"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.Error());
    EXPECT_TRUE(AnyErrorContains("(Incident ")) << AllErrors();
    EXPECT_FALSE(AnyErrorContains("h4_no_such_db")) << AllErrors();
    // The name the user is not shown stands in the log, together with 1049, the server's number
    // for an unknown database.
    EXPECT_STRNE(SelectString("SELECT COUNT(*) FROM sys_log WHERE log_info LIKE '%%h4_no_such_db%%(1049)%%'"), "0");
}

TEST_F(Database, NoStatementMakesTheClientSendOneOfItsFiles) {
    // The server would take the file: only the client's refusal keeps it here.
    ASSERT_STREQ(SelectString("SELECT @@local_infile"), "1");
    std::string path = std::string(std::getenv("KELM_TEMP_DIR")) + "/local-infile.txt";
    // The file has to exist and be readable; otherwise the statement would fail for that reason
    // and prove nothing about the client's refusal.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("secret\n", file);
    std::fclose(file);
    // Tried through Execute and through Open, so that both ways of running a statement are
    // covered.
    EXPECT_FALSE(db->Execute("LOAD DATA LOCAL INFILE '%s' INTO TABLE t (code)", path.c_str()));
    EXPECT_FALSE(db->Open("LOAD DATA LOCAL INFILE '%s' INTO TABLE t (code)", path.c_str()));
    EXPECT_EQ(Count("1=1"), 0);
    std::remove(path.c_str());
}

TEST_F(Database, EachObjectAsksForItsOwnCharacterSet) {
    ASSERT_TRUE(db->Execute("CREATE TABLE u (s VARCHAR(10) CHARACTER SET utf8mb4)"));
    CMyDB utf8;
    utf8.SetCharacterSet("utf8mb4");
    // Written as UTF-8, two bytes for each accented letter. The server converts them for a reader,
    // so a latin1 connection gets the single byte E9.
    ASSERT_TRUE(utf8.Execute("INSERT INTO u VALUES ('\xC3\xA9t\xC3\xA9')")) << AllErrors();
    struct Case {
        const char* characterSet;
        const char* read;
    } cases[] = {{nullptr, "\xE9t\xE9"}, {"latin1", "\xE9t\xE9"}, {"utf8mb4", "\xC3\xA9t\xC3\xA9"}};
    for (const Case& c : cases) {
        CMyDB reader;
        if (c.characterSet) reader.SetCharacterSet(c.characterSet);
        // Reads through a copy, which shows that the character set is handed on together with the
        // other settings.
        CMyDB copy(reader);
        ASSERT_TRUE(copy.Open("SELECT s FROM u")) << AllErrors();
        ASSERT_TRUE(copy.Fetch());
        EXPECT_STREQ(copy.GetColValue(1), c.read) << (c.characterSet ? c.characterSet : "default");
        copy.Close();
    }
}

struct NameCase {
    const char* name;
    bool good;
};

TEST_F(Database, CreateDatabaseAcceptsOnlyShortPlainNames) {
    // The first name has 16 characters, one more than allowed. The others are short enough but
    // hold a blank, a quote or a semicolon, or are empty; they get the same message about the
    // length.
    const NameCase cases[] = {
        {"abcdefghijklmnop", false}, {"with blank", false}, {"quo'te", false}, {"", false}, {"semi;colon", false},
    };
    for (const NameCase& c : cases) {
        ClearErrors();
        CMyDB target(c.name);
        EXPECT_FALSE(target.CreateDatabase(c.name)) << c.name;
        EXPECT_TRUE(AnyErrorContains(std::string("DB name max length: 15 (") + c.name + ")")) << AllErrors();
    }
    // The process number keeps parallel runs apart, and with four letters before it the name stays
    // within 15 characters.
    std::string name = "kh4c" + std::to_string(getpid());
    CMyDB created(name.c_str());
    EXPECT_TRUE(created.CreateDatabase(name.c_str())) << AllErrors();
    // Creating the database also leaves the object connected, which the DROP below relies on to
    // clean up.
    EXPECT_TRUE(created.IsOpen());
    EXPECT_TRUE(created.Execute("DROP DATABASE %s", name.c_str()));
}

TEST(DatabaseNames, GoodNamesAndResourceTables) {
    EXPECT_TRUE(IsGoodDBName("a"));
    // The check for a good name allows 19 characters, more than the 15 of CreateDatabase, so a
    // name can pass here and still be refused there.
    EXPECT_TRUE(IsGoodDBName("abc_123_ABC_4567890"));   // 19 characters
    EXPECT_FALSE(IsGoodDBName("abc_123_ABC_45678901"));
    EXPECT_FALSE(IsGoodDBName(""));
    EXPECT_FALSE(IsGoodDBName("a-b"));
    EXPECT_FALSE(IsGoodDBName(nullptr));
    EXPECT_STREQ(GetResourcesTable(), IsQuorinUTF8() ? "sys_res_utf8" : "sys_resources");
    // Copied into a string before the name is changed, since the returned pointer need not survive
    // that. The name is shared by the whole process, so it is put back for the tests that follow.
    std::string saved = GetResourcesDBName();
    SetResourcesDBName("h4res");
    EXPECT_STREQ(GetResourcesDBName(), "h4res");
    SetResourcesDBName(saved.c_str());
}

}  // namespace
