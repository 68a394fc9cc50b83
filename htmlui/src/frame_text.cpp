/*
 * Makes URLs fit for script strings and attributes, reads request variables as flags and picks the
 * product name.
 */
#include "frame_text.h"

#include "cgi_output.h"
#include "resources.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstring>

std::string ScriptSafeUrl(const char* url) {
    std::string text = url ? url : "";
    RemoveHTMLEntities(text);
    std::string safe;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || std::strchr("\"'\\<> ", c)) {
            // Four bytes hold the percent sign, two hex digits and the terminating zero; a blank
            // becomes "%20".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            safe += hex;
        } else {
            safe += c;
        }
    }
    return safe;
}

bool VarIsSet(const char* name) {
    const char* value = VarGet(name);
    return *value && std::strcmp(value, "0") != 0;
}

const char* ProductName() {
    const char* name = GetSysConfig("KELM_PRODUCT_NAME");
    return name && *name ? name : "Kelm";
}
