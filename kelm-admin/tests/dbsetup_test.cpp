// The first rows of a new company: the company record form's rules, the system tables of a new
// database, the country defaults, the first user, the base currency and the default rates, against
// the private server.

#include "admin_fixture.h"
#include "companyform.h"
#include "dbsetup.h"

#include "params.h"
#include "systables.h"

#include "cgi_input.h"
#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"
#include "test_cgi.h"

#include <cstdlib>
#include <unistd.h>
#include <string>

namespace {

// Follows the setup of a new company from an empty database to a saved company record, and reads
// each result back with plain SQL. The fixture creates the tables before each of its tests; the
// test for a missing database uses the base fixture instead, because it has to start without them.
// Country defaults fill the company form and the currency row in memory, and later steps store
// them. A CDatabaseSetup object is handed from step to step and carries that currency row, so the
// order of calls matters.
class DatabaseSetupTest : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        ASSERT_TRUE(CreateCompanyDatabase()) << Errors();
        CQuorinDB::m_bDatabaseAvailable = true;
    }
    void TearDown() override
    {
        finish_cgi();
        AdminDatabaseTest::TearDown();
    }
    // "" when the parameter is not stored.
    std::string Stored(const std::string& name)
    {
        return Rows("SELECT par_value FROM sys_params WHERE par_name='" + name + "'");
    }
};

TEST_F(DatabaseSetupTest, NewDatabaseHoldsTheSystemTablesAndAsksForTheFirstConfiguration)
{
    // These are the 15 tables that the test for a missing database expects by number; a new system
    // table has to be added here and counted there.
    for (const char* table : {"sys_log", "sys_params", "sys_lang", "sys_sid", "sys_users", "sys_priv", "sys_menu",
                              "sys_currencies", "sys_cur_exchange", "doc_taxes", "sys_keys", "sys_batch",
                              "sys_usr_profile", "sys_cmp_profile", "sys_company"})
        EXPECT_EQ(One(std::string("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() AND table_name='") +
                      table + "'"),
                  "1")
            << table;
    EXPECT_EQ(Stored("FirstTimeConfig"), "1");
    // A second run over the same database keeps what it holds.
    Sql("INSERT INTO sys_company (rfi, cmp_name) VALUES (1, 'Kept')");
    // Creation must be repeatable: the row inserted above would be lost if the second run dropped
    // or emptied the tables.
    EXPECT_TRUE(CreateCompanyDatabase()) << Errors();
    EXPECT_EQ(One("SELECT cmp_name FROM sys_company"), "Kept");
}

// A database that does not exist yet is created with its tables (and dropped by the test).
TEST_F(AdminDatabaseTest, CreatesAMissingCompanyDatabase)
{
    const std::string name = "kz" + std::to_string(getpid() % 100000000);
    // The name is set before the connection object is made, and both are put back before the
    // checks. The new database is then read through the fixture's connection, so the queries below
    // name it explicitly.
    SetDatabaseName(name.c_str());
    {
        CMyDB company;
        SetDatabase(&company);
        EXPECT_TRUE(CreateCompanyDatabase()) << Errors();
        SetDatabase(m_db.get());
    }
    SetDatabaseName(m_testDb.Name().c_str());
    EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='" + name + "'"), "15");
    EXPECT_EQ(One("SELECT par_value FROM " + name + ".sys_params WHERE par_name='FirstTimeConfig'"), "1");
    Sql("DROP DATABASE IF EXISTS " + name);
}

