#pragma once
// The customer follow-up module (customers to contact, module 38): whom a salesperson should call
// next, and the page of one call.
//
//   MenuCRMContactCustomers  the module's entry (nothing without the tasks module's view right)
//   MenuCRMCollectibles      asks for the tasks module's view right and writes nothing
//   CFollowUpBrowser         the list page (www/includes/crm_followup1.html) and the call page
//                            (crm_followup4.html, with the task forms crm_taskenter1.html and
//                            crm_taskenter3.html); the template variables are its RenderVar
//
// Display modes (session and profile value "selectmode"; anything else is '4'):
//   '0', '1' customers with open quotes by date   '2' by net amount, largest first
//   '3' quotes by date, then pending tasks        '4' pending tasks, earliest due first
//   '5' pending tasks, latest due first
// Open quotes: doc_c_dhd rows of the kinds Q, J and E of customers, status "0_____" or "2_____", not
// temporary. Pending tasks: ent_c_act rows of customers with act_s_done '0'.
//
// Session values: "call_step" (0 the list, 1 to 3 the call page), "call_cfg" (1 while the
// preferences page is open), "entrfi", "taskorg", "dhdrfi", "selectmode", "user_sel", "dt1", "dt2",
// "_lSearch_for". Profile section "CRMSF": "selectmode", "user_sel", "dt1", "dt2", "attrs_<rfi>".
//
// Scope: a representative restricted to his customers ("usr_s_cac") sees only customers whose
// ent_rep is his ("usr_srep"), in the list and on the call page. A user who is not an administrator
// always works on his own tasks: his user filter is himself whatever is posted, and he updates only
// his own tasks. The followed task ("taskorg") is updated only when it belongs to the current
// customer; otherwise "_sAccess_Denied" and nothing is written.

#include "entdocsreport.h"

#include "screenkit.h"

#include "screens.h"

#include "datetime.h"
#include "decimal.h"
#include "entactions.h"
#include "mydb.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAttrBoxes;
class CFollowUpConfig;

void MenuCRMContactCustomers();
void MenuCRMCollectibles();

class CFollowUpBrowser : public CEntDocsReport, public CRenderVar {
public:
    // One open quote of the current customer or search.
    struct Quote {
        uint32_t rfi = 0;
        std::string kind;
        std::string series;
        std::string number;
        std::string reference;
        std::string status;
        uint32_t customer = 0;
        CMyDateTime date{0u};
        CMyDateTime dueDate{0u};
        CDecimal total;
        CDecimal net;
        CDecimal shown;               // the amount listed: the net amount
    };

    explicit CFollowUpBrowser(unsigned moduleId);
    CFollowUpBrowser(const CFollowUpBrowser&) = delete;
    CFollowUpBrowser& operator=(const CFollowUpBrowser&) = delete;
    ~CFollowUpBrowser() override;

    // The page of the request: preferences, list or call page.
    void RunPage();
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    // With a search text the entity list's; otherwise the current candidate alone.
    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    bool NoRecordsMessage() override;

    // The preferences row of the module and the user's role (added and saved when missing): the
    // default task type and the days between calls. Null when the table cannot be read.
    CFollowUpConfig* LoadFollowUpConfig();
    bool IsQuoteDisplayMode() const { return m_cMode < '4'; }
    char DisplayMode() const { return m_cMode; }

private:
    // Handlers of the variables' table.
    bool CustomerShown() const;
    bool DrawTaskEdit(const char* name, bool doubleDollar, bool query);
    bool DrawNewTask(const char* name, bool doubleDollar, bool query);
    bool DrawSalesChart(const char* name, bool doubleDollar, bool query);
    bool DrawFormTitle(const char* name, bool doubleDollar, bool query);
    bool DrawCustomerNotes(const char* name, bool doubleDollar, bool query);
    bool DrawContracts(const char* name, bool doubleDollar, bool query);
    bool DrawAllTasks(const char* name, bool doubleDollar, bool query);
    bool DrawPendingTasks(const char* name, bool doubleDollar, bool query);
    bool DrawUserSelect(const char* name, bool doubleDollar, bool query);
    bool DrawDueInvoices(const char* name, bool doubleDollar, bool query);
    bool DrawTransactions(const char* name, bool doubleDollar, bool query);
    bool DrawQuotes(const char* name, bool doubleDollar, bool query);
    bool DrawGoToRecord(const char* name, bool doubleDollar, bool query);
    bool DrawCustomerInfo(const char* name, bool doubleDollar, bool query);
    bool DrawBack(const char* name, bool doubleDollar, bool query);
    bool DrawSelectMode(const char* name, bool doubleDollar, bool query);
    bool DrawCustomers(const char* name, bool doubleDollar, bool query);
    bool DrawDateField(const char* name, bool doubleDollar, bool query);
    bool DrawContacts(const char* name, bool doubleDollar, bool query);
    bool DrawAttributeBoxes(const char* name, bool doubleDollar, bool query);
    bool DrawSearchButton(const char* name, bool doubleDollar, bool query);
    bool DrawSearch(const char* name, bool doubleDollar, bool query);
    bool DrawSearchAny(const char* name, bool doubleDollar, bool query);
    bool DrawPrintButtons(const char* name, bool doubleDollar, bool query);

