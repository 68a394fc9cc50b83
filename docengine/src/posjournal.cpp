// pos_journal and pos_jentry: the cash days of the workstations and their cash events.
#include "cashjournal.h"

#include "financeshared.h"
#include "posshared.h"

#include "currencies.h"
#include "doctypes.h"

#include "datetime.h"
#include "users.h"

#include <string>

namespace {

// Keeps the cash days of each workstation and the cash events booked on them. A new day looks up
// the workstation's last closed day and takes over its counted cash as the expected cash, its
// denomination values and its coin-count setting. When a day is stored as closed, the closed day
// before it moves from "1" to "2", which takes it out of that search. Journal entries are separate
// rows, written in one go by SaveEntry, and point to their day through pje_pj.
constexpr unsigned kView = dfExplicit | dfView;
constexpr unsigned kViewList = kView | dfList;
constexpr unsigned kViewEditList = kViewList | dfEdit;

// The value of one piece per slot on a workstation's first day: slots 1 to 10 for coins, 11 to 20
// for notes, each kind with two free slots at its end.
const char* const kFirstDayValues[kDenominations] = {
    "0.01", "0.02", "0.05", "0.10", "0.20", "0.50", "1.00", "2.00", "0", "0",
    "1.00", "2.00", "5.00", "10.00", "20.00", "50.00", "100.00", "500.00", "0", "0",
};

// Whole seconds from start to finish; 0 for an entry without both (a day's beginning cash).
long Duration(const std::string& start, const std::string& finish)
{
    if (start.empty() || finish.empty())
        return 0;
    // 10:00:00 to 10:01:30 gives 90.
    return static_cast<long>(CMyDateTime(finish.c_str()).SecondsElapsed(CMyDateTime(start.c_str())));
}

}  // namespace

// ---- pos_journal -----------------------------------------------------------------------------------------------

CPOSJournal::CPOSJournal(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kViewEditList, "pj_id", ftText, fdtChar, 15, "_sNumber", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kViewEditList, "pj_dt", ftDate, fdtDate, 0, "_sDate", nullptr, nullptr, nullptr, 3);
    AddCol(1, dfExplicit, "pj_pws", ftDropDown, fdtLong, 0, "_sWorkstation", nullptr, nullptr, nullptr, 4);
    AddCol(1, kViewEditList, "pj_time", ftDateTime, fdtDateTime, 0, "_sTime");
    AddCol(1, dfExplicit, "pj_user", ftDropDown, fdtLong, 0, "_sCreated_by");
    AddCol(1, dfExplicit, "pj_pj", ftInteger, fdtLong, 0, "_sPrevious_Day");
    AddCol(1, kViewList, "pj_cur", ftDropDown, fdtChar, 5, "_sCurrency");
    AddCol(0, kViewEditList, "pj_begin", ftAmount, fdtMoney, 0, "_sBegin_Cash");
    AddCol(0, kViewEditList, "pj_cashcount", ftAmount, fdtMoney, 0, "_sCash_Drawer_Amount");
    // The totals from here to pj_cashleft lack dfEdit, while pj_begin and pj_cashcount above carry
    // it.
    AddCol(0, kViewList, "pj_sales", ftAmount, fdtMoney, 0, "_sSales");
    AddCol(0, kViewList, "pj_credits", ftAmount, fdtMoney, 0, "_sReductions");
    AddCol(0, kViewList, "pj_deposits", ftAmount, fdtMoney, 0, "_sWithdraws");
    AddCol(0, kViewList, "pj_expenses", ftAmount, fdtMoney, 0, "_sPayment_of_Expenses");
    AddCol(0, kViewList, "pj_returns", ftAmount, fdtMoney, 0, "_sPayment_of_Returns");
    AddCol(0, kViewList, "pj_deviation", ftAmount, fdtMoney, 0, "_sDeviation");
    AddCol(0, kViewList, "pj_predicted", ftAmount, fdtMoney, 0, "_sExpected_Cash");
    AddCol(0, kViewList, "pj_cashleft", ftAmount, fdtMoney, 0, "_sCash_Left");
    AddCol(0, kViewEditList, "pj_eod_dt", ftDate, fdtDate, 0, "_sEnd_of_Day");
    AddCol(0, kViewEditList, "pj_eod_time", ftDateTime, fdtDateTime, 0, "_sTime");
    AddCol(0, kViewEditList, "pj_closed", ftCheckBox, fdtChar, 1, "_sClosed");
    AddCol(0, kViewEditList, "pj_s_coins", ftCheckBox, fdtChar, 1, "_sCount_Coins_and_Bills");
    // Three columns for each of the 20 slots, 60 in all, from pj_cash_qty1 to pj_cash_amt20.
    // OnRowAdd builds the same names with Slot, so both loops must run from 1 to kDenominations.
    for (int n = 1; n <= kDenominations; ++n) {
        AddCol(0, kViewEditList, Slot("pj_cash_qty", n).c_str(), ftSmallInt, fdtShort, 0, "_sQty");
        AddCol(0, kViewEditList, Slot("pj_cash_val", n).c_str(), ftAmount, fdtMoney, 0, "_sValue");
        AddCol(0, kViewEditList, Slot("pj_cash_amt", n).c_str(), ftAmount, fdtMoney, 0, "_sValue");
    }
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0);
}

