// The calendar page: MenuCalendar, its navigation, the month grids and the selected day's tasks.

#include "calendar.h"

#include "crmtasks.h"
#include "followupconfig.h"

#include "templates.h"
#include "topmenu.h"

#include "params.h"

#include "controls.h"
#include "formfield.h"
#include "querylink.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "htmltable.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr unsigned kPreferencesForm = 36;
// Six rows of seven. Five rows would be too few: a 31-day month that starts in the seventh column
// needs 6 + 31 = 37 cells. DrawMonth's loops and LoadTasks' last day must agree on this size.
constexpr int kGridDays = 42;

// A text of the form "yyyy-mm-dd" that names a real day; the empty date otherwise.
CMyDateTime ExactDate(const std::string& text)
{
    CMyDateTime date(0u);
    int year = 0, month = 0, day = 0;
    char rest = 0;
    // The length and the count of three must both hold. "2024-3-5" scans as three numbers but has
    // 8 characters; "2024-3-5xx" has 10, but the trailing %c takes an x and the count becomes 4. A
    // 0 from MkYMD is taken as no such day.
    if (text.size() == 10 && std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) == 3 &&
        MkYMD(year, month, day) != 0)
        date.SetDate(year, month, day);
    return date;
}

// The first `width` characters of a text at a blank or '/' (BreakString).
std::string Cut(const std::string& text, int width)
{
    std::string first, rest;
    if (!BreakString(text.c_str(), width, first, rest))
        first = text.size() > static_cast<size_t>(width) ? text.substr(0, static_cast<size_t>(width)) : text;
    return first;
}

// A task's link: it opens the tasks manager's form of the task in a new window.
void TaskLinkBegin(const CalendarTask& task, const std::string& title)
{
    std::string link = BuildQueryLine("app=/36&taskorg=%ld&entrfi=%ld&call_step=1&newsession=1", task.rfi, task.entity);
    // The link goes into a script string, where its ampersands must be plain. Searching on from at
    // + 1 steps past the one just written, so exactly one level of escaping is removed.
    for (size_t at = link.find("&amp;"); at != std::string::npos; at = link.find("&amp;", at + 1))
        link.replace(at, 5, "&");
    // The anchor is left open: the caller writes the link's content and the closing tag. The value
    // returned by the onclick decides whether the browser also follows the href.
    cgiout("<a class=\"Subtil\" href=\"#rfi%ld\" onclick=\"return qvWindow('%s')\"", task.rfi,
           ScriptStringInAttribute(link.c_str()).c_str());
    if (!title.empty())
        cgiout(" title=\"%s\"", HtmlEscaped(title.c_str()).c_str());
    cgiouts(">");
}

// The preferences page: while "call_cfg" is 1 the role's row over crm_taskfollowcfg.html, "_sBack"
// to the calendar on the top menu. True when it was drawn.
bool PreferencesPage()
{
    CFollowUpConfig config(kPreferencesForm, etCustomer);
    if (!config.CheckSQLTable())
        return false;
    config.HandleControls();
    // HandleControls comes first and call_cfg is read again after it. If a button has cleared it,
    // false sends MenuCalendar on to draw the calendar in this same request.
    if (Session.GetN("call_cfg") != 1)
        return false;
    config.LoadShownConfig();
    CGenericForm form(nullptr, &config, "crm_taskfollowcfg.html", false);
    form.DoForm();
    TopMenu.AddMenuItem("_sBack", BuildQueryLine("call_cfg=%d", 0));
    return true;
}

}  // namespace

// ---- MenuCalendar ----------------------------------------------------------------------------------------------

