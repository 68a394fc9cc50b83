// The stock effects of document lines on the real server: stock, warehouse stock, pending quantities
// and average cost per move type, the stock moves written, shortages, refused lines, and two sales
// of one article in concurrent transactions.
#include "engine_fixture.h"
#include "test_doc.h"
#include "test_process.h"

#include "params.h"
#include "company.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {
namespace {

// Checks what a single document line does to an article's row, its warehouse rows and the table of
// stock moves. A test sets the starting figures with Holding, fills a header and a line in memory,
// and passes them through Apply or straight to UpdateStockItem. Most outcomes are then read back
// from the tables by Figures as one line of text and compared with the expected text. The tests
// share one article, A1, and Figures lists every row of the stock moves, so a table of cases that
// writes moves has to empty that table between cases.
constexpr const char* kDate = "2024-06-01";

class StockEffects : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Create(CArticleDetails());
    }
    // A1 holds `stock` at the average `cost`: `inW1` (default: all of it) in W1, nothing in W2; nothing
    // pending.
    void Holding(const std::string& stock, const std::string& cost, const std::string& inW1 = "")
    {
        // All seven pending quantities go back to 0, so what Figures shows as pending comes from
        // the case itself. The stock moves and kit_uc_dft are not touched here; a test that
        // depends on them resets them on its own.
        Sql("UPDATE stk_item SET kit_stock=" + stock + ", kit_uc=" + cost + ", kit_pnd_so=0, kit_pnd_po=0, "
            "kit_pnd_prd=0, kit_pnd_cc=0, kit_pnd_sc=0, kit_pnd_in=0, kit_pnd_out=0 WHERE rfi=" + Id(m_world.article));
        // The stock in W1 may differ from the article's total on purpose. With 15 in total and 10
        // in W1, a sale of 12 is short in the warehouse but not in the article, so each level's
        // check can be tested alone.
        Sql("UPDATE stk_wh_stt SET kwi_stock=" + (inW1.empty() ? stock : inW1) + ", kwi_pnd_cc=0, kwi_pnd_sc=0 "
            "WHERE kwi_kwh=" + Id(m_world.warehouse1) + " AND kwi_kit=" + Id(m_world.article));
        Sql("UPDATE stk_wh_stt SET kwi_stock=0 WHERE kwi_kwh=" + Id(m_world.warehouse2) +
            " AND kwi_kit=" + Id(m_world.article));
    }
    // A header of that type code with a record number, dated kDate in euros.
    std::unique_ptr<dhd_stru> Header(const char* typcod, const char* status = "000000", const char* f2 = "")
    {
        auto header = NewHeader(typcod, status);
        header->rfi = 1;
        header->dhd_dt = CMyDateTime(kDate);
        Put(header->dhd_cur, "EUR");
        Put(header->dhd_f_2, f2);
        // The second letter of the type code picks the partner: "Is" gets the supplier, and any
        // other letter, the 'a' of "1a" or "Xa" included, gets the customer.
        header->dhd_ent = static_cast<long>(typcod[1] == 's' ? m_world.supplier : m_world.customer);
        return header;
    }
    // A line of A1 from W1 (to W2 for transfers) on a document of that type code.
    dit_stru Line(const char* typcod, const char* status, const char* quantity, const char* price = "0",
                  unsigned long id = 1)
    {
        dit_stru line = NewLine(status, id);
        Put(line.dit_typcod, typcod);
        Put(line.dit_type, "P");
        Put(line.dit_kit_id, "A1");
        Put(line.dit_cur, "EUR");
        line.dit_dt = CMyDateTime(kDate);
        line.dit_itm = static_cast<long>(m_world.article);
        line.dit_loc1 = static_cast<long>(m_world.warehouse1);
        line.dit_loc2 = static_cast<long>(m_world.warehouse2);
        line.dit_qty = CDecimal(quantity);
        line.dit_up = CDecimal(price);
        return line;
    }
    // Applies a line as processing does: its stock moves when its kind moves stock, then its article.
    bool Apply(const dhd_stru& header, dit_stru& line, bool reverse, std::string& error)
    {
        TestDoc doc(static_cast<EntTypeEnum>(header.dhd_typcod[1]));
        // A capital first letter of the line's status means the line moves stock: "PSq000" goes
        // through ProcessStockMove, "pSq000" skips it. The && also stops at a refused stock move,
        // so the article is then left alone. A refusal by UpdateStockItem comes after the move was
        // written, and the caller has to take that row back.
        const bool movesStock = std::isupper(static_cast<unsigned char>(line.dit_s_stt[0]));
        return (!movesStock || doc.ProcessStockMove(header, line, reverse, error, !reverse)) &&
               doc.UpdateStockItem(line, header, reverse, error);
    }
    // "kit_stock kit_uc | W1 W2 | the pending quantities that are not 0 | each stock move's type and
    // warehouse"; pending: so po prd cc sc in out of the article, W1cc W1sc of its row in W1.
    std::string Figures()
    {
        // Builds the column list of a SELECT. The cast to DOUBLE drops trailing zeros, so 10.00000
        // reads "10", and a NULL reads as 0, which keeps the expected texts short.
        auto numbers = [](const std::vector<const char*>& columns) {
            std::string list;
            for (const char* column : columns)
                list += std::string(list.empty() ? "" : ", ") + "CAST(IFNULL(" + column + ", 0) AS DOUBLE)";
            return list;
        };
        const std::string article = " FROM stk_item WHERE rfi=" + Id(m_world.article);
        const std::string inW1 = " FROM stk_wh_stt WHERE kwi_kit=" + Id(m_world.article) + " AND kwi_kwh=";
        std::string text = One("SELECT CONCAT_WS(' ', " + numbers({"kit_stock", "kit_uc"}) + ")" + article) + " | " +
                           One("SELECT " + numbers({"kwi_stock"}) + inW1 + Id(m_world.warehouse1)) + " " +
                           One("SELECT " + numbers({"kwi_stock"}) + inW1 + Id(m_world.warehouse2)) + " |";
        const std::string pending =
            One("SELECT " + numbers({"kit_pnd_so", "kit_pnd_po", "kit_pnd_prd", "kit_pnd_cc", "kit_pnd_sc",
                                     "kit_pnd_in", "kit_pnd_out"}) + article) + "|" +
            One("SELECT " + numbers({"kwi_pnd_cc", "kwi_pnd_sc"}) + inW1 + Id(m_world.warehouse1));
        // These names pair by position with the seven article columns and the two warehouse
        // columns selected above. A column added to either query needs its name at the same place
        // here, or the values after it are shown under the wrong names.
        const char* names[] = {"so", "po", "prd", "cc", "sc", "in", "out", "W1cc", "W1sc"};
        size_t from = 0;
        for (const char* name : names) {
            // The last value has no '|' after it, so find answers npos and min turns that into the
            // end of the text. For "0|10|0" the pieces are "0", "10" and "0".
            const size_t to = std::min(pending.find('|', from), pending.size());
            const std::string value = pending.substr(from, to - from);
            if (value != "0")
                text += std::string(" ") + name + "=" + value;
            from = to + 1;
        }
        text += " |";
        // Ordering by rfi lists the moves in the order they were written, so a transfer reads "OW1
        // EW2". Any warehouse other than W1 is printed as W2.
        for (const std::string& move : RowList("SELECT CONCAT(kmv_type, IF(kmv_loc=" + Id(m_world.warehouse1) +
                                               ", 'W1', 'W2')) FROM stk_mov ORDER BY rfi"))
            text += " " + move;
        return text;
    }
    void CompanySwitch(const char* column, const char* value)
    {
        // The value is set on the company object first and the stock switches are reset after it,
        // so that the next line is judged by the new value and not by one already read.
        GetCompany()->Set(column, value);
        ResetStockSwitches();
    }
};

