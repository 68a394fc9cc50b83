// The sales reports of the entity modules through the host program: the sales and margin listings
// of customers and suppliers (33, 53) and of sales representatives with their commissions, the
// pending orders and consignments (233, 236), the monthly series (321, 51); each as a page, a PDF
// and, but for the pending reports, a ";" download. The moves are stored as documents leave them.
#include "parties_host_fixture.h"
#include "report_text.h"

#include "pdf_pages.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

class EntSalesRoad : public PartiesHostTest {
protected:
    void SetUp() override
    {
        PartiesHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_name2, ent_phone, ent_rep, ent_email) VALUES "
            "(1, 'C1', 'Alpha', 'Lda', '555', 7, 'a@x.pt'), (2, 'C2', 'Beta <b>', '', '', 8, ''), "
            "(3, 'C3', 'Gamma', '', '', 7, '')");
        Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name, cnt_email) VALUES (1, 'Ana', 'ana@x.pt')");
        Sql("INSERT INTO ent_s_ent (rfi, ent_id, ent_name) VALUES (1, 'F1', 'Vendor')");
        // Rita's chief is Carl; Lone's chief record is missing.
        Sql("INSERT INTO ent_r_ent (rfi, ent_id, ent_name, ent_dsc, ent_crdlim, ent_rep) VALUES "
            "(7, 'R7', 'Rita', 10, 100, 8), (8, 'R8', 'Carl', 5, 30, 0), (9, 'R9', 'Lone', 2, 0, 99)");
        Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_descr2, kit_unit, kit_fam) VALUES "
            "(1, 'R', 'A1', 'Bolt', 'M6', 'UN', 'FA'), (2, 'R', 'A2', 'Nut', '', 'UN', 'FA')");
    }

    // One stock move as a document line leaves it.
    struct Move {
        const char* type = "S";
        const char* doctype = "Ic";
        const char* date = "2025-03-10";
        const char* qty = "2";
        const char* up = "10";
        const char* dsc = "0";
        const char* uc = "6";
        const char* ety = "c";
        int ent = 1;
        int srep = 0;
        const char* series = "FT";
        const char* chk = "1";
        int kit = 1;
        const char* kitId = "A1";
        const char* descr = "Bolt line";
        int dit = 0;
        int dhd = 0;
    };
    void Store(const Move& m)
    {
        Sql(std::string("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, kmv_type, kmv_dt, "
                        "kmv_dt_inv, kmv_doctype, kmv_ety, kmv_ser, kmv_sqno, kmv_ent, kmv_srep, kmv_qty, kmv_up, "
                        "kmv_uc, kmv_dsc, kmv_chk, kmv_dit, kmv_dhd) VALUES ('P', ") +
            std::to_string(m.kit) + ", '" + m.kitId + "', '" + m.descr + "', '" + m.type + "', '" + m.date + "', '" +
            m.date + "', '" + m.doctype + "', '" + m.ety + "', '" + m.series + "', '" + std::to_string(++m_moves) +
            "', " + std::to_string(m.ent) + ", " + std::to_string(m.srep) + ", " + m.qty + ", " + m.up + ", " + m.uc +
            ", " + m.dsc + ", '" + m.chk + "', " + std::to_string(m.dit) + ", " + std::to_string(m.dhd) + ")");
    }

    // The report of the module of `area` for 2025, the criteria form's fields replaced or added by
    // `criteria` (a ticked box is posted as "1").
    BrowserAnswer Report(const std::string& area, const std::string& code, const Fields& criteria = {})
    {
        m_user.Get("home=1&area=" + area);
        return PartiesHostTest::Report(m_user, code, Merged({{"dt1", "2025-01-01"}, {"dt2", "2025-12-31"}}, criteria));
    }

    static std::string Table(const std::string& body) { return ReportTable(body); }
    static std::string Line(const std::string& table, const std::string& start) { return TableLine(table, start); }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    static std::vector<std::string> FieldsOf(const std::string& line) { return DownloadFields(line); }
    static std::string Months(const std::vector<std::pair<int, std::string>>& months, const std::string& total)
    {
        return MonthCells(months, total);
    }
    void Parameter(const std::string& name, const std::string& value)
    {
        Sql("DELETE FROM sys_params WHERE par_name='" + name + "'");
        Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('" + name + "', '" + value + "')");
    }

    int m_moves = 0;
};

