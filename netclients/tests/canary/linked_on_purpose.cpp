// Linked with libcurl and libxml2 on purpose: the start-up library check must catch it.
#include <curl/curl.h>
#include <libxml/parser.h>

#include <cstdio>

int main()
{
    xmlInitParser();
    std::printf("%s\n", curl_version());
    return 0;
}
