#pragma once
// Runs the test CGI program as a real process inside a throw-away installation tree:
//   <tree>/quorin.cfg, <tree>/www/cgi-bin (the working directory, with ".htquorin"), <tree>/temp,
//   <tree>/uploads (TMPDIR of the process).
// The process gets only the environment a test gives it (plus PATH and what the sanitizers need).

#include "test_directory.h"
#include "test_process.h"

#include <map>
#include <string>
#include <vector>

class InstallationTree {
public:
    InstallationTree();                     // a fresh tree under the system's temporary directory

    const std::string& Root() const { return m_folder.Path(); }
    std::string CgiBin() const { return Root() + "/www/cgi-bin"; }
    std::string Uploads() const { return Root() + "/uploads"; }
    std::string Temp() const { return Root() + "/temp"; }
    void WriteFile(const std::string& relative, const std::string& content) const {
        m_folder.WriteFile(relative, content);
    }
    std::string ReadFile(const std::string& path) const { return ReadWholeFile(path); }
    std::vector<std::string> FilesIn(const std::string& directory) const { return PathsIn(directory); }

private:
    TempFolder m_folder{"kelm-tree"};
};

using ProcessResult = ProcessOutput;

// Runs the probe in the tree's cgi-bin with the given environment, stdin bytes and questions.
ProcessResult RunProbe(const InstallationTree& tree, const std::map<std::string, std::string>& environment,
                       const std::string& input, const std::vector<std::string>& questions);
// The same, started through the peak_run program, which gives `peakKiB` the probe's own largest
// resident set, not one inherited from this test process (its report is taken off the error text).
ProcessResult RunProbeMeasured(const InstallationTree& tree, const std::map<std::string, std::string>& environment,
                               const std::string& input, const std::vector<std::string>& questions, long& peakKiB);
