// The search board through the real kelm-app.cgi: the kinds it searches and the hits it shows, the
// "more" link, texts that must reach SQL only as values, the preferences and the figures.

#include "board_fixture.h"

#include "test_cgi.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SearchBoard : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_user.Get("app=/1002");
    }
    BrowserAnswer Search(const std::string& text, const std::string& showmore = "")
    {
        FormFields fields = {{"gsrch0", text}, {"gsrch1", "1"}, {"aSearch", "Search"}};
        if (!showmore.empty())
            fields.push_back({"showmore", showmore});
        return m_user.Post(fields);
    }
    static size_t Hits(const BrowserAnswer& page) { return Count(page.body, "<div class=\"res1\">"); }
    static bool NoMatches(const BrowserAnswer& page) { return Has(page, "No matches found"); }
    void Customer(const std::string& code, const std::string& name)
    {
        Sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_cur) VALUES ('" + code + "', '" + name + "', 'EUR')");
    }
};

TEST_F(SearchBoard, EachKindIsFoundByItsOwnRules)
{
    Sql("INSERT INTO ent_leads (rfi, lea_prod, lea_cnt_name) VALUES (42, 'Caldeira', 'Rita')");
    // Document numbers as the numbering stores them: right-aligned in the column's 15 characters.
    Sql("INSERT INTO doc_c_dhd (dhd_dty, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, dhd_ent, dhd_s_tmp, dhd_tot) "
        "VALUES ('I', 'Ic', '000000', 'AB', LPAD('12', 15, ' '), 1, '0', 75)");
    Sql("INSERT INTO doc_s_dhd (dhd_dty, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, dhd_ent, dhd_s_tmp, dhd_tot) "
        "VALUES ('I', 'Is', '000000', 'AB', LPAD('12', 15, ' '), 1, '0', 80)");
    Sql("INSERT INTO contract_file (ctf_id, ctf_title, ctf_ent, ctf_fm, ctf_freq, ctf_up) VALUES ('K9', "
        "'Manutencao anual', 1, DATE_FORMAT(CURDATE(), '%Y-%m-01'), '1Y', 10)");
    Sql("INSERT INTO project_file (prj_id, prj_title) VALUES ('P1', 'Obra da Ponte')");
    Sql("INSERT INTO ent_c_act (act_descr, act_type, act_ent) VALUES ('Ligar ao Joaquim', 'CALL', 1)");
    // The period field shows the first day of the month in the company's date format.
    const BrowserAnswer board = m_user.Get("app=/1002");
    std::smatch field;
    ASSERT_TRUE(std::regex_search(board.body, field, std::regex("name=\"dt1\"[^>]*value=\"([^\"]+)\""))) << board.body;
    const std::string firstOfMonth = field[1];

    struct Case {
        std::string text;
        const char* shows;   // "" when nothing may be found
        size_t hits;
    };
    const Case cases[] = {
        {"42", "42 - Caldeira", 1},
        {"42 7", "", 0},
        {"AB 12", "AB - 12", 2},
        {"ABCDE 12", "", 0},
        {"AB", "", 0},
        {firstOfMonth, "Manutencao anual", 1},
        {"Ponte", "Obra da Ponte", 1},
        {"Joaquim", "Ligar ao Joaquim", 1},
        {"Parafuso", "A1 - Parafuso", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BrowserAnswer page = Search(c.text);
        EXPECT_EQ(Hits(page), c.hits) << page.body;
        if (*c.shows) {
            EXPECT_TRUE(Has(page, c.shows)) << page.body;
        }
        EXPECT_EQ(NoMatches(page), c.hits == 0);
    }
}

TEST_F(SearchBoard, FiveHitsOfAKindAndAMoreLinkUnlessAllAreAskedFor)
{
    for (int n = 1; n <= 6; ++n)
        Customer("ACM" + std::to_string(n), "Acme " + std::to_string(n));
    const BrowserAnswer five = Search("Acme");
    EXPECT_EQ(Hits(five), 5u) << five.body;
    EXPECT_TRUE(Has(five, "class=\"show1\"")) << five.body;
    EXPECT_TRUE(Has(five, "onShowMore(this, 'entc')")) << five.body;
    const BrowserAnswer all = Search("Acme", "entc");
    EXPECT_EQ(Hits(all), 6u) << all.body;
    EXPECT_FALSE(Has(all, "class=\"show1\""));
}

// Each serial number shows its article, read with the numbers rather than a statement a number:
// all the numbers a search shows cost the statements of a few, and a number without an article
// shows none.
TEST_F(SearchBoard, SerialNumbersShowTheirArticlesReadWithThem)
{
    // Articles as their creation stores them (all-digit codes, right-aligned), a number of each.
    const auto seed = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO stk_item (rfi, kit_type, kit_id, kit_descr, kit_descr2) SELECT 500 + seq, 'R', "
            "LPAD(500 + seq, 15, ' '), CONCAT('Torno ', seq), 'T'" + range);
        Sql("INSERT INTO stk_sn (ksn_id, ksn_kit) SELECT CONCAT('SN-', LPAD(seq, 3, '0')), 500 + seq" + range);
    };
    Sql("INSERT INTO stk_sn (ksn_id, ksn_kit) VALUES ('SN-000', 0)");
    m_user.Get("app=/1002&diag=1");
    const auto cost = [&](int numbers) {
        Search("SN-", "ksn");
        BrowserAnswer page;
        const int count = TracedStatements(m_tree, [&] { page = Search("SN-", "ksn"); });
        EXPECT_EQ(Hits(page), static_cast<size_t>(numbers) + 1) << page.body;
        const std::string last = std::to_string(500 + numbers);
        EXPECT_TRUE(Has(page, std::string(15 - last.size(), ' ') + last + " - Torno " + std::to_string(numbers) + " T"))
            << page.body;
        EXPECT_EQ(Count(page.body, "<span class=\"seaDet\"></span>"), 1u) << page.body;
        return count;
    };
    seed(1, 3);
    const int few = cost(3);
    seed(4, 9);
    EXPECT_EQ(cost(9), few);
}

