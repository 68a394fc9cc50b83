// The article lists cost the statements of a page, not one a row: a page of many articles runs as
// many statements as a page of three, with each row's prices and stock by warehouse still shown, the
// stock at a date replayed from the moves of a block of articles at once, the articles an attribute
// criterion passes chosen in the list's query, and the order reports' moves, parties and ordered
// quantities read a block of articles at once; the labels' prices and kept counts, the sales by
// warehouse's moves, the lists of one price list's articles and the default prices of the download
// in the import layout the same.
#include "articles_host_fixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class ListCosts : public ArticlesHostTest {
protected:
    void SetUp() override
    {
        ArticlesHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO stk_warehouse (rfi, kwh_id) VALUES (1, 'W1'), (2, 'W2')");
        Sql("INSERT INTO stk_pricelist (rfi, kpl_id, kpl_cur, kpl_s_dft) VALUES (1, 'Z1', 'EUR', '1'), "
            "(2, 'A2', 'EUR', '0')");
        // The one attribute criterion, which every article has.
        Sql("INSERT INTO sys_attrs (rfi, boo_type, boo_ety, boo_ent, boo_itm, boo_name, boo_rfi, boo_s_val, boo_s_crit) "
            "VALUES (1, 'P', 'a', 0, 0, 'Boxed', 0, '0', '1')");
        m_user.Get("diag=1");
    }
    // Articles 100+from .. 100+to as their creation stores them (all-digit codes right-aligned), each
    // with a price in both lists and a stock row in both warehouses, all telling the article apart.
    void Articles(int from, int to)
    {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_unit, kit_stock, kit_uc) SELECT 100 + seq, 'R', "
            "LPAD(100 + seq, 15, ' '), CONCAT('Costed ', 100 + seq), 'UN', 700 + seq, 1" + range);
        Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up, kup_s_dft) SELECT 100 + seq, 'Z1', 'EUR', "
            "1000 + seq, '1'" + range);
        Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up, kup_s_dft) SELECT 100 + seq, 'A2', 'EUR', "
            "2000 + seq, '0'" + range);
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT 100 + seq, 1, 300 + seq" + range);
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT 100 + seq, 2, 400 + seq" + range);
        Sql("INSERT INTO sys_attrs (boo_type, boo_ety, boo_ent, boo_itm, boo_name, boo_rfi, boo_s_val) SELECT 'P', 'a', "
            "100 + seq, 0, 'Boxed', 1, '1'" + range);
        // A purchase of 500+n of each into W1, with its line and its move as processing writes them.
        Sql("INSERT INTO doc_s_dhd (rfi, dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_cur, "
            "dhd_ent, dhd_ent_id) SELECT 100 + seq, 'Fs', 'F', 's', 'Ss', 100 + seq, '2026-02-01', '0', 'EUR', 1, 'P1'" +
            range);
        Sql("INSERT INTO doc_s_dit (rfi, dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, dit_qty, dit_up, "
            "dit_cur, dit_dt, dit_loc1, dit_loc2) SELECT 100 + seq, 100 + seq, 'Fs', 'P', 'PFQ000', 100 + seq, 'K', "
            "500 + seq, 1, 'EUR', '2026-02-01', 1, 0" + range);
        Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_fam, kmv_type, kmv_dt, kmv_dt_inv, kmv_doctype, kmv_ety, "
            "kmv_dit, kmv_dhd, kmv_ser, kmv_sqno, kmv_ent, kmv_qty, kmv_up, kmv_loc, kmv_chk) SELECT 'P', 100 + seq, 90, "
            "'F', '2026-02-01', '2026-02-01', 'Fs', 's', 100 + seq, 100 + seq, 'Ss', 100 + seq, 1, 500 + seq, 1, 1, '0'" +
            range);
    }
    // Orders, sales and purchase orders of articles 100+from .. 100+to as processing writes their
    // documents, lines and moves: for article 100+n, customer and supplier 100+n (all-digit codes,
    // right-aligned) each order a quantity 800+n (customer) or 900+n (supplier) of which the moves
    // carry 600+n, and the customer buys 700+n; every article lacks 5,000 more than it has.
    void Orders(int from, int to)
    {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("UPDATE stk_item SET kit_pnd_so=5000 + rfi WHERE rfi BETWEEN " + std::to_string(100 + from) + " AND " +
            std::to_string(100 + to));
        for (const char* side : {"c", "s"})
            Sql(std::string("INSERT INTO ent_") + side + "_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, "
                "15, ' '), CONCAT('" + (side[0] == 'c' ? "Cliente " : "Fornecedor ") + "', 100 + seq)" + range);
        struct Document {
            const char* side;
            int base;            // record numbers base + n
            const char* typcod;
            char move;           // its moves' type
            int ordered, moved;  // the line's quantity and its move's, each plus n
        } const documents[] = {{"c", 300, "Oc", 'P', 800, 600}, {"c", 400, "Ic", 'S', 700, 700}, {"s", 300, "Es", 'C', 900, 600}};
        for (const Document& d : documents) {
            const std::string id = std::to_string(d.base) + " + seq";
            const std::string side = d.side;
            const std::string move(1, d.move);
            Sql("INSERT INTO doc_" + side + "_dhd (rfi, dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, "
                "dhd_cur, dhd_ent, dhd_ent_id) SELECT " + id + ", '" + d.typcod + "', '" + d.typcod[0] + "', '" + side +
                "', 'S" + side + "', LPAD(" + id + ", 15, ' '), '2026-02-01', '0', 'EUR', 100 + seq, LPAD(100 + seq, 15, ' ')" +
                range);
            Sql("INSERT INTO doc_" + side + "_dit (rfi, dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, "
                "dit_qty, dit_up, dit_cur, dit_dt, dit_loc1, dit_loc2) SELECT " + id + ", " + id + ", '" + d.typcod +
                "', 'P', 'P" + move + "Q000', 100 + seq, LPAD(100 + seq, 15, ' '), " + std::to_string(d.ordered) +
                " + seq, 2, 'EUR', '2026-02-01', 1, 0" + range);
            Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_fam, kmv_type, kmv_dt, kmv_dt_inv, kmv_doctype, "
                "kmv_ety, kmv_dit, kmv_dhd, kmv_ser, kmv_sqno, kmv_ent, kmv_ent_id, kmv_qty, kmv_up, kmv_loc, kmv_chk) "
                "SELECT 'P', 100 + seq, LPAD(100 + seq, 15, ' '), 90, '" + move + "', '2026-02-01', '2026-02-01', '" +
                d.typcod + "', '" + side + "', " + id + ", " + id + ", 'S" + side + "', LPAD(" + id + ", 15, ' '), "
                "100 + seq, LPAD(100 + seq, 15, ' '), " + std::to_string(d.moved) + " + seq, 2, 1, '1'" + range);
        }
    }

    // A screen and the texts the row of article 100+n shows: "{n}" stands for that n plus the figure's base.
    struct Screen {
        const char* name;
        std::function<void()> open;                   // brings the session to the screen
        std::string draw;                             // the request that draws it again
        std::vector<std::pair<int, std::string>> shows;   // (base, text around "#")
        // When given, the form posted to draw it again instead of `draw`, for articles 101 to 100+last.
        std::function<FormFields(int last)> post = nullptr;
    };
    // A screen's statements drawn a second time (the first may set the session up).
    int Cost(const Screen& screen, int last)
    {
        screen.open();
        const auto draw = [&] { return screen.post ? m_user.Post(screen.post(last)) : m_user.Get(screen.draw); };
        draw();
        // A session saved over a minute ago is saved again by the next request: a slow machine must
        // not let the drawings above age it into the count.
        Sql("UPDATE sys_sid SET dt_modified=NOW()");
        std::string body;
        const int count = TracedStatements(m_tree, [&] { body = draw().body; });
        for (const auto& [base, around] : screen.shows) {
            std::string text = around;
            for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at))
                text.replace(at, 1, std::to_string(base + last));
            EXPECT_NE(body.find(text), std::string::npos) << screen.name << " " << text << body;
        }
        return count;
    }
    // Each screen over the rows `rows` makes of articles 101 to 103, then of 101 to 112: the same statements.
    void ExpectFlat(const std::vector<Screen>& screens, const std::function<void(int, int)>& rows)
    {
        rows(1, 3);
        std::vector<int> few;
        for (const Screen& screen : screens)
            few.push_back(Cost(screen, 3));
        rows(4, 12);
        for (size_t n = 0; n < screens.size(); ++n) {
            EXPECT_GT(few[n], 0) << screens[n].name;
            EXPECT_EQ(Cost(screens[n], 12), few[n]) << screens[n].name;
        }
    }
    // The criteria of a stock report as its form posts them.
    void Report(const char* code, const char* warehouse, bool summary, bool quantities = false)
    {
        FormFields fields{{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", code}, {"geo_sel", warehouse},
                          {"invtopts", ""},   {"attrs_1", "2"},  {"dt1", "2026-01-01"}, {"dt2", "2026-12-31"}};
        if (summary)
            fields.emplace_back("bysummary", "1");
        if (quantities)
            fields.emplace_back("byqty", "1");
        m_user.Post(fields);
    }
};

