// Processing final documents in MariaDB: the checks before anything is written, the documents that
// receipts settle, the party balances that processing and voiding move, invoices from deliveries,
// the purchase costs spread over lines, and a failing line that leaves the database as it was.
#include "process_doc.h"

#include "params.h"
#include "paytypes.h"

#include <cmath>
#include <string>
#include <vector>

namespace engine_test {
namespace {

// Drives document processing from stored rows. A test builds a header and its lines in memory,
// stores them, and passes the row number that Store answers to Process or Processed; Voided takes
// a document back. The outcome is read from the database as short texts, such as Status with the
// status code and the settled amount, or Balance for a party. Cases hold a function that makes
// their document, so its rows are inserted when the loop reaches the case. The last test works on
// a WorkDoc in memory and stores nothing.
class Processing : public ProcessTest {
protected:
    // A final invoice of `total` for C1, not processed.
    unsigned long Invoice(const char* total, const std::string& date = Day())
    {
        auto header = Header("Ic", "FT", date);
        // The open state that the settling tests start from. The first digit becomes 2 when a
        // receipt pays part of the invoice and 1 when it is paid in full.
        Put(header->dhd_s_stt, "001002");
        header->dhd_tot = CDecimal(total);
        return Store(*header);
    }
    // A receipt of `amount` settling `invoice` (of `total`).
    unsigned long Receipt(unsigned long invoice, const char* amount, const char* total = "100")
    {
        auto header = Header("Pc", "RC", Day());
        header->dhd_tot = CDecimal(amount);
        std::vector<dit_stru> lines{ReferenceLine(invoice, amount, total)};
        return Store(*header, lines);
    }
    std::string Line(unsigned long id, const char* columns)
    {
        return One(std::string("SELECT CONCAT_WS(' ', ") + columns + ") FROM doc_c_dit WHERE rfi=" + Id(id));
    }
};

TEST_F(Processing, ChecksComeBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        // Called by the loop, not while the table is built. This matters where a case also stores
        // a neighbouring document or saves a parameter, as those must not be there for the cases
        // before it.
        std::function<unsigned long()> make;
        std::vector<std::string> expected;   // fragments of the message; none: processed
    };
    // An invoice numbered `number` of a series of its own on `date`.
    auto numbered = [this](const char* series, const char* number, const std::string& date) {
        // Stores the document without processing it, and the order checks are still expected to
        // find it as a neighbour.
        auto header = Header("Ic", series, date);
        Put(header->dhd_sqno, DocNumberText(number).c_str());
        return Store(*header);
    };
    // The dates mark both sides of each limit: a document without a signature passes on 2010-12-31
    // and fails on 2011-01-01, an invoice passes five days ahead and fails at six. A receipt
    // thirty days ahead passes, so the invoice's limit does not hold for it.
    const std::vector<Case> cases = {
        {"unsigned before signatures", [&] { auto h = Header("Ic", "FT", "2010-12-31"); return Store(*h, false); }, {}},
        {"unsigned since 2011",
         [&] { auto h = Header("Ic", "FT", "2011-01-01"); return Store(*h, false); },
         {"Document was not signed"}},
        {"invoice five days ahead", [&] { return Invoice("10", Day(5)); }, {}},
        {"invoice six days ahead",
         [&] { return Invoice("10", Day(6)); },
         {std::string("Document date is in the future (") + CMyDateTime(Day(6).c_str()).FormatDate() + ") "}},
        {"receipt thirty days ahead", [&] { auto h = Header("Pc", "RC", Day(30)); return Store(*h); }, {}},
        {"no series",
         [&] { auto h = Header("Ic", "ZZ", Day()); return Store(*h); },
         {"No Series", "Please check the document configuration in the Admin menu"}},
        {"10 dated after 11",
         [&] {
             numbered("SA", "11", LastYear("03-01"));
             return numbered("SA", "10", LastYear("06-01"));
         },
         {" '11': ", "Number not sequential", "There is an earlier document having a higher number"}},
        {"12 dated before 11",
         [&] {
             numbered("SB", "11", LastYear("06-01"));
             return numbered("SB", "12", LastYear("03-01"));
         },
         {"Number not sequential", "There is a later document having a lower number"}},
        {"11 twice",
         [&] {
             numbered("SC", "11", LastYear("03-01"));
             return numbered("SC", "11", LastYear("03-01"));
         },
         {"Duplicated document number"}},
        {"numbers and series holding a quote",
         [&] {
             // The quotes go through the look-ups by number and series. A statement broken by them
             // would show in the check for SQL in the error log at the end of the loop.
             numbered("S'D", "A'2", LastYear("06-01"));
             return numbered("S'D", "A'3", LastYear("03-01"));
         },
         {"There is a later document having a lower number"}},
        {"earlier documents counted from the upgrade",
         [&] {
             // The same dates as in the first SA case, but 11 of March now lies before the stored
             // date in May and is left out of the comparison. The parameter stays set, so a case
             // added below this one would run under it.
             EXPECT_TRUE(CParams::Save("SingedOnUpgradeFrom47", LastYear("05-01").c_str()));
             numbered("SE", "11", LastYear("03-01"));
             return numbered("SE", "10", LastYear("06-01"));
         },
         {}},
    };
    // ZZ gets no series, which is what the "no series" case relies on.
    for (const char* series : {"SA", "SB", "SC", "S'D", "SE"})
        NewSeries(series, "Ic", "1");
    for (const Case& c : cases) {
        ClearErrors();
        const unsigned long id = c.make();
        const std::string status = Status(id);
        std::string error;
        EXPECT_EQ(Process(id, error), c.expected.empty()) << c.name << ": " << error << "\n" << Errors();
        for (const std::string& fragment : c.expected)
            EXPECT_NE(error.find(fragment), std::string::npos) << c.name << ": " << error;
        if (!c.expected.empty()) {
            EXPECT_EQ(Status(id), status) << c.name;
        }
        EXPECT_EQ(Errors().find("SQL"), std::string::npos) << c.name << ": " << Errors();
    }
}

// A receipt pays what is still open; the invoice follows what its receipts settled, and voiding a
// receipt gives back exactly that.
TEST_F(Processing, ReceiptsSettleAnInvoiceAndVoidingThemReopensIt)
{
    const std::string start = Balance(m_world.customer);
    // Stored but not processed, so its 100 does not enter the customer's balance; the three
    // receipts alone move it, to -100.
    const unsigned long invoice = Invoice("100");
    const unsigned long first = Receipt(invoice, "30");
    Processed(first);
    EXPECT_EQ(Status(invoice), "201002 30");
    const unsigned long second = Receipt(invoice, "60");
    Processed(second);
    // The receipt line records the invoice as it was before this receipt: dit_s_stt2 keeps its
    // status, 201002, and dit_qty the amount still open, 100 - 30 = 70.
    EXPECT_EQ(One("SELECT CONCAT(dit_s_stt, ' ', dit_s_stt2, ' ', CAST(dit_qty AS DOUBLE)) FROM doc_c_dit WHERE "
                  "dit_dhd=" + Id(second)),
              "D00000 201002 70");
    EXPECT_EQ(Status(invoice), "201002 90");
    EXPECT_EQ(Status(second), "111001 0");
    const unsigned long third = Receipt(invoice, "10");
    Processed(third);
    EXPECT_EQ(Status(invoice), "101002 100");
    EXPECT_EQ(Balance(m_world.customer), "-100");

    // Voided in reverse order, so that the invoice passes back through the same states, with 90,
    // 30 and then 0 settled.
    Voided(third);
    EXPECT_EQ(Status(invoice), "201002 90");
    EXPECT_EQ(Status(third), "n11001 0");
    Voided(second);
    EXPECT_EQ(Status(invoice), "201002 30");
    Voided(first);
    EXPECT_EQ(Status(invoice), "001002 0");
    EXPECT_EQ(Balance(m_world.customer), start);
    EXPECT_EQ(Rows("SELECT dit_s_stt FROM doc_c_dit WHERE dit_dhd IN (" + Id(first) + "," + Id(second) + "," +
                   Id(third) + ")"),
              "d00000;d00000;d00000");

    // Equal at the currency's decimals (none for the euro here) settles.
    const unsigned long almost = Invoice("100");
    // 99.6 rounds to 100 without decimals. The invoice then shows 100 as settled, not 99.6, so no
    // remainder of 0.4 stays open.
    Processed(Receipt(almost, "99.6"));
    EXPECT_EQ(Status(almost), "101002 100");
}

// Whatever processing moved on a party's balance, voiding moves back: in another currency, for a
// document of a closed stock period, with the withholding a payment added, and for the document a
// reference line names, on that document's own party.
TEST_F(Processing, VoidingReturnsEveryBalanceToItsStart)
{
    // A second customer, whose balance is in USD and starts at 0, for the case where a reference
    // line names another party's document.
    const unsigned long otherCustomer =
        InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_cur, ent_bal) VALUES ('C2', 'Cliente Dois', 'USD', 0)");
    struct Case {
        const char* name;
        std::function<unsigned long()> make;
        unsigned long party;
        const char* moved;      // the party's balance once processed
        const char* status;     // the document's status once processed
    };
    // `moved` is the whole balance, not a difference, so a case relies on the one before having
    // brought it back to 0. Worked values: the 60 USD count as 30, and the payment of 90 with 10
    // withheld moves 100.
    const std::vector<Case> cases = {
        {"a receipt in dollars",
         [&] {
             auto h = Header("Pc", "RC", Day());
             Put(h->dhd_cur, "USD");
             h->dhd_tot = CDecimal(60);
             return Store(*h);
         },
         m_world.customer, "-30", "111001 0"},
        {"an invoice of a closed stock period",
         [&] {
             // The stock date is put ten days back and the invoice twenty, which places it in the
             // closed period. The date stays set for the cases after it, whose documents are dated
             // today.
             EXPECT_TRUE(CParams::Save("usr_stock_date", CMyDateTime(Day(-10).c_str()).FormatDate()));
             ResetDocHelperState();
             return Invoice("100", Day(-20));
         },
         m_world.customer, "100", "001002 0"},
        {"a payment adding the withholding its invoice had not",
         [&] {
             const unsigned long invoice = Invoice("100");
             auto h = Header("Pc", "RC", Day());
             h->dhd_org = static_cast<long>(invoice);
             Put(h->dhd_orgdty, "Ic");
             h->dhd_tot = CDecimal(90);
             h->dhd_irsnet = CDecimal(10);
             return Store(*h);
         },
         m_world.customer, "-100", "111041 0"},
        {"a receipt naming a dollar delivery of another customer",
         [&] {
             // The receipt belongs to C1 and the delivery it names to C2; the 50 is looked for on
             // C2.
             auto delivery = Header("Tc", "GT", Day());
             Put(delivery->dhd_cur, "USD");
             delivery->dhd_tot = CDecimal(100);
             delivery->dhd_ent = static_cast<long>(otherCustomer);
             const unsigned long named = Store(*delivery);
             auto h = Header("Pc", "RC", Day());
             h->dhd_tot = CDecimal(50);
             std::vector<dit_stru> lines{ReferenceLine(named, "50", "100", "000002", "T")};
             return Store(*h, lines);
         },
         otherCustomer, "50", "111001 0"},
    };
    for (const Case& c : cases) {
        // Both balances are kept, because in the last case the party that moves is not the
        // receipt's own customer. They are read before make(), so storing the document falls
        // between the readings too.
        const std::string customer = Balance(m_world.customer), party = Balance(c.party);
        const unsigned long id = c.make();
        Processed(id);
        EXPECT_EQ(Balance(c.party), c.moved) << c.name;
        EXPECT_EQ(Status(id), c.status) << c.name;
        Voided(id);
        EXPECT_EQ(Balance(m_world.customer), customer) << c.name;
        EXPECT_EQ(Balance(c.party), party) << c.name;
    }
}

