// The stock reports through the articles host: the inventory of today and at a date (its replay of the
// stored moves, which writes nothing), the pending orders and sales listing, and the replenishment
// report, each as a page, a landscape PDF and a ";" download.
#include "articles_host_fixture.h"

#include "pdf_pages.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class StockReportsRoad : public ArticlesHostTest {
protected:
    void SetUp() override
    {
        ArticlesHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO stk_warehouse (rfi, kwh_id) VALUES (1, 'W1'), (2, 'W<2>')");
    }

    // An article: record number, code, description, stock; further "column=value" pairs SQL-ready.
    void Article(int id, const std::string& code, const std::string& descr, const std::string& stock,
                 const std::string& more = "")
    {
        Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_stock) VALUES (" + std::to_string(id) +
            ", 'R', '" + code + "', '" + descr + "', 'UN', " + stock + ")");
        if (!more.empty())
            Sql("UPDATE stk_item SET " + more + " WHERE rfi=" + std::to_string(id));
    }
    void WarehouseStock(int article, int warehouse, const std::string& stock)
    {
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + std::to_string(article) + ", " +
            std::to_string(warehouse) + ", " + stock + ")");
    }

    // A document of type code `typcod` (letter and side) dated `date` with one line of `article`: `qty`
    // at `price` of move type `type`, from warehouse `from` (to `to` for a transfer), and the line's
    // stock moves as processing writes them (a transfer's arriving half 'E' too), kmv_chk `checked`.
    // Answers the line's record number.
    long Document(const std::string& typcod, char type, int article, const std::string& qty, const std::string& price,
                  const std::string& date, int from = 1, int to = 0, const std::string& checked = "0")
    {
        const long id = ++m_documents;
        const std::string side(1, typcod[1]);
        const std::string ids = std::to_string(id);
        const std::string party = side == "a" ? "0" : "1";
        Sql("INSERT INTO doc_" + side + "_dhd (rfi, dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, "
            "dhd_cur, dhd_ent, dhd_ent_id) VALUES (" + ids + ", '" + typcod + "', '" + typcod[0] + "', '" + side +
            "', 'S" + side + "', '" + ids + "', '" + date + "', '0', 'EUR', " + party + ", 'P1')");
        Sql("INSERT INTO doc_" + side + "_dit (rfi, dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, dit_qty, "
            "dit_up, dit_cur, dit_dt, dit_loc1, dit_loc2) VALUES (" + ids + ", " + ids + ", '" + typcod + "', 'P', 'P" +
            type + "Q000', " + std::to_string(article) + ", 'K', " + qty + ", " + price + ", 'EUR', '" + date + "', " +
            std::to_string(from) + ", " + std::to_string(to) + ")");
        const auto move = [&](char moveType, int warehouse) {
            Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_fam, kmv_type, kmv_dt, kmv_dt_inv, kmv_doctype, kmv_ety, "
                "kmv_dit, kmv_dhd, kmv_ser, kmv_sqno, kmv_ent, kmv_qty, kmv_up, kmv_loc, kmv_chk) VALUES ('P', " +
                std::to_string(article) + ", 90, '" + moveType + "', '" + date + "', '" + date + "', '" + typcod +
                "', '" + side + "', " + ids + ", " + ids + ", 'S" + side + "', '" + ids + "', " + party + ", " + qty +
                ", " + price + ", " + std::to_string(warehouse) + ", '" + checked + "')");
        };
        move(type, from);
        if (type == 'O')
            move('E', to);
        return id;
    }

    // The report's page with the criteria posted: the fields given, the others as the form posts them
    // (an unticked box not at all).
    BrowserAnswer Report(const std::string& code, const FormFields& criteria = {})
    {
        FormFields fields = {{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", code}};
        for (const char* name : {"geo_sel", "invtopts", "dt1", "dt2"}) {
            bool given = false;
            for (const auto& field : criteria)
                given = given || field.first == name;
            if (!given)
                fields.push_back({name, ""});
        }
        fields.insert(fields.end(), criteria.begin(), criteria.end());
        return m_active->Post(fields);
    }

    // The texts of the cells of a row, tags taken out, joined by "|".
    static std::string CellTexts(const std::string& row)
    {
        std::string cells;
        for (size_t at = row.find("<td"); at != std::string::npos; at = row.find("<td", at + 1)) {
            const size_t open = row.find('>', at) + 1;
            cells += (cells.empty() ? "" : "|") + WithoutTags(row.substr(open, row.find("</td>", open) - open));
        }
        return cells;
    }
    // The cells of the row that links to article `id`.
    static std::string Cells(const std::string& body, int id)
    {
        const size_t link = body.find("kitrfi=" + std::to_string(id) + "\"");
        if (link == std::string::npos)
            return "(absent)";
        const size_t begin = body.rfind("<tr", link);
        return CellTexts(body.substr(begin, body.find("</tr>", link) - begin));
    }
    // The closing figures of article (or family) `code` in the summary form of the order reports: the
    // cells after its heading.
    static std::string Figures(const std::string& body, const std::string& code)
    {
        const size_t heading = body.find("<td width=\"20%\">" + code + "</td>");
        if (heading == std::string::npos)
            return "(absent)";
        const size_t begin = body.find("</table></td>", heading) + 13;
        return CellTexts(body.substr(begin, body.find("</tr>", begin) - begin));
    }
    // The lines of a download.
    static std::vector<std::string> Lines(const std::string& csv)
    {
        std::vector<std::string> lines;
        for (size_t at = 0; at < csv.size();) {
            const size_t end = csv.find("\r\n", at);
            if (end == std::string::npos)
                break;
            lines.push_back(csv.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

    CgiBrowser* m_active = &m_user;
    long m_documents = 0;
};

TEST_F(StockReportsRoad, TheInventorySumsTheSelectedWarehousesForTheFilter)
{
    // A's warehouses add up to 0 though its stock is 7; B has no row in W<2>.
    Article(1, "A", "Alpha", "7", "kit_uc=2");
    Article(2, "B", "Bravo", "5", "kit_uc_dft=3");
    WarehouseStock(1, 1, "3");
    WarehouseStock(1, 2, "-3");
    WarehouseStock(2, 1, "5");
    struct Case {
        const char* warehouses;
        const char* filter;
        const char* links;
        bool secondColumn;   // W<2> shown
    } const cases[] = {
        {"*", "5", "1", true},        // zero: A, by its warehouses
        {"", "1", "2", true},         // positive
        {"W<2>", "5", "2", true},     // B has nothing in W<2>
        {"W<2>", "3", "1", true},     // negative
        {"W1", "2", "1 2", false},    // one column
        {"'", "abc", "1 2", false},   // no such warehouse, no filter: no columns
        {"*", "9", "1 2", true},      // an unknown filter keeps everything
    };
    for (const Case& c : cases) {
        const BrowserAnswer page = Report("231", {{"geo_sel", c.warehouses}, {"invtopts", c.filter}});
        EXPECT_EQ(RowLinks(page.body), c.links) << c.warehouses << " " << c.filter << page.body;
        EXPECT_EQ(page.body.find("W&lt;2&gt;") != std::string::npos, c.secondColumn) << c.warehouses;
        EXPECT_EQ(page.body.find("<2>"), std::string::npos);
        EXPECT_NE(page.body.find("Total"), std::string::npos) << c.warehouses;
    }
    // The stock column is the article's own; the warehouse columns its rows.
    const BrowserAnswer all = Report("231", {{"geo_sel", "*"}});
    EXPECT_EQ(Cells(all.body, 1), "A|Alpha&nbsp;|UN|2.00|7||14.00|3|-3") << all.body;
    EXPECT_EQ(Cells(all.body, 2), "B|Bravo&nbsp;|UN|3.00|5||15.00|5|&nbsp;");

    const BrowserAnswer csv = m_user.Get("print=1&download=1");
    EXPECT_NE(csv.headers.find("quorin-inventory"), std::string::npos) << csv.headers;
    const std::vector<std::string> lines = Lines(csv.body);
    ASSERT_EQ(lines.size(), 5u) << csv.body;   // titles, two articles, units and value totals
    EXPECT_EQ(lines[1], "\"A\";\"Alpha \";\"UN\";\"2.00\";\"7\";\"0\";\"14.00\";\"3\";\"-3\";") << csv.body;
    EXPECT_EQ(lines[2], "\"B\";\"Bravo \";\"UN\";\"3.00\";\"5\";\"0\";\"15.00\";\"5\";\"\";");
    EXPECT_NE(lines[4].find("\"29.00\";\"21.00\";\"-6.00\";"), std::string::npos) << lines[4];
}

TEST_F(StockReportsRoad, AUserWhoMayNotSeePricesGetsNoCostsOrValues)
{
    Article(1, "A", "Alpha", "7", "kit_uc=2");
    WarehouseStock(1, 1, "7");
    m_clerk.SetEnvironment("ARTICLES_APP_NUMBER", "52");
    SignInClerk("p_a_v, p_a_e");
    m_active = &m_clerk;
    const BrowserAnswer page = Report("231");
    EXPECT_EQ(Cells(page.body, 1), "A|Alpha&nbsp;|UN|7||7|&nbsp;") << page.body;
    EXPECT_EQ(page.body.find("Total Amount"), std::string::npos);
    const BrowserAnswer csv = m_clerk.Get("print=1&download=1");
    const std::vector<std::string> lines = Lines(csv.body);
    ASSERT_EQ(lines.size(), 3u) << csv.body;   // no value line
    EXPECT_EQ(lines[1], "\"A\";\"Alpha \";\"UN\";\"7\";\"0\";\"7\";\"\";");
}

TEST_F(StockReportsRoad, TheInventoryAtADateReplaysTheMovesAndWritesNothing)
{
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('usr_stock_date', '2026-01-01')");
    // C: bought 10 at 2, 5 moved from W1 to W<2>, 3 sold from W<2>, 1 returned to W1; one purchase before
    // the stock start date and a sale after the period's end are left out.
    Article(3, "C", "Charlie", "99", "kit_uc=9, kit_uc_dft=4");
    Document("Fs", 'F', 3, "100", "1", "2025-12-01");
    Document("Fs", 'F', 3, "10", "2", "2026-02-01");
    Document("Xa", 'O', 3, "5", "0", "2026-03-01", 1, 2);
    Document("Ic", 'S', 3, "3", "7", "2026-04-01", 2);
    Document("Dc", 'D', 3, "1", "7", "2026-05-01");
    Document("Ic", 'S', 3, "2", "7", "2026-08-01");
    // D moves only after the period: nothing, at its default cost.
    Article(4, "D", "Delta", "6", "kit_uc_dft=4");
    Document("Fs", 'F', 4, "6", "5", "2026-09-01");
    // E: 2 bought, then a sale whose line was deleted stops the replay.
    Article(5, "E", "Echo", "1", "kit_uc_dft=1");
    Document("Fs", 'F', 5, "2", "1", "2026-02-01");
    const long gone = Document("Ic", 'S', 5, "1", "1", "2026-03-01");
    Document("Fs", 'F', 5, "7", "1", "2026-04-01");
    Sql("DELETE FROM doc_c_dit WHERE rfi=" + std::to_string(gone));

    const std::string tables = "CHECKSUM TABLE stk_item, stk_wh_stt, stk_mov, doc_c_dit, doc_s_dit, doc_a_dit, "
                               "doc_c_dhd, doc_s_dhd, sys_params";
    const std::string before = Rows(tables);
    // The from date takes no part: the replay starts at the stock start date.
    const BrowserAnswer page = Report("23", {{"dt1", "2026-04-15"}, {"dt2", "2026-06-30"}});
    EXPECT_EQ(Cells(page.body, 3), "C|Charlie&nbsp;|UN|11|3|2.00|8||16.00|6|2") << page.body;
    EXPECT_EQ(Cells(page.body, 4), "D|Delta&nbsp;|UN|0|0|4.00|||0.00||");
    EXPECT_EQ(Cells(page.body, 5), "E|Echo&nbsp;|UN|2|0|1.00|2*||2.00|2|");
    EXPECT_NE(page.body.find("2026-06-30"), std::string::npos) << "titled with the end date";
    EXPECT_EQ(Rows(tables), before);

    // 238 is the same report.
    EXPECT_EQ(Cells(Report("238", {{"dt2", "2026-06-30"}}).body, 3), "C|Charlie&nbsp;|UN|11|3|2.00|8||16.00|6|2");
    // The download has no flows and no mark.
    const std::vector<std::string> lines = Lines(m_user.Get("print=1&download=1").body);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], "\"E\";\"Echo \";\"UN\";\"1.00\";\"2\";\"0\";\"2.00\";\"2\";\"\";");
}

TEST_F(StockReportsRoad, BrokenMovesAndBadCriteriaAreReportedAsSuch)
{
    // J: 4 bought, then a sale from a warehouse without a record stops the replay (no mark); K: a move
    // naming no document side stops it like a missing line.
    Article(10, "J", "Juliett", "0", "kit_uc_dft=1");
    Document("Fs", 'F', 10, "4", "1", "2026-02-01");
    Document("Ic", 'S', 10, "1", "1", "2026-03-01", 99);
    Article(11, "K", "Kilo", "0", "kit_uc_dft=1");
    Document("Fs", 'F', 11, "3", "1", "2026-02-01");
    const long forged = Document("Fs", 'F', 11, "3", "1", "2026-03-01");
    Sql("UPDATE stk_mov SET kmv_ety='x' WHERE kmv_dit=" + std::to_string(forged));
    const BrowserAnswer replayed = Report("23", {{"dt2", "2026-06-30"}});
    EXPECT_EQ(Cells(replayed.body, 10), "J|Juliett&nbsp;|UN|4|0|1.00|4||4.00|4|") << replayed.body;
    EXPECT_EQ(Cells(replayed.body, 11), "K|Kilo&nbsp;|UN|3|0|1.00|3*||3.00|3|");

    // A currency without a rate keeps the cost in the base currency, and says so.
    const BrowserAnswer currency = Report("231", {{"curr", "ZZZ"}});
    EXPECT_EQ(Cells(currency.body, 10), "J|Juliett&nbsp;|UN|1.00|||0.00|&nbsp;|&nbsp;") << currency.body;
    EXPECT_NE(currency.body.find("ZZZ"), std::string::npos);
    // A period the wrong way round finds no move: the home page says there is nothing to list.
    const BrowserAnswer reversed = Report("33", {{"dt1", "2026-12-31"}, {"dt2", "2026-01-01"}});
    EXPECT_NE(reversed.body.find("There are no matching records"), std::string::npos) << reversed.body;
    EXPECT_NE(reversed.body.find("name=\"lSearch_for\""), std::string::npos);
}

TEST_F(StockReportsRoad, PendingOrdersGiveTheQuantityInNeed)
{
    // Q 10 in the period (6 + 4), pending purchases 4, stock 3, security 2: N 5.
    Article(6, "F", "Foxtrot", "3", "kit_pnd_po=4, kit_pnd_so=4, kit_sec=2");
    WarehouseStock(6, 1, "20");
    Document("Oc", 'P', 6, "6", "10", "2026-02-01");
    Document("Oc", 'P', 6, "4", "10", "2026-03-01");
    Document("Oc", 'P', 6, "50", "10", "2025-03-01");
    Document("Es", 'C', 6, "10", "2", "2026-03-01");
    const FormFields period = {{"dt1", "2026-01-01"}, {"dt2", "2026-12-31"}, {"bysummary", "1"}};
    struct Case {
        const char* code;
        const char* warehouse;
        const char* cells;
    } const cases[] = {
        {"33", "", "10|100.00|3|4|5"},
        {"33", "W1", "10|100.00|20|4|0"},   // that warehouse's stock
        {"43", "", "10|20.00|3|4|0"},       // -7 raised to 0
    };
    for (const Case& c : cases) {
        FormFields criteria = period;
        criteria.push_back({"geo_sel", c.warehouse});
        const BrowserAnswer page = Report(c.code, criteria);
        EXPECT_EQ(Figures(page.body, "F"), c.cells) << c.code << " " << c.warehouse << page.body;
    }
    // The detail form lists the moves with their documents.
    const BrowserAnswer detail = Report("33", {{"dt1", "2026-01-01"}, {"dt2", "2026-12-31"}});
    EXPECT_EQ(Count(detail.body, "qvWindow("), 2u) << detail.body;
    const std::vector<std::string> lines = Lines(m_user.Get("print=1&download=1").body);
    EXPECT_EQ(lines.size(), 3u);   // titles and two moves, no totals
}

TEST_F(StockReportsRoad, TheSalesListingCountsReturnsNegativeAndFollowsTheTwoParameters)
{
    Article(7, "G", "Golf", "3", "kit_sec=1");
    Document("Ic", 'S', 7, "5", "10", "2026-02-01");
    Document("Rc", 'D', 7, "2", "10", "2026-02-02", 1, 0, "1");
    Document("Tc", 'S', 7, "4", "10", "2026-02-03");    // a delivery not invoiced
    Document("Oc", 'S', 7, "1", "10", "2026-02-04");    // an order's move
    const FormFields period = {{"dt1", "2026-01-01"}, {"dt2", "2026-12-31"}, {"bysummary", "1"}};
    struct Case {
        const char* deliveries;   // "usr_DlvyOnSales"
        const char* orders;       // "OrdersOnSales"
        const char* figures;
    } const cases[] = {
        {"0", "0", "3|30.00|3|1|0|0"},
        {"1", "0", "7|70.00|3|1|0|0"},
        {"0", "1", "4|40.00|3|1|0|0"},
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM sys_params WHERE par_name IN ('usr_DlvyOnSales', 'OrdersOnSales')");
        Sql(std::string("INSERT INTO sys_params (par_name, par_value) VALUES ('usr_DlvyOnSales', '") + c.deliveries +
            "'), ('OrdersOnSales', '" + c.orders + "')");
        const BrowserAnswer page = Report("322", period);
        EXPECT_EQ(Figures(page.body, "G"), c.figures) << c.deliveries << c.orders << page.body;
    }
    // The detail shows the return as a negative line.
    Sql("UPDATE sys_params SET par_value='0' WHERE par_name IN ('usr_DlvyOnSales', 'OrdersOnSales')");
    const BrowserAnswer detail = Report("322", {{"dt1", "2026-01-01"}, {"dt2", "2026-12-31"}});
    EXPECT_NE(detail.body.find(">-2</td>"), std::string::npos) << detail.body;
    EXPECT_NE(detail.body.find(">-20.00</td>"), std::string::npos);

    // Families: the moves of the family, no stock columns.
    Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr) VALUES (90, 'F', 'FAM', 'Family')");
    m_user.Get("home=1&fam=1");
    const BrowserAnswer families = Report("322", period);
    EXPECT_EQ(Figures(families.body, "FAM"), "3|30.00") << families.body;
}

TEST_F(StockReportsRoad, ReplenishmentListsWhatIsShortAtItsCost)
{
    // SO 10, PO 4, SEC 2, S 3: R 5 at the mean cost 2.5; with S 8 nothing to replenish.
    Article(8, "H", "Hotel", "3", "kit_pnd_so=10, kit_pnd_po=4, kit_sec=2, kit_uc=2.5, kit_uc_dft=9");
    Article(9, "I", "India", "8", "kit_pnd_so=10, kit_pnd_po=4, kit_sec=2, kit_uc=2.5");
    Document("Ic", 'S', 8, "5", "10", "2026-02-01");
    Document("Rc", 'D', 8, "2", "10", "2026-02-02");
    Document("Ic", 'S', 8, "100", "10", "2025-02-01");   // outside the period
    Document("Oc", 'P', 8, "7", "10", "2026-02-03");     // an order
    const BrowserAnswer page = Report("34", {{"dt1", "2026-01-01"}, {"dt2", "2026-12-31"}});
    EXPECT_EQ(RowLinks(page.body), "8") << page.body;
    EXPECT_EQ(Cells(page.body, 8), "H|Hotel|0|3|30.00|10|4|3|2|5|2.50|12.50") << page.body;
    const std::vector<std::string> lines = Lines(m_user.Get("print=1&download=1").body);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "\"H\";\"Hotel \";\"\";\"3\";\"30.00\";\"10\";\"4\";\"3\";\"2\";\"5\";\"2.50\";\"12.50\";");
}