TEST_F(SearchBoard, TextsReachTheDatabaseOnlyAsValuesAndHitsOnlyAsText)
{
    Customer("Q1", "O\\'Brien \\\\ 100%");
    Customer("X1", "<img src=x onerror=1>");
    struct Case {
        const char* text;
        const char* shows;   // "" when nothing is expected
    };
    const Case cases[] = {
        {"O'Brien \\ 100%", "O'Brien \\ 100%"},
        {"'", "O'Brien"},
        {"\\", "O'Brien"},
        {"%_", ""},
        {"*", ""},
        {"AB 12' OR 1=1", ""},
        {"onerror", "&lt;img src=x onerror=1&gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BrowserAnswer page = Search(c.text);
        if (*c.shows) {
            EXPECT_TRUE(Has(page, c.shows)) << page.body;
        }
        EXPECT_FALSE(Has(page, "<img src=x")) << page.body;
        EXPECT_FALSE(Has(page, "(Incident")) << page.body;
        EXPECT_FALSE(LoginForm(page));
    }
    // A word longer than the field and a text of blanks only.
    const BrowserAnswer longWord = Search(std::string(500, 'w'));
    EXPECT_TRUE(NoMatches(longWord)) << longWord.body;
    const BrowserAnswer blanks = Search("   ");
    EXPECT_EQ(Hits(blanks), 0u);
    EXPECT_FALSE(NoMatches(blanks)) << blanks.body;
    // The text comes back in its field escaped.
    const BrowserAnswer quoted = Search("\"><b>x");
    EXPECT_TRUE(Has(quoted, "&gt;&lt;b&gt;x\"")) << quoted.body;
    EXPECT_FALSE(Has(quoted, "\"><b>x")) << quoted.body;
}

TEST_F(SearchBoard, KindsLeftOutAreNotSearchedAndAllLeftOutHideTheSearch)
{
    Customer("ACM1", "Acme 1");
    const BrowserAnswer before = Search("Acme");
    EXPECT_EQ(Hits(before), 1u);
    EXPECT_FALSE(Has(before, "#id_search{display:none}"));
    // The panel posted with every box cleared leaves every kind out and hides every block.
    m_user.Post({{"db1prefs", "1"}});
    const BrowserAnswer after = Search("Acme");
    EXPECT_EQ(Hits(after), 0u) << after.body;
    for (const char* style : {"#id_search{display:none}", "#id_shoCust{display:none}", "#id_shoLeads{display:none}"})
        EXPECT_TRUE(Has(after, style)) << style;
    // Ticking customers again searches them.
    m_user.Post({{"db1prefs", "1"}, {"seaCust", "on"}});
    EXPECT_EQ(Hits(Search("Acme")), 1u);
}

TEST_F(SearchBoard, TheFiguresShowTheOpenAmountsAndTheStockValue)
{
    // The final invoice FT 100 of 50 is receivable; the article A1 has 10 in stock at cost 2.
    Sql("UPDATE stk_item SET kit_uc=2 WHERE rfi=1");
    const BrowserAnswer page = m_user.Get("app=/1002&aRecalculate=1");
    EXPECT_TRUE(Has(page, "class=\"p2\">20")) << page.body;
    EXPECT_TRUE(Has(page, "id=\"id_shoLeads\"")) << page.body;
    EXPECT_TRUE(Has(page, "50")) << page.body;
}

// What the board asks of the database once the day's figures are kept: the road's statements, and a
// read each for the figures' cache, the age limits (one for both sides), the leads graph, the stock
// value and the menu; in Portuguese not one more.
TEST_F(SearchBoard, TheBoardCostsTheSameFewStatementsInEnglishAndPortuguese)
{
    BrowserAnswer page;
    const auto statements = [&] { return TracedStatements(m_tree, [&] { page = m_user.Get("app=/1002&diag=1"); }); };
    statements();   // works the day's figures out and keeps them
    const int english = statements();
    EXPECT_TRUE(Has(page, "<h2>Leads</h2>")) << page.body;
    m_user.Get("lang=PT");
    statements();
    const int portuguese = statements();
    EXPECT_TRUE(Has(page, "<h2>Oportunidades</h2>")) << page.body;
    EXPECT_GT(english, 0);
    EXPECT_LE(english, 12);
    EXPECT_EQ(portuguese, english);
    EXPECT_EQ(m_user.Faults(), "");
}

// The figures of one side of the board and the engine's sums of the same documents, each figure as
// the amounts it shows: an aged figure its total and its four ages (what is still to pay), a pending
// figure the sum of its documents (shown only when it has any).
class BoardFigures : public SearchBoard {
protected:
    struct Figure {
        int number;
        bool byDueDate;
        bool aged;
    };
    // The amounts the page shows in the block of that id, figure by figure, as plain numbers.
    static std::vector<std::string> Shown(const BrowserAnswer& page, const std::string& block)
    {
        std::vector<std::string> shown;
        const size_t begin = page.body.find("id=\"" + block + "\"");
        if (begin == std::string::npos)
            return shown;
        const size_t end = page.body.find("<div class=\"stats\"", begin + 1);
        const std::string text = page.body.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        const std::regex amount("<div class=\"p\">[^<&]*&nbsp;([^<( ]+)|class=\"VALUES\"[^>]*>([^<]*)<");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), amount); it != std::sregex_iterator(); ++it) {
            std::string number = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            number.erase(std::remove(number.begin(), number.end(), ','), number.end());
            shown.push_back(number);
        }
        return shown;
    }
    // The same figures from SelectDoccAcum over the same periods (ages of 30, 60 and 90 days).
    std::vector<std::string> Summed(char letter, const std::vector<Figure>& figures)
    {
        std::vector<std::string> summed;
        Environment environment = {{"KELM_DB_NAME", m_db.Name()}};
        InheritTestServer(environment);
        InheritSanitizerOptions(environment);
        for (const Figure& figure : figures) {
            std::vector<std::string> arguments = {std::string(1, letter), std::to_string(figure.number),
                                                  figure.byDueDate ? "1" : "0"};
            if (figure.aged)
                arguments.insert(arguments.end(), {"-30:0", "-60:-31", "-90:-61", "zero:-91"});
            else
                arguments.push_back("zero:0");
            const ProcessOutput sums =
                RunProcess({std::string(KELM_TEST_PROGRAMS) + "/doc_sums", arguments, environment});
            EXPECT_TRUE(sums.Succeeded()) << sums.err;
            std::istringstream lines(sums.out);
            double total = 0, paid = 0;
            unsigned long count = 0;
            std::vector<std::string> ages;
            while (lines >> total >> paid >> count) {
                if (figure.aged)
                    ages.push_back(Money(total - paid));
                else if (count > 0)
                    summed.push_back(Money(total));
            }
            if (figure.aged) {
                double open = 0;
                for (const std::string& age : ages)
                    open += std::atof(age.c_str());
                summed.push_back(Money(open));
                summed.insert(summed.end(), ages.begin(), ages.end());
            }
        }
        return summed;
    }
    static std::string Money(double amount)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", amount + 0.0);
        return std::string(text) == "-0.00" ? "0.00" : text;
    }
    static std::string Joined(const std::vector<std::string>& amounts)
    {
        std::string text;
        for (const std::string& amount : amounts)
            text += (text.empty() ? "" : " ") + amount;
        return text;
    }
};

