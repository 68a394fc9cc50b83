// The sale on the document form against MariaDB: the pick buttons and the quick-select panel by
// poscfg_quicksel (which services and articles it offers, at which prices), the Verify control by
// the series' letter and the texts of the customer display.
#include "posdetails.h"

#include "posapp.h"
#include "pos_world.h"

#include "posdashboard.h"
#include "paytypes.h"
#include "systables.h"

#include "numfmt.h"
#include "basicapp.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "resources.h"
#include "sysconfig.h"
#include "test_cgi.h"
#include "test_text.h"

#include <memory>
#include <string>

namespace {

std::string Money(const char* amount) { return fmtnum(CDecimal(amount), 0, 0, fmtMoney | fmtThousands); }

class POSDetails : public pos_test::POSWorld {
protected:
    void SetUp() override
    {
        POSWorld::SetUp();
        Frame.SetEntType(etCustomer);
        Create(CPOSConfigFile());
        Create(CPaymentTypes());
        // The print choices of the toolbar are profile values.
        Create(CSysUserProfile());
        Create(CSysCompProfile());
        Sql("INSERT INTO sys_posconfig (poscfg_quicksel) VALUES (0)");
        // A1 (15 in stock) and SN1 (none) are offered at the point of sale, and so is the service SRV;
        // a second service is not.
        Sql("UPDATE stk_item SET kit_s_chk='1', kit_s_blk='0'");
        Sql("UPDATE stk_item SET kit_stock=0 WHERE rfi=" + Id(m_world.serialArticle));
        Sql("UPDATE srv_item SET srv_s_pos='1'");
        Sql("INSERT INTO srv_item (srv_id, srv_descr, srv_up, srv_tax, srv_s_pos) VALUES ('SRV2', 'Outro', 5, 23, '0')");
        UseSettings(0);
    }
    void TearDown() override
    {
        SetApp(&m_app);
        m_pos.reset();
        POSWorld::TearDown();
    }
    // A point-of-sale program object reading sys_posconfig with poscfg_quicksel `quickSelect`.
    void UseSettings(int quickSelect)
    {
        Sql("UPDATE sys_posconfig SET poscfg_quicksel=" + std::to_string(quickSelect));
        SetApp(&m_app);
        m_pos = std::make_unique<CPOSApp>();
        SetApp(m_pos.get());
        ReloadCompany();
    }
    // The screen over a new temporary sale of `series` (prices with tax when `withTax`), for
    // customer `customer` (0: none).
    std::unique_ptr<CPOSDetails> Screen(unsigned long series, bool withTax = false, unsigned long customer = 0)
    {
        CTempQuorinDoc sale(dmPOS, etCustomer);
        const unsigned long id = sale.CreateDocument(0, series, withTax ? 1 : 0);
        EXPECT_NE(id, 0u) << Errors();
        if (customer)
            Sql("UPDATE doc_c_dhd SET dhd_ent=" + Id(customer) + " WHERE rfi=" + Id(id));
        auto screen = std::make_unique<CPOSDetails>();
        EXPECT_TRUE(screen->SetDocTypeAndMode(series)) << Errors();
        EXPECT_TRUE(screen->Document().LoadObject(id)) << Errors();
        return screen;
    }

