// CHtml and the small HTML writers, checked on the exact text they write.
#include "htmltable.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "sysconfig.h"
#include "test_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#ifndef KELM_TEST_PROGRAMS
#error "KELM_TEST_PROGRAMS must name the folder of the test programs"
#endif

namespace {

// Captures everything the writers send while it lives; resets the page flags it relies on.
class HtmlTest : public ::testing::Test {
protected:
    // The printing and PDF flags and the output target are shared by the whole process, so they
    // are set anew here and put back in TearDown. A test may therefore switch them on and leave
    // them.
    void SetUp() override
    {
        CAppStatus::m_bIsPrinting = false;
        EnablePDFOutput(false);
        cgiOutputToString(&out);
    }
    void TearDown() override
    {
        // The writers hold a pointer to out, which must be withdrawn before the fixture and its
        // string are destroyed.
        cgiOutputToString(nullptr);
        CAppStatus::m_bIsPrinting = false;
        EnablePDFOutput(false);
    }
    // Hands over the text written since the last call and empties the buffer, so each expectation
    // covers just the steps before it.
    std::string Take()
    {
        std::string text = out;
        out.clear();
        return text;
    }
    std::string out;
};

// The class attribute of every row written, in order.
std::vector<std::string> RowClasses(const std::string& html, const char* attribute = "class")
{
    std::vector<std::string> classes;
    // Only rows whose first attribute is the one asked for are found. A row without it is left
    // out, so the result can be shorter than the number of rows.
    std::string marker = std::string("<tr ") + attribute + "=\"";
    for (std::size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at + 1)) {
        std::size_t start = at + marker.size();
        classes.push_back(html.substr(start, html.find('"', start) - start));
    }
    return classes;
}

}  // namespace

TEST_F(HtmlTest, AFirstCellOpensTableAndRow)
{
    {
        CHtml html;
        // A negative width is written as plain units, -80 as "80", and a positive one as a
        // percentage, 25 as "25%". A class brings the column number with it; a name starting with
        // # becomes an id and has none.
        html.CellBeginL(1, "num", 1, -80);
        EXPECT_EQ(Take(), "<table>\n<tr >\n<td class=\"num\" col_snum=\"col-1\" align=\"left\" width=\"80\">");
        html.CellBeginR(2, "#total", 3, 25);
        EXPECT_EQ(Take(), "</td>\n<td id=\"total\" align=\"right\" colspan=\"2\" rowspan=\"3\" width=\"25%\">");
        html.CellBegin(1, 1, 0, nullptr, 99);  // no class, no valid alignment
        EXPECT_EQ(Take(), "</td>\n<td>");
        // The serial counts cells, not columns: the second cell spans two columns and still adds
        // one.
        EXPECT_EQ(html.CellSerialCurrent(), 3);
    }
    // The destructor ends what is open.
    EXPECT_EQ(Take(), "</td>\n</tr>\n</table>\n");
}

