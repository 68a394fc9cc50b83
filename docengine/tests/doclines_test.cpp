// The lines of a document in MariaDB: lines added, merged, changed, inserted and deleted on a
// temporary document keep doc_c_dit and the line vector in step; the stock check of a line; prices
// entered with tax made net; kits, texts, referred documents and serial numbers as lines; the lines
// a document built in memory takes.
#include "work_doc.h"

#include "company.h"
#include "currencies.h"
#include "discounts.h"
#include "errors.h"
#include "sysconfig.h"
#include "test_cgi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine_test {
namespace {

// The line form of the tests: quantity, price, tax and the tax-included box in the grid; kind, item
// and status beside it, as the line built for the form carries them.
class LineForm : public CRecFormDriver {
public:
    explicit LineForm(CKelmForm* form) : CRecFormDriver(form, nullptr, 1, 4)
    {
        AddOtherField("dit_type");
        AddOtherField("dit_itm");
        AddOtherField("dit_s_stt");
        AddOtherField("dit_descr");
        AddOtherField("dit_dsc1");
    }
    FLD_STRU& FieldData(unsigned, unsigned col) override
    {
        static FLD_STRU cells[4] = {{"dit_qty", 1, 1}, {"dit_up", 1, 1}, {"dit_tax", 1, 1}, {"dit_s_taxinc", 1, 1}};
        return cells[col];
    }
};

// Each line as "position kind code quantity", lines joined by ";".
std::string Lines(const std::vector<dit_stru>& rows)
{
    std::string text;
    for (const dit_stru& row : rows)
        text += (text.empty() ? "" : ";") + std::to_string(row.dit_pos) + " " + LineKind(row.dit_s_stt) + " " +
                row.dit_kit_id + " " + row.dit_qty.ToString(0);
    return text;
}

class DocLines : public WorkTest {
protected:
    void SetUp() override
    {
        WorkTest::SetUp();
        Create(CItemPrice());
        Create(CDscItem(nullptr, etCustomer));
        ClearErrors();
    }
    // A temporary customer invoice of FT for C1 from W1, stored: it has a record number.
    void Temporary(WorkDoc& doc, unsigned long series = 0, char salesTax = '0')
    {
        ASSERT_TRUE(doc.SetDocStatusAndSeries(0, series ? series : m_world.invoiceSeries, 0, nullptr)) << Errors();
        ASSERT_TRUE(doc.SetDocEntity(m_world.customer)) << Errors();
        doc.Head().Set("dhd_loc", m_world.warehouse1);
        doc.Head().Set("dhd_s_tmp", "1");
        char status[kStatusLength + 1];
        Put(status, doc.Col("dhd_s_stt").c_str());
        SetStatusAt(status, hsSalesTax, salesTax);
        doc.Head().Set("dhd_s_stt", status);
        ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, false)) << Errors();
        ASSERT_NE(doc.GetRFI(), 0u);
        ClearErrors();
    }
    // Builds a line of an article or service with that quantity and price, and adds it.
    static bool Add(WorkDoc& doc, CKelmForm& item, char kind, const char* qty, const char* price = "10",
                    bool merge = false, bool reduce = false)
    {
        doc.Items().RowReset();
        doc.Items().Set("dit_qty", qty);
        doc.Items().Set("dit_up", price);
        return doc.BuildItem(kind, &item, true) && doc.BulkAddItem(reduce, nullptr, merge);
    }
    // The posted fields of an article line of A1 built for the form, and what follows them.
    std::string A1Posted(const std::string& rest) const
    {
        return "dit_type=P&dit_s_stt=PS0000&dit_itm=" + std::to_string(m_world.article) + "&" + rest;
    }
    bool AddArticle(WorkDoc& doc, unsigned long article, const char* qty, bool merge = false)
    {
        CStockItem table;
        return table.RowLoad(article) && Add(doc, table, 'P', qty, "10", merge);
    }
    bool AddService(WorkDoc& doc, const char* qty)
    {
        CServiceFile table;
        return table.RowLoad(m_world.service) && Add(doc, table, 'S', qty, "25");
    }
    // The stored lines as Lines writes them.
    std::string Stored(unsigned long document)
    {
        return Rows("SELECT CONCAT(dit_pos, ' ', LEFT(dit_s_stt, 1), ' ', dit_kit_id, ' ', ROUND(dit_qty)) "
                    "FROM doc_c_dit WHERE dit_dhd=" + Id(document) + " ORDER BY dit_pos, rfi");
    }
    void CompanySwitch(const char* column, const char* value)
    {
        GetCompany()->Set(column, value);
        ResetStockSwitches();
    }
    // An invoice of 100 stored final, as a receipt finds it; answers its row.
    unsigned long FinalInvoice(const char* series, const char* number)
    {
        return InsertId("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod, dhd_s_stt, dhd_cur, "
                        "dhd_tot, dhd_ent) VALUES ('" + Escaped(series) + "', '" + Escaped(DocNumberText(number)) +
                        "', '" + Day(-10) + "', '0', 'Ic', '001002', 'EUR', 100, " + Id(m_world.customer) + ")");
    }
};

