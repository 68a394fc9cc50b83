// The restore of the clean database with the real mysqldump and mysql against the test server: a
// round trip gives the tables back as they were, a file that is no complete backup or a failing
// client program drops nothing or reports the failed run, and the client's argument lines name the
// configured server and hold no password.

#include "admin_fixture.h"
#include "backupfile.h"
#include "cleanrestore.h"
#include "dbserverlock.h"
#include "dbupgrade.h"
#include "versionsteps.h"

#include "params.h"
#include "systables.h"

#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"
#include "test_directory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

const char kVersion[] = "51.01.023";

class CleanRestore : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        ASSERT_TRUE(m_root.Ok());
        m_root.MakeFolders("temp");
        SetDirPath(m_root.Path().c_str());
        SetVersionInfo(kVersion, kVersion);
        Create(CSysParams());
        Create(CSysCompProfile());
        Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('dt_backup', '2020-01-01 00:00:00')");
        ASSERT_TRUE(GetCleanDatabaseFile(m_clean) == false);
    }
    void TearDown() override
    {
        unsetenv("KELM_MYSQLDIR");
        AdminDatabaseTest::TearDown();
    }
    // Every table the module creates, with rows of every kind of value.
    void CompanyTables()
    {
        SystemTables system;
        ASSERT_TRUE(system.Module().CheckSQLTables()) << Errors();
        ApplicationTables tables;
        tables.BuildApplicationModule();
        ASSERT_TRUE(tables.Module().CheckSQLTables()) << Errors();
        Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_bal, ent_taxid, ent_obs) VALUES ('C1', 'Caf\xC3\xA9 "
            "Ara\xC3\xBAjo & Filhos, L.\xC2\xAA', 1234567.89, NULL, 'linha 1\\nlinha \"2\"')");
        Sql("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dt_created, dhd_tot, dhd_s_tmp) VALUES "
            "('Ic', 'FT', '1', '2026-02-03', '2026-02-03 10:11:12', -0.01, '0')");
        Sql("INSERT INTO img_data (img_tab, img_rfi, img_no, img_content, img_data) VALUES ('ent_c_ent', 1, 1, "
            "'image/png', 0x89504E470D0A1A0A0000000D49484452000000FF00275C5C0A0D27)");
        Sql("INSERT INTO doc_c_dsg (dsg_dhd, dsg_dt, dsg_year, dsg_sign) VALUES (1, '2026-02-03', 2026, "
            "'AbC+/=\\\\x00')");
    }
    // Per table: CREATE TABLE text, CHECKSUM TABLE and row count.
    std::map<std::string, std::string> Snapshot()
    {
        std::map<std::string, std::string> tables;
        for (const std::string& table : RowList("SHOW TABLES")) {
            const std::vector<std::string> create = RowList("SHOW CREATE TABLE `" + table + "`");
            tables[table] = (create.empty() ? "" : create.front()) + "\n" + One("CHECKSUM TABLE `" + table + "`") + "\n" +
                            One("SELECT COUNT(*) FROM `" + table + "`");
        }
        return tables;
    }
    // The stand-in client: records each run's arguments (one per line) and its standard input, then
    // ends with `status`.
    void StandInClient(int status)
    {
        m_root.MakeFolders("mysql/bin");
        m_root.WriteExecutable("mysql/bin/mysql", "#!/bin/sh\nn=$(ls \"" + m_root.Path() + "\" | grep -c 'args$')\n"
                               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + m_root.Path() + "/run$n.args\"\n"
                               "cat > \"" + m_root.Path() + "/run$n.input\"\nexit " + std::to_string(status) + "\n");
        setenv("KELM_MYSQLDIR", (m_root / "mysql").c_str(), 1);
    }
    size_t Runs()
    {
        size_t runs = 0;
        for (const std::string& name : NamesIn(m_root.Path())) runs += name.size() > 5 && name.substr(name.size() - 5) == ".args";
        return runs;
    }
    std::string DtBackup() { return One("SELECT par_value FROM sys_params WHERE par_name='dt_backup'"); }
    // Puts the test's raw connection back on the database after it was dropped and created.
    void UseDatabase() { Sql("USE `" + m_testDb.Name() + "`"); }

    TempFolder m_root{"kelm-restore"};
    std::string m_clean;
};

