// The sales, purchases, traceability and history tabs of an article as a signed-in user reaches them
// through the host program: the yearly overview and the transactions with their document links, the
// movement analysis by kind with outstanding balances and hidden supplier prices, the serial and
// batch numbers with their filters, and the refusal of posted choices outside their lists.
#include "articles_host_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class ArticleAnalytics : public ArticlesHostTest {
protected:
    void SetUp() override
    {
        ArticlesHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_s_sn) VALUES "
            "(1, 'R', 'A1', 'Bolt', 'UN', '1'), (2, 'R', 'L1', 'Paint', 'UN', '2'), (3, 'R', 'Z1', 'Plain', 'UN', '0')");
        Sql("INSERT INTO stk_warehouse (rfi, kwh_id) VALUES (1, 'W<1>'), (2, 'W2')");
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) VALUES (1, 'C1', 'Customer <One>')");
        Sql("INSERT INTO ent_s_ent (rfi, ent_id, ent_name) VALUES (1, 'F1', 'Supplier One')");
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_ent_data) VALUES "
            "(10, 'FT', '7', 'Ic', 'Walk-in buyer'), (11, 'EC', '3', 'Oc', ''), (12, 'GC', '4', 'Nc', '')");
        Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_qty, dit_s_qty) VALUES (21, 11, 10, 4), (22, 12, 5, 5), "
            "(23, 12, 6, 2)");
    }
    // A movement of article 1 (customer C1 unless told), as the engine stores them.
    void Move(const std::string& values)
    {
        Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, kmv_type, kmv_doctype, kmv_ety, "
            "kmv_ent, kmv_ent_id, kmv_ser, kmv_sqno, kmv_dhd, kmv_dit, kmv_dt_inv, kmv_qty, kmv_up, kmv_dsc, kmv_loc, "
            "kmv_chk) VALUES ('P', 1, 'A1', 'Bolt', " + values + ")");
    }
    BrowserAnswer Tab(const std::string& step, const std::string& extra = "")
    {
        m_user.Get("PDet:stt=110&kitrfi=1");
        return m_user.Get("PDet:step=" + step + extra);
    }
    static bool Has(const BrowserAnswer& answer, const std::string& text)
    {
        return answer.body.find(text) != std::string::npos;
    }
    static size_t At(const BrowserAnswer& answer, const std::string& text) { return answer.body.find(text); }
};

TEST_F(ArticleAnalytics, TheFourTabsRenderWithTheirDocumentLinks)
{
    Move("'S', 'Ic', 'c', 1, 'C1', 'FT', '7', 10, 0, '2025-03-10', 2, 10, 0, 1, '0'");
    Sql("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit, ksn_ety, ksn_dhd, ksn_s_1, ksn_loc1, ksn_dt) VALUES "
        "('S', 'SN<1>', 1, 'c', 10, '1', 1, '2025-03-10')");
    const std::string link = "pop_up=docview&amp;typcod=Ic&amp;view_rfi=10";
    for (const char* step : {"2", "5"}) {
        const BrowserAnswer page = Tab(step, std::string(step) == "2" ? "&lYear=2025&lDisplay=DT" : "");
        EXPECT_TRUE(Has(page, link)) << step << page.body;
        EXPECT_TRUE(Has(page, "FT&nbsp;7")) << step;
        EXPECT_FALSE(Has(page, "<One>")) << step;   // names escaped
    }
    EXPECT_TRUE(Has(Tab("3"), "name=\"lYear\""));
    const BrowserAnswer numbers = Tab("4");
    EXPECT_TRUE(Has(numbers, "pop_up=docview&amp;view_rfi=10&amp;typcod=0c")) << numbers.body;
    EXPECT_TRUE(Has(numbers, "SN&lt;1&gt;"));
    EXPECT_TRUE(Has(numbers, "FT-7"));
}

