// stk_mov, stk_warehouse and stk_wh_stt: movements built from document lines, the extra indexes,
// the warehouses' rules and the company's stock switches.

#include "stock_fixture.h"

#include "stockmoves.h"

#include "cgi_output.h"
#include "company.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"

#include "test_app.h"
#include "test_process.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace stock_test {
namespace {

// N is deduced from the array, so the copy is cut to the member's size and is terminated even when
// the text is too long. A pointer would not match the parameter.
template <size_t N>
void Put(char (&member)[N], const char* text)
{
    std::snprintf(member, N, "%s", text);
}

// Fixture for movements. SetUp fills one document line and its head, a test changes the members it
// cares about, Build turns both into a saved movement, and Stored reads the columns back by SQL.
class StockMoves : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // The table must exist before a movement can be saved. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(m_moves.CheckSQLTable()) << Errors();
        // An article line of a customer invoice: 10 units at 123 in the base currency.
        Put(m_line.dit_typcod, "Ic");
        // The movement is expected with kmv_dit_type P and kmv_type S, the first two characters of
        // this text.
        Put(m_line.dit_s_stt, "PS0000");
        Put(m_line.dit_kit_id, "A1");
        Put(m_line.dit_descr, "Hammer");
        Put(m_line.dit_cur, "EUR");
        Put(m_line.dit_s_taxinc, "0");
        // The ids of line, article, family, location, head and customer all differ, so a column
        // filled from the wrong member shows in the comparison.
        m_line.rfi = 77;
        m_line.dit_itm = 5;
        m_line.dit_fam = 6;
        m_line.dit_qty = CDecimal(10);
        m_line.dit_up = CDecimal(123);
        // Price and tax are chosen to give a round net value: 123 / 1.23 = 100.
        m_line.dit_tax = CDecimal(23);
        m_line.dit_loc1 = 3;
        m_line.dit_dt.SetDate(2024, 5, 17);
        m_head.rfi = 88;
        Put(m_head.dhd_ser, "FT");
        Put(m_head.dhd_sqno, "12");
        Put(m_head.dhd_ent_id, "C1");
        Put(m_head.dhd_ref, "PO 55");
        Put(m_head.dhd_s_custom, "0");
        Put(m_head.dhd_s_stt, "000000");
        m_head.dhd_ent = 9;
        m_head.dhd_pri = 2;
    }

    // A new movement built from the line and the head, saved; answers its row id (0 on failure).
    unsigned long Build(std::string* message = nullptr)
    {
        // The steps stop at the first failure, so a row that SetMovData refuses does not reach
        // RowSave. The optional message is passed on to SetMovData.
        if (!m_moves.RowAdd() || !m_moves.SetMovData(m_line, m_head, message) || !m_moves.RowSave())
            return 0;
        return m_moves.GetCurrentRFI();
    }
    // Asks the database rather than m_moves, so the comparison sees what was really stored; the
    // columns come back joined by "|".
    std::string Stored(unsigned long id, const char* columns)
    {
        return One(std::string("SELECT ") + columns + " FROM stk_mov WHERE rfi=" + std::to_string(id));
    }

    CStockMove m_moves;
    // Zeroed for each test, so members that SetUp does not name are empty and changes made by one
    // test do not reach the next.
    dit_stru m_line{};
    dhd_stru m_head{};
};

TEST_F(StockMoves, MovementTakesTheLineAndTheHead)
{
    const unsigned long id = Build();
    ASSERT_NE(id, 0u) << Errors();
    EXPECT_EQ(Stored(id, "kmv_dit_type, kmv_type, kmv_kit, kmv_fam, kmv_kit_id, kmv_kit_descr, kmv_qty, kmv_up"),
              "P|S|5|6|A1|Hammer|10.00000|123.00000");
    // Both date columns take the line's date, and the last letter of "Ic" comes back as kmv_ety.
    EXPECT_EQ(Stored(id, "kmv_dt, kmv_dt_inv, kmv_pri, kmv_dit, kmv_loc, kmv_doctype, kmv_ety"),
              "2024-05-17|2024-05-17|2|77|3|Ic|c");
    // The document number is stored adjusted to a width of 15, so the expected text is built with
    // the same function.
    EXPECT_EQ(Stored(id, "kmv_ser, kmv_sqno, kmv_dhd, kmv_ent, kmv_ent_id, kmv_ref"), std::string("FT|") + AdjustedCode("12", 15) + "|88|9|C1|PO 55");
}

