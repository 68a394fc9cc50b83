#pragma once
// The process runner behind RunProgramAndWait (pdfoutput.h), with the details the PDF path needs.

#include <string>
#include <vector>

// Splits an argument line into words by the quoting rules of the original platform's command
// line: blanks and tabs separate words; a double quote starts or ends a quoted part (a doubled
// quote inside one is a literal quote); 2n backslashes before a quote give n backslashes, 2n+1
// give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(const char* line);

struct ProgramRun {
    bool started = false;     // the process was created
    bool finished = false;    // it ended before the deadline
    bool timedOut = false;    // it was killed at the deadline
    int exitStatus = -1;      // exit code, or 128 + signal number
    int error = 0;            // errno of the failure that stopped the run, 0 when none
};

// Runs the program (looked up in PATH when the name holds no '/') with the split argument line,
// standard input and output on /dev/null, standard error inherited, in `directory` (none: the
// current one). The process gets a process group of its own, which is killed and reaped when the
// deadline passes.
ProgramRun RunProgramWithDeadline(const char* program, const char* arguments, const char* directory,
                                  long deadlineMilliseconds);

constexpr long kOneHourMilliseconds = 3600L * 1000L;
