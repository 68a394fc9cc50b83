// The customer follow-up: the list of customers to contact and the call page of one of them.
#include "followup.h"

#include "custsaleschart.h"
#include "followupconfig.h"
#include "prodanalytics.h"

#include "templates.h"
#include "topmenu.h"

#include "basicapp.h"
#include "numfmt.h"
#include "controls.h"
#include "privileges.h"
#include "querylink.h"

#include "docitems.h"
#include "services.h"
#include "taxes.h"
#include "paytypes.h"
#include "params.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "users.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Builds the follow-up list and the call page of one customer. RunPage restores the step, customer
// and task from request or session, carries out a pressed button, then draws either the call page
// or the list through templates whose variables come back into RenderVar. The list picks customers
// in three stages: candidate numbers from quotes, tasks or names, a grouped check against scope
// and search, then a grouped read of what the rows show. LoadSettings must run before the filters
// and blocks, and the m_List* maps count as valid just while m_bListRowsRead is set.
std::string Esc(const char* text) { return HtmlEscaped(text); }
std::string Esc(const std::string& text) { return HtmlEscaped(text.c_str()); }

constexpr unsigned kTasksModule = 36;
// The two limits give the number of customers the list takes at home and elsewhere;
// CustomersToContact uses 0, meaning no limit, when printing.
constexpr unsigned kHomeLimit = 10;
constexpr unsigned kListLimit = 100;
constexpr size_t kNotesShown = 160;
// Shared by the single reads and by the ranked statement of ReadListTasks, so a customer shows the
// same number of pending tasks whichever way its row was read.
constexpr unsigned kTasksShown = 4;
// In SQL a comparison with NULL is not true, so users whose usr_hidden was never set need the IS
// NULL branch to appear.
const char* const kUsers = "SELECT rfi, usr_name FROM sys_users WHERE (usr_hidden<>'1' OR usr_hidden IS NULL) AND "
                           "usr_disabled<>'1' ORDER BY usr_name";

// A number of the request, kept in the session ("" or not a number: 0).
unsigned long RequestToSession(const char* name)
{
    // A name absent from the request leaves the session's value alone, so a customer or step
    // chosen once lasts over later requests. A present but empty value stores 0, which is how a
    // choice is cleared.
    if (PresentInCGI(name))
        Session.SetN(name, static_cast<long>(std::strtoul(GetCGIValue(name), nullptr, 10)));
    return Session.GetN(name);
}

std::string Cut(const std::string& text)
{
    // The text is cut before it is escaped, so the cut can't fall inside an entity such as "&amp;"
    // and the limit counts characters of the stored text. A note of 160 stays whole; one of 161
    // loses its last character and gains the mark.
    return text.size() > kNotesShown ? Esc(text.substr(0, kNotesShown)) + " (...)" : Esc(text);
}

// A link of BuildQueryLine (written for an attribute, "&amp;" between its parameters) as a script
// string inside a double-quoted attribute.
std::string ScriptLink(std::string link)
{
    // The search goes on one place after the replaced "&", so exactly one level is undone:
    // "a=1&amp;b=2" becomes "a=1&b=2", while "&amp;amp;" becomes "&amp;" and stays so.
    for (size_t at = link.find("&amp;"); at != std::string::npos; at = link.find("&amp;", at + 1))
        link.replace(at, 5, "&");
    // A browser decodes the attribute first and runs the script after, so the quoting is applied
    // in the reverse order: script string inside, HTML outside. Swapping the two would leave a
    // quote of the link able to end the string.
    return HtmlEscaped(ScriptString(link.c_str()).c_str());
}

// The customers of the quotes `where` names (its columns unqualified), each at its latest quote in
// the order of date and number, from the `offset`th on: at most `count`. A quote is a customer's
// latest when no quote of the same customer under `where` comes after it.
void LatestQuotesPage(CMyDB& db, const std::string& where, size_t offset, size_t count,
                      std::vector<unsigned long>& out)
{
    // Inside the subquery the unqualified columns are those of the later quote.
    if (!db.Open("SELECT q.dhd_ent FROM doc_c_dhd q WHERE %s AND NOT EXISTS (SELECT 1 FROM doc_c_dhd l WHERE %s "
                 "AND l.dhd_ent=q.dhd_ent AND ((q.dhd_dt IS NULL AND l.dhd_dt IS NOT NULL) OR l.dhd_dt>q.dhd_dt OR "
                 "(l.dhd_dt<=>q.dhd_dt AND l.rfi>q.rfi))) ORDER BY q.dhd_dt, q.rfi LIMIT %zu,%zu",
                 where.c_str(), where.c_str(), offset, count))
        return;
    // Rows are appended to `out` and a failed statement adds nothing, so the caller can't tell a
    // failure from the end of the quotes: both give an empty page.
    while (db.Fetch())
        out.push_back(std::strtoul(db.GetColValue(1), nullptr, 10));
    db.Close();
}

// One quote of a row of rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_ref, dhd_s_stt, dhd_ent, dhd_dt,
// dhd_dt_ef, dhd_tot, dhd_liq.
template <class QuoteRow>
QuoteRow QuoteOf(CMyDB& db)
{
    // Columns are read by position, counted from 1, so the SELECT lists in CollectQuotes and
    // ReadListRows must both keep this order. A column added in the middle of one of them would
    // shift the fields after it without an error.
    QuoteRow quote;
    quote.rfi = static_cast<uint32_t>(std::strtoul(db.GetColValue(1), nullptr, 10));
    quote.kind = db.GetColValue(2);
    quote.series = db.GetColValue(3);
    quote.number = db.GetColValue(4);
    quote.reference = db.GetColValue(5);
    quote.status = db.GetColValue(6);
    quote.customer = static_cast<uint32_t>(std::strtoul(db.GetColValue(7), nullptr, 10));
    quote.date = CMyDateTime(db.GetColValue(8));
    quote.dueDate = CMyDateTime(db.GetColValue(9));
    quote.total = CDecimal(db.GetColValue(10));
    quote.net = CDecimal(db.GetColValue(11));
    // The list prints `shown`, which starts as the net amount from dhd_liq and not as the total.
    quote.shown = quote.net;
    return quote;
}

// Days from the date to now, negative for a date still to come. An empty date gives 0, so it
// counts as today wherever the result is compared or printed.
int DaysSince(const CMyDateTime& date)
{
    if (date.IsEmpty())
        return 0;
    // Both values are made signed before the subtraction; unsigned arithmetic would turn a date of
    // tomorrow into a huge number instead of -1.
    return static_cast<int>(static_cast<uint32_t>(CMyDateTime())) - static_cast<int>(static_cast<uint32_t>(date));
}

}  // namespace

// ---- Entries --------------------------------------------------------------------------------------------------------

void MenuCRMContactCustomers()
{
    if (!UserAccessToModule(kTasksModule))
        return;
    // The profile is saved before the section changes, so pending values are written under the
    // section they belong to. From here on the display mode, period and user filter are kept under
    // CRMSF.
    UserProfile.Save();
    UserProfile.SetSection("CRMSF");
    // Coming in from home starts at the list, even when the session still holds the step of an
    // earlier call.
    if (AtHome())
        Session.SetN("call_step", 0);
    auto page = std::make_unique<CFollowUpBrowser>(38);
    page->RunPage();
}

void MenuCRMCollectibles() { (void)UserAccessToModule(kTasksModule); }

// ---- CFollowUpBrowser -----------------------------------------------------------------------------------------------

CFollowUpBrowser::CFollowUpBrowser(unsigned moduleId)
    : CEntDocsReport(21, etCustomer), m_nModuleId(moduleId), m_Listing("_sContact_Customers"), m_TaskEdit(nullptr),
      m_NewTask("crmsf_")
{
    // The form of the followed task and the form of a new one can stand on the same call page. The
    // suffix here and the "crmsf_" prefix above keep the fields of the two distinguishable.
    m_TaskEdit.SetColIDSuffix(1);
    // m_Tasks reads on the page's own connection, so PendingSummary has to close it before another
    // read uses m_Db.
    m_Tasks.SetDatabase(m_Db);
}

CFollowUpBrowser::~CFollowUpBrowser() = default;

// Creates the configuration at the first call and copies the three settings used here into
// members. When that first restore fails the members keep the values they had; later calls copy
// again from the same object.
CFollowUpConfig* CFollowUpBrowser::LoadFollowUpConfig()
{
    if (!m_pConfig) {
        m_pConfig = std::make_unique<CFollowUpConfig>(m_nModuleId, etCustomer);
        if (!m_pConfig->RestoreConfig(0))
            return m_pConfig.get();
    }
    m_sDefaultTaskType = m_pConfig->GetStr("crm_task1");
    m_nDaysBetween = m_pConfig->GetInt("crm_daysb");
    m_bSalesSummary = m_pConfig->GetInt("crm_salessum") != 0;
    return m_pConfig.get();
}

