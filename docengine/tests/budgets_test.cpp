// Budget headings on the real server: actual amounts running up the tree (refused at any level of
// another year or kind, never lost between two connections), the rules of new headings (parent by
// code prefix, two roots, years, codes with quotes and wildcards), forecasts summed up only when
// marked, codes and levels, subtree deletion deepest first, cycles refused, the choice list and the
// sample budget.
#include "finance_fixture.h"

#include "mydb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace finance_test {
namespace {

// Fixture with a small tree of this year: an income root 1, an expenditure root 2 and the
// purchases heading 2.1 below it. Rows are mostly laid down with Heading and adjusted by SQL, so a
// test can build trees the class would refuse, such as a child in another year than its parent or
// a cycle. Add goes through the class and its rules instead, and Update posts actual amounts from
// a heading up to its root. Results are read back from the table, and tests that expect an update
// to fail put it in a transaction they roll back.
class Budgets : public FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        m_income = Heading("1", "R");
        m_expenditure = Heading("2", "E");
        m_purchases = Heading("2.1", "E", m_expenditure, "M");
    }
    static bool Update(unsigned long heading, FinancialRecType kind, int year, int month, const char* amount,
                       bool remove = false)
    {
        // A blank object is enough: the heading to start from is given by its id and not by a
        // loaded row.
        CBudgetHeading table;
        return table.UpdateBudgetHeadings(heading, kind, year, month, CDecimal(amount), remove);
    }
    // Adds a heading through the class; "" when stored, else the errors. `stored` gets its row id.
    std::string Add(const char* code, const char* type, int year = ThisYear(), unsigned long* stored = nullptr)
    {
        // Clears first, so that the text returned for a refusal holds this call's errors only.
        ClearErrors();
        CBudgetHeading heading;
        EXPECT_TRUE(heading.RowAdd());
        heading.Set("bdg_id", code);
        heading.Set("bdg_type", type);
        heading.Set("bdg_title", "Nova");
        heading.Set("bdg_erp", "Z");
        heading.Set("bdg_year", year);
        bool saved = heading.RowSave();
        // Read after the save also when it fails, because a refusal may replace the code by one it
        // offers: for a third root 3 the field comes back as 1.
        m_offeredCode = heading.GetStr("bdg_id");
        if (stored)
            *stored = saved ? heading.GetCurrentRFI() : 0;
        return saved ? "" : Errors();
    }
    std::string Code(unsigned long id) { return One("SELECT bdg_id FROM fin_budget WHERE rfi=" + Id(id)); }

    unsigned long m_income = 0, m_expenditure = 0, m_purchases = 0;
    std::string m_offeredCode;
};

TEST_F(Budgets, ActualAmountsRunUpToTheRootAndComeOffAgain)
{
    ASSERT_TRUE(Update(m_purchases, frtPayment, ThisYear(), 3, "100")) << Errors();
    // Actual answers the month's amount, then the year's total, so one posting of 100 shows up in
    // both.
    EXPECT_EQ(Actual(m_purchases, 3), "100.00000|100.00000");
    EXPECT_EQ(Actual(m_expenditure, 3), "100.00000|100.00000");
    ASSERT_TRUE(Update(m_purchases, frtPayment, ThisYear(), 7, "20.5")) << Errors();
    // July holds 20.5 alone while the total adds March: 100 + 20.5 = 120.5.
    EXPECT_EQ(Actual(m_expenditure, 7), "20.50000|120.50000");

    ASSERT_TRUE(Update(m_purchases, frtPayment, ThisYear(), 3, "100", true)) << Errors();
    // Taking off brings the month back to 0, not to null, and leaves July's 20.5 in the total. The
    // root must show the same, or the levels would drift apart.
    EXPECT_EQ(Actual(m_purchases, 3), "0.00000|20.50000");
    EXPECT_EQ(Actual(m_expenditure, 3), "0.00000|20.50000");
    // The other root is not on the path from 2.1, so its amounts stay null.
    EXPECT_EQ(Actual(m_income, 3), "NULL|NULL");
}

