#pragma once
// The texts of the engine's messages.
//
// Operations that change documents return false after adding their messages, sentence by
// sentence, to an error text that the caller passes in (AppendSentence); the owner of the
// transaction rolls back and reports the collected text once. Amounts, quantities and prices in
// those sentences are written by the three shorthands over fmtnum below.

#include "decimal.h"

#include <string>

// Appends a sentence: first "." when the text is not empty and does not end with one, then a blank
// when the text is not empty, then the sentence (null appends nothing after that).
void AppendSentence(std::string& text, const char* sentence);

// fmtnum (company.h) with the width and the flags plus fmtMoney and fmtThousands, 0 decimals (the
// display currency's). The text lives in fmtnum's buffer until its next call, like the two below.
const char* fmtnum_Money(unsigned flags, int width, const CDecimal& amount);
// Five decimals, with fmtThousands and fmtCutZeros added to the flags.
const char* fmtnum_Quantity(unsigned flags, int width, const CDecimal& quantity);
// The decimals given (1 is taken as 2), with fmtThousands and fmtCutZeros added to the flags.
const char* fmtnum_Decimals(unsigned flags, int decimals, int width, const CDecimal& value);
