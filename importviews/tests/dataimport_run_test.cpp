// The import run over real local copies and the test importer: line reading and splitting, header,
// filters and grouping, the counters and report, the failed-rows file, and the refusals of a run.
#include "test_importer.h"

#include "company_fixture.h"
#include "record_roundtrip.h"
#include "systables.h"
#include "test_cgi.h"
#include "test_directory.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The temporary directory of this process (settings are read once per process).
TempFolder& RunTemp()
{
    // Created on the first call and kept until the process ends, so the path put into the
    // environment stays valid for each test of the suite.
    static TempFolder folder("kelm-import-run");
    return folder;
}

// The defaults form a layout that a run accepts. A test changes just the member it is about.
struct LayoutOptions {
    std::string separator = ";";
    int header = 0;
    std::string dateFormat = "dd-mm-yyyy";
    std::string decimal = ",";
    // Left empty by the tests that only care about content; the refusal cases point it elsewhere.
    std::string localCopy = "";          // "": the file the run writes
};

// Columns 0 to 4 go to code, name, amount, day and document.
std::vector<ImportColDefsStruct> Definitions()
{
    std::vector<ImportColDefsStruct> definitions;
    const char* fields[] = {"tim_code", "tim_name", "tim_amount", "tim_day", "tim_doc"};
    for (long column = 0; column < 5; ++column) {
        ImportColDefsStruct definition;
        // Counted from 0, and equal to the index in the returned vector. Tests rely on that when
        // they reach a column's definition by its number.
        definition.column = column;
        definition.table = "tst_imp";
        definition.field = fields[column];
        definitions.push_back(definition);
    }
    return definitions;
}

class ImportRun : public company_test::CompanyDatabaseTest {
protected:
    // Has to happen before the first test, because the settings are read once; a later change of
    // the variable would have no effect in this process.
    static void SetUpTestSuite() { setenv("KELM_TEMP_DIR", RunTemp().Path().c_str(), 1); }

    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        Create(CDataImportFile());
        Create(CDataImportItem());
        Create(CTestImportRows());
        Create(CSysLog());
        Create(CSysSID());
        Frame.SetAreaCode("C");
        Frame.SetEntType(etCustomer);
        // From here on the page goes into m_page, which is how the tests read the report.
        cgiOutputToString(&m_page);
    }
    void TearDown() override
    {
        // The output was given the address of m_page, so it is detached before the fixture and its
        // string are destroyed.
        cgiOutputToString(nullptr);
        // The folder outlives the test. Files left in it, such as a failed-rows file, would be
        // found by the next one.
        for (const std::string& path : PathsIn(RunTemp().Path()))
            std::remove(path.c_str());
        CompanyDatabaseTest::TearDown();
    }

    // Runs the importer over a layout whose local copy holds `content`.
    bool Run(const std::string& content, const LayoutOptions& options = {}, bool test = false,
             std::vector<ImportColDefsStruct> definitions = Definitions())
    {
        // Written even when the options name another local copy, so a refusal in those cases
        // cannot come from missing input.
        RunTemp().WriteFile("input.csv", content);
        const std::string local = options.localCopy.empty() ? RunTemp() / "input.csv" : options.localCopy;
        // The counter gives each layout its own imp_id, since several tests run more than one
        // import on the same database. The options go into the SQL unescaped and must not contain
        // a quote.
        unsigned long id = InsertId("INSERT INTO sys_imp (imp_id, imp_ety, imp_mod, imp_sepchar, imp_nign, imp_fmt_dt, "
                                    "imp_fmt_dec, imp_tmpfile) VALUES ('L" + std::to_string(++m_layouts) + "', 'c', 'C', '" +
                                    options.separator + "', " + std::to_string(options.header) + ", '" +
                                    options.dateFormat + "', '" + options.decimal + "', '" + local + "')");
        m_importer = std::make_unique<CTestImporter>();
        // The importer is itself a layout record: loading the row gives it the separator, the
        // formats and the path of the local copy.
        EXPECT_TRUE(m_importer->RowLoad(id));
        m_importer->SetTestRun(test);
        // Only the report of this run is kept. The errors are not cleared here; a test that runs
        // several imports does that itself.
        m_page.clear();
        return m_importer->ImportData(definitions, 0);
    }
    // Columns are joined with "|" and rows with ";", in the order they were stored.
    std::string Stored() { return Rows("SELECT tim_code, tim_name, tim_amount, tim_day FROM tst_imp ORDER BY rfi"); }
    std::string Dump() { return ReadWholeFile(m_importer->ObjectDumpFileName()); }
    // Asks for existence only, which tells a file that was never made from one that is empty.
    bool DumpExists() { return access(m_importer->ObjectDumpFileName().c_str(), F_OK) == 0; }
    // A real run leaves two such entries, a test run none.
    std::string ImportLog() { return One("SELECT COUNT(*) FROM sys_log WHERE log_mode=210"); }

    std::string m_page;
    std::unique_ptr<CTestImporter> m_importer;
    int m_layouts = 0;
};