// Loads the customer into m_EntFile as a side effect, and the row stays loaded even when the
// answer is no. LoadSettings relies on this to tell a customer outside the user's scope from one
// that could not be read.
bool CFollowUpBrowser::MayFollow(unsigned long customer)
{
    if (customer == 0 || !m_EntFile.RowLoad(customer))
        return false;
    return OwnCustomer();
}

// Judges the row now in m_EntFile, so it must be loaded first. With usr_s_cac at 0 the user is not
// restricted; otherwise the customer's ent_rep has to equal the user's usr_srep, and a user with
// usr_srep 0 owns none.
bool CFollowUpBrowser::OwnCustomer()
{
    if (Session.GetN("usr_s_cac") == 0)
        return true;
    const long rep = static_cast<long>(Session.GetN("usr_srep"));
    return rep != 0 && m_EntFile.GetInt("ent_rep") == rep;
}

// The condition starts with " AND ", so it can be put only after an existing condition; callers
// write "1=1" or a customer number in front. Its column is qualified because the search may join
// ent_c_cnt.
std::string CFollowUpBrowser::ScopeCondition() const
{
    if (Session.GetN("usr_s_cac") == 0)
        return "";
    return strfmt(" AND ent_c_ent.ent_rep=%ld", static_cast<long>(Session.GetN("usr_srep")));
}

// Both RunPage and RenderVar call this, and the flag makes the later calls return at once. It is
// set before the work, so a call arriving during the load doesn't start it again.
void CFollowUpBrowser::LoadSettings()
{
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    std::string mode;
    // The mode comes from the request, then the session, then the profile. A posted value goes
    // into both stores, so it holds for this session and for later ones.
    if (PresentInCGI("selectmode")) {
        mode = GetCGIValue("selectmode");
        Session.Set("selectmode", mode.c_str());
        UserProfile.Set("selectmode", mode.c_str());
    } else {
        mode = Session.Get("selectmode");
        if (mode.empty())
            mode = UserProfile.Get("selectmode");
    }
    // Anything but a single digit from 0 to 5 becomes '4', the tasks: "", "7" and "12" all do. The
    // digit is compared by order later: up to '3' brings in quotes, from '3' on brings in tasks,
    // and '3' has both.
    m_cMode = mode.size() == 1 && mode[0] >= '0' && mode[0] <= '5' ? mode[0] : '4';

    LoadFollowUpConfig();

    m_nDocRFI = RequestToSession("dhdrfi");
    m_nEntRFI = RequestToSession("entrfi");
    m_nTaskOrg = RequestToSession("taskorg");
    if (PresentInCGI("user_sel")) {
        Session.SetN("user_sel", static_cast<long>(std::strtoul(GetCGIValue("user_sel"), nullptr, 10)));
        UserProfile.SetN("user_sel", static_cast<long>(Session.GetN("user_sel")));
    }
    // IsSet is asked because 0 is a real choice, the tasks of all users. Testing the number alone
    // would let the profile's older user replace an "all" chosen in this session.
    m_nUserFilter = Session.IsSet("user_sel") ? Session.GetN("user_sel") : UserProfile.GetN("user_sel");

    // Only an administrator chooses whose tasks he sees; anyone else sees his own.
    const bool admin = CQuorinUser::IsAdmin();
    // The selector goes with the modes that list tasks. In a quotes mode an administrator's 0
    // becomes his own number, while a user he chose earlier stays in force; for anyone else the
    // stored choice is overwritten with his own number.
    m_bUserSelector = admin && m_cMode >= '3';
    if (!admin || (!m_bUserSelector && m_nUserFilter == 0))
        m_nUserFilter = CQuorinUser::m_nUserRFI;

    if (m_nEntRFI != 0) {
        m_bCustomerLoaded = MayFollow(m_nEntRFI);
        if (!m_bCustomerLoaded) {
            // A row still loaded here means the customer exists but isn't the user's, and that is
            // reported. With no row loaded the number is dropped without a message.
            if (m_EntFile.GetCurrentRFI() != 0)
                TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
            // The refused row is cleared and the number removed from member and session alike;
            // otherwise the blocks could draw that customer, or the next request would try it
            // again.
            m_EntFile.RowClear();
            m_nEntRFI = 0;
            Session.SetN("entrfi", 0);
        } else {
            // The new task's form is filled after the customer is accepted, because its defaults
            // take the customer, the default task type, the document and the user filter settled
            // above.
            m_NewTask.InitDefaults(etCustomer, m_nEntRFI, m_sDefaultTaskType.c_str(), nullptr, m_nDocRFI, 0,
                                   m_nUserFilter);
        }
    }
}

// The followed task, as posted, when it is the current customer's and (for anyone but an
// administrator) the user's own.
bool CFollowUpBrowser::UpdateFollowedTask()
{
    // The task is tied to the current customer before it is loaded.
    m_TaskEdit.SetEntRFI(etCustomer, m_nEntRFI);
    // Either number being 0 ends the test before the load, so GetInt and GetStr below read a row
    // that was really loaded.
    const bool found = m_nTaskOrg != 0 && m_nEntRFI != 0 && m_TaskEdit.RowLoad(m_nTaskOrg);
    const bool allowed = found && static_cast<unsigned long>(m_TaskEdit.GetInt("act_ent")) == m_nEntRFI &&
                         *m_TaskEdit.GetStr("act_ety") == 'c' &&
                         (CQuorinUser::IsAdmin() ||
                          static_cast<unsigned long>(m_TaskEdit.GetInt("act_user")) == CQuorinUser::m_nUserRFI);
    if (!allowed) {
        TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        return false;
    }
    // The order matters: the stored row is checked and opened for change first, then CheckFormData
    // brings in the posted fields, then the owner fields are written over them. Setting the owner
    // earlier would let the post replace it.
    if (!m_TaskEdit.RowModify())
        return false;
    m_TaskEdit.SetMode(modeModify);
    m_TaskEdit.CheckFormData();
    // The task stays the customer's, whatever the post names.
    m_TaskEdit.Set("act_ent", m_nEntRFI);
    m_TaskEdit.SetChar("act_ety", 'c');
    if (!CQuorinUser::IsAdmin())
        m_TaskEdit.Set("act_user", CQuorinUser::m_nUserRFI);
    if (!m_TaskEdit.RowSave())
        return false;
    // The saved row is read back, so the form works on what was stored.
    return m_TaskEdit.RowLoad(m_nTaskOrg);
}

// Handles one request from start to end. The configuration page comes before the settings, the
// buttons before the choice of page, since Back, Cancel and a saved new task change the step that
// decides between call page and list.
void CFollowUpBrowser::RunPage()
{
    const bool atHome = AtHome();
    // The configuration page stays open over its own posts through the session's call_cfg. Coming
    // home without that parameter resets it, so the list is shown instead.
    if (!atHome || PresentInCGI("call_cfg")) {
        RequestToSession("call_cfg");
        // A true result means the request was dealt with there; otherwise the run goes on and the
        // list or call page is drawn.
        if (Session.GetN("call_cfg") == 1 && FollowUpConfigPage(m_nModuleId, this))
            return;
    } else {
        Session.SetN("call_cfg", 0);
    }
    LoadSettings();

    unsigned long step = RequestToSession("call_step");
    // This looks at the request itself and not at the remembered step, so it happens when a list
    // row is opened (its link carries call_step=1) and not merely because the session is on step
    // 1. The description is emptied and saved to the profile so that a former call's text isn't
    // offered.
    if (GetCGILong("call_step") == 1 && m_nEntRFI != 0) {
        m_NewTask.Set("act_descr", "");
        m_NewTask.SaveFormDataToProfile();
        SetRecentObject("ent_c_ent", m_nEntRFI);
    }
    // The button takes effect while the session has an action pending, and that is marked done at
    // once, so the same action isn't carried out twice.
    if ((ButtonClicked("_aBack") || ButtonClicked("_aCancel")) && Session.IsActionPending()) {
        Session.SetActionDone();
        // One step back: 3 goes to 2, 2 to 1, and everything else to 0, the list.
        step = step == 3 ? 2 : step == 2 ? 1 : 0;
        Session.SetN("call_step", static_cast<long>(step));
    }
    if (ButtonClicked("_aUpdate_Task") && Session.IsActionPending()) {
        Session.SetActionDone();
        UpdateFollowedTask();
    }
    if (ButtonClicked("_aRegister_New_Task") && Session.IsActionPending()) {
        Session.SetActionDone();
        if (m_nEntRFI == 0) {
            TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        } else {
            m_NewTask.AddAction();
            m_NewTask.CheckFormData();
            // Customer and type are set after CheckFormData, so posted values can't attach the
            // task to someone else than the loaded customer.
            m_NewTask.SetChar("act_ety", 'c');
            m_NewTask.Set("act_ent", m_nEntRFI);
            // A saved task ends the call: the step goes to 0, the list is drawn below and the form
            // gets fresh defaults. When saving fails the step is kept, so a call in progress gets
            // its page again.
            if (m_NewTask.SaveAction()) {
                step = 0;
                Session.SetN("call_step", 0);
                m_NewTask.InitDefaults(etCustomer, m_nEntRFI, m_sDefaultTaskType.c_str(), "", m_nDocRFI, 0,
                                       m_nUserFilter);
            }
        }
    }
    // The templates mark the user fields with the class "user"; without a selector they are hidden
    // by style instead of by a second template.
    if (!m_bUserSelector)
        cgiouts("<style type=\"text/css\">\n.user, .user .lbl {display:none}\n</style>\n");

    // Both are needed: a step remembered for a customer that LoadSettings refused has m_nEntRFI 0
    // and falls through to the list.
    if (step != 0 && m_nEntRFI != 0) {
        CGenericForm page("crm_followup4.html", false, this, &m_EntFile);
        page.DoForm();
        return;
    }
    // Reaching the list always clears the step, so a leftover one doesn't open the call page when
    // a customer is chosen later.
    Session.SetN("call_step", 0);
    ReadFilters();
    if (!CAppStatus::IsPrinting()) {
        TopMenu.AddMenuItem("_sPreferences", BuildQueryLine("call_cfg=1"), Session.GetN("call_cfg") == 1);
        if (CBasicApp* app = GetApp())
            app->SetTopMenu(&TopMenu);
    }
    CGenericForm page(this, "crm_followup1.html", false);
    page.DoForm();
}

