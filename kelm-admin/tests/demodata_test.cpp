// The demonstration data through the real document engine (final saves, signed with the test key)
// on the test server: what one run makes, that no outgoing article line exceeds the stock, the
// refusal of a database that holds data or that another run holds, and that the run after a
// restore of the clean database makes the same records again.

#include "demodata.h"

#include "cleanrestore.h"
#include "dbserverlock.h"
#include "versionsteps.h"

#include "engine_fixture.h"

#include "params.h"
#include "users.h"

#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"
#include "test_directory.h"

#include <string>

namespace {

class DemoData : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(m_root.Ok());
        m_root.MakeFolders("temp");
        SetDirPath(m_root.Path().c_str());
        Create(CSysCompProfile());   // where the backup's "bkFail" is kept
        Create(CDscItem(nullptr, etArticle));
        // The signed-in administrator the tasks are given to, and the session tables.
        Create(CSysSID());
        Create(CSysUserFile());
        CQuorinUser::m_nUserRFI = InsertId("INSERT INTO sys_users (usr_code, usr_name, usr_priv) VALUES ('admin', 'Admin', 1)");
        ApplicationTables tables;
        tables.BuildApplicationModule();
        ASSERT_TRUE(tables.Module().CheckSQLTables()) << Errors();   // with their default rows (price list, task types)
        Sql("CREATE TABLE IF NOT EXISTS sys_priv_items (rfi INT AUTO_INCREMENT PRIMARY KEY, prit_priv INT, prit_type CHAR(1), "
            "prit_item INT, prit_id CHAR(30), prit_deny CHAR(1))");
        // The world's documents and records go (its two warehouses stay): the generator wants an empty
        // company.
        for (const char* table : {"doc_a_dit", "doc_a_dhd", "stk_wh_stt", "stk_sn", "stk_item", "srv_item", "ent_c_adr",
                                  "ent_c_cnt", "ent_c_ent", "ent_s_adr", "ent_s_ent"})
            Sql(std::string("DELETE FROM ") + table);
        // The series every generated kind is numbered in, besides the world's FT, RC and FC.
        Series("FR", "Mc", "i", "Fatura-recibo");
        Series("FS", "Sc", "i", "Fatura simplificada");
        Series("VR", "Ms", "v", "Fatura-recibo de fornecedor");
        Series("VS", "Ss", "v", "Fatura simplificada de fornecedor");
        Series("PG", "Ps", "v", "Pagamento");
        Series("EA", "1a", "w", "Entrada de stock");
        ClearErrors();
    }
    std::string Run()
    {
        std::string page;
        cgiOutputToString(&page);
        PopulateDemoData();
        cgiOutputToString(nullptr);
        return page;
    }
    // The generated records, without the clock's time stamps and the signatures made over them.
    std::string Records()
    {
        return Rows("SELECT kit_type, kit_id, kit_descr, kit_fam, kit_stock FROM stk_item ORDER BY rfi") + "\n" +
               Rows("SELECT srv_id, srv_descr, srv_up FROM srv_item ORDER BY rfi") + "\n" +
               Rows("SELECT ent_id, ent_name, ent_taxid, ent_phone, ent_rep FROM ent_c_ent ORDER BY rfi") + "\n" +
               Rows("SELECT ent_id, ent_name, ent_taxid FROM ent_s_ent ORDER BY rfi") + "\n" +
               Rows("SELECT dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_ent, dhd_prj, dhd_tot FROM doc_c_dhd ORDER BY rfi") + "\n" +
               Rows("SELECT dit_dhd, dit_type, dit_itm, dit_qty, dit_up FROM doc_c_dit ORDER BY rfi") + "\n" +
               Rows("SELECT dhd_typcod, dhd_dt, dhd_ent, dhd_tot FROM doc_s_dhd ORDER BY rfi") + "\n" +
               Rows("SELECT act_ent, act_type, act_due_dt, act_s_done FROM ent_c_act ORDER BY rfi") + "\n" +
               Rows("SELECT ctf_id, ctf_ent, ctf_fm, ctf_srv, ctf_srv2 FROM contract_file ORDER BY rfi");
    }

    void TearDown() override
    {
        CQuorinUser::m_nUserRFI = 0;
        EngineTest::TearDown();
    }

    TempFolder m_root{"kelm-demo"};
};

