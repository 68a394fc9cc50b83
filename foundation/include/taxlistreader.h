#pragma once
// The rate list the forms offer (numfmt.h GetGlobalSalesTaxList) is read only when a page uses it:
// the layer that reads the rates names its reader here, and the list's first use (reading it or
// adding to it) calls that reader once, which adds the rates with SetGlobalSalesTaxList. Without a
// reader the list holds what was added. Naming a reader (null included) lets the next use call it.
void SetSalesTaxListReader(void (*reader)());