TEST_F(CleanRestore, ARoundTripGivesTheTablesBackAsTheyWere)
{
    CompanyTables();
    ASSERT_TRUE(CreateBackupFile(m_clean)) << Errors();
    ASSERT_TRUE(GetCleanDatabaseFile(m_clean));
    const std::map<std::string, std::string> before = Snapshot();
    const std::string parameters = Rows("SELECT * FROM sys_params WHERE par_name<>'dt_backup' ORDER BY rfi");
    ASSERT_GT(before.size(), 100u);

    Sql("UPDATE ent_c_ent SET ent_name='changed', ent_bal=0");
    Sql("DELETE FROM img_data");
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('C2', 'added')");
    Sql("DROP TABLE doc_c_dsg");
    Sql("CREATE TABLE extra_table (n INT)");
    ClearErrors();
    EXPECT_EQ(RunCleanRestore(), CleanRestoreOutcome::Restored) << Errors();
    UseDatabase();
    const std::map<std::string, std::string> after = Snapshot();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [table, state] : before) {
        const auto found = after.find(table);
        ASSERT_NE(found, after.end()) << table;
        if (table != "sys_params") {   // it holds the new "dt_backup"
            EXPECT_EQ(found->second, state) << table;
        }
    }
    EXPECT_EQ(Rows("SELECT * FROM sys_params WHERE par_name<>'dt_backup' ORDER BY rfi"), parameters);
    EXPECT_NE(DtBackup(), "2020-01-01 00:00:00");
    EXPECT_EQ(DtBackup().size(), 19u);
    // The program's own connection works on the restored database.
    EXPECT_TRUE(GetDatabase()->ExistAny("ent_c_ent WHERE ent_id='C1'")) << Errors();
    // The option file is gone; the clean file stays for the next restore.
    for (const std::string& name : NamesIn(m_root / "temp")) EXPECT_EQ(name.rfind("dbopt-", 0), std::string::npos) << name;
    EXPECT_TRUE(GetCleanDatabaseFile(m_clean));
}

