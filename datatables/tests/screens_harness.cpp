#include "screens_harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <regex>
#include <sstream>

namespace screens_test {
namespace {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void RemoveTree(const std::string& path)
{
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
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

int Spawn(const std::string& program, const std::vector<std::string>& env, const std::string& dir,
          const std::string& inFile, const std::string& outFile, const std::string& errFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> args = {const_cast<char*>(program.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string UrlEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

InstallTree::InstallTree()
{
    char pattern[] = "/tmp/kelm-screens.XXXXXX";
    m_root = mkdtemp(pattern);
    for (const char* dir : {"/www", "/www/cgi-bin", "/www/includes", "/www/images", "/images", "/temp"})
        mkdir((m_root + dir).c_str(), 0700);
    WriteFile("quorin.cfg", m_root + "\n");
    WriteFile("www/cgi-bin/.htquorin", "# settings of the test tree\n");
}

InstallTree::~InstallTree() { RemoveTree(m_root); }

void InstallTree::WriteFile(const std::string& relative, const std::string& content) const
{
    std::ofstream out(m_root + "/" + relative, std::ios::binary);
    out << content;
}

std::string Answer::Header(const std::string& name) const
{
    std::istringstream lines(headers);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > name.size() && line[name.size()] == ':' &&
            strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
            std::string value = line.substr(name.size() + 1);
            return value.erase(0, value.find_first_not_of(' '));
        }
    }
    return "";
}

std::string Answer::Hidden(const std::string& name) const
{
    std::regex pattern("<input type=\"hidden\" id=\"" + name + "\" name=\"" + name + "\" value=\"([^\"]*)\"");
    std::smatch match;
    if (std::regex_search(body, match, pattern))
        return match[1];
    return "";
}

Answer Browser::Get(const std::string& query)
{
    std::string full = query;
    if (!m_sid.empty())
        full += "&sid=" + m_sid;
    if (!m_action.empty())
        full += "&aCx=" + m_action;
    return Run("GET", full, "");
}

Answer Browser::Post(const Fields& fields)
{
    std::string body = "bFmDat=1618";
    if (!m_sid.empty())
        body += "&sid=" + m_sid;
    m_lastAction = m_action;
    if (!m_action.empty())
        body += "&aCx=" + m_action;
    for (const auto& [name, value] : fields)
        body += "&" + UrlEncode(name) + "=" + UrlEncode(value);
    m_lastBody = body;
    return Run("POST", "", body);
}

Answer Browser::Repost() { return Run("POST", "", m_lastBody); }

Answer Browser::Run(const std::string& method, const std::string& query, const std::string& body)
{
    std::map<std::string, std::string> env = {
        {"GATEWAY_INTERFACE", "CGI/1.1"},
        {"REQUEST_METHOD", method},
        {"QUERY_STRING", query},
        {"SCRIPT_NAME", "/cgi-bin/table_screens.cgi"},
        {"SERVER_NAME", "127.0.0.1"},
        {"SERVER_PORT", "8080"},
        {"SERVER_SOFTWARE", "kelm-test"},
        {"REMOTE_ADDR", "127.0.0.1"},
        {"HTTP_USER_AGENT", "Mozilla/5.0 (X11; Linux x86_64) kelm-test"},
        {"KELM_PATH", m_tree.Root()},
        {"KELM_DB_NAME", m_database},
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"LANG", "C.UTF-8"},
    };
    if (method == "POST") {
        env["CONTENT_TYPE"] = "application/x-www-form-urlencoded";
        env["CONTENT_LENGTH"] = std::to_string(body.size());
    }
    if (!m_cookie.empty())
        env["HTTP_COOKIE"] = m_cookie;
    for (const char* passed : {"KELM_DB_HOST", "KELM_DB_PORT", "KELM_DB_USER", "KELM_DB_PW", "ASAN_OPTIONS",
                               "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(passed))
            env[passed] = value;
    std::vector<std::string> list;
    for (const auto& [name, value] : env)
        list.push_back(name + "=" + value);

    std::string inFile = m_tree.Root() + "/request.in";
    std::string outFile = m_tree.Root() + "/answer.out";
    std::string errFile = m_tree.Root() + "/answer.err";
    m_tree.WriteFile("request.in", body);
    Answer answer;
    answer.exitStatus = Spawn(std::string(KELM_TEST_PROGRAMS) + "/table_screens", list,
                              m_tree.Root() + "/www/cgi-bin", inFile, outFile, errFile);
    std::string all = ReadWholeFile(outFile);
    answer.err = ReadWholeFile(errFile);
    size_t end = all.find("\r\n\r\n");
    if (end != std::string::npos) {
        answer.headers = all.substr(0, end + 2);
        answer.body = all.substr(end + 4);
    } else {
        answer.body = all;
    }
    if (answer.exitStatus != 0 || answer.err.find("Sanitizer") != std::string::npos ||
        answer.err.find("runtime error") != std::string::npos)
        m_faults += "exit " + std::to_string(answer.exitStatus) + ": " + answer.err + "\n";
    Remember(answer);
    return answer;
}

void Browser::Remember(const Answer& answer)
{
    std::string sid = answer.Hidden("sid");
    if (!sid.empty() && sid != "0")
        m_sid = sid;
    std::string action = answer.Hidden("aCx");
    if (!action.empty())
        m_action = action;
    std::string cookie = answer.Header("Set-Cookie");
    if (!cookie.empty())
        m_cookie = cookie.substr(0, cookie.find(';'));
}

}  // namespace screens_test
