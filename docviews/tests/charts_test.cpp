// The bar charts: the drawing rules of CGraphRender as a table of cases (bar heights, colours,
// titles, refusals, the PDF form), CDocsGraph and CQueryExecute over rows of the test server.

#include "charts.h"

#include "company_fixture.h"
#include "pdf_pages.h"
#include "shell_pages_fixture.h"
#include "test_cgi.h"
#include "test_text.h"

#include "systables.h"

#include "sysconfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A chart filled by hand.
class CHandChart : public CGraphRender {
public:
    void onStart() override {}
    void onRow(CMyDB&) override {}
    void onFinish() override {}
};

// A non-empty error means a refusal. The loop then compares the error text and never looks at
// present or absent.
struct RenderCase {
    const char* what;
    bool pdf;
    std::function<void(CHandChart&)> fill;           // after initGraph
    // The result of the second call replaces the first, so such a case expects false although the
    // first chart was drawn.
    bool drawsTwice;                                  // a second renderGraph without initGraph
    std::vector<std::string> present;
    std::vector<std::string> absent;
    const char* error;                                // "" when the chart is drawn
};

// Height and colour are matched as one piece of text, so a hit proves that the bar of this colour
// has this height. A change to the order or spacing of the style attribute breaks most cases here.
std::string Bar(int pixels, const char* color)
{
    return "style=\"height:" + std::to_string(pixels) + "px;background-color:" + color + "\"";
}

// One data set, one count set.
void OneSet(CHandChart& chart, const std::vector<double>& values)
{
    // There is one count per value, because the first count set must have as many columns as the
    // data. The total in the heading is therefore the number of columns: two values give "set 1
    // 2".
    chart.add_data(values);
    chart.add_count(std::vector<double>(values.size(), 1));
}

