// The string helpers: AutoString, the three white-space sets, cutting, comparing and splitting.
#include "errors.h"
#include "kstring.h"
#include "test_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The format given with a number must match its C type, as %lu does for an unsigned long. A value
// of 3000000000 is past the range of a 32-bit int, so a narrower type would show here.
TEST(AutoStringTest, ConstructorsAndAppends) {
    EXPECT_EQ(AutoString(42L, "%ld"), "42");
    EXPECT_EQ(AutoString(-7, "%d"), "-7");
    EXPECT_EQ(AutoString(3000000000UL, "%lu"), "3000000000");
    EXPECT_EQ(AutoString(1.5, "%.2f"), "1.50");
    EXPECT_EQ(AutoString('x'), "x");
    // The cast names the const char* overload; null text builds an empty string.
    EXPECT_EQ(AutoString(static_cast<const char*>(nullptr)), "");
    AutoString s("id=");
    // A long is appended as its decimal digits and a char as itself, so the length checked below
    // is 3 + 2 + 1 + 3 = 9.
    s += 12L;
    s += ';';
    s += "end";
    EXPECT_EQ(s, "id=12;end");
    EXPECT_STREQ(static_cast<const char*>(s), "id=12;end");
    EXPECT_EQ(s.GetLength(), 9u);
}

TEST(AutoStringTest, Substrings) {
    AutoString path("a/b/c");
    EXPECT_EQ(path.Rightmost('/'), "c");
    EXPECT_EQ(path.LeftOfRightmost('/'), "a/b");
    // Without the delimiter both halves are empty, so a caller can't get the whole text back from
    // either of them.
    EXPECT_EQ(path.Rightmost('.'), "");
    EXPECT_EQ(path.LeftOfRightmost('.'), "");
    // The count runs from the left for both methods: LeftEx stops before the second '/', RightEx
    // starts after the first. A count of 0 returns the whole text from either.
    EXPECT_EQ(path.LeftEx('/', 2), "a/b");
    EXPECT_EQ(path.RightEx('/', 1), "b/c");
    EXPECT_EQ(path.LeftEx('/', 0), "a/b/c");
    EXPECT_EQ(path.RightEx('/', 0), "a/b/c");
    AutoString abc("abc");
    // With fewer delimiters than asked for, LeftEx keeps the whole text and RightEx gives nothing.
    EXPECT_EQ(abc.LeftEx('.', 1), "abc");
    EXPECT_EQ(abc.RightEx('.', 1), "");
    // Lengths beyond the end are cut to what is there, and a start beyond the end gives an empty
    // string, where std::string::substr would throw.
    EXPECT_EQ(abc.Left(10), "abc");
    EXPECT_EQ(abc.Right(2), "bc");
    EXPECT_EQ(abc.Mid(1, 10), "bc");
    EXPECT_EQ(abc.SubStr(5, 1), "");
    EXPECT_EQ(abc.Find('c', 1), 2u);
    EXPECT_EQ(abc.Find('a', 1), AutoString::npos);
    EXPECT_EQ(path.ReverseFind('/'), 3u);
    // Truncate shortens the string itself, so it has to come after the other checks on abc.
    abc.Truncate(1);
    EXPECT_EQ(abc, "a");
}

// Only the digits before the decimal point are grouped, and a minus sign isn't counted as one:
// "-1234" becomes "-1,234", while "123456" gets no leading comma.
TEST(AutoStringTest, CommaDelimitNumber) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"1234567.891", "1,234,567.891"}, {"-1234", "-1,234"}, {"999", "999"},
                 {"1000", "1,000"}, {"123456", "123,456"}, {"-12.5", "-12.5"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(AutoString::CommaDelimitNumber(c.in), c.out) << c.in;
}

