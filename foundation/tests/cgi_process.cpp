// Runs the test CGI program as a child process (see cgi_process.h).
#include "cgi_process.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

InstallationTree::InstallationTree() {
    std::string pattern = (fs::temp_directory_path() / "kelm-tree-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    m_root = made ? made : "";
    fs::create_directories(CgiBin());
    fs::create_directories(Uploads());
    fs::create_directories(Temp());
}

InstallationTree::~InstallationTree() {
    std::error_code ignored;
    if (!m_root.empty()) fs::remove_all(m_root, ignored);
}

void InstallationTree::WriteFile(const std::string& relative, const std::string& content) const {
    std::ofstream(m_root + "/" + relative, std::ios::binary) << content;
}

std::string InstallationTree::ReadFile(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> InstallationTree::FilesIn(const std::string& directory) const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) names.push_back(entry.path().string());
    return names;
}

ProcessResult RunProbe(const InstallationTree& tree, const std::map<std::string, std::string>& environment,
                       const std::string& input, const std::vector<std::string>& questions) {
    ProcessResult result;
    std::string inPath = tree.Root() + "/stdin.bin", outPath = tree.Root() + "/stdout.txt",
                errPath = tree.Root() + "/stderr.txt";
    tree.WriteFile("stdin.bin", input);

    std::map<std::string, std::string> env = {{"TMPDIR", tree.Uploads()},
                                              // a settings file of the build machine must not leak in
                                              {"KELM_SETTINGS_FILE", tree.Root() + "/no-settings"}};
    for (const char* passed : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PATH"})
        if (const char* value = std::getenv(passed)) env[passed] = value;
    for (const auto& [name, value] : environment) env[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);

    std::string program = std::string(KELM_TEST_PROGRAMS) + "/cgi_probe";
    std::vector<std::string> args = {program};
    args.insert(args.end(), questions.begin(), questions.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string cwd = tree.CgiBin();
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = tree.ReadFile(outPath);
    result.err = tree.ReadFile(errPath);
    return result;
}