TEST_F(ImportRun, AHeaderQuotedSeparatorsAndLineFeedsCrLfEndsAndAnEscapedReport)
{
    LayoutOptions options;
    options.header = 1;
    // The second record has a separator and a line break inside quotes, so it spans two lines of
    // the file but is one row. An empty line follows it, and the amounts use a comma for decimals
    // and a dot for thousands.
    const std::string content = "\"Code\";\"Name\";\"Amount\";\"Day\"\r\n"
                                "A1;\"Smith; John\r\nJr\";1,5;31-12-2014\r\n"
                                "\r\n"
                                "A2;<b>bold</b>;2;01-01-2015\r\n"
                                "A3;Third;1.234,5;02-01-2015";   // the last line has no line end
    ASSERT_TRUE(Run(content, options)) << Errors();
    // The line break inside the quotes is stored as a single line feed, without the carriage
    // return. "1,5" becomes 1.50000 and "1.234,5" becomes 1234.50000, and the day 31-12-2014 is
    // stored as 2014-12-31.
    EXPECT_EQ(Stored(), "A1|Smith; John\nJr|1.50000|2014-12-31;A2|<b>bold</b>|2.00000|2015-01-01;"
                        "A3|Third|1234.50000|2015-01-02");
    // Four lines were read and three processed; the finish raises both counters by one.
    EXPECT_EQ(m_importer->RowsRead(), 5);
    EXPECT_EQ(m_importer->RowsProcessed(), 4);
    // The report is written with the raised counter, 4 for three processed rows, while the number
    // of new items stays at 3.
    EXPECT_NE(m_page.find("<div class=\"imp_rep\">Rows processed: <b>4</b></div>"), std::string::npos) << m_page;
    EXPECT_NE(m_page.find("<div class=\"imp_rep\">New Items: <b>3</b></div>"), std::string::npos) << m_page;
    // The table holds the raw tags, as the stored rows show; they are escaped for the page alone.
    EXPECT_NE(m_page.find("A2 | &lt;b&gt;bold&lt;/b&gt; | 2"), std::string::npos) << m_page;
    EXPECT_EQ(m_page.find("<b>bold</b>"), std::string::npos) << m_page;
    EXPECT_EQ(ImportLog(), "2");   // the start and the result
}

struct RuleCase {
    const char* name;
    const char* content;
    // A tab cannot be typed into a layout's field as such, so "9" stands for it.
    const char* separator;
    int header;
    // May lie beyond the five defined columns; the test then adds definitions up to it.
    long filterColumn;                  // -1: none
    const char* filterText;
    const char* codes;                  // the stored codes
    // Both are one higher than what the run really read and processed.
    long read, processed;               // after the finish
};