TEST_F(DatabaseSetupTest, PortugueseCompanyAlwaysHasTheSalesTaxAndTaxIdLosesBlanks)
{
    CCompanyForm form(true);
    ASSERT_TRUE(form.RowAdd());
    form.Set("cmp_name", "Empresa");
    form.Set("cmp_country", "PT");
    // Deliberately the opposite of what is expected: saving a company in PT turns this 0 into 1.
    // Blanks go from inside the tax id as well as from its ends, so " 501 234 567 " is stored as
    // "501234567".
    form.Set("cmp_s_salestax", "0");
    form.Set("cmp_taxid", " 501 234 567 ");
    ASSERT_TRUE(form.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT CONCAT(cmp_s_salestax, '|', cmp_taxid) FROM sys_company"), "1|501234567");
    EXPECT_TRUE(form.HandleColInForm("cmp_s_salestax"));
    EXPECT_TRUE(form.HandleColInForm("cmp_name"));
    // Unlike the two columns above, this one must not be handled by the form.
    EXPECT_FALSE(form.HandleColInForm("cmp_ta_pw"));
}

TEST_F(DatabaseSetupTest, CountryDefaultsKeepTheLanguageAndTheFirstFormats)
{
    CCompanyForm form(true);
    ASSERT_TRUE(form.RowAdd());
    CSysCurrency currency;
    ASSERT_TRUE(currency.RowAdd());
    form.Set("cmp_country", "PT");
    // A marker no country would supply, so it is easy to see whether the language was kept or
    // replaced.
    form.Set("cmp_lang", "XX.YY");
    // The last argument is the country that applied before. PT against PT is no change, so the
    // language stays and uiLanguage is not stored, yet the currency and the sales tax are still
    // filled in.
    ASSERT_TRUE(ApplyCountryDefaults(form, &currency, "PT")) << Errors();
    EXPECT_STREQ(form.GetStr("cmp_lang"), "XX.YY");
    EXPECT_EQ(Stored("uiLanguage"), "");
    EXPECT_STREQ(currency.GetStr("cur_id"), "EUR");
    EXPECT_EQ(form.GetInt("cmp_s_salestax"), 1);
    // Remembered for the second run: formats are stored only the first time and must survive a
    // change of country.
    const std::string numbers = Stored("cmp_num_fmt");
    const std::string dates = Stored("cmp_date_fmt");
    EXPECT_EQ(numbers, ",.");
    EXPECT_EQ(dates, "yyyy-mm-dd");
    const std::string taxName = Stored("VATNameText");

    form.Set("cmp_country", "US");
    // Now the country differs from the earlier PT, so currency and language follow US and
    // uiLanguage is stored, while the number and date formats keep the values of the first run.
    ASSERT_TRUE(ApplyCountryDefaults(form, &currency, "PT")) << Errors();
    EXPECT_STREQ(currency.GetStr("cur_id"), "USD");
    EXPECT_STRNE(form.GetStr("cmp_lang"), "XX.YY");
    EXPECT_NE(Stored("uiLanguage"), "");
    EXPECT_EQ(Stored("cmp_num_fmt"), numbers);
    EXPECT_EQ(Stored("cmp_date_fmt"), dates);

    // An unknown country is refused, and the error names the code in brackets, as in "(ZZ)".
    for (const char* bad : {"", "ZZ"}) {
        ClearErrors();
        form.Set("cmp_country", bad);
        EXPECT_FALSE(ApplyCountryDefaults(form, &currency)) << bad;
        EXPECT_NE(Errors().find(std::string("(") + bad + ")"), std::string::npos) << Errors();
    }
}

TEST_F(DatabaseSetupTest, DefaultRates)
{
    struct Case {
        const char* posted;
        bool ok;
        const char* rows;          // tax_code:tax_dft per row, by rate
        const char* defaultVat;
    };
    // The cases build on each other, since the tax table is not emptied between them. The exempt
    // row from the first case is still there when "abc" and "-5" are refused, and DefaultVAT stays
    // at 0.00. With 23 a NORM row becomes the default, and posting 23 again must still give two
    // rows.
    const Case cases[] = {
        {"", true, "EXM:0", "0.00"},
        {"abc", false, "EXM:0", "0.00"},
        {"-5", false, "EXM:0", "0.00"},
        {"23", true, "EXM:0;NORM:1", "23.00"},
        {"23", true, "EXM:0;NORM:1", "23.00"},   // updated in place, not duplicated
    };
    CDatabaseSetup setup;
    for (const Case& c : cases) {
        ClearErrors();
        Request(std::string("default_tax=") + UrlEncode(c.posted));
        EXPECT_EQ(CreateDefaultTaxes(setup), c.ok) << c.posted << Errors();
        // Sorting by rate puts the exempt row before the 23 percent row, which fixes the order in
        // the joined text.
        EXPECT_EQ(Rows("SELECT CONCAT(tax_code, ':', tax_dft) FROM doc_taxes ORDER BY tax"), c.rows) << c.posted;
        EXPECT_EQ(Stored("DefaultVAT"), c.defaultVat) << c.posted;
    }
    ClearErrors();
    EXPECT_TRUE(CreateDefaultTaxes(setup, "Artigo 9")) << Errors();
    // The leading 1 is the tax_s_rsn flag and the rest is the reason text, so one comparison
    // covers both columns.
    EXPECT_EQ(One("SELECT CONCAT(tax_s_rsn, tax_reasons) FROM doc_taxes WHERE tax_code='EXM'"), "1Artigo 9");
}

TEST_F(DatabaseSetupTest, OnlyTheFirstUserIsAddedWithAConfirmedPassword)
{
    struct Case {
        const char* query;
        bool ok;
        const char* users;
    };
    // Order matters here too. An empty password and a wrong repetition add nobody, then boss is
    // added with privilege 1 and not disabled. The last post returns true but adds no one, because
    // a user already exists.
    const Case cases[] = {
        {"usr_code=boss&usr_name=Boss&usr_pw=&Xusr_pw=", false, ""},
        {"usr_code=boss&usr_name=Boss&usr_pw=s3cret&Xusr_pw=other", false, ""},
        {"usr_code=boss&usr_name=Boss&usr_pw=s3cret&Xusr_pw=s3cret", true, "boss:1:0"},
        {"usr_code=intruder&usr_name=X&usr_pw=x&Xusr_pw=x", true, "boss:1:0"},
    };
    CDatabaseSetup setup;
    for (const Case& c : cases) {
        ClearErrors();
        Request(c.query);
        EXPECT_EQ(CreateFirstUser(setup), c.ok) << c.query << Errors();
        // CONCAT gives NULL as soon as one part is NULL; IFNULL turns such a part into "-", so a
        // missing column value shows up in the comparison.
        EXPECT_EQ(Rows("SELECT CONCAT(IFNULL(usr_code,'-'), ':', IFNULL(usr_priv,'-'), ':', IFNULL(usr_disabled,'-')) FROM sys_users"), c.users) << c.query;
    }
    // The password as typed must not appear anywhere in the stored column.
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_users WHERE usr_pw LIKE '%s3cret%'"), "0");
}

TEST_F(DatabaseSetupTest, BaseCurrencyWithRateOne)
{
    CDatabaseSetup setup;
    CCompanyForm form(true);
    ASSERT_TRUE(form.RowAdd());
    form.Set("cmp_country", "PT");
    // The currency needs a current row before the country defaults can write EUR into it;
    // CreateBaseCurrency then stores that same row.
    ASSERT_TRUE(setup.Currencies().RowAdd());
    ASSERT_TRUE(ApplyCountryDefaults(form, &setup.Currencies()));
    ASSERT_TRUE(CreateBaseCurrency(setup)) << Errors();
    EXPECT_EQ(One("SELECT CONCAT(cur_id, ':', cur_dft) FROM sys_currencies"), "EUR:1");
    // Comparing the rate inside SQL yields 1 or 0, so the check does not depend on how many
    // decimals the column prints.
    EXPECT_EQ(One("SELECT CONCAT(exg_cur, ':', exg_rate=1) FROM sys_cur_exchange"), "EUR:1");
}

}  // namespace