TEST_F(StockReportsRoad, EachReportPrintsLandscapeAndDownloadsUnderItsName)
{
    Article(1, "A", "Alpha", "3", "kit_pnd_so=9, kit_uc=2");
    WarehouseStock(1, 1, "3");
    Document("Oc", 'P', 1, "6", "10", "2026-02-01");
    Document("Es", 'C', 1, "6", "10", "2026-02-01");
    Document("Ic", 'S', 1, "1", "10", "2026-02-01");
    m_user.SetEnvironment("KELM_BASE_URL", m_tree.Root() + "/www");
    const FormFields period = {{"dt1", "2026-01-01"}, {"dt2", "2026-12-31"}};
    for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{{"231", "quorin-inventory"},
                                                                                    {"23", "quorin-inventory"},
                                                                                    {"33", "quorin-orders"},
                                                                                    {"43", "quorin-orders"},
                                                                                    {"322", "quorin-orders"},
                                                                                    {"34", "quorin-scm"}}) {
        const BrowserAnswer page = Report(code, period);
        EXPECT_NE(page.body.find("Alpha"), std::string::npos) << code << page.body;
        const BrowserAnswer pdf = m_user.Get("print=1&pdf=1");
        ASSERT_NE(pdf.Header("Content-Type").find("application/pdf"), std::string::npos) << code << pdf.headers;
        EXPECT_NE(PdfText(pdf.body).find("Alpha"), std::string::npos) << code;
        const size_t box = pdf.body.find("/MediaBox");
        ASSERT_NE(box, std::string::npos);
        double x0 = 0, y0 = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(pdf.body.c_str() + box, "/MediaBox [%lf %lf %lf %lf", &x0, &y0, &width, &height), 4);
        EXPECT_GT(width, height) << code << " landscape";
        const BrowserAnswer csv = m_user.Get("print=1&download=1");
        EXPECT_NE(csv.headers.find(name), std::string::npos) << code << csv.headers;
        EXPECT_NE(csv.body.find("\";\""), std::string::npos) << code << csv.body;
        EXPECT_EQ(csv.body.substr(csv.body.size() - 2), "\r\n") << code;
    }
}

