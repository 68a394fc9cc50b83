// The database upgrade over fixture databases at stored versions: which steps run from which
// version, the refusals, the version parameters, the backup before an old database is updated, the
// server lock that keeps two runs apart, and the row repairs the steps use.

#include "upgrade_fixture.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "backupfile.h"
#include "dbserverlock.h"

#include "addresses.h"
#include "dochead.h"
#include "docitems.h"
#include "topmenu.h"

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

// A database made before some of its tables' indexes were declared gets every one of them from the
// update, once; then the lists and searches that read a page of a large table find their rows
// through an index rather than a scan of the table.
TEST_F(DatabaseUpgrade, From51018TheDeclaredIndexesADatabaseLacksAreAdded)
{
    ApplicationTablesOf("51.01.018");
    const std::string indexes = "SELECT TABLE_NAME, INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM "
                                "information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND INDEX_NAME<>'PRIMARY' "
                                "GROUP BY TABLE_NAME, INDEX_NAME ORDER BY TABLE_NAME, INDEX_NAME";
    const std::string declared = Rows(indexes);
    for (const char* name : {"ix_ent_c_ent_ent_name_id", "ix_ent_c_ent_ent_name_rfi", "ix_stk_item_kit_descr", "ix_ent_leads_lea_dt_stt",
                             "ix_doc_c_dhd_dhd_typcod", "ix_doc_c_dit_dit_org_dit_dhd", "ix_stk_sn_mov_ksm_dit"})
        ASSERT_NE(declared.find(name), std::string::npos) << name;
    // Its application tables laid out without any of them.
    ApplicationTables tables;
    tables.BuildApplicationModule();
    std::string names;
    for (CKelmTable* table = tables.Module().GetFirst(); table; table = tables.Module().GetNext())
        names += std::string(names.empty() ? "'" : ",'") + table->TableName() + "'";
    const std::string drops = Rows("SELECT CONCAT('DROP INDEX ', INDEX_NAME, ' ON ', TABLE_NAME) FROM "
                                   "information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND INDEX_NAME<>'PRIMARY' "
                                   "AND TABLE_NAME IN (" + names + ") GROUP BY TABLE_NAME, INDEX_NAME");
    ASSERT_NE(drops, "");
    for (size_t at = 0; at < drops.size();) {
        const size_t end = std::min(drops.find(';', at), drops.size());
        Sql(drops.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(Rows(indexes).find("ix_stk_item_kit_descr"), std::string::npos);

    ASSERT_TRUE(ApplyVersionSteps("51.01.018", false)) << Errors();
    EXPECT_EQ(Rows(indexes), declared);
    ASSERT_TRUE(ApplyVersionSteps("51.01.018", false)) << Errors();
    EXPECT_EQ(Rows(indexes), declared);

    // Enough rows that a scan costs more than an index, as in a company that has grown.
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_name2, ent_taxid, ent_phone, ent_email) SELECT LPAD(seq, 15, ' '), "
        "CONCAT('Name ', seq), CONCAT('Second ', seq), 500000000 + seq, 210000000 + seq, CONCAT('c', seq, '@x.pt') "
        "FROM seq_1_to_3000");
    Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_col, kit_row, kit_stock, kit_uc) SELECT 'R', "
        "CONCAT('A', seq), CONCAT('Article ', seq), 0, 0, IF(seq % 50 = 0, 2, 0), 1.5 FROM seq_1_to_3000");
    Sql("INSERT INTO ent_leads (lea_dt, lea_s_stt, lea_prod) SELECT CURDATE() - INTERVAL seq DAY, '0', CONCAT('L', seq) "
        "FROM seq_1_to_3000");
    Sql("INSERT INTO doc_c_dhd (dhd_typcod, dhd_s_stt, dhd_s_tmp, dhd_dt, dhd_ent, dhd_ref) SELECT IF(seq % 100 = 0, "
        "'Ac', 'Ic'), '000000', '0', CURDATE() - INTERVAL seq DAY, seq, CONCAT('PO ', seq) FROM seq_1_to_3000");
    Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT seq DIV 2, seq % 2 + 1, seq FROM seq_2_to_6001");
    Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up, kup_s_dft) SELECT seq DIV 2, IF(seq % 2, 'Z1', 'A2'), "
        "'EUR', seq, IF(seq % 2, '1', '0') FROM seq_2_to_6001");
    // (Its answer is read, or the connection would refuse the statements after it.)
    Rows("ANALYZE TABLE ent_c_ent, stk_item, ent_leads, doc_c_dhd, stk_wh_stt, stk_prices");
    const struct {
        const char* page;
        const char* query;
    } reads[] = {
        {"customer list", "SELECT rfi, ent_id, ent_name FROM ent_c_ent WHERE 1=1 ORDER BY ent_name LIMIT 21"},
        {"customer by code", "SELECT rfi FROM ent_c_ent WHERE ent_id='           1234'"},
        {"customer by tax number", "SELECT rfi FROM ent_c_ent WHERE ent_taxid='500001234'"},
        {"customer by phone", "SELECT rfi FROM ent_c_ent WHERE ent_phone='210001234'"},
        {"customer by e-mail", "SELECT rfi FROM ent_c_ent WHERE ent_email='c1234@x.pt'"},
        {"customer list by code or tax number",
         "SELECT rfi FROM ent_c_ent WHERE (ent_id='           1234' OR ent_taxid='1234') ORDER BY ent_name, rfi LIMIT 21"},
        {"customer by the beginning of a name",
         "SELECT rfi FROM ent_c_ent WHERE (ent_name LIKE 'Name 123%' OR ent_name2 LIKE 'Name 123%')"},
        {"documents by the beginning of a reference",
         "SELECT rfi FROM doc_c_dhd WHERE dhd_ref LIKE 'PO 123%' AND (dhd_s_tmp IS NULL OR dhd_s_tmp IN ('','0')) "
         "ORDER BY dhd_dt,dhd_ser,dhd_sqno,dt_created LIMIT 21"},
        {"lead list", "SELECT rfi, lea_prod FROM ent_leads WHERE 1=1 ORDER BY lea_dt DESC, rfi DESC LIMIT 21"},
        {"article list", "SELECT rfi, kit_id, kit_descr FROM stk_item WHERE kit_type='R' ORDER BY kit_descr LIMIT 21"},
        {"article by code", "SELECT rfi FROM stk_item WHERE kit_type='R' AND kit_id='A17'"},
        {"article search by the beginning of a description",
         "SELECT rfi FROM stk_item WHERE TRIM(kit_type)='R' AND (kit_descr LIKE 'Article 123%' OR kit_descr2 LIKE "
         "'Article 123%') ORDER BY CONCAT(kit_descr) LIMIT 21"},
        {"article search by bar code",
         "SELECT rfi FROM stk_item WHERE TRIM(kit_type)='R' AND (kit_bc1='5601234' OR kit_bc2='5601234') ORDER BY "
         "CONCAT(kit_descr) LIMIT 21"},
        {"inventory's stock by warehouse of a page", "SELECT kwi_kit, kwi_kwh, kwi_stock FROM stk_wh_stt WHERE kwi_kit IN "
                                                     "(17,18,19,1234)"},
        {"article list's prices of a page", "SELECT kup_kit, CASE kup_id WHEN 'Z1' THEN 0 WHEN 'A2' THEN 1 END, kup_up "
                                            "FROM stk_prices WHERE kup_kit IN (17,18,19,1234) AND kup_id IN ('Z1','A2')"},
        {"article picker's prices of a page", "SELECT kup_kit, kup_id='A2', kup_s_dft='1', kup_cur, kup_up FROM "
                                              "stk_prices WHERE kup_kit IN (17,18,19,1234) AND (kup_id='A2' OR "
                                              "kup_s_dft='1') ORDER BY rfi"},
        {"returns home", "SELECT rfi, dhd_f_go FROM doc_c_dhd WHERE dhd_typcod='Ac' AND dhd_s_stt LIKE '0%' AND "
                         "(dhd_s_tmp IS NULL OR dhd_s_tmp IN ('','0')) ORDER BY dhd_dt DESC,rfi DESC"},
        {"documents of a customer", "SELECT rfi FROM doc_c_dhd WHERE dhd_ent=17 AND dhd_dty='I'"},
    };
    for (const auto& read : reads) {
        const std::string plan = Rows(std::string("EXPLAIN ") + read.query);
        EXPECT_EQ(plan.find("<error>"), std::string::npos) << read.page << "\n" << plan;
        EXPECT_EQ(plan.find("|ALL|"), std::string::npos) << read.page << "\n" << plan;
    }
    // The dashboard's two figures are answered by an index alone and read only the rows they count:
    // the leads of the graph's 104 days (one a day here), the stocked articles (one in 50); never the
    // 3,000 rows of either table. (ANALYZE runs the query: its tenth column is the rows really read.)
    const struct {
        const char* figure;
        const char* query;
        double most;
    } figures[] = {
        {"leads graph", "SELECT DATE(lea_dt), lea_s_stt, COUNT(*) FROM ent_leads WHERE lea_dt BETWEEN "
                        "CURDATE() - INTERVAL 104 DAY AND CONCAT(CURDATE(), ' 23:59:59') GROUP BY lea_dt, lea_s_stt "
                        "LIMIT 2100", 104},
        {"stock value", "SELECT SUM(kit_stock*kit_uc) FROM stk_item WHERE kit_type='R' AND kit_stock>0", 60},
    };
    for (const auto& figure : figures) {
        const std::vector<std::string> plan = RowList(std::string("ANALYZE ") + figure.query);
        ASSERT_EQ(plan.size(), 1u) << figure.figure << "\n" << Rows(std::string("ANALYZE ") + figure.query);
        std::vector<std::string> columns;
        std::stringstream row(plan.front());
        for (std::string column; std::getline(row, column, '|');)
            columns.push_back(column);
        ASSERT_GE(columns.size(), 13u) << figure.figure << "\n" << plan.front();
        EXPECT_NE(columns[12].find("Using index"), std::string::npos) << figure.figure << "\n" << plan.front();
        // Groups are streamed in index order: no lead is written to a temporary table or sorted.
        EXPECT_EQ(columns[12].find("temporary"), std::string::npos) << figure.figure << "\n" << plan.front();
        EXPECT_EQ(columns[12].find("filesort"), std::string::npos) << figure.figure << "\n" << plan.front();
        EXPECT_LE(std::stod(columns[9]), figure.most) << figure.figure << "\n" << plan.front();
    }
}

