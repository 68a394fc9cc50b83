// The tasks tab of the customer record screen: the task list over ent_c_act and its criteria form.
#include "enttasks.h"

#include "entdetails.h"

#include "controls.h"
#include "listing.h"
#include "querylink.h"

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

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Lists the tasks of one entity, or of a whole kind when none is bound, under a criteria form, and
// limits which rows a user may open or change. Actions_Relationship creates the list, binds it,
// settles the mode and draws the form and then the list. The two meet in UserProfile and, for the
// chosen user, in Session: the form stores the choices there and OnRSOpen builds the where clause
// from them, so the form has to come first. The completion choice stays out of the SQL and is
// applied to each row in OnRSFetch.
constexpr unsigned kCriteriaFlags = 0x31000;
// Lists longer than this repeat their title row at the bottom.
constexpr unsigned kTitleRepeatRows = 20;
// Notes shown under a description are cut here.
constexpr size_t kNotesShown = 160;

bool IsRecordMode(modeType mode)
{
    return mode == modeDetails || mode == modeAdd || mode == modeModify || mode == modeDelete;
}

// A user without the scope privilege works on his own tasks only.
bool MayChooseUser() { return IsUserAllowed("p_gscope") != 0; }

// Takes the first four characters of a default date, the year, and joins the given month and day:
// in 2024, "01-01" gives 2024-01-01.
std::string Year(const char* monthDay)
{
    return strfmt("%.4s-%s", CMyDateTime().GetY4MD(), monthDay);
}

// The area letter of an entity kind's module.
const char* AreaOf(int32_t kind)
{
    switch (kind) {
    case etCustomer:
        return "C";
    case etSalesRep:
        return "F";
    case etSupplier:
        return "V";
    default:
        return "";
    }
}

}  // namespace

// ---- CEntTaskList -----------------------------------------------------------------------------------------------

CEntTaskList::CEntTaskList(EntTypeEnum kind) : CEntityAction(nullptr), m_EntFile(nullptr, kind), m_nKind(kind)
{
    // Entity 0 stands for no entity; Bind replaces it.
    SetEntRFI(kind, 0);
    m_EntFile.SetDatabase(m_Db);
}

CEntTaskList::~CEntTaskList() = default;

// Sets both the list's own number and the base class's. A non-zero m_nEntRFI ties row rights to
// that entity and makes OnRSFetch skip the loading of names.
void CEntTaskList::Bind(unsigned long entity)
{
    m_nEntRFI = static_cast<uint32_t>(entity);
    SetEntRFI(static_cast<EntTypeEnum>(m_nKind), entity);
}

bool CEntTaskList::RecordMode() const { return IsRecordMode(GetMode()); }

// With an entity bound, act_ent is settled by the administrator right alone; the base class
// decides about the other columns, and about act_ent in an unbound list.
bool CEntTaskList::HandleColInForm(const char* name)
{
    if (m_nEntRFI != 0 && name && std::strcmp(name, "act_ent") == 0)
        return CQuorinUser::IsAdmin();
    return CEntityAction::HandleColInForm(name);
}

// Returns the user to filter by, 0 meaning everybody. Without the scope privilege the stored
// choices are not even read. The session's choice goes before the profile's, and a "*" in the
// session ends the search, so an older user number in the profile does not come back.
unsigned long CEntTaskList::ChosenUser()
{
    if (!MayChooseUser())
        return CQuorinUser::m_nUserRFI;
    std::string chosen = Session.Get("user_sel");
    if (chosen.empty())
        chosen = UserProfile.Get("user_sel");
    if (chosen.empty() || chosen == "*")
        return 0;
    return std::strtoul(chosen.c_str(), nullptr, 10);
}