// One line applied within a case. The defaults describe a plain line, so a case names just what
// differs from it; designated initialisers must keep the order of the fields below.
struct Step {
    const char* typcod;
    const char* status;               // the line's dit_s_stt
    const char* quantity;
    const char* price = "0";
    bool reverse = false;
    const char* headerStatus = "000000";
    const char* f2 = "";              // dhd_f_2: "1" for an invoice whose deliveries move the goods
    const char* originType = "";      // dhd_orgdty
    bool fulfilsOrderLine = false;    // dit_po_dit set
};

TEST_F(StockEffects, StockAndCostByMoveType)
{
    struct Case {
        const char* name;
        const char* stock;
        const char* cost;
        std::vector<Step> steps;
        const char* expected;    // as Figures
        const char* defaultPurchasePrice = "0";   // kit_uc_dft
    };
    // The average is weighted by quantity: (20 x 9 + 10 x 12) / 30 = 10. Reversing takes the same
    // value out again, (30 x 10 - 10 x 12) / 20 = 9, and its stock move disappears as well.
    const Step receipt{"1a", "PAQ000", "10", "12"};
    // An order leaves stock and cost alone and adds 10 to po, though it does write a move. The
    // reception of 4 against it lowers po to 6, and because it comes in at 5 the average stays (10
    // x 5 + 4 x 5) / 14 = 5.
    const Step order{"Os", "PCQ000", "10", "4"};
    // The small 'p' keeps this line from writing a stock move: the 4 units wait in out and the
    // stock stays at 10. The delivery that follows takes them from the stock and brings out back
    // to 0.
    const Step postponedInvoice{.typcod = "Ic", .status = "pSq000", .quantity = "4", .price = "20", .f2 = "1"};
    // Goods on consignment leave the stock at once and are counted in cc, for the article and for
    // its row in W1. The invoice that comes from the consignment clears both figures and must not
    // lower the stock again: it stays at 7, although a sale move is written.
    const Step consignment{"Nc", "PQq000", "3", "20"};
    // Three cases show the limits of averaging. A receipt of 5 at 7 into -3 at 9 takes the cost 7,
    // where plain weighting would give (-27 + 35) / 2 = 4. A product of cost 8 entering 10 units
    // at 0 sets the cost to 8, not 16 / 12. One unit at 1.5 into 30000 at 1 would give about
    // 1.0000167, too small a change to be stored.
    const Case cases[] = {
        {"receipt 10 at 12 into stock 20 at 9", "20", "9", {receipt}, "30 10 | 30 0 | | AW1"},
        {"the same receipt reversed", "20", "9", {receipt, {"1a", "PAQ000", "10", "12", true}}, "20 9 | 20 0 | |"},
        {"receipt 5 at 7 into stock -3 at 9", "-3", "9", {{"1a", "PAQ000", "5", "7"}}, "2 7 | 2 0 | | AW1"},
        {"supplier order of 10 into stock 10 at 5", "10", "5", {order}, "10 5 | 10 0 | po=10 | CW1"},
        {"then a reception of 4 against its line", "10", "5",
         {order, {.typcod = "Ts", .status = "PFQ000", .quantity = "4", .price = "5", .fulfilsOrderLine = true}},
         "14 5 | 14 0 | po=6 | CW1 FW1"},
        {"transfer of 5 from W1 to W2", "10", "5", {{"Xa", "POq000", "5"}}, "10 5 | 5 5 | | OW1 EW2"},
        {"the transfer reversed", "10", "5", {{"Xa", "POq000", "5"}, {"Xa", "POq000", "5", "0", true}},
         "10 5 | 10 0 | |"},
        {"invoice with postponed shipment of 4", "10", "5", {postponedInvoice}, "10 5 | 10 0 | out=4 |"},
        {"then its delivery", "10", "5",
         {postponedInvoice, {.typcod = "Tc", .status = "PSq000", .quantity = "4", .price = "20", .headerStatus = "000010"}},
         "6 5 | 6 0 | | SW1"},
        {"consignment of 3 to a customer", "10", "5", {consignment}, "7 5 | 7 0 | cc=3 W1cc=3 | QW1"},
        {"then invoiced: the goods left with the consignment", "10", "5",
         {consignment, {.typcod = "Ic", .status = "PSq000", .quantity = "3", .price = "20", .originType = "Nc"}},
         "7 5 | 7 0 | | QW1 SW1"},
        {"production close: 2 made, 3 consumed", "10", "5", {{"5a", "PGq000", "2"}, {"5a", "PNq000", "3"}},
         "9 5 | 9 0 | prd=-2 | GW1 NW1"},
        {"sale of 4 at cost and quantity keeps the average", "10", "5", {{"Ic", "PSQ000", "4", "20"}},
         "6 5 | 6 0 | | SW1"},
        {"a product costed from the article is not averaged", "10", "0", {{"5a", "PGQ000", "2"}},
         "12 8 | 12 0 | prd=-2 | GW1", "8"},
        {"a change below the fourth decimal keeps the cost", "30000", "1", {{"1a", "PAQ000", "1", "1.5"}},
         "30001 1 | 30001 0 | | AW1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM stk_mov");
        Holding(c.stock, c.cost);
        // Holding does not reset this price, so it is written for each case; otherwise the 8 of
        // one case would carry over into the next.
        Sql(std::string("UPDATE stk_item SET kit_uc_dft=") + c.defaultPurchasePrice);
        unsigned long id = 0;
        for (const Step& step : c.steps) {
            auto header = Header(step.typcod, step.headerStatus, step.f2);
            Put(header->dhd_orgdty, step.originType);
            // A reversal takes the id of the line applied before it, so that it undoes that very
            // line; every other step gets a new id, as a separate line.
            dit_stru line = Line(step.typcod, step.status, step.quantity, step.price, step.reverse ? id : ++id);
            line.dit_po_dit = step.fulfilsOrderLine ? 77 : 0;
            std::string error;
            EXPECT_TRUE(Apply(*header, line, step.reverse, error)) << error << Errors();
            EXPECT_EQ(error, "");
        }
        EXPECT_EQ(Figures(), c.expected);
    }
    EXPECT_EQ(One("SELECT kit_s_ood FROM stk_item WHERE rfi=" + Id(m_world.article)), "1");   // to be recalculated
    EXPECT_EQ(Errors(), "");
}

