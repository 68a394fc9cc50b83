#include "statement_format.h"

#include "errors.h"

#include <cstdio>
#include <vector>

bool FormatStatementLimited(std::string& out, size_t limit, const char* format, va_list args) {
    out.clear();
    if (!format) return false;
    va_list measure;
    va_copy(measure, args);
    int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0) {
        TrackError(errProgram, "Statement could not be formatted");
        return false;
    }
    if (static_cast<size_t>(needed) > limit) {
        TrackError(errProgram, "Statement too long (%d characters, at most %zu): not run", needed, limit);
        return false;
    }
    std::vector<char> text(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    out.assign(text.data(), static_cast<size_t>(needed));
    return true;
}
