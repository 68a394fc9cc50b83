// The system log viewer and the user check-in report.
#include "systemlog.h"

#include "templates.h"

#include "controls.h"
#include "listing.h"
#include "querylink.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "htmltable.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Shows the system log as a filtered list or a single entry, and draws a report of the days on
// which users signed in. RunSystemLog picks the page from the session's call_step; for the list,
// ReadCriteria fills the viewer's filter state, and the form then calls RenderVar for its
// variables, one of which queries and draws the rows. Filters live in the user profile, so they
// outlast a request, while call_step and recorg live in the session. The report reads the same
// sys_log table through SignInDays and feeds one CheckInGraph, user after user, its onStart
// clearing what the previous user left.
std::string Escaped(const std::string& text) { return HtmlEscaped(text.c_str()); }

// The rows shown on screen at most; a printed list has no limit.
constexpr unsigned long kScreenRows = 1000;

// Both an empty value and "*" mean no restriction, so a filter that was never chosen acts like the
// "all" entry of the lists.
bool IsAll(const char* value) { return *value == '\0' || std::strcmp(value, "*") == 0; }

// A whole number of at most nine digits; false for anything else.
bool ReadNumber(const char* text, long& number)
{
    // Nine digits at most keep the value below 1,000,000,000, which fits even a 32-bit long.
    // Signs, blanks and decimals fail as well, so "-5" and "1.5" return false and leave `number`
    // as the caller set it.
    const size_t length = std::strlen(text);
    if (length == 0 || length > 9 || std::strspn(text, "0123456789") != length)
        return false;
    number = std::atol(text);
    return true;
}

// "'yyyy-mm-dd hh:mm:ss'" of the day at the given time of day.
std::string DayTime(const CMyDateTime& day, const char* time)
{
    // The quotes belong to the result, so callers put it into SQL as it is and must not quote it
    // again.
    return std::string("'") + day.GetY4MD() + " " + time + "'";
}

// The sign-in rows of the action log.
const char* const kSignIn = "log_descr='_sLog_in'";

// The days (day numbers) of the span on which the user signed in; every user when `user` is 0,
// users above 10 when `user` is -1.
std::set<uint32_t> SignInDays(CMyDB& db, const CMyDateTime& from, const CMyDateTime& to, long user)
{
    // Both end days count in full, from 00:00:00 of the first to 23:59:59 of the last. If the
    // query fails the set stays empty, which callers can't tell from a span without sign-ins.
    std::set<uint32_t> days;
    std::string who = user > 0 ? strfmt("log_user=%ld", user) : std::string(user < 0 ? "log_user > 10" : "1=1");
    if (db.Open("SELECT DISTINCT DATE(log_dt) FROM sys_log WHERE %s AND %s AND log_dt BETWEEN %s AND %s",
                who.c_str(), kSignIn, DayTime(from, "00:00:00").c_str(), DayTime(to, "23:59:59").c_str())) {
        while (db.Fetch()) {
            CMyDateTime day;
            // A date that can't be read leaves `day` empty and is dropped, so the set holds real
            // days only.
            day.SetDate(db.GetColValue(1), "yyyy-mm-dd");
            if (!day.IsEmpty())
                days.insert(static_cast<uint32_t>(day));
        }
        db.Close();
    }
    return days;
}

}  // namespace

// ---- SystemLogTable ---------------------------------------------------------------------------------------------

SystemLogTable::SystemLogTable() : CSysLog(nullptr) { SetCheckWhere(true); }

bool SystemLogTable::OnRSOpen()
{
    // Set at each opening, before the base class opens the set, so entries with the same log_dt
    // follow one another by dt_created.
    SetOrderBy("log_dt, dt_created");
    return CSysLog::OnRSOpen();
}

// ---- SystemLogViewer --------------------------------------------------------------------------------------------