TEST_F(StockEffects, PurchaseRecordsTheLastTermsAtTheSupplier)
{
    Holding("10", "5");
    Sql("UPDATE stk_item SET kit_bc2='F1-A1' WHERE rfi=" + Id(m_world.article));
    // 100 less 10% less the header's 5%, plus 2 of charges per unit: 87.5 a unit
    auto header = Header("Is");
    // The header's discount applies to what the line's own discount leaves: 100 - 10% = 90, then
    // 90 - 5% = 85.5, and the 2 of charges make 87.5.
    header->dhd_dsc = CDecimal(5);
    dit_stru line = Line("Is", "PFQ000", "10", "100");
    line.dit_dsc1 = CDecimal(10);
    line.dit_dsc5 = CDecimal(2);
    std::string error;
    ASSERT_TRUE(Apply(*header, line, false, error)) << error << Errors();
    // The new average uses the net price, (10 x 5 + 10 x 87.5) / 20 = 46.25, while the article's
    // last purchase terms keep the price before discounts, 100, beside its discount of 10.
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', CAST(kit_stock AS DOUBLE), CAST(kit_uc AS DOUBLE), CAST(kit_i_up AS DOUBLE), "
                  "CAST(kit_i_dsc1 AS DOUBLE), kit_i_supp) FROM stk_item WHERE rfi=" + Id(m_world.article)),
              "20 46.25 100 10 " + Id(m_world.supplier));
    // This is the first purchase from the supplier, so the lowest, highest and last net prices are
    // all the same 87.5. The article's code at the supplier is the kit_bc2 set above.
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', det_ety, det_ent, det_kit_id, det_unit, CAST(det_up AS DOUBLE), "
                  "CAST(det_upnet AS DOUBLE), CAST(det_upmin AS DOUBLE), CAST(det_upmax AS DOUBLE), "
                  "CAST(det_uplast AS DOUBLE)) FROM stk_det WHERE det_kit=" + Id(m_world.article)),
              "s " + Id(m_world.supplier) + " F1-A1 UN 100 87.5 87.5 87.5 87.5");
    EXPECT_EQ(One("SELECT CAST(kmv_uc AS DOUBLE) FROM stk_mov"), "0");   // a purchase carries no cost of its own
}

