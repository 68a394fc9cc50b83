// The text of a LIKE pattern from what a user typed.
#pragma once

#include <string>

// A typed backslash is matched as itself (LIKE would take it as its escape character and drop it);
// '%' and '_' stay wildcards. Escape the result for the string literal afterwards.
inline std::string LikeText(const std::string& typed)
{
    std::string text;
    for (char c : typed) {
        if (c == '\\')
            text += '\\';
        text += c;
    }
    return text;
}
