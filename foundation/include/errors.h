#pragma once
// Error tracking and the diagnostics log.
//
// Every layer reports problems with TrackError(kind, printf format, ...). The texts gather in one
// process-wide list (each text once) that the page writer shows at the end of the request; serious
// kinds also go to the event log, and command-line runs print them on standard error. What users
// must not read (source positions, the database server's texts) goes through TrackIncident.
// Independently, a diagnostics mode makes LogError append a trace to a per-request log file whose
// path is kept in the request variable "fileLog".

#include "kstring.h"

// Error kinds. Kinds are compared as plain numbers: the highest kind is a maximum, not a bit mask.
enum : unsigned {
    errInformation = 0,
    errInvalidInput = 1,
    errProgram = 2,
    errSystem = 4,
    errDatabase = 8,
    errWarning = 16,
    errNotListed = 0x10000000,   // added to a kind: logged as usual, but kept out of the list
    errIgnore = 8888,            // records nothing at all
};

void TrackError(unsigned kind, const char* format, ...) KELM_PRINTF(2, 3);
// A fault whose particulars are not for the user's eyes: source files and lines, and the database
// server's own texts (they name users, hosts and databases). The list gets the text followed by
// " (Incident N)"; the particulars go, with the same N and whatever the kind, to the event log, or,
// when no row can be written there, to standard error (and to the diagnostics log in diagnostics
// mode). N is one random number per request. Passwords must be masked by the caller.
void TrackIncident(unsigned kind, const char* particulars, const char* format, ...) KELM_PRINTF(3, 4);
void TrackErrorSet(bool on);                         // tracking is on at start
const char* errorKindDescription(unsigned kind);     // resource key such as "_sProgram"

// Appends the listed texts, in order, to `errors` and gives the highest kind (when `highest` is not
// null). True when `errors` is not empty afterwards. The list itself is kept.
bool GetErrors(unsigned* highest, StringArray& errors);
void ClearErrors();                                  // empties the list, highest kind back to 0

// Appends "source: line - text" to the diagnostics log when the diagnostics mode is not 0.
void LogError(const char* source, int line, const char* text);
void MyAssert(const char* source, int line, bool condition);

// The diagnostics mode is a small number (0 off, 1 list the request, 4 and above show the log);
// the caller passes the digit's value, not the digit character.
void SetDiagnosticsMode(char mode);
char DiagnosticsMode();

double CountTime(const char* label, int line);       // timing hook; always 0
