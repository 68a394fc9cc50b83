// The administration program's table hooks over a real company database: the rows a new table
// gets, the repairs of an update and the default user parameters.

#include "admin_fixture.h"
#include "defaultrows.h"

#include "params.h"

#include "appstatus.h"

#include <string>

namespace {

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
    Sql("UPDATE ent_c_cls SET cls_descr='Ours'");
    ASSERT_TRUE(classes.OnCreateTable()) << Errors();
    EXPECT_EQ(Rows("SELECT cls_id, cls_descr FROM ent_c_cls ORDER BY cls_id"), "INTL|Import/Export;NAT|Ours;VOC|VAT Cash Accounting");
}

TEST_F(DefaultRows, ACurrencyTableCreatedByTheUpdateGetsTheSevenCurrencies)
{
    Create(CSysParams());
    Create(CAdminSysExchange());
    Create(CAdminSysCurrency());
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
    Sql(std::string("ALTER TABLE ") + heads.TableName() + " DROP COLUMN dhd_ok");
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
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_params WHERE par_type='usr'"), "15");
    EXPECT_EQ(One("SELECT par_value FROM sys_params WHERE par_name='usr_netdsc'"), "1") << "an existing row stays";
    EXPECT_EQ(One("SELECT par_value, par_descr FROM sys_params WHERE par_name='usr_loading_place'"),
              "Our facilities|Loading Place");
    ASSERT_TRUE(AddDefaultUserParams()) << Errors();
    EXPECT_EQ(Rows(query), first);
}

}  // namespace
