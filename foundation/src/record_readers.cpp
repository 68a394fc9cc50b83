// Readers of text lines and CSV records, from files and from memory.
#include "utilities.h"

namespace {
// Appends c when there is room for it; the buffer holds n + 1 characters.
void Store(char* buffer, int n, int& length, char c, bool* overflow = nullptr) {
    if (length < n)
        buffer[length++] = c;
    else if (overflow)
        *overflow = true;
}

// Reads one line or CSV record. In CSV mode a double quote toggles a quoted part (quotes are kept)
// in which a line feed is kept and a carriage return dropped.
int ReadRecord(FILE* file, char* buffer, int n, bool csv, bool* overflow) {
    if (overflow) *overflow = false;
    if (!file || !buffer || n < 0) return 0;
    int length = 0;
    bool quoted = false;
    bool readAny = false;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        readAny = true;
        if (csv && c == '"') quoted = !quoted;
        if ((c == '\r' || c == '\n') && !quoted) break;
        if (quoted && c == '\r') continue;
        Store(buffer, n, length, static_cast<char>(c), overflow);
    }
    buffer[length] = '\0';
    return readAny && !std::ferror(file) ? 1 : 0;
}
}  // namespace

int rs_read(FILE* file, char* buffer, int n, bool* overflow) { return ReadRecord(file, buffer, n, false, overflow); }

int rs_read_data(FILE* file, char* buffer, int n, bool* overflow) {
    return ReadRecord(file, buffer, n, true, overflow);
}

bool rs_scan_data(const char*& cursor, size_t& remaining, char* buffer, int n, bool& overflow) {
    overflow = false;
    int length = 0;
    bool quoted = false;
    if (buffer && n >= 0) buffer[0] = '\0';
    if (!cursor || !buffer || n < 0) return false;
    while (remaining > 0 && *cursor) {
        char c = *cursor++;
        --remaining;
        if (c == '"') quoted = !quoted;
        if ((c == '\r' || c == '\n') && !quoted) {
            char pair = c == '\r' ? '\n' : '\r';
            if (remaining > 0 && *cursor == pair) {
                ++cursor;
                --remaining;
            }
            buffer[length] = '\0';
            return true;
        }
        Store(buffer, n, length, c, &overflow);
    }
    buffer[length] = '\0';
    return length > 0;
}
