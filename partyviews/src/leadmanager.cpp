// The lead manager page: the dispatcher of one request, the page object's template variables, the
// list with its criteria and download, the similar-records box and the preferences page.
#include "leadmanager.h"

#include "leadimport.h"

#include "dataimport.h"
#include "templates.h"
#include "topmenu.h"

#include "entactions.h"
#include "params.h"

#include "basicapp.h"
#include "controls.h"
#include "formfield.h"
#include "querylink.h"
#include "toolbar.h"

#include "appcontext.h"
#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
#include "errors.h"
#include "htmltable.h"
#include "kstring.h"
#include "listing.h"
#include "resources.h"
#include "session.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The list is shown for any other step; the dispatcher sets the step to 0 when a form has done its
// work or its lead cannot be loaded.
constexpr int kLeadForm = 1;          // "call_step" of the lead form
// The same number limits the list and the statement that reads the customers' names beside it, so
// the two cover the same rows.
constexpr unsigned kScreenRows = 100; // rows of the list on screen
constexpr int kCriteriaWidth = 10;
constexpr unsigned kDateFieldLength = 92;   // the packed length of the framework's date fields
// The posted choice first, then the stored one.
constexpr unsigned kCriteriaFlags = dfSubmitOnChange | dfEdit | dfExplicit;

// The states a lead can be in, with their labels.
struct LeadState {
    // Compared with the first character of "lea_s_stt".
    char value;
    // A resource key, to be passed through Text() before it reaches the page.
    const char* label;
};
// The order of the characters matters: the "x" criterion selects every state above '2', which
// takes in '4', '6' and '9', while '0' and '2' count as open in IsStandout. A state added here has
// to sort on the right side of '2'.
constexpr LeadState kStates[] = {
    {'0', "_sPending"}, {'2', "_sIn_Progress"}, {'4', "_sNew_Customer"}, {'6', "_sForwarded"}, {'9', "_sArchive"},
};

const char* StateLabel(char state)
{
    // A state that is not in the table, the terminator of an empty field included, falls through
    // to an empty label, so the result is never null.
    for (const LeadState& known : kStates)
        if (known.value == state)
            return known.label;
    return "";
}

// The columns the search text is looked for in.
constexpr const char* kSearchColumns[] = {
    "lea_prod", "lea_cnt_name", "lea_cnt_email", "lea_cnt_phone", "lea_ent_name", "lea_ent_email",
    "lea_ent_phone", "lea_ent_taxid", "lea_notes", "lea_obs", "lea_adr_4",
};

// The longest customer code or tax number the forwarding box takes.
constexpr int kCustomerCodeTextLength = 40;

// "(All)" in the language of the page: the entry of a criterion that filters nothing.
std::string AllLabel() { return "(" + std::string(Text("_sAll")) + ")"; }

// The link to a customer's record page, "&amp;" between the parameters turned into "&": the caller
// escapes it for the attribute it writes.
std::string CustomerRecordLink(unsigned long customer)
{
    std::string link = BuildQueryLine("EDet:rfi=%ld&amp;app=%s&amp;EBrw:stt=%d&amp;EDet:stt=%d&amp;EDet:step=%d",
                                      static_cast<long>(customer), "C", 101, 110, 1);
    // The search goes on one character after the "&" just written, so nothing is reduced twice:
    // "a&amp;b" becomes "a&b", and "&amp;amp;" becomes "&amp;" and stays so.
    for (size_t at = link.find("&amp;"); at != std::string::npos; at = link.find("&amp;", at + 1))
        link.replace(at, 5, "&");
    return link;
}

// A submit button whose click runs a script.
void HandledButton(const char* name, const char* script)
{
    DrawControlHandled(name, nullptr, "onclick", nullptr, nullptr, script);
}

// The text of a stored value for the page: HTML-escaped.
void WriteEscaped(const std::string& text) { cgiouts(HtmlEscaped(text.c_str()).c_str()); }

// A criterion's text for an SQL string literal.
std::string SqlText(const std::string& text) { return EscapeSQLWithoutConnection(text.data(), text.size()); }

}  // namespace

// ---- MenuCRMLeads ----------------------------------------------------------------------------------------

