// The contracts page as real requests of the contracts_page program: the list by status choice,
// search text and order; a new contract; and the top menu of the run codes.
#include "contracts_world.h"

#include <string>
#include <vector>

namespace {

using contracts_test::ContractsTest;

class ContractsList : public ContractsTest {
protected:
    void SetUp() override
    {
        ContractsTest::SetUp();
        const unsigned long c1 = m_world.customer;
        const unsigned long shared = m_care.insuredService;
        Contract("KA1", c1, "2024-03-15", "1M", "ctf_title='Limpeza escritorio', ctf_srv=" + Id(m_world.service));
        Contract("KA2", m_care.insured, "2024-02-01", "1M", "ctf_srv=" + Id(shared));
        Contract("KA3", m_care.coPayer, "2024-02-01", "1M", "ctf_up=77");
        Contract("KA4", c1, "2023-01-01", "1M", "ctf_s_stt='1', ctf_to='2023-12-31', ctf_obs='<b>fechado</b>'");
        Contract("KA5", c1, "2023-01-01", "1M", "ctf_s_stt='2', ctf_day=28");
        Contract("KA6", c1, "2022-06-01", "1M", "ctf_title='Jardim <i>&amp;</i>'");
    }

    // The contracts the list shows, in the order shown.
    static std::string Listed(const BrowserAnswer& page)
    {
        std::string codes;
        for (size_t at = page.body.find("<td align=\"left\">KA"); at != std::string::npos;
             at = page.body.find("<td align=\"left\">KA", at + 1))
            codes += (codes.empty() ? "" : " ") + page.body.substr(at + 17, 3);
        return codes;
    }
    BrowserAnswer Search(CgiBrowser& browser, const std::string& status, const std::string& text,
                         const std::string& order = "ctf_id")
    {
        return browser.Post({{"lStatus", status}, {"lSearch_for", text}, {"lOrder_By", order}, {"aSearch", "x"}});
    }
};

TEST_F(ContractsList, EachStatusChoiceListsItsContracts)
{
    CgiBrowser browser = Browser();
    struct {
        const char* status;
        const char* listed;
    } cases[] = {
        {"1", "KA1 KA6"},         // open, customer no co-payer, service without a first co-payer
        {"6", "KA2"},             // open, the service has a first co-payer
        {"5", "KA3"},             // open, the customer is a co-payer
        {"2", "KA4"},             // closed
        {"3", "KA5"},             // suspended
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const BrowserAnswer page = Search(browser, c.status, "KA");
        EXPECT_EQ(Listed(page), c.listed);
        EXPECT_EQ(ErrorBox(page), "");
    }
    // Every contract with a search text; without one at most five.
    EXPECT_EQ(Listed(Search(browser, "9", "KA")), "KA1 KA2 KA3 KA4 KA5 KA6");
    EXPECT_EQ(Listed(Search(browser, "9", "")), "KA1 KA2 KA3 KA4 KA5");
    // The choice stays in the session.
    EXPECT_EQ(Listed(browser.Get("home=1")), "KA1 KA2 KA3 KA4 KA5");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractsList, ASearchFindsByTextDateAmountBillingDayAndCustomer)
{
    CgiBrowser browser = Browser();
    struct {
        const char* text;
        const char* listed;
    } cases[] = {
        {"escritorio", "KA1"},        // the title
        {"fechado", "KA4"},           // the notes
        {"15-03-2024", "KA1"},        // the begin date
        {"31-12-2023", "KA4"},        // the end date
        {"77", "KA3"},                // the amount
        {"28", "KA5"},                // the billing day
        {"Ana Cos", "KA2"},           // the customer's name
        {"*critor*", "KA1"},          // "*" as the wildcard
        {"x' OR '1'='1", ""},         // quotes are only text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const BrowserAnswer page = Search(browser, "9", c.text);
        EXPECT_EQ(Listed(page), c.listed);
        EXPECT_EQ(ErrorBox(page), "");
    }
    // The search box shows the text as text.
    const BrowserAnswer page = Search(browser, "9", "\"><b>x</b>");
    EXPECT_NE(page.body.find("value=\"&#34;&gt;&lt;b&gt;x&lt;/b&gt;\""), std::string::npos)
        << Between(page.body, "id=\"lSearch_for\"", "/>");
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractsList, TheOrderIsOneOfThoseOfferedAndCellsAreText)
{
    CgiBrowser browser = Browser();
    EXPECT_EQ(Listed(Search(browser, "9", "KA", "ctf_title")), "KA2 KA3 KA4 KA5 KA6 KA1");
    EXPECT_EQ(Listed(Search(browser, "9", "KA", "ctf_fm DESC")), "KA1 KA2 KA3 KA4 KA5 KA6");
    const BrowserAnswer page = Search(browser, "9", "KA", "ctf_id; DROP TABLE contract_file");
    EXPECT_EQ(Listed(page), "KA1 KA2 KA3 KA4 KA5 KA6");
    EXPECT_EQ(ErrorBox(page), "");
    EXPECT_EQ(One("SELECT COUNT(*) FROM contract_file"), "6");
    // Titles, notes and info are written as text; a co-payer customer in bold.
    EXPECT_NE(page.body.find("Jardim &lt;i&gt;&amp;amp;&lt;/i&gt;"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;b&gt;fechado&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(page.body.find("<b>Seguradora Vida</b>"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractsList, TheListShowsAContractsLastInvoicesAndItsAmountWithServices)
{
    const unsigned long contract = Contract("KA7", m_world.customer, "2024-01-01", "1M",
                                            "ctf_up=10, ctf_srv=" + Id(m_world.service));
    Sql("UPDATE srv_item SET srv_s_taxinc='1', srv_up=24.6 WHERE rfi=" + Id(m_world.service));
    const std::string today = CMyDateTime().GetY4MD();
    for (const char* status : {"000002", "n00002", "200002", "100002"})
        Sql("INSERT INTO doc_c_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_tot, dhd_s_stt, "
            "dhd_s_tmp, dhd_f_1, dhd_freq) VALUES ('Ic', 'I', 'c', 'FT', '1', '" + today + "', 61.5, '" + status +
            "', '0', '0', '" + Id(contract) + "')");
    CgiBrowser browser = Browser();
    const BrowserAnswer page = browser.Post({{"lStatus", "9"}, {"lSearch_for", "KA7"}, {"aSearch", "x"}});
    // 10 and the service's 24.60 without its 23 %.
    EXPECT_NE(page.body.find(">30,00</td>"), std::string::npos);
    // Three invoices at most, each with its status mark.
    EXPECT_EQ(::Count(page.body, "<div class=\"sm\">"), 3u);
    EXPECT_NE(page.body.find("61,50 Pe</div>"), std::string::npos);
    EXPECT_NE(page.body.find("61,50 Vo</div>"), std::string::npos);
    EXPECT_NE(page.body.find("61,50 Pa</div>"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractsList, ANewContractTakesTheNextCodeAndAnEndBeforeTheBeginIsRefused)
{
    CgiBrowser browser = Browser();
    browser.Get("ctf:mode=201");
    const FormFields contract = {{"ctf_title", "Novo"},      {"ctf_ent", Id(m_world.customer)}, {"ctf_s_stt", "0"},
                                 {"ctf_fm", "01-05-2024"},   {"ctf_to", "30-04-2024"},          {"ctf_freq", "1M"},
                                 {"aSave.x", "1"}};
    const BrowserAnswer refused = browser.Post(contract);
    EXPECT_NE(ErrorBox(refused).find("Period"), std::string::npos) << ErrorBox(refused);
    EXPECT_EQ(One("SELECT COUNT(*) FROM contract_file"), "6");

    FormFields fixed = contract;
    fixed[4].second = "31-05-2024";
    browser.Get("ctf:mode=201");
    browser.Post(fixed);
    const std::string code = One("SELECT TRIM(ctf_id) FROM contract_file WHERE ctf_title='Novo'");
    EXPECT_EQ(code, "2");
    EXPECT_EQ(One("SELECT TRIM(ety_last) FROM ent_types WHERE ety_ent='o'"), code);
    EXPECT_EQ(browser.Faults(), "");
}

TEST_F(ContractsList, TheTopMenuMarksTheCurrentRunCode)
{
    CgiBrowser browser = Browser();
    const BrowserAnswer outstanding = browser.Get("run_ctf=241&home=1");
    EXPECT_NE(outstanding.body.find("class=\"TopMnu current menu-item\" id=\"sOutstanding\""), std::string::npos);
    EXPECT_NE(outstanding.body.find("class=\"TopMnu menu-item\" id=\"sContracts\""), std::string::npos);
    // From the home page without a code: the contracts list, which the session then keeps.
    const BrowserAnswer home = browser.Get("home=1");
    EXPECT_NE(home.body.find("class=\"TopMnu current menu-item\" id=\"sContracts\""), std::string::npos);
    EXPECT_NE(home.body.find("class=\"TopMnu menu-item\" id=\"sOutstanding\""), std::string::npos);
    // The interruptions of a customer through their own screen.
    Sql("INSERT INTO contract_int (cti_ent, cti_fm, cti_to, cti_reason) VALUES (" + Id(m_world.customer) +
        ", '2024-05-10', '2024-05-20', 'Ferias')");
    EXPECT_NE(browser.Get("run_ctf=3").body.find("Ferias"), std::string::npos);
    EXPECT_EQ(browser.Faults(), "");
}

}  // namespace
