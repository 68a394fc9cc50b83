#include "consistencypage.h"

#include "dbwork.h"
#include "signaturecheck.h"

#include "basicapp.h"
#include "controls.h"
#include "querylink.h"
#include "templates.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "privileges.h"
#include "resources.h"
#include "session.h"
#include "users.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

const char* const kRunning = "integrityrunning";
const char* const kItem = "integrity_item";
// The lock is named after the database on the server's side, so no name travels in the statement.
const char* const kLockName = "CONCAT(DATABASE(), '.consistency_check')";

// For the life of the process: lost connections of the article query in a row, and all of them.
int g_nRetries = 0;
int g_nSqlDowns = 0;
const int kMaxRetries = 6;

std::string Escaped(const char* text) { return HtmlEscaped(text ? text : ""); }
std::string Tr(const char* key) { return Escaped(qvStringToClearText(key)); }

bool Stopping(const std::string& running) { return running.compare(0, 4, "STOP") == 0; }
bool Running(const std::string& running) { return !running.empty() && running != "0"; }

bool RunLockFree(CMyDB& db)
{
    std::string free;
    return FirstValue(db, std::string("SELECT IS_FREE_LOCK(") + kLockName + ")", free) && free == "1";
}

bool TakeRunLock(CMyDB& db)
{
    std::string taken;
    return FirstValue(db, std::string("SELECT GET_LOCK(") + kLockName + ", 0)", taken) && taken == "1";
}

void ReleaseRunLock(CMyDB& db)
{
    std::string released;
    FirstValue(db, std::string("SELECT RELEASE_LOCK(") + kLockName + ")", released);
}

std::string ItemText(const kit_stru& article)
{
    return std::string(article.kit_id) + " - " + article.kit_descr + " " + article.kit_descr2;
}

// The articles still queued go back to '1', the user-break is logged, "integrityrunning" becomes 0.
void EndStoppedRun(CConsistencyCheck& check)
{
    // Void: a failure is in the error list; articles left at '2' stay queued for the next run.
    (void)check.m_dbItems.Execute("UPDATE stk_item SET kit_s_ood='1' WHERE kit_type='R' AND kit_s_ood='2'");
    check.m_bStopped = true;
    const std::string who = Stopping(check.m_sRunning) && check.m_sRunning.size() > 5 ? check.m_sRunning.substr(5)
                                                                                       : std::string("STOP");
    LogAction(0, "_sUser-break", who.c_str(), check.m_nStart, "", check.m_sItemText.c_str());
    check.m_params.SaveParam(kRunning, 0);
}

std::string PageLink(const char* query, const std::string& text)
{
    return std::string("<a class=\"fbutton\" href=\"") + Escaped(BuildQueryLine("%s", query)) + "\">" + text + "</a>";
}

void DrawStatus(CConsistencyCheck& check)
{
    if (check.m_nItem)
        return;
    if (Stopping(check.m_sRunning) && !check.m_bStopped) {
        cgiouts(Tr("_sStopped").c_str());
        return;
    }
    if (Running(check.m_sRunning) && !check.m_bStopped) {
        unsigned long total = 0, done = 0;
        CountCheckItems(check.m_dbItems, total, done, true);
        const std::string item = Escaped(check.m_sItemText.c_str());
        std::string text = done ? Tr("_sChecking") : std::string();
        text += strfmt(" %s (%lu/%lu)", item.c_str(), done ? done : 1, total);
        cgiouts(text.c_str());
        cgiouts(PageLink("sapp=check", Tr("_sCheck_progress")).c_str());
        cgiouts("<br />");
        if (GetCGILong("stopintcheck") == 2) {
            StopConsistencyCheck(check);
            cgiouts(Tr("_sStopping").c_str());
        } else {
            cgiouts(PageLink("sapp=check&stopintcheck=2", Tr("_sStop")).c_str());
            if (g_nSqlDowns)
                cgiouts(strfmt(" (%d SQL downs)", g_nSqlDowns));
        }
        return;
    }
    if (check.m_nChkStock == 1) {
        cgiouts(PageLink("sapp=check", Tr("_sCheck_progress")).c_str());
        return;
    }
    const std::string item = Escaped(check.m_sItemText.c_str());
    if (check.m_bStopped)
        cgiouts(strfmt("%s (%s)", item.c_str(), Tr("_sUser-break").c_str()));
    else
        cgiouts((Tr("_sLast_check") + ": " + item).c_str());
}