TEST(Charts, RenderCases)
{
    // The expected heights follow from value / maximum * height, where the maximum is the largest
    // sum of a column over its data sets. The default height is 120.
    const RenderCase cases[] = {
        {"a small value keeps a 1-pixel bar; the maximum has the full height", false,
         [](CHandChart& c) { OneSet(c, {0.1, 1000}); }, false,
         {Bar(1, "#EEEEEE"), Bar(120, "#EEEEEE"), "<p>(max 1000)</p>", "<span class=\"t0\">set 1 2</span>"}, {}, ""},
        {"the height is the caller's", false,
         [](CHandChart& c) {
             // 25 of 100 at a height of 50 is 12.5 pixels, and the fraction is dropped, which
             // gives 12.
             c.setHeight(50);
             OneSet(c, {25, 100});
         },
         false, {Bar(12, "#EEEEEE"), Bar(50, "#EEEEEE")}, {}, ""},
        {"three sets without colours are grey", false,
         [](CHandChart& c) {
             // The sets stack in one column, so the maximum is 1 + 1 + 1 = 3 and each bar gets a
             // third of 120, which is 40. The default grey goes down by 0x20 for each set: EE, CE,
             // AE.
             for (int i = 0; i < 3; ++i)
                 c.add_data({1});
             c.add_count({1});
         },
         false, {Bar(40, "#EEEEEE"), Bar(40, "#CECECE"), Bar(40, "#AEAEAE"), "(max 3)"}, {}, ""},
        {"the eighth and ninth sets still get valid colours", false,
         [](CHandChart& c) {
             // The eighth set is at 0xEE - 7 * 0x20 = 0x0E. Another step would fall below zero, so
             // the ninth set stops at 00. The absent "#-" would show a negative number printed
             // into the colour.
             for (int i = 0; i < 9; ++i)
                 c.add_data({1});
             c.add_count({1});
         },
         false, {"background-color:#0E0E0E\"", "background-color:#000000\""}, {"#EEE\"", "#-"}, ""},
        {"pushed colours are used", false,
         [](CHandChart& c) {
             // One colour for one data set: the two numbers must agree once any colour is pushed,
             // or the chart is refused.
             OneSet(c, {4});
             c.pushSetColor("#123456");
         },
         false, {Bar(120, "#123456")}, {"#EEEEEE"}, ""},
        {"a negative column draws no bar and does not count for the maximum", false,
         [](CHandChart& c) { OneSet(c, {100, -50}); }, false, {Bar(120, "#EEEEEE"), Bar(0, "#EEEEEE"), "(max 100)"},
         {"height:-"}, ""},
        {"more credit than sales in a column: no bar above the height, none below zero", false,
         [](CHandChart& c) {
             // The column sums are 100 - 95 = 5 and 10 + 0 = 10, so the maximum is 10. The single
             // value 100 would then need 1200 pixels and is held at 120, while -95 is held at 0.
             c.add_data({100, 10});
             c.add_data({-95, 0});
             c.add_count({1, 1});
         },
         false, {"(max 10)", Bar(120, "#EEEEEE"), Bar(0, "#CECECE")}, {"height:-", "height:1200px"}, ""},
        {"zero values draw 0-pixel bars and no maximum", false, [](CHandChart& c) { OneSet(c, {0, 0}); }, false,
         {Bar(0, "#EEEEEE")}, {"(max"}, ""},
        {"the title, the left text and the labels", false,
         [](CHandChart& c) {
             // The title is passed as a text key and is expected on the page as "Weekly Sales".
             c.Title("_sWeekly_Sales");
             c.setLeftText("<p id=\"left\">Left</p>");
             OneSet(c, {1, 2});
             // Labels are given set by set but drawn column by column: the first cell holds
             // "3<br>10" and "a", the second only "<br>11", because the second label set has no
             // entry there.
             c.add_label({"3<br>10", "<br>11"});
             c.add_label({"a"});   // a set shorter than the columns
         },
         false,
         {"<td class=\"top\" align=\"left\" rowspan=\"2\"><p id=\"left\">Left</p><span class=\"t4\">Weekly Sales</span>",
          "<td class=\"subttl\" align=\"center\"><p>3<br>10</p><p>a</p></td>",
          "<td class=\"subttl\" align=\"center\"><p><br>11</p></td>"},
         {}, ""},
        {"count sets: titles, a percentage, totals of this render", false,
         [](CHandChart& c) {
             // The heading of a count set carries its total, here 3 + 4 = 7. Format 1 marks the
             // set with "(%)", and its values are drawn as they were given: 50 stays 50, so the
             // renderer expects finished percentages.
             c.add_data({1, 2});
             c.add_count({3, 4});
             c.add_count({50, 0});
             c.pushCountSetTitle("_sAll");
             c.pushCountSetTitle("_sDone");
             // Formats, like titles, belong to the count sets in the order in which they are
             // pushed.
             c.pushSetFormat(0);
             c.pushSetFormat(1);
         },
         false,
         {"<span class=\"t0\">All 7</span><br /><span class=\"t0\">Done (%) 50</span><br />",
          "<td class=\"subttl\" align=\"center\">3<br>50<br></td>", "<td class=\"subttl\" align=\"center\">4<br>0<br></td>"},
         {}, ""},
        {"PDF: a bar is a table cell; a zero value draws nothing", true, [](CHandChart& c) { OneSet(c, {0.1, 0, 1000}); },
         false,
         {"<table class=\"diagram\" cellspacing=\"0\" cellpadding=\"2\">",
          "<td height=\"1\" bgcolor=\"#EEEEEE\"><font size=\"0\">&nbsp;</font></td>",
          "<td height=\"120\" bgcolor=\"#EEEEEE\">",
          "<td class=\"data\" align=\"center\" valign=\"bottom\"></td>"},
         {"<div"}, ""},
        {"drawn twice without initGraph", false, [](CHandChart& c) { OneSet(c, {1}); }, true, {}, {},
         "Initialize needed: 1. Datasets: 1 <> Colorsets: 1"},
        {"a colour per data set", false,
         [](CHandChart& c) {
             // Two colours against one data set are refused, and the message names both numbers.
             // The leading 0 tells this refusal from the one for a missing initGraph, which has 1
             // there.
             OneSet(c, {1});
             c.pushSetColor("#111111");
             c.pushSetColor("#222222");
         },
         false, {}, {}, "Initialize needed: 0. Datasets: 1 <> Colorsets: 2"},
        {"no data set", false, [](CHandChart& c) { c.add_count({1, 2}); }, false, {}, {},
         "renderGraph(0 == 0 || 1 == 0 || 0 != 2)"},
        {"no count set", false, [](CHandChart& c) { c.add_data({1, 2}); }, false, {}, {},
         "renderGraph(1 == 0 || 0 == 0 || 2 != 0)"},
        {"a first count set of another size", false,
         [](CHandChart& c) {
             // The numbers in the message are the data sets, the count sets, and then the columns
             // of the first data set against those of the first count set: 2 != 3.
             c.add_data({1, 2});
             c.add_count({1, 2, 3});
         },
         false, {}, {}, "renderGraph(1 == 0 || 1 == 0 || 2 != 3)"},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The error text is compared as a whole below, so nothing may remain from the case before.
        ClearErrors();
        // PDF output is switched on only while the chart is constructed. The PDF case still
        // expects table cells although the switch is off again when it draws, so the chart has to
        // keep the form it was constructed with.
        EnablePDFOutput(c.pdf);
        CHandChart chart;
        EnablePDFOutput(false);
        chart.initGraph();
        c.fill(chart);
        bool drawn = true;
        std::string page = Captured([&] {
            drawn = chart.renderGraph();
            // Both calls write into the same captured page.
            if (c.drawsTwice)
                drawn = chart.renderGraph();
        });
        if (*c.error) {
            EXPECT_FALSE(drawn);
            EXPECT_EQ(ErrorText(), std::string(c.error) + "\n");
            // A refused chart must write nothing at all, not even the start of a table. With two
            // calls the page rightly holds the first chart, so it is not checked.
            if (!c.drawsTwice) {
                EXPECT_EQ(page, "");
            }
            continue;
        }
        EXPECT_TRUE(drawn);
        EXPECT_EQ(ErrorText(), "");
        EXPECT_EQ(Count(page, "<table class=\"diagram\""), 1u) << page;
        for (const std::string& part : c.present)
            EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
        for (const std::string& part : c.absent)
            EXPECT_EQ(page.find(part), std::string::npos) << part << "\n" << page;
    }
    // The last case is a refusal and leaves its message behind, which later tests would otherwise
    // find.
    ClearErrors();
}

