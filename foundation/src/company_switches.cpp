// The company-wide switches, kept once the company record's reader could tell them.

#include "companyswitches.h"

namespace {

// Caches two yes/no answers that registered readers supply on first use. An unknown answer, or a
// missing reader, counts as no for that call and is not kept; resetting forgets the answers but
// keeps the readers.
struct CompanySwitch {
    CompanySwitchReader reader = nullptr;
    CompanyAnswer known = CompanyAnswer::unknown;

    bool Answer() {
        if (known == CompanyAnswer::unknown && reader) known = reader();
        return known == CompanyAnswer::yes;
    }
};

CompanySwitch s_portugalLaw;
CompanySwitch s_globalSalesTax;

}  // namespace

void SetCompanySwitchReaders(CompanySwitchReader portugalLaw, CompanySwitchReader globalSalesTax)
{
    // An answer already known stays in force until ResetCompanySwitches.
    s_portugalLaw.reader = portugalLaw;
    s_globalSalesTax.reader = globalSalesTax;
}

bool IsPortugalLaw() { return s_portugalLaw.Answer(); }

bool GlobalSalesTaxEnabled() { return s_globalSalesTax.Answer(); }

void ResetCompanySwitches()
{
    s_portugalLaw.known = CompanyAnswer::unknown;
    s_globalSalesTax.known = CompanyAnswer::unknown;
}
