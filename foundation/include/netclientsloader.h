#pragma once
// The table of entry points of the network-client library (netclients.h), loaded on first use.
//
// Every caller of an outside service goes through this one table: CCURL for HTTP transfers, the
// document engine for the tax authority's web service. The library is opened from the
// installation's library folder (ondemand.h) and the table resolved once per process; a table
// of another version is refused, so a mixed installation fails with a message instead of calling
// the wrong function. Callers include netclients.h for the table's plain C types.

#include <string>

struct KelmNetClients;

// The table; null when the library is missing, broken or of another version (recorded once, as an
// error of kind errProgram, the first time).
const KelmNetClients* NetClients();
// Why NetClients answers null, for the caller's own message; a general text when the loader gave
// none.
std::string NetClientsMissingReason();