// A database of the version before the customers' name index in list order: the update adds that index,
// and the customer search by the start of a name then reads one page of a large table whatever the
// number of names that match (ANALYZE runs the query: its tenth column is the rows really read).
TEST_F(DatabaseUpgrade, From51020TheNameIndexOfTheCustomerSearchIsAdded)
{
    ApplicationTablesOf("51.01.020");
    Sql("DROP INDEX ix_ent_c_ent_ent_name_rfi ON ent_c_ent");
    const char* const index = "SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS "
                              "WHERE TABLE_SCHEMA=DATABASE() AND INDEX_NAME='ix_ent_c_ent_ent_name_rfi'";
    ASSERT_EQ(One(index), "NULL");
    ASSERT_TRUE(ApplyVersionSteps("51.01.020", false)) << Errors();
    EXPECT_EQ(One(index), "ent_name,rfi");

    // Customers as their creation stores them (codes of digits, right-aligned), 1 in 5 of one name.
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid) SELECT LPAD(seq, 15, ' '), IF(seq % 5 = 0, "
        "CONCAT('Silva ', seq), CONCAT('Name ', seq)), 500000000 + seq FROM seq_1_to_3000");
    Rows("ANALYZE TABLE ent_c_ent");
    const struct {
        const char* text;
        size_t rows;   // the matches the page lists (every fifth customer is a Silva)
    } searches[] = {{"Silva", 21}, {"1234", 1}, {"500001234", 1}, {"Name 123", 9}, {"Nobody", 0}};
    for (const auto& search : searches) {
        const std::string query = "SELECT rfi FROM ent_c_ent WHERE " + EntIndexedSearchCondition('c', search.text, 21) +
                                  " ORDER BY ent_name, rfi LIMIT 21";
        EXPECT_EQ(RowList(query).size(), search.rows) << search.text;
        const std::vector<std::string> plan = RowList("ANALYZE " + query);
        for (const std::string& step : plan) {
            std::vector<std::string> columns;
            std::stringstream row(step);
            for (std::string column; std::getline(row, column, '|');)
                columns.push_back(column);
            ASSERT_GE(columns.size(), 10u) << search.text << "\n" << step;
            if (columns[2] != "ent_c_ent")
                continue;
            EXPECT_NE(columns[3], "ALL") << search.text << "\n" << step;
            EXPECT_NE(columns[3], "index") << search.text << "\n" << step;
            EXPECT_LE(std::stod(columns[9] == "NULL" ? "0" : columns[9]), 21.0) << search.text << "\n" << step;
            // A sort here would have read every match of the name before the page's few.
            if (columns.size() > 12)
                EXPECT_EQ(columns[12].find("filesort"), std::string::npos) << search.text << "\n" << step;
        }
    }
}

