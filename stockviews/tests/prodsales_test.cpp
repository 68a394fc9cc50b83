// The monthly series of CProdSales over stock movements in MariaDB: which movements count (series
// set, document kinds, customer or supplier side, undated ones), how rows are grouped and totalled,
// the sign of purchases, margins, conversion into the report currency at each movement's date, and
// the accumulator a caller sums several runs into; and the compact transactions box of an entity
// that the analytics draw from the same movements.
#include "prodsales.h"

#include "prodanalytics.h"

#include "engine_fixture.h"

#include "params.h"
#include "systables.h"

#include "appcontext.h"
#include "dbtraffic.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks the monthly report rows by storing movements through SQL, running a report over them and
// comparing the rows, turned into one line of text, with a literal. Store writes a movement, Day
// turns the case's dates into report limits, and the two Rows overloads give one text form to rows
// read by index and to rows handed to a block callback, so both paths can be held against the same
// expectation. A run sets up the data first, then calls InitSalesSeries, SetParams and
// ProcessReport or ProcessBlock in that order. The later tests use the same movements to check
// accumulation, other subjects, the number of statements and the HTML transactions box.
class ProdSales : public engine_test::EngineTest {
public:
    // The cases of the table reach these through the fixture object.
    using EngineTest::Id;
    using EngineTest::m_world;
    using EngineTest::Sql;

    // One movement of article A1 for customer C1 (or the party given), as the engine stores them.
    struct Move {
        // Cases name only the fields they change, through designated initializers, which C++
        // requires in declaration order; moving a field here can stop the cases below from
        // compiling. The defaults make a sale of 2 at 10, so an untouched movement is worth 20.00.
        const char* type = "S";
        const char* doctype = "Ic";
        const char* date = "2025-03-10";   // "" for none
        const char* qty = "2";
        const char* up = "10";
        const char* dsc = "0";
        const char* uc = "6";
        const char* ety = "c";
        const char* series = "FT";
        const char* chk = "0";
        const char* descr = "Parafuso";
        const char* party = "C1";
    };
    void Store(const Move& m)
    {
        // The letter in ety alone picks the numeric party id, while party fills only the stored
        // code. A supplier movement must therefore set both, as in ety "s" with party "F1", or the
        // id and the code would name different entities.
        const bool supplier = std::string(m.ety) == "s";
        const unsigned long party = supplier ? m_world.supplier : m_world.customer;
        // The quotes are part of the value, so that an empty date becomes a bare NULL and not an
        // empty string.
        const std::string date = *m.date ? std::string("'") + m.date + "'" : "NULL";
        // Family 7, representative 3 and project 4 are the same for each stored movement, and the
        // accumulator test selects by these numbers; change them together. Both date columns get
        // the same value.
        Sql(std::string("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_kit_descr, kmv_fam, kmv_type, "
                        "kmv_dt, kmv_dt_inv, kmv_doctype, kmv_ety, kmv_ser, kmv_sqno, kmv_ent, kmv_ent_id, kmv_srep, "
                        "kmv_prj, kmv_qty, kmv_up, kmv_uc, kmv_dsc, kmv_chk) VALUES ('P', ") +
            Id(m_world.article) + ", 'A1', '" + m.descr + "', 7, '" + m.type + "', " + date + ", " + date + ", '" +
            m.doctype + "', '" + m.ety + "', '" + m.series + "', '1', " + Id(party) + ", '" + m.party + "', 3, 4, " +
            m.qty + ", " + m.up + ", " + m.uc + ", " + m.dsc + ", '" + m.chk + "')");
    }
    // Each row as "code|name|qty|amount" with the month cells that are not zero as "m<n>=qty/amount".
    static std::string Rows(CProdSales& sales, unsigned count)
    {
        std::vector<RepRowStruct> rows;
        for (unsigned i = 0; i < count; ++i)
            rows.push_back(sales.GetRow(i));
        return Rows(rows);
    }
    static std::string Rows(const std::vector<RepRowStruct>& rows)
    {
        std::string text;
        for (const RepRowStruct& row : rows) {
            // Index 12 holds the total of the row, and 0 to 11 hold January to December.
            text += std::string(row.code) + "|" + row.name + "|" + row.qty[12].ToString(2) + "|" +
                    row.amount[12].ToString(2);
            // A month is written when either its quantity or its amount is not zero, so a month
            // with an amount but no quantity would still show. March is index 2 and prints as m3.
            for (int m = 0; m < 12; ++m)
                if (!row.qty[m].IsZero() || !row.amount[m].IsZero())
                    text += " m" + std::to_string(m + 1) + "=" + row.qty[m].ToString(2) + "/" + row.amount[m].ToString(2);
            text += ";";
        }
        return text;
    }
    static CMyDateTime Day(const char* text)
    {
        // Built from zero, the date stays unset for an empty text, which the cases use for a
        // report without limits.
        CMyDateTime day{0u};
        // Relies on the fixed form YYYY-MM-DD: atoi stops at the dash, so "2025-01-05" read at
        // offsets 0, 5 and 8 gives 2025, 1 and 5.
        if (*text)
            day.SetDate(std::atoi(text), std::atoi(text + 5), std::atoi(text + 8));
        return day;
    }
};