SystemLogViewer::SystemLogViewer()
{
    // The user list is filled here once and serves twice: as the choice in the filter and, in
    // DrawLogList, to turn log_user into a name. The "*" entry goes in first so that "all" heads
    // the list.
    const CMyDateTime today;
    m_To.SetDate(today.GetYear(), 12, 31);
    m_Users.Add("*", "_sAll");
    CMyDB db;
    if (db.Open("SELECT rfi, usr_name FROM sys_users WHERE 1=1 ORDER BY usr_name")) {
        while (db.Fetch())
            m_Users.Add(std::string(db.GetColValue(1)), std::string(db.GetColValue(2)));
        db.Close();
    }
    if (*UserProfile.Get("user_sel"))
        m_Users.m_sSelected = UserProfile.Get("user_sel");
}

void SystemLogViewer::ReadCriteria()
{
    // Turns the request and the user profile into the criteria that ListCondition and the controls
    // read. It starts from the defaults, today up to 31 December of this year, and lets posted or
    // kept values replace them.
    const CMyDateTime today;
    m_From = today;
    m_To.SetDate(today.GetYear(), 12, 31);
    m_bSearch = false;
    // Only a post that carries a nonzero log_crit is taken as filter input; other posts fall
    // through to the kept search.
    if (FormDataSubmited() && GetCGILong("log_crit") != 0) {
        ExportIfSet(UserProfile, "dt1");
        ExportIfSet(UserProfile, "dt2");
        ExportIfSet(UserProfile, "log_type_sel");
        ExportIfSet(UserProfile, "user_sel");
        m_sSearch = GetCGIValue("search");
        m_bSearch = !m_sSearch.empty();
        // An empty search is stored too. That clears the kept text, so the next page without a
        // post doesn't bring an old search back.
        UserProfile.Set("_lSearch_for", m_sSearch.c_str());
    } else if (*UserProfile.Get("_lSearch_for")) {
        m_sSearch = UserProfile.Get("_lSearch_for");
        m_bSearch = true;
    }
    if (m_bSearch)
        m_Log.SetMode(modeSearch);
    // The dates kept from an earlier post stay the criteria of the pages that follow.
    CMyDateTime kept;
    // Dates posted just now are in the profile already and are read back here as well. A text that
    // can't be read as a date leaves the default in place.
    if (*UserProfile.Get("dt1") && kept.SetFormated(UserProfile.Get("dt1")))
        m_From = kept;
    if (*UserProfile.Get("dt2") && kept.SetFormated(UserProfile.Get("dt2")))
        m_To = kept;
    if (*UserProfile.Get("user_sel"))
        m_Users.m_sSelected = UserProfile.Get("user_sel");
}

std::string SystemLogViewer::ListCondition()
{
    // Without a database the action and the search text can't be escaped, so those conditions are
    // left out. Dates and the user number need no escaping and still apply.
    CMyDB* db = m_Log.GetDatabase();
    std::string where;
    // Joins the conditions with AND. From 2024-03-05 to 2024-12-31 with user 12 gives
    // log_dt>='2024-03-05 00:00:00' AND log_dt<='2024-12-31 23:59:59' AND log_user=12.
    const auto add = [&where](const std::string& condition) {
        if (!where.empty())
            where += " AND ";
        where += condition;
    };
    // The button drops the dates, the action and the user for this request only, as the profile
    // isn't changed. A search text still narrows the list.
    if (!ButtonClicked("_aAny_Record")) {
        // log_dt holds a time of day: the last day counts up to its end.
        if (!m_From.IsEmpty())
            add("log_dt>=" + DayTime(m_From, "00:00:00"));
        if (!m_To.IsEmpty())
            add("log_dt<=" + DayTime(m_To, "23:59:59"));
        const std::string type = UserProfile.Get("log_type_sel");
        if (!IsAll(type.c_str()) && db)
            add(std::string("log_descr='") + db->EscapeSQLTextData(type.c_str()) + "'");
        const std::string user = UserProfile.Get("user_sel");
        if (!IsAll(user.c_str())) {
            long number = 0;
            // A user that is no number names no row.
            add(ReadNumber(user.c_str(), number) ? strfmt("log_user=%ld", number) : std::string("1=0"));
        }
    }
    if (!m_bSearch || !db)
        return where;
    const std::string& typed = m_sSearch;
    std::string pattern = typed;
    SearchToWildChars(pattern);
    if (pattern.empty())
        return where;
    CMyDateTime day;
    // A search text that reads as a date looks for entries of that whole day, by creation or by
    // log time, and the text columns are not searched. The unchanged text is parsed, not the
    // wildcard pattern.
    if (day.SetFormated(typed.c_str()) && !day.IsEmpty()) {
        const std::string from = DayTime(day, "00:00:00");
        const std::string to = DayTime(day, "23:59:59");
        add(strfmt("(dt_created BETWEEN %s AND %s OR log_dt BETWEEN %s AND %s)", from.c_str(), to.c_str(),
                   from.c_str(), to.c_str()));
        return where;
    }
    // The pattern was escaped for the literal; once more for LIKE, so that a quote or a
    // backslash typed is looked for as typed.
    const std::string like = db->EscapeSQLTextData(("%" + pattern + "%").c_str());
    add("(log_descr LIKE '" + like + "' OR log_objinfo LIKE '" + like + "' )");
    return where;
}

