// Prices and costs set by documents over the engine's test world: the suggested price of purchase and
// stock lines, the cost a line carries, the limits of sale lines, and the supplier terms purchases
// leave.
#include "engine_fixture.h"
#include "test_doc.h"

#include "docmessages.h"
#include "params.h"
#include "numfmt.h"
#include "company.h"

#include <memory>
#include <string>

namespace engine_test {
namespace {

// Runs the price functions for document lines over tables of cases and compares short texts of the
// outcome. A case first writes its costs or limits to article A1 by SQL, then reads the article
// back through A1() and hands it over with a header and a line built in memory. The header and the
// line under test are not stored; stored lines serve as the origins a return can name. The last
// test leaves such lines aside and follows the supplier terms row in stk_det through direct and
// cached updates.
class DocPrices : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Create(CArticleDetails());
    }
    // A1 as stored now.
    std::unique_ptr<kit_stru> A1()
    {
        // Loads the row anew on each call, so a change made by ArticleCosts just before is seen.
        // EXPECT_TRUE is used because gtest's ASSERT macros do not compile in a function that
        // returns a value.
        CStockItem items;
        EXPECT_TRUE(items.RowLoad(m_world.article)) << Errors();
        auto article = std::make_unique<kit_stru>();
        items.GetData(*article);
        return article;
    }
    // `values` is a list of SQL assignments for A1's row. Columns it does not name keep what an
    // earlier case wrote, so a case has to name each column its result depends on.
    void ArticleCosts(const char* values)
    {
        Sql(std::string("UPDATE stk_item SET ") + values + " WHERE rfi=" + Id(m_world.article));
    }
    // The second letter of `typcod` picks the party: Is gives the supplier, Rc and Ic the
    // customer. The row number 1 is set by hand, since the header is not stored.
    std::unique_ptr<dhd_stru> Header(const char* typcod)
    {
        auto header = NewHeader(typcod);
        header->rfi = 1;
        header->dhd_ent = static_cast<long>(typcod[1] == 's' ? m_world.supplier : m_world.customer);
        return header;
    }
    // The line starts with dit_s_taxinc at 1, so a result showing 0 proves that the function under
    // test changed it.
    dit_stru Line(const char* status, const char* currency = "EUR")
    {
        dit_stru line = NewLine(status, 1);
        Put(line.dit_type, "P");
        Put(line.dit_kit_id, "A1");
        Put(line.dit_cur, currency);
        Put(line.dit_s_taxinc, "1");
        line.dit_dt = CMyDateTime("2024-06-01");
        line.dit_itm = static_cast<long>(m_world.article);
        line.dit_qty = CDecimal(1);
        return line;
    }
    // A line of the article on a stored document line table of the side, with that cost.
    unsigned long OriginLine(char side, long document, const char* cost)
    {
        // The line alone is inserted. `document` just fills dit_dhd, so 40 needs no header row.
        return InsertId(std::string("INSERT INTO doc_") + side + "_dit (dit_dhd, dit_type, dit_itm, dit_uc) VALUES (" +
                        std::to_string(document) + ", 'P', " + Id(m_world.article) + ", " + cost + ")");
    }
    // Gives up to five decimals without trailing zeros, as the expected texts show: 6.5, 8.1 and
    // 6.001.
    static std::string Num(const CDecimal& value) { return fmtnum_Decimals(0, 5, 0, value); }
};

