// The template language: comments, skipped blocks, line ends, feature toggles and variables as one
// table of cases; scanning without output, toggles kept from one pass to the next, style blocks of
// printed pages and a missing file; a hook's variables drawn through a table of handlers.

#include "templates.h"

#include "template_fixture.h"

#include "test_text.h"

#include "cgi_output.h"
#include "errors.h"
#include "companyswitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using template_test::TemplateTest;

// A bare parser over one file. Variables whose name begins with "hook" are drawn as "[name]"; every
// variable that reaches the hook is noted as "name|double|query".
class CFileParser : public CTemplateParser {
public:
    explicit CFileParser(std::string path) : m_path(std::move(path)) {}
    const char* _GetFileName() override { return m_path.c_str(); }
    // Stands between the parser and its own handling of a variable. Returning true means the name
    // is dealt with; a declined name goes to the base parser, which translates resource keys and
    // leaves other names as text.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override
    {
        // Noted before any decision, so that declined names are listed too and tests can compare
        // exactly what reached the hook, and in which order.
        seen.push_back(std::string(name) + "|" + (doubleDollar ? "1" : "0") + "|" + (query ? "1" : "0"));
        if (std::string(name).compare(0, 4, "hook") == 0) {
            // A scan must write nothing, yet the name still counts as handled, so only the output
            // depends on the pass.
            if (DoOutput())
                cgiout("[%s]", name);
            return true;
        }
        return CTemplateParser::RenderVar(name, doubleDollar, query);
    }
    // What a pass writes, without the closing comment of an output pass.
    std::string Output(bool scanOnly = false)
    {
        std::string page = Captured([&] { result = ProcessHtmlForm(scanOnly); });
        const std::string end = "<!-- ProcessHtmlForm(end): " + m_path + " -->\n";
        // The comment must be the very last text. The length is compared first because the
        // subtraction is unsigned and would wrap around on a shorter page. If the comment is
        // absent, the marker added below makes an exact comparison fail.
        if (!scanOnly && page.size() >= end.size() && page.compare(page.size() - end.size(), end.size(), end) == 0)
            page.resize(page.size() - end.size());
        else if (!scanOnly)
            page += "<no closing comment>";
        return page;
    }

    std::vector<std::string> seen;
    // The answer of the last pass, kept apart because Output() returns the text.
    bool result = false;

private:
    std::string m_path;
};

class TemplateLanguage : public TemplateTest {};

// A hook whose variables are a table: "one" and "two" share a handler that writes the name it got,
// "label" draws only as a label, anything else goes to the base parser.
class CTableParser : public CFileParser {
public:
    using CFileParser::CFileParser;
    bool RenderVar(const char* name, bool doubleDollar, bool query) override
    {
        // Static, so the table is built once and shared by all objects of the class. Its entries
        // are member pointers, which is why Render is given the object to call them on.
        static const CVarHandlers<CTableParser> kVariables = {
            {"one", &CTableParser::DrawName},
            {"two", &CTableParser::DrawName},
            {"label", &CTableParser::DrawLabelOnly},
        };
        bool drawn = false;
        // Render tells whether the table has the name, while "drawn" carries the handler's own
        // answer. The two differ for "$label": the name is found but the handler declines it, so
        // it stays in the page as text.
        if (kVariables.Render(*this, name, doubleDollar, query, drawn))
            return drawn;
        // Goes straight to CTemplateParser, past CFileParser, so names beginning with "hook" have
        // no special meaning here and nothing is noted in "seen".
        return CTemplateParser::RenderVar(name, doubleDollar, query);
    }

private:
    bool DrawName(const char* name, bool doubleDollar, bool)
    {
        cgiout("<%s%s>", doubleDollar ? "$$" : "", name);
        return true;
    }
    bool DrawLabelOnly(const char* name, bool doubleDollar, bool)
    {
        if (doubleDollar)
            cgiout("[%s]", name);
        // False for a single dollar hands the name back, and the parser then leaves "$label" as
        // written.
        return doubleDollar;
    }
};

