#pragma once
// Small pieces shared by the page, download and PDF answers.

#include <cstdio>
#include <string>

constexpr size_t kAnswerBlockSize = 16384;

// Copies the file to `out` in blocks of kAnswerBlockSize bytes; false when the file cannot be
// opened. `copied` (when given) receives the number of bytes written.
bool CopyFileTo(const char* path, FILE* out, long* copied = nullptr);
// The same from an open file, from where it stands to its end; the number of bytes copied.
long CopyStreamTo(FILE* in, FILE* out);

// A file name safe inside Content-Disposition's quotes: control characters, '"' and '\' become
// '_', and with `highBytes` every byte of 128 and above as well.
std::string SafeDispositionName(const std::string& name, bool highBytes);
