#pragma once
// Readable record codes ("1042", "C0007", "2024/15-A").
//
// A code is advanced by adding a step to its last run of digits. A code made only of digits is
// kept right-aligned in its width (padded with blanks on the left) so that codes sort by number.

// Advances `code` in place by `step` (a decimal text, "1" in every caller). The buffer holds
// `width` characters and a terminator. `mask` is null or a number mask such as "####-XY": the
// characters after its last "#" are a fixed suffix that takes no part in the search for digits.
// False (code unchanged, or the code does not fit) when the width is above 40 or no room is left.
bool IncrementString(char* code, unsigned width, const char* step, const char* mask);
