/*
 * Runs a program to its end and returns its exit status and everything it wrote. Input, output and
 * errors go through three unnamed temporary files instead of pipes, so a child that writes a lot
 * cannot block while the parent is still waiting for it. The child sees only the environment in
 * the request; the functions at the end build one from the variables of the current process.
 */
#include "test_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

// A temporary file that exists only as an open descriptor: no name is left behind.
class AnonymousFile {
public:
    AnonymousFile()
    {
        std::string pattern = TempDirectory() + "/kelm-process-XXXXXX";
        // Close-on-exec keeps this descriptor out of the child; the copies that dup2 makes on 0, 1
        // and 2 lack the flag and stay open.
        m_fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd >= 0)
            unlink(pattern.c_str());
    }
    ~AnonymousFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    AnonymousFile(const AnonymousFile&) = delete;
    AnonymousFile& operator=(const AnonymousFile&) = delete;

    bool Ok() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    bool Write(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        // The child shares this file offset, so without the rewind it would start reading at the
        // end and find no input.
        return lseek(m_fd, 0, SEEK_SET) == 0;
    }
    std::string ReadAll()
    {
        std::string bytes;
        // The offset stands where the child stopped writing, so go back to the start first.
        if (lseek(m_fd, 0, SEEK_SET) != 0)
            return bytes;
        char block[65536];
        for (ssize_t n; (n = read(m_fd, block, sizeof block)) > 0;)
            bytes.append(block, static_cast<size_t>(n));
        return bytes;
    }

private:
    static std::string TempDirectory()
    {
        const char* dir = std::getenv("TMPDIR");
        return dir && *dir ? dir : "/tmp";
    }
    int m_fd = -1;
};

// The pointers lead into the given strings, which must outlive the result and stay unchanged. The
// closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProcessOutput RunProcess(const ProcessRequest& request)
{
    ProcessOutput output;
    AnonymousFile in, out, err;
    if (!in.Ok() || !out.Ok() || !err.Ok() || !in.Write(request.input)) {
        output.err = "cannot make the temporary files of the process";
        return output;
    }

    // By convention the first argument is the program itself.
    std::vector<std::string> args = {request.program};
    args.insert(args.end(), request.arguments.begin(), request.arguments.end());
    std::vector<std::string> env;
    for (const auto& [name, value] : request.environment)
        env.push_back(name + "=" + value);
    std::vector<char*> argv = Pointers(args), envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.Fd(), 0);
    posix_spawn_file_actions_adddup2(&actions, out.Fd(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.Fd(), 2);
    if (!request.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.directory.c_str());
    pid_t pid = 0;
    // The program needs a path, as posix_spawn does not search PATH. It returns the error number
    // directly instead of setting errno.
    int spawned = posix_spawn(&pid, request.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        output.err = "cannot start " + request.program + ": " + std::strerror(spawned);
        return output;
    }
    output.started = true;
    // Called before the wait, so the process number still belongs to this child even if it has
    // already ended.
    if (request.started)
        request.started(static_cast<int>(pid));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            break;
    // Follows the shell convention: exit code 3 gives 3, and death by signal 9 gives 128 + 9 =
    // 137.
    output.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    output.out = out.ReadAll();
    output.err = err.ReadAll();
    return output;
}

Environment CurrentEnvironment()
{
    Environment environment;
    // Splits at the first equals sign, so "A=b=c" gives the name A and the value "b=c". An entry
    // without one is skipped.
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals)
            environment.emplace(std::string(*entry, static_cast<size_t>(equals - *entry)), equals + 1);
    }
    return environment;
}

// A variable that is set here, even to nothing, replaces the entry in the environment; one that is
// not set leaves the entry alone.
void Inherit(Environment& environment, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (const char* value = std::getenv(name.c_str()))
            environment[name] = value;
}

void InheritSanitizerOptions(Environment& environment)
{
    Inherit(environment, {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "KELM_PASSWORD_ITERATIONS"});
}

void InheritTestServer(Environment& environment)
{
    Inherit(environment, {"KELM_DB_HOST", "KELM_DB_PORT", "KELM_DB_USER", "KELM_DB_PW"});
}
