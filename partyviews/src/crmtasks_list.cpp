// The tasks manager's lists: the criteria, the task list, the alerts and their rows.

#include "crmtasks.h"

#include "listing.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "htmltable.h"
#include "kstring.h"
#include "mydb.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// This is the page size of the task list on screen. Printing and the alerts have no limit.
constexpr unsigned kListLimit = 50;
constexpr unsigned kNamesRead = 1000;   // customers' names read ahead for a page of the list
constexpr size_t kNotesShown = 160;
constexpr int kExactKeyWidth = 15;

void Join(std::string& where, const std::string& condition)
{
    // Empty conditions add nothing, so callers need not test for them: "a=1" joined with "b=2"
    // gives "a=1 AND b=2". No brackets are added, so a condition containing OR must bring its own.
    if (condition.empty())
        return;
    if (!where.empty())
        where += " AND ";
    where += condition;
}

std::string Escaped(const std::string& text)
{
    // The connection does the escaping when there is one; otherwise a function that needs none
    // takes over.
    CMyDB* db = GetDatabase();
    return db ? std::string(db->EscapeSQLTextData(text.c_str())) : EscapeSQLWithoutConnection(text.data(), text.size());
}

// The customers of the search text: "=" and a code or taxpayer number (an all-digit key of at most
// 15 characters right-aligned in 15), or a text matched anywhere in the task and its customer.
std::string SearchOver(const std::string& raw)
{
    if (raw[0] == '=') {
        std::string key = raw.substr(1);
        // The buffer holds 15 characters and the closing zero. For "=123" the key "123" becomes
        // twelve spaces and "123". A longer key skips this and is compared as typed, not cut.
        if (key.size() <= static_cast<size_t>(kExactKeyWidth)) {
            char adjusted[kExactKeyWidth + 1];
            std::strncpy(adjusted, key.c_str(), sizeof adjusted - 1);
            adjusted[kExactKeyWidth] = '\0';
            TrimAdjust(adjusted, kExactKeyWidth);
            key = adjusted;
        }
        // "=" alone names no customer: an empty key would match every customer without a number.
        if (key.find_first_not_of(' ') == std::string::npos)
            return "1=0";
        // Escaping comes after the alignment, since added escape characters would count towards
        // the width of 15.
        const std::string escaped = Escaped(key);
        return "(ent_id='" + escaped + "' OR ent_taxid='" + escaped + "')";
    }
    std::string pattern = raw;
    SearchToWildChars(pattern);
    const std::string like = " LIKE '%" + pattern + "%'";
    std::string condition = "(";
    const char* columns[] = {"act_descr", "act_s_reason", "act_notes", "ent_id",    "ent_name",  "ent_name2",
                             "ent_taxid", "ent_phone",    "ent_mobile", "ent_fax",  "ent_www",   "ent_kword",
                             "ent_obs",   "ent_email",    "cnt_name",  "cnt_phone", "cnt_mobile", "cnt_email"};
    // Each column leaves an OR behind it, which the task number's condition then completes. The
    // outer brackets keep all the alternatives together when Join puts an AND before them.
    for (const char* column : columns)
        condition += std::string(column) + like + " OR ";
    // Leading digits also search by task number: "57 pipes" tries task 57, and a text without them
    // tries 0. The table name is needed because the joined customer table has an rfi too.
    condition += "ent_c_act.rfi=" + std::to_string(std::atol(raw.c_str())) + ")";
    return condition;
}

}  // namespace

// ---- Criteria -----------------------------------------------------------------------------------------------

void CTaskManagerRender::GetCriteriaFormData()
{
    // This argument marks a post of the criteria form. It tells a search field the user has
    // emptied, which ends the search, from a request without the form, which keeps the last
    // search.
    const bool criteria = PresentInCGI("crm_task_crit");
    ReadProfilePeriod(m_From, m_To, criteria);
    for (const char* name : {"done_sel", "user_sel", "type_sel"})
        ExportIfSet(UserProfile, name);
    m_DoneStates.m_sSelected = UserProfile.Get("done_sel");
    m_Types.m_sSelected = UserProfile.Get("type_sel");
    ExportIfSet(Session, "user_sel", &UserProfile);
    m_Users.m_sSelected = Session.Get("user_sel");
    // Zero stands for everybody: the choice "*" is not a number, so RecordNumberOf gives 0.
    // Without global scope the user's own number is taken whatever the session holds.
    m_nUser = m_bGlobalScope ? RecordNumberOf(Session.Get("user_sel")) : CQuorinUser::m_nUserRFI;

    if (criteria) {
        m_sSearch = GetCGIValue("search");
        UserProfile.Set("_lSearch_for", m_sSearch.c_str());
    } else {
        m_sSearch = UserProfile.Get("_lSearch_for");
    }
    m_bSearching = !m_sSearch.empty();
    if (m_bSearching)
        SetMode(modeSearch);
}

