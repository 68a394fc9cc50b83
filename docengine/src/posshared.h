// What the point-of-sale tables share: the till the request works for, the choice lists that name
// tills and users, and the cash drawer's denomination slots.
#pragma once

#include "options.h"

#include <cstring>
#include <string>

// The denominations a cash day counts: slots 1 to 20, each with the columns "<name>N".
constexpr int kDenominations = 20;
inline std::string Slot(const char* column, int n) { return column + std::to_string(n); }

// The row of the program's workstation (CBasicApp::GetWorkstation, a CPOSWorkstation); 0 when the
// program registered none.
unsigned long CurrentWorkstation();
// Its department (pws_plo); 0 when the program registered no workstation.
unsigned long CurrentLocation();

// The workstations by code. True, the answer of the OnAddOptions that hands them on.
bool AddWorkstationOptions(COptions& options);
// The users by code, then an empty choice 0. True, as above.
bool AddUserOptions(COptions& options);

// True when the column hook's name is that column.
inline bool Is(const char* name, const char* column) { return name && std::strcmp(name, column) == 0; }