namespace {

// What the buttons of a post ask for.
struct LeadPost {
    bool cancel = false;
    bool erase = false;
    // Forward the lead to an existing customer.
    bool assign = false;
    // Make a new customer from the lead.
    bool convert = false;
    bool process = false;    // the post is processed (its action number is pending)
};

LeadPost ReadButtons()
{
    LeadPost post;
    CBasicApp* app = GetApp();
    post.cancel = app && app->ClickedCancel();
    // Cancel wins over delete, so a post that carries both removes nothing.
    post.erase = !post.cancel && ButtonClicked("_aDelete");
    post.assign = ButtonClicked("_aAssign_Lead");
    post.convert = ButtonClicked("_aNew_Customer");
    const bool saveOrBack = app && (app->ClickedSave() || app->ClickedBack());
    // A button alone is not enough: the action must still be pending, and the paths that complete
    // their work call SetActionDone. A post without one of these buttons, such as a list that
    // submits on change, only redraws the page.
    post.process = Session.IsActionPending() &&
                   (saveOrBack || ButtonClicked("_sVerify") || post.assign || post.convert || post.erase || post.cancel);
    return post;
}

// A new lead: saved unless similar records exist and the user did not confirm it.
void ProcessNewLead(CLeadManagerRender& page, int& step)
{
    // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
    (void)page.RowAdd();
    // Read after RowAdd, so that the posted values land in the new row; the search for similar
    // records below compares those values.
    page.GetFormData();
    // Returning here leaves the step and the pending action as they are, so the form comes back
    // with the similar records and can be posted again with "leadcfm" ticked.
    if (page.CheckMatchingRecords() && !GetFormCheckBoxSingle("leadcfm"))
        return;
    // When the save is refused the step stays on the form, and the dispatcher fills it again from
    // the posted values.
    if (page.RowSave()) {
        Session.SetActionDone();
        step = 0;
    }
}

// An existing lead: deleted, or saved with its conversion or forwarding inside one transaction.
// True when a conversion or forwarding was stored (the form then shows the stored lead).
bool ProcessStoredLead(CLeadManagerRender& page, const LeadPost& post, int& step)
{
    const unsigned long lead = Session.GetN("leadorg");
    if (lead == 0) {
        TrackError(errProgram, "_sNo_Lead");
        return false;
    }
    // Deletion takes two calls, the mark and the save that carries it out. If either fails the
    // step is unchanged and the form is shown again.
    if (post.erase) {
        if (page.RowDelete(lead) && page.RowSave()) {
            Session.SetActionDone();
            step = 0;
        }
        return false;
    }
    // Done before the transaction begins, so a lead that cannot be loaded leaves nothing to roll
    // back.
    if (!page.RowLoad(lead) || !page.RowModifyLoaded())
        return false;
    CMyDB* database = ::GetDatabase();
    // From here on, each way out that does not commit has to call RollbackWork.
    if (!database || !database->BeginWork())
        return false;
    // The row is loaded first and the posted fields are laid over it.
    page.GetFormData();
    if (page.IsFormDataError()) {
        TrackError(errInvalidInput, "_sInvalid_date");
        database->RollbackWork();
        return false;
    }
    // Stays true for a plain save, which has no further step that could fail before RowSave.
    bool done = true;
    if (post.assign) {
        // Remains 0 when no customer was picked or typed: CustomerToForwardTo still returns true
        // then, and ForwardLeadToCustomer receives the 0.
        unsigned long customer = 0;
        done = page.CustomerToForwardTo(customer) && page.ForwardLeadToCustomer(customer);
    }
    else if (post.convert)
        done = page.NewCustomerFromLead();
    // The calls are chained in this order so that the commit is reached only after the customer
    // step and the lead's save have both succeeded. One failure undoes them together, so no
    // customer is left behind by a lead that was not saved.
    if (!done || !page.RowSave() || !database->CommitWork()) {
        database->RollbackWork();
        return false;
    }
    Session.SetActionDone();
    if (post.assign || post.convert) {
        // The page checks the record's time stamp, and this request has just saved the record. The
        // stamp is reset because the same lead is loaded for modification again to show the form.
        page.ResetRecTimeStamp();
        return true;
    }
    step = 0;
    return false;
}

// The lead of the form: the stored lead "leadorg" to modify, or a new one. False, with the error,
// when the stored lead cannot be had (a number of a lead that is gone, say).
bool LoadFormLead(CLeadManagerRender& page)
{
    // Read from the session, where the dispatcher has put the number, so a post that does not
    // repeat it still finds its lead.
    const unsigned long lead = Session.GetN("leadorg");
    if (lead == 0) {
        // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
        (void)page.RowAdd();
        page.SetMode(modeAdd, true);
        return true;
    }
    // On failure the dispatcher turns to the list, where the error recorded here can be seen
    // beside the other leads.
    if (!page.RowLoad(lead) || !page.RowModifyLoaded()) {
        TrackError(errInvalidInput, "_sNo_Lead");
        return false;
    }
    page.SetMode(modeModify, true);
    return true;
}

// The list's top menu and toolbar.
void DrawListCommands()
{
    // Only used to mark the menu entry of the page being shown.
    const long page = static_cast<long>(Session.GetN("call_cfg"));
    AddDataImportMenu(TopMenu);
    TopMenu.AddMenuItem("_sPreferences", BuildQueryLine("call_cfg=1"), page == 1);
    TopMenu.AddMenuItem("_sStatistics", BuildQueryLine("call_cfg=2"), page == 2);
    if (CBasicApp* app = GetApp())
        app->SetTopMenu(&TopMenu);

    // The entity type is a single character; the second element ends it as a C string for the
    // toolbar.
    const char letter[2] = {static_cast<char>(Frame.GetEntType()), 0};
    CToolbar toolbar(letter);
    // The explicit "leadorg=0" matters: it replaces the number of the lead opened last, which the
    // session would otherwise still hold, and LoadFormLead takes 0 as a new lead.
    toolbar.MenuItem("sLnk tb-ctrl", "_aNew", BuildQueryLine("call_step=%d&leadorg=0&new=1", kLeadForm), "new.png");
    toolbar.DrawSpacer();
    toolbar.DrawPrintControl();
    toolbar.MenuItem("sLnk tb-ctrl", "_aWorksheet/CSV", BuildQueryLine("print=1&download=1"), "down.png");
    toolbar.Draw();
}

}  // namespace

