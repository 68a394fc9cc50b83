// The print runs of stored documents: pages, blank rows, the held-back final block, copies and sheets,
// the print counter and the log entry; the language of one template line; labels; and the bad inputs
// (no template, a template gone at run time, long lines, an open row block, copies out of range, no
// lines, a deleted article).
#include "print_world.h"

#include "errors.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include "numfmt.h"
#include "kstring.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

using print_test::PrintTest;

// The notices and errors compared below come from the resources, so the tests do not depend on one
// language.
std::string Translated(const char* key) { return qvString2(nullptr, key); }

// Rows and pages of a template: each document line "<r>n|code</r>", each page "<pg>n/m</pg>", the final
// block "<fin>...</fin>".
const char* const kPagedTemplate =
    "<pg>$pages</pg>\n"
    "<!-- ROWDATA_BEGIN 5 FIXED -->\n"
    "<r>$docLineNo|$dit_kit_id</r>\n"
    "<!-- ROWDATA_END -->\n"
    "<!-- FINAL_BEGIN -->\n"
    "<fin>$$dhd_tot $dhd_tot</fin>\n"
    "<!-- FINAL_END -->\n";

// The elements all point to the same literal, which lives as long as the program, so the vector
// may be returned and kept.
std::vector<const char*> Quantities(int n) { return std::vector<const char*>(static_cast<size_t>(n), "1"); }

// The page markers, separators and page breaks of a run, in order.
std::vector<std::string> Sheets(const std::string& out)
{
    // Reduces a run to its sheet structure, so that a test can compare the whole sequence at once
    // instead of single positions.
    std::vector<std::string> parts;
    const std::regex pattern("<pg>[0-9/]+</pg>|<font size=\"1\"><br>-</font>|<!-- PAGE BREAK -->");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pattern); it != std::sregex_iterator(); ++it) {
        const std::string found = it->str();
        // The second character tells the three alternatives apart: p for the page marker, f for
        // the font tag of the separator, and the exclamation mark of the page break comment for
        // the rest.
        parts.push_back(found[1] == 'p' ? "page" : found[1] == 'f' ? "separator" : "break");
    }
    return parts;
}

// Twelve lines at five rows a page fill 5 + 5 + 2 rows, so the last page has three blank rows;
// thirteen lines leave it three lines and two blank rows.
TEST_F(PrintTest, LinesAtFiveRowsMakeThreePagesWithTheFinalBlockHeldBack)
{
    const unsigned long twelve = Invoice(Quantities(12));
    const unsigned long thirteen = Invoice(Quantities(13));
    Template("doc_template_inv.html", kPagedTemplate);
    // One page a sheet and one copy, so the counts below are those of a single run through the
    // pages.
    SeriesSet("ser_p_copies=1, ser_copies=1");
    struct {
        unsigned long id;
        const char* lastLine;
        size_t blankRows;
    } cases[] = {{twelve, "<r>12|A1</r>", 3}, {thirteen, "<r>13|A1</r>", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastLine);
        // Each case expects exactly one log entry; the entry of the first case would otherwise be
        // counted in the second.
        Sql("DELETE FROM sys_log");
        bool ok = false;
        const std::string out = Print(c.id, &ok);
        ASSERT_TRUE(ok) << ErrorText("|");

        EXPECT_EQ(Count(out, "<pg>"), 3u);
        for (const char* page : {"<pg>1/3</pg>", "<pg>2/3</pg>", "<pg>3/3</pg>"})
            EXPECT_NE(out.find(page), std::string::npos) << page;
        EXPECT_NE(out.find(c.lastLine), std::string::npos);
        // A blank row is the row template with no line behind it: the line number gives a blank
        // and the article code gives &nbsp;. Three pages hold 15 rows, so 12 lines leave 3 of them
        // and 13 lines leave 2.
        EXPECT_EQ(Count(out, "<r> |&nbsp;</r>"), c.blankRows);
        EXPECT_LT(out.find(c.lastLine), out.find("<r> |&nbsp;</r>"));
        EXPECT_GT(out.find("<r>11|A1</r>"), out.find("<pg>3/3</pg>"));
        // The final block once, on the last page; the notice in its place on pages 1 and 2.
        EXPECT_EQ(Count(out, "<fin>"), 1u);
        EXPECT_GT(out.find("<fin>"), out.find("<pg>3/3</pg>"));
        const std::string notice = "<br><br><p align=\"right\"><font size=\"1\">(" +
                                   Translated("_sContinues_on_next_page") + ")</font></p>";
        EXPECT_EQ(Count(out, notice), 2u);
        // The last notice stands before the third page marker, so the last page carries the final
        // block and no notice.
        EXPECT_LT(out.rfind(notice), out.find("<pg>3/3</pg>"));
        // One sheet per page: two page breaks, the signature once after the last rows.
        EXPECT_EQ(Count(out, "<!-- PAGE BREAK -->"), 2u);
        EXPECT_EQ(Count(out, "<div class=\"PageBreak\">"), 2u);
        EXPECT_EQ(Count(out, "style=\"font-size:8px\">"), 1u);
        EXPECT_GT(out.find("style=\"font-size:8px\">"), out.find("<fin>"));

        // The run raises the counter by one, though it printed three pages.
        EXPECT_EQ(One("SELECT dhd_n_print FROM doc_c_dhd WHERE rfi=" + Id(c.id)), "1");
        EXPECT_EQ(One("SELECT COUNT(*) FROM sys_log WHERE log_mode=501"), "1");
        EXPECT_EQ(One("SELECT log_info FROM sys_log WHERE log_mode=501"),
                  m_root.Path() + "/www/html/0/doc_template_inv.html");
        EXPECT_EQ(VarGet("printFile"), m_root.Path() + "/www/html/0/doc_template_inv.html");
    }
}

