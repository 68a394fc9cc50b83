// The version steps over small databases laid out by the table classes and filled with rows as older
// versions left them: which conversions each stored version runs (a table of versions against one
// marked row per conversion), the shape the oldest conversions leave, their refusals, and the
// helpers of the upgrade (the engine's transaction test, the company record after an altered table,
// the deletion of drafts).

#include "upgrade_fixture.h"

#include "appshell.h"

#include "company.h"
#include "currencies.h"
#include "errors.h"
#include "resources.h"
#include "test_app.h"

#include <string>
#include <vector>

namespace {

// One conversion: rows as a version before it left them (laid out again before every run), and what
// a query over them answers before and after the conversion ran.
struct Mark {
    const char* threshold;
    std::vector<std::string> rows;
    const char* probe;
    const char* before;
    const char* after;
};

const std::vector<Mark>& ConversionMarks()
{
    static const std::vector<Mark> marks = {
        {"30.26",
         {"DELETE FROM doc_series WHERE ser_lang='XX'",
          "INSERT INTO doc_series (ser_lang, ser_mod, ser_doc, ser_id, ser_p_model) VALUES ('XX', 'D', '9', 'FO', '01')"},
         "SELECT ser_id FROM doc_series WHERE ser_lang='XX'", "FO", "xxFO"},
        {"30.30", {}, "SELECT ser_p_model FROM doc_series WHERE ser_lang='XX'", "01", "99"},
        {"30.51",
         {"DELETE FROM doc_s_dit WHERE dit_descr='mark3051'",
          "INSERT INTO doc_s_dit (dit_descr, dit_type, dit_uc) VALUES ('mark3051', 'S', 5)"},
         "SELECT CAST(dit_uc AS SIGNED) FROM doc_s_dit WHERE dit_descr='mark3051'", "5", "0"},
        {"30.65",
         {"DELETE FROM sys_lang WHERE lng_id='PT-AS'", "INSERT INTO sys_lang (lng_id, lng_name) VALUES ('PT-AS', 'x')"},
         "SELECT COUNT(*) FROM sys_lang WHERE lng_id='PT-AS'", "1", "0"},
        {"30.86",
         {"DELETE FROM srv_item WHERE srv_id='mark3086'", "INSERT INTO srv_item (srv_id, srv_uc) VALUES ('mark3086', 7)",
          "DELETE FROM doc_c_dit WHERE dit_descr='mark3086'",
          "INSERT INTO doc_c_dit (dit_descr, dit_type, dit_itm, dit_kit_id, dit_uc, dit_qty) VALUES ('mark3086', 'S', 0, "
          "'mark3086', 3, 1)"},
         "SELECT CAST(dit_uc AS SIGNED) FROM doc_c_dit WHERE dit_descr='mark3086'", "3", "7"},
        {"30.97", {"UPDATE sys_company SET cmp_fontsize=8, cmp_fontsize_doc=8"},
         "SELECT CONCAT(CAST(cmp_fontsize AS SIGNED), '/', CAST(cmp_fontsize_doc AS SIGNED)) FROM sys_company", "8/8",
         "10/11"},
        {"30.99",
         {"DELETE FROM stk_prices WHERE kup_kit=3099", "DELETE FROM stk_pricelist WHERE kpl_id='XYZ'",
          "INSERT INTO stk_prices (kup_kit, kup_id, kup_cur) VALUES (3099, 'old', 'XYZ')"},
         "SELECT kup_id FROM stk_prices WHERE kup_kit=3099", "old", "XYZ"},
        {"31.03",
         {"DELETE FROM sys_users WHERE usr_name='mark3103'", "INSERT INTO sys_users (usr_name) VALUES ('mark3103')"},
         "SELECT IFNULL(usr_hidden, '-') FROM sys_users WHERE usr_name='mark3103'", "-", "0"},
        {"31.12",
         {"DELETE FROM ent_cnt_pos WHERE pos_id='mark3112'",
          "INSERT INTO ent_cnt_pos (pos_lang, pos_id) VALUES ('XX', 'mark3112')"},
         "SELECT COUNT(*) FROM ent_cnt_pos WHERE pos_id='mark3112'", "1", "0"},
        {"32.53",
         {"DELETE FROM sys_priv WHERE pri_priv='mark3253'",
          "INSERT INTO sys_priv (pri_priv, p_c_e, p_c_a) VALUES ('mark3253', '1', '0')"},
         "SELECT p_c_a FROM sys_priv WHERE pri_priv='mark3253'", "0", "1"},
        {"40.04",
         {"DELETE FROM doc_pay_types WHERE pay_id='77'", "INSERT INTO doc_pay_types (pay_id, pay_type) VALUES ('77', 'M')"},
         "SELECT IFNULL(pay_s_dft, '-') FROM doc_pay_types WHERE pay_id='77'", "-", "0"},
        {"40.40",
         {"DELETE FROM stk_item WHERE kit_id='mark4040'", "DELETE FROM stk_mov WHERE kmv_kit_id='mark4040'",
          "INSERT INTO stk_item (kit_type, kit_id, kit_f_rfi) VALUES ('R', 'mark4040', 55)",
          "INSERT INTO stk_mov (kmv_kit, kmv_kit_id, kmv_fam, kmv_dt, kmv_dit_type) SELECT rfi, 'mark4040', 0, "
          "'2010-02-03', 'P' FROM stk_item WHERE kit_id='mark4040'"},
         "SELECT kmv_fam FROM stk_mov WHERE kmv_kit_id='mark4040'", "0", "55"},
        {"41.25",
         {"DELETE FROM doc_c_dhd WHERE dhd_descr='mark4125'", "DELETE FROM sys_log WHERE log_user=4125",
          "INSERT INTO doc_c_dhd (dhd_descr, dhd_pos, dhd_dt) VALUES ('mark4125', 0, '2010-01-01')",
          "INSERT INTO sys_log (log_mode, log_objtab, log_objrfi, log_user) SELECT 201, 'doc_c_dhd', rfi, 4125 FROM "
          "doc_c_dhd WHERE dhd_descr='mark4125'"},
         "SELECT dhd_pos FROM doc_c_dhd WHERE dhd_descr='mark4125'", "0", "4125"},
        {"41.28",
         {"DELETE FROM doc_taxes WHERE tax_id='m15'", "INSERT INTO doc_taxes (tax_id, tax, tax_code) VALUES ('m15', 15, 'X')"},
         "SELECT tax_code FROM doc_taxes WHERE tax_id='m15'", "X", "INT"},
        {"41.71", {"DELETE FROM stk_item WHERE kit_id='mark4171'", "INSERT INTO stk_item (kit_id) VALUES ('mark4171')"},
         "SELECT IFNULL(kit_type, '-') FROM stk_item WHERE kit_id='mark4171'", "-", "F"},
        {"41.88", {}, "SELECT IFNULL(kmv_dt_inv, '-') FROM stk_mov WHERE kmv_kit_id='mark4040'", "-", "2010-02-03"},
        {"42.08",
         {"DELETE FROM stk_item WHERE kit_id='mark4208'", "INSERT INTO stk_item (kit_type, kit_id) VALUES ('R', 'mark4208')"},
         "SELECT CONCAT(IFNULL(kit_col, '-'), IFNULL(kit_row, '-')) FROM stk_item WHERE kit_id='mark4208'", "--", "00"},
        {"43.32", {"DELETE FROM srv_item WHERE srv_id='mark4332'", "INSERT INTO srv_item (srv_id) VALUES ('mark4332')"},
         "SELECT IFNULL(srv_co_ent1, '-') FROM srv_item WHERE srv_id='mark4332'", "-", "0"},
        {"44.25",
         {"DELETE FROM ent_c_act WHERE act_descr='mark4425'",
          "INSERT INTO ent_c_act (act_descr, act_ety, act_s_stt) VALUES ('mark4425', 'c', '3')"},
         "SELECT act_s_stt FROM ent_c_act WHERE act_descr='mark4425'", "3", "P"},
        // The same columns under another name keep the declared indexes' step of 51.01.019 from making it.
        {"45.02",
         {"DROP INDEX IF EXISTS ix_doc_s_dit_dit_org_dit_dhd ON doc_s_dit", "DROP INDEX IF EXISTS mark4502 ON doc_s_dit",
          "CREATE INDEX mark4502 ON doc_s_dit (dit_org, dit_dhd)"},
         "SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
         "INDEX_NAME='ix_doc_s_dit_dit_org_dit_dhd'",
         "0", "1"},
        {"47.08",
         {"DELETE FROM doc_pay_types WHERE pay_id='3'", "INSERT INTO doc_pay_types (pay_id, pay_type) VALUES ('3', 'X')"},
         "SELECT pay_type FROM doc_pay_types WHERE pay_id='3'", "X", "C"},
        {"47.29",
         {"DELETE FROM sys_dropdowns", "DELETE FROM ent_c_ent WHERE ent_id='mark4729'",
          "INSERT INTO ent_c_ent (ent_id, ent_cond) VALUES ('mark4729', 'NET30')"},
         "SELECT IFNULL((SELECT REPLACE(dbl_data, '\\n', '/') FROM sys_dropdowns WHERE dbl_id='Customer Terms'), '-')", "-",
         "NET30/"},
        {"48.00",
         {"DELETE FROM doc_c_dit WHERE dit_descr='mark4800'", "DELETE FROM doc_c_dhd WHERE dhd_descr='mark4800'",
          "INSERT INTO doc_c_dhd (dhd_descr, dhd_dt) VALUES ('mark4800', '2010-05-06')",
          "INSERT INTO doc_c_dit (dit_dhd, dit_descr) SELECT rfi, 'mark4800' FROM doc_c_dhd WHERE dhd_descr='mark4800'"},
         "SELECT IFNULL(DATE(dit_dt), '-') FROM doc_c_dit WHERE dit_descr='mark4800'", "-", "2010-05-06"},
        {"48.23",
         {"DELETE FROM sys_params WHERE par_name IN ('LANG_DKEY1', 'LANGXDKEY9')",
          "INSERT INTO sys_params (par_name, par_value) VALUES ('LANG_DKEY1', 'x'), ('LANGXDKEY9', 'y')"},
         "SELECT GROUP_CONCAT(par_value ORDER BY par_value) FROM sys_params WHERE par_name IN ('LANG_DKEY1', 'LANGXDKEY9')",
         "x,y", "y"},
        {"48.57",
         {"DELETE FROM doc_s_dhd WHERE dhd_descr='mark4857'",
          "INSERT INTO doc_s_dhd (dhd_descr, dhd_s_tmp) VALUES ('mark4857', '')"},
         "SELECT CONCAT('[', dhd_s_tmp, ']') FROM doc_s_dhd WHERE dhd_descr='mark4857'", "[]", "[0]"},
        // The declared indexes' step of 51.01.019 makes the same index again from any older version.
        {"48.62", {"DROP INDEX IF EXISTS ix_doc_a_dit_dit_type ON doc_a_dit"},
         "SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
         "TABLE_NAME='doc_a_dit' AND COLUMN_NAME='dit_itm'",
         "1", "1"},
        {"48.66.006", {"CREATE TABLE IF NOT EXISTS bnk_acc (x INT)"},
         "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='bnk_acc'", "1", "0"},
        {"48.68.001",
         {"DELETE FROM crm_config WHERE crm_priv=4868",
          "INSERT INTO crm_config (crm_fid, crm_user, crm_priv) VALUES (38, 0, 4868)"},
         "SELECT IFNULL(crm_s_filter, '-') FROM crm_config WHERE crm_priv=4868", "-", "1"},
        {"48.80.001", {"DELETE FROM ent_r_ent WHERE ent_id='mark4880'", "INSERT INTO ent_r_ent (ent_id) VALUES ('mark4880')"},
         "SELECT IFNULL(ent_s_lck, '-') FROM ent_r_ent WHERE ent_id='mark4880'", "-", "0"},
    };
    return marks;
}

// A stored version runs exactly the conversions whose threshold lies above it, however old it is.
TEST_F(DatabaseUpgrade, EachStoredVersionRunsTheConversionsAboveIt)
{
    ApplicationTablesOf("30.00");
    for (const char* version :
         {"30.00", "30.90", "31.10", "32.53", "41.50", "44.00", "47.10", "48.60", "48.80.001"}) {
        // What the previous run made today's shape goes back to the shape of those days: no document
        // types or series of today's kinds (every run writes them again after its conversions). The
        // class tables keep their rows: the cash accounting class seeded by the structure check and
        // turned to taxes 1 by 41.71 must not stop 50.24.
        for (const char* table : {"doc_types", "doc_series"}) Sql(std::string("DELETE FROM ") + table);
        for (const Mark& mark : ConversionMarks())
            for (const std::string& statement : mark.rows) Sql(statement);
        ClearErrors();
        ASSERT_TRUE(ApplyVersionSteps(version, false)) << version << "\n" << Errors();
        for (const Mark& mark : ConversionMarks()) {
            const bool due = std::string(version).compare(mark.threshold) < 0;
            EXPECT_EQ(One(mark.probe), due ? mark.after : mark.before)
                << "from " << version << ", the conversion of " << mark.threshold;
        }
        for (const char* table : {"ent_c_cls", "ent_s_cls"})
            EXPECT_EQ(One(std::string("SELECT GROUP_CONCAT(cls_taxes) FROM ") + table + " WHERE cls_id='VOC'"), "2")
                << version;
    }
}

// ---- The oldest conversions --------------------------------------------------------------------------------

// A database of version 30.00: document kinds and series of its day, services named by code in
// lines and moves, prices keyed by currency, couriers by number, and privileges without add rights.
class OldDatabase : public DatabaseUpgrade {
protected:
    void SetUp() override
    {
        DatabaseUpgrade::SetUp();
        // The program's company record names the base currency.
        SetApp(&m_app);
        Sql("UPDATE sys_company SET cmp_cur='EUR'");
        ReloadCompanyRecord();
        ResetDefaultCurrency();
        ApplicationTablesOf("30.00");
        m_general = qvString2(GetDocLangID(), "_sGeneral");
    }
    void TearDown() override
    {
        ResetDefaultCurrency();
        SetApp(nullptr);
        DatabaseUpgrade::TearDown();
    }
    bool Convert(const char* version)
    {
        ClearErrors();
        CMyDB db, db2;
        return ApplyStepsBefore3253(version, db, db2);
    }
    CTestApp m_app;
    std::string m_general;
};

TEST_F(OldDatabase, TheConversionsOf30And31GiveItTodaysShape)
{
    // Kinds and series.
    Sql("DELETE FROM doc_types");
    Sql("DELETE FROM doc_series");
    Sql("INSERT INTO doc_types (dty_id, dty_lang, dty_mod, dty_doc, dty_ent) VALUES ('FO', 'EN.US', 'D', 'F', 'c'), "
        "('FO', 'PT', 'C', 'F', 'c'), ('RA', 'EN.US', 'C', 'A', 'c'), ('E1', 'EN.US', 'A', '1', 'x')");
    Sql("INSERT INTO doc_series (ser_id, ser_lang, ser_mod, ser_doc, ser_ent, ser_c_mnu_u) VALUES ('FO', 'EN.US', 'D', "
        "'F', 'c', '0'), ('RA', 'EN.US', 'C', 'A', 'c', '0'), ('E1', 'EN.US', 'A', '2', 'x', '0'), ('IN', 'PT', 'A', 'I', "
        "'a', '1'), ('OUT', 'ES', 'A', 'O', 'a', '1'), ('OUT', 'EN.US', 'A', 'O', 'b', '1')");
    Sql("INSERT INTO doc_c_dhd (dhd_dty, dhd_mod, dhd_courier) VALUES ('A', 'C', 1), ('F', 'C', 2), ('F', 'C', 5)");
    // A family and its article; a service named by code in lines and moves.
    const std::string family =
        std::to_string(InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr) VALUES ('F', 'FAM', 'Tools')"));
    Sql("INSERT INTO stk_item (kit_type, kit_id, kit_f_rfi, kit_fam_descr, kit_s_blk) VALUES ('R', 'HAMMER', " + family +
        ", 'old', NULL), ('R', 'SAW', 0, 'none', '1'), ('R', 'AXE', 0, '', 'x')");
    const std::string service =
        std::to_string(InsertId("INSERT INTO srv_item (srv_id, srv_uc) VALUES ('REPAIR', 12)"));
    const std::string visit = std::to_string(InsertId("INSERT INTO srv_item (srv_id, srv_uc) VALUES ('VISIT', NULL)"));
    Sql("INSERT INTO doc_c_dit (dit_descr, dit_type, dit_itm, dit_kit_id, dit_uc) VALUES ('c1', 'S', 0, 'REPAIR', 3), "
        "('c2', 'P', 0, 'REPAIR', 3), ('c3', 'S', NULL, 'VISIT', 3)");
    Sql("INSERT INTO doc_s_dit (dit_descr, dit_type, dit_itm, dit_kit_id, dit_uc) VALUES ('s1', 'S', 0, 'REPAIR', 4)");
    Sql("INSERT INTO stk_mov (kmv_kit, kmv_kit_id, kmv_dit_type, kmv_uc) VALUES (0, 'REPAIR', 'S', 1), (0, 'REPAIR', "
        "'P', 1)");
    // Prices in the base currency and in another; customers with and without a list.
    Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur) VALUES (1, '1', 'EUR'), (2, '1', 'EUR'), (1, '2', 'USD')");
    Sql("INSERT INTO ent_c_ent (ent_id, ent_kup) VALUES ('C1', NULL), ('C2', ''), ('C3', 'VIP')");
    // Couriers: parcels without a configuration, a second Chronopost account.
    Sql("INSERT INTO shipping_chr_cfg (cfg1_acc) VALUES ('SECOND')");
    Sql("INSERT INTO shipping_chr (shp1_cfg) VALUES (0), (NULL)");
    Sql("INSERT INTO shipping_ctt (shp1_cfg) VALUES (0)");
    Sql("INSERT INTO ent_c_act (act_descr, act_ety) VALUES ('t1', NULL), ('t2', 's')");
    Sql("INSERT INTO sys_users (usr_name) VALUES ('u1')");
    // Languages, positions and entity types of other languages; privileges.
    Sql("INSERT INTO sys_lang (lng_id, lng_name) VALUES ('PT-AS', 'x')");
    Sql("DELETE FROM ent_cnt_pos");
    Sql("INSERT INTO ent_cnt_pos (pos_lang, pos_id) VALUES ('EN.US', 'BOSS'), ('PT', 'CHEFE')");
    Sql("DELETE FROM ent_types");
    Sql("INSERT INTO ent_types (ety_lang, ety_ent) VALUES ('EN.US', 'c'), ('ES', 'c')");
    Sql("INSERT INTO sys_priv (pri_priv, p_c_e, p_c_a, p_s_e, p_s_a, p_4_e, p_4_a) VALUES ('clerk', '1', '0', '0', '1', "
        "'1', NULL)");

