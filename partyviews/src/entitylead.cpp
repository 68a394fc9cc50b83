// ent_leads (the leads) and ent_leadscfg (their preferences), entitylead.h.
#include "entitylead.h"

#include "addresses.h"
#include "countries.h"
#include "doctypes.h"
#include "entactions.h"
#include "params.h"
#include "systables.h"
#include "textlines.h"

#include "company.h"

#include "cgi_input.h"
#include "errors.h"
#include "session.h"
#include "users.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A source is one line of the preferences and is stored in lea_origin, 40 characters wide.
constexpr unsigned kSourceWidth = 40;

// A null name matches no column, here and in StartsWith, so the option handlers below can pass on
// whatever name they are given.
bool Is(const char* name, const char* column) { return name && std::strcmp(name, column) == 0; }
bool StartsWith(const char* name, const char* prefix) { return name && std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

std::string Today() { return CMyDateTime().GetY4MD(); }

// True when Restore finds the parameter and its text is not exactly "0". A stored "1" gives true,
// a stored "0" or a parameter that is not found gives false, and a stored empty text also counts
// as set.
bool ParameterSet(const char* name)
{
    std::string value;
    return CParams::Restore(name, value) && value != "0";
}

}  // namespace

// ---- ent_leadscfg ---------------------------------------------------------------------------------------

CEntityLeadConfig::CEntityLeadConfig(unsigned formNumber, CKelmModule* module)
    : CRoleConfigTable(module, formNumber, "cfg_lea_fid", "cfg_lea_priv", "cfg_lea_rfi"),
      m_bPerRole(ParameterSet("usr_leadpriv"))
{
    // The last argument carries the index number. The record number has unique index 1 to itself,
    // while form, user and role below share unique index 2, so it is their combination that may
    // occur once, not each value.
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, 0, "cfg_lea_fid", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, dfSubmitOnChange | kDispFlagsDefault, "cfg_lea_user", ftDropDown, fdtLong, 0, "_sUser", nullptr,
           nullptr, nullptr, ixUnique | 2);
    // Only a per-role installation lets the page choose the role of the row shown.
    AddCol(0, m_bPerRole ? dfSubmitOnChange | kDispFlagsDefault : dfExplicit, "cfg_lea_priv",
           m_bPerRole ? ftDropDown : ftHidden, fdtLong, 0, "_sRole", nullptr, nullptr, nullptr, ixUnique | 2);
    // The text areas from here on hold one entry per line. OnRowSave measures the lines of this
    // one, and the lead's source drop-down is filled from them.
    AddCol(0, kDispFlagsDefault, "cfg_lea_origin", ftTextArea, fdtText, 4096, "_sLead_Sources");
    AddCol(0, dfExplicit, "cfg_lea_geo", ftTextArea, fdtText, 4096, "_sGeo_Zones");
    AddCol(0, dfExplicit, "cfg_lea_camp", ftTextArea, fdtText, 4096, "_sCampaigns");
    AddCol(0, dfExplicit, "cfg_lea_kword", ftTextArea, fdtText, 4096, "_sKeywords");
    AddCol(0, 0, "cfg_lea_acttype", ftDropDown, fdtChar, 8, "_sTask_Type");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    EnableAllFields();
    SetCheckWhere(true);
}

bool CEntityLeadConfig::PerRole() { return m_bPerRole; }

// Creates the table and at once stores a first row of preferences, so that the source drop-down of
// a new installation has something to offer. A failure at any of the steps is returned as false.
bool CEntityLeadConfig::OnCreateTable()
{
    if (!CKelmForm::OnCreateTable())
        return false;
    if (!RowAdd())
        return false;
    // Three sources, one per line and each ended by a line break, in the form CTextLines splits.
    // The longest has 7 characters, well within the 40 that OnRowSave allows.
    Set("cfg_lea_origin", "Email\nWebsite\nTel\n");
    return RowSave();
}

bool CEntityLeadConfig::OnRowAdd()
{
    StampNewRow("cfg_lea_user");
    return true;
}

// Both checks come before the base class's save, so a row without a form number or with an
// overlong source is refused as a whole.
bool CEntityLeadConfig::OnRowSave()
{
    CTextLines sources(GetStr("cfg_lea_origin"));
    if (!HasFormID("CEntityLeadConfig::OnRowSave()"))
        return false;
    // Each line may later be stored in a lead's lea_origin, which is kSourceWidth wide. A source
    // of 41 characters would not fit there, so it is stopped here, where the user can still
    // shorten it.
    if (!sources.CheckLineLength(kSourceWidth, true)) {
        TrackError(errProgram, "CEntityLeadConfig::OnRowSave()");
        return false;
    }
    return CRoleConfigTable::OnRowSave();
}

