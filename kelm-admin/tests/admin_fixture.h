// The fixture of the administration routines' tests: a fresh company database on the private server
// that is also the resources database, with the process-wide parameters emptied and the document
// language "EN.US" before each test.
#pragma once

#include "company_fixture.h"

#include "mydb.h"
#include "sysconfig.h"
#include "utilities.h"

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
};
