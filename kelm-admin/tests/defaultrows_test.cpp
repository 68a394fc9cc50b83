// The administration program's table hooks over a real company database: the rows a new table
// gets, the repairs of an update and the default user parameters.

#include "admin_fixture.h"
#include "defaultrows.h"

#include "params.h"

#include "appstatus.h"

#include <string>

namespace {

// Runs the administration program's table classes against a test database and compares what they
// leave there with exact text, columns joined by | and rows by ;. Creating a table through such a
// class also puts in its default rows. Most tests then take something away, a row, a column or an
// index, and call the hook again to see what comes back and what is left alone. The tables are the
// only link between the steps, so a table that another one's defaults draw on is created and
// filled first.
class DefaultRows : public AdminDatabaseTest {};

TEST_F(DefaultRows, PaymentTypesAreSeededOnCreationAndWhenAListFindsNone)
{
    CAdminPaymentTypes types;
    Create(types);
    const std::string seeded = "1|M|Money|1|0;2|D|Debit Card|0|0;3|C|Credit Card|0|0;4|B|Check|1|0;"
                               "5|W|Bank Transfer|0|0;999|O|Other|1|0";
    const std::string query = "SELECT TRIM(pay_id), pay_type, pay_title, pay_s_drawer, pay_s_dft FROM doc_pay_types ORDER BY rfi";
    EXPECT_EQ(Rows(query), seeded);

    Sql("DELETE FROM doc_pay_types");
    // Nothing calls the creation hook again here: declaring, opening and fetching the list is what
    // has to bring the rows back. The count of 6 proves that this same pass already returns them,
    // not just a later one.
    ASSERT_TRUE(types.RSDeclare(__FILE__, __LINE__) && types.RSOpen()) << Errors();
    int listed = 0;
    while (types.RSFetch())
        ++listed;
    types.RSClose();
    EXPECT_EQ(listed, 6) << "the list shows the types seeded again";
    EXPECT_EQ(Rows(query), seeded);
}

TEST_F(DefaultRows, EntityClassesAddOnlyTheMissingOnes)
{
    CAdminEntityClasses classes(nullptr, etCustomer);
    Create(classes);
    EXPECT_EQ(Rows("SELECT cls_id, cls_descr, cls_s_dft, cls_taxes FROM ent_c_cls ORDER BY rfi"),
              "NAT|General|1|1;VOC|VAT Cash Accounting|0|2;INTL|Import/Export|0|0");

    Sql("DELETE FROM ent_c_cls WHERE cls_id<>'NAT'");
    // The surviving row is renamed so that a rewrite would show: if the hook replaced NAT instead
    // of skipping it, its description would be General again.
    Sql("UPDATE ent_c_cls SET cls_descr='Ours'");
    ASSERT_TRUE(classes.OnCreateTable()) << Errors();
    // Sorted by cls_id because the re-added rows get new rfi values; by code the order is INTL,
    // NAT, VOC however they were inserted.
    EXPECT_EQ(Rows("SELECT cls_id, cls_descr FROM ent_c_cls ORDER BY cls_id"), "INTL|Import/Export;NAT|Ours;VOC|VAT Cash Accounting");
}

TEST_F(DefaultRows, ACurrencyTableCreatedByTheUpdateGetsTheSevenCurrencies)
{
    // The parameters table comes first because the test ends by reading ndec_max from it, a row
    // that the creations below leave there.
    Create(CSysParams());
    Create(CAdminSysExchange());
    Create(CAdminSysCurrency());
    // HEX compares the stored prefix byte itself, whatever the connection's character set: 24 is
    // the dollar sign and 51 the letter Q. A currency without a prefix gives an empty field, and
    // IFNULL lets a null default mark count as 0.
    EXPECT_EQ(Rows("SELECT cur_id, cur_name, ndec_disp, ndec_calc, HEX(cur_prefix), cur_cents, IFNULL(cur_dft, 0) "
                   "FROM sys_currencies ORDER BY rfi"),
              "EUR|Euros|2|2|80|_sCents|1;CHF|Francs|2|2||_sCents|0;GBP|Pounds|2|2|A3|_sPenny|0;"
              "USD|Dollars|2|2|24|_sCents|0;AOA|Kwanzas|2|2||_sCents|0;GTQ|Quetzales|2|2|51|_sCents|0;"
              "ESC|Escudos|2|2||_sCent.|0");
    // The rates as the rate kind keeps them (five decimals).
    EXPECT_EQ(Rows("SELECT exg_cur, exg_rate FROM sys_cur_exchange ORDER BY rfi"),
              "EUR|1.000000;CHF|1.562980;GBP|0.636000;USD|1.330000;AOA|0.009410;GTQ|10.320000;ESC|200.482000");
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='ndec_max'"), "5");
}

TEST_F(DefaultRows, AnAddedPaidColumnIsZeroOnEveryHeader)
{
    CAdminDocHead heads(nullptr, etCustomer);
    Create(heads);
    Sql(std::string("INSERT INTO ") + heads.TableName() + " (dhd_ok) VALUES (5), (7)");
    // The 5 and 7 go with the column, so the zeros read later can only come from the check that
    // adds it again, and a column added without a fill would not pass if it read as null.
    Sql(std::string("ALTER TABLE ") + heads.TableName() + " DROP COLUMN dhd_ok");
    // Cleared beforehand so that the last expectation speaks only of the table check.
    CAppStatus::SetFatalError(false);
    ASSERT_TRUE(heads.CheckSQLTable()) << Errors();
    EXPECT_EQ(Rows(std::string("SELECT dhd_ok FROM ") + heads.TableName()), "0.00000;0.00000");
    EXPECT_FALSE(CAppStatus::IsFatalError());
}

TEST_F(DefaultRows, ASecondRunOfTheUserParametersChangesNothing)
{
    Create(CSysParams());
    Sql("INSERT INTO sys_params (par_name, par_value, par_type) VALUES ('usr_netdsc', '1', 'usr')");
    ASSERT_TRUE(AddDefaultUserParams()) << Errors();
    const std::string query = "SELECT par_name, par_value, par_descr, par_type FROM sys_params ORDER BY rfi";
    const std::string first = Rows(query);
    // The 15 include the usr_netdsc row inserted above, whose value 1 must survive.
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_params WHERE par_type='usr'"), "15");
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='usr_netdsc'"), "1") << "an existing row stays";
    EXPECT_EQ(One("SELECT par_value, par_descr FROM sys_params WHERE par_name='usr_loading_place'"),
              "Our facilities|Loading Place");
    ASSERT_TRUE(AddDefaultUserParams()) << Errors();
    EXPECT_EQ(Rows(query), first);
}

TEST_F(DefaultRows, NewTablesGetTheirDefaultRows)
{
    Create(CSysParams());
    Create(CSysCurrency());
    // The price list row expected below carries EUR, the currency marked as default here, so this
    // row has to be in place before that table is created.
    Sql("INSERT INTO sys_currencies (cur_id, cur_name, cur_cents, cur_dft) VALUES ('EUR', 'Euros', 'Cents', 1)");
    ResetDefaultCurrency();
    Create(CAdminEntityTypes());
    Create(CAdminContactPosition());
    Create(CAdminActionTypes());
    Create(CAdminDebtAges());
    Create(CAdminTextBlock());
    // Asked for customers, yet the rows expected cover three kinds: 4 for a, 6 for c and 3 for s.
    Create(CAdminRecordAttributes(etCustomer, 0, 0));
    Create(CAdminWarehouseFile());
    Create(CAdminItemPriceList());
    Create(CAdminShippingConfigCHRONO());
    Create(CAdminShippingConfigCTT());
    Create(CAdminShippingConfigDHL());
    struct Case {
        const char* query;
        const char* rows;
    } cases[] = {
        {"SELECT COUNT(*), MIN(ety_lang), MAX(ety_lang) FROM ent_types", "16|EN.US|EN.US"},
        {"SELECT ety_title, ety_title_s FROM ent_types WHERE ety_ent IN ('c', 'b') ORDER BY rfi",
         "_nCustomers|_nCustomer;_nBudget|_nBudget"},
        {"SELECT GROUP_CONCAT(pos_id ORDER BY rfi) FROM ent_cnt_pos",
         "Manager,Decisor,Sales,Marketing,Operational,Administrative"},
        {"SELECT COUNT(DISTINCT aty_id), MIN(aty_title), MIN(aty_obs) FROM ent_act_types", "9|Apointment|Awaiting decision"},
        {"SELECT GROUP_CONCAT(age_days ORDER BY age_days) FROM ent_debt_ages", "30,60,90"},
        {"SELECT GROUP_CONCAT(txt_lang ORDER BY rfi), COUNT(DISTINCT txt_id) FROM sys_text", "EN.US,FR,DE,PT,ES,IT|1"},
        {"SELECT INSTR(HEX(txt_par), '6C697175696461E7E36F') > 0 FROM sys_text WHERE txt_lang='PT'", "1"},   // Latin-1
        {"SELECT boo_ety, COUNT(*), SUM(boo_s_val), MIN(boo_type), MIN(boo_s_res), MIN(boo_s_crit) FROM sys_attrs "
         "GROUP BY boo_ety ORDER BY boo_ety",
         "a|4|0|P|1|1;c|6|1|P|1|1;s|3|0|P|1|1"},
        {"SELECT kwh_id, kwh_descr FROM stk_warehouse", "Main Store|Main Store"},
        {"SELECT kpl_id, kpl_title, kpl_cur, kpl_s_dft, kpl_s_taxinc FROM stk_pricelist", "General|General|EUR|1|0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(c.query), c.rows) << c.query;
}

TEST_F(DefaultRows, IndexesAndAddedColumnsOfLinesMovesAndImportLayouts)
{
    CAdminDocItems lines(nullptr, etCustomer);
    Create(lines);
    Create(CAdminStockSNMove());
    // HAVING picks the two-column indexes by alphabetical order, not by position: dit_dhd sorts
    // before dit_org, so it is the MIN, and ksm_ety sorts after ksm_dhd, ksm_dit and ksm_ent, so
    // it is the MAX. SEQ_IN_INDEX then gives the real column order.
    EXPECT_EQ(Rows("SELECT INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) FROM information_schema.STATISTICS "
                   "WHERE TABLE_SCHEMA=DATABASE() GROUP BY INDEX_NAME "
                   "HAVING MAX(SEQ_IN_INDEX)=2 AND (MIN(COLUMN_NAME)='dit_dhd' OR MAX(COLUMN_NAME)='ksm_ety') ORDER BY INDEX_NAME"),
              "ix_doc_c_dit_dit_org_dit_dhd|dit_org,dit_dhd;ix_stk_sn_mov_ksm_dhd|ksm_ety,ksm_dhd;"
              "ix_stk_sn_mov_ksm_dit|ksm_ety,ksm_dit;ix_stk_sn_mov_ksm_ent|ksm_ety,ksm_ent");

    CAdminDataImportFile layouts;
    Create(layouts);
    // The index goes before its column, since the server would otherwise keep it with the
    // remaining columns. Its name is looked up, which relies on imp_ety being in a single index.
    Sql("ALTER TABLE sys_imp DROP INDEX " + One("SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE "
                                               "TABLE_SCHEMA=DATABASE() AND COLUMN_NAME='imp_ety'"));
    // The values x and X differ from the expected c and C, so old contents cannot pass for the
    // fill.
    Sql("INSERT INTO sys_imp (imp_id, imp_ety, imp_mod) VALUES ('A', 'x', 'X'), ('B', 'x', 'X')");
    Sql("ALTER TABLE sys_imp DROP COLUMN imp_ety, DROP COLUMN imp_mod");
    ASSERT_TRUE(layouts.CheckSQLTable()) << Errors();
    EXPECT_EQ(Rows("SELECT imp_ety, imp_mod FROM sys_imp"), "c|C;c|C");
}

}  // namespace