unsigned long CTaskManagerRender::RecordNumberOf(const char* text)
{
    // Null and empty text give 0, and so does any character but a digit, a sign or a space
    // included: "-5" and " 7" are both 0. A number too large for the type comes back as its
    // largest value, not as 0.
    if (!text || !*text)
        return 0;
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9')
            return 0;
    return std::strtoul(text, nullptr, 10);
}

std::string CTaskManagerRender::ListConditions()
{
    std::string where;
    // The button for all tasks drops the period, the state and the chosen user together.
    // BrowseTasks still limits a user without global scope to their own tasks.
    if (ButtonClicked("_aAll_Tasks"))
        return where;
    std::string period;
    SQLFilterDates(period, "act_due_dt", m_From, m_To, false);
    SQLFilterDates(period, "act_cont_dt", m_From, m_To, true);
    // The brackets keep the due and contact dates as one alternative; without them the AND of the
    // next condition would bind to the contact date only.
    if (!period.empty())
        where = "(" + period + ") ";
    Join(where, StateAndUserConditions());
    return where;
}

std::string CTaskManagerRender::StateAndUserConditions()
{
    std::string where;
    // "-" lists the open tasks and "x" the completed ones; any other value, such as an empty one,
    // sets no condition.
    const std::string done = UserProfile.Get("done_sel");
    if (done == "-")
        Join(where, "act_s_done<>'1'");
    else if (done == "x")
        Join(where, "act_s_done='1'");
    if (m_nUser != 0)
        Join(where, "act_user=" + std::to_string(m_nUser));
    return where;
}

// The result is empty when fewer than `limit` tasks match or the query fails, and BrowseTasks then
// sets no cut-off. The limit must be at least 1, because limit - 1 is unsigned and would wrap
// round at 0.
std::string CTaskManagerRender::LastDueDateOfPage(const std::string& filters, unsigned limit)
{
    // The tasks due in the period, and those to be contacted in it, each part read on its own date
    // index: asked in one, the two dates' ranges are merged and every task of the period sorted.
    // The page's rows are among the first `limit` of either part, so the last row's date is the
    // `limit`th of the two parts together (a task in both counted once, by its number).
    std::string others = ButtonClicked("_aAll_Tasks") ? std::string() : StateAndUserConditions();
    // These must be the very conditions of the list. A date worked out from other rows could lie
    // too late and cut tasks off the page.
    Join(others, filters);
    std::string due, contact;
    if (!ButtonClicked("_aAll_Tasks")) {
        SQLFilterDates(due, "act_due_dt", m_From, m_To, false);
        SQLFilterDates(contact, "act_cont_dt", m_From, m_To, false);
    }
    std::string statement;
    // No period means one plain query. With a limit of 50 it ends in "LIMIT 49,1": 49 rows are
    // skipped and the 50th is returned.
    if (due.empty()) {
        statement = "SELECT act_due_dt FROM ent_c_act WHERE " + (others.empty() ? std::string("1=1") : others) +
                    " ORDER BY act_due_dt DESC LIMIT " + std::to_string(limit - 1) + ",1";
    } else {
        // The number is selected along with the date because UNION removes equal rows: on the date
        // alone, two different tasks due the same day would count as one. The argument is a copy,
        // so the caller's text is left as it was.
        auto part = [&](std::string where) {
            Join(where, others);
            return "(SELECT rfi, act_due_dt FROM ent_c_act WHERE " + where + " ORDER BY act_due_dt DESC LIMIT " +
                   std::to_string(limit) + ")";
        };
        statement = "SELECT act_due_dt FROM (" + part(due) + " UNION " + part(contact) +
                    ") AS page ORDER BY act_due_dt DESC LIMIT " + std::to_string(limit - 1) + ",1";
    }
    std::string last;
    CMyDB* db = LabelReader();
    // The statement is passed as an argument and not as the format, so a percent sign in it is not
    // taken for a placeholder.
    if (db->Open("%s", statement.c_str())) {
        if (db->Fetch())
            last = db->GetColValue(1);
        db->Close();
    }
    return last;
}