bool CPOSJournal::LoadLastJournalRecord(unsigned long skip)
{
    // Closed days that a later one has replaced hold "2" and are left out, as are open days with
    // "0".
    std::string where = "pj_closed='1' AND pj_pws=" + std::to_string(CurrentWorkstation());
    // The caller passes the row it has just stored, which is itself closed by then; 0 leaves no
    // row out.
    if (skip != 0)
        where = "rfi<>" + std::to_string(skip) + " AND " + where;
    if (!RSDeclare(__FILE__, __LINE__))
        return false;
    SetWhereClause(where.c_str());
    // Newest first, so the row loaded is the last day; the time decides between days of the same
    // date.
    SetOrderBy("pj_dt DESC, pj_time DESC");
    return RowLoad(__FILE__, __LINE__);
}

bool CPOSJournal::OnRowAdd()
{
    CPOSJournal previous;
    ShareDatabase(*this, previous);
    // The search uses a second object, since loading into this one would disturb the row being
    // added.
    const bool found = previous.LoadLastJournalRecord(0);

    Set("pj_pws", CurrentWorkstation());
    SetNewID("pj_id");
    Set("pj_user", CQuorinUser::GetUserRFI());
    Set("pj_pj", found ? previous.GetCurrentRFI() : 0UL);
    Set("pj_dt", CMyDateTime());
    Set("pj_time", strtimestamp(0));
    Set("pj_cur", GetDefaultCurrency());
    // A previous count of 150.00 becomes the new day's expected cash, while pj_begin and
    // pj_cashcount start at 0.
    Set("pj_predicted", found ? previous.GetMoney("pj_cashcount") : CDecimal(0));
    for (const char* amount : {"pj_begin", "pj_sales", "pj_credits", "pj_deposits", "pj_expenses", "pj_returns",
                               "pj_cashcount", "pj_deviation", "pj_cashleft"})
        Set(amount, CDecimal(0));
    Set("pj_closed", "0");
    Set("pj_s_coins", found ? previous.GetStr("pj_s_coins") : "0");
    for (int n = 1; n <= kDenominations; ++n) {
        const std::string value = Slot("pj_cash_val", n);
        Set(Slot("pj_cash_qty", n).c_str(), 0L);
        Set(Slot("pj_cash_amt", n).c_str(), CDecimal(0));
        // Slots count from 1 but the array from 0, hence n - 1. The previous day's values win over
        // the table, so a changed value lives on from day to day, while quantities and amounts
        // start again at 0.
        Set(value.c_str(), found ? previous.GetMoney(value.c_str()) : CDecimal(kFirstDayValues[n - 1]));
    }
    return true;
}

bool CPOSJournal::OnRowSave()
{
    // Each save writes the workstation that is saving, even if another one opened the day.
    // OnRowFinish searches by the same workstation, so the day and the one it replaces belong
    // together.
    Set("pj_pws", CurrentWorkstation());
    return CKelmForm::OnRowSave();
}

