// The customer's four-year sales chart over documents of the real engine's company: the bars and the
// legend its figures give, the maximum's format, and the page drawn from crm_leads3.html.
#include "custsaleschart.h"

#include "entdocs_world.h"

#include "test_cgi.h"
#include "test_directory.h"
#include "test_text.h"

#include "sysconfig.h"
#include "numfmt.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The value of the first height="..." of a fragment, or "none".
std::string FirstHeight(const std::string& html)
{
    const size_t at = html.find("height=\"");
    if (at == std::string::npos)
        return "none";
    // The 8 is the length of the searched text up to and including its opening quote; the value
    // runs from there to the next quote.
    return html.substr(at + 8, html.find('"', at + 8) - at - 8);
}

// Every height="..." of a fragment, joined by ",".
std::string Heights(const std::string& html)
{
    std::string joined;
    for (size_t at = html.find("height=\""); at != std::string::npos; at = html.find("height=\"", at + 1))
        joined += (joined.empty() ? "" : ",") + html.substr(at + 8, html.find('"', at + 8) - at - 8);
    return joined;
}

}  // namespace

// Sales() stores a case's documents, a fresh chart computes its figures, and Var() reads single
// template variables. A bar's variable is g, then the year from 0 (three years ago) to 3 (this
// year), then the month without a leading zero: g33 is March of this year, g112 December two years
// ago.
class CustomerSalesChart : public EntDocsWorld {
protected:
    void SetUp() override
    {
        EntDocsWorld::SetUp();
        m_year = CMyDateTime(CMyDateTime::Today()).GetYear();
    }
    struct Sale {
        int yearsBack;
        int month;
        int day;
        const char* amounts;   // dhd_tot, dhd_taxes, dhd_irsnet and the like
        const char* kind = "dhd_typcod='Ic', dhd_dty='I', dhd_s_stt='001000'";
    };
    void Sales(const std::vector<Sale>& sales)
    {
        Sql("DELETE FROM doc_c_dhd");
        for (const Sale& s : sales) {
            const std::string date = strfmt("'%04d-%02d-%02d'", m_year - s.yearsBack, s.month, s.day);
            // The amounts come last so that a case's own dhd_taxes and dhd_irsnet take the place
            // of the zeros set here.
            Doc(etCustomer, "sale", "dhd_dt=" + date + ", dhd_dt_ef=" + date + ", dhd_taxes=0, dhd_irsnet=0, " +
                                        s.kind + ", " + s.amounts);
        }
    }
    static std::string Var(CCustomerSalesChart& chart, const std::string& name)
    {
        return Captured([&] { EXPECT_TRUE(chart.RenderVar(name.c_str(), false, false)) << name; });
    }
    int m_year = 0;
};

