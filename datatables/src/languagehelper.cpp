// The document languages, each named in its own language.

#include "languagehelper.h"

#include "resources.h"
#include "sysconfig.h"

#include <string>

CLanguageHelper::CLanguageHelper(COptions& options)
{
    // The labels are already texts, not keys: added as strings so that none is translated again.
    auto add = [&options](const char* id, const char* label) { options.Add(std::string(id), std::string(label)); };
    add("PT", qvString2("PT", "_sPortuguese"));
    add("PT.BR", qvString2("PT", "_sPortuguese_BR"));
    add("EN.US", "English US");
    add("EN.UK", "English UK");
    add("ES", qvString2("ES", "_sSpanish"));
    add("FR", qvString2("FR", "_sFrench"));
    add("IT", qvString2("IT", "_sItalian"));
    add("DE", qvString2("DE", "_sGerman"));
    if (IsQuorinUTF8())
        add("CN", qvString2("CN", "_sChinese"));
    if (options.m_sSelected.empty())
        options.m_sSelected = GetLangID();
}
