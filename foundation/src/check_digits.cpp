// Random numbers, the VAT number cleaner and the modulo-97 check digits.
#include "utilities.h"

#include <cstdlib>
#include <string>

int rand2(int n) {
    int r = std::rand() & 0x7FFF;   // 0 to 32,767, as the generator seeded at start-up gives
    return static_cast<int>(static_cast<double>(r) / 32767.0 * n);
}

const char* pszOptimizeVATID(const char* text) {
    static std::string result;
    result.clear();
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != ' ') result += *p;
    return result.c_str();
}

namespace {
// An optional sign and the digits after it, up to the first other character; none gives 0.
long long LeadingNumber(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}
}  // namespace

// The number may be far longer than any integer type: it is reduced piece by piece, each piece
// appended to the remainder of the previous ones.
int CalculateMod97(const char* digits) {
    std::string text = digits ? digits : "";
    std::string work;
    long long remainder = 0;
    for (size_t start = 0, piece = 9; start < text.size(); start += piece, piece = 7) {
        work += text.substr(start, piece);
        remainder = LeadingNumber(work) % 97;
        work = std::to_string(remainder);
    }
    return static_cast<int>(remainder);
}

int CalcCheckDigit(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != '\t' && c != '\n' && c != ' ')
            digits += std::to_string(static_cast<int>(static_cast<signed char>(c)));
    }
    int check = std::abs(CalculateMod97(digits.c_str()));
    if (check > 97) check %= 97;
    return check;
}