TEST_F(EntSalesRoad, TheSalesListingSignsReturnsAndKeepsToTheDocumentAndSeriesRules)
{
    Store(Move{});
    Store(Move{.type = "D", .doctype = "Cc", .qty = "1"});
    Store(Move{.doctype = "Tc", .qty = "4", .chk = "0"});
    Store(Move{.doctype = "Oc", .qty = "8"});
    Store(Move{.qty = "16", .up = "1", .series = "ZZ"});
    Store(Move{.date = "2024-12-31", .qty = "32"});
    Store(Move{.qty = "1", .up = "5", .dsc = "10", .ent = 2});
    Store(Move{.qty = "1", .up = "3", .ent = 0});
    const std::string table = Table(Report("C", "33").body);
    EXPECT_EQ(Line(table, "FT&nbsp;2"), "FT&nbsp;2|2025-03-10|A1|Bolt M6|-1|10.00|&nbsp;|-10.00") << table;
    EXPECT_EQ(Line(table, "C1"), "C1|Alpha Lda / 555|&nbsp;") << table;
    // The customers in the list's order, then the cash sale; C3 has no movement.
    EXPECT_EQ(Line(table, "C2"), "C2|Beta &lt;b&gt;|&nbsp;") << table;
    EXPECT_EQ(Line(table, "Others"), "Others|&nbsp;|&nbsp;") << table;
    EXPECT_LT(table.find("C2|"), table.find("Others|"));
    EXPECT_FALSE(Has(table, "C3")) << table;
    EXPECT_EQ(Line(table, "Total"), "Total|33.50") << table;

    struct Case {
        const char* name;
        const char* parameter;   // set to "1", or "" for none
        const char* total;
    };
    const Case cases[] = {
        {"uninvoiced deliveries count", "usr_DlvyOnSales", "73.50"},
        {"orders count", "OrdersOnSales", "153.50"},
        {"a series set leaves out the other series", "", "137.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.parameter)
            Parameter(c.parameter, "1");
        else
            Sql("INSERT INTO doc_series (rfi, ser_id, ser_typcod, ser_title) VALUES (5, 'FT', 'Ic', 'Invoices')"),
                Parameter("ser_c-5", "1");
        EXPECT_EQ(Line(Table(Report("C", "33").body), "Total"), std::string("Total|") + c.total);
    }

    // Any criterion leaves the cash sales out.
    const std::string named = Table(Report("C", "33", {{"match_name", "a"}}).body);
    EXPECT_FALSE(Has(named, "Others")) << named;
    EXPECT_TRUE(Has(named, "C1|")) << named;
}

TEST_F(EntSalesRoad, SuppliersCountPurchasesAndTheirReturnsOfTypeR)
{
    Store(Move{.type = "F", .doctype = "Is", .ety = "s"});
    Store(Move{.type = "R", .doctype = "Cs", .qty = "1", .ety = "s"});
    Store(Move{.type = "S", .doctype = "Is", .qty = "5", .ety = "s"});   // no purchase type
    Store(Move{});                                                     // customer 1's sale
    const std::string table = Table(Report("V", "33").body);
    EXPECT_EQ(Line(table, "F1"), "F1|Vendor|&nbsp;") << table;
    EXPECT_TRUE(Has(table, "|-1|10.00|&nbsp;|-10.00")) << table;
    EXPECT_EQ(Line(table, "Total"), "Total|10.00") << table;
}

TEST_F(EntSalesRoad, TheMarginListingShowsATildeForAZeroPriceAndNegativeMargins)
{
    Store(Move{.dsc = "10"});
    Store(Move{.qty = "1", .up = "0", .uc = "2"});
    const std::string table = Table(Report("C", "53").body);
    // Net price 9, cost 6, margin (1 - 6 / 10) x 100; the line's margin is 2 x (9 - 6).
    EXPECT_TRUE(Has(table, "|2|9.00|6.00|40.00|6.00\n")) << table;
    EXPECT_TRUE(Has(table, "|1|0.00|2.00|~|-2.00\n")) << table;
    EXPECT_EQ(Line(table, "Total"), "Total|4.00") << table;
}

TEST_F(EntSalesRoad, ARepresentativeFilterListsOnlyHisMovementsAndPassesOverTheRest)
{
    Store(Move{.srep = 7});
    Store(Move{.qty = "5", .srep = 8});
    Store(Move{.qty = "3", .ent = 3, .srep = 8});   // Gamma is Rita's customer, the sale Carl's
    Store(Move{.qty = "1", .ent = 0, .srep = 7});
    const std::string table = Table(Report("C", "33", {{"srep_sel", "7"}}).body);
    EXPECT_EQ(Line(table, "Total"), "Total|20.00") << table;
    EXPECT_FALSE(Has(table, "C3")) << table;
    EXPECT_FALSE(Has(table, "Others")) << table;
    EXPECT_TRUE(Has(table, "Sales Rep Rita")) << table;
}

TEST_F(EntSalesRoad, TheSalesDownloadKeepsItsTotalInTheAmountColumn)
{
    Store(Move{});
    Store(Move{.type = "D", .qty = "1"});
    Store(Move{.qty = "1", .up = "3", .ent = 0});
    struct Case {
        const char* code;
        const char* summary;
        size_t lines;      // the head and total lines included
        size_t amount;     // the amount's field
    };
    const Case cases[] = {{"33", "", 5, 11}, {"53", "", 5, 12}, {"33", "1", 4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (*c.summary ? " summary" : ""));
        Fields criteria;
        if (*c.summary)
            criteria.push_back({"bysummary", "1"});
        Report("C", c.code, criteria);
        const std::vector<std::string> lines = DownloadLines(m_user.Get("print=1&download=1").body);
        ASSERT_EQ(lines.size(), c.lines);
        const size_t width = FieldsOf(lines.front()).size();
        for (const std::string& line : lines)
            EXPECT_EQ(FieldsOf(line).size(), width) << line;
        const std::vector<std::string> head = FieldsOf(lines.front());
        const std::vector<std::string> total = FieldsOf(lines.back());
        EXPECT_EQ(head[c.amount], "Amount");
        EXPECT_EQ(total[0], "Total");
        EXPECT_EQ(total[c.amount], std::string(c.code) == "53" ? "1.00" : "13.00");
        const std::vector<std::string> first = FieldsOf(lines[1]);
        EXPECT_EQ(first[0] + "|" + first[1] + "|" + first[2], "C1|Alpha Lda|555");
        EXPECT_EQ(first[width - 2] + "|" + first[width - 1], "Ana|ana@x.pt");
    }
}

TEST_F(EntSalesRoad, CommissionsArePaidFromTheMinimumSalesAndTheChiefsShareFromHis)
{
    // Rita: 50 of sales (below her minimum of 100, above Carl's 30) and a return of 10.
    Store(Move{.qty = "5", .srep = 7});
    Store(Move{.type = "D", .doctype = "Cc", .qty = "1", .srep = 7});
    Store(Move{.date = "2024-05-01", .qty = "40", .srep = 7});
    // Lone, whose chief record is missing: 10; Carl: a move outside the period only.
    Store(Move{.qty = "1", .ent = 2, .srep = 9});
    Store(Move{.date = "2023-01-01", .ent = 2, .srep = 8});
    // An uninvoiced return authorisation counts only with the delivery parameter.
    Store(Move{.type = "D", .doctype = "Ac", .qty = "1", .srep = 7, .chk = "0"});
    const std::string table = Table(Report("F", "33").body);
    // Line commissions: 50 x 10 % and 50 x 5 %; the return lowers both.
    EXPECT_TRUE(Has(table, "|Alpha|C1|A1|Bolt M6|5|10.00|&nbsp;|50.00|10|5.00|5|2.50\n")) << table;
    EXPECT_TRUE(Has(table, "|Alpha|C1|A1|Bolt M6|1|10.00|&nbsp;|-10.00|10|-1.00|5|-0.50\n")) << table;
    EXPECT_EQ(Line(table, "R7"), "R7|Rita|100.00|&nbsp;|R8") << table;
    // Rita's 40 stay below her 100: no commission of hers, the chief's 2.00 paid (40 >= 30).
    EXPECT_EQ(Line(table, "&nbsp;|40.00"), "&nbsp;|40.00|0.00|2.00") << table;
    EXPECT_TRUE(Has(table, "|Beta &lt;b&gt;|C2|A1|Bolt M6|1|10.00|&nbsp;|10.00|2|0.20|&nbsp;|&nbsp;\n")) << table;
    EXPECT_FALSE(Has(table, "R8|")) << table;
    EXPECT_EQ(Line(table, "Total"), "Total|50.00|0.20|2.00") << table;

    // The download: every movement with its commissions, no totals and no minimum.
    const std::vector<std::string> lines = DownloadLines(m_user.Get("print=1&download=1").body);
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> head = FieldsOf(lines[0]);
    for (const std::string& line : lines)
        EXPECT_EQ(FieldsOf(line).size(), head.size()) << line;
    // The representatives by name: Lone, then Rita.
    const auto figures = [&](size_t line) {
        const std::vector<std::string> f = FieldsOf(lines[line]);
        return f[0] + "|" + f[6] + "|" + f[12] + "|" + f[15] + "|" + f[20] + "|" + f[21] + "|" + f[22];
    };
    EXPECT_EQ(figures(1), "R9|2|A1|Bolt M6|10.00|0.20|0.00");
    EXPECT_EQ(figures(2), "R7|10|A1|Bolt M6|50.00|5.00|2.50");
    EXPECT_EQ(figures(3), "R7|10|A1|Bolt M6|-10.00|-1.00|-0.50");

    Parameter("usr_DlvyOnSales", "1");
    EXPECT_EQ(Line(Table(Report("F", "33").body), "Total"), "Total|40.00|0.20|1.50");
}

TEST_F(EntSalesRoad, PendingOrdersAndConsignmentsListWhatIsStillOpen)
{
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_s_stt) VALUES (1, 'Wc', '000000'), (2, 'Wc', '100000'), "
        "(3, 'Oc', '000000')");
    Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_qty, dit_s_qty) VALUES (11, 1, 10, 4), (12, 2, 10, 0), "
        "(13, 3, 7, 0)");
    Sql("INSERT INTO doc_s_dhd (rfi, dhd_typcod, dhd_s_stt) VALUES (1, 'Os', '000000')");
    Sql("INSERT INTO doc_s_dit (rfi, dit_dhd, dit_qty, dit_s_qty) VALUES (21, 1, 9, 0)");
    Store(Move{.type = "Q", .doctype = "Wc", .qty = "10", .dit = 11, .dhd = 1});
    Store(Move{.type = "Q", .doctype = "Wc", .qty = "10", .dit = 12, .dhd = 2});
    Store(Move{.type = "P", .doctype = "Oc", .qty = "7", .dit = 13, .dhd = 3});
    Store(Move{.type = "P", .doctype = "Oc", .qty = "0", .dit = 13, .dhd = 3});
    Store(Move{.type = "C", .doctype = "Os", .qty = "9", .ety = "s", .dit = 21, .dhd = 1});
    Store(Move{.type = "B", .doctype = "Ws", .qty = "3", .ety = "s", .dit = 99});

    const BrowserAnswer consignments = Report("C", "236");
    const std::string table = Table(consignments.body);
    EXPECT_EQ(Line(table, "FT&nbsp;1"), "FT&nbsp;1|2025-03-10|A1|Bolt M6|10|6|10.00|&nbsp;|60.00") << table;
    EXPECT_FALSE(Has(table, "FT&nbsp;2")) << table;
    EXPECT_TRUE(Has(table, "|Cons|Pend|")) << table;
    EXPECT_TRUE(Has(consignments.body, "typcod=Wc") && Has(consignments.body, "view_rfi=1")) << consignments.body;
    EXPECT_EQ(Line(table, "Total"), "Total|60.00") << table;

    const std::string orders = Table(Report("C", "233").body);
    EXPECT_EQ(Line(orders, "FT&nbsp;3"), "FT&nbsp;3|2025-03-10|A1|Bolt M6|7|7|10.00|&nbsp;|70.00") << orders;
    EXPECT_FALSE(Has(orders, "FT&nbsp;4")) << orders;
    EXPECT_TRUE(Has(orders, "|Orde|Pend|")) << orders;

    EXPECT_EQ(Line(Table(Report("V", "233").body), "Total"), "Total|90.00");
    const std::string supplied = Table(Report("V", "236").body);
    EXPECT_EQ(Line(supplied, "FT&nbsp;6"), "FT&nbsp;6|2025-03-10|A1|Bolt M6|0|3|10.00|&nbsp;|30.00") << supplied;
}

