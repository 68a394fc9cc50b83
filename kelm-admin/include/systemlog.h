#pragma once
// The system log viewer ("sapp" = "sys_log") and the user check-in report ("sapp" = "usrrept"): two
// read-only pages over the action log sys_log.
//
//   SystemLogViewer       the render object of the log pages: the criteria (dates, action, user,
//                         search text, kept in the user profile) and the filtered list
//                         ("kelm-admin.html"), the record page of one row ("kelm_config22.html")
//   RunSystemLog          the log page of one request
//   CheckInGraph          the weekly chart of one user's sign-in days and missed days
//   RunUserCheckInReport  the year, month and user lists, the month calendar of the chosen user and
//                         the weekly charts
//   DrawMonthCheckIns     the calendar of one user's month
//   MissedCheckInDays     the days of a span on which the user did not sign in but a user above 10
//                         did (one query for the span)
//
// Session values: "call_step" (0 the list, 1 the record page), "recorg" (the row shown),
// "sel_year", "sel_month", "sel_user". User-profile values (section "adm"): "dt1", "dt2",
// "log_type_sel", "user_sel", "_lSearch_for", and the three report lists.
//
// Everything users typed (object texts, names, descriptions, the search) is written escaped;
// filters reach SQL as escaped texts or numbers, the search escaped for the literal and for LIKE.

#include "charts.h"
#include "systables.h"

#include "datetime.h"
#include "options.h"
#include "screens.h"

#include <cstdint>
#include <set>
#include <string>

// The log screen of the viewer: no menu of its own, ordered by date.
class SystemLogTable : public CSysLog {
public:
    SystemLogTable();
    bool OnDrawMenu() override { return false; }
    bool OnRSOpen() override;                         // ordered by "log_dt, dt_created"
};

class SystemLogViewer : public CRenderVar {
public:
    SystemLogViewer();

    // The variables of the two templates; false for any other name.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // The dates, action, user and search of the request or the user profile.
    void ReadCriteria();
    // The condition of the list ("_aAny_Record" keeps only the search).
    std::string ListCondition();
    // The listing of the rows ("trx").
    void DrawLogList();

    SystemLogTable& Log() { return m_Log; }
    const CMyDateTime& From() const { return m_From; }
    const CMyDateTime& To() const { return m_To; }

private:
    // Handlers of the variables' table.
    bool DrawDate(const char* name, bool doubleDollar, bool query);
    bool DrawUserChoice(const char* name, bool doubleDollar, bool query);
    bool DrawCancel(const char* name, bool doubleDollar, bool query);
    bool DrawActionChoice(const char* name, bool doubleDollar, bool query);
    bool DrawSearchBox(const char* name, bool doubleDollar, bool query);
    bool DrawSearchButton(const char* name, bool doubleDollar, bool query);
    bool DrawAnyRecordButton(const char* name, bool doubleDollar, bool query);
    bool DrawPrintButtons(const char* name, bool doubleDollar, bool query);
    bool DrawList(const char* name, bool doubleDollar, bool query);
    bool DrawAction(const char* name, bool doubleDollar, bool query);

    SystemLogTable m_Log;
    CMyDateTime m_From;
    CMyDateTime m_To;
    COptions m_Users;
    // The search text: the one posted, else the user profile's (which cannot keep every backslash).
    std::string m_sSearch;
    bool m_bSearch = false;
};

// The log page of one request: the list, or the record page of the row "recorg".
void RunSystemLog();

class CheckInGraph : public CDocsGraph {
public:
    CheckInGraph() = default;

    // The missed days of the last chart drawn.
    const std::set<uint32_t>& Missed() const { return m_Missed; }

protected:
    void onStart() override;
    void onRow(CMyDB& row) override;
    void onFinish() override;

private:
    DayAmounts m_SignIns;                             // the user's sign-in days, value 1
    DayCounts m_SignInCounts;                         // the same days, count 1
    DayAmounts m_MissedAmounts;
    std::set<uint32_t> m_Missed;
};

// The days from `first` to `last` that are not in `signIns` and on which some user whose record
// number is above 10 signed in.
std::set<uint32_t> MissedCheckInDays(const std::set<uint32_t>& signIns, uint32_t first, uint32_t last);

// The check-in report of one request.
void RunUserCheckInReport();
// The calendar of one user's month: day numbers and names, then one cell per day of class "ur_we"
// (signed in on a Saturday or Sunday), "ur_wd" (on a weekday), "ur_miss" (a weekday without) or none.
void DrawMonthCheckIns(int year, int month, long user);
