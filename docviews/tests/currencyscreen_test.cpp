// The currencies page through real requests of the test program: codes and rates as the record
// form saves them (and refuses them), the rates of the base currency, the list's rates, and the
// choice of another base currency, all of it or none of it.

#include "shell_pages_fixture.h"

#include <cctype>
#include <string>

namespace {

// The text control of the rate in the record form.
constexpr const char* kRateInput = "type=\"text\"class=\"InpEdNum\"id=\"lkp_rate\"";

// The world of "seed=1": EUR the base currency (rate 1), USD (1.1 from 2024-01-01), GBP (no rate).
class CurrenciesPage : public ShellPagesTest {
protected:
    void SetUp() override
    {
        ShellPagesTest::SetUp();
        ASSERT_NE(m_browser.Get("seed=1").body.find("id=\"curbuttons\""), std::string::npos);
        ASSERT_EQ(m_browser.Faults(), "");
    }
    void TearDown() override { EXPECT_EQ(m_browser.Faults(), ""); }

    std::string Id(const char* code) { return Rows(std::string("SELECT rfi FROM sys_currencies WHERE cur_id='") + code + "'"); }
    // The record of a currency in a mode: 120 the record, 202 its change.
    BrowserAnswer Record(const char* code, int mode)
    {
        return m_browser.Get("cur:rfi=" + Id(code) + "&cur:mode=" + std::to_string(mode));
    }
    BrowserAnswer Save(const FormFields& fields)
    {
        FormFields all = fields;
        all.push_back({"aSave.x", "1"});
        return m_browser.Post(all);
    }
    std::string RatesOf(const char* code)
    {
        return Rows(std::string("SELECT IFNULL(exg_from, '-'), exg_rate FROM sys_cur_exchange WHERE exg_cur='") + code +
                    "' ORDER BY exg_from");
    }
    std::string BaseState()
    {
        return Rows("SELECT GROUP_CONCAT(cur_id ORDER BY cur_id) FROM sys_currencies WHERE cur_dft=1") + " " +
               Rows("SELECT cmp_cur FROM sys_company");
    }

