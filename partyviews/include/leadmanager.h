#pragma once
// The lead manager: the CRM page of module 37 where users list, search, add, edit, delete, convert
// and forward leads, open the lead preferences and the lead statistics, and download the lead list;
// and the lead chart that the dashboard draws.
//
//   MenuCRMLeads        the page of one request ("app=/37"): one CLeadManagerRender drives one of
//                       four templates of www/includes: crm_leads1.html (criteria and list),
//                       crm_leads2.html (one lead), crm_leadscfg.html (preferences), crm_leads6.html
//                       (statistics); while the lead import's wizard runs (RunLeadImport,
//                       leadimport.h) it answers instead.
//   CLeadManagerRender  the page object: the templates' variable renderer and at once the lead table
//                       (CEntityLead, owning its preferences).
//   CLeadStatsGraph     the weekly lead chart: leads of each day split by how far they came.
//
// Session values (the page's state between requests):
//   "call_cfg"     0 the lead pages, 1 the preferences, 2 the statistics
//   "call_step"    0 the list, 1 the lead form
//   "leadorg"      the record number of the lead on the form, 0 for a new lead
// User-profile values of the section "CRMLM": "dt1", "dt2" (the period), "status_sel", "geo_sel",
// "origin_sel", "user_sel", "camp_sel" (kept, applied to nothing: leads carry no campaign),
// "_lSearch_for" (the search text) and "lea_origin" (the lead table's last source).
//
// Life of a lead on this page (states of lea_s_stt): a new lead is saved in "0"; the form moves it
// among "0", "2" and "9"; "_aNew_Customer" converts it ("4", lea_cust_new) and "_aAssign_Lead"
// forwards it ("6", lea_cust_to), both only while it is "0" or "2" (IsStandout). A converted or
// forwarded lead shows its state as text and a link to its customer, and never changes state again.
//
// One unit of work: a conversion or a forwarding writes the customer, its address, contact and task
// and the lead row on the process-wide database inside the one transaction MenuCRMLeads opens, so a
// failure leaves no customer and an unchanged lead. A posted form is processed only while its action
// number is pending, so a repeated post changes nothing.
//
// The period of the list and of the charts covers the whole of its last day, whatever the time of
// day stored in lea_dt.
//
// Leads come from public web forms and files: every lead value is written HTML-escaped, in the list,
// the form, the similar-records box, link titles and script arguments alike.

#include "entitylead.h"
#include "leadmatching.h"

#include "charts.h"

#include "entities.h"

#include "screens.h"

#include "htmltable.h"

#include "datetime.h"
#include "decimal.h"
#include "mydb.h"
#include "options.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Runs the lead manager for one request; standalone is true for the module page (the programs call
// it so). True when it answered the request.
bool MenuCRMLeads(bool standalone);

// ---- CLeadManagerRender -------------------------------------------------------------------------------
class CLeadManagerRender : public CRenderVar, public CEntityLead {
public:
    // The period from the profile values "dt1" and "dt2", else the current year. The lead row
    // writes through the process-wide database (see above); the temporary customer table, which
    // only shows and exports customers, reads over a connection of the page's own.
    explicit CLeadManagerRender(bool standalone);
    ~CLeadManagerRender() override;
    CLeadManagerRender(const CLeadManagerRender&) = delete;
    CLeadManagerRender& operator=(const CLeadManagerRender&) = delete;

    // The page's template variables (see leadmanager.cpp); false for a name that is not the page's,
    // which the template engine then draws as the lead's field.
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;
    // Before a template is shown: the similar-records check, unless one found some already.
    void OnDisplayForm() override;
    // The lead form's drop-downs: LoadFieldOptions without the lists of every customer of the
    // customer columns, which the form does not show (the forwarding list is drawn on its own).
    void LoadFormOptions();
    bool OnAddOptions(const char* name, COptions& options) override;

    void GetCriteriaFormData();                  // the period, filters and search of the list
    void BrowseLeads();                          // the list page, or the CSV download
    // One download value: from the temporary customer table for a column named "ent_...", else
    // from the lead; `last` ends the line.
    void ExportField(const char* name, bool last);
    bool ConfigPage();                           // the preferences page; true when it was shown
    bool IsForwarded();                          // a lead is loaded and its state is "6"
    bool IsStandout();                           // a lead is loaded and its state is "0" or "2"
    CEntityFile& TempEnt() { return m_TempEnt; }

    // The similar-records check, the conversion and the forwarding of CLeadMatching (leadmatching.h)
    // on this page's lead; the matches found stay listed for the rest of the request.
    bool CheckMatchingRecords() { return m_Matching.CheckMatchingRecords(); }
    bool NewCustomerFromLead() { return m_Matching.NewCustomerFromLead(); }
    bool ForwardLeadToCustomer(unsigned long customer) { return m_Matching.ForwardLeadToCustomer(customer); }
    // The customer a lead is assigned to: the posted record number "lea_cust_to", else the customer
    // whose code (or else tax number) is the text "lea_cust_code"; 0 when neither is posted. False,
    // with the error, when the text names no customer.
    [[nodiscard]] bool CustomerToForwardTo(unsigned long& customer);

