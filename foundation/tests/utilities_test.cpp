// Small utilities: the delimited-field parser, record readers, check digits, files and parameters.
#include "utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One input of the parser with what it must leave behind. A text has to stay under 64 characters,
// since the loop over the cases parses into a fixed buffer of that size.
struct FieldCase {
    const char* text;
    char separator;
    const char* field;
    const char* rest;    // where the cursor stands afterwards
};

TEST(DBParseColumnRaw, FollowsTheQuotingEscapeAndReferenceRules) {
    const FieldCase cases[] = {
        {"\"a;b\";c", ';', "a;b", "c"},                  // quotes protect the separator
        {"\"a|b\"|c", '|', "\"a", "b\"|c"},              // with "|" quotes are plain characters
        {"a\\;b;c", ';', "a\\;b", "c"},                  // escaped separator keeps its backslash
        {"say \\\"hi\\\";x", ';', "say \"hi\"", "x"},    // escaped quote replaces its backslash
        {"a\\\"b|c", '|', "a\"b", "c"},                  // ... also when quotes are plain
        {"A&#66;C;", ';', "ABC", ""},                    // reference to a character up to 127
        {"A&#233;C;", ';', "A&#233;C", ""},              // above 127: kept as written
        {"A&#1234567;C;", ';', "A&#1234567", "C;"},      // seven characters: no reference
        {"A&#x;B,", ',', "A&#x;B", ""},                  // not a number: kept, read whole
        {"A&#;C;x", ';', "A&#", "C;x"},                  // no digits: the ";" separates
        {";x", ';', "", "x"},                            // empty field
        {"  ab \t\r\n;x", ';', "  ab", "x"},             // trailing white space cut, leading kept
        {"\"open;quote", ';', "open;quote", ""},         // malformed quoting runs to the end
        {"last", ',', "last", ""},
    };
    for (const FieldCase& c : cases) {
        // The size passed to the parser counts characters without the closing zero, so the buffer
        // is one byte larger than the 63 given.
        char buffer[64];
        // The parser moves the cursor it is given. A copy keeps c.text whole for the failure
        // message, and the cursor is then compared by the text it points at, not by address.
        const char* cursor = c.text;
        DBParseColumnRaw(buffer, 63, cursor, c.separator);
        EXPECT_STREQ(buffer, c.field) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
}

TEST(DBParseColumnRaw, CountsTheFieldAndStoresAtMostSizeCharacters) {
    const char* cursor = ";x";
    char buffer[8];
    EXPECT_EQ(DBParseColumnRaw(buffer, 7, cursor, ';'), 0);

    // The return value is the full length of the field, not what was stored: ten characters are
    // counted, four are kept. A result above the size therefore means a cut field. The cursor
    // still passes the whole field, so the next one is read from its proper start.
    const char* text = "abcdefghij;k";
    cursor = text;
    char small[5];
    EXPECT_EQ(DBParseColumnRaw(small, 4, cursor, ';'), 10);
    EXPECT_STREQ(small, "abcd");
    EXPECT_STREQ(cursor, "k");

    // The quotes and the blank after the closing quote do not count, which leaves the three
    // characters x;y.
    cursor = "\"x;y\" ;z";                               // without a buffer: the stored length
    EXPECT_EQ(DBParseColumnRaw(nullptr, 0, cursor, ';'), 3);
    EXPECT_STREQ(cursor, "z");

    // The end of the text gives 0 just as an empty field does, so the return value alone cannot
    // tell a caller that the text is used up.
    cursor = "";
    EXPECT_EQ(DBParseColumnRaw(buffer, 7, cursor, ';'), 0);   // end of text
}

TEST(DBParseColumn, TurnsSingleQuotesIntoDoubleQuotes) {
    const char* cursor = "it's;x";
    char buffer[16];
    DBParseColumn(buffer, 15, cursor, ';');
    EXPECT_STREQ(buffer, "it\"s");
}

TEST(DBParseColumnNumbers, ReadLeadingNumbersAndRefuseEmptyFields) {
    // The calls share one cursor, so their order matters: "12x" gives 12, the empty field is
    // refused, "3.25" is read, and the last call finds nothing left. Starting number at -1 shows
    // that values are really written, and a refused field resets it to 0.
    const char* cursor = "12x;;3.25;";
    long number = -1;
    EXPECT_TRUE(DBParseColumnLng(number, cursor, ';'));
    EXPECT_EQ(number, 12);
    EXPECT_FALSE(DBParseColumnLng(number, cursor, ';'));
    EXPECT_EQ(number, 0);
    double real = 0;
    EXPECT_TRUE(DBParseColumnDbl(real, cursor, ';'));
    EXPECT_DOUBLE_EQ(real, 3.25);
    EXPECT_FALSE(DBParseColumnDbl(real, cursor, ';'));   // end of the text
}

TEST(DBParseColumnDate, GivesTheDayNumberOrAllBitsForAnInvalidDate) {
    // True only means that the field was not empty. 30 February also answers true, and the caller
    // must compare the day with 4294967295 (all 32 bits set) to notice it; an empty field answers
    // false with day 0.
    const char* cursor = "1900-01-02;2014-02-30;;";
    uint32_t day = 0;
    EXPECT_TRUE(DBParseColumnDate(day, cursor, ';'));
    EXPECT_EQ(day, 2u);
    EXPECT_TRUE(DBParseColumnDate(day, cursor, ';'));
    EXPECT_EQ(day, 4294967295u);
    EXPECT_FALSE(DBParseColumnDate(day, cursor, ';'));
    EXPECT_EQ(day, 0u);
}

// Fields count from 1. Position 0 and a position past the last field both give an empty string,
// the same answer as for an empty field.
TEST(ParseString, GivesTheNthField) {
    EXPECT_EQ(parseString("a,b,c", 2, ','), "b");
    EXPECT_EQ(parseString("a,b,c", 3, ','), "c");
    EXPECT_EQ(parseString("a,b,c", 4, ','), "");
    EXPECT_EQ(parseString("a,b,c", 0, ','), "");
    EXPECT_EQ(parseString("\"x,y\",z", 1, ','), "x,y");
}

TEST(RsScanData, ReadsRecordsWithQuotedLineEnds) {
    // The line feed inside the quotes belongs to the first record, and the quotes stay in the
    // output for the field parser. The CR LF after it counts as one line end; otherwise an empty
    // record would come before "d".
    const char text[] = "a,\"b\nc\"\r\nd";
    const char* cursor = text;
    size_t remaining = std::strlen(text);
    char buffer[32];
    // Starts as true to show that a record that fits clears the flag.
    bool overflow = true;
    ASSERT_TRUE(rs_scan_data(cursor, remaining, buffer, 31, overflow));
    EXPECT_STREQ(buffer, "a,\"b\nc\"");
    EXPECT_FALSE(overflow);
    ASSERT_TRUE(rs_scan_data(cursor, remaining, buffer, 31, overflow));
    EXPECT_STREQ(buffer, "d");
    EXPECT_FALSE(rs_scan_data(cursor, remaining, buffer, 31, overflow));
    EXPECT_EQ(remaining, 0u);
}

TEST(RsScanData, FlagsOverflowAndStopsAtAZeroByte) {
    const char text[] = "abcdef\nxy\0zz";
    const char* cursor = text;
    // strlen would stop at the embedded zero byte, so the length comes from the array, less its
    // closing zero.
    size_t remaining = sizeof text - 1;
    char buffer[4];
    bool overflow = false;
    ASSERT_TRUE(rs_scan_data(cursor, remaining, buffer, 3, overflow));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(overflow);
    // The unread "def" of the cut record is skipped, so this call starts at the next line.
    ASSERT_TRUE(rs_scan_data(cursor, remaining, buffer, 3, overflow));
    EXPECT_STREQ(buffer, "xy");
    // Two characters still follow the zero byte, yet they are not delivered: the zero ends the
    // data.
    EXPECT_FALSE(rs_scan_data(cursor, remaining, buffer, 3, overflow));
}

// A file name that is removed when the object goes out of scope. The process id keeps parallel
// test runs apart, the counter keeps objects within one run apart. The file itself exists only
// after Write or after the tested code creates it.
struct TempFile {
    std::string path = (std::filesystem::temp_directory_path() / ("h4u-" + std::to_string(::getpid()) + "-" +
                                                                    std::to_string(counter++))).string();
    static inline int counter = 0;
    ~TempFile() { std::remove(path.c_str()); }
    void Write(const std::string& bytes) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

TEST(RsRead, EndsLinesAtCROrLFAndCutsLongLines) {
    TempFile file;
    file.Write("first\r\nlonger line\nlast");
    FILE* f = std::fopen(file.path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[7];
    // CR and LF each end a line here, so CR LF yields an extra empty line, unlike in the record
    // readers. "longer line" is cut to six characters and its remainder dropped.
    const char* expected[] = {"first", "", "longer", "last"};
    for (const char* line : expected) {
        ASSERT_EQ(rs_read(f, buffer, 6), 1);
        EXPECT_STREQ(buffer, line);
    }
    EXPECT_EQ(rs_read(f, buffer, 6), 0);
    std::fclose(f);
}

TEST(RsReadData, KeepsQuotedLineFeedsAndDropsQuotedCarriageReturns) {
    TempFile file;
    file.Write("1;\"two\r\nlines\";3\nnext\n");
    FILE* f = std::fopen(file.path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[64];
    ASSERT_EQ(rs_read_data(f, buffer, 63), 1);
    EXPECT_STREQ(buffer, "1;\"two\nlines\";3");
    ASSERT_EQ(rs_read_data(f, buffer, 63), 1);
    EXPECT_STREQ(buffer, "next");
    EXPECT_EQ(rs_read_data(f, buffer, 63), 0);
    std::fclose(f);
}

TEST(RsReadData, TellsWhenALineWasCutAndReadsALastLineWithoutLineEnd) {
    TempFile file;
    // A quote left open runs to the end of the file: the record is too long, never silently cut.
    file.Write("short\n123456789\n\"open;quote\nand more\nfits");
    // With room for six characters, the open quote takes in both following lines, so only three
    // records come out of the five lines.
    struct Case { const char* line; bool overflow; } cases[] = {{"short", false}, {"123456", true}, {"\"open;", true}};
    FILE* f = std::fopen(file.path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[7];
    bool overflow = true;
    for (const Case& c : cases) {
        ASSERT_EQ(rs_read_data(f, buffer, 6, &overflow), 1);
        EXPECT_STREQ(buffer, c.line);
        EXPECT_EQ(overflow, c.overflow) << c.line;
    }
    EXPECT_EQ(rs_read_data(f, buffer, 6, &overflow), 0);
    EXPECT_FALSE(overflow);
    // The same bytes are read again by rs_read, which gives quotes no meaning and so finds all
    // five lines.
    std::rewind(f);
    const char* plain[] = {"short", "123456", "\"open;", "and mo", "fits"};
    for (const char* line : plain) {
        ASSERT_EQ(rs_read(f, buffer, 6, &overflow), 1);
        EXPECT_STREQ(buffer, line);
        // This shortcut holds because each line here that fills the six characters was really cut;
        // a line of exactly six characters would need its own expectation.
        EXPECT_EQ(overflow, std::strlen(line) == 6) << line;
    }
    std::fclose(f);
}

TEST(CheckDigits, Mod97WorksPieceByPieceOnLongNumbers) {
    EXPECT_EQ(CalculateMod97(""), 0);
    EXPECT_EQ(CalculateMod97("97"), 0);
    EXPECT_EQ(CalculateMod97("98"), 1);
    // 3214282912345698765432161182 mod 97 = 1 (an IBAN check), far beyond any integer type
    EXPECT_EQ(CalculateMod97("3214282912345698765432161182"), 1);
    EXPECT_EQ(CalcCheckDigit("98"), 1);
    EXPECT_EQ(CalcCheckDigit("9 8\t"), 1);                 // blanks and tabs are skipped
    EXPECT_EQ(CalcCheckDigit("A"), 65 % 97);               // other characters count by their code
    // As a signed char, 0xE9 is 233 - 256 = -23, and the expected result is its magnitude 23.
    // Counting the byte as unsigned would give 233 mod 97 = 39 instead.
    int latin = CalcCheckDigit("\xE9");                    // a byte above 127 counts as negative
    EXPECT_EQ(latin, 23);
}

TEST(SmallHelpers, VatIdRandomAndPathForms) {
    EXPECT_STREQ(pszOptimizeVATID("PT 123 456 789"), "PT123456789");
    EXPECT_STREQ(pszOptimizeVATID("A\tB"), "A\tB");          // only blanks go
    // Both limits are allowed results, so rand2(10) has eleven possible values and rand2(0) only
    // one.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(rand2(0), 0);
        int r = rand2(10);
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 10);
    }
    EXPECT_EQ(ToUnixFileName("a\\b\\\\c"), "a/b/c");
    EXPECT_EQ(ToUnixFileName(std::string(2000, 'x')).size(), 1024u);
    // The path is rewritten in place, which is why it is an array and not a pointer to a literal.
    // With true, runs of either slash shrink to one; with false, only the backslashes are
    // converted and merged, and "//" stays.
    char path[] = "a\\\\b//c\\d";
    CheckFileName(path, true);
    EXPECT_STREQ(path, "a/b/c/d");
    char plain[] = "a\\\\b//c";
    CheckFileName(plain, false);
    EXPECT_STREQ(plain, "a/b//c");
}

TEST(CImageObject, LoadsSavesAndCopiesItsOwnBytes) {
    TempFile source, target;
    // The explicit length keeps the zero byte and what follows it; built from the literal alone,
    // the string would end after "a".
    std::string bytes("a\0b\xff", 4);
    source.Write(bytes);
    CImageObject image;
    ASSERT_TRUE(image.LoadFromFile(source.path.c_str()));
    ASSERT_EQ(image.Length(), 4u);
    CImageObject copy = image;
    ASSERT_NE(copy.Data(), image.Data());
    // Asking for zero bytes empties the image. The copy still saves four bytes below because it
    // has a buffer of its own.
    image.GetBuffer(0);
    EXPECT_EQ(image.Data(), nullptr);
    EXPECT_FALSE(image.SaveToFile(target.path.c_str()));   // empty
    ASSERT_TRUE(copy.SaveToFile(target.path.c_str()));
    // The first argument is the file read, the second the file written; the result is the number
    // of bytes copied, and 0 when the first cannot be opened.
    EXPECT_EQ(FileCopy(target.path.c_str(), source.path.c_str()), 4u);
    CImageObject again;
    ASSERT_TRUE(again.LoadFromFile(source.path.c_str()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(again.Data()), again.Length()), bytes);

    TempFile empty;
    empty.Write("");
    // An empty file is refused just like a missing one, so false does not prove that the file is
    // absent.
    EXPECT_FALSE(again.LoadFromFile(empty.path.c_str()));
    EXPECT_FALSE(again.LoadFromFile("/nonexistent/file"));
    EXPECT_TRUE(FileExists(source.path.c_str()));
    EXPECT_FALSE(FileExists("/nonexistent/file"));
    EXPECT_EQ(FileCopy("/nonexistent/file", target.path.c_str()), 0u);
}

TEST(CParameters, AnswerNothingUntilLoaded) {
    // The flag and the parameter map are static and shared by the whole process, so the test puts
    // the flag back and erases its own entry at the end.
    bool loaded = CParameters::m_bLoaded;
    CParameters::m_bLoaded = false;
    CParameters::SetParameter("h4_param", "7");
    // The value is already stored but held back until SetLoaded. An empty answer can thus mean not
    // loaded yet as well as an unknown name.
    EXPECT_STREQ(CParameters::ParameterValue("h4_param"), "");
    CParameters::SetLoaded();
    EXPECT_STREQ(CParameters::ParameterValue("h4_param"), "7");
    EXPECT_STREQ(CParameters::ParameterValue("h4_absent"), "");
    CParameters::m_Params.erase("h4_param");
    CParameters::m_bLoaded = loaded;
}

}  // namespace
