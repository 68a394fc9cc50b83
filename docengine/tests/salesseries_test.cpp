// Document number texts; the sales series of an entity letter as sys_params marks them, with the answers
// kept per letter and series until the engine is reset; and the sums of final documents by period in
// MariaDB: what counts, with which sign, in which currency, and the refusals.
#include "process_doc.h"
#include "records.h"

#include "salesseries.h"

#include "params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DocumentNumber, KeepsLettersAndDigitsOfTheSeriesAndDigitsOfTheNumber)
{
    struct Case {
        const char *type, *series, *number, *text;
    };
    const Case cases[] = {
        {"FT", "A-1", "  12", "ft A1/12"},
        {"FT", "2014/1", "A12B", "ft 20141/12"},
        {"NC", "A b.C", "", "nc AbC/"},
        {"Ic", "S\xE9rie", "1-2 3", "ic Srie/123"},
        {nullptr, nullptr, nullptr, " /"},
    };
    for (const Case& c : cases) {
        std::string text = "previous";
        FormatDocumentNumber(text, c.type, c.series, c.number);
        EXPECT_EQ(text, c.text);
    }
    dhd_stru header;
    docengine::ZeroRecord(header);
    Put(header.dhd_typcod, "GT");
    Put(header.dhd_ser, "G-2");
    Put(header.dhd_sqno, "            305");
    EXPECT_STREQ(FormatDocumentNumber(header), "gt G2/305");
}

}  // namespace

