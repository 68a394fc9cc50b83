#include "control_text.h"

#include "resources.h"

namespace controltext {

const char* WithoutUnderscore(const char* name)
{
    if (!name)
        return "";
    return *name == '_' ? name + 1 : name;
}

const char* Translate(const char* key)
{
    if (!key)
        return "";
    const char* text = qvString2(nullptr, key);
    return text ? text : "";
}

std::string ScriptString(const char* text)
{
    std::string out;
    for (const char* p = OrEmpty(text); *p; ++p) {
        switch (*p) {
        case '\\': out += "\\\\"; break;
        case '\'': out += "\\'"; break;
        case '"': out += "\\x22"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '<': out += "\\x3C"; break;
        default: out += *p; break;
        }
    }
    return out;
}

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

}  // namespace controltext