// The same article twice: one line of the summed quantity with merging, two lines without.
TEST_F(DocLines, TheSameArticleTwiceMergesIntoOneLineOrNot)
{
    for (bool merge : {true, false}) {
        WorkDoc doc;
        Temporary(doc);
        ASSERT_TRUE(AddArticle(doc, m_world.article, "2", merge)) << Errors();
        EXPECT_EQ(doc.currentRowIfDetermined(), CKelmDoc::kNoCurrentRow);
        ASSERT_TRUE(AddArticle(doc, m_world.article, "3", merge)) << Errors();
        const std::string expected = merge ? "1 P A1 5" : "1 P A1 2;2 P A1 3";
        EXPECT_EQ(Stored(doc.GetRFI()), expected) << merge;
        EXPECT_EQ(Lines(doc.GetRows()), expected) << merge;
        EXPECT_EQ(doc.currentRowIfDetermined(), merge ? 0 : CKelmDoc::kNoCurrentRow);
        EXPECT_EQ(Errors(), "");
    }
}

// Deleting the second of three lines and inserting an empty one keep positions 1..n stored and in
// memory; the serial numbers follow their lines.
TEST_F(DocLines, DeletingAndInsertingKeepPositionsAndSerialNumbers)
{
    WorkDoc doc;
    Temporary(doc);
    ASSERT_TRUE(AddArticle(doc, m_world.article, "1")) << Errors();
    ASSERT_TRUE(AddService(doc, "1")) << Errors();
    ASSERT_TRUE(AddArticle(doc, m_world.serialArticle, "1")) << Errors();
    std::vector<dit_stru>& rows = doc.GetRows();
    const unsigned long service = rows[1].rfi, serialLine = rows[2].rfi;
    sn_node_stru number{};
    Put(number.id, "SN-0001");
    number.item = m_world.serialArticle;
    doc.GetSNMoves(1).push_back(number);   // on the line that goes: its buffer rows go with it
    ASSERT_TRUE(doc.StoreSNBuffer(service)) << Errors();
    doc.GetSNMoves(2).push_back(number);

    ASSERT_TRUE(doc.DeleteItem(service)) << Errors();
    EXPECT_EQ(Stored(doc.GetRFI()), "1 P A1 1;2 P SN1 1");
    EXPECT_EQ(Lines(rows), "1 P A1 1;2 P SN1 1");
    EXPECT_EQ(Count("doc_c_snb WHERE snb_dit=" + Id(service)), "0");
    ASSERT_EQ(doc.GetRowsSN().size(), 1u);
    EXPECT_EQ(doc.GetRowsSN()[0].index, 1);
    EXPECT_EQ(doc.GetRowsSN()[0].line, serialLine);

    ASSERT_TRUE(doc.AddBlankItem(2)) << Errors();
    EXPECT_EQ(Stored(doc.GetRFI()), "1 P A1 1;2 T  0;3 P SN1 1");
    EXPECT_EQ(Lines(rows), "1 P A1 1;2 T  0;3 P SN1 1");
    EXPECT_EQ(doc.GetRowsSN()[0].index, 2);
    EXPECT_EQ(rows[doc.GetRowsSN()[0].index].rfi, serialLine);

    // After the last line the empty line is stored; memory has it from the next load on.
    ASSERT_TRUE(doc.AddBlankItem(4)) << Errors();
    EXPECT_EQ(Stored(doc.GetRFI()), "1 P A1 1;2 T  0;3 P SN1 1;4 T  0");
    EXPECT_EQ(rows.size(), 3u);

    // Only a temporary document loses lines, and only its own.
    EXPECT_FALSE(doc.DeleteItem(123456));
    doc.Head().Set("dhd_s_tmp", "0");
    EXPECT_FALSE(doc.DeleteItem(rows[0].rfi));
    EXPECT_EQ(Errors(), "Failed to delete Row|");
    EXPECT_EQ(Count("doc_c_dit WHERE dit_dhd=" + Id(doc.GetRFI())), "4");
}