TEST_F(Budgets, AnUpdateIsRefusedAtAnyLevelOfAnotherMonthYearOrKind)
{
    // A parent of another year, and one of another kind, above headings of this year's expenditure.
    unsigned long lastYear = Heading("7", "E", 0, "Z", ThisYear() - 1);
    unsigned long underLastYear = Heading("7.1", "E", lastYear);
    // The child now belongs to this year while its parent stays in the last one, so the heading
    // itself passes and the refusal has to come one level up.
    Sql("UPDATE fin_budget SET bdg_year=" + Year() + " WHERE rfi=" + Id(underLastYear));
    unsigned long underIncome = Heading("1.5", "E", m_income);
    struct Case {
        unsigned long heading;
        FinancialRecType kind;
        int yearOffset;
        int month;
        std::string error;
    };
    // The order inside the messages differs: for the kind the asked one comes first and the
    // heading's second, for the year the heading's comes first. The last two cases name the
    // parent's year and kind.
    const Case cases[] = {
        {m_purchases, frtPayment, 0, 0, "_sMonth|"},
        {m_purchases, frtPayment, 0, 13, "_sMonth|"},
        {m_purchases, frtCollection, 0, 3, "Budget Type: 'R' <> 'E'|"},
        {m_purchases, frtPayment, 1, 3, "Budget Year: " + Year() + " <> " + Year(1) + "|"},
        {0, frtPayment, 0, 3, "_sHeading|"},
        {999999, frtPayment, 0, 3, "_sHeading|"},
        {underLastYear, frtPayment, 0, 3, "Budget Year: " + Year(-1) + " <> " + Year() + "|"},
        {underIncome, frtPayment, 0, 3, "Budget Type: 'E' <> 'R'|"},
    };
    for (const Case& c : cases) {
        ClearErrors();
        // A refusal at an upper level does not promise that the lower ones are untouched, so the
        // caller owns the transaction and rolls it back, as here.
        ASSERT_TRUE(m_db->BeginWork());
        EXPECT_FALSE(Update(c.heading, c.kind, ThisYear() + c.yearOffset, c.month, "100")) << c.error;
        EXPECT_EQ(Errors(), c.error);
        ASSERT_TRUE(m_db->RollbackWork());
    }
    // The yearly total is null until an amount is posted, which makes a count of non-null totals
    // enough to find a leftover at any level.
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_budget WHERE bdg_a IS NOT NULL"), "0");
}

TEST_F(Budgets, TwoConnectionsAddingToOneMonthKeepBothAmounts)
{
    // Each connection reads in its own transaction before the other commits: a heading loaded,
    // added to and stored back would lose the first amount.
    CMyDB first, second;
    ASSERT_TRUE(first.ExecuteDirect("START TRANSACTION") && second.ExecuteDirect("START TRANSACTION"));
    // This read matters although its value is dropped: under repeatable read it fixes the second
    // connection's snapshot before the first one commits. A later plain read there would still see
    // the old amount.
    ASSERT_TRUE(second.Open("SELECT bdg_a03 FROM fin_budget WHERE rfi=%ld", static_cast<long>(m_purchases)));
    // Reads the result to its end before closing it, so the connection is free for the next
    // statement.
    while (second.Fetch()) {
    }
    second.Close();
    // Declared after the connections, so the headings are destroyed before them.
    CBudgetHeading onFirst, onSecond;
    onFirst.SetDatabase(first);
    onSecond.SetDatabase(second);
    ASSERT_TRUE(onFirst.UpdateBudgetHeadings(m_purchases, frtPayment, ThisYear(), 3, CDecimal(10), false)) << Errors();
    // Must come before the second update: both touch the same rows, and in this single thread the
    // second would wait for a lock that nobody could release.
    ASSERT_TRUE(first.ExecuteDirect("COMMIT"));
    ASSERT_TRUE(onSecond.UpdateBudgetHeadings(m_purchases, frtPayment, ThisYear(), 3, CDecimal(10), false)) << Errors();
    ASSERT_TRUE(second.ExecuteDirect("COMMIT"));
    // 10 + 10 = 20 on the heading and its root. Had the second written back its own snapshot plus
    // 10, the result would be 10.
    EXPECT_EQ(Actual(m_purchases, 3), "20.00000|20.00000");
    EXPECT_EQ(Actual(m_expenditure, 3), "20.00000|20.00000");
}

