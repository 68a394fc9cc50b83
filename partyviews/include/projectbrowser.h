#pragma once
// The projects module (area "W", application 41, kind 'p'): its dispatcher, its home page and the
// project list. The project reports (projectreports.h) derive from the list.
//
//   CProjectBrowser   the project list and the module's dispatcher (Manager); exported for the
//                     main program, which creates one per request of the area
//   CProjectControl   the home page: search box, recently used projects, report block
//
// The list state "WBrw:stt" (a CState under "WBrw"):
//   0    the home page                    101  the recently used projects
//   102  the search result ("_lSearch_for" in id, title and comments)
//   120  a picker's list                  201  a new project (the record screen takes over)
//   502  a report (profile "_lReport", title in the session value "RepTitle")
// The record screen's state "WDet:stt" (projectdetails.h) owns the request while it is not 0.
// Profiles: Manager selects the section "p41" of the user and company profiles first.
//
// Report codes: 11 and 112 the list itself; 33 / 53 the sales / margin listings; 321 / 51 the
// monthly sales / margin series; 234 income against the budgets; 233 / 236 the pending orders /
// consignments of the projects' customer moves. A user whose "p_gscope" is 'N' runs none, and
// "_aNew" needs the module's add right. Typed texts reach SQL escaped, stored texts the page escaped.

#include "entities.h"
#include "listing.h"
#include "projects.h"

#include "forms.h"
#include "htmltable.h"

#include "datetime.h"
#include "mydb.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CProjectBrowser : public CKELMBrowser {
public:
    // The kind is accepted for the callers' sake; the module is always the projects'.
    explicit CProjectBrowser(int kind = 0);
    CProjectBrowser(const CProjectBrowser& other);
    CProjectBrowser& operator=(const CProjectBrowser& other);
    ~CProjectBrowser() override;

    // The module for one request; always true.
    bool Manager();

    bool CursorOpen() override;
    bool CursorFetch(bool skip) override;
    void CursorClose() override;
    void DrawCommands(modeType mode) override;
    unsigned ListRow(unsigned code) override;
    bool NoRecordsMessage() override;
    void PrepareReport() override;

    // One data cell holding the column's shown value, linked to the current row's record.
    void DrawDataCell(const char* column, bool right);

    // The report settings the dispatcher hands to a report before running it.
    void SetReportTitle(const std::string& title) { m_sTitle = title; }
    void SetPeriod(const CMyDateTime& from, const CMyDateTime& to);
    void SetThousands(bool on) { m_bThousands = on; }
    void SetCurrency(const std::string& code) { m_sCurrency = code; }

    CProjectFile& Projects() { return m_ProjectFile; }

    // The next project as CursorFetch reads it, the list read a block of projects ahead of the rows
    // handed out so that a report reads what it shows of them a block at a time: `block` gets the
    // record numbers of the block read at this call, in the list's order, and is left empty when the
    // row comes from a block read before. The row's columns the reports draw (rfi, prj_id, prj_title
    // and the budgets) are put back into Projects(). False after the last.
    bool FetchAhead(std::vector<long>& block);

protected:
    bool RecentList();
    // The running report's code from the user profile (11 when none is stored).
    static uint32_t StoredReport();

    CHtml m_ListTable;
    CMyDB m_db;                                       // the list's rows stream on a connection of their own
    CProjectFile m_ProjectFile;
    CEntityFile m_Customers;                          // names the partners of the reports' documents
    std::string m_sTitle;
    uint32_t m_nReport = 11;
    CMyDateTime m_dtFrom{0u};
    CMyDateTime m_dtTo{0u};
    bool m_bThousands = false;
    std::string m_sCurrency;
    std::string m_sRowLink;                           // the current row's record link

private:
    bool RunReport();
    void HomePage();
    unsigned m_nRow = 0;
    std::deque<std::vector<std::string>> m_Ahead;    // the projects read ahead: their drawn columns
};

// ---- The home page ------------------------------------------------------------------------------------------
class CProjectControl : public CQuorinForm {
public:
    CProjectControl() = default;

    void Run();
    // The search box; `allowNew` offers "New" (with the module's add right).
    void DoSearchForm(bool allowNew);
};