void SystemLogViewer::DrawLogList()
{
    // Builds the condition first, then declares and opens the set, and writes one table row per
    // entry. If declaring or opening fails nothing is drawn, not even the headings.
    const bool printing = CAppStatus::IsPrinting();
    const std::string where = ListCondition();
    if (!m_Log.RSDeclare(__FILE__, __LINE__))
        return;
    m_Log.SetWhereClause(where.c_str());
    // 0 means no limit, which the test after the loop relies on as well.
    m_Log.SetSearchLimit(printing ? 0 : kScreenRows);
    if (!m_Log.RSOpen())
        return;
    CQuorinListing listing("_sSystem_Log");
    listing.ListingBegin();
    listing.TableBegin("gen-table", 100);
    listing.RowBegin("class=\"ttl1\"");
    for (const char* column : {"log_dt", "log_user", "log_descr", "log_objinfo"}) {
        // A column the table doesn't know falls back to its own name as the heading.
        CCol* col = m_Log.GetCol(column);
        listing.CellBeginL();
        cgiouts(Escaped(Text(col ? col->GetTitle(1) : column)).c_str());
        listing.CellEnd();
    }
    listing.RowEnd();
    listing.SetAlternatingRowColor(acAlternate);
    unsigned count = 0;
    while (m_Log.RSFetch()) {
        ++count;
        // The link is written for an attribute already ("&amp;" between its values).
        const std::string link = BuildQueryLine("call_step=%d&amp;recorg=%ld", 1, m_Log.GetInt("rfi"));
        // A click leads back to RunSystemLog with call_step=1 and the entry's rfi as recorg, which
        // opens that entry on the details page. The link stands in single quotes within a
        // double-quoted attribute.
        const std::string click = "onclick=\"javascript:window.location.href='" + link + "'\"";
        listing.RowBegin(click.c_str());
        listing.CellBeginL();
        cgiouts(Escaped(m_Log.GetDateTime("log_dt").Format(1)).c_str());
        listing.CellEnd();
        listing.CellBeginL();
        const std::string user = std::to_string(m_Log.GetInt("log_user"));
        // The log holds the user's number; the name comes from the list read in the constructor,
        // so no query is needed for each row.
        cgiouts(Escaped(m_Users.LookupKey(user.c_str())).c_str());
        listing.CellEnd();
        listing.CellBeginL();
        cgiouts(Escaped(Text(m_Log.GetStr("log_descr"))).c_str());
        listing.CellEnd();
        listing.CellBeginL();
        cgiouts(Escaped(Text(m_Log.GetStr("log_objinfo"))).c_str());
        listing.CellEnd();
        listing.RowEnd();
    }
    m_Log.RSClose();
    listing.TableEnd();
    const unsigned long limit = m_Log.GetSearchLimit();
    // The second argument tells whether the limit was reached: 1000 rows with a limit of 1000 give
    // true, 999 give false, and a printed list with limit 0 gives false however long it is.
    listing.ListingEnd(count, limit != 0 && count >= limit);
}

