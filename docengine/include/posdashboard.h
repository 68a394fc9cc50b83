#pragma once
// The point of sale's side of the engine: the line a sale shows on the customer's pole display.

#include "docitems.h"

// Shows one document line on the customer display (SendToCustomerDisplay, first line): its
// description left-aligned in 20 characters, then its quantity and its amount with tax right-aligned
// in 20 (a line whose dit_s_taxinc is "2" already holds the tax in its price). Characters, not
// bytes, in the UTF-8 build.
void UpdateCustomerDisplay(const dit_stru& line);
