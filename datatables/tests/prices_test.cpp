// Prices, price lists and article options on a real database: the price proposed for an article
// (tax added or removed, kits from their composition), the user's own list, currency conversion,
// the default-list marks and storing a price.

#include "prices.h"

#include "pricing_fixture.h"

#include "articles.h"
#include "dochead.h"
#include "docitems.h"
#include "company.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how prices, price lists and article options behave against a real database. Rows are put
// in either by raw SQL through the helpers, which store the marks exactly as given, or through the
// table objects, whose saving rules are then the thing under test. The pricing calls read those
// rows, and the outcome is compared as formatted text or by querying the tables again. The user's
// own list reaches the code through the "uprices" variable, which the base fixture empties around
// each test, so without it the default-marked row decides.
class Prices : public pricing_test::PricingTest {
protected:
    // The base set-up has to run first, as it provides the database and the EUR base currency.
    // Errors are cleared last so that a later Errors() check speaks of the test body only.
    void SetUp() override
    {
        PricingTest::SetUp();
        Create(CItemPriceList());
        Create(CItemPrice());
        Create(CStockItem());
        ClearErrors();
    }
    // Inserts past RowSave, so no default mark is moved and two lists could both be marked. The
    // returned row number, not the code, is what "uprices" takes.
    unsigned long List(const char* code, const char* isDefault, const char* currency = "EUR", const char* taxIncluded = "0")
    {
        return InsertId(std::string("INSERT INTO stk_pricelist (kpl_id, kpl_title, kpl_cur, kpl_s_taxinc, kpl_s_dft) "
                                    "VALUES ('") +
                        code + "', 'List " + code + "', '" + currency + "', '" + taxIncluded + "', '" + isDefault + "')");
    }
    // The price goes into the SQL unquoted, so it must be the text of a number. The article needs
    // no stk_item row: several tests simply use 5 and 6.
    void Price(unsigned long article, const char* list, const char* price, const char* isDefault,
               const char* currency = "EUR", const char* taxIncluded = "0")
    {
        Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up, kup_s_taxinc, kup_s_dft) VALUES (" +
            std::to_string(article) + ", '" + list + "', '" + currency + "', " + price + ", '" + taxIncluded + "', '" +
            isDefault + "')");
    }
    // An article row (kit_s_hdn "2" makes it a kit) with a tax rate of 23 %.
    unsigned long Article(const char* code, const char* kind = "0")
    {
        // The rate stored here is what GetDefaultPrice2 works with through the loaded item;
        // GetDefaultPrice is handed its rate by the caller.
        return InsertId(std::string("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_tax, kit_s_hdn) VALUES ('R', '") +
                        code + "', 'Article', 23, '" + kind + "')");
    }
};

TEST_F(Prices, TheProposedPriceAddsOrRemovesTaxWithoutRounding)
{
    const unsigned long article = Article("A1");
    struct Case {
        const char* stored;
        // States whether the stored price already contains tax, while withTax is what the caller
        // asks for. The amount changes only where the two disagree.
        const char* taxIncluded;
        bool withTax;
        const char* fromDefault;   // GetDefaultPrice
        const char* fromTables;    // GetDefaultPrice2
    };
    // With 23 % tax, 12.30 including tax gives 12.30 / 1.23 = 10.000 without it, and 12.30
    // excluding tax gives 12.30 * 1.23 = 15.129 with it. The third decimal shows that nothing was
    // rounded to cents, which would give 15.130.
    const Case cases[] = {
        {"12.30", "1", false, "10.000", "10.000"},
        {"12.30", "1", true, "12.300", "12.300"},
        {"12.30", "0", false, "12.300", "12.300"},
        {"12.30", "0", true, "15.129", "15.129"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.taxIncluded) + (c.withTax ? " with tax" : " without tax"));
        // Removes the previous case's row, so that one default price exists for the article at a
        // time.
        Sql("DELETE FROM stk_prices");
        Price(article, "PV", c.stored, "1", "EUR", c.taxIncluded);
        EXPECT_STREQ(GetDefaultPrice(article, CDecimal(23), c.withTax).ToString(3), c.fromDefault);
        CItemPrice prices;
        CStockItem item;
        // The item must be loaded before the call because its kind and tax rate come from this
        // row; the price table is passed in without a loaded row.
        ASSERT_TRUE(item.RowLoad(article)) << Errors();
        EXPECT_STREQ(GetDefaultPrice2(c.withTax, prices, item).ToString(3), c.fromTables);
    }
    // Without any price row an ordinary article has no price.
    Sql("DELETE FROM stk_prices");
    EXPECT_TRUE(GetDefaultPrice(article, CDecimal(23), true).IsZero());
    EXPECT_EQ(Errors(), "");
}

