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
    bool ascii = true;
    for (char& c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20)
            c = ' ';
        ascii = ascii && byte < 0x80;
    }
    // Most texts are plain ASCII, the same in both encodings: only the others are converted.
    return IsQuorinUTF8() || ascii ? stored : Latin1ToUtf8(stored);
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
