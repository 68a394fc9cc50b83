// The form parsers and accessors on bodies held in memory.
#include "cgi_form.h"

#include "errors.h"
#include "options.h"

#include <gtest/gtest.h>

namespace {

// Feeds query strings and request bodies from memory to the form parsers and compares the
// resulting entries, or the values the accessors return. The entries live outside the fixture, so
// it frees them before and after each test, and loops over several cases free them again per case.
// Multipart and Query reduce a parse to whether it succeeded; Entries then shows names and values
// in their stored order, duplicates included.
class FormParserTest : public ::testing::Test {
protected:
    void SetUp() override { FreeFormEntries(); }
    void TearDown() override { FreeFormEntries(); }

    static std::vector<std::pair<std::string, std::string>> Entries() {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const FormEntry& e : FormEntries()) pairs.emplace_back(e.name, e.value);
        return pairs;
    }

    static bool Multipart(const std::string& body, const std::string& boundary) {
        MemorySource input(body.data(), body.size());
        return ParseRequest(input, "POST", "multipart/form-data; boundary=" + boundary, body.size(), "") ==
               FormParse::parsed;
    }

    static bool Query(const std::string& query) {
        return ParseQueryFormInput(query.data(), query.size()) == FormParse::parsed;
    }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST_F(FormParserTest, QueryStringQuirks) {
    // A name runs up to the next '=', even across an '&', so "flag&a=1" is one entry named
    // "flag&a", and a last name without '=' is dropped. An escape cut short by the end, as in %4,
    // vanishes. In a value %zz becomes a zero byte, which is why the expected string is built with
    // its length of 3; as a name it comes out empty.
    struct {
        const char* query;
        Pairs entries;
    } cases[] = {
        {"", {}},
        {"a=1&&b=2", {{"a", "1"}, {"&b", "2"}}},
        {"flag&a=1", {{"flag&a", "1"}}},
        {"x=%41%4", {{"x", "A"}}},
        {"x=a+b&y=%7e%7E%zz", {{"x", "a b"}, {"y", std::string("~~\0", 3)}}},
        {"%zz=1", {{"", "1"}}},
        {"a=1&b", {{"a", "1"}}},
        {"a==&=b", {{"a", "="}, {"", "b"}}},
        {"a=1&", {{"a", "1"}}},
    };
    for (const auto& c : cases) {
        FreeFormEntries();
        std::string q = c.query;
        EXPECT_TRUE(Query(q)) << c.query;
        EXPECT_EQ(Entries(), c.entries) << c.query;
    }
}

TEST_F(FormParserTest, AccessorsReadValuesLikeScreensExpect) {
    std::string q = "sid=%20%2012%20&aSave=1&img.x=4&note=a%0D%0Ab%0A%0Ac&multi=1&multi=2&big=";
    // 32767 characters is the longest value the accessors hand out. One more makes GetCGIValue
    // return an empty text and GetCGIString fail without touching its target.
    q += std::string(32767, 'v') + "&huge=" + std::string(32768, 'w');
    ASSERT_TRUE(Query(q));
    // The leading underscore of the asked name is ignored here, and the blanks around 12 are
    // trimmed.
    EXPECT_STREQ(GetCGIValue("_sid"), "12");
    EXPECT_EQ(GetCGILong("sid"), 12);
    EXPECT_STREQ(GetCGIValue("missing"), "");
    EXPECT_EQ(std::string(GetCGIValue("big")).size(), 32767u);
    EXPECT_STREQ(GetCGIValue("huge"), "");
    std::string unchanged = "keep";
    EXPECT_FALSE(GetCGIString("huge", unchanged));
    EXPECT_EQ(unchanged, "keep");
    // GetCGIValue drops the line ends altogether, while GetFormString below keeps them and turns
    // \r\n into \n.
    EXPECT_STREQ(GetCGIValue("note"), "abc");

    char buffer[8];
    EXPECT_TRUE(GetFormString("_note", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "a\nb\n\nc");
    // Four bytes hold "a\nb" and the terminator. The cut text is still delivered, but the result
    // is false so that the caller can tell.
    char small[4];
    EXPECT_FALSE(GetFormString("note", small, sizeof small));
    EXPECT_STREQ(small, "a\nb");
    EXPECT_FALSE(GetFormString("missing", small, sizeof small));
    EXPECT_STREQ(small, "");

    EXPECT_TRUE(ButtonClicked("_aSave"));
    // PresentInCGI takes the name literally, unlike ButtonClicked, which skips the underscore.
    EXPECT_FALSE(PresentInCGI("_aSave"));
    EXPECT_TRUE(PresentInCGI("aSave"));
    // An image button sends its click position as img.x, so the bare name has to match that entry
    // too. A mere prefix such as aSav must not.
    EXPECT_TRUE(ButtonClicked("img"));
    EXPECT_FALSE(ButtonClicked("aSav"));
    EXPECT_TRUE(GetFormCheckBoxSingle("_multi"));

    COptions values;
    EXPECT_TRUE(GetCGIMultipe("multi", values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values.m_Values[0]->first, "1");
    EXPECT_EQ(values.m_Values[1]->second, "2");
    COptions none;
    // The underscore is not skipped for multiple values, so this name finds nothing.
    EXPECT_FALSE(GetCGIMultipe("_multi", none));
}

TEST_F(FormParserTest, ButtonNameIsCutTo37Characters) {
    // The name asked for has 42 characters; only after the cut to 37 does it equal the one that
    // was sent.
    std::string name(37, 'b');
    std::string q = name + "=1";
    ASSERT_TRUE(Query(q));
    EXPECT_TRUE(ButtonClicked((name + "extra").c_str()));
}

TEST_F(FormParserTest, MultipartKeepsDelimiterPrefixesAndSkipsOtherParts) {
    std::string boundary = "--b";   // a boundary that itself starts with dashes
    std::string d = "----b";
    // The preamble holds nine dashes before the b, while the delimiter needs just the last four. A
    // scanner that starts over after a failed match, instead of falling back to the longest prefix
    // that still fits, would miss it.
    std::string body = "x\r\n--" + d.substr(0, 3) + d + "\r\n" +
                       "Content-Disposition: form-data; name=a\r\nContent-Type: text/plain\r\n\r\n" +
                       "1\r\n---\r\n----\r\n" + d + "\r\n" +
                       "Content-Disposition: attachment; name=\"skipped\"\r\n\r\nzzz\r\n" + d + "\r\n" +
                       "content-disposition: FORM-DATA; name=\"b\"\r\r\n" + "\r\n" + d + "--\r\n";
    ASSERT_TRUE(Multipart(body, boundary));
    // The line end before a delimiter belongs to the delimiter, so the first value stops after its
    // four dashes. The value of b is empty because its delimiter follows the blank line directly.
    // The attachment part leaves no entry.
    EXPECT_EQ(Entries(), (Pairs{{"a", "1\r\n---\r\n----"}, {"b", ""}}));
    // A part without a filename stays a plain field, even with a content type.
    EXPECT_EQ(FormEntries()[0].contentType, "text/plain");
    EXPECT_EQ(FormEntries()[0].tempFileName, "");
}

TEST_F(FormParserTest, MultipartEndingsThatAreFine) {
    struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"no delimiter at all", "just text"},
        {"only the closing delimiter", "--B--\r\n"},
        {"preamble delimiter at the very end", "--B"},
    };
    for (const auto& c : cases) {
        FreeFormEntries();
        EXPECT_TRUE(Multipart(c.body, "B")) << c.what;
        EXPECT_TRUE(FormEntries().empty()) << c.what;
    }
}

TEST_F(FormParserTest, MultipartEndingsThatFail) {
    // The bodies stop inside the value, after the delimiter, and after one of its two closing
    // dashes. Even where the value v was complete, the entry must be gone, so that no caller works
    // with half a form.
    for (const char* body : {"--B\r\nContent-Disposition: form-data; name=a\r\n\r\nvalue",
                             "--B\r\nContent-Disposition: form-data; name=a\r\n\r\nv\r\n--B",
                             "--B\r\nContent-Disposition: form-data; name=a\r\n\r\nv\r\n--B-"}) {
        EXPECT_FALSE(Multipart(body, "B")) << body;
        EXPECT_TRUE(FormEntries().empty()) << body;
    }
}

TEST_F(FormParserTest, ContentTypeAndMethodChooseTheParser) {
    std::string media, boundary;
    // The parameter name is matched in any case, and the boundary ends at a blank or a semicolon.
    SplitContentType("multipart/form-data;  BOUNDARY=abc def; x=1", media, boundary);
    EXPECT_EQ(media, "multipart/form-data");
    EXPECT_EQ(boundary, "abc");
    SplitContentType("multipart/form-data; charset=x; boundary=q1;b", media, boundary);
    EXPECT_EQ(boundary, "q1");

    std::string body = "a=1";
    MemorySource other(body.data(), body.size());
    // A content type without a parser still counts as parsed, only with no entries.
    EXPECT_EQ(ParseRequest(other, "POST", "text/plain", body.size(), ""), FormParse::parsed);
    EXPECT_TRUE(FormEntries().empty());
    MemorySource put(body.data(), body.size());
    // For PUT neither the body nor the query string is read, so b=2 must not show up.
    EXPECT_EQ(ParseRequest(put, "PUT", "application/x-www-form-urlencoded", body.size(), "b=2"), FormParse::parsed);
    EXPECT_TRUE(FormEntries().empty());
    MemorySource get(body.data(), body.size());
    EXPECT_EQ(ParseRequest(get, "get", "", 0, "b=2"), FormParse::parsed);
    EXPECT_EQ(Entries(), (Pairs{{"b", "2"}}));
}

TEST_F(FormParserTest, LimitsRefuseAFormWhereverItGrows) {
    // Two fields and 90 bytes. The first case has a body of 11 bytes and can fail only on its
    // third field; the others carry at least 100 bytes of filler. The upload passes with 200
    // because the content of a file does not count toward the bytes.
    const FormLimits limits{2, 90};
    const std::string big(100, 'x');
    const std::string part = "--B\r\nContent-Disposition: form-data; name=a";
    struct {
        const char* what;
        std::string contentType;
        std::string body;
        FormParse result;
    } cases[] = {
        {"a third field", "application/x-www-form-urlencoded", "a=1&b=2&c=3", FormParse::refused},
        {"a url-encoded body past the bytes", "application/x-www-form-urlencoded", "a=" + big, FormParse::refused},
        {"a long header line", "multipart/form-data; boundary=B", part + "; x=" + big + "\r\n\r\n1\r\n--B--",
         FormParse::refused},
        {"a long preamble", "multipart/form-data; boundary=B", big + part + "\r\n\r\n1\r\n--B--", FormParse::refused},
        {"a long value", "multipart/form-data; boundary=B", part + "\r\n\r\n" + big + "\r\n--B--", FormParse::refused},
        {"a long upload", "multipart/form-data; boundary=B",
         part + "; filename=f\r\n\r\n" + big + big + "\r\n--B--", FormParse::parsed},
    };
    for (const auto& c : cases) {
        FreeFormEntries();
        ClearErrors();
        MemorySource input(c.body.data(), c.body.size());
        EXPECT_EQ(ParseRequest(input, "POST", c.contentType, c.body.size(), "", limits), c.result) << c.what;
        unsigned highest = 0;
        StringArray errors;
        // GetErrors returns true only if something was listed, so a refusal has to leave a message
        // and a successful parse must not.
        EXPECT_EQ(GetErrors(&highest, errors), c.result == FormParse::refused) << c.what;
        if (c.result == FormParse::refused) {
            EXPECT_EQ(highest, errInvalidInput) << c.what;
            EXPECT_TRUE(FormEntries().empty()) << c.what;
        }
    }
    FreeFormEntries();   // the upload's file
    ClearErrors();
}

TEST(ContentLengthTest, OnlyAPositiveNumberIsABody) {
    // Digits count up to the first other character, as in 12abc. A negative number or one too
    // large for the type gives 0 instead of wrapping to a huge length.
    struct {
        const char* text;
        size_t length;
    } cases[] = {{nullptr, 0}, {"", 0}, {"12", 12}, {"12abc", 12}, {"-3", 0}, {"abc", 0},
                 {"99999999999999999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParseContentLength(c.text), c.length) << (c.text ? c.text : "null");
}

TEST(CookieTest, LookupRules) {
    // The name must match whole, so neither xsid nor sidx answers to sid. Without '=' there is no
    // cookie, while "sid=" is one with an empty value. Blanks and tabs before a name are skipped,
    // but the value stays as sent: %41 is not decoded and its trailing blank remains.
    struct {
        const char* header;
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {"xsid=5; sid=7", "sid", true, "7"}, {"sid", "sid", false, ""},
        {"sid=", "sid", true, ""},           {"a=1;sid=%41 ;b", "sid", true, "%41 "},
        {"a=1;  \tsid=3", "sid", true, "3"}, {"sidx=1", "sid", false, ""},
        {"", "sid", false, ""},
    };
    for (const auto& c : cases) {
        std::string value;
        EXPECT_EQ(FindCookie(c.header, c.name, value), c.found) << c.header;
        EXPECT_EQ(value, c.value) << c.header;
    }
}
