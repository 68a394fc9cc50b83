// The sales summary (CProdSalesSummary) and the sales by warehouse report (CSalesInventoryReport) over
// stock moves that the document engine wrote when it processed final documents: which articles are
// listed, the rows and totals each shows, and what counts as a sale, a purchase or another move.
#include "prodsalessummary.h"
#include "salesinventoryreport.h"

#include "../../docengine/tests/process_doc.h"

#include "prices.h"
#include "systables.h"

#include "appstatus.h"
#include "cgi_output.h"
#include "session.h"
#include "test_text.h"
#include "users.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A report listing every article by code, without the criteria of the page and without its title.
template <class Report>
class EveryArticle : public Report {
public:
    using Report::Report;
    bool CursorOpen() override
    {
        if (!this->m_item.RSDeclare(__FILE__, __LINE__))
            return false;
        this->m_item.SetWhereClause("kit_type='R'");
        this->m_item.SetOrderBy("kit_id");
        return this->m_item.RSOpen();
    }
    void PrintListTitleAndControls(const char*, int) override {}
};

class SalesReports : public engine_test::ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Create(CItemPrice());
        Create(CSysUserProfile());
        Create(CSysCompProfile());
        NewSeries("NC", "Dc", "1");
        NewSeries("RD", "Rc", "1");
        CQuorinUser::SetUserRFI(1);
        Sql("DELETE FROM stk_mov");
        ClearErrors();
    }
    void TearDown() override
    {
        cgiOutputToString(nullptr);
        ProcessTest::TearDown();
    }

    // An article with `stock` in W1 and none in W2, its default price 12.30 with tax 23 % included.
    unsigned long Article(const std::string& code, const char* stock = "100")
    {
        const unsigned long id = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_uc, "
                                          "kit_tax, kit_stock, kit_s_sn, kit_s_lot, kit_s_hdn, kit_s_comp) VALUES "
                                          "('R', '" + code + "', 'Artigo " + code + "', 'UN', 10, 6, 23, " + stock +
                                          ", '0', '0', '0', '0')");
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + Id(id) + ", " + Id(m_world.warehouse1) +
            ", " + stock + "), (" + Id(id) + ", " + Id(m_world.warehouse2) + ", 0)");
        Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up, kup_s_dft, kup_s_taxinc) VALUES (" + Id(id) +
            ", 'PV1', 'EUR', 12.3, '1', '1')");
        return id;
    }
    // A final document of that type code and series, dated `date`, with one line of `qty` of the
    // article at `price` in line status `status` (its second letter the move type), from W1 (to W2
    // for a transfer), processed by the engine.
    unsigned long Document(const char* typcod, const char* series, unsigned long article, const char* qty,
                           const char* price, const std::string& date, const char* status)
    {
        auto header = Header(typcod, series, date);
        Put(header->dhd_ent_id, typcod[1] == 's' ? "F1" : typcod[1] == 'c' ? "C1" : "");
        std::vector<dit_stru> lines{ArticleLine(article, qty, price)};
        Put(lines.front().dit_s_stt, status);
        lines.front().dit_loc1 = static_cast<long>(m_world.warehouse1);
        if (status[1] == 'O')
            lines.front().dit_loc2 = static_cast<long>(m_world.warehouse2);
        const unsigned long id = Store(*header, lines);
        Processed(id, static_cast<EntTypeEnum>(typcod[1]));
        return id;
    }
    // A customer's return of `qty` at `price`: a return memo, its move marked invoiced as the credit note
    // that invoices the memo marks it (kmv_chk 1, the note's series and date).
    void Return(unsigned long article, const char* qty, const char* price, const std::string& date)
    {
        const unsigned long memo = Document("Rc", "RD", article, qty, price, date, "PDQ000");
        Sql("UPDATE stk_mov SET kmv_chk='1', kmv_ser='NC' WHERE kmv_ety='c' AND kmv_dhd=" + Id(memo));
    }
    static CMyDateTime Day(const char* text) { return CMyDateTime(text); }

    // The rows of a report's page, cells without markup joined by "|", rows by "\n"; `classes` keeps
    // a row's first cell class in front of it.
    static std::string PageRows(const std::string& page)
    {
        std::string rows;
        for (size_t at = page.find("<tr"); at != std::string::npos; at = page.find("<tr", at + 1)) {
            const size_t end = page.find("</tr>", at);
            const std::string row = page.substr(at, end - at);
            std::string cells;
            for (size_t cell = row.find("<td"); cell != std::string::npos; cell = row.find("<td", cell + 1)) {
                const size_t open = row.find('>', cell) + 1;
                const size_t close = row.find("</td>", open);
                const std::string text = WithoutTags(row.substr(open, (close == std::string::npos ? row.size() : close) - open));
                cells += (cells.empty() ? "" : "|") + text;
            }
            if (row.find("class=\"FmTot\"") != std::string::npos)
                cells = "T:" + cells;
            rows += cells + "\n";
        }
        return rows;
    }

    // An expected row: its leading cells, the total and quantity, then the twelve months, those not
    // given blank.
    static std::string Row(const std::string& head, const char* total, const char* qty,
                           const std::map<int, const char*>& months)
    {
        std::string row = head + "|" + total + "|" + qty;
        for (int month = 1; month <= 12; ++month)
            row += std::string("|") + (months.count(month) ? months.at(month) : "&nbsp;");
        return row + "\n";
    }
    // The lines of a download.
    static std::vector<std::string> Lines(const std::string& csv)
    {
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(csv.substr(at, end - at));
        return lines;
    }

    // The page (or with `download` the CSV) of a report run over every article, as printed: the whole
    // list at once. `listed` receives the run's answer.
    template <class Report>
    std::string Printed(Report& report, bool download = false, bool* listed = nullptr)
    {
        CAppStatus::m_bIsPrinting = true;
        CAppStatus::m_bDownloading = download;
        bool ran = false;
        const std::string page = Captured([&] { ran = report.Run(); });
        CAppStatus::m_bIsPrinting = false;
        CAppStatus::m_bDownloading = false;
        if (listed)
            *listed = ran;
        return page;
    }
};

