#pragma once
// The process-wide error list as a text a test can compare.

#include "errors.h"
#include "kstring.h"

#include <string>

// Every listed error, each followed by the separator.
inline std::string ErrorText(const char* separator = "\n")
{
    StringArray list;
    GetErrors(nullptr, list);
    std::string text;
    for (const std::string& e : list)
        text += e + separator;
    return text;
}