    // The statistics page (crm_leads6.html); true when it was shown.
    bool Stats();
    // The charts of a period: the lead chart, and for a standalone page the quotations and sales of
    // the customers. A period across New Year starts on 1 January of its last year.
    void renderGraph(const CMyDateTime& from, const CMyDateTime& to);
    // A bar length: value / total × scale truncated toward zero, 1 when that is 0 for a positive
    // result; 0 for a total of 0.
    static int fx(long value, long total, int scale);

    bool Standalone() const { return m_bStandalone; }
    const CMyDateTime& From() const { return m_From; }
    const CMyDateTime& To() const { return m_To; }
    unsigned MatchCount() const { return m_Matching.MatchesCount(); }

private:
    // Handlers of the variables' table.
    bool DrawClosedState(const char* name, bool doubleDollar, bool query);
    bool DrawForwardedTo(const char* name, bool doubleDollar, bool query);
    bool DrawStageControlsVar(const char* name, bool doubleDollar, bool query);
    bool DrawSimilarRecords(const char* name, bool doubleDollar, bool query);
    bool DrawNewMark(const char* name, bool doubleDollar, bool query);
    bool DrawDelete(const char* name, bool doubleDollar, bool query);
    bool DrawCancel(const char* name, bool doubleDollar, bool query);
    bool DrawSave(const char* name, bool doubleDollar, bool query);
    bool DrawPeriodField(const char* name, bool doubleDollar, bool query);
    bool DrawOriginSelect(const char* name, bool doubleDollar, bool query);
    bool DrawZoneSelect(const char* name, bool doubleDollar, bool query);
    bool DrawStatusSelect(const char* name, bool doubleDollar, bool query);
    bool DrawUserSelect(const char* name, bool doubleDollar, bool query);
    bool DrawSearch(const char* name, bool doubleDollar, bool query);
    bool DrawSearchButton(const char* name, bool doubleDollar, bool query);
    bool DrawSearchAll(const char* name, bool doubleDollar, bool query);
    bool DrawNew(const char* name, bool doubleDollar, bool query);
    bool DrawLeads(const char* name, bool doubleDollar, bool query);
    bool DrawNothing(const char* name, bool doubleDollar, bool query);
    bool DrawLeadDate(const char* name, bool doubleDollar, bool query);
    bool DrawStatistics(const char* name, bool doubleDollar, bool query);

    std::string ListCondition();                 // the WHERE text of BrowseLeads
    void ListRow(CHtml& html);
    // The names of the customers the list's forwarded leads went to (the first `limit` leads of the
    // list, 0 for all) into m_ForwardedNames.
    void ReadForwardedCustomers(unsigned limit);
    void DrawCustomerLink(unsigned long customer);
    void DrawStageControls();
    void DrawForwardingList();                   // lea_cust_code: a customer's code or tax number; lea_cust_to "0"
    void DrawCriteriaDropList(const char* name, COptions& options);

    CMyDateTime m_From;
    CMyDateTime m_To;
    bool m_bSearching = false;
    bool m_bStandalone;
    bool m_bFormOptions = false;                 // LoadFormOptions is filling the form's lists
    CMyDB m_DB;                                  // the customers shown while a list streams its rows
    CEntityFile m_TempEnt;
    std::map<unsigned long, std::string> m_ForwardedNames;   // customer record number -> name
    CLeadMatching m_Matching;
};

// ---- CLeadStatsGraph ----------------------------------------------------------------------------------
// Per day: leads pending (in none of the states below), in progress ("2"), converted or forwarded
// ("4", "6") and archived ("9"), as stacked amounts; below them the count of all leads and, unless
// short, the counts of archived, in-progress and converted leads. Rows, those of PeriodQuery: a
// day, a state and the number of that day's leads in it; a day and a state may come in several rows.
class CLeadStatsGraph : public CDocsGraph {
public:
    explicit CLeadStatsGraph(bool shortChart) : m_bShort(shortChart) {}

    // The chart's statement over the leads from the start of `from` to the end of `to`, for this
    // chart's next doGraph, which counts them by day instead when the statement stops at its limit.
    std::string PeriodQuery(const CMyDateTime& from, const CMyDateTime& to);

    void onStart() override;                     // empties the days
    void onRow(CMyDB& row) override;
    void onFinish() override;                    // the sets in their colours, then addWeekly

protected:
    // One day's leads: all of them and those in progress, converted or forwarded, and archived.
    struct LeadDay {
        long all = 0;
        long inProgress = 0;
        long converted = 0;
        long archived = 0;
    };
    std::map<uint32_t, LeadDay> m_Days;
    bool m_bShort;

private:
    // The period statement's rows a day: a day's five states at a few times each.
    static constexpr unsigned long kGroupsADay = 20;
    unsigned long m_nGroupLimit = 0;                    // of the period's statement; 0 none
    unsigned long m_nGroups = 0;                        // rows read by onRow since onStart
    std::string m_sByDayQuery;                          // the period's leads counted by day
};
