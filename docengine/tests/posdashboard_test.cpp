// The line a sale shows on the customer display: description, quantity and amount with tax in 40
// characters, a price that already holds the tax not taxed again, only the first line a request
// sends kept, and whole characters in the UTF-8 build. The sales in progress at the tills, and the
// settings of the touch-screen sale: their defaults, colours and choices.
#include "engine_fixture.h"
#include "pos_world.h"

#include "posdashboard.h"
#include "sysconfig.h"

#include "test_process.h"

#include "datetime.h"
#include "resources.h"
#include "numfmt.h"
#include "company.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class CustomerDisplay : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
        ResetCustomerDisplay();
    }
    void TearDown() override
    {
        ResetCustomerDisplay();
        EngineTest::TearDown();
    }
    static dit_stru Line(const char* descr, const char* qty, const char* price, const char* taxIncluded)
    {
        dit_stru line;
        std::memset(static_cast<void*>(&line), 0, sizeof line);
        std::snprintf(line.dit_descr, sizeof line.dit_descr, "%s", descr);
        std::snprintf(line.dit_s_taxinc, sizeof line.dit_s_taxinc, "%s", taxIncluded);
        line.dit_qty = CDecimal(qty);
        line.dit_up = CDecimal(price);
        line.dit_tax = CDecimal(23);
        return line;
    }
    static std::string Shown()
    {
        std::string shown = GetCustomerDisplayBuffer(false);
        ResetCustomerDisplay();
        return shown;
    }
};

TEST_F(CustomerDisplay, DescriptionThenQuantityAndAmountWithTax)
{
    const std::string amount = fmtnum(CDecimal("3.69"), 0, 0, fmtMoney | fmtThousands | fmtNoPad);
    const std::string right = std::string("     2 ") + std::string(13 - amount.size(), ' ') + amount;

    UpdateCustomerDisplay(Line("Bolo de bolacha caseiro", "2", "1.50", "0"));
    EXPECT_EQ(Shown(), "Bolo de bolacha case" + right);

    // The price already holds the tax: not taxed again.
    UpdateCustomerDisplay(Line("Bolo de bolacha caseiro", "2", "1.845", "2"));
    EXPECT_EQ(Shown(), "Bolo de bolacha case" + right);

    // A short description is padded; the first line of a request is the one kept.
    UpdateCustomerDisplay(Line("Bolo", "2", "1.50", "1"));
    UpdateCustomerDisplay(Line("Other", "1", "1", "1"));
    EXPECT_EQ(Shown(), "Bolo" + std::string(16, ' ') + right);
}

// ---- The display in each character mode (read once per process: one process a case) -----------------------

TEST(CustomerDisplayModes, TwentyWholeCharactersOfTheDescriptionAndFortyOnTheDisplay)
{
    const std::string right = "     2          3.69";
    struct {
        const char* utf8;
        std::string descr;
        std::string shown;
    } cases[] = {
        {"1", "P\xC3\xA3o de l\xC3\xB3 \xC3\xA0 moda de Ovar", "P\xC3\xA3o de l\xC3\xB3 \xC3\xA0 moda de " + right},
        // Twenty bytes would end inside the "ã" of "pão".
        {"1", "Caf\xC3\xA9 com leite e p\xC3\xA3o quente", "Caf\xC3\xA9 com leite e p\xC3\xA3o" + right},
        {"0", "P\xE3o de l\xF3 \xE0 moda de Ovar", "P\xE3o de l\xF3 \xE0 moda de " + right},
    };
    for (const auto& c : cases) {
        ProcessOutput run = RunProcess({std::string(KELM_TEST_PROGRAMS) + "/customer_display",
                                        {c.utf8, c.descr, "2", "1.50", "0"}, CurrentEnvironment()});
        ASSERT_TRUE(run.started) << run.err;
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, "[" + c.shown + "]\n") << c.utf8 << " " << c.descr;
    }
}

// ---- pos_dashboard: the sales in progress ----------------------------------------------------------------------

class SalesInProgress : public pos_test::PosTest {
protected:
    std::string Activity()
    {
        return Rows("SELECT pdb_plo, pdb_pws, pdb_user, pdb_typcod, pdb_serrfi, pdb_dhd, pdb_descr FROM pos_dashboard "
                    "ORDER BY rfi");
    }
};

