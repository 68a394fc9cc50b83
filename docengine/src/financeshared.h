// What the sources of the finance tables share: the connection of a helper table, and what the
// financial record (finrecords.cpp) and the header form (docheadform_finance.cpp) say of documents.
#pragma once

#include "dochead.h"
#include "kelmtable.h"
#include "mydb.h"

#include <string>

// A helper table of an operation reads and writes on the connection of the table it works for, so
// that it sees, and joins, that table's transaction.
inline void ShareDatabase(CKelmTable& owner, CKelmTable& helper)
{
    if (CMyDB* db = owner.GetDatabase())
        helper.SetDatabase(*db);
}

// The entity letter of a header table ('c' customers, 's' suppliers, ...): its own, else the one in
// its table name (doc_c_dhd); 0 when neither is known.
char HeaderLetter(CDocHead& header);

// "<Financial Record> (<the heading's title>). ", the note that names the record of a document in
// the messages.
std::string FinancialRecordNote(unsigned long heading);