TEST_F(Processing, BadInputIsRefusedWithItsReason)
{
    const unsigned long closed = Invoice("100");
    // Pays the invoice in full, which closes it. Both row numbers are kept: the invoice for the
    // references to it, the receipt for the case that replaces it.
    const unsigned long closer = Receipt(closed, "100");
    Processed(closer);
    struct Case {
        const char* name;
        std::function<unsigned long()> make;
        std::vector<const char*> expected;   // none: processed
        EntTypeEnum side = etCustomer;
    };
    const std::vector<Case> cases = {
        {"a reference to a document another closed", [&] { return Receipt(closed, "10"); },
         {"Document was closed already", " Line 1. "}},
        {"the same, replacing its closer",
         [&] {
             auto h = Header("Pc", "RC", Day());
             // Naming the earlier closing receipt in dhd_r_4 lifts the refusal: the same closed
             // invoice is then accepted.
             h->dhd_r_4 = static_cast<long>(closer);
             std::vector<dit_stru> lines{ReferenceLine(closed, "100", "100")};
             return Store(*h, lines);
         },
         {}},
        {"a missing referenced document", [&] { return Receipt(987654, "10"); },
         {"Unable to load doc item", " Line 1. "}},
        {"a missing origin",
         [&] {
             auto h = Header("Ic", "FT", Day());
             h->dhd_org = 987654;
             return Store(*h);
         },
         {"Related Document not available"}},
        {"a payment below its origin's total",
         [&] {
             auto h = Header("Pc", "RC", Day());
             h->dhd_org = static_cast<long>(Invoice("100"));
             // 60 against the origin's 100, with nothing withheld to make up the rest; in the
             // balance test 90 with 10 withheld is accepted against the same total.
             h->dhd_tot = CDecimal(60);
             return Store(*h);
         },
         {"Invalid paid amount ("}},
        {"no warehouse",
         [&] {
             auto h = Header("Ic", "FT", Day());
             // With 0 in the header the line has no warehouse to fall back on.
             h->dhd_loc = 0;
             std::vector<dit_stru> lines{ArticleLine(m_world.article, "1", "10")};
             return Store(*h, lines);
         },
         {"Warehouse not defined", " Line 1. "}},
        {"a transfer into the warehouse it leaves",
         [&] {
             auto h = Header("Xa", "TR", Day());
             h->dhd_loc2 = h->dhd_loc;
             std::vector<dit_stru> lines{ArticleLine(m_world.article, "1", "10")};
             return Store(*h, lines);
         },
         {"Invalid destination Warehouse", " Line 1. "}, etArticle},
    };
    for (const Case& c : cases) {
        ClearErrors();
        std::string error;
        EXPECT_EQ(Process(c.make(), error, c.side), c.expected.empty()) << c.name << ": " << error << Errors();
        for (const char* fragment : c.expected)
            EXPECT_NE(error.find(fragment), std::string::npos) << c.name << ": " << error;
    }
}

