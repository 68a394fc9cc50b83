#include "page_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

void RemoveTree(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string child = path + "/" + name;
            struct stat st;
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                RemoveTree(child);
            else
                unlink(child.c_str());
        }
        closedir(dir);
    }
    rmdir(path.c_str());
}

int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& dir,
          const std::string& outFile, const std::string& errFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

PageTree::PageTree() {
    char pattern[] = "/tmp/kelm-page.XXXXXX";
    m_root = mkdtemp(pattern);
    for (const char* dir : {"/www", "/www/cgi-bin", "/www/includes", "/temp"})
        mkdir((m_root + dir).c_str(), 0700);
    WriteFile(m_root + "/quorin.cfg", m_root + "\n");
    WriteFile(m_root + "/www/cgi-bin/.htquorin", "# settings of the test tree\n");
    WriteFile(m_root + "/www/includes/print.js", ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/print.js"));
}

PageTree::~PageTree() { RemoveTree(m_root); }

std::vector<std::string> PageTree::TempFiles() const {
    std::vector<std::string> names;
    if (DIR* dir = opendir(Temp().c_str())) {
        while (dirent* entry = readdir(dir))
            if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
        closedir(dir);
    }
    return names;
}

void PageTree::WriteExecutable(const std::string& relative, const std::string& content) const {
    std::string path = m_root + "/" + relative;
    WriteFile(path, content);
    chmod(path.c_str(), 0700);
}

std::string PageAnswer::Header(const std::string& name) const {
    std::istringstream lines(headers);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, name.size() + 1, name + ":") == 0) {
            std::string value = line.substr(name.size() + 1);
            return value.erase(0, value.find_first_not_of(' '));
        }
    }
    return "";
}

PageAnswer RunPage(const PageTree& tree, const std::string& query,
                   const std::map<std::string, std::string>& environment) {
    std::map<std::string, std::string> env = {
        {"GATEWAY_INTERFACE", "CGI/1.1"},
        {"REQUEST_METHOD", "GET"},
        {"QUERY_STRING", query},
        {"SCRIPT_NAME", "/cgi-bin/framed_page.cgi"},
        {"SERVER_NAME", "127.0.0.1"},
        {"SERVER_PORT", "8080"},
        {"SERVER_SOFTWARE", "kelm-test"},
        {"REMOTE_ADDR", "127.0.0.1"},
        {"HTTP_USER_AGENT", "Mozilla/5.0 (X11; Linux x86_64) kelm-test"},
        {"KELM_PATH", tree.Root()},
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"LANG", "C.UTF-8"},
    };
    for (const char* passed : {"KELM_DB_HOST", "KELM_DB_PORT", "KELM_DB_USER", "KELM_DB_PW", "ASAN_OPTIONS",
                               "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(passed)) env[passed] = value;
    for (const auto& [name, value] : environment) env[name] = value;
    std::vector<std::string> list;
    for (const auto& [name, value] : env) list.push_back(name + "=" + value);

    std::string outFile = tree.Root() + "/answer.out", errFile = tree.Root() + "/answer.err";
    PageAnswer answer;
    answer.exitStatus = Spawn({std::string(KELM_TEST_PROGRAMS) + "/framed_page"}, list,
                              tree.Root() + "/www/cgi-bin", outFile, errFile);
    answer.all = ReadWholeFile(outFile);
    answer.err = ReadWholeFile(errFile);
    size_t end = answer.all.find("\r\n\r\n");
    if (end != std::string::npos) {
        answer.headers = answer.all.substr(0, end + 2);
        answer.body = answer.all.substr(end + 4);
    } else {
        answer.body = answer.all;
    }
    return answer;
}

std::string PdfText(const std::string& pdfBytes) {
    char pattern[] = "/tmp/kelm-pdftext.XXXXXX";
    std::string dir = mkdtemp(pattern);
    WriteFile(dir + "/in.pdf", pdfBytes);
    const char* path = "PATH=/usr/bin:/bin";
    Spawn({"/usr/bin/pdftotext", "-enc", "UTF-8", dir + "/in.pdf", dir + "/out.txt"}, {path}, dir,
          dir + "/stdout", dir + "/stderr");
    std::string text = ReadWholeFile(dir + "/out.txt");
    RemoveTree(dir);
    return text;
}