bool SystemLogViewer::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = SystemLogViewer;
    // Maps the names used in the page templates to the methods that draw them. The table is built
    // on the first call and shared by later ones, so it must hold nothing that belongs to one
    // viewer. A new template variable needs an entry here.
    static const CVarHandlers<Self> kVariables = {
        {"dt1", &Self::DrawDate},
        {"dt2", &Self::DrawDate},
        {"user_sel", &Self::DrawUserChoice},
        {"cancel", &Self::DrawCancel},
        {"log_type_sel", &Self::DrawActionChoice},
        {"search", &Self::DrawSearchBox},
        {"searchbtn", &Self::DrawSearchButton},
        {"searchany", &Self::DrawAnyRecordButton},
        {"printbtn", &Self::DrawPrintButtons},
        {"trx", &Self::DrawList},
        {"log_descr", &Self::DrawAction},
    };
    bool drawn = false;
    // True only when the name was handled and its method reported that it drew something.
    return kVariables.Render(*this, name, doubleDollar, query, drawn) && drawn;
}

bool SystemLogViewer::DrawDate(const char* name, bool, bool)
{
    // One handler serves both dates: "dt1" is bound to m_From, and the other name registered for
    // it, "dt2", to m_To. The name doubles as the form field's name, under which ReadCriteria
    // picks the value up.
    const bool first = std::strcmp(name, "dt1") == 0;
    CMyDateTime& date = first ? m_From : m_To;
    CFormField field(ftDate, first ? 1 : 2, name, name, fdtDate, &date, 0, 1, 0x31000);
    field.SetEnable(true);
    field.DrawControl();
    return true;
}

bool SystemLogViewer::DrawUserChoice(const char*, bool, bool)
{
    DropList("user_sel", "user_sel", &m_Users, 10, dfExplicit | dfEdit | dfList, -1);
    return true;
}

bool SystemLogViewer::DrawCancel(const char*, bool, bool)
{
    // While a record is being added or changed the button cancels through the OnCancel script; in
    // other modes it is a plain control built from _aCancel and _aBack, the two buttons
    // RunSystemLog asks for.
    const modeType mode = m_Log.GetMode();
    if (mode == modeAdd || mode == modeModify)
        DrawControlHandled("_aCancel", "cancel.png", "onclick", "OnCancel", "");
    else
        DrawControl2("_aCancel", "_aBack", "cancel.png", nullptr, nullptr, true);
    return true;
}

// The actions the log holds (the first 40), and "all".
bool SystemLogViewer::DrawActionChoice(const char*, bool, bool)
{
    COptions types;
    types.Add("*", "_sAll");
    CMyDB db;
    if (db.Open("SELECT DISTINCT log_descr FROM sys_log LIMIT 40")) {
        while (db.Fetch()) {
            // The key stays the raw log_descr, since ListCondition compares it with the column;
            // only the shown text goes through Text().
            const std::string key = db.GetColValue(1);
            types.Add(key, std::string(Text(key.c_str())));
        }
        db.Close();
    }
    types.m_sSelected = UserProfile.Get("log_type_sel");
    DropList("log_type_sel", "log_type_sel", &types, 40, dfExplicit | dfEdit, -1);
    return true;
}

bool SystemLogViewer::DrawSearchBox(const char*, bool, bool)
{
    // The typed text goes into a quoted attribute, so a quote in it must be escaped or it would
    // end the value early.
    const std::string value = Escaped(m_sSearch);
    cgiout("<input type=\"text\" class=\"InpEd\" id=\"search\" name=\"search\" size=\"40\" maxlength=\"40\" "
           "value=\"%s\" onkeypress=\"return okp(this,event)\">",
           value.c_str());
    CAppStatus::SetFocusField("search", false);
    return true;
}

bool SystemLogViewer::DrawSearchButton(const char*, bool, bool)
{
    DrawControl("_aApply_Filter");
    return true;
}

bool SystemLogViewer::DrawAnyRecordButton(const char*, bool, bool)
{
    DrawControl("_aAny_Record");
    return true;
}

bool SystemLogViewer::DrawPrintButtons(const char*, bool, bool)
{
    const std::string print = BuildQueryLine("print=%ld", static_cast<long>(Session.GetSID(true)));
    const std::string pdf = BuildQueryLine("print=%ld&pdf=1", static_cast<long>(Session.GetSID(true)));
    DrawControlHandled("_aPrint", "print.png", "onclick", "qvPrint", print.c_str());
    DrawControlHandled("_aPDF", "pdf.png", "onclick", "qvPDF", pdf.c_str());
    return true;
}

