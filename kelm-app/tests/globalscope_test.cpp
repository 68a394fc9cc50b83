// The global-scope dashboard (module 42) through the real kelm-app.cgi on a company clock fixed by
// TIMEDIFF: the four-year comparison (bars, maximum, legend, the last full week, the quarter), the
// period of the totals, the totals of both sides and their difference, the printed page and the
// users who may not see it. Documents are header rows of doc_c_dhd and doc_s_dhd.

#include "app_fixture.h"

#include "test_cgi.h"

#include "users.h"

#include <ctime>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Bar {
    std::string title;
    std::string height;
};

class GlobalScope : public MainAppTest {
protected:
    void SetUp() override
    {
        MainAppTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("DELETE FROM doc_c_dhd");   // the world's invoice is dated today
    }
    void TearDown() override
    {
        MainAppTest::TearDown();
        for (const CgiBrowser& browser : m_clocked)
            EXPECT_EQ(browser.Faults(), "");
    }

    // A browser signed in on a company clock that reads the given day (at noon).
    CgiBrowser& At(int year, int month, int day)
    {
        std::tm noon{};
        noon.tm_year = year - 1900;
        noon.tm_mon = month - 1;
        noon.tm_mday = day;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        const long diff = static_cast<long>(std::difftime(std::mktime(&noon), std::time(nullptr)));
        m_clocked.push_back(App());
        m_clocked.back().SetEnvironment("TIMEDIFF", std::to_string(diff));
        SignIn(m_clocked.back());
        return m_clocked.back();
    }
    // A final document header: kind letter (I, S, M, C, K, W) of the entity letter, its status, date
    // ("yyyy-mm-dd"), total and tax.
    void Doc(char letter, char kind, const char* status, const char* date, const char* total, const char* tax)
    {
        Sql(std::string("INSERT INTO doc_") + letter + "_dhd (dhd_dty, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, " +
            "dhd_ent, dhd_s_tmp, dhd_dt, dhd_tot, dhd_taxes, dhd_irsnet, dhd_cur) VALUES ('" + kind + "', '" + kind +
            letter + "', '" + status + "', 'T', '1', 1, '0', '" + date + "', " + total + ", " + tax + ", 0, 'EUR')");
    }
    void NoDocs()
    {
        Sql("DELETE FROM doc_c_dhd");
        Sql("DELETE FROM doc_s_dhd");
    }

    static std::vector<Bar> Bars(const std::string& body)
    {
        static const std::regex bar("<img title=\"([^\"]*)\" src=\"[^\"]*\" class=\"grph8\" height=\"([^\"]*)\">");
        std::vector<Bar> bars;
        for (std::sregex_iterator it(body.begin(), body.end(), bar), end; it != end; ++it)
            bars.push_back({(*it)[1], (*it)[2]});
        return bars;
    }
    static std::vector<Bar> Legend(const std::string& body)
    {
        static const std::regex legend("<img title=\"([^\"]*)\" class=\"y[0-3]\" src=\"[^\"]*\" height=\"([^\"]*)\">");
        std::vector<Bar> bars;
        for (std::sregex_iterator it(body.begin(), body.end(), legend), end; it != end; ++it)
            bars.push_back({(*it)[1], (*it)[2]});
        return bars;
    }
    // The text of the n-th (from 0) cell of a class: the sales side comes first, then purchases, then
    // the difference.
    static std::string Cell(const std::string& body, const std::string& cls, int n = 0)
    {
        size_t at = 0;
        const std::string open = "<td class=\"" + cls + "\">";
        for (int i = 0; i <= n; ++i) {
            at = body.find(open, i == 0 ? 0 : at + 1);
            if (at == std::string::npos)
                return "(none)";
        }
        const size_t start = at + open.size();
        return body.substr(start, body.find("</td>", start) - start);
    }
    static std::string MaximumShown(const std::string& body) { return Between(body, "<td class=\"vmax\" rowspan=\"2\">", "</td>"); }

    std::vector<CgiBrowser> m_clocked;
};