TEST_F(Budgets, NewHeadingsFindTheirParentByCodeAndKeepTheRules)
{
    struct Case {
        const char* code;
        const char* type;
        int yearOffset;
        std::string error;        // "" stored
        std::string parentCode;   // of the stored heading; the code offered after a refusal
    };
    // The order matters, as stored headings stay for the later cases. The parent is the longest
    // existing code the new one begins with, no dot needed: 2.1'x goes under 2.1, 2% under 2. Read
    // as a pattern, 2_1 would match the existing 2.1. Years are open up to two ahead, so +3 is
    // refused, and the next offset gives the year -1.
    const Case cases[] = {
        {"2.1.5", "E", 0, "", "2.1"},
        {" 2.3 ", "E", 0, "", "2"},                    // blanks around the code are cut
        {"2%", "E", 0, "", "2"},                       // wildcards in a code match only themselves
        {"2_1", "E", 0, "", "2"},
        {"2.1'x", "E", 0, "", "2.1"},
        {"2.1", "E", 0, "Heading exists 2.1|", "2.1"},
        {"2.", "E", 0, "Heading exists 2.|", "2."},    // 2.1 begins with it
        {"1.5", "E", 0, "_sCode_is_of_another_type|", "1"},
        {"3", "E", 0, "_sInvalid_Budget_Code|", "1"},  // a third root
        {"1", "R", 3, "_sInvalid_year|", "1"},
        {"1", "R", -ThisYear() - 1, "_sInvalid_year|", "1"},
        {"9", "", 0, "Null budget type|", "9"},
    };
    for (const Case& c : cases) {
        unsigned long stored = 0;
        EXPECT_EQ(Add(c.code, c.type, ThisYear() + c.yearOffset, &stored), c.error) << c.code;
        if (c.error.empty())
            EXPECT_EQ(One("SELECT p.bdg_id FROM fin_budget h JOIN fin_budget p ON p.rfi=h.gno_parent WHERE h.rfi=" +
                          Id(stored)), c.parentCode) << c.code;
        else
            EXPECT_EQ(m_offeredCode, c.parentCode) << c.code;
    }
    // 2.1 took a sub-heading and became a group; 2.1.5 is on the third level.
    EXPECT_EQ(One("SELECT bdg_s_grp FROM fin_budget WHERE rfi=" + Id(m_purchases)), "1");
    // The level is the parent's plus one: 2 is on the first, 2.1 on the second.
    EXPECT_EQ(One("SELECT gno_level FROM fin_budget WHERE bdg_id='2.1.5'"), "3");
    // The year after next is open; a new year starts with a root of its own.
    EXPECT_EQ(Add("1", "R", ThisYear() + 2), "");
    EXPECT_EQ(One("SELECT gno_parent, gno_level FROM fin_budget WHERE bdg_year=" + Year(2)), "0|1");
}

