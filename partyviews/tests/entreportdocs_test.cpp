// Which documents an entity report reads and how it signs them: the kind conditions of each report
// code, the states that never come back, the direction sign of either side, the upper bound of the
// account statement, the pay day of the payment requests and the postponed shipping.
#include "entdocs_world.h"

#include "entities.h"

#include "datetime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the report reader directly on documents written for each test, without the host program.
// One helper refills a side's document table from short column assignments, the other opens a
// report code for the side's party and flattens what it reads into one text, so a single
// comparison covers selection, order and sign. The codes, dates and party settings vary while the
// amounts stay at 123, which leaves the sign as the only difference between totals.
class EntReportDocs : public EntDocsWorld {
protected:
    // The references of the documents the report reads for the side's party, each with its total:
    // "ref:total;" in the order read.
    std::string Read(EntTypeEnum side, int code, const char* start = "", const char* end = "")
    {
        CEntityFile entities(nullptr, side);
        LoadParty(entities);
        const CMyDateTime from = Day(start);
        const CMyDateTime to = Day(end);
        CMyDB db;
        CEntReportDocs docs(code, entities, from, to);
        docs.SetDatabase(db);
        EXPECT_TRUE(docs.OpenEntity(0)) << Errors();
        std::string read;
        while (docs.FetchDoc()) {
            // ToString(2) gives two decimals and the row's text has five, so "-123.00" plus "000"
            // has to equal "-123.00000". This catches a row that still shows the unsigned amount.
            EXPECT_EQ(std::string(docs.GetStr("dhd_tot")), std::string(docs.Doc().dhd_tot.ToString(2)) + "000")
                << "the row shows the signed amount";
            read += std::string(docs.Doc().dhd_ref) + ":" + docs.Doc().dhd_tot.ToString(2) + ";";
        }
        docs.RSClose();
        return read;
    }
    // Expects "YYYY-MM-DD": the parts start at 0, 5 and 8, and atoi stops at the dash. An empty
    // text leaves the zero date, which the reports take as no bound.
    static CMyDateTime Day(const char* text)
    {
        CMyDateTime day{0u};
        if (*text)
            day.SetDate(std::atoi(text), std::atoi(text + 5), std::atoi(text + 8));
        return day;
    }
    // Every copy dated in turn from 2025-01-01, with the amounts 100 + 23 = 123 and nothing settled.
    void Docs(EntTypeEnum side, const std::vector<std::pair<const char*, std::string>>& docs)
    {
        // Empties the table first, so that the listed documents are the only ones a report can
        // find. The enum's value is the letter in the table's name.
        Sql(std::string("DELETE FROM doc_") + static_cast<char>(side) + "_dhd");
        int day = 1;
        for (const auto& [ref, assignments] : docs) {
            const std::string date = "'2025-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "'";
            ++day;
            // The caller's assignments come last so that they replace the defaults, as the due
            // dates of the payment requests do.
            Doc(side, ref,
                "dhd_dt=" + date + ", dhd_dt_ef=" + date + ", dhd_liq=100, dhd_taxes=23, dhd_tot=123, dhd_ok=0, dhd_shp_dt=NULL" +
                    (assignments.empty() ? "" : ", " + assignments));
        }
    }
};

TEST_F(EntReportDocs, OpenDocumentsComeBackSignedByTheirDirectionAndSide)
{
    // The '?' stands for the side's letter. The last five must stay away: dhd_s_tmp 2 and 1, a
    // void status, a settled one (first character '1') and a kind that is not read.
    const std::vector<std::pair<const char*, std::string>> docs = {
        {"out", "dhd_typcod='I?', dhd_s_stt='000000'"},
        {"in", "dhd_typcod='I?', dhd_s_stt='010000'"},
        {"part", "dhd_typcod='C?', dhd_s_stt='211000'"},
        {"draft", "dhd_typcod='I?', dhd_s_stt='000000', dhd_s_tmp='2'"},
        {"temp", "dhd_typcod='I?', dhd_s_stt='000000', dhd_s_tmp='1'"},
        {"void", "dhd_typcod='I?', dhd_s_stt='n00000'"},
        {"settled", "dhd_typcod='I?', dhd_s_stt='100000'"},
        {"memo", "dhd_typcod='T?', dhd_s_stt='000000'"},
    };
    struct Case {
        EntTypeEnum side;
        const char* read;
    };
    for (const Case& c : {Case{etCustomer, "out:123.00;in:-123.00;part:-123.00;"},
                          Case{etSupplier, "out:-123.00;in:123.00;part:123.00;"}}) {
        std::vector<std::pair<const char*, std::string>> sided;
        // Takes each pair by value, so the '?' survives in the list for the second side. An entry
        // without a '?' would make replace throw.
        for (auto [ref, assignments] : docs) {
            assignments.replace(assignments.find('?'), 1, 1, static_cast<char>(c.side));
            sided.emplace_back(ref, assignments);
        }
        Docs(c.side, sided);
        EXPECT_EQ(Read(c.side, 21), c.read) << static_cast<char>(c.side);
    }
}