TEST_F(ListCosts, APageOfManyArticlesCostsTheStatementsOfThree)
{
    const std::vector<Screen> screens = {
        {"search with the price lists",
         [&] { m_user.Post({{"aSearch", "Search"}, {"lSearch_for", "Costed"}, {"lSearch_in", "_sAll"}}); }, "",
         {{1000, ">#.00<"}, {2000, ">#.00<"}}},
        {"picker in a document's warehouse and list", [] {}, "wArt=1&item_search=Costed&doc_loc1=1&doc_kpl=A2",
         {{2000, "\n#.00</a>"}, {300, "\n#.00000</a>"}}},
        {"picker falling back on the default list", [] {}, "wArt=1&item_search=Costed&doc_loc1=0&doc_kpl=NONE",
         {{1000, "\n#.00</a>"}, {700, "\n#.00000</a>"}}},
        {"inventory of today by warehouse",
         [&] {
             m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "231"}, {"geo_sel", "*"}, {"invtopts", ""}, {"attrs_1", "2"},
                          {"dt1", ""}, {"dt2", ""}});
         },
         "", {{300, ">#</td>"}, {400, ">#</td></tr>"}}},
        {"inventory at a date, each article's moves replayed",
         [&] {
             m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "23"}, {"geo_sel", "*"}, {"invtopts", ""}, {"attrs_1", "2"},
                          {"dt1", ""}, {"dt2", "2026-06-30"}});
         },
         "", {{500, ">#</td>"}}},
        {"listing of the articles with an attribute",
         [&] {
             m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "11"}, {"attrs_1", "1"}});
         },
         "", {{1000, ">#.00<"}, {2000, ">#.00<"}}},
        {"price list of one list's articles",
         [&] { m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "232"}, {"price_list", "A2"}, {"attrs_1", "2"}}); }, "",
         {{2000, ">#.00</td>"}}},
        {"labels list", [&] { m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "111"}, {"price_list2", "Z1"},
                                           {"bc_label", "514"}, {"attrs_1", "2"}}); },
         "", {{1000, ">#.00</td>"}, {100, "name=\"bc_num#\""}}},
        {"labels kept and drawn", [] {}, "",
         {{100, "<br>Costed #<br>"}, {100, "kit_descr\tCosted #\n"}},
         [](int last) {
             FormFields fields{{"aPrint_Labels", "1"}};
             for (int n = 1; n <= last; ++n)
                 fields.emplace_back("bc_num" + std::to_string(100 + n), "2");
             return fields;
         }},
        {"labels printed from the kept counts", [] {}, "print=1&aPrint_Labels=1", {{100, "<br>Costed #<br>"}}},
    };
    ExpectFlat(screens, [this](int from, int to) { Articles(from, to); });
}