TEST_F(ArticleAnalytics, OverviewByYearInThousandsAndTransactionsNewestFirst)
{
    Move("'S', 'Ic', 'c', 1, 'C1', 'FT', '7', 10, 0, '2025-03-10', 2, 1000, 0, 1, '0'");
    Move("'S', 'Ic', 'c', 1, 'C1', 'FT', '8', 10, 0, '2025-05-01', 1, 1000, 0, 1, '0'");
    Move("'S', 'Ic', 'c', 1, 'C1', 'FT', '5', 10, 0, '2024-06-01', 1, 3000, 0, 1, '0'");
    Move("'S', 'Ic', 'c', 1, 'C1', 'FT', '9', 10, 0, NULL, 100, 1000, 0, 1, '0'");          // no invoice date
    Move("'S', 'Ix', 'x', 1, 'C1', 'FT', '6', 10, 0, '2025-02-01', 1, 1000, 0, 1, '0'");   // a letter of no table
    Move("'A', 'Is', 's', 1, 'F1', 'FC', '2', 0, 0, '2025-04-02', 3, 10, 0, 1, '0'");

    // All years in thousands: one row per year ascending, then the totals; the undated move in none.
    for (const std::string year : {"*", "abc", "1800", "99999"}) {
        for (const std::string display : {"AK", "XX"}) {
            const BrowserAnswer page = Tab("2", "&lYear=" + year + "&lDisplay=" + display);
            const size_t y2024 = At(page, "\">2024</td>"), y2025 = At(page, "\">2025</td>");
            ASSERT_NE(y2024, std::string::npos) << year << display << page.body;
            EXPECT_LT(y2024, y2025) << year << display;
            const size_t totalsAt = page.body.rfind("class=\"ttl1\"");
            ASSERT_NE(totalsAt, std::string::npos) << page.body;
            EXPECT_LT(y2025, totalsAt);
            // 3 in each year, the undated 100 in none, the supplier document of no table left out.
            const std::string totals = page.body.substr(totalsAt, 1200);
            EXPECT_NE(totals.find(">6</td>"), std::string::npos) << year << display << totals;
        }
    }
    // Details of one year, newest first; the other year stays out.
    const BrowserAnswer details = Tab("2", "&lYear=2025&lDisplay=DT");
    EXPECT_LT(At(details, "FT&nbsp;8"), At(details, "FT&nbsp;7")) << details.body;
    EXPECT_FALSE(Has(details, "FT&nbsp;5"));
    EXPECT_FALSE(Has(details, "FT&nbsp;6"));
    // A purchase entry: negative among the transactions, positive in the monthly purchases.
    const BrowserAnswer bought = Tab("3", "&lYear=2025&lDisplay=DT");
    EXPECT_TRUE(Has(bought, "-30")) << bought.body;
    EXPECT_FALSE(Has(bought, "FT&nbsp;7"));
    const BrowserAnswer monthly = Tab("3", "&lYear=2025&lDisplay=AU");
    EXPECT_TRUE(Has(monthly, ">30</td>")) << monthly.body;
    EXPECT_FALSE(Has(monthly, "-30"));
}

