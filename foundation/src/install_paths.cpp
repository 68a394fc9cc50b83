// Where the installation lies: root, web directory and the directories of each kind.
#include "sysconfig.h"

#include "cgi_input.h"
#include "cgi_output.h"
#include "mydb.h"
#include "utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Settles the installation root and derives from it the directories and addresses that callers ask
// for. InitPath comes first: it takes the root from a file or a setting, then has the web
// directory worked out, which happens once and is kept. After that DirPath answers by kind from a
// fixed buffer, or by relative name from a string of its own. Both are static, so a result lasts
// until the next call of the same overload.
constexpr size_t kRootMax = 255;
constexpr size_t kDirPathSize = 256;
constexpr size_t kRelativePathMax = 4095;

std::string g_root = "..";
bool g_webDirFixed = false;
std::string g_webDir;

void RemoveOneTrailingSeparator(std::string& path) {
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
}

// The first word of "../../quorin.cfg", when the file exists and has one.
// (Read with stdio: a C++ file stream would first build the stream library's locale, on every request.)
std::string RootFromConfigFile() {
    FileHandle file(std::fopen("../../quorin.cfg", "rb"));
    if (!file) return "";
    std::string word;
    int c = std::getc(file.get());
    while (c != EOF && std::isspace(c)) c = std::getc(file.get());
    for (; c != EOF && !std::isspace(c); c = std::getc(file.get())) word += static_cast<char>(c);
    return word.substr(0, 1023);
}

// With root "/srv/q/" this gives "/srv/q/www" when KELM_WWW_DIR is missing, "/srv/q" when it is
// "." and "/srv/q/site" when it is "site". A root changed after the first call no longer affects
// it.
const std::string& WebDirectory() {
    if (!g_webDirFixed) {
        g_webDirFixed = true;
        g_webDir = g_root;
        RemoveOneTrailingSeparator(g_webDir);
        const char* www = GetSysConfig("KELM_WWW_DIR");
        if (!www)
            g_webDir += "/www";
        else if (std::strcmp(www, ".") != 0)
            g_webDir += std::string("/") + www;
    }
    return g_webDir;
}

void ToNativePath(std::string& path) {
    // CheckFileName takes a plain character array, so the text goes through a zero-terminated copy
    // and is read back up to its first zero byte.
    std::vector<char> work(path.begin(), path.end());
    work.push_back('\0');
    CheckFileName(work.data(), true);
    path = work.data();
}

// Appends to a kind result, never past the 255 characters of its buffer.
void AppendCut(std::string& path, const std::string& text) {
    path += text;
    if (path.size() > kDirPathSize - 1) path.resize(kDirPathSize - 1);
}

bool IsUrlKind(dirPathEnum kind) { return kind == dirImageUrl || kind == dirRootImages; }

std::string KindDirectory(dirPathEnum kind) {
    switch (kind) {
        case dirRoot: return g_root;
        case dirWww: return WebDirectory();
        case dirCgiBin: return WebDirectory() + "/cgi-bin";
        case dirTemp: {
            const char* temp = GetSysConfig("KELM_TEMP_DIR");
            // The setting replaces the whole path; it is not placed below the root.
            return temp ? std::string(temp) : g_root + "/temp";
        }
        case dirIncludes: return WebDirectory() + "/includes";
        case dirWwwImages: return WebDirectory() + "/" + VarGet("imgDir");
        case dirHtml: return WebDirectory() + "/html";
        case dirCompany: return g_root + "/" + GetDBID();
        case dirImages: return g_root + "/images";
        case dirCompanyDocuments: return g_root + "/documents/" + GetDBID();
        case dirImageUrl: return VarGet("imgDir");
        case dirRootImages: return std::string(GetRootPath()) + "/" + VarGet("imgDir");
    }
    return "";
}

}  // namespace

void InitPath(const char* programTag) {
    std::string fromFile = RootFromConfigFile();
    if (!fromFile.empty()) {
        g_root = fromFile.substr(0, kRootMax);
    } else {
        // The setting counts only when the file gave no word. Without either, the root becomes
        // "../..", not the ".." that holds before InitPath runs.
        const char* setting = GetSysConfig("KELM_PATH");
        g_root = std::string(setting ? setting : "../..").substr(0, kRootMax);
    }
    // Time and process id: two requests started in the same second must not draw the same numbers.
    std::srand(static_cast<unsigned>(std::time(nullptr)) ^ (static_cast<unsigned>(getpid()) << 16));
    // Called for its effect: it fixes the web directory from the root just chosen. The returned
    // path is not needed.
    DirPath(dirWww);
    CheckEnvironment(programTag);
    SetResourcesDBName("kelm50free");
}

