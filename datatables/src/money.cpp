// Exchange rates by date, conversion between currencies, the display currency and the company's
// base currency. Rates, the base currency code and the currency cache live for the process (one
// process per request).

#include "currencies.h"

#include "taxes.h"

#include "doc_fields.h"
#include "spellamount.h"

#include "company.h"
#include "numfmt.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "shortread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// GetExchangeRate takes the first record that fits, so this order decides which of two overlapping
// periods is used.
std::vector<CExchangeRate> g_rates;                 // by currency, latest from-date first
// Empty means not determined yet; GetDefaultCurrency fills it on demand.
std::string g_defaultCurrency;

constexpr size_t kCurrencyCacheSize = 20;
std::vector<CURRENCY_PACK> g_currencyCache;

using docfields::CopyText;

// Names the pair as "from/to" in the error, whichever of the two rates was the one missing.
void ReportUndefined(const std::string& from, const std::string& to)
{
    TrackError(errProgram, "%s: %s/%s", qvString2(nullptr, "_eCurrency_not_defined"), from.c_str(), to.c_str());
}

// The columns of a currency pack, in the order PackFromTexts reads them.
const char* const kPackColumns[] = {"cur_id",     "ndec_disp",  "ndec_calc", "cur_prefix",
                                    "cur_suffix", "cur_cents", "cur_name",  "cur_spell"};
// Also the array size PackFromTexts demands, so a column added to the list must get its text in
// LoadCurrencyPack and its index in PackFromTexts.
constexpr size_t kPackColumnCount = sizeof kPackColumns / sizeof kPackColumns[0];

// The pack of one currency row, from the texts of kPackColumns (an empty spelling takes the name).
CURRENCY_PACK PackFromTexts(const char* const (&texts)[kPackColumnCount])
{
    CURRENCY_PACK pack;
    // Fields without a column in kPackColumns, such as cur_point, stay zero because of this.
    std::memset(&pack, 0, sizeof pack);
    CopyText(pack.cur_id, texts[0]);
    pack.ndec_disp = std::atoi(texts[1]);
    pack.ndec_calc = std::atoi(texts[2]);
    CopyText(pack.cur_prefix, texts[3]);
    CopyText(pack.cur_suffix, texts[4]);
    // A text that fills cur_cents is stored without a terminator, so readers must bound its
    // length, as MoneyConfig does with strnlen.
    std::strncpy(pack.cur_cents, texts[5], sizeof pack.cur_cents);
    CopyText(pack.cur_name, texts[6]);
    // Must follow the copy of the name, which it falls back on.
    CopyText(pack.cur_spell, *texts[7] ? texts[7] : pack.cur_name);
    return pack;
}

// Keeps a pack in the cache; a full cache gives its last slot to it.
void CachePack(const CURRENCY_PACK& pack)
{
    // With 20 slots, a 21st currency replaces the 20th and the first 19 stay for the life of the
    // process.
    if (g_currencyCache.size() < kCurrencyCacheSize)
        g_currencyCache.push_back(pack);
    else
        g_currencyCache.back() = pack;
}

// The pointer leads into the vector, which CachePack may reallocate or overwrite, so callers copy
// the pack or merely test the pointer.
const CURRENCY_PACK* CachedPack(const char* code)
{
    for (const CURRENCY_PACK& cached : g_currencyCache) {
        if (std::strcmp(cached.cur_id, code) == 0)
            return &cached;
    }
    return nullptr;
}