TEST_F(StockEffects, RefusedLinesChangeNothing)
{
    Holding("10", "5");
    // The start date lies between the early line, 2024-04-30, and kDate, so one line falls before
    // it and the others after. The reset lets the engine read the new parameter.
    CParams::Save("usr_stock_date", "2024-05-01");
    ResetEngineState();
    struct Case {
        const char* name;
        dit_stru line;
        bool accepted;
        const char* message;     // in the error text or the error list
    };
    dit_stru unknown = Line("Ic", "PSq000", "1");
    unknown.dit_itm = 999999;
    Put(unknown.dit_kit_id, "ZZ");
    dit_stru early = Line("1a", "PAQ000", "3", "1");
    early.dit_dt = CMyDateTime("2024-04-30");
    dit_stru noRate = Line("1a", "PAQ000", "3", "1");
    Put(noRate.dit_cur, "GBP");
    // The line before the start date is the odd one: it is accepted, yet changes nothing. Its
    // empty message is found in any text, so for that case the figures are the real check.
    const Case cases[] = {
        {"quantity 0", Line("Ic", "PSq000", "0"), false, "0.00000: Invalid quantity"},
        {"quantity below 0", Line("Ic", "PSq000", "-2"), false, "-2.00000: Invalid quantity"},
        {"an unknown article", unknown, false, "Error updating stock item: ZZ"},
        {"before the stock start date", early, true, ""},
        {"a currency without rates", noRate, false, "GBP"},
    };
    auto header = Header("1a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearErrors();
        dit_stru line = c.line;
        std::string error;
        TestDoc doc(etArticle);
        // UpdateStockItem is called without Apply, so no stock move is written first and the list
        // of moves stays empty even for a refused line.
        EXPECT_EQ(doc.UpdateStockItem(line, *header, false, error), c.accepted);
        EXPECT_NE((error + Errors()).find(c.message), std::string::npos) << error << Errors();
        EXPECT_EQ(Figures(), "10 5 | 10 0 | |");
    }

    // A row that cannot be stored (a line without a warehouse) fails the line; what was written before
    // it waits for the owner's rollback.
    dit_stru noWarehouse = Line("1a", "PAQ000", "3", "1");
    noWarehouse.dit_loc1 = 0;
    std::string failure;
    TestDoc doc(etArticle);
    ASSERT_TRUE(m_db->BeginWork());
    EXPECT_FALSE(doc.UpdateStockItem(noWarehouse, *header, false, failure));
    ASSERT_TRUE(m_db->RollbackWork());
    EXPECT_EQ(failure, "Failed to save Warehouse item");
    EXPECT_EQ(Figures(), "10 5 | 10 0 | |");

    // The warehouse level keeps the stock start date on its own too.
    CStockItem items;
    ASSERT_TRUE(items.RowLoad(m_world.article));
    auto article = std::make_unique<kit_stru>();
    items.GetData(*article);
    // It starts as true so that the false expected below can only come from the call, which has to
    // clear it when the line falls before the start date.
    bool changed = true;
    std::string error;
    EXPECT_TRUE(UpdateStockAndCost(*article, early, *header, 0, "", CDecimal(0), '\0', false, &changed, error));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(article->kit_stock == CDecimal(10));
    EXPECT_EQ(Figures(), "10 5 | 10 0 | |");
}

