// Taxes: the rate table, the request's default rate and rate list, the labels, the per-rate
// accumulator and the net price of a line.

#include "doc_fixture.h"

#include "countries.h"
#include "currencies.h"
#include "params.h"
#include "taxes.h"

#include "company.h"
#include "companyswitches.h"
#include "dbtraffic.h"
#include "numfmt.h"
#include "resources.h"

#include "test_app.h"

#include <cstring>

namespace doc_test {
namespace {

CDecimal D(const char* text) { return CDecimal(text); }

std::string T(const CDecimal& value, int decimals = 2) { return value.ToString(decimals); }

}  // namespace

// ---- The accumulator --------------------------------------------------------------------------------------

TEST(DocTaxes, InclusiveAmountsAtOneRateMakeOneLine)
{
    CDocTaxes taxes;
    EXPECT_EQ(T(taxes.AddTaxAmount(D("23"), D("61.50"), true)), "11.50");
    EXPECT_EQ(T(taxes.AddTaxAmount(D("23"), D("123.00"), true)), "23.00");
    EXPECT_EQ(T(taxes.TaxesTotal()), "34.50");
    ASSERT_EQ(taxes.size(), 1u);
    const dvl_stru& line = taxes.Lines()[0];
    EXPECT_EQ(T(line.dvl_netamt), "184.50");
    EXPECT_EQ(T(line.dvl_val), "34.50");
    EXPECT_EQ(T(line.dvl_amt), "150.00");
    EXPECT_STREQ(line.dvl_s_net, "1");
}

TEST(DocTaxes, RatesGetLinesInOrderOfFirstUse)
{
    CDocTaxes taxes;
    taxes.AddTaxAmount(D("6"), D("100"), false);
    taxes.AddTaxAmount(D("23"), D("100"), false);
    taxes.AddTaxAmount(D("6.000"), D("50"), false);
    ASSERT_EQ(taxes.size(), 2u);
    EXPECT_EQ(T(taxes.Lines()[0].dvl_pct), "6.00");
    EXPECT_EQ(T(taxes.Lines()[0].dvl_amt), "150.00");
    EXPECT_EQ(T(taxes.Lines()[1].dvl_pct), "23.00");
    EXPECT_EQ(T(taxes.TaxesTotal()), "32.00");

    // A copy holds its own lines; clear empties the accumulator.
    CDocTaxes copy = taxes;
    taxes.clear();
    EXPECT_EQ(taxes.size(), 0u);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(T(copy.Lines()[1].dvl_val), "23.00");

    dvl_stru& added = copy.GetRecord(D("13"));
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_TRUE(added.dvl_amt.IsZero());
    EXPECT_STREQ(added.dvl_s_net, "");
    EXPECT_EQ(&copy.GetRecord(D("13")), &copy.Lines()[2]);
}

TEST(DocTaxes, TheThreeAmountsOfALineAgreeAfterEveryAddition)
{
    struct Step {
        const char* amount;
        bool included;
    };
    const std::vector<Step> exclusive{{"10.01", false}, {"20.02", false}, {"33.33", false}, {"0.07", false}};
    const std::vector<Step> mixed{{"100", false}, {"123", true}, {"12.34", true}, {"50", false}};
    for (const auto& steps : {exclusive, mixed}) {
        CDocTaxes taxes;
        CDecimal base, gross;
        for (const Step& step : steps) {
            taxes.AddTaxAmount(D("23"), D(step.amount), step.included);
            const dvl_stru& line = taxes.Lines()[0];
            EXPECT_TRUE((line.dvl_amt + line.dvl_val).IsEqual(line.dvl_netamt, 6))
                << step.amount << ": " << T(line.dvl_amt, 6) << " + " << T(line.dvl_val, 6) << " != "
                << T(line.dvl_netamt, 6);
            if (step.included)
                gross = gross + D(step.amount);
            else
                base = base + D(step.amount);
        }
        // The bases add up: the net parts of the gross amounts plus the net amounts.
        const dvl_stru& line = taxes.Lines()[0];
        CDecimal expectedBase = base + gross / D("1.23");
        EXPECT_TRUE(line.dvl_amt.IsEqual(expectedBase, 6)) << T(line.dvl_amt, 6) << " vs " << T(expectedBase, 6);
    }

    // Exclusive amounts only: the tax is computed once on the base.
    CDocTaxes taxes;
    for (const Step& step : exclusive)
        taxes.AddTaxAmount(D("23"), D(step.amount), step.included);
    EXPECT_EQ(T(taxes.Lines()[0].dvl_amt), "63.43");
    EXPECT_EQ(T(taxes.Lines()[0].dvl_netamt, 4), "78.0189");
    EXPECT_EQ(T(taxes.TaxesTotal()), "14.59");
}

TEST(DocTaxes, MarginItemsAndAmountsRounded)
{
    CDocTaxes taxes;
    EXPECT_EQ(T(taxes.AddMarginTaxAmount(D("23"), D("100"), D("60")), 6), "9.200000");
    EXPECT_EQ(T(taxes.Lines()[0].dvl_amt), "40.00");

    // Amounts are rounded to the currency's decimals before they are added.
    CDocTaxes rounded;
    rounded.AddTaxAmount(D("10"), D("10.005"), false);
    EXPECT_EQ(T(rounded.Lines()[0].dvl_amt, 3), "10.010");

    std::vector<dvl_stru> items(3);
    for (dvl_stru& item : items)
        std::memset(static_cast<void*>(&item), 0, sizeof item);
    std::strcpy(items[0].dvl_s_net, "1");
    items[0].dvl_pct = D("23");
    items[0].dvl_netamt = D("123");
    items[0].dvl_amt = D("999");   // not used for a tax-inclusive item
    std::strcpy(items[1].dvl_s_net, "0");
    items[1].dvl_pct = D("23");
    items[1].dvl_amt = D("100");
    items[2].dvl_pct = D("6");
    items[2].dvl_amt = D("50");
    CDocTaxes summed;
    EXPECT_EQ(T(summed.AddTaxItems(items)), "49.00");
    ASSERT_EQ(summed.size(), 2u);
    EXPECT_EQ(T(summed.Lines()[0].dvl_amt), "200.00");
    EXPECT_EQ(T(summed.Lines()[1].dvl_val), "3.00");
}

TEST(DocTaxes, NetPriceAppliesThreeDiscounts)
{
    struct Case {
        const char *price, *d1, *d2, *d3, *d4, *net;
    };
    const Case cases[] = {
        {"100", "10", "10", "0", "50", "81.000000"},
        {"100", "0", "0", "0", "0", "100.000000"},
        {"12.5", "50", "0", "20", "0", "5.000000"},
        {"10", "100", "10", "10", "0", "0.000000"},
    };
    for (const Case& c : cases) {
        dit_stru line;
        std::memset(static_cast<void*>(&line), 0, sizeof line);
        line.dit_up = D(c.price);
        line.dit_dsc1 = D(c.d1);
        line.dit_dsc2 = D(c.d2);
        line.dit_dsc3 = D(c.d3);
        line.dit_dsc4 = D(c.d4);
        line.dit_dsc5 = D("7");
        EXPECT_EQ(T(NetPrice(line), 6), c.net) << c.price << " " << c.d1 << " " << c.d2 << " " << c.d3;
    }
}

// ---- The rate table and the request's default ----------------------------------------------------------

class Taxes : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        ResetTaxState();
        CSysParams parameters;
        ASSERT_TRUE(parameters.CheckSQLTable() && m_taxes.CheckSQLTable()) << Errors();
    }
    void TearDown() override
    {
        ResetTaxState();
        SetApp(nullptr);
        DocTest::TearDown();
    }
    void Rate(const char* rate, const char* isDefault, const char* expiry)
    {
        Sql(std::string("INSERT INTO doc_taxes (tax_id, tax, tax_dft, tax_code, tax_to) VALUES ('") + rate + "', " +
            rate + ", '" + isDefault + "', 'NORM', " + expiry + ")");
    }
    static std::vector<std::string> Keys(const COptions& options)
    {
        std::vector<std::string> keys;
        for (const OptionEntry* entry : options.m_Values)
            keys.push_back(entry->first);
        return keys;
    }

    CTaxes m_taxes;
};