namespace engine_test {
namespace {

class SalesSeries : public ProcessTest {
protected:
    void Mark(char letter, unsigned long series, const char* value = "1")
    {
        ASSERT_TRUE(CParams::Save(("ser_" + std::string(1, letter) + "-" + Id(series)).c_str(), value)) << Errors();
    }
    static std::string Keys(CSalesSeries& set)
    {
        std::string keys, key, label;
        for (bool more = set.GetSeries().GetFirst(key, label); more; more = set.GetSeries().GetNext(key, label))
            keys += (keys.empty() ? "" : ",") + key + "=" + label;
        return keys;
    }
};

TEST_F(SalesSeries, InitializeListsTheMarkedSeriesThatExist)
{
    const unsigned long a = NewSeries("SA", "Ic", "1"), b = NewSeries("SB", "Ic", "1");
    NewSeries("SC", "Ic", "1");
    const unsigned long supplier = NewSeries("SD", "Is", "1");
    Mark('c', a);
    Mark('c', b, "0");                 // switched off
    Mark('c', 999999);                 // its series was deleted
    Mark('s', supplier);

    CSalesSeries customers;
    EXPECT_FALSE(customers.IsDefined());
    EXPECT_FALSE(customers.IsInitialized());
    EXPECT_TRUE(customers.Initialize('c')) << Errors();
    EXPECT_TRUE(customers.IsDefined());
    EXPECT_TRUE(customers.IsInitialized());
    EXPECT_EQ(Keys(customers), "SA=Serie");
    EXPECT_TRUE(customers.Belongs("SA"));
    EXPECT_FALSE(customers.Belongs("SB"));
    EXPECT_FALSE(customers.Belongs("SD"));

    CSalesSeries copy = customers;
    EXPECT_TRUE(copy.IsDefined());
    EXPECT_EQ(Keys(copy), "SA=Serie");

    Sql("DELETE FROM sys_params WHERE par_name LIKE 'ser\\_c-%' AND par_name<>'ser_c-999999'");
    CSalesSeries deleted;
    EXPECT_TRUE(deleted.Initialize('c'));   // the mark of a deleted series still defines the set
    EXPECT_EQ(Keys(deleted), "");

    CSalesSeries none;
    EXPECT_FALSE(none.Initialize('r'));
    EXPECT_TRUE(none.IsInitialized());
    EXPECT_FALSE(none.IsDefined());
    EXPECT_FALSE(none.Belongs("SA"));
    EXPECT_EQ(Errors(), "");
}

// A customer and a supplier series of one id are two series, whichever side asks first.
TEST_F(SalesSeries, ACustomerAndASupplierSeriesOfOneIdAnswerApart)
{
    Mark('c', NewSeries("X", "Ic", "1"));
    NewSeries("X", "Is", "1");                  // not marked
    Mark('s', NewSeries("Y", "Is", "1"));
    for (const std::string first : {"customers", "suppliers"}) {
        SCOPED_TRACE(first + " first");
        ResetEngineState();
        CSalesSeries customers, suppliers;
        ASSERT_TRUE(customers.Initialize('c') && suppliers.Initialize('s'));
        if (first == "customers") {
            EXPECT_TRUE(customers.Belongs("X"));
        }
        EXPECT_FALSE(suppliers.Belongs("X"));
        EXPECT_TRUE(customers.Belongs("X"));
        EXPECT_TRUE(suppliers.Belongs("Y"));
        EXPECT_FALSE(customers.Belongs("Y"));
    }
}

// The first answer for a letter and series is every set's until the engine forgets it.
TEST_F(SalesSeries, AnswersAreKeptUntilTheEngineIsReset)
{
    const unsigned long a = NewSeries("SA", "Ic", "1");
    CSalesSeries before;
    EXPECT_FALSE(before.Initialize('c'));
    EXPECT_FALSE(before.Belongs("SA"));

    Mark('c', a);
    CSalesSeries after;
    ASSERT_TRUE(after.Initialize('c'));
    EXPECT_EQ(Keys(after), "SA=Serie");
    EXPECT_FALSE(after.Belongs("SA"));          // the answer kept for the process

    ResetEngineState();
    EXPECT_TRUE(after.Belongs("SA"));
    EXPECT_TRUE(before.Belongs("SA"));          // every set of the letter shares it
}

// ---- Sums by period ---------------------------------------------------------------------------------------

class Sums : public ProcessTest {
protected:
    // A document of that type code, status and storage state dated `days` from today for `total`, paid
    // `paid`, taxed `taxes`, withheld `withheld`, in `currency`, effective from `effective` days.
    unsigned long Doc(const char* typcod, const char* status, const char* tmp, int days, const char* total,
                      const char* currency = "EUR", int effective = 0, const char* series = "SM")
    {
        auto header = Header(typcod, series, Day(days));
        Put(header->dhd_s_stt, status);
        Put(header->dhd_s_tmp, tmp);
        Put(header->dhd_cur, currency);
        header->dhd_dt_ef = CMyDateTime(Day(effective).c_str());
        header->dhd_tot = CDecimal(total);
        header->dhd_ok = CDecimal(total) / 2;
        header->dhd_taxes = CDecimal(total) / 10;
        header->dhd_irsnet = CDecimal(total) / 100;
        header->dhd_liq = CDecimal(total) * 2;
        return Store(*header, false);
    }
    static SDAValues Period(int from, int to)
    {
        SDAValues period;
        period.dateFrom = CMyDateTime::Today() + from;
        period.dateTo = CMyDateTime::Today() + to;
        return period;
    }
    static std::string Text(const SDAValues& v)
    {
        return "cnt " + std::to_string(v.cnt) + " val " + v.val.ToString(2) + " ok " + v.ok.ToString(2) + " tax " +
               v.tax.ToString(2) + " irs " + v.irs.ToString(2) + " net " + v.net.ToString(2) + " age " +
               std::to_string(v.age);
    }
};

TEST_F(Sums, FinalDocumentsOfThePeriodCount)
{
    Doc("Ic", "001002", "0", -2, "100", "EUR", -1);
    Doc("Wc", "011002", "0", -4, "30", "EUR", -20);   // a credit memo: taken negative
    Doc("Ic", "101002", "0", -6, "50", "USD", -1);    // 25 in euros at today's rates
    Doc("Ic", "n01002", "0", -2, "1000");             // voided
    Doc("Ic", "001002", "1", -2, "1000");             // temporary
    Doc("Ic", "001002", "2", -2, "1000");             // draft
    Doc("Ic", "001002", "0", -30, "1000", "EUR", -30);   // before the period
    Doc("Ic", "001002", "0", -2, "1000", "EUR", -1, "SX");   // left out by the condition

    struct Case {
        const char* statuses;
        bool effective;
        const char* expected;
        unsigned earlier;   // documents of the earlier period
    };
    const Case cases[] = {
        {"*", false, "cnt 3 val 95.00 ok 47.50 tax 9.50 irs 0.95 net 0.00 age 4", 1},
        {"0", false, "cnt 2 val 70.00 ok 35.00 tax 7.00 irs 0.70 net 0.00 age 3", 1},
        {"10", false, "cnt 3 val 95.00 ok 47.50 tax 9.50 irs 0.95 net 0.00 age 4", 1},
        {"2", false, "cnt 0 val 0.00 ok 0.00 tax 0.00 irs 0.00 net 0.00 age 0", 0},
        {"*", true, "cnt 2 val 125.00 ok 62.50 tax 12.50 irs 1.25 net 0.00 age 1", 2},
    };
    for (const Case& c : cases) {
        SDAValues periods[] = {Period(-10, 0), Period(-40, -20)};
        periods[0].cnt = 99;
        periods[0].age = 99;
        ASSERT_TRUE(SelectDoccAcum(etCustomer, "dhd_ser='SM'", c.statuses, periods, 2, c.effective)) << Errors();
        EXPECT_EQ(Text(periods[0]), c.expected) << c.statuses << (c.effective ? " effective" : "");
        EXPECT_EQ(periods[1].cnt, c.earlier) << c.statuses;
    }
    EXPECT_EQ(Errors(), "");
}

// A supplier document counts negative unless its 2nd status character is '1'.
TEST_F(Sums, TheSignFollowsTheSideOfTheTypeCode)
{
    Doc("Is", "001002", "0", -1, "200");
    Doc("Ws", "011002", "0", -1, "20");
    SDAValues period = Period(-5, 0);
    ASSERT_TRUE(SelectDoccAcum(etSupplier, "1=1", "*", &period, 1, false)) << Errors();
    EXPECT_EQ(Text(period), "cnt 2 val -180.00 ok -90.00 tax -18.00 irs -1.80 net 0.00 age 1");
}

TEST_F(Sums, MoreThan32PeriodsAreRefusedAndNoneIsDone)
{
    Doc("Ic", "001002", "0", -1, "100");
    std::vector<SDAValues> periods(33, Period(-5, 0));
    for (SDAValues& period : periods)
        period.cnt = 7;
    EXPECT_FALSE(SelectDoccAcum(etCustomer, "1=1", "*", periods.data(), 33, false));
    for (const SDAValues& period : periods)
        EXPECT_EQ(period.cnt, 7u);
    EXPECT_TRUE(SelectDoccAcum(etCustomer, "1=1", "*", periods.data(), 0, false));
    EXPECT_EQ(periods[0].cnt, 7u);
    ASSERT_TRUE(SelectDoccAcum(etCustomer, "1=1", "*", periods.data(), 32, false)) << Errors();
    EXPECT_EQ(periods[31].cnt, 1u);
    EXPECT_EQ(periods[32].cnt, 7u);
    ClearErrors();
    EXPECT_FALSE(SelectDoccAcum(etCustomer, "no_such_column=1", "*", periods.data(), 1, false));
    EXPECT_NE(Errors(), "");
}

}  // namespace
}  // namespace engine_test
