// Images, batches, languages and user menus on a real database.

#include "systables2.h"

#include "poslists_fixture.h"
#include "systables.h"

#include "company.h"
#include "options.h"
#include "sysconfig.h"
#include "users.h"

#include <gtest/gtest.h>

#include "test_process.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the image, batch, language and menu tables against a real server and reads the outcome back
// with plain SQL. The fixture prepares the database and the log table; tests then build tables
// through CheckSQLTable before they work on rows. Results are compared as text, with columns
// joined by "|" and rows by ";". Two tests also change settings that outlive a test, the resources
// database name and the static login and company name, and set them again at their end.
std::string Columns(const char* table)
{
    return std::string("SELECT column_name, column_type FROM information_schema.columns WHERE "
                       "table_schema=DATABASE() AND table_name='") + table + "' ORDER BY ordinal_position";
}

// A row per indexed column, in key order, so a two-column index shows up twice:
// ix_img_data_img_tab gives img_tab first and img_rfi second. A non_unique of 0 means the index
// refuses duplicates.
std::string Indexes(const char* table)
{
    return std::string("SELECT index_name, non_unique, column_name FROM information_schema.statistics WHERE "
                       "table_schema=DATABASE() AND table_name='") + table + "' ORDER BY index_name, seq_in_index";
}

const std::string kPngHead("\x89PNG\r\n\x1a\n", 8);

// The size counts the signature too: Png(64) is 8 bytes of signature and 56 of filler. It must be
// at least 8, because the unsigned subtraction would wrap below that.
std::string Png(size_t size) { return kPngHead + std::string(size - kPngHead.size(), 'p'); }

class MoreSystemTables : public poslists::DatabaseTest {
protected:
    void SetUp() override
    {
        poslists::DatabaseTest::SetUp();
        CSysLog log;   // languages keep a user log
        ASSERT_TRUE(log.CheckSQLTable()) << Errors();
    }
};

}  // namespace

TEST_F(MoreSystemTables, TablesHaveExactlyTheDeclaredColumnsAndIndexes)
{
    CSysImageData images;
    CSysBatch batches;
    CSysLanguages languages;
    CSysMenu menus;
    for (CKelmTable* table : std::vector<CKelmTable*>{&images, &batches, &languages, &menus})
        ASSERT_TRUE(table->CheckSQLTable()) << table->TableName() << "\n" << Errors();

    EXPECT_EQ(Rows(Columns("img_data")),
              "rfi|int(11);img_tab|char(20);img_rfi|int(11);img_no|int(11);img_content|char(40);img_data|blob");
    EXPECT_EQ(Rows(Indexes("img_data")), "ix_img_data_img_tab|1|img_tab;ix_img_data_img_tab|1|img_rfi;PRIMARY|0|rfi");
    EXPECT_EQ(Rows(Columns("sys_batch")),
              "rfi|int(11);pid|int(11);sid|char(20);id|char(30);intval|int(11);text|char(80)");
    EXPECT_EQ(Rows(Indexes("sys_batch")), "ix_sys_batch_id|1|id;ix_sys_batch_sid|1|sid;PRIMARY|0|rfi");
    EXPECT_EQ(Rows(Columns("sys_lang")),
              "rfi|int(11);lng_id|char(5);lng_name|char(40);lng_s_enable|char(1);lng_dft|char(1);"
              "lng_s_used|char(1);dt_created|datetime;dt_modified|datetime");
    EXPECT_EQ(Rows(Indexes("sys_lang")), "ix_sys_lang_lng_id|0|lng_id;PRIMARY|0|rfi");
    EXPECT_EQ(Rows(Columns("sys_menu")),
              "rfi|int(11);mnu_app|char(20);mnu_title|char(20);mnu_descr|char(254);mnu_link|char(254);"
              "mnu_params|blob;mnu_priv|int(11);mnu_admin|char(1);mnu_disabled|char(1)");
    EXPECT_EQ(Rows(Indexes("sys_menu")), "ix_sys_menu_mnu_app|1|mnu_app;PRIMARY|0|rfi");

    // These answers do not block the object's own calls: the image test below uses RowAdd and
    // RowSave on this table although CanAdd is false.
    EXPECT_TRUE(images.HiddenFromMenus());
    EXPECT_FALSE(images.CanAdd());
    EXPECT_FALSE(images.CanModify());
    EXPECT_TRUE(images.CanDelete());
    EXPECT_FALSE(languages.CanAdd());
    EXPECT_FALSE(languages.ImportAllowed());
    EXPECT_TRUE(languages.UserLog());
}

