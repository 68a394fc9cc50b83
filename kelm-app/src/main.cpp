// kelm-app.cgi: the main application program.
#include "cgi_input.h"
#include "mydb.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (!init_cgi("quorin", argc, argv)) return 0;   // answered 400 when refused, else not at all
    // A connection to the server named by the settings, without choosing a database.
    CMyDB server;
    const char* version = server.GetServerVersion();
    bool reached = std::strcmp(version, "0") != 0;
    std::printf("Status: 200 OK\r\nContent-Type: text/html; charset=ISO-8859-1\r\n\r\n"
                "<!DOCTYPE html>\n<html><head><title>kelm</title></head>\n"
                "<body><p id=\"db\">%s%s</p></body></html>\n",
                reached ? "Database: connected to server " : "Database: not available", reached ? version : "");
    finish_cgi();
    return 0;
}
