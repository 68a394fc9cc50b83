// Amounts in words from the translated word lists.

#include "spellamount.h"

#include "company.h"
#include "numfmt.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_unitSingular;

const char* const kUnitWords[] = {
    nullptr,       "_sone",       "_stwo",       "_sthree",    "_sfour",     "_sfive",      "_ssix",
    "_sseven",     "_seight",     "_snine",      "_sten",      "_seleven",   "_stwelve",    "_sthirteen",
    "_sfourteen",  "_sfifteen",   "_ssixteen",   "_sseventeen", "_seighteen", "_snineteen", "_stwenty",
};
const char* const kTensWords[] = {
    nullptr, nullptr, "_stwenty", "_sthirty", "_sforty", "_sfifty", "_ssixty", "_sseventy", "_seighty", "_sninety",
};
const char* const kHundredsWords[] = {
    nullptr,           "_sone_hundred",    "_stwo_hundreds",   "_sthree_hundreds", "_sfour_hundreds",
    "_sfive_hundreds", "_ssix_hundreds",   "_sseven_hundreds", "_seight_hundreds", "_snine_hundreds",
};

const char* Word(const char* key) { return key ? qvString2(nullptr, key) : ""; }

// Appends a piece with one blank before it, unless either side is empty or the text already ends
// in a blank.
void Join(std::string& text, const char* piece)
{
    if (!piece || !*piece)
        return;
    if (!text.empty() && text.back() != ' ')
        text += ' ';
    text += piece;
}

void Join(std::string& text, const std::string& piece) { Join(text, piece.c_str()); }

// The two joining words: the first inside groups and between billions and millions, the second
// before the cents and between thousands and units.
struct Conjunctions {
    std::string first, second;
    bool portuguese = false;
};

Conjunctions ChooseConjunctions(bool guatemala)
{
    Conjunctions chosen;
    const char* language = GetLangID();
    if (!language)
        return chosen;
    bool portuguese = std::strncmp(language, "PT", 2) == 0;
    bool spanish = std::strncmp(language, "ES", 2) == 0;
    chosen.portuguese = portuguese;
    if (portuguese || spanish) {
        chosen.first = Word("_sand");
        chosen.second = Word(spanish && guatemala ? "_sWith" : "_sand");
    }
    return chosen;
}

// The words of a group of three digits (0 to 999); empty for 0 and above 999.
std::string GroupWords(long n, const Conjunctions& conjunctions)
{
    std::string words;
    if (n <= 0 || n > 999)
        return words;
    long hundreds = n / 100;
    long t = n % 100;
    std::string last;
    if (t <= 20) {
        Join(last, Word(kUnitWords[t]));
    } else {
        long tens = t / 10;
        long units = t % 10;
        Join(last, Word(kTensWords[tens]));
        if (units != 0) {
            Join(last, conjunctions.first);
            Join(last, Word(kUnitWords[units]));
        }
    }
    if (n == 100) {
        Join(words, Word("_sone_hundred_"));
    } else if (hundreds != 0) {
        Join(words, Word(kHundredsWords[hundreds]));
        if (t != 0)
            Join(words, conjunctions.first);
    }
    Join(words, last);
    return words;
}

// The Latin-1 letters change case too, in the encoding the resource strings use.
void ChangeCase(std::string& text, bool upper)
{
    const bool utf8 = IsQuorinUTF8();
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (upper && c >= 'a' && c <= 'z')
                text[i] = static_cast<char>(c - 0x20);
            else if (!upper && c >= 'A' && c <= 'Z')
                text[i] = static_cast<char>(c + 0x20);
            continue;
        }
        unsigned char* at = reinterpret_cast<unsigned char*>(&text[i]);
        if (utf8) {
            // U+00C0..U+00FE are the two bytes C3 80..C3 BE.
            if (c != 0xC3 || i + 1 >= text.size())
                continue;
            unsigned char low = at[1];
            if (upper && low >= 0xA0 && low <= 0xBE && low != 0xB7)
                at[1] = static_cast<unsigned char>(low - 0x20);
            else if (!upper && low >= 0x80 && low <= 0x9E && low != 0x97)
                at[1] = static_cast<unsigned char>(low + 0x20);
            ++i;
        } else {
            if (upper && c >= 0xE0 && c <= 0xFE && c != 0xF7)
                *at = static_cast<unsigned char>(c - 0x20);
            else if (!upper && c >= 0xC0 && c <= 0xDE && c != 0xD7)
                *at = static_cast<unsigned char>(c + 0x20);
        }
    }
}

// Portuguese joins the last group of an amount to the groups before it with "e" when that group is
// below a hundred or whole hundreds: "mil e um", "mil e duzentos", "um milhão e duzentos mil", but
// "mil cento e um".
bool TakesPortugueseConjunction(long group) { return group != 0 && (group <= 100 || group % 100 == 0); }

