// The document languages, each named in its own language.

#include "languagehelper.h"

#include "resourcebatch.h"
#include "resources.h"
#include "sysconfig.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A document language in the list's order: its name is the key's text in the language that names
// it, or the fixed label when there is no such language (English).
struct NamedLanguage {
    const char* id;
    const char* namedIn;
    const char* name;   // a key, or the label itself
    bool utf8Only;
};

constexpr NamedLanguage kLanguages[] = {
    {"PT", "PT", "_sPortuguese", false}, {"PT.BR", "PT", "_sPortuguese_BR", false},
    {"EN.US", nullptr, "English US", false}, {"EN.UK", nullptr, "English UK", false},
    {"ES", "ES", "_sSpanish", false}, {"FR", "FR", "_sFrench", false},
    {"IT", "IT", "_sItalian", false}, {"DE", "DE", "_sGerman", false},
    {"CN", "CN", "_sChinese", true},
};

}  // namespace

CLanguageHelper::CLanguageHelper(COptions& options)
{
    const bool utf8 = IsQuorinUTF8();
    // The names are read together: each from a language of its own, whose every text qvString2 would
    // otherwise read for that one name.
    std::vector<std::pair<std::string, std::string>> names;
    for (const NamedLanguage& language : kLanguages)
        if (language.namedIn && (utf8 || !language.utf8Only))
            names.emplace_back(language.namedIn, language.name);
    ReadTextsInLanguages(names);
    // The labels are already texts, not keys: added as strings so that none is translated again.
    for (const NamedLanguage& language : kLanguages)
        if (utf8 || !language.utf8Only)
            options.Add(std::string(language.id),
                        std::string(language.namedIn ? qvString2(language.namedIn, language.name) : language.name));
    if (options.m_sSelected.empty())
        options.m_sSelected = GetLangID();
}