bool MenuCalendar(bool flag)
{
    (void)flag;
    // One of three pages is drawn: the preferences while call_cfg is 1, the tasks page while
    // call_step is 1, otherwise the calendar. Both switches live in the session, so the request's
    // values are brought in before each test.
    AppTitle("_sCalendar");
    CCalendarRender calendar;

    if (AtHome() && !PresentInCGI("call_cfg")) {
        Session.SetN("call_cfg", 0);
    } else {
        ExportIfSet(Session, "call_cfg");
        if (Session.GetN("call_cfg") == 1 && PreferencesPage())
            return true;
    }

    ExportIfSet(Session, "call_step");
    int step = calendar.Navigate();
    if (step == 1) {
        MenuCRMTasks(false, true);
        // MenuCRMTasks may change call_step. If it is still 1, the tasks page stands as the
        // answer; with another value the calendar is drawn below instead.
        step = static_cast<int>(Session.GetN("call_step"));
        if (step == 1)
            return true;
        // Navigate has already loaded the month's tasks when a taskorg in the request led to step
        // 1, and the tasks page may have altered them since.
        calendar.Reload();
    }
    CGenericForm page(&calendar, "crm_calendar2.html", false);
    page.DoForm();
    return true;
}

// ---- CCalendarRender -------------------------------------------------------------------------------------------

CCalendarRender::CCalendarRender()
    : m_nUser(static_cast<long>(CQuorinUser::m_nUserRFI)), m_bByType(CParams::Restore("CalendarTasksByType") != 0)
{
    Select(CMyDateTime());
    CFollowUpConfig config(kPreferencesForm, etCustomer);
    // When the table check or the read fails, or the number lies outside 1 to 3, m_nWeekStart
    // keeps its initial value.
    if (config.CheckSQLTable() && config.RestoreConfig(0)) {
        const long start = config.GetInt("crm_weekstart");
        if (start >= 1 && start <= 3)
            m_nWeekStart = static_cast<int>(start);
    }
}

CCalendarRender::~CCalendarRender() = default;

// Month and year are copies taken from the selected date, and the grid and the task query are
// built from them. Set directly, the three could drift apart.
void CCalendarRender::Select(const CMyDateTime& date)
{
    m_Selected = date;
    m_nMonth = date.GetMonth();
    m_nYear = date.GetYear();
}

// Maps a weekday number (1 to 7) to its grid column (1 to 7). Week start 1 shifts by one, 3 by
// two, other values not at all: with 3, weekday 6 gives (6 - 1 + 2) % 7 + 1 = 1 and so opens the
// row.
int CCalendarRender::FirstColumn(int weekday, int weekStart)
{
    const int shift = weekStart == 1 ? 1 : weekStart == 3 ? 2 : 0;
    return (weekday - 1 + shift) % 7 + 1;
}

// The inverse of FirstColumn; the shifts of both must stay alike or the headings no longer fit the
// days. Adding 7 keeps the remainder from going negative: column 1 with week start 3 gives (1 - 1
// - 2 + 7) % 7 + 1 = 6.
int CCalendarRender::ColumnWeekday(int column, int weekStart)
{
    const int shift = weekStart == 1 ? 1 : weekStart == 3 ? 2 : 0;
    return (column - 1 - shift + 7) % 7 + 1;
}

// Day number of the grid's first cell: if the 1st falls in column 4, the grid starts three days
// earlier. Zero means that no grid can be drawn, and LoadTasks and DrawMonth both test for it.
uint32_t CCalendarRender::GridStart(int year, int month, int weekStart)
{
    const uint32_t first = MkYMD(year, month, 1);
    if (first == 0)
        return 0;
    const int column = FirstColumn(CMyDateTime(first).GetDayOfWeek(), weekStart);
    return first > static_cast<uint32_t>(column - 1) ? first - static_cast<uint32_t>(column - 1) : 0;
}

