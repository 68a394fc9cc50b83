// The earlier payments of many documents read at once; GetPreviousPayments (docpayments.h) is the
// one-document form of the same reader.
#pragma once

#include "docpayments.h"

#include <map>
#include <vector>

namespace docengine {

// The payments found against each document, in the order read.
using PaymentsByDocument = std::map<unsigned long, std::vector<DOCDEDSTRU>>;

// Reads the payments of side `side` made against any of `documents`, counted and converted as
// GetPreviousPayments counts and converts them, into `found` by the document they name (a document
// without payments gets no entry). One statement per list of IdLists. False as GetPreviousPayments:
// a side that is not a letter or a query that cannot run ("_eError_loading_previous_payments",
// errDatabase), or a missing rate (tracked by the conversion).
bool ReadPreviousPayments(char side, const std::vector<unsigned long>& documents, unsigned long leaveOut,
                          const char* currency, PaymentsByDocument& found);

// The sum of the amounts; 0 for none.
CDecimal PaymentsTotal(const std::vector<DOCDEDSTRU>& payments);

}  // namespace docengine