TEST_F(ImportRun, HeaderEmptyRowsFiltersAndSeparatorsFollowTheRules)
{
    // In the first case H, A and B are read, which gives 4 after the finish, and two are
    // processed, which gives 3. The line ";;" does count as read, unlike an empty line, but is not
    // processed. In the last case twelve lines give 13; the header and the row with "-" fall out,
    // and the ten left give 11.
    const RuleCase cases[] = {
        {"the header is the first non-empty line; empty lines are not counted", "\n\nH;x\n\nA;1\nB;2\n", ";", 1, -1,
         "", "A,B", 4, 3},
        {"a row of empty values is skipped", "A;1\n;;\nB;2\n", ";", 0, -1, "", "A,B", 4, 3},
        {"a row without the filter text is skipped", "A;keep me\nB;drop\nC;kept\n", ";", 0, 1, "ke", "A,C", 4, 3},
        {"a filter beyond the row's end skips nothing", "A;1\nB;2\n", ";", 0, 7, "zz", "A,B", 3, 3},
        {"quotes are plain characters in a \"|\" file", "A|\"quoted|1\n", "|", 0, -1, "", "A", 2, 2},
        {"a tab file", "A\tone\nB\ttwo\n", "9", 0, -1, "", "A,B", 3, 3},
        {"ten of twelve lines processed report eleven", "H;h\nA;r\nB;r\nC;r\nD;r\nE;r\nF;r\nG;r\nI;r\nJ;r\nK;r\nX;-\n",
         ";", 1, 1, "r", "A,B,C,D,E,F,G,I,J,K", 13, 11},
    };
    for (const RuleCase& c : cases) {
        // Emptied so that the codes compared below come from this case alone.
        Sql("DELETE FROM tst_imp");
        std::vector<ImportColDefsStruct> definitions = Definitions();
        if (c.filterColumn >= 0) {
            // Filter column 7 needs eight definitions. Those added have no destination, so the
            // column only filters.
            if (c.filterColumn >= static_cast<long>(definitions.size()))
                definitions.resize(static_cast<size_t>(c.filterColumn) + 1);
            // A definition added by the resize does not know its position yet.
            definitions[static_cast<size_t>(c.filterColumn)].column = c.filterColumn;
            definitions[static_cast<size_t>(c.filterColumn)].filter = c.filterText;
            // The filter is switched on by its own flag; the text alone is not relied on.
            definitions[static_cast<size_t>(c.filterColumn)].hasFilter = *c.filterText != '\0';
        }
        LayoutOptions options;
        options.separator = c.separator;
        options.header = c.header;
        ASSERT_TRUE(Run(c.content, options, false, definitions)) << c.name << "\n" << Errors();
        std::string codes;
        for (const std::string& row : RowList("SELECT tim_code FROM tst_imp ORDER BY rfi"))
            codes += (codes.empty() ? "" : ",") + row;
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(m_importer->RowsRead(), c.read) << c.name;
        EXPECT_EQ(m_importer->RowsProcessed(), c.processed) << c.name;
    }
}

TEST_F(ImportRun, ARefusedRowGoesToTheFailedRowsFileButNotInATestRun)
{
    const std::string content = "A1;one\r\nA2;two\r\nA3;REFUSE\r\nA4;four\r\n";
    // A test run passes the third row like the others: four rows give 5 after the finish, with no
    // failed-rows file and no log entry.
    ASSERT_TRUE(Run(content, {}, true)) << Errors();
    EXPECT_EQ(Stored(), "");
    EXPECT_FALSE(DumpExists());
    EXPECT_EQ(ImportLog(), "0");
    EXPECT_NE(m_page.find("Rows processed: <b>5</b>"), std::string::npos) << m_page;

    // The real run also returns true: a refused row is set aside and A4 is still imported, unlike
    // a row that stops the run.
    ASSERT_TRUE(Run(content)) << Errors();
    EXPECT_EQ(Rows("SELECT tim_code FROM tst_imp ORDER BY rfi"), "A1;A2;A4");
    // The line comes without its carriage return, and an empty line closes the object.
    EXPECT_EQ(Dump(), "A3;REFUSE\n\n");
    EXPECT_NE(m_page.find("class=\"iLnk\""), std::string::npos) << m_page;
    // The link carries the file's name relative to the temporary directory; the added 1 skips the
    // slash after the path.
    EXPECT_NE(m_page.find("dump=" + m_importer->ObjectDumpFileName().substr(RunTemp().Path().size() + 1)),
              std::string::npos)
        << m_page;
    EXPECT_EQ(ImportLog(), "2");

    // The next run starts a new file.
    ASSERT_TRUE(Run("B1;fine\n")) << Errors();
    EXPECT_FALSE(DumpExists());
}

