#pragma once
// The currencies module: one page with two panes, the record of the chosen currency with its rate
// history (CCurrencyEditor) and the list of every currency with its rate of today (CCurrencyList);
// the user may choose another base currency while the base currency has not been used.
//
// The record pane keeps its state in the session values of the currency table ("cur:mode",
// "cur:rfi"); the modes it answers: 120 the chosen record, 201 a new currency, 202 a change, 302 a
// confirmed delete; any other mode shows the record read-only. Requests it reads besides the table
// screen's fields: "set_base_cur" (non-zero) with "cur_id" (a link, guarded by RowCanModify and by
// the base currency being unused), and the delete button "_aDelete" of the record page.
//
// A rate is the value of one unit of the currency in the common unit of all rates, valid from its
// date (sys_cur_exchange); the base currency always has the one undated rate 1. Saving a currency
// stores the rate the form gives (one row per currency and date: the same date replaces it).
//
// Choosing a new base currency changes four things that must agree, in one transaction: the
// cur_dft marks, the company's cmp_cur, and the rates of the new base (replaced by the rate 1).
// A failure of any step rolls them all back and is reported.

#include "currencies.h"

#include "decimal.h"
#include "datetime.h"
#include "htmltable.h"

class CKelmModule;

// ---- The record pane ---------------------------------------------------------------------------------
// A currency with two columns that are not stored: "lkp_rate" (its rate, title "_sExchange_Rate")
// and "lkp_from" (the first day of that rate, "_sValid_From"), filled from the rates of today.
class CCurrencyEditor : public CSysCurrency {
public:
    explicit CCurrencyEditor(CKelmModule* module = nullptr);

    // The set-as-base step when the request asks for it, then the record screen of the mode and,
    // for a current currency, its rate history (latest first).
    void Run();
    // The base currency is used by a party, a document or an article: it may not be changed.
    bool BaseCurrencyInUse() const { return m_bBaseInUse; }

    void OnGetFormCGI() override;                     // lkp_rate required; read-only for the base
    bool HandleColInForm(const char* name) override;  // cur_dft is never in the form
    bool OnRowAdd() override;                         // 2 decimals, cents, rate 1
    bool OnRowModify() override;                      // from today; notes whether it is the base
    bool OnRowSave() override;                        // the code in capitals, a positive rate
    void OnRowFinish(bool saved) override;            // stores the rate of the form
    bool OnLookupData(CCol* lookup, CCol* key, bool fetching) override;
    bool DrawCustomButtons(bool draw) override;       // the record's commands, by mode
    bool OnHome() override;                           // once per request; "_aDelete" deletes
    void List() override;                             // the record itself (Display); none once deleted

private:
    bool SetAsBaseCurrency();
    bool RowMayBeModified();
    void DrawRecordCommands();
    void DrawRateHistory();

    CExchangeInfo m_Rates;
    bool m_bBaseInUse = false;
    bool m_bIsBase = false;
    bool m_bHomeRead = false;
    bool m_bDeleted = false;             // the row was deleted by this request
};

// ---- The list pane ----------------------------------------------------------------------------------
// Every currency by code, each row a link to its record: the code and name, the rate of today as an
// amount of that currency (the display currency is switched to each listed currency in turn and
// stays at the last one), and the rate itself or "n.d." when it has none.
class CCurrencyList : public CSysCurrency {
public:
    explicit CCurrencyList(CKelmModule* module = nullptr);

    bool OnRSOpen() override;
    void ListRowTitle(CHtml* html) override;
    unsigned ListRow(CHtml* html) override;

private:
    CExchangeInfo m_Rates;
};

// ---- The page ----------------------------------------------------------------------------------------
class CCurrenciesHome {
public:
    CCurrenciesHome();
    ~CCurrenciesHome();

    void Run();   // both panes and the notes under them

private:
    CHtml m_Html;
};

// Stores `rate` for the currency the table is positioned on, valid from `from` (empty: undated),
// on the table's database. The currency's rate of that same date (or its undated one) is replaced.
// The delete and the insert are one transaction (or part of the caller's), so a failed insert keeps
// the old rate. False when the rate row was not saved (the reason is tracked).
bool StoreExchangeRate(CSysCurrency& currency, const CDecimal& rate, const CMyDateTime& from);
