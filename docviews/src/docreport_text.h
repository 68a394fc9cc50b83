#pragma once
// The short texts the listing report writers share: translations, money and rate texts, download
// fields.

#include "numfmt.h"

#include "cgi_output.h"
#include "decimal.h"
#include "htmltable.h"
#include "resources.h"

namespace docreport_text {

// fmtnum's buffer: valid until its next call.
inline const char* Money(const CDecimal& amount) { return fmtnum_Money(0, 0, amount); }
inline const char* Rate(const CDecimal& rate) { return fmtnum_Decimals(0, 2, 0, rate); }
inline void Field(const char* text) { ExportText(text, false, ';'); }
inline void LineEnd() { cgiouts("\r\n"); }

}  // namespace docreport_text
