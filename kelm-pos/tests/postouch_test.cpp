// The touch-screen sale through the real kelm-pos.cgi: what each stage lets an asynchronous request
// do, a whole sale by requests (one final document carrying the payment, one journal entry, no
// sale left in progress, however often Finish is sent), the item buttons and the input the page
// refuses.

#include "pos_sale_world.h"

#include "test_text.h"

#include "paytypes.h"

#include <regex>
#include <string>
#include <vector>

namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class POSTouch : public POSSaleTest {
protected:
    BrowserAnswer Scan(const std::string& code) { return Async("#", "", {{"kit_bc1", code}, {"dit_qty", ""}, {"dit_up", "0"}}); }
    std::string Lines() { return Rows("SELECT COUNT(*) FROM doc_c_dit"); }
    std::string Stage() { return SessionValue("editstage"); }
};

TEST_F(POSTouch, TheStageDecidesWhatARequestMayDo)
{
    const BrowserAnswer page = StartSale();
    EXPECT_TRUE(Has(page, "id=\"pontovenda\"")) << page.body;
    EXPECT_EQ(Stage(), "300");
    ASSERT_NE(SessionValue("tmpdoc"), "0");

    const BrowserAnswer scanned = Scan("AG1");
    EXPECT_TRUE(Has(scanned, "UpdateFrame('items_view','items');")) << scanned.body;
    EXPECT_EQ(Lines(), "1");

    EXPECT_TRUE(Has(Async("payment", ""), "pay_ctrl_1"));
    EXPECT_EQ(Stage(), "310");
    EXPECT_EQ(Scan("SU1").body, "") << "a scan while paying";
    EXPECT_EQ(Lines(), "1");

    EXPECT_TRUE(Has(Async("payment", "cancel"), "ShowItems(1);"));
    EXPECT_EQ(Stage(), "300");
    EXPECT_EQ(Async("payment_cfm", "20.00").body, "") << "an amount while selling";

    const BrowserAnswer unknown = Async("x", "");
    EXPECT_EQ(unknown.body.substr(0, 1), "#") << unknown.body;
    EXPECT_TRUE(Has(unknown, "x not in list")) << unknown.body;
    EXPECT_EQ(Async("", "").body, "");

    const BrowserAnswer print = m_pos.Get("chstage=320&pos_print=77");
    EXPECT_TRUE(Has(print, "DocPrint(")) << print.body;
    EXPECT_TRUE(Has(print, "doc_prt=77"));
    EXPECT_EQ(Stage(), "300");

    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_dashboard"), "1") << "the sale in progress";
    const std::string sale = SessionValue("tmpdoc");
    const BrowserAnswer cancelled = m_pos.Post({{"aCancel", "1"}});
    EXPECT_TRUE(Home(cancelled)) << cancelled.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE rfi=" + sale), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_dashboard"), "0");
    EXPECT_EQ(SessionValue("tmpdoc"), "0");
}

TEST_F(POSTouch, ASaleByRequestsIsRecordedOnce)
{
    StartSale();
    EXPECT_TRUE(Has(Async("init", ""), "select_family(null," + std::to_string(m_family) + ",'Bebidas');"));
    EXPECT_TRUE(Has(Async("family", std::to_string(m_family)), "select_article(this," + std::to_string(m_water)));
    Scan("AG1");
    Scan("SU1");
    const BrowserAnswer form = Async("payment", "NU");
    EXPECT_TRUE(Has(form, "controls_up2")) << form.body;
    const BrowserAnswer paid = Async("payment_cfm", "20.00");
    EXPECT_TRUE(Has(paid, "CommitTransaction()")) << paid.body;

    const BrowserAnswer finished = Async("docPrint1", "");
    const std::string document = Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_s_tmp='0'");
    ASSERT_NE(document, "") << finished.body;
    EXPECT_TRUE(Has(finished, "doc_prt=" + document)) << finished.body;
    EXPECT_EQ(Rows("SELECT dhd_pay_type, dhd_tendered FROM doc_c_dhd WHERE rfi=" + document), "NU|20.00000");
    const std::string total = Rows("SELECT dhd_tot FROM doc_c_dhd WHERE rfi=" + document);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_jentry WHERE pje_type='s'"), "1");
    EXPECT_EQ(Rows("SELECT pj_sales FROM pos_journal"), total);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_dashboard"), "0");

    Async("docPrint1", "");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0'"), "1") << "Finish sent again";
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_jentry WHERE pje_type='s'"), "1");
    EXPECT_EQ(Rows("SELECT pj_sales FROM pos_journal"), total);
}