TEST_F(Prices, AKitIsPricedFromItsCompositionDocuments)
{
    // The composition of a kit is kept as a document of the article family, so the doc_a_ header
    // and line tables must exist before a kit can be priced.
    Create(CDocHead(nullptr, etArticle));
    Create(CDocItems(nullptr, etArticle));
    const unsigned long kit = Article("KIT", "2");
    const std::string id = std::to_string(kit);
    // The header belongs to the kit through dhd_ent, which holds the kit's row number.
    const unsigned long head = InsertId("INSERT INTO doc_a_dhd (dhd_typcod, dhd_ent, dhd_s_stt, dhd_s_tmp) VALUES ('6a', " +
                                        id + ", '', '0')");
    // Quantity times unit cost, summed over the lines: 2 * 1.50 + 1 * 4.00 = 7.00.
    Sql("INSERT INTO doc_a_dit (dit_dhd, dit_qty, dit_uc) VALUES (" + std::to_string(head) + ", 2, 1.50), (" +
        std::to_string(head) + ", 1, 4.00)");
    // A cancelled, temporary composition counts for neither.
    const unsigned long cancelled = InsertId(
        "INSERT INTO doc_a_dhd (dhd_typcod, dhd_ent, dhd_s_stt, dhd_s_tmp) VALUES ('6a', " + id + ", 'n00000', '1')");
    // The cost of 100 is large enough to be noticed: adding this line would turn 7.00 into 107.00.
    Sql("INSERT INTO doc_a_dit (dit_dhd, dit_qty, dit_uc) VALUES (" + std::to_string(cancelled) + ", 1, 100)");
    ClearErrors();

    // For a kit this function returns the composition's sum whatever the tax flag says.
    // GetDefaultPrice2 below does add tax when asked: 7.00 * 1.23 = 8.61.
    EXPECT_STREQ(GetDefaultPrice(kit, CDecimal(23), false).ToString(2), "7.00");
    EXPECT_STREQ(GetDefaultPrice(kit, CDecimal(23), true).ToString(2), "7.00");
    CItemPrice prices;
    CStockItem item;
    ASSERT_TRUE(item.RowLoad(kit)) << Errors();
    EXPECT_STREQ(GetDefaultPrice2(false, prices, item).ToString(2), "7.00");
    EXPECT_STREQ(GetDefaultPrice2(true, prices, item).ToString(2), "8.61");
    EXPECT_EQ(Errors(), "");
}

TEST_F(Prices, AUserBoundToAListGetsThatListsPrice)
{
    List("A", "1");
    // The row number is kept because the user is bound to a list by number, while price rows name
    // their list by code.
    const unsigned long own = List("B", "0");
    Price(5, "A", "10", "1");
    Price(5, "B", "8", "0");

    CItemPrice prices;
    // With "uprices" empty and no code given, the row marked as default is taken, here A.
    ASSERT_TRUE(prices.LoadPrice(5, nullptr));
    EXPECT_STREQ(prices.GetStr("kup_id"), "A");

    VarSetN("uprices", static_cast<long>(own));
    ASSERT_TRUE(prices.LoadPrice(5, nullptr));
    EXPECT_STREQ(prices.GetStr("kup_id"), "B");
    EXPECT_STREQ(prices.GetUnitPrice("kup_up").ToString(2), "8.00");
    // A code given by the caller wins over the user's own list, so A is read although the user is
    // bound to B.
    ASSERT_TRUE(prices.LoadPrice(5, "A"));
    EXPECT_STREQ(prices.GetUnitPrice("kup_up").ToString(2), "10.00");

    // An empty code is a code: nothing has it, and the row is left empty.
    EXPECT_FALSE(prices.LoadPrice(5, ""));
    EXPECT_STREQ(prices.GetStr("kup_id"), "");
    EXPECT_FALSE(prices.LoadPrice(5, "ZZ"));
    // Article 6 has no price in any list. Like the two failures above it returns false without
    // recording an error, as the last check of the test confirms.
    EXPECT_FALSE(prices.LoadPrice(6, nullptr));

    // The list choice of a price row offers the user's list only.
    ASSERT_TRUE(prices.RowAdd());
    prices.EnableAllFields();
    COptions lists;
    ASSERT_TRUE(prices.OnAddOptions("kup_id", lists));
    EXPECT_EQ(Entries(lists), "[B=B]");
    VarSet("uprices", "");
    // The same option object is filled again; B shows up once although it was already there.
    ASSERT_TRUE(prices.OnAddOptions("kup_id", lists));
    EXPECT_EQ(Entries(lists), "[A=A, B=B]");
    EXPECT_EQ(Errors(), "");
}

