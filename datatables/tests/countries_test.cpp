// The country list, the per-country defaults and the state lists.

#include "countries.h"

#include "company.h"
#include "options.h"

#include "test_app.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests compare the order, number and content of the country and state lists with literal
// values and look up single country configurations. The country list also drives a check that
// every code in it has a configuration. StateHelper depends on the company of the registered app,
// so its test alone registers one and withdraws it at the end.
std::vector<std::string> Keys(COptions& options)
{
    std::vector<std::string> keys;
    for (const OptionEntry* entry : options.GetValues())
        keys.push_back(entry->first);
    return keys;
}

}  // namespace

// Position counts as well as content. Some codes differ from ISO 3166, where LT is Lithuania: here
// LT is Latin America and Lithuania is LX.
TEST(Countries, TheListKeepsItsOrderAndItsOwnCodes)
{
    COptions first;
    CountryHelper(first);
    std::vector<std::string> keys = Keys(first);
    ASSERT_EQ(keys.size(), 242u);
    EXPECT_EQ(keys.front(), "AF");
    EXPECT_EQ(keys[60], "TP");                 // Timor comes after the Dominican Republic
    EXPECT_EQ(keys.back(), "ZW");
    EXPECT_STREQ(first.LookupKey("AF"), "Afghanistan");
    EXPECT_STREQ(first.LookupKey("LT"), "Latin America");
    EXPECT_STREQ(first.LookupKey("LX"), "Lithuania");
    EXPECT_STREQ(first.LookupKey("BF"), "Burkina Faso");
    EXPECT_STREQ(first.LookupKey("CI"), "Cote d'Ivoire");

    // A second call appends the same entries again.
    COptions second;
    // This entry shows that CountryHelper appends without clearing: 1 + 242 gives 243, and
    // everything after index 0 equals the first list.
    second.Add(std::string("00"), std::string("first"));
    CountryHelper(second);
    std::vector<std::string> again = Keys(second);
    ASSERT_EQ(again.size(), 243u);
    EXPECT_EQ(std::vector<std::string>(again.begin() + 1, again.end()), keys);
}

// A configId of 0 means that a country has no configuration of its own; AF, for example, gets USD
// and a rate of 0.
TEST(Countries, ConfigurationsOfTheCountries)
{
    const CountryConfigDataStructure* pt = GetCountryConfiguration("PT");
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->configId, 1);
    EXPECT_EQ(pt->salesTax, 1);
    EXPECT_DOUBLE_EQ(pt->taxRate, 23.0);
    EXPECT_STREQ(pt->currencyCode, "EUR");
    EXPECT_STREQ(pt->language, "PT");
    EXPECT_STREQ(pt->taxIdMask, "#########");
    EXPECT_TRUE(pt->taxIdRequired);
    EXPECT_STREQ(pt->decimalMark, ",");

    struct {
        const char* code;
        int configId;
        const char* currency;
        double rate;
    } cases[] = {
        {"AF", 0, "USD", 0},    {"GB", 15, "GBP", 17.5}, {"DE", 22, "EUR", 16}, {"BR", 5, "BRL", 20},
        {"MZ", 21, "MZM", 17},  {"SE", 18, "SEK", 16},   {"IN", 11, "USD", 0},  {"LX", 2, "EUR", 16},
        {"LT", 8, "USD", 0},    {"CH", 19, "CHF", 16},
    };
    for (const auto& c : cases) {
        const CountryConfigDataStructure* config = GetCountryConfiguration(c.code);
        ASSERT_NE(config, nullptr) << c.code;
        EXPECT_EQ(config->configId, c.configId) << c.code;
        EXPECT_STREQ(config->currencyCode, c.currency) << c.code;
        EXPECT_DOUBLE_EQ(config->taxRate, c.rate) << c.code;
    }
    // The match is exact: lower case fails, and PTX is not cut to PT. Null is accepted and gives
    // null.
    for (const char* unknown : {"pt", "XX", "", "PTX"})
        EXPECT_EQ(GetCountryConfiguration(unknown), nullptr) << unknown;
    EXPECT_EQ(GetCountryConfiguration(nullptr), nullptr);

    // Every country has a configuration; 92 have one of their own.
    COptions countries;
    CountryHelper(countries);
    int own = 0;
    for (const std::string& code : Keys(countries)) {
        const CountryConfigDataStructure* config = GetCountryConfiguration(code.c_str());
        ASSERT_NE(config, nullptr) << code;
        // The comparison adds 1 or 0, so own counts the countries whose configId is not 0.
        own += config->configId != 0;
    }
    EXPECT_EQ(own, 92);
}

TEST(Countries, StatesOfTheCompanysCountry)
{
    COptions none;
    StateHelper(none);   // no company known: the United States
    std::vector<std::string> keys = Keys(none);
    // One empty entry, 50 states and D.C. make 52.
    ASSERT_EQ(keys.size(), 52u);
    EXPECT_EQ(keys[0], "");
    EXPECT_EQ(keys[1], "AL");
    EXPECT_EQ(keys[7], "CT");
    EXPECT_EQ(keys[8], "DC");
    EXPECT_EQ(keys[9], "DE");
    EXPECT_EQ(keys.back(), "WY");
    EXPECT_STREQ(none.LookupKey("DC"), "D.C.");

    CTestApp app;
    SetApp(&app);
    ASSERT_NE(GetCompany(), nullptr);
    // The country is read at each call of StateHelper, so changing it from BR to US on the same
    // company changes the list.
    GetCompany()->Set("cmp_country", "BR");
    COptions brazil;
    StateHelper(brazil);
    EXPECT_EQ(Keys(brazil), (std::vector<std::string>{"", "RJ", "SP"}));
    EXPECT_STREQ(brazil.LookupKey("SP"), "São Paulo");
    GetCompany()->Set("cmp_country", "US");
    COptions us;
    StateHelper(us);
    EXPECT_EQ(us.size(), 52u);
    SetApp(nullptr);
}