// Sales summary: S1 sold 2 at 10 in March to C1, 1 returned at 10 in May, 5 bought at 4 in February
// from F1; S3 sold 3 at 5 in July 2025 and 1 at 5 in June 2024; S2 never moved.
TEST_F(SalesReports, TheSalesSummaryListsTheSeriesOfEachArticleThatMoved)
{
    const unsigned long s1 = Article("S1");
    Article("S2");
    const unsigned long s3 = Article("S3");
    Document("Is", "FC", s1, "5", "4", "2025-02-01", "PFQ000");
    Document("Ic", "FT", s1, "2", "10", "2025-03-10", "PSQ000");
    Return(s1, "1", "10", "2025-05-02");
    Document("Ic", "FT", s3, "3", "5", "2025-07-01", "PSQ000");
    Document("Ic", "FT", s3, "1", "5", "2024-06-01", "PSQ000");
    ClearErrors();

    const std::string titles = "Articles Listing\n\n&nbsp;|Total (EUR)|Qty|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec\n";
    const std::string customer = " &nbsp; C1 &nbsp; Cliente Um";
    struct Case {
        const char* name;
        bool summary, qty, purchases, margin;
        const char* from;
        std::string expected;   // after the titles
    } const cases[] = {
        {"sales by customer, amounts", false, false, false, false, "2025-01-01",
         Row("T:Artigo S1&nbsp;|S1", "10", "1", {{3, "20"}, {5, "-10"}}) + Row(customer, "10", "1", {{3, "20"}, {5, "-10"}}) +
             Row("T:Artigo S3&nbsp;|S3", "15", "3", {{7, "15"}}) + Row(customer, "15", "3", {{7, "15"}}) +
             Row("T:Totals", "25", "4", {{3, "20"}, {5, "-10"}, {7, "15"}})},
        {"one-year summary: one row per article, no total first", true, false, false, false, "2025-01-01",
         Row("Artigo S1&nbsp;|S1", "10", "1", {{3, "20"}, {5, "-10"}}) + Row("Artigo S3&nbsp;|S3", "15", "3", {{7, "15"}}) +
             Row("T:Totals", "25", "4", {{3, "20"}, {5, "-10"}, {7, "15"}})},
        {"two-year summary: the total first, then the years", true, false, false, false, "2024-01-01",
         Row("T:Artigo S1&nbsp;|S1", "10", "1", {{3, "20"}, {5, "-10"}}) + Row("&nbsp;|2025", "10", "1", {{3, "20"}, {5, "-10"}}) +
             Row("T:Artigo S3&nbsp;|S3", "20", "4", {{6, "5"}, {7, "15"}}) + Row("&nbsp;|2024", "5", "1", {{6, "5"}}) +
             Row("&nbsp;|2025", "15", "3", {{7, "15"}}) + Row("T:Totals", "30", "5", {{3, "20"}, {5, "-10"}, {6, "5"}, {7, "15"}})},
        {"quantities in the month cells", false, true, false, false, "2025-01-01",
         Row("T:Artigo S1&nbsp;|S1", "10", "1", {{3, "2"}, {5, "-1"}}) + Row(customer, "10", "1", {{3, "2"}, {5, "-1"}}) +
             Row("T:Artigo S3&nbsp;|S3", "15", "3", {{7, "3"}}) + Row(customer, "15", "3", {{7, "3"}}) +
             Row("T:Totals", "25", "4", {{3, "2"}, {5, "-1"}, {7, "3"}})},
        {"margins: quantity times price less cost (6)", false, false, false, true, "2025-01-01",
         Row("T:Artigo S1&nbsp;|S1", "4", "1", {{3, "8"}, {5, "-4"}}) + Row(customer, "4", "1", {{3, "8"}, {5, "-4"}}) +
             Row("T:Artigo S3&nbsp;|S3", "-3", "3", {{7, "-3"}}) + Row(customer, "-3", "3", {{7, "-3"}}) +
             Row("T:Totals", "1", "4", {{3, "8"}, {5, "-4"}, {7, "-3"}})},
        {"purchases by supplier", false, false, true, false, "2025-01-01",
         Row("T:Artigo S1&nbsp;|S1", "20", "5", {{2, "20"}}) + Row(" &nbsp; F1 &nbsp; Fornecedor Um", "20", "5", {{2, "20"}}) +
             Row("T:Totals", "20", "5", {{2, "20"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EveryArticle<CProdSalesSummary> report;
        report.SetDates(Day(c.from), Day("2025-12-31"));
        report.SetSummary(c.summary);
        report.SetQty(c.qty);
        report.SetPurchases(c.purchases);
        report.SetProfitMargin(c.margin);
        bool listed = false;
        const std::string page = Printed(report, false, &listed);
        EXPECT_TRUE(listed);
        EXPECT_EQ(PageRows(page), titles + c.expected) << page;
        EXPECT_EQ(Errors(), "");
    }
    // The download: titles, the rows and the totals.
    EveryArticle<CProdSalesSummary> report;
    report.SetDates(Day("2025-01-01"), Day("2025-12-31"));
    const std::vector<std::string> lines = Lines(Printed(report, true));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "\"Item Code\";\"Description\";\"Total (EUR)\";\"Qty\";\"Jan\";\"Feb\";\"Mar\";\"Apr\";\"May\";\"Jun\";"
                        "\"Jul\";\"Aug\";\"Sep\";\"Oct\";\"Nov\";\"Dec\";");
    EXPECT_EQ(lines[1], "\"S1\";\"Artigo S1 \";\"10\";\"1\";\"\";\"\";\"20\";\"\";\"-10\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";");
    EXPECT_EQ(lines[2], "\"C1\";\"Cliente Um\";\"10\";\"1\";\"\";\"\";\"20\";\"\";\"-10\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";");
    EXPECT_EQ(lines[5], "\"\";\"Totals\";\"25\";\"4\";\"\";\"\";\"20\";\"\";\"-10\";\"\";\"15\";\"\";\"\";\"\";\"\";\"\";");
    // A period without moves lists nothing.
    EveryArticle<CProdSalesSummary> empty;
    empty.SetDates(Day("2026-01-01"), Day("2026-12-31"));
    EXPECT_EQ(PageRows(Printed(empty)), "Articles Listing\n");
}

// Sales by warehouse: S1 bought 5, sold 2 at 13 and got 1 back; O1 was only ordered; P1 only bought; T1
// bought 5 and delivered 2 without an invoice; X1 moved 3 from W1 to W2.
TEST_F(SalesReports, TheSalesByWarehouseCountsSalesPurchasesAndOtherMovesOfTheChosenWarehouses)
{
    const unsigned long s1 = Article("S1");
    const unsigned long o1 = Article("O1");
    const unsigned long p1 = Article("P1");
    const unsigned long t1 = Article("T1");
    const unsigned long x1 = Article("X1");
    Document("Is", "FC", s1, "5", "4", "2025-02-01", "PFQ000");
    Document("Ic", "FT", s1, "2", "13", "2025-03-10", "PSQ000");
    Return(s1, "1", "13", "2025-05-02");
    Document("Oc", "EN", o1, "4", "10", "2025-03-10", "PP0000");
    Document("Is", "FC", p1, "5", "4", "2025-02-01", "PFQ000");
    Document("Is", "FC", t1, "5", "4", "2025-02-01", "PFQ000");
    Document("Tc", "GT", t1, "2", "10", "2025-03-10", "PSQ000");
    Document("Xa", "TR", x1, "3", "0", "2025-04-01", "POQ000");
    ClearErrors();

    // P1 and T1 sold nothing: their default price without tax (12.30 less 23 %) is the net price.
    struct Case {
        const char* name;
        std::vector<unsigned long> warehouses;
        const char* expected;
    } const cases[] = {
        {"both warehouses", {m_world.warehouse1, m_world.warehouse2},
         "Articles Listing\n\nItem Code|Description|Unit|Sales Qty|Net Price|Sales Amount|Purchases|Trx|W1|W2\n"
         "P1|Artigo P1&nbsp;|UN|0|10|0|5|0|5|\n"
         "S1|Artigo S1&nbsp;|UN|1|13|13|5|0|4|\n"
         "T1|Artigo T1&nbsp;|UN|0|10|0|5|0|3|\n"
         "X1|Artigo X1&nbsp;|UN|0|10|0|0|0|-3|3\n"
         "Totals|1|&nbsp;|13|15|0|9|3\n"},
        {"W2 alone: the transfer's arrival", {m_world.warehouse2},
         "Articles Listing\n\nItem Code|Description|Unit|Sales Qty|Net Price|Sales Amount|Purchases|Trx|W2\n"
         "X1|Artigo X1&nbsp;|UN|0|10|0|0|3|3\n"
         "Totals|0|&nbsp;|0|0|3|3\n"},
        {"no warehouse: nothing", {}, "Articles Listing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COptions warehouses;
        for (unsigned long warehouse : c.warehouses)
            warehouses.Add(static_cast<long>(warehouse), "W");
        EveryArticle<CSalesInventoryReport> report(3221, false, "EUR", &warehouses);
        report.SetDates(Day("2025-01-01"), Day("2025-12-31"));
        const std::string page = Printed(report);
        EXPECT_EQ(PageRows(page), c.expected) << page;
        EXPECT_EQ(Errors(), "");
    }
    COptions both;
    both.Add(static_cast<long>(m_world.warehouse1), "W1");
    both.Add(static_cast<long>(m_world.warehouse2), "W2");
    EveryArticle<CSalesInventoryReport> report(3221, false, "EUR", &both);
    report.SetDates(Day("2025-01-01"), Day("2025-12-31"));
    const std::vector<std::string> lines = Lines(Printed(report, true));
    ASSERT_EQ(lines.size(), 5u);   // titles and four articles, no totals
    EXPECT_EQ(lines[0], "\"Item Code\";\"Description\";\"Unit\";\"Sales Qty\";\"Net Price\";\"Amount (EUR)\";\"On Hand\";"
                        "\"W1\";\"W2\";");
    EXPECT_EQ(lines[2], "\"S1\";\"Artigo S1 \";\"UN\";\"1\";\"13\";\"13\";\"4\";\"4\";\"\";");
    EXPECT_EQ(lines[4], "\"X1\";\"Artigo X1 \";\"UN\";\"0\";\"10\";\"0\";\"\";\"-3\";\"3\";");

    // With a sales-series set only its series count as sales: the return's credit note series does not.
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('ser_c-" + Id(m_world.invoiceSeries) + "', '1')");
    EveryArticle<CSalesInventoryReport> series(3221, false, "EUR", &both);
    series.SetDates(Day("2025-01-01"), Day("2025-12-31"));
    EXPECT_NE(PageRows(Printed(series)).find("S1|Artigo S1&nbsp;|UN|2|13|26|5|0|4|\n"), std::string::npos);
    EXPECT_EQ(Errors(), "");
}

}  // namespace
