// CTextLines walking texts line by line, and the drop-down lists of sys_dropdowns on a real database.

#include "textlines.h"

#include "poslists_fixture.h"

#include "errors.h"
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The first line and then every further one, "<null>" marking a null answer of the first call.
std::vector<std::string> Walk(CTextLines& lines)
{
    std::vector<std::string> seen;
    // A null first answer is recorded but does not stop the walk: GetNextTextLine is still called
    // and has to answer null as well, or the empty text would give more than "<null>".
    const char* first = lines.GetFirstTextLine();
    seen.push_back(first ? first : "<null>");
    for (const char* line = lines.GetNextTextLine(); line; line = lines.GetNextTextLine())
        seen.push_back(line);
    return seen;
}

}  // namespace

TEST(TextLines, FirstLineMayBeEmptyLaterEmptyLinesAreSkippedQuotesSpanLines)
{
    // The leading break in "\nb\n\n\nc\n" yields an empty first line, while the empty lines after
    // b vanish. A break between double quotes belongs to the line, so an unclosed quote takes in
    // the rest of the text.
    struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {"<null>"}},
        {"a\nb", {"a", "b"}},
        {"\nb\n\n\nc\n", {"", "b", "c"}},
        {"one\r\ntwo\n\rthree", {"one", "two", "three"}},
        {"x \"1\n2\" y\r\nz", {"x \"1\n2\" y", "z"}},
        {"\"open\nquote", {"\"open\nquote"}},
    };
    for (const auto& c : cases) {
        CTextLines lines(c.text);
        EXPECT_EQ(Walk(lines), c.lines) << c.text;
        EXPECT_TRUE(lines.AtEOF()) << c.text;
    }
}

TEST(TextLines, SafeReadingNeverGivesNullAndCopiesWalkOnTheirOwn)
{
    CTextLines lines(std::string("a\nb\n\n"));
    ASSERT_STREQ(lines.GetFirstTextLine(), "a");
    // Copied after "a" was read, so both objects stand before "b" and reading on in one must not
    // move the other.
    CTextLines copy(lines);
    EXPECT_STREQ(lines.GetNextTextLineSafe(), "b");
    // After "b" one empty line remains, so the end is not reached yet. The next safe read finds
    // nothing to give and answers "" where GetNextTextLine would answer null.
    EXPECT_FALSE(lines.AtEOF());
    EXPECT_STREQ(lines.GetNextTextLineSafe(), "");   // only an empty line was left
    EXPECT_STREQ(lines.GetNextTextLineSafe(), "");
    EXPECT_STREQ(copy.GetNextTextLine(), "b");         // the copy goes on from its own position
    EXPECT_STREQ(copy.Data(), "a\nb\n\n");
}

TEST(TextLines, OptionListsBothWays)
{
    COptions source;
    source.Add(std::string("b"), std::string("Bee"));
    source.Add(std::string("a"), std::string("Ay"));
    CTextLines keys;
    // With true the keys are written, one per line in the order they were added; the constructor
    // below takes the labels instead.
    keys.FromOptions(source, true);
    EXPECT_STREQ(keys.Data(), "b\na\n");
    CTextLines labels(source);
    EXPECT_STREQ(labels.Data(), "Bee\nAy\n");

    // ToOptions uses the line as key, so the second x replaces the first and lands at the end, and
    // _sTotal gets a readable label. ToOptionsDups numbers the lines from 1, which keeps both x
    // lines and leaves _sTotal as it is; the empty line uses up no number.
    CTextLines text("x\n\ny\n_sTotal\nx\n");
    COptions unique;
    text.ToOptions(unique);
    EXPECT_EQ(Entries(unique), "[y=y][_sTotal=Total][x=x]");   // a repeated line replaces the earlier
    COptions all;
    text.ToOptionsDups(all);
    EXPECT_EQ(Entries(all), "[1=x][2=y][3=_sTotal][4=x]");
}