TEST_F(SalesInProgress, LaterUpdatesChangeOnlyTheDescription)
{
    CPOSDashboard dashboard;
    ASSERT_TRUE(dashboard.Update("Ic", m_world.invoiceSeries, 41, "FT 1", false)) << Errors();
    // Another till, operator and series: the row keeps those of its first call.
    SignIn(8);
    UseTill(m_barTill);
    CPOSDashboard later;
    ASSERT_TRUE(later.Update("Ic", m_world.receiptSeries, 41, "FT 1 (2 lines)", false)) << Errors();

    EXPECT_EQ(Activity(),
              Id(m_shop) + "|" + Id(m_shopTill) + "|7|Ic|" + Id(m_world.invoiceSeries) + "|41|FT 1 (2 lines)");
}

TEST_F(SalesInProgress, FinishingGivesTheStartAndRemovesTheRowOnce)
{
    CPOSDashboard dashboard;
    ASSERT_TRUE(dashboard.Update("Ic", m_world.invoiceSeries, 41, "FT 1", false)) << Errors();
    Sql("UPDATE pos_dashboard SET dt_created='2024-06-01 10:00:00'");

    std::string start = "old", finish = "old";
    const std::string before = strtimestamp(0);
    ASSERT_TRUE(dashboard.Update("Ic", m_world.invoiceSeries, 41, "FT 1", true)) << Errors();
    const std::string after = strtimestamp(0);
    EXPECT_FALSE(dashboard.GetStatistics(start, finish));
    EXPECT_EQ(start, "2024-06-01 10:00:00");
    EXPECT_TRUE(before <= finish && finish <= after) << finish;
    EXPECT_EQ(Activity(), "");

    EXPECT_FALSE(dashboard.Update("Ic", m_world.invoiceSeries, 41, "FT 1", true));
    EXPECT_NE(Errors().find("_sTransaction_does_not_exist"), std::string::npos) << Errors();
    dashboard.GetStatistics(start, finish);
    EXPECT_EQ(start + finish, "");
}

TEST_F(SalesInProgress, TheTypeCodeIsQuotedInTheQuery)
{
    CPOSDashboard dashboard;
    ASSERT_TRUE(dashboard.Update("Ic", m_world.invoiceSeries, 5, "FT 5", false)) << Errors();
    // Read into the query as it stands, this would find the row of document 5 and remove it.
    EXPECT_FALSE(dashboard.Update("x' OR '1'='1", m_world.invoiceSeries, 5, "", true));
    // A quote is a character of the code like any other.
    EXPECT_TRUE(dashboard.Update("I'", m_world.invoiceSeries, 5, "first", false)) << Errors();
    EXPECT_TRUE(dashboard.Update("I'", m_world.invoiceSeries, 5, "second", false)) << Errors();

    EXPECT_EQ(Rows("SELECT pdb_typcod, pdb_descr FROM pos_dashboard ORDER BY rfi"), "Ic|FT 5;I'|second");
}

// ---- sys_posconfig: the settings of the touch-screen sale ---------------------------------------------------------

using PosSettings = pos_test::PosTest;

TEST_F(PosSettings, ANewRowHasTheDefaults)
{
    CPOSConfigFile config;
    ASSERT_TRUE(config.RowAdd());
    ASSERT_TRUE(config.RowSave()) << Errors();
    EXPECT_EQ(Rows("SELECT poscfg_vat, poscfg_autoqty, poscfg_quicksel, poscfg_usersw, poscfg_height, poscfg_letter, "
                   "poscfg_color_art, poscfg_color_srv, poscfg_priv, poscfg_keyboard, poscfg_s_tables "
                   "FROM sys_posconfig"),
              "1|2|2|0|640|10|D9E0CA|F2EAC7|NULL|NULL|NULL");
}

TEST_F(PosSettings, AColourIsStoredOnlyAsSixHexadecimalDigits)
{
    struct {
        const char* colour;
        bool stored;
    } cases[] = {
        {"F2EAC7", true}, {"d9e0ca", true}, {"F2EAC", false}, {"F2E;}<", false}, {"GGGGGG", false}, {"", false},
    };
    for (const char* column : {"poscfg_color_srv", "poscfg_color_art"}) {
        const std::string title = qvString2(nullptr, CPOSConfigFile().GetCol(column)->GetTitle());
        for (const auto& c : cases) {
            Sql("DELETE FROM sys_posconfig");
            ClearErrors();
            CPOSConfigFile config;
            ASSERT_TRUE(config.RowAdd());
            ASSERT_TRUE(config.Set(column, c.colour));
            EXPECT_EQ(config.RowSave(), c.stored) << column << " " << c.colour;
            EXPECT_EQ(One("SELECT COUNT(*) FROM sys_posconfig"), c.stored ? "1" : "0") << column << " " << c.colour;
            if (!c.stored) {
                EXPECT_NE(Errors().find(title), std::string::npos) << Errors();
            }
        }
    }
    // A stored row is not changed to one either.
    CPOSConfigFile config;
    ASSERT_TRUE(config.RowAdd() && config.RowSave()) << Errors();
    ASSERT_TRUE(config.RowLoad("1=1") && config.RowModifyLoaded()) << Errors();
    config.Set("poscfg_color_srv", "F2E;}<");
    EXPECT_FALSE(config.RowSave());
    EXPECT_EQ(One("SELECT poscfg_color_srv FROM sys_posconfig"), "F2EAC7");
}