TEST_F(GlobalScope, TheComparisonReadsTheCompanyClock)
{
    {
        SCOPED_TRACE("no documents");
        const std::string body = At(2024, 3, 17).Get("app=/42&home=1").body;
        const std::vector<Bar> bars = Bars(body);
        ASSERT_EQ(bars.size(), 96u) << body.substr(0, 4000);   // 12 months x 4 years, sales and purchases
        for (const Bar& bar : bars)
            EXPECT_EQ(bar.height, "1") << bar.title;
        EXPECT_EQ(MaximumShown(body), "0.00");
        const std::vector<Bar> legend = Legend(body);
        ASSERT_EQ(legend.size(), 8u);
        for (const Bar& bar : legend)
            EXPECT_EQ(bar.height, "4");
        EXPECT_NE(body.find("<p>'21</p>"), std::string::npos);   // the legend's years, oldest first
        EXPECT_NE(body.find("<p>'24</p>"), std::string::npos);
    }
    struct Maximum {
        const char* total;
        const char* shown;
    };
    for (const Maximum& c : {Maximum{"12300", "10,000.00"}, Maximum{"12300.01", "10 k"}}) {
        SCOPED_TRACE(c.total);
        NoDocs();
        Doc('c', 'I', "000000", "2024-02-10", c.total, "2300");
        // A voided invoice counts nowhere.
        Doc('c', 'I', "n00000", "2024-02-11", "99999", "0");
        const std::string body = At(2024, 3, 17).Get("app=/42&home=1").body;
        EXPECT_EQ(MaximumShown(body), c.shown);
        const std::vector<Bar> bars = Bars(body);
        ASSERT_EQ(bars.size(), 96u);
        EXPECT_EQ(bars[7].height, "141") << bars[7].title;   // February of the current year
        EXPECT_EQ(bars[3].height, "1");                      // January
    }
    {
        SCOPED_TRACE("a month that nets negative");
        NoDocs();
        Doc('c', 'C', "010000", "2024-02-10", "61.5", "11.5");
        const std::vector<Bar> bars = Bars(At(2024, 3, 17).Get("app=/42&home=1").body);
        ASSERT_EQ(bars.size(), 96u);
        EXPECT_EQ(bars[7].title, "-50.00");
        EXPECT_EQ(bars[7].height, "1");
    }
}

TEST_F(GlobalScope, TheLastFullWeekEndsOnTheLatestSundayAndTheQuarterHoldsItsMonths)
{
    Doc('c', 'I', "000000", "2024-03-18", "5", "0");       // a Monday
    Doc('c', 'I', "000000", "2024-03-17", "123", "23");    // a Sunday
    Doc('c', 'I', "000000", "2024-03-10", "7", "0");       // the Sunday before
    Doc('c', 'I', "000000", "2023-03-13", "30", "0");      // the Monday of 2023's week 11
    Doc('c', 'I', "000000", "2023-03-12", "1", "0");
    struct Case {
        int day;
        const char* week;
        const char* previous;   // the week of the same number in 2023 (11: 13 to 19 March)
    };
    for (const Case& c : {Case{17, "100.00", "30.00"}, Case{18, "100.00", "0.00"}, Case{24, "5.00", "0.00"}}) {
        SCOPED_TRACE(c.day);
        const std::string body = At(2024, 3, c.day).Get("app=/42&home=1").body;
        EXPECT_EQ(Cell(body, "w"), c.week);
        EXPECT_EQ(Cell(body, "w0"), c.previous);
    }

    NoDocs();
    Doc('c', 'I', "000000", "2025-01-01", "123", "23");
    Doc('c', 'I', "000000", "2024-03-15", "40", "0");
    Doc('c', 'I', "000000", "2024-04-15", "7", "0");
    const std::string newYear = At(2025, 1, 1).Get("app=/42&home=1").body;
    EXPECT_EQ(Cell(newYear, "q"), "100.00");
    EXPECT_EQ(Cell(newYear, "q0"), "40.00");
    EXPECT_EQ(Cell(newYear, "m"), "100.00");
    EXPECT_EQ(Cell(newYear, "m0"), "0.00");
}

