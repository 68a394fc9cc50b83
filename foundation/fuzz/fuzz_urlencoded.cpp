// Fuzz target: a url-encoded POST body read from its input source. The first byte makes the
// announced CONTENT_LENGTH longer than the body now and then, so short bodies are covered too.
#include "cgi_form.h"
#include "errors.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t extra = data[0] % 4 == 0 ? data[0] : 0;
    const char* body = reinterpret_cast<const char*>(data + 1);
    MemorySource input(body, size - 1);
    ParseRequest(input, "POST", "application/x-www-form-urlencoded", size - 1 + extra, "");
    FreeFormEntries();
    ClearErrors();
    return 0;
}
