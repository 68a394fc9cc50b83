// The calendar through the tasks host program (programs/tasks_host.cpp, module 1001) behind the
// request road: the grid of a month by the role's first day of the week, the moves between months,
// which tasks a day shows and how, and the dates a request may name.

#include "tasks_host_fixture.h"

#include "test_cgi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the calendar with GET and POST requests as a signed-in user and checks the returned HTML,
// cutting pieces out with Between and counting class names and links. Month selects a day through
// the today parameter, and that selection stays in m_user's session, so a later post starts from
// it. Sql and Task put settings and tasks into the database before the page that should show them
// is fetched.
class Calendar : public TasksHostTest {
protected:
    // The calendar of the month of that day ("yyyy-mm-dd"), the day selected.
    BrowserAnswer Month(const std::string& day) { return m_user.Get("app=/1001&today=" + day); }
    // The end mark includes the line break because the day cells hold closing div tags of their
    // own; without it the cut would stop at the first of them.
    static std::string Grid(const BrowserAnswer& page) { return Between(page.body, "<div id=\"cal_grid\">", "</div>\n"); }
    // The first user's role's week start (its preferences row is made by the calendar's first request).
    void WeekStart(int start)
    {
        // The request must come first: an UPDATE that finds no row changes nothing and reports no
        // error.
        m_user.Get("app=/1001&home=1");
        Sql("UPDATE crm_config SET crm_weekstart=" + std::to_string(start) + " WHERE crm_fid=36");
    }
};

TEST_F(Calendar, TheGridBeginsOnTheRolesFirstDayOfTheWeek)
{
    // January 2024 begins on a Monday.
    const struct {
        // As 1 January is a Monday, no cell before it means start 2 is Monday, one means 1 is
        // Sunday, and two mean 3 is Saturday.
        int start;
        size_t before;
    } cases[] = {{2, 0}, {1, 1}, {3, 2}};
    for (const auto& c : cases) {
        WeekStart(c.start);
        const std::string grid = Grid(Month("2024-01-15"));
        EXPECT_EQ(Count(grid, "class=\"ma\""), c.before) << c.start;
        // The closing quote keeps m0 from matching m0x, so the two counts add up to January's 31
        // days without counting the selected one twice.
        EXPECT_EQ(Count(grid, "class=\"m0\"") + Count(grid, "class=\"m0x\""), 31u) << c.start;
        EXPECT_EQ(Count(grid, "class=\"m0x\""), 1u) << c.start;
    }
}

TEST_F(Calendar, MovingBetweenMonthsKeepsTheDayWithinTheNewMonth)
{
    // The day is cut to the new month's last: 31 January gives 29 February in 2024 but 28 in 2023,
    // and 29 February moved on a year gives 28. December to January crosses the year's end.
    const struct {
        const char* from;
        const char* button;
        const char* month;
        const char* day;
    } cases[] = {
        {"2024-01-31", "aNext_Month", "2", "29"},    {"2024-03-31", "aPrevious_Month", "2", "29"},
        {"2023-01-31", "aNext_Month", "2", "28"},    {"2024-12-15", "aNext_Month", "1", "15"},
        {"2024-01-15", "aPrevious_Month", "12", "15"}, {"2024-02-29", "aNext_Year", "2", "28"},
    };
    for (const auto& c : cases) {
        Month(c.from);
        const BrowserAnswer moved = m_user.Post({{c.button, "x"}});
        EXPECT_EQ(Between(moved.body, "<span id=\"cal_m\">", "</span>"), c.month) << c.from << " " << c.button;
        const std::string selected = Between(Grid(moved), "class=\"m0x\"", "</div>");
        EXPECT_NE(selected.find(" " + std::string(c.day) + " "), std::string::npos) << c.from << " " << selected;
    }
}

TEST_F(Calendar, ADateThatCannotBeReadLeavesTheSelectedDate)
{
    Month("2024-05-10");
    // The first has a valid form but names no real day; taken as February, or rolled over into
    // March, it would change the month shown from 5.
    for (const char* bad : {"2024-02-31", "abc", "2024-5-1x"}) {
        const BrowserAnswer kept = Month(bad);
        EXPECT_EQ(Between(kept.body, "<span id=\"cal_m\">", "</span>"), "5") << bad;
        EXPECT_EQ(Between(kept.body, "<span id=\"cal_y\">", "</span>"), "2024") << bad;
    }
    const BrowserAnswer typed = m_user.Post({{"set_dt", "not a date"}, {"aUpdate", "x"}});
    EXPECT_EQ(Between(typed.body, "<span id=\"cal_m\">", "</span>"), "5");

    // A new session shows the current month.
    CgiBrowser fresh = Host();
    // A second browser has no selected date to keep, so the unreadable one gives way to today,
    // taken from the database's clock.
    SignIn(fresh);
    const BrowserAnswer first = fresh.Get("app=/1001&today=abc");
    EXPECT_EQ(Between(first.body, "<span id=\"cal_m\">", "</span>"), Rows("SELECT MONTH(CURDATE())"));
    EXPECT_EQ(fresh.Faults(), "");
}