void CPOSJournal::OnRowFinish(bool saved)
{
    CKelmForm::OnRowFinish(saved);
    // Only a stored day with "1" goes on. The previous day is saved below with "2", so if its own
    // save comes through this hook, it stops here and the chain ends.
    if (!saved || RowDeleting() || std::string(GetStr("pj_closed")) != "1")
        return;
    CPOSJournal previous;
    ShareDatabase(*this, previous);
    // This row already carries "1" and could be found first, so its own key is skipped. With days
    // 6 and 7 of one workstation, closing 7 turns 6 from "1" to "2".
    if (previous.LoadLastJournalRecord(GetCurrentRFI()) && previous.RowModifyLoaded() &&
        previous.Set("pj_closed", "2"))
        (void)previous.RowSave();   // reports its own failure
}

bool CPOSJournal::OnAddOptions(const char* name, COptions& options)
{
    if (Is(name, "pj_cur")) {
        CCurrencyHelper currencies(options);
        return true;
    }
    if (Is(name, "pj_pws"))
        return AddWorkstationOptions(options);
    if (Is(name, "pj_user"))
        return AddUserOptions(options);
    return false;
}

// ---- pos_jentry -------------------------------------------------------------------------------------------------

CPOSJournalEntry::CPOSJournalEntry(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kViewEditList, "pje_pj", ftInteger, fdtLong, 0, "_sPOS_Journal", nullptr, nullptr, nullptr, 2);
    AddCol(0, kViewEditList, "pje_user", ftInteger, fdtLong, 0, "_sUser", nullptr, nullptr, nullptr, 3);
    AddCol(0, kViewEditList, "pje_type", ftDropDown, fdtChar, 1, "_sType");
    AddCol(0, dfExplicit, "pje_ety", ftHidden, fdtChar, 1, nullptr, nullptr, nullptr, nullptr, 4);
    AddCol(0, kViewEditList, "pje_dhd", ftInteger, fdtLong, 0, "_sDocument", nullptr, nullptr, nullptr, 4);
    AddCol(0, kViewEditList, "pje_dt", ftDate, fdtDate, 0, "_sDate");
    AddCol(0, kViewEditList, "pje_time0", ftDateTime, fdtDateTime, 0, "_sStart");
    AddCol(0, kViewEditList, "pje_time", ftDateTime, fdtDateTime, 0, "_sFinish");
    AddCol(0, kViewEditList, "pje_dur", ftInteger, fdtLong, 0, "_sDuration");
    AddCol(0, kViewEditList, "pje_add", ftCheckBox, fdtChar, 1, "_sIncome");
    AddCol(0, kViewEditList, "pje_amount", ftAmount, fdtMoney, 0, "_sAmount");
    AddCol(0, kViewEditList, "pje_descr", ftText, fdtChar, 80, "_sDescription");
    AddCol(0, dfExplicit, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, dfExplicit, "dt_modified", ftHidden, fdtDateTime, 0);
}

bool CPOSJournalEntry::OnAddOptions(const char* name, COptions& options)
{
    if (!Is(name, "pje_type"))
        return false;
    // SaveEntry stores its kind as a single character, so a kind has a title here only if its
    // value is one of these letters.
    options.Add("b", "_sBegin_Cash");
    options.Add("s", "_sSale");
    options.Add("v", "_sVaucher");
    options.Add("w", "_sWithdraw");
    options.Add("e", "_sExpenditure");
    options.Add("r", "_sReturn");
    return true;
}

bool CPOSJournalEntry::SaveEntry(unsigned long journal, CashJournalEntryType kind, const CDecimal& amount,
                                 const char* descr, EntTypeEnum entity, unsigned long document, const char* start,
                                 const char* finish)
{
    if (!RowAdd())
        return false;
    // A null time becomes an empty text, for which Duration gives 0.
    const std::string from = start ? start : "";
    const std::string to = finish ? finish : "";
    Set("pje_pj", journal);
    Set("pje_user", CQuorinUser::GetUserRFI());
    SetChar("pje_type", static_cast<char>(kind));
    Set("pje_amount", amount);
    Set("pje_dt", CMyDateTime());
    // The temporary string lives until the end of this statement, so its pointer is good for the
    // call. etNone is stored as an empty text rather than as its own character value.
    Set("pje_ety", entity == etNone ? "" : std::string(1, static_cast<char>(entity)).c_str());
    Set("pje_dhd", document);
    Set("pje_descr", descr);
    Set("pje_time0", from.c_str());
    Set("pje_time", to.c_str());
    Set("pje_dur", Duration(from, to));
    return RowSave();
}