TEST_F(Taxes, SavedRatesTakeTheirTextAsId)
{
    const std::string mark(1, GetDecimalSeparator());
    struct Case {
        const char* rate;
        std::string id;
    };
    for (const Case& c : {Case{"23", "23"}, Case{"6.5", "6" + mark + "5"}, Case{"0", "0"}}) {
        ASSERT_TRUE(m_taxes.RowAdd());
        m_taxes.Set("tax", c.rate);
        m_taxes.Set("tax_code", "NORM");
        ASSERT_TRUE(m_taxes.RowSave()) << Errors();
        // An all-digit code is kept right-aligned, as every code column is.
        EXPECT_EQ(One("SELECT tax_id FROM doc_taxes WHERE rfi=" + std::to_string(m_taxes.GetCurrentRFI())),
                  AdjustedCode(c.id.c_str(), 5));
    }
    EXPECT_TRUE(m_taxes.TaxExists(D("6.5")));
    EXPECT_TRUE(m_taxes.TaxExists(D("23")));
    EXPECT_FALSE(m_taxes.TaxExists(D("6.51")));

    COptions codes;
    EXPECT_TRUE(m_taxes.OnAddOptions("tax_code", codes));
    EXPECT_EQ(Keys(codes), (std::vector<std::string>{"NORM", "INT", "RED", "EXM", "N.A."}));
    EXPECT_FALSE(m_taxes.OnAddOptions("tax_id", codes));
}

