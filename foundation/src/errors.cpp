// The process-wide error list, the event-log hand-off and the diagnostics log.
#include "errors.h"

#include "cgi_input.h"
#include "mydb.h"
#include "options.h"
#include "resources.h"
#include "sysconfig.h"
#include "users.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr size_t kErrorTextMax = 32768;
constexpr unsigned kWarningBit = 16;

struct ListedError {
    std::string text;
    unsigned long sequence;
};

std::vector<ListedError> g_errors;
unsigned g_highestKind = 0;
unsigned long g_callCounter = 0;
bool g_tracking = true;
bool g_writingEventLog = false;   // an event-log failure must not log itself again
char g_diagnosticsMode = 0;
bool g_logFileMade = false;

std::string FormatErrorText(const char* format, va_list args) {
    std::vector<char> text(kErrorTextMax + 1);
    int n = std::vsnprintf(text.data(), text.size(), format ? format : "", args);
    return n < 0 ? std::string() : std::string(text.data());
}

// True when the entry was written.
bool WriteEventLog(unsigned kind, const std::string& text) {
    if (g_writingEventLog) return false;
    g_writingEventLog = true;
    CMyDB* database = GetDatabase();
    long errorCode = database ? database->ErrorCode() : 0;
    bool written = LogAction(modeReport, "_eEvent_Log", VarGet("build"), errorCode, errorKindDescription(kind),
                             text.c_str());
    g_writingEventLog = false;
    return written;
}

// One number for every incident of the request, so the user quotes one and a repeated fault is
// listed once.
const std::string& IncidentNumber() {
    static std::string number;
    if (number.empty()) {
        std::random_device random;
        number = std::to_string(100000000 + random() % 900000000);
    }
    return number;
}

void AddToList(unsigned kind, std::string text) {
    auto same = std::find_if(g_errors.begin(), g_errors.end(),
                             [&](const ListedError& e) { return e.text == text; });
    if (same != g_errors.end()) g_errors.erase(same);
    if (RunningFromCommandLine()) std::fprintf(stderr, "%s\n", text.c_str());
    g_errors.push_back({std::move(text), g_callCounter});
    g_highestKind = std::max(g_highestKind, kind);
}

// Every call is counted; false when it records nothing (tracking off, or the kind that never records).
bool Counted(unsigned kind) {
    ++g_callCounter;
    return g_tracking && kind != errIgnore;
}

// The event log and the list, once the text is made. An incident's particulars go to the log with
// its number, which the listed text carries.
void Record(unsigned kind, std::string text, const std::string* particulars) {
    unsigned plainKind = kind & ~errNotListed;
    if (particulars) {
        const std::string& incident = IncidentNumber();
        std::string logged = "Incident " + incident + ": " + text + " - " + *particulars;
        if (!WriteEventLog(plainKind, logged)) {
            std::fprintf(stderr, "%s\n", logged.c_str());
            if (g_diagnosticsMode != 0) LogError("incident", 0, logged.c_str());
        }
        text += " (" + std::string(qvString2(nullptr, "_sIncident")) + " " + incident + ")";
    } else if (plainKind > errInvalidInput && !(plainKind & kWarningBit)) {
        WriteEventLog(plainKind, text);
    }
    if (!(kind & errNotListed)) AddToList(plainKind, std::move(text));
}

}  // namespace

void TrackError(unsigned kind, const char* format, ...) {
    if (!Counted(kind)) return;
    va_list args;
    va_start(args, format);
    std::string text = FormatErrorText(format, args);
    va_end(args);
    Record(kind, std::move(text), nullptr);
}

void TrackIncident(unsigned kind, const char* particulars, const char* format, ...) {
    std::string details = particulars ? particulars : "";   // before anything can reuse its buffer
    if (!Counted(kind)) return;
    va_list args;
    va_start(args, format);
    std::string text = FormatErrorText(format, args);
    va_end(args);
    Record(kind, std::move(text), &details);
}

void TrackErrorSet(bool on) { g_tracking = on; }

const char* errorKindDescription(unsigned kind) {
    switch (kind) {
        case errInformation: return "_sInformation";
        case errInvalidInput: return "_sInvalid_input";
        case errProgram: return "_sProgram";
        case errSystem: return "_sSystem";
        case errDatabase: return "_sDatabase";
        case errWarning: return "_sWarning";
        default: return "_sUnknown";
    }
}

bool GetErrors(unsigned* highest, StringArray& errors) {
    for (const ListedError& e : g_errors) errors.push_back(e.text);
    if (highest) *highest = g_highestKind;
    return !errors.empty();
}

void ClearErrors() {
    g_errors.clear();
    g_highestKind = 0;
}

void LogError(const char* source, int line, const char* text) {
    if (!g_logFileMade) {
        g_logFileMade = true;
        std::string path = TempFileNameExt("log");
        VarSet("fileLog", path.c_str());
        // The name was reserved by creating the file; an empty file is not left behind for a
        // request that never writes a trace.
        struct stat info;
        if (g_diagnosticsMode == 0 && stat(path.c_str(), &info) == 0 && info.st_size == 0)
            std::remove(path.c_str());
    }
    if (!text || g_diagnosticsMode == 0) return;
    const char* path = VarGet("fileLog");
    if (!source) source = "";
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s: %d - %s\n", source, line, text);
        std::fclose(log);
    } else {
        std::fprintf(stderr, "%s: %d - %s", path, line, text);
    }
}

void MyAssert(const char* source, int line, bool condition) {
    if (condition) return;
    std::string position = std::string(source ? source : "") + "#" + std::to_string(line);
    TrackIncident(errProgram, position.c_str(), "Issue");
}

void SetDiagnosticsMode(char mode) { g_diagnosticsMode = mode; }
char DiagnosticsMode() { return g_diagnosticsMode; }

double CountTime(const char*, int) { return 0; }
