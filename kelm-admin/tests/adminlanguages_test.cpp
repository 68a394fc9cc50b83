// The languages in use against the database (here also the resources database): the marks follow
// the strings the resources hold, and "_aCheck_Languages" reloads the strings from the language file
// before it marks them.
#include "admin_fixture.h"

#include "adminlanguages.h"

#include "params.h"
#include "systables.h"
#include "systables2.h"

#include "cgi_input.h"
#include "errors.h"
#include "sysconfig.h"
#include "test_directory.h"
#include "test_text.h"

#include <cstdlib>
#include <string>

namespace {

// Each test fills the resources table itself. Rows joins records with ";", so two marked languages
// read as "FR;PT".
class UsedLanguages : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        Create(CSysLanguages());
        Create(CSysResources());
        Create(CSysParams());
        Create(CSysLog());
        // Every language starts out marked, so a test passes only if marks are cleared as well as
        // set. XX is given no strings by any test and must lose its mark.
        Sql("UPDATE sys_lang SET lng_s_used='1'");
        Sql("INSERT INTO sys_lang (lng_id, lng_name, lng_s_used) VALUES ('XX', 'Nothing', '1')");
    }
    void TearDown() override
    {
        finish_cgi();
        unsetenv("QUERY_STRING");
        AdminDatabaseTest::TearDown();
    }

    std::string Used() { return Rows("SELECT lng_id FROM sys_lang WHERE lng_s_used='1' ORDER BY lng_id"); }
    std::string Unused() { return Rows("SELECT COUNT(*) FROM sys_lang WHERE lng_s_used='0'"); }
    std::string Languages() { return Rows("SELECT COUNT(*) FROM sys_lang"); }
};

TEST_F(UsedLanguages, OnlyLanguagesWithStringsAreMarkedUsed)
{
    Sql("INSERT INTO " + std::string(GetResourcesTable()) + " (res_rid, res_lang, res_data) VALUES "
        "('_sSave', 'PT', 'Gravar'), ('_sSave', 'FR', 'Enregistrer')");
    EXPECT_TRUE(UpdateUsedLanguages()) << Errors();
    EXPECT_EQ(Used(), "FR;PT");
    // Counting against the table's own total keeps the check independent of how many languages
    // CSysLanguages creates. FR and PT are the two marked ones.
    EXPECT_EQ(std::stoi(Unused()), std::stoi(Languages()) - 2);
}

TEST_F(UsedLanguages, CheckingTheLanguagesReloadsTheStringsFirst)
{
    TempFolder installation("kelm-lang");
    installation.MakeFolders("lang");
    // After the key come pairs of language and text: _sSave has two, _sCancel only a DE one, and
    // the V row none.
    const std::string file = "type;class;id;lang1;text1;lang2;text2\r\nS;s;_sSave;DE;Speichern;PT;Gravar\r\n"
                             "S;s;_sCancel;DE;Abbrechen\r\nV;v;x\r\n";
    // The text is plain ASCII, so the same bytes are also valid UTF-8 and can serve under both
    // names.
    installation.WriteFile("lang/langsource.csv", file);
    installation.WriteFile("lang/langsource-utf8.csv", file);
    // FR is not in the file: if the marks were made without reloading first, FR would still be
    // among the used languages.
    Sql("INSERT INTO " + std::string(GetResourcesTable()) + " (res_rid, res_lang, res_data) VALUES "
        "('_sSave', 'FR', 'Enregistrer')");

    setenv("REQUEST_METHOD", "GET", 1);
    setenv("QUERY_STRING", "aCheck_Languages=1", 1);
    // The name is taken before init_cgi and set again after it, so that the form works on the
    // database filled above.
    const std::string resources = GetResourcesDBName();
    ASSERT_TRUE(init_cgi("admin", 0, nullptr));
    SetResourcesDBName(resources.c_str());
    SetDirPath(installation.Path().c_str());

    AdminLanguagesForm languages;
    Captured([&] { languages.OnHome(); });
    // The file's strings (with the English of each key) replaced those of FR.
    EXPECT_EQ(Used(), "DE;EN.US;PT");
    EXPECT_EQ(std::stoi(Unused()), std::stoi(Languages()) - 3);
    // Completion is reported through the error list too, so a successful run does not leave
    // Errors() empty.
    EXPECT_NE(Errors().find("Check Languages: Task Completed"), std::string::npos) << Errors();
}

}  // namespace
