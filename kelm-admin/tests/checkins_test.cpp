// The user check-in report against the database, sign-ins written by the action log: the classes of
// the month calendar, and the missed days of the weekly chart against the rule day by day.
#include "admin_fixture.h"

#include "systemlog.h"

#include "systables.h"

#include "datetime.h"
#include "errors.h"
#include "test_text.h"
#include "users.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

class CheckIns : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        Create(CSysLog());
        CQuorinDB::m_bDatabaseAvailable = true;
    }
    void TearDown() override
    {
        CQuorinUser::m_nUserRFI = 0;
        AdminDatabaseTest::TearDown();
    }

    // A sign-in of the user on the day ("yyyy-mm-dd"), written by the action log.
    void SignIn(long user, const std::string& day)
    {
        CQuorinUser::m_nUserRFI = static_cast<unsigned long>(user);
        ASSERT_TRUE(LogAction(0, "_sLog_in", "sys_users", user, "", "")) << Errors();
        Sql("UPDATE sys_log SET log_dt='" + day + " 09:30:00' ORDER BY rfi DESC LIMIT 1");
    }

    static uint32_t Day(const std::string& text)
    {
        CMyDateTime day;
        day.SetDate(text.c_str(), "yyyy-mm-dd");
        return static_cast<uint32_t>(day);
    }
};

// The classes of the calendar's second row, one per day ("-" for a cell without class).
std::vector<std::string> DayClasses(const std::string& page)
{
    std::vector<std::string> classes;
    const size_t second = page.find("<tr", page.find("<tr") + 1);
    static const std::regex cell("<td([^>]*)>&nbsp;");
    static const std::regex cls("class=\"([^\"]*)\"");
    for (std::sregex_iterator at(page.begin() + static_cast<long>(second), page.end(), cell), end; at != end; ++at) {
        const std::string attributes = (*at)[1];
        std::smatch found;
        classes.push_back(std::regex_search(attributes, found, cls) ? found[1].str() : "-");
    }
    return classes;
}

TEST_F(CheckIns, TheCalendarMarksWeekendSignInsAndWeekdaysWithout)
{
    // March 2025 begins on a Saturday.
    SignIn(11, "2025-03-01");
    SignIn(11, "2025-03-04");
    SignIn(12, "2025-03-03");
    const std::vector<std::string> classes = DayClasses(Captured([] { DrawMonthCheckIns(2025, 3, 11); }));
    ASSERT_EQ(classes.size(), 31u);
    const std::vector<std::string> firstWeek(classes.begin(), classes.begin() + 7);
    EXPECT_EQ(firstWeek, (std::vector<std::string>{"ur_we", "-", "ur_miss", "ur_wd", "ur_miss", "ur_miss", "ur_miss"}));
    EXPECT_EQ(Errors(), "");
}

// Two users above 10 and one at 10 over two months: the chart's missed days of each user are the
// days the rule finds one day at a time.
TEST_F(CheckIns, TheChartsMissedDaysAreThoseOfTheRuleDayByDay)
{
    const std::vector<std::string> first = {"2025-01-02", "2025-01-03", "2025-01-10", "2025-01-27", "2025-02-14",
                                            "2025-02-15", "2025-02-27"};
    const std::vector<std::string> second = {"2025-01-03", "2025-01-06", "2025-01-07", "2025-01-20", "2025-02-03",
                                             "2025-02-15", "2025-02-26", "2025-03-05"};
    for (const std::string& day : first)
        SignIn(11, day);
    for (const std::string& day : second)
        SignIn(12, day);
    SignIn(10, "2025-01-08");   // a user at 10 makes no day a missed one
    SignIn(12, "2025-01-06");   // twice on one day

    for (long user : {11L, 12L}) {
        SCOPED_TRACE(user);
        const std::vector<std::string>& days = user == 11 ? first : second;
        std::set<uint32_t> expected;
        for (uint32_t day = Day(days.front()) + 1; day < Day(days.back()); ++day) {
            const std::string text = CMyDateTime(day).GetY4MD();
            const bool own = One("SELECT COUNT(*) FROM sys_log WHERE log_user=" + std::to_string(user) +
                                 " AND log_descr='_sLog_in' AND log_dt BETWEEN '" + text + " 00:00:00' AND '" + text +
                                 " 23:59:59'") != "0";
            const bool someone = One("SELECT COUNT(*) FROM sys_log WHERE log_user > 10 AND log_descr='_sLog_in' AND "
                                     "log_dt BETWEEN '" + text + " 00:00:00' AND '" + text + " 23:59:59'") != "0";
            if (!own && someone)
                expected.insert(day);
        }
        EXPECT_FALSE(expected.empty());
        CheckInGraph graph;
        graph.initGraph();
        const std::string query = "SELECT DISTINCT DATE(log_dt), 1, 1 FROM sys_log WHERE log_dt BETWEEN "
                                  "'2025-01-01 00:00:00' AND '2025-12-31 23:59:59' AND log_user=" +
                                  std::to_string(user) + " AND log_descr='_sLog_in'";
        const std::string chart = Captured([&] { graph.doGraph("_sWorked", query.c_str(), CMyDateTime(Day("2025-01-01"))); });
        EXPECT_EQ(graph.Missed(), expected);
        EXPECT_NE(chart.find("class=\"diagram\""), std::string::npos) << chart;
    }
    EXPECT_EQ(Errors(), "");
}

}  // namespace
