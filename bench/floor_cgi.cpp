// The least a CGI of this system can do: connect to the database server and print a page.
#include <mysql.h>

#include <cstdio>
#include <cstdlib>

int main() {
    const char* port = std::getenv("KELM_DB_PORT");
    const char* pw = std::getenv("KELM_DB_PW");
    const char* user = std::getenv("KELM_DB_USER");
    MYSQL* m = mysql_init(nullptr);
    bool ok = m && mysql_real_connect(m, "127.0.0.1", user ? user : "quorin", pw ? pw : "", nullptr,
                                      port ? static_cast<unsigned>(std::atoi(port)) : 0, nullptr, 0);
    std::printf("Content-Type: text/html\r\n\r\n<html><body>%s</body></html>\n", ok ? "connected" : "no database");
    if (m) mysql_close(m);
    return 0;
}