TEST_F(BoardFigures, EachFigureIsWhatTheEngineSumsForItsPeriods)
{
    // Customers: open invoices of each age, by document and by due date, one partly paid, a paid
    // one, a credit note, a voided and a draft invoice, an invoice still to deliver, a quotation and
    // an order; suppliers: an invoice partly paid and overdue, an order. Beside FT 100 of 50 (today).
    auto day = [this](int offset) { return Quoted(Day(offset)); };
    const struct {
        const char *table, *type, *kind, *status, *temporary;
        int date, due;
        const char *total, *paid, *toDeliver;
    } documents[] = {
        {"doc_c_dhd", "I", "Ic", "000000", "0", -10, 20, "100", "30", "1"},
        {"doc_c_dhd", "I", "Ic", "000000", "0", -45, -15, "200.5", "0", "0"},
        {"doc_c_dhd", "I", "Ic", "000000", "0", -75, -45, "1234.56", "0", "0"},
        {"doc_c_dhd", "I", "Ic", "000000", "0", -400, -370, "80", "80", "0"},
        {"doc_c_dhd", "I", "Ic", "000000", "0", -200, -100, "75.25", "0", "0"},
        {"doc_c_dhd", "C", "Cc", "010000", "0", -5, -5, "20", "0", "0"},
        {"doc_c_dhd", "I", "Ic", "n00000", "0", -3, -3, "999", "0", "0"},
        {"doc_c_dhd", "I", "Ic", "000000", "1", -3, -3, "500", "0", "0"},
        {"doc_c_dhd", "Q", "Qc", "000000", "0", -2, -2, "150", "0", "0"},
        {"doc_c_dhd", "O", "Oc", "000000", "0", -2, -2, "300", "0", "0"},
        {"doc_s_dhd", "I", "Is", "000000", "0", -20, -5, "400", "100", "0"},
        {"doc_s_dhd", "O", "Os", "000000", "0", -1, -1, "60", "0", "0"},
    };
    int number = 0;
    for (const auto& d : documents)
        Sql(std::string("INSERT INTO ") + d.table + " (dhd_dty, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, dhd_ent, "
            "dhd_s_tmp, dhd_dt, dhd_dt_ef, dhd_tot, dhd_ok, dhd_f_2, dhd_cur) VALUES ('" + d.type + "', '" + d.kind +
            "', '" + d.status + "', 'T', '" + std::to_string(++number) + "', 1, '" + d.temporary + "', " +
            day(d.date) + ", " + day(d.due) + ", " + d.total + ", " + d.paid + ", '" + d.toDeliver + "', 'EUR')");

    const BrowserAnswer page = m_user.Get("app=/1002&aRecalculate=1");
    const std::vector<Figure> customers = {{4, false, true}, {13, true, true}, {2, false, false}, {1, false, false},
                                           {3, false, false}, {9, false, false}, {10, false, false}};
    const std::vector<Figure> suppliers = {{8, false, true}, {14, true, true}, {6, false, false}, {5, false, false},
                                           {7, false, false}, {11, false, false}, {12, false, false}};
    const std::vector<std::string> customerSums = Summed('c', customers);
    EXPECT_EQ(Joined(Shown(page, "id_shoCust")), Joined(customerSums)) << page.body;
    EXPECT_EQ(Joined(Shown(page, "id_shoSupp")), Joined(Summed('s', suppliers))) << page.body;
    // The fixture reaches every age: the open amounts by document date are all different from 0.
    ASSERT_GE(customerSums.size(), 5u);
    for (size_t age = 1; age <= 4; ++age)
        EXPECT_NE(customerSums[age], "0.00") << age;
}

TEST_F(SearchBoard, WithoutTheCompanyWideRightTheBoardAndTheAuditPageAreEmpty)
{
    Sql("UPDATE sys_priv SET p_gscope='0', p_admin='0'");
    const BrowserAnswer board = m_user.Get("app=/1002");
    EXPECT_FALSE(Has(board, "gsrch0")) << board.body;
    EXPECT_FALSE(LoginForm(board));
    const BrowserAnswer audit = m_user.Get("app=/15");
    EXPECT_FALSE(Has(audit, "saft_totals")) << audit.body;
}

}  // namespace
