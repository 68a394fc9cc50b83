#pragma once
// Converting a text into a form field's or a table column's value buffer, by data kind.
//
// Buffers: texts are character arrays of the given length (terminating zero included); dates are a
// CMyDateTime; fdtBigInt a signed 64-bit integer; fdtLong, fdtShort and fdtRfi a signed 32-bit
// integer (the layout of the table columns the fields are bound to); the decimal kinds a CDecimal;
// fdtImage a CImageObject.

#include "dbcolumns.h"

#include <cstddef>

namespace fieldvalue {

// False when nothing was stored: a data kind without a conversion, or a date that does not parse
// (dateError is then set and the date is left as it was).
bool Store(const char* text, fdtType dataKind, bool& dateError, void* target, unsigned bufferLength,
           unsigned characters = 0);

// The kinds that convert alike for fields and columns: texts (as StoreText), integers, decimals and
// images. False for the date kinds, whose parse errors each caller handles its own way, and for a
// kind without a conversion.
// `characters` (0: bufferLength - 1) is the width of a text in characters.
bool StoreNonDate(const char* text, fdtType dataKind, void* target, unsigned bufferLength, unsigned characters = 0);

// At most `characters` characters (0: bufferLength - 1) in at most bufferLength - 1 bytes, never
// cutting a UTF-8 character in UTF-8 mode, then trailing white space removed.
bool StoreText(char* buffer, unsigned bufferLength, const char* text, unsigned characters = 0);

}  // namespace fieldvalue
