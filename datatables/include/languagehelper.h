#pragma once
// The option list of document languages: every language id the system prints documents in,
// each labelled with its name in its own language.

#include "options.h"

// Fills `options` with PT, PT.BR, EN.US, EN.UK, ES, FR, IT and DE (and CN in the UTF-8 build).
// When nothing is selected yet, the user's interface language is selected.
class CLanguageHelper {
public:
    explicit CLanguageHelper(COptions& options);
};