TEST(AutoStringTest, TrimAndNumberChecks) {
    AutoString s("\tab \r\n");
    // The member strips tabs and line ends as well as blanks, unlike the free TrimWhiteSpace
    // tested further down.
    s.TrimWhiteSpace();
    EXPECT_EQ(s, "ab");
    AutoString n(" -1.5 ");
    // IsNumber also trims the string it checks, as the next line shows, so calling it can change
    // the object.
    EXPECT_TRUE(n.IsNumber());
    EXPECT_EQ(n, "-1.5");
    // IsNumber accepts digits and separators in loose arrangements, even "." and "1.2.3".
    // IsDecimal wants exactly one separator, point or comma, so "12" and "1.2.3" both fail it.
    struct {
        const char* text;
        bool isNumber;
        bool isDecimal;
    } cases[] = {{"-", false, false}, {"12", true, false}, {"1,5", true, true}, {".", true, true},
                 {"1.2.3", true, false}, {"", false, false}, {"1a", false, false}, {"--1", false, false}};
    for (const auto& c : cases) {
        AutoString t(c.text);
        EXPECT_EQ(t.IsDecimal(), c.isDecimal) << c.text;
        EXPECT_EQ(t.IsNumber(), c.isNumber) << c.text;
    }
    StringArray list{"a", "B"};
    // The lookup compares case, so "b" doesn't find "B".
    EXPECT_TRUE(list.Find("B"));
    EXPECT_FALSE(list.Find("b"));
}

TEST(StringHelpersTest, WhiteSpaceSets) {
    // slen gives the length without trailing white space, line ends included; text made only of
    // blanks counts as 0.
    EXPECT_EQ(slen("ab \t\r\n"), 2u);
    EXPECT_EQ(slen("   "), 0u);
    char text[] = "x y \t\n";
    EXPECT_STREQ(Truncate(text), "x y");
    // TrimLeft skips blanks and tabs but stops at a line feed.
    EXPECT_STREQ(TrimLeft(" \t\nz"), "\nz");
    std::string trailing = " ab\r\n";
    // Only the end is cut; the leading blank stays.
    TruncateString(trailing);
    EXPECT_EQ(trailing, " ab");
    // The free TrimWhiteSpace removes blanks alone, so a tab at either end stops it and the text
    // stays as it was.
    struct {
        const char* in;
        const char* out;
    } blanksOnly[] = {{"  ab  ", "ab"}, {"   ", ""}, {"\tab\t", "\tab\t"}, {"", ""}};
    for (const auto& c : blanksOnly) {
        std::string s = c.in;
        TrimWhiteSpace(s);
        EXPECT_EQ(s, c.out) << '[' << c.in << ']';
    }
    // Bytes above 127 pass through unchanged in both directions; only the ASCII letters switch
    // case.
    EXPECT_EQ(ToUpper("ab\xe7z"), "AB\xe7Z");
    EXPECT_EQ(ToLower("AB\xc7Z"), "ab\xc7z");
}

TEST(StringHelpersTest, CaseInsensitiveComparisons) {
    EXPECT_EQ(strcmp_no_case("abc", "ABC"), 0);
    EXPECT_EQ(strcmp_no_case("abc", "ABD"), -1);
    EXPECT_EQ(strcmp_no_case("b", "A"), 1);
    EXPECT_EQ(strcmp_no_case("a\xe9", "a"), 1);   // bytes compare unsigned
    // Both texts end before the third character, and that counts as a difference even though they
    // match so far.
    EXPECT_EQ(strncmp_no_case("ab", "AB", 3), 1);
    EXPECT_EQ(strncmp_no_case("abc", "ABd", 2), 0);
    EXPECT_EQ(strncmp_no_case("abc", "xyz", 0), 0);
    // The result is 1 although 'c' sorts before 'd', where strcmp_no_case returns -1. It tells
    // equal from different and can't serve as a sort order.
    EXPECT_EQ(strncmp_no_case("abc", "ABD", 3), 1);
    // Empty text gives null, while an empty pattern in non-empty text matches at its start.
    // rs_strstr is the case-sensitive one and returns null for two empty strings, unlike strstr.
    EXPECT_EQ(strstr_no_case("", "a"), nullptr);
    const char* abc = "Abc";
    EXPECT_EQ(strstr_no_case(abc, ""), abc);
    EXPECT_EQ(strstr_no_case(abc, "BC"), abc + 1);
    EXPECT_EQ(strstr_no_case(abc, "bcd"), nullptr);
    EXPECT_EQ(rs_strstr(abc, "BC"), nullptr);
    EXPECT_EQ(rs_strstr(abc, "bc"), abc + 1);
    EXPECT_EQ(rs_strstr("", ""), nullptr);
}