// Toggles overlap and the first in a fixed order decides. With sales tax only, an open tax2 mark
// drops lines, but inside tax1 marks "w" is written because sales tax is asked first. After the
// closing tax1 mark the still open tax2 decides again and "v" is dropped.
TEST_F(TemplateLanguage, EachCaseWritesWhatTheFormatSays)
{
    // Longer than the 2,047 characters read from a line. The remaining 953 must vanish and not
    // appear as a line of their own before "next".
    const std::string longLine(3000, 'x');
    struct Case {
        const char* what;
        bool salesTax, ecoTax;
        std::string text, expected;
    } cases[] = {
        {"text and a resource key", false, false, "Sum: $$_sTotal.\n", "Sum: Total.\n"},
        {"a resource key takes no dot and no braces", false, false, "$$_sTotal.{x} $$_sGrand_Total'-{y}\n",
         "Total.{x} Grand Total'-{y}\n"},
        {"dollar and parenthesis are text", false, false, "a $(x) b $$(y)\n", "a $(x) b $$(y)\n"},
        {"dollars that start no name are text", false, false, "5$\n$ x $$ y $? z $$$\n", "5$\n$ x $$ y $? z $$$\n"},
        {"a variable the hook declines stays, its braces as blanks", false, false,
         "<p>$name{a b}.x-y $$label $?query</p>\n", "<p>$name a b.x-y $$label $?query</p>\n"},
        {"an unclosed brace runs to the end of the line", false, false, "$f{open\nnext\n", "$f open\nnext\n"},
        {"a brace must follow a name", false, false, "${x} $ {y}\n", "${x} $ {y}\n"},
        {"the hook draws; a line of hook output only gets no line end", false, false,
         "$hook1\n<td>$hook2{a}</td>\n$hook3 \n", "[hook1]<td>[hook2 a]</td>\n[hook3] \n"},
        {"a comment runs from //# to the end of the line", false, false,
         "<a href=\"http://x//#y\">k</a>\nkeep //# $hook\n//#\n", "<a href=\"http://x\nkeep \n"},
        {"a skipped block goes with its two lines", false, false, "a\n  <!--/*-->\nb $hook\n\t<!--*/--> c\nd\n",
         "a\nd\n"},
        {"an unclosed skipped block runs to the end", false, false, "a\n<!--/*-->\nb\n<!--/*-->\nc\n", "a\n"},
        {"LF lines", false, false, "a\nb $$_sTotal\n\nc", "a\nb Total\nc\n"},
        {"CR LF lines give the same", false, false, "a\r\nb $$_sTotal\r\n\r\nc", "a\nb Total\nc\n"},
        {"CR lines give the same", false, false, "a\rb $$_sTotal\r\rc", "a\nb Total\nc\n"},
        {"a line is read up to 2,047 characters", false, false, longLine + "\nnext\n",
         std::string(2047, 'x') + "\nnext\n"},
        {"an eco-tax block without eco tax", false, false, "x\n<!--tax2-->\ny\n  <!--tax2-->\nz\n", "x\nz\n"},
        {"an eco-tax block with eco tax", false, true, "x\n<!--tax2-->\ny\n<!--tax2-->\nz\n", "x\ny\nz\n"},
        {"sales tax decides before eco tax", true, false, "<!--tax2-->\n<!--tax1-->\nw\n<!--tax1-->\nv\n", "w\n"},
        {"sales tax decides before eco tax, the other way", false, true, "<!--tax1-->\n<!--tax2-->\nw\n", ""},
        {"sales tax decides before auxiliary price 1", true, false, "<!--auxp1-->\n<!--tax1-->\nw\n", "w\n"},
        {"an auxiliary price block without the feature", true, true, "a\n<!--auxp1-->\nb\n<!--auxp1-->\n", "a\n"},
        {"an unclosed toggle runs to the end", false, false, "a\n<!--tax3-->\nb\nc\n", "a\n"},
        {"a toggle mark must begin the line", false, false, "x <!--tax2-->\n", "x <!--tax2-->\n"},
        {"the line discounts are on", false, false, "<!--dsc1-->\nd\n<!--dsc1-->\n", "d\n"},
    };
    for (const Case& c : cases) {
        Company(c.salesTax, c.ecoTax);
        // A new parser for each case, because toggles live in the object and one left open would
        // change the next case.
        CFileParser parser(Template("case.html", c.text));
        EXPECT_EQ(parser.Output(), c.expected) << c.what;
        EXPECT_TRUE(parser.result) << c.what;
        EXPECT_EQ(Errors(), "") << c.what;
        // Cleared so that an error reported by one case is not counted against those that follow.
        ClearErrors();
    }
}

TEST_F(TemplateLanguage, ScanningWritesNothingAndKeepsLabelsFromTheHook)
{
    CFileParser parser(Template("scan.html", "<p>$$_sTotal $$label $value{a} $?query $hookx</p>\n"));
    EXPECT_EQ(parser.Output(true), "");
    EXPECT_TRUE(parser.result);
    // In a scan neither double-dollar name reaches the hook. The text in braces arrives as part of
    // the name, "value a", and a query keeps its question mark and sets the last flag.
    EXPECT_EQ(parser.seen, (std::vector<std::string>{"value a|0|0", "?query|0|1", "hookx|0|0"}));

    parser.seen.clear();
    EXPECT_EQ(parser.Output(), "<p>Total $$label $value a $?query [hookx]</p>\n");
    // In an output pass the labels do arrive, even the resource key, which the hook declines and
    // the base parser then translates.
    EXPECT_EQ(parser.seen,
              (std::vector<std::string>{"_sTotal|1|0", "label|1|0", "value a|0|0", "?query|0|1", "hookx|0|0"}));
}

