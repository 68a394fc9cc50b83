// The display currency, and amounts as text and back: fmtnum, MoneyValue and their process-wide
// state.

#include "numfmt.h"

#include "kstring.h"
#include "sysconfig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

CCurrency* g_pDisplayCurrency = nullptr;

struct NumberState {
    bool separatorsRead = false;
    char decimalSeparator = '.';
    char thousandsSeparator = ',';
    bool forceThousands = false;
    bool symbolCharRead = false;
    char symbolChar = 0;
    // fmtnum answers with a pointer into this buffer, so the next call overwrites the text; a
    // caller that needs two numbers at once has to copy the first.
    char result[256] = {};
    std::string converted;
    COptions salesTaxes;
    void (*salesTaxReader)() = nullptr;
    bool salesTaxesRead = false;
};

NumberState& State() {
    static NumberState state;
    return state;
}

// The first character of the number format is the decimal mark and the second the thousands mark.
// A missing format, or one shorter than two characters, leaves the marks as they are. The setting
// is looked at once; later calls return at the flag.
void ReadSeparators() {
    NumberState& state = State();
    if (state.separatorsRead) return;
    const char* format = GetNumFormat();
    if (format && format[0] && format[1]) {
        state.decimalSeparator = format[0];
        state.thousandsSeparator = format[1];
    }
    state.separatorsRead = true;
}

// The display currency of the application, or the defaults when no application is registered.
const CCurrency& Currency() {
    static const CCurrency defaults;
    const CCurrency* currency = GetCurrency();
    return currency ? *currency : defaults;
}

// The value's text at `decimals`, blanks in front up to `width`, into `text` (whose room is kept from
// one number to the next: a page writes thousands).
void RightAligned(std::string& text, const CDecimal& value, int decimals, size_t width) {
    text.assign(value.ToString(decimals));
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
}

// Digits after the decimal point once trailing zeros are removed.
int SignificantDecimals(const std::string& text) {
    // In 12.500 the point is at 2 and the last character other than 0 at 3, which gives 1; in
    // 12.000 the last such character is the point itself, which gives 0.
    size_t point = text.rfind('.');
    if (point == std::string::npos) return 0;
    size_t last = text.find_last_not_of('0');
    return last == std::string::npos || last <= point ? 0 : static_cast<int>(last - point);
}

// Thousands separators inside the blanks in front of the number (none when they do not fit).
void InsertThousands(std::string& text, size_t point, char separator) {
    // Walks left from the decimal point to find the whole digits. In two blanks followed by
    // 1234567.00, point is 9, start is 2 and the 7 digits need 2 separators; the 9 places in front
    // of the point just hold them, and the text keeps its length.
    size_t start = point;
    while (start > 0 && text[start - 1] != ' ' && text[start - 1] != '-') --start;
    size_t digits = point - start;
    bool negative = start > 0 && text[start - 1] == '-';
    size_t p = point;
    size_t separators = digits ? (digits - 1) / 3 : 0;
    // With one blank fewer there are 8 places for 9 characters, so the number stays ungrouped
    // rather than growing out of its column.
    if (!(digits > 3 && p > 4 && digits + separators + (negative ? 1 : 0) <= p)) return;
    std::string grouped;
    for (size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0) grouped += separator;
        grouped += text[start + i];
    }
    if (negative) grouped.insert(grouped.begin(), '-');
    size_t frontLength = digits + (negative ? 1 : 0);
    size_t frontStart = point - frontLength;
    // The front moves left into the blanks, one place per separator.
    text.replace(frontStart - separators, frontLength + separators, grouped);
}

// The text in the answer buffer, cut to its size.
const char* Store(const std::string& text) {
    NumberState& state = State();
    const size_t length = std::min(text.size(), sizeof state.result - 1);
    std::memcpy(state.result, text.data(), length);
    state.result[length] = '\0';
    return state.result;
}

}  // namespace

void CCurrency::SetUnit(const char* unit) { m_sUnit = unit ? unit : ""; }
void CCurrency::SetUnitLiteral(const char* literal) { m_sUnitLiteral = literal ? literal : ""; }
void CCurrency::SetCentsLiteral(const char* literal) { m_sCentsLiteral = literal ? literal : ""; }

void CCurrency::SetDecimals(int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 5) decimals = 5;
    m_nDecimals = static_cast<unsigned char>(decimals);
}

