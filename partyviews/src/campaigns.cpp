// ent_campaigns, camp_cfg and the campaign page.

#include "campaigns.h"

#include "templates.h"
#include "topmenu.h"

#include "doctypes.h"
#include "listing.h"
#include "systables.h"
#include "textlines.h"

#include "basicapp.h"
#include "controls.h"
#include "querylink.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "dbcolumns.h"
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

// The most campaigns read for the screen; a printed list has no limit. BrowseCampaigns also
// compares its row count with it when the listing is closed.
constexpr long kListLimit = 50;

std::string Today() { return CMyDateTime().GetY4MD(); }

// The values a new campaign proposes, kept in the user profile under the column's name.
const char* const kProposed[] = {"cmp_camp", "cmp_ent_class", "cmp_ent_geo", "cmp_ent_kword", "cmp_ent_ids",
                                 "cmp_ent_names", "cmp_art_ids",  "cmp_art_fams"};

}  // namespace

// ---- CPromotionCampaignConfig -----------------------------------------------------------------------------------

CPromotionCampaignConfig::CPromotionCampaignConfig(unsigned formId, CKelmModule* module)
    : CRoleConfigTable(module, formId, "cfg_cmp_fid", "cfg_cmp_priv", "cfg_cmp_rfi")
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0x1000, "cfg_cmp_fid", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x2031000, "cfg_cmp_user", ftDropDown, fdtLong, 0, "_sUser", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, 0x2031000, "cfg_cmp_priv", ftDropDown, fdtLong, 0, "_sRole", nullptr, nullptr, nullptr, ixUnique | 2);
    // The names a campaign may take: CPromotionCampaign::OnAddOptions turns the lines of this text
    // into the options of cmp_camp.
    AddCol(0, 0x31000, "cfg_cmp_camp", ftTextArea, fdtText, 4096, "_sCampaigns");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    EnableAllFields();
    SetCheckWhere(true);
}

bool CPromotionCampaignConfig::OnRowAdd()
{
    StampNewRow("cfg_cmp_user");
    return true;
}

bool CPromotionCampaignConfig::OnRowSave()
{
    return HasFormID("CPromotionCampaignConfig::OnRowSave()") && CRoleConfigTable::OnRowSave();
}

bool CPromotionCampaignConfig::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "cfg_cmp_priv") {
        AddRoleOptions(options);
        return true;
    }
    if (column == "cfg_cmp_user") {
        HandleUserOptions(options, static_cast<unsigned long>(GetInt(name)), IsEditable(name), false);
        return true;
    }
    return CRoleConfigTable::OnAddOptions(name, options);
}

// ---- CPromotionCampaign -----------------------------------------------------------------------------------------