TEST_F(ImportRun, AnObjectSpanningRowsFailsWholeAndKeepsTheNextObjectsLine)
{
    std::vector<ImportColDefsStruct> definitions = Definitions();
    definitions[4].newEntity = 1;   // a change of the document column starts a new object
    // The document column makes two objects of two rows each. That D1 is complete shows only when
    // the first D2 line has been read, so this line must be kept for the next object.
    const std::string content = "A1;one;1;01-01-2015;D1\nA2;REFUSE;1;01-01-2015;D1\nA3;three;1;01-01-2015;D2\n"
                                "A4;four;1;01-01-2015;D2\n";
    ASSERT_TRUE(Run(content, {}, false, definitions)) << Errors();
    // Both lines of D1 are written although only A2 was refused, and A3, read ahead to find the
    // change, is not among them.
    EXPECT_EQ(Dump(), "A1;one;1;01-01-2015;D1\nA2;REFUSE;1;01-01-2015;D1\n\n");
    // A1 was stored before A2 was refused and stays, so it is both in the table and in the
    // failed-rows file.
    EXPECT_EQ(Rows("SELECT tim_code FROM tst_imp ORDER BY rfi"), "A1;A3;A4");
}

TEST_F(ImportRun, WithoutGroupingColumnsEveryRowIsANewItemButNoNewDocument)
{
    // The run comes first so that the importer knows its column definitions when it is asked
    // directly.
    ASSERT_TRUE(Run("A;1\n")) << Errors();
    StringArray values = {"A", "1"};
    // The same values are passed three times: without grouping columns the answer must not depend
    // on a comparison with the row before.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(m_importer->NewEntityRow(true, values));
        EXPECT_FALSE(m_importer->NewEntityRow(false, values));
    }
}

TEST_F(ImportRun, TheReportStopsAfterFiveHundredRowsOnceAndATestRunStopsThere)
{
    // Three rows more than the limit, so a message given once per surplus row would be counted
    // more than once.
    std::string content;
    for (int i = 1; i <= 503; ++i)
        content += "C" + std::to_string(i) + ";x\n";
    ASSERT_TRUE(Run(content, {}, true)) << Errors();
    EXPECT_EQ(m_importer->RowsProcessed(), 502);   // 501, raised by one at the finish
    EXPECT_EQ(Count(Errors(), "_sReport_limited_to_500_records"), 1u) << Errors();
    // Without this the message of the test run would be counted again below.
    ClearErrors();
    ASSERT_TRUE(Run(content)) << Errors();
    // In a real run only the report is cut; the rows after the limit are still stored.
    EXPECT_EQ(One("SELECT COUNT(*) FROM tst_imp"), "503");
    EXPECT_EQ(Count(Errors(), "_sReport_limited_to_500_records"), 1u) << Errors();
}

struct BadLineCase {
    const char* name;
    std::string content;
    const char* error;
};

TEST_F(ImportRun, ALineTooLongAnOpenQuoteOrAStoppingRowEndTheRunWithoutItsFinish)
{
    const BadLineCase cases[] = {
        {"a 100,000-character line", "A1;one\nA2;" + std::string(100000, 'x') + "\nA3;three\n", "Import failed line 2"},
        {"a quote never closed", "A1;one\nA2;\"open\n" + std::string(40000, 'y') + "\nA3;three\n",
         "Import failed line 2"},
        {"a row the importer cannot take", "A1;one\nA2;STOP\nA3;three\n", "Import failed line 2"},
    };
    for (const BadLineCase& c : cases) {
        Sql("DELETE FROM tst_imp");
        ClearErrors();
        // These failures end the run with false, unlike a refused row, which is set aside while
        // the run goes on.
        EXPECT_FALSE(Run(c.content)) << c.name;
        EXPECT_NE(Errors().find(c.error), std::string::npos) << c.name << ": " << Errors();
        // Rows before the failing one stay; nothing of it or after it is stored.
        EXPECT_EQ(Rows("SELECT tim_code FROM tst_imp"), "A1") << c.name;
        // The report table is missing although the first row was imported.
        EXPECT_EQ(m_page.find("imp1"), std::string::npos) << c.name;
    }
}

