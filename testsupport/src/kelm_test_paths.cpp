/*
 * Looks up paths that the build wrote into a file beside the test program, named after the program
 * with ".paths" added. The file is read at the first lookup and kept for the whole run; a missing
 * file or name aborts the test.
 */
#include "kelm_test_paths.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace kelm_test {

namespace {

std::string PathsFile()
{
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    // readlink writes no terminating zero, so the length it returns marks the end.
    return std::string(self, static_cast<std::size_t>(length)) + ".paths";
}

const std::map<std::string, std::string>& Paths()
{
    static const std::map<std::string, std::string> paths = [] {
        std::map<std::string, std::string> read;
        const std::string file = PathsFile();
        std::ifstream in(file);
        if (!in) {
            std::fprintf(stderr, "test paths: cannot read %s (written by the build)\n", file.c_str());
            std::abort();
        }
        std::string line;
        while (std::getline(in, line)) {
            std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                read[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return read;
    }();
    return paths;
}

}  // namespace

// The pointer stays valid until the process exits, because it points into the static map.
const char* BuildPath(const char* name)
{
    auto found = Paths().find(name);
    if (found == Paths().end()) {
        std::fprintf(stderr, "test paths: %s names no %s\n", PathsFile().c_str(), name);
        std::abort();
    }
    return found->second.c_str();
}

}  // namespace kelm_test