TEST_F(Calendar, ADayShowsTheOpenTasksOfTheUserDueOrToBeContactedOnIt)
{
    // Due on the 3rd and to be contacted on the 5th, so its link is expected twice in the grid.
    const std::string both = Task(m_nUser, "2024-04-03", "Due and contact", "act_cont_dt='2024-04-05'");
    const std::string done = Task(m_nUser, "2024-04-03", "Done", "act_s_done='1'");
    const std::string clerks = Task(m_nClerk, "2024-04-03", "The clerk's");
    const std::string escaped = Task(m_nUser, "2024-04-08", "<b>Bold</b>", "act_ent=2");
    const std::string grid = Grid(Month("2024-04-20"));
    EXPECT_EQ(Count(grid, "href=\"#rfi" + both + "\""), 2u) << grid;
    EXPECT_EQ(Count(grid, "href=\"#rfi" + done + "\""), 0u);
    EXPECT_EQ(Count(grid, "href=\"#rfi" + clerks + "\""), 0u);
    EXPECT_NE(grid.find("O'Brien &lt;b&gt;x"), std::string::npos) << grid;
    EXPECT_EQ(grid.find("<b>"), std::string::npos);
    // The selected day's list.
    const BrowserAnswer day = Month("2024-04-08");
    const std::string todo = Between(day.body, "<div id=\"cal_todo\">", "</div>\n");
    EXPECT_NE(todo.find("#rfi" + escaped), std::string::npos) << todo;
    EXPECT_NE(todo.find("&lt;b&gt;Bold&lt;/b&gt;"), std::string::npos) << todo;
    EXPECT_NE(todo.find("taskorg=" + escaped + "&amp;entrfi=2&amp;call_step=1&amp;newsession=1')"), std::string::npos) << todo;

    // A task named to the calendar opens its form there; Cancel returns to the calendar.
    const BrowserAnswer form = m_user.Get("app=/1001&taskorg=" + both);
    EXPECT_NE(form.body.find("id=\"act_descr\""), std::string::npos) << form.body;
    const BrowserAnswer back = m_user.Post({{"aCancel", "Cancel"}});
    EXPECT_NE(back.body.find("<div id=\"cal_grid\">"), std::string::npos) << back.body;
}

TEST_F(Calendar, TasksOfOneTypeOnADayGroupInTheirHighestPrioritysClass)
{
    Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('CalendarTasksByType', '1')");
    // The highest priority, 1, is inserted second, so a group that took the class of its first or
    // last task would fail.
    for (const char* priority : {"2", "1", "3"})
        Task(m_nUser, "2024-04-03", std::string("Call ") + priority, std::string("act_pri=") + priority);
    Task(m_nUser, "2024-04-03", "Visit", "act_type='VISIT', act_pri=3");
    const std::string grid = Grid(Month("2024-04-20"));
    EXPECT_EQ(Count(grid, "class=\"prih\""), 1u) << grid;
    EXPECT_NE(grid.find(">Call (3 Tasks)</a>"), std::string::npos) << grid;
    // This is the visit alone; a group classed by its lowest priority would make it two.
    EXPECT_EQ(Count(grid, "class=\"pril\""), 1u) << grid;
    EXPECT_NE(grid.find(">Visit</a>"), std::string::npos) << grid;
}

TEST_F(Calendar, ThePreferencesPageSetsTheFirstDayOfTheWeek)
{
    m_user.Get("app=/1001&home=1");
    const BrowserAnswer page = m_user.Get("app=/1001&call_cfg=1");
    ASSERT_NE(page.body.find("name=\"crm_weekstart\""), std::string::npos) << page.body;
    const BrowserAnswer saved = m_user.Submit(page, {{"crm_weekstart", "1"}, {"aBack", "Back"}});
    EXPECT_EQ(Rows("SELECT crm_weekstart FROM crm_config WHERE crm_fid=36"), "1");
    // Start 1 puts one cell before Monday 1 January, as in the first test's cases.
    EXPECT_EQ(Count(Grid(Month("2024-01-15")), "class=\"ma\""), 1u);
}

}  // namespace