TEST_F(ArticleAnalytics, AnalysisByKindWithOutstandingBalancesAndHiddenSupplierPrices)
{
    Move("'P', 'Oc', 'c', 1, 'C1', 'EC', '3', 11, 21, '2025-01-10', 6, 10, 0, 1, '0'");    // order, 6 open
    Move("'S', 'Ic', 'c', 1, 'C1', 'FT', '7', 10, 0, '2025-02-10', 4, 10, 0, 1, '0'");      // its delivery
    Move("'Q', 'Nc', 'c', 1, 'C1', 'GC', '4', 12, 22, '2025-03-10', 5, 10, 0, 2, '0'");     // fully returned
    Move("'Q', 'Nc', 'c', 1, 'C1', 'GC', '4', 12, 23, '2025-03-11', 6, 10, 0, 2, '0'");     // 4 still out
    Move("'A', 'Is', 's', 1, 'F1', 'FC', '2', 0, 0, '2025-04-02', 3, 12345, 7, 1, '0'");    // a purchase
    Move("'S', 'Ix', 'x', 1, 'C1', 'FT', '6', 10, 0, '2025-05-01', 1, 10, 0, 1, '0'");      // a letter of no table
    const auto analysis = [this](CgiBrowser& browser, const std::string& kind) {
        browser.Get("PDet:stt=110&kitrfi=1");
        browser.Get("PDet:step=5");
        return browser.Post({{"bRangeForm", "1"}, {"aDisplay", kind}});
    };
    const BrowserAnswer orders = analysis(m_user, "O");
    EXPECT_TRUE(Has(orders, "EC&nbsp;3")) << orders.body;
    EXPECT_FALSE(Has(orders, "FT&nbsp;7"));
    EXPECT_FALSE(Has(orders, "GC&nbsp;4"));

    const BrowserAnswer consigned = analysis(m_user, "N");
    EXPECT_EQ(consigned.body.find("GC&nbsp;4"), consigned.body.rfind("GC&nbsp;4")) << consigned.body;   // one row
    EXPECT_TRUE(Has(consigned, ">4</td>"));

    const BrowserAnswer all = analysis(m_user, "*");
    EXPECT_TRUE(Has(all, "12,345") || Has(all, "12345")) << all.body;
    EXPECT_TRUE(Has(all, "W&lt;1&gt;"));
    // An unknown kind is reported and shows every kind.
    const BrowserAnswer unknown = analysis(m_user, "Z");
    EXPECT_TRUE(Has(unknown, "nDisplay::Z")) << unknown.body;
    EXPECT_TRUE(Has(unknown, "FT&nbsp;7") && Has(unknown, "FC&nbsp;2"));
    EXPECT_TRUE(Has(unknown, "FT&nbsp;6"));
    EXPECT_FALSE(Has(unknown, "ent_x_ent"));

    // Without the unit-cost privilege the supplier's price and discount stay blank.
    SignInClerk("p_a_v, p_a_e");
    Sql("INSERT INTO sys_priv_items (prit_priv, prit_type, prit_item, prit_id, prit_deny) VALUES "
        "(2, 'M', 0, '_sUnit_Cost', '1')");
    const BrowserAnswer clerk = analysis(m_clerk, "*");
    EXPECT_TRUE(Has(clerk, "FC&nbsp;2")) << clerk.body;
    EXPECT_FALSE(Has(clerk, "12,345") || Has(clerk, "12345"));
}

// The transactions of a year cost the statements of a few, whatever their customers and serial
// numbers: names and numbers are read with the transactions, not one statement a row.
TEST_F(ArticleAnalytics, TheTransactionsStatementsDoNotGrowWithTheirRows)
{
    // Sales of serial-numbered article 1, each to a customer of its own (all-digit codes, right-aligned
    // as their creation stores them) with a serial number of its own.
    const auto sell = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Cliente ', 100 + seq)" + range);
        Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, kmv_type, kmv_doctype, kmv_ety, "
            "kmv_ent, kmv_ent_id, kmv_ser, kmv_sqno, kmv_dhd, kmv_dit, kmv_dt_inv, kmv_qty, kmv_up, kmv_dsc, kmv_loc, "
            "kmv_chk) SELECT 'P', 1, 'A1', 'Bolt', 'S', 'Ic', 'c', 100 + seq, LPAD(100 + seq, 15, ' '), 'FT', seq, 10, "
            "1000 + seq, '2025-03-10', 1, 10, 0, 1, '0'" + range);
        Sql("INSERT INTO stk_sn (rfi, ksn_type, ksn_id, ksn_kit, ksn_ety, ksn_dhd, ksn_s_1, ksn_loc1, ksn_dt) SELECT "
            "100 + seq, 'S', CONCAT('SN-', seq), 1, 'c', 10, '1', 1, '2025-03-10'" + range);
        Sql("INSERT INTO stk_sn_mov (ksm_ety, ksm_kit, ksm_dit, ksm_sn) SELECT 'c', 1, 1000 + seq, 100 + seq" + range);
    };
    const char* const pages[] = {"&lYear=2025&lDisplay=DT", "&lYear=2025&lDisplay=AU"};
    m_user.Get("diag=1");
    const auto costs = [&](int sales) {
        std::vector<int> counts;
        for (const char* page : pages) {
            m_user.Get("PDet:stt=110&kitrfi=1");
            std::string body;
            counts.push_back(TracedStatements(m_tree, [&] { body = m_user.Get(std::string("PDet:step=2") + page).body; }));
            EXPECT_TRUE(body.find("Cliente " + std::to_string(100 + sales)) != std::string::npos) << page << body;
            if (std::string(page).find("DT") != std::string::npos)
                EXPECT_TRUE(body.find("SN-" + std::to_string(sales)) != std::string::npos) << page << body;
        }
        return counts;
    };
    sell(1, 3);
    const std::vector<int> few = costs(3);
    sell(4, 6);
    const std::vector<int> many = costs(6);
    for (size_t n = 0; n < few.size(); ++n) {
        EXPECT_GT(few[n], 0) << pages[n];
        EXPECT_EQ(many[n], few[n]) << pages[n];
    }
}