// The sales, commission and pending reports read what their rows show beside the movements (the
// movements of each entity, their articles and customers, a representative's chief, a customer's
// contact in the download, an open line's document line) with a block of rows, not a statement a
// row: twice the customers, each with lines of both articles, an open order and an open
// consignment, cost the statements of half of them.
TEST_F(EntSalesRoad, ManyEntitiesCostTheStatementsOfAFew)
{
    // Customers and representatives as their creation stores them (all-digit codes, right-aligned),
    // each customer with a contact, served by a representative of his own whose chief is the one
    // before.
    const auto seed = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO ent_r_ent (rfi, ent_id, ent_name, ent_dsc, ent_crdlim, ent_rep) SELECT 100 + seq, "
            "LPAD(100 + seq, 15, ' '), CONCAT('Rep ', seq), 5, 0, IF(seq > 1, 99 + seq, 0)" + range);
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_rep) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Client ', seq), 100 + seq" + range);
        Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name, cnt_email) SELECT 100 + seq, CONCAT('Contact ', seq), "
            "CONCAT('k', seq, '@x.pt')" + range);
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_s_stt) SELECT 100 + seq, 'Wc', '000000'" + range +
            " UNION ALL SELECT 200 + seq, 'Oc', '000000'" + range);
        Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_qty, dit_s_qty) SELECT 100 + seq, 100 + seq, 10, 1" + range +
            " UNION ALL SELECT 200 + seq, 200 + seq, 7, 0" + range);
        // Two sales lines, one of each article, an open consignment and an open order.
        Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, kmv_type, kmv_dt, kmv_dt_inv, "
            "kmv_doctype, kmv_ety, kmv_ser, kmv_sqno, kmv_ent, kmv_srep, kmv_qty, kmv_up, kmv_uc, kmv_dsc, kmv_chk, "
            "kmv_dit, kmv_dhd) SELECT 'P', kit, CONCAT('A', kit), 'Line', kind, '2025-03-10', '2025-03-10', doctype, "
            "'c', 'FT', CONCAT(seq, '.', kit, kind), 100 + seq, 100 + seq, 2, 10, 6, 0, '1', dit + seq, dit + seq FROM "
            "seq_" + std::to_string(from) + "_to_" + std::to_string(to) +
            " JOIN (SELECT 1 AS kit, 'S' AS kind, 'Ic' AS doctype, 0 AS dit UNION ALL SELECT 2, 'S', 'Ic', 0 "
            "UNION ALL SELECT 1, 'Q', 'Wc', 100 UNION ALL SELECT 2, 'P', 'Oc', 200) line");
    };
    struct Page {
        const char* name;
        const char* area;
        const char* code;
        bool download;
        const char* shows;   // what the last customer's rows show, "#" standing for his number
    };
    const Page pages[] = {
        {"customers' sales", "C", "33", false, "Client #|"},
        {"customers' margins", "C", "53", false, "Client #|"},
        {"customers' sales download", "C", "33", true,
         "\"10#\";\"Client # \";\"\";\"FT\";\"#.2S\";\"2025-03-10\";\"A2\";\"Nut \";"},
        {"representatives' sales", "F", "33", false, "|Client #|"},
        {"representatives' sales download", "F", "33", true,
         "\"10#\";\"Rep #\";\"\";\"\";\"\";\"\";\"5\";\"FT\";\"#.2S\";\"2025-03-10\";\"Client #\";\"10#\";\"A2\";"},
        {"pending orders", "C", "233", false, "|A2|Nut|7|2|"},
        {"pending consignments", "C", "236", false, "|A1|Bolt M6|10|1|"},
    };
    m_user.Get("diag=1");
    // Each page's statements when drawn the second time (the first reads what the session keeps).
    const auto costs = [&](int customers) {
        std::vector<int> counts;
        for (const Page& page : pages) {
            SCOPED_TRACE(page.name);
            const auto draw = [&] {
                const BrowserAnswer report = Report(page.area, page.code);
                return page.download ? m_user.Get("print=1&download=1").body : report.body;
            };
            draw();
            std::string body;
            counts.push_back(TracedStatements(m_tree, [&] { body = draw(); }));
            std::string shows = page.shows;
            for (size_t at = shows.find('#'); at != std::string::npos; at = shows.find('#'))
                shows.replace(at, 1, std::to_string(customers));
            const std::string text = page.download ? body : Table(body);
            EXPECT_TRUE(Has(text, shows)) << shows << "\n" << text;
            if (page.download && std::string(page.area) == "C")
                EXPECT_TRUE(Has(body, "\"Contact " + std::to_string(customers) + "\";\"k" + std::to_string(customers) +
                                          "@x.pt\";\r\n"))
                    << body;
        }
        return counts;
    };
    seed(1, 3);
    const std::vector<int> few = costs(3);
    seed(4, 9);
    const std::vector<int> many = costs(9);
    for (size_t n = 0; n < std::size(pages); ++n)
        EXPECT_EQ(many[n], few[n]) << pages[n].name;
}

