#pragma once
// The process-wide separators of number formatting, read once from the user's number format.

// Sets both separators (they are then no longer read from the number format).
void SetNumberSeparators(char decimalSeparator, char thousandsSeparator);