TEST(Charts, BarHeights)
{
    // 999 of 1000 is 119.88 and becomes 119, so only the maximum itself reaches the full height.
    // 0.1 of 1000 is 0.012 and is raised to 1, so that a small value remains visible. A maximum of
    // zero or less gives 0 and is never divided by.
    struct {
        double value, maximum;
        int height, pixels;
    } cases[] = {
        {0.1, 1000, 120, 1}, {500, 1000, 120, 60}, {999, 1000, 120, 119}, {1000, 1000, 120, 120},
        {2000, 1000, 120, 120}, {0, 1000, 120, 0}, {-5, 1000, 120, 0}, {5, 0, 120, 0}, {5, -10, 120, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGraphRender::fx(c.value, c.maximum, c.height), c.pixels) << c.value << " of " << c.maximum;
}

TEST(Charts, ClassSettingsAreKept)
{
    CHandChart chart;
    EXPECT_EQ(chart.getClassOffset(), 0u);
    EXPECT_FALSE(chart.getClassInverted());
    // The offset is held at 3 at most: 2 is taken as it is, 7 becomes 3.
    chart.setClassOffset(2);
    EXPECT_EQ(chart.getClassOffset(), 2u);
    chart.setClassOffset(7);
    EXPECT_EQ(chart.getClassOffset(), 3u);
    chart.setClassInverted(true);
    EXPECT_TRUE(chart.getClassInverted());
}

// ---- Charts over rows ------------------------------------------------------------------------------------

// Rows of 2023 (1 January a Sunday: week 1 begins on 2 January): week 10 is 6 to 12 March, week 13
// 27 March to 2 April.
class RowCharts : public company_test::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the lines after it already create tables.
        CompanyDatabaseTest::SetUp();
        Create(CSysLog());   // where the errors of a failing chart are logged
        // In the status, a 1 in the first place puts the amount into the second data set, and a 1
        // in the second place makes it a credit that is subtracted.
        Sql("CREATE TABLE tst_docs (doc_dt DATE, doc_amount DECIMAL(12,2), doc_stt CHAR(6), doc_note CHAR(20))");
        Sql("INSERT INTO tst_docs VALUES ('2023-03-08', 100, '000000', 'a'), ('2023-03-09', 50, '100000', 'b'), "
            "('2023-04-01', 80, '000000', 'c'), ('2023-04-01', 30, '010000', 'd')");
    }
    // The order of the columns matters: CDoneChart below reads date, amount and status by
    // position, counted from 1.
    static constexpr const char* kQuery = "SELECT doc_dt, doc_amount, doc_stt FROM tst_docs";
};

// Columns of the chart in order: the label cells, then the bars of each column.
std::vector<std::string> Cells(const std::string& page, const std::string& start)
{
    std::vector<std::string> cells;
    // A cell ends at the next "</td>", so the start text must not belong to a cell that contains a
    // table of its own. Whatever follows the start text is kept, which is why the labels below
    // still end in "</p>".
    for (size_t at = page.find(start); at != std::string::npos; at = page.find(start, at + 1))
        cells.push_back(page.substr(at + start.size(), page.find("</td>", at) - at - start.size()));
    return cells;
}

