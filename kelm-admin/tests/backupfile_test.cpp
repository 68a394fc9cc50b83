// The backup file: what counts as a valid backup, the option file of the client programs, the real
// mysqldump run against the test server and its argument line.

#include "admin_fixture.h"
#include "backupfile.h"
#include "clientoptions.h"

#include "params.h"
#include "systables.h"

#include "appstatus.h"
#include "session.h"
#include "sysconfig.h"
#include "test_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kEndLine = "-- Dump completed on 2026-12-16  2:00:00\n";
const std::string kTables = "CREATE TABLE `t` (\n  `rfi` int NOT NULL AUTO_INCREMENT\n) ENGINE=InnoDB;\n"
                            "INSERT INTO `t` VALUES (1);\n";

// A dump of exactly `size` bytes: the head, filler comment lines, the end line.
std::string Dump(const std::string& head, size_t size, const std::string& end = kEndLine)
{
    std::string text = head;
    while (text.size() + end.size() < size) text += std::string(std::min<size_t>(80, size - end.size() - text.size() - 1), '-') + "\n";
    return text + end;
}

class BackupFile : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        ASSERT_TRUE(m_root.Ok());
        m_root.MakeFolders("temp");
        SetDirPath(m_root.Path().c_str());
        Create(CSysCompProfile());   // where "bkFail" is kept
    }
    void TearDown() override
    {
        unsetenv("KELM_MYSQLDUMPARGS");
        unsetenv("KELM_MYSQLDIR");
        AdminDatabaseTest::TearDown();
    }
    std::string Temp() const { return m_root / "temp"; }
    // What the temporary folder holds besides the named file.
    std::vector<std::string> Leftovers(const std::string& keep = "")
    {
        std::vector<std::string> names;
        for (const std::string& name : NamesIn(Temp()))
            if (Temp() + "/" + name != keep) names.push_back(name);
        return names;
    }
    // A table of more than 32 KiB of rows, so that its dump is a valid backup.
    void FillRows()
    {
        Sql("CREATE TABLE filler (rfi INT NOT NULL AUTO_INCREMENT PRIMARY KEY, txt CHAR(40)) ENGINE=InnoDB");
        std::string values;
        for (int row = 0; row < 2000; ++row)
            values += std::string(row ? "," : "") + "('a row of the filler table, number " + std::to_string(row) + "')";
        Sql("INSERT INTO filler (txt) VALUES " + values);
    }

    TempFolder m_root{"kelm-backup"};
};

