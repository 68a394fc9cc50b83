#pragma once
// Runs the table_screens test program as a real CGI process inside a throw-away installation tree,
// like a browser would (testsupport's CgiBrowser).

#include "cgi_browser.h"

#include <string>
#include <utility>

namespace screens_test {

using Answer = BrowserAnswer;
using Fields = FormFields;

class Browser : public CgiBrowser {
public:
    Browser(const InstallTree& tree, std::string database)
        : CgiBrowser(tree, std::move(database), std::string(KELM_TEST_PROGRAMS) + "/table_screens")
    {
    }
};

}  // namespace screens_test
