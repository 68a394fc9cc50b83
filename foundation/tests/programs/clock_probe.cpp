// Prints the company clock's view of a fixed moment and of now, for the clock tests, which run it
// with their own environment and working directory (the offset is read once per process).
#include "datetime.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    time_t moment = argc > 1 ? static_cast<time_t>(std::atoll(argv[1])) : 0;
    std::printf("stamp=%s\n", strtimestamp(moment));
    std::printf("system=%s\n", strtime_system(moment));
    std::printf("clock=%s\n", strtime(moment));

    time_t stored = moment;
    GetQuorinTime(&stored);
    std::printf("stored=%lld\n", static_cast<long long>(stored));
    GetQuorinTime(&stored);                  // a second call shifts the stored value again
    std::printf("stored_again=%lld\n", static_cast<long long>(stored));

    time_t now = 0;
    GetQuorinTime(&now);
    std::printf("now_shifted=%lld\n", static_cast<long long>(now));
    std::printf("now_system=%lld\n", static_cast<long long>(time(nullptr)));
    std::printf("now_stamp=%s\n", strtimestamp(0));
    std::printf("now_system_stamp=%s\n", strtime_system(0));
    return 0;
}
