// The database upgrade over fixture databases at stored versions: which steps run from which
// version, the refusals, the version parameters, the backup before an old database is updated, the
// server lock that keeps two runs apart, and the row repairs the steps use.

#include "upgrade_fixture.h"

#include "backupfile.h"
#include "dbserverlock.h"

#include "addresses.h"
#include "dochead.h"
#include "docitems.h"

namespace {

TEST_F(DatabaseUpgrade, From4930TheStructureCheckAndTheConversionsFrom4936Run)
{
    ApplicationTablesOf("49.30");
    MarkableRows();
    Sql("DROP TABLE sys_menu");
    Sql("UPDATE sys_company SET cmp_legal2='kept'");
    ASSERT_TRUE(ApplyVersionSteps("49.30", false)) << Errors();
    EXPECT_TRUE(TableThere("sys_menu"));
    EXPECT_EQ(Marks(), "1|4|1");
    EXPECT_EQ(One("SELECT cmp_legal2 FROM sys_company"), "kept");   // 49.26.002 is below the version
}

TEST_F(DatabaseUpgrade, From5023OnlyItsConversionAndFromTheProgramsVersionNone)
{
    ApplicationTablesOf("50.23");
    MarkableRows();
    Sql("DROP TABLE sys_menu");
    ASSERT_TRUE(ApplyVersionSteps("50.23", false)) << Errors();
    EXPECT_FALSE(TableThere("sys_menu"));   // no structure check
    EXPECT_EQ(Marks(), "0|0|1");

    Sql("DELETE FROM ent_c_cls");
    ASSERT_TRUE(ApplyVersionSteps(kVersion, false)) << Errors();
    EXPECT_EQ(Marks(), "0|0|0");

    for (const char* refused : {"29.99", "A1.00"}) {
        ClearErrors();
        EXPECT_FALSE(ApplyVersionSteps(refused, false)) << refused;
        EXPECT_NE(Errors().find("nvalid"), std::string::npos) << Errors();
    }
}

TEST_F(DatabaseUpgrade, ANewDatabaseGetsItsTablesAndDocumentTypes)
{
    SetDatabaseInitialization(1);
    ASSERT_TRUE(CheckAndUpdateDatabase("")) << Errors();
    EXPECT_TRUE(TableThere("doc_c_dhd"));
    EXPECT_EQ(One("SELECT CAST(cmp_fontsize AS SIGNED), CAST(cmp_fontsize_doc AS SIGNED) FROM sys_company"), "9|10");
    EXPECT_NE(One("SELECT COUNT(*) FROM doc_types"), "0");
    EXPECT_EQ(Stored("VersionID"), kVersion);
    EXPECT_EQ(DatabaseInitialization(), 0);
}

TEST_F(DatabaseUpgrade, ASuccessfulRunMovesTheVersionParameters)
{
    ApplicationTablesOf("50.23");
    Param("LastDBVersion", "48.00");
    Param("dbcheck", "1");
    ASSERT_TRUE(CheckAndUpdateDatabase("50.23")) << Errors();
    EXPECT_EQ(Stored("PreviousVersionID"), "50.23");
    EXPECT_EQ(Stored("VersionID"), kVersion);
    EXPECT_EQ(Stored("LastDBVersion"), kVersion);
    EXPECT_EQ(Stored("VersionDate"), Day(0));
    EXPECT_EQ(Stored("dbcheck"), "0");
    EXPECT_EQ(DatabaseInitialization(), 0);
}

TEST_F(DatabaseUpgrade, UnknownVersionsAreRefusedAndNothingIsAskedNothingRuns)
{
    Param("LastDBVersion", "48.00");
    for (const char* version : {"", "47.00"}) {
        Param("dbcheck", "2");
        ClearErrors();
        EXPECT_FALSE(CheckAndUpdateDatabase(version));
        EXPECT_NE(Errors().find("Unknown database version"), std::string::npos) << Errors();
        EXPECT_EQ(Stored("dbcheck"), "0");
        EXPECT_EQ(Stored("VersionID"), "<none>");
    }
    SetDatabaseInitialization(0);
    Param("dbcheck", "2");
    EXPECT_FALSE(CheckAndUpdateDatabase("50.23"));
    EXPECT_EQ(Stored("dbcheck"), "0");
}

TEST_F(DatabaseUpgrade, AnOldDatabaseIsBackedUpFirstUnlessABackupIsFresh)
{
    ApplicationTablesOf("47.50");
    Param("dt_backup", Day(1) + " 10:00:00");
    ASSERT_TRUE(CheckAndUpdateDatabase("47.50")) << Errors();
    EXPECT_TRUE(Backups().empty());

    Param("dt_backup", "");
    // The same database again as it was before that run.
    Param("VersionID", "47.50");
    Param("LastDBVersion", "47.00");
    SetDatabaseInitialization(2);
    ASSERT_TRUE(CheckAndUpdateDatabase("47.50")) << Errors();
    EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(DatabaseUpgrade, ASecondRunWhileTheLockIsHeldChangesNothing)
{
    DatabaseServerLock first(GetDatabaseName());
    ASSERT_EQ(first.Acquire(0), DatabaseServerLock::Outcome::Acquired);
    DatabaseServerLock second(GetDatabaseName());
    EXPECT_EQ(second.Acquire(1), DatabaseServerLock::Outcome::Busy);

    Param("LastDBVersion", "48.00");
    Param("dbcheck", "2");
    EXPECT_FALSE(CheckAndUpdateDatabase("50.23"));
    EXPECT_NE(Errors().find("being updated"), std::string::npos) << Errors();
    EXPECT_EQ(Stored("dbcheck"), "2");   // the marker of the run that holds the lock
    EXPECT_EQ(Stored("VersionID"), "<none>");

    first.Release();
    EXPECT_EQ(second.Acquire(0), DatabaseServerLock::Outcome::Acquired);
}

// Document authors from the creation log (only a table named exactly doc_<letter>_dhd, and only one
// that exists), untyped articles and articles that share a type and an id.
TEST_F(DatabaseUpgrade, TheConversionsOfVersion41)
{
    ApplicationTablesOf("41.00");
    Sql("DROP INDEX IF EXISTS ix_stk_item_kit_type ON stk_item");
    const std::string header = std::to_string(InsertId("INSERT INTO doc_c_dhd (dhd_pos) VALUES (0)"));
    Sql("INSERT INTO sys_log (log_mode, log_objtab, log_objrfi, log_user) VALUES (201, 'doc_c_dhd;DROP', " + header +
        ", 8), (201, 'doc_c_dhd', " + header + ", 7), (201, 'doc_c_dhdx', " + header + ", 9), (202, 'doc_c_dhd', " +
        header + ", 6), (201, 'doc_q_dhd', 1, 5)");
    Sql("DELETE FROM stk_item");
    Sql("INSERT INTO stk_item (kit_type, kit_id) VALUES (NULL, 'U1'), (NULL, 'U1'), ('F', 'F1'), (NULL, 'F1'), "
        "('P', 'A1'), ('P', 'A1'), ('P', 'ABCDEFGHIJKLMN'), ('P', 'ABCDEFGHIJKLMN')");
    CMyDB db, db2;
    ASSERT_TRUE(ApplyStepsBefore4332("41.00", db, db2)) << Errors();
    EXPECT_EQ(One("SELECT dhd_pos FROM doc_c_dhd"), "7");
    EXPECT_EQ(Rows("SELECT kit_type, kit_id, kit_col, kit_row FROM stk_item ORDER BY rfi"),
              "F|U1|0|0;F|F1|0|0;P|A1|0|0;P|A1/2|0|0;P|ABCDEFGHIJKLMN|0|0;P|ABCDEFGHIJKLMN2|0|0");
}

// ---- Row repairs -------------------------------------------------------------------------------------------

TEST_F(DatabaseUpgrade, CountryCodes)
{
    Create(CEntityAddr(nullptr, etCustomer));
    Sql("INSERT INTO ent_c_adr (adr_4) VALUES ('Portugal'), ('ES'), (''), ('Atlantis'), ('  fr '), ('portu')");
    CheckCountryCodes("adr_4", "ent_c_adr");
    EXPECT_EQ(Rows("SELECT adr_4 FROM ent_c_adr ORDER BY rfi"), "PT;ES;ES;ES;fr;PT");
    EXPECT_EQ(One("SELECT TRIM(log_descr), log_objtab, log_objrfi, TRIM(log_objinfo), log_mode FROM sys_log WHERE log_mode=202"),
              "Check Country Codes|ent_c_adr|0|4/6|202");
}

TEST_F(DatabaseUpgrade, OrphanLinesAndLineDates)
{
    Create(CDocHead(nullptr, etCustomer));
    Create(CDocItems(nullptr, etCustomer));
    const unsigned long header = InsertId("INSERT INTO doc_c_dhd (dhd_dt) VALUES ('2012-05-06')");
    const unsigned long old = InsertId("INSERT INTO doc_c_dhd (dhd_dt) VALUES ('2010-05-06')");
    Sql("INSERT INTO doc_c_dit (dit_dhd) VALUES (" + std::to_string(header) + "), (" + std::to_string(old) + ")");
    EXPECT_EQ(DeleteOrphanDocumentLines(etCustomer), 0);
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit"), "2");
    Sql("INSERT INTO doc_c_dit (dit_dhd) VALUES (999), (999)");
    EXPECT_EQ(DeleteOrphanDocumentLines(etCustomer), 2);
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit"), "2");

    EXPECT_TRUE(FillLineDates(etCustomer));
    EXPECT_EQ(Rows("SELECT IFNULL(DATE(dit_dt), '-') FROM doc_c_dit ORDER BY dit_dhd"), "2012-05-06;-");
}

}  // namespace