bool Period(CMyDateTime& from, CMyDateTime& to);

void DrawSignedDocuments()
{
    CMyDateTime from, to;
    if (!Period(from, to))
        return;
    std::string page;
    for (const char letter : {'c', 's', 'a'})
        CheckSignedDocuments(to, letter, from, page);
    cgiouts(page.c_str());
}

// The period of the form; false (with the reason) when it is not a period.
bool Period(CMyDateTime& from, CMyDateTime& to)
{
    CTimeFrameForm form("dt1", from, "dt2", to);
    form.GetValues();
    if (from.IsEmpty() || to < from) {
        TrackError(errInvalidInput, "%s", qvStringToClearText("_eInvalid_date"));
        return false;
    }
    return true;
}

void DrawOrdersCheck(CConsistencyCheck& check)
{
    CMyDateTime from, to;
    if (!Period(from, to))
        return;
    // The check stores the pending quantities of the articles that have orders only: without the reset the
    // others would keep their old figures under a page that says they were checked.
    if (*GetCGIValue("_aCheck_All_Orders") &&
        !check.m_dbItems.Execute("UPDATE stk_item SET kit_pnd_so=0, kit_pnd_po=0, kit_pnd_cc=0, kit_pnd_sc=0 "
                                 "WHERE kit_type='R'"))
        return;
    cgiouts(("<h1>" + Tr("_sChecking_Orders_and_Consignements") + "</h1>").c_str());
    for (const char letter : {'c', 's'})
        CheckOrdersAndConsignments(from, to, check, letter, 0);
    cgiouts(check.m_report.m_sHtml.c_str());
    check.m_report.m_sHtml.clear();
    cgiouts(("<h2>" + Tr("_sConsignments_and_Orders_checked") + "</h2>").c_str());
}

}  // namespace

// The run's lock and tables keep connections of their own: the lock is held for the whole run, and the
// article query's retry after a lost connection (see CheckAllItems) reconnects the tables alone,
// leaving the request's connection and its log rows to what they were doing.
CConsistencyCheck::CConsistencyCheck()
{
    for (CMyDB* db : {&m_dbLock, &m_dbMoves, &m_dbHeads, &m_dbLines, &m_dbItems, &m_dbWarehouses, &m_dbWhStock})
        db->UseOwnConnection();
    m_params.SetDatabase(m_dbItems);
}

bool CConsistencyCheck::RenderVar(const char* name, bool doubleDollar, bool query)
{
    using Self = CConsistencyCheck;
    static const CVarHandlers<Self> kVariables = {
        {"status", &Self::DrawRunStatus},
        {"ctls", &Self::DrawInventoryStart},
        {"checkNew", &Self::DrawCheckModified},
        {"checkAll", &Self::DrawCheckAll},
        {"period", &Self::DrawPeriod},
        {"docs", &Self::DrawDocumentsButton},
        {"orders", &Self::DrawOrdersButtons},
        {"doc_rec", &Self::DrawPeriodCheck},
    };
    bool drawn = false;
    if (kVariables.Render(*this, name, doubleDollar, query, drawn))
        return drawn;
    return CRenderVar::RenderVar(name, doubleDollar, query);
}

// While a run goes on (and was not stopped) the page offers no new one.
bool CConsistencyCheck::Quiet() const { return Running(m_sRunning) && !m_bStopped; }

bool CConsistencyCheck::DrawRunStatus(const char*, bool, bool)
{
    DrawStatus(*this);
    return true;
}

bool CConsistencyCheck::DrawInventoryStart(const char*, bool, bool)
{
    if (!m_dtStockStart.IsEmpty())
        cgiouts(("<p>" + Tr("_sInventory starts on") + ": " + m_dtStockStart.GetY4MD() + "</p>").c_str());
    return true;
}

bool CConsistencyCheck::DrawCheckModified(const char*, bool, bool)
{
    if (!Quiet() && m_nChkStock == 0 && m_nTotal > m_nRest)
        cgiouts(PageLink("sapp=check&chkstock=1",
                         Tr("_sCheck_items_modified_since_last_verification") + strfmt(" (%lu)", m_nTotal - m_nRest))
                    .c_str());
    return true;
}

bool CConsistencyCheck::DrawCheckAll(const char*, bool, bool)
{
    if (!Quiet() && m_nChkStock == 0 && m_nTotal)
        cgiouts(PageLink("sapp=check&chkstock=1&force=1", Tr("_sCheck_all_items") + strfmt(" (%lu)", m_nTotal)).c_str());
    return true;
}