// Handles one request in a fixed order: preferences or statistics, then the import, then the
// posted buttons, and last the form or the list. Each stage may finish the request, and every path
// returns true. Posted work comes before drawing so that the page shows the result.
bool MenuCRMLeads(bool standalone)
{
    // Chosen before the page object exists, because its constructor already reads the default
    // period and the criteria are later kept in the same profile.
    if (standalone)
        UserProfile.SetSection("CRMLM");
    CLeadManagerRender page(standalone);
    page.SetCheckWhere(true);
    page.ActivateRecTimeStampCheck();
    // The state always holds a choice of its list, and "0" (pending) is one: the browser's check of
    // required fields takes a list's "0" for no choice and would hold every pending lead back.
    page.SetRequired("lea_s_stt", false);

    // A request that names a lead, or a plain arrival at home, leaves the preferences and
    // statistics pages. For example, after "call_cfg=2" a click on lead 57 sets the value back to
    // 0, so the lead opens instead of the statistics.
    if ((AtHome() && *GetCGIValue("call_cfg") == 0) || *GetCGIValue("leadorg") != 0) {
        Session.SetN("call_cfg", 0);
    } else {
        const long shown = std::atol(ExportIfSet(Session, "call_cfg"));
        // Either page may decline by returning false, and the request then goes on to the lead
        // form or the list.
        if ((shown == 1 && page.ConfigPage()) || (shown == 2 && page.Stats()))
            return true;
    }

    // Called for its effect on the session: LoadFormLead and ProcessStoredLead read "leadorg" from
    // there.
    ExportIfSet(Session, "leadorg");
    int step = static_cast<int>(std::atol(ExportIfSet(Session, "call_step")));
    if (AtHome())
        step = 0;

    // An import that takes the request over ends it here, before the buttons are read as those of
    // a lead form.
    if (RunLeadImport(page))
        return true;

    const LeadPost post = ReadButtons();
    bool stored = false;   // a conversion or forwarding was just stored
    // The step tells which page the post came from; the buttons act on a lead only when that was
    // the lead form.
    if (post.process && step == kLeadForm) {
        page.OnHome();
        if (post.cancel) {
            Session.SetActionDone();
            // Nothing of the posted form is read or saved on cancel.
            step = 0;
        } else if (page.GetMode() == modeAdd) {
            ProcessNewLead(page, step);
        } else if (page.GetMode() == modeModify) {
            stored = ProcessStoredLead(page, post, step);
        }
    } else if (post.process) {
        // The criteria are taken over into the profile and the call returns without drawing the
        // list itself.
        if (!standalone) {
            Session.SetN("call_cfg", 0);
            page.GetCriteriaFormData();
            return true;
        }
        // On its own page the post has no lead to act on, so it is closed and the list is drawn
        // below.
        Session.SetActionDone();
    }
    // Runs after the processing, so a lead that was just converted or forwarded is read back as
    // stored.
    if (step == kLeadForm && !LoadFormLead(page))
        step = 0;
    // Written once the step is final: the next post is judged by the page this request really
    // shows.
    Session.SetN("call_step", step);

    if (step == kLeadForm) {
        page.LoadFormOptions();
        // After a refused save the typed values are put back into the form. After a conversion or
        // forwarding they are left out, since they would cover the new state and customer of the
        // stored lead.
        if (!stored)
            page.GetFormData();
        CAppStatus::AddClientScript("crm_leads.js");
        CGenericForm form(&page, &page, "crm_leads2.html", false);
        form.DoForm();
        return true;
    }

    // Set before the criteria are read, because GetCriteriaFormData switches to modeSearch when
    // there is a search text.
    page.SetMode(modeChoose);
    page.GetCriteriaFormData();
    // A download consists of the rows alone, so BrowseLeads writes them with no page template
    // around them.
    if (CAppStatus::IsDownloading()) {
        page.BrowseLeads();
        return true;
    }
    CGenericForm form(&page, &page, "crm_leads1.html", false);
    form.DoForm();
    if (!CAppStatus::IsPrinting())
        DrawListCommands();
    return true;
}

// ---- CLeadManagerRender -----------------------------------------------------------------------------------

CLeadManagerRender::CLeadManagerRender(bool standalone)
    : CEntityLead(nullptr, nullptr),
      m_From(0u),
      m_To(0u),
      m_bStandalone(standalone),
      m_TempEnt(nullptr, etCustomer),
      m_Matching(*this)
{
    // The customer object works through the page's own database object rather than one of its own.
    m_TempEnt.SetDatabase(m_DB);
    m_From = GetProfileDft("dt1");
    m_To = GetProfileDft("dt2");
    checkDatePeriodInput(m_From, m_To);
}

CLeadManagerRender::~CLeadManagerRender() = default;

void CLeadManagerRender::OnDisplayForm()
{
    // ProcessNewLead has already searched when a new lead was posted, and its matches are kept. A
    // count of 0 does not tell "none found" from "not searched", so the search runs again then. In
    // modeChoose there is no single lead to compare.
    if (m_Matching.MatchesCount() == 0 && GetMode() != modeChoose)
        CheckMatchingRecords();
}

void CLeadManagerRender::LoadFormOptions()
{
    // The flag is up only during LoadFieldOptions, which asks OnAddOptions for the entries of the
    // fields; other callers of OnAddOptions get the full lists.
    m_bFormOptions = true;
    LoadFieldOptions();
    m_bFormOptions = false;
}