// Reads period, search text and attribute choices for the list. It runs after LoadSettings and
// before the template is drawn, since CustomersToContact builds its statements from these members.
void CFollowUpBrowser::ReadFilters()
{
    // The period's dates follow the same order as the mode: request, session, profile. An emptied
    // field is stored as empty in both, so the old date doesn't come back from the profile.
    auto period = [](const char* name) {
        if (PresentInCGI(name)) {
            Session.Set(name, GetCGIValue(name));
            UserProfile.Set(name, GetCGIValue(name));
        }
        std::string text = Session.Get(name);
        if (text.empty())
            text = UserProfile.Get(name);
        return CMyDateTime(text.c_str());
    };
    m_dtStart = period("dt1");
    m_dtEnd = period("dt2");
    // crm_ent_crit marks a posted filter form. It is tested instead of the search text because an
    // emptied search field has to clear the remembered one.
    const bool posted = PresentInCGI("crm_ent_crit");
    if (posted) {
        m_sSearch = GetCGIValue("search");
        Session.Set("_lSearch_for", m_sSearch.c_str());
    } else {
        m_sSearch = Session.Get("_lSearch_for");
    }
    m_bSearch = !m_sSearch.empty();
    if (m_bSearch) {
        State().SetState(modeSearch);
        std::string condition;
        BuildEntSearch(condition, m_sSearchOrder, m_bSearchJoin, m_sSearch.c_str(), false);
        // From here m_sSearch holds the SQL condition and no longer what was typed; DrawSearch
        // therefore takes the text from the session.
        m_sSearch = condition;
    }
    // With a remembered search and no post the boxes stay null and TakesCustomer skips the
    // attributes. A posted form has its choices read even beside a search text, though the search
    // then decides alone.
    if (!m_bSearch || posted) {
        m_pAttrBoxes = std::make_unique<CAttrBoxes>(etCustomer);
        m_pAttrBoxes->ReadChoices(posted);
    }
}

// Returns "" when both ends are open, and callers test for that before adding " AND ", which would
// otherwise be left dangling.
std::string CFollowUpBrowser::PeriodCondition(const char* column) const
{
    if (m_dtStart.IsEmpty() && m_dtEnd.IsEmpty())
        return "";
    std::string condition;
    SQLFilterDates(condition, column, m_dtStart, m_dtEnd, false);
    return condition;
}

// The first OR group and the status group each have their own parentheses, so the callers can join
// more terms with AND. Columns stay unqualified because LatestQuotesPage puts the text both in its
// outer query and in its subquery. The status patterns match six characters starting with 0 or 2.
std::string CFollowUpBrowser::QuoteCondition() const
{
    return "(dhd_typcod='Qc' OR dhd_typcod='Jc' OR dhd_typcod='Ec') AND (dhd_s_stt LIKE '0_____' OR dhd_s_stt "
           "LIKE '2_____') AND dhd_s_tmp='0'";
}

// Gathers customer numbers from quotes, tasks or both into one sequence and removes repeats at the
// end. Scope, search and attributes aren't looked at here; CustomersToContact applies them to the
// result.
void CFollowUpBrowser::Candidates(std::vector<unsigned long>& out)
{
    // Each customer once, at the place of its last appearance: all are gathered with the index of
    // their last one, then kept where that index is theirs (linear over 100,000 quotes).
    std::vector<unsigned long> all;
    std::unordered_map<unsigned long, size_t> last;
    auto add = [&](const char* text) {
        const unsigned long customer = std::strtoul(text, nullptr, 10);
        // Overwritten at each appearance, so it ends as the index of the last. For rows 7, 9, 7 it
        // holds 7 at 2 and 9 at 1, and the final loop gives 9, 7.
        last[customer] = all.size();
        all.push_back(customer);
    };
    bool quotes = false;
    if (m_cMode <= '3') {
        std::string where = QuoteCondition();
        const std::string period = PeriodCondition("dhd_dt");
        if (!period.empty())
            where += " AND " + period;
        // With the largest amount first, a customer's last appearance is its smallest quote, so
        // that quote sets its place in mode '2'. In the date order its latest quote does.
        const char* order = m_cMode == '2' ? " ORDER BY dhd_liq DESC, rfi DESC" : " ORDER BY dhd_dt, rfi";
        if (m_Db.Open("SELECT dhd_ent FROM doc_c_dhd WHERE %s%s", where.c_str(), order)) {
            while (m_Db.Fetch()) {
                quotes = true;
                add(m_Db.GetColValue(1));
            }
            m_Db.Close();
        }
        if (!quotes && m_cMode < '3')
            return;
    }
    if (m_cMode >= '3') {
        bool tasks = false;
        std::string where = "act_s_done='0' AND act_ety='c'";
        // A task falls in the period by its due date or by act_cont_dt. The two tests are
        // bracketed together; without the brackets the OR would let in done tasks and those of
        // other users.
        const std::string due = PeriodCondition("act_due_dt");
        if (!due.empty())
            where += " AND (" + due + " OR " + PeriodCondition("act_cont_dt") + ")";
        // The filter 0 stands for all users, so no condition on the user is added.
        if (m_nUserFilter != 0)
            where += strfmt(" AND act_user=%lu", m_nUserFilter);
        const char* order = m_cMode == '5' ? "act_due_dt DESC, act_dt DESC, rfi DESC" : "act_due_dt, act_dt, rfi";
        if (m_Db.Open("SELECT act_ent FROM ent_c_act WHERE %s ORDER BY %s", where.c_str(), order)) {
            while (m_Db.Fetch()) {
                tasks = true;
                add(m_Db.GetColValue(1));
            }
            m_Db.Close();
        }
        if (!tasks)
            return;
    }
    for (size_t i = 0; i < all.size(); ++i)
        if (last[all[i]] == i)
            out.push_back(all[i]);
}

// Whether the customer is listed: found (with the search condition), in the user's scope, and
// holding the checked attributes when no search text is active.
bool CFollowUpBrowser::TakesCustomer(unsigned long customer)
{
    // Three outcomes: known and refused, known and found, or unknown because the grouped read
    // failed. The last asks the database for this one customer with the same scope and search.
    const auto known = m_Found.find(customer);
    if (known != m_Found.end()) {
        if (!known->second)
            return false;
    } else {
        std::string where = strfmt("ent_c_ent.rfi=%lu", customer);
        where += ScopeCondition();
        if (m_bSearch)
            where += " AND (" + m_sSearch + ")";
        const char* join =
            m_bSearch && m_bSearchJoin ? " LEFT OUTER JOIN ent_c_cnt ON ent_c_ent.rfi=ent_c_cnt.cnt_ent" : "";
        if (!m_Db.ExistAny("ent_c_ent%s WHERE %s", join, where.c_str()))
            return false;
    }
    // With a search active the attributes don't count, and the boxes may be null in that case, so
    // this test must stay before they are used.
    if (m_bSearch || !m_pAttrBoxes)
        return true;
    // Every customer passes when no attribute is checked: its row need not be read for that.
    const auto& choices = m_pAttrBoxes->Choices();
    if (std::none_of(choices.begin(), choices.end(), [](const auto& choice) { return choice.checked; }))
        return true;
    return m_EntFile.RowLoad(customer) && m_pAttrBoxes->Passes(m_EntFile);
}

