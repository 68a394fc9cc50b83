#pragma once
// Currencies and exchange rates.
//
// Amounts are kept in the company's base currency and in the currency of each document or party.
// sys_currencies describes the currencies (one of them is the base currency, cur_dft 1) and
// sys_cur_exchange their dated rates, each the value of one unit in the common unit of all rates.
// MoneyConvert converts an amount between two currencies at a date; MoneyInit and MoneyConfig
// choose the display currency of the program (CCurrency) from a small process-wide cache.

#include "decimal.h"
#include "datetime.h"
#include "kelmform.h"
#include "mydb.h"

#include <optional>
#include <string>

class CKelmModule;
class CSysCompany;

// ---- sys_currencies ----------------------------------------------------------------------------------
class CSysCurrency : public CKelmForm {
public:
    explicit CSysCurrency(CKelmModule* module = nullptr);
    CSysCurrency(const CSysCurrency& other);
    CSysCurrency& operator=(const CSysCurrency& other);

    const char* ID() override { return "cur"; }
    const char* TableName() override { return "sys_currencies"; }
    const char* Title() override { return "_sCurrencies"; }
    const char* TitleSingular() override { return "_sCurrency"; }

    // True when a party, a document or an article uses the currency (asked on the table's own
    // connection). The flag is not used.
    bool CurrencyInUse(const char* code, bool unused = false);

    bool OnRowLoad() override;          // cur_cents shows its translation
    bool OnRowSave() override;          // decimals, symbols and the one base currency
    void OnRowFinish(bool saved) override;   // a new base currency clears cur_dft on the others
    bool OnFormRowDelete() override;    // only unused, non-base currencies; their rates go too

private:
    CMyDB m_db;                         // own connection to the company database
    CDecimal m_Decimal;
    bool m_bBecameDefault = false;      // set by OnRowSave, read by OnRowFinish
};

// ---- sys_cur_exchange ----------------------------------------------------------------------------------
class CSysExchange : public CKelmForm {
public:
    explicit CSysExchange(CKelmModule* module = nullptr);

    const char* ID() override { return "exg"; }
    const char* TableName() override { return "sys_cur_exchange"; }
    const char* Title() override { return "_sConversion_Rates"; }
    const char* TitleSingular() override { return "_sConversion_Rate"; }
};

// ---- Rates by date ---------------------------------------------------------------------------------------
// One rate of a currency, valid from `from` (inclusive) up to `to` (exclusive; empty = open-ended).
struct CExchangeRate {
    char code[8] = {};                  // up to 7 characters
    CMyDateTime from{0u};
    CMyDateTime to{0u};
    CDecimal rate;
};

class CExchangeInfo {
public:
    CExchangeInfo() = default;

    // The rate of `code` valid at `date`; the later from-date wins where periods overlap. False
    // when none applies, and (with "_eNo_Currency_rates" tracked) when there are no rates at all.
    bool GetExchangeRate(const char* code, const CMyDateTime& date, CDecimal& rate);
    // The period of the last rate found; false when none was found.
    bool GetDates(CMyDateTime& from, CMyDateTime& to);

    // Reads every rate, by currency and latest from-date first. True when any was read.
    static bool LoadExchangeRates();
    static void Reload();               // forgets the rates

    static bool m_bExgLoaded;

private:
    std::optional<CExchangeRate> m_Last;   // the record of the last rate found
};

// result = amount × (rate of `from` ÷ rate of `to`) at `date`. An empty `to` is the base currency.
// Without `rateOut`, an amount of 0 or equal codes need no rates. `rateOut` receives the rate of
// `to`. False, with the reason tracked, when a rate is missing or the target rate is zero.
bool MoneyConvert(CDecimal* result, const char* from, CDecimal amount, const char* to,
                  CMyDateTime date, CDecimal* rateOut);

// ---- The display currency ------------------------------------------------------------------------------
// The settings of one currency as MoneyInit and MoneyConfig pass them.
struct CURRENCY_PACK {
    char cur_id[8];
    int ndec_disp;
    int ndec_calc;
    char cur_name[31];
    char cur_spell[31];
    char cur_prefix[8];
    char cur_point[8];
    char cur_suffix[8];
    char cur_cents[40];                 // not necessarily terminated
};

// Fills the pack with the currency `code` from the cache, or from sys_currencies into the cache
// (at most 20 currencies; when full the last slot is reused). False for an empty or unknown code.
bool MoneyInit(CURRENCY_PACK* pack, const char* code);
// Makes the pack the program's display currency (GetCurrency). False for no pack or no code.
bool MoneyConfig(CURRENCY_PACK* pack);
bool MoneyConfig(const char* code);     // MoneyInit, then MoneyConfig
// RowLoad(id) of the company, whose statement also reads the row of its base currency (cmp_cur)
// into the cache above, so that MoneyInit of that code needs no statement of its own. Answers as
// RowLoad; a company whose currency has no row loads as well and MoneyInit reads as before.
bool LoadCompanyWithItsCurrency(CSysCompany& company, unsigned long id);
// The same, its statement also selecting taxes.h DefaultTaxRowExpression, whose answer it keeps
// (KeepDefaultTaxRow). The company's database must hold doc_taxes, or the statement fails (answered
// false).
bool LoadCompanyWithItsCurrencyAndDefaultTax(CSysCompany& company, unsigned long id);

// ---- The base currency -----------------------------------------------------------------------------------
// The company's base currency code, kept for the process: the company's cmp_cur, else the
// currency marked cur_dft (also set into the company record in memory). "" when there is none.
const char* GetDefaultCurrency();
void ResetDefaultCurrency();            // the next GetDefaultCurrency looks again
