// The fixture of the document-table tests: the company database fixture, with the process-wide state
// (parameters, base currency, errors, languages) reset before each test.
#pragma once

#include "currencies.h"

#include "company_fixture.h"

#include "utilities.h"

#include <string>

namespace doc_test {

class DocTest : public company_test::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
        ResetDefaultCurrency();
        SetDocLangID("PT");
        CompanyDatabaseTest::SetUp();
    }

    // The base currency the new documents take.
    void BaseCurrency(const char* code)
    {
        CSysCurrency currencies;
        ASSERT_TRUE(currencies.CheckSQLTable()) << Errors();
        Sql(std::string("INSERT INTO sys_currencies (cur_id, cur_dft) VALUES ('") + code + "', '1')");
        ResetDefaultCurrency();
    }
    // Every listed error, each followed by "|".
    static std::string Errors() { return ErrorText("|"); }
};

}  // namespace doc_test