bool CEntTaskList::OnRSOpen()
{
    if (AtHome())
        return false;
    // Kept in a member because OnRSFetch needs it for every row.
    m_sDoneFilter = UserProfile.Get("done_sel");
    if (!CEntityAction::OnRSOpen())
        return false;
    // Record screens keep the selection made by the base class; the list criteria must not hide
    // the record being worked on.
    if (RecordMode())
        return true;

    CMyDateTime from(UserProfile.Get("act_dt1"));
    CMyDateTime to(UserProfile.Get("act_dt2"));
    if (from.IsEmpty())
        from = CMyDateTime();
    if (to.IsEmpty())
        to = CMyDateTime();
    const std::string start = from.GetSQLDate();
    const std::string end = to.GetSQLDate();
    // Either date in the range is enough. The outer brackets keep the OR together when the AND
    // conditions are added behind it.
    std::string where = "(act_due_dt BETWEEN " + start + " AND " + end + " OR act_cont_dt BETWEEN " + start +
                        " AND " + end + ")";
    // Zero from ChosenUser adds no condition, which lists the tasks of all users.
    if (const unsigned long user = ChosenUser())
        where += strfmt(" AND act_user=%lu", user);
    // The kind's letter goes with the number, as act_ent alone does not say which kind of entity
    // it refers to.
    if (const unsigned long entity = UserProfile.GetN("ent_sel"))
        where += strfmt(" AND act_ety='%c' AND act_ent=%lu", static_cast<char>(m_nKind), entity);
    const std::string type = UserProfile.Get("type_sel");
    if (!type.empty() && type != "*")
        where += std::string(" AND act_type='") + m_Db.EscapeSQLTextData(type.c_str()) + "'";
    SetWhereClause(where.c_str());
    SetOrderBy("act_due_dt DESC, act_cont_dt DESC, act_pri, rfi DESC");
    return true;
}

// Only the first character of the filter counts, and an empty filter keeps everything. Tasks
// without a state are judged by the done flag; the others by their state, where '1' and '2' count
// as finished.
bool CEntTaskList::KeepsTask(const std::string& filter, const char* state, const char* done)
{
    if (filter.empty())
        return true;
    const char wanted = filter[0];
    const char current = state ? state[0] : '\0';
    if (current == '\0') {
        // Here only '-' and 'x' can drop a task: with done "1", '-' rejects it, 'x' keeps it, and
        // any other filter keeps it too.
        const bool isDone = done && std::strcmp(done, "1") == 0;
        if (wanted == '-')
            return !isDone;
        if (wanted == 'x')
            return isDone;
        return true;
    }
    switch (wanted) {
    case '*':
        return true;
    case '-':
        return current != '1' && current != '2';
    case 'w':
        // strchr would also find the closing null of the string, but an empty state has already
        // returned above.
        return std::strchr("WCPT", current) != nullptr;
    case 'x':
        return current == '1' || current == '2';
    default:
        // Any other filter asks for exactly that state: 'P' keeps P alone, while 'w' keeps W, C, P
        // and T.
        return current == wanted;
    }
}

// Gives 2 for a row the completion filter rejects, and 1 for a kept row or when nothing was
// fetched.
unsigned CEntTaskList::OnRSFetch(bool fetched)
{
    if (!fetched)
        return 1;
    if (!KeepsTask(m_sDoneFilter, GetStr("act_s_stt"), GetStr("act_s_done")))
        return 2;
    // The entity row is loaded for the name shown in the act_ent column. When it cannot be loaded
    // it is cleared, so that the previous row's name does not linger.
    if (m_nEntRFI == 0) {
        // The task table holds one letter's tasks; the entity table is of the list's kind.
        if (*GetStr("act_ety") != static_cast<char>(m_nKind) ||
            !m_EntFile.RowLoad(static_cast<unsigned long>(GetInt("act_ent"))))
            m_EntFile.RowClear();
    }
    return 1;
}

// Remembers the label of each key by column name, so rows that repeat a value do not ask the base
// class again. Record screens and unnamed columns go straight to the base class, since a form
// needs the full choice.
bool CEntTaskList::OnAddOptions(const char* name, COptions& options)
{
    if (RecordMode() || !name)
        return CEntityAction::OnAddOptions(name, options);
    // Copied before the base class gets the options, so the label is filed under the key that was
    // asked for.
    const std::string key = options.m_sSelected;
    std::map<std::string, std::string>& labels = m_ListLabels[name];
    if (const auto known = labels.find(key); known != labels.end()) {
        const char* held = options.LookupKeyUnsafe(key.c_str());
        // Adds the label only when the options lack the key or hold another text for it.
        if (!held || known->second != held)
            options.Add(key, known->second);
        return true;
    }
    const bool answer = CEntityAction::OnAddOptions(name, options);
    // A key the list does not hold is asked again: its row shows what a fresh read gives.
    const char* label = options.LookupKeyUnsafe(key.c_str());
    if (answer && label)
        labels.emplace(key, label);
    return answer;
}