namespace {

TEST_F(DatabaseSetupTest, CompanyRecordGetsIndustryCurrencyAndPrintedTexts)
{
    CDatabaseSetup setup;
    CCompanyForm form(true);
    ASSERT_TRUE(form.RowAdd());
    form.Set("cmp_name", "Oficina <b>Lda</b>");
    form.Set("cmp_country", "PT");
    ASSERT_TRUE(setup.Currencies().RowAdd());
    ASSERT_TRUE(ApplyCountryDefaults(form, &setup.Currencies()));
    ASSERT_TRUE(CreateBaseCurrency(setup)) << Errors();
    // The base currency is stored and the default reset before the company is saved, because the
    // record is expected to carry EUR although the test never sets cmp_cur itself.
    ResetDefaultCurrency();
    ASSERT_TRUE(SaveCompanyRecord(form, setup)) << Errors();
    // The industry is not set by the test either; GEN is what the saved record gets without a
    // choice.
    EXPECT_EQ(One("SELECT CONCAT(cmp_s_industry, ':', cmp_cur) FROM sys_company"), "GEN:EUR");
    const std::string header = One("SELECT cmp_legal FROM sys_company");
    // The name was entered with markup, and the printed text must hold it escaped: "<b>" becomes
    // "&lt;b&gt;".
    EXPECT_NE(header.find("Oficina &lt;b&gt;Lda"), std::string::npos) << header;
}

}  // namespace
