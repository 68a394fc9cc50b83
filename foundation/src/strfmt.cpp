// strfmt: the one-shot formatting buffer behind hundreds of statements, links and messages.
#include "errors.h"
#include "kstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr size_t kStrfmtSize = 12288;
char g_strfmtBuffer[kStrfmtSize];
bool g_reportingCut = false;
}  // namespace

const char* WholeTextArgument(const char* format, va_list args) {
    if (!format || std::strcmp(format, "%s") != 0) return nullptr;
    va_list probe;
    va_copy(probe, args);
    const char* whole = va_arg(probe, const char*);
    va_end(probe);
    return whole;
}

const char* strfmt(const char* format, ...) {
    if (!format) format = "";
    va_list args;
    va_start(args, format);
    int needed = std::vsnprintf(g_strfmtBuffer, kStrfmtSize, format, args);
    va_end(args);
    if (needed < 0) {
        g_strfmtBuffer[0] = '\0';
    } else if (static_cast<size_t>(needed) >= kStrfmtSize && !g_reportingCut) {
        // A cut statement or link is a program error. Reporting it may format texts of its own
        // (the event log builds a statement), so the caller's result is put back afterwards.
        std::string result(g_strfmtBuffer);
        g_reportingCut = true;
        TrackError(errProgram, "strfmt: text of %d characters cut to %zu", needed, kStrfmtSize - 1);
        g_reportingCut = false;
        std::memcpy(g_strfmtBuffer, result.c_str(), result.size() + 1);
    }
    return g_strfmtBuffer;
}