// The movement analysis and the serial numbers cost the statements of a few rows, whatever their
// customers, walk-in buyers, consigned lines and documents: these are read with the rows, not one
// statement a row.
TEST_F(ArticleAnalytics, TheAnalysisAndSerialNumbersStatementsDoNotGrowWithTheirRows)
{
    // For each n a sale to a customer of its own (all-digit code, right-aligned as its creation stores
    // it), a sale to a walk-in buyer named on its document, a consignment with 3 of its 10 back, and a
    // serial number sold on that walk-in buyer's document.
    const auto moves = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Cliente ', 100 + seq)" + range);
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_ser, dhd_sqno, dhd_typcod, dhd_ent_data) SELECT 100 + seq, 'FT', 100 + seq, "
            "'Ic', CONCAT('Walk-in ', 100 + seq)" + range);
        Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_qty, dit_s_qty) SELECT 100 + seq, 12, 10, 3" + range);
        const std::string columns = "INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, kmv_type, "
                                    "kmv_doctype, kmv_ety, kmv_ent, kmv_ent_id, kmv_ser, kmv_sqno, kmv_dhd, kmv_dit, "
                                    "kmv_dt_inv, kmv_qty, kmv_up, kmv_dsc, kmv_loc, kmv_chk) SELECT 'P', 1, 'A1', 'Bolt', ";
        Sql(columns + "'S', 'Ic', 'c', 100 + seq, LPAD(100 + seq, 15, ' '), 'FT', seq, 10, 0, '2025-03-10', 1, 10, 0, 1, "
                      "'0'" + range);
        Sql(columns + "'S', 'Ic', 'c', 0, '', 'FT', 100 + seq, 100 + seq, 0, '2025-03-11', 1, 10, 0, 1, '0'" + range);
        Sql(columns + "'Q', 'Nc', 'c', 100 + seq, LPAD(100 + seq, 15, ' '), 'GC', seq, 12, 100 + seq, '2025-03-12', 10, "
                      "10, 0, 1, '0'" + range);
        Sql("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit, ksn_ety, ksn_dhd, ksn_s_1, ksn_loc1, ksn_dt) SELECT 'S', "
            "CONCAT('SN-', 100 + seq), 1, 'c', 100 + seq, '1', 1, '2025-03-11'" + range);
    };
    const auto analysis = [this](const char* kind) {
        return [this, kind] { return m_user.Post({{"bRangeForm", "1"}, {"aDisplay", kind}}); };
    };
    struct Screen {
        const char* name;
        const char* step;
        std::function<BrowserAnswer()> draw;
        std::vector<std::string> shows;               // texts of the last rows, "#" standing for 100+n
    } const screens[] = {
        {"analysis of every kind", "5", analysis("*"), {"Cliente #<", "Walk-in #<"}},
        {"outstanding consignments", "5", analysis("N"), {"Cliente #<", ">7</td>"}},
        {"serial numbers", "4", [this] { return m_user.Get("PDet:step=4"); }, {"SN-#<", "FT-#<"}},
    };
    m_user.Get("diag=1");
    const auto cost = [&](const Screen& screen, int last) {
        m_user.Get("PDet:stt=110&kitrfi=1");
        m_user.Get(std::string("PDet:step=") + screen.step);
        screen.draw();
        std::string body;
        const int count = TracedStatements(m_tree, [&] { body = screen.draw().body; });
        for (std::string text : screen.shows) {
            if (text.find('#') != std::string::npos)
                text.replace(text.find('#'), 1, std::to_string(100 + last));
            EXPECT_NE(body.find(text), std::string::npos) << screen.name << " " << text << body;
        }
        return count;
    };
    moves(1, 3);
    std::vector<int> few;
    for (const Screen& screen : screens)
        few.push_back(cost(screen, 3));
    moves(4, 12);
    for (size_t n = 0; n < few.size(); ++n) {
        EXPECT_GT(few[n], 0) << screens[n].name;
        EXPECT_EQ(cost(screens[n], 12), few[n]) << screens[n].name;
    }
}

