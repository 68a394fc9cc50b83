// A table's row as a delimited line and back, CSV and JSON downloads, and imported texts.

#include "kelmtable.h"

#include "numfmt.h"
#include "basicapp.h"
#include "control_fixture.h"
#include "test_app.h"
#include "utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Seven columns of different kinds, none of them needing a database. The order of the AddCol calls
// is the order of the fields in an exported or imported line, so a column added or moved here
// changes the expected lines below.
class Rows : public CKelmTable {
public:
    explicit Rows(bool lookupLast = false)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(0, 0, "row_text", ftText, fdtChar, 60, "_sText", "_sText_title");
        AddCol(0, 0, "row_day", ftDate, fdtDate, 0, "_sDay");
        AddCol(0, 0, "row_amount", ftAmount, fdtMoney, 0, "_sAmount");
        AddCol(0, 0, "row_count", ftInteger, fdtLong, 0, "_sCount");
        AddCol(0, 0, "row_kind", ftDropDown, fdtChar, 2, "_sKind");
        AddCol(0, 0, "row_notes", ftTextArea, fdtText, 200, "_sNotes");
        // The eighth column carries the name of row_kind with an X before it, and comes last so
        // that the end of an exported line can be checked with it.
        if (lookupLast)
            AddCol(0, 0x71001, "Xrow_kind", ftText, fdtChar, 20);
    }
    const char* ID() override { return "row"; }
    const char* TableName() override { return "rows"; }
    // True tells the caller that the list was filled here. The label of "A" holds double quotes on
    // purpose, so an exported drop-down cell has to escape them.
    bool OnAddOptions(const char* name, COptions& options) override
    {
        if (std::string(name) != "row_kind")
            return CKelmTable::OnAddOptions(name, options);
        options.Add("A", "The \"A\" kind");
        return true;
    }
};

// Reads from the start whatever the current position is, and rewinds again afterwards, so that a
// RowImport on the same file finds the line that was just written.
std::string FileText(FILE* file)
{
    std::string text;
    rewind(file);
    // The character stays an int until it is compared with EOF; as a char, a 0xFF byte could be
    // taken for the end of the file.
    for (int c = fgetc(file); c != EOF; c = fgetc(file))
        text += static_cast<char>(c);
    rewind(file);
    return text;
}

// ---- one row as one line --------------------------------------------------------------------------------

TEST(RowExport, ARowWithQuotesSeparatorsLineEndsAndADateComesBackEqual)
{
    // Each text holds something that could break the line format: the quote and the separator,
    // both kinds of line end, a backslash right before the closing quote, and a character
    // reference that must come back as written and not as "A". The last one is the plain case.
    const char* texts[] = {"say \"hi\"; bye", "two\nlines\r\nhere", "ends in a backslash\\", "&#65; stays",
                           "plain"};
    for (const char* text : texts) {
        Rows out;
        out.Set("rfi", 7);
        out.Set("row_text", text);
        out.Set("row_day", "2014-12-31");
        out.Set("row_amount", "1234.5");
        out.Set("row_count", 42);
        FILE* file = tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(out.RowExport(file));
        std::string line = FileText(file);
        // The first line feed must also be the last character. One left raw inside "two\nlines"
        // would be found earlier, and RowImport would then see a row spread over several lines.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;

        Rows in;
        ASSERT_TRUE(in.RowImport(file)) << line;
        for (const char* name : {"rfi", "row_text", "row_day", "row_amount", "row_count", "row_kind"}) {
            // With a std::string on one side EXPECT_EQ compares the characters; two char pointers
            // would be compared as addresses.
            std::string exported = out.GetStr(name);
            EXPECT_EQ(in.GetStr(name), exported) << name << " of " << line;
        }
        // The file now stands behind its one line. RowImport returns true there as well, so true
        // alone does not tell a caller that a row was read.
        EXPECT_TRUE(in.RowImport(file)) << "at the end of the file nothing is imported";
        fclose(file);
    }

    Rows plain;
    plain.Set("row_text", "plain words");
    FILE* file = tmpfile();
    ASSERT_TRUE(plain.RowExport(file));
    // Columns without a value still give a quoted empty field, so seven columns make seven fields
    // with six separators, and none follows the last field.
    EXPECT_EQ(FileText(file), "\"\";\"plain words\";\"\";\"\";\"\";\"\";\"\"\n");
    fclose(file);
}