TEST_F(StockEffects, ShortagesAreRefusedUnlessAllowed)
{
    struct Case {
        const char* name;
        const char* stock;       // kit_stock
        const char* inW1;
        const char* negativeStock;   // cmp_s_neg_stock
        const char* typcod;
        const char* status;
        const char* quantity;
        const char* message;     // "" accepted
        const char* expected;    // as Figures
    };
    // The number in a message is what would be left: 10 - 12 = -2 in the warehouse, 3 - 5 = -2 in
    // the article. With the switch on, both levels may go below 0, to -2 and 1 - 5 = -4. The last
    // case empties W1 exactly, and reaching 0 is no shortage.
    const Case cases[] = {
        {"sale beyond the warehouse", "15", "10", "0", "Ic", "PSq000", "12",
         "Short Warehouse stock for Article: A1 (-2 UN)", "15 5 | 10 0 | |"},
        {"sale beyond the article", "3", "10", "0", "Ic", "PSq000", "5", "Short item stock: A1 (-2 UN)",
         "3 5 | 10 0 | |"},
        {"both allowed by the company", "3", "1", "1", "Ic", "PSq000", "5", "", "-2 5 | -4 0 | | SW1"},
        {"release beyond the warehouse", "15", "10", "0", "2a", "PMq000", "11",
         "Short Warehouse stock for Article: A1 (-1 UN)", "15 5 | 10 0 | |"},
        {"transfer beyond the warehouse", "15", "10", "0", "Xa", "POq000", "11",
         "Short Warehouse stock for Article: A1 (-1 UN)", "15 5 | 10 0 | |"},
        {"sale within the stock", "15", "10", "0", "Ic", "PSq000", "10", "", "5 5 | 0 0 | | SW1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM stk_mov");
        // Set for every case, because the case that allows negative stock would otherwise leave
        // the switch on for those after it.
        CompanySwitch("cmp_s_neg_stock", c.negativeStock);
        Holding(c.stock, "5", c.inW1);
        auto header = Header(c.typcod);
        dit_stru line = Line(c.typcod, c.status, c.quantity);
        std::string error;
        const bool accepted = Apply(*header, line, false, error);
        EXPECT_EQ(accepted, *c.message == '\0') << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        if (!accepted)
            Sql("DELETE FROM stk_mov");   // the owner's rollback would take the move back
        EXPECT_EQ(Figures(), c.expected);
    }
}