// The free items are the articles no move nor document line uses, chosen in the list's query: a page
// of many costs the statements of one of three.
TEST_F(ListCosts, TheFreeItemsOfManyArticlesCostTheStatementsOfThree)
{
    const std::vector<Screen> screens = {
        {"free items", [&] { m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "112"}, {"attrs_1", "2"}}); },
         "", {{100, "name=\"kit_#\""}}},
    };
    ExpectFlat(screens, [this](int from, int to) {
        Articles(from, to);
        // Every fifth article keeps its purchase; the others lose its move and line.
        const std::string range = std::to_string(100 + from) + " AND " + std::to_string(100 + to);
        Sql("DELETE FROM stk_mov WHERE kmv_kit BETWEEN " + range + " AND kmv_kit % 5 <> 0");
        Sql("DELETE FROM doc_s_dit WHERE dit_itm BETWEEN " + range + " AND dit_itm % 5 <> 0");
    });
}

// An article of thousands of moves replays them all from its block's read: the lines and headers they
// name are chosen by the moves' condition, which a list of their record numbers would outgrow.
TEST_F(ListCosts, TheInventoryAtADateOfABusyArticleCostsTheStatementsOfAQuietOne)
{
    Articles(1, 1);
    // Purchases of 1 into W1, each with its document, line and move as processing writes them, with
    // record numbers of eight digits.
    const auto purchases = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO doc_s_dhd (rfi, dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_cur, "
            "dhd_ent, dhd_ent_id) SELECT 10000000 + seq, 'Fs', 'F', 's', 'Ss', LPAD(10000000 + seq, 15, ' '), '2026-03-01', "
            "'0', 'EUR', 1, 'P1'" + range);
        Sql("INSERT INTO doc_s_dit (rfi, dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, dit_qty, dit_up, "
            "dit_cur, dit_dt, dit_loc1, dit_loc2) SELECT 10000000 + seq, 10000000 + seq, 'Fs', 'P', 'PFQ000', 101, "
            "LPAD(101, 15, ' '), 1, 1, 'EUR', '2026-03-01', 1, 0" + range);
        Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_fam, kmv_type, kmv_dt, kmv_dt_inv, kmv_doctype, kmv_ety, "
            "kmv_dit, kmv_dhd, kmv_ser, kmv_sqno, kmv_ent, kmv_qty, kmv_up, kmv_loc, kmv_chk) SELECT 'P', 101, 90, 'F', "
            "'2026-03-01', '2026-03-01', 'Fs', 's', 10000000 + seq, 10000000 + seq, 'Ss', LPAD(10000000 + seq, 15, ' '), 1, "
            "1, 1, 1, '0'" + range);
    };
    const Screen inventory{"inventory at a date",
                           [&] {
                               m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "23"}, {"geo_sel", "*"},
                                            {"invtopts", ""}, {"attrs_1", "2"}, {"dt1", ""}, {"dt2", "2026-06-30"}});
                           },
                           "",
                           {}};
    purchases(1, 2);
    const int quiet = Cost(inventory, 0);
    purchases(3, 3000);
    EXPECT_EQ(Cost(inventory, 0), quiet);
    // The first purchase (501) and the 3,000 of one each, no move left out ("*").
    const BrowserAnswer page = m_user.Get("");
    EXPECT_NE(page.body.find(">3,501</td>"), std::string::npos) << page.body;
    EXPECT_EQ(page.body.find("3,501*"), std::string::npos);
}