TEST_F(MoreSystemTables, LanguagesAreSeededOnceWithOneDefault)
{
    // The list below has seven languages; a UTF-8 build seeds an eighth, so this test holds only
    // without it.
    ASSERT_FALSE(IsQuorinUTF8());
    CSysLanguages languages;
    ASSERT_TRUE(languages.CheckSQLTable()) << Errors();
    const std::string seeded = "DE|_sGerman|0;EN.US|_sEnglish|1;ES|_sSpanish|0;FR|_sFrench|0;IT|_sItalian|0;"
                               "PT|_sPortuguese|0;PT.BR|_sPortuguese_BR|0";
    EXPECT_EQ(Rows("SELECT lng_id, lng_name, lng_dft FROM sys_lang ORDER BY rfi"), seeded);

    // The schema check again, and again after a column was lost: no language is added twice.
    CSysLanguages again;
    ASSERT_TRUE(again.CheckSQLTable()) << Errors();
    Sql("ALTER TABLE sys_lang DROP lng_s_used");
    // The dropped column gives the check a table to alter, and the deleted Italian row shows that
    // the seeding runs again and fills only what is missing.
    Sql("DELETE FROM sys_lang WHERE lng_id='IT'");
    CSysLanguages altered;
    ASSERT_TRUE(altered.CheckSQLTable()) << Errors();
    // Sorted by code this time, since the new Italian row gets a higher rfi than the others; in
    // code order the list equals the first one.
    EXPECT_EQ(Rows("SELECT lng_id, lng_name, lng_dft FROM sys_lang ORDER BY lng_id"), seeded);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_lang"), "7");

    // Saving French as the default takes the mark from English.
    CSysLanguages french;
    ASSERT_TRUE(french.RowLoad("lng_id='FR'"));
    ASSERT_TRUE(french.RowModifyLoaded());
    french.Set("lng_dft", "1");
    ASSERT_TRUE(french.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT lng_id FROM sys_lang WHERE lng_dft<>'0'"), "FR");
    // Saving another language that is not the default changes nothing else.
    CSysLanguages german;
    ASSERT_TRUE(german.RowLoad("lng_id='DE'"));
    ASSERT_TRUE(german.RowModifyLoaded());
    german.Set("lng_s_enable", "1");
    ASSERT_TRUE(german.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT lng_id FROM sys_lang WHERE lng_dft<>'0'"), "FR");
}

TEST_F(MoreSystemTables, TheUtf8BuildAlsoSeedsChinese)
{
    Environment env = CurrentEnvironment();
    // The character set is tested in a child process with its own environment, because this
    // process runs without UTF-8. The child gets the name of the test database, so the rows it
    // seeds can be read here.
    env["KELM_UTF8"] = "1";
    ProcessOutput run = RunProcess({std::string(KELM_TEST_PROGRAMS) + "/langseed", {m_testDb.Name()}, env});
    ASSERT_TRUE(run.started) << run.err;
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "utf8 1 ok\n");
    // In rfi order, which is the order of insertion, Chinese comes sixth, between Italian and
    // Portuguese; in code order CN would come first.
    EXPECT_EQ(Rows("SELECT lng_id FROM sys_lang ORDER BY rfi"), "DE;EN.US;ES;FR;IT;CN;PT;PT.BR");
}

TEST_F(MoreSystemTables, ALanguageWithResourceStringsCannotBeDeleted)
{
    TestDatabase resources;
    ASSERT_TRUE(resources.Ok()) << resources.Error();
    SetResourcesDBName(resources.Name().c_str());
    CSysLanguages languages;
    ASSERT_TRUE(languages.CheckSQLTable()) << Errors();
    const unsigned long german = std::stoul(Rows("SELECT rfi FROM sys_lang WHERE lng_id='DE'"));
    const unsigned long italian = std::stoul(Rows("SELECT rfi FROM sys_lang WHERE lng_id='IT'"));

    // Without a resource-strings table nothing holds a language.
    EXPECT_TRUE(languages.RowDelete(german));
    // The missing table must not surface as an error either. The German row is still there, since
    // a delete takes effect only with RowSave.
    EXPECT_EQ(Errors(), "");

    Sql("CREATE TABLE sys_resources (rfi INT AUTO_INCREMENT PRIMARY KEY, res_rid CHAR(80), res_lang CHAR(5), "
        "res_data BLOB)", resources.Name());
    Sql("INSERT INTO sys_resources (res_rid, res_lang, res_data) VALUES ('_sYes', 'DE', 'Ja')", resources.Name());
    CSysLanguages withStrings;
    EXPECT_FALSE(withStrings.RowDelete(german));
    CSysLanguages unused;
    ASSERT_TRUE(unused.RowDelete(italian));
    ASSERT_TRUE(unused.RowSave()) << Errors();
    // One row is left: German, held by its string, while Italian is gone.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_lang WHERE lng_id IN ('DE', 'IT')"), "1");
    // The name is kept outside the test, so it must not go on pointing at the database that goes
    // out of scope here.
    SetResourcesDBName("kelm50free");
}

TEST_F(MoreSystemTables, OnlyRealImagesUpToOneMegabyteAreAccepted)
{
    CSysImageData images;
    ASSERT_TRUE(images.CheckSQLTable()) << Errors();
    const std::string pdf = "%PDF-1.4\n1 0 obj\n";
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>";
    // Each case is one posted form and what must come of it. The first and fifth cases fix the
    // limit as inclusive: 1048576 bytes pass and 1048577 do not, though the message rounds the
    // size to 1.0 MB. The declared type and the content must agree, so PDF bytes sent as image/png
    // and PNG bytes sent as image/gif are both refused. The jpeg case stores plain image/jpeg,
    // without the capitals and the parameter it was posted with.
    struct {
        const char* what;
        std::vector<poslists::Part> parts;
        const char* stored;   // img_content of the saved row, or null when refused
        const char* error;
    } cases[] = {
        {"png of exactly 1 MiB", {{"img_data", Png(1048576), "a.png", "image/png"}}, "image/png", ""},
        {"jpeg, type with parameters", {{"img_data", std::string("\xFF\xD8\xFF\xE0jpeg", 8), "a.jpg", "Image/JPEG; q=1"}},
         "image/jpeg", ""},
        {"gif", {{"img_data", "GIF89a....", "a.gif", "image/gif"}}, "image/gif", ""},
        {"bmp", {{"img_data", "BM......", "a.bmp", "image/bmp"}}, "image/bmp", ""},
        {"png one byte over", {{"img_data", Png(1048577), "big.png", "image/png"}}, nullptr,
         "The allowed file size is 1 MB: 1.0 MB\n"},
        {"pdf", {{"img_data", pdf, "a.pdf", "application/pdf"}}, nullptr, "_sInvalid_file\n"},
        {"svg", {{"img_data", svg, "a.svg", "image/svg+xml"}}, nullptr, "_sInvalid_file\n"},
        {"pdf claimed as png", {{"img_data", pdf, "a.png", "image/png"}}, nullptr, "_sInvalid_file\n"},
        {"png claimed as gif", {{"img_data", Png(64), "a.gif", "image/gif"}}, nullptr, "_sInvalid_file\n"},
        {"empty png", {{"img_data", "", "a.png", "image/png"}}, nullptr, "_sInvalid_file\n"},
        {"no upload", {{"other", "1"}}, nullptr, "_sInvalid_file\n"},
    };
    long number = 0;
    for (const auto& c : cases) {
        // Each case saves under its own img_no, so the load further down cannot find an earlier
        // case's row.
        ++number;
        ClearErrors();
        ASSERT_TRUE(Post(c.parts)) << c.what;
        CSysImageData image;
        EXPECT_EQ(image.HasData(), c.parts[0].name == "img_data" && !c.parts[0].value.empty()) << c.what;
        ASSERT_TRUE(image.RowAdd()) << c.what;
        image.Set("img_tab", "ent_c_ent");
        image.Set("img_rfi", 5L);
        image.Set("img_no", number);
        EXPECT_EQ(image.RowSave(), c.stored != nullptr) << c.what;
        EXPECT_EQ(Errors(), c.error) << c.what;

        CSysImageData found;
        EXPECT_EQ(found.LoadImageA("ent_c_ent", 5, number, __FILE__, __LINE__), c.stored != nullptr) << c.what;
        if (c.stored) {
            EXPECT_STREQ(found.GetStr("img_content"), c.stored) << c.what;
        }
    }
    // Table name and row number must match in full: ent_c_en is only a prefix of the stored name,
    // and row 6 has no image.
    CSysImageData otherTable;
    EXPECT_FALSE(otherTable.LoadImageA("ent_c_en", 5, 1, __FILE__, __LINE__));
    EXPECT_FALSE(otherTable.LoadImageA("ent_c_ent", 6, 1, __FILE__, __LINE__));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM img_data"), "4");
}

TEST_F(MoreSystemTables, MenuAddressesAndOptions)
{
    CQuorinUser::m_sUserLogin = "ana.m";
    CSysCompany::m_sCompanyName = "Silva & Filhos, Lda";
    CSysMenu menu;
    // %u becomes the login and %c the company name, percent-encoded so that its "&" cannot start a
    // new parameter. Other percent signs stay: in "%%u%" the first one is copied, "%u" turns into
    // ana.m and the last one is copied, which gives "%ana.m%".
    struct {
        const char* address;
        const char* expanded;
    } cases[] = {
        {"kelm-app.cgi?u=%u&c=%c", "kelm-app.cgi?u=ana.m&c=Silva%20%26%20Filhos%2C%20Lda"},
        {"run.cgi?x=%x&p=100%", "run.cgi?x=%x&p=100%"},
        {"%%u%", "%ana.m%"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string address = c.address;
        EXPECT_TRUE(menu.ParseAddress(address));
        EXPECT_EQ(address, c.expanded) << c.address;
    }
    // Both are static and would otherwise carry over into later tests.
    CQuorinUser::m_sUserLogin.clear();
    CSysCompany::m_sCompanyName.clear();

    COptions apps;
    EXPECT_TRUE(menu.OnAddOptions("mnu_app", apps));
    EXPECT_EQ(Entries(apps), "[=Production][Ledger=Finance]");
    // Made by hand with just the columns the list needs. The entries follow rfi, with (All) under
    // key 0 ahead of them; sorted by name, Admin would come before Sales.
    Sql("CREATE TABLE sys_priv (rfi INT AUTO_INCREMENT PRIMARY KEY, pri_priv CHAR(20))");
    Sql("INSERT INTO sys_priv (pri_priv) VALUES ('Sales'), ('Admin')");
    COptions profiles;
    EXPECT_TRUE(menu.OnAddOptions("mnu_priv", profiles));
    EXPECT_EQ(Entries(profiles), "[0=(All)][1=Sales][2=Admin]");
    COptions other;
    EXPECT_FALSE(menu.OnAddOptions("mnu_title", other));
    EXPECT_EQ(Errors(), "");
}
