#pragma once
// The calendar of the customer relationship pages (the numbered module 1001): the signed-in user's
// open customer tasks in a month grid (each day lists the tasks due or to be contacted on it), a
// small month calendar with week numbers for navigation, the selected day's tasks in detail, and
// the preferences page of the first day of the week. A task's link opens the tasks manager's form
// (MenuCRMTasks, crmtasks.h) in a new window; a task post reaching the calendar is handed to the
// tasks manager embedded.
//
//   MenuCalendar     the page of one request.
//   CCalendarRender  the calendar's template variables (crm_calendar2.html) and its month grids.
//   CalendarTask     one open task as the calendar draws it.
//
// Session values: "today" (the selected date, "yyyy-mm-dd"), "call_step" (0 the calendar, 1 the
// tasks manager's form), "call_cfg" (1 while the preferences page, crm_taskfollowcfg.html, is
// shown). The first day of the week lives in the role's preferences row (crm_config, form 36,
// crm_weekstart: 2 Monday, 1 Sunday, 3 Saturday). The system parameter "CalendarTasksByType" groups
// a day's tasks of one type into one item.
//
// A posted "today" or "set_dt" that is no valid date is ignored: the selected date stays. Done tasks
// and other users' tasks are never read. Texts of tasks and customers are written escaped.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "entactions.h"

#include "screens.h"

#include "datetime.h"

#include <cstdint>
#include <string>
#include <vector>

// Runs the calendar for one request; the flag is not used. True when the request was answered.
bool MenuCalendar(bool flag);

// ---- CalendarTask --------------------------------------------------------------------------------------------
struct CalendarTask {
    long rfi = 0;
    CMyDateTime due{0u};
    CMyDateTime contact{0u};
    std::string type;                     // the type's label
    long entity = 0;                      // the customer's record number
    std::string entityText;               // the customer as displayed
    long priority = 2;                    // 1 high, 3 low
    std::string description;
    bool drawn = false;

    bool OnDay(uint32_t day) const { return static_cast<uint32_t>(due) == day || static_cast<uint32_t>(contact) == day; }
};

// ---- CCalendarRender -------------------------------------------------------------------------------------------
class CCalendarRender : public CRenderVar {
public:
    // The week start of the role's preferences (its row created when missing), the grouping
    // parameter, the signed-in user, today selected.
    CCalendarRender();
    ~CCalendarRender() override;

    // "cal", "grid", "m", "y", "date", "update", "mc_prevy", "mc_prevm", "mc_nextm", "mc_nexty",
    // "back", "todo"; false for any other name.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // The open tasks of the signed-in user due or to be contacted within the grid of that month,
    // read once per request. False when the grid's first or last date cannot be formed.
    bool LoadTasks(int year, int month);
    // The small calendar (false) or the grid (true) of the month shown.
    void DrawMonth(bool grid);
    // The selected date and the step from the request and the session (see the header's top); the
    // month's tasks loaded. The step: 0 the calendar, 1 the tasks manager's form.
    int Navigate();

    // The grid of a month: the column (1 to 7) of the month's first day, the grid's first day.
    static int FirstColumn(int weekday, int weekStart);
    static uint32_t GridStart(int year, int month, int weekStart);
    // The weekday (1 Monday to 7 Sunday) of a column (1 to 7).
    static int ColumnWeekday(int column, int weekStart);

    int WeekStart() const { return m_nWeekStart; }
    int Month() const { return m_nMonth; }
    int Year() const { return m_nYear; }
    const CMyDateTime& Selected() const { return m_Selected; }
    void Reload() { m_bLoaded = false; }

private:
    // Handlers of the variables' table.
    bool DrawMonthVar(const char* name, bool doubleDollar, bool query);
    bool DrawMonthOrYear(const char* name, bool doubleDollar, bool query);
    bool DrawDateField(const char* name, bool doubleDollar, bool query);
    bool DrawButton(const char* name, bool doubleDollar, bool query);
    bool DrawMove(const char* name, bool doubleDollar, bool query);
    bool DrawTodoVar(const char* name, bool doubleDollar, bool query);

    void Select(const CMyDateTime& date);
    void DrawDayTasks(uint32_t day);
    void DrawTodo();

    int m_nWeekStart = 2;
    int m_nMonth = 1;
    int m_nYear = 2000;
    CMyDateTime m_Selected;
    CEntityAction m_TaskTable;
    long m_nUser;
    std::vector<CalendarTask> m_Tasks;
    bool m_bLoaded = false;
    bool m_bByType;
};
