// The analysis of delimited files: the separator chosen (and refused), the titles row, the rows kept
// and counted, the field count against the importer's, and the preview table drawn from the rows,
// escaped, with the more-rows mark.

#include "fileanalysis.h"

#include "dataimport.h"
#include "services.h"

#include "test_cgi.h"
#include "test_text.h"

#include "errors.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Message key shared by the table of shapes and the import test; qvString2 turns it into the
// displayed text before it is compared.
constexpr const char* kFieldCount = "_sThe_input_file_does_not_have_the_expected_field_count";

// n fields "f<row>_<i>" joined by the separator.
std::string Line(int row, int fields, char separator)
{
    // Line(0, 3, ';') gives "f0_0;f0_1;f0_2". From the eleventh field on, the text has three
    // digits ("f0_10"), so a wide first row counts as data, while a narrow row 0 counts as titles.
    std::string line;
    for (int i = 0; i < fields; ++i)
        line += (i ? std::string(1, separator) : "") + "f" + std::to_string(row) + "_" + std::to_string(i);
    return line;
}

// Row numbers start at 0 in each call, and the last row gets its line end too.
std::string Lines(int count, int fields, char separator, const char* end = "\r\n")
{
    std::string text;
    for (int row = 0; row < count; ++row)
        text += Line(row, fields, separator) + end;
    return text;
}

// The analyser is handed a pointer to these elements, so every test keeps the vector in a local
// declared before the analyser.
std::vector<ImportFieldsStruct> Expected(unsigned count)
{
    std::vector<ImportFieldsStruct> fields;
    for (unsigned i = 0; i < count; ++i)
        fields.push_back({"col" + std::to_string(i), "_sField_" + std::to_string(i), ""});
    return fields;
}

// An importer that counts its imports; its preview is drawn as soon as it is made.
class CTestAnalyser : public CAnalyseData {
public:
    // The default limit of 32767 is what the 40000-character line in the table of shapes exceeds.
    CTestAnalyser(const std::vector<ImportFieldsStruct>& expected, unsigned maxLine = 32767)
        : CAnalyseData(expected.data(), static_cast<unsigned>(expected.size()), maxLine)
    {
        // RenderPreviewTable draws nothing and reports _eMemory while this flag is off, as the
        // NotReady step below expects.
        m_bReady = true;
    }
    // Only counts, so a test can tell whether Interpreted went on to import or stopped after the
    // analysis.
    bool ImportRows() override
    {
        ++imports;
        return true;
    }
    void WriteSample() override {}

    size_t Stored() const { return m_Preview.size(); }
    // at() throws on a row that was not kept, so a wrong count fails the test instead of reading
    // past the end.
    const StringArray& Row(size_t index) const { return m_Preview.at(index); }
    void NotReady() { m_bReady = false; }

    int imports = 0;
};