// The order reports read a block's moves, the chosen warehouse's stock and the parties and ordered
// quantities of their lines together: each detail line still shows its own.
TEST_F(ListCosts, TheOrderReportsOfManyArticlesCostTheStatementsOfThree)
{
    const std::vector<Screen> screens = {
        {"pending sales orders", [&] { Report("33", "", false); }, "", {{100, ">Cliente #</td>"}, {800, ">#</td>"}}},
        {"pending sales orders downloaded", [&] { Report("33", "", false); }, "print=1&download=1",
         {{100, ";\"#\";\"Cliente #\";"}, {800, ";\"#\";"}}},
        {"pending purchase orders", [&] { Report("43", "", false); }, "", {{100, ">Fornecedor #</td>"}, {900, ">#</td>"}}},
        {"sales listing", [&] { Report("322", "", false); }, "", {{100, ">Cliente #</td>"}, {700, ">#</td>"}}},
        {"pending sales orders in one warehouse", [&] { Report("33", "W1", true); }, "", {{300, ">#</td>"}}},
        {"replenishment from one warehouse", [&] { Report("34", "W1", false); }, "",
         {{700, ">#</td>"}, {300, ">#</td>"}, {100, ">5,#</td>"}}},
    };
    ExpectFlat(screens, [this](int from, int to) {
        Articles(from, to);
        Orders(from, to);
    });
}