// HeadWords cuts back to a word boundary within n characters. "Red cotton" is exactly 10 long, yet
// the result is "Red": a word that ends right at the limit is dropped. Text without a blank is cut
// hard at n.
TEST(StringHelpersTest, HeadWordsAndLeftString) {
    struct {
        const char* text;
        int n;
        const char* out;
    } cases[] = {{"Red cotton shirt", 10, "Red"}, {"Redcottonshirt", 10, "Redcottons"},
                 {"Red shirt   ", 10, "Red shirt"}, {"a b", 0, ""}, {"ab cd", 3, "ab"}};
    for (const auto& c : cases) EXPECT_STREQ(HeadWords(c.text, c.n), c.out) << c.text;
    std::string longText(300, 'x');
    // The result stops at 255 characters, however large the requested width.
    EXPECT_EQ(std::strlen(HeadWords(longText.c_str(), 400)), 255u);
    const char* shortText = "abc";
    // This compares pointers: text that fits comes back as the argument itself, so the result
    // lives only as long as that text.
    EXPECT_EQ(LeftString(shortText, 3), shortText);
    EXPECT_STREQ(LeftString("abcdef", 2), "ab");
}

// A code of digits is right-aligned to the width, "  42 " in 6 becoming "    42", and cut when too
// long. Codes with letters or inner blanks are not padded on the left. At width 2048 the text
// stays untouched, blanks included.
TEST(StringHelpersTest, TrimAdjustAndAdjustedCode) {
    struct {
        const char* code;
        int width;
        const char* out;
    } cases[] = {{"  42 ", 6, "    42"}, {"A42 ", 6, "A42"}, {"", 6, ""},      {"\t7", 3, "  7"},
                 {"1234567", 4, "1234"}, {"12 34", 8, "12 34"}, {" x ", 2048, " x "}};
    for (const auto& c : cases) {
        char buffer[4096];
        // TrimAdjust works in place, so each code is copied into a writable buffer larger than the
        // widest case.
        std::strcpy(buffer, c.code);
        TrimAdjust(buffer, c.width);
        EXPECT_STREQ(buffer, c.out) << '[' << c.code << "] " << c.width;
    }
    EXPECT_STREQ(AdjustedCode(" 15", 8), "      15");
    EXPECT_STREQ(AdjustedCode("ART-01  ", 20), "ART-01");
}