TEST(RowExport, ALookupColumnLastStillGetsASeparatorAndUnquotedExportIsBare)
{
    Rows table(true);
    table.Set("row_text", "x");
    table.ExportSetParams(',', false);
    EXPECT_EQ(table.GetExportSeparator(), ',');
    EXPECT_FALSE(table.GetExportQuote());
    FILE* file = tmpfile();
    ASSERT_TRUE(table.RowExport(file));
    // Seven commas: six between the seven columns of the table, and one more before the lookup
    // column, which adds no text of its own.
    EXPECT_EQ(FileText(file), ",x,,,,,,\n");
    fclose(file);

    // With fpOut null too, an export without a file has nowhere to write and returns false. fpOut
    // is global, so its former value is put back for whatever runs next.
    FILE* previous = fpOut;
    fpOut = nullptr;
    EXPECT_FALSE(table.RowExport(nullptr));
    fpOut = previous;
    EXPECT_FALSE(table.RowImport(nullptr));
}

TEST(RowImport, FieldsGoToTheColumnsInOrderAndSurplusOnesAreIgnored)
{
    Rows table;
    // Set before the import, so that the 5 found afterwards shows that a line of three fields
    // leaves the fifth column untouched.
    table.Set("row_count", 5);
    ASSERT_TRUE(table.RowImportFromString("\"3\";\"Apple\";\"2020-01-02\""));
    EXPECT_STREQ(table.GetStr("rfi"), "3");
    EXPECT_STREQ(table.GetStr("row_text"), "Apple");
    EXPECT_STREQ(table.GetStr("row_day"), "2020-01-02");
    EXPECT_STREQ(table.GetStr("row_count"), "5");   // no field for it: kept

    // Quotes are optional on import. The two separators after Pear enclose an empty field, which
    // clears the day set by the line before; the eighth and ninth fields have no column and are
    // dropped without an error.
    ASSERT_TRUE(table.RowImportFromString("1;Pear;;9.5;6;A;notes;surplus;more"));
    EXPECT_STREQ(table.GetStr("row_text"), "Pear");
    EXPECT_STREQ(table.GetStr("row_day"), "");
    EXPECT_STREQ(table.GetStr("row_count"), "6");
    EXPECT_STREQ(table.GetStr("row_notes"), "notes");

    ASSERT_TRUE(table.RowImportFromString("2;Plum;"));
    EXPECT_STREQ(table.GetStr("row_day"), "");   // an empty last field is a field
}

// ---- imported texts ---------------------------------------------------------------------------------------

TEST(ImportFormat, TextsAreReadWithTheDecimalMarkAndTheDateMask)
{
    Rows table;
    // "x" is not accepted as a decimal mark, and the point is used in its place.
    table.SetImportFormat("yyyy-mm-dd", "x");
    EXPECT_EQ(table.GetImportDecimalMark(), '.');
    table.SetImportFormat("dd-mm-yyyy", ",");

    // ok is the result of SetFromImport and value the column's text afterwards. With a decimal
    // comma the point in "1.234,5" only groups thousands, which gives 1234.50000, and the currency
    // after "-3,25" is ignored. The incomplete date "1-2" is accepted and leaves the day empty,
    // unlike the impossible date tried further down.
    struct Case {
        const char* column;
        const char* text;
        bool ok;
        const char* value;
    } cases[] = {
        {"row_amount", "1.234,5", true, "1234.50000"},
        {"row_count", "12,0", true, "12"},
        {"row_amount", "-3,25 EUR", true, "-3.25000"},
        {"row_amount", "", true, "0.00000"},
        {"row_day", "31-12-2014", true, "2014-12-31"},
        {"row_day", "", true, ""},
        {"row_day", "1-2", true, ""},
        {"row_text", "Apple", true, "Apple"},
    };
    for (const Case& c : cases) {
        Rows row;
        row.SetImportFormat("dd-mm-yyyy", ",");
        EXPECT_EQ(row.SetFromImport(c.column, c.text), c.ok) << c.column << " " << c.text;
        EXPECT_STREQ(row.GetStr(c.column), c.value) << c.column << " " << c.text;
    }

    // Refused: the column keeps its value, the raw text stays available.
    for (const char* column : {"row_amount", "row_day"}) {
        Rows row;
        row.SetImportFormat("dd-mm-yyyy", ",");
        row.Set("row_amount", "7");
        row.Set("row_day", "2001-01-01");
        // Copied before the import, so the comparison is with the old value and not with whatever
        // the column holds later.
        std::string before = row.GetStr(column);
        // A text that the column's kind cannot read: no digits for the amount, day 45 of month 99
        // for the date.
        const char* text = std::string(column) == "row_day" ? "45-99-2020" : "n/a";
        EXPECT_FALSE(row.SetFromImport(column, text)) << column;
        EXPECT_EQ(row.GetStr(column), before) << column;
        EXPECT_STREQ(row.GetCol(column)->OriginalFromImport(), text);
    }
    EXPECT_FALSE(table.SetFromImport("no_such", "1"));

    // A text longer than its column is not refused: of 80 characters the first 60 are kept, and
    // the result is still true.
    Rows cut;
    std::string longText(80, 'x');
    ASSERT_TRUE(cut.SetFromImport("row_text", longText.c_str()));
    EXPECT_EQ(std::string(cut.GetStr("row_text")), std::string(60, 'x'));
}