TEST_F(TemplateLanguage, AHooksTableDrawsItsNamesExactlyAndLeavesTheRestToTheParser)
{
    // "$one2" and "$on" show that names match whole, not by prefix, and "$?one" that the question
    // mark is part of the name.
    CTableParser parser(Template("table.html", "$one $$two $label $$label $one2 $on $$_sTotal $?one\n"));
    EXPECT_EQ(parser.Output(), "<one> <$$two> $label [label] $one2 $on Total $?one\n");
    EXPECT_TRUE(parser.result);

    // The null handler is never called, as only absent names are looked up. A null name must also
    // give null.
    const CVarHandlers<CTableParser> table = {{"x", nullptr}};
    EXPECT_EQ(table.Find(nullptr), nullptr);
    EXPECT_EQ(table.Find("y"), nullptr);
    // Starts as true so that a value overwritten with false would show.
    bool drawn = true;
    EXPECT_FALSE(table.Render(parser, "y", false, false, drawn));
    EXPECT_TRUE(drawn) << "untouched when the table lacks the name";
}

TEST_F(TemplateLanguage, TogglesKeepTheirStateFromOnePassToTheNext)
{
    // Without eco tax: the open toggle drops "b"; the next pass on the same object starts with it on,
    // so the same mark switches it off.
    CFileParser parser(Template("open.html", "<!--tax2-->\nb\n"));
    EXPECT_EQ(parser.Output(), "");
    EXPECT_EQ(parser.Output(), "b\n");
    // A new parser over the same text drops the line again, so the toggle state belongs to the
    // object and is not shared.
    EXPECT_EQ(CFileParser(Template("open.html", "<!--tax2-->\nb\n")).Output(), "");
}

TEST_F(TemplateLanguage, ALineDiscountSwitchedOffDropsItsLinesAndDecidesFirst)
{
    Company(true, false);
    CFileParser parser(Template("dsc.html", "<!--tax1-->\n<!--dsc2-->\nd\n<!--dsc2-->\nt\n"));
    // Discount 2 is switched off by hand while sales tax is on. "d" lies inside both marks and is
    // dropped, so the discount is asked before the tax; "t" follows the closing discount mark and
    // is written, as tax1 is still open.
    parser.SetAuxDisct2(false);
    EXPECT_FALSE(parser.HasAuxDisct2());
    EXPECT_TRUE(parser.HasAuxDisct1());
    EXPECT_EQ(parser.Output(), "t\n");
}

TEST_F(TemplateLanguage, TheFeaturesComeFromTheCompany)
{
    struct {
        bool salesTax, ecoTax;
    } companies[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& c : companies) {
        Company(c.salesTax, c.ecoTax);
        // The parser is made after the company is set and is asked only for its features, so the
        // path need not name a file.
        CFileParser parser("unused");
        EXPECT_EQ(parser.HasTax1(), c.salesTax);
        EXPECT_EQ(parser.HasTax2(), c.ecoTax);
        EXPECT_FALSE(parser.HasTax3());
        EXPECT_FALSE(parser.HasAuxPrice1());
        EXPECT_FALSE(parser.HasAuxQty1());
    }
    // Comes last, as the checks above need the program object that is taken away here.
    SetApp(nullptr);
    ResetCompanySwitches();
    EXPECT_FALSE(CFileParser("unused").HasTax1()) << "no program object, no features";
}

TEST_F(TemplateLanguage, PrintedThroughTheFilterStyleBlocksAreLeftOut)
{
    // Covers a block over several lines with mixed-case tags, one that opens and closes on a
    // single line, and a style tag inside a comment. The last must not start a block, or "e" would
    // be lost.
    const std::string text = "a\n<STYLE type=\"text/css\">\nb {x}\n</Style>\nc\n<style>p{}</style>\nd //# <style>\ne\n";
    struct {
        bool printing, filter;
        const char* expected;
    } cases[] = {
        {true, true, "a\nc\nd \ne\n"},
        {true, false, "a\n<STYLE type=\"text/css\">\nb {x}\n</Style>\nc\n<style>p{}</style>\nd \ne\n"},
        {false, true, "a\n<STYLE type=\"text/css\">\nb {x}\n</Style>\nc\n<style>p{}</style>\nd \ne\n"},
    };
    for (const auto& c : cases) {
        // Both settings are given anew in each round. Only printing and filter together drop the
        // blocks; either one alone leaves them in.
        CAppStatus::SetPrinting(c.printing);
        EnablePDFOutput(c.filter);
        EXPECT_EQ(CFileParser(Template("style.html", text)).Output(), c.expected) << c.printing << c.filter;
    }
}

TEST_F(TemplateLanguage, AMissingFileIsReportedAndWritesNothing)
{
    const std::string path = m_folder / "absent.html";
    CFileParser parser(path);
    // Calls ProcessHtmlForm directly, since Output() would add its marker for the missing closing
    // comment to a page that must be empty.
    std::string page = Captured([&] { EXPECT_FALSE(parser.ProcessHtmlForm(false)); });
    EXPECT_EQ(page, "");
    EXPECT_EQ(Errors(), "Could not open file: " + path + "\n");
}

TEST_F(TemplateLanguage, AFileOfSkippedLinesOnlyReachesNoLine)
{
    // The file opens and its only block never closes, so no line is processed. The pass still
    // writes its closing comment, which Output() removes, yet returns false: that answer alone
    // does not mean the file was missing.
    CFileParser parser(Template("skipped.html", "<!--/*-->\nx\n"));
    EXPECT_EQ(parser.Output(), "");
    EXPECT_FALSE(parser.result);
}

}  // namespace
