// The company clock: the server's local time shifted by a configured number of seconds, so a
// company in another time zone than its server sees its own time on documents and logs.
#include "datetime.h"

#include "mydb.h"
#include "sysconfig.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kStampSize = 80;

// "<company database>_TIMEDIFF" wins over "TIMEDIFF"; 0 when neither is set.
long ReadClockOffset() {
    const char* database = GetDatabaseName();
    std::string companySetting = std::string(database ? database : "") + "_TIMEDIFF";
    const char* value = GetSysConfig(companySetting.c_str());
    if (value == nullptr) value = GetSysConfig("TIMEDIFF");
    return value ? std::strtol(value, nullptr, 10) : 0;
}

long ClockOffset() {
    static const long offset = ReadClockOffset();    // read once per process
    return offset;
}

struct tm LocalTime(time_t value) {
    struct tm broken {};
    localtime_r(&value, &broken);
    return broken;
}

void WriteStamp(char* out, const struct tm& t) {
    std::snprintf(out, kStampSize, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// Digits at a fixed position of a date-time text; a non-digit ends the number early.
int FieldAt(const char* text, size_t position, size_t width) {
    int value = 0;
    for (size_t i = position; i < position + width && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

struct tm GetQuorinTime(time_t* t) {
    time_t value = (t != nullptr && *t != 0) ? *t : time(nullptr);
    value += ClockOffset();
    if (t != nullptr) *t = value;
    return LocalTime(value);
}

const char* strtimestamp(time_t t) {
    static char stamp[kStampSize];
    WriteStamp(stamp, GetQuorinTime(&t));
    return stamp;
}

// Shared with CMyDateTime::SetCurrentTime, which reads the current time of day from it.
const char* strtime(time_t t) {
    static char clock[kStampSize];
    struct tm now = GetQuorinTime(&t);
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    return clock;
}

const char* strtime_system(time_t t) {
    static char stamp[kStampSize];
    WriteStamp(stamp, LocalTime(t != 0 ? t : time(nullptr)));
    return stamp;
}

uint32_t TimeDiff(const char* first, const char* second) {
    constexpr size_t kLength = 19;       // "yyyy-mm-dd hh:mm:ss"
    if (first == nullptr || second == nullptr || strnlen(first, kLength + 1) != kLength ||
        strnlen(second, kLength + 1) != kLength)
        return UINT32_MAX;
    auto secondsOfDay = [](const char* s) {
        return FieldAt(s, 11, 2) * 3600LL + FieldAt(s, 14, 2) * 60LL + FieldAt(s, 17, 2);
    };
    auto dayNumber = [](const char* s) {
        return static_cast<long long>(MkYMD(FieldAt(s, 0, 4), FieldAt(s, 5, 2), FieldAt(s, 8, 2)));
    };
    long long seconds = secondsOfDay(second) - secondsOfDay(first);
    long long days = dayNumber(second) - dayNumber(first);
    return static_cast<uint32_t>(seconds + 86400LL * days);
}

int rtoday2k(uint32_t* dayNumber) {
    struct tm now = GetQuorinTime(nullptr);
    return AMDToLong(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, dayNumber) ? 0 : 1;
}
