#pragma once
// The process-wide error list, option lists and page output as texts a test can compare. Foundation
// only, so the tests of every library can use it; screen_text.h adds what needs the table screens.

#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "options.h"

#include <functional>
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

// Each entry of an option list as "[key=label]".
inline std::string Entries(COptions& options)
{
    std::string text;
    for (const OptionEntry* entry : options.GetValues())
        text += "[" + entry->first + "=" + entry->second + "]";
    return text;
}

// What the function writes to the page.
inline std::string Captured(const std::function<void()>& write)
{
    std::string page;
    cgiOutputToString(&page);
    write();
    cgiOutputToString(nullptr);
    return page;
}

// The text of a page fragment with its tags taken out (entities kept as written).
inline std::string WithoutTags(const std::string& html)
{
    std::string text;
    bool tag = false;
    for (char c : html) {
        if (c == '<')
            tag = true;
        else if (c == '>')
            tag = false;
        else if (!tag)
            text += c;
    }
    return text;
}