    void LoadSettings();
    void ReadFilters();
    bool UpdateFollowedTask();
    bool MayFollow(unsigned long customer);
    bool OwnCustomer();
    std::string ScopeCondition() const;
    std::string QuoteCondition() const;
    std::string PeriodCondition(const char* column) const;
    bool TakesCustomer(unsigned long customer);
    // Which of the candidates from `at` on (a group of them) are found with the search condition
    // and in the user's scope, asked once for the group: TakesCustomer then reads the answer here.
    void FindCustomers(const std::vector<unsigned long>& candidates, size_t at);
    void CustomersToContact();
    void Candidates(std::vector<unsigned long>& out);
    bool LastCompletedTask();
    void CollectQuotes(unsigned long customer, bool newestFirst);
    void PendingSummary();
    void ListHead();
    void ListRowHtml();
    void ContactsBlock();
    void ContractsBlock();
    void QuotesBlock();
    void AllTasksBlock();
    void DueInvoicesBlock();
    void UserSelect();
    void SelectModeControl(bool label);
    void DateField(const char* name, CMyDateTime& value);
    unsigned Columns() const;
    // The label of a task's type or user (`column`), looked up once per stored value in a request:
    // the list shows the same few types and users on every row.
    const std::string& TaskLabel(CEntityAction& task, const char* column);
    // The names, quotes, contact lines and tasks of the customers a list page shows, each read once
    // for all of them; the rows and CollectQuotes then take theirs from here.
    void ReadListRows(const std::vector<unsigned long>& customers);
    // The tasks of the customers of `list` (record numbers joined by commas) that the list's rows
    // show, for LastCompletedTask and PendingSummary.
    void ReadListTasks(const std::string& list);
    // The text of a customer's latest completed task, done `days` ago.
    std::string LastTaskText(CEntityAction& task, int days);
    // A pending task appended to the text of the pending column.
    void AddPendingTask(CEntityAction& task, std::string& text);

    unsigned m_nModuleId;
    CMyDB m_Db;
    CQuorinListing m_Listing;
    std::unique_ptr<CAttrBoxes> m_pAttrBoxes;      // the attribute choices of the list page
    std::unique_ptr<CFollowUpConfig> m_pConfig;
    std::string m_sDefaultTaskType;
    long m_nDaysBetween = 0;
    uint8_t m_bSalesSummary = 0;
    CActionItemForm m_TaskEdit;
    unsigned long m_nTaskOrg = 0;
    CActionItemForm m_NewTask;
    CEntityAction m_Tasks;
    std::vector<Quote> m_Quotes;
    std::string m_sPendingText;
    std::string m_sLastTask;
    unsigned long m_nFirstPending = 0;
    char m_cMode = '1';
    CMyDateTime m_dtStart{0u};
    CMyDateTime m_dtEnd{0u};
    bool m_bSearch = false;
    unsigned long m_nUserFilter = 0;
    bool m_bUserSelector = false;
    unsigned long m_nEntRFI = 0;
    unsigned long m_nDocRFI = 0;
    unsigned long m_nCandidate = 0;
    unsigned m_nCounter = 0;
    bool m_bLoaded = false;
    bool m_bCustomerLoaded = false;
    std::string m_sSearch;
    std::string m_sSearchOrder;
    bool m_bSearchJoin = false;
    std::map<unsigned long, bool> m_Found;                           // FindCustomers' answers
    std::map<std::string, std::string> m_TaskLabels;                 // column, '\n', value -> label
    bool m_bListRowsRead = false;                                    // the maps below are filled
    std::map<unsigned long, std::vector<Quote>> m_ListQuotes;        // customer -> its quotes, in order
    std::map<unsigned long, std::string> m_ListContacts;             // customer -> its contacts' HTML
    struct ListTasks {
        bool lastFound = false;                                      // a completed task
        int days = 0;                                                // since the completed task was due
        std::string last;                                            // its text (LastTaskText)
        unsigned long firstPending = 0;
        std::string pending;                                         // the pending column's text
    };
    std::map<unsigned long, ListTasks> m_ListTasks;                  // customer -> its tasks listed
    std::map<unsigned long, std::pair<std::string, std::string>> m_ListNames;   // customer -> ent_name, ent_name2
};