    ASSERT_TRUE(Convert("30.00")) << Errors();

    EXPECT_EQ(Rows("SELECT dty_id, dty_lang, dty_mod, dty_ent FROM doc_types ORDER BY dty_id, dty_lang"),
              "E1|EN.US|L|a;FO|PT|C|c;RA|EN.US|R|c;xxFO|EN.US|D|c");
    EXPECT_EQ(Rows("SELECT ser_id, ser_lang, ser_mod, ser_ent, ser_c_mnu_u, ser_p_loading, ser_p_lang, ser_p_lines, "
                   "ser_p_copies, ser_p_model, ser_p_logo FROM doc_series ORDER BY ser_id, ser_lang"),
              "E1|EN.US|L|a|0|1|.|999|1|99|9;OUT|EN.US|A|b|1|1|.|999|1|99|9;RA|EN.US|R|c|1|1|.|999|1|99|9;"
              "xxFO|EN.US|D|c|0|1|.|999|1|99|9");
    EXPECT_EQ(One("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                  "TABLE_NAME='doc_series' AND COLUMN_NAME='ser_sqno'"),
              "15");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_lang WHERE lng_id='PT-AS'"), "0");
    EXPECT_EQ(One("SELECT CONCAT(CAST(cmp_fontsize AS SIGNED), '/', CAST(cmp_fontsize_doc AS SIGNED)) FROM sys_company"),
              "10/11");

    EXPECT_EQ(Rows("SELECT kit_id, IFNULL(kit_fam_descr, ''), kit_s_blk FROM stk_item ORDER BY rfi"),
              "FAM||0;HAMMER|Tools|0;SAW|none|1;AXE||0");
    // A service line gets the service and its cost (customer lines) or no cost (supplier lines);
    // a line of an article that happens to carry the service's code keeps its own.
    EXPECT_EQ(Rows("SELECT dit_descr, IFNULL(dit_itm, '-'), CAST(dit_uc AS SIGNED) FROM doc_c_dit ORDER BY dit_descr"),
              "c1|" + service + "|12;c2|0|3;c3|" + visit + "|0");
    EXPECT_EQ(Rows("SELECT dit_itm, CAST(dit_uc AS SIGNED) FROM doc_s_dit"), service + "|0");
    EXPECT_EQ(Rows("SELECT kmv_dit_type, kmv_kit, CAST(kmv_uc AS SIGNED) FROM stk_mov ORDER BY rfi"),
              "S|" + service + "|12;P|0|1");
    EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
                  "INDEX_NAME='ix_sys_attrs'"),
              "3");

    EXPECT_EQ(Rows("SELECT kup_kit, kup_id, kup_s_dft FROM stk_prices ORDER BY rfi"),
              "1|" + m_general + "|1;2|" + m_general + "|1;1|USD|0");
    EXPECT_EQ(Rows("SELECT ent_id, ent_kup FROM ent_c_ent ORDER BY ent_id"),
              "C1|" + m_general + ";C2|" + m_general + ";C3|VIP");
    EXPECT_EQ(Rows("SELECT kpl_id, kpl_title, kpl_cur, kpl_s_taxinc, kpl_s_dft FROM stk_pricelist ORDER BY kpl_s_dft DESC, "
                   "kpl_id"),
              m_general + "|" + m_general + "|EUR|0|1;USD|USD USD|USD|0|0");

    const std::string chrono = One("SELECT MIN(rfi) FROM shipping_chr_cfg");
    const std::string ctt = One("SELECT MIN(rfi) FROM shipping_ctt_cfg");
    EXPECT_EQ(Rows("SELECT shp1_cfg FROM shipping_chr"), chrono + ";" + chrono);
    EXPECT_EQ(Rows("SELECT shp1_cfg FROM shipping_ctt"), ctt);
    EXPECT_EQ(Rows("SELECT dhd_courier, dhd_mod FROM doc_c_dhd ORDER BY rfi"),
              std::to_string(1000000 + std::stol(chrono)) + "|R;" + std::to_string(2000000 + std::stol(ctt)) + "|C;5|C");
    EXPECT_EQ(One("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() AND "
                  "TABLE_NAME IN ('shipping_chr_cfg', 'shipping_ctt_cfg') AND COLUMN_NAME='cfg1_acc' AND NON_UNIQUE=0"),
              "2");
    EXPECT_EQ(One("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS WHERE "
                  "TABLE_SCHEMA=DATABASE() AND INDEX_NAME='ix_ent_c_act_act_ent'"),
              "act_ety,act_ent");
    EXPECT_EQ(Rows("SELECT act_ety FROM ent_c_act ORDER BY act_descr"), "c;s");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_users WHERE usr_hidden IS NULL"), "0");

    EXPECT_EQ(Rows("SELECT pos_id FROM ent_cnt_pos"), "BOSS");
    EXPECT_EQ(Rows("SELECT ety_lang FROM ent_types"), "EN.US");
    EXPECT_EQ(One("SELECT CONCAT(p_c_a, p_s_a, p_4_a) FROM sys_priv WHERE pri_priv='clerk'"), "101");
    EXPECT_EQ(One("SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS WHERE "
                  "TABLE_SCHEMA=DATABASE() AND INDEX_NAME='ix_stk_mov_kmv_fam'"),
              "kmv_dit_type,kmv_fam");

    // The courier numbers move once: with every user's mark set, a later run leaves them alone.
    Sql("UPDATE doc_c_dhd SET dhd_courier=1 WHERE dhd_courier=5");
    ASSERT_TRUE(Convert("31.00")) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_courier=1"), "1");
}

