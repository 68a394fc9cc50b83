// The texts of the audit file: stored form, cuts in characters, rate keys, company columns.

#include "audittext.h"

#include "company.h"
#include "numfmt.h"

#include "kstring.h"
#include "sysconfig.h"

namespace docengine {

std::string StoredText(const char* text)
{
    std::string stored = TrimLeft(text ? text : "");
    for (char& c : stored) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    }
    return IsQuorinUTF8() ? stored : Latin1ToUtf8(stored);
}

std::string FirstCharacters(const std::string& text, size_t count)
{
    // A longer text cut to `count` characters gets no padding.
    return CharacterCount(text) <= count ? text : CutAndPad(text, count);
}

std::string CharactersAfter(const std::string& text, size_t count)
{
    return text.substr(FirstCharacters(text, count).size());
}

bool IsBlank(const char* text) { return slen(text ? text : "") == 0; }

std::string RateKey(const CDecimal& rate) { return fmtnum(rate, 0, 2, fmtThousands | fmtCutZeros); }

const char* CompanyText(const char* column)
{
    CSysCompany* company = GetCompany();
    return company ? company->GetStr(column) : "";
}

}  // namespace docengine