// Every line is checked before anything is written, and the action log waits for the end; the
// caller's rollback then leaves every table as it was, the log's included.
TEST_F(Processing, AFailureLeavesEveryTableAsItWas)
{
    const unsigned long closed = Invoice("100");
    Processed(Receipt(closed, "100"));
    struct Case {
        const char* name;
        std::function<unsigned long()> make;
        const char* expected;
    };
    // In the first two cases the bad line comes third, after two that pass; in the last the lines
    // pass and the header fails. Processing that wrote line by line as it checked would leave
    // traces of the earlier lines behind.
    const std::vector<Case> cases = {
        {"a sale whose last line has no warehouse",
         [&] {
             auto h = Header("Ic", "FT", Day());
             h->dhd_loc = 0;
             h->dhd_tot = CDecimal(30);
             std::vector<dit_stru> lines{ArticleLine(m_world.article, "1", "10"),
                                         ArticleLine(m_world.article, "1", "10"),
                                         ArticleLine(m_world.article, "1", "10")};
             // The first two lines name a warehouse of their own, so the 0 in the header affects
             // the third alone.
             lines[0].dit_loc1 = lines[1].dit_loc1 = static_cast<long>(m_world.warehouse1);
             return Store(*h, lines);
         },
         "Warehouse not defined Line 3. "},
        {"a receipt whose last line names a closed invoice",
         [&] {
             auto h = Header("Pc", "RC", Day());
             h->dhd_tot = CDecimal(30);
             std::vector<dit_stru> lines{ReferenceLine(Invoice("10"), "10", "10"),
                                         ReferenceLine(Invoice("10"), "10", "10"), ReferenceLine(closed, "10", "100")};
             return Store(*h, lines);
         },
         "Document was closed already Line 3. "},
        {"a payment whose lines passed, below its origin's total",
         [&] {
             auto h = Header("Pc", "RC", Day());
             h->dhd_org = static_cast<long>(Invoice("100"));
             h->dhd_tot = CDecimal(60);
             std::vector<dit_stru> lines{ReferenceLine(Invoice("10"), "10", "10"),
                                         ReferenceLine(Invoice("50"), "50", "50")};
             return Store(*h, lines);
         },
         " Invalid paid amount ("},
    };
    for (const Case& c : cases) {
        const unsigned long id = c.make();
        // Taken after make(), so the document and the invoices it names are already in the picture
        // and the comparison covers what Process itself leaves.
        const std::string before = Tables();
        std::string error;
        EXPECT_FALSE(Process(id, error)) << c.name;
        EXPECT_EQ(error.find(c.expected), 0u) << c.name << ": " << error;
        EXPECT_EQ(Tables(), before) << c.name;
    }
}