CPromotionCampaign::CPromotionCampaign(CKelmModule* module, CPromotionCampaignConfig* config)
    : CKelmForm(module), m_pConfig(config)
{
    AddCol(0, 0x71000, "rfi", ftInteger, fdtRfi, 0, "_sNumber", nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0, "cmp_camp", ftText, fdtChar, 40, "_sCampaign", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, 0x11000, "cmp_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 3);
    AddCol(1, 0x71000, "cmp_dt1", ftDate, fdtDate, 0, "_sValid_from", nullptr, nullptr, nullptr, 3);
    AddCol(1, 0x71000, "cmp_dt2", ftDate, fdtDate, 0, "_sExpires_in", nullptr, nullptr, nullptr, 3);
    // Not marked required: the form's check counts the key "0" as nothing chosen, and "0" is the
    // active state. The list offers only "0" and "1", and a save takes no other key.
    AddCol(0, 0x71000, "cmp_s_stt", ftDropDown, fdtChar, 1, "_sStatus");
    AddCol(0, 0x71000, "cmp_s_add", ftCheckBox, fdtChar, 1, "_sValid_with_other_promotions");
    AddCol(0, 0x11000, "cmp_user", ftDropDown, fdtLong, 0, "_sUser", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x11000, "cmp_srep", ftDropDown, fdtLong, 0, "_sSales_Rep", nullptr, nullptr, nullptr, 3);
    AddCol(0, 0x11000, "cmp_user_fm", ftInteger, fdtLong, 0, "_sBy");
    AddCol(0, 0x71000, "cmp_dsc", ftPercent, fdtPercent, 0, "_sDiscount");
    AddCol(0, 0x71000, "cmp_dsc_amt", ftAmount, fdtMoney, 0, "_sAmount");
    AddCol(0, 0, "cmp_ent_ids", ftText, fdtChar, 20, "_sCustomer_Ids");
    AddCol(0, 0, "cmp_ent_names", ftText, fdtChar, 20, "_sCustomer_Names");
    AddCol(0, 0, "cmp_art_ids", ftText, fdtChar, 20, "_sArticle_Ids");
    AddCol(0, 0, "cmp_art_fams", ftText, fdtChar, 20, "_sFamily_Ids");
    // The customers aimed at: a class, a zone and a keyword, as wide as the customer's own columns.
    AddCol(0, 0, "cmp_ent_class", ftDropDown, fdtLong, 0, "_sClass");
    AddCol(0, 0, "cmp_ent_geo", ftDropDown, fdtChar, 20, "_sGeographic_Area");
    AddCol(0, 0, "cmp_ent_kword", ftDropDown, fdtChar, 20, "_sKeyword");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    SetReadonly("rfi", true);
    SetDatabase(m_db);
}

CPromotionCampaign::~CPromotionCampaign() = default;

// A campaign's list of names comes from the settings table, so that table is checked first, over
// the same database, and a failure there is passed on as this check's own.
bool CPromotionCampaign::DoBeforeCheckSQLTable()
{
    CPromotionCampaignConfig config(CPromotionCampaignConfig::kFormID);
    config.SetDatabase(m_db);
    return config.CheckSQLTable();
}

// False makes the page part of the customers' module: it keeps the profile section already set,
// offers the way back to the customers, and Run returns false when a button pressed on the list
// leaves the page.
bool CPromotionCampaign::Home()
{
    CCampaignManagerRender page(false);
    return page.Run();
}

// The name too: a new campaign proposes the last one's name, keyword and zone.
bool CPromotionCampaign::OnRowAdd()
{
    Set("cmp_s_stt", "0");
    Set("cmp_dt", Today().c_str());
    Set("cmp_user", CQuorinUser::m_nUserRFI);
    // The profile supplies all eight columns, but OnRowSave writes back only the name, the keyword
    // and the zone. HandleButtons adds the row before it reads the posted form, so these are
    // starting values that the user's entries replace.
    for (const char* column : kProposed)
        Set(column, UserProfile.Get(column));
    return true;
}

bool CPromotionCampaign::OnRowSave()
{
    // A row being deleted skips the checks, so a campaign with missing or reversed dates can still
    // be removed.
    if (!RowDeleting()) {
        const CMyDateTime first = GetDateTime("cmp_dt1");
        const CMyDateTime last = GetDateTime("cmp_dt2");
        if (first.IsEmpty() || last.IsEmpty()) {
            TrackError(errProgram, "%s", Text("_sCheck_Dates"));
            return false;
        }
        if (first > last) {
            TrackError(errInvalidInput, "%s", Text("_sCheck_Dates"));
            return false;
        }
        SetIfEmpty("cmp_dt", Today().c_str());
        // Set anew at each add or change to the user who is saving, whereas cmp_user gets its
        // proposal just once, in OnRowAdd.
        Set("cmp_user_fm", CQuorinUser::m_nUserRFI);
        // Only a new campaign updates the proposals; changing an old one leaves them alone. They
        // are stored before the base save, so they stay even if that save then fails.
        if (RowAdding())
            for (const char* column : {"cmp_camp", "cmp_ent_kword", "cmp_ent_geo"})
                UserProfile.Set(column, TrimLeft(GetStr(column)));
    }
    return CKelmForm::OnRowSave();
}

bool CPromotionCampaign::OnAddOptions(const char* name, COptions& options)
{
    const std::string column = name ? name : "";
    if (column == "cmp_camp") {
        options.Add("", "");
        CTextLines names(GetConfig()->GetStr("cfg_cmp_camp"));
        names.ToOptions(options);
        return true;
    }
    if (column == "cmp_user") {
        HandleUserOptions(options, static_cast<unsigned long>(GetInt(name)), IsEditable(name), false);
        return true;
    }
    if (column == "cmp_s_stt") {
        options.Add("0", "_sActive");
        options.Add("1", "_sDone");
        return true;
    }
    if (column == "cmp_srep") {
        options.Add(0L, "");
        CSalesRepHelper reps(options);
        return true;
    }
    if (column == "cmp_ent_class") {
        options.Add(0L, "");
        FillOptions2(&m_db, options, "SELECT rfi, cls_id FROM ent_c_cls ORDER BY cls_id");
        return true;
    }
    if (column == "cmp_ent_geo" || column == "cmp_ent_kword") {
        // An empty entry first: a campaign need not aim at one zone or keyword.
        options.Add("", "");
        // The query's column is one of two fixed names and serves as both key and text. DISTINCT
        // turns a value that many customers share into one entry.
        const std::string source = column == "cmp_ent_geo" ? "ent_geo" : "ent_kword";
        FillOptions2(&m_db, options,
                     ("SELECT DISTINCT " + source + ", " + source + " FROM ent_c_ent ORDER BY " + source).c_str());
        return true;
    }
    return CKelmForm::OnAddOptions(name, options);
}

// Settings handed to the constructor are used as they are and not owned. With none, one object is
// made on first need and owned by m_pOwnConfig, while m_pConfig merely points to it. The result
// must not be deleted by whoever asks for it.
CPromotionCampaignConfig* CPromotionCampaign::GetConfig()
{
    if (!m_pConfig) {
        m_pOwnConfig = std::make_unique<CPromotionCampaignConfig>(CPromotionCampaignConfig::kFormID);
        m_pOwnConfig->SetDatabase(m_db);
        m_pConfig = m_pOwnConfig.get();
    }
    m_pConfig->OpenOwnRow();
    return m_pConfig;
}

// ---- CCampaignManagerRender -------------------------------------------------------------------------------------

CCampaignManagerRender::CCampaignManagerRender(bool standalone) : m_bStandalone(standalone)
{
    // m_From starts as the current day, so the period begins as the whole current year, 1 January
    // to 31 December.
    const int year = m_From.GetYear();
    m_From.SetDate(year, 1, 1);
    m_To.SetDate(year, 12, 31);
}

CCampaignManagerRender::~CCampaignManagerRender() = default;

// Takes one request through fixed stages: the preferences first, then the session's campaign and
// step brought up to date, then the buttons, which may change the step, and last the form for step
// 1 or the list for step 0. False means that no page was drawn.
bool CCampaignManagerRender::Run()
{
    // This comes before anything here reads the profile, because the criteria and the proposed
    // values are kept in the section chosen now.
    if (m_bStandalone)
        UserProfile.SetSection("CAMP");
    m_Campaign.SetCheckWhere(true);
    if (GetCGILong("home") != 0 && !PresentInCGI("call_cfg"))
        Session.SetN("call_cfg", 0);
    else if (PresentInCGI("call_cfg"))
        Session.SetN("call_cfg", GetCGILong("call_cfg"));
    if (Session.GetN("call_cfg") == 1 && ConfigPage())
        return true;

    if (PresentInCGI("camporg"))
        Session.SetN("camporg", GetCGILong("camporg"));
    // Any value but 1 becomes 0, so the step is just form or list.
    if (PresentInCGI("call_step"))
        Session.SetN("call_step", GetCGILong("call_step") == 1 ? 1 : 0);
    long step = static_cast<long>(Session.GetN("call_step"));
    const long campaign = static_cast<long>(Session.GetN("camporg"));
    if (!HandleButtons(step, campaign))
        return false;
    Session.SetN("call_step", step);
    if (step == 1)
        FormPage(static_cast<long>(Session.GetN("camporg")));
    else
        ListPage();
    return true;
}

bool CCampaignManagerRender::ConfigPage()
{
    CPromotionCampaignConfig config(CPromotionCampaignConfig::kFormID);
    if (!m_Campaign.CheckSQLTable() || !config.CheckSQLTable())
        return false;
    CGenericForm form(this, &config, "crm_campscfg.html", false);
    config.HandleControls();
    // HandleControls may have closed the preferences, so the session is asked again; false lets
    // Run go on to the campaigns in this same request.
    if (Session.GetN("call_cfg") != 1)
        return false;
    config.LoadShownConfig();
    form.DoForm();
    TopMenu.AddMenuItem("_sBack", BuildQueryLine("call_cfg=%d", 0));
    return true;
}

bool CCampaignManagerRender::HandleButtons(long& step, long campaign)
{
    // Cancel wins if both arrive, so a cancelled form never deletes.
    const bool cancel = ButtonClicked("_aCancel");
    const bool remove = ButtonClicked("_aDelete") && !cancel;
    const bool pressed = cancel || remove || ButtonClicked("_aBack") || ButtonClicked("_aSave");
    // The pending mark keeps one press from being carried out twice: a finished action ends with
    // SetActionDone, and a press that finds nothing pending is passed over.
    if (!pressed || !Session.IsActionPending())
        return true;
    // On the list these buttons mean leaving. Inside the customers' module the preferences are
    // closed, the criteria are kept and false is returned, with the action left pending;
    // standalone there is nowhere to go and the press is just marked done.
    if (step != 1) {
        if (!m_bStandalone) {
            Session.SetN("call_cfg", 0);
            GetCriteriaFormData();
            return false;
        }
        Session.SetActionDone();
        return true;
    }
    // From here on the posted fields count: if the save is refused, FormPage lays them over the
    // row again, so that the entries are not lost.
    m_bFormPosted = true;
    if (cancel) {
        Session.SetActionDone();
        step = 0;
        return true;
    }
    bool saved = false;
    if (campaign == 0 && remove) {
        TrackError(errProgram, "_sNo_Campaign");
        return true;
    }
    if (campaign == 0) {
        // RowAdd fills in the defaults and must come before GetFormData, which puts the user's
        // entries over them; the other way round the defaults would win. The form is read even
        // when the add was refused, but then RowSave is not reached.
        saved = m_Campaign.UserCanAdd() && m_Campaign.RowAdd();
        m_Campaign.GetFormData();
        saved = saved && m_Campaign.RowSave();
    } else if (remove) {
        saved = m_Campaign.UserCanDelete() && m_Campaign.RowDelete(static_cast<unsigned long>(campaign)) &&
                m_Campaign.RowSave();
    } else {
        // The stored row is loaded before the form is read, so that the entries land on top of it
        // instead of being overwritten by it.
        saved = m_Campaign.UserCanModify() && m_Campaign.RowLoad(static_cast<unsigned long>(campaign)) &&
                m_Campaign.RowModifyLoaded();
        m_Campaign.GetFormData();
        saved = saved && m_Campaign.RowSave();
    }
    // The step stays 1 and the action stays pending, so the form comes back with the entries and
    // can be sent again.
    if (!saved) {
        TrackError(errInvalidInput, "_eCould_not_save_your_data");
        return true;
    }
    Session.SetActionDone();
    Session.SetN("camporg", 0);
    m_bFormPosted = false;
    step = 0;
    return true;
}

void CCampaignManagerRender::FormPage(long campaign)
{
    if (campaign != 0 && m_Campaign.RowLoad(static_cast<unsigned long>(campaign)) && m_Campaign.RowModifyLoaded()) {
        m_Campaign.SetMode(modeModify);
    } else {
        if (campaign != 0)
            TrackError(errInvalidInput, "_sNo_Campaign");
        // The session must forget a number that could not be opened, or the next save would try to
        // modify that campaign instead of adding one.
        Session.SetN("camporg", 0);
        // Void: a refused add leaves nothing pending, so a save of this row is refused with its error.
        (void)m_Campaign.RowAdd();
        // The mode also steers the template variables: DrawNewMark shows its mark only in modeAdd,
        // DrawDelete its button only in modeModify.
        m_Campaign.SetMode(modeAdd);
    }
    if (m_bFormPosted)
        m_Campaign.GetFormData();
    if (CBasicApp* app = GetApp())
        app->SetSideMenu(nullptr);
    CGenericForm form(this, &m_Campaign, "crm_camps2.html", false);
    form.EnableFormFields();
    form.DoForm();
}

void CCampaignManagerRender::ListPage()
{
    // Set before the criteria are read, because GetCriteriaFormData switches to modeSearch when
    // there is a search text.
    m_Campaign.SetMode(modeChoose);
    GetCriteriaFormData();
    CGenericForm form(this, &m_Campaign, "crm_camps1.html", false);
    form.SetEditable(false);
    form.DoForm();
    if (!CAppStatus::IsPrinting())
        TopMenu.AddMenuItem("_sPreferences", BuildQueryLine("call_cfg=%d", 1), Session.GetN("call_cfg") == 1);
}

// Moves the filter from the request into the profile and then works from the profile, so it lasts
// through requests that send none. A posted form replaces all of it; a link changes just the dates
// it names.
void CCampaignManagerRender::GetCriteriaFormData()
{
    const bool posted = PresentInCGI("crm_camp_crit");
    if (posted) {
        Export(UserProfile, "dt1");
        Export(UserProfile, "dt2");
    } else {
        ExportIfSet(UserProfile, "dt1");
        ExportIfSet(UserProfile, "dt2");
    }
    // A date that cannot be read counts as not given.
    m_From.SetFormated(UserProfile.Get("dt1"));
    m_To.SetFormated(UserProfile.Get("dt2"));
    checkDatePeriodInput(m_From, m_To);
    if (posted) {
        const std::string status = GetCGIValue("status_sel");
        // Only the two known codes are stored as they come; anything else, an absent field
        // included, becomes * for all.
        UserProfile.Set("status_sel", status == "-" || status == "x" ? status.c_str() : "*");
        // Each posted form sets this again, so lifting the filter lasts until the form is next
        // sent with another button.
        UserProfile.SetN("any_camp", ButtonClicked("_aAny_Campaign") ? 1 : 0);
        std::string text;
        GetCGIString("search", text);
        text = TrimLeft(text.c_str());
        // A text of blanks alone ends up empty, and that switches the search off.
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        UserProfile.Set("_lSearch_for", text.c_str());
    }
    // Taken from the profile and not from the request, so the search also holds for requests
    // without the form.
    m_bSearching = *UserProfile.Get("_lSearch_for") != '\0';
    if (m_bSearching)
        m_Campaign.SetMode(modeSearch);
}

void CCampaignManagerRender::BrowseCampaigns()
{
    std::string where;
    // Joins the conditions with AND and drops empty ones; if none remain, the where clause is
    // empty and all campaigns qualify.
    auto add = [&where](const std::string& part) {
        if (!part.empty())
            where += (where.empty() ? "" : " AND ") + part;
    };
    // The any_camp switch lifts the period and the status, but a search text still narrows the
    // list.
    if (UserProfile.GetN("any_camp") == 0) {
        std::string starts;
        std::string ends;
        // A campaign is listed when its first or its last day falls in the period. For the year
        // 2024, one running from 1 November 2023 to 31 January 2024 is found by its last day.
        SQLFilterDates(starts, "cmp_dt1", m_From, m_To, false);
        SQLFilterDates(ends, "cmp_dt2", m_From, m_To, false);
        if (!starts.empty() && !ends.empty())
            add(" ( " + starts + " OR " + ends + " ) ");
        const std::string status = UserProfile.Get("status_sel");
        // Active is exactly "0" and done is every other value, which agrees with how the status
        // cell is written below.
        if (status == "-")
            add("cmp_s_stt='0'");
        else if (status == "x")
            add("cmp_s_stt<>'0'");
    }
    if (m_bSearching) {
        const std::string text = UserProfile.Get("_lSearch_for");
        std::string pattern = text;
        SearchToWildChars(pattern);
        std::string any = "(";
        for (const char* column : {"cmp_camp", "cmp_ent_kword", "cmp_ent_geo", "cmp_ent_ids", "cmp_ent_names",
                                   "cmp_art_ids", "cmp_art_fams"})
            any += std::string(column) + " LIKE '%" + pattern + "%' OR ";
        // Each LIKE ends in OR, so this last term is needed to complete the condition. A search
        // for 12 also finds campaign number 12; a text that does not start with a number gives 0.
        any += "rfi=" + std::to_string(std::strtol(text.c_str(), nullptr, 10)) + ")";
        add(any);
    }
    const bool limited = !CAppStatus::IsPrinting();
    bool opened = false;
    for (int attempt = 0; attempt < 2 && !opened; ++attempt) {
        // The table is checked only after a failed attempt: normally the first pass opens the list
        // and the extra work is spared.
        if (attempt == 1)
            m_Campaign.CheckSQLTable();
        if (!m_Campaign.RSDeclare(__FILE__, __LINE__))
            continue;
        m_Campaign.SetWhereClause(where.c_str());
        m_Campaign.SetOrderBy("cmp_dt DESC, rfi");
        m_Campaign.SetSearchLimit(limited ? kListLimit : 0);
        opened = m_Campaign.RSOpen();
    }
    if (!opened)
        return;

    CQuorinListing listing("_sCampaigns");
    listing.ListingBegin();
    listing.TableBegin("gen-table", 100);
    listing.RowBegin("class=\"ttl1\"");
    const char* const columns[] = {"rfi", "cmp_camp", "cmp_dt1", "cmp_dt2", "cmp_s_stt"};
    for (const char* column : columns) {
        listing.CellBegin();
        CCol* col = m_Campaign.GetCol(column);
        EscapeHTML(Text(col ? col->GetTitle() : ""));
        listing.CellEnd();
    }
    listing.RowEnd();
    listing.SetAlternatingRowColor(1);
    long count = 0;
    while (m_Campaign.RSFetch()) {
        ++count;
        const long number = m_Campaign.GetInt("rfi");
        // The plain address, escaped for a script inside an attribute.
        std::string link = BuildQueryLine("call_step=%d&entrfi=%ld&camporg=%ld", 1, 0L, number);
        RemoveHTMLEntities(link);
        // The whole row is clickable. The link's values make Run open this campaign's form: step
        // 1, and its number in camporg.
        const std::string open = "onclick=\"window.location.href='" + ScriptStringInAttribute(link.c_str()) + "'\"";
        listing.RowBegin(open.c_str());
        listing.CellBeginR();
        cgiout("%ld", number);
        listing.CellEnd();
        listing.CellBegin();
        EscapeHTML(TrimLeft(m_Campaign.GetStr("cmp_camp")));
        listing.CellEnd();
        for (const char* column : {"cmp_dt1", "cmp_dt2"}) {
            listing.CellBegin();
            cgiouts(m_Campaign.GetDateTime(column).FormatDate());
            listing.CellEnd();
        }
        listing.CellBegin();
        EscapeHTML(Text(*m_Campaign.GetStr("cmp_s_stt") == '0' ? "_sActive" : "_sDone"));
        listing.CellEnd();
        listing.RowEnd();
    }
    m_Campaign.RSClose();
    listing.TableEnd();
    // The flag is set once 50 rows were read, thus also when exactly 50 campaigns match; a printed
    // list never sets it.
    listing.ListingEnd(static_cast<unsigned>(count), limited && count >= kListLimit);
}

bool CCampaignManagerRender::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CCampaignManagerRender;
    static const CVarHandlers<Self> kVariables = {
        {"rfi", &Self::DrawNewMark},
        {"delete", &Self::DrawDelete},
        {"cancel", &Self::DrawCancel},
        {"save", &Self::DrawSave},
        {"back", &Self::DrawBack},
        {"top", &Self::DrawTop},
        {"dt1", &Self::DrawDateField},
        {"dt2", &Self::DrawDateField},
        {"status_sel", &Self::DrawStatusSelect},
        {"search", &Self::DrawSearch},
        {"searchbtn", &Self::DrawSearchButton},
        {"searchany", &Self::DrawSearchButton},
        {"new", &Self::DrawNew},
        {"camps", &Self::DrawCampaigns},
    };
    // On the scanning pass (query) a handler draws nothing but still claims its name.
    bool drawn = false;
    return kVariables.Render(*this, name, doubleDollar, query, drawn) && drawn;
}