TEST_F(Budgets, ForecastsAreSummedUpOnlyAfterTheyWereMarkedEdited)
{
    unsigned long office = Heading("2.3", "E", m_expenditure);
    unsigned long detail = Heading("2.1.1", "E", m_purchases);
    Sql("UPDATE fin_budget SET bdg_f02=5 WHERE rfi=" + Id(office));
    // An ASSERT inside this lambda ends the lambda only; the test itself goes on and fails later
    // on the sums.
    auto edit = [&](unsigned long id, const char* march, bool marked) {
        CBudgetHeading heading;
        ASSERT_TRUE(heading.RowLoad(id) && heading.RowModifyLoaded());
        heading.Set("bdg_f03", march);
        if (marked)
            heading.SetForecastedAmountsEdit();
        ASSERT_TRUE(heading.RowSave()) << Errors();
    };
    auto forecasts = [&](unsigned long id) {
        return One("SELECT bdg_f02, bdg_f03, bdg_f FROM fin_budget WHERE rfi=" + Id(id));
    };
    edit(detail, "40", false);
    // The 40 is stored on 2.1.1, but without the mark the parents are not summed, so even the
    // total stays null.
    EXPECT_EQ(forecasts(m_purchases), "NULL|NULL|NULL");

    // Inside one transaction, so the sums must read the children on the table's own connection.
    ASSERT_TRUE(m_db->BeginWork());
    unsigned long added = 0;
    ASSERT_EQ(Add("2.1.2", "E", ThisYear(), &added), "");
    edit(added, "2", false);
    // Posts the same 40 again, so it is the mark and not a changed value that starts the summing.
    // The sum then takes in all children, including the 2 stored unmarked on 2.1.2.
    edit(detail, "40", true);
    ASSERT_TRUE(m_db->CommitWork());
    EXPECT_EQ(forecasts(m_purchases), "NULL|42.00000|42.00000");   // no forecast in February below it
    // The root adds its children month by month: February 5 from 2.3, March 42 from 2.1, total 47.
    // Null months of a child do not turn the sum null.
    EXPECT_EQ(forecasts(m_expenditure), "5.00000|42.00000|47.00000");
}

TEST_F(Budgets, CodesAndLevelsFollowTheTree)
{
    unsigned long second = Heading("2.2", "E", m_expenditure);
    // Codes are rebuilt from the places along the path, not read from bdg_id: place 2 under place
    // 2 gives 2.2, and place 3 below that gives 2.2.3.
    Sql("UPDATE fin_budget SET gno_place=2 WHERE rfi=" + Id(m_expenditure));
    Sql("UPDATE fin_budget SET gno_place=2 WHERE rfi=" + Id(second));
    unsigned long third = Heading("2.2.3", "E", second);
    Sql("UPDATE fin_budget SET gno_place=3 WHERE rfi=" + Id(third));
    struct Case {
        unsigned long id;
        std::string code;
        unsigned level;
        const char* css;
    };
    // The class tells income from expenditure, a heading with others below it from a leaf, and a
    // group on the first level from a deeper one: expg0, expg, exp.
    const Case cases[] = {
        {m_income, "1", 1, "rev"},     // a root whose place is 0 takes 1
        {m_expenditure, "2", 1, "expg0"},
        {second, "2.2", 2, "expg"},
        {third, "2.2.3", 3, "exp"},
    };
    for (const Case& c : cases) {
        CBudgetHeading heading;
        ASSERT_TRUE(heading.RowLoad(c.id));
        // Blanks the stored level, so that the one checked below has to be worked out from the
        // parents.
        heading.Set("gno_level", 0L);
        EXPECT_EQ(heading.FindCode(), c.code);
        EXPECT_EQ(heading.GetLevel(), c.level) << c.code;
        EXPECT_STREQ(heading.GetCSSClass(), c.css) << c.code;
        EXPECT_EQ(heading.HasChildren(), c.id == m_expenditure || c.id == second) << c.code;
    }
    CBudgetHeading none;
    // With no row loaded there is neither a kind nor an id to go by, and the answers are an empty
    // class and no children.
    EXPECT_STREQ(none.GetCSSClass(), "");
    EXPECT_FALSE(none.HasChildren());
}