bool CLeadManagerRender::OnAddOptions(const char* name, COptions& options)
{
    // The eight characters compared cover "lea_cust_to" and "lea_cust_new" alike. Returning true
    // reports the options as supplied although none were added, so the customers are not read for
    // a form that asks for a code instead.
    if (m_bFormOptions && name && std::strncmp(name, "lea_cust", 8) == 0)
        return true;
    return CEntityLead::OnAddOptions(name, options);
}

// The number is tested as well, so a row not yet saved never counts as forwarded.
bool CLeadManagerRender::IsForwarded() { return GetCurrentRFI() != 0 && GetStr("lea_s_stt")[0] == '6'; }

bool CLeadManagerRender::IsStandout()
{
    const char state = GetStr("lea_s_stt")[0];
    // Open means pending or in progress; only such a lead is offered for conversion or forwarding.
    return GetCurrentRFI() != 0 && (state == '0' || state == '2');
}

void CLeadManagerRender::GetCriteriaFormData()
{
    m_From = ExportIfSet(UserProfile, "dt1");
    m_To = ExportIfSet(UserProfile, "dt2");
    for (const char* name : {"camp_sel", "geo_sel", "status_sel"})
        ExportIfSet(UserProfile, name);
    // "crm_lead_crit" marks a post of the criteria themselves. Only then are user, origin and
    // search text taken from the request; otherwise the stored ones go on applying.
    if (GetCGILong("crm_lead_crit") != 0) {
        m_From = Export(UserProfile, "dt1");
        m_To = Export(UserProfile, "dt2");
        ExportIfSet(UserProfile, "user_sel");
        ExportIfSet(UserProfile, "origin_sel");
        const std::string search = GetCGIValue("search");
        if (!search.empty()) {
            m_bSearching = true;
            SetMode(modeSearch);
        }
        // Stored even when empty: that is how clearing the box ends a search that earlier requests
        // kept alive.
        UserProfile.Set("_lSearch_for", search.c_str());
    } else if (*UserProfile.Get("_lSearch_for") != 0) {
        // A search stays in force from page to page until its stored text is emptied.
        m_bSearching = true;
        SetMode(modeSearch);
    }
    // Repeated here because the dates checked in the constructor may have been replaced above.
    checkDatePeriodInput(m_From, m_To);
}

// Builds the WHERE text from the period, the search and the profile's criteria, adding " AND "
// only when something stands before it. The list and ReadForwardedCustomers both call it, so it
// must give the same text twice within a request. An empty result means every lead.
std::string CLeadManagerRender::ListCondition()
{
    std::string where;
    // "Search All" drops period, state, zone, origin and user, and leaves only the search text, if
    // there is one.
    const bool all = ButtonClicked("_aSearch_All");
    if (!all) {
        if (!m_From.IsEmpty())
            where = std::string("lea_dt>=") + m_From.GetSQLDate();
        // The time makes the last day count in full: a lead entered at 17:05 on that day is still
        // inside the period.
        if (!m_To.IsEmpty())
            where += std::string(where.empty() ? "" : " AND ") + "lea_dt<='" + m_To.GetY4MD() + " 23:59:59'";
        // Empty and "*" filter nothing, "x" stands for the closed states, and anything else is cut
        // to its first character, so "6" gives lea_s_stt='6'.
        const std::string state = UserProfile.Get("status_sel");
        std::string condition;
        if (state == "x")
            condition = "lea_s_stt>'2'";
        else if (!state.empty() && state != "*")
            condition = std::string("lea_s_stt='") + SqlText(state.substr(0, 1)) + "'";
        if (!condition.empty())
            where += (where.empty() ? "" : " AND ") + condition;
    }
    if (m_bSearching) {
        std::string pattern = UserProfile.Get("_lSearch_for");
        // Taken before SearchToWildChars changes the text in place. "1203" also finds lead 1203,
        // while "Smith" gives 0.
        const long number = std::atol(pattern.c_str());
        SearchToWildChars(pattern);
        std::string search;
        for (const char* column : kSearchColumns)
            search += std::string(search.empty() ? "" : " OR ") + column + " LIKE '%" + pattern + "%'";
        // The alternatives are wrapped in parentheses as one group. AND binds tighter than OR in
        // SQL, so without them the period and state would restrict only the first column searched.
        search += " OR rfi=" + std::to_string(number);
        where += (where.empty() ? "(" : " AND (") + search + ")";
    }
    if (!all) {
        for (const char* filter : {"geo_sel", "origin_sel"}) {
            const std::string value = UserProfile.Get(filter);
            if (value.empty() || value == "*")
                continue;
            // The first letter is enough to tell the two names apart: "geo_sel" goes to
            // "lea_adr_4", "origin_sel" to "lea_origin".
            const char* column = filter[0] == 'g' ? "lea_adr_4" : "lea_origin";
            where += std::string(where.empty() ? "" : " AND ") + column + "='" + SqlText(value) + "'";
        }
        // An unset criterion and the "(All)" entry, whose key is "0", both give 0 and add no
        // condition.
        const long user = std::atol(UserProfile.Get("user_sel"));
        if (user != 0)
            where += std::string(where.empty() ? "" : " AND ") + "lea_user=" + std::to_string(user);
    }
    return where;
}

