// The fixture of the entity, task, address and discount-grid tests: the company database fixture
// with the parameter, log and currency tables the hooks touch, and an in-process GET request for
// posted forms.
#pragma once

#include "currencies.h"
#include "params.h"
#include "systables.h"

#include "company_fixture.h"

#include "cgi_input.h"
#include "users.h"
#include "utilities.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace entity_test {

class EntityDatabase : public company_test::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
        ResetDefaultCurrency();
        SetDocLangID("EN.US");
        CQuorinUser::m_nUserRFI = 7;
        CompanyDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        CSysParams params;
        CSysLog log;
        CSysCurrency currencies;
        for (CKelmTable* table : std::vector<CKelmTable*>{&params, &log, &currencies})
            ASSERT_TRUE(table->CheckSQLTable()) << table->TableName() << "\n" << Errors();
        Sql("INSERT INTO sys_currencies (cur_id, cur_dft) VALUES ('EUR', 1)");
        ClearErrors();
    }
    void TearDown() override
    {
        finish_cgi();
        SetFormDataSubmited(false);
        CompanyDatabaseTest::TearDown();
        CQuorinUser::m_nUserRFI = 0;
        for (const char* name : {"usr_s_cac", "uprices", "uprices_id", "usr_srep"})
            VarSet(name, "");
    }

    // A GET request of this process with the url-encoded query, taken as a submitted form.
    static bool Request(const std::string& query)
    {
        finish_cgi();
        const std::string resources = GetResourcesDBName();
        setenv("SCRIPT_NAME", "/cgi-bin/entities", 1);
        setenv("SERVER_NAME", "localhost", 1);
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        unsetenv("CONTENT_TYPE");
        unsetenv("CONTENT_LENGTH");
        bool ok = init_cgi("quorin", 0, nullptr);
        SetResourcesDBName(resources.c_str());
        SetFormDataSubmited(ok);
        return ok;
    }
    static std::string RightAligned(const std::string& code, unsigned width)
    {
        return std::string(width - code.size(), ' ') + code;
    }
};

}  // namespace entity_test