TEST(ImportFormat, OnlyShownVisibleColumnsAreListedWithAHint)
{
    Rows table;
    COptions options;
    ASSERT_TRUE(table.ListImportCols(options));
    // The list starts with an empty key and label, the choice of no column. The hidden rfi is left
    // out, and the hint after a name holds the column's length, 60 for row_text.
    EXPECT_STREQ(options.LookupKey(""), "");
    EXPECT_EQ(options.LookupKeyUnsafe("rfi"), nullptr);
    EXPECT_NE(std::string(options.LookupKey("row_text")).find("(60)"), std::string::npos);

    class HiddenOnly : public CKelmTable {
    public:
        HiddenOnly() { AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0); }
        const char* ID() override { return "hid"; }
        const char* TableName() override { return "hid"; }
    } hidden;
    COptions none;
    // The empty entry is added even when no column qualifies, so a caller has to look at the
    // result and not at the size of the list.
    EXPECT_FALSE(hidden.ListImportCols(none));
    EXPECT_EQ(none.size(), 1u);
}

// ---- downloads -----------------------------------------------------------------------------------------------

class Download : public ControlTest {
protected:
    // Fixes what the formatted cells depend on: two decimals without a currency symbol, a decimal
    // comma with points between thousands, and the day first in dates. 1234.5 is therefore
    // expected as 1.234,50.
    void SetUp() override
    {
        ControlTest::SetUp();
        SetApp(&m_app);
        CCurrency* currency = GetCurrency();
        currency->SetDecimals(2);
        currency->SetSymbol("");
        currency->SetSymbolPos(moneyNoSymbol);
        currency->SetDecCalc(2);
        SetNumberSeparators(',', '.');
        CParameters::SetParameter("cmp_date_fmt", "dd-mm-yyyy");
        CParameters::SetParameter("UTF8", "0");
        CParameters::SetLoaded();
    }
    void TearDown() override
    {
        // Detached before the fixture and its m_app are destroyed, so that no pointer to a dead
        // object stays behind as the current application.
        SetApp(nullptr);
        ControlTest::TearDown();
    }
    CTestApp m_app;
};

TEST_F(Download, CsvTitlesAndFormattedCells)
{
    Rows table;
    table.Set("row_amount", "1234.5");
    table.Set("row_day", "2014-12-31");
    table.Set("row_kind", "A");
    table.Set("row_text", "  say \"hi\"");
    // The second argument marks the last cell of a line, which ends with CR LF in place of a
    // separator. An unknown column writes no text but keeps its separator or line end, so the
    // cells after it stay in their places.
    table.ExportTitle("row_amount", false);
    table.ExportTitle("no_such", true);
    table.ExportData("row_amount", false);
    table.ExportData("row_day", false);
    table.ExportData("row_kind", false);
    table.ExportData("row_text", false);
    table.ExportData("no_such", false);
    table.ExportData("row_count", true);
    EXPECT_EQ(Out(), "\"Amount\";\r\n\"1.234,50\";\"31-12-2014\";\"The &#34;A&#34; kind\";\"say &#34;hi&#34;\";;\"0\"\r\n");

    // During an Ajax request the last cell gets no line end, so the answer is just the cell.
    SetAjaxRunning(true);
    table.ExportData("row_count", true);
    EXPECT_EQ(Out(), "\"0\"");
}