TEST_F(GlobalScope, ThePeriodAndTheTotalsOfBothSides)
{
    Doc('c', 'I', "000000", "2024-03-05", "11", "0");
    Doc('c', 'I', "000000", "2024-03-10", "123", "23");
    Doc('c', 'S', "000000", "2024-03-15", "7", "0");
    Doc('c', 'C', "010000", "2024-03-12", "24.6", "4.6");
    Doc('c', 'I', "n00000", "2024-03-12", "5000", "0");    // voided
    Doc('c', 'I', "000000", "2024-02-28", "1000", "0");    // before the month
    Doc('s', 'I', "010000", "2024-03-10", "61.5", "11.5");
    CgiBrowser& user = At(2024, 3, 17);

    // A first visit shows the current month.
    const BrowserAnswer first = user.Get("app=/42&home=1");
    const std::string shownFrom = Between(first.body, "name=\"dt1\"", ">");
    EXPECT_NE(shownFrom.find("2024"), std::string::npos) << shownFrom;
    EXPECT_NE(shownFrom.find("01"), std::string::npos) << shownFrom;
    EXPECT_NE(Between(first.body, "name=\"dt2\"", ">").find("31"), std::string::npos);
    EXPECT_EQ(Cell(first.body, "inv_net"), "118.00");
    EXPECT_EQ(Cell(first.body, "inv_tot"), "141.00");
    EXPECT_EQ(Cell(first.body, "ret_net"), "-20.00");
    EXPECT_EQ(Cell(first.body, "ret_tot"), "-24.60");
    EXPECT_EQ(Cell(first.body, "tot_tot"), "116.40");   // inv_tot + ret_tot
    EXPECT_EQ(Cell(first.body, "inv_net", 1), "50.00");  // purchases
    EXPECT_EQ(Cell(first.body, "inv_net", 2), "68.00");  // the difference
    EXPECT_EQ(Cell(first.body, "tot_tot", 2), "54.90");

    struct Period {
        const char* query;
        const char* invoices;   // the sales invoices' net
        bool reported;          // a date that is no date
    };
    const Period periods[] = {
        {"dt1=2024-03-20&dt2=2024-03-10", "100.00", false},   // the single day of the end
        {"dt1=2024-03-05&dt2=2024-03-10", "111.00", false},
        {"dt1=32/13/2024&dt2=2024-03-10", "111.00", true},    // the stored start stays
    };
    for (const Period& p : periods) {
        SCOPED_TRACE(p.query);
        const BrowserAnswer page = user.Get(std::string("app=/42&") + p.query);
        EXPECT_EQ(Cell(page.body, "inv_net"), p.invoices);
        EXPECT_EQ(Has(page, "Invalid date"), p.reported);
    }
    // A form posted without dates: the current month again.
    const BrowserAnswer cleared = user.Submit(user.Get("app=/42"), {{"dt1", ""}, {"dt2", ""}});
    EXPECT_EQ(Cell(cleared.body, "inv_net"), "118.00");

    // The difference does not change the two sides, whichever is rendered first.
    std::string shown[2];
    const char* layouts[2] = {"$sales_a\n$purch_a\n$diff1\n", "$diff1\n$sales_a\n$purch_a\n"};
    for (int i = 0; i < 2; ++i) {
        m_tree.WriteFile("www/includes/globalscope.html", layouts[i]);
        const std::string body = user.Get("app=/42&dt1=2024-03-01&dt2=2024-03-31").body;
        const int sales = i == 0 ? 0 : 1, diff = i == 0 ? 2 : 0;
        for (const char* cls : {"inv_net", "inv_vat", "ret_tot", "tot_tot"})
            shown[i] += std::string(cls) + " " + Cell(body, cls, sales) + " / " + Cell(body, cls, diff) + "; ";
    }
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[0], "inv_net 118.00 / 68.00; inv_vat 23.00 / 11.50; ret_tot -24.60 / -24.60; tot_tot 116.40 / 54.90; ");
}

TEST_F(GlobalScope, PrintedChosenGraphAndUsersWithoutTheRight)
{
    CgiBrowser& user = At(2024, 3, 17);
    const BrowserAnswer printed = user.Get("app=/42&print=1&pdf=0");
    EXPECT_TRUE(Has(printed, "class=\"gscope printed\"")) << printed.body.substr(0, 3000);
    EXPECT_FALSE(Has(printed, "<table class=\"gscope\" "));

    // The check box posted chooses the graph by month (any posted value ticks it) and is kept.
    const BrowserAnswer page = user.Get("app=/42&home=1");
    EXPECT_FALSE(Has(page, "class=\"yttl\""));
    const BrowserAnswer chosen = user.Submit(page, {{"dbgr1", "abc"}});
    EXPECT_TRUE(Has(chosen, "class=\"yttl\"")) << chosen.body.substr(0, 3000);
    EXPECT_TRUE(Has(user.Get("app=/42"), "class=\"yttl\""));

    Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin, p_gscope, p_c_v, p_b_v) VALUES (2, 'Clerk', '0', '0', '1', '1')");
    Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, '0', '" +
        FWEncrypt("clerk-Pw-1") + "')");
    CgiBrowser clerk = App();
    SignIn(clerk, "clerk", "clerk-Pw-1");
    const BrowserAnswer refused = clerk.Get("app=/42&home=1");
    EXPECT_FALSE(Has(refused, "gscope")) << refused.body.substr(0, 3000);
    EXPECT_FALSE(Has(refused, "class=\"menupage\""));
    EXPECT_EQ(clerk.Faults(), "");
}

}  // namespace
