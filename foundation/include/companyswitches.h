#pragma once
// The company-wide switches of a request: the Portuguese rules and the global sales tax.
//
// Both are answered from the company record, which lives in a higher layer: the code that makes
// the record registers a reader with SetCompanySwitchReaders. A switch is read once it is known
// and kept for the rest of the request; while the reader cannot tell yet (no record, or the row
// not loaded), the switch answers false and is asked again next time.

// A reader's answer.
enum class CompanyAnswer { unknown, no, yes };
using CompanySwitchReader = CompanyAnswer (*)();

// Registers the readers (null: none; the switches then answer false).
void SetCompanySwitchReaders(CompanySwitchReader portugalLaw, CompanySwitchReader globalSalesTax);

bool IsPortugalLaw();
bool GlobalSalesTaxEnabled();
// Forgets both answers above, so that a process serving more than one company (a test program)
// asks again.
void ResetCompanySwitches();
