// Starting an outside program and waiting for it with a deadline (posix_spawn, no shell).

#include "run_program.h"

#include "pdfoutput.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> words;
    if (!line) return words;
    const char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string word;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                size_t backslashes = 0;
                while (*p == '\\') { ++backslashes; ++p; }
                if (*p == '"') {
                    word.append(backslashes / 2, '\\');
                    if (backslashes % 2) { word += '"'; ++p; }
                    // an even run leaves the quote to toggle below
                } else {
                    word.append(backslashes, '\\');
                }
                continue;
            }
            if (*p == '"') {
                if (quoted && p[1] == '"') { word += '"'; p += 2; continue; }
                quoted = !quoted;
                ++p;
                continue;
            }
            word += *p++;
        }
        words.push_back(word);
    }
    return words;
}

namespace {

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
public:
    SpawnSetup() {
        m_ok = posix_spawn_file_actions_init(&m_actions) == 0;
        m_attrOk = posix_spawnattr_init(&m_attr) == 0;
    }
    ~SpawnSetup() {
        if (m_ok) posix_spawn_file_actions_destroy(&m_actions);
        if (m_attrOk) posix_spawnattr_destroy(&m_attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Standard input from the file (none: /dev/null) and output on /dev/null (standard output is
    // the CGI answer), a process group of its own, the working directory.
    int Prepare(const char* directory, const char* inputFile) {
        if (!m_ok || !m_attrOk) return ENOMEM;
        bool hasInput = inputFile && *inputFile;
        int rc = posix_spawn_file_actions_addopen(&m_actions, 0, hasInput ? inputFile : "/dev/null", O_RDONLY, 0);
        if (rc == 0) rc = posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0);
        if (rc == 0 && directory && *directory)
            rc = posix_spawn_file_actions_addchdir_np(&m_actions, directory);
        if (rc == 0) rc = posix_spawnattr_setpgroup(&m_attr, 0);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        if (rc == 0) rc = posix_spawnattr_setsigdefault(&m_attr, &defaults);
        if (rc == 0) rc = posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
        return rc;
    }
    const posix_spawn_file_actions_t* Actions() const { return &m_actions; }
    const posix_spawnattr_t* Attributes() const { return &m_attr; }

private:
    posix_spawn_file_actions_t m_actions{};
    posix_spawnattr_t m_attr{};
    bool m_ok = false;
    bool m_attrOk = false;
};

int DecodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Waits for the child until the deadline; true when it ended (status filled).
bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) { status = -1; break; }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            if (pidfd >= 0) close(pidfd);
            return false;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (pidfd >= 0) {
            // The descriptor becomes readable when the child ends.
            pollfd watch{pidfd, POLLIN, 0};
            int wait = left > 60000 ? 60000 : static_cast<int>(left) + 1;
            poll(&watch, 1, wait);
        } else {
            // Kernels without process descriptors: look again in short steps.
            timespec step{0, 10 * 1000 * 1000};
            nanosleep(&step, nullptr);
        }
    }
    if (pidfd >= 0) close(pidfd);
    return true;
}

}  // namespace

ProgramRun RunProgramWithDeadline(const char* program, const char* arguments, const char* directory,
                                  long deadlineMilliseconds, const char* inputFile) {
    return RunProgramWithArguments(program, SplitCommandLine(arguments), directory, deadlineMilliseconds, inputFile);
}

ProgramRun RunProgramWithArguments(const char* program, const std::vector<std::string>& arguments,
                                   const char* directory, long deadlineMilliseconds, const char* inputFile) {
    ProgramRun run;
    if (!program || !*program) {
        run.error = ENOENT;
        return run;
    }
    // The child opens the input itself, where a failure would only show as status 127: look first.
    if (inputFile && *inputFile && access(inputFile, R_OK) != 0) {
        run.error = errno;
        return run;
    }
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (int rc = setup.Prepare(directory, inputFile); rc != 0) {
        run.error = rc;
        return run;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMilliseconds);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program, setup.Actions(), setup.Attributes(), argv.data(), environ);
    if (rc != 0) {
        run.error = rc;
        return run;
    }
    run.started = true;
    int status = 0;
    if (WaitUntil(pid, deadline, status)) {
        run.finished = true;
        run.exitStatus = status == -1 ? -1 : DecodeStatus(status);
        // glibc reports a failed exec in the child (missing program, no permission) as status 127.
        return run;
    }
    // Past the deadline: the whole process group goes, then the child is reaped.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.timedOut = true;
    run.error = ETIMEDOUT;
    return run;
}

bool RunProgramAndWait(const char* program, const char* arguments, const char* directory) {
    ProgramRun run = RunProgramWithDeadline(program, arguments, directory, kOneHourMilliseconds);
    if (!run.finished && run.error) errno = run.error;
    return run.started && run.finished;
}
