/*
 * Gives a test its own database on the private server, created in the constructor and dropped in
 * the destructor. Each statement or query of TestDatabase opens a connection and closes it again,
 * so session settings and temporary tables do not carry over from one call to the next. Errors
 * come back as text, and an empty text means success.
 */
#include "test_database.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {
std::string env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// The process id separates test programs running side by side, the counter separates databases
// within one process, and the random part guards against a leftover from an earlier process with
// the same id.
std::string UniqueName() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    return "kt_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(rd() % 1000000);
}

// Leaves the error text untouched on success, so callers pass in an empty one.
bool Run(MYSQL* m, const std::string& sql, std::string& error) {
    if (mysql_query(m, sql.c_str()) == 0) return true;
    error = mysql_error(m);
    return false;
}
}  // namespace

TestServer TestServer::FromEnvironment() {
    TestServer s;
    // Only the port decides whether a server is configured; the other settings have defaults.
    s.configured = std::getenv("KELM_DB_PORT") != nullptr;
    s.host = env("KELM_DB_HOST", "127.0.0.1");
    s.user = env("KELM_DB_USER", "kelm");
    s.password = env("KELM_DB_PW", "");
    s.port = static_cast<unsigned>(std::atoi(env("KELM_DB_PORT", "0").c_str()));
    return s;
}

// The caller closes the connection; null means it failed. A null database selects none, which the
// constructor needs before its database exists.
MYSQL* TestServer::Connect(const char* database) const {
    MYSQL* m = mysql_init(nullptr);
    if (!m) return nullptr;
    // Without this, the client library would use a Unix socket for the host "localhost" and ignore
    // the port.
    unsigned proto = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(m, MYSQL_OPT_PROTOCOL, &proto);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "latin1");
    if (!mysql_real_connect(m, host.c_str(), user.c_str(), password.c_str(), database, port, nullptr, 0)) {
        mysql_close(m);
        return nullptr;
    }
    return m;
}

TestDatabase::TestDatabase() : m_server(TestServer::FromEnvironment()), m_name(UniqueName()) {
    if (!m_server.configured) {
        m_error = "KELM_DB_PORT is not set: run the tests through scripts/test";
        return;
    }
    MYSQL* m = m_server.Connect();
    if (!m) {
        m_error = "cannot connect to the test server on port " + std::to_string(m_server.port);
        return;
    }
    m_ok = Run(m, "CREATE DATABASE `" + m_name + "`", m_error);
    mysql_close(m);
}

TestDatabase::~TestDatabase() {
    // Drops only what the constructor really created.
    if (!m_ok) return;
    if (MYSQL* m = m_server.Connect()) {
        std::string ignored;
        Run(m, "DROP DATABASE IF EXISTS `" + m_name + "`", ignored);
        mysql_close(m);
    }
}

std::vector<std::string> QueryRows(MYSQL* connection, const std::string& query, std::string& error) {
    std::vector<std::string> rows;
    error.clear();
    if (!connection) {
        error = "no connection";
        return rows;
    }
    if (!Run(connection, query, error)) return rows;
    // A statement that yields no result set gives null here, which leaves the rows empty without
    // an error.
    if (MYSQL_RES* result = mysql_store_result(connection)) {
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            std::string text;
            // A row of 1, NULL and x becomes "1|NULL|x".
            for (unsigned i = 0; i < mysql_num_fields(result); ++i)
                text += (i ? "|" : "") + std::string(row[i] ? row[i] : "NULL");
            rows.push_back(text);
        }
        mysql_free_result(result);
    }
    return rows;
}

std::string TestDatabase::Execute(const std::string& statement, const std::string& database) const {
    MYSQL* m = m_server.Connect((database.empty() ? m_name : database).c_str());
    if (!m) return "cannot connect to the test server";
    std::string error;
    Run(m, statement, error);
    mysql_close(m);
    return error;
}

std::vector<std::string> TestDatabase::Query(const std::string& query, std::string& error) const {
    MYSQL* m = m_server.Connect(m_name.c_str());
    if (!m) {
        error = "no connection";
        return {};
    }
    std::vector<std::string> rows = QueryRows(m, query, error);
    mysql_close(m);
    return rows;
}

// Joins the rows, as in "1|a;2|b", and puts a failure into the same text, so one comparison in a
// test shows either.
std::string TestDatabase::Rows(const std::string& query) const {
    std::string error, text;
    for (const std::string& row : Query(query, error)) text += (text.empty() ? "" : ";") + row;
    return error.empty() ? text : "<error " + error + ">";
}

std::string TestDatabase::ExecuteScript(const std::string& path) const {
    std::ifstream file(path);
    if (!file) return "cannot read " + path;
    std::string statement, line;
    while (std::getline(file, line)) {
        if (line.rfind("--", 0) == 0) continue;
        statement += line + "\n";
        // A statement ends only where ";" is the very last character of a line. The first error
        // stops the script, and statements already run stay in effect.
        if (!line.empty() && line.back() == ';') {
            std::string error = Execute(statement);
            if (!error.empty()) return error;
            statement.clear();
        }
    }
    return "";
}