TEST_F(ArticleAnalytics, SerialAndBatchNumbersWithTheirFilters)
{
    Sql("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit, ksn_ety, ksn_dhd, ksn_s_1, ksn_loc1, ksn_dt, ksn_qty) VALUES "
        "('S', 'S-stock', 1, 'c', 0, '0', 1, '2025-01-10', 1), ('S', 'S-sold1', 1, 'c', 10, '1', 1, '2025-01-10', 1), "
        "('S', 'S-sold8', 1, 'c', 0, '8', 1, '2025-01-10', 1), ('S', 'S-dash', 1, 'c', 0, '-', 1, '2025-01-10', 1), "
        "('S', 'S-five', 1, 'c', 0, '5', 1, '2025-01-10', 1), ('S', 'S-seven', 1, 'c', 0, '7', 1, '2025-01-10', 1), "
        "('S', 'S-N', 1, 'c', 0, 'N', 1, '2025-01-10', 1), ('S', 'S-rma', 1, 'c', 0, '2', 1, '2025-01-10', 1), "
        "('S', 'S-w2', 1, 'c', 0, '0', 2, '2025-01-10', 1), ('S', 'S-old', 1, 'c', 0, '0', 1, '2023-01-10', 1), "
        "('L', 'LOT-1', 2, 'c', 0, '0', 1, '2025-01-10', 37.5), ('S', 'Z-none', 3, 'c', 0, '0', 1, '2025-01-10', 1)");
    // No traceability: nothing is listed.
    m_user.Get("PDet:stt=110&kitrfi=3");
    EXPECT_FALSE(Has(m_user.Get("PDet:step=4"), "Z-none"));

    const BrowserAnswer all = Tab("4");
    EXPECT_TRUE(Has(all, "S-stock") && Has(all, "S-old") && Has(all, "S-w2")) << all.body;
    EXPECT_TRUE(Has(all, "FT-7"));
    EXPECT_FALSE(Has(all, "37.5"));

    const BrowserAnswer sold = m_user.Get("sDisplay=5");
    for (const char* shown : {"S-sold1", "S-sold8", "S-dash", "S-five", "S-seven", "S-N"})
        EXPECT_TRUE(Has(sold, shown)) << shown << sold.body;
    for (const char* hidden : {"S-stock", "S-rma", "S-w2"})
        EXPECT_FALSE(Has(sold, hidden)) << hidden;

    // The warehouse and the period apply; a status outside the list counts as all.
    const BrowserAnswer filtered = m_user.Post({{"sDisplay", "'"}, {"aWarehouse", "2"}});
    EXPECT_TRUE(Has(filtered, "S-w2")) << filtered.body;
    EXPECT_FALSE(Has(filtered, "S-stock"));
    const BrowserAnswer dated =
        m_user.Post({{"bRangeForm", "1"}, {"aWarehouse", "1 OR 1=1"}, {"lFrom", "2023-01-01"}, {"lTo", "2023-12-31"}});
    EXPECT_TRUE(Has(dated, "S-old")) << dated.body;
    EXPECT_FALSE(Has(dated, "S-stock"));

    // The batch list shows the quantity and not the status.
    m_user.Post({{"bRangeForm", "1"}, {"lFrom", ""}, {"lTo", ""}});
    m_user.Get("PDet:stt=110&kitrfi=2");
    const BrowserAnswer batch = m_user.Get("PDet:step=4");
    EXPECT_TRUE(Has(batch, "LOT-1")) << batch.body;
    EXPECT_TRUE(Has(batch, "37.5"));
}

}  // namespace
