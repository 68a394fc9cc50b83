#pragma once
// The cashier journal: the cash of one point-of-sale workstation, day by day.
//
//   pos_journal  CPOSJournal       one row per cash day of a workstation (pj_pws): the beginning
//                                  cash pj_begin, the sales pj_sales, the expected cash
//                                  pj_predicted, the cash counted pj_cashcount and pj_deviation
//                                  (counted minus expected); pj_pj the workstation's previous closed
//                                  day (0 none); twenty denominations N = 1 to 20, each with the
//                                  pieces counted pj_cash_qtyN, the value of one piece pj_cash_valN
//                                  and their product pj_cash_amtN, counted when pj_s_coins is "1"
//   pos_jentry   CPOSJournalEntry  one row per cash event of a day, its kind one letter in pje_type
//                                  (CashJournalEntryType); a sale's names its document by
//                                  (pje_ety, pje_dhd) and lasts pje_dur seconds from pje_time0 to
//                                  pje_time
//
// A day's life (pj_closed); at most one day of a workstation is open:
//   (none) -> open "0"        PrepareBeginCash (denomination values and counting mode copied from
//                             the workstation's latest closed day), Balance("pj_begin"),
//                             SaveBeginCash (the day and its "b" entry, or neither)
//   open, at each sale        PrepareTransaction before the document is saved, SaveTransaction
//                             after: an "s" entry and the total added to pj_sales by one UPDATE
//   open -> closed "1"        the open day loaded, PrepareEndOfDay (the expected cash),
//                             Balance("pj_cashcount"), SaveEndOfDay
//   closed "1" -> "2"         when the workstation's next day is closed: only its newest closed day
//                             holds "1", and the next day copies from that one
// While a day is open pj_predicted holds the cash counted at the end of the previous day; from
// PrepareEndOfDay on it holds begin + sales - withdrawals - expenses - reductions - returns.
// pj_credits, pj_deposits, pj_expenses and pj_returns start at 0 and nothing here changes them.
//
// Connections: CCashierJournal is a connection of its own and writes the entries on it, so they
// are committed at once whatever transaction the program's connection holds; the days and the
// sales in progress (posdashboard.h) are read and written on the program's connection.
//
// One request per workstation at a time is assumed: nothing locks two openings of one day.

#include "posdashboard.h"

#include "decimal.h"
#include "kelmform.h"
#include "mydb.h"
#include "options.h"

class CDocHead;
class CKelmModule;

// ---- pos_journal: the cash days -------------------------------------------------------------------------------
class CPOSJournal : public CKelmForm {
public:
    explicit CPOSJournal(CKelmModule* module = nullptr);

    const char* ID() override { return "pj"; }
    const char* TableName() override { return "pos_journal"; }
    const char* Title() override { return "_sPOS_Journal"; }

    // Opens a day of the program's workstation: a new code, the signed-in user, now, the base
    // currency, every amount 0 but the expected cash (the latest closed day's count), and that day's
    // counting mode and denomination values (the defaults on a first day). True.
    bool OnRowAdd() override;
    // The day belongs to the program's workstation; then the record-code check.
    bool OnRowSave() override;
    // A day stored closed ("1") makes the workstation's previous latest closed day "2".
    void OnRowFinish(bool saved) override;
    // pj_cur the currencies, pj_pws the workstations, pj_user the users and an empty choice 0;
    // false for other columns.
    bool OnAddOptions(const char* name, COptions& options) override;

    // Loads the latest closed day ("1") of the program's workstation, by date and time, leaving out
    // the row `skip` (0 leaves out none). False, with the row cleared, when there is none.
    bool LoadLastJournalRecord(unsigned long skip);
};

