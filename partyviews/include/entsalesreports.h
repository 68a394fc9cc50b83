#pragma once
// The sales reports of the entity modules as the module's dispatcher runs them: the sales and margin
// listings 33 and 53 (entsaleslisting.h), the monthly series 321 and 51 (entannualsales.h) and the
// pending orders and consignments 233 and 236 (entpendingorders.h), each set up from the stored
// criteria ("dt1", "dt2", "thousd", "curr", "bysummary", "byqty"), the download variant when the
// request downloads.

#include <string>

// Runs report `code` of the current module when it is one of those six: answers whether it was;
// `shown` tells whether it listed anything (the program's side menu is then removed).
bool RunEntitySalesReport(unsigned code, const std::string& title, bool& shown);
