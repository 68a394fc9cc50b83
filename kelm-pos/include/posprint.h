#pragma once
// Printing of a stored point-of-sale document: a request rendered for printing (or as a PDF) that
// carries the document's record number in "doc_prt". The document is rendered through its print
// template into the page body; the response writer sends it as the page to print or as the PDF.
//
// Settings come from the document's series, with the point of sale's meaning of their sentinels:
//   ser_p_lines   lines per page      999: no limit (0)
//   ser_p_logo    logo option         9: 1
//   ser_p_model   template selection  99: 4 (the template lookup also gets the number as stored)
//   ser_p_lang    print language      ".": the user profile's "prtlang", else the interface language;
//                                     the language is used only when IsValidLanguage accepts it, and
//                                     then for the rest of the request
//   ser_p_copies  copies per page
//   ser_copies    copies, kept between 1 and 16
// The company's cmp_pagesize_doc and cmp_fontsize_doc give the PDF page and font size; the money
// format is that of the document's currency.
//
// Only documents of the point-of-sale families are printed (document letter M, S or W, those the sale
// screens save); any other record number renders nothing, as a missing one does.
//
// Session and user setting "lDocument": the series the cashier sells with (request, else session,
// else the user's default, which it then becomes).

#include "printabledoc.h"

// The series' print settings on the document, with the point of sale's sentinels (above), and the
// money format of `currency`. Answers the template selection as the series stores it (before 99
// became 4), which the template lookup also needs.
unsigned ApplyPOSPrintSettings(CPrintableDocument& doc, const ser_stru& series, const char* currency);

// True when it rendered the document or reported why it could not; false when the request is not a
// printing request, names no document, or the document cannot be prepared.
bool PrintPOSDocument();
