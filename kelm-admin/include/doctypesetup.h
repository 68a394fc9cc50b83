#pragma once
// The document types and their default series.
//
// doc_types is never edited by users: CheckDefaultDocumentTypes rebuilds it from the catalogue of
// document kinds (GetDocDefs) in the document language, then creates one series for every type
// that has none (CreateDefaultSeries) and stores the parameter "docs_ver" (the program's version
// number; a lower one makes the next series screen rebuild). The rebuild runs in one transaction on
// its own connection: other requests see the old types or the new ones, and a failure leaves the
// old ones and "docs_ver" as they were.
//
// Series identifiers and type descriptions are resource rows ("DOC-ID" keyed by the document letter,
// "DOC-INFO" keyed by the kind's short code) with "EN.US" as the fallback.

#include "doccomments_admin.h"

#include <string>

class CDocumentSeries;
class CDocumentTypes;
class CMyDB;

// Rebuilds doc_types and the default series; `first`: a database being created (customer invoices,
// invoice/receipts and simplified invoices all available, the cost estimate not). True on success.
bool CheckDefaultDocumentTypes(bool first);
// Replaces the type row of the two letters in the table (and the family of their series). True
// when it was written; "Bad language source for series ..." when the language has no "DOC-ID" row.
bool CheckDocumentType(CDocumentTypes& types, const char* id, const char* title, char docLetter, char entLetter,
                       char family, unsigned position, bool numbered);
// One series for every type row that has none, on the connection given (the program's when null).
bool CreateDefaultSeries(bool first, CMyDB* database = nullptr);
// Fills the added series row from the loaded type row (ser_id is the caller's). True when every
// column was set.
bool CopyTypeToSeries(CDocumentTypes& type, CDocumentSeries& series);
// The text of a resource row of that type and key in the language (res_rid in "EN.US", else
// res_data; the "EN.US" row's res_data when the language has none), made readable. True when found.
bool GetDocTypeResource(const char* key, std::string& text, const char* language, const char* type);