// Reads the currency `code` from sys_currencies as a short read; true when exactly one row matched.
bool LoadCurrencyPack(const char* code, CURRENCY_PACK& pack)
{
    CShortRead db;
    CSysCurrency currency;
    currency.SetDatabase(*db);
    if (!currency.RSDeclare(__FILE__, __LINE__))
        return false;
    std::string where = "cur_id='" + EscapeSQLWithoutConnection(code, std::strlen(code)) + "'";
    currency.SetWhereClause(where.c_str());
    if (!currency.RSOpen())
        return false;
    int rows = 0;
    while (currency.RSFetch()) {
        // Further rows are only counted: the pack keeps the first row, yet the answer becomes
        // false, so a duplicated code counts as not found.
        if (++rows > 1)
            continue;
        // These strings own the digits that texts points to and must live until PackFromTexts has
        // copied them.
        std::string numbers[2] = {std::to_string(currency.GetInt("ndec_disp")),
                                  std::to_string(currency.GetInt("ndec_calc"))};
        const char* const texts[kPackColumnCount] = {
            currency.GetStr("cur_id"),     numbers[0].c_str(),           numbers[1].c_str(),
            currency.GetStr("cur_prefix"), currency.GetStr("cur_suffix"), currency.GetStr("cur_cents"),
            currency.GetStr("cur_name"),   currency.GetStr("cur_spell")};
        pack = PackFromTexts(texts);
    }
    currency.RSClose();
    return rows == 1;
}

}  // namespace

// ---- Rates by date ---------------------------------------------------------------------------------------

bool CExchangeInfo::m_bExgLoaded = false;

// Replaces the whole rate table in memory. A failed read and an empty table end alike, with the
// flag false, so the next lookup reads again.
bool CExchangeInfo::LoadExchangeRates()
{
    g_rates.clear();
    CMyDB db;
    CSysExchange exchange;
    exchange.SetDatabase(db);
    if (exchange.RSDeclare(__FILE__, __LINE__)) {
        // Latest start first within a currency, the order the first-match search in
        // GetExchangeRate relies on.
        exchange.SetOrderBy("exg_cur, exg_from DESC");
        if (exchange.RSOpen()) {
            while (exchange.RSFetch()) {
                CExchangeRate rate;
                CopyText(rate.code, exchange.GetStr("exg_cur"));
                rate.from = exchange.GetDateTime("exg_from");
                rate.to = exchange.GetDateTime("exg_to");
                rate.rate = exchange.GetXRate("exg_rate");
                g_rates.push_back(rate);
            }
            exchange.RSClose();
        }
    }
    m_bExgLoaded = !g_rates.empty();
    return m_bExgLoaded;
}

// Only forgets the rates; the next GetExchangeRate reads them again.
void CExchangeInfo::Reload()
{
    g_rates.clear();
    m_bExgLoaded = false;
}

// A period includes its start and excludes its end, and an empty end leaves it open. With one
// period from 1 January to 1 February and the next from 1 February, midnight of 1 February takes
// the second. The record found is kept for GetDates.
bool CExchangeInfo::GetExchangeRate(const char* code, const CMyDateTime& date, CDecimal& rate)
{
    // Cleared before anything can fail, so GetDates never answers with the period of an earlier
    // lookup.
    m_Last.reset();
    if (!m_bExgLoaded && !LoadExchangeRates()) {
        TrackError(errInvalidInput, "%s", qvString2(nullptr, "_eNo_Currency_rates"));
        return false;
    }
    const char* wanted = code ? code : "";
    for (const CExchangeRate& record : g_rates) {
        if (std::strcmp(record.code, wanted) != 0 || record.from > date)
            continue;
        if (!record.to.IsEmpty() && !(record.to > date))
            continue;
        rate = record.rate;
        m_Last = record;
        return true;
    }
    // Rates exist but none fits: no error is recorded here, the caller reports it.
    return false;
}

// The period of the rate last found by this object; after a failed lookup it answers false and
// leaves both dates untouched.
bool CExchangeInfo::GetDates(CMyDateTime& from, CMyDateTime& to)
{
    if (!m_Last)
        return false;
    from = m_Last->from;
    to = m_Last->to;
    return true;
}

