// The company clock offset, read through the real settings path (environment and ".htquorin") by
// a separate process each time, since the offset is read once per process.
#include "datetime.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long long kMoment = 1391180400;      // 2014-01-31 15:00:00 UTC

// Runs the probe in `directory` with exactly `environment`; its "name=value" lines as a map.
std::map<std::string, std::string> RunProbe(const std::string& directory, std::vector<std::string> environment) {
    std::map<std::string, std::string> lines;
    std::string program = std::string(KELM_TEST_PROGRAMS) + "/clock_probe";
    std::string moment = std::to_string(kMoment);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return lines;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    environment.push_back("TZ=UTC");
    if (const char* asan = getenv("ASAN_OPTIONS")) environment.push_back(std::string("ASAN_OPTIONS=") + asan);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {program.data(), moment.data(), nullptr};

    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    if (spawned != 0) return lines;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return lines;

    std::istringstream stream(output);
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
        char pattern[] = "/tmp/kelm-clock-XXXXXX";
        m_path = mkdtemp(pattern) ? pattern : "";
        if (!m_path.empty() && !settings.empty()) std::ofstream(m_path + "/.htquorin") << settings;
    }
    ~ClockDirectory() {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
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
    auto out = RunProbe(dir.Path(), {"TIMEDIFF=3600"});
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
    auto out = RunProbe(dir.Path(), {"TIMEDIFF=3600", "KELM_DB_NAME=acme", "acme_TIMEDIFF=-1800"});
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