// True means that the column's options were filled here. False leaves the name to the caller, as
// happens for cfg_lea_user.
bool CEntityLeadConfig::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "cfg_lea_priv"))
        return AddRoleOptions(options);
    if (Is(name, "cfg_lea_acttype")) {
        // The helper object is not used after this line: its constructor is handed the options
        // together with the current type.
        CActionTypeHelper types(options, IsEditable(), GetStr("cfg_lea_acttype"), "aty_id");
        return true;
    }
    return false;
}

// ---- ent_leads -----------------------------------------------------------------------------------------

CEntityLead::CEntityLead(CKelmModule* module, CEntityLeadConfig* config)
    : CKelmForm(module), m_pConfig(config), m_sLoadedState("0")
{
    const unsigned list = kDispFlagsDefaultList;
    const unsigned view = kDispFlagsDefault;
    AddCol(0, list, "rfi", ftInteger, fdtRfi, 0, "_sLead", nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, 0, "lea_num", ftText, fdtChar, 40, "_sLead_Ref");
    AddCol(1, 0, "lea_prod", ftText, fdtChar, 255, "_sOpportunity");
    // Index 2 on the date alone. OnDeclareIndexes adds a second index that also starts with the
    // date but carries the state.
    AddCol(1, view, "lea_dt", ftDateTime, fdtDateTime, 0, "_sDate", nullptr, nullptr, nullptr, 2);
    // Uses the same constant as the line check in the preferences, so the two limits have to move
    // together.
    AddCol(1, 0, "lea_origin", ftDropDown, fdtChar, kSourceWidth, "_sSource");
    AddCol(0, view, "lea_user", ftDropDown, fdtLong, 0, "_sUser", nullptr, nullptr, nullptr, 3);
    AddCol(0, view, "lea_srep", ftDropDown, fdtLong, 0, "_sSales_Rep");
    AddCol(0, view, "lea_user_fm", ftDropDown, fdtLong, 0, "_sFrom_User");
    AddCol(0, list, "lea_temp", ftInteger, fdtLong, 0, "_sPotential");
    AddCol(0, list, "lea_obs", ftTextArea, fdtText, 8192, "_sDetails");
    AddCol(0, list, "lea_stt_dt", ftDate, fdtDate, 0, "_sStatus_Date");
    // One character: "0" pending, "2" in progress, "4" new customer, "6" forwarded, "9" archive.
    // OnAddOptions decides which of them a lead may be given.
    AddCol(1, list, "lea_s_stt", ftDropDown, fdtChar, 1, "_sState");
    AddCol(0, list, "lea_status", ftText, fdtChar, 80, "_sStatus");
    AddCol(0, view, "lea_cust_fm", ftDropDown, fdtLong, 0, "_sReceived_from_Customer");
    AddCol(0, view, "lea_cust_to", ftDropDown, fdtLong, 0, "_sSent_to_Customer");
    AddCol(0, view, "lea_cust_new", ftDropDown, fdtLong, 0, "_sNew_Customer");
    AddCol(0, list, "lea_notes", ftTextArea, fdtText, 32768, "_sNotes");
    AddCol(0, list, "lea_ent_name", ftText, fdtChar, 80, "_sCompany_Name");
    AddCol(0, 0, "lea_ent_phone", ftText, fdtChar, 20, "_sPhone");
    AddCol(0, list, "lea_ent_email", ftEmail, fdtChar, 255, "_sEmail");
    AddCol(0, 0, "lea_ent_taxid", ftText, fdtChar, 20, "_sTaxpayer_ID", nullptr, nullptr, nullptr, 4);
    AddCol(1, list, "lea_cnt_name", ftText, fdtChar, 40, "_sContact_Person");
    AddCol(0, list, "lea_cnt_pos", ftDropDown, fdtChar, 15, "_sPosition");
    AddCol(0, 0, "lea_cnt_phone", ftText, fdtChar, 20, "_sPhone");
    AddCol(0, list, "lea_cnt_email", ftEmail, fdtChar, 255, "_sEmail");
    AddCol(0, view, "lea_adr_1", ftText, fdtChar, 40, "_sAddress");
    AddCol(0, view, "lea_adr_2", ftText, fdtChar, 40, "_sCity");
    AddCol(0, list, "lea_adr_3", ftText, fdtChar, 40, "_sZip_Code");
    // Indexed: the list's country criterion offers the distinct countries, read off the index
    // rather than by a scan of every lead.
    AddCol(0, list, "lea_adr_4", ftDropDown, fdtChar, 40, "_sCountry", nullptr, nullptr, nullptr, 5);
    AddCol(0, list, "lea_s_cfm", ftText, fdtChar, 1, "_sConfirm");
    AddCol(0, dfExplicit | dfView, "dt_created", ftDate, fdtDateTime, 0);
    AddCol(0, dfExplicit | dfView, "dt_modified", ftDate, fdtDateTime, 0);
    SetReadonly("rfi", true);
    SetUserLog(true);
}

