// The company clock offset, read through the real settings path (environment and ".htquorin") by
// a separate process each time, since the offset is read once per process.
#include "datetime.h"

#include "test_directory.h"
#include "test_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long long kMoment = 1391180400;      // 2014-01-31 15:00:00 UTC

// Runs the probe in `directory` with exactly `environment`; its "name=value" lines as a map.
std::map<std::string, std::string> RunProbe(const std::string& directory, const Environment& environment) {
    std::map<std::string, std::string> lines;
    Environment env = environment;
    env["TZ"] = "UTC";
    Inherit(env, {"ASAN_OPTIONS"});
    ProcessOutput run = RunProcess(
        {std::string(KELM_TEST_PROGRAMS) + "/clock_probe", {std::to_string(kMoment)}, env, "", directory});
    if (!run.Succeeded()) return lines;

    std::istringstream stream(run.out);
    for (std::string line; std::getline(stream, line);) {
        size_t equals = line.find('=');
        if (equals != std::string::npos) lines[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return lines;
}

// A fresh working directory for the probe, optionally holding a ".htquorin" settings file.
class ClockDirectory {
public:
    explicit ClockDirectory(const std::string& settings = "") {
        if (!settings.empty()) m_folder.WriteFile(".htquorin", settings);
    }
    const std::string& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder{"kelm-clock"};
};

TEST(CompanyClock, WithoutSettingsTheClockIsTheServerClock) {
    ClockDirectory dir;
    auto out = RunProbe(dir.Path(), {});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out["stamp"], "2014-01-31 15:00:00");
    EXPECT_EQ(out["system"], "2014-01-31 15:00:00");
    EXPECT_EQ(out["clock"], "15:00:00");
    EXPECT_EQ(out["stored"], std::to_string(kMoment));
}

TEST(CompanyClock, TimediffFromTheEnvironmentShiftsTheCompanyClock) {
    ClockDirectory dir;
    auto out = RunProbe(dir.Path(), {{"TIMEDIFF", "3600"}});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out["stamp"], "2014-01-31 16:00:00");
    EXPECT_EQ(out["system"], "2014-01-31 15:00:00");
    EXPECT_EQ(out["clock"], "16:00:00");
    EXPECT_EQ(out["stored"], std::to_string(kMoment + 3600));
    EXPECT_EQ(out["stored_again"], std::to_string(kMoment + 7200));

    // Now: one hour ahead of the server clock (a second may pass between the two readings).
    long long ahead = std::atoll(out["now_shifted"].c_str()) - std::atoll(out["now_system"].c_str());
    EXPECT_GE(ahead, 3599);
    EXPECT_LE(ahead, 3600);
    uint32_t stampAhead = TimeDiff(out["now_system_stamp"].c_str(), out["now_stamp"].c_str());
    EXPECT_GE(stampAhead, 3599u);
    EXPECT_LE(stampAhead, 3601u);
}

TEST(CompanyClock, CompanySettingWinsOverTimediff) {
    ClockDirectory dir;
    auto out = RunProbe(dir.Path(), {{"TIMEDIFF", "3600"}, {"KELM_DB_NAME", "acme"}, {"acme_TIMEDIFF", "-1800"}});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out["stamp"], "2014-01-31 14:30:00");
    EXPECT_EQ(out["system"], "2014-01-31 15:00:00");
}

TEST(CompanyClock, OffsetFromTheSettingsFile) {
    ClockDirectory dir("# company clock\nrorududaze_TIMEDIFF = 120\n");
    auto out = RunProbe(dir.Path(), {});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out["stamp"], "2014-01-31 15:02:00");
}

}  // namespace