// Looks up the candidates from `at` on in one statement and stores the answers in m_Found, both
// yes and no. It is called when the candidate at `at` is unknown, so that one is always in the
// group; numbers already answered are passed over and don't use up the 500.
void CFollowUpBrowser::FindCustomers(const std::vector<unsigned long>& candidates, size_t at)
{
    constexpr size_t kGroup = 500;   // numbers per statement, which stays short
    std::vector<unsigned long> group;
    std::string list;
    for (size_t i = at; i < candidates.size() && group.size() < kGroup; ++i)
        if (m_Found.find(candidates[i]) == m_Found.end()) {
            group.push_back(candidates[i]);
            AppendToList(list, candidates[i]);
        }
    if (group.empty())
        return;
    std::string where = "ent_c_ent.rfi IN (" + list + ")" + ScopeCondition();
    if (m_bSearch)
        where += " AND (" + m_sSearch + ")";
    const char* join = m_bSearch && m_bSearchJoin ? " LEFT OUTER JOIN ent_c_cnt ON ent_c_ent.rfi=ent_c_cnt.cnt_ent" : "";
    // Without an answer TakesCustomer asks for each customer itself.
    if (!m_Db.Open("SELECT DISTINCT ent_c_ent.rfi FROM ent_c_ent%s WHERE %s", join, where.c_str()))
        return;
    // All of the group start as refused and the rows returned turn theirs to true. This happens
    // after the statement succeeded; marking them earlier would make a failed read look like a
    // refusal of everyone.
    for (unsigned long customer : group)
        m_Found[customer] = false;
    while (m_Db.Fetch())
        m_Found[std::strtoul(m_Db.GetColValue(1), nullptr, 10)] = true;
    m_Db.Close();
}

// Draws the list. First it collects accepted customers up to the limit, from one of three sources;
// then it reads the data of their rows together; then it prints them, leaving out those contacted
// too recently. So fewer rows than the limit may appear.
void CFollowUpBrowser::CustomersToContact()
{
    const unsigned limit = CAppStatus::IsPrinting() ? 0 : AtHome() ? kHomeLimit : kListLimit;
    std::vector<unsigned long> taken;
    bool cut = false;
    m_Found.clear();
    // The candidate at `at` of `from`, when found and not yet taken; false once the list is full.
    auto take = [&](const std::vector<unsigned long>& from, size_t at) {
        // The test comes before the candidate is looked at, so `cut` is set when the list is full
        // and a further candidate exists. With a limit of 10, ten accepted and an eleventh
        // candidate set it; ten candidates in total do not.
        if (limit != 0 && taken.size() >= limit) {
            cut = true;
            return false;
        }
        const unsigned long customer = from[at];
        if (m_Found.find(customer) == m_Found.end())
            FindCustomers(from, at);
        // A customer can come up again, for instance when quotes change between two page reads and
        // the offset shifts, so one already taken is not added twice.
        if (std::find(taken.begin(), taken.end(), customer) == taken.end() && TakesCustomer(customer))
            taken.push_back(customer);
        return true;
    };
    if (ButtonClicked("_aAny_Customer")) {
        std::vector<unsigned long> all;
        const char* join = m_bSearch && m_bSearchJoin ? " LEFT OUTER JOIN ent_c_cnt ON ent_c_ent.rfi=ent_c_cnt.cnt_ent"
                                                      : "";
        // Scope and search are already in this statement, yet `take` still runs for each result:
        // it applies the limit and the checked attributes.
        const std::string where = "1=1" + (m_bSearch ? " AND (" + m_sSearch + ")" : std::string()) + ScopeCondition();
        if (m_Db.Open("SELECT DISTINCT ent_c_ent.rfi, ent_name FROM ent_c_ent%s WHERE %s ORDER BY ent_name", join,
                       where.c_str())) {
            while (m_Db.Fetch())
                all.push_back(std::strtoul(m_Db.GetColValue(1), nullptr, 10));
            m_Db.Close();
        }
        for (size_t at = 0; at < all.size(); ++at)
            if (!take(all, at))
                break;
    } else if (m_cMode == '1' && limit != 0) {
        // Each customer at its latest quote, the oldest first: read a page at a time on the date
        // index, a page holds no more quotes than the list shows, instead of every quote sorted.
        std::string where = QuoteCondition();
        const std::string period = PeriodCondition("dhd_dt");
        if (!period.empty())
            where += " AND " + period;
        // With a limit of 100 the reads start at 0, 100, 200 and so on, until the list is full or
        // a page comes back short. Several pages are needed when scope, search or attributes
        // refuse some of the customers.
        for (size_t offset = 0;; offset += limit) {
            std::vector<unsigned long> page;
            LatestQuotesPage(m_Db, where, offset, limit, page);
            if (page.empty() && offset == 0)
                return;
            bool more = true;
            for (size_t at = 0; at < page.size(); ++at)
                if (!take(page, at)) {
                    more = false;
                    break;
                }
            // A page shorter than the limit is the last one, which saves a further read that would
            // come back empty.
            if (!more || page.size() < limit)
                break;
        }
    } else {
        std::vector<unsigned long> candidates;
        Candidates(candidates);
        if (candidates.empty())
            return;
        for (size_t at = 0; at < candidates.size(); ++at)
            if (!take(candidates, at))
                break;
    }
    if (taken.empty()) {
        cgiout("<p>%s</p>", Text("_sNo_matching_records"));
        return;
    }
    m_Listing.ListingBegin();
    ListHead();
    m_nCounter = 0;
    // Must come before the loop: LastCompletedTask, CollectQuotes and PendingSummary all take
    // their data from what is read here when it succeeded, and query for one customer at a time
    // when it did not.
    ReadListRows(taken);
    for (unsigned long customer : taken) {
        // Set before the calls below, because with grouped rows m_EntFile isn't loaded and
        // m_nCandidate is the one thing that tells them the customer.
        m_nCandidate = customer;
        // A row shows its customer's names alone: read with the page's other rows, the customer's
        // whole record is not loaded again (one gone since is left out, as its load would fail).
        if (m_bListRowsRead ? m_ListNames.find(customer) == m_ListNames.end() : !m_EntFile.RowLoad(customer))
            continue;
        if (!LastCompletedTask())
            continue;
        CollectQuotes(customer, false);
        // Counted after the skips, so the odd and even row styles alternate without gaps and
        // ListingEnd gets the number of rows really drawn.
        ++m_nCounter;
        ListRowHtml();
    }
    // The grouped data ends with the list; blocks drawn afterwards read the customer in m_EntFile
    // for themselves.
    m_bListRowsRead = false;
    cgiouts("</table>\n");
    m_Listing.ListingEnd(m_nCounter, cut);
}

// The latest completed task of the current customer into its text; false when the customer was
// contacted fewer than the days between calls ago.
bool CFollowUpBrowser::LastCompletedTask()
{
    m_sLastTask.clear();
    if (m_bListRowsRead) {
        const auto listed = m_ListTasks.find(m_nCandidate);
        // A customer without a completed task is listed with an empty text, whatever the days
        // between calls.
        if (listed == m_ListTasks.end() || !listed->second.lastFound)
            return true;
        // With 7 days between calls, a task of 3 days ago leaves the customer out and one of 7
        // days ago lets it in. A due date still to come gives negative days and leaves it out too.
        // A setting of 0 turns the rule off.
        if (m_nDaysBetween > 0 && listed->second.days < m_nDaysBetween)
            return false;
        m_sLastTask = listed->second.last;
        return true;
    }
    // Read on the page's connection, idle between the list's reads: a connection of its own per
    // customer cost more than the read.
    CEntityAction last;
    last.SetDatabase(m_Db);
    std::string where = strfmt("act_ety='c' AND act_ent=%lu AND act_s_done='1'", m_EntFile.GetCurrentRFI());
    if (m_nUserFilter != 0)
        where += strfmt(" AND act_user=%lu", m_nUserFilter);
    // The declaration clears the conditions: they follow it.
    const bool declared = last.RSDeclare(__FILE__, __LINE__);
    last.SetWhereClause(where.c_str());
    last.SetOrderBy("act_due_dt DESC, act_dt DESC, rfi DESC");
    // Opening and fetching depend on the declaration, and failing at any of them is treated like
    // having no completed task: the customer stays in the list.
    const bool found = declared && last.RSOpen() && last.RSFetch();
    if (!found) {
        last.RSClose();
        return true;
    }
    const int days = DaysSince(last.GetDateTime("act_due_dt"));
    if (m_nDaysBetween > 0 && days < m_nDaysBetween) {
        last.RSClose();
        return false;
    }
    m_sLastTask = LastTaskText(last, days);
    last.RSClose();
    return true;
}

// Returns finished HTML with its parts already escaped, so ListRowHtml prints it as it is. The
// days are passed in so that the text shows the number the contact rule was tested with.
std::string CFollowUpBrowser::LastTaskText(CEntityAction& task, int days)
{
    std::string text = Esc(TaskLabel(task, "act_type")) + " - " + Esc(task.GetStr("act_descr"));
    if (*task.GetStr("act_s_reason"))
        text += "<br />" + Esc(task.GetStr("act_s_reason"));
    text += "<br />" + Esc(TaskLabel(task, "act_user"));
    text += strfmt(" %d ", days);
    text += Text("_sDays");
    return text;
}

