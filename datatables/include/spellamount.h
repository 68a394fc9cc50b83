#pragma once
// Amounts in words, as printed documents show their totals ("one hundred and twenty euros and
// fifty cents"). The words are resource strings in the user's language; the grammar follows
// Portuguese and Spanish rules; the currency's spelled unit and cents come from the display
// currency.

#include "decimal.h"

#include <string>

// Writes the amount in words into `text`, spelling `decimals` (0 to 5) decimal digits as cents.
// False, with the text "(error)", for decimals outside 0 to 5 or an amount whose absolute value
// (rounded to those decimals) is 10^12 or more.
bool SpellAmount2(std::string& text, CDecimal amount, int decimals);

// The name of one unit of the display currency ("Euro" where its spelled plural is "Euros"), which an
// amount of exactly one is spelled with; "" when the spelled name serves for one too. Set together
// with the display currency (MoneyConfig); the text is copied.
void SetSpelledUnitSingular(const char* name);
const char* SpelledUnitSingular();
