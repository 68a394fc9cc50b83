#pragma once
// What the two panes of the currencies page share: the translated texts, the rate of today and
// the one transaction of a change that touches several rows.

#include "currencies.h"

#include "resources.h"

#include <functional>

class CMyDB;

namespace currencyscreen {

// The rate of `code` valid today (and, when asked, the first day of that rate). False when the
// currency has no such rate, and also, without an error, when there are no rates at all: a page
// that shows "n.d." for a missing rate has nothing to report.
bool RateOfToday(CExchangeInfo& rates, const char* code, CDecimal& rate, CMyDateTime* from = nullptr);

// Runs the steps in one transaction on `db`, or inside the transaction the process already holds
// (whose owner then commits or rolls back). True when the steps succeeded and, in a transaction
// of its own, were committed.
bool InOneTransaction(CMyDB& db, const std::function<bool()>& steps);

}  // namespace currencyscreen
