// The writers of the answer: output target, HTML elements and escapers, captured into a string.
#include "cgi_output.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "options.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Captures everything the writers send to the output target while it lives.
class Captured {
public:
    // The writers keep the address of m_text, so a Captured must stay where it was built. Two must
    // not overlap either: the destructor sets the target to null and does not restore an earlier
    // one.
    Captured() { cgiOutputToString(&m_text); }
    ~Captured() { cgiOutputToString(nullptr); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

template <typename Write>
std::string CaptureOf(Write write) {
    // The returned copy is made before out is destroyed, so the text survives the end of the
    // capture.
    Captured out;
    write();
    return out.Text();
}

}  // namespace

TEST(CgiOutputTest, DataAndEscapingWriters) {
    // Only cgiData turns an empty text into a non-breaking space; EscapeHTML leaves it empty. For
    // the other texts here the two give the same result.
    EXPECT_EQ(CaptureOf([] { cgiData(""); }), "&nbsp;");
    EXPECT_EQ(CaptureOf([] { cgiData("a<b&c>d"); }), "a&lt;b&amp;c&gt;d");
    EXPECT_EQ(CaptureOf([] { EscapeHTML(""); }), "");
    // References at either end, side by side and alone, between plain runs of any length.
    for (const auto& [in, out] : std::initializer_list<std::pair<const char*, const char*>>{
             {"<b>", "&lt;b&gt;"}, {"&&", "&amp;&amp;"}, {">", "&gt;"}, {"plain text", "plain text"},
             {"R&D 10<20", "R&amp;D 10&lt;20"}, {"\"'", "\"'"}}) {
        EXPECT_EQ(CaptureOf([&] { EscapeHTML(in); }), out) << in;
        EXPECT_EQ(CaptureOf([&] { cgiData(in); }), out) << in;
    }
    EXPECT_EQ(CaptureOf([] { EscapeCGIValue("say \"hi\""); }), "say &#34;hi&#34;");
    EXPECT_EQ(CaptureOf([] { cgioutln("n=%d", 5); }), "n=5\n");
    std::string longText(40000, 'z');
    EXPECT_EQ(CaptureOf([&] { cgiout("%s", longText.c_str()); }).size(), 32768u);
    // The limit of 32768 applies to the formatted text, and the line end is added after the cut,
    // which makes 32769.
    EXPECT_EQ(CaptureOf([&] { cgioutln("%s", longText.c_str()); }).size(), 32769u);
}

TEST(CgiOutputTest, ElementsAndScriptBlocks) {
    // The texts are captured while the array is being built, so the loop below only compares. A
    // name starting with # becomes an id, another one a class, and a null or empty one writes no
    // attribute. A leading underscore is dropped from ids and names, and a line end in a hidden
    // value becomes a backslash and an n. The false flag makes a text area readonly but a select
    // disabled.
    struct {
        std::string written;
        const char* expected;
    } cases[] = {
        {CaptureOf([] { SpanBegin("#total"); }), "<span id=\"total\">"},
        {CaptureOf([] { SpanBegin("big"); }), "<span class=\"big\">"},
        {CaptureOf([] { SpanBegin(nullptr); SpanEnd(); }), "<span></span>"},
        {CaptureOf([] { DivBegin(""); DivEnd(); }), "<div></div>"},
        {CaptureOf([] { JavaBegin(); JavaEnd(); }),
         "\n<script type=\"text/javascript\">\n// <!--\n\n// -->\n</script>\n"},
        {CaptureOf([] { cgiHiddenInput("_sid", "a\"b\nc"); }),
         "<input type=\"hidden\" id=\"sid\" name=\"sid\" value=\"a&#34;b\\nc\" />"},
        {CaptureOf([] { cgiHiddenInput("aCx", 42); }),
         "<input type=\"hidden\" id=\"aCx\" name=\"aCx\" value=\"42\" />"},
        {CaptureOf([] { cgiTextAreaBegin("c", "_t", "t", false, 3, 40, "onblur=\"x()\"", "Note"); }),
         "<textarea id=\"t\" name=\"t\" rows=\"3\" cols=\"40\" readonly=\"1\" class=\"c\" onblur=\"x()\" "
         "title=\"Note\" >"},
        {CaptureOf([] { cgiTextAreaBegin(nullptr, "t", "t", true, 1, 2, nullptr, nullptr); }),
         "<textarea id=\"t\" name=\"t\" rows=\"1\" cols=\"2\" >"},
        {CaptureOf([] { cgiSelectBegin("c", "_s", "_s", false, 1, 9, nullptr, "T"); }),
         "<select class=\"c\" id=\"s\" name=\"s\" title=\"T\" disabled  size=\"1\" >"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

TEST(CgiOutputTest, SelectOptions) {
    COptions list;
    list.Add("1", "One");
    list.Add("2", "Two");
    // The selection is made by key, not by label.
    list.m_sSelected = "2";
    EXPECT_EQ(CaptureOf([&] { cgiSelectOptions(&list); }),
              " <option  value=\"1\">One</option>\n <option selected value=\"2\">Two</option>\n");
    // The label moves to the title and the key becomes the visible text.
    list.SetDescrInTitle();
    EXPECT_EQ(CaptureOf([&] { cgiSelectOptions(&list); }),
              " <option  value=\"1\" title=\"One\">1</option>\n <option selected value=\"2\" title=\"Two\">2</option>\n");
    COptions empty;
    EXPECT_EQ(CaptureOf([&] { cgiSelectOptions(&empty); }), "");
    // A selected key that the list does not hold is still written as an option of its own, so the
    // form sends the value back unchanged.
    empty.m_sSelected = "7";
    EXPECT_EQ(CaptureOf([&] { cgiSelectOptions(&empty); }), " <option selected value=\"7\">7</option>\n");
    EXPECT_EQ(CaptureOf([] { cgiSelectOptions(nullptr); }), "");
}

// Keys and labels come from stored data: in every branch they cannot leave their attribute or
// element, and the selected key is still matched on the stored text.
TEST(CgiOutputTest, SelectOptionsEscapeKeysAndLabels) {
    // Holds all five characters that need escaping: both quotes, both angle brackets and the
    // ampersand.
    const std::string stored = "\"><script>x('&')</script>";
    const std::string escaped = "&#34;&gt;&lt;script&gt;x(&#39;&amp;&#39;)&lt;/script&gt;";
    COptions list;
    list.Add(stored, stored);
    // The selection is given unescaped. If keys were escaped before they were compared, nothing
    // would match and the word selected would be absent.
    list.m_sSelected = stored;
    EXPECT_EQ(CaptureOf([&] { cgiSelectOptions(&list); }),
              " <option selected value=\"" + escaped + "\">" + escaped + "</option>\n");
    list.SetDescrInTitle();
    EXPECT_EQ(CaptureOf([&] { cgiSelectOptions(&list); }),
              " <option selected value=\"" + escaped + "\" title=\"" + escaped + "\">" + escaped + "</option>\n");
    COptions empty;
    empty.m_sSelected = stored;
    EXPECT_EQ(CaptureOf([&] { cgiSelectOptions(&empty); }),
              " <option selected value=\"" + escaped + "\">" + escaped + "</option>\n");
}

TEST(CgiOutputTest, InputControlsAttributeOrder) {
    // cgiInput writes a text field differently while printing, so the flag has to be off before
    // the array below is built.
    CAppStatus::m_bIsPrinting = false;
    // The comparison is exact, so the order of the attributes and the places without a space
    // between them count. For a radio button the fourth argument is written as the value, and the
    // text "1" only marks it as checked. A null or empty event text brings in the default
    // onkeypress, while a given one replaces it. A field that is not enabled becomes readonly as
    // text but disabled as a check box.
    struct {
        std::string written;
        const char* expected;
    } cases[] = {
        {CaptureOf([] { cgiInput(ftText, "c", "_code", nullptr, true, 0, 10, 20, "A\"1", nullptr, "Code"); }),
         "<input type=\"text\"class=\"c\"id=\"code\"name=\"code\"title=\"Code\" size=\"10\" maxlength=\"20\" "
         "value=\"A&#34;1\"onkeypress=\"return okp(this,event)\" />"},
        {CaptureOf([] { cgiInput(ftText, nullptr, "n", "n", false, 0, 0, 20, "x", "onchange=\"y()\"", nullptr); }),
         "<input type=\"text\"id=\"n\"name=\"n\" readonly=1 value=\"x\"onchange=\"y()\" />"},
        {CaptureOf([] { cgiInput(ftSubmit, nullptr, "s", "s", false, 0, 0, 0, "Go", nullptr, nullptr); }),
         "<input type=\"submit\"id=\"s\"name=\"s\" value=\"Go\"onkeypress=\"return okp(this,event)\" />"},
        {CaptureOf([] { cgiInput(ftCheckBox, nullptr, "k", "k", true, 0, 5, 5, "0", nullptr, nullptr); }),
         "<input type=\"checkbox\"id=\"k\"name=\"k\" unchecked value=\"0\"onkeypress=\"return okp(this,event)\" />"},
        {CaptureOf([] { cgiInput(ftCheckBox, nullptr, "k", "k", false, 0, 0, 0, "1", "", nullptr); }),
         "<input type=\"checkbox\"id=\"k\"name=\"k\" checked disabled value=\"1\"onkeypress=\"return okp(this,event)\" />"},
        {CaptureOf([] { cgiInput(ftRadio, nullptr, "pay", "cash", true, 0, 0, 0, "1", nullptr, nullptr); }),
         "<input type=\"radio\"id=\"pay\"name=\"pay\" checked value=\"cash\"onkeypress=\"return okp(this,event)\" />"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);

    // In print mode a text field shrinks to its escaped value, while a check box remains an
    // element because its state has to be visible.
    CAppStatus::m_bIsPrinting = true;
    EXPECT_EQ(CaptureOf([] { cgiInput(ftText, nullptr, "n", "n", true, 0, 0, 0, "a<b", nullptr, nullptr); }), "a&lt;b");
    EXPECT_EQ(CaptureOf([] { cgiInput(ftCheckBox, nullptr, "k", "k", true, 0, 0, 0, "1", nullptr, nullptr); }),
              "<input type=\"checkbox\"id=\"k\"name=\"k\" checked value=\"1\"onkeypress=\"return okp(this,event)\" />");
    // The flag is static and other tests read it. EXPECT failures do not leave the test, so this
    // line is reached even after a mismatch.
    CAppStatus::m_bIsPrinting = false;
}

TEST(CgiOutputTest, ImageUsesTheInstallationUrl) {
    SetRootPath("http://shop");
    VarSet("imgDir", "img");
    EXPECT_EQ(CaptureOf([] { cgiImage("#logo", "a.png", "Logo", "Home", "width=\"5\""); }),
              "<img id=\"logo\" alt=\"Logo\"title=\"Home\"width=\"5\" src=\"http://shop/img/a.png\">");
    EXPECT_EQ(CaptureOf([] { cgiImage("icon", "b.png", nullptr, nullptr, nullptr); }),
              "<img class=\"icon\" src=\"http://shop/img/b.png\">");
    // The second argument chooses between the address within the installation and the one with the
    // root in front.
    EXPECT_STREQ(GetImageFilePath("c.png", false), "img/c.png");
    EXPECT_STREQ(GetImageFilePath("c.png", true), "http://shop/img/c.png");
}

// An image's address, within the installation or from the server's root: the image folder's one
// trailing separator goes, backslashes become slashes, and the whole is cut at 255 characters.
TEST(CgiOutputTest, ImageAddressesJoinTheFolderAndTheFile) {
    SetRootPath("http://shop");
    const std::string longName(300, 'x');
    // Only one trailing separator is removed, so "img//" keeps one and the join adds another. A
    // null or empty file adds no separator at all. With an empty folder the slash before the file
    // stays, which still gives a single slash after the root.
    struct {
        const char* folder;
        const char* file;
        const char* url;        // dirImageUrl
        const char* fromRoot;   // dirRootImages
    } cases[] = {
        {"img", "a.png", "img/a.png", "http://shop/img/a.png"},
        {"img/", "a.png", "img/a.png", "http://shop/img/a.png"},
        {"img//", "a.png", "img//a.png", "http://shop/img//a.png"},
        {"images\\3\\", "b\\c.png", "images/3/b/c.png", "http://shop/images/3/b/c.png"},
        {"img", "", "img", "http://shop/img"},
        {"img", nullptr, "img", "http://shop/img"},
        {"", "a.png", "/a.png", "http://shop/a.png"},
        {"", nullptr, "", "http://shop"},
    };
    for (const auto& c : cases) {
        // The folder is a setting that DirPath reads for itself, so it must be set before the
        // calls.
        VarSet("imgDir", c.folder);
        EXPECT_STREQ(DirPath(dirImageUrl, c.file), c.url) << c.folder << " " << (c.file ? c.file : "null");
        EXPECT_STREQ(DirPath(dirRootImages, c.file), c.fromRoot) << c.folder << " " << (c.file ? c.file : "null");
    }
    VarSet("imgDir", "img");
    EXPECT_EQ(std::string(DirPath(dirRootImages, longName.c_str())), ("http://shop/img/" + longName).substr(0, 255));
    VarSet("imgDir", longName.c_str());
    // The folder alone already exceeds the limit, so neither the separator nor the file name is
    // left in the result.
    EXPECT_EQ(std::string(DirPath(dirImageUrl, "a.png")), longName.substr(0, 255));
}

TEST(CgiOutputTest, Escapers) {
    // The flag decides what a line end becomes: a backslash and an n when true, a character
    // reference when false.
    EXPECT_STREQ(EscapeHTMLString("a\"b'c\nd", true), "a&#34;b&#39;c\\nd");
    EXPECT_STREQ(EscapeHTMLString("a\nd", false), "a&#13;d");
    // These escapers share one signature and change the string in place. ValueEscapeData turns a
    // single backslash into a slash, but of a pair the first stays and only the second changes.
    // stringToJS drops the control byte 0x01 and makes a tab a space, while URLEncodeString leaves
    // the tab alone. Both pass bytes above 127 through unchanged.
    struct {
        void (*escape)(std::string&);
        const char* in;
        const char* out;
    } cases[] = {
        {ValueEscapeData, "a\\b", "a/b"},
        {ValueEscapeData, "a\\\\b", "a\\/b"},
        {ValueEscapeData, "\"'\n", "\\x22\\x27 "},
        {stringToJS, "<a href='x'>\"&\"</a>", "&lt;a href=&apos;x&apos;&gt;&quot;&amp;&quot;&lt;/a&gt;"},
        {stringToJS, "a\tb\x01\xe9", "a b \xe9"},
        {URLEncodeString, "a b\nc", "a%20b%0Ac"},
        {URLEncodeString, "\"#$%&'+,/:;<=>?@", "%22%23%24%25%26%27%2B%2C%2F%3A%3B%3C%3D%3E%3F%40"},
        {URLEncodeString, "~\xe9\t", "~\xe9\t"},
    };
    for (const auto& c : cases) {
        // A fresh copy is needed because the function overwrites its argument and the failure
        // message still prints the input.
        std::string text = c.in;
        c.escape(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    EXPECT_STREQ(QuoteValueArg("it''s \"x\"\n"), "it&#39;&#39;s &#34;x&#34;&#10;");
    std::string entities = "a&amp;b&amp;amp;";
    RemoveHTMLEntities(entities);
    // The text is decoded once only: "&amp;amp;" ends as "&amp;" and is not reduced further to a
    // bare ampersand.
    EXPECT_EQ(entities, "a&b&amp;");
}

// A text inside a script string: first as a script string alone (an inline script block), then
// inside an attribute, where the browser decodes the references before the script reads the string.
TEST(CgiOutputTest, ScriptStringsAloneAndInsideAnAttribute) {
    // The order of the two steps matters. The apostrophe first gets its backslash and then becomes
    // a reference, so the browser decodes the attribute to It\'s and the script reads It's. The
    // opening angle bracket is written as \x3C, so that a closing script tag in the text cannot
    // end an inline block.
    struct {
        const char* in;
        const char* script;
        const char* attribute;
    } cases[] = {
        {"It's gone", "It\\'s gone", "It\\&#39;s gone"},
        {"say \"hi\"", "say \\x22hi\\x22", "say \\x22hi\\x22"},
        {"a\\b", "a\\\\b", "a\\\\b"},
        {"one\r\ntwo", "one\\r\\ntwo", "one\\r\\ntwo"},
        {"</script><b>", "\\x3C/script>\\x3Cb>", "\\x3C/script&gt;\\x3Cb&gt;"},
        {"R&D", "R&D", "R&amp;D"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScriptString(c.in), c.script) << c.in;
        EXPECT_EQ(ScriptStringInAttribute(c.in), c.attribute) << c.in;
    }
    // Null is treated like an empty text in both forms.
    EXPECT_EQ(ScriptString(nullptr), "");
    EXPECT_EQ(ScriptStringInAttribute(nullptr), "");
    // Every byte, alone, between plain runs and doubled: the attribute form is the script string
    // escaped as HTML.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string c(1, static_cast<char>(byte));
        for (const std::string& text : {c, "ab" + c + "cd", c + c + "x"})
            EXPECT_EQ(ScriptStringInAttribute(text.c_str()), HtmlEscaped(ScriptString(text.c_str()).c_str())) << byte;
    }
}

TEST(CgiOutputTest, IncludeBypassesTheCaptureString) {
    namespace fs = std::filesystem;
    // The process number in the folder name keeps test runs that happen at the same time apart.
    std::string dir = (fs::temp_directory_path() / ("kelm-include-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    std::string part = dir + "/part.html", sink = dir + "/sink.html";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is included below.
    std::ofstream(part) << "<p>included</p>";
    ASSERT_TRUE(cgiOpen(sink.c_str()));
    std::string captured;
    cgiOutputToString(&captured);
    EXPECT_TRUE(cgioutinclude(part.c_str()));
    // The included text went straight to the open file, past the string set as target.
    EXPECT_EQ(captured, "");
    EXPECT_FALSE(cgioutinclude((dir + "/missing.html").c_str()));
    // The message about a missing file takes the ordinary road through the writers, so it does
    // land in the string.
    EXPECT_EQ(captured, "Missing file " + dir + "/missing.html");
    cgiOutputToString(nullptr);
    // A second file is refused while one is open; the open one is finished rather than lost.
    EXPECT_FALSE(cgiOpen((dir + "/second.html").c_str()));
    // The refused call must leave the output on the file that is already open.
    EXPECT_EQ(fpOut, cgiOut);
    // Closing comes before reading, since text still buffered would otherwise be absent from the
    // sink.
    cgiClose();
    std::ifstream in(sink);
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the included part is there: the message about the missing file went to the string and
    // not into the sink.
    EXPECT_EQ(written, "<p>included</p>");
    fs::remove_all(dir);
}
