// The XML reply cursor and the JSON writer, on real files and a real JSON parser.

#include "cgi_output.h"
#include "jsonhelper.h"
#include "xmlcursor.h"
#include "test_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A file in /tmp holding the given text, removed again with the object.
class TempFile {
public:
    // If mkstemp fails, m_path stays empty: Path() then gives "" and the destructor has nothing to
    // unlink.
    explicit TempFile(const std::string& content)
    {
        // mkstemp overwrites the six X's in place, so the template has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/kelm-xmltest-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) {
            m_path = name;
            ssize_t written = write(fd, content.data(), content.size());
            (void)written;
            close(fd);
        }
    }
    ~TempFile()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    // The pointer belongs to m_path, so it is valid only while the object lives. The tests keep
    // the TempFile in a named local declared before the cursors, which are therefore destroyed
    // first.
    const char* Path() const { return m_path.c_str(); }

private:
    std::string m_path;
};

// Nine elements in all: reply, status, amount, two item, two code and two qty.
// WalksAReplyAsCallersDo relies on that count, and other tests on status coming before amount.
const char* const kReply =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<reply>\n"
    "  <status>OK</status>\n"
    "  <amount>12.50</amount>\n"
    "  <item><code>A1</code><qty>2</qty></item>\n"
    "  <item><code>B2</code><qty>5</qty></item>\n"
    "</reply>\n";

// ---- CMyXMLCursor -------------------------------------------------------------------------------------

TEST(XMLCursor, WalksAReplyAsCallersDo)
{
    TempFile file(kReply);
    // The counter is static and shared by every cursor in the process, so the test compares a
    // difference and not an absolute value.
    long elementsBefore = CMyXMLCursor::m_nElements;

    CMyXMLCursor reply;
    ASSERT_TRUE(reply.Open(file.Path(), "reply"));
    // The refused Open must leave the cursor as it was: the Fetch that follows still reads the
    // first document.
    EXPECT_FALSE(reply.Open(file.Path(), "reply")) << "a second Open on an open cursor";
    ASSERT_TRUE(reply.Fetch());
    // Fields have to be asked for in document order, status before amount, because a lookup sees
    // only the current or next element.
    EXPECT_STREQ(reply["status"], "OK");
    EXPECT_STREQ(reply["amount"], "12.50");

    CMyXMLCursor items;
    // The child cursor reads on through its parent's reader, from where the two lookups above left
    // it, so the first item is the next element.
    ASSERT_TRUE(items.Open(reply, "item"));
    std::string text;
    CContainer fields;
    std::vector<std::string> read;
    while (items.Fetch()) {
        ASSERT_TRUE(items.GetData(text, fields));
        EXPECT_EQ(text, "");
        // The std::string around the first operand makes + join texts; two plain char pointers
        // could not be added. The first item gives "A1" + "x" + "2" = "A1x2".
        read.push_back(std::string(fields["code"]) + "x" + fields["qty"]);
    }
    EXPECT_EQ(read, (std::vector<std::string>{"A1x2", "B2x5"}));
    EXPECT_TRUE(items.IsValid()) << "the end of the parent's element does not end the cursor";
    items.Close();
    reply.Close();
    EXPECT_FALSE(reply.IsValid());
    EXPECT_EQ(CMyXMLCursor::m_nElements - elementsBefore, 9);
}

TEST(XMLCursor, GetDataGivesTheFieldsOfAnElement)
{
    TempFile file("<rec><a>1</a><b>2</b></rec>");
    CMyXMLCursor rec;
    ASSERT_TRUE(rec.Open(file.Path(), "rec"));
    ASSERT_TRUE(rec.Fetch());
    // Old content in both outputs shows that GetData replaces and does not append: text must end
    // as "" and fields with two entries, not three.
    std::string text = "old";
    COptions fields;
    fields.Add(std::string("stale"), std::string("x"));
    ASSERT_TRUE(rec.GetData(text, fields));
    EXPECT_EQ(text, "");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_STREQ(fields.LookupKey("a"), "1");
    EXPECT_STREQ(fields.LookupKey("b"), "2");
}

TEST(XMLCursor, FindsOnlyTheCurrentOrNextElement)
{
    TempFile file(kReply);
    CMyXMLCursor deep;
    // Open succeeds although the root is reply and not item; the mismatch shows only at Fetch,
    // which also makes the cursor invalid.
    ASSERT_TRUE(deep.Open(file.Path(), "item"));
    EXPECT_FALSE(deep.Fetch()) << "the root element stops the search for a deeper one";
    EXPECT_FALSE(deep.IsValid());
    EXPECT_FALSE(deep.Fetch());

    // A child that comes later than the next element is not found either, and a missing child
    // reads as "".
    CMyXMLCursor reply;
    ASSERT_TRUE(reply.Open(file.Path(), "reply"));
    ASSERT_TRUE(reply.Fetch());
    std::string text;
    COptions fields;
    // The next element after the root's start is status, so asking for amount fails instead of
    // skipping ahead.
    EXPECT_FALSE(reply.GetNode("amount", text, fields));
    EXPECT_STREQ(reply["missing"], "");
}