// The stock a line may take from the article and from the warehouse.
TEST_F(DocLines, RowStockChecks)
{
    const unsigned long storedLine = InsertId("INSERT INTO doc_c_dit (dit_qty) VALUES (10)");
    struct Case {
        const char* name;
        const char* negativeStock;   // cmp_s_neg_stock
        const char* warn;            // cmp_s_sec_warn
        const char* article;         // kit_stock, kit_sec
        const char* warehouse;       // kwi_stock
        const char* quantity;
        bool modified;               // the line replaces a stored line of 10
        bool reduce;
        bool report;
        bool passes;
        const char* quantityAfter;
        const char* errors;
    } const cases[] = {
        {"10 against 4 is refused", "0", "0", "4, kit_sec=0", "4", "10", false, false, true, false, "10",
         "Short item stock: A1 (4 UN)|"},
        {"quietly without reporting", "0", "0", "4, kit_sec=0", "4", "10", false, false, false, false, "10", ""},
        {"with reduce the line takes the 4", "0", "0", "4, kit_sec=0", "4", "10", false, true, true, true, "4", ""},
        {"nothing to reduce to", "0", "0", "0, kit_sec=0", "0", "10", false, true, true, false, "10",
         "Short item stock: A1 (0 UN)|"},
        {"a stored line of 10 made 12 needs 2", "0", "0", "2, kit_sec=0", "2", "12", true, false, true, true, "12", ""},
        {"and made 13 needs 3", "0", "0", "2, kit_sec=0", "2", "13", true, false, true, false, "13",
         "Short item stock: A1 (2 UN)|"},
        {"the warehouse is short though the article is not", "0", "0", "15, kit_sec=0", "4", "10", false, false,
         true, false, "10", "Short item stock: A1 (4 UN)|"},
        {"negative stock allowed", "1", "0", "4, kit_sec=0", "4", "10", false, false, true, true, "10", ""},
        {"under the security stock: a warning, the line kept", "0", "1", "10, kit_sec=5", "10", "8", false, false,
         true, true, "8", "A1 - Parafuso: Stock below security level (10 UN)|"},
        {"at the security stock: no warning", "0", "1", "10, kit_sec=2", "10", "8", false, false, true, true, "8", ""},
    };
    for (const Case& c : cases) {
        CompanySwitch("cmp_s_neg_stock", c.negativeStock);
        CompanySwitch("cmp_s_sec_warn", c.warn);
        Sql(std::string("UPDATE stk_item SET kit_stock=") + c.article + " WHERE rfi=" + Id(m_world.article));
        Sql(std::string("UPDATE stk_wh_stt SET kwi_stock=") + c.warehouse + " WHERE kwi_kit=" + Id(m_world.article) +
            " AND kwi_kwh=" + Id(m_world.warehouse1));
        CStockItem table;
        ASSERT_TRUE(table.RowLoad(m_world.article));
        auto article = std::make_unique<kit_stru>();
        table.GetData(*article);
        dit_stru line = NewLine("PS0000");
        Put(line.dit_typcod, "Ic");
        Put(line.dit_kit_id, "A1");
        line.dit_qty = CDecimal(c.quantity);
        line.dit_r_4 = c.modified ? static_cast<long>(storedLine) : 0;
        ClearErrors();
        EXPECT_EQ(CheckRowStock(line, *article, m_world.warehouse1, c.reduce, c.report), c.passes) << c.name;
        EXPECT_EQ(line.dit_qty.ToString(0), std::string(c.quantityAfter)) << c.name;
        EXPECT_EQ(Errors(), c.errors) << c.name;
    }
    // Kits and packages are made of other articles: they have no stock of their own to check.
    CStockItem table;
    ASSERT_TRUE(table.RowLoad(m_world.kit));
    auto kit = std::make_unique<kit_stru>();
    table.GetData(*kit);
    dit_stru line = NewLine("PS0000");
    line.dit_qty = CDecimal(50);
    EXPECT_TRUE(CheckRowStock(line, *kit, m_world.warehouse1, false, true));
}

// A price posted with tax is made net at the price decimals; a tax-included document keeps it; a tax
// of -100 would divide by zero and is refused before anything is stored.
TEST_F(DocLines, PricesPostedWithTax)
{
    Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
    ASSERT_TRUE(MoneyConfig("EUR"));
    struct Case {
        const char* name;
        char salesTax;               // 4th header status character
        const char* price;
        const char* tax;
        bool ticked;
        bool added;
        const char* stored;          // dit_up and dit_s_taxinc
        const char* errors;
    } const cases[] = {
        {"123 at 23% becomes 100", '0', "123", "23", true, true, "100.00000 1", ""},
        {"10 at 23% is rounded to 8.13", '0', "10", "23", true, true, "8.13000 1", ""},
        {"not ticked, the price stays", '0', "123", "23", false, true, "123.00000 0", ""},
        {"a tax-included document keeps the price", '1', "123", "23", true, true, "123.00000 2", ""},
        {"a tax of -100 is refused", '0', "123", "-100", true, false, "", "Invalid Unit Price or Discount|"},
        {"so is a price a money column cannot hold", '0', "200000000000", "23", false, false, "",
         "Invalid Unit Price or Discount|"},
        {"and a price that is no number stays 0", '0', "abc", "23", false, true, "0.00000 0", ""},
    };
    for (const Case& c : cases) {
        WorkDoc doc;
        Temporary(doc, 0, c.salesTax);
        PostedForm post(A1Posted(std::string("dit_qty=1&dit_up=") + c.price + "&dit_tax=" + c.tax +
                                 (c.ticked ? "&dit_s_taxinc=1" : "")));
        ASSERT_TRUE(post.ok);
        LineForm form(&doc.Items());
        EXPECT_EQ(doc.UpdateItem(0, &form, false), c.added) << c.name;
        EXPECT_EQ(Rows("SELECT CONCAT(dit_up, ' ', dit_s_taxinc) FROM doc_c_dit WHERE dit_dhd=" + Id(doc.GetRFI())),
                  c.stored)
            << c.name;
        // A refused line also reports that the row was not updated.
        const std::string errors = c.added ? "" : std::string(c.errors) + "Failed to update Row|";
        EXPECT_EQ(Errors(), errors) << c.name;
        ClearErrors();
    }
}