TEST_F(PosSettings, ThePriceModeIsInTheFormWithTheGlobalSalesTax)
{
    CPOSConfigFile config;
    EXPECT_TRUE(config.HandleColInForm("poscfg_vat"));
    EXPECT_TRUE(config.OffersForEditing(*config.GetCol("poscfg_vat")));
}

TEST_F(PosSettings, ThePriceModeIsLeftOutWithoutAGlobalSalesTax)
{
    // Known once per request: the company is changed before anything asks.
    GetCompany()->Set("cmp_country", "ES");
    GetCompany()->Set("cmp_s_salestax", "0");
    CPOSConfigFile config;
    EXPECT_FALSE(config.HandleColInForm("poscfg_vat"));
    EXPECT_FALSE(config.OffersForEditing(*config.GetCol("poscfg_vat")));
    EXPECT_TRUE(config.HandleColInForm("poscfg_autoqty"));
}

// The keys of every choice list of the point-of-sale tables, in their order.
using PointOfSaleTables = pos_test::PosTest;

TEST_F(PointOfSaleTables, ChoiceLists)
{
    Sql("CREATE TABLE sys_priv (rfi INT AUTO_INCREMENT PRIMARY KEY, pri_priv CHAR(20))");
    Sql("INSERT INTO sys_priv (rfi, pri_priv) VALUES (3, 'Vendas'), (2, 'Caixa')");
    Sql("CREATE TABLE sys_users (rfi INT AUTO_INCREMENT PRIMARY KEY, usr_code CHAR(20))");
    Sql("INSERT INTO sys_users (rfi, usr_code) VALUES (7, 'ana')");
    CPOSConfigFile config;
    CPOSDashboard dashboard;
    CPOSJournal journal;
    CPOSJournalEntry entry;
    auto Keys = [](CKelmTable& table, const char* column) {
        COptions options;
        if (!table.OnAddOptions(column, options))
            return std::string("<none>");
        std::string keys;
        for (const auto* value : options.GetValues())
            keys += (keys.empty() ? "" : ",") + value->first;
        return keys;
    };
    const std::string bar = Id(m_bar), shop = Id(m_shop), barTill = Id(m_barTill), shopTill = Id(m_shopTill);
    struct {
        CKelmTable& table;
        const char* column;
        std::string keys;
    } cases[] = {
        {config, "poscfg_vat", "0,1"},
        {config, "poscfg_autoqty", "0,1,2"},
        {config, "poscfg_quicksel", "2,1,0"},
        {config, "poscfg_usersw", "0,1"},
        {config, "poscfg_height", "400,440,480,520,560,600,640,680,720,760,800,840,880,920,960,1000,1040,1080,1120,"
                                  "1160,1200"},
        {config, "poscfg_letter", "6,7,8,9,10,11,12,13,14,15,16,17,18"},
        {config, "poscfg_priv", "0"},   // the profiles only while the row is edited
        {config, "poscfg_color_srv", "<none>"},
        {dashboard, "pdb_plo", bar + "," + shop},   // by code: BAR, LOJA
        {dashboard, "pdb_pws", barTill + "," + shopTill},
        {dashboard, "pdb_user", "7,0"},
        {dashboard, "pdb_descr", "<none>"},
        {journal, "pj_pws", barTill + "," + shopTill},
        {journal, "pj_user", "7,0"},
        {journal, "pj_cur", "EUR,USD"},
        {journal, "pj_closed", "<none>"},
        {entry, "pje_type", "b,s,v,w,e,r"},
        {entry, "pje_ety", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Keys(c.table, c.column), c.keys) << c.column;
    config.SetMode(modeAdd);   // the new-row screen
    EXPECT_EQ(Keys(config, "poscfg_priv"), "2,3,0");
}

}  // namespace
