// AutoString and StringArray.
#include "kstring.h"

#include "char_kinds.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Extends std::string with null-tolerant construction and assignment, number formatting, cutting
// at separators and simple number tests, and gives the string list its search. Numbers are
// formatted into a fixed buffer of this many characters, and longer results are cut. The cutting
// methods return new texts and leave the object alone, while Truncate, TrimWhiteSpace and IsNumber
// change it. Positions that are not found come back as npos, which the separator methods turn into
// either the whole text or an empty one.
constexpr size_t kNumberTextMax = 63;

// The length modifier of the first conversion in a printf format: callers pass "%d" as often as
// "%ld", and the argument must match what the format reads.
bool FormatReadsLong(const char* format) {
    for (const char* p = format; p && *p; ++p) {
        if (*p != '%') continue;
        ++p;
        // "%%" prints a percent sign and reads no argument, so the search goes on behind it.
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0123456789.*", *p)) ++p;
        // Flags, width and precision have been passed by now: "%5.2ld" stops at the "l" and gives
        // true, "%05d" stops at the "d" and gives false. A format that ends in "%" stops at its
        // NUL.
        return *p == 'l' || *p == 'z' || *p == 'j' || *p == 't';
    }
    return false;
}

// The number in `format` (`fallback` for none), passed as wide as the format's conversion reads it.
template <typename Long, typename Short>
std::string FormatNumber(Long number, const char* format, const char* fallback) {
    char text[kNumberTextMax + 1] = "";
    if (!format) format = fallback;
    // A variadic argument of another width than the conversion reads is undefined behaviour, hence
    // the two calls. A number beyond the range of int needs "%ld", as "%d" gets only what the cast
    // leaves.
    if (FormatReadsLong(format))
        std::snprintf(text, sizeof text, format, number);
    else
        std::snprintf(text, sizeof text, format, static_cast<Short>(number));
    return text;
}

}  // namespace

AutoString::AutoString(const char* text) : std::string(text ? text : "") {}
AutoString::AutoString(long number, const char* format)
    : std::string(FormatNumber<long, int>(number, format, "%ld")) {}
AutoString::AutoString(unsigned long number, const char* format)
    : std::string(FormatNumber<unsigned long, unsigned>(number, format, "%lu")) {}

AutoString::AutoString(double number, const char* format) {
    char text[kNumberTextMax + 1] = "";
    // "%f" writes six decimals, so 2.5 becomes "2.500000". A value such as 1e100 has more digits
    // than the buffer holds and is cut.
    std::snprintf(text, sizeof text, format ? format : "%f", number);
    assign(text);
}

AutoString& AutoString::operator=(const std::string& text) {
    assign(text);
    return *this;
}

AutoString& AutoString::operator=(const char* text) {
    assign(text ? text : "");
    return *this;
}

AutoString& AutoString::operator+=(const char* text) {
    if (text) append(text);
    return *this;
}

AutoString& AutoString::operator+=(char c) {
    push_back(c);
    return *this;
}

AutoString& AutoString::operator+=(long number) {
    // Appends the decimal digits: 65L adds "65", whereas a char adds itself.
    append(std::to_string(number));
    return *this;
}

size_t AutoString::Find(char c, size_t start) const { return find(c, start); }
size_t AutoString::ReverseFind(char c) const { return rfind(c); }

void AutoString::Truncate(size_t n) {
    // The test keeps resize from lengthening a shorter text with NUL characters.
    if (n < size()) resize(n);
}

AutoString AutoString::Left(size_t n) const { return AutoString(substr(0, n)); }

AutoString AutoString::Right(size_t n) const {
    // Otherwise size() - n would wrap round to a huge position and substr would throw.
    if (n > size()) n = size();   // callers never ask for more; answer the whole text then
    return AutoString(substr(size() - n));
}

AutoString AutoString::Mid(size_t start, size_t count) const {
    // substr throws for a start beyond the end; such a start gives an empty text here.
    if (start >= size()) return AutoString();
    return AutoString(substr(start, count));
}

namespace {
// Position of the k-th occurrence (k >= 1) of c, or npos.
size_t NthOccurrence(const std::string& text, char c, size_t k) {
    size_t pos = std::string::npos;
    for (size_t found = 0; found < k; ++found) {
        // The first search starts at 0, each later one just behind the last hit: in "a;b;c" the
        // second ";" is found at 3.
        pos = text.find(c, pos == std::string::npos ? 0 : pos + 1);
        if (pos == std::string::npos) return pos;
    }
    return pos;
}
}  // namespace