// A drop-down column's list is read at the download's first cell, and again only for a key no read
// held so far; every cell still shows the label its own row's list gives it.
TEST_F(Download, ADropDownListIsReadOncePerColumnNotOncePerRow)
{
    // Kinds "A" and "B" always listed, the row's own "O" kind only while it is the row's value
    // (as lists that add the stored value do), "Z" never.
    class Counted : public Rows {
    public:
        bool OnAddOptions(const char* name, COptions& options) override
        {
            if (std::string(name) != "row_kind")
                return Rows::OnAddOptions(name, options);
            // Counts the requests for the row_kind list alone; other columns have already gone to
            // the base class.
            ++reads;
            options.Add("A", "Kind A");
            options.Add("B", "Kind B");
            // Makes the list depend on the current row, so a list read for one row can lack the
            // key of a later one.
            if (GetStr("row_kind") == std::string("O"))
                options.Add("O", "Its own");
            return true;
        }
        int reads = 0;
    };
    // A null out means that just the number of reads is checked.
    struct Case {
        std::vector<const char*> kinds;
        const char* out;
        int reads;
    };
    // In the third case the read at B yields A and B; O is missing there, so a second read, made
    // while O is the row's value, adds it, and the later A and O need no further read. Z was
    // already the value at the first read without being listed, so its return causes no other read
    // and its cell stays empty.
    const Case cases[] = {
        {{"A", "B", "A"}, "\"Kind A\"\r\n\"Kind B\"\r\n\"Kind A\"\r\n", 1},
        {{"A", "B", "A", "B", "B", "A", "A", "B", "A"}, nullptr, 1},
        {{"B", "O", "A", "O"}, "\"Kind B\"\r\n\"Its own\"\r\n\"Kind A\"\r\n\"Its own\"\r\n", 2},
        {{"Z", "A", "Z", "Z"}, "\"\"\r\n\"Kind A\"\r\n\"\"\r\n\"\"\r\n", 1},
    };
    for (const Case& c : cases) {
        // A new table for each case, so the counter and any list kept by the table start afresh.
        Counted table;
        for (const char* kind : c.kinds) {
            table.Set("row_kind", kind);
            table.ExportData("row_kind", true);
        }
        const std::string out = Out();
        if (c.out)
            EXPECT_EQ(out, c.out) << c.kinds.size();
        EXPECT_EQ(table.reads, c.reads) << c.kinds.size() << out;
    }
}

// A strict reader of one JSON value: objects, strings and the escapes JSON allows.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : m_text(text) {}
    // The whole text has to be one value: anything but blanks after it leaves m_at short of the
    // end and fails. The position is not reset, so a reader serves for one call.
    bool Valid()
    {
        Blanks();
        if (!Value())
            return false;
        Blanks();
        return m_at == m_text.size();
    }

private:
    void Blanks()
    {
        while (m_at < m_text.size() && std::string(" \t\r\n").find(m_text[m_at]) != std::string::npos)
            ++m_at;
    }
    // Anything that does not open an object must be a string, so numbers, arrays and bare words
    // are refused.
    bool Value() { return Peek() == '{' ? Object() : String(); }
    // The zero character stands for the end of the text, so callers can compare without checking
    // the length first.
    char Peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    bool Object()
    {
        // Value has already seen the opening brace, which is stepped over here.
        ++m_at;
        Blanks();
        if (Peek() == '}')
            return ++m_at, true;
        for (;;) {
            // After a comma the loop demands another name, so {"a":"b",} fails: String finds the
            // brace where a quote should be.
            Blanks();
            if (!String())
                return false;
            Blanks();
            if (Peek() != ':')
                return false;
            ++m_at;
            Blanks();
            if (!Value())
                return false;
            Blanks();
            if (Peek() == '}')
                return ++m_at, true;
            if (Peek() != ',')
                return false;
            ++m_at;
        }
    }
    bool String()
    {
        if (Peek() != '"')
            return false;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            // Unsigned, because bytes from 0x80 up may be negative as plain char and would then be
            // refused below as control characters.
            unsigned char c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '"')
                return ++m_at, true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                // Steps onto the escaped character, so that an escaped quote is not taken for the
                // end of the string.
                char e = m_at + 1 < m_text.size() ? m_text[++m_at] : '\0';
                if (e == 'u') {
                    // Four hex digits must follow. m_at ends on the last of them, and the step of
                    // the outer loop moves past it.
                    for (int i = 0; i < 4; ++i)
                        if (m_at + 1 >= m_text.size() || !std::isxdigit(static_cast<unsigned char>(m_text[++m_at])))
                            return false;
                } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos || e == '\0') {
                    return false;
                }
            }
        }
        return false;
    }
    // A reference, not a copy: the text must outlive the reader.
    const std::string& m_text;
    size_t m_at = 0;
};

