#pragma once
// Promotion campaigns: named, dated commercial actions (a discount or an amount off, aimed at
// customers and articles) that the CRM keeps as a list, and the campaign names each role offers.
//
//   CPromotionCampaignConfig   camp_cfg: the campaign names offered, one row per role (form 101;
//                              CRoleConfigTable)
//   CPromotionCampaign         ent_campaigns; its Home is the campaign page
//   CCampaignManagerRender     the campaign page: criteria and list (www/includes/crm_camps1.html),
//                              one campaign (crm_camps2.html) and the preferences (crm_campscfg.html)
//
// Stored data and request names:
//   - A campaign runs from cmp_dt1 to cmp_dt2 (both required, the first not after the second);
//     cmp_s_stt "0" active, "1" done. cmp_ent_class (a customer class record number), cmp_ent_geo and
//     cmp_ent_kword (a customer zone and keyword) say which customers it aims at.
//   - Session: "call_cfg" (1 while the preferences page is open), "call_step" (0 list, 1 form),
//     "camporg" (the campaign on the form, 0 new), "cfg_cmp_rfi" (the preferences row shown).
//   - User profile (section "CAMP" when the page runs on its own): "dt1", "dt2", "status_sel" ("*"
//     all, "-" active, "x" done), "_lSearch_for", "any_camp", and the values a new campaign
//     proposes: "cmp_camp", "cmp_ent_kword", "cmp_ent_geo" (kept by the last new campaign) and
//     "cmp_ent_class", "cmp_ent_ids", "cmp_ent_names", "cmp_art_ids", "cmp_art_fams".
//   - The list lists a campaign that starts or ends in the period; "_aAny_Campaign" lists all.
//
// Failures travel as return values and entries of the error list (TrackError); nothing throws.

#include "roleconfig.h"

#include "kelmform.h"

#include "datetime.h"
#include "mydb.h"
#include "options.h"
#include "screens.h"

#include <memory>
#include <string>

class CKelmModule;

// ---- CPromotionCampaignConfig -----------------------------------------------------------------------------------
class CPromotionCampaignConfig : public CRoleConfigTable {
public:
    static constexpr unsigned kFormID = 101;

    explicit CPromotionCampaignConfig(unsigned formId = kFormID, CKelmModule* module = nullptr);

    const char* ID() override { return "cfg_cmp"; }
    const char* TableName() override { return "camp_cfg"; }
    const char* Title() override { return "_sCRM_Campaigns_Preferences"; }

    bool OnRowAdd() override;                         // the form number, user 0, the user's role
    // A row without form number is refused ("CPromotionCampaignConfig::OnRowSave()", kind 2).
    bool OnRowSave() override;
    // "cfg_cmp_priv" the roles, administrators' first; "cfg_cmp_user" the users.
    bool OnAddOptions(const char* name, COptions& options) override;
};

// ---- CPromotionCampaign -----------------------------------------------------------------------------------------
class CPromotionCampaign : public CKelmForm {
public:
    // Without preferences, GetConfig makes its own.
    explicit CPromotionCampaign(CKelmModule* module = nullptr, CPromotionCampaignConfig* config = nullptr);
    CPromotionCampaign(const CPromotionCampaign&) = delete;
    CPromotionCampaign& operator=(const CPromotionCampaign&) = delete;
    ~CPromotionCampaign() override;

    const char* ID() override { return "cmp"; }
    const char* TableName() override { return "ent_campaigns"; }
    const char* Title() override { return "_sCampaigns"; }
    const char* TitleSingular() override { return "_sCampaign"; }

    bool DoBeforeCheckSQLTable() override;            // the preferences table is checked first
    bool Home() override;                             // the campaign page
    // Active, today, the signed-in user, and the customer and article targets of the user profile.
    bool OnRowAdd() override;
    // Both dates set ("_sCheck_Dates", kind 2) and in order (kind 1); then an empty date becomes
    // today, the saving user cmp_user_fm, and a new campaign's name, keyword and zone are kept.
    bool OnRowSave() override;
    bool OnAddOptions(const char* name, COptions& options) override;

    // The preferences, with the row of the signed-in user's role (created when missing) loaded.
    CPromotionCampaignConfig* GetConfig();

private:
    CMyDB m_db;                                       // the company database, the campaigns' own
    CPromotionCampaignConfig* m_pConfig;              // not owned unless m_pOwnConfig holds it
    std::unique_ptr<CPromotionCampaignConfig> m_pOwnConfig;
};

// ---- CCampaignManagerRender ---------------------------------------------------------------------------------------
class CCampaignManagerRender : public CRenderVar {
public:
    // Standalone: the page is a program's own (profile section "CAMP"), not reached through a module.
    explicit CCampaignManagerRender(bool standalone);
    ~CCampaignManagerRender() override;

    // One request of the campaign page; false when it drew nothing (the caller goes on).
    bool Run();
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    CPromotionCampaign& Campaign() { return m_Campaign; }
    const CMyDateTime& From() const { return m_From; }
    const CMyDateTime& To() const { return m_To; }

private:
    bool ConfigPage();                                // true when it drew
    // Handlers of the variables' table.
    bool DrawNewMark(const char* name, bool doubleDollar, bool query);
    bool DrawDelete(const char* name, bool doubleDollar, bool query);
    bool DrawCancel(const char* name, bool doubleDollar, bool query);
    bool DrawSave(const char* name, bool doubleDollar, bool query);
    bool DrawBack(const char* name, bool doubleDollar, bool query);
    bool DrawTop(const char* name, bool doubleDollar, bool query);
    bool DrawDateField(const char* name, bool doubleDollar, bool query);
    bool DrawStatusSelect(const char* name, bool doubleDollar, bool query);
    bool DrawSearch(const char* name, bool doubleDollar, bool query);
    bool DrawSearchButton(const char* name, bool doubleDollar, bool query);
    bool DrawNew(const char* name, bool doubleDollar, bool query);
    bool DrawCampaigns(const char* name, bool doubleDollar, bool query);
    void GetCriteriaFormData();
    void BrowseCampaigns();
    bool HandleButtons(long& step, long campaign);
    void FormPage(long campaign);
    void ListPage();

    CPromotionCampaign m_Campaign;
    CMyDateTime m_From;
    CMyDateTime m_To;
    bool m_bSearching = false;
    bool m_bStandalone;
    bool m_bFormPosted = false;                       // the form step's post, to keep what was typed
};