AutoString AutoString::LeftEx(char c, size_t k) const {
    // Counts from the left: "a;b;c" with k = 2 gives "a;b". With fewer than k separators the whole
    // text is the answer, as it is for k = 0.
    if (k == 0) return *this;
    size_t pos = NthOccurrence(*this, c, k);
    return pos == npos ? *this : AutoString(substr(0, pos));
}

AutoString AutoString::RightEx(char c, size_t k) const {
    // The counterpart of LeftEx: "a;b;c" with k = 2 gives "c". Too few separators give an empty
    // text here, so a text without any goes wholly to LeftEx.
    if (k == 0) return *this;
    size_t pos = NthOccurrence(*this, c, k);
    return pos == npos ? AutoString() : AutoString(substr(pos + 1));
}

AutoString AutoString::Rightmost(char c) const {
    size_t pos = rfind(c);
    return pos == npos ? AutoString() : AutoString(substr(pos + 1));
}

AutoString AutoString::LeftOfRightmost(char c) const {
    // "a/b/c" gives "a/b". Without the separator the result is empty, where LeftEx would return
    // the whole text.
    size_t pos = rfind(c);
    return pos == npos ? AutoString() : AutoString(substr(0, pos));
}

// Expects a plain number with "." before the decimals and no grouping yet. "-1234567.5" is split
// into "-", "1234567" and "5"; the loop takes off ",567" and then ",234", leaving "1", and the
// result is "-1,234,567.5".
AutoString AutoString::CommaDelimitNumber(const char* numberText) {
    std::string text = numberText ? numberText : "";
    size_t dot = text.find('.');
    std::string integer = text.substr(0, dot);
    std::string fraction = dot == npos ? "" : text.substr(dot + 1);
    std::string sign;
    // The sign must not count as a digit, or "-123" would become "-,123".
    if (!integer.empty() && !IsDigit(integer[0])) {
        sign = integer.substr(0, 1);
        integer.erase(0, 1);
    }
    std::string grouped;
    // Stopping below four digits leaves at least one before the first comma: "123456" gives
    // "123,456", not ",123,456".
    while (integer.size() >= 4) {
        grouped = "," + integer.substr(integer.size() - 3) + grouped;
        integer.resize(integer.size() - 3);
    }
    grouped = integer + grouped;
    if (!fraction.empty()) grouped += "." + fraction;
    return AutoString(sign + grouped);
}

void AutoString::TrimWhiteSpace() {
    // The end is cut first and then bounds the search for the start, so a text of blanks alone
    // becomes empty.
    size_t end = size();
    while (end > 0 && IsTrailingSpace((*this)[end - 1])) --end;
    size_t start = 0;
    while (start < end && IsLeadingSpace((*this)[start])) ++start;
    assign(substr(start, end - start));
}

bool AutoString::IsDecimal() const {
    if (empty()) return false;
    int separators = 0;
    for (char c : *this) {
        if (c == '.' || c == ',')
            ++separators;
        else if (!IsDigit(c))
            return false;
    }
    // Exactly one separator is required: "3,14" passes, "42" and "1,234.50" do not. A sign or a
    // blank fails too, as nothing is trimmed here.
    return separators == 1;
}

bool AutoString::IsNumber() {
    // Trims the object itself, so the caller's text may be shorter afterwards.
    TrimWhiteSpace();
    if (empty()) return false;
    size_t start = 0;
    if ((*this)[0] == '-') {
        if (size() < 2) return false;
        start = 1;
    }
    for (size_t i = start; i < size(); ++i) {
        char c = (*this)[i];
        // Separators are not counted, so "1,234.50" passes here although IsDecimal refuses it. A
        // minus is accepted only in front, and a "+" nowhere.
        if (!IsDigit(c) && c != '.' && c != ',') return false;
    }
    return true;
}

bool StringArray::Find(const char* text) const {
    if (!text) return false;
    // Compares entry by entry, with case and blanks counting; the time grows with the list.
    for (const std::string& entry : *this)
        if (entry == text) return true;
    return false;
}