// A new campaign has no number yet; a stored one's is its field's.
bool CCampaignManagerRender::DrawNewMark(const char*, bool doubleDollar, bool query)
{
    if (doubleDollar || m_Campaign.GetMode() != modeAdd)
        return false;
    if (!query)
        cgiout("(%s)", Text("_sNew"));
    return true;
}

bool CCampaignManagerRender::DrawDelete(const char*, bool, bool query)
{
    // True is returned even when no button is drawn: the name is claimed, and a new campaign or a
    // user without the right to delete sees nothing.
    if (!query && m_Campaign.GetMode() == modeModify && m_Campaign.UserCanDelete()) {
        const std::string question = std::string(Text("_sDelete")) + " " + Text("_sCampaign") + "?";
        const std::string confirm = "return confirm('" + ScriptStringInAttribute(question.c_str()) + "');";
        DrawControlHandled("_aDelete", "delete.png", "onclick", nullptr, nullptr, confirm.c_str());
    }
    return true;
}

bool CCampaignManagerRender::DrawCancel(const char*, bool, bool query)
{
    if (!query)
        DrawControlHandled("_aCancel", "cancel.png", "onclick", "OnCancel", "");
    return true;
}

bool CCampaignManagerRender::DrawSave(const char*, bool, bool query)
{
    if (!query)
        DrawControl("_aSave", "save.png");
    return true;
}