struct RefusalCase {
    const char* name;
    LayoutOptions options;
    const char* error;
};

TEST_F(ImportRun, ARunIsRefusedBeforeAnyRowForABadLayoutOrALocalCopyOutsideTheTemporaryDirectory)
{
    TempFolder elsewhere("kelm-import-outside");
    elsewhere.WriteFile("outside.csv", "Z1;outside\n");
    // The link lies inside the temporary directory but leads out of it, so judging the path by its
    // text alone would accept it. TearDown removes the link itself and not the file behind it.
    const std::string link = RunTemp() / "link.csv";
    ASSERT_EQ(symlink((elsewhere / "outside.csv").c_str(), link.c_str()), 0);
    // Starts from the accepted defaults and makes one change, so each refusal has a single cause.
    auto with = [](auto change) {
        LayoutOptions options;
        change(options);
        return options;
    };
    const RefusalCase cases[] = {
        {"no separator", with([](LayoutOptions& o) { o.separator = ""; }), "Separator character not defined"},
        {"a decimal mark", with([](LayoutOptions& o) { o.decimal = "x"; }), "Invalid decimal separator: \"x\""},
        {"a date format with dots", with([](LayoutOptions& o) { o.dateFormat = "yyyy.mm.dd"; }),
         "Invalid date format: yyyy.mm.dd"},
        {"a local copy outside", with([&](LayoutOptions& o) { o.localCopy = elsewhere / "outside.csv"; }),
         "File not available"},
        {"a link out of the directory", with([&](LayoutOptions& o) { o.localCopy = link; }), "File not available"},
        {"the directory itself", with([&](LayoutOptions& o) { o.localCopy = RunTemp().Path(); }), "File not available"},
    };
    for (const RefusalCase& c : cases) {
        ClearErrors();
        EXPECT_FALSE(Run("A1;one\n", c.options)) << c.name;
        EXPECT_NE(Errors().find(c.error), std::string::npos) << c.name << ": " << Errors();
        // The table is not emptied between cases: no refused run may have stored a row.
        EXPECT_EQ(One("SELECT COUNT(*) FROM tst_imp"), "0") << c.name;
    }
    // A refused run must leave the file it was pointed at as it was.
    EXPECT_EQ(elsewhere.ReadFile("outside.csv"), "Z1;outside\n");
    // "yyyy/mm/dd" reads as "yyyy-mm-dd": the one date rule of layouts and runs.
    LayoutOptions slashes;
    slashes.dateFormat = "yyyy/mm/dd";
    EXPECT_TRUE(Run("A1;one;1;2015/02/03\n", slashes)) << Errors();
}

