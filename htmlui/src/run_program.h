#pragma once
// The process runner behind RunProgramAndWait (pdfoutput.h): the argument line splitting; the runner
// itself is public (programrun.h).

#include "programrun.h"

#include <string>
#include <vector>

// Splits an argument line into words by the quoting rules of the original platform's command
// line: blanks and tabs separate words; a double quote starts or ends a quoted part (a doubled
// quote inside one is a literal quote); 2n backslashes before a quote give n backslashes, 2n+1
// give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(const char* line);