// A rate's row is asked by value: every text of one rate finds the same row, read once a request, and
// what it says of exemptions and expiry comes with it; a rate without a row is not found.
TEST_F(Taxes, ARatesRowIsReadOnceWhateverTheRatesText)
{
    Rate("23", "1", "NULL");
    Rate("6.125", "0", "'2030-06-30'");
    Sql("UPDATE doc_taxes SET tax_s_rsn='1', tax_reasons='  M07' WHERE tax=6.125");
    Sql("INSERT INTO doc_taxes (tax_id, tax, tax_dft, tax_code, tax_s_rsn, tax_reasons) VALUES ('0', 0, '0', 'EXM', "
        "'1', ' ')");
    const TaxRateRow& whole = TaxRowOfRate(D("23"));
    EXPECT_TRUE(whole.found);
    EXPECT_FALSE(whole.asksReason);
    EXPECT_TRUE(whole.until.IsEmpty());
    EXPECT_EQ(&TaxRowOfRate(CDecimal(23.0, 2)), &whole);   // "23.00" and "23.00000" are one rate
    EXPECT_EQ(&TaxRowOfRate(D("23.000")), &whole);
    // A rate of three decimals is not taken for the rate of two it rounds to.
    const TaxRateRow& exact = TaxRowOfRate(D("6.125"));
    EXPECT_TRUE(exact.found && exact.asksReason && exact.hasReasons);
    EXPECT_STREQ(exact.until.GetSQLDate(), "'2030-06-30'");
    EXPECT_FALSE(TaxRowOfRate(D("6.13")).found);
    const TaxRateRow& exempt = TaxRowOfRate(D("0"));
    EXPECT_TRUE(exempt.found && exempt.asksReason && !exempt.hasReasons);   // blanks are no reasons
    // Kept for the request: a changed row is read again only by the next one.
    Sql("UPDATE doc_taxes SET tax_s_rsn='1' WHERE tax=23");
    EXPECT_FALSE(TaxRowOfRate(D("23")).asksReason);
    ResetTaxState();
    EXPECT_TRUE(TaxRowOfRate(D("23")).asksReason);
}

