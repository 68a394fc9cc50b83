#pragma once
// The checks of signed documents, for a period and one side ('c' customers, 's' suppliers, 'a'
// stock). They only report; they change nothing. The report is appended to `page` as HTML, every
// stored text escaped.
//
//   CheckSignatureChain   the signatures of the period whose final document is missing: an error
//                         (in bold) for the kinds I, L, M, P, S, a warning for the others
//   CheckSignedDocuments  the chain first, then every final document of a signed kind in the period:
//                         its signature must exist and its printed fingerprint dhd_fprint must be
//                         the 1st, 11th, 21st and 31st characters of the signature; a signature
//                         shorter than 31 characters has no fingerprint (reported with an empty
//                         calculated value)
//   ShowSignatureHistory  the log rows of a signed document and the program version of the
//                         document signed before it

#include "datetime.h"

#include <string>

void CheckSignatureChain(const CMyDateTime& to, char letter, const CMyDateTime& from, std::string& page);
void CheckSignedDocuments(const CMyDateTime& to, char letter, const CMyDateTime& from, std::string& page);
void ShowSignatureHistory(char letter, long header, long previous, std::string& page);