// Settles the selected day and the step, in order of weight: a taskorg number opens a task, a step
// already at 1 stays, and only then do the move buttons, Back and the typed date count.
int CCalendarRender::Navigate()
{
    if (PresentInCGI("today")) {
        const CMyDateTime posted = ExactDate(GetCGIValue("today"));
        if (!posted.IsEmpty())
            Session.Set("today", posted.GetY4MD());
    }
    const CMyDateTime kept = ExactDate(Session.Get("today"));
    Select(kept.IsEmpty() ? CMyDateTime() : kept);

    int step = static_cast<int>(Session.GetN("call_step"));
    // The step is reset before taskorg is looked at, so a link that names a task still opens it.
    if (AtHome())
        step = 0;
    if (CTaskManagerRender::RecordNumberOf(GetCGIValue("taskorg")) != 0) {
        step = 1;
    } else if (step == 1) {
        Session.SetN("call_step", 1);
        return 1;
    } else {
        int year = m_nYear, month = m_nMonth;
        const bool byYear = ButtonClicked("_aPrevious_Year") || ButtonClicked("_aNext_Year");
        const bool byMonth = ButtonClicked("_aPrevious_Month") || ButtonClicked("_aNext_Month");
        if (ButtonClicked("_aPrevious_Year"))
            --year;
        else if (ButtonClicked("_aNext_Year"))
            ++year;
        else if (ButtonClicked("_aPrevious_Month"))
            month == 1 ? (month = 12, --year) : --month;
        else if (ButtonClicked("_aNext_Month"))
            month == 12 ? (month = 1, ++year) : ++month;
        if (byYear || byMonth) {
            // The day is capped to the target month's length: 31 March 2024 back one month gives
            // 29 February, and 29 February 2024 forward one year gives 28 February 2025.
            const int day = std::min(m_Selected.GetDay(), GetMonthDays(year, month));
            CMyDateTime moved(0u);
            if (moved.SetDate(year, month, day))
                Select(moved);
        } else if (ButtonClicked("_aBack")) {
            step = 0;
        } else if (*GetCGIValue("set_dt")) {
            // The date field is filled with the selected day and may arrive with any button press,
            // so it counts only when no move or Back button was clicked. Otherwise the old day
            // would undo the move.
            const CMyDateTime typed(GetCGIValue("set_dt"));
            if (!typed.IsEmpty() && !typed.Error())
                Select(typed);
        }
    }
    Session.Set("today", m_Selected.GetY4MD());
    Session.SetN("call_step", step);
    LoadTasks(m_nYear, m_nMonth);
    return step;
}

// Reads the tasks of all 42 grid days once. After a success m_bLoaded answers later calls whatever
// year and month they pass; after a failure it stays false, so the next call tries again.
bool CCalendarRender::LoadTasks(int year, int month)
{
    if (m_bLoaded)
        return true;
    const uint32_t start = GridStart(year, month, m_nWeekStart);
    if (start == 0)
        return false;
    const CMyDateTime first(start);
    const CMyDateTime last(start + kGridDays - 1);
    m_Tasks.clear();
    if (!m_TaskTable.RSDeclare(__FILE__, __LINE__))
        return false;
    std::string period;
    SQLFilterDates(period, "act_due_dt", first, last, false);
    SQLFilterDates(period, "act_cont_dt", first, last, true);
    const std::string where = "act_s_done<>'1' AND act_user=" + std::to_string(m_nUser) + " AND(" + period + ")";
    m_TaskTable.SetWhereClause(where.c_str());
    // Sorting by type first is what the drawing relies on: DrawDayTasks and DrawTodo form their
    // groups from neighbouring tasks, and a type scattered over the list would show up several
    // times.
    m_TaskTable.SetOrderBy("act_type, act_pri, act_due_dt, act_cont_dt, rfi");
    if (!m_TaskTable.RSOpen())
        return false;
    while (m_TaskTable.RSFetch()) {
        CalendarTask task;
        task.rfi = m_TaskTable.GetInt("rfi");
        task.due = m_TaskTable.GetDateTime("act_due_dt");
        task.contact = m_TaskTable.GetDateTime("act_cont_dt");
        task.type = m_TaskTable.GetStr("act_type");
        task.entity = m_TaskTable.GetInt("act_ent");
        task.priority = m_TaskTable.GetInt("act_pri");
        task.description = m_TaskTable.GetStr("act_descr");
        m_Tasks.push_back(task);
    }
    m_TaskTable.RSClose();
    // The labels once the rows are read: their reads then share the idle connection.
    for (CalendarTask& task : m_Tasks) {
        // The code in type is replaced by its label, while entity keeps its number, which the
        // task's link needs, and gets its label in entityText.
        m_TaskTable.Set("act_type", task.type.c_str());
        task.type = m_TaskTable.GetText("act_type");
        m_TaskTable.Set("act_ent", task.entity);
        task.entityText = m_TaskTable.GetText("act_ent");
    }
    m_bLoaded = true;
    return true;
}