TEST_F(CustomerSalesChart, BarsAndLegendFollowTheMonthlyValues)
{
    const char* credit = "dhd_typcod='Cc', dhd_dty='C', dhd_s_stt='011000'";
    struct Case {
        const char* what;
        std::vector<Sale> sales;
        std::vector<std::pair<const char*, const char*>> heights;   // variable, height
        const char* legend;
        double maximum;
    };
    // A bar is 1 + 80 * value / maximum high, a legend mark 1 + 30 * year / largest year. The
    // maximum is this year's highest month only: when it is 1000, 400 gives 33 and the 2000 of
    // three years ago 161. The legend then shows 31 for that year and 1 + 30 * 1400 / 2000 = 22
    // for this one. In the last case May comes to 100 - 300 = -200, drawn with height 0; the
    // maximum is 0 and 1 serves as divisor, so 50 gives 1 + 80 * 50 = 4001.
    const Case cases[] = {
        {"no documents", {}, {{"g01", "1"}, {"g112", "1"}, {"g26", "1"}, {"g37", "1"}}, "1,1,1,1", 0},
        {"1,000 net of taxes and with its withholding, the maximum",
         {{0, 3, 15, "dhd_tot=1230, dhd_taxes=250, dhd_irsnet=20"}},
         {{"g33", "81"}, {"g34", "1"}, {"g23", "1"}},
         "1,1,1,31", 1000},
        {"December of this year, to its last day, beside a larger December three years ago",
         {{0, 12, 31, "dhd_tot=1000"}, {3, 12, 1, "dhd_tot=2000"}, {0, 1, 1, "dhd_tot=400"}},
         {{"g312", "81"}, {"g31", "33"}, {"g012", "161"}, {"g311", "1"}},
         "31,1,1,22", 1000},
        {"a credit note larger than the month's sales",
         {{0, 5, 2, "dhd_tot=100"}, {0, 5, 9, "dhd_tot=300", credit}, {1, 2, 2, "dhd_tot=50"}},
         {{"g35", "0"}, {"g22", "4001"}},
         "1,1,31,0", 0},
    };
    for (const Case& c : cases) {
        Sales(c.sales);
        CCustomerSalesChart chart;
        ASSERT_TRUE(chart.Compute(etCustomer, m_world.customer)) << Errors();
        // Taxes come off the total and the withholding is added back: the second case gives 1230 -
        // 250 + 20 = 1000.
        EXPECT_EQ(chart.Maximum(), c.maximum) << c.what;
        for (const auto& [name, height] : c.heights)
            EXPECT_EQ(FirstHeight(Var(chart, name)), height) << c.what << ": " << name;
        const std::string legend = Var(chart, "subtitles");
        EXPECT_EQ(Heights(legend), c.legend) << c.what;
        EXPECT_NE(legend.find(std::to_string(m_year - 3) + " &nbsp; "), std::string::npos) << legend;
        EXPECT_NE(legend.find("class=\"y0\""), std::string::npos) << legend;
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(CustomerSalesChart, TheMaximumIsInThousandsOnlyAbove100000)
{
    struct Case {
        const char* amounts;
        double maximum;
        bool thousands;
    };
    for (const Case& c : {Case{"dhd_tot=0", 0, false}, Case{"dhd_tot=100000", 100000, false},
                          Case{"dhd_tot=100001", 100001, true}}) {
        Sales({{0, 6, 1, c.amounts}});
        CCustomerSalesChart chart;
        ASSERT_TRUE(chart.Compute(etCustomer, m_world.customer)) << Errors();
        EXPECT_EQ(chart.Maximum(), c.maximum) << c.amounts;
        // The expected text is built with the program's own formatter, so the test settles only
        // which of the two formats is used, not how either looks.
        const std::string plain = fmtnum_Money(0, 0, CDecimal(c.maximum));
        const std::string inThousands = fmtnum_Money(fmtThousandUnits, 0, CDecimal(c.maximum));
        EXPECT_EQ(Var(chart, "val_max"),
                  "Year " + std::to_string(m_year) + " Max: " + (c.thousands ? inThousands : plain))
            << c.amounts;
    }
}

TEST_F(CustomerSalesChart, TheTemplateDrawsEveryBarAndTheLegend)
{
    Sales({{0, 2, 10, "dhd_tot=1000"}});
    // The installation's includes folder of the fixture's company gets the template.
    const std::filesystem::path installed = DirPath("www/includes/crm_leads3.html");
    std::filesystem::create_directories(installed.parent_path());
    std::ofstream(installed) << ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/crm_leads3.html");
    CCustomerSalesChart chart;
    const std::string page = Captured([&] { CCustomerSalesChart::ShowPage(etCustomer, chart, m_world.customer); });
    // The test never calls Compute() on this chart, so ShowPage() itself must see to the figures.
    EXPECT_TRUE(chart.IsInitialized());
    // One image for each bar and each legend mark: 48 + 4. The class y0 belongs to a single year,
    // hence twelve bars and one mark.
    EXPECT_EQ(::Count(page, "src=\"../images/transp.gif\""), 4u * 12 + 4) << page;
    EXPECT_EQ(::Count(page, "class=\"y0\""), 12u + 1) << page;
    EXPECT_EQ(page.find('$'), std::string::npos) << page;
    EXPECT_NE(page.find(">Jan<"), std::string::npos) << page;
    EXPECT_EQ(Errors(), "");
}

TEST_F(CustomerSalesChart, AChartDrawnBeforeItsFiguresSaysSoAndStillDraws)
{
    CCustomerSalesChart chart;
    EXPECT_EQ(FirstHeight(Var(chart, "g37")), "1");
    EXPECT_EQ(Heights(Var(chart, "subtitles")), "1,1,1,1");
    // Text after ttl_ is a caption that is printed escaped; an empty one becomes a non-breaking
    // space.
    EXPECT_EQ(Var(chart, "ttl_a<b&c>"), "a&lt;b&amp;c&gt;");
    EXPECT_EQ(Var(chart, "ttl_"), "&nbsp;");
    EXPECT_NE(Errors().find("Not initialized"), std::string::npos);
    // g013 asks for month 13, g30 for month 0, and g3x and g4 give no month; RenderVar() must turn
    // down such names by returning false.
    for (const char* other : {"g013", "g30", "g3x", "g4", "val", "title"})
        EXPECT_FALSE(chart.RenderVar(other, false, false)) << other;
}
