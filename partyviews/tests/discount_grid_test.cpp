// The discount grid of the customers' and suppliers' modules through the host program: the hint and
// import form of an empty grid, the import, the grid's rows and cells, editing with its rights.
#include "parties_host_fixture.h"

#include <string>

namespace {

class DiscountGrid : public PartiesHostTest {
protected:
    BrowserAnswer Grid(CgiBrowser& browser) { return browser.Get("sapp=dsc_cat&home=1"); }
    BrowserAnswer Grid() { return Grid(m_user); }
    BrowserAnswer Import(const std::string& content)
    {
        return m_user.PostMultipart({{"sFile", content, "grid.csv", "text/csv"}, {"aImport_Discounts", "Import"}});
    }
    std::string Cells() { return Rows("SELECT dsc_dgr, dsc_dct, dsc_dsc, dsc_ety FROM dsc_c_dsc ORDER BY dsc_dgr, dsc_dct"); }
    // Groups G1 (rfi 1) and G2 (rfi 2) of the customers, categories K1 (customers), K2 (customers,
    // a title with markup) and S1 (suppliers only), a cell G1 x K1 of 10 per cent.
    void SeedGrid()
    {
        Sql("INSERT INTO dsc_c_dgr (rfi, dgr_id, dgr_title, dgr_s_off) VALUES (1, 'G1', 'One', '0'), (2, 'G2', 'Two', '0')");
        Sql("INSERT INTO dsc_cat (rfi, dct_id, dct_title, dct_s_c, dct_s_s, dct_s_off) VALUES "
            "(1, 'K1', 'Kat one', '1', '0', '0'), (2, 'K2', '<b>bold</b>', '1', '0', '0'), "
            "(3, 'S1', 'Supplier kat', '0', '1', '0')");
        Sql("INSERT INTO dsc_c_dsc (dsc_ety, dsc_dgr, dsc_dct, dsc_dsc) VALUES ('c', 1, 1, 10)");
    }
};

TEST_F(DiscountGrid, AnEmptyGridShowsTheHintAndTheImportForm)
{
    const BrowserAnswer page = Grid();
    EXPECT_TRUE(Has(page, "Add_Discount_Groups_in_Customers_and_Categories_in_Articles") ||
                Has(page, "Add Discount Groups")) << page.body;
    EXPECT_TRUE(Has(page, "name=\"sFile\"")) << page.body;
    EXPECT_TRUE(Has(page, "aImport_Discounts")) << page.body;
    // Without the module's add right the import stores nothing.
    Sql("UPDATE sys_priv SET p_c_a='0' WHERE rfi=1");
    Import("Group;Category;Title;Discount\nG1;K1;Title;10\n");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM dsc_c_dgr"), "0");
}

TEST_F(DiscountGrid, TheImportCreatesGroupsCategoriesAndCellsOnce)
{
    Sql("INSERT INTO dsc_cat (rfi, dct_id, dct_title, dct_s_c, dct_s_off) VALUES (7, 'K1', 'Stored', '1', '0')");
    Grid();
    const BrowserAnswer run = Import("Group;Category;Title;Discount\nG1;K1;Other title;10\nG2;K1;x;5\nG1;K2;Kat two;7\n");
    EXPECT_TRUE(Has(run, "Successfully read")) << run.body;
    EXPECT_EQ(Rows("SELECT dgr_id, dgr_title, dgr_s_off FROM dsc_c_dgr ORDER BY dgr_id"), "G1|G1|0;G2|G2|0");
    // An existing category keeps its title; a new one is available to customers.
    EXPECT_EQ(Rows("SELECT dct_id, dct_title, dct_s_c, dct_s_off FROM dsc_cat ORDER BY dct_id"),
              "K1|Stored|1|0;K2|Kat two|1|0");
    const std::string cells = Rows("SELECT g.dgr_id, c.dct_id, d.dsc_dsc, d.dsc_ety FROM dsc_c_dsc d JOIN dsc_c_dgr g "
                                   "ON g.rfi = d.dsc_dgr JOIN dsc_cat c ON c.rfi = d.dsc_dct ORDER BY 1, 2");
    EXPECT_EQ(cells, "G1|K1|10.000|c;G1|K2|7.000|c;G2|K1|5.000|c");
    // The same post again finds its action done: nothing is imported twice.
    Sql("DELETE FROM dsc_c_dsc");
    m_user.Repost();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM dsc_c_dsc"), "0");
}

TEST_F(DiscountGrid, RefusedRowsStoreNothing)
{
    struct Case {
        const char* row;
    } cases[] = {{"G1;K1;three fields"}, {";K1;title;5"}, {"G1;;title;5"}};
    for (const Case& c : cases) {
        Grid();
        Import(std::string("Group;Category;Title;Discount\n") + c.row + "\n");
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM dsc_c_dsc"), "0") << c.row;
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM dsc_cat"), "0") << c.row;
    }
}

TEST_F(DiscountGrid, RowsAreTheKindsCategoriesAndTextsAreEscaped)
{
    SeedGrid();
    const BrowserAnswer customers = Grid();
    EXPECT_TRUE(Has(customers, "id=\"DscGrid\"")) << customers.body;
    EXPECT_TRUE(Has(customers, "K1 - Kat one")) << customers.body;
    EXPECT_TRUE(Has(customers, "K2 - &lt;b&gt;bold&lt;/b&gt;")) << customers.body;
    EXPECT_FALSE(Has(customers, "S1 - ")) << customers.body;
    EXPECT_TRUE(Has(customers, "10")) << customers.body;
    // The worksheet: a header of the group ids, then a line per category with its cells.
    const BrowserAnswer sheet = m_user.Get("print=1&download=1&expcsv=0");
    EXPECT_NE(sheet.body.find("\"G1\";\"G2\";"), std::string::npos) << sheet.body;
    EXPECT_NE(sheet.body.find("\"K1\";\"Kat one\";\"10"), std::string::npos) << sheet.body;
    EXPECT_NE(sheet.body.find("\"K2\";\"<b>bold</b>\";\"\";\"\";"), std::string::npos) << sheet.body;

    // The suppliers have no groups: their screen shows the hint, not the customers' categories.
    m_user.Get("area=V&home=1");
    const BrowserAnswer suppliers = Grid();
    EXPECT_FALSE(Has(suppliers, "id=\"DscGrid\"")) << suppliers.body;
    Sql("INSERT INTO dsc_s_dgr (rfi, dgr_id, dgr_s_off) VALUES (1, 'SG', '0')");
    const BrowserAnswer grid = Grid();
    EXPECT_TRUE(Has(grid, "S1 - Supplier kat")) << grid.body;
    EXPECT_FALSE(Has(grid, "K1 - ")) << grid.body;
}

TEST_F(DiscountGrid, EditingStoresChangedCellsAndZeroDeletes)
{
    SeedGrid();
    EXPECT_TRUE(Has(Grid(), "dct:mode=202"));
    const BrowserAnswer editing = m_user.Get("dct:mode=202");
    // Fields: category i, group j -> i + 10000 * j. K1 x G1 is 0, K1 x G2 is 0, K2 x G1 is 0,
    // K2 x G2 gets 12.
    ASSERT_TRUE(Has(editing, "name=\"dsc_dsc_10001\"")) << editing.body;
    m_user.Post({{"aSave", "Save"}, {"dsc_dsc_0", "0"}, {"dsc_dsc_10000", "0"}, {"dsc_dsc_1", ""},
                 {"dsc_dsc_10001", "12"}});
    EXPECT_EQ(Cells(), "2|2|12.000|c");
    // A text that is no number is refused and changes nothing; the other cells are still stored.
    m_user.Get("dct:mode=202");
    m_user.Post({{"aSave", "Save"}, {"dsc_dsc_10001", "abc"}, {"dsc_dsc_0", "3"}});
    EXPECT_EQ(Cells(), "1|1|3.000|c;2|2|12.000|c");
}

TEST_F(DiscountGrid, WithoutTheModifyRightNoCellChanges)
{
    SeedGrid();
    Sql("UPDATE sys_priv SET p_c_e='0' WHERE rfi=1");
    const BrowserAnswer page = Grid();
    EXPECT_FALSE(Has(page, "dct:mode=202")) << page.body;
    m_user.Get("dct:mode=202");
    m_user.Post({{"aSave", "Save"}, {"dsc_dsc_0", "0"}, {"dsc_dsc_10001", "12"}});
    EXPECT_EQ(Cells(), "1|1|10.000|c");
}

}  // namespace