    CgiBrowser m_browser = Browser();
};

TEST_F(CurrenciesPage, NewCurrenciesAsTheFormGivesThem)
{
    struct {
        const char* code;
        const char* rate;
        const char* from;
        const char* stored;   // code and rates, or "" when refused
        const char* message;  // of a refusal
    } cases[] = {
        {"chf", "0,95", "01-03-2024", "CHF 2024-03-01|0.950000", ""},
        {"Jpy", "150", "", "JPY -|150.000000", ""},
        {"abcd", "1", "", "", "Invalid Currency Code"},
        {"x1z", "1", "", "", "Invalid Currency Code"},
        {"NOK", "0", "", "", "Conversion Rate"},
        {"SEK", "-2", "", "", "Conversion Rate"},
        {"DKK", "", "", "", "Conversion Rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        m_browser.Get("cur:mode=201");
        BrowserAnswer saved = Save({{"cur_id", c.code},
                                    {"cur_name", "Test currency"},
                                    {"cur_cents", "cents"},
                                    {"lkp_rate", c.rate},
                                    {"lkp_from", c.from}});
        std::string upper = c.code;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        std::string stored = Rows("SELECT cur_id FROM sys_currencies WHERE cur_id='" + upper + "'");
        if (!stored.empty())
            stored += " " + RatesOf(upper.c_str());
        EXPECT_EQ(stored, c.stored);
        if (*c.message) {
            EXPECT_NE(saved.all.find(c.message), std::string::npos) << saved.all;
        }
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_currencies WHERE cur_id NOT IN ('EUR', 'USD', 'GBP')"), "2");
}

TEST_F(CurrenciesPage, TheBaseCurrencyKeepsTheOneRateOne)
{
    Sql("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', '2024-02-01', 1.3)");
    BrowserAnswer form = Record("EUR", 202);
    // The base currency's rate is shown, not offered for editing.
    EXPECT_EQ(form.body.find(kRateInput), std::string::npos);
    EXPECT_NE(form.body.find("type=\"text\"class=\"InpEd\"id=\"cur_name\""), std::string::npos);
    // A rate posted all the same, then none: the base currency keeps the one rate 1.
    Save({{"cur_name", "Euro"}, {"cur_cents", "cents"}, {"lkp_rate", "5"}});
    EXPECT_EQ(RatesOf("EUR"), "-|1.000000");
    Record("EUR", 202);
    Save({{"cur_name", "Euro"}, {"cur_cents", "cents"}, {"lkp_rate", ""}});
    EXPECT_EQ(RatesOf("EUR"), "-|1.000000");
    EXPECT_EQ(Rows("SELECT cur_name, cur_dft FROM sys_currencies WHERE cur_id='EUR'"), "Euro|1");
}

TEST_F(CurrenciesPage, TheSameDateReplacesARateAnotherDateAddsOne)
{
    EXPECT_NE(Record("USD", 202).body.find(kRateInput), std::string::npos);
    Save({{"cur_name", "Dollar"}, {"cur_cents", "cents"}, {"lkp_rate", "1,2"}, {"lkp_from", "01-01-2024"}});
    EXPECT_EQ(RatesOf("USD"), "2024-01-01|1.200000");
    Record("USD", 202);
    BrowserAnswer saved =
        Save({{"cur_name", "Dollar"}, {"cur_cents", "cents"}, {"lkp_rate", "1,3"}, {"lkp_from", "01-03-2024"}});
    EXPECT_EQ(RatesOf("USD"), "2024-01-01|1.200000;2024-03-01|1.300000");
    // The list of the same page already shows the rate saved in the record pane.
    EXPECT_NE(saved.body.find("1,300000"), std::string::npos);
}

TEST_F(CurrenciesPage, ARateThatCannotBeStoredKeepsTheOldOne)
{
    Sql("CREATE TRIGGER refuse_rate_insert BEFORE INSERT ON sys_cur_exchange FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'");
    Record("USD", 202);
    Save({{"cur_name", "US Dollar"}, {"cur_cents", "cents"}, {"lkp_rate", "2"}, {"lkp_from", "01-01-2024"}});
    EXPECT_EQ(RatesOf("USD"), "2024-01-01|1.100000");
    EXPECT_EQ(Rows("SELECT cur_name FROM sys_currencies WHERE cur_id='USD'"), "US Dollar");
}

TEST_F(CurrenciesPage, TheListShowsTheRatesOfToday)
{
    BrowserAnswer page = Record("GBP", 120);
    const std::string list = page.body.substr(page.body.find("<td class=\"list\""));
    const std::string gbp = Between(list, ">GBP<", "</tr>");
    EXPECT_NE(gbp.find("<p class=\"warn\">n.d.</p>"), std::string::npos) << list;
    EXPECT_NE(Between(list, ">USD<", "</tr>").find("1,100000"), std::string::npos) << list;
    EXPECT_NE(list.find("<B>EUR</B>"), std::string::npos) << list;
    EXPECT_EQ(list.find("<B>USD</B>"), std::string::npos) << list;
    // The record of a currency without rates has no rate.
    const std::string record = page.body.substr(0, page.body.find("<td class=\"list\""));
    const std::string rate = Between(Between(record, "Exchange Rate</td>", "</tr>"), "align=\"left\">", "</td>");
    EXPECT_TRUE(rate.empty() || rate == "&nbsp;") << rate;
    EXPECT_NE(page.body.find("The Base Currency hasn&#39;t been used yet"), std::string::npos);
}

TEST_F(CurrenciesPage, SetAsBaseMovesMarksCompanyAndRatesTogether)
{
    const std::string before = BaseState() + " " + RatesOf("USD");
    ASSERT_EQ(before, "EUR EUR 2024-01-01|1.100000");
    struct {
        const char* code;
        const char* message;
    } refused[] = {
        {"usd", "Invalid Currency Code"},   // the form of a code
        {"XYZ", "Invalid Currency Code"},   // no such currency
        {"US'D", "Invalid Currency Code"},
        {"", ""},                            // nothing asked
    };
    for (const auto& c : refused) {
        BrowserAnswer answer = m_browser.PostLink(std::string("set_base_cur=1&cur_id=") + UrlEncode(c.code));
        EXPECT_EQ(BaseState() + " " + RatesOf("USD"), before) << c.code;
        if (*c.message) {
            EXPECT_NE(answer.all.find(c.message), std::string::npos) << c.code;
        }
    }

    // The link posts: by GET, or with another session's number, it changes nothing.
    BrowserAnswer record = Record("USD", 120);
    EXPECT_NE(record.body.find("return qvPostLink("), std::string::npos) << record.body;
    EXPECT_NE(record.body.find("set_base_cur=1&amp;cur_id=USD"), std::string::npos) << record.body;
    BrowserAnswer linked = m_browser.Get("set_base_cur=1&cur_id=USD");
    EXPECT_EQ(BaseState() + " " + RatesOf("USD"), before);
    EXPECT_NE(linked.all.find("Invalid request"), std::string::npos);
    CgiBrowser other = Browser();
    other.Get("cur:rfi=" + Id("USD") + "&cur:mode=120");
    Record("USD", 120);
    m_browser.UseActionNumber(other.ActionNumber());
    m_browser.PostLink("set_base_cur=1&cur_id=USD");
    EXPECT_EQ(BaseState() + " " + RatesOf("USD"), before);

    Record("USD", 120);
    m_browser.PostLink("set_base_cur=1&cur_id=USD");
    EXPECT_EQ(BaseState() + " " + RatesOf("USD"), "USD USD -|1.000000");
    EXPECT_EQ(RatesOf("EUR"), "-|1.000000");
}

TEST_F(CurrenciesPage, AFailedStepLeavesEverythingAsItWas)
{
    // The fourth step, the delete of the new base currency's rates, fails.
    Sql("CREATE TRIGGER refuse_rate_delete BEFORE DELETE ON sys_cur_exchange FOR EACH ROW "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'");
    BrowserAnswer answer = m_browser.PostLink("set_base_cur=1&cur_id=USD");
    EXPECT_EQ(BaseState() + " " + RatesOf("USD"), "EUR EUR 2024-01-01|1.100000");
    EXPECT_NE(answer.all.find("Set as Base Currency: USD"), std::string::npos);
}

TEST_F(CurrenciesPage, TheDeleteButtonOfTheRecordDeletesOnce)
{
    const std::string id = Id("USD");
    Record("USD", 120);
    BrowserAnswer answer = m_browser.Post({{"aDelete.x", "1"}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_currencies WHERE cur_id='USD'") + " " +
                  Rows("SELECT COUNT(*) FROM sys_cur_exchange WHERE exg_cur='USD'"),
              "0 0");
    // The record pane shows no record any more, the list no USD.
    const std::string record = Between(answer.body, "<td class=\"edit\"", "<td class=\"list\"");
    EXPECT_EQ(record.find("Dollar"), std::string::npos) << record;
    EXPECT_EQ(Between(answer.body, "<td class=\"list\"", "</table>").find("USD"), std::string::npos);

    // The same post again (its page's action number is spent), and a crafted one without a form.
    Sql("INSERT INTO sys_currencies (rfi, cur_id, cur_name, cur_cents) VALUES (" + id + ", 'USD', 'Dollar', 'cents')");
    m_browser.Repost();
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_currencies WHERE cur_id='USD'"), "1");
    Record("USD", 120);
    m_browser.Get("aDelete.x=1");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM sys_currencies WHERE cur_id='USD'"), "1");
}

TEST_F(CurrenciesPage, OnceTheBaseCurrencyIsUsedItStays)
{
    Sql("CREATE TABLE ent_c_ent (rfi INT AUTO_INCREMENT PRIMARY KEY, ent_cur CHAR(5))");
    Sql("INSERT INTO ent_c_ent (ent_cur) VALUES ('EUR')");
    BrowserAnswer record = Record("USD", 120);
    EXPECT_EQ(record.body.find("set_base_cur"), std::string::npos);
    EXPECT_EQ(record.body.find("The Base Currency hasn"), std::string::npos);
    m_browser.PostLink("set_base_cur=1&cur_id=USD");
    EXPECT_EQ(BaseState(), "EUR EUR");
}

}  // namespace
