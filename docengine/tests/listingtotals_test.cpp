// The totals of document listings: the split of stored documents by nature in MariaDB (own lines,
// referenced documents followed one level through one extra connection, the sales-tax rule, a missing
// rate), the series cells handed out as the listings collect them, payment types and tax rates.
#include "process_doc.h"
#include "records.h"

#include "listingtotals.h"

#include "company.h"
#include "numfmt.h"
#include "companyswitches.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <mysql.h>

#include <functional>
#include <string>
#include <vector>

// Every connection the process opens passes here on its way to the client library, so a test can count
// the connections an operation opens.
namespace {
int g_connections = 0;
}

extern "C" MYSQL* STDCALL mysql_real_connect(MYSQL* mysql, const char* host, const char* user, const char* password,
                                             const char* database, unsigned int port, const char* socket,
                                             unsigned long flags)
{
    using Connect = MYSQL* (*)(MYSQL*, const char*, const char*, const char*, const char*, unsigned int, const char*,
                               unsigned long);
    static const auto real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "mysql_real_connect"));
    ++g_connections;
    return real(mysql, host, user, password, database, port, socket, flags);
}

namespace engine_test {
namespace {

class ListingTotals : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
    }
    // A line of that kind with the amount `amount` (dit_tliq) at `tax` percent, tax-included or not.
    static dit_stru Line(char kind, const char* amount, const char* tax = "23", bool taxIncluded = false)
    {
        dit_stru line = NewLine((std::string(1, kind) + "00000").c_str());
        Put(line.dit_type, std::string(1, kind).c_str());
        Put(line.dit_descr, "Linha");
        Put(line.dit_s_taxinc, taxIncluded ? "2" : "0");
        line.dit_qty = CDecimal(1);
        line.dit_up = line.dit_tliq = CDecimal(amount);
        line.dit_tax = CDecimal(tax);
        return line;
    }
    // A line naming `document`, with an amount of its own that only its kind keeps out of the split.
    static dit_stru Named(unsigned long document, const char* label = "T")
    {
        dit_stru line = ReferenceLine(document, "1", "1", "000000", label);
        line.dit_tliq = CDecimal(1);
        return line;
    }
    // A stored invoice with those lines, in `currency`.
    unsigned long Doc(std::vector<dit_stru> lines, const char* currency = "EUR")
    {
        auto header = Header("Ic", "FT", "2026-05-07");
        Put(header->dhd_cur, currency);
        return Store(*header, lines, false);
    }
    static std::string Split(unsigned long document, const char* currency = "EUR", CDecimal start = CDecimal(0))
    {
        CDecimal articles = start, services = start, others = start;
        TotalizeByNature(etCustomer, static_cast<uint32_t>(document), currency, CMyDateTime("2026-05-07"), articles,
                         services, others);
        return std::string(articles.ToString(2)) + " " + services.ToString(2) + " " + others.ToString(2);
    }
    static void SalesTax(bool on)
    {
        GetCompany()->Set("cmp_country", on ? "PT" : "ES");
        ResetCompanySwitches();
        ASSERT_EQ(GlobalSalesTaxEnabled(), on);
    }
};

