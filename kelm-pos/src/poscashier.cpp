// The cashier journal report (poscashier.h).
#include "poscashier.h"

#include "posapp.h"

#include "cashjournal.h"

#include "numfmt.h"
#include "controls.h"

#include "cgi_output.h"
#include "datetime.h"
#include "decimal.h"
#include "resources.h"

#include <memory>
#include <string>

namespace {

// The journal the report lists and the workstation of its last title block: the application's,
// or the report's own without a point-of-sale application.
struct ReportState {
    // Both pointers are borrowed. DrawCashierReport sets them on entry and clears them before it
    // returns, so the title function may be called only in between.
    CPOSJournal* journal = nullptr;
    std::string* workstation = nullptr;
    unsigned columns = 7;
};

// One state is shared by all callers, so only one report can be drawn at a time.
ReportState& State()
{
    static ReportState state;
    return state;
}

// The cash-out column is no column of the journal but the sum of four: credits 10, deposits 200,
// expenses 15 and returns 5 show as 230.
CDecimal CashOut(CPOSJournal& journal)
{
    return journal.GetMoney("pj_credits") + journal.GetMoney("pj_deposits") + journal.GetMoney("pj_expenses") +
           journal.GetMoney("pj_returns");
}

void MoneyCell(CHtml& table, const CDecimal& amount)
{
    table.CellBeginR();
    cgiouts(fmtnum(amount, 0, 0, fmtMoney | fmtThousands));
    table.CellEnd();
}

}  // namespace

// Called before each row, but draws only when the workstation differs from that of the last block.
// This relies on the rows arriving sorted by pj_pws; otherwise a workstation would get several
// blocks.
void DrawCashierReportTitle(CHtml& table)
{
    ReportState& state = State();
    CPOSJournal& journal = *state.journal;
    const std::string workstation = journal.GetStr("pj_pws");
    if (workstation == *state.workstation)
        return;
    // Row colouring is off for the two title rows and starts again below them.
    table.SetAlternatingRowColor(acPlainRows);
    table.RowBegin("class=\"ttl1\"");
    table.CellBeginC(static_cast<int>(state.columns), "title");
    cgiout("%s - ", Text("_sPOS_Listing"));
    cgiData(journal.GetText("pj_pws"));
    table.CellEnd();
    table.RowEnd();
    table.RowBegin("class=\"ttl1\"");
    // "cashin" and "cashout" are no columns but markers for translated titles. The order must
    // match the cells DrawCashierReport draws, where these two are pj_sales and CashOut.
    for (const char* column : {"pj_dt", "pj_time", "pj_begin", "cashin", "cashout", "pj_cashcount", "pj_closed"}) {
        table.CellBeginC();
        if (std::string(column) == "cashin")
            cgiouts(Text("_sCash_In"));
        else if (std::string(column) == "cashout")
            cgiouts(Text("_sCash_Out"));
        else
            journal.DrawFieldLabel(column);
        table.CellEnd();
    }
    *state.workstation = workstation;
    table.RowEnd();
    table.SetAlternatingRowColor(acAlternate);
}

void DrawCashierReport()
{
    CPOSApp* app = GetPOSApp();
    // These two locals serve as journal and workstation text when there is no application. They
    // are declared at function level because the shared state points at them until the end.
    std::unique_ptr<CPOSJournal> own;
    std::string ownWorkstation;
    ReportState& state = State();
    if (app) {
        state.journal = &app->CashierJournal().Journal();
        state.workstation = &app->CashierReportText();
        state.columns = app->CashierReportColumns();
    } else {
        own = std::make_unique<CPOSJournal>();
        state.journal = own.get();
        state.workstation = &ownWorkstation;
        state.columns = 7;
    }
    CPOSJournal& journal = *state.journal;
    cgiouts("<center>");
    DivBegin("poslst");
    // A workstation's row id is never empty: the first row always starts a block.
    *state.workstation = "-";
    CHtml table;
    bool opened = false;
    if (journal.RSDeclare(__FILE__, __LINE__)) {
        // The workstation comes first in the order so that its rows stay together; within it they
        // run by date and time.
        journal.SetOrderBy("pj_pws, pj_dt, pj_time");
        if (journal.RSOpen()) {
            while (journal.RSFetch()) {
                // The table starts with the first row fetched, so an empty journal leaves no table
                // at all. opened remembers whether there is one to close.
                if (!table.TableBegan()) {
                    table.TableBegin("cashierrep");
                    opened = true;
                }
                DrawCashierReportTitle(table);
                table.RowBegin();
                table.CellBeginR();
                cgiData(journal.GetDateTime("pj_dt").Format(2));
                table.CellEnd();
                table.CellBeginR();
                cgiData(journal.GetDateTime("pj_time").GetDateTime());
                table.CellEnd();
                table.CellBeginR();
                journal.DrawFieldData("pj_begin", false, false, nullptr);
                table.CellEnd();
                MoneyCell(table, journal.GetMoney("pj_sales"));
                MoneyCell(table, CashOut(journal));
                table.CellBeginR();
                journal.DrawFieldData("pj_cashcount", false, false, nullptr);
                table.CellEnd();
                table.CellBeginR();
                journal.DrawFieldData("pj_closed", false, false, nullptr);
                table.CellEnd();
                table.RowEnd();
            }
            journal.RSClose();
        }
    }
    if (opened)
        table.TableEnd();
    DivEnd();
    DivBegin("ctrl");
    DrawControl("_aBack");
    DivEnd();
    cgiouts("</center>");
    // The pointers may refer to locals of this function, so the state is cleared before those go
    // out of scope.
    state = ReportState{};
}
