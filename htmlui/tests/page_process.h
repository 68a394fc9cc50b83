#pragma once
// Runs the framed_page test program as a real CGI process inside a throw-away installation tree
// (<root>/quorin.cfg, <root>/www/cgi-bin as working directory, <root>/www/includes, <root>/temp).
// The process gets only the environment a test gives it, plus the database settings, PATH and the
// sanitizers' options of the test run.

#include "pdf_pages.h"
#include "test_cgi.h"
#include "test_directory.h"

#include <map>
#include <string>
#include <vector>

class PageTree {
public:
    PageTree();

    const std::string& Root() const { return m_folder.Path(); }
    std::string Temp() const { return Root() + "/temp"; }
    std::vector<std::string> TempFiles() const { return NamesIn(Temp()); }
    void WriteFile(const std::string& relative, const std::string& content) const {
        m_folder.WriteFile(relative, content);
    }
    void WriteExecutable(const std::string& relative, const std::string& content) const {
        m_folder.WriteExecutable(relative, content);
    }

private:
    TempFolder m_folder{"kelm-page"};
};

using PageAnswer = CgiAnswer;

// The environment of a browser's request of the script, answered in the tree (its KELM_PATH) on
// the test server.
Environment TreeRequest(const PageTree& tree, const std::string& method, const std::string& query,
                        const std::string& scriptName);
// Runs a test program of this suite (by its name) in the tree's cgi-bin with exactly that
// environment and the body on its standard input.
PageAnswer RunInTree(const PageTree& tree, const std::string& program, const Environment& environment,
                     const std::string& body = "");
// GET request of the framed_page program with the query; extra environment entries override the defaults.
PageAnswer RunPage(const PageTree& tree, const std::string& query,
                   const std::map<std::string, std::string>& environment = {});
