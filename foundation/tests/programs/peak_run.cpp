// Runs a program and reports its peak memory: "peak_run PROGRAM ARGUMENTS..." starts the program
// with this process's standard streams, environment and working directory, waits for it, appends
// the line "peak-memory-kib N" (its largest resident set, from the kernel's account of the reaped
// child) to standard error and exits with the program's status.
//
// Why a go-between: a child started straight from a big test process inherits that process's
// high-water mark in its own account. Started from this small program, it inherits almost nothing.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) return 127;
    int status = 0;
    struct rusage usage = {};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return 126;
    std::fprintf(stderr, "peak-memory-kib %ld\n", usage.ru_maxrss);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
