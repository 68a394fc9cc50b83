#pragma once
// Running an outside program when the caller needs more than ExecuteFile (pdfoutput.h) tells:
// the exit status, or a file fed to the program as its standard input.
//
//   ProgramRun              what became of one run
//   RunProgramWithDeadline  the runner itself (no error reported)
//   RunProgramWithArguments the same with the words given one by one (nothing split on blanks)
//   ExecuteFileWithStatus   ExecuteFile's run and report, with the exit status and an input file

#include <string>
#include <vector>

struct ProgramRun {
    bool started = false;     // the process was created
    bool finished = false;    // it ended before the deadline
    bool timedOut = false;    // it was killed at the deadline
    int exitStatus = -1;      // exit code, or 128 + signal number
    int error = 0;            // errno of the failure that stopped the run, 0 when none
};

constexpr long kOneHourMilliseconds = 3600L * 1000L;

// Runs the program (looked up in PATH when the name holds no '/') with the argument line split into
// words as ExecuteFile splits it (no shell), standard output on /dev/null, standard error inherited,
// in `directory` (none: the current one). Standard input is `inputFile` when one is given (a file
// that cannot be opened fails the start with its errno), else /dev/null. The process gets a process
// group of its own, which is killed and reaped when the deadline passes.
ProgramRun RunProgramWithDeadline(const char* program, const char* arguments, const char* directory,
                                  long deadlineMilliseconds, const char* inputFile = nullptr);
// As RunProgramWithDeadline with each argument passed as it stands: a value holding blanks or quotes
// (a stored setting) stays one argument and can never add another.
ProgramRun RunProgramWithArguments(const char* program, const std::vector<std::string>& arguments,
                                   const char* directory, long deadlineMilliseconds,
                                   const char* inputFile = nullptr);

// As ExecuteFile: waits at most one hour and reports a run that did not start or did not end in
// time ("Error %ld running %s %s (at %s)"); true when it ran to its end. `exitStatus` receives
// the program's exit status (-1 when it did not end); judging it is the caller's part.
bool ExecuteFileWithStatus(const char* program, const char* arguments, const char* directory, int& exitStatus,
                           const char* inputFile = nullptr);
