// The company record over the real sys_company table: its schema, its option lists and flags, the
// web-service secrets kept encrypted, and the company-wide switches it decides.

#include "company.h"
#include "test_app.h"
#include "test_database.h"
#include "test_text.h"

#include "numfmt.h"
#include "privileges.h"

#include "companyswitches.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "secrets.h"
#include "sysconfig.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The CompanyRecord tests save and load CSysCompany through a registered CMyDB, while a second,
// raw connection to the same database prepares rows and shows what reached the table. The
// remaining tests save no row: they register a CTestApp, set columns on the record that GetCompany
// returns and ask the company-wide functions. Database and app are both registered globally, so
// each test registers its own and withdraws it at the end. The secrets need a key in the
// environment, which the fixture sets to this fixed value before anything is saved.
const char* const kTestKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// GoogleTest builds a new fixture object for each test, so no company object or connection is
// shared between tests.
class CompanyRecord : public ::testing::Test {
protected:
    // The order counts: the key is there before a secret is saved, sys_log before a company is
    // saved, and the database name and object are registered before the connection is opened.
    void SetUp() override {
        setenv(kSecretKeySetting, kTestKey, 1);
        ASSERT_TRUE(m_db.Ok()) << m_db.Error();
        m_raw = m_db.Server().Connect(m_db.Name().c_str());
        ASSERT_NE(m_raw, nullptr);
        // The company record writes the user log of its saves.
        ASSERT_EQ(mysql_query(m_raw, "CREATE TABLE sys_log (rfi INT AUTO_INCREMENT PRIMARY KEY, log_user INT, "
                                     "log_dt DATETIME, log_mode INT, log_descr CHAR(60), log_objinfo CHAR(80), "
                                     "log_objtab CHAR(16), log_objrfi INT, log_addr CHAR(40), log_browser CHAR(127), "
                                     "log_module CHAR(40), log_info TEXT, dt_created DATETIME)"),
                  0);
        SetDatabaseName(m_db.Name().c_str());
        m_app = std::make_unique<CMyDB>();
        SetDatabase(m_app.get());
        ASSERT_TRUE(m_app->OpenDatabase());
        // Drops whatever was reported while opening, so Errors() speaks only of the test itself.
        ClearErrors();
    }
    // This also runs when an ASSERT in SetUp failed, hence the check of m_raw; resetting an empty
    // pointer does nothing. The company goes first, and the global registration is withdrawn
    // before the CMyDB is destroyed, so it never points to a dead object.
    void TearDown() override {
        m_company.reset();
        SetDatabase(nullptr);
        m_app.reset();
        if (m_raw) mysql_close(m_raw);
    }
    // Returns the first column of the first row. A failed query, a NULL and a missing row each
    // give their own text in angle brackets, so none of them passes for an empty string.
    std::string One(const std::string& sql) {
        if (mysql_query(m_raw, sql.c_str()) != 0) return "<error> " + std::string(mysql_error(m_raw));
        MYSQL_RES* result = mysql_store_result(m_raw);
        MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
        std::string value = row ? (row[0] ? row[0] : "<null>") : "<none>";
        // The row points into the result, so the value is copied before the result is freed.
        if (result) mysql_free_result(result);
        return value;
    }
    // A company row saved through the table class; its row id.
    unsigned long AddCompany(const char* password) {
        m_company = std::make_unique<CSysCompany>();
        // Creates sys_company if needed, so the tests have no schema step of their own. EXPECT is
        // used because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(m_company->CheckSQLTable());
        EXPECT_TRUE(m_company->RowAdd());
        m_company->Set("cmp_name", "Empresa de Teste, Lda");
        m_company->Set("cmp_ta_pw", password);
        EXPECT_TRUE(m_company->RowSave());
        return m_company->GetCurrentRFI();
    }
    // Loads the row afresh and prepares it for an update.
    void Reload(unsigned long id) {
        // A new object holds nothing from an earlier save, so what the test sees comes from the
        // table.
        m_company = std::make_unique<CSysCompany>();
        ASSERT_TRUE(m_company->RowLoad(id));
        ASSERT_TRUE(m_company->RowModifyLoaded());
    }
    std::string Errors() { return ErrorText("|"); }