// A database of the version before the article search's indexes gets them from its own step, and
// only from it: the step of a version already passed leaves them out.
TEST_F(DatabaseUpgrade, From51020TheArticleSearchIndexesAreAdded)
{
    ApplicationTablesOf("51.01.020");
    const std::string indexes = "SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() "
                                "AND TABLE_NAME='stk_item' AND INDEX_NAME IN ('ix_stk_item_kit_descr2', "
                                "'ix_stk_item_kit_bc2') ORDER BY INDEX_NAME";
    ASSERT_EQ(Rows(indexes), "ix_stk_item_kit_bc2;ix_stk_item_kit_descr2");
    Sql("DROP INDEX ix_stk_item_kit_descr2 ON stk_item");
    Sql("DROP INDEX ix_stk_item_kit_bc2 ON stk_item");
    ASSERT_TRUE(ApplyVersionSteps(kVersion, false)) << Errors();
    EXPECT_EQ(Rows(indexes), "");
    ASSERT_TRUE(ApplyVersionSteps("51.01.020", false)) << Errors();
    EXPECT_EQ(Rows(indexes), "ix_stk_item_kit_bc2;ix_stk_item_kit_descr2");
}

// A database of the version before the documents' index of your reference gets it from its own
// step, and only from it; the search by your reference, exact or by its beginning, then reads the
// headers it finds, not the table (ANALYZE runs the query: its tenth column is the rows really read).
TEST_F(DatabaseUpgrade, From51021TheYourReferenceIndexIsAdded)
{
    ApplicationTablesOf("51.01.021");
    const std::string indexes = "SELECT GROUP_CONCAT(TABLE_NAME ORDER BY TABLE_NAME) FROM information_schema.STATISTICS "
                                "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME IN ('doc_c_dhd', 'doc_s_dhd') AND "
                                "INDEX_NAME=CONCAT('ix_', TABLE_NAME, '_dhd_yref')";
    ASSERT_EQ(One(indexes), "doc_c_dhd,doc_s_dhd");
    Sql("DROP INDEX ix_doc_c_dhd_dhd_yref ON doc_c_dhd");
    Sql("DROP INDEX ix_doc_s_dhd_dhd_yref ON doc_s_dhd");
    ASSERT_TRUE(ApplyVersionSteps(kVersion, false)) << Errors();
    EXPECT_EQ(One(indexes), "NULL");
    ASSERT_TRUE(ApplyVersionSteps("51.01.021", false)) << Errors();
    EXPECT_EQ(One(indexes), "doc_c_dhd,doc_s_dhd");

    Sql("INSERT INTO doc_c_dhd (dhd_ser, dhd_sqno, dhd_typcod, dhd_dt, dhd_s_tmp, dhd_ref, dhd_yref, dt_created) SELECT "
        "'FT', LPAD(seq, 15, ' '), 'Ic', CURDATE() - INTERVAL seq % 300 DAY, '0', CONCAT('R', seq), CONCAT('PO ', seq), "
        "NOW() FROM seq_1_to_3000");
    Rows("ANALYZE TABLE doc_c_dhd");
    const struct {
        const char* condition;
        size_t rows;
    } searches[] = {{"dhd_yref='PO 1234'", 1}, {"dhd_yref LIKE 'PO 123%'", 11}, {"dhd_ref='R1234'", 1}};
    for (const auto& search : searches) {
        const std::string query = std::string("SELECT rfi FROM doc_c_dhd WHERE ") + search.condition +
                                  " AND (dhd_s_tmp IS NULL OR dhd_s_tmp IN ('','0')) ORDER BY dhd_dt,dhd_ser,dhd_sqno,"
                                  "dt_created LIMIT 21";
        EXPECT_EQ(RowList(query).size(), search.rows) << search.condition;
        for (const std::string& step : RowList("ANALYZE " + query)) {
            std::vector<std::string> columns;
            std::stringstream row(step);
            for (std::string column; std::getline(row, column, '|');)
                columns.push_back(column);
            ASSERT_GE(columns.size(), 10u) << search.condition << "\n" << step;
            EXPECT_NE(columns[3], "ALL") << search.condition << "\n" << step;
            EXPECT_LE(std::stod(columns[9] == "NULL" ? "0" : columns[9]), static_cast<double>(search.rows))
                << search.condition << "\n" << step;
        }
    }
}