void CCurrency::SetDecCalc(int decimals) { m_nDecCalc = static_cast<unsigned char>(decimals); }
void CCurrency::SetSymbol(const char* symbol) { m_sSymbol = symbol ? symbol : ""; }
void CCurrency::SetSymbolPos(moneyConst position) { m_nSymbolPos = position; }

// Only the pointer is kept, so the currency must stay alive while it is registered; null brings
// back the defaults.
void SetDisplayCurrency(CCurrency* currency) { g_pDisplayCurrency = currency; }
CCurrency* GetCurrency() { return g_pDisplayCurrency; }

void SetNumberSeparators(char decimalSeparator, char thousandsSeparator) {
    NumberState& state = State();
    state.decimalSeparator = decimalSeparator;
    state.thousandsSeparator = thousandsSeparator;
    // Keeps ReadSeparators from replacing these two with the configured ones.
    state.separatorsRead = true;
}

char GetDecimalSeparator() {
    ReadSeparators();
    return State().decimalSeparator;
}

char GetThousandsSeparator() {
    ReadSeparators();
    return State().thousandsSeparator;
}

void fmtnum_ForceThousands(bool on) { State().forceThousands = on; }

// Works on one text in stages: it settles the decimals, gives some up when the number is too wide,
// then sets the decimal mark, the grouping, the padding and the symbol. Later stages count on the
// positions the earlier ones leave.
const char* fmtnum(const CDecimal& value, int width, int decimals, unsigned flags) {
    ReadSeparators();
    NumberState& state = State();
    const CCurrency& currency = Currency();

    // The sign of the width has no effect. Width 0 means no padding, with 16 places to work in; a
    // number too long for those still loses decimals or turns into asterisks.
    int w = std::abs(width);
    if (w == 0) {
        flags |= fmtNoPad;
        w = 16;
    }
    const int requestedWidth = w;
    if ((flags & fmtBlankZero) && value.IsZero())
        return Store((flags & fmtNoPad) ? std::string() : std::string(w, ' '));

    int pos = moneyNoSymbol;
    if (flags & fmtMoney) {
        // Amounts in thousands leave here at once, so width, symbol and grouping do not apply:
        // 1234567 gives 1235, and zero gives an empty text.
        if ((flags & fmtThousandUnits) || state.forceThousands) {
            if (value.IsZero()) return Store("");
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.0lf", value.ToDouble() / 1000);
            return Store(buffer);
        }
        decimals = currency.GetDecimals();
        pos = currency.GetSymbolPos();
    }
    // Comes after the money branch, so the calculation decimals win over the currency's own.
    if ((flags & fmtCalcDecimals) && !(flags & fmtNoCalcDecimals))
        decimals = currency.GetDecCalc() > 5 ? 5 : currency.GetDecCalc();

    const int firstDecimals = decimals, firstWidth = w;
    static std::string text;
    RightAligned(text, value, decimals, w);
    int significant = decimals > 0 ? SignificantDecimals(text) : 0;
    if (static_cast<int>(text.size()) > w) {
        // d is the number of characters too many. 123456.789 in 8 places has d = 2, so one of its
        // three decimals stays. With d one more than the decimals, dropping the point too makes it
        // fit; beyond that whole digits would be lost, and asterisks are shown instead.
        int d = static_cast<int>(text.size()) - w;
        if (decimals == 0 ? d > 0 : d > decimals + 1)
            return Store(std::string((flags & fmtNoPad) ? 8 : w, '*'));
        decimals = d >= decimals ? 0 : decimals - d;
    }
    if ((flags & fmtCutZeros) && decimals > 0) decimals = significant;
    bool symbolOwnPlace = pos == moneySymbolBefore || pos == moneySymbolAfter ||
                          (pos == moneySymbolAsDecimalMark && decimals == 0);
    if ((flags & fmtSymbol) && symbolOwnPlace) --w;

    // The same decimals in the same width give the same text: most numbers are written once.
    if (decimals != firstDecimals || w != firstWidth) RightAligned(text, value, decimals, w);
    size_t point = text.size();
    if (decimals > 0) {
        point = text.rfind('.');
        if (point == std::string::npos) {
            point = text.size();
        } else if (!(flags & fmtMoney)) {
            text[point] = state.decimalSeparator;
        } else if (pos == moneySymbolAsDecimalMark && *currency.GetSymbol()) {
            text[point] = currency.GetSymbol()[0];
        }
    }
    // Amounts of money still have their point here unless the symbol replaced it. This has to come
    // before the grouping: with a comma as decimal mark and a point for thousands, 1234.50 would
    // already read 1.234.50, and the search would find the wrong point.
    if (state.decimalSeparator != '.') {
        size_t dot = text.find('.');
        if (dot != std::string::npos && dot < static_cast<size_t>(w)) text[dot] = state.decimalSeparator;
    }
    if (flags & fmtThousands) InsertThousands(text, point, state.thousandsSeparator);
    if (flags & fmtNoPad) text.erase(0, text.find_first_not_of(' ') == std::string::npos
                                            ? text.size()
                                            : text.find_first_not_of(' '));
    if (flags & fmtTrimRight) TruncateString(text);
    // The symbol is added only where room is left: an amount of 123.45 with the symbol after it
    // shows the symbol in width 7 but not in width 6.
    if ((flags & fmtSymbol) && static_cast<int>(text.size()) < requestedWidth) {
        if (pos == moneySymbolAfter || (pos == moneySymbolAsDecimalMark && decimals == 0))
            text += currency.GetSymbol();
        else if (pos == moneySymbolBefore)
            text.insert(0, currency.GetSymbol());
    }
    return Store(text);
}

