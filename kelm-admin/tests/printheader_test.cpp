// The printed header and footer built from a real company row.

#include "admin_fixture.h"
#include "printheader.h"

#include "company.h"

#include <string>

namespace {

// Builds the printed header and footer from a company row and compares them with the expected
// HTML. Company rewrites the single row of sys_company and loads it into m_company, which both
// builders then read, so it has to be called before them. The builders return their text through a
// string argument, and the two take their arguments in opposite order.
class CompanyTexts : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        Create(m_company);
    }
    // The company row with that name and share capital, loaded.
    void Company(const std::string& name, const std::string& capital)
    {
        // The old row goes first, so that the condition "1=1" below can only load the new one.
        // Name and capital are put into the SQL as they stand and must hold no single quote.
        Sql("DELETE FROM sys_company");
        Sql("INSERT INTO sys_company (cmp_name, cmp_adr_1, cmp_adr_2, cmp_adr_3, cmp_phone, cmp_fax, cmp_taxid, "
            "cmp_capital, cmp_regid, cmp_regno) VALUES ('" + name + "', 'Main St 1', 'Lisbon', '1000-001', '211', "
            "'212', 'PT500', '" + capital + "', 'Bureau', '77')");
        ASSERT_TRUE(m_company.RowLoad("1=1")) << Errors();
    }

    CSysCompany m_company;
};

TEST_F(CompanyTexts, HeaderAndFooterFollowTheFormatsWithAndWithoutCapital)
{
    // The row always has 'Bureau' and '77', but they are printed only along with a capital: with
    // "" both texts end after the VAT ID, with "5000 EUR" the capital and the registration follow.
    struct Case {
        const char* name;
        const char* capital;
        const char* header;
        const char* footer;
    } cases[] = {
        {"Acme", "",
         "<p><font size=\"3\" face=\"sans-serif\"><b>Acme</font><br><font size=\"2\" face=\"sans-serif\">Main St 1<br>"
         "Lisbon<br>1000-001<br><br>Phone 211 Fax 212</b></font><font size=\"1\" face=\"sans-serif\"><br>VAT ID: "
         "PT500</font><br></p>",
         "<center><font size=\"0\" face=\"sans-serif\"><br><br>Acme | Main St 1 |  Lisbon  1000-001  | Fax 212 | "
         "Phone 211  | VAT ID PT500 </font></center>"},
        {"Acme", "5000 EUR",
         "<p><font size=\"3\" face=\"sans-serif\"><b>Acme</font><br><font size=\"2\" face=\"sans-serif\">Main St 1<br>"
         "Lisbon<br>1000-001<br><br>Phone 211 Fax 212</b></font><font size=\"1\" face=\"sans-serif\"><br>VAT ID: "
         "PT500</font><br><font size=\"1\" face=\"sans-serif\">Capital: 5000 EUR<br>Bureau N. 77</font></p>",
         "<center><font size=\"0\" face=\"sans-serif\"><br><br>Acme | Main St 1 |  Lisbon  1000-001  | Fax 212 | "
         "Phone 211  | VAT ID PT500  | Capital 5000 EUR | Bureau 77</font></center>"},
    };
    for (const Case& c : cases) {
        Company(c.name, c.capital);
        // Starting from "old" shows that the builders replace the string and do not append to it.
        std::string header = "old";
        std::string footer = "old";
        BuildCompanyHeaderHtml(header, m_company);
        BuildCompanyFooterText(m_company, footer);
        EXPECT_EQ(header, c.header) << c.capital;
        EXPECT_EQ(footer, c.footer) << c.capital;
    }
}

TEST_F(CompanyTexts, StoredFieldsAreEscapedInBoth)
{
    Company("A & B <x>", "");
    std::string header;
    std::string footer;
    BuildCompanyHeaderHtml(header, m_company);
    BuildCompanyFooterText(m_company, footer);
    // Matching up to the closing tag checks the whole name: "A & B <x>" has to become "A &amp; B
    // &lt;x&gt;", each character escaped once.
    EXPECT_NE(header.find("<b>A &amp; B &lt;x&gt;</font>"), std::string::npos) << header;
    EXPECT_NE(footer.find("<br><br>A &amp; B &lt;x&gt; | "), std::string::npos) << footer;
    // The raw tag must not turn up anywhere else in the text either.
    EXPECT_EQ(header.find("<x>"), std::string::npos);
    EXPECT_EQ(footer.find("<x>"), std::string::npos);
}

}  // namespace