TEST_F(RowCharts, WeeksCreditsLabelsAndTotals)
{
    CDocsGraph chart;
    chart.initGraph();
    bool drawn = false;
    std::string page = Captured([&] { drawn = chart.doGraph("_sSales", kQuery); });
    ASSERT_TRUE(drawn) << Errors();
    EXPECT_EQ(Errors(), "");
    const std::vector<std::string> labels = Cells(page, "<td class=\"subttl\" align=\"center\"><p>");
    // Weeks 11 and 12 have no rows but still get a column. The month is written only where it
    // changes, and week 13 is named 4 because its rows are of 1 April, although the week begins in
    // March.
    EXPECT_EQ(labels, (std::vector<std::string>{"3<br>10</p>", "<br>11</p>", "<br>12</p>", "4<br>13</p>"}));
    // Week 10: 100 in the first set, 50 in the second; week 13: 80 less the credit of 30.
    const std::vector<std::string> bars = Cells(page, "<td class=\"data\" align=\"center\" valign=\"bottom\">");
    // The maximum is week 10 with 100 + 50 = 150. That gives 100 / 150 * 120 = 80 and 50 / 150 *
    // 120 = 40, and for week 13 (80 - 30) / 150 * 120 = 40.
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_NE(bars[0].find(Bar(80, "#A00000")), std::string::npos) << bars[0];
    EXPECT_NE(bars[0].find(Bar(40, "#00AA00")), std::string::npos) << bars[0];
    EXPECT_NE(bars[1].find(Bar(0, "#A00000")), std::string::npos) << bars[1];
    EXPECT_NE(bars[3].find(Bar(40, "#A00000")), std::string::npos) << bars[3];
    EXPECT_NE(page.find("<p>(max 150)</p>"), std::string::npos);
    // The total counts rows, so the credit counts as one like the others.
    EXPECT_NE(page.find("<span class=\"t0\"> 4</span>"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"t4\">Sales</span>"), std::string::npos);

    // A second chart on the same object: its own rows and total; the week range stays.
    Sql("DELETE FROM tst_docs WHERE doc_note <> 'a'");
    // initGraph must come before each chart, since a second drawing without it is refused. One row
    // is left in week 10, yet four columns remain.
    chart.initGraph();
    page = Captured([&] { drawn = chart.doGraph("_sQuotes", kQuery); });
    ASSERT_TRUE(drawn) << Errors();
    EXPECT_NE(page.find("<span class=\"t0\"> 1</span>"), std::string::npos) << page;
    EXPECT_EQ(Count(page, "<td class=\"data\""), 4u);
    EXPECT_NE(page.find("<span class=\"t4\">Quotes</span>"), std::string::npos);
}

TEST_F(RowCharts, LimitsWidenTheWeeks)
{
    CMyDateTime from(0u), to(0u);
    from.SetDate(2023, 2, 27);   // week 9
    to.SetDate(2023, 4, 12);     // week 15
    CDocsGraph chart;
    chart.initGraph();
    // The rows lie in weeks 10 to 13, inside the limits. The chart must still show weeks 9 to 15,
    // which is 15 - 9 + 1 = 7 columns.
    std::string page = Captured([&] { EXPECT_TRUE(chart.doGraph("", kQuery, from, to)); });
    const std::vector<std::string> labels = Cells(page, "<td class=\"subttl\" align=\"center\"><p>");
    EXPECT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels.front(), "2<br>9</p>");
    EXPECT_EQ(labels.back(), "<br>15</p>");
}

