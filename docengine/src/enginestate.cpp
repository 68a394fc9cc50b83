/*
 * Resets the engine's shared state by running one area's reset after another, with a reload of
 * CExchangeInfo in the middle of the sequence.
 */
#include "enginestate.h"

#include "fintypes.h"
#include "docnumbering.h"
#include "salesseries.h"

#include "currencies.h"
#include "paytypes.h"
#include "companyswitches.h"
#include "stockmoves.h"
#include "taxes.h"

void ResetEngineState()
{
    ResetTaxState();
    ResetStockSwitches();
    ResetDefaultCurrency();
    ResetDocHelperState();
    CExchangeInfo::Reload();
    ResetFinanceState();
    ResetCreditCheckState();
    ResetCompanySwitches();
    ResetSalesSeriesState();
}