    std::unique_ptr<CPOSApp> m_pos;
};

TEST_F(POSDetails, TheLineFormOffersPickersOrTheQuickSelectPanel)
{
    for (const int quickSelect : {0, 1}) {
        SCOPED_TRACE(quickSelect);
        UseSettings(quickSelect);
        auto screen = Screen(m_sales);
        const std::string controls = Captured([&] { screen->HandleRowControls(); });
        EXPECT_EQ(controls.find("id=\"aArticle\"") != std::string::npos, quickSelect == 0) << controls;
        EXPECT_EQ(controls.find("id=\"aService\"") != std::string::npos, quickSelect == 0) << controls;
        EXPECT_EQ(controls.find("id=\"aItem\"") != std::string::npos, quickSelect == 1) << controls;
        const std::string after = Captured([&] { screen->EditFormFinalProcessing(); });
        EXPECT_EQ(after.find("id=\"quickselitems\"") != std::string::npos, quickSelect == 1) << after;
    }
}

TEST_F(POSDetails, ThePanelOffersWhatIsSoldAtThePointOfSale)
{
    UseSettings(1);
    // A code holding quotes, "<" and "&" is written into the button's handler as script text that
    // cannot end the string or the attribute.
    Sql("INSERT INTO srv_item (srv_id, srv_descr, srv_up, srv_tax, srv_s_pos) VALUES ('Q''\"<&', 'Aspas', 1, 23, '1')");
    auto screen = Screen(m_sales);
    const std::string panel = Captured([&] { DrawQuickSelectPanel(*screen); });
    EXPECT_NE(panel.find("on_quicksel('Q\\&#39;\\x22\\x3C&amp;')"), std::string::npos) << panel;
    EXPECT_EQ(panel.find("Q'"), std::string::npos) << panel;
    EXPECT_EQ(panel.find("\"<&"), std::string::npos) << panel;
    const struct {
        const char* code;
        bool offered;
    } cases[] = {
        {"SRV", true},    // flagged for the point of sale
        {"SRV2", false},  // not flagged
        {"A1", true},     // in stock
        {"SN1", false},   // no stock, and stock may not run out
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel.find("on_quicksel('" + std::string(c.code) + "')") != std::string::npos, c.offered)
            << c.code << panel;
    EXPECT_NE(panel.find("class=\"service\""), std::string::npos);
    EXPECT_NE(panel.find("class=\"product\""), std::string::npos);
}

TEST_F(POSDetails, PanelPricesFollowThePriceRowAndTheSalesTaxMode)
{
    UseSettings(1);
    const struct {
        const char* taxIncluded;   // kup_s_taxinc of the price row
        bool saleWithTax;
        const char* shown;
    } cases[] = {
        {"1", true, "100.00"},
        {"1", false, "81.30"},   // 100 / 1.23
        {"0", true, "123.00"},
        {"0", false, "100.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.taxIncluded) + (c.saleWithTax ? " with tax" : " without tax"));
        Sql("DELETE FROM stk_prices");
        Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up, kup_s_taxinc, kup_s_dft) VALUES (" +
            Id(m_world.article) + ", 'PVP', 'EUR', 100, '" + c.taxIncluded + "', '1')");
        auto screen = Screen(m_sales, c.saleWithTax);
        ASSERT_EQ(screen->Header().dhd_s_stt[3] == '1' || screen->Header().dhd_s_stt[3] == '2', c.saleWithTax);
        const std::string panel = Captured([&] { DrawQuickSelectPanel(*screen); });
        const size_t button = panel.find("on_quicksel('A1')");
        ASSERT_NE(button, std::string::npos) << panel;
        EXPECT_EQ(Between(panel.substr(button), "<td class=\"info\">", "</td>"), Money(c.shown)) << panel;
    }
}

TEST_F(POSDetails, VerifyOpensTheCustomerPickerOnlyForASaleThatNeedsACustomer)
{
    const unsigned long invoices = Series("FR", "Mc", "v", "Fatura-Recibo");
    const struct {
        const char* what;
        unsigned long series;
        unsigned long customer;
        bool picker;
    } cases[] = {
        {"a simplified invoice", m_sales, 0, false},
        {"an invoice without customer", invoices, 0, true},
        {"an invoice with its customer", invoices, m_world.customer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseSettings(0);   // a page has one toolbar: a new program object for each
        auto screen = Screen(c.series, false, c.customer);
        if (c.customer)
            screen->SetEntRFI(c.customer);
        const std::string bar = Captured([&] { screen->DrawCommands(static_cast<modeType>(201)); });
        EXPECT_NE(bar.find("id=\"aVerify\""), std::string::npos) << bar;
        EXPECT_EQ(bar.find("on_entity") != std::string::npos, c.picker) << bar;
    }
}

TEST_F(POSDetails, TheCustomerDisplayShowsTheLastLineThenTheTotalAndTheChange)
{
    auto screen = Screen(m_sales, false, m_world.customer);
    ResetCustomerDisplay();
    screen->EditFormFinalProcessing();
    EXPECT_EQ(std::string(GetCustomerDisplayBuffer(false)).rfind(qvString2(nullptr, "_sWelcome"), 0), 0u)
        << GetCustomerDisplayBuffer(false);

    ASSERT_TRUE(screen->Document().AddLine('P', m_world.article, nullptr, "Parafuso", CDecimal(2), CDecimal(10),
                                           CDecimal(), CDecimal(23), false))
        << Errors();
    ResetCustomerDisplay();
    screen->EditFormFinalProcessing();
    EXPECT_EQ(std::string(GetCustomerDisplayBuffer(false)).rfind("Parafuso", 0), 0u) << GetCustomerDisplayBuffer(false);

    screen->Document().HeadTable().Set("dhd_tot", CDecimal("24.6"));
    Request("aVerify=1");
    ResetCustomerDisplay();
    screen->EditFormFinalProcessing();
    const std::string total = GetCustomerDisplayBuffer(false);
    EXPECT_EQ(total.rfind(qvString2(nullptr, "_sTotal"), 0), 0u) << total;
    EXPECT_EQ(total.find(qvString2(nullptr, "_sChange")), std::string::npos) << total;

    Request("");
    screen->Document().HeadTable().Set("dhd_change", CDecimal("5.4"));
    ResetCustomerDisplay();
    screen->EditFormFinalProcessing();
    const std::string change = GetCustomerDisplayBuffer(false);
    EXPECT_EQ(change.rfind(qvString2(nullptr, "_sTotal"), 0), 0u) << change;
    EXPECT_NE(change.find(qvString2(nullptr, "_sChange")), std::string::npos) << change;
}

}  // namespace