bool SystemLogViewer::DrawList(const char*, bool, bool)
{
    cgiouts("<div class=\"trnslt\">");
    DrawLogList();
    cgiouts("</div>");
    return true;
}

bool SystemLogViewer::DrawAction(const char*, bool, bool)
{
    // Reads the current row of m_Log, which RunSystemLog has loaded before the details page is
    // drawn.
    cgiouts(Escaped(Text(m_Log.GetStr("log_descr"))).c_str());
    return true;
}

// ---- RunSystemLog -----------------------------------------------------------------------------------------------

void RunSystemLog()
{
    // The order matters: request values go into the session first, then a visit to the home page
    // or a "new" request resets them, then a pending back or cancel ends the step, and only then
    // does call_step decide which page is drawn.
    SystemLogViewer viewer;
    SystemLogTable& log = viewer.Log();
    ExportIfSet(Session, "recorg");
    ExportIfSet(Session, "call_step");
    if (AtHome()) {
        Session.SetN("recorg", 0);
        Session.SetN("call_step", 0);
    } else if (GetCGILong("new") != 0) {
        Session.SetN("recorg", 0);
    }
    const bool back = ButtonClicked("_aBack");
    const bool cancel = ButtonClicked("_aCancel");
    // The pending flag makes a button count once. SetActionDone clears the way, and call_step 0
    // sends this same request on to the list. From step 1, cancel also forgets the chosen entry,
    // while back keeps recorg.
    if (Session.GetN("call_step") != 0 && (back || cancel) && Session.IsActionPending()) {
        if (Session.GetN("call_step") == 1) {
            log.OnHome();
            if (cancel)
                Session.SetN("recorg", 0);
        }
        Session.SetActionDone();
        Session.SetN("call_step", 0);
    }
    if (Session.GetN("call_step") != 0) {
        const unsigned long row = Session.GetN("recorg");
        // Without a chosen entry, or if it can't be loaded, the page is still drawn but the table
        // doesn't enter details mode.
        if (row != 0 && log.RowLoad(row))
            log.SetMode(modeDetails, true);
        CGenericForm page("kelm_config22.html", false, &viewer, &log);
        page.DoForm();
        return;
    }
    // The mode must be set before ReadCriteria, which may change it to modeSearch; the other way
    // round the search mode would be lost.
    log.SetMode(modeChoose, true);
    viewer.ReadCriteria();
    CGenericForm page(&viewer, "kelm-admin.html", false);
    page.DoForm();
}

// ---- The check-in report ----------------------------------------------------------------------------------------

std::set<uint32_t> MissedCheckInDays(const std::set<uint32_t>& signIns, uint32_t first, uint32_t last)
{
    std::set<uint32_t> missed;
    // Day number 0 stands for no date. Such a span, or one that ends before it begins, has no
    // missed days and costs no query.
    if (first == 0 || last < first)
        return missed;
    CMyDB db;
    // A day counts as missed only if some user above 10 signed in on it, so days on which nobody
    // worked are not held against anyone. With others on days 10, 11 and 12 and own sign-ins on 10
    // and 12, the result is day 11.
    const std::set<uint32_t> others = SignInDays(db, CMyDateTime(first), CMyDateTime(last), -1);
    for (uint32_t day : others)
        if (day >= first && day <= last && !signIns.count(day))
            missed.insert(day);
    return missed;
}

void CheckInGraph::onStart()
{
    // RunUserCheckInReport draws all its charts with one graph object, so days left from the
    // previous user would otherwise show up in the next chart.
    m_SignIns.clear();
    m_SignInCounts.clear();
    m_MissedAmounts.clear();
    m_Missed.clear();
}

void CheckInGraph::onRow(CMyDB& row)
{
    // Only the first column, the day, is read. The maps are keyed by day number, so a day that
    // comes twice still counts as one sign-in.
    CMyDateTime day;
    day.SetDate(row.GetColValue(1), "yyyy-mm-dd");
    if (day.IsEmpty())
        return;
    const uint32_t number = static_cast<uint32_t>(day);
    m_SignIns[number] = CDecimal(1);
    m_SignInCounts[number] = 1;
}

