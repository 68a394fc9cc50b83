#pragma once
// HandleUpgradeWizard: the signing, during a database update, of the final customer documents of
// the current year that a version before signed documents left unsigned.

#include <string>

// Signs, for every customer series of a signed type, this year's final documents without a
// fingerprint in number order, each chained to the one before, and sets the series' last signed
// document; stores "SingedOnUpgradeFrom47". All of it happens in one transaction: a failure leaves
// no signature and no fingerprint behind. True when the version is "48.31" or later (nothing to do)
// or every document was signed; a database that already holds signatures is left alone and the
// parameter "upgrade" decides.
bool HandleUpgradeWizard(const std::string& version);