// Adds one task to HTML that may already hold others, with a break between them. Used by both the
// grouped and the single read, which keeps the two texts alike.
void CFollowUpBrowser::AddPendingTask(CEntityAction& task, std::string& text)
{
    if (!text.empty())
        text += "<br>";
    text += Esc(TaskLabel(task, "act_type")) + " - <span class=\"b\">" + Esc(task.GetStr("act_descr")) + "</span>";
    if (*task.GetStr("act_notes"))
        text += "<br>" + Cut(task.GetStr("act_notes"));
    if (*task.GetStr("act_s_reason"))
        text += "<br>" + Esc(task.GetStr("act_s_reason"));
}

void CFollowUpBrowser::ReadListTasks(const std::string& list)
{
    // Of each customer its latest completed task and its first pending ones, in the order the
    // single reads take them (LastCompletedTask, PendingSummary): one statement for the page.
    CEntityAction tasks;
    tasks.SetDatabase(m_Db);
    std::string scope = "act_ety='c' AND act_ent IN (" + list + ") AND act_s_done IN ('0','1')";
    if (m_nUserFilter != 0)
        scope += strfmt(" AND act_user=%lu", m_nUserFilter);
    // The rank has to be computed in an inner SELECT because a window function's result can't be
    // tested in the WHERE of its own level. Numbering restarts for each customer and done state:
    // with 3 completed and 6 pending tasks, 1 and 4 rows come back.
    const std::string where =
        "rfi IN (SELECT rfi FROM (SELECT rfi, act_s_done, ROW_NUMBER() OVER (PARTITION BY act_ent, act_s_done "
        "ORDER BY act_due_dt DESC, act_dt DESC, rfi DESC) AS n FROM ent_c_act WHERE " + scope +
        ") AS ranked WHERE n <= IF(act_s_done='1', 1, " + std::to_string(kTasksShown) + "))";
    if (!tasks.RSDeclare(__FILE__, __LINE__))
        return;
    tasks.SetWhereClause(where.c_str());
    // The inner ranking doesn't order the outer result, so the order is given again here; without
    // it the first pending task and the order of their texts could differ from PendingSummary.
    tasks.SetOrderBy("act_ent, act_s_done, act_due_dt DESC, act_dt DESC, rfi DESC");
    if (!tasks.RSOpen())
        return;
    while (tasks.RSFetch()) {
        // Creates the customer's entry at its first task. One without tasks gets no entry, which
        // the readers treat as nothing found.
        ListTasks& customer = m_ListTasks[static_cast<unsigned long>(tasks.GetInt("act_ent"))];
        if (*tasks.GetStr("act_s_done") == '1') {
            customer.lastFound = true;
            customer.days = DaysSince(tasks.GetDateTime("act_due_dt"));
            customer.last = LastTaskText(tasks, customer.days);
        } else {
            // Rows arrive with the latest due date first, so the first pending one is kept as the
            // task the row's link will follow.
            if (customer.firstPending == 0)
                customer.firstPending = tasks.GetCurrentRFI();
            AddPendingTask(tasks, customer.pending);
        }
    }
    tasks.RSClose();
}

// Fills m_Quotes, emptied first so that a failed read doesn't leave the former customer's quotes.
// The grouped data is in the list's order, oldest first; the newest-first order of the call page
// is read from the database.
void CFollowUpBrowser::CollectQuotes(unsigned long customer, bool newestFirst)
{
    m_Quotes.clear();
    if (m_bListRowsRead && !newestFirst) {
        const auto listed = m_ListQuotes.find(customer);
        if (listed != m_ListQuotes.end())
            m_Quotes = listed->second;
        return;
    }
    const char* order = newestFirst ? "dhd_dt DESC, rfi DESC" : "dhd_dt, rfi, dhd_ser, dhd_sqno";
    if (!m_Db.Open("SELECT rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_ref, dhd_s_stt, dhd_ent, dhd_dt, dhd_dt_ef, "
                    "dhd_tot, dhd_liq FROM doc_c_dhd WHERE dhd_ent=%lu AND %s ORDER BY %s",
                    customer, QuoteCondition().c_str(), order))
        return;
    while (m_Db.Fetch())
        m_Quotes.push_back(QuoteOf<Quote>(m_Db));
    m_Db.Close();
}

// Reads names, quotes, contacts and tasks for the whole list with a few statements per group. The
// flag is set at the very end: a failure of one of the statements opened here leaves it false, and
// the rows are then read customer by customer instead of from half-filled maps.
void CFollowUpBrowser::ReadListRows(const std::vector<unsigned long>& customers)
{
    m_ListQuotes.clear();
    m_ListContacts.clear();
    m_ListTasks.clear();
    m_ListNames.clear();
    m_bListRowsRead = false;
    // A printed list holds every customer: the numbers go in groups that keep each statement short.
    constexpr size_t kGroup = 500;
    // For 1200 customers the groups hold 500, 500 and 200.
    for (size_t first = 0; first < customers.size(); first += kGroup) {
        std::string list;
        for (size_t i = first; i < customers.size() && i < first + kGroup; ++i)
            AppendToList(list, customers[i]);
        if (!m_Db.Open("SELECT rfi, ent_name, ent_name2 FROM ent_c_ent WHERE rfi IN (%s)", list.c_str()))
            return;
        while (m_Db.Fetch())
            m_ListNames[std::strtoul(m_Db.GetColValue(1), nullptr, 10)] = {m_Db.GetColValue(2), m_Db.GetColValue(3)};
        m_Db.Close();
        // Each customer's quotes in the order CollectQuotes reads them, one customer after another.
        if (!m_Db.Open("SELECT rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_ref, dhd_s_stt, dhd_ent, dhd_dt, dhd_dt_ef, "
                        "dhd_tot, dhd_liq FROM doc_c_dhd WHERE dhd_ent IN (%s) AND %s ORDER BY dhd_ent, dhd_dt, rfi, "
                        "dhd_ser, dhd_sqno",
                        list.c_str(), QuoteCondition().c_str()))
            return;
        while (m_Db.Fetch()) {
            Quote quote = QuoteOf<Quote>(m_Db);
            m_ListQuotes[quote.customer].push_back(quote);
        }
        m_Db.Close();
        if (!m_Db.Open("SELECT cnt_ent, cnt_name, cnt_pos FROM ent_c_cnt WHERE cnt_ent IN (%s) ORDER BY cnt_ent, rfi",
                        list.c_str()))
            return;
        while (m_Db.Fetch()) {
            // The contacts are kept as finished HTML, escaped here, since ListRowHtml prints them
            // unchanged. They follow the same order by rfi and the same form as its single read.
            std::string& html = m_ListContacts[std::strtoul(m_Db.GetColValue(1), nullptr, 10)];
            html += "<br />" + Esc(m_Db.GetColValue(2));
            if (*m_Db.GetColValue(3))
                html += " (" + Esc(m_Db.GetColValue(3)) + ")";
        }
        m_Db.Close();
        ReadListTasks(list);
    }
    m_bListRowsRead = !customers.empty();
}

// Keeps the label of each code met, so tasks sharing a type or user don't look it up again. The
// column is part of the key because the same code may mean one thing in act_type and another in
// act_user. The label isn't escaped; callers do that.
const std::string& CFollowUpBrowser::TaskLabel(CEntityAction& task, const char* column)
{
    const std::string key = std::string(column) + "\n" + task.GetStr(column);
    auto known = m_TaskLabels.find(key);
    if (known == m_TaskLabels.end())
        known = m_TaskLabels.emplace(key, task.GetText(column)).first;
    return known->second;
}

// Sets the text of the pending tasks and the number of the first, from the grouped data or by a
// read of its own. Both are cleared first, so a customer with none doesn't show those of the row
// before.
void CFollowUpBrowser::PendingSummary()
{
    m_sPendingText.clear();
    m_nFirstPending = 0;
    if (m_bListRowsRead) {
        const auto listed = m_ListTasks.find(m_nCandidate);
        if (listed != m_ListTasks.end()) {
            m_nFirstPending = listed->second.firstPending;
            m_sPendingText = listed->second.pending;
        }
        return;
    }
    std::string where = strfmt("act_ety='c' AND act_ent=%lu AND act_s_done='0'", m_EntFile.GetCurrentRFI());
    if (m_nUserFilter != 0)
        where += strfmt(" AND act_user=%lu", m_nUserFilter);
    if (!m_Tasks.RSDeclare(__FILE__, __LINE__))
        return;
    m_Tasks.SetWhereClause(where.c_str());
    m_Tasks.SetOrderBy("act_due_dt DESC, act_dt DESC, rfi DESC");
    m_Tasks.SetSearchLimit(kTasksShown);
    if (!m_Tasks.RSOpen())
        return;
    unsigned shown = 0;
    while (shown < kTasksShown && m_Tasks.RSFetch()) {
        // The first task fetched, the one due latest, becomes the one to follow; the counter goes
        // up in the same test.
        if (shown++ == 0)
            m_nFirstPending = m_Tasks.GetCurrentRFI();
        AddPendingTask(m_Tasks, m_sPendingText);
    }
    m_Tasks.RSClose();
}

