// Fuzz target: the cookie lookup. The input is "name", a NUL byte and the Cookie header.
#include "cgi_form.h"
#include "errors.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    if (split == std::string::npos) return 0;
    std::string name = input.substr(0, split);
    std::string header = input.substr(split + 1);
    std::string value;
    FindCookie(header.c_str(), name.c_str(), value);
    ClearErrors();
    return 0;
}
