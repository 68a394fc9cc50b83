// The stored tax lines of many documents at once.
#pragma once

#include "appcontext.h"
#include "docitems.h"
#include "mydb.h"

#include <map>
#include <vector>

namespace docengine {

using TaxLinesByDocument = std::map<unsigned long, std::vector<dvl_stru>>;

// Adds to `byDocument` the tax lines ("TI" rows of doc_<t>_dvl) of each listed document, each
// document's lines in stored order; a document without any gets no entry. A few hundred documents
// share one statement, so a document of many reference lines costs a handful of statements, each
// far below the length CMyDB::Open accepts. Read on `db`, else on the program's connection. False, with
// the error listed, when a statement fails.
[[nodiscard]] bool ReadDocTaxValues(EntTypeEnum letter, const std::vector<unsigned long>& documents,
                                    TaxLinesByDocument& byDocument, CMyDB* db = nullptr);

}  // namespace docengine