void CEntTaskList::ListRowTitle(CHtml* html)
{
    if (!html) {
        CEntityAction::ListRowTitle(html);
        return;
    }
    for (CCol& column : GetCols()) {
        if (!ListedColumn(column))
            continue;
        const bool description = std::strcmp(column.GetName(), "act_descr") == 0;
        // The description column alone asks for a width, 30; the others pass 0.
        html->CellBegin(1, 1, description ? 30 : 0, "FmTtl", ListCellAlignment(column));
        cgiouts(qvString2(nullptr, column.GetTitle(4)));
        html->CellEnd();
    }
}

// Draws the table and returns the sum of what ListRow gives for each row. Downloads are left to
// the base class, and printing drops the surrounding markup and the repeated title.
unsigned CEntTaskList::ListLoop(const char* tableClass)
{
    if (CAppStatus::IsDownloading())
        return CEntityAction::ListLoop(tableClass);
    const bool printing = CAppStatus::IsPrinting();
    const bool recordMode = RecordMode();
    CQuorinListing listing(Title());
    if (printing) {
        listing.TableBegin("gen-table", 99, 4, -1);
    } else {
        cgiouts("<div class=\"FmList\"><center>");
        if (recordMode)
            cgiouts("<div id=\"kelmform_tb1\">&nbsp;</div>");
        listing.TableBegin(tableClass && *tableClass ? tableClass : "FmList");
    }
    // Asked once and used for titles and rows alike, so the columns stay in line.
    const bool commands = ShowCommandColumn();
    auto titleRow = [&]() {
        listing.RowBegin(printing ? "bgcolor=\"#E4EAEF\"" : "class=\"FmTtl\"");
        if (commands) {
            listing.CellBeginL(1, "FmTtl");
            cgiouts("&nbsp;");
            listing.CellEnd();
        }
        ListRowTitle(&listing);
        listing.RowEnd();
    };
    titleRow();
    listing.SetAlternatingRowColor(acAlternate);

    unsigned count = 0;
    while (RSFetch()) {
        listing.RowBegin();
        if (commands)
            ListCommandCell(listing);
        count += ListRow(&listing);
        listing.RowEnd();
    }
    RowClear();
    // With a limit of 20, a count of 21 repeats the titles and 20 does not. Row colours are made
    // plain first, so the title row does not take part in the alternation.
    if (count > kTitleRepeatRows && !printing) {
        listing.SetAlternatingRowColor(acPlainRows);
        titleRow();
    }
    listing.TableEnd();
    if (!printing) {
        if (recordMode)
            cgiouts("<div id=\"kelmform_tb2\">&nbsp;</div>");
        cgiouts("</center></div>");
    }
    return count;
}

// Returns true when the cell has been written here and false to leave the column to the caller.
bool CEntTaskList::OnListRowDrawFieldData(CCol* column)
{
    const std::string name = column ? column->GetName() : "";
    if (name == "act_ent") {
        const unsigned long entity = static_cast<unsigned long>(GetInt("act_ent"));
        // The row's own letter decides the area of the link; the list's kind serves only when the
        // row has none.
        const int32_t kind = *GetStr("act_ety") ? *GetStr("act_ety") : m_nKind;
        std::string link = BuildQueryLine("EDet:rfi=%lu&amp;app=%s&amp;EBrw:stt=%d&amp;EDet:stt=%d&amp;EDet:step=%d"
                                          "&amp;newsession=1",
                                          entity, AreaOf(kind), 101, 110, 9);
        // The separators are turned back into plain "&" because the whole link is escaped below,
        // first for the script string and then for the attribute; otherwise they would be escaped
        // twice. Searching on from at + 1 steps past the "&" just written.
        for (size_t at = link.find("&amp;"); at != std::string::npos; at = link.find("&amp;", at + 1))
            link.replace(at, 5, "&");
        // The loaded name is used only if it belongs to this row's entity; a bound list, or a row
        // whose entity was not loaded, shows the column's own text.
        const std::string title = m_nEntRFI == 0 && m_EntFile.GetCurrentRFI() == entity ? m_EntFile.GetStr("ent_name")
                                                                                         : GetText("act_ent");
        cgiout("<a class=\"Subtil\" href=\"#\" onclick=\"window.open('%s','_blank','width=960,height=600,toolbar=no,"
               "location=no,menubar=no,status=yes,scrollbars=yes,resizable=yes');return false;\">%s</a>",
               HtmlEscaped(ScriptString(link.c_str()).c_str()).c_str(), HtmlEscaped(title.c_str()).c_str());
        return true;
    }
    if (name == "act_descr") {
        cgiouts(HtmlEscaped(GetStr("act_descr")).c_str());
        const std::string notes = GetStr("act_notes");
        if (!notes.empty()) {
            cgiouts("<br />");
            // Cut before escaping, so the 160 counts stored characters and no escape sequence is
            // split. Notes of exactly 160 get no "(...)".
            cgiouts(HtmlEscaped(notes.substr(0, kNotesShown).c_str()).c_str());
            if (notes.size() > kNotesShown)
                cgiouts(" (...)");
        }
        return true;
    }
    if (name == "act_due_dt" || name == "act_dt") {
        cgiouts(HtmlEscaped(GetDateTime(name.c_str()).Format(2)).c_str());
        return true;
    }
    return false;
}