// Moves the directories built straight from the root, but not a web directory that is already
// fixed.
void SetDirPath(const char* root) { g_root = std::string(root ? root : "").substr(0, kRootMax); }

// The address of an image as DirPath gives it, written straight into its text: a page asks one for
// each button of each line of a document.
static const char* ImageUrlPath(dirPathEnum kind, const char* fileName, char (&result)[kDirPathSize]) {
    size_t length = 0;
    const auto add = [&](const char* text) {
        // Stops at 255 characters, which keeps one place for the closing zero. Null adds nothing.
        for (; text && *text && length < kDirPathSize - 1; ++text)
            result[length++] = *text;
    };
    if (kind == dirRootImages) {
        add(GetRootPath());
        add("/");
    }
    add(VarGet("imgDir"));
    // Drops one trailing separator before the name brings its own: "img/" and "a.png" give
    // "img/a.png".
    if (length > 0 && (result[length - 1] == '/' || result[length - 1] == '\\'))
        --length;
    if (fileName && *fileName) {
        add("/");
        add(fileName);
    }
    std::replace(result, result + length, '\\', '/');
    result[length] = '\0';
    return result;
}

const char* DirPath(dirPathEnum kind, const char* fileName) {
    // One buffer serves all kinds, so a caller that needs two paths at once must copy the first
    // before asking for the second.
    static char result[kDirPathSize];
    if (IsUrlKind(kind))
        return ImageUrlPath(kind, fileName, result);
    std::string path;
    AppendCut(path, KindDirectory(kind));
    RemoveOneTrailingSeparator(path);
    if (fileName && *fileName) {
        AppendCut(path, "/");
        AppendCut(path, fileName);
    }
    if (IsUrlKind(kind)) {
        for (char& c : path)
            if (c == '\\') c = '/';
    } else {
        ToNativePath(path);
    }
    std::snprintf(result, sizeof result, "%s", path.c_str());
    return result;
}

const char* DirPath(const char* relativeName) {
    static std::string result;
    std::string name = relativeName ? relativeName : "";
    const char* www = GetSysConfig("KELM_WWW_DIR");
    const char* temp = GetSysConfig("KELM_TEMP_DIR");
    std::string path;
    // With root "/srv/q" and KELM_WWW_DIR "site", "www/css" becomes "/srv/q/site/css"; with "." it
    // becomes "/srv/q/css".
    if (name.compare(0, 3, "www") == 0 && www) {
        path = std::strcmp(www, ".") == 0 ? g_root + name.substr(3)
                                          : g_root + "/" + www + name.substr(3);
    } else if (name.compare(0, 4, "temp") == 0 && temp) {
        // With KELM_TEMP_DIR "/var/tmp", "temp/a.pdf" becomes "/var/tmp/a.pdf". Without the
        // setting the name goes below the root like any other.
        path = temp + name.substr(4);
    } else {
        path = g_root + "/" + name;
    }
    if (path.size() > kRelativePathMax) path.resize(kRelativePathMax);
    ToNativePath(path);
    result = path;
    return result.c_str();
}

const char* GetDBID() {
    static std::string id;
    static bool computed = false;
    if (!computed) {
        // The id is worked out once, so the database name must be known before the first call; a
        // later change is not seen.
        computed = true;
        const char* name = GetDatabaseName();
        std::string database = name ? name : "";
        // "kelm_acme" gives "acme" and "shop" gives "_shop". With no name at all the id is "_".
        id = database.compare(0, 5, "kelm_") == 0 ? database.substr(5) : "_" + database;
    }
    return id.c_str();
}

const char* GetMySQLDir() {
    static std::string directory;
    static bool decided = false;
    if (!decided) {
        decided = true;
        const char* setting = GetSysConfig("KELM_MYSQLDIR");
        // An empty setting counts as missing. The probe for mysqldump then chooses between the two
        // usual places, and the answer is the directory above "bin".
        if (setting && *setting)
            directory = setting;
        else if (FileExists("/usr/bin/mysqldump"))
            directory = "/usr";
        else
            directory = "/usr/local/mysql";
    }
    return directory.c_str();
}

const char* my_gethostname() {
    static char name[256];
    if (gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    // gethostname need not end a name that it had to cut, so the last byte is set by hand.
    name[sizeof name - 1] = '\0';
    return name;
}