TEST(FileAnalysis, EachFileIsReadAsItsShapeSays)
{
    // Each line has 26 semicolons and one comma: 27 fields by ";" against 2 by ",".
    const std::string busySemicolons = [] {
        // 27 fields by ";" and a "," inside the text of every line.
        std::string text;
        for (int row = 0; row < 5; ++row)
            text += "Text, with comma;" + Line(row, 26, ';') + "\n";
        return text;
    }();
    // The bare line feed makes the 11th line empty, within the first 300. A line of empty fields
    // such as " ; " is merely left out of the count, as another case shows.
    const std::string emptyLine = Lines(10, 3, ';') + "\n" + Lines(10, 3, ';');
    const std::string longLine = Line(0, 3, ';') + "\n" + std::string(40000, 'x') + ";a;b\n";
    // The first row short of one field; the others as expected.
    const std::string twenty = Line(0, 20, ';') + "\n" + Lines(4, 21, ';');

    // With ok false, only the result, the separator (0) and the message are checked. With ok true
    // a message may still be expected: the file was read but its first row has the wrong field
    // count. "Code;;" is such a case, as it yields 2 fields and not 3. In the tie cases each
    // competing separator splits the line into 2 fields, so only the order of preference decides.
    struct Case {
        const char* name;
        std::string data;
        unsigned expected;
        bool ok;
        char separator;
        bool titles;
        unsigned records;
        unsigned firstFields;
        const char* message;   // the key of the message (null when there is none)
    } cases[] = {
        {"';' against ','", busySemicolons, 27, true, ';', false, 5, 27, nullptr},
        {"a tie goes to '|'", "a,b;c|d\ne,f;g|h\n", 2, true, '|', true, 2, 2, nullptr},
        {"then to ';'", "a,b;c\nd,e;f\n", 2, true, ';', true, 2, 2, nullptr},
        {"then to ','", "a\tb,c\nd\te,f\n", 2, true, ',', true, 2, 2, nullptr},
        {"an empty line among the first 300", emptyLine, 3, false, 0, false, 0, 0, "_sNot_a_valid_Text/CSV_file"},
        {"a separator inside quotes", "\"x;y\",b\n\"z;w\",c\n", 2, true, ',', true, 2, 2, nullptr},
        {"three words are titles", "Code;Name;Price\nA1;Pen;1.5\n", 3, true, ';', true, 2, 3, nullptr},
        {"two digits are still titles", "Co12;Name;Price\nA1;Pen;1.5\n", 3, true, ';', true, 2, 3, nullptr},
        {"three digits are data", "A123;Name;Price\nA1;Pen;1.5\n", 3, true, ';', false, 2, 3, nullptr},
        {"two empty fields are data", "Code;;\nA1;Pen;1.5\n", 3, true, ';', false, 2, 2, kFieldCount},
        {"20 fields against 21", twenty, 21, true, ';', false, 5, 20, kFieldCount},
        {"an overlong line", longLine, 3, false, 0, false, 0, 0, "_sNot_a_valid_Text/CSV_file"},
        {"a NUL byte ends the data", std::string("a;b\nc;d\n\0e;f\n", 13), 2, true, ';', true, 2, 2, nullptr},
        {"CR-only line ends", "a;b\rc;d\re;f\r", 2, true, ';', true, 3, 2, nullptr},
        {"a quoted line feed", "\"x\ny\";b\nc;d\n", 2, true, ';', true, 2, 2, nullptr},
        {"one column", "abc\ndef\n", 1, false, 0, false, 0, 0, "_sNot_a_valid_Text/CSV_file"},
        {"all-empty lines are not counted", "a;b\n ; \nc;d\n", 2, true, ';', true, 2, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ImportFieldsStruct> expected = Expected(c.expected);
        CTestAnalyser analyser(expected);
        // The last argument asks for analysis only, which is why no import may have happened by
        // the end of the loop.
        EXPECT_EQ(analyser.Interpreted(c.data.data(), c.data.size(), "file.csv", false), c.ok);
        EXPECT_EQ(analyser.GetSeparator(), c.separator);
        if (c.ok) {
            EXPECT_EQ(analyser.HasTitles(), c.titles);
            // The titles row is counted as a record: "Code;Name;Price" with one data line gives 2.
            EXPECT_EQ(analyser.GetNumberOfRecords(), c.records);
            EXPECT_EQ(analyser.Row(0).size(), c.firstFields);
            EXPECT_EQ(analyser.ReadyToImport(), c.firstFields == c.expected);
        }
        // Searched for rather than compared whole, because the message for an invalid file starts
        // with the file's name.
        if (c.message)
            EXPECT_NE(std::string(analyser.Message()).find(qvString2(nullptr, c.message)), std::string::npos)
                << analyser.Message();
        else
            EXPECT_STREQ(analyser.Message(), "");
        EXPECT_EQ(analyser.imports, 0);
    }
}

TEST(FileAnalysis, FieldsAreTrimmedAndQuotedTextsKept)
{
    // Two rows, not three: the line feed inside the quotes belongs to the first field, just as the
    // quoted ";" belongs to the last. The blanks and the tab around unquoted texts go.
    const std::string data = "\"x\ny\";  b  \n\t c ;\"d;e\"\n";
    std::vector<ImportFieldsStruct> expected = Expected(2);
    CTestAnalyser analyser(expected);
    ASSERT_TRUE(analyser.Interpreted(data.data(), data.size(), "f.csv", false));
    EXPECT_EQ(analyser.Row(0), (StringArray{"x\ny", "b"}));
    EXPECT_EQ(analyser.Row(1), (StringArray{"c", "d;e"}));
}

TEST(FileAnalysis, ImportOnlyAFileOfTheExpectedFieldCount)
{
    const std::string good = Lines(3, 21, ';');
    const std::string short_ = Line(0, 20, ';') + "\n" + Lines(2, 21, ';');
    std::vector<ImportFieldsStruct> expected = Expected(21);

    CTestAnalyser importer(expected);
    EXPECT_TRUE(importer.Interpreted(good.data(), good.size(), "good.csv", true));
    EXPECT_EQ(importer.imports, 1);

    CTestAnalyser refused(expected);
    // The same mismatch returns true in the table of shapes, where no import is asked for; asking
    // for one turns it into a failure.
    EXPECT_FALSE(refused.Interpreted(short_.data(), short_.size(), "short.csv", true));
    EXPECT_EQ(refused.imports, 0);
    EXPECT_STREQ(refused.Message(), qvString2(nullptr, kFieldCount));
}

TEST(FileAnalysis, AThousandLinesKeep301RowsAndShow300WithTheMoreMark)
{
    // Row 0 has at most two digits per field, so it is taken as titles and the preview has a
    // header.
    const std::string data = Lines(1000, 3, ';');
    std::vector<ImportFieldsStruct> expected = Expected(3);
    CTestAnalyser analyser(expected);
    ASSERT_TRUE(analyser.Interpreted(data.data(), data.size(), "big.csv", false));
    // The kept rows are the titles and 300 data rows, while the count covers the whole file.
    EXPECT_EQ(analyser.Stored(), 301u);
    EXPECT_EQ(analyser.GetNumberOfRecords(), 1000u);

    // Empties the error list so that the check after the drawing sees only what the drawing
    // reported.
    ClearErrors();
    const std::string page = Captured([&] { analyser.RenderPreviewTable(nullptr); });
    EXPECT_EQ(ErrorText(), "");
    EXPECT_NE(page.find("300"), std::string::npos);
    EXPECT_NE(page.find("lfooW"), std::string::npos) << "the footer marks more rows";
    // The titles row is shown once as the header found; the other 300 kept rows are numbered.
    EXPECT_EQ(Count(page, "class=\"pre_ttl\""), 3u);
    EXPECT_NE(page.find(">300</td>"), std::string::npos);
    EXPECT_EQ(page.find(">301</td>"), std::string::npos);
}

TEST(FileAnalysis, ThePreviewEscapesTheFileAndDrawsFormColumnsAsTheyDraw)
{
    // The second data row has two of the three fields, for the padding check below.
    const std::string data = "Code;Description;Price\nS<1;<script>x</script>;12\nS2;Plain\n";
    std::vector<ImportFieldsStruct> expected = {
        {"srv_id", "_sID", "S1"}, {"srv_descr", "_sDescription", "x"}, {"nocolumn", "_sPrice", "1"}};
    CTestAnalyser analyser(expected);
    ASSERT_TRUE(analyser.Interpreted(data.data(), data.size(), "f.csv", false));
    CServiceFile form;
    ClearErrors();
    const std::string page = Captured([&] { analyser.RenderPreviewTable(&form); });
    EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
    EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("S&lt;1"), std::string::npos);
    // Rows pass through the same form object one after another, so it ends up holding the text of
    // row 2.
    EXPECT_STREQ(form.GetStr("srv_descr"), "Plain") << "the last row's text went into the column";
    EXPECT_NE(page.find("class=\"ttl1\""), std::string::npos);
    // A short row is padded to the width of the title row.
    const std::string last = page.substr(page.find(">2</td>"));
    // The cut starts inside the number cell, after its own "<td", so the 3 found are "S2", "Plain"
    // and the padding cell.
    EXPECT_EQ(Count(last.substr(0, last.find("</tr>")), "<td"), 3u);

    analyser.NotReady();
    ClearErrors();
    // A form is passed here as well, so the empty page comes from the flag alone.
    EXPECT_EQ(Captured([&] { analyser.RenderPreviewTable(&form); }), "");
    EXPECT_EQ(ErrorText(), "_eMemory\n");
}

TEST(FileAnalysis, AnInvalidFileNamesItselfEscaped)
{
    // No separator splits these lines, so the file is refused whatever field count is expected.
    const std::string data = "one\ncolumn\n";
    std::vector<ImportFieldsStruct> expected = Expected(2);
    CTestAnalyser analyser(expected);
    EXPECT_FALSE(analyser.Interpreted(data.data(), data.size(), "<b>list.csv", false));
    // Compared whole, to fix the form of the message: escaped name, colon, blank, text.
    EXPECT_EQ(analyser.Message(), std::string("&lt;b&gt;list.csv: ") + qvString2(nullptr, "_sNot_a_valid_Text/CSV_file"));
}

}  // namespace
