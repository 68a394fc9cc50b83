// The maintenance actions of the backup page against the test server: the rotation of the system
// log (and its refusal when the oldest generation cannot go), the clearing of usage data, the
// deletion of drafts, and the dump options as the page shows them.

#include "admin_fixture.h"
#include "backuppage.h"
#include "versionsteps.h"

#include "dochead.h"
#include "docitems.h"
#include "params.h"
#include "systables.h"

#include "cgi_output.h"
#include "errors.h"

#include <string>

namespace {

class BackupActions : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        Create(CSysLog());
        Create(CSysParams());
    }
    // What the action wrote to the page, and its answer.
    template <class Action>
    std::string Page(Action action, bool& answer)
    {
        std::string page;
        cgiOutputToString(&page);
        answer = action();
        cgiOutputToString(nullptr);
        return page;
    }
    void LogTable(const std::string& table, const std::string& text)
    {
        Sql("CREATE TABLE " + table + " LIKE sys_log");
        Sql("INSERT INTO " + table + " (log_descr) VALUES ('" + text + "')");
    }
    std::string Logs()
    {
        std::string text;
        for (const char* table : {"sys_log", "sys_log_0000", "sys_log_0001", "sys_log_0002"}) {
            const bool there = One(std::string("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                                               "AND TABLE_NAME='") + table + "'") == "1";
            text += std::string(table) + "=" + (there ? Rows(std::string("SELECT log_descr FROM ") + table + " ORDER BY rfi") : "-") + " ";
        }
        return text;
    }
};

TEST_F(BackupActions, TheSystemLogKeepsThreeOldGenerations)
{
    struct Case {
        const char* what;
        const char* generations;   // which of 0000, 0001, 0002 exist before
        const char* after;
    };
    const Case cases[] = {
        {"all three", "012", "sys_log= sys_log_0000=now sys_log_0001=g0 sys_log_0002=g1 "},
        {"none", "", "sys_log= sys_log_0000=now sys_log_0001=- sys_log_0002=- "},
        {"the first two", "01", "sys_log= sys_log_0000=now sys_log_0001=g0 sys_log_0002=g1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"sys_log_0000", "sys_log_0001", "sys_log_0002"}) Sql(std::string("DROP TABLE IF EXISTS ") + table);
        Sql("DELETE FROM sys_log");
        Sql("INSERT INTO sys_log (log_descr) VALUES ('now')");
        for (const char* g = c.generations; *g; ++g) LogTable(std::string("sys_log_000") + *g, std::string("g") + *g);
        ClearErrors();
        bool answer = false;
        const std::string page = Page(RotateSystemLog, answer);
        EXPECT_TRUE(answer) << Errors();
        EXPECT_EQ(Logs(), c.after);
        EXPECT_NE(page.find("Done"), std::string::npos) << page;
    }

    // The oldest generation cannot be dropped: nothing moves and the log keeps its rows.
    Sql("DROP TABLE sys_log_0002");
    Sql("CREATE VIEW sys_log_0002 AS SELECT * FROM sys_log_0001");
    Sql("DELETE FROM sys_log");
    Sql("INSERT INTO sys_log (log_descr) VALUES ('kept')");
    const std::string before = Logs();
    ClearErrors();
    bool answer = true;
    const std::string page = Page(RotateSystemLog, answer);
    EXPECT_FALSE(answer);
    // The error itself is logged after the kept row.
    const std::string after = Logs();
    EXPECT_EQ(after.rfind("sys_log=kept", 0), 0u) << after;
    EXPECT_EQ(after.substr(after.find(" sys_log_0000")), before.substr(before.find(" sys_log_0000")));
    EXPECT_NE(Errors(), "");
    EXPECT_EQ(page.find("Done"), std::string::npos) << page;
    Sql("DROP VIEW sys_log_0002");
}

TEST_F(BackupActions, ClearingUsageDataAndDeletingDrafts)
{
    Create(CSysUserProfile());
    Create(CSysCompProfile());
    Create(CSysRelations());
    ApplicationTables tables;   // the tables a document's deletion touches
    tables.BuildApplicationModule();
    ASSERT_TRUE(tables.Module().CheckSQLTables()) << Errors();
    Sql("INSERT INTO sys_usr_profile (section) VALUES ('adm')");
    Sql("INSERT INTO sys_cmp_profile (section) VALUES ('DEFAULT')");
    Sql("INSERT INTO sys_rels (rel_tab) VALUES ('X')");
    const auto documents = [this] {
        return Rows("SELECT dhd_s_tmp, COUNT(*) FROM doc_c_dhd GROUP BY dhd_s_tmp ORDER BY dhd_s_tmp") + " " +
               One("SELECT COUNT(*) FROM doc_s_dhd") + " " + One("SELECT COUNT(*) FROM doc_c_dit");
    };
    const auto add = [this](const char* table, const char* state) {
        return InsertId(std::string("INSERT INTO ") + table + " (dhd_typcod, dhd_s_tmp) VALUES ('Ic', '" + state + "')");
    };
    add("doc_c_dhd", "0");
    add("doc_c_dhd", "1");
    add("doc_c_dhd", "2");
    add("doc_s_dhd", "1");
    ASSERT_EQ(documents(), "0|1;1|1;2|1 1 0");

    bool answer = false;
    std::string page = Page(ClearUsageData, answer);
    EXPECT_TRUE(answer) << Errors();
    EXPECT_EQ(One("SELECT (SELECT COUNT(*) FROM sys_usr_profile) + (SELECT COUNT(*) FROM sys_cmp_profile) + "
                  "(SELECT COUNT(*) FROM sys_rels)"), "0");
    EXPECT_EQ(documents(), "0|1;2|1 0 0");   // the working copies went, the draft stays
    EXPECT_NE(page.find("Done"), std::string::npos) << page;

    // Drafts without orphan lines: no "(lost rows cleaned)"; with one, the note.
    for (bool orphan : {false, true}) {
        SCOPED_TRACE(orphan);
        add("doc_c_dhd", "2");
        if (orphan) Sql("INSERT INTO doc_c_dit (dit_dhd, dit_descr) VALUES (999999, 'lost')");
        ClearErrors();
        page = Page(DeleteAllDrafts, answer);
        EXPECT_TRUE(answer) << Errors();
        EXPECT_EQ(documents(), "0|1 0 0");
        EXPECT_NE(page.find("Done"), std::string::npos) << page;
        EXPECT_EQ(page.find("(lost rows cleaned)") != std::string::npos, orphan) << page;
    }

    // A failed clearing stops at the failed DELETE and says nothing of success.
    Sql("DROP TABLE sys_cmp_profile");
    Sql("INSERT INTO sys_rels (rel_tab) VALUES ('X')");
    ClearErrors();
    page = Page(ClearUsageData, answer);
    EXPECT_FALSE(answer);
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_rels"), "1");
    EXPECT_EQ(page.find("Done"), std::string::npos) << page;
}

TEST_F(BackupActions, TheDumpOptionsAreShownEscapedWithoutPasswords)
{
    const char* const cases[][2] = {
        {"--single-transaction", "--single-transaction"},
        {"--password=s3cret --quick", "--password=**** --quick"},
        {"-ps3cret -P 3306", "-p**** -P 3306"},
        {"--where=\"a<b\"", "--where=&#34;a&lt;b&#34;"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownDumpOptions(c[0]), c[1]) << c[0];
}

}  // namespace