void CCalendarRender::DrawMonth(bool grid)
{
    LoadTasks(m_nYear, m_nMonth);
    const uint32_t start = GridStart(m_nYear, m_nMonth, m_nWeekStart);
    const uint32_t first = MkYMD(m_nYear, m_nMonth, 1);
    const uint32_t next = first != 0 ? DataProxMes(first, 1) : 0;
    const uint32_t selected = m_Selected;
    CHtml html;
    html.TableBegin(grid ? "cal" : "minical", -1, grid ? 1 : -1);
    html.RowBegin();
    if (!grid) {
        html.CellBeginR();
        cgiouts("&nbsp;");
        html.CellEnd();
    }
    for (int column = 1; column <= 7; ++column) {
        html.CellBeginC(1, "ttl", 1, 14);
        const char* name = Text(CMyDateTime::GetDayName(ColumnWeekday(column, m_nWeekStart)));
        if (grid)
            EscapeHTML(name);
        else
            cgiout("%-1.1s", name);
        html.CellEnd();
    }
    html.RowEnd();
    if (start == 0) {
        html.TableEnd();
        return;
    }
    for (int row = 0; row < 6; ++row) {
        html.RowBegin();
        if (!grid) {
            html.CellBeginR(1, "w");
            cgiout("%d", CMyDateTime(start + static_cast<uint32_t>(row * 7)).GetWeekNumber());
            html.CellEnd();
        }
        for (int column = 0; column < 7; ++column) {
            const uint32_t day = start + static_cast<uint32_t>(row * 7 + column);
            const CMyDateTime date(day);
            // ma is a day before the month, m0 one in it, mp one after it. The selected day gets
            // an x appended and so becomes m0x.
            std::string cls = day < first ? "ma" : day < next ? "m0" : "mp";
            if (day == selected && day >= first)
                cls += "x";
            html.CellBeginL(1, cls.c_str());
            const std::string ymd = date.GetY4MD();
            if (!grid) {
                LinkBegin("Subtil", BuildQueryLine("today=%s&p2=0", ymd.c_str()));
                cgiout("%d", date.GetDay());
                LinkEnd();
            } else {
                LinkBegin("Subtil", BuildQueryLine("today=%s&p2=1", ymd.c_str()));
                if (date.GetDay() == 1)
                    cgiout("<div class=\"dt\">&nbsp;%s %d %d </div>", Text(CMyDateTime::GetMonthNameLong(date.GetMonth())),
                           date.GetDay(), date.GetYear());
                else
                    cgiout("<div class=\"dt\"> %d </div>", date.GetDay());
                LinkEnd();
                DrawDayTasks(day);
            }
            html.CellEnd();
        }
        html.RowEnd();
    }
    html.TableEnd();
}

// The tasks of a grid day: one item per task, or with grouping one per run of tasks of a type.
void CCalendarRender::DrawDayTasks(uint32_t day)
{
    cgiouts("<ul class=\"day\">");
    const std::string ymd = CMyDateTime(day).GetY4MD();
    for (size_t i = 0; i < m_Tasks.size(); ++i) {
        const CalendarTask& task = m_Tasks[i];
        if (!task.OnDay(day))
            continue;
        cgiouts("<li>");
        if (!m_bByType) {
            TaskLinkBegin(task, task.entityText + ": " + task.description);
            EscapeHTML(Cut(task.entityText, 25).c_str());
            cgiouts("</a></li>");
            continue;
        }
        // The smallest number counts as the most urgent, so the link's class comes from the run's
        // minimum.
        long highest = task.priority;
        int count = 1;
        size_t last = i;
        for (size_t j = i + 1; j < m_Tasks.size(); ++j) {
            if (!m_Tasks[j].OnDay(day))
                continue;
            if (m_Tasks[j].type != task.type)
                break;
            highest = std::min(highest, m_Tasks[j].priority);
            ++count;
            last = j;
        }
        const char* cls = highest == 1 ? "prih" : highest == 3 ? "pril" : "prim";
        const std::string title = m_Tasks[last].entityText + ": " + m_Tasks[last].description;
        cgiout("<a class=\"%s\" href=\"%s\" title=\"%s\">", cls, BuildQueryLine("today=%s&p2=2", ymd.c_str()),
               HtmlEscaped(title.c_str()).c_str());
        EscapeHTML(Cut(task.type, 25).c_str());
        if (count > 1)
            cgiout(" (%d %s)", count, Text("_sTasks"));
        cgiouts("</a></li>");
        // The outer loop goes on after the run's last task. With types A, A on another day, A, B,
        // the first pass skips index 1, counts 2 and stops at index 2, so the next item starts at
        // B.
        i = last;
    }
    cgiouts("</ul>&nbsp;");
}

