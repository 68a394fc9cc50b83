// The lead chart's days on a real database: the leads of each day of a period as the chart gathers
// them from its statement, set against a plain count of every lead, over leads written as the lead
// form, a conversion, an import or direct SQL write them.
#include "lead_fixture.h"

#include "leadmanager.h"

#include "test_text.h"

#include "mydb.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The chart of a period drawn as the pages draw it, and the days it gathered:
// "day|all|in progress|converted or forwarded|archived", days ascending, joined by ";".
class ChartDays : public CLeadStatsGraph {
public:
    ChartDays() : CLeadStatsGraph(false) {}

    std::string Of(const std::string& from, const std::string& to)
    {
        CMyDateTime first(0u), last(0u);
        first.SetDate(from.c_str(), "yyyy-mm-dd");
        last.SetDate(to.c_str(), "yyyy-mm-dd");
        initGraph();
        bool drawn = false;
        Captured([&] { drawn = doGraph("_sLeads", PeriodQuery(first, last).c_str(), first, last); });
        EXPECT_TRUE(drawn) << from << " " << to;
        std::string days;
        for (const auto& [day, leads] : m_Days)
            days += std::string(days.empty() ? "" : ";") + CMyDateTime(day).GetY4MD() + "|" +
                    std::to_string(leads.all) + "|" + std::to_string(leads.inProgress) + "|" +
                    std::to_string(leads.converted) + "|" + std::to_string(leads.archived);
        return days;
    }
};

class LeadChart : public LeadDatabase {
protected:
    // A lead saved through the lead form's table, on that date (a date alone or with a time) in that
    // state.
    static void SaveLead(const char* date, const char* state)
    {
        CEntityLead lead;
        ASSERT_TRUE(lead.RowAdd());
        lead.SetMode(modeAdd);
        lead.Set("lea_prod", "Quote");
        lead.Set("lea_cnt_name", "Ann");
        lead.Set("lea_cnt_email", "ann@example.com");
        lead.Set("lea_dt", date);
        lead.Set("lea_s_stt", state);
        ASSERT_TRUE(lead.RowSave()) << date << "\n" << Errors();
    }
    // Every lead of the period counted one by one, by the calendar day of its stored value.
    std::string Counted(const std::string& from, const std::string& to)
    {
        return Rows("SELECT DATE(lea_dt), COUNT(*), SUM(IFNULL(lea_s_stt, '')='2'), SUM(IFNULL(lea_s_stt, '') IN "
                    "('4', '6')), SUM(IFNULL(lea_s_stt, '')='9') FROM ent_leads WHERE DATE(lea_dt) BETWEEN '" +
                    from + "' AND '" + to + "' GROUP BY DATE(lea_dt) ORDER BY DATE(lea_dt)");
    }
};

TEST_F(LeadChart, EachDaysLeadsByStateAreThoseOfAPlainCount)
{
    // The lead form: new leads dated with the day alone, leads given a time of day, each state it
    // saves; the first and the last second of 3 March, and leads just outside the periods below.
    for (const auto& [date, state] : std::vector<std::pair<const char*, const char*>>{
             {"2025-03-03", "0"}, {"2025-03-03", "0"}, {"2025-03-03", "2"}, {"2025-03-03 00:00:00", "9"},
             {"2025-03-03 09:15:00", "2"}, {"2025-03-03 23:59:59", "0"}, {"2025-03-04 12:00:00", "9"},
             {"2025-03-02 23:59:59", "2"}, {"2025-03-10", "0"}, {"2025-03-09 23:59:59", "9"}})
        SaveLead(date, state);
    ASSERT_EQ(One("SELECT COUNT(*) FROM ent_leads WHERE TIME(lea_dt)='00:00:00'"), "5");
    // A conversion and a forwarding, an import's leads of a file without states, a restored row
    // with an empty state, and many leads at their own times on one day (direct SQL): more of that
    // day's date-times and states than the period's statement reads a day.
    Sql("INSERT INTO ent_leads (lea_dt, lea_s_stt, lea_prod) VALUES ('2025-03-04', '4', 'C'), "
        "('2025-03-04 12:00:00', '6', 'F'), ('2025-03-05 08:00:00', NULL, 'I'), ('2025-03-05', NULL, 'I'), "
        "('2025-03-06 17:30:00', '', 'R'), ('2025-03-06 17:30:00', '6', 'R')");
    Sql("INSERT INTO ent_leads (lea_dt, lea_s_stt, lea_prod) SELECT '2025-03-07' + INTERVAL seq MINUTE, "
        "ELT(1 + seq % 5, '0', '2', '4', '6', '9'), 'W' FROM seq_1_to_60");

    const std::pair<const char*, const char*> periods[] = {
        {"2025-03-03", "2025-03-09"},   // the leads of its first and last seconds, not those beside them
        {"2025-03-03", "2025-03-03"},   // one day
        {"2025-03-07", "2025-03-07"},   // one day of more date-times than its statement reads
        {"2025-03-01", "2025-03-31"},   // the month
        {"2025-04-01", "2025-04-30"},   // no lead
    };
    ChartDays chart;
    for (const auto& [from, to] : periods)
        EXPECT_EQ(chart.Of(from, to), Counted(from, to)) << from << " " << to;
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(Counted("2025-04-01", "2025-04-30"), "");
    // The day of many date-times went past the rows its statement may give.
    CMyDateTime day(0u);
    day.SetDate(2025, 3, 7);
    EXPECT_LT(RowList(chart.PeriodQuery(day, day)).size(), 60u);
}

}  // namespace