TEST(XMLCursor, EmptyElementsEndTheirOwnRead)
{
    // libxml2's reader reports no end element for a self-closed tag. A read that waited for one
    // would run on into the second item and give the first one the code "B".
    TempFile file("<list><item/><item><code>B</code></item></list>");
    CMyXMLCursor list;
    ASSERT_TRUE(list.Open(file.Path(), "list"));
    ASSERT_TRUE(list.Fetch());
    CMyXMLCursor items;
    ASSERT_TRUE(items.Open(list, "item"));
    std::string text;
    CContainer fields;
    ASSERT_TRUE(items.Fetch());
    ASSERT_TRUE(items.GetData(text, fields));
    EXPECT_EQ(fields.size(), 0u) << "the empty item must not take the next item's fields";
    ASSERT_TRUE(items.Fetch());
    ASSERT_TRUE(items.GetData(text, fields));
    EXPECT_STREQ(fields["code"], "B");
    EXPECT_FALSE(items.Fetch());
}

TEST(XMLCursor, BadFilesAndDocumentsGiveFalse)
{
    CMyXMLCursor missing;
    EXPECT_FALSE(missing.Open("/nonexistent/kelm/reply.xml", "reply"));
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.Fetch());
    std::string text;
    COptions fields;
    EXPECT_FALSE(missing.GetData(text, fields));

    CMyXMLCursor orphan;
    EXPECT_FALSE(orphan.Open(missing, "item")) << "a parent without a reader";

    // libxml2 reads ahead, so the fault may show at the first read or only later in the walk:
    // either way the walk ends with false and nothing afterwards reads.
    std::string document = "<reply>";
    // 2000 good items, roughly 60 KB, come before the bad one, whose code element is still open
    // when </item> arrives.
    for (int i = 0; i < 2000; ++i)
        document += "<item><code>A" + std::to_string(i) + "</code></item>";
    document += "<item><code>broken</item></reply>";
    TempFile broken(document);
    CMyXMLCursor reply;
    ASSERT_TRUE(reply.Open(broken.Path(), "reply"));
    int walked = 0;
    // When the fault already shows at the first read, walked stays 0 and only the checks after
    // this block apply.
    if (reply.Fetch()) {
        CMyXMLCursor items;
        ASSERT_TRUE(items.Open(reply, "item"));
        // Either call may meet the fault, and an item counts only when both succeed. At most the
        // 2000 good items are counted, hence the limit of 2001 below.
        while (items.Fetch() && items.GetData(text, fields))
            ++walked;
        EXPECT_FALSE(items.IsValid());
        EXPECT_FALSE(items.Fetch());
        EXPECT_FALSE(items.GetData(text, fields));
    }
    EXPECT_LT(walked, 2001);
    EXPECT_FALSE(reply.Fetch()) << "the shared reader is in error";
    EXPECT_FALSE(reply.GetData(text, fields));
    EXPECT_STREQ(reply["code"], "");
    EXPECT_FALSE(reply.IsValid());
}