// ---- Lists ---------------------------------------------------------------------------------------------------

void CTaskManagerRender::BrowseTasks()
{
    if (!RSDeclare(__FILE__, __LINE__))
        return;
    std::string where = ListConditions();
    // The same conditions as text, for the page's cut-off below.
    std::string filters;
    // A user without global scope is held to their own tasks here, even when all tasks are asked
    // for. Each filter set on the record set is repeated in `filters`, as the helper queries do
    // not go through the record set; a new one has to be added in both places.
    if (!m_bGlobalScope) {
        SetFilterN("act_user", CQuorinUser::m_nUserRFI);
        Join(filters, "act_user=" + std::to_string(CQuorinUser::m_nUserRFI));
    }
    if (!ButtonClicked("_aAll_Tasks")) {
        const unsigned long customer = RecordNumberOf(UserProfile.Get("ent_sel"));
        if (customer != 0) {
            // A customer is matched by type and number together, the same pair the search's join
            // to the customers uses.
            SetFilterCh("act_ety", 'c');
            SetFilterN("act_ent", customer);
            Join(filters, "act_ety='c' AND act_ent=" + std::to_string(customer));
        }
        const std::string type = UserProfile.Get("type_sel");
        if (!type.empty() && type != "*") {
            // SetFilter comes first, as the text for the helper queries is then taken from the
            // column itself.
            SetFilter("act_type", type.c_str());
            Join(filters, "act_type=" + std::string(GetCol("act_type")->ValueForSQL()));
        }
    }
    const unsigned limit = CAppStatus::IsPrinting() ? 0 : kListLimit;
    // The search conditions name columns of the customer and contact tables, so both are joined.
    // The outer joins keep tasks that have neither. A search does without the cut-off, whose query
    // reads the task table alone.
    if (m_bSearching) {
        AddJoin("LEFT OUTER JOIN ent_c_ent ON ent_c_ent.rfi=ent_c_act.act_ent AND act_ety='c' "
                "LEFT OUTER JOIN ent_c_cnt ON cnt_ent=ent_c_act.act_ent");
        Join(where, SearchOver(m_sSearch));
    } else if (limit != 0) {
        // The page's rows all fall due on or after the due date of the page's last row: found on the
        // due-date index, it spares the database sorting every task of the period for one page.
        const std::string last = LastDueDateOfPage(filters, limit);
        // The date starts empty and stays so if none was found. The list is then read without a
        // cut-off, and CustomerName fetches the names one at a time.
        CMyDateTime day(0u);
        day.SetDate(last.c_str(), "yyyy-mm-dd");
        if (!day.IsEmpty()) {
            // The comparison includes the last row's own date, as other tasks of that day may also
            // belong to the page; the search limit then trims the surplus.
            Join(where, std::string("act_due_dt>=") + day.GetSQLDate());
            ReadCustomerNames(where, filters);
        }
    }
    SetWhereClause(where.c_str());
    // The due date has to stay the first key, descending, because the cut-off relies on it. The
    // task number at the end settles ties, so equal rows keep one order.
    SetOrderBy("act_due_dt DESC, act_cont_dt, act_pri, ent_c_act.rfi DESC");
    SetSearchLimit(limit);
    ListRows("_sTasks", limit, false);
}

void CTaskManagerRender::BrowseAlerts()
{
    if (!RSDeclare(__FILE__, __LINE__))
        return;
    const CMyDateTime tomorrow = CMyDateTime() + 1;
    // The bound is the coming midnight: on 10 May it is 11 May 00:00:00, so an alert for any hour
    // of the 10th is listed from that morning on.
    std::string where = "act_s_done<>'1' AND act_alert='1' AND act_alert_dt<='" + std::string(tomorrow.GetY4MD()) +
                        " 00:00:00'";
    // Alerts are personal: global scope and the chosen user play no part here.
    Join(where, "act_user=" + std::to_string(CQuorinUser::m_nUserRFI));
    SetWhereClause(where.c_str());
    SetOrderBy("act_due_dt DESC, act_cont_dt, act_pri, ent_c_act.rfi DESC");
    SetSearchLimit(0);
    ListRows("_sAlerts", 0, true);
}