TEST_F(ListingTotals, TotalizeByNatureSplitsOwnAndReferencedLines)
{
    const unsigned long delivery = Doc({Line('P', "100"), Line('S', "50"), Line('T', "5"), Named(Doc({Line('P', "999")}))});
    const unsigned long advance = Doc({Line('P', "70")});
    struct Case {
        const char* name;
        std::vector<dit_stru> lines;
        const char* split;   // articles services others
    };
    const std::vector<Case> cases = {
        {"own lines", {Line('P', "100"), Line('S', "50"), Line('T', "0")}, "100.00 50.00 0.00"},
        {"any other own kind is another", {Line('T', "7"), Line('X', "3")}, "0.00 0.00 10.00"},
        {"a delivery, whose own reference adds nothing", {Named(delivery)}, "100.00 50.00 5.00"},
        {"the same delivery twice", {Named(delivery), Named(delivery), Line('S', "1")}, "200.00 101.00 10.00"},
        {"an advance and a payment return", {Named(advance, "V"), Named(advance, "U")}, "0.00 0.00 0.00"},
        {"a document that is gone", {Named(987654)}, "0.00 0.00 0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(Doc(c.lines)), c.split) << c.name;
    EXPECT_EQ(Split(Doc({Line('P', "100")}), "EUR", CDecimal(1)), "101.00 1.00 1.00");   // adds, never clears
    EXPECT_EQ(Errors(), "");

    // No rate converts pounds: every line adds 0, and the missing rate is reported.
    Sql("INSERT INTO sys_currencies (cur_id, cur_name, ndec_disp, ndec_calc) VALUES ('GBP', 'Pound', 2, 2)");
    EXPECT_EQ(Split(Doc({Line('P', "100"), Line('S', "50")}, "GBP"), "GBP"), "0.00 0.00 0.00");
    EXPECT_NE(Errors(), "");
}

// A tax-included line counts net of its tax inside a referenced document always, and as the document's
// own line only while the company applies the global sales tax.
TEST_F(ListingTotals, TaxIncludedLinesFollowTheSalesTaxOnlyAsOwnLines)
{
    const unsigned long own = Doc({Line('P', "123", "23", true)});
    const unsigned long naming = Doc({Named(Doc({Line('P', "123", "23", true)}))});
    for (bool salesTax : {true, false}) {
        SalesTax(salesTax);
        EXPECT_EQ(Split(own), salesTax ? "100.00 0.00 0.00" : "123.00 0.00 0.00") << salesTax;
        EXPECT_EQ(Split(naming), "100.00 0.00 0.00") << salesTax;
    }
}

// The documents that reference lines name are read on the request's connection: however many there
// are, the call opens none of its own.
TEST_F(ListingTotals, TheReferencesAreReadWithoutAConnectionOfTheirOwn)
{
    const unsigned long named = Doc({Line('P', "10")});
    struct Case {
        std::vector<dit_stru> lines;
        int connections;
        const char* split;
    };
    const Case cases[] = {
        {{Line('P', "1"), Line('S', "2")}, 0, "1.00 2.00 0.00"},
        {{Named(named)}, 0, "10.00 0.00 0.00"},
        {{Named(named), Named(named), Line('S', "2"), Named(named), Named(named, "V")}, 0, "30.00 2.00 0.00"},
    };
    for (const Case& c : cases) {
        const unsigned long document = Doc(c.lines);
        g_connections = 0;
        EXPECT_EQ(Split(document), c.split);
        EXPECT_EQ(g_connections, c.connections) << c.split;
    }
}

// ---- Series cells -------------------------------------------------------------------------------------------

class SeriesCells : public ListingTotals {
protected:
    // A header of series `series`, number `number`, dated `date`, from warehouse `warehouse`, voided or
    // not, with dhd_liq `liq` and dhd_tot twice that; not stored (its record number names no lines).
    static dhd_stru Head(const char* series, const char* number = "1", const char* date = "2026-05-07",
                         long warehouse = 0, const char* liq = "10", bool voided = false)
    {
        dhd_stru header;
        docengine::ZeroRecord(header);
        Put(header.dhd_typcod, "Ic");
        Put(header.dhd_ser, series);
        Put(header.dhd_sqno, number);
        Put(header.dhd_s_stt, voided ? "n01002" : "001002");
        Put(header.dhd_cur, "EUR");
        header.dhd_dt = CMyDateTime(date);
        header.dhd_loc = warehouse;
        header.dhd_liq = CDecimal(liq);
        header.dhd_tot = CDecimal(liq) * 2;
        return header;
    }
    static std::string Cell(const AccumArrayStruct& cell)
    {
        return cell.series + ":" + std::to_string(cell.doc_count);
    }
};

// After each document a finished cell is collected; at the end the open ones, from the last opened.
TEST_F(SeriesCells, HandedOutWhenTheSeriesChangesAndAtTheEnd)
{
    struct Case {
        std::vector<const char*> series;
        const char* handedOut;   // collected after documents, then "|", then at the end
    };
    const Case cases[] = {
        {{"A", "A", "B"}, "A:2 | B:1"},
        {{"A", "B", "A"}, "A:1 B:1 | A:1"},
        {{"", "A", "B"}, "A:1 | B:1 :1"},
        {{"A"}, "| A:1"},
        {{}, "|"},
    };
    for (const Case& c : cases) {
        CMyAccumulator accumulator;
        AccumArrayStruct cell;
        std::string handedOut;
        for (const char* series : c.series) {
            CDecimal articles, services, others;
            accumulator.AccumulateDoc(Head(series), 1, articles, services, others);
            if (accumulator.TotalsAvailable(cell, false))
                handedOut += Cell(cell) + " ";
        }
        handedOut += "|";
        while (accumulator.TotalsAvailable(cell, true))
            handedOut += " " + Cell(cell);
        EXPECT_EQ(handedOut, c.handedOut);
    }
    CMyAccumulator empty;
    AccumArrayStruct untouched;
    untouched.series = "kept";
    EXPECT_FALSE(empty.TotalsAvailable(untouched, true));
    EXPECT_EQ(untouched.series, "kept");
}

// Numbers compare as texts; a voided document widens the ranges and adds no amount; the warehouses met.
TEST_F(SeriesCells, RangesCountsAndSums)
{
    CMyAccumulator accumulator;
    const dhd_stru documents[] = {
        Head("S", "9", "2026-05-07", 1, "10"),
        Head("S", "10", "2026-05-01", 2, "1000", true),
        Head("S", "11", "2026-05-09", 0, "5"),
    };
    for (const dhd_stru& document : documents) {
        CDecimal articles, services, others;
        accumulator.AccumulateDoc(document, 1, articles, services, others);
    }
    AccumArrayStruct cell;
    ASSERT_TRUE(accumulator.TotalsAvailable(cell, true));
    EXPECT_EQ(cell.doc_count, 3u);
    EXPECT_EQ(cell.void_count, 1u);
    EXPECT_EQ(cell.min_sqno, "10");
    EXPECT_EQ(cell.max_sqno, "9");
    EXPECT_STREQ(cell.first_dt.GetY4MD(), "2026-05-01");
    EXPECT_STREQ(cell.last_dt.GetY4MD(), "2026-05-09");
    EXPECT_EQ(cell.sum_liq, CDecimal(15));
    EXPECT_EQ(cell.sum_liq2, CDecimal(15));
    EXPECT_EQ(cell.sum_tot, CDecimal(30));
    EXPECT_EQ(cell.warehouses.size(), 1u);
    EXPECT_EQ(cell.warehouses.count(1), 1u);
}

// The sign turns the split by nature, in the cell and for the caller, and leaves the header sums alone.
TEST_F(SeriesCells, TheSignTurnsTheSplitOnly)
{
    dhd_stru header = Head("S", "1", "2026-05-07", 0, "100");
    header.rfi = Doc({Line('P', "100"), Line('S', "20")});
    CMyAccumulator accumulator;
    CDecimal articles, services, others;
    accumulator.AccumulateDoc(header, -1, articles, services, others);
    EXPECT_EQ(articles, CDecimal(-100));
    EXPECT_EQ(services, CDecimal(-20));
    AccumArrayStruct cell;
    ASSERT_TRUE(accumulator.TotalsAvailable(cell, true));
    EXPECT_EQ(cell.articles, CDecimal(-100));
    EXPECT_EQ(cell.services, CDecimal(-20));
    EXPECT_EQ(cell.others, CDecimal(0));
    EXPECT_EQ(cell.sum_liq, CDecimal(100));
}

// ---- Payment types and tax rates ----------------------------------------------------------------------------

TEST(PaymentAccum, SumsPerTypeInOrderOfAppearance)
{
    CPaymentAccum payments;
    EXPECT_EQ(payments.GetFirst(), nullptr);
    EXPECT_EQ(payments.GetNext(), nullptr);
    payments.AccumulatePaiment("NU", CDecimal("10.00"));
    payments.AccumulatePaiment("CC", CDecimal("5.00"));
    payments.AccumulatePaiment("NU", CDecimal("2.50"));
    std::string listed;
    for (PaymentCell* cell = payments.GetFirst(); cell; cell = payments.GetNext())
        listed += cell->pay_type + " " + cell->amount.ToString(2) + ";";
    EXPECT_EQ(listed, "NU 12.50;CC 5.00;");
    EXPECT_EQ(payments.GetNext(), nullptr);
}

// The decimals are those of the currency when the object was made.
TEST_F(ListingTotals, ListingTaxesRoundToTheDecimalsTheyWereMadeWith)
{
    for (int decimals : {2, 0}) {
        GetCurrency()->SetDecimals(decimals);
        CListingTaxes taxes;
        GetCurrency()->SetDecimals(decimals == 2 ? 0 : 2);
        taxes.AddItem(CDecimal("10.004"), CDecimal(23), CDecimal("2.306"));
        ASSERT_EQ(taxes.m_rates.size(), 1u);
        const dvl_stru& line = taxes.m_rates.Lines().front();
        const std::string expected = decimals == 2 ? "10.00 2.31 12.31 0" : "10.00 2.00 12.00 0";
        EXPECT_EQ(std::string(line.dvl_amt.ToString(2)) + " " + line.dvl_val.ToString(2) + " " +
                      line.dvl_netamt.ToString(2) + " " + line.dvl_s_net,
                  expected);
        taxes.AddItem(CDecimal("1"), CDecimal(23), CDecimal("0.23"));
        taxes.AddItem(CDecimal("5"), CDecimal(6), CDecimal("0.3"));
        ASSERT_EQ(taxes.m_rates.size(), 2u);
        EXPECT_EQ(taxes.m_rates.Lines()[0].dvl_amt, CDecimal(11));
        EXPECT_EQ(taxes.m_rates.Lines()[1].dvl_pct, CDecimal(6));
    }
}

}  // namespace
}  // namespace engine_test