void CheckInGraph::onFinish()
{
    // Also guards begin() and rbegin() below, which need at least one entry.
    if (m_SignIns.empty())
        return;
    const uint32_t today = CMyDateTime::Today();
    const uint32_t first = std::min(today, m_SignIns.begin()->first);
    // The span ends at the user's last sign-in, so later days are not missed. With sign-ins on
    // days 100 and 103 and other users on 100, 101, 103 and 105, only 101 is missed.
    const uint32_t last = m_SignIns.rbegin()->first;
    std::set<uint32_t> signIns;
    for (const auto& [day, value] : m_SignIns)
        signIns.insert(day);
    m_Missed = MissedCheckInDays(signIns, first, last);
    for (uint32_t day : m_Missed)
        m_MissedAmounts[day] = CDecimal(1);
    // Colours, formats and titles are pushed in pairs, matching the two series given to addWeekly;
    // a further series would need its own entry in each.
    pushSetColor("#888");
    pushSetColor("#E00");
    pushSetFormat(0);
    pushSetFormat(0);
    pushCountSetTitle("_sCheckins");
    pushCountSetTitle("_sWorked_Days");
    addWeekly({&m_SignIns, &m_MissedAmounts}, {&m_SignInCounts, &m_SignInCounts});
}

void DrawMonthCheckIns(int year, int month, long user)
{
    CMyDateTime first;
    if (!first.SetDate(year, month, 1))
        return;
    CMyDateTime next;
    // The month's last day is the day before the first of the next month, which settles month
    // lengths and leap years: 2024-03-01 less one day is 2024-02-29. December has to step into the
    // next year.
    if (!(month == 12 ? next.SetDate(year + 1, 1, 1) : next.SetDate(year, month + 1, 1)))
        return;
    const CMyDateTime last = next - 1;
    CMyDB db;
    const std::set<uint32_t> signIns = SignInDays(db, first, last, user);
    CQuorinListing listing("_sUsers_Report");
    listing.ListingBegin();
    listing.TableBegin("gen-table", 100);
    listing.RowBegin();
    for (CMyDateTime day = first; static_cast<uint32_t>(day) <= static_cast<uint32_t>(last); day += 1) {
        listing.CellBeginC(1, "sm");
        cgiout("%d<br>%s", day.GetDay(), Escaped(Text(CMyDateTime::GetDayName(day.GetDayOfWeek()))).c_str());
        listing.CellEnd();
    }
    listing.RowEnd();
    listing.RowBegin();
    // Must run over the same days as the heading loop, or the marks would stand under the wrong
    // dates.
    for (CMyDateTime day = first; static_cast<uint32_t>(day) <= static_cast<uint32_t>(last); day += 1) {
        const bool signedIn = signIns.count(static_cast<uint32_t>(day)) != 0;
        const bool weekend = day.GetDayOfWeek() > 5;
        // A day with a sign-in gets ur_wd, or ur_we on a weekend. A weekday without one gets
        // ur_miss, and a free weekend day gets no class at all.
        const char* cls = signedIn ? (weekend ? "ur_we" : "ur_wd") : (weekend ? nullptr : "ur_miss");
        listing.CellBeginC(1, cls);
        cgiouts("&nbsp;");
        listing.CellEnd();
    }
    listing.RowEnd();
    listing.TableEnd();
    listing.ListingEnd(0x7FFFFFFF, false);
}

namespace {

// A report list with its title, the kept value selected.
void ReportList(const char* name, const char* title, COptions& options)
{
    cgiout("<span class=\"rptsel\">%s&nbsp;", Escaped(Text(title)).c_str());
    DropList(name, name, &options, 0, dfExplicit | dfEdit | dfSubmitOnChange, -1);
    cgiouts("</span> ");
}

// The session's value of a list, else the user profile's (the request's first).
std::string Kept(const char* name) { return ExportIfSet(Session, name, &UserProfile); }

// The number of charts this process drew, for their left texts.
int g_nChartsDrawn = 0;

}  // namespace