// An invoice made from a supplier's delivery gives the delivery its prices: the delivery line and
// its stock move take them, the delivery its totals, and a changed cost revalues the article while
// there is stock to carry it.
TEST_F(Processing, AnInvoiceFromADeliveryPassesItsPricesBack)
{
    struct Case {
        const char* name;
        const char* stock;         // A1's stock when the invoice is processed
        const char* price;         // the invoice line's unit price
        const char* discount;
        const char* amount;        // its dit_tliq
        long article;              // the invoice line's article (0: A1)
        const char* cost;          // A1's average cost afterwards ("" when the invoice fails)
        const char* terms;         // the supplier's net cost afterwards (the delivery left 5)
    };
    // The average cost in the first row: the delivery brought 2 pieces at 5 that now cost 7, and
    // the extra 4 is spread over the 20 in stock, (20 x 6 + 4) / 20 = 6.2. With no stock to carry
    // it the cost stays 6. In the third row 2 x 6 less 16.667 percent is 10 again, the amount of
    // the delivery, so cost and terms stay as they were.
    const std::vector<Case> cases = {
        {"a higher price with stock", "20", "7", "0", "14", 0, "6.2", "7"},
        {"a higher price without stock", "0", "7", "0", "14", 0, "6", "7"},
        {"a price and discount that leave the amount", "20", "6", "16.667", "10", 0, "6", "5"},
        {"an article that is gone", "20", "7", "0", "14", 987654, "", ""},
    };
    for (const Case& c : cases) {
        Sql("UPDATE stk_item SET kit_uc=6, kit_stock=15 WHERE rfi=" + Id(m_world.article));
        auto delivery = Header("Ts", "GR", Day());
        delivery->dhd_tot = CDecimal(10);
        std::vector<dit_stru> delivered{ArticleLine(m_world.article, "2", "5")};
        Put(delivered[0].dit_s_stt, "PFQ000");
        // Store also fills in the row numbers of the lines; delivered[0].rfi is used below to link
        // the invoice line and to find the stock move.
        const unsigned long memo = Store(*delivery, delivered);
        Processed(memo, etSupplier);
        // Processing the delivery can itself move cost and stock. Both are set again, so that a
        // cost other than 6 afterwards comes from the invoice.
        Sql("UPDATE stk_item SET kit_uc=6, kit_stock=" + std::string(c.stock) + " WHERE rfi=" + Id(m_world.article));

        auto invoice = Header("Is", "FC", Day());
        invoice->dhd_org = static_cast<long>(memo);
        Put(invoice->dhd_orgdty, "Ts");
        invoice->dhd_tot = CDecimal(c.amount);
        invoice->dhd_liq = CDecimal(c.amount);
        std::vector<dit_stru> lines{ArticleLine(c.article ? c.article : m_world.article, "2", c.price)};
        lines[0].dit_org = static_cast<long>(delivered[0].rfi);
        lines[0].dit_dsc1 = CDecimal(c.discount);
        lines[0].dit_tliq = CDecimal(c.amount);
        const unsigned long id = Store(*invoice, lines);
        std::string error;
        const bool processed = Process(id, error, etSupplier);
        const std::string cost = One("SELECT CAST(kit_uc AS DOUBLE) FROM stk_item WHERE rfi=" + Id(m_world.article));
        // An empty cost marks the case that must fail. The checks further down assume a processed
        // invoice, hence the continue.
        if (!*c.cost) {
            EXPECT_FALSE(processed) << c.name;
            EXPECT_NE(error.find("Error updating doc item"), std::string::npos) << c.name << ": " << error;
            EXPECT_EQ(cost, "6") << c.name;
            continue;
        }
        ASSERT_TRUE(processed) << c.name << ": " << error << Errors();
        EXPECT_EQ(cost, c.cost) << c.name;
        // Needed for the stock move, which is expected to carry the invoice's series FC and number
        // although it belongs to the delivery line.
        const std::string number = One("SELECT TRIM(dhd_sqno) FROM doc_s_dhd WHERE rfi=" + Id(id));
        EXPECT_EQ(One("SELECT CONCAT_WS(' ', CAST(dit_up AS DOUBLE), CAST(dit_dsc1 AS DOUBLE), CAST(dit_tliq AS DOUBLE)) "
                      "FROM doc_s_dit WHERE rfi=" + Id(delivered[0].rfi)),
                  std::string(c.price) + " " + (std::string(c.discount) == "0" ? "0" : c.discount) + " " + c.amount)
            << c.name;
        EXPECT_EQ(One("SELECT CONCAT_WS(' ', CAST(kmv_up AS DOUBLE), kmv_chk, kmv_ser, TRIM(kmv_sqno)) FROM stk_mov "
                      "WHERE kmv_ety='s' AND kmv_dit=" + Id(delivered[0].rfi)),
                  std::string(c.price) + " 1 FC " + number)
            << c.name;
        // The delivery ends in status 110002 and takes the invoice's amount as its total, 14 in
        // the first two rows, in place of its own 10.
        EXPECT_EQ(One("SELECT CONCAT(dhd_s_stt, ' ', CAST(dhd_tot AS DOUBLE)) FROM doc_s_dhd WHERE rfi=" + Id(memo)),
                  std::string("110002 ") + c.amount)
            << c.name;
        EXPECT_EQ(One("SELECT CAST(det_upnet AS DOUBLE) FROM stk_det WHERE det_ety='s' AND det_ent=" +
                      Id(m_world.supplier) + " AND det_kit=" + Id(m_world.article)),
                  c.terms)
            << c.name;
    }
}