// What a form may post that no line can take is refused, and nothing is stored; a rate the company
// does not charge becomes the default rate.
TEST_F(DocLines, PostedValuesNoLineCanTake)
{
    struct Case {
        const char* name;
        const char* quantity;
        const char* price;
        const char* discount;
        const char* tax;
        const char* stored;          // quantity, price and tax; "" when refused
        const char* errors;
    } const cases[] = {
        {"no quantity", "", "10", "0", "23", "", "Invalid quantity: 0|"},
        {"a negative quantity", "-3", "10", "0", "23", "",
         "Minimum quantity for A1 is 0. Invalid input: -3. Invalid quantity: -3|"},
        {"a quantity that is no number", "abc", "10", "0", "23", "", "Invalid quantity: 0|"},
        {"a quantity beyond any stock", "99999999999999999999", "10", "0", "23", "",
         "Short item stock: A1 (15 UN)|Short item stock: A1|"},
        {"a negative price", "1", "-10", "0", "23", "", "Invalid Unit Price or Discount|"},
        {"a discount over 100", "1", "10", "150", "23", "", "Invalid Unit Price or Discount|"},
        {"a rate not charged becomes the default", "1", "10", "0", "7", "1 10 23", ""},
        {"so does a negative one", "1", "10", "0", "-5", "1 10 23", ""},
    };
    for (const Case& c : cases) {
        WorkDoc doc;
        Temporary(doc);
        PostedForm post(A1Posted("dit_qty=" + UrlEncode(c.quantity) + "&dit_up=" + c.price + "&dit_dsc1=" +
                                 c.discount + "&dit_tax=" + c.tax));
        ASSERT_TRUE(post.ok);
        LineForm form(&doc.Items());
        EXPECT_EQ(doc.UpdateItem(0, &form, false), *c.stored != '\0') << c.name;
        EXPECT_EQ(Rows("SELECT CONCAT(ROUND(dit_qty), ' ', ROUND(dit_up), ' ', ROUND(dit_tax)) FROM doc_c_dit WHERE "
                       "dit_dhd=" + Id(doc.GetRFI())),
                  c.stored)
            << c.name;
        EXPECT_EQ(Errors(), *c.stored ? "" : std::string(c.errors) + "Failed to update Row|") << c.name;
        EXPECT_EQ(doc.GetRows().size(), *c.stored ? 1u : 0u) << c.name;
        ClearErrors();
    }
}

// The margin scheme follows the lines while the document has no total: a second-hand article puts
// it there, another line takes it back to the series' default; once there is a total, a line that
// does not match it is refused.
TEST_F(DocLines, TheMarginSchemeFollowsTheLines)
{
    WorkDoc doc;
    Temporary(doc);
    const auto salesTax = [&doc] { return StatusAt(doc.Col("dhd_s_stt").c_str(), hsSalesTax); };
    const dit_stru secondHand = NewLine("PS0100"), ordinary = NewLine("PS0000");
    ASSERT_TRUE(doc.AdjustDocStatusForRow(secondHand)) << Errors();
    EXPECT_EQ(salesTax(), '2');
    ASSERT_TRUE(doc.AdjustDocStatusForRow(ordinary)) << Errors();
    EXPECT_EQ(salesTax(), '0');
    doc.Series().Set("ser_pos", "1");   // a series whose prices include tax
    ASSERT_TRUE(doc.AdjustDocStatusForRow(secondHand));
    ASSERT_TRUE(doc.AdjustDocStatusForRow(ordinary));
    EXPECT_EQ(salesTax(), '1');

    ASSERT_TRUE(doc.AdjustDocStatusForRow(secondHand));
    doc.Head().Set("dhd_tot", "50");
    dit_stru priced = ordinary;
    priced.dit_qty = CDecimal(1);
    EXPECT_FALSE(doc.AdjustDocStatusForRow(priced));
    EXPECT_EQ(Errors(), "_sWork_of_art_mishandling|");
    EXPECT_TRUE(doc.AdjustDocStatusForRow(ordinary));   // nothing to sell
    EXPECT_EQ(salesTax(), '2');
    ClearErrors();

    // A line of a document whose series cannot be read.
    doc.Head().Set("dhd_tot", "0");
    doc.Head().Set("dhd_ser", "ZZ");
    EXPECT_FALSE(doc.AdjustDocStatusForRow(ordinary));
    EXPECT_EQ(Errors(), "_sDocument_Series|");
}

