// Tries one HTTP transfer and prints what the caller gets back: the outcome, the message and the
// recorded errors. The test runs it where the network-client library is missing or broken.
#include "errors.h"
#include "httpclient.h"
#include "kstring.h"

#include <cstdio>

int main(int argc, char** argv)
{
    CCURL client;
    client.SetCaptureOutputOn();
    bool done = client.Perform(argc > 1 ? argv[1] : "http://127.0.0.1:9/", "a=1");
    std::printf("performed=%d\nmessage=%s\ncode=%ld\n", done ? 1 : 0, client.GetMessageA(), client.GetHTTPCode());
    unsigned highest = 0;
    StringArray errors;
    GetErrors(&highest, errors);
    std::printf("kind=%u\n", highest);
    for (const auto& error : errors)
        std::printf("error=%s\n", error.c_str());
    return 0;
}