void CLeadManagerRender::BrowseLeads()
{
    const bool download = CAppStatus::IsDownloading();
    if (download)
        VarSet("output-file", (std::string("leads-") + m_From.GetY2MD() + "-" + m_To.GetY2MD()).c_str());
    RSDeclare(__FILE__, __LINE__);
    SetWhereClause(ListCondition().c_str());
    // ReadForwardedCustomers repeats this order; with a row limit, a different order there would
    // fetch the names for other leads.
    SetOrderBy("lea_dt DESC, rfi DESC");
    // Only the plain list on screen is cut. A download, a printout and a search run through all
    // matching rows.
    const bool limited = !download && !CAppStatus::IsPrinting() && !m_bSearching;
    SetSearchLimit(limited ? kScreenRows : 0);
    // It opens and closes its own result before the list's recordset is opened below. A download
    // writes the stored fields and needs no customer names.
    if (!download)
        ReadForwardedCustomers(limited ? kScreenRows : 0);
    if (!RSOpen())
        return;
    if (download) {
        // The layout of the lead file, so that a download can be imported again.
        const ImportFieldsStruct* columns = LeadImportFields();
        // The title line and the rows walk the same column table, so they stay in step; the second
        // argument is true only at the last column, which ends the line.
        for (unsigned n = 0; n < kLeadImportFieldCount; ++n)
            ExportString(columns[n].title.c_str(), n + 1 == kLeadImportFieldCount, ';');
        while (RSFetch())
            for (unsigned n = 0; n < kLeadImportFieldCount; ++n)
                ExportField(columns[n].name.c_str(), n + 1 == kLeadImportFieldCount);
        RSClose();
        return;
    }

    CQuorinListing listing("_sLeads");
    listing.ListingBegin();
    listing.TableBegin("gen-table", 100);
    listing.RowBegin("class=\"ttl1\"");
    // Percentages that add up to 100, one for each of the eight titles. A new column needs a
    // width, a title, the loop's count and a cell in ListRow.
    const int widths[] = {6, 7, 19, 16, 16, 8, 8, 20};
    const std::string titles[] = {Text(GetCol("rfi")->GetTitle()), Text(GetCol("lea_dt")->GetTitle()),
                                  Text(GetCol("lea_prod")->GetTitle()), Text("_sName"), Text("_sContacts"),
                                  Text("_sCountry"), Text("_sStatus"), Text("_sCommentary")};
    for (size_t n = 0; n < 8; ++n) {
        listing.CellBeginL(1, nullptr, 1, widths[n]);
        WriteEscaped(titles[n]);
        listing.CellEnd();
    }
    listing.RowEnd();
    listing.SetAlternatingRowColor(1);
    unsigned rows = 0;
    while (RSFetch()) {
        ListRow(listing);
        ++rows;
    }
    RSClose();
    listing.TableEnd();
    // The second argument is true when the limited list came back full: 37 rows give false, 100
    // give true, even if there are exactly 100 leads.
    listing.ListingEnd(rows, limited && rows >= kScreenRows);
}

void CLeadManagerRender::ReadForwardedCustomers(unsigned limit)
{
    // The names of the customers the listed leads went to, in one statement beside the list's own,
    // rather than one look-up a forwarded row.
    m_ForwardedNames.clear();
    // Condition, order and limit match the list's own, so the numbers come from the very rows
    // about to be shown.
    const std::string condition = ListCondition();
    std::string page = std::string("SELECT lea_cust_to FROM ") + TableName();
    if (!condition.empty())
        page += " WHERE " + condition;
    page += " ORDER BY lea_dt DESC, rfi DESC";
    if (limit != 0)
        page += " LIMIT " + std::to_string(limit);
    // The limited statement is wrapped as the derived table "listed" because some SQL servers
    // refuse a LIMIT directly inside an IN subquery. If the statement fails the map stays empty
    // and the list is still drawn, with blank comments for forwarded leads.
    if (!m_DB.OpenString("SELECT rfi, ent_name FROM ent_c_ent WHERE rfi IN (SELECT lea_cust_to FROM (" + page +
                         ") AS listed)"))
        return;
    while (m_DB.Fetch())
        m_ForwardedNames[std::strtoul(m_DB.GetColValue(1), nullptr, 10)] = m_DB.GetColValue(2);
    m_DB.Close();
}