// The break goes at a blank or dash within n characters. A word with no such place is split with a
// dot in the last position: "Boltzinc" in 5 gives "Bolt." and "zinc". With n = 0 the first blank
// decides.
TEST(StringHelpersTest, BreakString) {
    struct {
        const char* text;
        int n;
        bool result;
        const char* first;
        const char* second;
    } cases[] = {
        {"Bolt - zinc", 8, true, "Bolt", "- zinc"}, {"Bolt-/zinc", 6, true, "Bolt", "/zinc"},
        {"Bolt zinc", 6, true, "Bolt", "zinc"},     {"ab", 1, false, "ab", ""},
        {"Bolt zinc", 0, true, "Bolt", "zinc"},     {"Boltzinc", 0, true, "Boltzinc", ""},
        {"Bolt  ", 4, true, "Bolt", ""},            {"Boltzinc", 5, true, "Bolt.", "zinc"},
    };
    for (const auto& c : cases) {
        // The old values show that both outputs are overwritten, also when the call returns false.
        std::string first = "old", second = "old";
        EXPECT_EQ(BreakString(c.text, c.n, first, second), c.result) << c.text;
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

// The UTF-8 mode is read once per process, so each case runs in a process of its own.
TEST(StringHelpersTest, CutAndPadCountsCharactersOnlyInUtf8Mode) {
    // The literals are split after an escape such as \xBA because a hex escape takes in every hex
    // digit that follows, and the 'c' and 'a' of "car" are hex digits.
    struct {
        const char* utf8;
        std::string text;
        const char* width;
        std::string expected;
    } cases[] = {
        {"1", "A\xC3\xA7\xC3\xBA" "car", "3", "A\xC3\xA7\xC3\xBA"},   // "Açúcar" -> "Açú"
        {"1", "A\xC3\xA7\xC3\xBA" "car", "8", "A\xC3\xA7\xC3\xBA" "car  "},
        {"1", "\xE2\x82\xAC" "5", "1", "\xE2\x82\xAC"},                    // the euro sign stays whole
        {"1", "", "2", "  "},
        {"1", "abc", "0", ""},
        {"0", "A\xC3\xA7\xC3\xBA" "car", "3", "A\xC3\xA7"},             // bytes: "Aç"
        {"0", "A\xC3\xA7", "2", "A\xC3"},
        {"0", "abc", "5", "abc  "},
        // The customer display keeps 40 characters, whole ones in the UTF-8 build.
        {"1", "P\xC3\xA3o de l\xC3\xB3 \xC3\xA0 moda de Ovar        2 3,69 abcdefghij", "display",
         "P\xC3\xA3o de l\xC3\xB3 \xC3\xA0 moda de Ovar        2 3,69 a"},
        {"0", std::string(39, 'x') + "\xC3\xA7", "display", std::string(39, 'x') + "\xC3"},
    };
    for (const auto& c : cases) {
        ProcessOutput run = RunProcess(
            {std::string(KELM_TEST_PROGRAMS) + "/cut_and_pad", {c.utf8, c.text, c.width}, CurrentEnvironment()});
        // Without a started process the exit status and output mean nothing, so the test stops
        // here.
        ASSERT_TRUE(run.started) << run.err;
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        // The brackets make the padding at the end visible in the comparison.
        EXPECT_EQ(run.out, "[" + c.expected + "]\n") << c.utf8 << " " << c.text << " " << c.width;
    }
}

TEST(StrfmtTest, SharedBufferAndCutText) {
    const char* a = strfmt("%d", 1);
    const char* b = strfmt("%s-%d", "x", 2);
    // Both calls return the same buffer, so the second one overwrites the text behind a. A result
    // has to be copied before the next call.
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a, "x-2");
    EXPECT_STREQ(FmtLong(1234), "1234");

    // Errors left by earlier tests would otherwise count in the highest level read below.
    ClearErrors();
    std::string big(20000, 'q');
    const char* cut = strfmt("%s", big.c_str());
    // 12287 characters and the closing zero fill 12288 bytes; longer text is cut there and the cut
    // is recorded as an error of level 2.
    EXPECT_EQ(std::strlen(cut), 12287u);
    EXPECT_EQ(std::string(cut), big.substr(0, 12287));
    unsigned highest = 0;
    StringArray errors;
    EXPECT_TRUE(GetErrors(&highest, errors));
    EXPECT_EQ(highest, 2u);
}

// The separator stands only between items, whatever the numbers' type and width, so an IN list is
// never "(,1)" or "(1,)".
TEST(StringHelpersTest, AppendToListSeparatesItemsOnly) {
    struct Case {
        std::vector<unsigned long> numbers;
        const char* separator;
        std::string expected;
    };
    // A zero is an item like any other, and the largest 64-bit value must keep all its digits.
    const Case cases[] = {
        {{}, ",", ""},
        {{7}, ",", "7"},
        {{1, 22, 333}, ",", "1,22,333"},
        {{0, 0}, ",", "0,0"},
        {{4294967296UL, 18446744073709551615UL}, ",", "4294967296,18446744073709551615"},
        {{1, 2}, ", ", "1, 2"},
    };
    for (const Case& c : cases) {
        std::string list;
        for (unsigned long number : c.numbers) AppendToList(list, number, c.separator);
        EXPECT_EQ(list, c.expected) << c.expected;
    }

    std::string signedList;
    // The smallest long is written as a subtraction because 9223372036854775808 alone doesn't fit
    // a long. The separator is left out here and defaults to a comma.
    for (long number : {-9223372036854775807L - 1, -1L, 5L}) AppendToList(signedList, number);
    EXPECT_EQ(signedList, "-9223372036854775808,-1,5");

    // Quoted codes; an empty first item leaves the list empty, so the next goes without a separator.
    std::string codes;
    for (const char* code : {"", "'FT'", "'FS'"}) AppendToList(codes, code, ", ");
    EXPECT_EQ(codes, "'FT', 'FS'");
    // Text already in the list counts as an item, so the first number appended to it gets a
    // separator.
    std::string started = "12";
    AppendToList(started, 13U);
    EXPECT_EQ(started, "12,13");
}