// A line built from a price that holds its tax and added without a form is made net as it is, not
// rounded; the edit form shows the price with its tax again.
TEST_F(DocLines, APriceWithTaxAddedWithoutAFormIsNotRounded)
{
    Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
    ASSERT_TRUE(MoneyConfig("EUR"));
    Sql("UPDATE srv_item SET srv_s_taxinc='1', srv_up=10 WHERE rfi=" + Id(m_world.service));
    WorkDoc doc;
    Temporary(doc);
    CServiceFile service;
    ASSERT_TRUE(service.RowLoad(m_world.service));
    doc.Items().RowReset();
    ASSERT_TRUE(doc.BuildItem('S', &service, true)) << Errors();
    EXPECT_STREQ(doc.Items().GetStr("dit_s_taxinc"), "1");
    ASSERT_TRUE(doc.BulkAddItem(false)) << Errors();
    const dit_stru& line = doc.GetRows().at(0);
    EXPECT_EQ(line.dit_up.ToString(5), std::string("8.13008"));
    EXPECT_EQ(One("SELECT dit_up FROM doc_c_dit WHERE rfi=" + Id(line.rfi)), "8.13008");

    ASSERT_TRUE(doc.EditItem(line.rfi));
    EXPECT_EQ(doc.Items().GetUnitPrice("dit_up").ToString(2), std::string("10.00"));
    EXPECT_FALSE(doc.EditItem(99999));
}

// A changed line: its quantity and price from the form, stored and in memory; an order line below
// what was delivered is refused.
TEST_F(DocLines, ChangingALine)
{
    WorkDoc doc;
    Temporary(doc);
    ASSERT_TRUE(AddArticle(doc, m_world.article, "2")) << Errors();
    const unsigned long line = doc.GetRows()[0].rfi;
    {
        PostedForm post(A1Posted("dit_qty=4&dit_up=12&dit_tax=23"));
        LineForm form(&doc.Items());
        ASSERT_TRUE(doc.UpdateItem(line, &form, false)) << Errors();
    }
    EXPECT_EQ(One("SELECT CONCAT(ROUND(dit_qty), ' ', ROUND(dit_up), ' ', dit_kit_id) FROM doc_c_dit WHERE rfi=" +
                   Id(line)),
              "4 12 A1");
    EXPECT_EQ(Lines(doc.GetRows()), "1 P A1 4");
    EXPECT_EQ(doc.GetRows()[0].dit_up.ToString(0), std::string("12"));
    EXPECT_STRNE(GetCustomerDisplayBuffer(false), "");

    // More than the warehouse holds (10) is refused and changes nothing.
    {
        PostedForm post(A1Posted("dit_qty=11&dit_up=12&dit_tax=23"));
        LineForm form(&doc.Items());
        EXPECT_FALSE(doc.UpdateItem(line, &form, false));
    }
    EXPECT_EQ(Errors(), "Short item stock: A1 (10 UN)|Short item stock: A1|");
    EXPECT_EQ(One("SELECT ROUND(dit_qty) FROM doc_c_dit WHERE rfi=" + Id(line)), "4");
    ClearErrors();

    EXPECT_FALSE(doc.UpdateItem(line, nullptr, false));
    EXPECT_EQ(Errors(), "Failed to update Row|");
    ClearErrors();

    // An order delivered in part keeps at least what was delivered.
    doc.Head().Set("dhd_typcod", "Oc");
    Sql("UPDATE doc_c_dit SET dit_s_qty=3 WHERE rfi=" + Id(line));
    PostedForm post(A1Posted("dit_qty=2&dit_up=12&dit_tax=23"));
    LineForm form(&doc.Items());
    EXPECT_FALSE(doc.UpdateItem(line, &form, false));
    EXPECT_EQ(Errors(), "Fulfilled: 3|");
}

// A kit of two components added three times: a text line with its description and one line per
// component of three times its quantity, each stored at once.
TEST_F(DocLines, AKitExpandsIntoItsComponents)
{
    CompanySwitch("cmp_s_neg_stock", "1");   // SN1 has 2 in stock, the kit needs 3
    WorkDoc doc;
    Temporary(doc);
    ASSERT_TRUE(AddArticle(doc, m_world.kit, "3")) << Errors();
    EXPECT_EQ(Stored(doc.GetRFI()), "1 T  0;2 P A1 6;3 P SN1 3");
    EXPECT_EQ(Lines(doc.GetRows()), "1 T  0;2 P A1 6;3 P SN1 3");
    EXPECT_STREQ(doc.GetRows()[0].dit_descr, "Conjunto");
    for (const dit_stru& line : doc.GetRows())
        EXPECT_NE(line.rfi, 0u);
    EXPECT_EQ(Errors(), "");

    // A kit whose product template has no lines adds nothing.
    const unsigned long empty = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_s_hdn) "
                                         "VALUES ('R', 'KIT2', 'Vazio', 'UN', '2')");
    EXPECT_FALSE(AddArticle(doc, empty, "1"));
    EXPECT_EQ(Errors(), "_sEmpty_Kit/Package|");
    EXPECT_EQ(Count("doc_c_dit WHERE dit_dhd=" + Id(doc.GetRFI())), "3");
}