// Six lines at five rows make two pages, and two copies make four. With ser_p_copies=2 the two
// pages of a copy share a sheet, so a separator stands between them and a page break between the
// copies.
TEST_F(PrintTest, TwoCopiesOfTwoPagesTwoPagesASheet)
{
    const unsigned long id = Invoice(Quantities(6));
    Template("doc_template_inv.html", kPagedTemplate);
    SeriesSet("ser_p_copies=2, ser_copies=2");
    const std::string out = Print(id);
    EXPECT_EQ(Sheets(out), (std::vector<std::string>{"page", "separator", "page", "break", "page", "separator", "page"}));
    EXPECT_EQ(Count(out, "style=\"font-size:8px\">"), 2u) << "the signature on the last page of each copy";
    // Both copies belong to one print run, so the counter rises by one and not by two.
    EXPECT_EQ(One("SELECT dhd_n_print FROM doc_c_dhd WHERE rfi=" + Id(id)), "1");
}

// Twelve lines throughout, so the page count shows which row limit was applied: 10 gives 2 pages,
// 15 gives 1, 4 gives 3 and a limit of one row gives 12. A series value of 0 means that the series
// sets none.
TEST_F(PrintTest, RowsPerPageByKeywordAndSetting)
{
    const unsigned long id = Invoice(Quantities(12));
    struct {
        const char* what;
        const char* rowLine;
        int seriesLines;
        size_t pages;
    } cases[] = {
        {"FIXED 10 whatever the series says", "<!-- ROWDATA_BEGIN 10 FIXED -->", 15, 2},
        {"the series' 15 lines without FIXED", "<!-- ROWDATA_BEGIN 10 -->", 15, 1},
        {"the number when the series sets none", "<!-- ROWDATA_BEGIN 4 -->", 0, 3},
        {"0: all lines on one page", "<!-- ROWDATA_BEGIN 0 -->", 5, 1},
        {"FIXED without a number: one row a page", "<!-- ROWDATA_BEGIN FIXED -->", 0, 12},
        {"ROWSBLOCK default of 25", "<!-- ROWSBLOCK_BEGIN --><!-- ROWDATA_BEGIN -->", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Template("doc_template_inv.html", std::string("<pg>$pages</pg>\n") + c.rowLine +
                                              "\n<r>$docLineNo</r>\n<!-- ROWDATA_END -->\n");
        // Set for each case, since the value of the case before would otherwise still be in the
        // series row.
        SeriesSet("ser_p_lines=" + std::to_string(c.seriesLines));
        const std::string out = Print(id);
        EXPECT_EQ(Count(out, "<pg>"), c.pages);
        // However the pages are cut, the last line must be printed, and not repeated.
        EXPECT_EQ(Count(out, "<r>12</r>"), 1u);
    }
}

// Feeds template lines straight to the scanner, without a template file or a page run. In the
// colspan cases the extra columns are three, one for the discount and two for the taxes: 3 + 3
// gives 6, adding twice gives 9, and 13 + 3 gives 16. With a leading 0 no sum is made and the text
// stays.
TEST_F(PrintTest, OneTemplateLine)
{
    const unsigned long id = Invoice({"1"});
    struct {
        const char* what;
        std::vector<const char*> lines;
        const char* written;
    } cases[] = {
        {"a dollar sign without a name is dropped", {"US$ 100 and $"}, "US 100 and \n"},
        {"excols on mode 2 with discount 1, taxes 1 and 2", {"<td colspan=\"3+$excols\">"}, "<td colspan=\"6\">\n"},
        {"excols2 adds twice", {"<td colspan=\"3+$excols2\">"}, "<td colspan=\"9\">\n"},
        {"two digits", {"<td colspan=\"13+$excols\">"}, "<td colspan=\"16\">\n"},
        {"a zero is a character", {"0+$excols"}, "0+&nbsp;\n"},
        {"an unknown variable", {"[$nosuchname]"}, "[&nbsp;]\n"},
        {"an empty line writes nothing", {"", "x"}, "x\n"},
        {"a line with two markers flips the first of the list only: dsc1 is on",
         {"<!--tax1--> <!--dsc1-->", "shown", "<!--dsc1-->", "after"}, "shown\nafter\n"},
        {"the pdf toggle drops lines of a page answer", {"<!--pdf-->", "pdf only", "<!--pdf-->", "both"}, "both\n"},
        {"the nopdf toggle keeps them", {"<!--nopdf-->", "page only", "<!--nopdf-->"}, "page only\n"},
        {"no sales representative", {"<!--srep-->", "rep", "<!--srep-->"}, ""},
        {"the series prints no loading data", {"<!--shipping-->", "ship", "<!--shipping-->"}, ""},
        {"discount 2 is off", {"<!--dsc2-->", "d2", "<!--dsc2-->"}, ""},
        {"tax 1 is on", {"<!--tax1-->", "t1", "<!--tax1-->"}, "t1\n"},
        {"dsc1 and tax3 on: the first toggle that is on decides", {"<!--dsc1-->", "<!--tax3-->", "x", "<!--tax3-->",
                                                                  "<!--dsc1-->"}, "x\n"},
        {"tax3 and dsc2 on: dsc2 comes first and is off", {"<!--tax1-->", "<!--dsc2-->", "y", "<!--dsc2-->",
                                                          "<!--tax1-->"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker line writes nothing itself but opens or closes a block, and that state stays in
        // the document between lines. Each case therefore starts with a new document, and its
        // lines must be scanned in order by that one.
        CPrintableDocument doc(etCustomer, nullptr);
        // The record must be loaded first: whether a tax, discount or sales representative block
        // is shown depends on the document's data.
        ASSERT_TRUE(doc.LoadObject(id));
        std::string out;
        cgiOutputToString(&out);
        for (const char* line : c.lines)
            doc.DocPrintScanInput(line);
        cgiOutputToString(nullptr);
        // Compared whole, line ends included, so a dropped line must not leave an empty one
        // behind.
        EXPECT_EQ(out, c.written);
    }
}

// The limits are 1 and 16: 0 is raised to 1 and 40 is cut to 16. A stored -1 becomes a huge
// unsigned number in the cast, yet must give 1 and not 16.
TEST_F(PrintTest, CopiesAreClamped)
{
    struct {
        int stored;
        unsigned copies;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {16, 16}, {40, 16}, {-1, 1}};
    const unsigned long id = Invoice({"1"});
    Template("doc_template_inv.html", "<c>$issue</c>\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CPrintableDocument doc(etCustomer, nullptr);
        // The setter is checked on a document of its own; the run below loads another one, which
        // has to take its copies from the series and apply the same limits.
        doc.SetDocPrintCopies(static_cast<unsigned>(c.stored));
        EXPECT_EQ(doc.GetDocPrintCopies(), c.copies);
        SeriesSet("ser_copies=" + std::to_string(c.stored));
        // The template has one line and no row block, so each copy writes the marker once.
        EXPECT_EQ(Count(Print(id), "<c>"), c.copies);
    }
}

TEST_F(PrintTest, BadTemplatesAndDocuments)
{
    const unsigned long id = Invoice({"1", "2"});

    // No template anywhere: both reasons, nothing written, no log entry, no count.
    bool ok = true;
    // Must come before the first Template call of this test: the set-up emptied the www folder, so
    // no layout can be found yet.
    std::string out = Print(id, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(out, "");
    EXPECT_NE(ErrorText("|").find(Translated("_sMissing_template_file")), std::string::npos) << ErrorText("|");
    EXPECT_NE(ErrorText("|").find("(1)"), std::string::npos);
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_log WHERE log_mode=501"), "0");

    // A template gone when the run starts.
    ClearErrors();
    {
        // The two runs are called directly with a path that does not exist, because printDocument
        // already gives up while looking for a template. The marks (2) and (3) tell these failures
        // from the (1) of the search.
        CPrintableDocument doc(etCustomer, nullptr);
        ASSERT_TRUE(doc.LoadObject(id));
        std::string none;
        cgiOutputToString(&none);
        EXPECT_FALSE(doc.DocPrintNormal((m_root / "gone.html").c_str()));
        EXPECT_FALSE(doc.DocPrintLabel((m_root / "gone.html").c_str()));
        cgiOutputToString(nullptr);
        EXPECT_EQ(none, "");
        EXPECT_NE(ErrorText("|").find("(2)"), std::string::npos);
        EXPECT_NE(ErrorText("|").find("(3)"), std::string::npos);
    }
    // Three failed attempts so far, and the counter has not moved.
    EXPECT_EQ(One("SELECT dhd_n_print FROM doc_c_dhd WHERE rfi=" + Id(id)), "0");

    // A line over 8,191 characters is cut there; an open row block runs to the end; a deleted
    // article prints "???".
    Sql("DELETE FROM stk_item WHERE rfi=" + Id(m_world.article));
    // With END the line has 9,003 characters. The first 8,191 are kept and the other 812 are
    // dropped, not carried over to a next line, which is why END must not appear.
    const std::string longLine = std::string(9000, 'x');
    Template("doc_template_inv.html", "<!-- ROWDATA_BEGIN -->\n<r>$dit_kit_id</r>\n" + longLine + "END\n");
    ClearErrors();
    out = Print(id, &ok);
    EXPECT_TRUE(ok) << ErrorText("|");
    // The literal is split because two question marks followed by a less-than sign form a
    // trigraph, which a compiler that honours trigraphs would turn into a brace.
    EXPECT_EQ(Count(out, "<r>??" "?</r>"), 2u);
    // Without an end marker the long line belongs to the row block, so it is written once for each
    // of the two document lines.
    EXPECT_EQ(Count(out, std::string(8191, 'x') + "\n"), 2u);
    EXPECT_EQ(out.find(std::string(8192, 'x')), std::string::npos);
    EXPECT_EQ(out.find("END"), std::string::npos);

    // No lines: one page of blank rows.
    Template("doc_template_inv.html", "<pg>$pages</pg>\n<!-- ROWDATA_BEGIN 3 FIXED -->\n<r>$docLineNo</r>\n"
                                      "<!-- ROWDATA_END -->\n");
    // The rows are removed after the document is loaded and before it is printed, which gives a
    // document without lines although the stored invoice has two.
    out = Print(id, &ok, [](CPrintableDocument& doc) { doc.GetRows().clear(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Count(out, "<pg>1/1</pg>"), 1u);
    EXPECT_EQ(Count(out, "<r> </r>"), 3u);
}

// Every layout the installation ships prints a stored invoice: its lines, its taxes, its total; the
// comment lines and blocks leave no keyword or open comment behind.
TEST_F(PrintTest, TheShippedLayoutsPrint)
{
    const unsigned long id = Invoice({"1", "2"});
    // The expected total is 10 + 2.30 for the first line and 20 + 2.60 for the second, 34.90. It
    // is read from the stored header and formatted like a printed amount; the padding is trimmed
    // because a layout may place the number anywhere.
    const std::string money = TrimLeft(fmtnum(CDecimal(std::stod(One("SELECT dhd_tot FROM doc_c_dhd WHERE rfi=" + Id(id)))), 0,
                                             0, fmtMoney | fmtThousands));
    // Reads the folder of the source tree, so a layout added there is tested without a change
    // here. Each one is written over the invoice template in turn, and the series keeps its
    // settings.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KELM_SOURCE_DIR) + "/www/html/0")) {
        SCOPED_TRACE(entry.path().filename().string());
        Template("doc_template_inv.html", ReadWholeFile(entry.path().string()));
        bool ok = false;
        ClearErrors();
        const std::string out = Print(id, &ok);
        EXPECT_TRUE(ok) << ErrorText("|");
        EXPECT_EQ(ErrorText("|"), "");
        EXPECT_NE(out.find("Parafuso"), std::string::npos);
        EXPECT_NE(out.find(money), std::string::npos) << money;
        EXPECT_EQ(out.find("//#"), std::string::npos);
        // Equal counts show that no comment was left open, which would hide the rest of the page
        // in a browser.
        EXPECT_EQ(Count(out, "<!--"), Count(out, "-->"));
        EXPECT_EQ(out.find("<!--tax1-->"), std::string::npos);
    }
}

// Three label positions a pass.
const char* const kLabels = "<sheet>\n"
                            "<!--item--><l>$dit_kit_id $dit_qty</l>\n"
                            "<!--item--><l>$dit_kit_id $dit_qty</l>\n"
                            "<!--item--><l>$dit_kit_id $dit_qty</l>\n"
                            "</sheet>\n";

std::vector<std::string> Labels(const std::string& out)
{
    std::vector<std::string> labels;
    const std::regex pattern("<l>([^<]*)</l>");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pattern); it != std::sregex_iterator(); ++it)
        labels.push_back((*it)[1].str().find("A1") != std::string::npos ? "A1" : (*it)[1].str());
    return labels;
}

// Quantities 3 and 2 ask for five labels. A pass of the template has three positions, so two
// passes are needed and the sixth position stays blank.
TEST_F(PrintTest, LabelsByQuantity)
{
    const unsigned long id = Invoice({"3", "2"});
    Write("www/html/12/doc_template_inv.html", kLabels);
    // Selects the layout folder www/html/12; no template is written to the shared folder in this
    // test.
    SeriesSet("ser_p_model='12'");
    // Read before the run, so the check at the end compares with the counter as it was and not
    // with a fixed number.
    const std::string counted = One("SELECT dhd_n_print FROM doc_c_dhd WHERE rfi=" + Id(id));
    bool ok = false;
    const std::string out = Print(id, &ok);
    ASSERT_TRUE(ok) << ErrorText("|");
    EXPECT_EQ(Count(out, "<sheet>"), 2u) << "two passes";
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"A1", "A1", "A1", "A1", "A1", "&nbsp; &nbsp;"}));
    EXPECT_EQ(One("SELECT dhd_n_print FROM doc_c_dhd WHERE rfi=" + Id(id)), counted) << "labels count no print";
}

