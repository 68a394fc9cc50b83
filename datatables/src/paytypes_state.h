// The values the document helpers keep for one request, forgotten by ResetDocHelperState.
#pragma once

void ResetStockStartDate();   // DateZero reads the parameter again
