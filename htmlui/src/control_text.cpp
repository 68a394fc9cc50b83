/*
 * Text helpers that turn a null name, key or lookup result into an empty text, so that callers can
 * print without checking.
 */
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

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

}  // namespace controltext