bool CConsistencyCheck::DrawPeriod(const char*, bool, bool)
{
    if (m_bRecoverMenu) {
        CMyDateTime from, to;
        CTimeFrameForm form("dt1", from, "dt2", to);
        form.GetValues();
        form.RenderForm();
    }
    return true;
}

bool CConsistencyCheck::DrawDocumentsButton(const char*, bool, bool)
{
    if (m_bRecoverMenu)
        DrawControl("_aCheck_signed_Documents");
    return true;
}

bool CConsistencyCheck::DrawOrdersButtons(const char*, bool, bool)
{
    if (m_bRecoverMenu) {
        DrawControl("_aCheck_Orders");
        cgiouts(" ");
        DrawControl("_aCheck_All_Orders");
    }
    return true;
}

// The result of the period check the user clicked.
bool CConsistencyCheck::DrawPeriodCheck(const char*, bool, bool)
{
    if (m_bRecoverMenu && *GetCGIValue("_aCheck_signed_Documents"))
        DrawSignedDocuments();
    else if (m_bRecoverMenu && (*GetCGIValue("_aCheck_Orders") || *GetCGIValue("_aCheck_All_Orders")))
        DrawOrdersCheck(*this);
    return true;
}

void CountCheckItems(CMyDB& db, unsigned long& total, unsigned long& rest, bool flag)
{
    std::string value;
    FirstValue(db, "SELECT COUNT(*) FROM stk_item WHERE kit_type='R'", value);
    total = std::strtoul(value.c_str(), nullptr, 10);
    FirstValue(db, flag ? "SELECT COUNT(*) FROM stk_item WHERE kit_type='R' AND COALESCE(kit_s_ood, '')<>'2'"
                      : "SELECT COUNT(*) FROM stk_item WHERE kit_type='R' AND COALESCE(kit_s_ood, '') NOT IN ('1', '')",
             value);
    rest = std::strtoul(value.c_str(), nullptr, 10);
}

void StopConsistencyCheck(CConsistencyCheck& check)
{
    // Void: a failure is in the error list; articles left at '2' stay queued for the next run.
    (void)check.m_dbItems.Execute("UPDATE stk_item SET kit_s_ood='1' WHERE kit_type='R' AND kit_s_ood='2'");
    check.m_params.SaveParam(kRunning, (std::string("STOP ") + CQuorinUser::GetUserLogin()).c_str());
}

namespace {

// A stop request seen: the queue goes back, the break is logged, the run ends.
bool StopRequested(CConsistencyCheck& check)
{
    check.m_params.RestoreParam(kRunning, check.m_sRunning);
    if (!Stopping(check.m_sRunning))
        return false;
    EndStoppedRun(check);
    return true;
}

// The moves of services and other lines, then the services walked through with a stop test at each.
// False when the rebuild failed; a stop sets the stopped flag.
bool CheckServices(CConsistencyCheck& check)
{
    check.m_report.BeginSection(qvStringToClearText("_sServices_and_Others"), "_sOther_Items");
    auto none = std::make_unique<kit_stru>();
    bool changed = false;
    if (!ReplayTransactions(*none, check, changed))
        return false;
    check.m_report.EndTable();
    std::vector<std::string> services;
    // A company whose services were never opened has no services table yet.
    if (check.m_dbWarehouses.TableExists("srv_item") &&
        check.m_dbWarehouses.Open("SELECT srv_id, srv_descr FROM srv_item ORDER BY rfi")) {
        while (check.m_dbWarehouses.Fetch())
            services.push_back(std::string(check.m_dbWarehouses.GetColValue(1)) + " - " +
                               check.m_dbWarehouses.GetColValue(2));
        check.m_dbWarehouses.Close();
    }
    for (const std::string& service : services)
        if (StopRequested(check)) {
            LogError("IntegrityCheck", static_cast<int>(check.m_nStart), service.c_str());
            return true;
        }
    return true;
}

// After a lost connection every table connection of the check is opened again on its next use.
void Reconnect(CConsistencyCheck& check)
{
    for (CMyDB* db : {&check.m_dbMoves, &check.m_dbHeads, &check.m_dbLines, &check.m_dbItems, &check.m_dbWarehouses,
                      &check.m_dbWhStock})
        db->CloseDatabase();
}

}  // namespace