TEST_F(Budgets, MonthlyValuesAndForecastableHeadings)
{
    CBudgetHeading heading;
    ASSERT_TRUE(heading.RowLoad(m_purchases));
    // The argument picks the set of months: true for forecasts, false for actual amounts.
    EXPECT_FALSE(heading.HasMonthlyValues(true));
    EXPECT_FALSE(heading.HasMonthlyValues(false));
    EXPECT_TRUE(heading.ForecastableHeading());
    // December is the last of the twelve columns, so a check that stops one month short would miss
    // it.
    Sql("UPDATE fin_budget SET bdg_f12=1 WHERE rfi=" + Id(m_purchases));
    // The object keeps the row as it was read; without loading again it would not see the SQL
    // change.
    ASSERT_TRUE(heading.RowLoad(m_purchases));
    EXPECT_TRUE(heading.HasMonthlyValues(true));
    EXPECT_FALSE(heading.HasMonthlyValues(false));
    ASSERT_TRUE(heading.RowLoad(m_expenditure));
    // Heading 2 has 2.1 below it: a group's forecasts are sums of its children, and only a leaf
    // takes its own.
    EXPECT_FALSE(heading.ForecastableHeading());
}

TEST_F(Budgets, ASubtreeIsDeletedDeepestFirstAndStopsAtTheFirstFailure)
{
    unsigned long first = Heading("2.1.1", "E", m_purchases);
    unsigned long deepest = Heading("2.1.1.1", "E", first);
    Heading("2.1.2", "E", m_purchases);
    Heading("2.3", "E", m_expenditure);
    Sql("CREATE TABLE deleted (n INT AUTO_INCREMENT PRIMARY KEY, code CHAR(40))");
    // The trigger logs each deleted code under a growing number, which records the order, and
    // makes a row titled 'locked' fail so that a walk can be stopped at a chosen heading.
    Sql("CREATE TRIGGER deleting BEFORE DELETE ON fin_budget FOR EACH ROW BEGIN "
        "IF OLD.bdg_title='locked' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='locked'; END IF; "
        "INSERT INTO deleted (code) VALUES (OLD.bdg_id); END");

    Sql("UPDATE fin_budget SET bdg_title='locked' WHERE bdg_id='2.1.2'");
    CBudgetHeading tree;
    EXPECT_FALSE(tree.DeleteNode(m_purchases));
    // The branch of 2.1.1 went from the bottom up, then 2.1.2 failed and the walk ended before
    // reaching 2.1. What was already deleted stays deleted: outside a transaction nothing brings
    // it back.
    EXPECT_EQ(Rows("SELECT code FROM deleted ORDER BY n"), "2.1.1.1;2.1.1");
    EXPECT_EQ(Rows("SELECT bdg_id FROM fin_budget ORDER BY bdg_id"), "1;2;2.1;2.1.2;2.3");

    Sql("UPDATE fin_budget SET bdg_title='' WHERE bdg_id='2.1.2'");
    Sql("DELETE FROM deleted");
    EXPECT_TRUE(tree.DeleteNodes({m_purchases, deepest})) << Errors();   // the gone row is passed over
    EXPECT_EQ(Rows("SELECT code FROM deleted ORDER BY n"), "2.1.2;2.1");
    EXPECT_EQ(Rows("SELECT bdg_id FROM fin_budget ORDER BY bdg_id"), "1;2;2.3");

    Sql("UPDATE fin_budget SET bdg_title='locked' WHERE bdg_id='2.3'");
    ClearErrors();
    EXPECT_FALSE(tree.DeleteNodes({m_expenditure}));
    // The list form adds a message of its own when a node fails; here the locked 2.3 stops the
    // deletion of 2.
    EXPECT_NE(Errors().find("Something went wrong while deleting nodes"), std::string::npos) << Errors();
}