    TestDatabase m_db;
    MYSQL* m_raw = nullptr;
    std::unique_ptr<CMyDB> m_app;
    std::unique_ptr<CSysCompany> m_company;
};

// Count and order are pinned together: 92 columns, with cmp_name second and dt_modified last. The
// secret column is 200 wide because it holds encrypted text, which is longer than what was typed.
TEST_F(CompanyRecord, CheckSQLTableCreatesEveryColumnInOrder) {
    CSysCompany company;
    ASSERT_TRUE(company.CheckSQLTable()) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema=DATABASE() "
                  "AND table_name='sys_company'"),
              "92");
    EXPECT_EQ(One("SELECT column_name FROM information_schema.columns WHERE table_schema=DATABASE() "
                  "AND table_name='sys_company' AND ordinal_position=2"),
              "cmp_name");
    EXPECT_EQ(One("SELECT column_type FROM information_schema.columns WHERE table_schema=DATABASE() "
                  "AND table_name='sys_company' AND column_name='cmp_ta_pw'"),
              "char(200)");
    EXPECT_EQ(One("SELECT column_name FROM information_schema.columns WHERE table_schema=DATABASE() "
                  "AND table_name='sys_company' AND ordinal_position=92"),
              "dt_modified");
    EXPECT_STREQ(company.Title(), "_sCompany");
    EXPECT_STREQ(company.TitleSingular(), "_sCompany");
    EXPECT_FALSE(company.CanAdd());
    EXPECT_FALSE(company.CanDelete());
    EXPECT_TRUE(company.UserLog());
}

// Secret columns follow their own rule on a save: a text is encrypted and marked with enc1:, and
// an empty value means unchanged, not cleared.
TEST_F(CompanyRecord, ASavedSecretIsStoredEncryptedAndAnEmptyPostKeepsIt) {
    unsigned long id = AddCompany("s3cret-pw");
    ASSERT_NE(id, 0u) << Errors();
    std::string stored = One("SELECT cmp_ta_pw FROM sys_company");
    // Starting at 0, rfind can match only at the very beginning, so a result of 0 means that the
    // text starts with the mark.
    EXPECT_EQ(stored.rfind("enc1:", 0), 0u) << stored;
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);

    Reload(id);
    std::string plain;
    ASSERT_TRUE(m_company->GetWebServiceSecret("cmp_ta_pw", plain));
    EXPECT_EQ(plain, "s3cret-pw");

    // The form posts the password field empty: the stored secret stays.
    m_company->Set("cmp_ta_pw", "");
    m_company->Set("cmp_phone", "213000000");
    ASSERT_TRUE(m_company->RowSave()) << Errors();
    // Compares the whole stored text, so the kept secret must not even be encrypted anew.
    EXPECT_EQ(One("SELECT cmp_ta_pw FROM sys_company"), stored);
    EXPECT_EQ(One("SELECT cmp_phone FROM sys_company"), "213000000");

    // A new secret replaces it, encrypted again.
    Reload(id);
    m_company->Set("cmp_ta_pw", "new-pw");
    ASSERT_TRUE(m_company->RowSave());
    Reload(id);
    ASSERT_TRUE(m_company->GetWebServiceSecret("cmp_ta_pw", plain));
    EXPECT_EQ(plain, "new-pw");
}

// The limit applies to the encrypted form: 150 characters would fit the 200 of the column as they
// are, but not once encrypted. The whole save fails with a message and the row keeps the earlier
// secret, since a cut text could not be decrypted.
TEST_F(CompanyRecord, ASecretTooLongToStoreEncryptedIsRefusedNotCut) {
    unsigned long id = AddCompany("first");
    std::string stored = One("SELECT cmp_ta_pw FROM sys_company");
    Reload(id);
    m_company->Set("cmp_ta_pw", std::string(150, 'x').c_str());
    EXPECT_FALSE(m_company->RowSave());
    EXPECT_NE(Errors().find("Text too long to be stored encrypted"), std::string::npos) << Errors();
    EXPECT_EQ(One("SELECT cmp_ta_pw FROM sys_company"), stored);
}

