// CCashierJournal: the beginning, sales and end of a workstation's cash day.
#include "cashjournal.h"

#include "posshared.h"

#include "numfmt.h"
#include "dochead.h"

#include "datetime.h"
#include "errors.h"
#include "resources.h"

#include <string>

namespace {

// The condition for the current workstation's day that is not closed yet. IsOpen and
// PrepareTransaction both go by it, so a day is gone for both once SaveEndOfDay has stored
// pj_closed as 1.
std::string OpenDay() { return "pj_pws=" + std::to_string(CurrentWorkstation()) + " AND pj_closed='0'"; }

// The decimals a cash amount is told to: those of the current currency.
int MoneyDecimals()
{
    const CCurrency* currency = GetCurrency();
    return currency ? currency->GetDecimals() : 2;
}

}  // namespace

CCashierJournal::CCashierJournal() : m_Dashboard(nullptr), m_Journal(nullptr), m_Entry(nullptr)
{
    m_Entry.SetDatabase(*this);
}

bool CCashierJournal::IsOpen() { return m_Journal.RowExists(OpenDay().c_str()); }

bool CCashierJournal::PrepareBeginCash()
{
    if (!m_Journal.RowAdd())
        return false;
    m_Journal.SetMode(modeModify, true);
    return true;
}

bool CCashierJournal::SaveBeginCash()
{
    // The row is saved first because the entry needs its record number. When the entry fails,
    // control falls through to the error below with the new row deleted.
    if (m_Journal.RowSave()) {
        const unsigned long day = m_Journal.GetCurrentRFI();
        if (m_Entry.SaveEntry(day, CPOSJournalEntry::cjeBeginCash, m_Journal.GetMoney("pj_begin"),
                              qvString2(nullptr, "_sBegin_Cash"), etNone, 0, "", ""))
            return true;
        // A day whose beginning cash is not in the entries would not add up: it goes again.
        m_Journal.ExecDelete(("rfi=" + std::to_string(day)).c_str());
    }
    TrackError(errProgram, "_sCould_not_save_Begin_Cash");
    return false;
}

bool CCashierJournal::PrepareEndOfDay()
{
    // Nothing is loaded here: the day must already be in m_Journal. Its beginning cash is locked
    // because the prediction below is built on it.
    m_Journal.SetReadonly("pj_begin", true);
    if (!m_Journal.RowModifyLoaded())
        return false;
    m_Journal.SetMode(modeModify, true);
    // A beginning of 100 with sales of 250, deposits of 50, expenses of 10, no credits and returns
    // of 20 predicts 270. Balance compares against this figure, so it has to run after this
    // method.
    const CDecimal expected = m_Journal.GetMoney("pj_begin") + m_Journal.GetMoney("pj_sales") -
                              m_Journal.GetMoney("pj_deposits") - m_Journal.GetMoney("pj_expenses") -
                              m_Journal.GetMoney("pj_credits") - m_Journal.GetMoney("pj_returns");
    m_Journal.Set("pj_predicted", expected);
    return true;
}

bool CCashierJournal::Balance(const char* column)
{
    // With pj_s_coins at 1 the amount is worked out from the denominations and overwrites the
    // given column: 3 pieces of 20 and 4 of 5 give 80. Otherwise the amount already in the column
    // is taken as it stands.
    if (std::string(m_Journal.GetStr("pj_s_coins")) == "1") {
        CDecimal counted(0);
        for (int n = 1; n <= kDenominations; ++n) {
            const CDecimal pieces(m_Journal.GetInt(Slot("pj_cash_qty", n).c_str()));
            const CDecimal amount = pieces * m_Journal.GetMoney(Slot("pj_cash_val", n).c_str());
            m_Journal.Set(Slot("pj_cash_amt", n).c_str(), amount);
            counted += amount;
        }
        m_Journal.Set(column, counted);
    }
    // More cash than predicted gives a positive deviation, less a negative one. It is set on the
    // row whether or not the day balances.
    const CDecimal deviation = m_Journal.GetMoney(column) - m_Journal.GetMoney("pj_predicted");
    m_Journal.Set("pj_deviation", deviation);
    // Products of doubles leave residues far below a cent: zero is zero at the money decimals.
    return deviation.IsEqual(CDecimal(0), MoneyDecimals());
}

bool CCashierJournal::SaveEndOfDay()
{
    // The flag, date and time are set on the row first and go out in the one RowSave.
    m_Journal.Set("pj_closed", "1");
    m_Journal.Set("pj_eod_dt", CMyDateTime().GetY4MD());
    m_Journal.Set("pj_eod_time", strtimestamp(0));
    return m_Journal.RowSave();
}

bool CCashierJournal::PrepareTransaction()
{
    if (m_Journal.RowLoad(OpenDay().c_str()))
        return true;
    TrackError(errProgram, "CCashierJournal:%s %d", "doc_header", __LINE__);
    return false;
}

bool CCashierJournal::SaveTransaction(CDocHead& header, unsigned long series, const char* docId)
{
    // A record number of 0 means no day is loaded, so PrepareTransaction has to come first. The
    // dashboard, the entry and the sales total are then left alone and the error is reported.
    const unsigned long day = m_Journal.GetCurrentRFI();
    const CDecimal total = header.GetMoney("dhd_tot");
    const auto entity = static_cast<EntTypeEnum>(header.GetStr("dhd_ety")[0]);
    const unsigned long document = header.GetCurrentRFI();
    const std::string typcod = header.GetStr("dhd_typcod");
    std::string start, finish;
    if (day != 0 && m_Dashboard.Update(typcod.c_str(), series, document, docId, true)) {
        m_Dashboard.GetStatistics(start, finish);   // its answer is always false
        if (m_Entry.SaveEntry(day, CPOSJournalEntry::cjeSale, total, docId, entity, document, start.c_str(),
                              finish.c_str())) {
            // Added in place, never read and written back: the stored total is the one that counts.
            CMyDB* db = m_Journal.GetDatabase();
            return db && db->Execute("UPDATE pos_journal SET pj_sales=pj_sales+%s WHERE rfi=%ld", total.ToString(5),
                                     static_cast<long>(day));
        }
    }
    TrackError(errProgram, "CCashierJournal:%s %d", "doc_header", __LINE__);
    return false;
}