// A text becomes text lines of the description width: a 200-character word gives five, a run of
// empty lines one empty line; only what comes before the first cut keeps quantity and price.
TEST_F(DocLines, ATextBecomesTextLines)
{
    const std::string text = std::string(200, 'x') + "\n\n\n\nFim";
    const auto built = [&](WorkDoc& doc) {
        doc.Items().RowReset();
        doc.Items().Set("dit_qty", "2");
        doc.Items().Set("dit_up", "5");
        return doc.BuildItem('T', text, true);
    };
    WorkDoc stored;
    Temporary(stored);
    ASSERT_TRUE(built(stored)) << Errors();
    EXPECT_EQ(Stored(stored.GetRFI()), "1 T  2;2 T  0;3 T  0;4 T  0;5 T  0;6 T  0;7 T  0");
    EXPECT_EQ(One("SELECT dit_descr FROM doc_c_dit WHERE dit_pos=7 AND dit_dhd=" + Id(stored.GetRFI())), "Fim");
    EXPECT_EQ(One("SELECT ROUND(SUM(dit_up)) FROM doc_c_dit WHERE dit_dhd=" + Id(stored.GetRFI())), "5");

    // A document built in memory takes the same lines and stores nothing yet.
    WorkDoc memory;
    ASSERT_TRUE(memory.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr));
    ASSERT_TRUE(built(memory)) << Errors();
    EXPECT_EQ(Lines(memory.GetRows()), "1 T  2;2 T  0;3 T  0;4 T  0;5 T  0;6 T  0;7 T  0");
    EXPECT_FALSE(memory.BuildItem('X', std::string("texto"), true));
    EXPECT_EQ(Errors(), "_sInvalid_item_type|");
}

// A receipt's line for an invoice of 100 of which 30 were paid asks for the 70 still open.
TEST_F(DocLines, AReceiptLineAsksForWhatIsStillOpen)
{
    const unsigned long invoice = FinalInvoice("FT", "12");
    const unsigned long earlier = InsertId("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_typcod, "
                                           "dhd_s_stt, dhd_cur) VALUES ('RC', '1', '" + Day(-5) +
                                           "', '0', 'Pc', '100001', 'EUR')");
    Sql("INSERT INTO doc_c_dit (dit_dhd, dit_type, dit_itm, dit_s_stt, dit_up) VALUES (" + Id(earlier) + ", 'D', " +
        Id(invoice) + ", 'D00000', 30)");
    WorkDoc receipt;
    Temporary(receipt, m_world.receiptSeries);
    receipt.Items().RowReset();
    receipt.Items().Set("dit_type", "D");
    receipt.Items().Set("dit_itm", invoice);
    ASSERT_TRUE(receipt.BulkAddItem(false)) << Errors();
    EXPECT_EQ(One("SELECT CONCAT(dit_s_stt, ' ', ROUND(dit_uc), ' ', ROUND(dit_up)) FROM doc_c_dit WHERE dit_dhd=" +
                  Id(receipt.GetRFI())),
              "D00000 100 70");
    EXPECT_EQ(receipt.GetRows().at(0).dit_up.ToString(0), std::string("70"));

    // Changed to more than is open of the document (its total less what it has settled), the amount is
    // cut to that, with a warning.
    {
        PostedForm post("dit_type=D&dit_s_stt=D00000&dit_itm=" + Id(invoice) + "&dit_qty=1&dit_up=200");
        LineForm form(&receipt.Items());
        ASSERT_TRUE(receipt.UpdateItem(receipt.GetRows()[0].rfi, &form, false)) << Errors();
    }
    EXPECT_EQ(Errors(), "_sAmount_adjusted|");
    EXPECT_EQ(One("SELECT ROUND(dit_up) FROM doc_c_dit WHERE dit_dhd=" + Id(receipt.GetRFI())), "100");
    ClearErrors();

    // A document that does not exist gives no line.
    receipt.Items().RowReset();
    receipt.Items().Set("dit_type", "D");
    receipt.Items().Set("dit_itm", 999999);
    EXPECT_FALSE(receipt.BulkAddItem(false));
    EXPECT_EQ(Errors(), "Doc item with null status. Invalid amount|");
    ClearErrors();

    // A document in another currency cannot be paid by this one.
    Sql("UPDATE doc_c_dhd SET dhd_cur='USD' WHERE rfi=" + Id(invoice));
    receipt.Items().RowReset();
    receipt.Items().Set("dit_type", "D");
    receipt.Items().Set("dit_itm", invoice);
    EXPECT_FALSE(receipt.BulkAddItem(false));
    EXPECT_EQ(Errors(), "_sInvalid_Currency_Code|");
    EXPECT_EQ(Count("doc_c_dit WHERE dit_dhd=" + Id(receipt.GetRFI())), "1");
}