TEST_F(EntSalesRoad, TheMonthlySeriesShowsEachEntitysTotalThenItsArticles)
{
    Store(Move{});
    Store(Move{.date = "2025-05-02", .qty = "1", .kit = 2, .kitId = "A2", .descr = "Nut"});
    Store(Move{.qty = "3", .uc = "4", .ent = 2});
    Store(Move{.qty = "1", .up = "7", .ent = 0});
    const BrowserAnswer page = Report("C", "321");
    const std::string table = Table(page.body);
    EXPECT_EQ(Line(table, "C1"), "C1|Alpha Lda|&nbsp;" + Months({{3, "20.00"}, {5, "10.00"}}, "30.00")) << table;
    EXPECT_TRUE(Has(table, "\n&nbsp;|A1|Bolt line" + Months({{3, "20.00"}}, "20.00") + "\n")) << table;
    EXPECT_TRUE(Has(table, "\n&nbsp;|A2|Nut" + Months({{5, "10.00"}}, "10.00") + "\n")) << table;
    EXPECT_TRUE(Has(page.body, "<td class=\"Oversize\"")) << page.body;
    EXPECT_TRUE(Has(page.body, "EDet:rfi=1\"")) << page.body;
    EXPECT_TRUE(Has(table, "&nbsp;|(Others)|&nbsp;" + Months({{3, "7.00"}}, "7.00"))) << table;
    EXPECT_EQ(Line(table, "Totals"), "Totals" + Months({{3, "57.00"}, {5, "10.00"}}, "67.00")) << table;
    EXPECT_FALSE(Has(Table(Report("C", "321", {{"match_id", "C"}}).body), "Others"));

    // The export writes the article lines; a customer with one article has no line of its total.
    Report("C", "321");
    const std::vector<std::string> lines = DownloadLines(m_user.Get("print=1&download=1").body);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(FieldsOf(lines[1])[2] + FieldsOf(lines[2])[2] + FieldsOf(lines[3])[2] + FieldsOf(lines[4])[0],
              "A1A2A1Others");
    EXPECT_EQ(FieldsOf(lines[5])[0] + "|" + FieldsOf(lines[5])[16], "Totals|67.00");

    // Margins stay amounts when units are asked for; one year in summary is one line a customer.
    const std::string margins = Table(Report("C", "51", {{"byqty", "1"}, {"bysummary", "1"}}).body);
    EXPECT_EQ(Line(margins, "C2"), "C2|Beta &lt;b&gt;|2025" + Months({{3, "18.00"}}, "18.00")) << margins;
    const std::vector<std::string> summary = DownloadLines(m_user.Get("print=1&download=1").body);
    ASSERT_EQ(summary.size(), 5u);
    EXPECT_EQ(FieldsOf(summary[2])[0] + "|" + FieldsOf(summary[2])[2], "C2|");

    // Representatives: their customers' movements, never the cash sales.
    Sql("UPDATE stk_mov SET kmv_srep=7");
    const std::string reps = Table(Report("F", "321").body);
    EXPECT_TRUE(Has(reps, "R7|Rita|")) << reps;
    EXPECT_FALSE(Has(reps, "Others")) << reps;
}