// Customer and last completed task are always there; mode '3' meets both tests and has 4 columns,
// the other modes have 3.
unsigned CFollowUpBrowser::Columns() const
{
    unsigned columns = 2;
    if (m_cMode <= '3')
        ++columns;
    if (m_cMode >= '3')
        ++columns;
    return columns;
}

// The titles must follow the same conditions and order as the cells in ListRowHtml, and Columns
// must agree with both, or the heading no longer spans the table.
void CFollowUpBrowser::ListHead()
{
    const unsigned columns = Columns();
    cgiouts("<table class=\"gen-table\" width=\"100%\">\n");
    cgiout("<tr class=\"ttl1\"><td colspan=\"%u\" align=\"right\">", columns);
    RenderVar("printbtn", false, false);
    cgiouts("</td></tr>\n<tr>");
    // Whole percent: 4 columns get 25 each, 3 columns get 33.
    const unsigned width = 100 / columns;
    auto title = [width](const char* text) { cgiout("<th width=\"%u%%\">%s</th>", width, text); };
    title(Text(m_EntFile.TitleSingular()));
    if (m_cMode <= '3')
        title(Text("_sDocuments"));
    if (m_cMode >= '3')
        title(Text("_sPending_Tasks"));
    title(Text("_sLast_Completed_Task"));
    cgiouts("</tr>\n");
}

void CFollowUpBrowser::ListRowHtml()
{
    // Comes before the link is built, because it sets m_nFirstPending. Without a pending task the
    // link carries taskorg=0, and DrawTaskEdit then draws no form.
    PendingSummary();
    const unsigned long customer = m_bListRowsRead ? m_nCandidate : m_EntFile.GetCurrentRFI();
    const std::string link = BuildQueryLine("call_step=1&entrfi=%lu&taskorg=%lu", customer, m_nFirstPending);
    // The link is a script string inside an attribute, hence ScriptLink. The row's counter has
    // already been raised, so the first row is "odd".
    cgiout("<tr class=\"%s\" onclick=\"javascript:window.location.href='%s'\">", m_nCounter % 2 ? "odd" : "even",
           ScriptLink(link).c_str());
    if (m_bListRowsRead) {
        const auto& names = m_ListNames[customer];
        cgiout("<td><span class=\"b\">%s&nbsp;%s</span>", Esc(names.first).c_str(), Esc(names.second).c_str());
    } else {
        cgiout("<td><span class=\"b\">%s&nbsp;%s</span>", Esc(m_EntFile.GetStr("ent_name")).c_str(),
               Esc(m_EntFile.GetStr("ent_name2")).c_str());
    }
    if (m_bListRowsRead) {
        const auto listed = m_ListContacts.find(customer);
        if (listed != m_ListContacts.end())
            cgiouts(listed->second.c_str());
    } else if (m_Db.Open("SELECT cnt_name, cnt_pos FROM ent_c_cnt WHERE cnt_ent=%lu ORDER BY rfi", customer)) {
        while (m_Db.Fetch()) {
            cgiout("<br />%s", Esc(m_Db.GetColValue(1)).c_str());
            if (*m_Db.GetColValue(2))
                cgiout(" (%s)", Esc(m_Db.GetColValue(2)).c_str());
        }
        m_Db.Close();
    }
    cgiouts("</td>");
    if (m_cMode <= '3') {
        cgiouts("<td class=\"middle\"><table class=\"docs\">");
        for (const Quote& quote : m_Quotes)
            cgiout("<tr><td>&nbsp;%s&nbsp;%s</td><td>%s</td><td align=\"right\">%s</td></tr>", Esc(quote.series).c_str(),
                   Esc(quote.number).c_str(), quote.date.FormatDate(), fmtnum_Money(0, 0, quote.shown));
        cgiouts("</table></td>");
    }
    if (m_cMode >= '3')
        cgiout("<td>%s</td>", m_sPendingText.c_str());
    cgiout("<td>%s</td></tr>\n", m_sLastTask.c_str());
}

// ---- The list's cursor (one candidate, or the search) ---------------------------------------------------------------

bool CFollowUpBrowser::CursorOpen()
{
    if (m_bSearch)
        return CEntBrowser::CursorOpen();
    return m_EntFile.RowLoad(m_nCandidate) && OwnCustomer();
}

bool CFollowUpBrowser::CursorFetch(bool skip)
{
    // Without a search the one row was loaded by CursorOpen, so there is nothing further to fetch.
    if (m_bSearch)
        return CEntBrowser::CursorFetch(skip);
    return false;
}

void CFollowUpBrowser::CursorClose()
{
    if (m_bSearch)
        CEntBrowser::CursorClose();
}

bool CFollowUpBrowser::NoRecordsMessage() { return CEntBrowser::NoRecordsMessage(); }

// ---- The call page's blocks ---------------------------------------------------------------------------------------

void CFollowUpBrowser::ContactsBlock()
{
    const unsigned long customer = m_EntFile.GetCurrentRFI();
    auto mail = [](const char* address) {
        if (!*address) {
            cgiouts("&nbsp;");
            return;
        }
        cgiout("<a class=\"iEml\" href=\"mailto:%s\">", Esc(address).c_str());
        cgiImage("Sm", "mailto_s.png", "Mail", nullptr, nullptr);
        cgiout("%s</a>", Esc(address).c_str());
    };
    cgiouts("<table class=\"SmryIt2\">");
    bool general = false;
    // The general row needs an address or number to show; a web address alone doesn't bring it up,
    // and serves as the row's label when the row is drawn.
    for (const char* column : {"ent_email", "ent_phone", "ent_phone2", "ent_mobile", "ent_fax"})
        general = general || *m_EntFile.GetStr(column);
    if (general) {
        cgiouts("<tr><td>");
        if (*m_EntFile.GetStr("ent_www"))
            cgiouts(Esc(m_EntFile.GetStr("ent_www")).c_str());
        else
            cgiout("(%s)", Text("_sGeneral"));
        cgiouts("</td><td>");
        mail(m_EntFile.GetStr("ent_email"));
        cgiouts("</td><td>");
        bool first = true;
        for (const char* column : {"ent_phone", "ent_phone2", "ent_mobile", "ent_fax"})
            if (*m_EntFile.GetStr(column)) {
                cgiout("%s%s", first ? "" : "<br />", Esc(m_EntFile.GetStr(column)).c_str());
                first = false;
            }
        cgiouts("</td></tr>");
    }
    if (m_Db.Open("SELECT cnt_name, cnt_pos, cnt_email, cnt_phone, cnt_ext, cnt_mobile FROM ent_c_cnt WHERE "
                   "cnt_ent=%lu ORDER BY rfi",
                   customer)) {
        while (m_Db.Fetch()) {
            cgiout("<tr><td>%s", Esc(m_Db.GetColValue(1)).c_str());
            if (*m_Db.GetColValue(2))
                cgiout(" (%s)", Esc(m_Db.GetColValue(2)).c_str());
            cgiouts("</td><td>");
            mail(m_Db.GetColValue(3));
            cgiouts("</td><td>");
            if (*m_Db.GetColValue(4)) {
                cgiouts(Esc(m_Db.GetColValue(4)).c_str());
                // The extension is printed just behind a phone number: 5551000 with extension 12
                // gives "5551000-12". Without a phone it is left out.
                if (*m_Db.GetColValue(5))
                    cgiout("-%s", Esc(m_Db.GetColValue(5)).c_str());
            }
            // The break stands between phone and mobile, so it is written when both are there.
            if (*m_Db.GetColValue(4) && *m_Db.GetColValue(6))
                cgiouts("<br />");
            cgiout("%s</td></tr>", Esc(m_Db.GetColValue(6)).c_str());
        }
        m_Db.Close();
    }
    cgiouts("</table>\n");
}

