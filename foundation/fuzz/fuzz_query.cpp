// Fuzz target: the query-string parser and the accessors that read its entries.
#include "cgi_form.h"
#include "errors.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ParseQueryFormInput(reinterpret_cast<const char*>(data), size);
    if (!FormEntries().empty()) {
        std::string name = FormEntries().front().name;
        GetCGIValue(name.c_str());
        char buffer[64];
        GetFormString(name.c_str(), buffer, sizeof buffer);
        ButtonClicked(name.c_str());
    }
    FreeFormEntries();
    ClearErrors();
    return 0;
}
