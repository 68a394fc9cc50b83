#include "statement_format.h"

#include "errors.h"
#include "kstring.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool Refused(size_t length, size_t limit) {
    if (length <= limit) return false;
    TrackError(errProgram, "Statement too long (%d characters, at most %zu): not run", static_cast<int>(length), limit);
    return true;
}

}  // namespace

bool FormatStatementLimited(std::string& out, size_t limit, const char* format, va_list args) {
    out.clear();
    if (!format) return false;
    // A statement the caller put together ("%s" of its text, as every table's read is run) is that
    // text: taken as it is, not measured and written by printf (a wide table's column list is a
    // couple of kilobytes, and a page runs dozens of them).
    if (const char* whole = WholeTextArgument(format, args)) {
        const size_t length = std::strlen(whole);
        if (Refused(length, limit)) return false;
        out.assign(whole, length);
        return true;
    }
    // Most statements fit the buffer on the stack, written in one pass.
    char written[1024];
    va_list measure;
    va_copy(measure, args);
    int needed = std::vsnprintf(written, sizeof written, format, measure);
    va_end(measure);
    if (needed < 0) {
        TrackError(errProgram, "Statement could not be formatted");
        return false;
    }
    if (Refused(static_cast<size_t>(needed), limit)) return false;
    if (static_cast<size_t>(needed) < sizeof written) {
        out.assign(written, static_cast<size_t>(needed));
        return true;
    }
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    out.assign(text.data(), static_cast<size_t>(needed));
    return true;
}
