#pragma once
// The consistency check page (session "sapp" = "check") over the template "kelm-integrity.html":
// the rebuild of the stock articles inside one long request, watched and stopped from others, and,
// for a period, the check of signed documents.
//
// Run control (request values `chkstock` 0 page, 1 start, 2 run; `chk_item_rfi` one article;
// `force` 1 all stock articles; `stopintcheck` 2 stop):
//   - the start request queues the articles (kit_s_ood '2': all stock articles with force, else
//     those out of date) and sends the browser on to the run request; a run request with nothing
//     queued (a reload after the run) only draws the page;
//   - one run at a time: the run holds the server lock "<database>.consistency_check" (GET_LOCK) for
//     its whole length; a second start while it runs only shows the progress;
//   - "integrityrunning" (sys_params) holds the start time while a run over all articles lasts, and
//     "STOP <login>" when another request asked it to stop (read from the table after each article);
//     the run ends after the current article, the articles still queued go back to '1';
//   - a page that finds "integrityrunning" set while nobody holds the lock treats the run as dead
//     (killed): it requeues its articles, logs "_sUser-break" and sets the parameter to 0;
//   - an article fetched a second time in one run (it could not be stored) ends the run as failed;
//   - a lost connection of the article query is retried up to six times in a row, 30 seconds apart,
//     on new connections (counted as "SQL downs" beside the stop link); any other failure of that
//     query, or a seventh loss, ends the run with "STOP MySQL";
//   - before the articles, a run over all of them replays the moves of services and other lines;
//   - the check of one article never touches "integrityrunning" and draws every row of its card.

#include "integritycheck.h"

#include "params.h"
#include "screens.h"

#include <set>
#include <string>

class CConsistencyCheck : public CRenderVar, public CStockCheck {
public:
    CConsistencyCheck();

    // "status", "ctls", "checkNew", "checkAll", "period", "docs", "orders", "doc_rec".
    bool RenderVar(const char* name, bool doubleDollar, bool query) override;

    CMyDB m_dbLock;                                   // holds the run's server lock
    CSysParams m_params;
    long m_nChkStock = 0;
    unsigned long m_nItem = 0;                        // chk_item_rfi; 0 for all articles
    std::string m_sRunning;                           // "integrityrunning" as this request found it
    std::string m_sItemText;                          // "integrity_item"
    bool m_bStopped = false;
    bool m_bRecoverMenu = false;                      // the page offers the period checks
    long m_nStart = 0;
    unsigned long m_nNeeded = 0;                      // articles queued at the start of the run
    unsigned long m_nTotal = 0, m_nRest = 0;          // CountCheckItems of the page
    std::set<unsigned long> m_checked;                // articles checked in this run
    int m_nRetryWaitSeconds = 30;                     // before each retry of a lost connection

private:
    // Handlers of the variables' table.
    bool DrawRunStatus(const char* name, bool doubleDollar, bool query);
    bool DrawInventoryStart(const char* name, bool doubleDollar, bool query);
    bool DrawCheckModified(const char* name, bool doubleDollar, bool query);
    bool DrawCheckAll(const char* name, bool doubleDollar, bool query);
    bool DrawPeriod(const char* name, bool doubleDollar, bool query);
    bool DrawDocumentsButton(const char* name, bool doubleDollar, bool query);
    bool DrawOrdersButtons(const char* name, bool doubleDollar, bool query);
    bool DrawPeriodCheck(const char* name, bool doubleDollar, bool query);
    bool Quiet() const;
};

void RunConsistencyCheckPage();
bool RunConsistencyCheck(CConsistencyCheck& check);
bool CheckAllItems(CConsistencyCheck& check);
// total: the stock articles; rest: those whose mark differs from '2' (flag set: the done ones) or
// from '1' (the ones not out of date).
void CountCheckItems(CMyDB& db, unsigned long& total, unsigned long& rest, bool flag);
// "UPDATE ... kit_s_ood='1' WHERE ... kit_s_ood='2'" and "integrityrunning" = "STOP <login>".
void StopConsistencyCheck(CConsistencyCheck& check);