TEST_F(RowCharts, RowsAcrossNewYearTakeTheWeeksOfTheirOwnYear)
{
    // 30 December 2026 is in week 53 of 2026; 1 January 2027 is a Friday, so 2 January is in week 0
    // and 5 January in week 1. The chart runs from week 0 to week 53.
    Sql("DELETE FROM tst_docs");
    Sql("INSERT INTO tst_docs VALUES ('2026-12-30', 10, '000000', 'a'), ('2027-01-02', 10, '000000', 'b'), "
        "('2027-01-05', 10, '000000', 'c')");
    CDocsGraph chart;
    chart.initGraph();
    std::string page = Captured([&] { EXPECT_TRUE(chart.doGraph("_sSales", kQuery)); });
    const std::vector<std::string> labels = Cells(page, "<td class=\"subttl\" align=\"center\"><p>");
    // Columns are ordered by week number alone, so the rows of January 2027 stand to the left of
    // the one of December 2026. Weeks 0 to 53 make 54 columns.
    ASSERT_EQ(labels.size(), 54u) << page;
    EXPECT_EQ(labels[0], "1<br>0</p>");
    EXPECT_EQ(labels[1], "<br>1</p>");
    // The weeks between take dates of 2027 on from week 1, so December is named before week 53.
    EXPECT_EQ(labels[52], "<br>52</p>");
    EXPECT_EQ(labels[53], "<br>53</p>");
    const std::vector<std::string> bars = Cells(page, "<td class=\"data\" align=\"center\" valign=\"bottom\">");
    ASSERT_EQ(bars.size(), 54u);
    // Each of these weeks has a single row of 10, which is also the maximum, so all three bars
    // have the full height.
    for (size_t week : {0u, 1u, 53u})
        EXPECT_NE(bars[week].find(Bar(120, "#A00000")), std::string::npos) << week << ": " << bars[week];
    EXPECT_NE(bars[2].find(Bar(0, "#A00000")), std::string::npos) << bars[2];
    EXPECT_NE(page.find("<span class=\"t0\"> 3</span>"), std::string::npos) << page;
}

TEST_F(RowCharts, QueriesRunAsTheyStand)
{
    // Conversion marks inside the caller's query are SQL text, never a format.
    const char* query = "SELECT doc_dt, doc_amount, doc_stt FROM tst_docs WHERE doc_note <> '%s%d%n'";
    CDocsGraph chart;
    chart.initGraph();
    std::string page = Captured([&] { EXPECT_TRUE(chart.doGraph("_sSales", query)); });
    // No note equals the text with the marks, so all four rows must be counted.
    EXPECT_NE(page.find("<span class=\"t0\"> 4</span>"), std::string::npos) << Errors();

    // RunQuery puts its results into this array, which is handed over at construction, so the
    // array must outlive the object. The columns follow one another row by row: two rows of two
    // columns give four strings.
    StringArray values;
    CQueryExecute execute("SELECT doc_note, doc_amount FROM tst_docs WHERE doc_note LIKE '%' ORDER BY doc_note LIMIT 2",
                          values);
    EXPECT_TRUE(execute.RunQuery());
    EXPECT_EQ(values, (StringArray{"a", "100.00", "b", "50.00"}));
    EXPECT_EQ(Errors(), "");
}

TEST_F(RowCharts, AFailingQueryDrawsNoChart)
{
    CDocsGraph chart;
    chart.initGraph();
    // Starts as true, so that the false below can only come from doGraph.
    bool drawn = true;
    std::string page = Captured([&] { drawn = chart.doGraph("_sLeads", "SELECT nothing FROM no_such_table"); });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(page, "");
    EXPECT_NE(Errors().find("_sLeads\n"), std::string::npos) << Errors();
    // Clears the message of the chart, so that the next check sees only what CQueryExecute
    // reports.
    ClearErrors();

    // The array starts with an entry to show that a failing query neither empties it nor adds to
    // it.
    StringArray values{"kept"};
    CQueryExecute execute("SELECT 1 FROM no_such_table", values);
    EXPECT_FALSE(execute.RunQuery());
    EXPECT_EQ(values, StringArray{"kept"});
    EXPECT_NE(Errors().find("SELECT 1 FROM no_such_table\n"), std::string::npos) << Errors();
}

// A chart with a count set of its own: the rows done (status "1.....") as a share of all rows.
class CDoneChart : public CDocsGraph {
public:
    // Makes onFinish pass an empty list of count maps, for the test of the refusal in addWeekly.
    bool withoutMaps = false;

protected:
    void onStart() override
    {
        // Without this, a second chart on the same object would add its rows to those of the
        // first.
        m_Amounts.clear();
        m_All.clear();
        m_Done.clear();
    }
    void onRow(CMyDB& row) override
    {
        CMyDateTime date(0u);
        date.SetDate(row.GetColValue(1), "yyyy-mm-dd");
        // Rows of the same day add up under one key; the grouping into weeks is left to addWeekly.
        m_Amounts[date] += CDecimal(row.GetColValue(2));
        ++m_All[date];
        // A day without a finished row gets no entry in m_Done, so this map can have fewer days
        // than m_All. Such days must count as 0.
        if (row.GetColValue(3)[0] == '1')
            ++m_Done[date];
    }
    void onFinish() override
    {
        // The colour is pushed before the branch, so it is there even when addWeekly adds no set.
        // One colour serves the one amount map, and the two titles serve the two count maps in the
        // same order.
        pushSetColor("#0000AA");
        pushCountSetTitle("_sAll");
        pushCountSetTitle("_sDone");
        if (withoutMaps)
            addWeekly({&m_Amounts}, {});
        else
            addWeekly({&m_Amounts}, {&m_All, &m_Done});
    }

private:
    DayAmounts m_Amounts;
    DayCounts m_All, m_Done;
};