// The order moves 10 - 4 = 6 units, while the invoice moves all 10 despite the same fulfilled
// quantity. With tax included the price is 123 / 1.23 = 100. Costing 2 adds the charge of 5 to the
// unit price as it is, not divided over the 10 units, which gives 105; costing 0 and 1 leave it
// out.
TEST_F(StockMoves, QuantityAndNetUnitPrice)
{
    struct Case {
        const char* typeCode;
        const char* taxIncluded;
        const char* costing;
        double fulfilled;
        double charges;
        const char* quantity;
        const char* price;
    };
    const Case cases[] = {
        {"Oc", "0", "0", 4, 0, "6.00000", "123.00000"},    // an order moves what is left to deliver
        {"Ic", "0", "0", 4, 0, "10.00000", "123.00000"},
        {"Ic", "2", "0", 0, 5, "10.00000", "100.00000"},   // the tax taken out of the price
        {"Ic", "2", "2", 0, 5, "10.00000", "105.00000"},   // and the charges added by the costing
        {"Ic", "0", "1", 0, 5, "10.00000", "123.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typeCode) + " taxinc " + c.taxIncluded + " costing " + c.costing);
        // Line and head keep their values from one pass to the next, so each case sets every
        // member that varies.
        Put(m_line.dit_typcod, c.typeCode);
        Put(m_line.dit_s_taxinc, c.taxIncluded);
        Put(m_head.dhd_s_custom, c.costing);
        m_line.dit_s_qty = CDecimal(c.fulfilled);
        m_line.dit_dsc5 = CDecimal(c.charges);
        const unsigned long id = Build();
        ASSERT_NE(id, 0u) << Errors();
        EXPECT_EQ(Stored(id, "kmv_qty, kmv_up"), std::string(c.quantity) + "|" + c.price);
    }
}

TEST_F(StockMoves, RewrittenMovementKeepsItsSeriesNumberAndPriority)
{
    const unsigned long id = Build();
    ASSERT_NE(id, 0u) << Errors();
    // Series, number, priority and quantity all change before the rewrite. Just the quantity may
    // reach the stored row: it goes from 10 to 4, while FT, 12 and priority 2 from the first save
    // remain.
    Put(m_head.dhd_ser, "NC");
    Put(m_head.dhd_sqno, "99");
    m_head.dhd_pri = 0;
    m_line.dit_qty = CDecimal(4);
    // An existing row has to be loaded and opened for modification before SetMovData may rewrite
    // it; RowAdd would start a new movement instead.
    ASSERT_TRUE(m_moves.RowLoad(id) && m_moves.RowModifyLoaded());
    ASSERT_TRUE(m_moves.SetMovData(m_line, m_head));
    ASSERT_TRUE(m_moves.RowSave()) << Errors();
    EXPECT_EQ(Stored(id, "kmv_ser, kmv_sqno, kmv_pri, kmv_qty"), std::string("FT|") + AdjustedCode("12", 15) + "|2|4.00000");
}

TEST_F(StockMoves, RewrittenArticleMovementWithoutArticleIsRefused)
{
    const unsigned long id = Build();
    ASSERT_NE(id, 0u) << Errors();
    m_line.dit_itm = 0;
    ASSERT_TRUE(m_moves.RowLoad(id) && m_moves.RowModifyLoaded());
    EXPECT_FALSE(m_moves.SetMovData(m_line, m_head));
    // The message names the movement by its row id, which the loaded row supplies.
    EXPECT_NE(Errors().find("invalid Article in stk_mov#" + std::to_string(id)), std::string::npos) << Errors();
    EXPECT_EQ(m_moves.GetInt("kmv_kit"), 5);   // nothing written into the row

    // A missing family only asks for the consistency check.
    ClearErrors();
    // Set to false first, so that the true found below can only come from this call.
    VarSetBool("famNeedsChecking", false);
    // The row is still open after the refusal, so the corrected line can be tried without loading
    // it again.
    m_line.dit_itm = 5;
    m_line.dit_fam = 0;
    EXPECT_TRUE(m_moves.SetMovData(m_line, m_head));
    EXPECT_TRUE(VarGetBool("famNeedsChecking"));
}

TEST_F(StockMoves, PriceThatCannotBeConvertedWritesNothing)
{
    Put(m_line.dit_cur, "USD");   // no rate
    ASSERT_TRUE(m_moves.RowAdd());
    std::string message = "Line 1: ";
    EXPECT_FALSE(m_moves.SetMovData(m_line, m_head, &message));
    EXPECT_EQ(message, std::string("Line 1: ") + qvString2(nullptr, "_eCurrency_check_failed") + ". ");
    // The code is still empty, so the refusal came before the line's article was copied into the
    // row.
    EXPECT_STREQ(m_moves.GetStr("kmv_kit_id"), "");
    EXPECT_FALSE(m_moves.SetMovData(m_line, m_head));   // no message text: only the answer
}

// An Sc line gets mark 2 when it has an origin line and its head comes from an Nc document; with
// origin 0 the mark is empty. An Nc line gets 1 from a head status beginning with 1. The last case
// has both conditions but is an Oc line and stays unmarked, so the document kind decides first.
TEST_F(StockMoves, CheckMarkByDocumentKind)
{
    struct Case {
        const char* typeCode;
        const char* originType;
        long origin;
        const char* headStatus;
        const char* mark;
    };
    const Case cases[] = {
        {"Sc", "Nc", 4, "000000", "2"},
        {"Sc", "Nc", 0, "000000", ""},
        {"Ic", "Oc", 4, "000000", ""},
        {"Nc", "", 0, "100000", "1"},
        {"Tc", "", 0, "000000", ""},
        {"Oc", "Nc", 4, "100000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCode);
        Put(m_line.dit_typcod, c.typeCode);
        Put(m_head.dhd_orgdty, c.originType);
        Put(m_head.dhd_s_stt, c.headStatus);
        m_line.dit_org = c.origin;
        const unsigned long id = Build();
        ASSERT_NE(id, 0u) << Errors();
        EXPECT_EQ(Stored(id, "kmv_chk"), c.mark);
    }
}

TEST_F(StockMoves, TableHasItsThreeNamedIndexes)
{
    // The statistics view has one row for each column of an index, hence DISTINCT. Other indexes
    // of the table are left out by the name list and do not disturb the test.
    const std::vector<std::string> indexes = RowList(
        "SELECT DISTINCT index_name FROM information_schema.statistics WHERE table_schema=DATABASE() AND "
        "table_name='stk_mov' AND index_name IN ('ix_stk_mov_kmv_ent', 'ix_stk_mov_kmv_fam', 'ix_stk_mov_kmv_dt_inv') "
        "ORDER BY index_name");
    EXPECT_EQ(indexes, (std::vector<std::string>{"ix_stk_mov_kmv_dt_inv", "ix_stk_mov_kmv_ent", "ix_stk_mov_kmv_fam"}));
    // Ordered by position in the index, because the order of the columns decides which searches
    // the index can serve.
    EXPECT_EQ(RowList("SELECT column_name FROM information_schema.statistics WHERE table_schema=DATABASE() AND "
                   "index_name='ix_stk_mov_kmv_dt_inv' ORDER BY seq_in_index"),
              (std::vector<std::string>{"kmv_dit_type", "kmv_kit", "kmv_dt_inv"}));
    EXPECT_EQ(Count("information_schema.columns WHERE table_schema=DATABASE() AND table_name='stk_mov' AND "
                    "column_name='dt_modified'"),
              "0");
    // The upgrade finds every declared index there and makes none.
    const std::string indexed = "information_schema.statistics WHERE table_schema=DATABASE() AND table_name='stk_mov'";
    // This counts index columns, not indexes, so a further index of any width would raise the
    // figure.
    const std::string before = Count(indexed);
    EXPECT_TRUE(m_moves.AddMissingIndexes()) << Errors();
    EXPECT_EQ(Count(indexed), before);
}

// ---- Warehouses ------------------------------------------------------------------------------------------

class Warehouses : public StockTest {
protected:
    // Uses EXPECT because the framework's fatal checks cannot stand in a function that returns a
    // value. A failure is still reported, but the caller goes on with whatever id is current.
    unsigned long AddWarehouse(const char* code, const char* street = "", const char* city = "", const char* zip = "")
    {
        EXPECT_TRUE(m_warehouses.RowAdd());
        m_warehouses.Set("kwh_id", code);
        m_warehouses.Set("kwh_1", street);
        m_warehouses.Set("kwh_2", city);
        m_warehouses.Set("kwh_3", zip);
        EXPECT_TRUE(m_warehouses.RowSave()) << Errors();
        return m_warehouses.GetCurrentRFI();
    }

    CWarehouseFile m_warehouses;
};

TEST_F(Warehouses, DefaultWarehouseIsTheFirstByRowId)
{
    // Asked before the table is created and again while it is empty: both give 0, and neither
    // lists an error.
    EXPECT_EQ(GetDefaultWarehouse(), 0u);   // no table yet
    ASSERT_TRUE(m_warehouses.CheckSQLTable()) << Errors();
    EXPECT_EQ(GetDefaultWarehouse(), 0u);
    EXPECT_EQ(Errors(), "");
    // ZZ is saved before AA, so the first by row id is not the first by code and the two orders
    // cannot be confused.
    const unsigned long first = AddWarehouse("ZZ");
    AddWarehouse("AA");
    EXPECT_EQ(GetDefaultWarehouse(), first);
}

TEST_F(Warehouses, WarehouseHoldingStockCannotBeDeleted)
{
    ASSERT_TRUE(m_warehouses.CheckSQLTable()) << Errors();
    const unsigned long id = AddWarehouse("W1");
    CWarehouseItem stock;
    ASSERT_TRUE(stock.CheckSQLTable()) << Errors();

    // A stock row needs both its article and its warehouse.
    ASSERT_TRUE(stock.RowAdd());
    // With just the warehouse set the save is refused. The row stays open, and adding the article
    // is enough for the next attempt.
    stock.Set("kwi_kwh", id);
    EXPECT_FALSE(stock.RowSave());
    EXPECT_NE(Errors().find(std::string("no enough data in ") + qvString2(nullptr, "_sWarehousing")), std::string::npos);
    stock.Set("kwi_kit", 5L);
    ASSERT_TRUE(stock.RowSave()) << Errors();

    // RowCanDelete judges the loaded row, so the warehouse is loaded first. It is not loaded again
    // after the DELETE, yet the answer changes, so the stock is looked up at each call.
    ASSERT_TRUE(m_warehouses.RowLoad(id));
    EXPECT_FALSE(m_warehouses.RowCanDelete());
    Sql("DELETE FROM stk_wh_stt");
    EXPECT_TRUE(m_warehouses.RowCanDelete());
}

// An empty line is drawn as one &nbsp;, and a break stands only between two filled neighbours:
// without a city the cell is "Main St&nbsp;4000". The text itself is escaped, so "&" becomes
// "&amp;".
TEST_F(Warehouses, ListShowsTheAddressLinesInOneCell)
{
    ASSERT_TRUE(m_warehouses.CheckSQLTable()) << Errors();
    struct Case {
        const char* street;
        const char* city;
        const char* zip;
        const char* cell;
    };
    const Case cases[] = {
        {"Main St", "Porto", "4000", "Main St<br />Porto<br />4000"},
        {"", "Porto", "4000", "&nbsp;Porto<br />4000"},
        {"Main St", "", "4000", "Main St&nbsp;4000"},
        {"A & B", "", "", "A &amp; B&nbsp;&nbsp;"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const std::string code = "W" + std::to_string(++number);
        const unsigned long id = AddWarehouse(code.c_str(), c.street, c.city, c.zip);
        ASSERT_TRUE(m_warehouses.RowLoad(id));
        // The joined cell belongs to this mode; in modeView, at the end of the pass, the same
        // column answers false.
        m_warehouses.SetMode(modeChoose);
        std::string out;
        // Drawing writes to the page output, which is sent to this string for the comparison.
        cgiOutputToString(&out);
        EXPECT_TRUE(m_warehouses.OnListRowDrawFieldData(m_warehouses.GetCol("kwh_1")));
        // The second address line answers false and adds nothing, since the first cell already
        // holds its text.
        EXPECT_FALSE(m_warehouses.OnListRowDrawFieldData(m_warehouses.GetCol("kwh_2")));
        // Must come before the pass ends, because the output would otherwise still point to a
        // string that no longer exists.
        cgiOutputToString(nullptr);
        EXPECT_EQ(out, c.cell);
        m_warehouses.SetMode(modeView);
        EXPECT_FALSE(m_warehouses.OnListRowDrawFieldData(m_warehouses.GetCol("kwh_1")));
    }
}

// The members get different texts, so two that changed places on the way to the database or back
// would be noticed.
TEST_F(Warehouses, RecordsKeepTheirOwnMemberOrder)
{
    ASSERT_TRUE(m_warehouses.CheckSQLTable()) << Errors();
    kwh_stru record{};
    Put(record.kwh_id, "W1");
    Put(record.kwh_1, "Main St");
    Put(record.kwh_phone, "555");
    Put(record.kwh_obs, "Notes");
    ASSERT_TRUE(m_warehouses.RowAdd());
    ASSERT_TRUE(m_warehouses.SetData(record));
    ASSERT_TRUE(m_warehouses.RowSave()) << Errors();
    ASSERT_TRUE(m_warehouses.RowLoad(m_warehouses.GetCurrentRFI()));
    kwh_stru loaded;
    m_warehouses.GetData(loaded);
    EXPECT_STREQ(loaded.kwh_1, "Main St");
    EXPECT_STREQ(loaded.kwh_phone, "555");
    EXPECT_STREQ(loaded.kwh_obs, "Notes");
    // The test gives no creation time; the saved row comes back with one.
    EXPECT_FALSE(loaded.dt_created.IsEmpty());
}

// ---- Company switches --------------------------------------------------------------------------------------

TEST(StockSwitches, AnswersAreReadOnceAndCanBeForgotten)
{
    CTestApp app;
    SetApp(&app);
    // The answers are kept for the whole process, so any left by an earlier test must go before
    // the first question.
    ResetStockSwitches();
    GetCompany()->Set("cmp_s_neg_stock", "1");
    GetCompany()->Set("cmp_s_neg_orders", "0");
    // Both run-out answers follow cmp_s_neg_stock. NoStockNoOrders is the reverse of
    // cmp_s_neg_orders, so "0" gives true.
    EXPECT_TRUE(GlobalRunoutAllowed());
    EXPECT_TRUE(WarehouseRunoutAllowed());
    EXPECT_TRUE(NoStockNoOrders());

    // A change of the company settings is not seen by the same process ...
    GetCompany()->Set("cmp_s_neg_stock", "0");
    GetCompany()->Set("cmp_s_neg_orders", "1");
    EXPECT_TRUE(GlobalRunoutAllowed());
    EXPECT_TRUE(WarehouseRunoutAllowed());
    EXPECT_TRUE(NoStockNoOrders());
    // ... until the answers are forgotten.
    ResetStockSwitches();
    EXPECT_FALSE(GlobalRunoutAllowed());
    EXPECT_FALSE(WarehouseRunoutAllowed());
    EXPECT_FALSE(NoStockNoOrders());
    // Forgotten once more, so that answers taken from this company do not reach a later test.
    ResetStockSwitches();
    SetApp(nullptr);
}

// The consistency check cannot be switched off again in a process: it runs in a program of its own.
std::string RunSwitchesProgram(const char* negativeStock, const char* negativeOrders)
{
    ProcessOutput run = RunProcess({std::string(KELM_TEST_PROGRAMS) + "/stock_switches",
                                    {negativeStock, negativeOrders}, CurrentEnvironment()});
    // A program that did not start gives a text that no expected output matches, so the failure
    // shows in the caller's comparison.
    return run.started ? run.out : "<spawn>";
}

TEST(StockSwitches, ConsistencyCheckOverridesTheCompanySettings)
{
    // Each line: global, warehouse, no-stock-no-orders; before and while the check runs.
    EXPECT_EQ(RunSwitchesProgram("1", "1"), "before 1 1 0\nchecking 1 1 0\n");
    // With both settings 0 the check turns all three answers round: stock may run out and orders
    // are no longer held back. With both 1, above, the answers already have those values and stay
    // the same.
    EXPECT_EQ(RunSwitchesProgram("0", "0"), "before 0 0 1\nchecking 1 1 0\n");
}

}  // namespace
}  // namespace stock_test