// The sales summary reads a block's moves and the names of their parties together: each article's
// rows still name their own customers (suppliers) with their own figures.
TEST_F(ListCosts, TheSalesSummaryOfManyArticlesCostsTheStatementsOfThree)
{
    const std::vector<Screen> screens = {
        {"sales by customer in quantities", [&] { Report("321", "", false, true); }, "",
         {{100, " &nbsp; Cliente #"}, {700, ">#<"}}},
        {"sales by customer downloaded", [&] { Report("321", "", false, true); }, "print=1&download=1",
         {{100, "\"Cliente #\";"}, {700, "\"#\";"}}},
        {"margins by customer", [&] { Report("51", "", false); }, "", {{100, " &nbsp; Cliente #"}}},
        {"purchases by supplier", [&] { Report("421", "", false, true); }, "", {{100, " &nbsp; Fornecedor #"}}},
        {"sales by year", [&] { Report("321", "", true, true); }, "", {{100, ">Costed #&nbsp;"}, {700, ">#<"}}},
        {"sales by warehouse", [&] { Report("3221", "*", false); }, "", {{700, ">#</td>"}, {500, ">#</td>"}}},
        {"sales by warehouse downloaded", [&] { Report("3221", "*", false); }, "print=1&download=1",
         {{100, "\"Costed # \";"}, {700, "\"#\";"}}},
    };
    ExpectFlat(screens, [this](int from, int to) {
        Articles(from, to);
        Orders(from, to);
    });
}

// The sales by warehouse shows an article without sales at its default price: the block's are read
// together, each row its own.
TEST_F(ListCosts, TheSalesByWarehouseOfManyArticlesWithoutSalesCostsTheStatementsOfThree)
{
    const std::vector<Screen> screens = {
        {"sales by warehouse", [&] { Report("3221", "*", false); }, "", {{100, ">#.00</td>"}, {500, ">#</td>"}}},
        {"sales by warehouse downloaded", [&] { Report("3221", "*", false); }, "print=1&download=1",
         {{100, "\"Costed # \";"}, {100, "\"#.00\";"}}},
    };
    ExpectFlat(screens, [this](int from, int to) {
        Articles(from, to);
        // Default prices of 100+n, in the base currency.
        Sql("UPDATE stk_prices SET kup_up=kup_kit WHERE kup_id='Z1' AND kup_kit BETWEEN " + std::to_string(100 + from) +
            " AND " + std::to_string(100 + to));
    });
}

// The list's download in the import layout shows each article's default price: the block's are read
// together, each row its own.
TEST_F(ListCosts, TheImportLayoutDownloadOfManyArticlesCostsTheStatementsOfThree)
{
    const std::vector<Screen> screens = {
        {"download in the import layout",
         [&] { m_user.Post({{"aContinue", "Go"}, {"bReport", "1"}, {"lReport", "11"}, {"attrs_1", "2"}}); },
         "print=1&download=1&expcsv=1", {{100, "\"Costed #\";"}, {100, "\"#.00\";"}}},
    };
    ExpectFlat(screens, [this](int from, int to) {
        Articles(from, to);
        // Default prices of 100+n, in the base currency.
        Sql("UPDATE stk_prices SET kup_up=kup_kit WHERE kup_id='Z1' AND kup_kit BETWEEN " + std::to_string(100 + from) +
            " AND " + std::to_string(100 + to));
    });
}

}  // namespace