void CFollowUpBrowser::ContractsBlock()
{
    // The contracts stay open on this connection while the loop reads each one's last document on
    // m_Db; sharing one connection would put those reads inside the open result.
    CMyDB db;
    CContractFile contracts;
    contracts.SetDatabase(db);
    if (!contracts.RSDeclare(__FILE__, __LINE__))
        return;
    contracts.SetWhereClause(strfmt("ctf_ent=%lu", m_EntFile.GetCurrentRFI()));
    contracts.SetOrderBy("ctf_to DESC");
    if (!contracts.RSOpen())
        return;
    cgiout("<table class=\"iLst\"><tr class=\"ttl1\"><td>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>",
           Text(contracts.Title()), Text(contracts.GetCol("ctf_fm")->GetTitle(4)),
           Text(contracts.GetCol("ctf_to")->GetTitle(4)), Text("_sLast_Transaction"));
    while (contracts.RSFetch()) {
        cgiout("<tr><td>%s - %s</td><td>%s</td><td>%s</td><td>", Esc(contracts.GetStr("ctf_title")).c_str(),
               Esc(contracts.GetStr("ctf_id")).c_str(), contracts.GetDateTime("ctf_fm").FormatDate(),
               contracts.GetDateTime("ctf_to").FormatDate());
        if (m_Db.Open("SELECT rfi, dhd_ser, dhd_sqno FROM doc_c_dhd WHERE dhd_ent=%lu AND dhd_freq=%lu AND "
                       "dhd_f_1='0' ORDER BY dhd_dt DESC, rfi DESC LIMIT 1",
                       m_EntFile.GetCurrentRFI(), contracts.GetCurrentRFI())) {
            if (m_Db.Fetch()) {
                // The number is copied because the row is gone once m_Db is closed, and m_Db has
                // to be closed before it can read the document's lines.
                const std::string document = m_Db.GetColValue(1);
                cgiout("%s %s<br />", Esc(m_Db.GetColValue(2)).c_str(), Esc(m_Db.GetColValue(3)).c_str());
                m_Db.Close();
                if (m_Db.Open("SELECT dit_descr FROM doc_c_dit WHERE dit_dhd=%s ORDER BY dit_pos", document.c_str())) {
                    bool first = true;
                    while (m_Db.Fetch()) {
                        cgiout("%s%s", first ? "" : "&nbsp;", Esc(m_Db.GetColValue(1)).c_str());
                        first = false;
                    }
                }
            }
            // Closes whichever read is current: the search for the document when none was found,
            // or the document's lines.
            m_Db.Close();
        }
        cgiouts("</td></tr>");
    }
    contracts.RSClose();
    cgiouts("</table>\n");
}

void CFollowUpBrowser::QuotesBlock()
{
    if (!IsQuoteDisplayMode())
        return;
    // Newest first here, unlike the list, and read afresh into m_Quotes.
    CollectQuotes(m_EntFile.GetCurrentRFI(), true);
    cgiouts("<tr><td colspan=\"4\">");
    cgiout("<table class=\"iLst\"><tr class=\"ttl1\"><td>%s / %s</td><td>%s</td><td>%s</td><td>%s</td></tr>",
           Text("_sQuote"), Text("_sPro_forma"), Text("_sDescription"), Text("_sQty"),
           Esc(m_Quotes.empty() ? "" : "").c_str());
    CMyDB lines;
    for (const Quote& quote : m_Quotes) {
        const std::string link = BuildQueryLine("pop_up=docview&typcod=%s&view_rfi=%u", quote.kind.c_str(), quote.rfi);
        cgiout("<tr class=\"docttl\"><td colspan=\"4\"><a class=\"subtil\" href=\"#\" onclick=\"javascript: return "
               "qvWindow('%s');\">%s %s %s</a></td></tr>",
               ScriptLink(link).c_str(), Esc(quote.series).c_str(),
               Esc(quote.number).c_str(), quote.date.FormatDate());
        CDocItems items(nullptr, etCustomer);
        // The quotes are already in memory, so one connection serves the lines of one quote after
        // another; each set is closed before the next opens.
        items.SetDatabase(lines);
        if (!items.RSDeclare(__FILE__, __LINE__))
            continue;
        items.SetWhereClause(strfmt("dit_dhd=%u", quote.rfi));
        items.SetOrderBy("dit_pos");
        if (!items.RSOpen())
            continue;
        dit_stru line{};
        while (items.RSFetch()) {
            items.GetData(line);
            // Both formats write into one shared buffer: each is copied before the next.
            const std::string quantity = fmtnum_Quantity(0, 0, items.GetQty("dit_qty"));
            // The amount is worked out from the line as GetData filled it, its net price times the
            // quantity, so GetData must come first.
            const std::string amount = fmtnum_Money(0, 0, NetPrice(line) * items.GetQty("dit_qty"));
            cgiout("<tr><td>%s</td><td>%s</td><td align=\"right\">%s</td><td align=\"right\">%s</td></tr>",
                   Esc(items.GetStr("dit_kit_id")).c_str(), Esc(items.GetStr("dit_descr")).c_str(), quantity.c_str(),
                   amount.c_str());
        }
        items.RSClose();
    }
    cgiouts("</table></td></tr>");
}

// Unlike PendingSummary this asks neither for the done state nor for the user: it shows the latest
// tasks of the customer, done or not, whoever has them, up to the shared limit.
void CFollowUpBrowser::AllTasksBlock()
{
    CMyDB db;
    CEntityAction tasks;
    tasks.SetDatabase(db);
    if (!tasks.RSDeclare(__FILE__, __LINE__))
        return;
    tasks.SetWhereClause(strfmt("act_ety='c' AND act_ent=%lu", m_EntFile.GetCurrentRFI()));
    tasks.SetOrderBy("act_due_dt DESC, act_dt DESC, rfi DESC");
    tasks.SetSearchLimit(kTasksShown);
    if (!tasks.RSOpen())
        return;
    cgiouts("<table class=\"tasks\">");
    unsigned shown = 0;
    while (shown++ < kTasksShown && tasks.RSFetch()) {
        cgiout("<tr><td>%s<br />%s</td><td><span class=\"b\">%s</span>", Esc(tasks.GetText("act_type")).c_str(),
               tasks.GetDateTime("act_due_dt").FormatDate(), Esc(tasks.GetStr("act_descr")).c_str());
        if (*tasks.GetStr("act_notes"))
            cgiout("<br />%s", Cut(tasks.GetStr("act_notes")).c_str());
        cgiout("</td><td>%s<br />%s</td></tr>", Esc(tasks.GetText("act_s_done")).c_str(),
               Esc(tasks.GetStr("act_s_reason")).c_str());
    }
    tasks.RSClose();
    cgiouts("</table>\n");
}

// The current customer's open receivables (the receivable report's documents, no period).
void CFollowUpBrowser::DueInvoicesBlock()
{
    const CMyDateTime none{0u};
    CMyDB db;
    CEntReportDocs docs(21, m_EntFile, none, none);
    docs.SetDatabase(db);
    if (!docs.OpenEntity(0))
        return;
    bool head = false;
    while (docs.FetchDoc()) {
        const dhd_stru& doc = docs.Doc();
        // The heading waits for the first document, so a customer owing nothing gets no empty
        // section.
        if (!head) {
            cgiout("<tr class=\"ttl1\"><td colspan=\"4\">%s</td></tr>", Text("_sOutstanding_Invoices"));
            head = true;
        }
        const std::string id = std::string(doc.dhd_ser) + " " + doc.dhd_sqno;
        // The amount is what remains open, the total less dhd_ok. The days count from the
        // document's date, not from its due date.
        cgiout("<tr><td>%s</td><td>%s</td><td align=\"right\">%s</td><td align=\"right\">%d %s</td></tr>",
               Esc(id).c_str(), doc.dhd_dt.FormatDate(), fmtnum_Money(0, 0, doc.dhd_tot - doc.dhd_ok),
               DaysSince(doc.dhd_dt), Text("_sDays"));
    }
    docs.RSClose();
}

void CFollowUpBrowser::UserSelect()
{
    if (!m_bUserSelector)
        return;
    COptions users;
    // The value 0 is what removes the user condition from the task queries.
    users.Add("0", "_sAll");
    FillOptions(users, "%s", kUsers);
    users.m_sSelected = std::to_string(m_nUserFilter);
    DropList("user_sel", "user_sel", &users, 8, 0, 1);
}

void CFollowUpBrowser::SelectModeControl(bool label)
{
    if (label) {
        cgiouts(Text("_sDisplay"));
        return;
    }
    COptions modes;
    // Choosing this entry posts an empty mode, which LoadSettings turns into '4'.
    modes.Add("", "_sSelect");
    modes.Add("1", "_sQuotes_by_date");
    modes.Add("2", "_sQuotes_by_amount");
    modes.Add("3", "_sQuotes_and_Tasks");
    modes.Add("4", "_sTasks");
    modes.Add("5", "_sMost_Recent_Tasks");
    modes.m_sSelected = std::string(1, m_cMode);
    DropList("selectmode", "selectmode", &modes, 2, 0, 1);
}

void CFollowUpBrowser::DateField(const char* name, CMyDateTime& value)
{
    cgiout("<input class=\"InpEd\" type=\"text\" name=\"%s\" id=\"%s\" size=\"12\" value=\"%s\" />", name, name,
           Esc(value.FormatDate()).c_str());
}

// ---- Template variables -------------------------------------------------------------------------------------------

