// The delimited-field parser that every import of the system reads its files with.
#include "datetime.h"
#include "utilities.h"

#include "char_kinds.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// "&#" + one to six characters + ";" is a character reference: one whose number (the leading
// digits) is 1 to 127 stands for that character; any other is kept as written. Either way it is
// read whole, so its ";" never separates. The result is the reference's length (0: none at `p`)
// and `stored`, what goes into the field.
size_t CharacterReference(const char* p, std::string& stored) {
    if (p[0] != '&' || p[1] != '#') return 0;
    for (size_t k = 2; k <= 8; ++k) {
        if (p[k] == '\0') return 0;
        if (p[k] != ';') continue;
        if (k == 2) return 0;   // "&#;": nothing between
        int value = 0;
        for (size_t i = 2; i < k && p[i] >= '0' && p[i] <= '9' && value <= 127; ++i) value = value * 10 + (p[i] - '0');
        if (value >= 1 && value <= 127)
            stored.assign(1, static_cast<char>(value));
        else
            stored.assign(p, k + 1);
        return k + 1;
    }
    return 0;
}

// Reads one field into `field` (uncut) and moves the cursor past it and its separator. The result
// is the number of characters read for the field, its separator not counted.
size_t ReadField(std::string& field, const char*& cursor, char separator) {
    const bool quotesActive = separator != '|';
    bool quoted = false;
    char previous = '\0';
    const char* p = cursor;
    while (*p) {
        char c = *p;
        if (c == '"' && quotesActive && previous != '\\') {
            quoted = !quoted;
        } else if (c == separator && !quoted && !(quotesActive && previous == '\\')) {
            break;
        } else if (c == '"' && previous == '\\') {
            if (field.empty()) field += '"';   // an escaped quote takes the place of its backslash
            else field.back() = '"';
        } else {
            std::string reference;
            size_t referenceLength = CharacterReference(p, reference);
            if (referenceLength) {
                field += reference;
                p += referenceLength - 1;   // on the ";"
            } else {
                field += c;
            }
        }
        previous = *p;
        ++p;
    }
    size_t read = static_cast<size_t>(p - cursor);
    cursor = *p ? p + 1 : p;
    while (!field.empty() && IsTrailingSpace(field.back())) field.pop_back();
    return read;
}

void SingleToDoubleQuotes(char* text) {
    for (; *text; ++text)
        if (*text == '\'') *text = '"';
}

// The next field, at most 39 characters, with single quotes made double; false when it is empty.
bool ShortField(char (&buffer)[40], const char*& cursor, char separator) {
    DBParseColumn(buffer, 39, cursor, separator);
    return buffer[0] != '\0';
}
}  // namespace

int DBParseColumnRaw(char* buffer, int size, const char*& cursor, char separator) {
    if (buffer) std::memset(buffer, 0, static_cast<size_t>(size < 0 ? 0 : size) + 1);
    if (!cursor) return 0;
    std::string field;
    size_t read = ReadField(field, cursor, separator);
    if (!buffer) return static_cast<int>(field.size());
    size_t kept = field.size() < static_cast<size_t>(size < 0 ? 0 : size) ? field.size() : static_cast<size_t>(size);
    std::memcpy(buffer, field.data(), kept);
    return static_cast<int>(read);
}

int DBParseColumn(char* buffer, int size, const char*& cursor, char separator) {
    int read = DBParseColumnRaw(buffer, size, cursor, separator);
    if (buffer) SingleToDoubleQuotes(buffer);
    return read;
}

bool DBParseColumnLng(long& value, const char*& cursor, char separator) {
    char field[40];
    value = 0;
    if (!ShortField(field, cursor, separator)) return false;
    value = std::strtol(field, nullptr, 10);
    return true;
}

bool DBParseColumnDbl(double& value, const char*& cursor, char separator) {
    char field[40];
    value = 0;
    if (!ShortField(field, cursor, separator)) return false;
    value = std::strtod(field, nullptr);
    return true;
}

bool DBParseColumnDate(uint32_t& dayNumber, const char*& cursor, char separator) {
    char field[40];
    dayNumber = 0;
    if (!ShortField(field, cursor, separator)) return false;
    uint32_t day = 0;
    dayNumber = rdefmtdate(&day, "yyyy-mm-dd", field) == 0 ? day : 0xFFFFFFFFu;
    return true;
}

std::string parseString(const char* text, int n, char separator) {
    if (!text || n <= 0) return "";
    const char* cursor = text;
    std::string field;
    for (int i = 1; i <= n; ++i) {
        if (!*cursor) return "";
        field.clear();
        ReadField(field, cursor, separator);
    }
    return field;
}