void RunUserCheckInReport()
{
    const CMyDateTime today;
    // The choices are written back to the profile, so a later session without values of its own
    // starts from them.
    const std::string yearText = Kept("sel_year");
    const std::string monthText = Kept("sel_month");
    const std::string userText = Kept("sel_user");
    UserProfile.Set("sel_year", yearText.c_str());
    UserProfile.Set("sel_month", monthText.c_str());
    UserProfile.Set("sel_user", userText.c_str());

    COptions years;
    for (int year = today.GetYear() - 1; year <= today.GetYear() + 1; ++year)
        years.Add(static_cast<long>(year), static_cast<long>(year));
    // Preselects the current year for display only. The checks further down use yearText, so
    // nothing but the lists appears until a year was really sent or kept.
    years.m_sSelected = yearText.empty() ? std::to_string(today.GetYear()) : yearText;
    COptions months;
    for (int month = 1; month <= 12; ++month)
        months.Add(static_cast<long>(month), static_cast<long>(month));
    months.m_sSelected = monthText.empty() ? std::to_string(today.GetMonth()) : monthText;
    COptions users;
    CMyDB db;
    if (db.Open("SELECT rfi,usr_code FROM sys_users ORDER BY usr_code")) {
        while (db.Fetch())
            users.Add(std::string(db.GetColValue(1)), std::string(db.GetColValue(2)));
        db.Close();
    }
    // The entry with key 0 and no label stands for all users.
    users.Add("0", "");
    users.m_sSelected = userText.empty() ? "0" : userText;
    ReportList("sel_year", "_sYear", years);
    ReportList("sel_month", "_sMonth", months);
    ReportList("sel_user", "_sUser", users);

    // Until a year is chosen (or for a year no calendar has) the report shows its lists only.
    long year = 0;
    long month = 0;
    long user = 0;
    if (!ReadNumber(yearText.c_str(), year) || year < 1900 || year > 9999)
        return;
    // A user text that is no number leaves 0, which means every user. The month calendar needs one
    // user and a month from 1 to 12, whereas the yearly charts are drawn in either case.
    ReadNumber(userText.c_str(), user);
    CMyDateTime from;
    CMyDateTime to;
    from.SetDate(static_cast<int>(year), 1, 1);
    to.SetDate(static_cast<int>(year), 12, 31);
    if (user != 0 && ReadNumber(monthText.c_str(), month) && month >= 1 && month <= 12)
        DrawMonthCheckIns(static_cast<int>(year), static_cast<int>(month), user);

    CheckInGraph graph;
    const std::string left = strfmt("%d ", ++g_nChartsDrawn);
    graph.setLeftText(left.c_str());
    const std::string start = DayTime(from, "00:00:00");
    const std::string end = DayTime(to, "23:59:59");
    std::string who = user != 0 ? strfmt(" WHERE rfi=%ld", user) : std::string();
    struct User {
        long rfi;
        std::string name;
        std::string code;
    };
    // The users are read in full and the query closed before the loop, because the loop asks its
    // own questions through the same `db`.
    std::vector<User> list;
    if (db.Open("SELECT rfi, usr_name, usr_code FROM sys_users%s ORDER BY usr_name", who.c_str())) {
        while (db.Fetch())
            list.push_back({std::atol(db.GetColValue(1)), db.GetColValue(2), db.GetColValue(3)});
        db.Close();
    }
    for (const User& one : list) {
        // Users without a sign-in in the chosen year are passed over, so they get neither a
        // heading nor an empty chart.
        if (!db.ExistAny("sys_log WHERE log_dt BETWEEN %s AND %s AND log_user=%ld AND %s", start.c_str(), end.c_str(),
                         one.rfi, kSignIn))
            continue;
        cgiouts("<br><br>");
        TellUser("%s (%s - %ld)", Escaped(one.name).c_str(), Escaped(one.code).c_str(), one.rfi);
        graph.initGraph();
        // The day must stay the first column, since CheckInGraph::onRow reads it there.
        const std::string query =
            strfmt("SELECT DISTINCT DATE(log_dt), 1, 1 FROM sys_log WHERE log_dt BETWEEN %s AND %s AND log_user=%ld AND "
                   "%s",
                   start.c_str(), end.c_str(), one.rfi, kSignIn);
        graph.doGraph("_sWorked", query.c_str(), from);
    }
}