// Each case is priced twice, once by the overload that takes the header and once by the one that
// is handed the supplier's terms, and both have to give the same expected text.
TEST_F(DocPrices, SuggestedPriceOfPurchaseAndStockLines)
{
    // The last purchase terms, the same for each case: 10 less 5 and 2 percent. A line in USD is
    // expected to show 20, the 10 converted, with the discounts as they are.
    Sql("UPDATE stk_item SET kit_i_up=10, kit_i_dsc1=5, kit_i_dsc2=2 WHERE rfi=" + Id(m_world.article));
    struct Case {
        const char* name;
        const char* status;
        const char* defaultPrice;   // kit_uc_dft
        bool supplierTerms;         // F1 sells A1 at 6.5 less 1, 2 and 3 percent
        const char* ignoreLastPrice;   // usr_ignVendorPrice
        const char* currency;
        const char* expected;       // dit_up, the three discounts, dit_s_taxinc
    };
    // The rows show the order of choice for a purchase: the default price 7 wins over the
    // supplier's 6.5, the supplier's terms win over the last price, and usr_ignVendorPrice
    // switches off the last price but not the supplier's terms.
    const Case cases[] = {
        {"receipt at the average cost", "PAQ000", "0", false, "0", "EUR", "6 0 0 0 1"},
        {"receipt at the default purchase price", "PAQ000", "7", false, "0", "EUR", "7 0 0 0 0"},
        {"purchase at the default price, terms or not", "PFQ000", "7", true, "0", "EUR", "7 0 0 0 0"},
        {"purchase at the supplier's terms", "PFQ000", "0", true, "0", "EUR", "6.5 1 2 3 0"},
        {"order at the supplier's terms", "PCQ000", "0", true, "1", "EUR", "6.5 1 2 3 0"},
        {"purchase at the last price, in the line's currency", "PFQ000", "0", false, "0", "USD", "20 5 2 0 0"},
        {"the last price ignored", "PFQ000", "0", false, "1", "USD", "0 0 0 0 1"},
        {"a sale is not suggested", "PSq000", "7", true, "0", "EUR", "0 0 0 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Terms inserted for an earlier case would otherwise be found by the next one.
        Sql("DELETE FROM stk_det");
        if (c.supplierTerms)
            Sql("INSERT INTO stk_det (det_kit, det_ety, det_ent, det_up, det_dsc1, det_dsc2, det_dsc3) VALUES (" +
                Id(m_world.article) + ", 's', " + Id(m_world.supplier) + ", 6.5, 1, 2, 3)");
        ArticleCosts((std::string("kit_uc_dft=") + c.defaultPrice).c_str());
        CParams::Save("usr_ignVendorPrice", c.ignoreLastPrice);
        const auto shown = [](const dit_stru& line) {
            return Num(line.dit_up) + " " + Num(line.dit_dsc1) + " " + Num(line.dit_dsc2) + " " + Num(line.dit_dsc3) +
                   " " + line.dit_s_taxinc;
        };
        dit_stru line = Line(c.status, c.currency);
        SetSuggestedCostPrice(line, *Header("Is"), *A1());
        EXPECT_EQ(shown(line), c.expected);
        // The same with the terms a list read for it, or none found.
        CArticleDetails table;
        // Passed on only when a row was found; a null pointer tells the second overload that there
        // are no terms.
        det_stru terms{};
        const bool found = table.RowLoad(("det_kit=" + Id(m_world.article) + " AND det_ety='s' AND det_ent=" +
                                          Id(m_world.supplier)).c_str());
        if (found)
            table.GetData(terms);
        dit_stru given = Line(c.status, c.currency);
        SetSuggestedCostPrice(given, *A1(), found ? &terms : nullptr);
        EXPECT_EQ(shown(given), c.expected) << "terms given";
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(DocPrices, CostCarriedByALine)
{
    // Both lines belong to document 40 and carry the same article at different costs, so the two
    // results show whether dit_org was followed: 3.25 when it names the second line, 4.5 when it
    // is 0.
    const unsigned long invoiceLine = OriginLine('c', 40, "4.5");
    const unsigned long otherLine = OriginLine('c', 40, "3.25");
    struct Case {
        const char* name;
        const char* status;
        const char* costs;          // the article's, as SQL assignments
        const char* lineCost;
        long origin;                // dhd_org
        unsigned long originLine;   // dit_org
        const char* expected;       // answer, dit_uc, dit_up, dit_org (or the error text)
    };
    const std::string invoiceLineText = std::to_string(invoiceLine);
    const std::string otherLineText = std::to_string(otherLine);
    // Worked values: the last terms give 10 less 10 percent, 9, less 10 percent again, 8.1. A
    // produced article is priced from the document, 100 over a quantity of 4, which is 25. Null
    // marks the two returns whose expected text needs a row number known only at run time.
    const Case cases[] = {
        {"a purchase brings its own price", "PFQ000", "kit_uc=6", "3", 0, 0, "ok 0 10 0"},
        {"a sale at the average cost", "PSq000", "kit_uc=6", "0", 0, 0, "ok 6 10 0"},
        {"a cost that agrees at the price decimals stays", "PSq000", "kit_uc=6", "6.001", 0, 0, "ok 6.001 10 0"},
        {"no average: the default purchase price", "PSq000", "kit_uc=0, kit_uc_dft=7", "0", 0, 0, "ok 7 10 0"},
        {"nor that: the last terms, net", "PSq000", "kit_uc=0, kit_uc_dft=0, kit_i_up=10, kit_i_dsc1=10, kit_i_dsc2=10",
         "0", 0, 0, "ok 8.1 10 0"},
        {"consumption keeps the cost it has", "PNq000", "kit_uc=6", "4", 0, 0, "ok 4 10 0"},
        {"a return takes its invoice line's cost", "PDQ000", "kit_uc=6", "0", 40, 0, nullptr},
        {"a return naming its origin line", "PDQ000", "kit_uc=6", "0", 40, otherLine, nullptr},
        {"a return without an origin: the average", "PDQ000", "kit_uc=6", "0", 0, 0, "ok 6 10 0"},
        {"a return whose origin line is missing", "PDQ000", "kit_uc=6", "0", 41, 0,
         "refused Item not in the related document: A1"},
        {"a produced article priced by the document", "PGQ000", "kit_uc=6", "0", 0, 0, "ok 0 25 0"},
        {"a line that moves no stock still carries the cost", "P0q000", "kit_uc=6", "0", 0, 0, "ok 6 10 0"},
        {"a status without a move type", "P", "kit_uc=6", "0", 0, 0, "refused "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleCosts(c.costs);
        auto header = Header("Rc");
        header->dhd_org = c.origin;
        header->dhd_tot = CDecimal(100);
        dit_stru line = Line(c.status);
        line.dit_up = CDecimal(10);
        line.dit_qty = CDecimal(std::string(c.status) == "PGQ000" ? 4 : 1);
        line.dit_uc = CDecimal(c.lineCost);
        line.dit_org = static_cast<long>(c.originLine);
        std::string error;
        const bool ok = SetDocItemPrices(line, *header, *A1(), error);
        const std::string got = ok ? "ok " + Num(line.dit_uc) + " " + Num(line.dit_up) + " " + std::to_string(line.dit_org)
                                   : "refused " + error;
        // A return that came without an origin line is expected to leave with dit_org set to the
        // line that was found; one that named its line keeps it.
        if (c.expected)
            EXPECT_EQ(got, c.expected);
        else if (c.originLine == 0)
            EXPECT_EQ(got, "ok 4.5 10 " + invoiceLineText);
        else
            EXPECT_EQ(got, "ok 3.25 10 " + otherLineText);
    }
}

TEST_F(DocPrices, LimitsOfSaleAndReturnLines)
{
    const unsigned long invoiceLine = OriginLine('c', 40, "4.5");
    struct Case {
        const char* name;
        const char* status;
        const char* limits;         // the article's, as SQL assignments
        const char* marginControl;  // cmp_s_min_margin
        const char* quantity;
        const char* price;
        int discount;               // each of the three line discounts
        const char* cost;
        long origin;                // dhd_org
        unsigned long originLine;   // dit_org
        const char* expected;       // answer and text
    };
    const char* none = "kit_o_qtmin=0, kit_dsc2=0, kit_mrgmin=0";
    // The margin is taken on the net price: 10 sold at a cost of 9 leaves 1, or 10 percent, below
    // 15. In the first row 10 less 5 percent three times is 8.57, which leaves about 41.7 percent
    // over a cost of 5. Prices at or below 0 are a case of their own: for -5 the same formula, (-5
    // - 9) / -5, would give 280 percent and pass, so the expected text shows -5.00 and a refusal.
    const Case cases[] = {
        {"within every limit", "PSq000", "kit_o_qtmin=2, kit_dsc2=25, kit_mrgmin=15", "1", "5", "10", 5, "5", 0, 0,
         "ok "},
        {"below the minimum quantity", "PSq000", "kit_o_qtmin=3, kit_dsc2=0, kit_mrgmin=0", "1", "2", "10", 0, "5", 0, 0,
         "refused Minimum quantity for A1 is 3. Invalid input: 2"},
        {"27.1% against a maximum of 25", "PSq000", "kit_o_qtmin=0, kit_dsc2=25, kit_mrgmin=0", "1", "1", "10", 10, "5",
         0, 0, "refused Maximum discount for A1 is 25%. Invalid input: 27.10%"},
        {"a margin of 10 against 15 warns", "PSq000", "kit_o_qtmin=0, kit_dsc2=0, kit_mrgmin=15", "2", "1", "10", 0, "9",
         0, 0, "ok A1 - Price too low (10.00 - 15.00%)"},
        {"or refuses", "PSq000", "kit_o_qtmin=0, kit_dsc2=0, kit_mrgmin=15", "1", "1", "10", 0, "9", 0, 0,
         "refused A1 - Price too low (10.00 - 15.00%)"},
        {"or passes", "PSq000", "kit_o_qtmin=0, kit_dsc2=0, kit_mrgmin=15", "0", "1", "10", 0, "9", 0, 0, "ok "},
        {"a net price of 0 is below any minimum", "PSq000", "kit_o_qtmin=0, kit_dsc2=0, kit_mrgmin=15", "1", "1", "0", 0,
         "0", 0, 0, "refused A1 - Price too low (0.00 - 15.00%)"},
        {"and so is one below 0", "PSq000", "kit_o_qtmin=0, kit_dsc2=0, kit_mrgmin=15", "1", "1", "-5", 0, "9", 0, 0,
         "refused A1 - Price too low (-5.00 - 15.00%)"},
        {"the last failing check's text is kept", "PSq000", "kit_o_qtmin=3, kit_dsc2=0, kit_mrgmin=15", "2", "2", "10",
         0, "9", 0, 0, "refused A1 - Price too low (10.00 - 15.00%)"},
        {"a return naming no origin line", "PDQ000", none, "1", "1", "10", 0, "5", 40, 0,
         "refused Item not in the related document: A1"},
        {"a return naming a missing origin line", "PDQ000", none, "1", "1", "10", 0, "5", 40, invoiceLine + 100,
         "refused Item not in the related document: A1"},
        {"a return naming its origin line", "PDQ000", none, "1", "1", "10", 0, "5", 40, invoiceLine, "ok "},
        {"a receipt is not checked", "PAQ000", "kit_o_qtmin=3, kit_dsc2=0, kit_mrgmin=15", "1", "1", "0", 0, "9", 0, 0,
         "ok "},
        {"a line that moves no stock passes", "P0q000", none, "1", "1", "10", 0, "5", 0, 0, "ok "},
        {"a status without a move type", "P", none, "1", "1", "10", 0, "5", 0, 0, "refused "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleCosts(c.limits);
        // 1 refuses a margin that is too low, 2 accepts it with a warning and 0 accepts it without
        // a text. In the row that fails twice, the quantity of 2 against 3 still refuses under 2,
        // while the text is the later one about the margin.
        GetCompany()->Set("cmp_s_min_margin", c.marginControl);
        auto header = Header("Ic");
        header->dhd_org = c.origin;
        dit_stru line = Line(c.status);
        line.dit_qty = CDecimal(c.quantity);
        line.dit_up = CDecimal(c.price);
        // The three discounts compound: 10 percent each leaves 0.9 x 0.9 x 0.9 = 0.729 of the
        // price, hence the 27.10% in the text rather than 30.
        line.dit_dsc1 = line.dit_dsc2 = line.dit_dsc3 = CDecimal(c.discount);
        line.dit_uc = CDecimal(c.cost);
        // Unlike in SetDocItemPrices, a return must name its origin line itself here: 0 and a row
        // number that does not exist, invoiceLine + 100, give the same refusal.
        line.dit_org = static_cast<long>(c.originLine);
        std::string text;
        const bool ok = CheckItemPrices(line, *header, *A1(), text);
        EXPECT_EQ((ok ? "ok " : "refused ") + text, c.expected);
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(DocPrices, SupplierTermsWidenWithEachPurchase)
{
    const unsigned long a1 = m_world.article, f1 = m_world.supplier;
    // Reads the stored row, so changes still held by a CStockCache do not show.
    auto terms = [&] {
        return One("SELECT CONCAT_WS(' ', det_kit_id, det_unit, CAST(det_up AS DOUBLE), CAST(det_dsc1 AS DOUBLE), "
                   "CAST(det_upnet AS DOUBLE), CAST(det_upmin AS DOUBLE), CAST(det_upmax AS DOUBLE), "
                   "CAST(det_uplast AS DOUBLE)) FROM stk_det WHERE det_ety='s' AND det_ent=" + Id(f1) + " AND det_kit=" +
                   Id(a1));
    };
    // The net cost 10 is passed in next to the price 11 and its discount of 5. It is stored as
    // given: 11 less 5 percent would be 10.45.
    ASSERT_TRUE(UpdateSupplierPrice(f1, "F1-A1", a1, 'F', "UN", CDecimal(10), CDecimal(11), CDecimal(5), CDecimal(0),
                                    CDecimal(0)));
    EXPECT_EQ(terms(), "F1-A1 UN 11 5 10 10 10 10");   // the first purchase: lowest and highest alike
    ASSERT_TRUE(UpdateSupplierPrice(f1, "F1-A1", a1, 'C', "UN", CDecimal(12), CDecimal(12), CDecimal(0), CDecimal(0),
                                    CDecimal(0)));
    EXPECT_EQ(terms(), "F1-A1 UN 12 0 12 10 12 10");   // an order is no purchase: det_uplast stays

    // Lines of one document fold into the kept row, in line order, and it is written once.
    CStockCache cache;
    cache.Begin();
    // The two costs are folded in one after the other: 8 lowers the minimum from 10, 11 stays
    // under the maximum of 12, and as the later one it becomes the current and the last price.
    for (int cost : {8, 11}) {
        ASSERT_TRUE(UpdateSupplierPrice(f1, "F1-A1", a1, 'F', "UN", CDecimal(cost), CDecimal(cost), CDecimal(0),
                                        CDecimal(0), CDecimal(0), &cache));
    }
    EXPECT_EQ(terms(), "F1-A1 UN 12 0 12 10 12 10");   // nothing written yet
    std::string error;
    ASSERT_TRUE(cache.Save(error)) << error;
    EXPECT_EQ(terms(), "F1-A1 UN 11 0 11 8 12 11");
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_det"), "1");
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace engine_test
