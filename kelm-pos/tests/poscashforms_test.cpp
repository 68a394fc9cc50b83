// The begin and the end of the cash day through the real kelm-pos.cgi: what each form stores
// (typed or counted by denomination), what it refuses (a page posted twice, a second open day,
// figures that are no amount or count), and how the end of day closes the workstation's day.

#include "pos_program_fixture.h"

#include <string>

namespace {

class POSCashDay : public POSProgramTest {
protected:
    BrowserAnswer BeginCash(const FormFields& fields)
    {
        const BrowserAnswer form = m_pos.Get("posmnu=2110");
        EXPECT_TRUE(Has(form, "name=\"pj_begin\"")) << form.body;
        // The screen named with the post, as a second post of the page finds it.
        FormFields posted = fields;
        posted.push_back({"posmnu", "2110"});
        posted.push_back({"aSave", "1"});
        return m_pos.Submit(form, posted);
    }
    // Amounts are stored with five decimals; the tests read them with two.
    static std::string Money(const std::string& column) { return "CAST(" + column + " AS DECIMAL(16,2))"; }
    std::string Days() { return Rows("SELECT pj_pws, " + Money("pj_begin") + ", pj_closed FROM pos_journal ORDER BY rfi"); }
    std::string Entries() { return Rows("SELECT pje_type, " + Money("pje_amount") + " FROM pos_jentry ORDER BY rfi"); }
    static bool Refused(const BrowserAnswer& answer) { return Has(answer, "Could not save Begin Cash"); }
};

TEST_F(POSCashDay, ATypedBeginCashOpensTheDayOnce)
{
    const std::string place = Workstation();
    const BrowserAnswer saved = BeginCash({{"pj_begin", "100.00"}});
    EXPECT_TRUE(Home(saved)) << saved.body;
    EXPECT_TRUE(Has(saved, "id=\"sReconcile_Cash_Drawer\""));
    EXPECT_EQ(Days(), place + "|100.00|0");
    EXPECT_EQ(Entries(), "b|100.00");

    // The same post once more, with the day closed meanwhile: its action number was taken.
    Sql("UPDATE pos_journal SET pj_closed='1'");
    const BrowserAnswer again = m_pos.Repost();
    EXPECT_TRUE(Refused(again)) << again.body;
    Sql("UPDATE pos_journal SET pj_closed='0'");
    // A new page while the day is open.
    const BrowserAnswer whileOpen = BeginCash({{"pj_begin", "7.00"}});
    EXPECT_TRUE(Refused(whileOpen)) << whileOpen.body;
    EXPECT_EQ(Days(), place + "|100.00|0") << "one day, stored once";
    EXPECT_EQ(Entries(), "b|100.00");
}

TEST_F(POSCashDay, CountedCoinsReplaceTheTypedBeginCash)
{
    // Slot 1 holds 0.01 and slot 13 holds 5.00 (a first day takes the default face values).
    const BrowserAnswer saved =
        BeginCash({{"pj_s_coins", "1"}, {"pj_begin", "999"}, {"pj_cash_qty1", "3"}, {"pj_cash_qty13", "2"}});
    EXPECT_TRUE(Home(saved)) << saved.body;
    EXPECT_EQ(Rows("SELECT " + Money("pj_begin") + ", " + Money("pj_cash_amt1") + ", " + Money("pj_cash_amt13") +
                   ", pj_s_coins FROM pos_journal"),
              "10.03|0.03|10.00|1");
    EXPECT_EQ(Entries(), "b|10.03");
}

TEST_F(POSCashDay, FiguresThatAreNoAmountOrCountStoreNothing)
{
    struct {
        const char* what;
        FormFields fields;
    } cases[] = {
        {"a negative begin cash", {{"pj_begin", "-5"}}},
        {"an amount out of range", {{"pj_begin", "1e400"}}},
        {"separators out of place", {{"pj_begin", "12,34,56"}}},
        {"a count that is no number", {{"pj_s_coins", "1"}, {"pj_cash_qty2", "x"}}},
        {"a negative count", {{"pj_s_coins", "1"}, {"pj_cash_qty2", "-3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BrowserAnswer answer = BeginCash(c.fields);
        EXPECT_TRUE(Has(answer, "Invalid input")) << answer.body;
        EXPECT_TRUE(Has(answer, "name=\"pj_begin\"")) << "the form again";
        EXPECT_EQ(Days(), "");
        EXPECT_EQ(Entries(), "");
    }
}

TEST_F(POSCashDay, ADayBelongsToTheBrowsersWorkstation)
{
    const std::string place = Workstation();
    BeginCash({{"pj_begin", "20"}, {"pj_pws", std::to_string(std::stoul(place) + 100)}});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_journal WHERE pj_pws<>" + place), "0");
}

TEST_F(POSCashDay, CancelStoresNothingAndLeadsHome)
{
    for (const char* screen : {"2110", "2130"}) {
        SCOPED_TRACE(screen);
        const BrowserAnswer answer = m_pos.Post({{"posmnu", screen}, {"pj_begin", "30"}, {"aCancel", "1"}});
        EXPECT_TRUE(Home(answer)) << answer.body;
        EXPECT_EQ(Days(), "");
    }
}

TEST_F(POSCashDay, TheEndOfDayClosesTheDayAgainstTheExpectedCash)
{
    const std::string place = Workstation();
    const std::string other = std::to_string(std::stoul(place) + 100);
    Sql("INSERT INTO pos_journal (pj_pws, pj_closed, pj_begin) VALUES (" + place + ", '1', 1), (" + other +
        ", '1', 2)");
    BeginCash({{"pj_begin", "100.00"}});
    Sql("UPDATE pos_journal SET pj_sales=50, pj_deposits=5, pj_expenses=3, pj_credits=2, pj_returns=1 "
        "WHERE pj_closed='0'");

    const BrowserAnswer form = m_pos.Get("posmnu=2130");
    EXPECT_TRUE(Has(form, "139.00")) << "begin + sales - deposits - expenses - credits - returns\n" << form.body;
    FormFields posted = {{"pj_cashcount", "140.00"}, {"aSave", "1"}};
    const BrowserAnswer closed = m_pos.Submit(form, posted);
    EXPECT_TRUE(Home(closed)) << closed.body;
    EXPECT_TRUE(Has(closed, "id=\"aEnter_Begin_Cash\""));
    EXPECT_EQ(Rows("SELECT pj_pws, pj_closed FROM pos_journal ORDER BY rfi"),
              place + "|2;" + other + "|1;" + place + "|1")
        << "the workstation's previous closed day marked, the other workstation's untouched";
    EXPECT_EQ(Rows("SELECT " + Money("pj_begin") + ", " + Money("pj_predicted") + ", " + Money("pj_cashcount") + ", " +
                   Money("pj_deviation") + " FROM pos_journal WHERE pj_closed='1' AND pj_pws=" + place),
              "100.00|139.00|140.00|1.00");
}

// Closing the day is the end-of-day page's own post: a link that sends its fields, or a post with
// the number of another session's page, leaves the day open.
TEST_F(POSCashDay, OnlyThePagesOwnPostClosesTheDay)
{
    BeginCash({{"pj_begin", "100.00"}});
    const std::string open = "SELECT COUNT(*) FROM pos_journal WHERE pj_closed='0'";
    ASSERT_EQ(Rows(open), "1");
    m_pos.Get("posmnu=2130");
    m_pos.Get("posmnu=2130&bFmDat=1618&pj_cashcount=100.00&aSave=Save");
    EXPECT_EQ(Rows(open), "1") << "by GET";

    CgiBrowser other = POS();
    BringOver(other, "User", kFirstPassword);
    other.Get("posmnu=2130");
    m_pos.Get("posmnu=2130");
    m_pos.UseActionNumber(other.ActionNumber());
    const BrowserAnswer refused = m_pos.Post({{"posmnu", "2130"}, {"pj_cashcount", "100.00"}, {"aSave", "1"}});
    EXPECT_EQ(Rows(open), "1") << "by a foreign number";
    EXPECT_TRUE(Has(refused, "Invalid request")) << refused.body;

    const BrowserAnswer again = m_pos.Get("posmnu=2130");
    m_pos.Submit(again, {{"pj_cashcount", "100.00"}, {"aSave", "1"}});
    EXPECT_EQ(Rows(open), "0");
    EXPECT_EQ(other.Faults(), "");
}

TEST_F(POSCashDay, NoOpenDayToCloseShowsTheMenuWithTheError)
{
    const BrowserAnswer answer = m_pos.Get("posmnu=2130");
    EXPECT_TRUE(Home(answer)) << answer.body;
    EXPECT_TRUE(Has(answer, "CashierForm WSID#" + Workstation() + " -- ")) << answer.body;
}

}  // namespace