// Payment types stored as the administration's creation road stores them (all-digit codes kept
// right-aligned by the column): each one the page offers takes the payment, and the sale is paid.
TEST_F(POSTouch, PaymentTypesWithAllDigitCodesPayTheSale)
{
    CPaymentTypes types;
    for (const char* id : {"1", "999"}) {
        std::string stored;
        ASSERT_TRUE(types.ColumnForm("pay_id", id, stored));
        ASSERT_EQ(stored.size(), 8u) << stored;
        Sql("INSERT INTO doc_pay_types (pay_id, pay_title, pay_type, pay_s_drawer, pay_s_dft) VALUES ('" + stored +
            "', 'Tipo " + id + "', 'M', '1', '0')");
    }
    StartSale();
    Scan("AG1");
    const BrowserAnswer offered = Async("payment", "");
    std::vector<std::string> keys;   // what the page's buttons hand PaymentForm
    const std::regex button("PaymentForm\\('([^']*)'\\)");
    for (std::sregex_iterator at(offered.body.begin(), offered.body.end(), button), end; at != end; ++at)
        keys.push_back((*at)[1]);
    ASSERT_EQ(keys.size(), 3u) << offered.body;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const BrowserAnswer form = Async("payment", key);
        EXPECT_TRUE(Has(form, "controls_up2")) << form.body;
        EXPECT_EQ(Rows("SELECT TRIM(dhd_pay_type) FROM doc_c_dhd"), Trimmed(key));
    }
    EXPECT_EQ(Trimmed(keys.back()), "999");
    EXPECT_TRUE(Has(Async("payment_cfm", "20.00"), "CommitTransaction()"));
    Async("docPrint1", "");
    EXPECT_EQ(Rows("SELECT TRIM(dhd_pay_type) FROM doc_c_dhd WHERE dhd_s_tmp='0'"), "999");
}

TEST_F(POSTouch, BadInputIsRefusedAndChangesNothing)
{
    StartSale();
    Scan("AG1");
    Async("payment", "NU");
    struct {
        const char* type;
        const char* arg;
        bool message;   // the answer is a message ("#")
    } cases[] = {
        {"payment_cfm", "abc", true}, {"payment_cfm", "-5", true}, {"payment", "'; DROP", true},
        {"recover", "x", false},      {"recover", "-0", false},    {"recover", "1e9", false},
        {"family", "x", false},       {"family", "-0", false},     {"customer", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.arg);
        const BrowserAnswer answer = Async(c.type, c.arg);
        EXPECT_EQ(answer.body.substr(0, 1) == "#", c.message) << answer.body;
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0'"), "0");
    }
    EXPECT_EQ(Rows("SELECT dhd_pay_type FROM doc_c_dhd"), "NU") << "the refused ones kept the payment type";
    EXPECT_EQ(Lines(), "1");
    // A stage the page does not know leaves the stage as it was.
    for (const char* stage : {"7", "-300"}) {
        SCOPED_TRACE(stage);
        m_pos.Get(std::string("chstage=") + stage);
        EXPECT_EQ(Stage(), "300");
        EXPECT_EQ(Lines(), "1");
    }
}

TEST_F(POSTouch, ItemButtonsFollowTheSettings)
{
    const unsigned long tools = Family("FER", "Ferramentas");
    Article("SN1", "Berbequim", tools, "50.00", "kit_s_sn='1'");
    Article("BL1", "Martelo", tools, "10.00", "kit_s_blk='1'");
    Article("NP1", "Copo", m_family, "0", "kit_s_chk='0'");
    Article("BL2", "Gelo", m_family, "1.00", "kit_s_blk='1'");
    Sql("INSERT INTO srv_item (srv_id, srv_descr, srv_up, srv_tax, srv_s_taxinc, srv_s_pos) VALUES "
        "('S1', 'Entrega', 12.30, 23, '1', '1'), ('S2', 'Montagem', 10.00, 23, '0', '0')");
    StartSale();
    struct {
        const char* what;
        const char* settings;   // sys_posconfig columns
        const char* type;       // "init" (families) or "family"
        unsigned long family;
        std::string present, absent;
    } cases[] = {
        {"serial-numbered or blocked articles only", "poscfg_s_chk='0', poscfg_s_up='0'", "init", 0,
         "fam_" + std::to_string(m_family), "fam_" + std::to_string(tools)},
        {"every sellable article", "poscfg_s_chk='0', poscfg_s_up='0'", "family", m_family, ">Copo<", ">Gelo<"},
        {"listed articles only", "poscfg_s_chk='1', poscfg_s_up='0'", "family", m_family, ">Agua<", ">Copo<"},
        {"priced articles only", "poscfg_s_chk='0', poscfg_s_up='1'", "family", m_family, ">Sumo<", ">Copo<"},
        {"a listed service without tax", "poscfg_s_chk='1', poscfg_s_up='0'", "family", 0, "10.00", ">Montagem<"},
        {"services", "poscfg_s_chk='0', poscfg_s_up='0'", "family", 0, ">Montagem<", "12.30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sql(std::string("UPDATE sys_posconfig SET ") + c.settings + ", poscfg_vat='0'");
        const BrowserAnswer answer = Async(c.type, std::to_string(c.family));
        EXPECT_TRUE(Has(answer, c.present)) << answer.body;
        EXPECT_FALSE(Has(answer, c.absent)) << answer.body;
    }
}

}  // namespace
