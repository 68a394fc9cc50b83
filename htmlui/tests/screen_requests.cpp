#include "screen_requests.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

const char* const kBoundary = "----kelmScreens9a1";

std::string Multipart(const std::vector<PostPart>& parts)
{
    std::string body;
    for (const PostPart& part : parts) {
        body += std::string("--") + kBoundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.fileName.empty())
            body += "; filename=\"" + part.fileName + "\"";
        body += "\r\n";
        if (!part.contentType.empty())
            body += "Content-Type: " + part.contentType + "\r\n";
        body += "\r\n" + part.value + "\r\n";
    }
    return body + "--" + kBoundary + "--\r\n";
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

std::string Between(const std::string& text, const std::string& before, const std::string& after)
{
    size_t start = text.find(before);
    if (start == std::string::npos)
        return "";
    start += before.size();
    size_t end = text.find(after, start);
    return end == std::string::npos ? "" : text.substr(start, end - start);
}

ScreenSession::ScreenSession()
{
    if (!m_db.Ok()) {
        m_problem = m_db.Error();
        return;
    }
    m_tree.WriteExecutable("www/cgi-bin/.htquorin", "KELM_DB_NAME " + m_db.Name() + "\n");
    std::ifstream sql(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql");
    std::string statement, line;
    m_ready = true;
    while (std::getline(sql, line)) {
        if (line.rfind("--", 0) == 0)
            continue;
        statement += line + "\n";
        if (!line.empty() && line.back() == ';') {
            m_ready = m_ready && Sql(statement);
            statement.clear();
        }
    }
}

bool ScreenSession::Sql(const std::string& statement)
{
    MYSQL* connection = m_db.Server().Connect(m_db.Name().c_str());
    if (!connection)
        return false;
    bool ok = mysql_query(connection, statement.c_str()) == 0;
    if (!ok)
        m_problem = mysql_error(connection);
    mysql_close(connection);
    return ok;
}

std::string ScreenSession::Row(const std::string& query)
{
    MYSQL* connection = m_db.Server().Connect(m_db.Name().c_str());
    if (!connection)
        return "<no connection>";
    std::string text = "<no row>";
    if (mysql_query(connection, query.c_str()) != 0) {
        text = std::string("<error ") + mysql_error(connection) + ">";
    } else if (MYSQL_RES* result = mysql_store_result(connection)) {
        if (MYSQL_ROW row = mysql_fetch_row(result)) {
            text.clear();
            for (unsigned i = 0; i < mysql_num_fields(result); ++i)
                text += (i ? "|" : "") + std::string(row[i] ? row[i] : "NULL");
        }
        mysql_free_result(result);
    }
    mysql_close(connection);
    return text;
}

PageAnswer ScreenSession::Get(const std::string& query) { return Run("GET", query, "", ""); }

PageAnswer ScreenSession::Post(const std::string& query, const std::vector<PostPart>& parts)
{
    // A posted form carries its fields in the body only: the query's fields go there too.
    std::vector<PostPart> all;
    std::string rest = query;
    while (!rest.empty()) {
        size_t end = rest.find('&');
        std::string field = rest.substr(0, end);
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
        size_t equals = field.find('=');
        if (equals != std::string::npos)
            all.push_back({field.substr(0, equals), field.substr(equals + 1)});
    }
    all.insert(all.end(), parts.begin(), parts.end());
    all.push_back({"bFmDat", "1618"});
    all.push_back({"sid", m_sid});
    return Run("POST", "", Multipart(all), std::string("multipart/form-data; boundary=") + kBoundary);
}

PageAnswer ScreenSession::Run(const std::string& method, const std::string& query, const std::string& body,
                              const std::string& contentType)
{
    std::string fullQuery = query;
    if (method == "GET")
        fullQuery += (fullQuery.empty() ? "sid=" : "&sid=") + m_sid;
    std::map<std::string, std::string> env = {
        {"GATEWAY_INTERFACE", "CGI/1.1"},
        {"REQUEST_METHOD", method},
        {"QUERY_STRING", fullQuery},
        {"SCRIPT_NAME", "/cgi-bin/table_screens.cgi"},
        {"SERVER_NAME", "127.0.0.1"},
        {"SERVER_PORT", "8080"},
        {"REMOTE_ADDR", "127.0.0.1"},
        {"HTTP_USER_AGENT", "Mozilla/5.0 (X11; Linux x86_64) kelm-test"},
        {"KELM_PATH", m_tree.Root()},
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"LANG", "C.UTF-8"},
    };
    if (!contentType.empty()) {
        env["CONTENT_TYPE"] = contentType;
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
    std::string outFile = m_tree.Root() + "/answer.out", errFile = m_tree.Root() + "/answer.err";
    {
        std::ofstream in(inFile, std::ios::binary);
        in << body;
    }
    PageAnswer answer;
    answer.exitStatus = Spawn(std::string(KELM_TEST_PROGRAMS) + "/table_screens", list,
                              m_tree.Root() + "/www/cgi-bin", inFile, outFile, errFile);
    answer.all = ReadWholeFile(outFile);
    answer.err = ReadWholeFile(errFile);
    size_t end = answer.all.find("\r\n\r\n");
    if (end != std::string::npos) {
        answer.headers = answer.all.substr(0, end + 2);
        answer.body = answer.all.substr(end + 4);
    } else {
        answer.body = answer.all;
    }
    std::string key = Between(answer.headers, "QuorinSKey=", ";");
    if (key.empty())
        key = Between(answer.headers, "QuorinSKey=", "\r");
    if (!key.empty())
        m_cookie = "QuorinSKey=" + key;
    std::string sid = Between(answer.body, "name=\"sid\" value=\"", "\"");
    if (!sid.empty() && sid != "0")
        m_sid = sid;
    return answer;
}
