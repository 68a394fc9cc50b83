// Prints, url-encoded, what a browser posts when it submits the first form of the page read from
// standard input (cgi_browser.h's SubmittedForm): the form's own fields, sid and aCx included, each
// NAME=VALUE argument replacing the value of the page's field of that name or, for a name the page
// lacks (the button clicked), added at the end.
//   usage: curl ... PAGE | bench-form aSave=1 | curl --data-binary @- ... PAGE
#include "cgi_browser.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    FormFields changed;
    for (int i = 1; i < argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (!equals || equals == argv[i]) {
            std::fprintf(stderr, "usage: bench-form [NAME=VALUE ...] < page\n");
            return 2;
        }
        changed.emplace_back(std::string(argv[i], static_cast<size_t>(equals - argv[i])), equals + 1);
    }
    const std::string page{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (page.find("<form") == std::string::npos && page.find("<FORM") == std::string::npos) {
        std::fprintf(stderr, "bench-form: the page holds no form\n");
        return 1;
    }
    std::fputs(SubmittedForm(page, changed).c_str(), stdout);
    return 0;
}