void CTaskManagerRender::ListRows(const char* titleKey, unsigned limit, bool alerts)
{
    if (!RSOpen())
        return;
    CQuorinListing listing(titleKey);
    listing.ListingBegin();
    par("LstHd1", "%s", listing.GetTitle());
    unsigned rows = 0;
    while (RSFetch()) {
        // The column titles wait for the first row, so an empty list shows its heading without a
        // table of bare titles.
        if (rows == 0)
            WriteTitleRow(listing);
        WriteRow(listing);
        ++rows;
    }
    RSClose();
    listing.TableEnd();
    // For tasks, exactly 50 rows already count as cut short, because the query stops there and
    // cannot tell whether a 51st exists. A limit of 0, as in printing, never does.
    const bool cut = alerts ? rows > 49 && !CAppStatus::IsPrinting() : limit != 0 && rows >= limit;
    listing.ListingEnd(rows, cut);
}

void CTaskManagerRender::WriteTitleRow(CHtml& html)
{
    html.TableBegin("gen-table", 100);
    html.RowBegin("class=\"ttl1\"");
    // A column the record set does not have gives an empty title instead of a null access.
    auto title = [this](const char* column) {
        CCol* col = GetCol(column);
        return std::string(col ? Text(col->GetTitle()) : "");
    };
    // The six titles must match the cells of WriteRow in number and order, since the two are
    // written separately.
    const std::pair<std::string, int> cells[] = {
        {title("rfi"), 36},       {title("act_due_dt"), 70},
        {title("act_user"), 80},  {title("act_ent"), 200},
        {title("act_type") + " / " + title("act_descr"), 220},
        {title("act_s_reason"), 180},
    };
    for (const auto& [label, width] : cells) {
        html.CellBeginL(1, nullptr, 1, -width);
        EscapeHTML(label.c_str());
        html.CellEnd();
    }
    html.RowEnd();
    html.SetAlternatingRowColor(1);
}

void CTaskManagerRender::WriteRow(CHtml& html)
{
    const long task = GetInt("rfi");
    const long customer = GetInt("act_ent");
    // The link carries step 1 and the task, so the request it makes stores both in the session and
    // MenuCRMTasks opens the form on this task.
    const std::string link = BuildQueryLine("call_step=%d&entrfi=%ld&taskorg=%ld", 1, customer, task);
    const std::string attributes = "class=\"selectable\" onclick=\"window.location.href='" + link + "'\"";
    html.RowBegin(attributes.c_str());

    html.CellBeginL();
    cgiout("%ld", task);
    html.CellEnd();
    html.CellBeginL();
    cgiouts(GetDateTime("act_due_dt").FormatDate());
    html.CellEnd();
    html.CellBeginL();
    cgiData(UserName(GetInt("act_user")).c_str());
    html.CellEnd();
    html.CellBeginL();
    cgiData(CustomerName(customer).c_str());
    html.CellEnd();

    html.CellBeginL();
    EscapeHTML(TypeTitle(GetStr("act_type")).c_str());
    cgiouts("<br /><span class=\"b\">");
    EscapeHTML(GetStr("act_descr"));
    cgiouts("</span>");
    const std::string notes = GetStr("act_notes");
    if (!notes.empty()) {
        cgiouts("<br />");
        // Notes of exactly 160 characters are shown whole; from 161 on they are cut, and the dots
        // say so.
        EscapeHTML(notes.substr(0, kNotesShown).c_str());
        if (notes.size() > kNotesShown)
            cgiouts(" (...)");
    }
    html.CellEnd();

    html.CellBeginL();
    // This remembers whether the cell already has a mark, a reason or a date, so that the contact
    // line starts on a new line only below something.
    bool written = false;
    if (std::strcmp(GetStr("act_s_done"), "1") == 0) {
        cgiouts("&#10004; ");
        written = true;
    }
    const std::string reason = GetStr("act_s_reason");
    if (!reason.empty()) {
        EscapeHTML(reason.c_str());
        written = true;
    }
    const CMyDateTime doneDate = GetDateTime("act_done_dt");
    if (!doneDate.IsEmpty()) {
        cgiout(" %s", doneDate.FormatDate());
        written = true;
    }
    const CMyDateTime contact = GetDateTime("act_cont_dt");
    if (!contact.IsEmpty()) {
        if (written)
            cgiouts("<br />");
        // Both sides are whole-day values. A contact after today is set in bold, one for today or
        // earlier is not.
        const bool ahead = static_cast<uint32_t>(contact) > CMyDateTime::Today();
        CCol* col = GetCol("act_cont_dt");
        cgiout("%s%s: %s%s", ahead ? "<strong>" : "", col ? Text(col->GetTitle()) : "", contact.FormatDate(),
               ahead ? "</strong>" : "");
    }
    html.CellEnd();
    html.RowEnd();
}

