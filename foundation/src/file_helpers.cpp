// File and path helpers. Paths are native: "/" separates, and a backslash written by older data
// is read as a separator too.
#include "utilities.h"

#include <cstring>

namespace {
// Every backslash becomes "/", a doubled backslash one "/".
std::string BackslashesToSlashes(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\') {
            out += '/';
            if (i + 1 < path.size() && path[i + 1] == '\\') ++i;
        } else {
            out += path[i];
        }
    }
    return out;
}

// Every separator "/", a doubled separator one.
std::string NativeSeparators(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        bool separator = path[i] == '\\' || path[i] == '/';
        if (!separator) {
            out += path[i];
            continue;
        }
        out += '/';
        if (i + 1 < path.size() && (path[i + 1] == '\\' || path[i + 1] == '/')) ++i;
    }
    return out;
}
}  // namespace

bool FileExists(const char* path) {
    if (!path) return false;
    std::string native = NativeSeparators(std::string(path).substr(0, 1023));
    FileHandle file(std::fopen(native.c_str(), "rb"));
    return file != nullptr;
}

unsigned long FileCopy(const char* source, const char* target) {
    if (!source || !target) return 0;
    FileHandle in(std::fopen(source, "rb"));
    if (!in) return 0;
    FileHandle out(std::fopen(target, "wb"));
    if (!out) return 0;
    char block[16384];
    unsigned long written = 0;
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, in.get())) > 0) {
        size_t w = std::fwrite(block, 1, n, out.get());
        written += w;
        if (w != n) break;
    }
    if (std::fclose(out.release()) != 0) return 0;
    return written;
}

std::string ToUnixFileName(const std::string& path) { return BackslashesToSlashes(path.substr(0, 1024)); }

void CheckFileName(char* path, bool nativeSeparators) {
    if (!path) return;
    std::string converted = nativeSeparators ? NativeSeparators(path) : BackslashesToSlashes(path);
    std::memcpy(path, converted.c_str(), converted.size() + 1);   // never longer than the original
}
