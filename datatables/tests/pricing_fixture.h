// The fixture of the price, service, contract and project tests: the document fixture's fresh company
// database with EUR as base currency, the parameter, log and rate tables, the per-request state of
// taxes, rates and the user's price list forgotten before each test, and a small application object
// for the tests that read the company record.
#pragma once

#include "doc_fixture.h"

#include "currencies.h"
#include "params.h"
#include "systables.h"
#include "taxes.h"

#include "test_app.h"
#include "sysconfig.h"

#include <string>

namespace pricing_test {

class PricingTest : public doc_test::DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        CQuorinDB::m_bDatabaseAvailable = true;
        CExchangeInfo::Reload();
        ResetTaxState();
        VarSet("uprices", "");
        CSysParams parameters;
        CSysLog log;
        CSysExchange rates;
        CSysSID sessions;   // screens keep their row in the session
        ASSERT_TRUE(parameters.CheckSQLTable() && log.CheckSQLTable() && rates.CheckSQLTable() &&
                    sessions.CheckSQLTable())
            << Errors();
        BaseCurrency("EUR");
        Sql("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', '2000-01-01', 1)");
        ClearErrors();
    }
    void TearDown() override
    {
        VarSet("uprices", "");
        DocTest::TearDown();
    }

    // A currency (not the base one) with one rate valid from 2000 on.
    void Currency(const char* code, const char* rate)
    {
        Sql(std::string("INSERT INTO sys_currencies (cur_id, cur_dft) VALUES ('") + code + "', '0')");
        if (rate)
            Sql(std::string("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('") + code +
                "', '2000-01-01', " + rate + ")");
        CExchangeInfo::Reload();
    }
    // "[key=label, ...]" of an option list.
    static std::string Entries(COptions& options)
    {
        std::string text = "[";
        for (const OptionEntry* entry : options.GetValues())
            text += (text.size() > 1 ? ", " : "") + entry->first + "=" + entry->second;
        return text + "]";
    }
};

}  // namespace pricing_test
