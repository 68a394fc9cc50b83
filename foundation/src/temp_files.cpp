// Temporary files of a request: fresh names under the temporary directory, and saving bytes.
#include "sysconfig.h"

#include "cgi_output.h"
#include "errors.h"
#include "resources.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 100;

// Seeded from the system's random source, the time and the process id, so that requests started
// in the same second draw different names.
std::mt19937& NameGenerator() {
    static std::mt19937 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), static_cast<unsigned>(std::time(nullptr)),
                           static_cast<unsigned>(getpid())};
        return std::mt19937(seed);
    }();
    return generator;
}

std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

const char* TempFileNameExt(const char* kind) {
    static std::string result;
    std::uniform_int_distribution<int> number(0, 999999999);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        char relative[512];
        std::snprintf(relative, sizeof relative, "temp/%s-%s-%8.8s-%d.tmp", kind ? kind : "", GetDBID(),
                      GetScriptFileName(), number(NameGenerator()));
        result = DirPath(relative);
        // Creating the file exclusively reserves the name; only a clash makes us draw again.
        int fd = open(result.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            close(fd);
            break;
        }
        if (errno != EEXIST) break;
    }
    return result.c_str();
}

bool SaveTempFile(const void* bytes, size_t count, std::string& fileName) {
    if (fileName.empty()) fileName = TempFileNameExt("tmp");
    bool written = false;
    if (bytes && count > 0) {
        if (FILE* file = std::fopen(fileName.c_str(), "wb")) {
            written = std::fwrite(bytes, 1, count, file) == count;
            written = std::fclose(file) == 0 && written;
        }
    }
    if (!written) TrackError(errSystem, "%s: %s", qvString2(nullptr, "_eDisk_error"), fileName.c_str());
    return written;
}

bool IsFileInTempDirectory(const std::string& path) {
    if (path.empty()) return false;
    const std::string file = Resolved(path);
    const std::string directory = Resolved(DirPath(dirTemp));
    struct stat status;
    if (file.empty() || directory.empty() || stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const size_t slash = file.rfind('/');
    return slash != std::string::npos && file.substr(0, slash) == directory;
}

void PurgeTempLogs(long seconds) {
    const std::string directory = DirPath(dirTemp);
    // The names TempFileNameExt("log") gives for this company's requests.
    const std::string prefix = std::string("log-") + GetDBID() + "-";
    const time_t cutOff = std::time(nullptr) - seconds;
    DIR* folder = opendir(directory.c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = directory + "/" + name;
        struct stat status;
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_mtime < cutOff)
            std::remove(path.c_str());
    }
    closedir(folder);
}