// The list itself draws no menu, as the criteria form offers the new, print and PDF commands.
void CEntTaskList::DrawMenu(const char* printArgument)
{
    if (RecordMode())
        CEntityAction::DrawMenu(printArgument);
}

// A bound list accepts only rows with its entity's number and letter. After that the user needs
// the scope privilege or must be the one the task is assigned to.
bool CEntTaskList::OwnRow()
{
    if (m_nEntRFI != 0 &&
        (static_cast<unsigned long>(GetInt("act_ent")) != m_nEntRFI || *GetStr("act_ety") != static_cast<char>(m_nKind)))
        return false;
    return MayChooseUser() || static_cast<unsigned long>(GetInt("act_user")) == CQuorinUser::m_nUserRFI;
}

// In these three OwnRow can only narrow the base class's answer, never widen it.
bool CEntTaskList::RowCanView() { return OwnRow() && CEntityAction::RowCanView(); }
bool CEntTaskList::RowCanModify() { return OwnRow() && CEntityAction::RowCanModify(); }
bool CEntTaskList::RowCanDelete() { return OwnRow() && CEntityAction::RowCanDelete(); }

// The right is tested on the loaded row before editing starts, not only when the list offers its
// commands. A row that cannot be loaded gets the same message as a refused one.
bool CEntTaskList::EditModify()
{
    if (!RowLoad(0UL) || !RowCanModify()) {
        TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        return false;
    }
    return CEntityAction::EditModify();
}

// Same order as EditModify, with the right to delete.
bool CEntTaskList::EditDelete()
{
    if (!RowLoad(0UL) || !RowCanDelete()) {
        TrackError(errInvalidInput, "%s", Text("_sAccess_Denied"));
        return false;
    }
    return CEntityAction::EditDelete();
}

// ---- CEntTaskCriteria -------------------------------------------------------------------------------------------

CEntTaskCriteria::CEntTaskCriteria(CEntTaskList& list) : m_List(list), m_nKind(list.GetOwnerLetter())
{
    // Users without the privilege get no user field at all, and ChosenUser gives their own number.
    m_bUserMayChoose = MayChooseUser();
    if (m_bUserMayChoose) {
        m_bUserChoice = true;
        // A newly sent choice must reach the session before the selection is read and before
        // ChosenUser is called below, or both would work with the previous one.
        if (PresentInCGI("user_sel"))
            Session.Set("user_sel", GetCGIValue("user_sel"));
        m_Users.Add("*", "_sAll");
        FillOptions(m_Users,
                    "SELECT rfi, usr_name FROM sys_users WHERE (usr_hidden<>'1' OR usr_hidden IS NULL) AND "
                    "usr_disabled<>'1' ORDER BY usr_name");
        m_Users.m_sSelected = Session.Get("user_sel");
        // With nothing chosen in the session, the field starts on the current user and not on "*".
        if (m_Users.m_sSelected.empty())
            m_Users.m_sSelected = std::to_string(CQuorinUser::m_nUserRFI);
        FormAddField2("_sUser", ftDropDown, &m_Users, fdtChar, 8, kCriteriaFlags, "user_sel");
    }
    m_nUser = CEntTaskList::ChosenUser();

    m_Types.Add("*", "_sAll");
    CActionTypeHelper types(m_Types, true, nullptr, "aty_id");
    m_Types.m_sSelected = UserProfile.Get("type_sel");
    FormAddField2("_sTask_Type", ftDropDown, &m_Types, fdtChar, 8, kCriteriaFlags, "type_sel");

    ActionStatusChooseHelper done(m_Done);
    m_Done.m_sSelected = UserProfile.Get("done_sel");
    FormAddField2("_sTask_Completed", ftDropDown, &m_Done, fdtChar, 2, kCriteriaFlags, "done_sel");

    m_dtFrom = CMyDateTime(UserProfile.Get("act_dt1"));
    // Empty dates are shown as the whole year, from 1 January to 31 December.
    if (m_dtFrom.IsEmpty())
        m_dtFrom = CMyDateTime(Year("01-01").c_str());
    m_dtTo = CMyDateTime(UserProfile.Get("act_dt2"));
    if (m_dtTo.IsEmpty())
        m_dtTo = CMyDateTime(Year("12-31").c_str());
    FormAddField2("_sTask_Date", ftDate, &m_dtFrom, fdtDate, 4, kCriteriaFlags, "act_dt1");
    FormAddField2("_sTo", ftDate, &m_dtTo, fdtDate, 4, kCriteriaFlags, "act_dt2");
    FormAddField2("_sUpdate", ftSubmit, nullptr, fdtChar, 4, kCriteriaFlags, "_aUpdate");
}