TEST_F(Prices, APriceInAnotherCurrencyIsConvertedInMemoryOnly)
{
    // One USD is worth 0.8 EUR, so the stored 10 USD must come out as 10 * 0.8 = 8.00 EUR.
    Currency("USD", "0.8");
    Price(5, "PV", "10", "1", "USD");
    CItemPrice prices;
    bool converted = false;
    ASSERT_TRUE(prices.LoadPrice(5, nullptr, "EUR", CMyDateTime(), &converted)) << Errors();
    EXPECT_TRUE(converted);
    EXPECT_STREQ(prices.GetUnitPrice("kup_up").ToString(2), "8.00");
    EXPECT_STREQ(prices.GetStr("kup_cur"), "EUR");
    // A converted row loses its row number, which cuts its tie to the stored price. Otherwise a
    // later save could write the EUR amount over the USD one.
    EXPECT_EQ(prices.GetInt("rfi"), 0);
    EXPECT_EQ(prices.GetCurrentRFI(), 0u);
    // The converted row cannot be written over the stored one.
    prices.RowModifyLoaded();
    prices.Set("kup_up", "1");
    EXPECT_FALSE(prices.RowSave());
    EXPECT_EQ(One("SELECT kup_up, kup_cur FROM stk_prices"), "10.00000|USD");
    // Empties the error list so that the check for a recorded error at the end of the test cannot
    // be met by the refused save.
    ClearErrors();

    // The stored currency itself, or an empty currency for the base one.
    ASSERT_TRUE(prices.LoadPrice(5, nullptr, "USD", CMyDateTime(), &converted));
    EXPECT_FALSE(converted);
    EXPECT_NE(prices.GetInt("rfi"), 0);
    ASSERT_TRUE(prices.LoadPrice(5, nullptr, "", CMyDateTime(), &converted));
    EXPECT_STREQ(prices.GetStr("kup_cur"), "EUR");

    // A given list that has no row falls back to the default price.
    ASSERT_TRUE(prices.LoadPrice(5, "NONE", "USD", CMyDateTime(), nullptr));
    EXPECT_STREQ(prices.GetStr("kup_id"), "PV");

    // A currency without a rate: no price, the row cleared.
    Currency("GBP", nullptr);
    Sql("UPDATE stk_prices SET kup_cur='GBP'");
    EXPECT_FALSE(prices.LoadPrice(5, nullptr, "EUR", CMyDateTime(), &converted));
    EXPECT_STREQ(prices.GetStr("kup_id"), "");
    EXPECT_NE(Errors(), "");
}

