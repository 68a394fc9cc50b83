// Trimming, case-insensitive comparison, cutting and aligning of texts.
#include "kstring.h"

#include "char_kinds.h"
#include "sysconfig.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

unsigned char LowerByte(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The text cut to `limit` bytes and stripped of trailing white space.
std::string TrimmedCopy(const char* text, size_t limit) {
    std::string copy(text ? text : "", text ? strnlen(text, limit) : 0);
    TruncateString(copy);
    return copy;
}

}  // namespace

const char* FmtLong(unsigned long number) {
    static char text[32];
    std::snprintf(text, sizeof text, "%lu", number);
    return text;
}

size_t slen(const char* text) {
    if (!text) return 0;
    size_t n = std::strlen(text);
    while (n > 0 && IsTrailingSpace(text[n - 1])) --n;
    return n;
}

char* Truncate(char* text) {
    if (text) text[slen(text)] = '\0';
    return text;
}

const char* TrimLeft(const char* text) {
    if (!text) return text;
    while (IsLeadingSpace(*text)) ++text;
    return text;
}

char* TrimLeft(char* text) {
    return const_cast<char*>(TrimLeft(static_cast<const char*>(text)));
}

void TruncateString(std::string& text) {
    size_t n = text.size();
    while (n > 0 && IsTrailingSpace(text[n - 1])) --n;
    text.resize(n);
}

void TrimWhiteSpace(std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
}

std::string ToUpper(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string ToLower(const std::string& text) {
    std::string result = text;
    for (char& c : result) c = static_cast<char>(LowerByte(c));
    return result;
}

int strcmp_no_case(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;; ++a, ++b) {
        unsigned char x = LowerByte(*a), y = LowerByte(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

int strncmp_no_case(const char* a, const char* b, size_t n) {
    if (!a) a = "";
    if (!b) b = "";
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == '\0' || b[i] == '\0') return 1;
        if (LowerByte(a[i]) != LowerByte(b[i])) return 1;
    }
    return 0;
}

const char* strstr_no_case(const char* text, const char* pattern) {
    if (!text || !*text) return nullptr;
    if (!pattern) pattern = "";
    size_t n = std::strlen(pattern);
    for (const char* p = text; *p; ++p)
        if (strncmp_no_case(p, pattern, n) == 0) return p;
    return nullptr;
}

const char* rs_strstr(const char* text, const char* pattern) {
    if (!text || !*text) return nullptr;
    if (!pattern) pattern = "";
    size_t n = std::strlen(pattern);
    for (const char* p = text; *p; ++p)
        if (std::strncmp(p, pattern, n) == 0 && strnlen(p, n) == n) return p;
    return nullptr;
}

const char* HeadWords(const char* text, int n) {
    static char result[256];
    std::string words = TrimmedCopy(text, sizeof result - 1);
    if (n < 0) n = 0;
    size_t limit = static_cast<size_t>(n);
    if (words.size() > limit) {
        size_t cut = limit;
        for (size_t p = limit - 1; limit > 1 && p >= 1; --p) {
            if (words[p] == ' ') {
                cut = p;
                break;
            }
        }
        words.resize(cut);
    }
    std::memcpy(result, words.c_str(), words.size() + 1);
    return result;
}

const char* LeftString(const char* text, int n) {
    static std::string result;
    if (!text) return "";
    size_t limit = n < 0 ? 0 : static_cast<size_t>(n);
    if (strnlen(text, limit + 1) <= limit) return text;
    result.assign(text, limit);
    return result.c_str();
}

void TrimAdjust(char* code, int width) {
    constexpr int kMaxCode = 2047;
    if (!code || width >= kMaxCode + 1) return;
    if (width < 0) width = 0;
    std::string trimmed = TrimmedCopy(TrimLeft(code), kMaxCode);
    // TrimmedCopy cut the original text at 2,047 bytes; the leading blanks counted towards that.
    if (trimmed.size() > static_cast<size_t>(width)) trimmed.resize(static_cast<size_t>(width));
    bool allDigits = !trimmed.empty() && std::all_of(trimmed.begin(), trimmed.end(), IsDigit);
    if (allDigits) trimmed.insert(0, static_cast<size_t>(width) - trimmed.size(), ' ');
    std::memcpy(code, trimmed.c_str(), trimmed.size() + 1);
}

const char* AdjustedCode(const char* code, int width) {
    static std::string result;
    std::string copy(code ? code : "", code ? strnlen(code, 31) : 0);
    // The work buffer holds the widest alignment, so a width above 31 cannot run past it.
    copy.resize(std::max<size_t>(copy.size(), width > 0 ? static_cast<size_t>(width) : 0) + 1, '\0');
    TrimAdjust(copy.data(), width);
    result = copy.c_str();
    return result.c_str();
}

bool BreakString(const char* text, int n, std::string& first, std::string& second) {
    std::string line = TrimmedCopy(text, 16384);
    auto isBreak = [](char c) { return c == ' ' || c == '/'; };
    if (n <= 0) {
        size_t p = line.find_first_of(" /");
        if (p == std::string::npos) {
            first = line;
            second.clear();
        } else {
            first = line.substr(0, p);
            second = line.substr(p + 1);
        }
        return true;
    }
    size_t limit = static_cast<size_t>(n);
    if (line.size() <= limit) {
        first = line;
        second.clear();
        return true;
    }
    for (size_t p = limit - 1; p >= 1; --p) {
        if (!isBreak(line[p])) continue;
        size_t cut = p;
        if (cut > 1 && line[cut - 1] == '-') --cut;
        if (cut > 1 && line[cut - 1] == ' ') --cut;
        first = line.substr(0, cut);
        second = line.substr(cut + 1);
        return true;
    }
    if (limit == 1) {
        first = line;
        second.clear();
        return false;
    }
    first = line.substr(0, limit - 1) + ".";
    second = line.substr(limit - 1);
    return true;
}

size_t CharacterCount(const std::string& text) {
    if (!IsQuorinUTF8()) return text.size();
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;   // continuation bytes belong to the character before
    return count;
}

std::string CutAndPad(const std::string& text, size_t width) {
    size_t end = text.size();
    size_t characters = 0;
    if (!IsQuorinUTF8()) {
        end = std::min(end, width);
        characters = end;
    } else {
        // The cut falls before the lead byte of the first character past the width.
        for (size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
            if (characters == width) {
                end = i;
                break;
            }
            ++characters;
        }
    }
    std::string fitted = text.substr(0, end);
    fitted.append(width - characters, ' ');
    return fitted;
}

size_t FittingBytes(const char* text, size_t characters, size_t bytes) {
    if (!text) return 0;
    const size_t length = strnlen(text, bytes + 1);
    if (!IsQuorinUTF8()) return std::min({length, characters, bytes});
    size_t end = 0;
    size_t counted = 0;
    for (size_t i = 0; i <= length; ++i) {
        // A character ends where the next one (or the text) starts.
        if (i == length || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (i > bytes) break;
            end = i;
            if (i == length || counted == characters) break;
            ++counted;
        }
    }
    return end;
}

void AppendToList(std::string& list, std::string_view item, const char* separator) {
    if (!list.empty()) list += separator;
    list += item;
}