// Draws the row the recordset stands on; the cells follow the order of the titles in BrowseLeads.
void CLeadManagerRender::ListRow(CHtml& html)
{
    const std::string link = BuildQueryLine("call_step=%d&entrfi=%ld&leadorg=%ld", kLeadForm, 0L,
                                            static_cast<long>(GetCurrentRFI()));
    html.RowBegin(("onclick=\"javascript:window.location.href='" + link + "'\"").c_str());
    // Writes its text as it is, so each caller has to escape stored values first.
    auto cell = [&html](const std::string& text) {
        html.CellBeginL();
        cgiouts(text.c_str());
        html.CellEnd();
    };
    cell(std::to_string(GetCurrentRFI()));
    const CMyDateTime date = GetDateTime("lea_dt");
    // Day and month only, for example "7/3" for 7 March.
    cell(date.IsEmpty() ? "" : std::to_string(date.GetDay()) + "/" + std::to_string(date.GetMonth()));
    cell(HtmlEscaped(HeadWords(GetStr("lea_prod"), 40)));

    std::string name = GetStr("lea_cnt_name");
    const std::string company = GetStr("lea_ent_name");
    // Contact and company are joined with " / " when both are there; otherwise the one that is
    // filled stands alone.
    if (!name.empty() && !company.empty())
        name += " / " + company;
    else if (name.empty())
        name = company;
    cell(HtmlEscaped(name.c_str()));

    std::string contacts;
    // Each pair is a label and a column. Empty columns are skipped together with their label.
    const char* parts[][2] = {{"", "lea_cnt_email"}, {"T:", "lea_cnt_phone"}, {"", "lea_ent_email"}, {"T:", "lea_ent_phone"}};
    for (const auto& part : parts) {
        const char* value = GetStr(part[1]);
        if (*value == 0)
            continue;
        if (*part[0])
            contacts += std::string(part[0]) + "&nbsp;";
        // Escaped piece by piece, because the "&nbsp;" after a label must remain markup; escaping
        // the whole cell would print it as text.
        contacts += HtmlEscaped(value) + " ";
    }
    cell(contacts);
    cell(HtmlEscaped(GetStr("lea_adr_4")));
    cell(HtmlEscaped(Text(StateLabel(GetStr("lea_s_stt")[0]))));

    std::string comment;
    if (IsForwarded()) {
        // A customer that was not found leaves the cell empty rather than causing a query for this
        // row.
        const auto named = m_ForwardedNames.find(static_cast<unsigned long>(GetInt("lea_cust_to")));
        if (named != m_ForwardedNames.end())
            comment = named->second;
    } else {
        comment = std::string(GetStr("lea_status")) + " " + GetDateTime("lea_stt_dt").FormatDate();
    }
    cell(HtmlEscaped(comment.c_str()));
    html.RowEnd();
}

void CLeadManagerRender::ExportField(const char* name, bool last)
{
    // The prefix decides which record the column belongs to: "ent_name" goes to the customer
    // object, "lea_ent_name" to the lead.
    if (std::strncmp(name, "ent_", 4) == 0)
        m_TempEnt.ExportData(name, last);
    else
        ExportData(name, last);
}

bool CLeadManagerRender::ConfigPage()
{
    CEntityLeadConfig* config = GetConfig();
    if (!config || !CheckSQLTable() || !config->CheckSQLTable())
        return false;
    config->HandleControls();
    // Read again after HandleControls, which may have left the preferences page. False then lets
    // the dispatcher go on to the other pages.
    if (Session.GetN("call_cfg") != 1)
        return false;
    config->LoadShownConfig();
    config->LoadFieldOptions();
    CGenericForm form(this, config, "crm_leadscfg.html", false);
    form.DoForm();
    return true;
}

// ---- Template variables --------------------------------------------------------------------------------------

void CLeadManagerRender::DrawCriteriaDropList(const char* name, COptions& options)
{
    // The control's name is also its profile key, so the choice stored by GetCriteriaFormData is
    // the one shown selected.
    options.m_sSelected = UserProfile.Get(name);
    DropList(name, name, &options, kCriteriaWidth, kCriteriaFlags);
}

void CLeadManagerRender::DrawCustomerLink(unsigned long customer)
{
    // Loads the shared customer object, replacing whatever row it held. A customer that is unset
    // or cannot be loaded draws nothing.
    if (customer == 0 || !m_TempEnt.RowLoad(customer))
        return;
    const std::string text = std::string(m_TempEnt.GetStr("ent_name")) + " (" + TrimLeft(m_TempEnt.GetStr("ent_id")) + ")";
    cgiouts(" <span class=\"d\" id=\"d2\"><a href=\"");
    cgiouts(HtmlEscaped(CustomerRecordLink(customer).c_str()).c_str());
    cgiouts("\">");
    WriteEscaped(text);
    cgiouts("</a></span>");
}

void CLeadManagerRender::DrawStageControls()
{
    if (!IsRowLoaded() || GetCurrentRFI() == 0 || !IsStandout())
        return;
    cgiouts("<div id=\"fwdexp\"><div id=\"exp\"><span class=\"t\">");
    WriteEscaped(Text("_aExport_to_a_new_Customer_record"));
    cgiouts("</span><br />");
    HandledButton("_aNew_Customer", "return on_ExportCust(this,event)");
    cgiouts("</div><br /><div id=\"fwd\"><span class=\"t\">");
    WriteEscaped(Text("_aAssign_this_Lead_to_an_existing_Customer"));
    cgiouts("</span><br />");
    DrawForwardingList();
    HandledButton("_aAssign_Lead", "return on_ForwardToCust(this,event)");
    cgiouts("</div></div>");
}

void CLeadManagerRender::DrawForwardingList()
{
    // The empty entry, selected, is all a printed page shows of the list.
    COptions none;
    none.Add("0", "");
    none.m_sSelected = "0";
    if (CAppStatus::IsPrinting()) {
        DropList("lea_cust_to", "lea_cust_to", &none, 20, kDispFlagsDefaultList, -1);
        return;
    }
    // The customer is named by its code or tax number, looked up when the lead is assigned: a list of
    // every customer would make the form cost what the company's size does.
    cgiHiddenInput("lea_cust_to", "0");
    const std::string hint = Text("_sForward_lead_customer_hint");
    // The code typed is put back from the request, so it can be corrected after a failed look-up.
    // CustomerToForwardTo reads this box only while the hidden "lea_cust_to" is 0.
    cgiInput(ftText, "InpEd", "lea_cust_code", "lea_cust_code", true, 0, 15, kCustomerCodeTextLength,
             GetCGIValue("lea_cust_code"), "onkeypress=\"return okp(this,event)\"", hint.c_str());
    cgiouts(" <span class=\"hint\">");
    WriteEscaped(hint);
    cgiouts("</span> ");
}