TEST_F(EntReportDocs, EachCodeReadsItsKindsAndStates)
{
    // "cash" has the first status character '1' that kept a document out of code 21 and still
    // comes back under four codes here, so that rule is not common to the reports.
    Docs(etCustomer, {
                         {"inv", "dhd_typcod='Ic', dhd_s_stt='001000'"},
                         {"cash", "dhd_typcod='Sc', dhd_s_stt='100000', dhd_f_2='1'"},
                         {"delivery", "dhd_typcod='Tc', dhd_s_stt='000000'"},
                         {"works", "dhd_typcod='Nc', dhd_s_stt='200000'"},
                         {"credit", "dhd_typcod='Cc', dhd_s_stt='011000'"},
                         {"receipt", "dhd_typcod='Pc', dhd_s_stt='011001', dhd_dty='P'"},
                         {"postponed", "dhd_typcod='Ic', dhd_s_stt='001000', dhd_f_2='1'"},
                         {"shipped", "dhd_typcod='Ic', dhd_s_stt='001000', dhd_f_2='1', dhd_shp_dt='2025-02-01'"},
                         {"void", "dhd_typcod='Ic', dhd_s_stt='n01000'"},
                     });
    struct Case {
        int code;
        const char* read;
    };
    // Code 235 takes documents with dhd_f_2 set and no shipping date, which drops "shipped". The
    // void invoice appears under no code although its kind would fit several.
    const Case cases[] = {
        {211, "inv:123.00;credit:-123.00;postponed:123.00;shipped:123.00;"},
        {23, "inv:123.00;cash:123.00;credit:-123.00;receipt:-123.00;postponed:123.00;shipped:123.00;"},
        {231, "delivery:123.00;works:123.00;"},
        {232, "credit:-123.00;"},
        {234, "inv:123.00;cash:123.00;credit:-123.00;postponed:123.00;shipped:123.00;"},
        {235, "cash:123.00;postponed:123.00;"},
        {11, "inv:123.00;cash:123.00;delivery:123.00;works:123.00;credit:-123.00;receipt:-123.00;postponed:123.00;"
             "shipped:123.00;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(etCustomer, c.code), c.read) << c.code;
}

TEST_F(EntReportDocs, TheAccountStatementIsBoundedOnlyByItsEnd)
{
    Docs(etCustomer, {{"jan1", "dhd_s_stt='001000'"}, {"jan2", "dhd_s_stt='001000'"}, {"jan3", "dhd_s_stt='001000'"}});
    // jan1 lies before the start and is still read, because a statement needs the earlier
    // documents for its opening balance.
    EXPECT_EQ(Read(etCustomer, 23, "2025-01-02", "2025-01-02"), "jan1:123.00;jan2:123.00;");
    EXPECT_EQ(Read(etCustomer, 23, "2025-01-02", ""), "jan1:123.00;jan2:123.00;jan3:123.00;");
    EXPECT_EQ(Read(etCustomer, 21, "2025-01-02", "2025-01-02"), "jan2:123.00;") << "the others bound both ends";
}

TEST_F(EntReportDocs, PaymentRequestsWaitForThePayDayOfTheNextMonth)
{
    Docs(etCustomer, {{"due25", "dhd_typcod='Ic', dhd_s_stt='001000', dhd_dt_ef='2025-03-25'"},
                      {"due08", "dhd_typcod='Ic', dhd_s_stt='001000', dhd_dt_ef='2025-03-08'"}});
    struct Case {
        const char* payday;
        const char* end;
        const char* read;
    };
    // The pay day is the first such day from the due date on: with 10, March 8 waits until March
    // 10 and March 25 until April 10, so an end of April 9 finds the first alone. With "day 5"
    // both wait until April 5. A text without a day from 1 to 31 leaves the due date itself in
    // force.
    const Case cases[] = {
        {"10", "2025-04-09", "due08:123.00;"},
        {"10", "2025-04-10", "due25:123.00;due08:123.00;"},
        {"day 5", "2025-04-04", ""},
        {"day 5", "2025-04-05", "due25:123.00;due08:123.00;"},
        {"x", "2025-03-26", "due25:123.00;due08:123.00;"},
        {"0", "2025-03-26", "due25:123.00;due08:123.00;"},
        {"45", "2025-03-26", "due25:123.00;due08:123.00;"},
        {"10", "", "due25:123.00;due08:123.00;"},
    };
    for (const Case& c : cases) {
        Sql("UPDATE ent_c_ent SET ent_payday='" + std::string(c.payday) + "' WHERE rfi=" + Id(m_world.customer));
        // Read loads the party anew for each case and so sees the pay day just written.
        EXPECT_EQ(Read(etCustomer, 22, "2025-01-01", c.end), c.read) << c.payday << " " << c.end;
    }
}

TEST_F(EntReportDocs, PendingDeliveryEndsWhenTheShippingIsConfirmed)
{
    Docs(etCustomer, {{"inv", "dhd_typcod='Ic', dhd_s_stt='001000', dhd_f_2='1'"}});
    EXPECT_EQ(Read(etCustomer, 235), "inv:123.00;");
    CDocHead heads(nullptr, etCustomer);
    // Docs left a single document in the table, so its number can be read without a condition. The
    // status text is passed as null and just the shipping date is given.
    ASSERT_TRUE(heads.UpdateDocStatus(std::stoul(One("SELECT rfi FROM doc_c_dhd")), nullptr, Day("2025-02-01")));
    EXPECT_EQ(Read(etCustomer, 235), "");
}

}  // namespace
