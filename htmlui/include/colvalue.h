#pragma once
// A column's value as the text of CCol::GetString reads back, taken from the column's buffer where
// the buffer holds it. A record's reader (record_binding.h of datatables) asks for every column of
// every row it reads: a year's audit file reads a hundred thousand document rows, and turning each
// number into text and back cost more than the rest of the fetch.
//
//   ColumnText     the text: a text column's buffer itself (valid until the column changes)
//   ColumnLong     std::atol of the text: an integer column's number
//   ColumnDecimal  CDecimal of the text (five decimals, precision 6): a decimal column's value
//                  rounded to five decimals, mostly without a text (CDecimal::ToPrecision)
// Other data kinds go through GetString. A column that had no buffer gets its empty one, whose
// value reads as the "" GetString gives.

#include "decimal.h"
#include "kelmtable.h"

const char* ColumnText(CCol& column);
long ColumnLong(CCol& column);
CDecimal ColumnDecimal(CCol& column);