struct SeriesCase {
    const char* name;
    // Receives the fixture as an argument because the table's lambdas capture nothing.
    std::function<void(ProdSales&)> setUp;
    EntTypeEnum subject;             // etArticle: A1; etCustomer: C1
    bool summary, purchases, margin, seriesSet;
    const char* from;
    const char* to;
    // 0 asks for no total row, 1 puts it first and 2 puts it last. With 1 it is still left out
    // when there are no rows or when a summary covers a single year.
    unsigned totalRow;
    const char* currency;
    const char* expected;            // rows, then "#" and the accumulator's quantity and amount totals
};

TEST_F(ProdSales, SeriesOfMovements)
{
    using M = Move;
    const SeriesCase cases[] = {
        {"no movements", [](ProdSales&) {}, etArticle, false, false, false, false, "", "", 1, "EUR", "#0.00|0.00"},
        {"one-year summary has no total row",
         [](ProdSales& t) { t.Store(M{}); t.Store(M{.date = "2025-01-05", .qty = "1"}); },
         etArticle, true, false, false, false, "2025-01-01", "2025-12-31", 1, "EUR",
         "2025||3.00|30.00 m1=1.00/10.00 m3=2.00/20.00;#3.00|30.00"},
        {"two years: total first, then the years ascending",
         [](ProdSales& t) { t.Store(M{}); t.Store(M{.date = "2024-06-01", .qty = "1"}); },
         etArticle, true, false, false, false, "2024-01-01", "2025-12-31", 1, "EUR",
         "||3.00|30.00 m3=2.00/20.00 m6=1.00/10.00;2024||1.00|10.00 m6=1.00/10.00;"
         "2025||2.00|20.00 m3=2.00/20.00;#3.00|30.00"},
        {"a type H movement opens a row of zeros",
         [](ProdSales& t) { t.Store(M{.type = "H"}); },
         etCustomer, false, false, false, false, "", "", 2, "EUR", "A1|Parafuso|0.00|0.00;||0.00|0.00;#0.00|0.00"},
        {"purchases invert the sign, entries raise and exits lower",
         [](ProdSales& t) {
             // The entry of 5 less the exit of 2 leaves 3, worth 30.00 at 10 each. Without the
             // purchases setting an entry counts negative, as the project total in the next test
             // shows.
             t.Store(M{.type = "A", .doctype = "Is", .qty = "5", .ety = "s", .party = "F1"});
             t.Store(M{.type = "M", .doctype = "Is", .qty = "2", .ety = "s", .party = "F1"});
             t.Store(M{});   // a sale is not a purchase
         },
         etArticle, false, true, false, false, "", "", 0, "EUR",
         "F1|Fornecedor Um|3.00|30.00 m3=3.00/30.00;#3.00|30.00"},
        {"without a series set: uninvoiced deliveries and orders do not count",
         [](ProdSales& t) {
             // The quantities are powers of two, so the total tells which movements were counted:
             // 4.00 can only be the Tc movement with chk 1, and a wrongly counted Bc would give
             // 12.00.
             t.Store(M{.doctype = "Tc", .qty = "1"});
             t.Store(M{.doctype = "Tc", .qty = "4", .chk = "1"});
             t.Store(M{.doctype = "Bc", .qty = "8"});
             t.Store(M{.doctype = "Oc", .qty = "16"});
         },
         etArticle, false, false, false, false, "", "", 0, "EUR", "C1|Cliente Um|4.00|40.00 m3=4.00/40.00;#4.00|40.00"},
        {"with a series set: only its series, the kinds ignored, the side still checked",
         [](ProdSales& t) {
             // The parameter's name ends in the id of the series that invoiceSeries holds, and its
             // presence makes the set. The default series FT of the movements then passes, and ZZ
             // does not.
             t.Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('ser_c-" + t.Id(t.m_world.invoiceSeries) +
                   "', '1')");
             // 1 and 2 count although neither would without a series set. The 4 falls out by its
             // series and the 8 by its supplier side, which leaves 3.00.
             t.Store(M{.doctype = "Tc", .qty = "1"});
             t.Store(M{.doctype = "Oc", .qty = "2"});
             t.Store(M{.qty = "4", .series = "ZZ"});
             t.Store(M{.doctype = "Is", .qty = "8", .ety = "s", .party = "F1"});
         },
         etArticle, false, false, false, true, "", "", 0, "EUR", "C1|Cliente Um|3.00|30.00 m3=3.00/30.00;#3.00|30.00"},
        {"two descriptions of one article make two rows",
         [](ProdSales& t) { t.Store(M{}); t.Store(M{.descr = "Parafuso longo"}); },
         etCustomer, false, false, false, false, "", "", 0, "EUR",
         "A1|Parafuso|2.00|20.00 m3=2.00/20.00;A1|Parafuso longo|2.00|20.00 m3=2.00/20.00;#4.00|40.00"},
        {"margins: quantity times net price less unit cost",
         [](ProdSales& t) { t.Store(M{.dsc = "10"}); t.Store(M{.type = "D", .qty = "1", .dsc = "10"}); },
         etArticle, false, false, true, false, "", "", 0, "EUR", "C1|Cliente Um|1.00|3.00 m3=1.00/3.00;#1.00|3.00"},
        {"another currency converts at each movement's own date",
         [](ProdSales& t) {
             // Amounts are divided by the rate in force on the movement's date: 10 at 0.25 gives
             // 40.00 in 2025. The movement of 2024 precedes this rate and comes out at 20.00, so
             // the older rate must stay in the table.
             t.Sql("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('USD', '2025-01-01', 0.25)");
             t.Store(M{.date = "2024-03-10", .qty = "1"});
             t.Store(M{.qty = "1"});
         },
         etArticle, true, false, false, false, "2024-01-01", "2025-12-31", 2, "USD",
         "2024||1.00|20.00 m3=1.00/20.00;2025||1.00|40.00 m3=1.00/40.00;||2.00|60.00 m3=2.00/60.00;#2.00|60.00"},
        {"an undated movement has no month and counts nowhere",
         [](ProdSales& t) { t.Store(M{.date = ""}); t.Store(M{.date = "", .party = "C1"}); },
         etArticle, false, false, false, false, "", "", 1, "EUR", "#0.00|0.00"},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM stk_mov");
        // The doubled backslash reaches SQL as one, which makes the underscore literal and not a
        // wildcard for one character.
        Sql("DELETE FROM sys_params WHERE par_name LIKE 'ser\\_%'");
        // Only the rate a case adds is removed; the earlier ones are needed for the conversion of
        // 2024.
        Sql("DELETE FROM sys_cur_exchange WHERE exg_from='2025-01-01'");
        CExchangeInfo::Reload();
        ResetEngineState();
        c.setUp(*this);
        // Cleared after the setup, so that the checks on Errors below speak only of the report.
        ClearErrors();

        CProdSales sales(c.subject);
        sales.SetPurchases(c.purchases);
        // With margins on, the amount is quantity times the discounted price less cost: 10 less
        // 10% is 9, less 6 is 3. A sale of 2 gives 6.00 and the type D movement of 1 takes 3.00
        // back, leaving 3.00.
        sales.SetProfitMargin(c.margin);
        // Must come after setUp, which is where a case stores its series set.
        sales.InitSalesSeries();
        CMyDateTime from = Day(c.from), to = Day(c.to);
        const unsigned long subject = c.subject == etArticle ? m_world.article : m_world.customer;
        // The final false says that the number is the subject's own id; the next test passes true
        // to have it read as a family.
        sales.SetParams(static_cast<uint32_t>(subject), c.summary, from, to, c.totalRow, c.currency, false);
        RepRowStruct total;
        const unsigned count = sales.ProcessReport(total);
        EXPECT_EQ(Rows(sales, count) + "#" + total.qty[12].ToString(2) + "|" + total.amount[12].ToString(2), c.expected);
        // The returned count includes the total row when there is one, as GetData does.
        EXPECT_EQ(count, sales.GetData().size());
        EXPECT_EQ(Errors(), "");
        // An index one past the last row must yield an empty row, not a stale one from the run.
        const RepRowStruct& beyond = sales.GetRow(count);
        EXPECT_TRUE(beyond.qty[12].IsZero() && beyond.amount[0].IsZero() && beyond.code[0] == 0);

        // The subject read in a block with another that has no movements: the same rows and total.
        std::string block;
        RepRowStruct blockTotal;
        // Reuses the settings of the run above; only the list of ids is new. The callback must not
        // run for 999999, since the id check inside would then fail.
        EXPECT_TRUE(sales.ProcessBlock(Id(subject) + ",999999", [&](unsigned long id, std::vector<RepRowStruct>& rows,
                                                                   const RepRowStruct& sum) {
            EXPECT_EQ(id, subject);
            block += Rows(rows);
            blockTotal.Add(sum);
        }));
        // Holds for the cases without movements too: with no rows and nothing added, the text is
        // the same "#0.00|0.00".
        EXPECT_EQ(block + "#" + blockTotal.qty[12].ToString(2) + "|" + blockTotal.amount[12].ToString(2), c.expected)
            << "read as a block";
        EXPECT_EQ(Errors(), "");
    }
}