bool CLeadManagerRender::CustomerToForwardTo(unsigned long& customer)
{
    customer = static_cast<unsigned long>(GetCGILong("lea_cust_to"));
    // The limit is applied here too, since the length set on the box binds only the browser.
    std::string typed = std::string(GetCGIValue("lea_cust_code")).substr(0, kCustomerCodeTextLength);
    TrimWhiteSpace(typed);
    // A customer number in the request wins over the typed text. With neither, the result is true
    // and the number stays 0.
    if (customer != 0 || typed.empty())
        return true;
    // The customer of that code, else the first of that tax number, as the customer search's "=" finds them.
    const EntCodeLookup lookup = EntByCodeOrTaxNumber(typed);
    const std::string found =
        SelectString("SELECT rfi FROM ent_c_ent WHERE %s ORDER BY %s LIMIT 1", lookup.condition.c_str(),
                     lookup.codeFirst.c_str());
    // An empty answer converts to 0, which no customer link here accepts, so it serves as "not
    // found".
    customer = std::strtoul(found.c_str(), nullptr, 10);
    if (customer != 0)
        return true;
    TrackError(errInvalidInput, "%s: %s", Text("_sCustomer_not_found"), typed.c_str());
    return false;
}

bool CLeadManagerRender::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CLeadManagerRender;
    // Built once and shared by all page objects; it holds member pointers, and the object is
    // passed at each call. Two names may share a handler, which then tells them apart by the name
    // it receives, as "dt1" and "dt2" do.
    static const CVarHandlers<Self> kVariables = {
        {"lea_s_stt", &Self::DrawClosedState},
        {"ext_status", &Self::DrawForwardedTo},
        {"stagectrl", &Self::DrawStageControlsVar},
        {"leadcfm", &Self::DrawSimilarRecords},
        {"rfi", &Self::DrawNewMark},
        {"delete", &Self::DrawDelete},
        {"cancel", &Self::DrawCancel},
        {"save", &Self::DrawSave},
        {"dt1", &Self::DrawPeriodField},
        {"dt2", &Self::DrawPeriodField},
        {"origin_sel", &Self::DrawOriginSelect},
        {"geo_sel", &Self::DrawZoneSelect},
        {"status_sel", &Self::DrawStatusSelect},
        {"user_sel", &Self::DrawUserSelect},
        {"search", &Self::DrawSearch},
        {"searchbtn", &Self::DrawSearchButton},
        {"searchany", &Self::DrawSearchAll},
        {"new", &Self::DrawNew},
        {"l1", &Self::DrawLeads},
        {"s1", &Self::DrawNothing},
        {"lea_dt", &Self::DrawLeadDate},
        {"crm_stats", &Self::DrawStatistics},
    };
    // Labels are the lead's fields' own.
    if (doubleDollar)
        return false;
    // True needs both a handler for the name and that handler's own true. A handler that returns
    // false, as DrawClosedState does for an open lead, leaves the variable to the ordinary field.
    bool drawn = false;
    return kVariables.Render(*this, name, doubleDollar, query, drawn) && drawn;
}

// Only a converted or forwarded lead shows its state as text; the others leave it to the field.
bool CLeadManagerRender::DrawClosedState(const char*, bool, bool)
{
    const char state = GetStr("lea_s_stt")[0];
    if (state != '4' && state != '6')
        return false;
    cgiout("<span class=\"d\">");
    WriteEscaped(Text(StateLabel(state)));
    cgiouts("</span>");
    return true;
}

// The customer a converted lead became, or the one a forwarded lead went to.
bool CLeadManagerRender::DrawForwardedTo(const char*, bool, bool)
{
    const char state = GetStr("lea_s_stt")[0];
    if (state == '4')
        DrawCustomerLink(static_cast<unsigned long>(GetInt("lea_cust_new")));
    else if (state == '6')
        DrawCustomerLink(static_cast<unsigned long>(GetInt("lea_cust_to")));
    // True even when no customer was drawn, so the variable counts as handled and is left blank.
    return true;
}

bool CLeadManagerRender::DrawStageControlsVar(const char*, bool, bool)
{
    DrawStageControls();
    return true;
}

bool CLeadManagerRender::DrawSimilarRecords(const char*, bool, bool)
{
    // The argument is true for a new lead, the only case in which ProcessNewLead asks for the
    // "leadcfm" confirmation.
    m_Matching.DrawSimilarRecords(GetMode() == modeAdd);
    return true;
}

// A new lead has no number yet; a stored one's is its field's.
bool CLeadManagerRender::DrawNewMark(const char*, bool, bool)
{
    if (GetMode() != modeAdd)
        return false;
    cgiout("(%s)", HtmlEscaped(Text("_sNew")).c_str());
    return true;
}

bool CLeadManagerRender::DrawDelete(const char*, bool, bool)
{
    if (GetMode() == modeModify && RowCanDelete()) {
        const std::string text = std::string(Text("_sDelete")) + " " + Text("_sLead") + ". " + Text("_sYou_will_loose_data");
        // The text sits in a script string inside an HTML attribute, so it has to be escaped for
        // both.
        const std::string script = "return cfmAction(this,event,'" + ScriptStringInAttribute(text.c_str()) + "')";
        DrawControlHandled("_aDelete", "delete.png", "onclick", nullptr, nullptr, script.c_str());
    }
    return true;
}