// Both rates are read for the same date and the amount is multiplied by source rate over target
// rate: 100 at rates 2 and 4 gives 100 * (2 / 4) = 50. On failure neither output is written.
bool MoneyConvert(CDecimal* result, const char* from, CDecimal amount, const char* to, CMyDateTime date,
                  CDecimal* rateOut)
{
    const std::string source = from ? from : "";
    // A null or empty target means the base currency.
    const std::string target = to && *to ? to : GetDefaultCurrency();
    // A zero amount or equal currencies need no rates, so this works even with an empty rate
    // table. A caller asking for rateOut always goes through the lookups, since the rate itself is
    // wanted.
    if (!rateOut && (amount.IsZero() || source == target)) {
        if (result)
            *result = amount;
        return true;
    }
    CExchangeInfo info;
    CDecimal fromRate, toRate;
    if (!info.GetExchangeRate(source.c_str(), date, fromRate)) {
        ReportUndefined(source, target);
        return false;
    }
    if (!info.GetExchangeRate(target.c_str(), date, toRate)) {
        TrackError(errProgram, "_sNo_Conversion_Info");
        ReportUndefined(source, target);
        return false;
    }
    // Tested before the division below.
    if (toRate.IsZero()) {
        TrackError(errProgram, "_sNo_Conversion_Rate");
        TrackError(errProgram, "_sNo_Conversion_Info");
        ReportUndefined(source, target);
        return false;
    }
    if (result)
        *result = amount * (fromRate / toRate);
    // The target currency's own rate, not the quotient applied to the amount.
    if (rateOut)
        *rateOut = toRate;
    return true;
}

// ---- The display currency ------------------------------------------------------------------------------

bool MoneyInit(CURRENCY_PACK* pack, const char* code)
{
    if (!pack)
        return false;
    // The caller's pack is reset before the lookup, so for an unknown code it returns holding
    // nothing but that code.
    std::memset(pack, 0, sizeof *pack);
    CopyText(pack->cur_id, code);
    if (!code || !*code)
        return false;
    if (const CURRENCY_PACK* cached = CachedPack(code)) {
        *pack = *cached;
        return true;
    }
    // Read into a local pack because LoadCurrencyPack may fill its argument and still answer
    // false; only a confirmed currency reaches the cache and the caller.
    CURRENCY_PACK loaded;
    std::memset(&loaded, 0, sizeof loaded);
    if (!LoadCurrencyPack(code, loaded))
        return false;
    CachePack(loaded);
    *pack = loaded;
    return true;
}

namespace {

// Loads the company with its currency row, and the default tax row if asked, in one statement, and
// puts the currency in the cache so that a later MoneyInit needs no read of its own. The extra
// columns must be added after RSDeclare and before RowLoad.
bool LoadCompanyWithCompanions(CSysCompany& company, unsigned long id, bool withDefaultTax)
{
    if (!company.RSDeclare(__FILE__, __LINE__))
        return false;
    // The currency's columns renamed in a derived table: sys_currencies shares column names (rfi,
    // dt_created, ...) with the company's, which the company's statement names unqualified.
    std::string renamed;
    std::vector<std::string> expressions;
    for (const char* column : kPackColumns) {
        // Each column becomes, for example, "cur_id AS base_cur_id".
        renamed += std::string(renamed.empty() ? "" : ", ") + column + " AS base_" + column;
        expressions.push_back(std::string("base_currency.base_") + column);
    }
    // Appended after the eight currency columns, because it is read back below at index
    // kPackColumnCount.
    if (withDefaultTax)
        expressions.push_back(DefaultTaxRowExpression());
    // A left join, so a company whose currency has no row is still loaded, with empty currency
    // texts.
    company.AddCompanionColumns(expressions, "LEFT JOIN (SELECT " + renamed +
                                                 " FROM sys_currencies) base_currency ON base_currency.base_cur_id=" +
                                                 company.TableName() + ".cmp_cur");
    if (!company.RowLoad(id))
        return false;
    const char* texts[kPackColumnCount];
    for (size_t i = 0; i < kPackColumnCount; ++i)
        texts[i] = company.CompanionValue(i);
    // No currency row joined (an empty or unknown cmp_cur): MoneyInit reads and answers as before.
    if (*texts[0] && !CachedPack(texts[0]))
        CachePack(PackFromTexts(texts));
    if (withDefaultTax)
        KeepDefaultTaxRow(company.CompanionValue(kPackColumnCount));
    return true;
}

}  // namespace

bool LoadCompanyWithItsCurrency(CSysCompany& company, unsigned long id)
{
    return LoadCompanyWithCompanions(company, id, false);
}