TEST_F(Taxes, CurrentDefaultRowWinsOverTheParameter)
{
    CTestApp app{"taxtest"};
    SetApp(&app);
    GetCompany()->Set("cmp_s_salestax", "1");
    ASSERT_TRUE(CParams::Save("DefaultVAT", "13"));
    Rate("23", "1", "NULL");
    Rate("6", "0", "'2999-12-31'");
    Rate("13", "0", "'2001-01-01'");   // expired
    Rate("18", "1", "'2001-01-01'");   // expired default
    Rate("9", "0", "CURDATE()");       // valid through today

    EXPECT_TRUE(PrepareDefaultTax()) << Errors();
    EXPECT_EQ(T(GetDefaultTax()), "23.00");
    EXPECT_STREQ(VarGet("defaultVAT"), "23.00");
    EXPECT_EQ(Keys(GetGlobalSalesTaxList()), (std::vector<std::string>{"6", "9", "23"}));
    // Later calls answer the first result without asking again.
    Sql("DROP TABLE doc_taxes");
    EXPECT_TRUE(PrepareDefaultTax());

    // The parameter applies when no current row is marked default.
    ResetTaxState();
    ASSERT_TRUE(m_taxes.CheckSQLTable());
    Rate("23", "0", "NULL");
    EXPECT_TRUE(PrepareDefaultTax());
    EXPECT_EQ(T(GetDefaultTax()), "13.00");
    EXPECT_STREQ(VarGet("defaultVAT"), "13.00");

    // A failing query answers false and keeps the parameter's rate.
    ResetTaxState();
    Sql("DROP TABLE doc_taxes");
    EXPECT_FALSE(PrepareDefaultTax());
    EXPECT_EQ(T(GetDefaultTax()), "13.00");
    ClearErrors();
}