TEST_F(ProdSales, RunsAddIntoTheAccumulatorEachSubjectReadsItsOwnMovementsAndNamesStayInTheirField)
{
    Store(Move{});
    Store(Move{.type = "A", .doctype = "Is", .qty = "5", .ety = "s", .party = "F1"});
    CProdSales sales(etArticle);
    sales.InitSalesSeries();
    CMyDateTime none{0u};
    RepRowStruct total;
    // Starts at 1 to prove that a run adds to what the caller passes and does not clear it.
    total.qty[12] = CDecimal(1);
    sales.SetParams(static_cast<uint32_t>(m_world.article), false, none, none, 0, "EUR", false);
    EXPECT_EQ(sales.ProcessReport(total), 1u);
    EXPECT_EQ(sales.ProcessReport(total), 1u);
    // 1 plus two runs of 2 gives 5.00, and March, index 2, holds twice 20.00. The purchase of 5
    // takes no part, as this report reads the customer side.
    EXPECT_EQ(std::string(total.qty[12].ToString(2)) + "|" + total.amount[2].ToString(2), "5.00|40.00");

    // The family of the movements (kmv_fam 7); another family reads nothing.
    for (const auto& [family, expected] : {std::pair{7u, 1u}, std::pair{8u, 0u}}) {
        sales.SetParams(family, false, none, none, 0, "EUR", true);
        EXPECT_EQ(sales.ProcessReport(total), expected) << family;
    }
    // A sales representative (kmv_srep 3) sees the customer side only; a project (kmv_prj 4) both.
    CProdSales rep(etSalesRep), project(etProject);
    for (CProdSales* subject : {&rep, &project}) {
        subject->InitSalesSeries();
        subject->SetParams(subject == &rep ? 3 : 4, false, none, none, 0, "EUR", false);
        RepRowStruct sum;
        EXPECT_EQ(subject->ProcessReport(sum), 1u);
        // The project takes the sale of 2 and the purchase of 5 with opposite signs, which gives
        // -3.00; the representative sees the sale alone.
        EXPECT_EQ(sum.qty[12].ToString(2), std::string(subject == &rep ? "2.00" : "-3.00"));
        EXPECT_EQ(subject->GetRow(0).kind, etArticle);
        // Read in a block with a subject of no movements, only its own.
        const unsigned long own = subject == &rep ? 3 : 4;
        std::string seen;
        EXPECT_TRUE(subject->ProcessBlock(std::to_string(own) + ",5", [&](unsigned long id, std::vector<RepRowStruct>& rows,
                                                                         const RepRowStruct& total) {
            seen += std::to_string(id) + ":" + std::to_string(rows.size()) + ":" + total.qty[12].ToString(2) + ";";
        }));
        // Id, number of rows and quantity: "3:1:2.00;" for the representative and "4:1:-3.00;" for
        // the project. Subject 5 has no movements and leaves no trace in the text.
        EXPECT_EQ(seen, std::to_string(own) + ":1:" + sum.qty[12].ToString(2) + ";");
    }

    // Names are cut to their field; a stored party letter that names no entity table leaves the name
    // empty and runs no query.
    RepRowStruct row;
    // One byte of the field is kept for the terminator, so 60 characters are cut to 47.
    CopyRowText(row.name, sizeof row.name, std::string(60, 'x').c_str());
    EXPECT_EQ(std::string(row.name), std::string(47, 'x'));

    // Run again to leave exactly one row behind, so that the row built from the hand-made movement
    // is found at index 1.
    sales.SetParams(static_cast<uint32_t>(m_world.article), false, none, none, 0, "EUR", false);
    EXPECT_EQ(sales.ProcessReport(total), 1u);
    kmv_stru move{};
    std::strcpy(move.kmv_ety, "x");
    // The id is that of a real customer, so the empty name can come only from the unknown letter
    // and not from a missing entity.
    move.kmv_ent = static_cast<long>(m_world.customer);
    std::strcpy(move.kmv_ent_id, "C1");
    RepRowStruct built;
    sales.OverviewRow(built, move);
    EXPECT_EQ(std::string(sales.GetRow(1).code) + "|" + sales.GetRow(1).name, "C1|");
    EXPECT_EQ(Errors(), "");
}