// The monthly series read the movements of a block of entities in one statement, not an existence
// check and a series run an entity: three times the customers (and their representatives), each
// with sales of his own, cost the statements of a third of them, and the last one's rows show his
// own figures.
TEST_F(EntSalesRoad, SeriesOfManyEntitiesCostTheStatementsOfAFew)
{
    // Customers and representatives as their creation stores them (all-digit codes, right-aligned),
    // customer n, served by representative n, buying n of A1 at 10 in March and 2 of A2 at 5 in May.
    const auto seed = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO ent_r_ent (rfi, ent_id, ent_name, ent_dsc, ent_crdlim, ent_rep) SELECT 100 + seq, "
            "LPAD(100 + seq, 15, ' '), CONCAT('Rep ', seq), 0, 0, 0" + range);
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_rep) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Client ', seq), 100 + seq" + range);
        Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, kmv_type, kmv_dt, kmv_dt_inv, "
            "kmv_doctype, kmv_ety, kmv_ser, kmv_sqno, kmv_ent, kmv_srep, kmv_qty, kmv_up, kmv_uc, kmv_dsc, kmv_chk) "
            "SELECT 'P', kit, CONCAT('A', kit), 'Line', 'S', day, day, 'Ic', 'c', 'FT', CONCAT(seq, '.', kit), "
            "100 + seq, 100 + seq, IF(kit = 1, seq, 2), IF(kit = 1, 10, 5), 1, 0, '1'" + range +
            " JOIN (SELECT 1 AS kit, '2025-03-10' AS day UNION ALL SELECT 2, '2025-05-10') line");
    };
    struct Page {
        const char* name;
        const char* area;
        bool download;
        bool summary;
        const char* shows;   // the last entity's first row or download line, "#" standing for his number
    };
    const Page pages[] = {
        {"customers", "C", false, false, "10#|Client #|&nbsp;|&nbsp;|&nbsp;|#0.00|&nbsp;|10.00|"},
        {"customers by year", "C", false, true, "10#|Client #|2025|&nbsp;|&nbsp;|#0.00|&nbsp;|10.00|"},
        {"customers download", "C", true, false, "\"A1\";\"Line\";\"\";\"\";\"#0.00\";"},
        {"representatives", "F", false, false, "10#|Rep #|&nbsp;|&nbsp;|&nbsp;|#0.00|&nbsp;|10.00|"},
    };
    m_user.Get("diag=1");
    const auto costs = [&](int entities) {
        std::vector<int> counts;
        for (const Page& page : pages) {
            SCOPED_TRACE(page.name);
            const auto draw = [&] {
                Fields criteria;
                if (page.summary)
                    criteria.push_back({"bysummary", "1"});
                const BrowserAnswer report = Report(page.area, "321", criteria);
                return page.download ? m_user.Get("print=1&download=1").body : Table(report.body);
            };
            draw();
            std::string text;
            counts.push_back(TracedStatements(m_tree, [&] { text = draw(); }));
            std::string shows = page.shows;
            for (size_t at = shows.find('#'); at != std::string::npos; at = shows.find('#'))
                shows.replace(at, 1, std::to_string(entities));
            EXPECT_TRUE(Has(text, shows)) << shows << "\n" << text;
        }
        return counts;
    };
    seed(1, 3);
    const std::vector<int> few = costs(3);
    seed(4, 9);
    const std::vector<int> many = costs(9);
    for (size_t n = 0; n < std::size(pages); ++n) {
        EXPECT_GT(few[n], 0) << pages[n].name;
        EXPECT_EQ(many[n], few[n]) << pages[n].name;
    }
}

