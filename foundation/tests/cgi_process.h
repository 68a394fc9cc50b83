#pragma once
// Runs the test CGI program as a real process inside a throw-away installation tree:
//   <tree>/quorin.cfg, <tree>/www/cgi-bin (the working directory, with ".htquorin"), <tree>/temp,
//   <tree>/uploads (TMPDIR of the process).
// The process gets only the environment a test gives it (plus what the sanitizers need).

#include <map>
#include <string>
#include <vector>

class InstallationTree {
public:
    InstallationTree();                     // a fresh tree under the system's temporary directory
    ~InstallationTree();                    // removes it again
    InstallationTree(const InstallationTree&) = delete;
    InstallationTree& operator=(const InstallationTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string CgiBin() const { return m_root + "/www/cgi-bin"; }
    std::string Uploads() const { return m_root + "/uploads"; }
    std::string Temp() const { return m_root + "/temp"; }
    void WriteFile(const std::string& relative, const std::string& content) const;
    std::string ReadFile(const std::string& path) const;
    std::vector<std::string> FilesIn(const std::string& directory) const;

private:
    std::string m_root;
};

struct ProcessResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs the probe in the tree's cgi-bin with the given environment, stdin bytes and questions.
ProcessResult RunProbe(const InstallationTree& tree, const std::map<std::string, std::string>& environment,
                       const std::string& input, const std::vector<std::string>& questions);