TEST(TextLines, CheckLineLengthReportsTheFirstLongLine)
{
    ClearErrors();
    CTextLines lines("short\n\na much longer line\nanother very long one");
    // The flag only decides whether an error is recorded; the answer is false either way. Of the
    // two lines over 10 characters, only the first is named.
    EXPECT_FALSE(lines.CheckLineLength(10, false));
    EXPECT_EQ(ErrorText(), "");
    EXPECT_FALSE(lines.CheckLineLength(10, true));
    EXPECT_EQ(ErrorText(), "a much longer line: 10 Max.\n");
    ClearErrors();
    // Trailing white space does not count.
    EXPECT_TRUE(CTextLines("0123456789  \t\nabc").CheckLineLength(10, true));
    // The limit is inclusive: ten digits pass above, eleven fail here.
    EXPECT_FALSE(CTextLines("01234567890").CheckLineLength(10, false));
    EXPECT_EQ(ErrorText(), "");
}

namespace {

class Dropdowns : public poslists::DatabaseTest {
protected:
    void SetUp() override
    {
        poslists::DatabaseTest::SetUp();
        CSysDropdowns table;
        // A fatal failure in SetUp keeps the test body from running, so no test works on a missing
        // table.
        ASSERT_TRUE(table.CheckSQLTable()) << Errors();
    }
};

}  // namespace

TEST_F(Dropdowns, SaveSortsTheKeysAndReplacesTheList)
{
    CSysDropdowns table;
    COptions list;
    list.Add(std::string("b"), std::string("B"));
    list.Add(std::string("a"), std::string("A"));
    // Only the keys reach dbl_data; the labels "A" and "B" are not stored.
    ASSERT_TRUE(table.saveDropdownData("Customer Terms", list)) << Errors();
    EXPECT_EQ(Entries(list), "[a=A][b=B]");                   // the caller's list is sorted too
    // The keys each end in a line break; the text column cuts the last one.
    EXPECT_EQ(Rows("SELECT dbl_id, dbl_data, dbl_flags FROM sys_dropdowns"), "Customer Terms|a\nb|0");

    COptions other;
    other.Add(std::string("30 days"), std::string(""));
    // Saving under an existing name leaves one row with the new text, not a second row or a merged
    // list.
    ASSERT_TRUE(table.saveDropdownData("Customer Terms", other)) << Errors();
    ASSERT_TRUE(table.saveDropdownData("Customer Geo", list)) << Errors();
    EXPECT_EQ(Rows("SELECT dbl_id, dbl_data FROM sys_dropdowns ORDER BY dbl_id"),
              "Customer Geo|a\nb;Customer Terms|30 days");
}

TEST_F(Dropdowns, QuotesAndBackslashesAreStoredLiterally)
{
    CSysDropdowns table;
    COptions list;
    list.Add(std::string("O'Brien \"net\""), std::string(""));
    list.Add(std::string("C:\\terms\\"), std::string(""));
    // The name ends in a backslash, which unescaped would swallow the closing quote of the SQL
    // string.
    ASSERT_TRUE(table.saveDropdownData("It's mine\\", list)) << Errors();
    EXPECT_EQ(Rows("SELECT dbl_id, dbl_data FROM sys_dropdowns"), "It's mine\\|C:\\terms\\\nO'Brien \"net\"");

    COptions loaded;
    ASSERT_TRUE(table.loadDropdownData("It's mine\\", loaded)) << Errors();
    // Labels are not stored, so each loaded line serves as both key and label.
    EXPECT_EQ(Entries(loaded), "[=][C:\\terms\\=C:\\terms\\][O'Brien \"net\"=O'Brien \"net\"]");
}

TEST_F(Dropdowns, LoadAddsAnEmptyEntryThenTheLinesAndLeavesAMissingListAlone)
{
    // Inserted directly to get an empty line in the middle and a break at the end; neither may add
    // an entry on loading.
    Sql("INSERT INTO sys_dropdowns (dbl_id, dbl_data, dbl_flags) VALUES ('Customer Geo', 'North\n\nSouth\n', 0)");
    CSysDropdowns table;
    COptions list;
    list.Add(std::string("keep"), std::string("Keep"));
    // A missing list answers false without recording an error, as the last check confirms, and the
    // empty entry is not added either.
    EXPECT_FALSE(table.loadDropdownData("Customer Terms", list));
    EXPECT_EQ(Entries(list), "[keep=Keep]");
    COptions geo;
    EXPECT_TRUE(table.loadDropdownData("Customer Geo", geo));
    EXPECT_EQ(Entries(geo), "[=][North=North][South=South]");
    EXPECT_EQ(Errors(), "");
}
