// Currencies and exchange rates over real tables: rates by date, conversions, the base-currency
// rules of a save, the delete rules, the currency cache, the display currency and the company's
// base currency read with the company's row.

#include "currencies.h"
#include "params.h"
#include "spellamount.h"
#include "sysdata_fixture.h"
#include "systables.h"

#include "company.h"
#include "dbtraffic.h"
#include "numfmt.h"

#include "test_app.h"

#include <cstring>
#include <string>

namespace {

using sysdata_test::SysDataTest;

CMyDateTime Day(int year, int month, int day)
{
    CMyDateTime date(0u);
    date.SetDate(year, month, day);
    return date;
}

class Currencies : public SysDataTest {
protected:
    void SetUp() override
    {
        // The base class prepares the database first. The table objects are needed only for their
        // check; the helpers below then insert into the tables with plain SQL. The && chain stops
        // at the first table that fails.
        SysDataTest::SetUp();
        CSysParams parameters;
        CSysLog log;
        CSysCurrency currencies;
        CSysExchange rates;
        ASSERT_TRUE(parameters.CheckSQLTable() && log.CheckSQLTable() && currencies.CheckSQLTable() &&
                    rates.CheckSQLTable())
            << Errors();
    }
    void Rate(const char* code, const char* from, const char* to, const char* rate)
    {
        // A null `to` is written as SQL NULL, a period without an end. The rate goes in as a bare
        // number, so "0.95" reaches the column without passing through a double.
        Sql(std::string("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_to, exg_rate) VALUES ('") + code + "', '" +
            from + "', " + (to ? "'" + std::string(to) + "'" : std::string("NULL")) + ", " + rate + ")");
    }
    void Currency(const char* code, const char* base)
    {
        // Plain SQL goes around CSysCurrency, so none of its save rules apply: a test can set up
        // several currencies without a base mark, or change the mark freely.
        Sql(std::string("INSERT INTO sys_currencies (cur_id, cur_name, cur_cents, cur_dft) VALUES ('") + code + "', '" +
            code + " name', 'cents', " + base + ")");
    }
    // A new currency saved through the table class.
    bool SaveCurrency(const char* code, bool base, long displayDecimals = 2, const char* prefix = "")
    {
        // Goes through RowSave, unlike Currency(), so the rules on code, decimals, prefix and base
        // mark take effect. The same number of decimals is asked for display and calculation;
        // false means that the row was refused.
        CSysCurrency currency;
        if (!currency.RowAdd())
            return false;
        currency.Set("cur_id", code);
        currency.Set("cur_name", code);
        currency.Set("cur_cents", "_sCents");
        currency.Set("ndec_disp", displayDecimals);
        currency.Set("ndec_calc", displayDecimals);
        currency.Set("cur_prefix", prefix);
        currency.Set("cur_dft", base ? "1" : "0");
        return currency.RowSave();
    }
    // Every marked currency is listed, so a second base mark would show up as "EUR,USD" rather
    // than stay hidden.
    std::string Bases() { return One("SELECT GROUP_CONCAT(cur_id ORDER BY cur_id) FROM sys_currencies WHERE cur_dft=1"); }
};

TEST_F(Currencies, RatesFollowTheirPeriods)
{
    // CHF has one closed period. The USD periods overlap from 15 January to the end of that month,
    // and the second one has no end.
    Rate("CHF", "2024-01-01", "2024-02-01", "0.95");
    Rate("USD", "2024-01-01", "2024-02-01", "1.10");
    Rate("USD", "2024-01-15", nullptr, "1.20");
    CExchangeInfo info;
    CDecimal rate;
    CMyDateTime from, to;
    // No lookup has succeeded yet, so there is no period to give.
    EXPECT_FALSE(info.GetDates(from, to));

    EXPECT_TRUE(info.GetExchangeRate("CHF", Day(2024, 1, 31), rate));
    EXPECT_STREQ(rate.ToString(2), "0.95");
    ASSERT_TRUE(info.GetDates(from, to));
    EXPECT_STREQ(from.GetY4MD(), "2024-01-01");
    EXPECT_STREQ(to.GetY4MD(), "2024-02-01");
    EXPECT_TRUE(info.GetExchangeRate("CHF", Day(2024, 1, 1), rate));
    EXPECT_FALSE(info.GetExchangeRate("CHF", Day(2024, 2, 1), rate));   // the end is exclusive
    // The failed lookup also drops the period found before it; GetDates speaks only for the latest
    // search.
    EXPECT_FALSE(info.GetDates(from, to));
    EXPECT_FALSE(info.GetExchangeRate("CHF", Day(2023, 12, 31), rate));
    // 10 January lies inside the period, so it is the lower-case code alone that makes this fail.
    EXPECT_FALSE(info.GetExchangeRate("chf", Day(2024, 1, 10), rate));

    // Overlapping periods: the later from-date wins.
    EXPECT_TRUE(info.GetExchangeRate("USD", Day(2024, 1, 10), rate));
    EXPECT_STREQ(rate.ToString(2), "1.10");
    // On 20 January both rows apply: the one from 15 January beats the one from 1 January, 1.20
    // over 1.10.
    EXPECT_TRUE(info.GetExchangeRate("USD", Day(2024, 1, 20), rate));
    EXPECT_STREQ(rate.ToString(2), "1.20");
    // A NULL end date keeps the rate valid for any later day.
    EXPECT_TRUE(info.GetExchangeRate("USD", Day(2030, 6, 1), rate));
    // A lookup without a result is an ordinary answer and reports no error.
    EXPECT_EQ(Errors(), "");
}

TEST_F(Currencies, ConvertNeedsBothRatesAndANonZeroTarget)
{
    Currency("EUR", "1");
    Rate("EUR", "2020-01-01", nullptr, "1");
    Rate("USD", "2024-01-01", nullptr, "1.25");
    // A row exists for GBP, but its rate of zero cannot serve as a divisor.
    Rate("GBP", "2024-01-01", nullptr, "0");
    const CMyDateTime day = Day(2024, 3, 1);
    CDecimal result, rate;

    // The wanted currency comes before the amount and the amount's own currency after it; an empty
    // one means the base currency. The result is amount * wanted rate / own rate: 100 * 1.25 / 1 =
    // 125.00. The rate handed back is EUR's 1.00, not the 1.25.
    EXPECT_TRUE(MoneyConvert(&result, "USD", CDecimal(100), "", day, &rate)) << Errors();
    EXPECT_STREQ(result.ToString(2), "125.00");
    EXPECT_STREQ(rate.ToString(2), "1.00");
    // The other way round: 10 * 1 / 1.25 = 8.00. The rate pointer may be null.
    EXPECT_TRUE(MoneyConvert(&result, "EUR", CDecimal(10), "USD", day, nullptr));
    EXPECT_STREQ(result.ToString(2), "8.00");

    EXPECT_FALSE(MoneyConvert(&result, "JPY", CDecimal(10), "EUR", day, nullptr));
    // Messages pile up, each ended by "|", hence the ClearErrors between the cases. A missing
    // wanted currency gives this single message.
    EXPECT_EQ(Errors(), "Currency not defined: JPY/EUR|");
    ClearErrors();
    EXPECT_FALSE(MoneyConvert(&result, "USD", CDecimal(10), "XXX", day, nullptr));
    // When the amount's own currency has no rate, a message about the missing conversion data
    // comes first.
    EXPECT_EQ(Errors(), "_sNo_Conversion_Info|Currency not defined: USD/XXX|");
    ClearErrors();
    EXPECT_FALSE(MoneyConvert(&result, "USD", CDecimal(10), "GBP", day, nullptr));
    // A zero rate adds one more message in front, so it can be told from a rate that is absent.
    EXPECT_EQ(Errors(), "_sNo_Conversion_Rate|_sNo_Conversion_Info|Currency not defined: USD/GBP|");
}

TEST_F(Currencies, ZeroOrSameCurrencyNeedsNoRatesUnlessTheRateIsAsked)
{
    // The result starts at 5, so the zero checked below must have been written by the call. This
    // test stores no rates at all.
    CDecimal result(5), rate;
    const CMyDateTime day = Day(2024, 3, 1);
    EXPECT_TRUE(MoneyConvert(&result, "USD", CDecimal(0), "EUR", day, nullptr));
    EXPECT_TRUE(result.IsZero());
    EXPECT_TRUE(MoneyConvert(&result, "USD", CDecimal(12.5, 2), "USD", day, nullptr));
    EXPECT_STREQ(result.ToString(2), "12.50");
    EXPECT_EQ(Errors(), "");

    // Zero needs no rate to be converted, but a caller who passes `rate` wants a real one, so the
    // same call now fails.
    EXPECT_FALSE(MoneyConvert(&result, "USD", CDecimal(0), "EUR", day, &rate));
    EXPECT_EQ(Errors(), "No Currency rates|Currency not defined: USD/EUR|");
}

TEST_F(Currencies, SaveKeepsDecimalsSymbolsAndOneBaseCurrency)
{
    // A currency without a code is refused.
    EXPECT_FALSE(SaveCurrency("", false));
    EXPECT_EQ(Errors(), "Currency: ''|");
    ClearErrors();

    // The first currency becomes the base one; decimals above 4 are cut to the limit.
    ASSERT_TRUE(SaveCurrency("EUR", false, 7, "$$")) << Errors();
    // The base mark is 1 although false was asked for, because a first currency has no other to
    // rely on. Both decimals drop from 7 to 4, and the prefix "$$" comes out empty while the "F"
    // below is kept.
    EXPECT_EQ(One("SELECT cur_dft, ndec_disp, ndec_calc, cur_prefix FROM sys_currencies WHERE cur_id='EUR'"), "1|4|4|");
    // The parameter ndec_max moves the limit: the same 7 is now cut to 5.
    EXPECT_TRUE(CParams::Save("ndec_max", 5UL));
    ASSERT_TRUE(SaveCurrency("CHF", false, 7, "F")) << Errors();
    EXPECT_EQ(One("SELECT cur_dft, ndec_disp, ndec_calc, cur_prefix FROM sys_currencies WHERE cur_id='CHF'"), "0|5|5|F");
    EXPECT_EQ(Bases(), "EUR");

    // A new base currency while the old one is unused: the old one loses its mark.
    ASSERT_TRUE(SaveCurrency("USD", true)) << Errors();
    EXPECT_EQ(Bases(), "USD");
    // GetDefaultCurrency must follow the change and not answer with the former EUR.
    EXPECT_STREQ(GetDefaultCurrency(), "USD");

    // While the base currency is in use, no other may take its place.
    Sql("CREATE TABLE ent_c_ent (rfi INT AUTO_INCREMENT PRIMARY KEY, ent_cur CHAR(5))");
    Sql("INSERT INTO ent_c_ent (ent_cur) VALUES ('USD')");
    EXPECT_FALSE(SaveCurrency("GBP", true));
    // The message names the present base currency, not the refused one. The whole save is dropped:
    // GBP gets no row, not even an unmarked one.
    EXPECT_EQ(Errors(), "Previous Base Currency in use: USD|");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_currencies WHERE cur_id='GBP'"), "0");
    EXPECT_EQ(Bases(), "USD");

    // The cents name shows its translation.
    CSysCurrency loaded;
    ASSERT_TRUE(loaded.RowLoad("cur_id='USD'"));
    EXPECT_STREQ(loaded.GetStr("cur_cents"), "Cents");
    // The answer depends on the code passed in, not on the loaded row: USD is loaded when EUR is
    // asked about.
    EXPECT_TRUE(loaded.CurrencyInUse("USD"));
    EXPECT_FALSE(loaded.CurrencyInUse("EUR"));
}

TEST_F(Currencies, OnlyUnusedNonBaseCurrenciesAreDeletedWithTheirRates)
{
    Currency("EUR", "1");
    Currency("USD", "0");
    Currency("GBP", "0");
    Rate("USD", "2024-01-01", nullptr, "1.1");
    Rate("EUR", "2024-01-01", nullptr, "1");
    Sql("CREATE TABLE stk_item (rfi INT AUTO_INCREMENT PRIMARY KEY, kit_cur CHAR(5))");
    Sql("INSERT INTO stk_item (kit_cur) VALUES ('GBP')");
    // Ids are looked up by code when needed, so the test does not depend on the numbers the server
    // gave out.
    auto id = [this](const char* code) {
        return std::stoul(One(std::string("SELECT rfi FROM sys_currencies WHERE cur_id='") + code + "'"));
    };

    CSysCurrency currency;
    // EUR is refused for its base mark, GBP because a stk_item row uses it. USD has neither
    // obstacle; its rate does not count as use.
    EXPECT_FALSE(currency.RowDelete(id("EUR")));
    EXPECT_FALSE(currency.RowDelete(id("GBP")));
    ASSERT_TRUE(currency.RowDelete(id("USD")));
    EXPECT_TRUE(currency.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT GROUP_CONCAT(cur_id ORDER BY cur_id) FROM sys_currencies"), "EUR,GBP");
    // The USD rate went with its currency, and the EUR rate was left alone.
    EXPECT_EQ(One("SELECT GROUP_CONCAT(exg_cur) FROM sys_cur_exchange"), "EUR");

    // The last currency stays, even without the base mark.
    Sql("DELETE FROM sys_currencies WHERE cur_id='GBP'");
    // With the mark removed and no other currency left, being the last one is the only reason that
    // remains for the refusal.
    Sql("UPDATE sys_currencies SET cur_dft=0");
    EXPECT_FALSE(currency.RowDelete(id("EUR")));
}

TEST_F(Currencies, CacheKeepsTwentyCurrenciesAndReusesItsLastSlot)
{
    // The codes run from C101 to C121, one more than the cache holds.
    for (int n = 1; n <= 21; ++n) {
        std::string code = "C" + std::to_string(100 + n);
        Currency(code.c_str(), "0");
    }
    Sql("UPDATE sys_currencies SET cur_spell='', cur_cents='" + std::string(30, 'c') + "' WHERE cur_id='C101'");
    CURRENCY_PACK pack;
    // Reading them in order fills the 20 slots with C101 to C120; C121 then replaces C120 in the
    // last one.
    for (int n = 1; n <= 21; ++n) {
        std::string code = "C" + std::to_string(100 + n);
        ASSERT_TRUE(MoneyInit(&pack, code.c_str())) << code << Errors();
        EXPECT_STREQ(pack.cur_id, code.c_str());
    }
    // Plain SQL changes the rows without the cache noticing, so an old name proves a cached answer
    // and "renamed" a fresh read.
    Sql("UPDATE sys_currencies SET cur_name='renamed' WHERE cur_id IN ('C101', 'C120', 'C121')");
    ASSERT_TRUE(MoneyInit(&pack, "C101"));
    EXPECT_STREQ(pack.cur_name, "C101 name");   // cached
    EXPECT_STREQ(pack.cur_spell, "C101 name");  // the name stands in for an empty spelling
    // strnlen stops at the end of the array, since a long text might fill cur_cents without
    // leaving room for the closing zero.
    EXPECT_EQ(std::string(pack.cur_cents, strnlen(pack.cur_cents, sizeof pack.cur_cents)), std::string(30, 'c'));
    ASSERT_TRUE(MoneyInit(&pack, "C121"));
    EXPECT_STREQ(pack.cur_name, "C121 name");   // took the 20th slot
    // C120 must be asked for last: reading it again takes the last slot back from C121.
    ASSERT_TRUE(MoneyInit(&pack, "C120"));
    EXPECT_STREQ(pack.cur_name, "renamed");     // was dropped, read again

    EXPECT_FALSE(MoneyInit(&pack, ""));
    EXPECT_FALSE(MoneyInit(&pack, "ZZZ"));
    // After a failed lookup the pack still carries the code that was asked for, so its content
    // alone does not show success; the return value does.
    EXPECT_STREQ(pack.cur_id, "ZZZ");
}

TEST_F(Currencies, DisplayCurrencyAndBaseCurrencyOfTheProgram)
{
    CTestApp app;
    SetApp(&app);
    Currency("EUR", "1");
    // Each row stands for one case: USD has a prefix and too many decimals, BRL a suffix and no
    // spelling, XAU no symbol at all, and CVE a resource key as cents name.
    Sql("INSERT INTO sys_currencies (cur_id, cur_name, cur_spell, cur_cents, ndec_disp, ndec_calc, cur_prefix, "
        "cur_suffix) VALUES ('USD', 'Dollar', 'dollars', 'cents', 7, 6, '$', ''), "
        "('BRL', 'Real', '', 'centavos', 2, 3, '', 'R'), ('XAU', 'Gold', '', 'grains', 3, 3, '', ''), "
        "('CVE', 'Escudo', '', '_sCents', 2, 2, '', '')");

    ASSERT_TRUE(MoneyConfig("USD")) << Errors();
    // The pointer is fetched once and used throughout: later MoneyConfig calls change this same
    // object.
    CCurrency* currency = GetCurrency();
    EXPECT_STREQ(currency->GetUnit(), "USD");
    EXPECT_STREQ(currency->GetUnitLiteral(), "dollars");
    EXPECT_STREQ(SpelledUnitSingular(), "Dollar");   // one unit is spelled by the name
    EXPECT_STREQ(currency->GetCentsLiteral(), "cents");
    // The stored 7 and 6 decimals are both cut to 5 for the display currency.
    EXPECT_EQ(currency->GetDecimals(), 5);
    EXPECT_EQ(currency->GetDecCalc(), 5);
    EXPECT_STREQ(currency->GetSymbol(), "$");
    EXPECT_EQ(currency->GetSymbolPos(), moneySymbolBefore);

    ASSERT_TRUE(MoneyConfig("BRL"));
    EXPECT_STREQ(SpelledUnitSingular(), "");   // no plural of its own: the name serves for any amount
    EXPECT_STREQ(currency->GetSymbol(), "R");
    EXPECT_EQ(currency->GetSymbolPos(), moneySymbolAfter);
    EXPECT_EQ(currency->GetDecCalc(), 3);
    ASSERT_TRUE(MoneyConfig("XAU"));
    // With neither prefix nor suffix the symbol is a "." and the position says that none is shown.
    EXPECT_STREQ(currency->GetSymbol(), ".");
    EXPECT_EQ(currency->GetSymbolPos(), moneyNoSymbol);
    // The company's creation stores the hundredth's name as a resource key: the amount in words spells its text.
    ASSERT_TRUE(MoneyConfig("CVE"));
    EXPECT_STREQ(currency->GetCentsLiteral(), "Cents");
    EXPECT_FALSE(MoneyConfig("NONE"));
    // MoneyConfig takes either a code or a pack, so a bare nullptr would fit both; the cast picks
    // the pack version.
    EXPECT_FALSE(MoneyConfig(static_cast<CURRENCY_PACK*>(nullptr)));

    // The base currency comes from the marked row when the company names none, and is kept.
    EXPECT_STREQ(GetDefaultCurrency(), "EUR");
    // The code found through the marked row was also written into the company's row in memory.
    EXPECT_STREQ(GetCompany()->GetStr("cmp_cur"), "EUR");
    // Taking the mark away has no effect on the next call, which answers from what was kept.
    Sql("UPDATE sys_currencies SET cur_dft=0");
    EXPECT_STREQ(GetDefaultCurrency(), "EUR");
    // Both remembered values have to go, the company's own code and the kept default. Only then is
    // the table asked again, and it has no marked row left.
    GetCompany()->Set("cmp_cur", "");
    ResetDefaultCurrency();
    EXPECT_STREQ(GetDefaultCurrency(), "");
    // `app` is a local object, so the global pointer is taken back before it is destroyed.
    SetApp(nullptr);
}

// The company's row and its base currency's in one statement: the currency is then in the cache as
// its own read would have put it there, and the display currency needs no statement. A company
// whose code has no currency row still loads; its currency is read, and refused, as before.
TEST_F(Currencies, TheCompanysRowBringsItsBaseCurrencyInTheSameStatement)
{
    CSysCompany table;
    ASSERT_TRUE(table.CheckSQLTable()) << Errors();
    Sql("INSERT INTO sys_currencies (cur_id, cur_name, cur_spell, cur_cents, ndec_disp, ndec_calc, cur_prefix, "
        "cur_suffix) VALUES ('USD', 'Dollar', 'dollars', 'cents', 7, 6, '$', ''), "
        "('BRL', 'Real', '', 'centavos', 2, 3, '', 'R')");
    // `known` says whether the code has a currency row; `decimals` and `unitDecimals` are the
    // expected ndec_disp and ndec_calc.
    struct {
        const char* code;
        bool known;
        const char* name;
        const char* spelled;
        int decimals, unitDecimals;
        const char* prefix;
        const char* suffix;
    } cases[] = {
        {"USD", true, "Dollar", "dollars", 7, 6, "$", ""},
        {"BRL", true, "Real", "Real", 2, 3, "", "R"},   // no spelling of its own: the name
        {"ZZZ", false, "", "", 0, 0, "", ""},
        {"", false, "", "", 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each round leaves exactly one company, always with id 1, so the load below can use a
        // fixed id.
        Sql("DELETE FROM sys_company");
        Sql(std::string("INSERT INTO sys_company (rfi, cmp_name, cmp_cur) VALUES (1, 'Company-") + c.code + "', '" +
            c.code + "')");
        CSysCompany company;
        // The counter covers the whole process and keeps growing, so only the difference around
        // the call means something.
        unsigned long before = ProcessDatabaseTraffic().statements;
        ASSERT_TRUE(LoadCompanyWithItsCurrency(company, 1ul)) << Errors();
        EXPECT_EQ(ProcessDatabaseTraffic().statements - before, 1u);
        EXPECT_EQ(std::string(company.GetStr("cmp_name")), std::string("Company-") + c.code);
        EXPECT_STREQ(company.GetStr("cmp_cur"), c.code);

        before = ProcessDatabaseTraffic().statements;
        CURRENCY_PACK pack;
        EXPECT_EQ(MoneyInit(&pack, c.code), c.known);
        // USD and BRL come from the cache, and an empty code is refused without asking the server:
        // 0 statements. ZZZ is not empty and not cached, so it costs 1.
        EXPECT_EQ(ProcessDatabaseTraffic().statements - before, c.known || !*c.code ? 0u : 1u);
        if (!c.known)
            continue;
        EXPECT_STREQ(pack.cur_id, c.code);
        EXPECT_STREQ(pack.cur_name, c.name);
        EXPECT_STREQ(pack.cur_spell, c.spelled);
        // The pack holds the decimals as stored, 7 for USD; the cut to 5 seen in the test above
        // belongs to the display currency.
        EXPECT_EQ(pack.ndec_disp, c.decimals);
        EXPECT_EQ(pack.ndec_calc, c.unitDecimals);
        EXPECT_STREQ(pack.cur_prefix, c.prefix);
        EXPECT_STREQ(pack.cur_suffix, c.suffix);
    }
    EXPECT_EQ(Errors(), "");

    Sql("DELETE FROM sys_company");
    CSysCompany none;
    // A missing company row makes the load fail, unlike a missing currency row.
    EXPECT_FALSE(LoadCompanyWithItsCurrency(none, 1ul));
}

}  // namespace
