// Exchange rates by date, conversion between currencies, the display currency and the company's
// base currency. Rates, the base currency code and the currency cache live for the process (one
// process per request).

#include "currencies.h"

#include "doc_fields.h"
#include "spellamount.h"

#include "company.h"
#include "numfmt.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"
#include "shortread.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<CExchangeRate> g_rates;                 // by currency, latest from-date first
std::string g_defaultCurrency;

constexpr size_t kCurrencyCacheSize = 20;
std::vector<CURRENCY_PACK> g_currencyCache;

using docfields::CopyText;

void ReportUndefined(const std::string& from, const std::string& to)
{
    TrackError(errProgram, "%s: %s/%s", qvString2(nullptr, "_eCurrency_not_defined"), from.c_str(), to.c_str());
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
        if (++rows > 1)
            continue;
        std::memset(&pack, 0, sizeof pack);
        CopyText(pack.cur_id, currency.GetStr("cur_id"));
        pack.ndec_disp = static_cast<int>(currency.GetInt("ndec_disp"));
        pack.ndec_calc = static_cast<int>(currency.GetInt("ndec_calc"));
        CopyText(pack.cur_prefix, currency.GetStr("cur_prefix"));
        CopyText(pack.cur_suffix, currency.GetStr("cur_suffix"));
        std::strncpy(pack.cur_cents, currency.GetStr("cur_cents"), sizeof pack.cur_cents);
        CopyText(pack.cur_name, currency.GetStr("cur_name"));
        const char* spelled = currency.GetStr("cur_spell");
        CopyText(pack.cur_spell, *spelled ? spelled : pack.cur_name);
    }
    currency.RSClose();
    return rows == 1;
}

}  // namespace

// ---- Rates by date ---------------------------------------------------------------------------------------

bool CExchangeInfo::m_bExgLoaded = false;

bool CExchangeInfo::LoadExchangeRates()
{
    g_rates.clear();
    CMyDB db;
    CSysExchange exchange;
    exchange.SetDatabase(db);
    if (exchange.RSDeclare(__FILE__, __LINE__)) {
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

void CExchangeInfo::Reload()
{
    g_rates.clear();
    m_bExgLoaded = false;
}

bool CExchangeInfo::GetExchangeRate(const char* code, const CMyDateTime& date, CDecimal& rate)
{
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
    return false;
}

bool CExchangeInfo::GetDates(CMyDateTime& from, CMyDateTime& to)
{
    if (!m_Last)
        return false;
    from = m_Last->from;
    to = m_Last->to;
    return true;
}

bool MoneyConvert(CDecimal* result, const char* from, CDecimal amount, const char* to, CMyDateTime date,
                  CDecimal* rateOut)
{
    const std::string source = from ? from : "";
    const std::string target = to && *to ? to : GetDefaultCurrency();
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
    if (toRate.IsZero()) {
        TrackError(errProgram, "_sNo_Conversion_Rate");
        TrackError(errProgram, "_sNo_Conversion_Info");
        ReportUndefined(source, target);
        return false;
    }
    if (result)
        *result = amount * (fromRate / toRate);
    if (rateOut)
        *rateOut = toRate;
    return true;
}

// ---- The display currency ------------------------------------------------------------------------------

bool MoneyInit(CURRENCY_PACK* pack, const char* code)
{
    if (!pack)
        return false;
    std::memset(pack, 0, sizeof *pack);
    CopyText(pack->cur_id, code);
    if (!code || !*code)
        return false;
    for (const CURRENCY_PACK& cached : g_currencyCache) {
        if (std::strcmp(cached.cur_id, code) == 0) {
            *pack = cached;
            return true;
        }
    }
    CURRENCY_PACK loaded;
    std::memset(&loaded, 0, sizeof loaded);
    if (!LoadCurrencyPack(code, loaded))
        return false;
    // A full cache gives its last slot to the new currency.
    if (g_currencyCache.size() < kCurrencyCacheSize)
        g_currencyCache.push_back(loaded);
    else
        g_currencyCache.back() = loaded;
    *pack = loaded;
    return true;
}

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
    SetSpelledUnitSingular(named ? pack->cur_name : "");
    // The company's creation stores the hundredth's name as a resource key ("_sCents"): its text is spelled.
    const std::string cents(pack->cur_cents, strnlen(pack->cur_cents, sizeof pack->cur_cents));
    currency->SetCentsLiteral(qvString2(nullptr, cents.c_str()));
    currency->SetDecimals(std::min(pack->ndec_disp, 5));
    currency->SetDecCalc(std::min(pack->ndec_calc, 5));
    if (pack->cur_prefix[0]) {
        currency->SetSymbol(pack->cur_prefix);
        currency->SetSymbolPos(moneySymbolBefore);
    } else if (pack->cur_point[0]) {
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
    return MoneyInit(&pack, code) && MoneyConfig(&pack);
}

// ---- The base currency -----------------------------------------------------------------------------------

const char* GetDefaultCurrency()
{
    if (!g_defaultCurrency.empty())
        return g_defaultCurrency.c_str();
    CSysCompany* company = GetCompany();
    if (company)
        g_defaultCurrency = company->GetStr("cmp_cur");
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
    return g_defaultCurrency.c_str();
}

void ResetDefaultCurrency() { g_defaultCurrency.clear(); }