// A stored value without the enc1: mark is read as plain text. The next save encrypts it even
// though only the phone was changed, and it still reads back as old-token.
TEST_F(CompanyRecord, AnOldPlainSecretIsTakenOverOnTheNextSave) {
    unsigned long id = AddCompany("");
    // Written over the raw connection because a save through the class would encrypt it.
    ASSERT_EQ(mysql_query(m_raw, "UPDATE sys_company SET cmp_ta_ws_aut='old-token'"), 0);
    Reload(id);
    std::string plain;
    ASSERT_TRUE(m_company->GetWebServiceSecret("cmp_ta_ws_aut", plain));
    EXPECT_EQ(plain, "old-token");
    m_company->Set("cmp_phone", "1");
    ASSERT_TRUE(m_company->RowSave()) << Errors();
    EXPECT_EQ(One("SELECT cmp_ta_ws_aut FROM sys_company").rfind("enc1:", 0), 0u);
    Reload(id);
    ASSERT_TRUE(m_company->GetWebServiceSecret("cmp_ta_ws_aut", plain));
    EXPECT_EQ(plain, "old-token");
    // A column that is not a secret is refused, even though it has a value.
    EXPECT_FALSE(m_company->GetWebServiceSecret("cmp_name", plain));
}

// Initialize derives its answers from the loaded row, so it has to follow RowLoad. With cmp_s_tax2
// at 1 and cmp_s_tax3 at 0, the eco tax is on and the stamp duty off. The sales tax is on because
// of the country PT.
TEST_F(CompanyRecord, InitializeDerivesTheFlagsAndTheNameComesFromTheRow) {
    unsigned long id = AddCompany("");
    ASSERT_EQ(mysql_query(m_raw, "UPDATE sys_company SET cmp_country='PT', cmp_s_tax2='1', cmp_s_tax3='0', "
                                 "cmp_s_taxid='0', cmp_s_taxid_dup='1'"),
              0);
    CSysCompany company;
    ASSERT_TRUE(company.RowLoad(id));
    company.Initialize();
    EXPECT_TRUE(company.HasSalesTax());     // Portuguese rules
    EXPECT_TRUE(company.HasEcoTax());
    EXPECT_FALSE(company.HasStampDutyTax());
    EXPECT_TRUE(VarGetBool("OptionalVATID"));
    EXPECT_TRUE(VarGetBool("dupVATIDs"));
    EXPECT_FALSE(company.HasAuxQty1());
    EXPECT_FALSE(IsGoldsmithIndustry());
    EXPECT_STREQ(company.GetCompanyName(), "Empresa de Teste, Lda");

    EXPECT_TRUE(company.RowModifyLoaded());
    EXPECT_TRUE(company.GetCol("cmp_name")->Readonly());
    EXPECT_TRUE(company.GetCol("cmp_cur")->Readonly());

    // An unknown column gives an empty string, not null, and reports an error naming both column
    // and table.
    EXPECT_STREQ(company.GetStr("cmp_nothing"), "");
    EXPECT_NE(Errors().find("col 'cmp_nothing' not found in sys_company"), std::string::npos);
}

TEST_F(CompanyRecord, OptionListsFollowTheColumn) {
    CSysCompany company;
    struct Case {
        const char* column;
        size_t size;
        const char* firstKey;
        const char* firstLabel;
    };
    const Case cases[] = {
        {"cmp_s_min_margin", 3, "0", "_sIgnore"},         {"cmp_pagesize", 3, "A4", "A4"},
        {"cmp_pagesize_doc", 3, "A4", "A4"},              {"cmp_s_unique_sn", 4, "3", "_sNo_duplicates"},
        {"cmp_s_industry", 10, "GEN", "_sGeneral"},       {"cmp_ta_lt_valid", 5, "0", "_sIgnore"},
        {"cmp_n_c_decs", 6, "-1", "_sDefault"},           {"cmp_s_s_dsc2", 4, "0", "_sNone"},
        {"cmp_s_taxid", 1, "0", "_sDisabled"},
    };
    for (const Case& c : cases) {
        COptions options;
        EXPECT_TRUE(company.OnAddOptions(c.column, options)) << c.column;
        ASSERT_EQ(options.size(), c.size) << c.column;
        EXPECT_EQ(options.m_Values[0]->first, c.firstKey) << c.column;
        // Labels with a leading underscore are resource names and are compared after lookup;
        // others, such as A4, are compared as they are.
        EXPECT_EQ(options.m_Values[0]->second, c.firstLabel[0] == '_' ? qvString2(nullptr, c.firstLabel) : c.firstLabel)
            << c.column;
    }
    // The choices for cmp_s_taxid depend on another column: one entry while the sales tax is off,
    // three once it is on.
    company.Set("cmp_s_salestax", "1");
    company.Set("cmp_s_taxid", "2");
    COptions taxid;
    EXPECT_TRUE(company.OnAddOptions("cmp_s_taxid", taxid));
    ASSERT_EQ(taxid.size(), 3u);
    EXPECT_EQ(taxid.m_Values[0]->first, "2");
    EXPECT_EQ(taxid.m_Values[2]->first, "1");

    // A list that already has entries is left alone, so the country list is not added to the one
    // entry. The call still returns true.
    COptions kept;
    kept.Add("PT", "Portugal");
    EXPECT_TRUE(company.OnAddOptions("cmp_country", kept));
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_FALSE(company.OnAddOptions("cmp_phone", kept));
}

