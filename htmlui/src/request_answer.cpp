// The body of a request and the answer of a page or download.
//
// The body is written before its header lines are known (cookies, a download's name), so it waits
// somewhere until the header is out. A page's body waits in memory: a temporary file would cost
// every request its creation, writes, reading back and removal. A body that grows past
// kMemoryBodyLimit (a download of many rows) moves to a file of the temporary folder and goes on
// there, so that no answer is held whole in memory; the PDF converter, which reads the body by its
// name, gets that file too.

#include "basicapp.h"

#include "answer_files.h"

#include "appstatus.h"
#include "cgi_input.h"
#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A page of a few hundred rows stays below it; a download passes it after its first rows.
constexpr size_t kMemoryBodyLimit = 1 << 20;

// At most one body per process.
struct Body {
    std::string memory;     // the body while it is small
    FILE* file = nullptr;   // the spill file, once the body outgrew memory (open while writing)
    std::string fileName;   // the spill file's name, "" before a spill
};
// Never destroyed: the process ends with its answer, and freeing a page's tens of kilobytes at the
// exit cost the allocator a sweep of every small block freed before them.
Body& g_body = *new Body;

// Moves the body kept in memory to a new file of the temporary folder; false (the body staying in
// memory, whole) when the file cannot be made or written.
bool SpillToFile() {
    std::string name = TempFileNameExt("tmp");
    FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) {
        std::remove(name.c_str());
        return false;
    }
    if (!g_body.memory.empty() && std::fwrite(g_body.memory.data(), 1, g_body.memory.size(), file) != g_body.memory.size()) {
        std::fclose(file);
        std::remove(name.c_str());
        return false;
    }
    g_body.memory.clear();
    g_body.memory.shrink_to_fit();
    g_body.file = file;
    g_body.fileName = std::move(name);
    return true;
}

ssize_t WriteBody(void*, const char* bytes, size_t size) {
    if (!g_body.file && g_body.memory.size() + size > kMemoryBodyLimit && !SpillToFile())
        // A temporary folder that refuses the file loses nothing: the body grows in memory.
        TrackError(errSystem, "%s: %s", "Body kept in memory", DirPath(dirTemp));
    if (g_body.file)
        return std::fwrite(bytes, 1, size, g_body.file) == size ? static_cast<ssize_t>(size) : -1;
    g_body.memory.append(bytes, size);
    return static_cast<ssize_t>(size);
}

int CloseBody(void*) {
    if (!g_body.file) return 0;
    const int status = std::fclose(g_body.file);
    g_body.file = nullptr;
    return status == 0 ? 0 : EOF;
}

}  // namespace

bool InitCGI() {
    // The temporary folder serves uploads, downloads and PDF answers: an installation that cannot
    // write there is told so at once, not halfway through a download.
    const std::string temp = DirPath(dirTemp);
    if (access(temp.c_str(), W_OK | X_OK) != 0) {
        MessageAndHeaders(strfmt("Kelm %s: Cannot write on '%s' (%s)", VarGet("build"), temp.c_str(),
                                 std::strerror(errno)),
                          "");
        return false;
    }
    g_body = {};
    // The room of the largest body kept in memory, taken at once: its pages cost only as the body
    // reaches them, where a body grown by doubling was copied into each larger buffer in turn.
    g_body.memory.reserve(kMemoryBodyLimit);
    FILE* stream = fopencookie(nullptr, "wb", cookie_io_functions_t{nullptr, WriteBody, nullptr, CloseBody});
    if (!stream) {
        MessageAndHeaders(strfmt("Kelm %s: Cannot open the answer's body", VarGet("build")), "");
        return false;
    }
    // The output target as cgiOpen sets it; cgiClose closes the stream.
    cgiClose();
    cgiOutputToString(nullptr);
    fpOut = stream;
    return true;
}

const char* GetCGIGlobBodyFileName() {
    // The converter reads the body from a file: one kept in memory is written to one now.
    if (g_body.fileName.empty() && !SpillToFile()) return "";
    if (g_body.file && CloseBody(nullptr) != 0) TrackError(errSystem, "%s: %s", "_eDisk_error", g_body.fileName.c_str());
    return g_body.fileName.c_str();
}

void ProcessCGI(CBasicApp* app, bool outputEnabled) {
    cgiClose();
    const std::string fileName = g_body.fileName;
    if (!outputEnabled) {
        if (!fileName.empty()) std::remove(fileName.c_str());
        g_body = {};
        return;
    }
    bool download = CAppStatus::m_bDownloading;
    if (download) {
        std::string name = CAppStatus::m_sDownloadFileName;
        if (name.empty()) {
            name = VarGet("output-file");
            if (name.empty()) name = "quorin-data";
            name += ".csv";
        }
        name = SafeDispositionName(name, true);
        if (cgiOut) std::fprintf(cgiOut, "Content-Disposition: attachment; filename=\"%s\";\r\n", name.c_str());
        cgioutHeaderContentType("binary/octet-stream", false);
    } else {
        cgioutHeaderContentType("text/html", true);
        app->Header();
    }
    if (!fileName.empty()) {
        if (cgiOut) std::fflush(cgiOut);
        if (CopyFileTo(fileName.c_str(), cgiOut)) std::remove(fileName.c_str());
    } else if (cgiOut && !g_body.memory.empty()) {
        std::fwrite(g_body.memory.data(), 1, g_body.memory.size(), cgiOut);
    }
    g_body = {};
    if (!download) app->Footer();
    if (cgiOut) std::fflush(cgiOut);
}