// An article's rows by customer cost the statements of a few, however many customers bought it:
// their names are read with the movements, not one statement a row.
TEST_F(ProdSales, TheRowsByCustomerCostTheStatementsOfAFew)
{
    // Customers with all-digit codes, right-aligned as their creation stores them, each buying once.
    const auto sell = [this](int from, int to) {
        // The seq_1_to_3 tables are virtual ones of MariaDB's SEQUENCE engine, with both ends
        // included; one statement thus creates any number of customers.
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        // The id and the code both come from 1000 + seq, and the movements below repeat the same
        // expressions, so that each finds its customer.
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 1000 + seq, LPAD(1000 + seq, 15, ' '), "
            "CONCAT('Cliente ', 1000 + seq)" + range);
        Sql("INSERT INTO stk_mov (kmv_dit_type, kmv_kit, kmv_kit_id, kmv_type, kmv_dt_inv, kmv_doctype, kmv_ety, "
            "kmv_ser, kmv_ent, kmv_ent_id, kmv_qty, kmv_up, kmv_chk) SELECT 'P', " + Id(m_world.article) +
            ", 'A1', 'S', '2025-03-10', 'Ic', 'c', 'FT', 1000 + seq, LPAD(1000 + seq, 15, ' '), 1, 10, '0'" + range);
    };
    const auto cost = [this](int customers) {
        CProdSales sales(etArticle);
        sales.InitSalesSeries();
        CMyDateTime none{0u};
        sales.SetParams(static_cast<uint32_t>(m_world.article), false, none, none, 0, "EUR", false);
        RepRowStruct total;
        // Taken after InitSalesSeries and SetParams, so that only the statements of ProcessReport
        // are counted.
        const unsigned long before = ProcessDatabaseTraffic().statements;
        const unsigned count = sales.ProcessReport(total);
        const unsigned long statements = ProcessDatabaseTraffic().statements - before;
        EXPECT_EQ(count, static_cast<unsigned>(customers));
        const std::string last = std::to_string(1000 + customers);
        // Finding the last customer with its name shows that the names were really read, not
        // skipped to save statements. The search starts at the digits, so blanks before the code
        // do not matter.
        EXPECT_NE(Rows(sales, count).find(last + "|Cliente " + last + "|1.00|10.00 m3=1.00/10.00;"), std::string::npos)
            << Rows(sales, count);
        return statements;
    };
    sell(1, 3);
    const unsigned long few = cost(3);
    // Continues after the first three, as repeating them would insert the same ids again; the
    // second measurement then covers 12 customers.
    sell(4, 12);
    // Without this, a counter that never moved would satisfy the equality below.
    EXPECT_GT(few, 0u);
    EXPECT_EQ(cost(12), few);
    EXPECT_EQ(Errors(), "");
}

