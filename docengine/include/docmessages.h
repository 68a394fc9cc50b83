#pragma once
// The texts of the engine's messages.
//
// Operations that change documents return false after adding their messages, sentence by
// sentence, to an error text that the caller passes in (AppendSentence); the owner of the
// transaction rolls back and reports the collected text once. Amounts, quantities and prices in
// those sentences are written by the shorthands over fmtnum of numfmt.h.

#include "decimal.h"
#include "resources.h"

#include <string>

// Appends a sentence: first "." when the text is not empty and does not end with one, then a blank
// when the text is not empty, then the sentence (null appends nothing after that).
void AppendSentence(std::string& text, const char* sentence);