// A configuration handed in from outside is shared with the other lead and must outlive both. One
// that the other lead created itself is copied, because the pointer taken over in the initialiser
// list would dangle once that lead is destroyed.
CEntityLead::CEntityLead(const CEntityLead& other)
    : CKelmForm(other), m_DB(other.m_DB), m_pConfig(other.m_pConfig), m_sLoadedState(other.m_sLoadedState)
{
    if (other.m_pOwnedConfig) {
        m_pOwnedConfig = std::make_unique<CEntityLeadConfig>(*other.m_pOwnedConfig);
        // The copied preferences are set to this lead's m_DB, as GetConfig does for the ones it
        // creates.
        m_pOwnedConfig->SetDatabase(m_DB);
        m_pConfig = m_pOwnedConfig.get();
    }
}

// Follows the copy constructor's rule: shared preferences stay shared, owned ones are duplicated.
CEntityLead& CEntityLead::operator=(const CEntityLead& other)
{
    // Without this test a self-assignment would destroy the owned preferences at the reset below
    // and leave m_pConfig pointing at them.
    if (this == &other)
        return *this;
    CKelmForm::operator=(other);
    // From here until m_pConfig is assigned, that pointer may refer to a destroyed object, so
    // nothing in between may use it.
    m_pOwnedConfig.reset();
    m_DB = other.m_DB;
    m_pConfig = other.m_pConfig;
    m_sLoadedState = other.m_sLoadedState;
    if (other.m_pOwnedConfig) {
        m_pOwnedConfig = std::make_unique<CEntityLeadConfig>(*other.m_pOwnedConfig);
        m_pOwnedConfig->SetDatabase(m_DB);
        m_pConfig = m_pOwnedConfig.get();
    }
    return *this;
}

CEntityLead::~CEntityLead() = default;

// The lead chart counts a period's leads by state off the first index alone. The date's own index stays
// as it is: it gives the list its order (date, then record number) a page at a time.
void CEntityLead::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CKelmForm::OnDeclareIndexes(indexes);
    // The date comes first so that a period is one continuous range of the index, with the state
    // to be counted beside it in each entry.
    indexes.push_back(NamedIndex("lea_dt_stt", "lea_dt, lea_s_stt"));
    // The similar-records check looks for a lead's values anywhere inside these columns of every
    // other lead, which no index can narrow: this one holds all the check reads (with the record
    // number), so the pass reads its narrow entries instead of the wide rows.
    indexes.push_back(NamedIndex("lea_similar", "lea_ent_email, lea_cnt_email, lea_cnt_phone, lea_ent_phone, lea_ent_name"));
}

// Defaults of a new lead: pending, dated today, belonging to the current user, with the source of
// the last lead this user added and a potential of 1.
bool CEntityLead::OnRowAdd()
{
    // The same object may have loaded another lead before. A leftover "4" or "6" would make
    // OnAddOptions offer that single state for the new one.
    m_sLoadedState = "0";
    Set("lea_s_stt", "0");
    Set("lea_dt", Today().c_str());
    Set("lea_user", CQuorinUser::m_nUserRFI);
    Set("lea_origin", UserProfile.Get("lea_origin"));
    Set("lea_temp", 1);
    return true;
}

// Remembers the state as it comes from the table, before the base class goes on and before a
// posted form can change the column. OnAddOptions relies on this copy.
bool CEntityLead::OnRowLoad()
{
    m_sLoadedState = GetStr("lea_s_stt");
    return CKelmForm::OnRowLoad();
}