TEST_F(Processing, PurchaseCostsAreSpreadOverTheLinesByTheirShare)
{
    struct Case {
        const char* name;
        EntTypeEnum side;
        const char* costing;      // dhd_s_custom
        const char* ratios;       // dit_dsc4 of the three lines
        const char* charges;      // dit_dsc5
    };
    // The ratio is the line's amount over the header's dhd_liq: 300 / 500 = 0.6. The charge is the
    // line's share per piece: 50 x 0.6 / 3 = 10 and 50 x 0.4 / 4 = 5. With costing 3 the rounding
    // of 10 joins the 50, which gives 60 x 0.6 / 3 = 12 and 60 x 0.4 / 4 = 6.
    const std::vector<Case> cases = {
        {"charges", etSupplier, "2", "0.6 0.4 0.1", "10 5 0"},
        {"charges and rounding", etSupplier, "3", "0.6 0.4 0.1", "12 6 0"},
        {"a stock document", etArticle, "2", "0.6 0.4 0.1", "10 5 0"},
        {"no costing", etSupplier, "1", "0 0 0", "0 0 0"},
        {"a customer document", etCustomer, "2", "0 0 0", "0 0 0"},
    };
    for (const Case& c : cases) {
        WorkDoc doc(c.side);
        doc.Head().RowReset();
        doc.Head().Set("dhd_s_custom", c.costing);
        doc.Head().Set("dhd_liq", CDecimal(500));
        doc.Head().Set("dhd_sh", CDecimal(50));
        doc.Head().Set("dhd_round", CDecimal(10));
        // The amounts add up to 550, not to the header's 500, so the ratios show that the header's
        // figure is the divisor. The third line has a quantity of 0 and must come out with a
        // charge of 0.
        for (auto [amount, quantity] : {std::pair{"300", "3"}, {"200", "4"}, {"50", "0"}}) {
            dit_stru line = ArticleLine(m_world.article, quantity, "0");
            line.dit_tliq = CDecimal(amount);
            doc.GetRows().push_back(line);
        }
        std::string error;
        EXPECT_TRUE(doc.processImportCosts(error));
        std::string ratios, charges;
        for (const dit_stru& line : doc.GetRows()) {
            // Dividing by the quantity of 0 would give infinity or not-a-number, which is caught
            // here on the line itself.
            EXPECT_TRUE(std::isfinite(line.dit_dsc5.ToDouble())) << c.name;
            ratios += std::string(ratios.empty() ? "" : " ") + strfmt("%g", line.dit_dsc4.ToDouble());
            charges += std::string(charges.empty() ? "" : " ") + strfmt("%g", line.dit_dsc5.ToDouble());
        }
        EXPECT_EQ(ratios, c.ratios) << c.name;
        EXPECT_EQ(charges, c.charges) << c.name;
        EXPECT_EQ(error, "") << c.name;
    }
}

}  // namespace
}  // namespace engine_test