// The first failed statement ends the oldest conversions with failure and its messages; the
// conversions after it have not run, and the mark that makes 31.03 run once is still unset, so the
// next update tries again.
TEST_F(OldDatabase, AFailedStatementEndsTheConversionsAndLeavesTheLaterOnesUndone)
{
    const struct {
        const char* version;
        std::vector<std::string> breaks;
        const char* message;
    } cases[] = {
        {"30.80", {"DROP TABLE srv_item"}, "_sError_during_processing"},
        {"31.00",
         {"DROP INDEX IF EXISTS ix_shipping_chr_cfg_cfg1_acc ON shipping_chr_cfg",
          "INSERT INTO shipping_chr_cfg (cfg1_acc) SELECT cfg1_acc FROM shipping_chr_cfg"},   // a duplicated account
         nullptr},
    };
    for (const auto& one : cases) {
        for (const std::string& statement : one.breaks) Sql(statement);
        Sql("INSERT INTO sys_users (usr_name) VALUES ('u1')");
        Sql("INSERT INTO stk_item (kit_id, kit_s_blk) VALUES ('A', NULL)");
        EXPECT_FALSE(Convert(one.version)) << one.version;
        const std::string errors = Errors();
        EXPECT_NE(errors.find(Text("_sCouldn't_perform_the_database_conversion")), std::string::npos) << errors;
        if (one.message) {
            EXPECT_NE(errors.find(Text(one.message)), std::string::npos) << errors;
        }
        EXPECT_EQ(One("SELECT COUNT(*) FROM sys_users WHERE usr_hidden IS NULL"), "1") << one.version;
        EXPECT_EQ(One("SELECT COUNT(*) FROM stk_item WHERE kit_s_blk IS NULL"), "1") << one.version;
        Sql("DELETE FROM sys_users");
        Sql("DELETE FROM stk_item");
    }
}