// A lead needs at least one of four phone and e-mail columns, and a company or contact name. Dates
// and users are filled in first, and the base class saves only after both checks pass.
bool CEntityLead::OnRowSave()
{
    // Only an empty date is replaced; one the user typed is kept.
    SetIfEmpty("lea_dt", Today().c_str());
    // Overwritten on every save, so it names the last user to save the lead, while lea_user is set
    // here only for a new row.
    Set("lea_user_fm", CQuorinUser::m_nUserRFI);
    bool reachable = false;
    // One filled column is enough: with only lea_cnt_email entered, the flag turns true at the
    // last column, and once true it stays so.
    for (const char* column : {"lea_ent_phone", "lea_cnt_phone", "lea_ent_email", "lea_cnt_email"})
        reachable = reachable || !GetCol(column)->Empty();
    if (!reachable) {
        TrackError(errInvalidInput, "_sPlease_enter_phone_or_email");
        return false;
    }
    if (GetCol("lea_ent_name")->Empty() && GetCol("lea_cnt_name")->Empty()) {
        TrackError(errInvalidInput, "_sPlease_enter_contact_person_or_company_name");
        return false;
    }
    // Becomes the default that OnRowAdd reads back. Editing an older lead leaves the user's
    // default source as it was.
    if (GetMode() == modeAdd)
        UserProfile.Set("lea_origin", GetStr("lea_origin"));
    return CKelmForm::OnRowSave();
}

bool CEntityLead::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "lea_adr_4")) {
        // Proposes the company's own country, but only on an editable form and only while the lead
        // has none. Building the options thus also changes the row in memory through Set. Without
        // a company record the field stays empty.
        if (IsEditable(name) && GetCol("lea_adr_4")->Empty()) {
            if (CSysCompany* company = GetCompany()) {
                const std::string country = company->GetStr("cmp_country");
                Set("lea_adr_4", country.c_str());
                options.m_sSelected = country;
            }
        }
        // A blank entry ahead of the countries lets the user leave the country out.
        options.Add("", "");
        CountryHelper(options);
        return true;
    }
    // One branch serves lea_cust_fm, lea_cust_to and lea_cust_new. A new column with this prefix
    // would get the customer list as well.
    if (StartsWith(name, "lea_cust")) {
        options.clear();
        HandleEntityOptions(options, etCustomer, "rfi", static_cast<unsigned long>(GetInt(name)), IsEditable(name),
                            false);
        return true;
    }
    if (Is(name, "lea_origin")) {
        // The current value first, so that a source taken out of the preferences still shows on old leads.
        const std::string current = GetStr("lea_origin");
        options.Add(current, current);
        options.Add("", "");
        // GetConfig positions the preferences on their row at each call, so the sources are those
        // of the row open now.
        CTextLines sources(GetConfig()->GetStr("cfg_lea_origin"));
        sources.ToOptions(options);
        return true;
    }
    if (Is(name, "lea_cnt_pos")) {
        CContactPositionHelper positions(options);
        return true;
    }
    if (Is(name, "lea_srep")) {
        // The column is a number, so "no representative" is stored as 0 and shown as an empty
        // text.
        options.Add("0", "");
        CSalesRepHelper reps(options);
        return true;
    }
    // The prefix takes in both lea_user and lea_user_fm.
    if (StartsWith(name, "lea_user")) {
        HandleUserOptions(options, static_cast<unsigned long>(GetInt(name)), IsEditable(name), false);
        return true;
    }
    // A new customer or a forwarded lead keeps its state, since that state is its only choice. A
    // lead stored as "2" may go to "0", "2" or "9", and posting "4" for it does not add "4" to the
    // list.
    if (Is(name, "lea_s_stt")) {
        // The choices of the state the row was stored with, whatever a post put in the column.
        if (m_sLoadedState == "4") {
            options.Add("4", "_sNew_Customer");
        } else if (m_sLoadedState == "6") {
            options.Add("6", "_sForwarded");
        } else {
            options.Add("0", "_sPending");
            options.Add("2", "_sIn_Progress");
            options.Add("9", "_sArchive");
        }
        return true;
    }
    return false;
}

// Returns the preferences handed to the constructor, or creates them on first use and keeps them
// in m_pOwnedConfig. The result is not null and is not the caller's to delete.
CEntityLeadConfig* CEntityLead::GetConfig()
{
    if (!m_pConfig) {
        m_pOwnedConfig = std::make_unique<CEntityLeadConfig>(kLeadFormNumber, nullptr);
        m_pOwnedConfig->SetDatabase(m_DB);
        m_pConfig = m_pOwnedConfig.get();
    }
    // Runs on every call, also for shared preferences, so a caller does not depend on the row
    // another user of the same object left open.
    m_pConfig->OpenOwnRow();
    return m_pConfig;
}
