#pragma once
// The parts of the library's table of entry points (netclients.h), one per client.

#include "netclients.h"

extern const KelmHttpEntryPoints kHttpEntryPoints;        // http_transfer.cpp
extern const KelmTransportEntryPoints kTransportEntryPoints;   // transport_client.cpp
extern const KelmMailEntryPoints kMailEntryPoints;        // mail_transfer.cpp