// The default rate read beside the company's row is the one the rate query settles, and costs no
// statement of its own; the rate list is read on its first use.
TEST_F(Taxes, TheDefaultRateComesWithTheCompanysRow)
{
    CTestApp app{"taxtest"};
    SetApp(&app);
    CSysCompany* company = GetCompany();
    CSysCurrency currencies;
    ASSERT_TRUE(company->CheckSQLTable() && currencies.CheckSQLTable()) << Errors();
    struct Row {
        const char *rate, *isDefault, *expiry;
    };
    const struct {
        const char* name;
        const char* salesTax;
        const char* parameter;
        std::vector<Row> rows;
        const char* rate;
        std::vector<std::string> list;
    } cases[] = {
        {"the default row valid today", "1", "13", {{"23", "1", "NULL"}, {"6", "0", "NULL"}}, "23.00", {"6", "23"}},
        {"the highest of two", "1", "", {{"6", "1", "NULL"}, {"23", "1", "CURDATE()"}}, "23.00", {"6", "23"}},
        {"an expired default", "1", "13", {{"18", "1", "'2001-01-01'"}, {"23", "0", "NULL"}}, "13.00", {"23"}},
        {"no default, no parameter", "1", "", {{"23", "0", "NULL"}}, "0.00", {"23"}},
        {"no rows", "1", "7", {}, "7.00", {}},
        {"no sales tax", "0", "13", {{"23", "1", "NULL"}}, "0.00", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetTaxState();
        ResetCompanySwitches();
        Sql("DELETE FROM doc_taxes");
        Sql("DELETE FROM sys_company");
        Sql(std::string("INSERT INTO sys_company (rfi, cmp_name, cmp_s_salestax) VALUES (1, 'Taxes', '") +
            c.salesTax + "')");
        ASSERT_TRUE(CParams::Save("DefaultVAT", c.parameter));
        for (const Row& row : c.rows)
            Rate(row.rate, row.isDefault, row.expiry);

        ASSERT_TRUE(LoadCompanyWithItsCurrencyAndDefaultTax(*company, 1ul)) << Errors();
        EXPECT_TRUE(DefaultTaxRowKept());
        const unsigned long before = ProcessDatabaseTraffic().statements;
        EXPECT_EQ(T(GetDefaultTax()), c.rate);
        EXPECT_EQ(ProcessDatabaseTraffic().statements, before);

        // The list's first use reads the rates, and the default they settle is the same.
        SetSalesTaxListReader([] { PrepareDefaultTax(); });
        EXPECT_EQ(Keys(GetGlobalSalesTaxList()), c.list);
        EXPECT_EQ(T(GetDefaultTax()), c.rate);
        SetSalesTaxListReader(nullptr);
        const_cast<COptions&>(GetGlobalSalesTaxList()).clear();
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(Taxes, NothingIsPreparedWithoutSalesTax)
{
    CTestApp app{"taxtest"};
    SetApp(&app);
    GetCompany()->Set("cmp_s_salestax", "0");
    GetCompany()->Set("cmp_country", "US");
    ASSERT_TRUE(CParams::Save("DefaultVAT", "13"));
    Rate("23", "1", "NULL");
    EXPECT_TRUE(PrepareDefaultTax());
    EXPECT_TRUE(GetDefaultTax().IsZero());

    SetDefaultTax(D("7.456"), D("99"));
    EXPECT_EQ(T(GetDefaultTax(), 3), "7.456");
    EXPECT_STREQ(VarGet("defaultVAT"), "7.46");
}

TEST_F(Taxes, IncomeTaxSwitchIsReadOnce)
{
    EXPECT_FALSE(GlobalIRSTaxEnabled());   // no company yet: no answer kept
    CTestApp app{"taxtest"};
    SetApp(&app);
    GetCompany()->Set("cmp_s_irstax", "1");
    EXPECT_TRUE(GlobalIRSTaxEnabled());
    GetCompany()->Set("cmp_s_irstax", "0");
    EXPECT_TRUE(GlobalIRSTaxEnabled());
    ResetTaxState();
    EXPECT_FALSE(GlobalIRSTaxEnabled());
}

TEST_F(Taxes, LabelsFallBackToCountryAndResources)
{
    EXPECT_STREQ(VATIDText(1), qvString2(nullptr, "_sTaxpayer_ID"));
    EXPECT_STREQ(VATIDText(0), qvString2(nullptr, "_sVAT_ID"));
    EXPECT_STREQ(IRSNameText(), qvString2(nullptr, "_sIRS"));
    EXPECT_STREQ(STAMPNameText(), qvString2(nullptr, "_sStamp_Duty"));
    EXPECT_STREQ(VATNameText(), qvString2(nullptr, "_sVAT"));   // no company: nothing stored
    std::string stored;
    EXPECT_FALSE(CParams::Restore("VATNameText", stored));

    ASSERT_TRUE(CParams::Save("IRSNameText", "Withholding"));
    ASSERT_TRUE(CParams::Save("STAMPNameText", "Stamp"));
    ASSERT_TRUE(CParams::Save("VATIDTextL", "Tax number"));
    EXPECT_STREQ(IRSNameText(), "Withholding");
    EXPECT_STREQ(STAMPNameText(), "Stamp");
    EXPECT_STREQ(VATIDText(1), "Tax number");

    // The company's country gives the labels, which are stored as parameters.
    CTestApp app{"taxtest"};
    SetApp(&app);
    GetCompany()->Set("cmp_country", "PT");
    const CountryConfigDataStructure* config = GetCountryConfiguration("PT");
    ASSERT_NE(config, nullptr);
    const std::string name = qvString2(nullptr, config->taxName);
    EXPECT_EQ(VATNameText(), name);
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='VATNameText'"), name);
    EXPECT_STREQ(VATIDText(0), qvString2(nullptr, config->taxIdLabel));
    EXPECT_STREQ(VATIDText(1), qvString2(nullptr, config->taxIdLabelLong));

    // A stored name is used as it stands.
    ASSERT_TRUE(CParams::Save("VATNameText", "GST"));
    GetCompany()->Set("cmp_country", "ZZ");
    EXPECT_STREQ(VATNameText(), "GST");
}

}  // namespace doc_test