TEST_F(RowCharts, ASecondCountSetAsPercentages)
{
    // With these two rows week 10 has four, two of them with a status beginning with 1.
    Sql("INSERT INTO tst_docs VALUES ('2023-03-10', 10, '100000', 'e'), ('2023-03-10', 10, '000000', 'f')");
    CDoneChart chart;
    chart.initGraph();
    // The formats must be set before doGraph, which both collects the sets and draws them.
    chart.pushSetFormat(0);
    chart.pushSetFormat(1);
    std::string page = Captured([&] { EXPECT_TRUE(chart.doGraph("_sTasks", kQuery)); });
    // Week 10: 2 of 4 rows done; week 13: none of 2; the weeks between have no rows.
    const std::vector<std::string> counts = Cells(page, "<td class=\"subttl\" align=\"center\">");
    // The label cells begin with the same text as the count cells, so Cells finds both: four
    // labels first, then four counts. Only the last four are compared.
    ASSERT_GE(counts.size(), 8u) << page;
    // Each cell has one line per count set, the number of rows and then the share: 2 / 4 is 50. A
    // week without rows gives 0 and no division by zero.
    EXPECT_EQ(std::vector<std::string>(counts.end() - 4, counts.end()),
              (std::vector<std::string>{"4<br>50<br>", "0<br>0<br>", "0<br>0<br>", "2<br>0<br>"}));
    EXPECT_NE(page.find("<span class=\"t0\">All 6</span><br /><span class=\"t0\">Done (%) 50</span>"),
              std::string::npos)
        << page;
}

TEST_F(RowCharts, EmptyMapListsAddNoSets)
{
    CDoneChart chart;
    chart.withoutMaps = true;
    chart.initGraph();
    bool drawn = true;
    std::string page = Captured([&] { drawn = chart.doGraph("_sTasks", kQuery); });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(page, "");
    // The colour pushed for the set that never came is one too many for the chart.
    EXPECT_EQ(Errors(), "addWeekly(1 == 0 || 0 == 0)\nInitialize needed: 0. Datasets: 0 <> Colorsets: 1\n");
}

// The printed chart through the program: htmldoc draws the bars as table cells of their colour.
class ChartPages : public ShellPagesTest {};

TEST_F(ChartPages, ThePdfFormConverts)
{
    Sql("CREATE TABLE tst_docs (doc_dt DATE, doc_amount DECIMAL(12,2), doc_stt CHAR(6))");
    // The maximum is the 100 of week 10, which gives that bar the full 120 pixels. The status of
    // the second row puts it into the second set, so both colours occur in the chart.
    Sql("INSERT INTO tst_docs VALUES ('2023-03-08', 100, '000000'), ('2023-04-01', 40, '100000')");
    CgiBrowser browser = Browser();
    BrowserAnswer screen = browser.Get("page=chart");
    EXPECT_NE(screen.body.find(Bar(120, "#A00000")), std::string::npos) << screen.body;

    BrowserAnswer pdf = browser.Get("page=chart&print=1&pdf=1");
    EXPECT_EQ(browser.Faults(), "");
    // Stops the test here if the answer is no PDF, because the checks below read the body as one.
    ASSERT_NE(pdf.Header("Content-Type").find("application/pdf"), std::string::npos) << pdf.headers << pdf.body;
    const std::string text = PdfText(pdf.body);
    for (const char* part : {"Weeks", "Sales", "(max 100)", "10 11 12 13"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // The text of the PDF says nothing about the bars, so the colours of the two sets, #A00000 and
    // #00AA00, are looked for on the page itself.
    EXPECT_TRUE(PdfPageHasColor(pdf.body, 0xA0, 0x00, 0x00));
    EXPECT_TRUE(PdfPageHasColor(pdf.body, 0x00, 0xAA, 0x00));
}

}  // namespace
