// The backup page through the real kelm-admin.cgi: the demonstration control it offers for an empty
// database, after examples were generated and for real data, the backup download that answers with
// the file alone, and the recovery control that reads nothing.

#include "admin_program_fixture.h"

#include "test_cgi.h"
#include "test_text.h"

#include "entities.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Each test signs in through the real program and asks for the page with "sapp=02&home=1". It then
// changes the database or the temp folder directly and asks again, so what is checked is how the
// page follows the stored state.
class BackupPage : public AdminProgramTest {
protected:
    // The base set-up comes first, since the include file and the tables go into the tree and
    // database it prepares. The tests insert into ent_c_ent, doc_c_dhd and sys_params, so the
    // tables must exist before the first statement.
    void SetUp() override
    {
        AdminProgramTest::SetUp();
        CopyInclude("kelm-backup.html");
        LayOutApplicationTables();
    }
    static bool Has(const BrowserAnswer& answer, const std::string& part) { return answer.body.find(part) != std::string::npos; }
    // Relative to the tree's root and built from the database name. The restore finds the clean
    // file by this name, so a file named for another database would not be offered.
    std::string CleanFile() const { return "temp/A-" + m_db.Name() + "-1.kbk"; }
};

TEST_F(BackupPage, TheDemonstrationControlFollowsTheDatabase)
{
    // Built to pass as a valid backup: 80-byte filler lines bring it to at least 40,000 bytes,
    // above the 32,768 that are still refused, and the end marker stands in the last kilobyte.
    std::string dump = "CREATE TABLE `t` (`rfi` int NOT NULL AUTO_INCREMENT) ENGINE=InnoDB;\nINSERT INTO `t` VALUES (1);\n";
    while (dump.size() < 40000) dump += "-- " + std::string(76, '-') + "\n";
    dump += "-- Dump completed on 2026-12-16\n";
    struct Case {
        const char* what;
        // Changes add up: nothing is rolled back between cases, so "examples without their clean
        // file" needs no statement and works on the rows of the case before it.
        std::vector<std::string> sql;   // the changes before the page is asked for
        bool cleanFile;
        const char* control;       // "" for none
        bool hidden;
    };
    // The order matters. The last case deletes only the DemoExamples parameter, so the entity 'C1'
    // stays behind and counts as real data, even with a clean file present.
    const Case cases[] = {
        {"an empty database", {}, false, "aGenerate_Examples", false},
        {"a database with only working copies", {"INSERT INTO doc_c_dhd (dhd_typcod, dhd_s_tmp) VALUES ('Ic', '1')"}, false,
         "aGenerate_Examples", false},
        {"examples and their clean file",
         {"INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('C1', 'Sample')",
          "INSERT INTO sys_params (par_name, par_value) VALUES ('DemoExamples', '1')"},
         true, "aRestore_Clean_Database", false},
        {"examples without their clean file", {}, false, "", false},
        {"real data without examples", {"DELETE FROM sys_params WHERE par_name='DemoExamples'"}, true, "", true},
    };
    CgiBrowser admin = SignedIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& statement : c.sql) Sql(statement);
        // Rows carry over from case to case but the clean file must not: without this, the fourth
        // case would still find the file written for the third.
        std::remove((m_tree.Root() + "/" + CleanFile()).c_str());
        if (c.cleanFile) m_tree.WriteFile(CleanFile(), dump);
        const BrowserAnswer page = admin.Get("sapp=02&home=1");
        const std::string canvas = Canvas(page.body);
        EXPECT_TRUE(Has(page, "id=\"democtrl\"")) << canvas;
        // Both names are looked for inside the control's own div, so the expected one must be
        // there and the other must not. With "" neither may appear.
        for (const char* control : {"aGenerate_Examples", "aRestore_Clean_Database"})
            EXPECT_EQ(Between(canvas, "id=\"democtrl\">", "</div>").find(control) != std::string::npos,
                      std::string(c.control) == control)
                << control << "\n" << canvas;
        // An empty control and a hidden one are different results: the fourth case has no button
        // but stays visible, the fifth is hidden by the style rule.
        EXPECT_EQ(Has(page, "#democtrl{visibility:hidden}"), c.hidden) << canvas;
        EXPECT_TRUE(Has(page, "name=\"aCreate_Backup\"")) << canvas;
        EXPECT_TRUE(Has(page, "name=\"do_restore_file\"")) << canvas;
    }
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(BackupPage, TheBackupAnswersWithTheFileAloneAndRecoverReadsNothing)
{
    // This row is looked for in the download, which shows that the dump holds this database's
    // data, and again after the recovery attempt.
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('C1', 'Sample customer')");
    CgiBrowser admin = SignedIn();
    const BrowserAnswer page = admin.Get("sapp=02&home=1");
    const BrowserAnswer download = admin.Submit(page, {{"aCreate_Backup", "1"}});
    EXPECT_NE(download.headers.find(".kbk"), std::string::npos) << download.headers;
    EXPECT_NE(download.body.find("Dump completed on"), std::string::npos);
    EXPECT_NE(download.body.find("Sample customer"), std::string::npos);
    EXPECT_EQ(download.body.find("<html"), std::string::npos);
    EXPECT_EQ(download.body.find("democtrl"), std::string::npos);
    // 19 is the length of a full date and time such as "2020-01-01 00:00:00".
    EXPECT_EQ(Rows("SELECT LENGTH(par_value) FROM sys_params WHERE par_name='dt_backup'"), "19");

    // An uploaded file and a ticked confirmation change nothing.
    const BrowserAnswer again = admin.Get("sapp=02&home=1");
    EXPECT_TRUE(Has(again, "id=\"democtrl\""));
    // The uploaded text would drop ent_c_ent if it were run, so the row read back below shows that
    // the upload was not executed.
    const BrowserAnswer recovered = admin.PostMultipart({{"do_restore_file", "DROP TABLE ent_c_ent;\n", "x.kbk", "text/plain"},
                                                         {"do_restore_cfm", "1"},
                                                         {"aRecover", "1"}});
    EXPECT_TRUE(Has(recovered, "id=\"democtrl\"")) << Canvas(recovered.body);
    EXPECT_EQ(Rows("SELECT ent_name FROM ent_c_ent"), "Sample customer");
    EXPECT_EQ(admin.Faults(), "");
}