bool CheckAllItems(CConsistencyCheck& check)
{
    const bool one = check.m_nItem != 0;
    check.m_report.m_bEveryRow = one;
    check.m_report.m_bWrite = one || DiagnosticsMode() != 0;
    if (!one) {
        if (!check.m_nStart)
            check.m_nStart = static_cast<long>(std::time(nullptr));
        if (GetCGILong("force") == 1)
            LogAction(0, "_sIntegrity_Check_started", CQuorinUser::GetUserLogin(), check.m_nStart, "", "");
        if (!CheckServices(check))
            return false;
        if (check.m_bStopped)
            return true;
    }
    while (g_nRetries < kMaxRetries) {
        CStockItem& items = check.m_items;
        items.RowClear();
        unsigned long id = check.m_nItem;
        if (!one) {
            // One article per query, so that the queue may change while the run goes on.
            CMyDB& db = check.m_dbItems;
            if (!db.Open("SELECT rfi FROM stk_item WHERE kit_type='R' AND kit_s_ood='2' ORDER BY rfi LIMIT 1")) {
                const int number = db.GetSQLErrorCode();
                const std::string text = db.ErrorMessage();
                const std::string item = qvStringToClearText("_sError") + std::string(": ") + check.m_sItemText;
                check.m_params.SaveParam(kItem, item.c_str());
                LogAction(0, "_sIntegrity_check_process_stalled", db.GetDBMSName(), number, item.substr(0, 40).c_str(),
                          text.c_str());
                LogError("IntegrityCheck", number, text.c_str());
                if (number != 2006 && number != 2013) {
                    check.m_params.SaveParam(kRunning, "STOP MySQL");
                    check.m_bStopped = true;
                    return false;
                }
                // The server may come back: wait, then try again on new connections.
                ++g_nRetries;
                ++g_nSqlDowns;
                Reconnect(check);
                std::this_thread::sleep_for(std::chrono::seconds(check.m_nRetryWaitSeconds));
                continue;
            }
            id = db.Fetch() ? std::strtoul(db.GetColValue(1), nullptr, 10) : 0;
            db.Close();
        }
        g_nRetries = 0;
        if (!id)
            return true;
        // An article that comes back could not be stored: the run would never end.
        if (!one && !check.m_checked.insert(id).second)
            return false;
        if (!items.RowLoad(id)) {
            if (one)
                return true;
            continue;   // deleted since the query: the next one
        }
        kit_stru article{};
        items.GetData(article);
        if (std::strcmp(article.kit_type, "R") != 0) {
            TrackError(errInvalidInput, "%s", qvStringToClearText("_sThe_operation_was_not_successful"));
            return false;
        }
        if (!one) {
            check.m_sItemText = ItemText(article);
            check.m_params.SaveParam(kItem, check.m_sItemText.c_str());
        }
        if (!CheckItem(check, article))
            return false;
        if (one) {
            check.m_report.Heading("h1", "_sChecking_Orders_and_Consignements");
            // As for all articles: an article without orders keeps its figures unless they are reset here.
            if (!check.m_dbItems.Execute("UPDATE stk_item SET kit_pnd_so=0, kit_pnd_po=0, kit_pnd_cc=0, "
                                         "kit_pnd_sc=0 WHERE rfi=%lu",
                                         article.rfi))
                return false;
            const CMyDateTime none;
            for (const char letter : {'c', 's'})
                if (!CheckOrdersAndConsignments(check.m_dtStockStart, none, check, letter, article.rfi))
                    return false;
            check.m_report.Heading("h2", "_sConsignments_and_Orders_checked");
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        if (StopRequested(check))
            return true;
    }
    // The server stayed away.
    check.m_params.SaveParam(kRunning, "STOP MySQL");
    check.m_bStopped = true;
    return false;
}

bool RunConsistencyCheck(CConsistencyCheck& check)
{
    LogError("integritycheck", 0, "Consistency Checking Started");
    SetIntegrityChecking();
    check.m_nChkStock = GetCGILong("chkstock");
    if (check.m_nChkStock < 0 || check.m_nChkStock > 2)
        check.m_nChkStock = 0;
    const long item = GetCGILong("chk_item_rfi");
    check.m_nItem = item > 0 ? static_cast<unsigned long>(item) : 0;
    if (check.m_nItem && check.m_nChkStock == 0)
        check.m_nChkStock = 1;
    const bool force = GetCGILong("force") == 1;
    CGenericForm page("kelm-integrity.html", false, &check);
    CountCheckItems(check.m_dbItems, check.m_nTotal, check.m_nRest, false);
    check.m_params.RestoreParam(kItem, check.m_sItemText);

    if (check.m_nItem) {
        if (CBasicApp* app = GetApp())
            app->SetSideMenu(nullptr);
    } else {
        check.m_params.RestoreParam(kRunning, check.m_sRunning);
        check.m_nStart = std::atol(check.m_sRunning.c_str());
        // A stop request, or a run whose request died (nobody holds its lock): end it here.
        if (Stopping(check.m_sRunning) || (Running(check.m_sRunning) && RunLockFree(check.m_dbLock))) {
            EndStoppedRun(check);
            check.m_nChkStock = 0;
            CountCheckItems(check.m_dbItems, check.m_nTotal, check.m_nRest, false);
        }
        if (Running(check.m_sRunning) && !check.m_bStopped) {
            page.DoForm();
            return true;
        }
    }
    switch (check.m_nChkStock) {
    case 1:
        // Queued nothing: the run request would find no article and end as if all were checked, so the page
        // stays with the error instead of going on to it.
        if (!check.m_nItem &&
            !check.m_dbItems.Execute(force ? "UPDATE stk_item SET kit_s_ood='2' WHERE kit_type='R'"
                                           : "UPDATE stk_item SET kit_s_ood='2' WHERE kit_type='R' AND "
                                             "COALESCE(kit_s_ood, '') IN ('1', '')")) {
            check.m_nChkStock = 0;
            check.m_bRecoverMenu = true;
            page.DoForm();
            return false;
        }
        page.DoForm();
        if (CBasicApp* app = GetApp())
            app->Redirect(BuildQueryLine("sapp=check&chkstock=2&chk_item_rfi=%lu&force=%d%s", check.m_nItem,
                                         force ? 1 : 0, check.m_nItem ? "&wEnt=1" : ""));
        return true;
    case 2:
        break;
    default:
        check.m_bRecoverMenu = true;
        page.DoForm();
        return true;
    }

    // The run request.
    if (!check.m_nItem) {
        std::string queued;
        FirstValue(check.m_dbItems, "SELECT COUNT(*) FROM stk_item WHERE kit_type='R' AND kit_s_ood='2'", queued);
        check.m_nNeeded = std::strtoul(queued.c_str(), nullptr, 10);
        // Nothing queued (a reload after the run), or another run holds the lock: only the page.
        if (check.m_nNeeded == 0 || !TakeRunLock(check.m_dbLock)) {
            check.m_nChkStock = 0;
            page.DoForm();
            return true;
        }
        check.m_nStart = static_cast<long>(std::time(nullptr));
        check.m_sRunning = std::to_string(check.m_nStart);
        check.m_params.SaveParam(kRunning, check.m_sRunning.c_str());
        check.m_params.SaveParam(kItem, "");
        check.m_sItemText.clear();
    }
    page.DoForm();
    const bool ok = CheckAllItems(check);
    check.m_report.EndTable();
    cgiouts(check.m_report.m_sHtml.c_str());
    LogError("integritycheck", 0, ok ? "Consistency Check Succeeded" : "Consistency Check Failed");
    if (!ok) {
        // Each translation is copied: the translator answers in one buffer.
        const std::string failed = qvStringToClearText("_sThe_operation_was_not_successful");
        const std::string items = qvStringToClearText("_sItems_needed_checking");
        const std::string passes = qvStringToClearText("_sPasses");
        TrackError(errProgram, "%s: %lu %s, %d %s", failed.c_str(), check.m_nNeeded, items.c_str(), check.m_nMaxPass,
                   passes.c_str());
    }
    if (!check.m_nItem) {
        // What a failed run left queued waits for the next start.
        if (!ok)
            // Void: the run has already failed and says so; articles left at '2' stay queued all the same.
            (void)check.m_dbItems.Execute("UPDATE stk_item SET kit_s_ood='1' WHERE kit_type='R' AND kit_s_ood='2'");
        if (!check.m_bStopped) {
            const CMyDateTime now = dtToday();
            check.m_params.SaveParam(kItem, (std::string(now.GetY4MD()) + " " +
                                             qvStringToClearText("_sVerification_completed_successfully")).c_str());
            check.m_params.SaveParam(kRunning, 0);
        }
        ReleaseRunLock(check.m_dbLock);
    }
    return ok;
}

void RunConsistencyCheckPage()
{
    CConsistencyCheck check;
    RunConsistencyCheck(check);
}