// Without a registered app both functions return null. The record is made on demand, so
// GetCompanyRecord has to be checked before the first GetCompany.
TEST(ApplicationObject, CompanyAndCurrencyAreReachedThroughTheRegisteredApp) {
    EXPECT_EQ(GetCompany(), nullptr);
    EXPECT_EQ(GetCurrency(), nullptr);
    CTestApp app;
    SetApp(&app);
    EXPECT_EQ(GetApp(), &app);
    EXPECT_EQ(app.GetCompanyRecord(), nullptr);   // made on the first GetCompany
    CSysCompany* company = GetCompany();
    EXPECT_EQ(app.GetCompanyRecord(), company);
    EXPECT_EQ(GetCurrency(), app.GetCurrency());
    EXPECT_EQ(GetCompany(), GetCompany());   // made once
    // The app is local to this test, so the global pointer is cleared before it goes out of scope.
    SetApp(nullptr);
}

// ---- the company-wide switches the record decides -------------------------------------------------------

class Privileges : public ::testing::Test {
protected:
    void SetUp() override { SetApp(&m_app); }
    void TearDown() override { SetApp(nullptr); }
    // A new app for each test also means a new company record. The switches keep their answers,
    // and one test expects false from GlobalSalesTaxEnabled where the next expects true.
    CTestApp m_app;
};

// A no given before the company row exists is not kept, but a yes is. With PT the first call is
// false; once NewDB is set the same country gives true, and changing it to ES no longer matters.
TEST_F(Privileges, PortugalIsAskedAgainUntilTheCompanyRowIsThere)
{
    CSysCompany* company = GetCompany();
    company->Set("cmp_country", "PT");
    EXPECT_FALSE(IsPortugalLaw());               // no company row yet
    VarSet("NewDB", "1");
    EXPECT_TRUE(IsPortugalLaw());
    company->Set("cmp_country", "ES");
    EXPECT_TRUE(IsPortugalLaw());                // kept for the request
}

// Here a no is kept as well: the first call sees 0, so the later 1 changes nothing. The column
// must be set before the first question.
TEST_F(Privileges, GlobalSalesTaxFollowsTheCompany)
{
    CSysCompany* company = GetCompany();
    company->Set("cmp_country", "ES");
    company->Set("cmp_s_salestax", "0");
    EXPECT_FALSE(GlobalSalesTaxEnabled());
    company->Set("cmp_s_salestax", "1");
    EXPECT_FALSE(GlobalSalesTaxEnabled());       // kept once known
    EXPECT_FALSE(IsIntegrityChecking());
    SetIntegrityChecking();
    EXPECT_TRUE(IsIntegrityChecking());
}

// The country outweighs the column: PT with cmp_s_salestax at 0 still gives true.
TEST_F(Privileges, APortugueseCompanyAlwaysHasTheGlobalSalesTax)
{
    CSysCompany* company = GetCompany();
    company->Set("cmp_country", "PT");
    company->Set("cmp_s_salestax", "0");
    EXPECT_TRUE(GlobalSalesTaxEnabled());
}

}  // namespace
