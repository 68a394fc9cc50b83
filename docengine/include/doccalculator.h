#pragma once
// The amounts of a document.
//
//   GetDocTaxValues   the stored tax lines ("TI") of one document and their total tax

#include "appcontext.h"
#include "decimal.h"
#include "docitems.h"

#include <vector>

// Fills `values` with the tax lines of document `documentRfi` of the entity letter, in stored order,
// and answers the sum of their tax (dvl_val). No lines (or a failed read, listed) leave it empty.
CDecimal GetDocTaxValues(std::vector<dvl_stru>& values, EntTypeEnum letter, unsigned long documentRfi);