TEST_F(StockReportsRoad, TheSalesReportsPrintLandscapeAndDownloadUnderTheirNames)
{
    Article(1, "A", "Alpha", "3");
    WarehouseStock(1, 1, "3");
    Document("Fs", 'F', 1, "5", "4", "2026-01-15");
    Document("Ic", 'S', 1, "2", "10", "2026-02-01");
    m_user.SetEnvironment("KELM_BASE_URL", m_tree.Root() + "/www");
    const FormFields period = {{"dt1", "2026-01-01"}, {"dt2", "2026-12-31"}};
    struct Case {
        const char* code;
        const char* name;
        size_t lines;   // of the download
    } const cases[] = {
        {"51", "quorin-sales", 4},          // titles, the article's total and customer rows, totals
        {"321", "quorin-sales", 4},
        {"421", "quorin-purchases", 4},
        {"3221", "quorin-local-sales", 2},  // titles and the article, no totals
    };
    for (const Case& c : cases) {
        const BrowserAnswer page = Report(c.code, period);
        EXPECT_NE(page.body.find("Alpha"), std::string::npos) << c.code << page.body;
        EXPECT_EQ(page.body.find("<2>"), std::string::npos) << c.code;   // the warehouse code is escaped
        // Only the sales by warehouse offers its download on the toolbar.
        EXPECT_EQ(page.body.find("id=\"aWorksheet/CSV\"") != std::string::npos, std::string(c.code) == "3221") << c.code;
        const BrowserAnswer pdf = m_user.Get("print=1&pdf=1");
        ASSERT_NE(pdf.Header("Content-Type").find("application/pdf"), std::string::npos) << c.code << pdf.headers;
        EXPECT_NE(PdfText(pdf.body).find("Alpha"), std::string::npos) << c.code;
        const size_t box = pdf.body.find("/MediaBox");
        ASSERT_NE(box, std::string::npos);
        double x0 = 0, y0 = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(pdf.body.c_str() + box, "/MediaBox [%lf %lf %lf %lf", &x0, &y0, &width, &height), 4);
        EXPECT_GT(width, height) << c.code << " landscape";
        const BrowserAnswer csv = m_user.Get("print=1&download=1");
        EXPECT_NE(csv.headers.find(c.name), std::string::npos) << c.code << csv.headers;
        EXPECT_EQ(Lines(csv.body).size(), c.lines) << c.code << csv.body;
        EXPECT_NE(csv.body.find("\";\""), std::string::npos) << c.code << csv.body;
        EXPECT_EQ(csv.body.substr(csv.body.size() - 2), "\r\n") << c.code;
    }
    // 51 shows margins (no cost stored: the amount) whatever "byqty" says; 321 follows it.
    FormFields units = period;
    units.push_back({"byqty", "1"});
    const std::string rest = "|&nbsp;|&nbsp;|&nbsp;|&nbsp;|&nbsp;|&nbsp;|&nbsp;|&nbsp;|&nbsp;|&nbsp;";
    EXPECT_EQ(Cells(Report("51", units).body, 1), "Alpha&nbsp;|A|20.00|2|&nbsp;|20.00" + rest);
    EXPECT_EQ(Cells(Report("321", units).body, 1), "Alpha&nbsp;|A|20.00|2|&nbsp;|2" + rest);
    // A period without moves: the home page says there is nothing to list.
    const BrowserAnswer later = Report("321", {{"dt1", "2030-01-01"}, {"dt2", "2030-12-31"}});
    EXPECT_NE(later.body.find("There are no matching records"), std::string::npos) << later.body;
    // A warehouse code that names none (quoted) selects no warehouse: nothing is listed.
    FormFields quoted = period;
    quoted.push_back({"geo_sel", "'"});
    const BrowserAnswer none = Report("3221", quoted);
    EXPECT_NE(none.body.find("There are no matching records"), std::string::npos) << none.body;
}

}  // namespace