TEST_F(ImportRun, LayoutOptionsAndFormatChecks)
{
    auto keys = [](CDataImportFile& layout, const char* name, const char* selected) {
        COptions options;
        // Set before the options are asked for, because the list of date formats depends on the
        // current value.
        options.m_sSelected = selected;
        // False means that the field has no list at all, which is different from an empty list.
        if (!layout.OnAddOptions(name, options))
            return std::string("<none>");
        std::string text;
        for (OptionEntry* entry : options.GetValues())
            text += (text.empty() ? "" : " ") + entry->first;
        return text;
    };
    CDataImportFile layout;
    layout.Set("imp_ncols", 3L);
    // The list runs from 1 to imp_ncols, while the definitions of a run count their columns from
    // 0.
    EXPECT_EQ(keys(layout, "iit_ncol", ""), "1 2 3");
    // A current format outside the three standard ones is added at the end, so that an existing
    // layout keeps its value. The next check shows that a standard one is not repeated.
    EXPECT_EQ(keys(layout, "imp_fmt_dt", "dd-mm-yyyy"), "yyyy-mm-dd dd/mm/yyyy mm-dd-yyyy dd-mm-yyyy");
    EXPECT_EQ(keys(layout, "imp_fmt_dt", "dd/mm/yyyy"), "yyyy-mm-dd dd/mm/yyyy mm-dd-yyyy");
    EXPECT_EQ(keys(layout, "imp_fmt_dec", ""), ". ,");
    EXPECT_EQ(keys(layout, "imp_sepchar", ""), "; , | 9");
    EXPECT_EQ(keys(layout, "imp_descr", ""), "<none>");

    // Dashes and slashes are accepted; dots, a two-digit year and an empty text are not.
    struct Format {
        const char* text;
        bool good;
    } formats[] = {{"dd/mm/yyyy", true}, {"yyyy/mm/dd", true}, {"mm-dd-yyyy", true}, {"yyyy.mm.dd", false},
                   {"dd-mm-yy", false}, {"", false}};
    for (const Format& f : formats)
        EXPECT_EQ(CDataImportFile::CheckDateFormat(f.text), f.good) << f.text;
    // The check does more than return false: it also reports the format it refused.
    EXPECT_NE(Errors().find("Invalid date format: yyyy.mm.dd"), std::string::npos) << Errors();
}

TEST_F(ImportRun, AMappingRecordMakesTheRoundTripThroughItsRow)
{
    iit_stru record;
    record.iit_imp = 7;
    record.iit_ncol = 3;
    // Limited to the size of the field, so a longer text would be cut but still terminated.
    std::snprintf(record.iit_name, sizeof record.iit_name, "%s", "Name");
    std::snprintf(record.iit_tab, sizeof record.iit_tab, "%s", "tst_imp");
    std::snprintf(record.iit_col, sizeof record.iit_col, "%s", "tim_name");
    std::snprintf(record.iit_s_ign, sizeof record.iit_s_ign, "%s", "1");
    std::snprintf(record.iit_filter, sizeof record.iit_filter, "%s", "abc");
    std::snprintf(record.iit_s_newent, sizeof record.iit_s_newent, "%s", "2");
    CDataImportItem item;
    ASSERT_TRUE(item.RowAdd());
    ASSERT_TRUE(item.SetData(record));
    // Row id 0 marks the record as new, so saving inserts it; the id it receives is read
    // afterwards with GetCurrentRFI.
    ASSERT_TRUE(item.Set("rfi", 0L));
    ASSERT_TRUE(item.RowSave()) << Errors();
    // A second object is loaded by that id, so the values compared come from the database and not
    // from the item that was saved.
    CDataImportItem loaded;
    ASSERT_TRUE(loaded.RowLoad(item.GetCurrentRFI()));
    iit_stru back;
    loaded.GetData(back);
    EXPECT_EQ(back.rfi, item.GetCurrentRFI());
    EXPECT_EQ(back.iit_imp, 7);
    EXPECT_EQ(back.iit_ncol, 3);
    EXPECT_STREQ(back.iit_name, "Name");
    EXPECT_STREQ(back.iit_tab, "tst_imp");
    EXPECT_STREQ(back.iit_col, "tim_name");
    EXPECT_STREQ(back.iit_s_ign, "1");
    EXPECT_STREQ(back.iit_filter, "abc");
    EXPECT_STREQ(back.iit_s_newent, "2");
    // The record was saved without a creation time, so this value was filled in on the way to the
    // database.
    EXPECT_FALSE(back.dt_created.IsEmpty());
}

TEST_F(ImportRun, AMappingRowCarriesEachColumnThroughItsRecord)
{
    // An empty text means that no column differed. The additional parentheses keep the comma
    // between the template arguments from splitting the macro's arguments.
    EXPECT_EQ((record_test::RoundTrip<CDataImportItem, iit_stru>([] { return std::make_unique<CDataImportItem>(); })), "");
}

}  // namespace