TEST_F(StockEffects, AnOrderAboveTheStockNeedsOrdersBeyondStock)
{
    Holding("15", "5");
    Sql("UPDATE stk_item SET kit_pnd_so=NULL WHERE rfi=" + Id(m_world.article));   // stored without the figure
    // The refusing value comes first and must leave kit_pnd_so as it was. Had it added its 16 all
    // the same, the figure at the end would be 32.
    for (const char* allowed : {"0", "1"}) {
        SCOPED_TRACE(allowed);
        CompanySwitch("cmp_s_neg_orders", allowed);
        auto header = Header("Oc");
        dit_stru line = Line("Oc", "PPq000", "20");
        // Only the open part counts, 20 - 4 = 16, which is one more than the stock of 15. The
        // message names the stock there is, 15, not the missing unit.
        line.dit_s_qty = CDecimal(4);   // 16 still open
        std::string error;
        TestDoc doc(etCustomer);
        EXPECT_EQ(doc.UpdateStockItem(line, *header, false, error), *allowed == '1') << error;
        EXPECT_EQ(error, *allowed == '1' ? "" : "Short item stock: A1 (15 UN)");
    }
    // The NULL stored before counts as 0: adding 16 to it in plain SQL would leave NULL.
    EXPECT_EQ(One("SELECT CAST(kit_pnd_so AS DOUBLE) FROM stk_item WHERE rfi=" + Id(m_world.article)), "16");
}

// The consistency check cannot be switched off again in a process: the sales run in a program of
// their own.
TEST_F(StockEffects, ShortagesPassWhileTheConsistencyCheckRuns)
{
    // The sale of 5 takes the article from 3 to -2 and W1 from 2 to -3; both would be shortages in
    // an ordinary run with negative stock switched off.
    Holding("3", "5", "2");
    Environment environment;
    InheritTestServer(environment);
    InheritSanitizerOptions(environment);
    ProcessOutput run = RunProcess({std::string(KELM_TEST_PROGRAMS) + "/consistency_sale",
                                    {m_testDb.Name(), Id(m_world.article), Id(m_world.warehouse1), "5"},
                                    environment});
    ASSERT_TRUE(run.started) << run.err;
    EXPECT_EQ(run.out, "ok\n") << run.err;
    EXPECT_EQ(Figures(), "-2 5 | -3 0 | |");
    EXPECT_NE(One("SELECT kit_s_ood FROM stk_item WHERE rfi=" + Id(m_world.article)), "1");   // checked now
}

// Two saves sell one unit each from a stock of 10, in transactions that overlap: the second began
// (and read) before the first committed. Both sales count.
TEST_F(StockEffects, ConcurrentSalesBothCount)
{
    Holding("10", "5");
    CMyDB second;
    TestDoc first(etCustomer), other(etCustomer);
    // The second document does its stock work through its own connection. With both on one
    // connection there would be a single transaction and nothing to overlap.
    other.StockCache() = CStockCache(&second);
    auto header = Header("Ic");
    std::string error;

    ASSERT_TRUE(second.ExecuteDirect("START TRANSACTION"));
    // In MariaDB's default isolation the first read fixes what this transaction sees, so it goes
    // on reading 10 after the other sale is committed. A save that wrote back 10 - 1 from that
    // reading would end at 9 and lose a sale.
    ASSERT_TRUE(second.Open("SELECT kit_stock FROM stk_item WHERE rfi=%lu", m_world.article));   // its snapshot
    ASSERT_TRUE(second.Fetch());
    EXPECT_STREQ(second.GetColValue(1), "10.00000");
    second.Close();

    ASSERT_TRUE(m_db->BeginWork());
    dit_stru sale = Line("Ic", "PSq000", "1");
    ASSERT_TRUE(first.UpdateStockItem(sale, *header, false, error)) << error << Errors();
    // The first sale has to be committed before the second one writes: the test runs in one
    // thread, and a write to a row that is still locked would wait for a commit that could not
    // come.
    ASSERT_TRUE(m_db->CommitWork());

    sale = Line("Ic", "PSq000", "1", "0", 2);
    ASSERT_TRUE(other.UpdateStockItem(sale, *header, false, error)) << error << Errors();
    // Figures reads through the fixture's connection, so the second sale has to be committed
    // before the final count.
    ASSERT_TRUE(second.ExecuteDirect("COMMIT"));

    EXPECT_EQ(Figures(), "8 5 | 8 0 | |");
}

}  // namespace
}  // namespace engine_test