TEST_F(DemoData, AnEmptyDatabaseGetsTheWholeSetAndAgainAfterTheRestore)
{
    const std::string page = Run();
    EXPECT_EQ(Errors(), "") << Rows("SELECT * FROM sys_log WHERE log_mode=502 ORDER BY rfi LIMIT 8");
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='DemoExamples'"), "1");
    std::string clean;
    EXPECT_TRUE(GetCleanDatabaseFile(clean));

    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_item WHERE kit_type='R'"), "10");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_a_dhd WHERE dhd_typcod='1a' AND dhd_s_tmp='0'"), "10");
    EXPECT_EQ(One("SELECT COUNT(*) FROM srv_item WHERE srv_id LIKE 'SVC-%'"), "6");
    EXPECT_EQ(One("SELECT COUNT(*) FROM ent_r_ent"), "8");
    EXPECT_EQ(One("SELECT COUNT(*) FROM ent_c_ent WHERE ent_clss NOT IN ('REC', 'PRIV') OR ent_clss IS NULL"), "21");
    EXPECT_EQ(Rows("SELECT LEFT(dhd_typcod, 1), COUNT(*) FROM doc_c_dhd WHERE dhd_typcod<>'Pc' GROUP BY 1 ORDER BY 1"),
              "I|168;M|168;S|168");
    EXPECT_EQ(One("SELECT COUNT(*) FROM ent_s_ent"), "6");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_s_dhd WHERE dhd_typcod<>'Ps'"), "60");
    EXPECT_GT(std::stoi(One("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_typcod='Pc'")), 0);
    EXPECT_GT(std::stoi(One("SELECT COUNT(*) FROM doc_s_dhd WHERE dhd_typcod='Ps'")), 0);
    EXPECT_EQ(One("SELECT COUNT(*) FROM ent_c_act"), "63");
    EXPECT_EQ(One("SELECT COUNT(*) FROM contract_file"), "19");
    // Every final invoice of a signed series carries its signature; the addresses are reserved ones.
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd h LEFT JOIN doc_c_dsg s ON s.dsg_dhd=h.rfi WHERE h.dhd_typcod='Ic' "
                  "AND s.rfi IS NULL"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM ent_c_cnt WHERE cnt_email NOT LIKE '%@example.com'"), "0");
    // No article ever went below zero: an outgoing line never exceeded the stock.
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_item WHERE kit_stock<0"), "0");
    EXPECT_NE(page.find("Tie"), std::string::npos);

    // A second run is refused: the database holds data now.
    const std::string made = Records();
    ClearErrors();
    Run();
    EXPECT_NE(Errors().find("Database is not empty"), std::string::npos) << Errors();
    EXPECT_EQ(Records(), made);

    // Back to the clean database, and the same day the same records again.
    ASSERT_EQ(RunCleanRestore(), CleanRestoreOutcome::Restored) << Errors();
    Sql("USE `" + m_testDb.Name() + "`");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd"), "0");
    ResetEngineState();
    ClearErrors();
    Run();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(Records(), made);
}

TEST_F(DemoData, ADatabaseWithOneCustomerOrARunInProgressIsRefused)
{
    {
        // Another request holds the database (a generation or a restore under way).
        DatabaseServerLock other(m_testDb.Name());
        ASSERT_EQ(other.Acquire(0), DatabaseServerLock::Outcome::Acquired);
        Run();
        EXPECT_NE(Errors().find("database is being updated"), std::string::npos) << Errors();
    }
    ClearErrors();
    Sql("INSERT INTO ent_c_ent (ent_id, ent_name) VALUES ('C1', 'Only one')");
    Run();
    EXPECT_NE(Errors().find("Database is not empty"), std::string::npos) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM stk_item"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_params WHERE par_name='DemoExamples'"), "0");
    std::string clean;
    EXPECT_FALSE(GetCleanDatabaseFile(clean));
}

}  // namespace