bool LoadCompanyWithItsCurrencyAndDefaultTax(CSysCompany& company, unsigned long id)
{
    return LoadCompanyWithCompanions(company, id, true);
}

// Applies a pack to the process's currency settings. A pack without a code is refused before
// anything is changed.
bool MoneyConfig(CURRENCY_PACK* pack)
{
    if (!pack || !pack->cur_id[0])
        return false;
    CCurrency* currency = GetCurrency();
    if (!currency)
        return false;
    currency->SetUnit(pack->cur_id);
    currency->SetUnitLiteral(pack->cur_spell);
    // A currency whose name differs from its spelled plural ("Euro", "Euros") is one unit by its name.
    const bool named = std::strncmp(pack->cur_name, pack->cur_spell, sizeof pack->cur_name) != 0;
    // Equal texts, as when an empty spelling took the name, pass an empty singular, which also
    // replaces one set for an earlier currency.
    SetSpelledUnitSingular(named ? pack->cur_name : "");
    // The company's creation stores the hundredth's name as a resource key ("_sCents"): its text is spelled.
    const std::string cents(pack->cur_cents, strnlen(pack->cur_cents, sizeof pack->cur_cents));
    currency->SetCentsLiteral(qvString2(nullptr, cents.c_str()));
    // Both decimal counts are capped at 5.
    currency->SetDecimals(std::min(pack->ndec_disp, 5));
    currency->SetDecCalc(std::min(pack->ndec_calc, 5));
    // The first non-empty text wins, in the order prefix, decimal mark, suffix: a currency with
    // both prefix and suffix shows only its prefix.
    if (pack->cur_prefix[0]) {
        currency->SetSymbol(pack->cur_prefix);
        currency->SetSymbolPos(moneySymbolBefore);
    } else if (pack->cur_point[0]) {
        // Packs built by PackFromTexts have no cur_point, so this needs a pack the caller filled
        // in.
        currency->SetSymbol(pack->cur_point);
        currency->SetSymbolPos(moneySymbolAsDecimalMark);
    } else if (pack->cur_suffix[0]) {
        currency->SetSymbol(pack->cur_suffix);
        currency->SetSymbolPos(moneySymbolAfter);
    } else {
        currency->SetSymbol(".");
        currency->SetSymbolPos(moneyNoSymbol);
    }
    return true;
}

bool MoneyConfig(const char* code)
{
    CURRENCY_PACK pack;
    // An unknown code stops at MoneyInit, leaving the current settings as they were.
    return MoneyInit(&pack, code) && MoneyConfig(&pack);
}

// ---- The base currency -----------------------------------------------------------------------------------

const char* GetDefaultCurrency()
{
    // Once found, the code is kept until ResetDefaultCurrency, even if the company's currency
    // changes meanwhile.
    if (!g_defaultCurrency.empty())
        return g_defaultCurrency.c_str();
    CSysCompany* company = GetCompany();
    if (company)
        g_defaultCurrency = company->GetStr("cmp_cur");
    // Without a company currency, the currency marked as default is taken. If that yields nothing
    // either, the string stays empty and the next call tries again.
    if (g_defaultCurrency.empty() && CQuorinDB::IsDatabaseAvailable()) {
        CMyDB db;
        CSysCurrency currency;
        currency.SetDatabase(db);
        if (currency.RSDeclare(__FILE__, __LINE__)) {
            currency.SetWhereClause("cur_dft=1");
            if (currency.RSOpen()) {
                if (currency.RSFetch())
                    g_defaultCurrency = currency.GetStr("cur_id");
                currency.RSClose();
            }
        }
        if (!g_defaultCurrency.empty() && company)
            company->Set("cmp_cur", g_defaultCurrency.c_str());   // in memory only, never saved here
    }
    // Never null, but possibly empty. The pointer leads into the kept string, so it must not be
    // used after ResetDefaultCurrency.
    return g_defaultCurrency.c_str();
}

// The next GetDefaultCurrency asks the company first again, before the currency marked as default.
void ResetDefaultCurrency() { g_defaultCurrency.clear(); }
