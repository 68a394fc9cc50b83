// The contract billing forecast of the search board through the real kelm-app.cgi: the unbilled
// periods of the next 120 days, their four buckets, the day's cache in the company profile and the
// walks that end on an invalid date.

#include "board_fixture.h"

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

class ContractForecast : public BoardTest {
protected:
    // A contract of the customer C1 worth 100 less 10% a period.
    void Contract(const std::string& code, const std::string& begin, const std::string& frequency,
                  const std::string& end = "NULL", const std::string& status = "NULL", int customer = 1)
    {
        Sql("INSERT INTO contract_file (ctf_id, ctf_title, ctf_ent, ctf_s_stt, ctf_fm, ctf_to, ctf_freq, ctf_up, "
            "ctf_dsc) VALUES ('" + code + "', 'Contrato " + code + "', " + std::to_string(customer) + ", " + status +
            ", " + begin + ", " + end + ", '" + frequency + "', 100, 10)");
    }
    // An invoice of C1 for the period of the last contract starting `start`.
    void Invoice(const std::string& start, const std::string& status, const std::string& temporary)
    {
        Sql("INSERT INTO doc_c_dhd (dhd_dty, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, dhd_ent, dhd_s_tmp, dhd_dt, "
            "dhd_freq, dhd_f_1, dhd_shp_dt) SELECT 'I', 'Ic', '" + status + "', 'FT', '7', 1, '" + temporary +
            "', CURDATE(), MAX(rfi), '0', " + start + " FROM contract_file");
    }
    std::string DaysFromToday(int days) { return "CURDATE() + INTERVAL " + std::to_string(days) + " DAY"; }

    // The four totals the board stored, as numbers joined by "/".
    std::string Totals()
    {
        const std::string profile = Rows("SELECT var_data FROM sys_cmp_profile");
        std::string totals;
        for (int bucket = 0; bucket < 4; ++bucket) {
            std::smatch found;
            const std::regex value("&ctfTotals" + std::to_string(bucket) + "&([^&]*)&");
            const double amount = std::regex_search(profile, found, value) ? std::atof(found[1].str().c_str()) : -1;
            totals += (bucket ? "/" : "") + std::to_string(static_cast<long>(amount));
        }
        return totals;
    }
    BrowserAnswer Recalculated() { return m_user.Get("app=/1002&aRecalculate=1"); }
};

