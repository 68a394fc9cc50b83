#include "test_database.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace {
std::string env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

std::string UniqueName() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    return "kt_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(rd() % 1000000);
}

bool Run(MYSQL* m, const std::string& sql, std::string& error) {
    if (mysql_query(m, sql.c_str()) == 0) return true;
    error = mysql_error(m);
    return false;
}
}  // namespace

TestServer TestServer::FromEnvironment() {
    TestServer s;
    s.configured = std::getenv("KELM_DB_PORT") != nullptr;
    s.host = env("KELM_DB_HOST", "127.0.0.1");
    s.user = env("KELM_DB_USER", "kelm");
    s.password = env("KELM_DB_PW", "");
    s.port = static_cast<unsigned>(std::atoi(env("KELM_DB_PORT", "0").c_str()));
    return s;
}

MYSQL* TestServer::Connect(const char* database) const {
    MYSQL* m = mysql_init(nullptr);
    if (!m) return nullptr;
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
    if (!m_ok) return;
    if (MYSQL* m = m_server.Connect()) {
        std::string ignored;
        Run(m, "DROP DATABASE IF EXISTS `" + m_name + "`", ignored);
        mysql_close(m);
    }
}