// ---- Labels ------------------------------------------------------------------------------------------------------

// The rows of a list stream on the program's connection, so the labels are read on one connection
// of the page's own rather than on a new one for each read.
CMyDB* CTaskManagerRender::LabelReader()
{
    // The connection is opened on first need and then shared by all the label queries, so each
    // must close its result before another starts, and none may be called inside another's fetch
    // loop. The page owns it; callers must not delete it.
    if (!m_pLabels)
        m_pLabels = std::make_unique<CMyDB>();
    return m_pLabels.get();
}

const std::string& CTaskManagerRender::UserName(long user)
{
    // All users are read at the first call. The flag is set before the query, so a failure is not
    // repeated for every row; a number that is not found yields an empty name.
    if (!m_bUsersRead) {
        m_bUsersRead = true;
        CMyDB* db = LabelReader();
        if (db->Open("SELECT rfi, usr_name FROM sys_users")) {
            while (db->Fetch())
                m_UserNames[std::atol(db->GetColValue(1))] = db->GetColValue(2);
            db->Close();
        }
    }
    return m_UserNames[user];
}

const std::string& CTaskManagerRender::TypeTitle(const std::string& type)
{
    // Codes are trimmed on the left both when stored and when looked up, so a padded " 7" finds
    // "7". A code without a title is entered as its own title and is shown as it is.
    if (!m_bTypesRead) {
        m_bTypesRead = true;
        CMyDB* db = LabelReader();
        if (db->Open("SELECT aty_id, aty_title FROM ent_act_types")) {
            while (db->Fetch())
                m_TypeTitles[TrimLeft(db->GetColValue(1))] = db->GetColValue(2);
            db->Close();
        }
    }
    auto found = m_TypeTitles.find(TrimLeft(type.c_str()));
    if (found == m_TypeTitles.end())
        found = m_TypeTitles.emplace(TrimLeft(type.c_str()), TrimLeft(type.c_str())).first;
    return found->second;
}

void CTaskManagerRender::ReadCustomerNames(std::string where, const std::string& filters)
{
    // The page's tasks are those from the cut-off date on (a day's more at most): their customers'
    // names in one statement rather than one a row. A name it leaves out is read on its own.
    Join(where, filters);
    // The condition text arrives as a copy, so adding the filters does not alter the list's own.
    // If the query fails nothing is lost but speed, as CustomerName reads what it misses.
    CMyDB* db = LabelReader();
    if (!db->Open("SELECT DISTINCT ent_c_act.act_ent, ent_c_ent.ent_name FROM ent_c_act JOIN ent_c_ent ON "
                  "ent_c_ent.rfi=ent_c_act.act_ent WHERE %s LIMIT %u",
                  where.c_str(), kNamesRead))
        return;
    while (db->Fetch())
        m_CustomerNames.emplace(std::atol(db->GetColValue(1)), db->GetColValue(2));
    db->Close();
}

const std::string& CTaskManagerRender::CustomerName(long customer)
{
    // The names read ahead are tried first. Customer 0 gets an empty name without a query.
    auto found = m_CustomerNames.find(customer);
    if (found != m_CustomerNames.end())
        return found->second;
    std::string name;
    if (customer != 0) {
        CMyDB* db = LabelReader();
        if (db->Open("SELECT ent_name FROM ent_c_ent WHERE rfi=%ld", customer)) {
            if (db->Fetch())
                name = db->GetColValue(1);
            db->Close();
        }
    }
    // An empty result is stored as well, so a missing customer or a failed read costs one query
    // per page and not one per row.
    return m_CustomerNames.emplace(customer, name).first->second;
}