// Lists the selected day's tasks under one item per type. It draws m_Tasks as it stands, so the
// tasks must be loaded first, by Navigate or DrawMonth.
void CCalendarRender::DrawTodo()
{
    const uint32_t day = m_Selected;
    cgiout("<div class=\"h4\">%s</div><ul class=\"day\">", m_Selected.FormatDate());
    const std::string* type = nullptr;
    for (const CalendarTask& task : m_Tasks) {
        if (!task.OnDay(day))
            continue;
        // A null `type` means that no item is open yet. It points into m_Tasks, which must
        // therefore not change during the loop.
        if (!type || *type != task.type) {
            if (type)
                cgiouts("</li>");
            cgiouts("<li class=\"det\">");
            EscapeHTML(task.type.c_str());
            type = &task.type;
        }
        TaskLinkBegin(task, "");
        cgiouts("<p>");
        EscapeHTML(Cut(task.entityText, 18).c_str());
        cgiouts(": <span>");
        EscapeHTML(task.description.c_str());
        cgiouts("</span></p></a>");
    }
    if (type)
        cgiouts("</li>");
    cgiouts("</ul>&nbsp;");
}

bool CCalendarRender::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CCalendarRender;
    static const CVarHandlers<Self> kVariables = {
        {"cal", &Self::DrawMonthVar},
        {"grid", &Self::DrawMonthVar},
        {"m", &Self::DrawMonthOrYear},
        {"y", &Self::DrawMonthOrYear},
        {"date", &Self::DrawDateField},
        {"update", &Self::DrawButton},
        {"back", &Self::DrawButton},
        {"mc_prevy", &Self::DrawMove},
        {"mc_prevm", &Self::DrawMove},
        {"mc_nextm", &Self::DrawMove},
        {"mc_nexty", &Self::DrawMove},
        {"todo", &Self::DrawTodoVar},
    };
    if (doubleDollar)
        return false;
    bool drawn = false;
    return kVariables.Render(*this, name, doubleDollar, query, drawn) && drawn;
}

// cal is the small calendar, grid the month's grid.
bool CCalendarRender::DrawMonthVar(const char* name, bool, bool)
{
    DrawMonth(std::strcmp(name, "grid") == 0);
    return true;
}

bool CCalendarRender::DrawMonthOrYear(const char* name, bool, bool)
{
    cgiout("%d", name[0] == 'm' ? m_nMonth : m_nYear);
    return true;
}

bool CCalendarRender::DrawDateField(const char*, bool, bool)
{
    CFormField field(ftDate, 1, "set_dt", "set_dt", fdtDate, &m_Selected, 10, 1, kDispFlagsDefault);
    field.SetEnable(true);
    field.DrawControl();
    return true;
}

bool CCalendarRender::DrawButton(const char* name, bool, bool)
{
    DrawControl(std::strcmp(name, "update") == 0 ? "_aUpdate" : "_aBack");
    return true;
}

// A year or a month back or forward.
bool CCalendarRender::DrawMove(const char* name, bool, bool)
{
    // Ties each template variable to its button; the control names must match those that Navigate
    // tests with ButtonClicked.
    static const struct {
        const char* variable;
        const char* control;
        const char* label;
    } kMoves[] = {
        {"mc_prevy", "_aPrevious_Year", "<<"},
        {"mc_prevm", "_aPrevious_Month", "<"},
        {"mc_nextm", "_aNext_Month", ">"},
        {"mc_nexty", "_aNext_Year", ">>"},
    };
    for (const auto& move : kMoves)
        if (std::strcmp(name, move.variable) == 0) {
            DrawControl2(move.control, move.label);
            break;
        }
    return true;
}

bool CCalendarRender::DrawTodoVar(const char*, bool, bool)
{
    DrawTodo();
    return true;
}
