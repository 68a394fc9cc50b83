#pragma once
// Validation of a document before it is saved final, and of one line as it is entered: the free
// companions of CKelmDoc::IsValidDoc, IsValidDocItem and IsValidDocSN (doc_lib.h).
//
// A validation collects its messages in one text, sentence by sentence (AppendSentence), each
// translated; a few rules replace the text instead, and the loading-date rules of transport
// documents append without a separator. Nothing is written to the database.
//
// The limit of stored amounts: money, unit-price and quantity columns are DECIMAL(16,5), and the
// server stores a larger value clipped to the column, without an error, in the sql_mode the system
// runs. A line or a document whose amounts would not fit is refused instead of being stored altered
// (FitsMoneyColumn).
//
// The request and company state read: the program's number (1020, the point of sale, leaves some
// messages out while the result still becomes false), IsPortugalLaw, GlobalSalesTaxEnabled and the
// rates still valid today (GetGlobalSalesTaxList), the company's cmp_s_taxid and cmp_ta_lt_valid,
// the parameter "usr_si_vatid".

#include "addresses.h"
#include "decimal.h"
#include "dochead.h"
#include "entities.h"

#include <string>

// Values at or above this magnitude do not fit a DECIMAL(16,5) column.
constexpr double kMoneyColumnLimit = 1e11;

// The value is a finite number whose magnitude is below kMoneyColumnLimit.
bool FitsMoneyColumn(const CDecimal& value);

// The customer's tax number and address, for documents that must name them. The country is the
// address's adr_4, else the company's cmp_country; "PT" is Portuguese. Fails, appending
// "_sInvalid_VAT_ID" to `messages`, when under Portuguese law a Portuguese customer's ent_taxid
// reads as the number 0, or when the company requires tax numbers (cmp_s_taxid) and ent_taxid is
// empty; fails with "_sAddress" when the company requires tax numbers and the customer is Portuguese
// (or "usr_si_vatid" is set) but adr_1 or adr_3 is empty. The header is not read.
bool CheckCustomerVATAddress(const dhd_stru& header, const ent_stru& entity, CEntityAddr& address,
                             std::string& messages);

// Whether a document of the type code prints with the default layout: letters 1, 2, 4, 5 and 6 do,
// C, D and X do not, any other letter does unless the entity letter is 'c'.
bool DocUsesDefaultLayout(const char* typcod);