TEST_F(HtmlTest, TableBeginWritesOnlyTheAttributesGiven)
{
    struct Case {
        const char* cls;
        int width, spacing, padding;
        const char* expected;
    };
    // -1 stands for an attribute not given, while 0 is a real value and is written, as the cell
    // spacing of the list case shows.
    for (const Case& c : {
             Case{nullptr, -1, -1, -1, "<table>\n"},
             Case{"", -1, -1, -1, "<table>\n"},
             Case{"list", 100, 0, 2, "<table class=\"list\" width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">\n"},
             Case{"#grid", -1, 3, -1, "<table id=\"grid\" cellspacing=\"3\">\n"},
         }) {
        CHtml html;
        html.TableBegin(c.cls, c.width, c.spacing, c.padding);
        EXPECT_EQ(Take(), c.expected);
        EXPECT_TRUE(html.TableBegan());
        html.TableEnd();
        EXPECT_EQ(Take(), "</table>\n");
        EXPECT_FALSE(html.TableBegan());
    }
}

TEST_F(HtmlTest, RowColourModes)
{
    struct Step {
        int modeBefore;  // -1: leave the mode as it is
        const char* rowClass;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    std::vector<Case> cases = {
        {"alternate", {{acAlternate, "ln0"}, {-1, "ln1"}, {-1, "ln0"}, {-1, "ln1"}}},
        {"keep repeats the previous colour", {{acAlternate, "ln0"}, {acKeepColor, "ln0"}, {-1, "ln0"}}},
        {"keep after two rows", {{acAlternate, "ln0"}, {-1, "ln1"}, {acKeepColor, "ln1"}}},
        {"3 continues where it was", {{acAlternate, "ln0"}, {acKeepColor, "ln0"}, {acAlternateOn, "ln1"}, {-1, "ln0"}}},
        {"1 again restarts", {{acAlternate, "ln0"}, {acAlternate, "ln0"}, {-1, "ln1"}}},
        {"keep from the start uses the second class", {{acKeepColor, "ln1"}, {-1, "ln1"}}},
    };
    // Every case gets a new table, because the colour of a row depends on the rows before it. In
    // the case of mode 3 the rows run ln0, then ln0 kept, then ln1 and ln0: the mode picks up the
    // alternation, where acAlternate would begin again at ln0.
    for (const Case& c : cases) {
        CHtml html;
        std::vector<std::string> expected;
        for (const Step& step : c.steps) {
            if (step.modeBefore != -1)
                html.SetAlternatingRowColor(step.modeBefore);
            html.RowBegin("");
            expected.push_back(step.rowClass);
        }
        html.TableEnd();
        EXPECT_EQ(RowClasses(Take()), expected) << c.name;
    }

    // A row with a class of its own keeps it alone; the rows around it still alternate.
    CHtml marked;
    marked.SetAlternatingRowColor(acAlternate);
    marked.RowBegin("");
    marked.RowBegin("class=\"red\"");
    marked.RowBegin("data-class=\"x\"");
    marked.TableEnd();
    // The red row uses up its turn: it stands where ln1 was due, so the row after it is ln0 again.
    // data-class must not be taken for a class, hence that row gets a colour as well.
    EXPECT_EQ(Take(), "<table>\n<tr class=\"ln0\" >\n</tr>\n<tr class=\"red\">\n</tr>\n"
                      "<tr class=\"ln0\" data-class=\"x\">\n</tr>\n</table>\n");

    CHtml plain;
    plain.RowBegin("id=\"r\"");
    // An unknown mode leaves the rows without a colour.
    plain.SetAlternatingRowColor(7);
    plain.RowBegin(nullptr);
    plain.TableEnd();
    EXPECT_EQ(Take(), "<table>\n<tr id=\"r\">\n</tr>\n<tr >\n</tr>\n</table>\n");
}

TEST_F(HtmlTest, PdfOutputColoursRowsWithBgcolor)
{
    EnablePDFOutput(true);
    SetAlternateRowBackground("#111111", "#222222");
    CHtml html;
    html.SetAlternatingRowColor(acAlternate);
    html.RowBegin("");
    html.RowBegin("x=\"1\"");
    html.TableEnd();
    // The first alternating row takes the second of the two colours, the one
    // GetAlternateRowBackground(true) returns.
    EXPECT_EQ(Take(), "<table>\n<tr bgcolor=\"#222222\" >\n</tr>\n<tr bgcolor=\"#111111\" x=\"1\">\n</tr>\n</table>\n");
    // The colours outlast the test, and the next one expects the defaults, so they have to be
    // restored.
    SetAlternateRowBackground("#F7f7f7", "#fDfDfD");
}

TEST_F(HtmlTest, RowColoursDefaultAndAreCutToSevenCharacters)
{
    EXPECT_STREQ(GetAlternateRowBackground(false), "#F7f7f7");
    EXPECT_STREQ(GetAlternateRowBackground(true), "#fDfDfD");
    SetAlternateRowBackground("#123456789", nullptr);
    EXPECT_STREQ(GetAlternateRowBackground(false), "#123456");
    // A null colour is stored as an empty text and does not keep the previous one.
    EXPECT_STREQ(GetAlternateRowBackground(true), "");
    SetAlternateRowBackground("#F7f7f7", "#fDfDfD");
}

TEST_F(HtmlTest, InvalidColumnSpansWriteNothingButCount)
{
    CHtml html;
    html.RowBegin("");
    Take();
    // Column spans are valid from 1 to 4095. For the others not even the end of the previous cell
    // is written, but each takes a serial number, which makes the following valid cell col-4.
    for (int span : {0, -1, 4096}) {
        html.CellBegin(span, 1, 0, "c", caLeft);
        EXPECT_EQ(Take(), "") << span;
    }
    EXPECT_EQ(html.CellSerialCurrent(), 3);
    html.CellBegin(4095, 1, 0, "c", caNone);
    EXPECT_EQ(Take(), "<td class=\"c\" col_snum=\"col-4\" colspan=\"4095\">");
}

TEST_F(HtmlTest, CellCountAndRowsFollowSpans)
{
    CHtml html;
    EXPECT_EQ(html.CellCount(), 0);
    html.TableBegin();
    html.CellBeginL(2, "a", 2);  // takes two columns of rows 0 and 1
    html.CellBeginL(1, "b");
    html.CellBeginL(1, "c", 0);  // a row span of 0 reserves nothing
    html.RowBegin("");
    EXPECT_EQ(html.CellSerialCurrent(), 0);
    html.CellBeginL(1, "d");
    EXPECT_EQ(html.CellSerialCurrent(), 1);
    html.RowEnd();
    html.RowEnd();  // no row open: nothing more is counted
    // Three columns result for both rows: in row 0 the cell a takes two and b one, while c
    // reserves none; in row 1 a reaches down with its two and d adds one. Serial numbers, by
    // contrast, restart with each row.
    EXPECT_EQ(html.CellCount(), 3);
    EXPECT_EQ(html.TableRows(), 2);

    html.TableBegin();  // a new table starts counting afresh
    EXPECT_EQ(html.CellCount(), 0);
    EXPECT_EQ(html.TableRows(), 0);

    CHtml copy = html;  // copies carry the reserved cells
    copy.CellBeginL(5, "e", 1);
    EXPECT_EQ(copy.CellCount(), 5);
    // The five columns reserved in the copy must not appear here, so the two objects may not share
    // their cell records.
    EXPECT_EQ(html.CellCount(), 0);
    copy.TableEnd();
}

TEST_F(HtmlTest, LinksAndMenusVanishWhilePrinting)
{
    // An address starting with # goes out as it stands: its own quote ends the href and the
    // onclick follows as a separate attribute.
    LinkBegin("#lnk", "#\" onclick=\"go()", nullptr, nullptr);
    EXPECT_EQ(Take(), "<a id=\"lnk\" href=\"#\" onclick=\"go()\">");
    LinkBegin("nav", "list.cgi?a=1", "Go", "k");
    LinkEnd();
    EXPECT_EQ(Take(), "<a class=\"nav\" title=\"Go\" id=\"k\" href=\"list.cgi?a=1\"></a>");
    LinkBegin(nullptr, nullptr);
    EXPECT_EQ(Take(), "<a href=\"\">");
    // A double quote in any text stays inside its attribute.
    LinkBegin("#i\"d", "x.cgi?a=\"b", "say \"hi\"", "k\" onclick=\"x");
    EXPECT_EQ(Take(), "<a id=\"i&#34;d\" title=\"say &#34;hi&#34;\" id=\"k&#34; onclick=&#34;x\" "
                      "href=\"x.cgi?a=&#34;b\">");
    LinkBegin("c\" onmouseover=\"y", "#\" onclick=\"go()");
    EXPECT_EQ(Take(), "<a class=\"c&#34; onmouseover=&#34;y\" href=\"#\" onclick=\"go()\">");
    // A link for a new window: the target attribute is written, the address keeps its quotes inside.
    LinkBegin("nav", "x.cgi?a=\"b\" target=\"_blank");
    EXPECT_EQ(Take(), "<a class=\"nav\" href=\"x.cgi?a=&#34;b\" target=\"_blank\">");

    CHtml::MenuItem("mnu", "_sCustomers", "c.cgi", nullptr, false);
    std::string menu = Take();
    // With the last argument false the class gets _off, and the id is the text key without its
    // underscore. Only the start and end of the item are compared, not what stands between them.
    EXPECT_EQ(menu.rfind("<a class=\"mnu_off menu-item\" id=\"sCustomers\" href=\"c.cgi\">", 0), 0u) << menu;
    EXPECT_EQ(menu.substr(menu.size() - 4), "</a>");

    // While printing, both ends of a link must fall silent together, or a stray closing tag would
    // remain. A menu item leaves a &nbsp; in its place.
    CAppStatus::m_bIsPrinting = true;
    LinkBegin("nav", "list.cgi");
    LinkEnd();
    EXPECT_EQ(Take(), "");
    CHtml::MenuItem("mnu", "_sCustomers", "c.cgi", "img.png", true);
    EXPECT_EQ(Take(), "&nbsp;");
}

TEST_F(HtmlTest, SmallWriters)
{
    par(nullptr, "%d items", 3);
    par("#note", "%s", "x");
    par("big", "y");
    EXPECT_EQ(Take(), "<p class=\"LEFT\">3 items</p>\n<p id=\"note\">x</p>\n<p class=\"big\">y</p>\n");

    std::string longText(5000, 'z');
    // A paragraph holds at most 2999 characters of formatted text; the rest is cut and the closing
    // tag is still written.
    par("", "%s", longText.c_str());
    EXPECT_EQ(Take(), "<p class=\"LEFT\">" + std::string(2999, 'z') + "</p>\n");

    LabelBegin("qty");
    LabelEnd();
    EXPECT_EQ(Take(), "<label for=\"qty\">\n</label>\n");

    cgiDrawLabel(ftPercent, "Discount");
    cgiDrawLabel(ftTaxRate, "VAT");
    // The percent sign in the label is plain text and must come out unchanged, not be read as a
    // format.
    cgiDrawLabel(ftText, "50% off");
    EXPECT_EQ(Take(), "Discount (%)VAT (%)50% off");

    // Leading blanks are dropped. The second argument marks the last field of a record, which ends
    // with \r\n instead of the separator.
    ExportText("  a \"b\"", false, ';');
    ExportText(nullptr, false, '\t');
    ExportText("last", true, ';');
    EXPECT_EQ(Take(), "\"a &#34;b&#34;\";\"\"\t\"last\"\r\n");
    // A quote or line end inside a field must not end the field or the record.
    ExportText("R&D \"x\"\r\n", true, ';');
    EXPECT_EQ(Take(), "\"R&D &#34;x&#34;&#13;&#10;\"\r\n");
}

TEST_F(HtmlTest, CheckBoxWritesACheckBoxInput)
{
    CheckBox("_keep", nullptr, true);
    std::string checked = Take();
    EXPECT_EQ(checked.rfind(" <input type=\"checkbox\"", 0), 0u) << checked;
    EXPECT_NE(checked.find("class=\"InpEd\""), std::string::npos) << checked;
    // The leading blank matters: without it the search would also succeed on "unchecked".
    EXPECT_NE(checked.find(" checked"), std::string::npos) << checked;
    EXPECT_NE(checked.find("value=\"1\""), std::string::npos) << checked;

    CheckBox("keep", "chk", false);
    std::string unchecked = Take();
    EXPECT_NE(unchecked.find("class=\"chk\""), std::string::npos) << unchecked;
    EXPECT_NE(unchecked.find(" unchecked"), std::string::npos) << unchecked;
    EXPECT_NE(unchecked.find("value=\"0\""), std::string::npos) << unchecked;
}

TEST_F(HtmlTest, InputControlBackgroundIsTheRequestVariable)
{
    VarSet("ctrlBG", "#eeeeee");
    EXPECT_STREQ(GetInputCtrlBG(), "#eeeeee");
}

// The description length is read once per process, so each case runs in a process of its own.
TEST(DescrLen, KeepsValuesFrom40To80AndOtherwiseGives40)
{
    struct Case {
        const char* parameter;
        const char* expected;  // before loading, after loading, after changing the parameter
    };
    // With 60 the length is 40 before loading, 60 after it, and still 60 once the parameter has
    // changed, because it is read only once. 39 and 81 lie just outside the range and fall back to
    // 40, as do texts that are no number.
    for (const Case& c : {Case{"60", "40 60 60"}, Case{"100", "40 40 40"}, Case{"40", "40 40 40"},
                          Case{"80", "40 80 80"}, Case{"39", "40 40 40"}, Case{"81", "40 40 40"},
                          Case{"abc", "40 40 40"}, Case{"", "40 40 40"}}) {
        ProcessOutput run =
            RunProcess({std::string(KELM_TEST_PROGRAMS) + "/descr_len", {c.parameter}, CurrentEnvironment()});
        ASSERT_TRUE(run.started) << run.err;
        EXPECT_EQ(run.exitStatus, 0) << c.parameter << "\n" << run.err;
        // Only the first line of the output counts. If there is no line end, find returns npos,
        // npos + 1 wraps to 0, and the empty text fails the comparison.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), std::string(c.expected) + "\n") << c.parameter;
    }
}
