#pragma once
// Runs a program as a child process the way a web server runs a CGI program: with exactly the
// environment it is given, a body on its standard input, in a working directory of choice, and
// its standard output and error captured whole. Nothing is left on disk afterwards.

#include <functional>
#include <map>
#include <string>
#include <vector>

using Environment = std::map<std::string, std::string>;

struct ProcessRequest {
    std::string program = {};                  // full path; it also becomes the process's own name
    std::vector<std::string> arguments = {};   // after the name
    Environment environment = {};              // the child's whole environment
    std::string input = {};                    // its standard input ("" reads as an empty file)
    std::string directory = {};                // its working directory; "" keeps the caller's
    std::function<void(int)> started = {};     // called with the child's process id once it runs
};

struct ProcessOutput {
    bool started = false;
    int exitStatus = -1;    // the exit code; 128 + the signal when a signal ended it; -1 when not started
    std::string out;
    std::string err;
    bool Succeeded() const { return started && exitStatus == 0; }
};

ProcessOutput RunProcess(const ProcessRequest& request);

// Every variable of this test process, to hand on whole or changed.
Environment CurrentEnvironment();
// Copies each named variable that this process has into `environment`, replacing what is there.
void Inherit(Environment& environment, const std::vector<std::string>& names);
// The options of the sanitizers (so a child's fault report looks like the test run's own), and the
// run's password work factor (KELM_PASSWORD_ITERATIONS), so that a child signs in as quickly.
void InheritSanitizerOptions(Environment& environment);
// Where the private test server is (KELM_DB_HOST, KELM_DB_PORT, KELM_DB_USER, KELM_DB_PW).
void InheritTestServer(Environment& environment);