CEntTaskCriteria::~CEntTaskCriteria() = default;

// The path is kept in a member because the returned pointer must outlive this call.
const char* CEntTaskCriteria::_GetFileName()
{
    m_sFile = DirPath(dirIncludes, "act_crit_ent.html");
    return m_sFile.c_str();
}

// Replaces only the single-dollar _aUpdate variable, and only while output is on, with the full
// row of commands; the base class renders the rest.
bool CEntTaskCriteria::RenderVar(const char* name, bool doubleDollar, bool query)
{
    if (!DoOutput() || !name || std::strcmp(name, "_aUpdate") != 0 || doubleDollar)
        return CCriteriaForm::RenderVar(name, doubleDollar, query);
    cgiouts("&nbsp;");
    DrawControl("_aUpdate", "update.png");
    cgiouts("&nbsp;");
    CHtml::MenuItem("sLnk", "_aNew", m_List.GetURL(modeAdd, 0), "new.png", true);
    cgiouts("&nbsp;");
    const unsigned long sid = Session.GetSID(true);
    const std::string printLink = BuildQueryLine("print=%lu", sid);
    DrawControlHandled("_aPrint", "print.png", "onclick", "qvPrint", printLink.c_str());
    // The PDF link is the print link with pdf=1 added, under the same session number.
    const std::string pdfLink = BuildQueryLine("print=%lu&pdf=1", sid);
    DrawControlHandled("_aPDF", "pdf.png", "onclick", "qvPDF", pdfLink.c_str());
    return true;
}

// ---- The tab ------------------------------------------------------------------------------------------------------

void CEntDetails::Actions_Relationship()
{
    CEntTaskList tasks(m_EntFile.GetEntType());
    tasks.HasBackButton();
    // Bound before the mode is set and OnHome runs, so that both already work with this entity.
    tasks.Bind(m_EntFile.GetCurrentRFI());
    // Step 9 is what the entity link in the act_ent column sends, so following that link opens the
    // list in choose mode.
    if (GetCGILong("EDet:step") == 9)
        tasks.SetMode(modeChoose, true);
    tasks.OnHome();
    // Read after OnHome, which may have settled another mode from the request.
    const modeType mode = tasks.GetMode();
    const bool recordMode = IsRecordMode(mode);
    if (mode == modeAdd || mode == modeModify)
        tasks.SetRequired("act_descr", true);
    // Leaving a record screen (save, cancel, back, delete) shows the list, and the criteria with it.
    const bool leaving = tasks.ClickedSave() || tasks.ClickedCancel() || tasks.ClickedBack() || tasks.ClickedDel();
    if ((!recordMode || leaving) && !CAppStatus::IsPrinting()) {
        CEntTaskCriteria criteria(tasks);
        // Stores the submitted criteria before the form is drawn and before Home lists the tasks,
        // so one click on update is enough to change both.
        if (ButtonClicked("_aUpdate"))
            criteria.GetFormDataToProfile("2", UserProfile);
        cgiouts("<center>");
        criteria.DoForm();
        cgiouts("</center>\n");
    }
    tasks.ReducedMenu();
    cgiouts("<div id=\"act_list\">");
    tasks.Home();
    cgiouts("</div>\n");
    // The mode is asked again because Home may have ended a record screen. Only a screen still in
    // a record mode has drawn its own menu.
    if (IsRecordMode(tasks.GetMode()))
        m_bToolbarDrawn = true;
}