// A serial number posted with an article line joins the line when it is that article's and free to
// be sold; another article's number is refused and the line kept.
TEST_F(DocLines, ASerialNumberPostedWithItsLine)
{
    WorkDoc doc;
    Temporary(doc);
    {
        PostedForm post(A1Posted("dit_qty=1&dit_up=10&dit_tax=23&kit_sn_rfi=" + Id(m_world.serial1)));
        LineForm form(&doc.Items());
        EXPECT_TRUE(doc.UpdateItem(0, &form, false)) << Errors();
    }
    EXPECT_EQ(Errors(), "'SN-0001': Invalid item|");
    EXPECT_TRUE(doc.GetSNMoves(0).empty());
    ClearErrors();

    PostedForm post("dit_type=P&dit_s_stt=PS0000&dit_itm=" + Id(m_world.serialArticle) +
                    "&dit_qty=1&dit_up=40&dit_tax=23&kit_sn_rfi=" + Id(m_world.serial1));
    LineForm form(&doc.Items());
    ASSERT_TRUE(doc.UpdateItem(0, &form, false)) << Errors();
    const std::vector<sn_node_stru>& numbers = doc.GetSNMoves(1);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_STREQ(numbers[0].id, "SN-0001");
    EXPECT_EQ(numbers[0].item, m_world.serialArticle);
    EXPECT_EQ(numbers[0].line, doc.GetRows()[1].rfi);
    EXPECT_EQ(Errors(), "");
}

// Lines of a document built in memory: found by code or record number, converted between prices
// with and without tax, refused with the reason when the item is unknown; nothing is stored.
TEST_F(DocLines, LinesInMemory)
{
    WorkDoc doc;
    ASSERT_TRUE(doc.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr));
    ASSERT_TRUE(doc.SetDocEntity(m_world.customer));
    doc.Head().Set("dhd_loc", m_world.warehouse1);
    ASSERT_TRUE(doc.AddLine('P', 0, "A1", "", CDecimal(2), CDecimal(10), CDecimal(), CDecimal(), false)) << Errors();
    ASSERT_TRUE(doc.AddLine(0, 0, "SRV", "", CDecimal(1), CDecimal(123), CDecimal(5), CDecimal(23), true))
        << Errors();
    ASSERT_TRUE(doc.AddLine(0, 0, "", "Nota", CDecimal(), CDecimal(-1), CDecimal(), CDecimal(), false)) << Errors();
    ASSERT_EQ(doc.GetRows().size(), 3u);
    EXPECT_EQ(Lines(doc.GetRows()), "0 P A1 2;0 S SRV 1;3 T  0");
    const dit_stru& service = doc.GetRows()[1];
    EXPECT_EQ(service.dit_up.ToString(0), std::string("100"));
    EXPECT_STREQ(service.dit_s_taxinc, "1");
    EXPECT_EQ(service.dit_dsc1.ToString(0), std::string("5"));
    EXPECT_STREQ(doc.GetRows()[2].dit_descr, "Nota");

    struct Refusal {
        char kind;
        unsigned long item;
        const char* id;
        const char* errors;
    } const refusals[] = {
        {0, 0, "NOPE", "Invalid item (NOPE)|"},
        {'P', 0, "SRV", "Invalid item (SRV)|"},
        {'S', 0, "", "Invalid item (texto)|"},
        {'P', 999999, "", "Invalid item (999999)|"},
        {'X', 5, "", "_eUnkown_item_type|"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_FALSE(doc.AddLine(r.kind, r.item, r.id, "texto", CDecimal(1), CDecimal(1), CDecimal(), CDecimal(),
                                 false));
        EXPECT_EQ(Errors(), r.errors) << r.id;
        ClearErrors();
    }
    EXPECT_EQ(doc.GetRows().size(), 3u);
    EXPECT_EQ(Count("doc_c_dit"), "0");

    // A receipt built in memory pays a document named by its record number.
    const unsigned long invoice = FinalInvoice("FT", "7");
    WorkDoc receipt;
    ASSERT_TRUE(receipt.SetDocStatusAndSeries(0, m_world.receiptSeries, 0, nullptr));
    ASSERT_TRUE(receipt.SetDocEntity(m_world.customer));
    ASSERT_TRUE(receipt.AddLine('D', invoice, "", "", CDecimal(1), CDecimal(100), CDecimal(), CDecimal(), false))
        << Errors();
    ASSERT_EQ(receipt.GetRows().size(), 1u);
    EXPECT_EQ(receipt.GetRows()[0].dit_itm, static_cast<long>(invoice));
    EXPECT_EQ(receipt.GetRows()[0].dit_up.ToString(0), std::string("100"));
    EXPECT_EQ(receipt.GetRows()[0].dit_s_stt2[0], '1');
}