bool CFollowUpBrowser::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CFollowUpBrowser;
    static const CVarHandlers<Self> kVariables = {
        {"taskedit", &Self::DrawTaskEdit},
        {"save_action", &Self::DrawNewTask},
        {"s1", &Self::DrawSalesChart},
        {"form_title", &Self::DrawFormTitle},
        {"ent_obs", &Self::DrawCustomerNotes},
        {"contracts", &Self::DrawContracts},
        {"alltasks", &Self::DrawAllTasks},
        {"pendingtasks", &Self::DrawPendingTasks},
        {"user_sel", &Self::DrawUserSelect},
        {"due_invoices", &Self::DrawDueInvoices},
        {"transactions", &Self::DrawTransactions},
        {"quotes", &Self::DrawQuotes},
        {"go_to_rec", &Self::DrawGoToRecord},
        {"cust_info", &Self::DrawCustomerInfo},
        {"back", &Self::DrawBack},
        {"selectmode", &Self::DrawSelectMode},
        {"customers", &Self::DrawCustomers},
        {"dt1", &Self::DrawDateField},
        {"dt2", &Self::DrawDateField},
        {"contact", &Self::DrawContacts},
        {"Attrs", &Self::DrawAttributeBoxes},
        {"searchbtn", &Self::DrawSearchButton},
        {"search", &Self::DrawSearch},
        {"searchany", &Self::DrawSearchAny},
        {"printbtn", &Self::DrawPrintButtons},
    };
    // A variable may be asked for before RunPage has loaded the settings; after the first time
    // this costs nothing.
    LoadSettings();
    bool drawn = false;
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    if (name && std::strncmp(name, "_a", 2) == 0) {
        DrawControl(name);
        return true;
    }
    return false;
}

// The blocks of one customer are drawn only on the call page, once its customer is loaded.
bool CFollowUpBrowser::CustomerShown() const { return m_nEntRFI != 0 && m_bCustomerLoaded; }

bool CFollowUpBrowser::DrawTaskEdit(const char*, bool, bool)
{
    // The task number comes from the request or session and may belong to another customer, for
    // example one opened before, so the loaded task's customer is compared before the form is
    // drawn.
    if (m_nTaskOrg != 0 && CustomerShown() && m_TaskEdit.RowLoad(m_nTaskOrg) &&
        static_cast<unsigned long>(m_TaskEdit.GetInt("act_ent")) == m_nEntRFI) {
        m_TaskEdit.SetMode(modeModify);
        m_TaskEdit.DoForm("crm_taskenter3.html");
    }
    return true;
}

bool CFollowUpBrowser::DrawNewTask(const char*, bool, bool)
{
    if (CustomerShown())
        m_NewTask.DoForm("crm_taskenter1.html");
    return true;
}

bool CFollowUpBrowser::DrawSalesChart(const char*, bool, bool)
{
    if (CustomerShown()) {
        CCustomerSalesChart chart;
        CCustomerSalesChart::ShowPage(etCustomer, chart, m_nEntRFI);
    }
    return true;
}

bool CFollowUpBrowser::DrawFormTitle(const char*, bool, bool)
{
    cgiouts(Text("_sCustomers_to_Contact"));
    return true;
}

bool CFollowUpBrowser::DrawCustomerNotes(const char*, bool doubleDollar, bool)
{
    // The doubled form of the variable gives the field's title, the plain one the notes
    // themselves. The escaped string is a temporary that lives until the end of this statement, so
    // its pointer mustn't be kept for later.
    cgiouts(doubleDollar ? Text(m_EntFile.GetCol("ent_obs")->GetTitle(4)) : Esc(m_EntFile.GetStr("ent_obs")).c_str());
    return true;
}

bool CFollowUpBrowser::DrawContracts(const char*, bool, bool)
{
    if (CustomerShown())
        ContractsBlock();
    return true;
}

bool CFollowUpBrowser::DrawAllTasks(const char*, bool, bool)
{
    if (CustomerShown())
        AllTasksBlock();
    return true;
}

bool CFollowUpBrowser::DrawPendingTasks(const char*, bool, bool)
{
    if (CustomerShown())
        PendingSummary();
    return true;
}

bool CFollowUpBrowser::DrawUserSelect(const char*, bool, bool)
{
    UserSelect();
    return true;
}

bool CFollowUpBrowser::DrawDueInvoices(const char*, bool, bool)
{
    if (CustomerShown())
        DueInvoicesBlock();
    return true;
}

bool CFollowUpBrowser::DrawTransactions(const char*, bool, bool)
{
    if (CustomerShown()) {
        cgiouts("<tr><td colspan=\"4\">");
        CProdAnalytics(etCustomer, static_cast<uint32_t>(m_nEntRFI))
            .TransactionsOverview(0, m_bSalesSummary ? "AU" : "DT", 4);
        cgiouts("</td></tr>");
    }
    return true;
}

bool CFollowUpBrowser::DrawQuotes(const char*, bool, bool)
{
    if (CustomerShown())
        QuotesBlock();
    return true;
}

bool CFollowUpBrowser::DrawGoToRecord(const char*, bool, bool)
{
    if (CustomerShown()) {
        // This link is written with "&amp;" already in it; ScriptLink turns that back to "&"
        // before quoting. The part after "#" names the followed task, 0 when there is none.
        const std::string link = BuildQueryLine("EDet:rfi=%lu&amp;app=%s&amp;EBrw:stt=%d&amp;EDet:stt=%d&amp;EDet:step=%d"
                                                "&amp;newsession=1#act%lu",
                                                m_nEntRFI, "C", 101, 110, 9, m_nTaskOrg);
        cgiout("<a href=\"#\" onclick=\"javascript: return qvWindow('%s')\">", ScriptLink(link).c_str());
        cgiImage("sm", "view_s.png", "Customer", Text("_aGo_to_Customer_Account"), nullptr);
        cgiouts("</a>");
    }
    return true;
}

bool CFollowUpBrowser::DrawCustomerInfo(const char*, bool, bool)
{
    if (CustomerShown()) {
        CAttrs attrs(m_EntFile);
        attrs.GetRows(modeDetails);
        COptions names;
        attrs.GetAttrs(names);
        std::string key, label;
        // The flag from GetFirst controls the loop, so a customer without attributes prints
        // nothing.
        for (bool more = names.GetFirst(key, label); more; more = names.GetNext(key, label))
            cgiout("<div class=\"attrdiv\">%s</div>", Esc(label).c_str());
    }
    return true;
}

bool CFollowUpBrowser::DrawBack(const char*, bool, bool)
{
    DrawControl("_aBack", "back.png");
    return true;
}

bool CFollowUpBrowser::DrawSelectMode(const char*, bool doubleDollar, bool)
{
    SelectModeControl(doubleDollar);
    return true;
}

bool CFollowUpBrowser::DrawCustomers(const char*, bool, bool)
{
    cgiouts("<div class=\"outbound\">");
    CustomersToContact();
    cgiouts("</div>");
    return true;
}

// dt1 is the period's first day, dt2 its last.
bool CFollowUpBrowser::DrawDateField(const char* name, bool, bool)
{
    // The third character of the name decides: "dt1" gives the start of the period, any other name
    // routed here the end.
    DateField(name, name[2] == '1' ? m_dtStart : m_dtEnd);
    return true;
}

bool CFollowUpBrowser::DrawContacts(const char*, bool, bool)
{
    if (CustomerShown())
        ContactsBlock();
    return true;
}

bool CFollowUpBrowser::DrawAttributeBoxes(const char*, bool, bool)
{
    // The boxes are drawn from an object of their own, since m_pAttrBoxes is null when a
    // remembered search is active.
    CAttrBoxes boxes(etCustomer);
    boxes.DrawBoxes(modeAdd);
    return true;
}

bool CFollowUpBrowser::DrawSearchButton(const char*, bool, bool)
{
    DrawControl("_aApply_Filter");
    return true;
}

bool CFollowUpBrowser::DrawSearch(const char*, bool, bool)
{
    cgiout("<input class=\"InpEd\" type=\"text\" name=\"search\" id=\"search\" size=\"40\" value=\"%s\" "
           "onkeypress=\"return okp(this,event)\" />",
           Esc(Session.Get("_lSearch_for")).c_str());
    CAppStatus::SetFocusField("search", false);
    return true;
}

bool CFollowUpBrowser::DrawSearchAny(const char*, bool, bool)
{
    DrawControl("_aAny_Customer");
    return true;
}

bool CFollowUpBrowser::DrawPrintButtons(const char*, bool, bool)
{
    // Both links carry the same session number and differ in pdf=1, so print and PDF work from the
    // same session's filters.
    const unsigned long sid = Session.GetSID(true);
    const std::string printLink = BuildQueryLine("print=%lu", sid);
    DrawControlHandled("_aPrint", "print.png", "onclick", "qvPrint", printLink.c_str());
    const std::string pdfLink = BuildQueryLine("print=%lu&pdf=1", sid);
    DrawControlHandled("_aPDF", "pdf.png", "onclick", "qvPDF", pdfLink.c_str());
    return true;
}
