// kelm-admin.cgi
#include <cstdio>

int main() {
    std::printf("Status: 200 OK\r\nContent-Type: text/html; charset=ISO-8859-1\r\n\r\n"
                "<!DOCTYPE html>\n<html><head><title>kelm</title></head><body></body></html>\n");
    return 0;
}
