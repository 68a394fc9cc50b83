// The company configuration page through the real kelm-admin.cgi: the header button saves the
// generated header, the customers' terms join the typed ones, Portuguese companies, the protected
// columns a post must not change, margins and font sizes that are no measures, and page sizes the page
// does not list.
#include "admin_program_fixture.h"

#include "test_cgi.h"
#include "test_text.h"

#include "dochead.h"
#include "entities.h"
#include "textlines.h"

#include <string>

namespace {

class CompanyConfig : public AdminProgramTest {
protected:
    void SetUp() override
    {
        AdminProgramTest::SetUp();
        LayOut(CEntityFile(nullptr, etCustomer));
        LayOut(CSysDropdowns());
        LayOut(CDocHead(nullptr, etCustomer));
        Sql("UPDATE sys_company SET cmp_taxid='PT 501 234', cmp_country='FR', cmp_adr_1='Rua A', "
            "cmp_page_top='12mm', cmp_phone='555' WHERE rfi=1");
        Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_cond, ent_geo) VALUES ('C1', 'One', '60 days', 'North'), "
            "('C2', 'Two', '30 days', '')");
    }

    // The page as the browser shows it, submitted with the fields changed (or the button added).
    BrowserAnswer Submit(CgiBrowser& admin, const FormFields& changed)
    {
        const BrowserAnswer page = admin.Get("sapp=sys_company&home=1");
        EXPECT_EQ(page.Hidden("cfgwiz4"), "1") << Canvas(page.body);
        return admin.Submit(page, changed);
    }
    std::string Company(const std::string& columns)
    {
        return Rows("SELECT " + columns + " FROM sys_company WHERE rfi=1");
    }
    std::string List(const std::string& id)
    {
        return Rows("SELECT REPLACE(dbl_data, '\\n', ',') FROM sys_dropdowns WHERE dbl_id='" + id + "'");
    }
};

