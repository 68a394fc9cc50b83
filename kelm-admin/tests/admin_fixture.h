// The fixture of the administration routines' tests: a fresh company database on the private server
// that is also the resources database, with the process-wide parameters emptied and the document
// language "EN.US" before each test.
#pragma once

#include "company_fixture.h"

#include "cgi_input.h"
#include "mydb.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdlib>
#include <string>

class AdminDatabaseTest : public company_test::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
        CQuorinDB::m_bDatabaseAvailable = false;
        SetDocLangID("EN.US");
        CompanyDatabaseTest::SetUp();
        SetResourcesDBName(m_testDb.Name().c_str());
    }

    static std::string Errors() { return ErrorText("|"); }

    // A GET request of kelm-admin.cgi carrying these fields (query text, already encoded); the test's
    // resources database stays.
    static void Request(const std::string& query)
    {
        finish_cgi();
        const std::string resources = GetResourcesDBName();
        setenv("SCRIPT_NAME", "/cgi-bin/kelm-admin.cgi", 1);
        setenv("SERVER_NAME", "localhost", 1);
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        unsetenv("CONTENT_TYPE");
        unsetenv("CONTENT_LENGTH");
        init_cgi("admin", 0, nullptr);
        SetResourcesDBName(resources.c_str());
    }
};
