// The listing and the cashier journal report through the real kelm-pos.cgi: the criteria page, the
// summaries on Continue (with the summary by item on the screen only), the printed listing as a PDF
// (htmldoc, read with pdftotext), and the cashier report before and after a day is opened, over a
// company that can sell (its cash day closed again).

#include "pos_sale_world.h"

#include "pdf_pages.h"
#include "test_text.h"

#include <string>

namespace {

class POSListingRoad : public POSSaleTest {
protected:
    void SetUp() override
    {
        POSSaleTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("DELETE FROM pos_journal");
        m_tree.WriteFile("www/includes/quorinpos_listing.html",
                         ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/quorinpos_listing.html"));
    }
    // The same day a year earlier, in the company's date format of `day`.
    static std::string AYearEarlier(const std::string& day)
    {
        std::string earlier = day;
        const size_t year = earlier.find("20");
        if (year != std::string::npos)
            earlier.replace(year, 4, std::to_string(std::stoi(earlier.substr(year, 4)) - 1));
        return earlier;
    }
    // The value attribute of the input `name` of a page ("" when there is none).
    static std::string InputValue(const BrowserAnswer& page, const std::string& name)
    {
        const size_t input = page.body.find("name=\"" + name + "\"");
        if (input == std::string::npos)
            return "";
        const size_t start = page.body.rfind("<input", input);
        const size_t end = page.body.find('>', input);
        return Between(page.body.substr(start, end - start), "value=\"", "\"");
    }
};

TEST_F(POSListingRoad, ContinueShowsBothSummariesAndTheSummaryByItem)
{
    const BrowserAnswer page = m_pos.Get("posmnu=2010");
    ASSERT_FALSE(Home(page)) << page.body;
    EXPECT_TRUE(Has(page, "id=\"poslisting\""));
    EXPECT_EQ(page.Hidden("posrepcrit"), "1");
    const std::string today = InputValue(page, "dt1");
    ASSERT_EQ(InputValue(page, "dt2"), today) << page.body;
    const std::string earlier = AYearEarlier(today);
    ASSERT_NE(earlier, today);

    const BrowserAnswer listed =
        m_pos.Submit(page, {{"posmnu", "2010"}, {"dt1", earlier}, {"bywh", "1"}, {"aContinue", "Continue"}});
    ASSERT_FALSE(Home(listed)) << listed.body;
    EXPECT_EQ(Count(listed.body, "<table class=\"iLst\""), 2u) << listed.body;
    EXPECT_TRUE(Has(listed, "<br /><h2>")) << "the summary by item on the screen";
    EXPECT_EQ(SessionValue("bywh"), "1");

    const std::string screen = WithoutTags(listed.body);
    for (const char* summary : {"Sales Summary", "Cashier Summary", "Summary by Item"})
        EXPECT_NE(screen.find(summary), std::string::npos) << summary << screen;
}

// The printed page puts each summary's title in the page heading's place: the summaries are told
// apart by their closing rows ("Totals" of the sales, "Total" of the cashier's).
TEST_F(POSListingRoad, ThePrintedListingHoldsTheRangeAndBothSummariesOnly)
{
    const BrowserAnswer page = m_pos.Get("posmnu=2010");
    const std::string today = InputValue(page, "dt1");
    const std::string earlier = AYearEarlier(today);
    ASSERT_NE(earlier, today);
    m_pos.Submit(page, {{"posmnu", "2010"}, {"dt1", earlier}, {"bywh", "1"}, {"aContinue", "Continue"}});
    // The heading's logo is an address of the installation, which no web server answers here: the
    // converter, failing to fetch it, would end with status 1. It reads the installation folder.
    m_pos.SetEnvironment("KELM_BASE_URL", m_tree.Root() + "/www");
    const BrowserAnswer pdf = m_pos.Get("print=1&pdf=1");
    ASSERT_NE(pdf.Header("Content-Type").find("application/pdf"), std::string::npos) << pdf.headers << pdf.body;
    const std::string text = PdfText(pdf.body);
    const size_t from = text.find(earlier);
    ASSERT_NE(from, std::string::npos) << text;
    EXPECT_NE(text.find(today, from + earlier.size()), std::string::npos) << text;
    EXPECT_EQ(Count(text, "No of Documents"), 2u) << text;
    EXPECT_NE(text.find("Totals"), std::string::npos) << text;
    EXPECT_EQ(text.find("Summary by Item"), std::string::npos) << text;
}

TEST_F(POSListingRoad, TheCashierReportListsAnOpenDayWithItsZeroCount)
{
    const BrowserAnswer empty = m_pos.Get("posmnu=2020");
    ASSERT_FALSE(Home(empty)) << empty.body;
    EXPECT_TRUE(Has(empty, "<div class=\"poslst\">"));
    EXPECT_FALSE(Has(empty, "cashierrep")) << "no journal: only the Back control";
    EXPECT_TRUE(Has(empty, "id=\"aBack\""));

    const BrowserAnswer form = m_pos.Get("posmnu=2110");
    m_pos.Submit(form, {{"posmnu", "2110"}, {"pj_begin", "100.00"}, {"aSave", "1"}});
    ASSERT_EQ(Rows("SELECT COUNT(*) FROM pos_journal WHERE pj_closed='0'"), "1");
    const BrowserAnswer report = m_pos.Get("posmnu=2020");
    ASSERT_TRUE(Has(report, "<table class=\"cashierrep\"")) << report.body;
    EXPECT_EQ(Count(report.body, "class=\"ttl1\""), 2u);
    const std::string row = WithoutTags(report.body.substr(report.body.rfind("<tr")));
    EXPECT_NE(row.find("100.00"), std::string::npos) << row;
    EXPECT_NE(row.find("0.00"), std::string::npos) << row;
    EXPECT_TRUE(Home(m_pos.Post({{"posmnu", "2020"}, {"aBack", "1"}})));
}

}  // namespace