// A database of the version before the similar-records indexes gets them from its own step, and only
// from it: the leads', the customers' and the customer contacts' (the suppliers' tables have none).
TEST_F(DatabaseUpgrade, From51022TheSimilarRecordsIndexesAreAdded)
{
    ApplicationTablesOf("51.01.022");
    const std::string indexes = "SELECT TABLE_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM "
                                "information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND INDEX_NAME IN "
                                "('ix_ent_leads_lea_similar', 'ix_ent_c_ent_ent_email_phone_name', "
                                "'ix_ent_c_cnt_cnt_email_phone_name', 'ix_ent_s_ent_ent_email_phone_name', "
                                "'ix_ent_s_cnt_cnt_email_phone_name') GROUP BY TABLE_NAME ORDER BY TABLE_NAME";
    const std::string all = "ent_c_cnt|cnt_email,cnt_phone,cnt_name;ent_c_ent|ent_email,ent_phone,ent_name;"
                            "ent_leads|lea_ent_email,lea_cnt_email,lea_cnt_phone,lea_ent_phone,lea_ent_name";
    ASSERT_EQ(Rows(indexes), all);
    Sql("DROP INDEX ix_ent_leads_lea_similar ON ent_leads");
    Sql("DROP INDEX ix_ent_c_ent_ent_email_phone_name ON ent_c_ent");
    Sql("DROP INDEX ix_ent_c_cnt_cnt_email_phone_name ON ent_c_cnt");
    ASSERT_TRUE(ApplyVersionSteps(kVersion, false)) << Errors();
    EXPECT_EQ(Rows(indexes), "");
    ASSERT_TRUE(ApplyVersionSteps("51.01.022", false)) << Errors();
    EXPECT_EQ(Rows(indexes), all);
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