TEST(XMLCursor, ExternalEntitiesAreNotLoaded)
{
    TempFile secret("SECRET-CONTENT");
    std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE reply [<!ENTITY x SYSTEM \"file://" +
                           std::string(secret.Path()) + "\">]>\n<reply><v>&x;</v><w>next</w></reply>\n";
    TempFile file(document);
    CMyXMLCursor reply;
    ASSERT_TRUE(reply.Open(file.Path(), "reply"));
    ASSERT_TRUE(reply.Fetch());
    std::string text;
    CContainer fields;
    reply.GetData(text, fields);
    EXPECT_EQ(text.find("SECRET"), std::string::npos);
    EXPECT_EQ(std::string(fields["v"]).find("SECRET"), std::string::npos);
    // Reading w shows that the walk goes on past the unresolved entity in v.
    EXPECT_STREQ(fields["w"], "next");
}

TEST(XMLCursor, TextsComeBackInLatin1)
{
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xAC5"
    // would be a single escape, not a byte and the digit 5.
    struct Case {
        const char* utf8;
        const char* latin1;
    } const cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a\xC3\xA7\xC3\xA3o", "a\xE7\xE3o"},          // "ação"
        {"\xE2\x82\xAC" "5", "?5"},                       // the euro sign is not Latin-1
        {"x\xF0\x9F\x98\x80y", "x?y"},                    // a four-byte character
        {"\xFF" "a", "?a"},                               // not UTF-8 at all
        {"\x80\x80z", "??z"},                             // stray continuation bytes
        {"ab\xC3", "ab?"},                                // cut off at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMyXMLCursor::ConvertToISOLatin1(c.utf8), c.latin1) << c.utf8;
    EXPECT_EQ(CMyXMLCursor::ConvertToISOLatin1(nullptr), "");

    // The same conversion must apply to fields read through a cursor, not only to direct calls.
    TempFile file("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><name>Jos\xC3\xA9 \xE2\x82\xAC</name></r>");
    CMyXMLCursor r;
    ASSERT_TRUE(r.Open(file.Path(), "r"));
    ASSERT_TRUE(r.Fetch());
    EXPECT_STREQ(r["name"], "Jos\xE9 ?");
}

// ---- CJsonHelper ----------------------------------------------------------------------------------------

// Parses the text with Node's JSON.parse and answers JSON.stringify of the result ("" when the
// text is not JSON).
std::string ParsedByNode(const std::string& json)
{
    TempFile file(json);
    // With -e there is no script name, so the path is process.argv[1]. Reading as latin1 turns
    // each byte into one character, whatever its value.
    ProcessOutput run = RunProcess(
        {"/usr/bin/env",
         {"node", "-e",
          "const o = JSON.parse(require(\"fs\").readFileSync(process.argv[1], \"latin1\"));"
          "process.stdout.write(JSON.stringify(o));",
          file.Path()},
         CurrentEnvironment()});
    // JSON.parse throws on bad text, node then exits with an error, and the caller gets "", which
    // matches no expected document.
    return run.Succeeded() ? run.out : "";
}

class JsonWriting : public ::testing::Test {
protected:
    void SetUp() override { cgiOutputToString(&m_out); }
    // The redirection points at m_out, which dies with the fixture, so it has to be undone after
    // each test.
    void TearDown() override { cgiOutputToString(nullptr); }
    std::string m_out;
};

TEST_F(JsonWriting, ValuesAreEscapedIntoValidJson)
{
    CJsonHelper json;
    json.beginJson(false);
    // The last argument marks the final member: false writes a comma after the value, true none.
    json.dataOut("quote", "say \"hi\"", false);
    json.dataOut("lines", "one\ntwo", false);
    json.dataOut("path", "C:\\temp\\x", false);
    json.dataOut("controls", "a\tb\rc\x01", false);
    json.dataOut("empty", "", true);
    json.endJson();

    EXPECT_EQ(m_out,
              "{\"quote\":\"say &quot;hi&quot;\",\"lines\":\"one two\",\"path\":\"C:\\\\temp\\\\x\","
              "\"controls\":\"a\\u0009b\\u000dc\\u0001\",\"empty\":\"\"}");
    EXPECT_EQ(ParsedByNode(m_out),
              "{\"quote\":\"say &quot;hi&quot;\",\"lines\":\"one two\",\"path\":\"C:\\\\temp\\\\x\","
              "\"controls\":\"a\\tb\\rc\\u0001\",\"empty\":\"\"}");
}

TEST_F(JsonWriting, ArraysAndObjectsNest)
{
    CJsonHelper json;
    json.beginData("rows", true);              // opens the object as well
    // This closes the array but not the object, so the output is not yet complete JSON and is
    // compared as plain text.
    json.endData();
    EXPECT_EQ(m_out, "{\"rows\":[]");
    json.endData();                            // no array open: nothing
    EXPECT_EQ(m_out, "{\"rows\":[]");

    m_out.clear();
    CJsonHelper list;
    list.beginJson(true);
    list.beginJson(true);                      // already open: no second "{"
    list.beginData("items", true);
    // The helper writes no braces or commas between array elements; the caller sends them to the
    // same output. "name" and the second "code" are marked last so that no comma precedes the "}".
    cgiouts("{");
    list.dataOut("code", "A1", false);
    list.dataOut("name", "Bolt \"M6\"", true);
    cgiouts("},{");
    list.dataOut("code", "B2", true);
    cgiouts("}");
    list.endData();
    // endData writes no comma after the "]", so the caller adds it before the next member.
    cgiouts(",");
    list.dataOut("total", "2", true);
    list.endJson();
    EXPECT_EQ(ParsedByNode(m_out),
              "{\"items\":[{\"code\":\"A1\",\"name\":\"Bolt &quot;M6&quot;\"},{\"code\":\"B2\"}],\"total\":\"2\"}")
        << m_out;
}

}  // namespace