const char* fmtnum_Money(unsigned flags, int width, const CDecimal& amount) {
    return fmtnum(amount, width, 0, flags | fmtMoney | fmtThousands);
}

// Asking for one decimal of an amount gives two: a single decimal is never wanted in a list.
static int AtLeastTwo(int decimals) { return decimals == 1 ? 2 : decimals; }

const char* fmtnum_Fixed(int decimals, unsigned flags, int width, const CDecimal& value) {
    return fmtnum(value, width, AtLeastTwo(decimals), flags | fmtThousands);
}

const char* fmtnum_Decimals(unsigned flags, int decimals, int width, const CDecimal& value) {
    return fmtnum(value, width, AtLeastTwo(decimals), flags | fmtThousands | fmtCutZeros);
}

const char* fmtnum_Quantity(unsigned flags, int width, const CDecimal& quantity) {
    return fmtnum(quantity, width, 5, flags | fmtThousands | fmtCutZeros);
}

CDecimal MoneyValue(const char* text) {
    ReadSeparators();
    NumberState& state = State();
    if (!state.symbolCharRead) {
        // Taken at the first call, so the display currency has to be registered before an amount
        // is read from text.
        state.symbolChar = Currency().GetSymbol()[0];
        state.symbolCharRead = true;
    }
    std::string copy(text ? text : "");
    if (copy.size() > 255) copy.resize(255);
    std::string cleaned;
    for (char c : copy) {
        // With a comma as decimal mark and a point for thousands, 1.234,50 becomes 1234.50.
        if (c == ' ' || c == state.thousandsSeparator) continue;
        cleaned += c == state.decimalSeparator ? '.' : c;
    }
    const char* start = cleaned.c_str();
    if (Currency().GetSymbolPos() == moneySymbolBefore && state.symbolChar && *start == state.symbolChar) ++start;
    return CDecimal(start);
}

const char* ConvertFromLocalized(const char* text, bool fiveDecimals) {
    CDecimal value = MoneyValue(text);
    State().converted = value.ToString(fiveDecimals ? -1 : 6);
    return State().converted.c_str();
}

namespace {
// The reader adds the rates through SetGlobalSalesTaxList: the flag is set first, so that call
// adds them rather than asking the reader again.
void ReadSalesTaxesOnce() {
    NumberState& state = State();
    if (state.salesTaxesRead || !state.salesTaxReader) return;
    state.salesTaxesRead = true;
    state.salesTaxReader();
}
}  // namespace

// Rates already collected stay; the next access calls the new reader.
void SetSalesTaxListReader(void (*reader)()) {
    State().salesTaxReader = reader;
    State().salesTaxesRead = false;
}

void SetGlobalSalesTaxList(COptions& list) {
    // The reader's rates go in first, so the caller's list replaces those with the same key.
    ReadSalesTaxesOnce();
    State().salesTaxes.Add(list);
}

const COptions& GetGlobalSalesTaxList() {
    ReadSalesTaxesOnce();
    return State().salesTaxes;
}


// Relies on the order of fdtType: a type placed between the bounds of either range counts as
// numeric.
bool FieldTypeIsNumeric(fdtType type) {
    return (type >= fdtBigInt && type <= fdtShort) || (type >= fdtMoney && type <= fdtRfi);
}