bool CCampaignManagerRender::DrawBack(const char*, bool, bool query)
{
    if (!query)
        DrawControl("_aBack");
    return true;
}

// Reached through the customers' module, the page leads back to it.
bool CCampaignManagerRender::DrawTop(const char*, bool, bool query)
{
    if (!query && !m_bStandalone)
        cgiout("<input class=\"back\" type=\"submit\" id=\"aBack\" name=\"aBack\" value=\"%s\" />",
               HtmlEscaped(Text("_sCustomers")).c_str());
    return true;
}

// dt1 is the period's first day, dt2 its last.
bool CCampaignManagerRender::DrawDateField(const char* name, bool, bool query)
{
    if (!query) {
        // The third character tells the two apart, as the table sends only dt1 and dt2 here. The
        // input keeps the same name, which is also the one that GetCriteriaFormData reads.
        const CMyDateTime& date = name[2] == '1' ? m_From : m_To;
        cgiInput(ftDate, "InpEd", name, name, true, 0, 10, 10, date.FormatDate(), nullptr, nullptr);
    }
    return true;
}

bool CCampaignManagerRender::DrawStatusSelect(const char*, bool, bool query)
{
    if (!query) {
        COptions options;
        // These keys must match those that GetCriteriaFormData accepts and BrowseCampaigns tests.
        options.Add("*", "_sAll");
        options.Add("-", "_sActive");
        options.Add("x", "_sDone");
        const std::string selected = UserProfile.Get("status_sel");
        options.m_sSelected = selected.empty() ? "*" : selected;
        DropList("status_sel", "status_sel", &options, 10, 0x21000);
    }
    return true;
}