// A line described by a row table: a receipt names what it pays by series and number (the number as
// it is stored, the series escaped), and takes no articles or services.
TEST_F(DocLines, LinesFromARowTable)
{
    const unsigned long invoice = FinalInvoice("F'T", "12");
    WorkDoc receipt;
    ASSERT_TRUE(receipt.SetDocStatusAndSeries(0, m_world.receiptSeries, 0, nullptr));
    ASSERT_TRUE(receipt.SetDocEntity(m_world.customer));
    CDocItems row(nullptr, etCustomer);
    row.RowReset();
    row.Set("dit_kit_id", "F'T");
    row.Set("dit_descr", "12");
    row.Set("dit_up", "60");
    ASSERT_TRUE(receipt.AddItemAPI(row)) << Errors();
    ASSERT_EQ(receipt.GetRows().size(), 1u);
    const dit_stru& line = receipt.GetRows()[0];
    EXPECT_EQ(line.dit_itm, static_cast<long>(invoice));
    EXPECT_EQ(LineKind(line.dit_s_stt), 'D');
    EXPECT_EQ(line.dit_up.ToString(0), std::string("60"));

    row.Set("dit_descr", "13");
    EXPECT_FALSE(receipt.AddItemAPI(row));
    EXPECT_EQ(Errors(), "Item not found: F'T|");
    ClearErrors();
    row.RowReset();
    row.Set("dit_kit_id", "A1");
    row.Set("dit_up", "10");
    EXPECT_FALSE(receipt.AddItemAPI(row));
    EXPECT_EQ(Errors(), "_sInvalid_item|");
    ClearErrors();

    // In an invoice: an article by code, a price with tax made net at the price decimals, and a tax
    // of -100 refused.
    WorkDoc invoiceDoc;
    ASSERT_TRUE(invoiceDoc.SetDocStatusAndSeries(0, m_world.invoiceSeries, 0, nullptr));
    ASSERT_TRUE(invoiceDoc.SetDocEntity(m_world.customer));
    row.RowReset();
    row.Set("dit_kit_id", "A1");
    row.Set("dit_qty", "2");
    row.Set("dit_up", "123");
    row.Set("dit_tax", "23");
    row.Set("dit_s_taxinc", "1");
    ASSERT_TRUE(invoiceDoc.AddItemAPI(row)) << Errors();
    EXPECT_EQ(invoiceDoc.GetRows().at(0).dit_up.ToString(5), std::string("100.00000"));
    EXPECT_EQ(invoiceDoc.Col("dhd_loc"), Id(m_world.warehouse1));   // the default warehouse
    row.Set("dit_tax", "-100");
    EXPECT_FALSE(invoiceDoc.AddItemAPI(row));
    EXPECT_EQ(Errors(), "Invalid Unit Price or Discount|");
    EXPECT_EQ(invoiceDoc.GetRows().size(), 1u);
}

// End to end: a temporary invoice of an article with a serial number, a service and a text passes
// validation, serial numbers included, and comes back with the same lines.
TEST_F(DocLines, AnInvoiceBuiltLineByLineValidatesAndReloads)
{
    WorkDoc doc;
    Temporary(doc);
    {
        PostedForm post("dit_type=P&dit_s_stt=PS0000&dit_itm=" + Id(m_world.serialArticle) +
                        "&dit_qty=1&dit_up=40&dit_tax=23&kit_sn_rfi=" + Id(m_world.serial2));
        LineForm form(&doc.Items());
        ASSERT_TRUE(doc.UpdateItem(0, &form, false)) << Errors();
    }
    ASSERT_TRUE(AddService(doc, "2")) << Errors();
    doc.Items().RowReset();
    ASSERT_TRUE(doc.BuildItem('T', std::string("Obrigado pela preferencia"), true)) << Errors();
    ASSERT_TRUE(doc.Totalize()) << Errors();
    ASSERT_TRUE(doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
    std::string messages = "stale";
    EXPECT_TRUE(doc.IsValidDoc(true, &messages)) << messages;
    EXPECT_EQ(messages, "");
    EXPECT_TRUE(doc.IsValidDocSN(true)) << Errors();
    EXPECT_EQ(Errors(), "");

    WorkDoc loaded;
    ASSERT_TRUE(loaded.LoadObject(doc.GetRFI())) << Errors();
    EXPECT_EQ(Lines(loaded.GetRows()), "1 P SN1 1;2 S SRV 2;3 T  0");
    EXPECT_EQ(Lines(loaded.GetRows()), Lines(doc.GetRows()));
    for (size_t i = 0; i < doc.GetRows().size(); ++i)
        EXPECT_EQ(loaded.GetRows()[i].rfi, doc.GetRows()[i].rfi) << i;
    ASSERT_TRUE(loaded.LoadSNBuffer(loaded.GetRows()[0].rfi));
    ASSERT_EQ(loaded.GetSNMoves(0).size(), 1u);
    EXPECT_STREQ(loaded.GetSNMoves(0)[0].id, "SN-0002");
    EXPECT_TRUE(loaded.IsValidDocSN(true)) << Errors();
}

}  // namespace
}  // namespace engine_test