TEST_F(Download, JsonFormsAreValidForAnyText)
{
    // The space after \x01 ends the escape. Without it the e of "end" would be read as a further
    // hex digit.
    const std::string nasty = "back\\slash \"quoted\"\ttab\nline\x01 end";
    Rows table;
    table.Set("row_text", nasty.c_str());
    table.Set("row_notes", "notes");
    std::string rows;
    table.rowToJson(rows);
    // rowToJson appends to the string it is given. The second call puts a comma and a space before
    // its object, so a caller only has to add the brackets of an array.
    table.rowToJson(rows);
    // The first closing brace ends the first object, which holds as long as no value in the row
    // contains one.
    std::string first = rows.substr(0, rows.find('}') + 1);
    EXPECT_TRUE(JsonReader(first).Valid()) << first;
    EXPECT_NE(first.find("\"row_text\":\"back\\\\slash \\\"quoted\\\"\\ttab\\nline\\u0001 end\""), std::string::npos)
        << first;
    EXPECT_EQ(rows.substr(first.size(), 3), ", {");

    std::string members;
    // colToJson writes the name without quotes, as a script's object literal allows, and puts a
    // comma before a further member. The unknown column adds nothing, not even a comma.
    table.colToJson(members, "row_count");
    table.colToJson(members, "no_such");
    table.colToJson(members, "row_text");
    EXPECT_EQ(members.substr(0, 23), "row_count:\"\",row_text:\"");

    table.jsonExport(true);
    // Members of a JSON object need a comma between them, while the CSV default is a semicolon.
    table.ExportSetParams(',', true);
    // Called for its effect: it takes away what was written so far, so the next call returns just
    // the object.
    Out();
    cgiouts("{");
    table.ExportData("row_text", false);
    table.ExportData("row_notes", false);
    table.ExportData("row_amount", true);
    cgiouts("}");
    std::string object = Out();
    EXPECT_TRUE(JsonReader(object).Valid()) << object;
    EXPECT_NE(object.find("\"row_notes\": \"bm90ZXM=\""), std::string::npos) << object;   // Base64 of the text
    EXPECT_NE(object.find("\"row_amount\": \"0,00\""), std::string::npos) << object;
}

// A row given to a page script: no password or secret goes with it, and no stored text can close
// the script it is written into.
TEST_F(Download, JsonRowsLeavePasswordsOutAndCannotCloseAScript)
{
    class Accounts : public Rows {
    public:
        // Added after the columns of Rows, so the password is the last column of the table.
        Accounts() { AddCol(0, 0, "row_pw", ftPassword, fdtChar, 255, "_sPassword"); }
    };
    Accounts table;
    table.Set("row_text", "</script><script>alert(1)</script>");
    table.Set("row_pw", "enc1:c2VjcmV0");
    std::string rows;
    table.rowToJson(rows);
    EXPECT_TRUE(JsonReader(rows).Valid()) << rows;
    EXPECT_EQ(rows.find("row_pw"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("enc1:"), std::string::npos) << rows;
    EXPECT_EQ(rows.find('<'), std::string::npos) << rows;
    EXPECT_NE(rows.find("\"row_text\":\"\\u003c/script>\\u003cscript>alert(1)\\u003c/script>\""), std::string::npos)
        << rows;
    // The object closes right after row_notes, so the password column left out behind it leaves no
    // dangling comma.
    EXPECT_NE(rows.find("\"row_notes\":\"\"}"), std::string::npos) << rows;
}

TEST(Utf8, LatinTextsAreConvertedUnlessTheInstallationIsUtf8)
{
    CParameters::SetParameter("UTF8", "0");
    CParameters::SetLoaded();
    // Each accented Latin-1 byte becomes two: E7 gives C3 A7 and E3 gives C3 A3, while ASCII
    // letters stay as they are.
    EXPECT_STREQ(CKelmTable::rawConvertToUTF8("Concei\xE7\xE3o"), "Concei\xC3\xA7\xC3\xA3o");
    EXPECT_STREQ(CKelmTable::rawConvertToUTF8(""), "");
}

}  // namespace
