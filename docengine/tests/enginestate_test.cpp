// The reset of the engine's process-lifetime state: answers kept for the process are read again.
#include "engine_fixture.h"

#include "company.h"
#include "companyswitches.h"
#include "currencies.h"
#include "stockmoves.h"

#include <gtest/gtest.h>

namespace engine_test {
namespace {

// Shows that the default currency, the run-out switch, an exchange rate and the Portuguese-law
// answer outlast a change of their sources until ResetEngineState is called.
class EngineState : public EngineTest {};

TEST_F(EngineState, ResetReadsTheCachedAnswersAgain)
{
    auto dollarsInEuros = [] {
        CDecimal result(0);
        MoneyConvert(&result, "USD", CDecimal(100), "EUR", CMyDateTime(MkYMD(2024, 6, 1)), nullptr);
        return result;
    };
    EXPECT_STREQ(GetDefaultCurrency(), "EUR");
    EXPECT_FALSE(GlobalRunoutAllowed());
    EXPECT_EQ(dollarsInEuros(), CDecimal(50));
    EXPECT_TRUE(IsPortugalLaw());

    // The company object in memory and its row both change, so an old answer below can only come
    // from a value kept elsewhere.
    GetCompany()->Set("cmp_cur", "USD");
    GetCompany()->Set("cmp_s_neg_stock", "1");
    GetCompany()->Set("cmp_country", "ES");
    Sql("UPDATE sys_company SET cmp_cur='USD', cmp_s_neg_stock='1', cmp_country='ES'");
    Sql("UPDATE sys_cur_exchange SET exg_rate=0.25 WHERE exg_cur='USD'");
    EXPECT_STREQ(GetDefaultCurrency(), "EUR");
    EXPECT_FALSE(GlobalRunoutAllowed());
    EXPECT_EQ(dollarsInEuros(), CDecimal(50));
    EXPECT_TRUE(IsPortugalLaw());

    ResetEngineState();
    EXPECT_STREQ(GetDefaultCurrency(), "USD");
    EXPECT_TRUE(GlobalRunoutAllowed());
    // 100 dollars at the new rate of 0.25 give 25; the kept rate of 0.5 gave 50.
    EXPECT_EQ(dollarsInEuros(), CDecimal(25));
    EXPECT_FALSE(IsPortugalLaw());
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace engine_test