TEST_F(EntSalesRoad, EachReportGivesItsPagePdfAndDownload)
{
    Store(Move{.srep = 7});
    Store(Move{.type = "P", .doctype = "Oc", .srep = 7});
    Store(Move{.type = "Q", .doctype = "Wc", .srep = 7});
    m_user.SetEnvironment("KELM_BASE_URL", m_tree.Root() + "/www");
    struct Case {
        const char* area;
        const char* code;
        bool landscape;
        bool download;
    };
    const Case cases[] = {{"C", "33", false, true},   {"C", "53", false, true},  {"C", "321", true, true},
                          {"C", "51", true, true},    {"C", "233", false, false}, {"C", "236", false, false},
                          {"F", "33", false, true},   {"F", "53", false, true},  {"F", "321", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + c.code);
        const BrowserAnswer page = Report(c.area, c.code, {{"bysummary", "abc"}});
        EXPECT_NE(Table(page.body), "(no table)") << page.body;
        EXPECT_EQ(Has(page.body, "Worksheet/CSV"), c.download);
        const BrowserAnswer pdf = m_user.Get("print=1&pdf=1");
        ASSERT_NE(pdf.Header("Content-Type").find("application/pdf"), std::string::npos) << pdf.headers;
        EXPECT_TRUE(Has(PdfText(pdf.body), std::string(c.area) == "F" ? "Rita" : "Alpha"));
        const size_t box = pdf.body.find("/MediaBox");
        ASSERT_NE(box, std::string::npos);
        double x0 = 0, y0 = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(pdf.body.c_str() + box, "/MediaBox [%lf %lf %lf %lf", &x0, &y0, &width, &height), 4);
        EXPECT_EQ(width > height, c.landscape);
        if (c.download) {
            const std::string csv = m_user.Get("print=1&download=1").body;
            EXPECT_TRUE(Has(csv, "\";\"")) << csv;
            EXPECT_EQ(csv.substr(csv.size() - 3), ";\r\n");
        }
    }
    // A period without movements lists nothing and leads back to the home page.
    const BrowserAnswer empty = Report("C", "33", {{"dt1", "2020-01-01"}, {"dt2", "2020-01-31"}});
    EXPECT_FALSE(Has(empty.body, "FT&nbsp;")) << empty.body;
    EXPECT_TRUE(Has(empty.body, "name=\"lSearch_for\"")) << empty.body;
}

}  // namespace