bool CCampaignManagerRender::DrawSearch(const char*, bool, bool query)
{
    if (!query)
        cgiInput(ftText, "InpEd", "search", "search", true, 0, 40, 40, UserProfile.Get("_lSearch_for"),
                 "onkeypress=\"return okp(this,event)\"", nullptr);
    return true;
}

// searchbtn applies the filter, searchany lists every campaign.
bool CCampaignManagerRender::DrawSearchButton(const char* name, bool, bool query)
{
    // Applying the filter needs no test of its own: a posted form without _aAny_Campaign pressed
    // sets any_camp back to 0.
    if (!query)
        DrawControl(std::strcmp(name, "searchbtn") == 0 ? "_aApply_Filter" : "_aAny_Campaign");
    return true;
}

bool CCampaignManagerRender::DrawNew(const char*, bool, bool query)
{
    // The camporg=0 is needed: the session may still hold the number of a campaign opened before,
    // and the form would show that one.
    if (!query)
        CHtml::MenuItem("sLnk tb-ctrl", "_aNew_Campaign", BuildQueryLine("call_step=%d&camporg=0&new=1", 1),
                        "new.png", true);
    return true;
}

bool CCampaignManagerRender::DrawCampaigns(const char*, bool, bool query)
{
    if (!query) {
        cgiouts("<div class=\"outbound\">");
        BrowseCampaigns();
        cgiouts("</div>");
    }
    return true;
}
