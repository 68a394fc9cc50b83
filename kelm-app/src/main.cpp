// kelm-app.cgi: the main application program.
#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string Setting(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// Connects to the database server named by the settings and answers with its version, or the error.
std::string DatabaseStatus() {
    MYSQL* m = mysql_init(nullptr);
    if (!m) return "Database: cannot start the client library";
    unsigned port = static_cast<unsigned>(std::atoi(Setting("KELM_DB_PORT", "0").c_str()));
    std::string host = Setting("KELM_DB_HOST", "localhost");
    std::string status;
    if (mysql_real_connect(m, host.c_str(), Setting("KELM_DB_USER", "quorin").c_str(),
                           Setting("KELM_DB_PW", "").c_str(), nullptr, port, nullptr, 0))
        status = std::string("Database: connected to server ") + mysql_get_server_info(m);
    else
        status = std::string("Database: not available (") + mysql_error(m) + ")";
    mysql_close(m);
    return status;
}
}  // namespace

int main() {
    std::string status = DatabaseStatus();
    std::printf("Status: 200 OK\r\nContent-Type: text/html; charset=ISO-8859-1\r\n\r\n"
                "<!DOCTYPE html>\n<html><head><title>kelm</title></head>\n"
                "<body><p id=\"db\">%s</p></body></html>\n",
                status.c_str());
    return 0;
}
