#pragma once
// Runs the framed_page test program as a real CGI process inside a throw-away installation tree
// (<root>/quorin.cfg, <root>/www/cgi-bin as working directory, <root>/www/includes, <root>/temp).
// The process gets only the environment a test gives it, plus the database settings, PATH and the
// sanitizers' options of the test run.

#include <map>
#include <string>
#include <vector>

class PageTree {
public:
    PageTree();
    ~PageTree();
    PageTree(const PageTree&) = delete;
    PageTree& operator=(const PageTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Temp() const { return m_root + "/temp"; }
    std::vector<std::string> TempFiles() const;           // names in <root>/temp
    void WriteExecutable(const std::string& relative, const std::string& content) const;

private:
    std::string m_root;
};

struct PageAnswer {
    int exitStatus = -1;
    std::string headers;     // up to the empty line
    std::string body;        // after it
    std::string all;         // every byte of standard output
    std::string err;         // standard error
    std::string Header(const std::string& name) const;   // value of the first such line, "" if none
};

// GET request of the test program with the query; extra environment entries override the defaults.
PageAnswer RunPage(const PageTree& tree, const std::string& query,
                   const std::map<std::string, std::string>& environment = {});

std::string ReadWholeFile(const std::string& path);
// Text of a PDF (pdftotext, UTF-8), or "" when it cannot be read.
std::string PdfText(const std::string& pdfBytes);