TEST_F(Prices, SavingAListMovesTheDefaultMarks)
{
    CItemPriceList first;
    ASSERT_TRUE(first.RowAdd());
    first.Set("kpl_id", "A");
    first.Set("kpl_title", "Retail");
    // Saved as not default on purpose: with no other list stored, the save itself has to turn the
    // mark to "1".
    first.Set("kpl_s_dft", "0");
    ASSERT_TRUE(first.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT kpl_s_dft FROM stk_pricelist WHERE kpl_id='A'"), "1");   // the first becomes default

    // Price rows refer to a list by its code alone, so those of B can be stored before list B
    // exists.
    Price(5, "A", "10", "1");
    Price(5, "B", "8", "0");
    Price(6, "B", "9", "0");
    CItemPriceList second;
    ASSERT_TRUE(second.RowAdd());
    second.Set("kpl_id", "B");
    second.Set("kpl_title", "Wholesale");
    second.Set("kpl_s_dft", "1");
    ASSERT_TRUE(second.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT kpl_id, kpl_s_dft FROM stk_pricelist ORDER BY kpl_id"), "A|0;B|1");
    // The marks of the price rows follow their list: A's row drops from 1 to 0, and both rows of B
    // rise from 0 to 1.
    EXPECT_EQ(Rows("SELECT kup_id, kup_kit, kup_s_dft FROM stk_prices ORDER BY kup_id, kup_kit"), "A|5|0;B|5|1;B|6|1");

    // The default list comes first in the list screens.
    CItemPriceList lists;
    // By code alone A would come first, so getting B shows that the default mark is sorted ahead
    // of the code.
    ASSERT_TRUE(lists.GetFirstRow());
    EXPECT_STREQ(lists.GetStr("kpl_id"), "B");
    lists.RSClose();

    // Neither the default list nor one with prices can go; an unused one can.
    const unsigned long unused = List("C", "0");
    CItemPriceList deleting;
    EXPECT_FALSE(deleting.RowDelete(second.GetCurrentRFI()));
    // A is no longer the default, so its price for article 5 is what keeps it.
    EXPECT_FALSE(deleting.RowDelete(first.GetCurrentRFI()));
    EXPECT_TRUE(deleting.RowDelete(unused));
    EXPECT_EQ(Errors(), "");
}

TEST_F(Prices, UpdatePriceStoresInTheGivenListOnly)
{
    List("A", "1");
    List("B", "0", "USD", "1");
    Price(5, "A", "10", "1");
    CItemPriceList lists;

    // Article 5 has no row in B yet, so one is added. It takes USD and the tax-included flag from
    // the list, and its default mark is "0" like the list's.
    ASSERT_TRUE(lists.UpdatePrice(5, "B", CDecimal("7.5"))) << Errors();
    EXPECT_EQ(Rows("SELECT kup_id, kup_cur, kup_up, kup_s_taxinc, kup_s_dft FROM stk_prices ORDER BY kup_id"),
              "A|EUR|10.00000|0|1;B|USD|7.50000|1|0");
    // The second call finds the row and changes it in place: 7.5 becomes 9 and there are still two
    // rows.
    ASSERT_TRUE(lists.UpdatePrice(5, "B", CDecimal(9))) << Errors();
    EXPECT_EQ(Rows("SELECT kup_id, kup_up FROM stk_prices ORDER BY kup_id"), "A|10.00000;B|9.00000");
    // No list code: the default list.
    ASSERT_TRUE(lists.UpdatePrice(5, nullptr, CDecimal(11))) << Errors();
    EXPECT_EQ(Rows("SELECT kup_id, kup_up FROM stk_prices ORDER BY kup_id"), "A|11.00000;B|9.00000");

    // A list that does not exist, or an empty code: nothing stored.
    EXPECT_FALSE(lists.UpdatePrice(5, "ZZ", CDecimal(1)));
    // An empty code is not the same as null: null means the default list, while empty matches no
    // list and stores nothing.
    EXPECT_FALSE(lists.UpdatePrice(6, "", CDecimal(1)));
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_prices"), "2");
    EXPECT_EQ(Errors(), "");
}

TEST_F(Prices, OptionValuesTakeTheCompanyNamesAndStayWhileUsed)
{
    CTestApp app;
    // The company record is reached through the current application, so one must be set before
    // GetCompany is called.
    SetApp(&app);
    ASSERT_NE(GetCompany(), nullptr);
    GetCompany()->Set("cmp_s_c_opt1", "Size");
    GetCompany()->Set("cmp_s_c_opt2", "Colour");
    // 42 is the article that owns the option values, the same number as opt1_kit and opt2_kit in
    // the rows below.
    CItemOptions1 sizes(nullptr, 42);
    CItemOptions2 colours(nullptr, 42);
    EXPECT_STREQ(sizes.Title(), "Size");
    EXPECT_STREQ(colours.Title(), "Colour");
    EXPECT_STREQ(CItemOption().Title(), "Size/Colour");
    CItemOptions1 copy(sizes);
    EXPECT_EQ(copy.GetKitRFI(), 42u);
    // The titles have been read, so the pointer to this local application object is withdrawn
    // before the table work starts.
    SetApp(nullptr);

    Create(CItemOptions1());
    Create(CItemOptions2());
    Create(CItemOption());
    const unsigned long small = InsertId("INSERT INTO stk_options1 (opt1_kit, opt1_id) VALUES (42, 'S')");
    const unsigned long large = InsertId("INSERT INTO stk_options1 (opt1_kit, opt1_id) VALUES (42, 'L')");
    const unsigned long red = InsertId("INSERT INTO stk_options2 (opt2_kit, opt2_id) VALUES (42, 'Red')");
    const unsigned long blue = InsertId("INSERT INTO stk_options2 (opt2_kit, opt2_id) VALUES (42, 'Blue')");
    // Article 43 is the variant of 42 that combines S and Red. Those two values are therefore in
    // use, while L and Blue stay free to be deleted.
    Sql("INSERT INTO stk_opt_items (opt_master_kit, opt_opt1, opt_opt2, opt_kit) VALUES (42, " + std::to_string(small) +
        ", " + std::to_string(red) + ", 43)");
    EXPECT_FALSE(sizes.RowDelete(small));
    EXPECT_TRUE(sizes.RowDelete(large));
    EXPECT_FALSE(colours.RowDelete(red));
    EXPECT_TRUE(colours.RowDelete(blue));
    EXPECT_EQ(Errors(), "");
}

}  // namespace
