/*
 * Checks a site's name and directory, then puts one lighttpd configuration file into the
 * configured folder, or deletes it again. Install and Remove do the work and report by return
 * value; the exported functions wrap them and turn exceptions into the general failure code. Both
 * check their arguments before looking at the folder, so a bad name gives -98 even when the folder
 * is missing too. Nothing is kept between calls: the folder is read from the environment each
 * time.
 */
#include "siteinstaller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

constexpr int kOtherFailure = -98;
constexpr int kNoFilter = -2;
constexpr std::size_t kNameMax = 64;

// A null name counts as empty and is refused. Dots and slashes are not in the accepted set, so the
// file name built from it stays inside the folder.
bool IsSiteName(const char* name)
{
    std::string text = name ? name : "";
    return !text.empty() && text.size() <= kNameMax && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// The directory as it may stand between quotes of the server's configuration, without its
// trailing slashes; false when it is not an existing absolute directory fit for that.
bool SiteDirectory(const char* directory, std::string& written)
{
    std::string text = directory ? directory : "";
    if (text.empty() || text[0] != '/' ||
        std::any_of(text.begin(), text.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7F || c == '"' || c == '\\'; }))
        return false;
    struct stat facts {};
    if (stat(text.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode))
        return false;
    // "/srv/shop/" becomes "/srv/shop", and "/" becomes empty; SiteConfiguration adds one slash
    // back, so both give a correct alias target.
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    written = text;
    return true;
}

// The folder of the site files, open; a negative errno when it cannot be opened.
int OpenFolder(std::string& folder)
{
    const char* setting = std::getenv("KELM_LIGHTTPD_CONF_DIR");
    if (!setting || !*setting)
        return -ENOENT;
    folder = setting;
    int fd = open(setting, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
}

std::string SiteFile(const char* name) { return std::string("kelm-site-") + name + ".conf"; }

std::string SiteConfiguration(const std::string& name, const std::string& directory)
{
    return "# The web site \"" + name + "\" of the system, written by its site installer.\n"
           "alias.url += ( \"/" + name + "/\" => \"" + directory + "/\" )\n"
           "$HTTP[\"url\"] =~ \"^/" + name + "/cgi-bin/\" {\n"
           "    cgi.assign = ( \".cgi\" => \"\" )\n"
           "}\n";
}

bool WriteAll(int fd, const std::string& bytes)
{
    // One write may take fewer bytes than asked, so the loop goes on from the count already
    // written.
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int Install(const char* name, const char* directory)
{
    std::string written, folder;
    if (!IsSiteName(name) || !SiteDirectory(directory, written))
        return kOtherFailure;
    int folderFd = OpenFolder(folder);
    if (folderFd < 0)
        return folderFd;
    // The folder was opened only to learn its error number; the steps below work by path.
    close(folderFd);
    // The server includes "*.conf": the temporary name must not end so.
    std::string temporary = folder + "/." + SiteFile(name) + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return kOtherFailure;
    // mkostemp creates the file readable by its owner only, hence the wider mode. The fsync comes
    // before the rename so that the final name does not appear ahead of its contents.
    bool done = fchmod(fd, 0644) == 0 && WriteAll(fd, SiteConfiguration(name, written)) && fsync(fd) == 0;
    // close stands first so that it runs even after a failed step.
    done = close(fd) == 0 && done;
    // Installing an existing name again replaces its file.
    if (done && rename(temporary.c_str(), (folder + "/" + SiteFile(name)).c_str()) == 0)
        return 0;
    unlink(temporary.c_str());
    return kOtherFailure;
}

int Remove(const char* name)
{
    if (!IsSiteName(name))
        return kOtherFailure;
    std::string folder;
    int folderFd = OpenFolder(folder);
    if (folderFd < 0)
        return folderFd;
    int removed = unlinkat(folderFd, SiteFile(name).c_str(), 0) == 0 ? 0 : errno == ENOENT ? -ENOENT : kOtherFailure;
    close(folderFd);
    return removed;
}

}  // namespace

extern "C" {

int InstallFilter(const char* /*filterPath*/) { return kNoFilter; }

// Nothing may leave a C function as an exception: a failed allocation is one more failure.
int InstallWebsite(const char* name, const char* directory)
{
    try {
        return Install(name, directory);
    } catch (...) {
        return kOtherFailure;
    }
}

int RemoveWebsite(const char* name)
{
    try {
        return Remove(name);
    } catch (...) {
        return kOtherFailure;
    }
}
}