// ---- Helpers of the upgrade --------------------------------------------------------------------------------

// The engine is tested again only when it was found without transactions; the answer is stored.
TEST_F(DatabaseUpgrade, TheTransactionMarkIsTestedAgainOnlyWhenSet)
{
    const struct {
        const char* engine;
        const char* stored;
        const char* after;
    } cases[] = {
        {"InnoDB", "1", "1>0"}, {"MyISAM", "1", "1>1"}, {"MyISAM", "0", "0>0"}, {"MyISAM", "", ">"},
    };
    for (const auto& one : cases) {
        Sql(std::string("ALTER TABLE sys_params ENGINE=") + one.engine);
        Param("DoesntHaveTransactions", one.stored);
        const std::string before = Stored("DoesntHaveTransactions");
        RefreshDoesntHaveTransactions();
        EXPECT_EQ(before + ">" + Stored("DoesntHaveTransactions"), one.after) << one.engine << " " << one.stored;
    }
}

// A company table that the system-table check alters is read again into the program's company
// record, whose language becomes the document language.
TEST_F(DatabaseUpgrade, AnAlteredCompanyTableIsReadAgain)
{
    CTestApp app;
    SetApp(&app);
    Sql("UPDATE sys_company SET cmp_lang='PT', cmp_name='Loja'");
    Sql("ALTER TABLE sys_company DROP COLUMN cmp_fontsize");
    SetDocLangID("EN.US");
    SystemTables system;
    EXPECT_TRUE(system.Module().CheckSQLTables()) << Errors();
    EXPECT_STREQ(GetCompany()->GetStr("cmp_name"), "Loja");
    EXPECT_STREQ(GetDocLangID(), "PT");
    SetApp(nullptr);
}