TEST_F(Budgets, OnlyLeavesWithoutRecordsCanBeDeleted)
{
    unsigned long used = Heading("2.3", "E", m_expenditure);
    // The record is a void one and still ties the heading down.
    Sql("INSERT INTO fin_record (rec_type, rec_id, rec_bdg, rec_void) VALUES ('E', '1', " + Id(used) + ", '1')");
    struct Case {
        unsigned long id;
        bool deletable;
    };
    // Heading 1 has neither sub-headings nor records here and is refused all the same; 2.1, a leaf
    // below a root, may go.
    for (const Case& c : {Case{m_income, false}, Case{m_expenditure, false}, Case{used, false}, Case{m_purchases, true}}) {
        CBudgetHeading heading;
        ASSERT_TRUE(heading.RowLoad(c.id));
        EXPECT_EQ(heading.RowCanDelete(), c.deletable) << Code(c.id);
        // Both ways of asking must agree, so a deletion that does not ask RowCanDelete first is
        // held to the same rule.
        EXPECT_EQ(heading.OnRowDelete(), c.deletable) << Code(c.id);
    }
}

TEST_F(Budgets, AParentCycleEndsWithAnErrorInEveryWalk)
{
    unsigned long a = Heading("8", "E");
    unsigned long b = Heading("8.1", "E", a);
    // Closes the loop 8 to 8.1 to 8. The levels are set to 0 on both rows so that no stored level
    // can end a walk early.
    Sql("UPDATE fin_budget SET gno_parent=" + Id(b) + ", gno_level=0 WHERE rfi=" + Id(a));
    Sql("UPDATE fin_budget SET gno_level=0 WHERE rfi=" + Id(b));
    const std::string cycle = "deeper than 64 levels";

    ASSERT_TRUE(m_db->BeginWork());
    EXPECT_FALSE(Update(b, frtPayment, ThisYear(), 3, "1"));
    // The upward posting may have added its amount several times round the loop before it gave up,
    // so it is rolled back.
    ASSERT_TRUE(m_db->RollbackWork());
    EXPECT_NE(Errors().find(cycle), std::string::npos) << Errors();

    CBudgetHeading heading;
    ASSERT_TRUE(heading.RowLoad(b));
    // Each entry turns its method's own sign of failure into true: an empty code, level 0, or
    // false from the two that answer a bool.
    for (auto walk : std::vector<std::function<bool()>>{
             [&] { return heading.FindCode().empty(); },
             [&] { return heading.FindLevel() == 0; },
             [&] { return !heading.UpdateBudgetForecastedAmounts(b); },
             [&] { return !heading.DeleteNode(b); },
         }) {
        ClearErrors();
        EXPECT_TRUE(walk());
        EXPECT_NE(Errors().find(cycle), std::string::npos) << Errors();
    }
    // The refused DeleteNode removed neither heading, so the depth limit is met before the first
    // deletion.
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_budget WHERE rfi IN (" + Id(a) + ", " + Id(b) + ")"), "2");
}