// Splits the rounded text of a non-negative amount into its whole part and the number formed by
// its decimal digits. False for a text that is not plain fixed-point (infinite, not a number, or
// too large for the exponent-free form).
bool SplitAmount(const char* rounded, long long& whole, long& cents)
{
    const char* point = std::strchr(rounded, '.');
    size_t wholeLength = point ? static_cast<size_t>(point - rounded) : std::strlen(rounded);
    if (wholeLength == 0 || wholeLength > 15)
        return false;
    whole = 0;
    for (size_t i = 0; i < wholeLength; ++i) {
        if (rounded[i] < '0' || rounded[i] > '9')
            return false;
        whole = whole * 10 + (rounded[i] - '0');
    }
    cents = 0;
    if (point) {
        for (const char* p = point + 1; *p; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            cents = cents * 10 + (*p - '0');
        }
    }
    return true;
}

}  // namespace

bool SpellAmount2(std::string& text, CDecimal amount, int decimals)
{
    text = "(error)";
    if (decimals < 0 || decimals > 5)
        return false;

    CSysCompany* company = GetCompany();
    const bool guatemala = company && std::strcmp(company->GetStr("cmp_country"), "GT") == 0;
    const Conjunctions conjunctions = ChooseConjunctions(guatemala);

    CDecimal magnitude = amount.BelowZero() ? -amount : amount;
    long long whole = 0;
    long cents = 0;
    if (!SplitAmount(magnitude.ToString(decimals), whole, cents))
        return false;
    if (whole >= 1000000000000LL)
        return false;
    // A negative amount that rounds to nothing has no sign: no "minus zero".
    std::string sign;
    if (amount.BelowZero() && (whole != 0 || cents != 0))
        sign = Word("_sminus");

    const long billions = static_cast<long>(whole / 1000000000LL);
    const long millions = static_cast<long>(whole / 1000000LL % 1000);
    const long thousands = static_cast<long>(whole / 1000LL % 1000);
    const long units = static_cast<long>(whole % 1000);

    std::string billionsText = billions > 1 ? GroupWords(billions, conjunctions) : std::string();
    std::string millionsText = GroupWords(millions, conjunctions);
    std::string thousandsText = thousands > 1 ? GroupWords(thousands, conjunctions) : std::string();
    std::string unitsText = GroupWords(units, conjunctions);
    std::string centsText = cents != 0 ? GroupWords(cents, conjunctions) : std::string();

    // Millions, and the thousand millions that stand for the billions.
    if (millions == 1 && billions == 0) {
        Join(millionsText, Word("_smillion"));
    } else {
        if (billions != 0)
            Join(billionsText, Word(billions == 1 ? "_sone_thousand" : "_sthousand"));
        if (billions != 0 || millions != 0) {
            Join(millionsText, Word("_smillions"));
            const bool joined = conjunctions.portuguese ? TakesPortugueseConjunction(millions) : millions <= 100;
            if (billions != 0 && millions != 0 && joined)
                Join(billionsText, conjunctions.first);
        }
    }
    if (thousands != 0)
        Join(thousandsText, Word(thousands == 1 ? "_sone_thousand" : "_sthousand"));
    if (billions == 0 && millions == 0 && thousands == 0 && units == 0)
        unitsText = Word("_szero");

    CCurrency fallback;   // the defaults while no program has registered its application
    const CCurrency* currency = GetCurrency() ? GetCurrency() : &fallback;
    // One unit and one cent take the singular where it is known: "um euro", "um cêntimo".
    const bool oneUnit = whole == 1 && !g_unitSingular.empty();
    Join(unitsText, oneUnit ? g_unitSingular.c_str() : currency->GetUnitLiteral());
    if (cents != 0) {
        Join(unitsText, conjunctions.second);
        const bool centsKey = std::strcmp(currency->GetCentsLiteral(), Word("_sCents")) == 0;
        Join(centsText, cents == 1 && centsKey ? Word("_sCent") : currency->GetCentsLiteral());
    }

    // Linking words between the groups.
    if (conjunctions.portuguese) {
        if ((billions != 0 || millions != 0) && units == 0 && thousands == 0)
            Join(millionsText, Word("_sof"));
        else if ((billions != 0 || millions != 0) && units == 0 && TakesPortugueseConjunction(thousands))
            Join(millionsText, conjunctions.first);
        else if (TakesPortugueseConjunction(units) && thousands != 0)
            Join(thousandsText, conjunctions.second);
        else if (TakesPortugueseConjunction(units) && (billions != 0 || millions != 0))
            Join(millionsText, conjunctions.second);
    } else if (billions != 0 || millions != 0) {
        if (units == 0 && thousands == 0)
            Join(millionsText, Word("_sof"));
        if (units != 0 && thousands != 0 && units <= 100)
            Join(thousandsText, conjunctions.second);
    } else if (thousands != 0 && units != 0 && units <= 100) {
        Join(thousandsText, conjunctions.second);
    }

    std::string result;
    Join(result, sign);
    Join(result, billionsText);
    Join(result, millionsText);
    Join(result, thousandsText);
    Join(result, unitsText);
    Join(result, centsText);
    ChangeCase(result, guatemala);
    text = result;
    return true;
}

void SetSpelledUnitSingular(const char* name) { g_unitSingular = name ? name : ""; }

const char* SpelledUnitSingular() { return g_unitSingular.c_str(); }