TEST_F(CompanyConfig, TheHeaderButtonSavesThePageAndTheCustomersTermsJoinTheList)
{
    CgiBrowser admin = SignedIn();
    const BrowserAnswer saved =
        Submit(admin, {{"cmp_terms_c", "8 days\n\n30 days"}, {"cmp_geo_c", "South"}, {"cmp_timeout", "15"},
                       {"aInitialize_for_Header", "Header"}});
    EXPECT_NE(saved.body.find("Configuration saved"), std::string::npos) << Canvas(saved.body);
    const std::string header = Company("cmp_legal");
    EXPECT_NE(header.find("<b>Kelm Development</font>"), std::string::npos) << header;
    EXPECT_NE(header.find("Rua A"), std::string::npos) << header;
    EXPECT_EQ(List("Customer Terms"), "30 days,60 days,8 days");
    EXPECT_EQ(List("Customer Geo"), "North,South");
    EXPECT_EQ(Rows("SELECT par_value FROM sys_params WHERE par_name IN ('cmp_timeout', 'FirstTimeConfig') ORDER BY "
                   "par_name"),
              "15;0");
    Submit(admin, {{"aInitialize_for_Footer", "Footer"}});
    EXPECT_EQ(Company("LEFT(cmp_legal2, 8), INSTR(cmp_legal2, 'Kelm Development | Rua A') > 0"), "<center>|1");
    // Blanks of the stored tax id are removed by the save.
    EXPECT_EQ(Company("cmp_taxid"), "PT501234");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(CompanyConfig, APostCannotChangeNameTaxIdOrCountryAndMarginsMustBeMeasures)
{
    CgiBrowser admin = SignedIn();
    Submit(admin, {{"cmp_name", "Other"}, {"cmp_taxid", "999"}, {"cmp_country", "US"}, {"cmp_phone", "777"}});
    EXPECT_EQ(Company("cmp_name, cmp_taxid, cmp_country, cmp_phone"), "Kelm Development|PT501234|FR|777");

    struct {
        const char* column;
        const char* value;
    } refused[] = {{"cmp_page_top", "10mm -f x"}, {"cmp_page_top", "abc"}, {"cmp_fontsize", "9 --x"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.value);
        const BrowserAnswer answer = Submit(admin, {{c.column, c.value}, {"cmp_phone", "888"}});
        EXPECT_EQ(Company("cmp_page_top, cmp_phone"), "12mm|777") << Canvas(answer.body);
        EXPECT_EQ(answer.body.find("Configuration saved"), std::string::npos);
    }
    // A blank inside a measure would break every PDF: the measure is stored without it.
    Submit(admin, {{"cmp_page_top", "1.5 cm"}, {"cmp_page_left", " 35 mm"}});
    EXPECT_EQ(Company("cmp_page_top, cmp_page_left"), "1.5cm|35mm");
    // Only a plain field name takes the focus.
    const BrowserAnswer focus = admin.Get("sapp=sys_company&focus=x%27)%3B");
    EXPECT_EQ(focus.body.find("x');"), std::string::npos);
    EXPECT_EQ(admin.Faults(), "");
}

// The page sizes reach the PDF converter's arguments: only the sizes the page lists are saved, and
// an unlisted one refuses the whole save.
TEST_F(CompanyConfig, OnlyAListedPageSizeIsSaved)
{
    Sql("UPDATE sys_company SET cmp_pagesize='A4', cmp_pagesize_doc='A4' WHERE rfi=1");
    CgiBrowser admin = SignedIn();
    for (const char* column : {"cmp_pagesize", "cmp_pagesize_doc"}) {
        for (const char* size : {"A4 /etc/passwd", "Legal"}) {
            SCOPED_TRACE(std::string(column) + "=" + size);
            const BrowserAnswer answer = Submit(admin, {{column, size}, {"cmp_phone", "888"}});
            EXPECT_EQ(Company("cmp_pagesize, cmp_pagesize_doc, cmp_phone"), "A4|A4|555") << Canvas(answer.body);
            EXPECT_EQ(answer.body.find("Configuration saved"), std::string::npos);
        }
    }
    Submit(admin, {{"cmp_pagesize", "Letter"}, {"cmp_pagesize_doc", "A5"}});
    EXPECT_EQ(Company("cmp_pagesize, cmp_pagesize_doc"), "Letter|A5");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(CompanyConfig, APortugueseCompanyGetsTheTaxRegionsAndAlwaysTheSalesTax)
{
    Sql("UPDATE sys_company SET cmp_country='PT', cmp_s_salestax='0' WHERE rfi=1");
    CgiBrowser admin = SignedIn();
    const BrowserAnswer page = admin.Get("sapp=sys_company&home=1");
    for (const char* region : {"IVACON", "IVARAA", "IVARAM"})
        EXPECT_NE(page.body.find(std::string("value=\"") + region + "\""), std::string::npos) << region;
    EXPECT_EQ(page.body.find("name=\"cmp_s_salestax\""), std::string::npos);
    // The base currency offers "(New)" (the empty key) before the currencies.
    EXPECT_NE(page.body.find("value=\"\">(New)</option>"), std::string::npos)
        << Between(page.body, "id=\"cmp_cur\"", "</select>");
    // The preview choice is a radio group drawn button by button; an empty margin shows the PDF default.
    size_t radios = 0;
    for (size_t at = page.body.find("name=\"doc_option\""); at != std::string::npos;
         at = page.body.find("name=\"doc_option\"", at + 1))
        ++radios;
    EXPECT_EQ(radios, 3u);
    for (const auto& field : PageForm(page.body)) {
        if (field.first == "cmp_page_left") {
            EXPECT_NE(field.second, "");
        }
    }
    admin.Submit(page, {{"cmp_phone", "111"}});
    EXPECT_EQ(Company("cmp_s_salestax, cmp_phone"), "1|111");
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
