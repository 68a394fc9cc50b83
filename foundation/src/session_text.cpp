/*
 * Turns a map of variables into one text and back. Building writes a count, then each name as it
 * stands and each value escaped; parsing reads that many pairs, moving one position through the
 * text. Neither step reduces names or cleans values, so a caller has to do both beforehand: an "&"
 * in a name would shift every later field.
 */
#include "session_text.h"

#include <cstdio>
#include <cstdlib>

const char* const kTempFileVariable = "tmpf77";

namespace {
constexpr size_t kMaxNameLength = 21;
constexpr size_t kHeaderLength = 10;

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == ':' || c == '_';
}

std::string EscapeValue(const std::string& value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        if (c == '&') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Reads up to the next "&" that no backslash escapes; `pos` ends after that "&". False when the
// text ends first.
bool ReadField(const std::string& text, size_t& pos, std::string& field, bool unescape) {
    field.clear();
    while (pos < text.size()) {
        char c = text[pos++];
        if (c != '&') {
            field += c;
            continue;
        }
        // The backslash is already in the field, so it is overwritten: x\&y& gives x&y. Names are
        // written unescaped and so are read without this step.
        if (unescape && !field.empty() && field.back() == '\\') {
            field.back() = '&';
            continue;
        }
        return true;
    }
    return false;
}
}  // namespace

std::string ReduceVariableName(const char* name) {
    std::string reduced;
    // The limit counts kept characters, not read ones. Different names can reduce to the same one:
    // "a-b" and "ab" both give "ab".
    for (const char* p = name ? name : ""; *p && reduced.size() < kMaxNameLength; ++p)
        if (IsNameCharacter(*p)) reduced += *p;
    return reduced;
}

std::string CleanVariableValue(const char* value) {
    std::string cleaned;
    for (const char* p = value ? value : ""; *p; ++p) {
        // The whole run of backslashes goes, not just the last.
        if (*p == '&')
            while (!cleaned.empty() && cleaned.back() == '\\') cleaned.pop_back();
        cleaned += *p;
    }
    while (!cleaned.empty() && cleaned.back() == '\\') cleaned.pop_back();
    return cleaned;
}

size_t VariableTextTotal(const SessionVariables& variables) {
    size_t total = kHeaderLength;
    // For a=x&y this adds 1 + 4 + 3, so the total is 18, written as 0012.
    for (const auto& [name, value] : variables) total += name.size() + EscapeValue(value).size() + 3;
    return total;
}

std::string BuildVariableText(const SessionVariables& variables) {
    char header[32];
    std::snprintf(header, sizeof header, "%04zX&%04zX&", variables.size(), VariableTextTotal(variables));
    std::string text = header;
    for (const auto& [name, value] : variables) {
        text += name;
        text += '&';
        text += EscapeValue(value);
        text += '&';
    }
    return text;
}

void ParseVariableText(const std::string& text, SessionVariables& variables) {
    if (text.size() < kHeaderLength) return;
    long count = std::strtol(text.substr(0, 4).c_str(), nullptr, 16);
    size_t pos = kHeaderLength;
    std::string name, value;
    for (long i = 0; i < count; ++i) {
        // A text cut short keeps the pairs read so far.
        if (!ReadField(text, pos, name, false) || !ReadField(text, pos, value, true)) return;
        // A skipped pair still uses up one of the count.
        if (name.empty()) continue;
        variables.emplace(name, value);   // an existing (in-memory) value wins
    }
}