bool CLeadManagerRender::DrawCancel(const char*, bool, bool)
{
    DrawControlHandled("_aCancel", "cancel.png", "onclick", "OnCancel", "");
    return true;
}

bool CLeadManagerRender::DrawSave(const char*, bool, bool)
{
    cgiouts("&nbsp;&nbsp;");
    DrawControl("_aVerify", "verify.png");
    cgiouts("&nbsp;");
    DrawControl("_aSave", "save.png");
    return true;
}

// dt1 is the period's first day, dt2 its last.
bool CLeadManagerRender::DrawPeriodField(const char* name, bool, bool)
{
    // The third character decides: "dt1" edits m_From and any other name m_To. The field works on
    // the member itself, not on a copy.
    CMyDateTime& date = name[2] == '1' ? m_From : m_To;
    CFormField field(ftDate, name[2] == '1' ? 1 : 2, name, name, fdtDate, &date, kDateFieldLength, 1,
                     kDispFlagsDefault);
    field.SetEnable(true);
    field.DrawControl();
    return true;
}

bool CLeadManagerRender::DrawOriginSelect(const char* name, bool, bool)
{
    COptions sources;
    sources.Add("*", AllLabel().c_str());
    COptions offered;
    OnAddOptions("lea_origin", offered);
    std::string key, label;
    // The entry with an empty key is left out, since "*" already stands for no filter.
    for (bool more = offered.GetFirst(key, label); more; more = offered.GetNext(key, label))
        if (!key.empty())
            sources.Add(key, label);
    DrawCriteriaDropList(name, sources);
    return true;
}

bool CLeadManagerRender::DrawZoneSelect(const char* name, bool, bool)
{
    COptions zones;
    zones.Add("*", AllLabel().c_str());
    COptions stored;
    // Only zones that occur in stored leads are offered, so a choice by itself matches at least
    // one lead.
    FillOptions(stored, "SELECT DISTINCT lea_adr_4, lea_adr_4 FROM ent_leads ORDER BY lea_adr_4");
    std::string key, label;
    for (bool more = stored.GetFirst(key, label); more; more = stored.GetNext(key, label))
        if (!key.empty())
            zones.Add(key, label);
    DrawCriteriaDropList(name, zones);
    return true;
}

bool CLeadManagerRender::DrawStatusSelect(const char* name, bool, bool)
{
    COptions states;
    for (const LeadState& state : kStates)
        states.Add(std::string(1, state.value).c_str(), state.label);
    // "x" and "*" are no stored states; ListCondition gives them their meaning, so the keys must
    // agree with it.
    states.Add("x", "_sClosed");
    states.Add("*", AllLabel().c_str());
    DrawCriteriaDropList(name, states);
    return true;
}

bool CLeadManagerRender::DrawUserSelect(const char* name, bool, bool)
{
    COptions users;
    // The key is "0" rather than "*" because ListCondition reads this criterion as a number.
    users.Add("0", AllLabel().c_str());
    // The IS NULL test is needed because comparing NULL with <> is not true in SQL, and users
    // whose flag was never set would drop out.
    FillOptions(users, "SELECT rfi, usr_name FROM sys_users WHERE (usr_hidden<>'1' OR usr_hidden IS NULL) AND "
                       "usr_disabled<>'1' ORDER BY usr_name");
    DrawCriteriaDropList(name, users);
    return true;
}

bool CLeadManagerRender::DrawSearch(const char*, bool, bool)
{
    cgiInput(ftText, "InpEd", "search", "search", true, 0, 40, 40, UserProfile.Get("_lSearch_for"),
             "onkeypress=\"return okp(this,event)\"", nullptr);
    CAppStatus::SetFocusField("search", false);
    return true;
}

bool CLeadManagerRender::DrawSearchButton(const char*, bool, bool)
{
    DrawControl("_aSearch");
    return true;
}

bool CLeadManagerRender::DrawSearchAll(const char*, bool, bool)
{
    DrawControl("_aSearch_All");
    return true;
}

bool CLeadManagerRender::DrawNew(const char*, bool, bool)
{
    // The script moves to the form's address, and its "return false" keeps the click from
    // submitting the criteria as well.
    const std::string script = std::string("window.location.href=('") +
                               ScriptString(BuildQueryLine("call_step=%d&leadorg=0&new=1", kLeadForm)) +
                               "');return false";
    HandledButton("_aNew_Lead", script.c_str());
    return true;
}

bool CLeadManagerRender::DrawLeads(const char*, bool, bool)
{
    DivBegin("#outbound");
    BrowseLeads();
    DivEnd();
    return true;
}

// Returning true without writing anything makes "s1" vanish from the page.
bool CLeadManagerRender::DrawNothing(const char*, bool, bool) { return true; }

bool CLeadManagerRender::DrawLeadDate(const char*, bool, bool)
{
    cgiouts(HtmlEscaped(GetDateTime("lea_dt").Format(1)).c_str());
    return true;
}

bool CLeadManagerRender::DrawStatistics(const char*, bool, bool)
{
    // Uses the same period as the list's criteria.
    renderGraph(m_From, m_To);
    return true;
}