// ---- pos_jentry: the cash events of a day ----------------------------------------------------------------------
class CPOSJournalEntry : public CKelmForm {
public:
    // The letter stored in pje_type; only the first two are ever written here.
    enum CashJournalEntryType : char {
        cjeBeginCash = 'b',     // "_sBegin_Cash" (SaveBeginCash)
        cjeSale = 's',          // "_sSale" (SaveTransaction)
        cjeVoucher = 'v',       // "_sVaucher"
        cjeWithdraw = 'w',      // "_sWithdraw"
        cjeExpenditure = 'e',   // "_sExpenditure"
        cjeReturn = 'r',        // "_sReturn"
    };

    explicit CPOSJournalEntry(CKelmModule* module = nullptr);

    const char* ID() override { return "pje"; }
    const char* TableName() override { return "pos_jentry"; }
    const char* Title() override { return "_sPOS_Journal_Entry"; }

    // pje_type: the kinds above in that order; false for other columns.
    bool OnAddOptions(const char* name, COptions& options) override;

    // Stores one entry of the day `journal` by the signed-in user, today. start and finish are
    // "yyyy-mm-dd hh:mm:ss" texts or empty; pje_dur is the seconds between them (0 unless both are
    // given). False when the row cannot be started or stored.
    [[nodiscard]] bool SaveEntry(unsigned long journal, CashJournalEntryType kind, const CDecimal& amount,
                                 const char* descr, EntTypeEnum entity, unsigned long document, const char* start,
                                 const char* finish);
};

// ---- CCashierJournal: what the point of sale drives ----------------------------------------------------------------
// One object per request. The workstation is always the program's (CBasicApp::GetWorkstation).
class CCashierJournal : public CMyDB {
public:
    CCashierJournal();                                // the company database; not opened yet
    CCashierJournal(const CCashierJournal&) = delete; // a copy would share the connection
    CCashierJournal& operator=(const CCashierJournal&) = delete;

    CPOSDashboard& Dashboard() { return m_Dashboard; }
    // The day the operations work on: the screens read the posted form into it and load the open
    // day into it before PrepareEndOfDay.
    CPOSJournal& Journal() { return m_Journal; }

    // The workstation has an open day.
    bool IsOpen();
    // Starts a new day (CPOSJournal::OnRowAdd) in modify mode, kept for the screen. False when the
    // row cannot be started.
    bool PrepareBeginCash();
    // Stores the new day and its "b" entry of pj_begin. When either cannot be stored the day is
    // removed again and "_sCould_not_save_Begin_Cash" reported: false.
    bool SaveBeginCash();
    // Switches the loaded open day to modification, pj_begin read-only, and computes the expected
    // cash. False when the row cannot be modified.
    bool PrepareEndOfDay();
    // Counts the drawer into `column` ("pj_begin" or "pj_cashcount"): with pj_s_coins "1" the sum of
    // the twenty products replaces what was typed. pj_deviation = that amount - pj_predicted; true
    // when it is zero at the money decimals of the current currency.
    bool Balance(const char* column);
    // Closes the loaded day (pj_closed "1", end date and time) and stores it; the store's result.
    bool SaveEndOfDay();
    // Loads the open day of the workstation before a sale. False, with "CCashierJournal:doc_header
    // <line>" reported, when there is none: the sale must not be saved.
    bool PrepareTransaction();
    // Records the saved document of a sale on the day PrepareTransaction loaded: ends its sale in
    // progress, writes its "s" entry (dhd_tot, the id text, start and finish of the sale) and adds
    // dhd_tot to the day's pj_sales in the database (the day in memory keeps its old sales). False,
    // with "CCashierJournal:doc_header <line>" reported, when no day is loaded, the sale has no
    // activity row or the entry cannot be stored (nothing then written); else the UPDATE's result.
    bool SaveTransaction(CDocHead& header, unsigned long series, const char* docId);

private:
    // Destroyed in reverse: the entry table before the day table and the activity table, all of
    // them before the connection.
    CPOSDashboard m_Dashboard;
    CPOSJournal m_Journal;
    CPOSJournalEntry m_Entry;
};
