// Fuzz target: the multipart parser with uploads. The input's first line is the boundary, the rest
// the body; the announced CONTENT_LENGTH is sometimes shorter than the body, to cut it.
#include "cgi_form.h"
#include "errors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const void* newline = std::memchr(text, '\n', size);
    if (!newline) return 0;
    size_t boundaryLength = static_cast<const char*>(newline) - text;
    if (boundaryLength > 200) return 0;
    std::string contentType = "multipart/form-data; boundary=" + std::string(text, boundaryLength);
    const char* body = text + boundaryLength + 1;
    size_t bodySize = size - boundaryLength - 1;
    size_t announced = (bodySize > 0 && body[bodySize - 1] == '!') ? bodySize / 2 : bodySize;
    MemorySource input(body, bodySize);
    if (ParseRequest(input, "POST", contentType, announced, "") == FormParse::parsed) {
        for (const FormEntry& entry : FormEntries()) {
            char name[256], type[256];
            size_t fileSize = 0;
            GetFormFile(entry.name, name, sizeof name, type, sizeof type, fileSize);
        }
    }
    FreeFormEntries();
    ClearErrors();
    return 0;
}