TEST_F(ProdSales, TheCompactTransactionsBoxReadsAtMost21MovementsAndShowsNoPricesOrTotals)
{
    // Two more than the box shows, so that the cut has something to leave out.
    for (int move = 1; move <= 23; ++move)
        Store(Move{.qty = "1"});
    // Gives each movement its own day and number: with ids from 1 to 23 the dates run from 2 to 24
    // March, and number 23 is the newest.
    Sql("UPDATE stk_mov SET kmv_dt_inv=DATE_ADD('2025-03-01', INTERVAL rfi DAY), kmv_sqno=rfi");
    Create(CSysSID());    // the links carry the page's action number
    Create(CSysKeys());
    // The privilege profiles the unit-cost check asks.
    Sql("CREATE TABLE sys_priv_items (rfi INT AUTO_INCREMENT PRIMARY KEY, prit_priv INT, prit_type CHAR(1), "
        "prit_item INT, prit_id CHAR(30), prit_deny CHAR(1))");
    Frame.SetEntType(etCustomer);
    CProdAnalytics analytics(etCustomer, static_cast<uint32_t>(m_world.customer));
    const std::string box = Captured([&] { analytics.TransactionsOverview(0, "DT", 4); });
    // Put back before the checks, so that the frame's entity type does not outlast the call that
    // needs it.
    Frame.SetEntType(etNone);
    EXPECT_NE(box.find("class=\"lfooW\""), std::string::npos) << box;   // cut
    EXPECT_EQ(box.find("LstTotals"), std::string::npos);
    size_t rows = 0;
    // Closing tags are not counted, because "</tr" does not contain "<tr".
    for (size_t at = box.find("<tr"); at != std::string::npos; at = box.find("<tr", at + 1))
        ++rows;
    EXPECT_EQ(rows, 22u);   // the titles and 21 movements
    // The titles are the first row, so the text up to the first closing tag holds their cells
    // alone.
    const std::string titles = box.substr(box.find("<tr"), box.find("</tr>") - box.find("<tr"));
    size_t cells = 0;
    for (size_t at = titles.find("<td"); at != std::string::npos; at = titles.find("<td", at + 1))
        ++cells;
    EXPECT_EQ(cells, 6u);   // date, document, article, description, serial numbers, amount
    EXPECT_NE(box.find("FT&nbsp;23"), std::string::npos);   // newest first
    // Numbers 23 down to 3 fill the 21 places, so 2 must be absent. The "<" ends the number;
    // without it the search would match 20 to 23.
    EXPECT_EQ(box.find("FT&nbsp;2<"), std::string::npos);
    EXPECT_EQ(Errors(), "");
}

}  // namespace
