/*
 * Copies a file, or an already open stream, through one fixed block, so memory use does not grow
 * with the file, and cleans names for a quoted header value.
 */
#include "answer_files.h"

#include "utilities.h"

// `copied` is zeroed before the checks, so a failed call leaves 0 there.
bool CopyFileTo(const char* path, FILE* out, long* copied) {
    if (copied) *copied = 0;
    if (!path || !*path) return false;
    FileHandle in(std::fopen(path, "rb"));
    if (!in) return false;
    long total = CopyStreamTo(in.get(), out);
    if (copied) *copied = total;
    return true;
}

long CopyStreamTo(FILE* in, FILE* out) {
    char block[kAnswerBlockSize];
    size_t n;
    long total = 0;
    // With a null `out` the bytes are read and counted but not written.
    while ((n = std::fread(block, 1, sizeof block, in)) > 0) {
        if (out) std::fwrite(block, 1, n, out);
        total += static_cast<long>(n);
    }
    return total;
}

std::string SafeDispositionName(const std::string& name, bool highBytes) {
    std::string safe = name;
    for (char& c : safe) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '"' || c == '\\' || (highBytes && byte >= 0x80)) c = '_';
    }
    return safe;
}
