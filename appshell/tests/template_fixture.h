// The world of the template tests: a company database with the company record (its features decide
// the toggles), the tables a session writes, the program object, and a folder for template files.
#pragma once

#include "company_fixture.h"
#include "test_app.h"
#include "test_directory.h"

#include "company.h"
#include "companyswitches.h"
#include "params.h"

#include "appstatus.h"
#include "sysconfig.h"

#include <string>

namespace template_test {

class TemplateTest : public company_test::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        ASSERT_EQ(m_testDb.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql"), "");
        SetApp(&m_app);
        Create(*GetCompany());
        Create(CSysParams());
        Company(false, false);
        ASSERT_TRUE(m_folder.Ok());
        ClearErrors();
    }
    void TearDown() override
    {
        CAppStatus::SetPrinting(false);
        EnablePDFOutput(false);
        SetApp(nullptr);
        ResetCompanySwitches();
        CompanyDatabaseTest::TearDown();
    }

    // The company record, with or without the global sales tax and the eco tax.
    void Company(bool salesTax, bool ecoTax)
    {
        Sql("DELETE FROM sys_company");
        unsigned long id = InsertId(std::string("INSERT INTO sys_company (cmp_name, cmp_country, cmp_cur, "
                                                "cmp_s_salestax, cmp_s_tax2) VALUES ('Empresa', 'ES', 'EUR', '") +
                                    (salesTax ? "1" : "0") + "', '" + (ecoTax ? "1" : "0") + "')");
        ASSERT_TRUE(GetCompany()->RowLoad(id)) << Errors();
        GetCompany()->Initialize();
        ResetCompanySwitches();
    }

    // Writes a template file of the folder; its path.
    std::string Template(const std::string& name, const std::string& text)
    {
        m_folder.WriteFile(name, text);
        return m_folder / name;
    }

    CTestApp m_app;
    TempFolder m_folder;
};

}  // namespace template_test
