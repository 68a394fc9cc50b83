#pragma once
// The process-wide error list, option lists and page output as texts a test can compare. Foundation
// only, so the tests of every library can use it; screen_text.h adds what needs the table screens.

#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "options.h"

#include <functional>
#include <string>
#include <vector>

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

// The lines of a download whose lines end with "\r\n" (a last line without its end is left out).
inline std::vector<std::string> DownloadLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}
