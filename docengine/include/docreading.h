#pragma once
// Reading stored documents for the engine and the file writers above it (the audit file): a
// document's currency made the current one, and its lines read whole.
//
// The amounts a document stores are rounded to the decimals of its own currency, so a reader that
// compares or sums them makes that currency current first.

#include "docitems.h"

#include <map>
#include <string>
#include <vector>

namespace docengine {

// Makes the document's currency the current one, else the base currency: amounts stored with
// UpdateDocStatus and compared "at the currency's decimals" are rounded to it.
void UseDocumentCurrency(const char* code);
int MoneyDecimals();                   // of the current currency
int PriceDecimals();

// The lines of `table` that meet `where`, in stored order ("dit_pos,rfi"), read whole: the cursor is
// closed before anything else runs on the connection. False when the query fails (tracked).
bool ReadLines(CDocItems& table, const std::string& where, std::vector<dit_stru>& lines);
// The lines `ids` by record number (one statement per list of IdLists); an id without a line gets no
// entry. False when a query fails (tracked).
bool ReadLinesById(CDocItems& table, const std::vector<unsigned long>& ids, std::map<unsigned long, dit_stru>& found);

}  // namespace docengine
