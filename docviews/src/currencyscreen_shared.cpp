// The rates of the currencies page: the rate of today, one transaction, StoreExchangeRate.
#include "currencyscreen_shared.h"

#include "currencyscreen.h"

#include "mydb.h"

#include <string>

namespace currencyscreen {

bool RateOfToday(CExchangeInfo& rates, const char* code, CDecimal& rate, CMyDateTime* from)
{
    // The rates are loaded once and shared through static members. A failed load answers false,
    // just as a missing rate does.
    if (!CExchangeInfo::m_bExgLoaded && !CExchangeInfo::LoadExchangeRates())
        return false;
    if (!rates.GetExchangeRate(code, CMyDateTime(), rate))
        return false;
    // The dates are asked of the same object straight after the lookup, so that they belong to the
    // rate just found. The last day is dropped.
    CMyDateTime to(0u);
    return !from || rates.GetDates(*from, to);
}

bool InOneTransaction(CMyDB& db, const std::function<bool()>& steps)
{
    if (CQuorinDB::UnderTransaction())
        return steps();
    if (!db.BeginWork())
        return false;
    // A commit that fails ends in the rollback below, as a failed step does.
    if (steps() && db.CommitWork())
        return true;
    db.RollbackWork();
    return false;
}

}  // namespace currencyscreen

bool StoreExchangeRate(CSysCurrency& currency, const CDecimal& rate, const CMyDateTime& from)
{
    CMyDB* db = currency.GetDatabase();
    if (!db)
        return false;
    const std::string code = currency.GetStr("cur_id");
    // An undated rate matches an empty or a NULL first day.
    const std::string sameDay = strfmt("exg_cur='%s' AND %s", db->EscapeSQLString(code).c_str(),
                                       from.IsEmpty() ? "(exg_from='' OR exg_from IS NULL)"
                                                      : (std::string("exg_from=") + from.GetSQLDate()).c_str());
    CSysExchange rates;
    rates.SetDatabase(*db);
    return currencyscreen::InOneTransaction(*db, [&] {
        // A rate already stored for that first day is replaced; with none, the delete is skipped.
        // In SetAsBaseCurrency these steps join the transaction already open.
        if (rates.RowLoad(sameDay.c_str()) && !rates.ExecDelete(strfmt("rfi=%lu", rates.GetCurrentRFI())))
            return false;
        if (!rates.RowAdd())
            return false;
        rates.Set("exg_cur", code.c_str());
        if (!from.IsEmpty())
            rates.Set("exg_from", from);
        rates.Set("exg_rate", rate);
        return rates.RowSave();
    });
}