TEST_F(ContractForecast, UnbilledPeriodsFallIntoTheirBuckets)
{
    struct Case {
        const char* what;
        std::vector<std::string> contract;   // begin, frequency, end, status
        std::string invoiceStart;            // "" none
        const char* invoiceStatus;
        const char* invoiceTemporary;
        const char* totals;
    };
    const Case cases[] = {
        // Every 35 days from 350 days ago: today, +35, +70 and +105; the past periods are not listed.
        {"begun long ago", {DaysFromToday(-350), "5W"}, "", "", "", "90/90/90/90"},
        {"one day before the second bucket", {DaysFromToday(29), "1Y"}, "", "", "", "90/0/0/0"},
        {"on the second bucket's first day", {DaysFromToday(30), "1Y"}, "", "", "", "0/90/0/0"},
        {"on the fourth bucket's first day", {DaysFromToday(90), "1Y"}, "", "", "", "0/0/0/90"},
        {"on the horizon", {DaysFromToday(120), "1Y"}, "", "", "", "0/0/0/90"},
        {"past the horizon", {DaysFromToday(121), "1Y"}, "", "", "", "0/0/0/0"},
        {"ended yesterday", {DaysFromToday(-350), "5W", DaysFromToday(-1)}, "", "", "", "0/0/0/0"},
        {"ending within the window", {DaysFromToday(-350), "5W", DaysFromToday(70)}, "", "", "", "90/90/90/0"},
        {"closed", {DaysFromToday(30), "1Y", "NULL", "'1'"}, "", "", "", "0/0/0/0"},
        {"billed", {DaysFromToday(30), "1Y"}, DaysFromToday(30), "000000", "0", "0/0/0/0"},
        {"billed by a voided invoice", {DaysFromToday(30), "1Y"}, DaysFromToday(30), "n00000", "0", "0/90/0/0"},
        {"billed by a draft", {DaysFromToday(30), "1Y"}, DaysFromToday(30), "000000", "1", "0/90/0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sql("DELETE FROM contract_file");
        Sql("DELETE FROM doc_c_dhd WHERE dhd_freq<>0");
        const std::vector<std::string>& fields = c.contract;
        Contract("K1", fields[0], fields[1], fields.size() > 2 ? fields[2] : "NULL",
                 fields.size() > 3 ? fields[3] : "NULL");
        if (!c.invoiceStart.empty())
            Invoice(c.invoiceStart, c.invoiceStatus, c.invoiceTemporary);
        const BrowserAnswer page = Recalculated();
        EXPECT_TRUE(Has(page, "class=\"stts\"")) << page.body;
        EXPECT_EQ(Totals(), c.totals);
    }
}

TEST_F(ContractForecast, TheDaysTotalsAreKeptUntilRecalculated)
{
    Contract("K1", DaysFromToday(30), "1Y");
    m_user.Get("app=/1002");
    EXPECT_EQ(Totals(), "0/90/0/0");
    EXPECT_NE(Rows("SELECT var_data FROM sys_cmp_profile").find("&ctfTotals&" + Day(0) + "&"), std::string::npos);
    Contract("K2", DaysFromToday(0), "1Y");
    m_user.Get("app=/1002");
    EXPECT_EQ(Totals(), "0/90/0/0");
    Recalculated();
    EXPECT_EQ(Totals(), "90/90/0/0");
}

// The billed periods of the contracts are read with a block of contracts, not a statement a
// period: four times the contracts, each of four periods in the window, cost the statements of a
// fourth. Contract n is worth 100 n less 10% a period of 35 days from ten days on, its first period
// billed.
TEST_F(ContractForecast, ManyContractsCostTheStatementsOfAFew)
{
    const auto seed = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        // Codes as their creation stores them: all digits, right-aligned.
        Sql("INSERT INTO contract_file (rfi, ctf_id, ctf_title, ctf_ent, ctf_fm, ctf_freq, ctf_up, ctf_dsc) SELECT "
            "100 + seq, LPAD(seq, 15, ' '), CONCAT('Contrato ', seq), 1, " + DaysFromToday(10) +
            ", '5W', 100 * seq, 10" + range);
        Sql("INSERT INTO doc_c_dhd (dhd_dty, dhd_typcod, dhd_s_stt, dhd_ser, dhd_sqno, dhd_ent, dhd_s_tmp, dhd_dt, "
            "dhd_freq, dhd_f_1, dhd_shp_dt) SELECT 'I', 'Ic', '000000', 'FT', LPAD(100 + seq, 15, ' '), 1, '0', "
            "CURDATE(), 100 + seq, '0', " + DaysFromToday(10) + range);
    };
    m_user.Get("app=/1002&diag=1");
    const auto cost = [&](int contracts) {
        Recalculated();
        const int count = TracedStatements(m_tree, [&] { m_user.Get("app=/1002&aRecalculate=1&diag=1"); });
        // The three periods after the first: in 45, 80 and 115 days.
        const std::string period = std::to_string(90 * contracts * (contracts + 1) / 2);
        EXPECT_EQ(Totals(), "0/" + period + "/" + period + "/" + period);
        return count;
    };
    seed(1, 3);
    const int few = cost(3);
    seed(4, 12);
    EXPECT_GT(few, 0);
    EXPECT_EQ(cost(12), few);
    EXPECT_EQ(m_user.Faults(), "");
}

TEST_F(ContractForecast, ContractsThatCannotBeWalkedAreReportedAndAddNothing)
{
    // 29 February a year on is no date; a contract without customer is only reported.
    Contract("LEAP", "'2024-02-29'", "1Y");
    Contract("NOBODY", DaysFromToday(0), "1Y", "NULL", "NULL", 0);
    Contract("OK", DaysFromToday(0), "1Y");
    // Codes the period reader takes as one month ("0M") or one day ("", "Z") walk on.
    Contract("ZERO", DaysFromToday(100), "0M");
    Contract("EMPTY", DaysFromToday(100), "");
    Contract("Z", DaysFromToday(100), "Z");
    const BrowserAnswer page = Recalculated();
    EXPECT_TRUE(Has(page, "LEAP")) << page.body;
    EXPECT_TRUE(Has(page, "NOBODY")) << page.body;
    // OK today; ZERO once at +100; EMPTY and Z every day from +100 to +120.
    EXPECT_EQ(Totals(), "90/0/0/" + std::to_string(90 + 2 * 21 * 90));
    EXPECT_NE(Rows("SELECT var_data FROM sys_cmp_profile").find("&ctfTotals&" + Day(0) + "&"), std::string::npos);
}

}  // namespace