TEST_F(Budgets, ChoicesFollowTheAreaOfTheKind)
{
    unsigned long sales = Heading("1.1", "R", m_income, "D");
    Heading("1.2", "R", m_income, "D");
    Sql("UPDATE fin_budget SET bdg_title='A vendas' WHERE rfi=" + Id(sales));
    // Its child 2.2.1 is made right after it, and the expected texts below rely on that: the
    // child's id is this id plus one, as 1.2 has the id after sales.
    unsigned long groupOfPurchases = Heading("2.2", "E", m_expenditure, "M");
    Heading("2.2.1", "E", groupOfPurchases, "M");
    // Fits the area and the kind but belongs to next year, so it must not appear in the lists
    // below.
    Heading("2.9", "E", m_expenditure, "M", ThisYear() + 1);
    auto choices = [&](FinancialRecType kind, bool withoutGroups, unsigned long heading, bool editable) {
        COptions options;
        EXPECT_TRUE(HandleBudgetOptions(options, kind, ThisYear(), withoutGroups, heading, editable));
        return Entries(options) + " selected " + options.m_sSelected;
    };
    const std::string purchases = "[" + Id(m_purchases) + "=Heading 2.1]";
    // Without groups 2.2 is left out and its child stays; the root 2 is missing from both payment
    // lists because its area is not M.
    EXPECT_EQ(choices(frtPayment, true, 0, false), purchases + "[" + Id(groupOfPurchases + 1) + "=Heading 2.2.1] selected ");
    EXPECT_EQ(choices(frtOutstandingPayment, false, 0, false),
              purchases + "[" + Id(groupOfPurchases) + "=Heading 2.2][" + Id(groupOfPurchases + 1) +
                  "=Heading 2.2.1] selected ");
    EXPECT_EQ(choices(frtCollection, true, 0, false),
              "[" + Id(sales) + "=A vendas][" + Id(sales + 1) + "=Heading 1.2] selected ");
    // An editable list begins with an empty choice of id 0 and keeps the other headings beside the
    // selected one.
    EXPECT_EQ(choices(frtOutstandingCollection, true, sales + 1, true),
              "[0=][" + Id(sales) + "=A vendas][" + Id(sales + 1) + "=Heading 1.2] selected " + Id(sales + 1));
    // When it is not editable, a given heading is the whole list, even one whose area and kind
    // would not be offered for a payment.
    EXPECT_EQ(choices(frtPayment, true, m_income, false), "[" + Id(m_income) + "=Heading 1] selected ");
}

TEST_F(Budgets, TheSampleBudgetIsMadeOnceAYear)
{
    // Next year is free, while SetUp has already put headings into this one.
    const int year = ThisYear() + 1;
    ASSERT_TRUE(PopulateBudgetExamples(static_cast<unsigned>(year), true)) << Errors();
    // Per row: code, parent's code, level, group mark, kind, area, title. The two roots have an
    // empty parent and are marked as groups because headings were added below them.
    const std::string made =
        "1||1|1|R|Z|Income;1.1|1|2|0|R|D|Sales;1.9|1|2|0|R|Z|Other Income;2||1|1|E|Z|Expenditure;"
        "2.1|2|2|0|E|M|Purchases;2.3|2|2|0|E|Z|Office;2.4|2|2|0|E|Z|Utilities;2.5|2|2|0|E|Z|Other Suppliers;"
        "2.6|2|2|0|E|Z|Payroll;2.7|2|2|0|E|Z|Social Security";
    const std::string query = "SELECT h.bdg_id, COALESCE(p.bdg_id, ''), h.gno_level, h.bdg_s_grp, h.bdg_type, "
                              "h.bdg_erp, h.bdg_title FROM fin_budget h LEFT JOIN fin_budget p ON p.rfi=h.gno_parent "
                              "WHERE h.bdg_year=" + std::to_string(year) + " ORDER BY h.bdg_id";
    EXPECT_EQ(Rows(query), made);
    EXPECT_EQ(One("SELECT COUNT(*) FROM fin_record"), "0");

    EXPECT_FALSE(PopulateBudgetExamples(static_cast<unsigned>(year), false));
    EXPECT_EQ(Errors(), "_sThis_Year_already_has_a_Budget|");
    // The refused second call changed nothing: no doubled rows, no altered titles.
    EXPECT_EQ(Rows(query), made);
}

TEST_F(Budgets, TheConfigurationIsNeverDeleted)
{
    CBudgetConfig config;
    // Neither adding nor deleting is offered, and the row checks refuse too, so a caller that
    // skips the first questions is still stopped.
    EXPECT_FALSE(config.CanAdd());
    EXPECT_FALSE(config.CanDelete());
    EXPECT_FALSE(config.RowCanDelete());
    EXPECT_FALSE(config.OnRowDelete());
}

}  // namespace
}  // namespace finance_test