// Drafts or temporary copies go with their lines; a draft that cannot go (it carries a signature)
// is reported by its number and the others still go.
TEST_F(DatabaseUpgrade, DraftsOrTemporaryCopiesAreDeleted)
{
    ApplicationTablesOf("51.01.018");
    const auto header = [this](const char* state) {
        const std::string id = std::to_string(
            InsertId(std::string("INSERT INTO doc_c_dhd (dhd_s_tmp, dhd_descr) VALUES ('") + state + "', '" + state + "')"));
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_descr) VALUES (" + id + ", 'line')");
        return id;
    };
    header("2");
    const std::string signedDraft = header("2");
    header("1");
    header("0");
    Sql("INSERT INTO doc_c_dsg (dsg_dhd) VALUES (" + signedDraft + ")");

    DeleteDraftDocuments(etCustomer, true);
    EXPECT_EQ(Rows("SELECT h.dhd_s_tmp, COUNT(i.rfi) FROM doc_c_dhd h LEFT JOIN doc_c_dit i ON i.dit_dhd=h.rfi GROUP BY "
                   "h.rfi ORDER BY h.rfi"),
              "2|1;1|1;0|1");
    EXPECT_NE(Errors().find(std::string(Text("_sError_deleting")) + " " + signedDraft), std::string::npos) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit"), "3");

    ClearErrors();
    DeleteDraftDocuments(etCustomer, false);
    EXPECT_EQ(Rows("SELECT dhd_s_tmp FROM doc_c_dhd ORDER BY rfi"), "2;0");
    EXPECT_EQ(Errors(), "");

    // A deletion that fails at its last table leaves the draft whole, header and lines.
    Sql("DELETE FROM doc_c_dsg");
    Sql("DROP TABLE doc_c_dci");
    DeleteDraftDocuments(etCustomer, true);
    EXPECT_NE(Errors().find(std::string(Text("_sError_deleting")) + " " + signedDraft), std::string::npos) << Errors();
    EXPECT_EQ(Rows("SELECT h.dhd_s_tmp, COUNT(i.rfi) FROM doc_c_dhd h LEFT JOIN doc_c_dit i ON i.dit_dhd=h.rfi GROUP BY "
                   "h.rfi ORDER BY h.rfi"),
              "2|1;0|1");
}

}  // namespace