TEST_F(BackupFile, ValidationTable)
{
    struct Case {
        const char* what;
        std::string text;   // "" for no file at all
        bool valid;
        unsigned long bkFail;
    };
    const std::string myisam = "CREATE TABLE `t` (`rfi` int NOT NULL AUTO_INCREMENT) ENGINE=MyISAM;\nINSERT INTO `t` VALUES (1);\n";
    const Case cases[] = {
        {"32,768 bytes", Dump(kTables, 32768), false, 0},
        {"32,769 bytes", Dump(kTables, 32769), true, 0},
        {"marker in capitals", Dump(kTables, 40000, "-- DUMP COMPLETED ON 2026-12-16\n"), true, 0},
        {"no marker", Dump(kTables, 40000, "-- the end\n"), false, 1},
        {"marker before the last kilobyte", Dump(kEndLine + kTables, 40000, "-- the end\n"), false, 1},
        {"CREATE DATABASE first", Dump("CREATE DATABASE x;\nUSE x;\n" + kTables, 40000), true, 2},
        {"MyISAM", Dump(myisam, 40000), true, 6},
        {"a keyword past the scanned positions", Dump(std::string(32700, '-') + "\n" + kTables, 40000), true, 6},
        {"no file", "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_root / "dump.kbk";
        std::remove(path.c_str());
        if (!c.text.empty()) m_root.WriteFile("dump.kbk", c.text);
        ClearErrors();
        CompanyProfile.SetN("bkFail", 99);
        EXPECT_EQ(ValidateBackupFile(path.c_str()), c.valid);
        EXPECT_EQ(CompanyProfile.GetN("bkFail"), c.bkFail);
        EXPECT_EQ(Errors().find("(EMPTY)") != std::string::npos, !c.valid) << Errors();
    }
}

TEST_F(BackupFile, OptionFileValues)
{
    const char* const cases[][2] = {
        {"plain", "\"plain\""},
        {"quo\"te", "\"quo\\\"te\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ClientOptionFile::QuotedValue(c[0]), c[1]) << c[0];

    // What the client programs read back from the file is the value as it was.
    ClientOptionFile file;
    ASSERT_TRUE(file.Create("us\"er", "pa'ss\"wo\\rd")) << Errors();
    struct stat info {};
    ASSERT_EQ(stat(file.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(file.Path().rfind(Temp(), 0), 0u);
    std::string shown;
    if (FILE* pipe = popen((MySQLClientProgram("mysqldump") + " --defaults-extra-file=" + file.Path() +
                            " --print-defaults").c_str(), "r")) {
        char block[512];
        for (size_t n; (n = fread(block, 1, sizeof block, pipe)) > 0;) shown.append(block, n);
        pclose(pipe);
    }
    EXPECT_NE(shown.find("--user=us\"er --password=pa'ss\"wo\\rd"), std::string::npos) << shown;
    const std::string path = file.Path();
    file.Remove();
    EXPECT_NE(access(path.c_str(), F_OK), 0);

    // A line break or a NUL cannot stand in the file: nothing is written.
    for (const std::string& bad : {std::string("s3cr3t\nx"), std::string("s3cr3t\rx"), std::string("s3cr3t\0x", 8)}) {
        ClearErrors();
        EXPECT_FALSE(file.Create("user", bad));
        EXPECT_EQ(file.Path(), "");
        EXPECT_EQ(Errors().find("s3cr3t"), std::string::npos) << Errors();
    }
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(BackupFile, ARealDumpIsAValidBackupAndLeavesNoOptionFile)
{
    FillRows();
    std::string path;
    ASSERT_TRUE(CreateBackupFile(path)) << Errors();
    EXPECT_EQ(path.rfind(Temp(), 0), 0u);
    EXPECT_EQ(CompanyProfile.GetN("bkFail"), 0u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_GT(info.st_size, 32768);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(Leftovers(path).empty());   // the option file is gone
}

TEST_F(BackupFile, AFailedDumpLeavesNothing)
{
    // A database the server does not have: mysqldump ends with a non-zero status.
    SetDatabaseName("kelm_no_such_database");
    std::string path = Temp() + "/named.kbk";
    EXPECT_FALSE(CreateBackupFile(path));
    EXPECT_NE(Errors().find("Operating System Error"), std::string::npos) << Errors();
    EXPECT_EQ(Errors().find(GetSysConfig("KELM_DB_PW")), std::string::npos);
    EXPECT_TRUE(Leftovers().empty());

    // A dump too small to be a backup is no backup either: it is not kept.
    SetDatabaseName(m_testDb.Name().c_str());
    path.clear();
    ClearErrors();
    EXPECT_FALSE(CreateBackupFile(path));
    EXPECT_NE(Errors().find("(EMPTY)"), std::string::npos) << Errors();
    EXPECT_TRUE(Leftovers().empty());
}

// The argument line as the dump program receives it, through a stand-in that records its arguments.
TEST_F(BackupFile, TheArgumentLine)
{
    m_root.MakeFolders("mysql/bin");
    m_root.WriteExecutable("mysql/bin/mysqldump",
                           "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + Temp() + "/../args.txt\"\n"
                           "options=${1#--defaults-extra-file=}\n"
                           "stat -c %a \"$options\" >> \"" + Temp() + "/../args.txt\"\n"
                           "exit 0\n");
    setenv("KELM_MYSQLDIR", (m_root / "mysql").c_str(), 1);
    setenv("KELM_MYSQLDUMPARGS", "--single-transaction", 1);
    std::string path = Temp() + "/out.kbk";
    EXPECT_FALSE(CreateBackupFile(path));   // the stand-in writes no file
    const std::string args = m_root.ReadFile("args.txt");
    const std::string port = GetSysConfig("KELM_DB_PORT");
    const std::string expected_tail = "--single-transaction\n-h\n127.0.0.1\n-P\n" + port + "\n--result-file=" + path +
                                      "\n" + m_testDb.Name() + "\n600\n";
    ASSERT_EQ(args.rfind("--defaults-extra-file=" + Temp() + "/dbopt-", 0), 0u) << args;
    EXPECT_EQ(args.substr(args.find('\n') + 1), expected_tail);
    EXPECT_EQ(args.find(GetSysConfig("KELM_DB_PW")), std::string::npos);
    EXPECT_TRUE(Leftovers().empty());

    // The 4.1 rule puts the create options after the extra arguments.
    EXPECT_EQ(BackupDumpArguments("--defaults-extra-file=\"f\" ", "r", true),
              "--defaults-extra-file=\"f\" --single-transaction  --create-options  -h 127.0.0.1 -P " + port +
                  " --result-file=\"r\" " + m_testDb.Name());
}

TEST_F(BackupFile, NamesAndTheDownload)
{
    const std::string stamp = BackupTimeStamp();
    ASSERT_EQ(stamp.size(), 15u);
    EXPECT_EQ(stamp[8], 'T');
    SetDatabaseName("de/mo");
    SetDocLangID("PT");
    SetLangID("PT");
    const std::string name = BackupDownloadName();
    EXPECT_EQ(name.rfind("kelm-demo-PTPT-", 0), 0u) << name;   // no company record: no country
    EXPECT_EQ(name.substr(name.size() - 4), ".kbk");
    SetDatabaseName(m_testDb.Name().c_str());
    SetLangID("EN.US");
    SetDocLangID("EN.US");

    // The download: the answer is the file under that name, the time of the backup is kept and the
    // file goes.
    Create(CSysParams());
    m_root.WriteFile("temp/made.kbk", Dump(kTables, 40000));
    ASSERT_TRUE(SendBackupDownload(Temp() + "/made.kbk")) << Errors();
    EXPECT_TRUE(CAppStatus::IsDownloading());
    EXPECT_EQ(std::string(CAppStatus::GetDownloadFileName()).rfind("kelm-" + m_testDb.Name() + "-", 0), 0u);
    EXPECT_EQ(One("SELECT LENGTH(par_value) FROM sys_params WHERE par_name='dt_backup'"), "19");
    EXPECT_TRUE(Leftovers().empty());
    CAppStatus::SetDownloading(nullptr);
    EXPECT_FALSE(SendBackupDownload(Temp() + "/made.kbk"));   // gone
}

}  // namespace
