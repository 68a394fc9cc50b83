// The fixture of the system-table tests: the company database fixture, with the process-wide state
// of parameters, rates and base currency emptied before each test.
#pragma once

#include "currencies.h"

#include "company_fixture.h"

#include "utilities.h"

#include <string>

namespace sysdata_test {

class SysDataTest : public company_test::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
        CQuorinDB::m_bDatabaseAvailable = false;
        CExchangeInfo::Reload();
        ResetDefaultCurrency();
        CompanyDatabaseTest::SetUp();
    }

    // Every listed error, each followed by "|".
    static std::string Errors() { return ErrorText("|"); }
};

}  // namespace sysdata_test