TEST_F(CleanRestore, WhatIsNoCompleteBackupOrAFailingClientDropsNothing)
{
    Sql("CREATE TABLE sentinel (n INT)");
    Sql("INSERT INTO sentinel VALUES (7)");
    const std::string name = "temp/A-" + m_testDb.Name() + "-1.kbk";
    std::string dump = "-- dump\nCREATE TABLE `t` (`rfi` int NOT NULL AUTO_INCREMENT) ENGINE=InnoDB;\nINSERT INTO `t` VALUES (1);\n";
    while (dump.size() < 40000) dump += "-- " + std::string(76, '-') + "\n";
    struct Case {
        const char* what;
        std::string file;    // "" for none
        int clientStatus;    // of the stand-in client
        CleanRestoreOutcome outcome;
        size_t runs;
        const char* error;
    };
    const Case cases[] = {
        {"no clean file", "", 0, CleanRestoreOutcome::NoCleanFile, 0, ""},
        {"cut before its end marker", dump, 0, CleanRestoreOutcome::Refused, 0, "(EMPTY)"},
        {"1 KB", dump.substr(0, 1000) + "-- Dump completed on 2026-12-16\n", 0, CleanRestoreOutcome::Refused, 0, "(EMPTY)"},
        {"a failing client", dump + "-- Dump completed on 2026-12-16\n", 1, CleanRestoreOutcome::RunFailed, 1, "Restore 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((m_root / name).c_str());
        if (!c.file.empty()) m_root.WriteFile(name, c.file);
        for (const std::string& file : NamesIn(m_root.Path()))
            if (file.rfind("run", 0) == 0) std::remove((m_root / file).c_str());
        StandInClient(c.clientStatus);
        ClearErrors();
        std::string page;
        cgiOutputToString(&page);
        RestoreCleanDatabase();
        cgiOutputToString(nullptr);
        EXPECT_EQ(Runs(), c.runs);
        EXPECT_EQ(page.find("Database recovered"), std::string::npos) << page;
        EXPECT_NE(page.find("class=\"telluser\""), std::string::npos) << page;
        EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
        EXPECT_EQ(One("SELECT n FROM sentinel"), "7");
        EXPECT_EQ(DtBackup(), "2020-01-01 00:00:00");
    }
    for (const std::string& file : NamesIn(m_root.Path()))
        if (file.rfind("run", 0) == 0) std::remove((m_root / file).c_str());
    // The database name must be a plain identifier.
    m_root.WriteFile("temp/A-we`ird-1.kbk", cases[3].file);
    SetDatabaseName("we`ird");
    ClearErrors();
    EXPECT_EQ(RunCleanRestore(), CleanRestoreOutcome::Refused);
    EXPECT_EQ(Runs(), 0u);
    SetDatabaseName(m_testDb.Name().c_str());

    // A run that holds the database's lock keeps the restore out.
    DatabaseServerLock other(m_testDb.Name());
    ASSERT_EQ(other.Acquire(0), DatabaseServerLock::Outcome::Acquired);
    EXPECT_EQ(RunCleanRestore(), CleanRestoreOutcome::Busy);
    EXPECT_EQ(Runs(), 0u);
}

TEST_F(CleanRestore, TheRunsNameTheConfiguredServerAndNoPassword)
{
    std::string dump = "-- dump\nCREATE TABLE `t` (`rfi` int NOT NULL AUTO_INCREMENT) ENGINE=InnoDB;\nINSERT INTO `t` VALUES (1);\n";
    while (dump.size() < 40000) dump += "-- " + std::string(76, '-') + "\n";
    dump += "-- Dump completed on 2026-12-16\n";
    m_root.WriteFile("temp/A-" + m_testDb.Name() + "-1.kbk", dump);
    StandInClient(0);
    EXPECT_EQ(RunCleanRestore(), CleanRestoreOutcome::Restored) << Errors();
    ASSERT_EQ(Runs(), 3u);
    const std::string port = GetSysConfig("KELM_DB_PORT") ? GetSysConfig("KELM_DB_PORT") : "";
    // The server the program itself works on (the setting is read once per process).
    const std::string host = GetSysConfig("KELM_DB_HOST") ? GetSysConfig("KELM_DB_HOST") : "";
    ASSERT_NE(host, "");
    const std::string server = "-h\n" + host + "\n" + (port.empty() ? "" : "-P\n" + port + "\n");
    const std::string quoted = "`" + m_testDb.Name() + "`";
    const std::string expected[] = {"--execute=DROP DATABASE " + quoted + "\n" + server,
                                    "--execute=CREATE DATABASE " + quoted + "\n" + server, m_testDb.Name() + "\n" + server};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const std::string args = m_root.ReadFile("run" + std::to_string(run) + ".args");
        EXPECT_EQ(args.rfind("--defaults-extra-file=" + (m_root / "temp") + "/dbopt-", 0), 0u) << args;
        EXPECT_EQ(args.substr(args.find('\n') + 1), expected[run]);
        EXPECT_EQ(args.find(GetSysConfig("KELM_DB_PW")), std::string::npos);
    }
    // The load reads the clean file as its standard input; no path stands on its line.
    EXPECT_EQ(m_root.ReadFile("run2.input"), dump);
    EXPECT_EQ(m_root.ReadFile("run0.input"), "");
}

}  // namespace