TEST_F(BackupPage, TheCleanDatabaseComesBackThroughThePage)
{
    // The clean file is a backup the page itself downloaded.
    CgiBrowser admin = SignedIn();
    const BrowserAnswer page = admin.Get("sapp=02&home=1");
    const BrowserAnswer download = admin.Submit(page, {{"aCreate_Backup", "1"}});
    ASSERT_NE(download.body.find("Dump completed on"), std::string::npos);
    // The download was taken while the company was still empty. The two rows inserted next are
    // therefore missing from the clean file, and a restore has to remove them.
    m_tree.WriteFile(CleanFile(), download.body);
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('C1', 'Made after the backup')");
    // The clean file alone is not enough for the offer: the page also wants this parameter, as the
    // last case of the first test shows.
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('DemoExamples', '1')");

    const BrowserAnswer offered = admin.Get("sapp=02&home=1");
    ASSERT_TRUE(Has(offered, "name=\"aRestore_Clean_Database\"")) << Canvas(offered.body);
    const BrowserAnswer restored = admin.Submit(offered, {{"aRestore_Clean_Database", "1"}});
    EXPECT_TRUE(Has(restored, "Database recovered")) << Canvas(restored.body);
    EXPECT_TRUE(Has(restored, "class=\"telluser\"")) << Canvas(restored.body);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ent_c_ent"), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_params WHERE par_name='DemoExamples'"), "0");
    // The restore sets a new backup time once the tables are loaded, so the parameter must be
    // present although the tables were replaced.
    EXPECT_EQ(Rows("SELECT LENGTH(par_value) FROM sys_params WHERE par_name='dt_backup'"), "19");

    // The session lives on in the restored database: the empty company is offered examples again.
    const BrowserAnswer after = admin.Get("sapp=02&home=1");
    EXPECT_TRUE(Has(after, "name=\"aGenerate_Examples\"")) << Canvas(after.body);

    // "Check Database Version" sends the browser to the version check.
    const BrowserAnswer check = admin.Submit(after, {{"aCheck_Database_Version", "1"}});
    EXPECT_NE(Between(check.body, "window.location.href", ")").find("dbcheck=2"), std::string::npos) << Canvas(check.body);
    EXPECT_EQ(admin.Faults(), "");
}

}  // namespace