TEST_F(PrintTest, LabelSheetSkipsThePositionsUsedBefore)
{
    const unsigned long id = Invoice({"3", "2"});
    Write("www/html/12/doc_template_inv.html", std::string("<!-- LABEL_SHEET 12 -->\n") + kLabels);
    SeriesSet("ser_p_model='12'");
    // Four positions of the sheet are already used, so printing starts at the fifth. Five labels
    // then end at position 4 + 5 = 9, which is also three full passes of three, so no blank
    // follows the last label.
    UserProfile.SetN("Label40", 4);
    // Has to come before Print, which takes the field from the running request. TearDown ends the
    // request again.
    Request("prtcnt=1");
    const std::string out = Print(id);
    EXPECT_EQ(Labels(out), (std::vector<std::string>{"&nbsp; &nbsp;", "&nbsp; &nbsp;", "&nbsp; &nbsp;",
                                                     "&nbsp; &nbsp;", "A1", "A1", "A1", "A1", "A1"}));
    EXPECT_EQ(UserProfile.GetN("Label40"), 9u) << "the position of the last label printed";
    // The new position is first checked in memory; saving the profile and reading the row shows
    // that it also reaches the database for the next run.
    ASSERT_TRUE(UserProfile.Save());
    EXPECT_NE(One("SELECT var_data FROM sys_usr_profile").find("&Label40&9&"), std::string::npos)
        << One("SELECT var_data FROM sys_usr_profile");
    // The value sent with the request is kept in the user's profile as well.
    EXPECT_STREQ(UserProfile.Get("prtcnt"), "1");
}

}  // namespace
