#pragma once
// The leads of the customer relationship pages and their preferences.
//
// ent_leads     CEntityLead        one sales opportunity each: who asked (company, contact person),
//                                  how to reach them, what they asked for, where it came from and
//                                  how far it has come
// ent_leadscfg  CEntityLeadConfig  the lists the lead form offers (sources, geographic zones,
//                                  campaigns, keywords, one a line) and the task type of the tasks
//                                  made when a lead becomes or is handed to a customer
//
// Lead states (lea_s_stt, one character), with what moves a lead into each:
//   "0" _sPending      every new lead (OnRowAdd; the lead import too)
//   "2" _sIn_Progress  the user, on the lead form
//   "4" _sNew_Customer NewCustomerFromLead (leadmatching.h): lea_cust_new holds the customer
//   "6" _sForwarded    ForwardLeadToCustomer (leadmatching.h): lea_cust_to holds the customer
//   "9" _sArchive      the user, on the lead form
// A user moves a lead only among "0", "2" and "9"; "4" and "6" are for good. The drop-down of the
// state lists the choices of the state the row was loaded with, so a crafted post can never set
// "4" or "6" (nor leave them).
//
// Preferences rows: one per form number (37 for leads) and role. The role is the signed-in user's
// privilege profile (CQuorinUser::m_nUserPriv) when the system parameter "usr_leadpriv" is set,
// else 0 for everybody. The row of a role is made on first use and never deleted here; a freshly
// created table holds the row of role 0 with the sources "Email", "Website" and "Tel".
//
// User-profile value "lea_origin" (section chosen by the caller): the source of the user's last
// new lead, proposed on the next one. Session values "call_cfg" and "cfg_lea_rfi": the state of
// the preferences page (CRoleConfigTable::HandleControls).
//
// Failures travel as return values and entries of the error list; nothing throws.

#include "kelmform.h"
#include "roleconfig.h"
#include "mydb.h"
#include "options.h"

#include <memory>
#include <string>

class CKelmModule;

// The form number of the lead preferences.
constexpr unsigned kLeadFormNumber = 37;

// ---- ent_leadscfg ---------------------------------------------------------------------------------------
class CEntityLeadConfig : public CRoleConfigTable {
public:
    // Reads "usr_leadpriv" once. The page's state: "call_cfg" and the row shown, "cfg_lea_rfi".
    CEntityLeadConfig(unsigned formNumber, CKelmModule* module);

    const char* ID() override { return "cfg_lea"; }
    const char* TableName() override { return "ent_leadscfg"; }
    const char* Title() override { return "_sPreferences"; }

    // The base work, then the row of role 0 with the sources "Email", "Website" and "Tel".
    bool OnCreateTable() override;
    // Form number, user 0, the user's role (0 when not per role).
    bool OnRowAdd() override;
    // Refused ("CEntityLeadConfig::OnRowSave()", kind 2) without a form number or with a source
    // line longer than 40 characters (that line reported first).
    bool OnRowSave() override;
    // cfg_lea_priv: the privilege profiles; cfg_lea_acttype: the task types.
    bool OnAddOptions(const char* name, COptions& options) override;
    // One row per role only with "usr_leadpriv".
    bool PerRole() override;

private:
    bool m_bPerRole;
};

// ---- ent_leads -----------------------------------------------------------------------------------------
class CEntityLead : public CKelmForm {
public:
    // With a preferences object the lead uses it and does not own it; without one, GetConfig makes
    // one and owns it. User logging is on.
    explicit CEntityLead(CKelmModule* module = nullptr, CEntityLeadConfig* config = nullptr);
    // A copy owns a copy of an owned preferences object, over its own database object.
    CEntityLead(const CEntityLead& other);
    CEntityLead& operator=(const CEntityLead& other);
    ~CEntityLead() override;

    const char* ID() override { return "lea"; }
    const char* TableName() override { return "ent_leads"; }
    const char* Title() override { return "_sLeads"; }
    const char* TitleSingular() override { return "_sLead"; }
    const char* ClassName() override { return "CEntityLead"; }

    // The index ix_ent_leads_lea_dt_stt (date and state) beside those of the columns, and
    // ix_ent_leads_lea_similar (the two e-mails, the two phones and the company name) that the
    // similar-records check reads whole instead of the table.
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override;
    // State "0", today, the signed-in user, the user's last source, potential 1.
    bool OnRowAdd() override;
    // An empty date becomes today; the saving user becomes lea_user_fm; refused (kind 1) without a
    // phone or e-mail ("_sPlease_enter_phone_or_email") or without a name
    // ("_sPlease_enter_contact_person_or_company_name"); in the add mode (201) the source is
    // remembered as the user's "lea_origin". The state is never changed here.
    bool OnRowSave() override;
    // Remembers the state the row was loaded with (see the state list above).
    bool OnRowLoad() override;
    // lea_adr_4, lea_cust_*, lea_origin, lea_cnt_pos, lea_srep, lea_user*, lea_s_stt; false for others.
    bool OnAddOptions(const char* name, COptions& options) override;

    // The preferences of the user's role, loaded (mode 202) or, when no row could be had, a new
    // empty row (mode 201). Never null; lives as long as the lead (or its owner's object).
    CEntityLeadConfig* GetConfig();

private:
    CMyDB m_DB;                                       // the preferences' connection
    std::unique_ptr<CEntityLeadConfig> m_pOwnedConfig;   // made by GetConfig, gone before m_DB
    CEntityLeadConfig* m_pConfig;                     // the owned one or the caller's
    std::string m_sLoadedState;                       // lea_s_stt as stored, "0" for a new row
};
