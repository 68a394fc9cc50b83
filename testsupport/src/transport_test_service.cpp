/*
 * Makes the keys and certificates for TLS tests with the openssl program, and runs a test server
 * as a child process. MakeTransportFiles creates the authorities first, then the certificates that
 * depend on them. The server's standard output is a pipe: the constructor takes the first line for
 * the port, and Report collects the rest until the server closes it. The process number is zero
 * when there is no child left to wait for, which keeps Report and the destructor from waiting
 * twice.
 */
#include "transport_test_service.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Elliptic-curve keys for TLS: made in a few milliseconds, where RSA keys take a tenth of a second.
const std::vector<std::string> kCurveKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"};

// Runs inside the folder, so the file names in the arguments can be relative. The error text is
// touched only on failure.
bool Openssl(const std::string& folder, std::vector<std::string> arguments, const Environment& extra,
             std::string& error)
{
    Environment environment = CurrentEnvironment();
    environment.insert(extra.begin(), extra.end());
    ProcessOutput made = RunProcess({"/usr/bin/openssl", std::move(arguments), environment, "", folder});
    if (!made.Succeeded())
        error = made.err;
    return made.Succeeded();
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A key and a certificate that the test authority issued for `subject` with `names` (none: no
// alternative names); with a password the key is encrypted with it.
bool Issue(const std::string& folder, const std::string& name, const std::string& subject, const std::string& names,
           const std::string& password, std::string& error)
{
    std::vector<std::string> request = Joined({"req"}, kCurveKey);
    Environment secret;
    if (password.empty()) {
        request.push_back("-nodes");
    } else {
        // The password travels in the environment, so it does not show in the argument list of the
        // process.
        secret["KELM_TEST_KEY_PASSWORD"] = password;
        request.insert(request.end(), {"-passout", "env:KELM_TEST_KEY_PASSWORD"});
    }
    request.insert(request.end(), {"-keyout", name + ".key", "-out", name + ".csr", "-subj", subject});
    if (!names.empty())
        request.insert(request.end(), {"-addext", "subjectAltName=" + names});
    // Two steps: a signing request with its new key, then the certificate signed by "ca", whose
    // files must exist by now. Without -copy_extensions the alternative names in the request would
    // not reach the certificate.
    if (!Openssl(folder, request, secret, error) ||
        !Openssl(folder, {"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                          "-CAcreateserial", "-copy_extensions", "copy", "-days", "2", "-out", name + ".crt"},
                 {}, error))
        return false;
    // Key and certificate together in one file, the key first.
    Write(folder + "/" + name + ".pem", Read(folder + "/" + name + ".key") + Read(folder + "/" + name + ".crt"));
    return true;
}

// A self-signed certificate with an unencrypted key, valid for two days.
bool Authority(const std::string& folder, const std::string& name, const std::string& subject, std::string& error)
{
    return Openssl(folder, Joined(Joined({"req", "-x509"}, kCurveKey), {"-nodes", "-keyout", name + ".key", "-out",
                                                                       name + ".pem", "-days", "2", "-subj", subject}),
                   {}, error);
}

}  // namespace

bool MakeTransportFiles(const std::string& folder, const std::string& servicePassword, std::string& error)
{
    // The chain stops at the first failure, so the error text is from that step. The authority
    // "ca" must come first because Issue signs with it; "other-ca" signs nothing here. Only the
    // client key gets the service password.
    if (!Authority(folder, "ca", "/CN=Test CA", error) || !Authority(folder, "other-ca", "/CN=Other CA", error) ||
        !Issue(folder, "server", "/CN=localhost", "DNS:localhost,IP:127.0.0.1", "", error) ||
        !Issue(folder, "elsewhere", "/CN=elsewhere.test", "DNS:elsewhere.test", "", error) ||
        !Issue(folder, "client", "/CN=999999990", "", servicePassword, error) ||
        !Openssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "authority.key", "-out",
                          "tapubkey.pem", "-days", "2", "-subj", "/CN=Test transport service"},
                 {}, error))
        return false;
    Write(folder + "/keyfile.pem", Read(folder + "/client.pem"));
    // Both lists of authorities are copies of the same certificate.
    Write(folder + "/cacerts.pem", Read(folder + "/ca.pem"));
    Write(folder + "/clients.pem", Read(folder + "/ca.pem"));
    return true;
}

TransportTestServer::TransportTestServer(const std::string& program, const std::string& folder,
                                         const std::vector<std::string>& modes, const Environment& login)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        m_problem = "no pipe";
        return;
    }
    // The server gets the login variables and the options added here, not the whole environment of
    // the test.
    Environment environment = login;
    InheritSanitizerOptions(environment);
    std::vector<std::string> texts = {program, folder};
    texts.insert(texts.end(), modes.begin(), modes.end());
    std::vector<std::string> variables;
    for (const auto& [name, value] : environment)
        variables.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or reading would never reach the end of the output
    // after the server exits.
    close(pipeEnds[1]);
    m_output = pipeEnds[0];
    if (spawned != 0) {
        // After a failed spawn the process number is unspecified; zero keeps the destructor from
        // signalling some other process.
        m_pid = 0;
        m_problem = "cannot start " + program;
        return;
    }
    // The first line names the port; it comes at once, or the server failed to start.
    std::string first;
    char c;
    pollfd waiting{m_output, POLLIN, 0};
    // Reads one byte at a time so that nothing after the newline is taken away from Report. The
    // limit of 20 seconds applies to each byte, not to the whole line.
    while (first.find('\n') == std::string::npos && poll(&waiting, 1, 20000) > 0 && read(m_output, &c, 1) == 1)
        first += c;
    // For "port 4433" the text from position 5 is the number, and stoi stops at the newline.
    // Anything else, including an empty line from a server that ended early, becomes the problem
    // text.
    if (first.rfind("port ", 0) == 0)
        m_port = static_cast<unsigned short>(std::stoi(first.substr(5)));
    else
        m_problem = "the server said: " + first;
}

TransportTestServer::~TransportTestServer()
{
    // Still set if Report was not called; the wait after the signal keeps the child from staying
    // behind as a zombie.
    if (m_pid != 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0)
        close(m_output);
}

// Blocks until the server closes its output and exits, and sends no signal itself, so something
// else must make the server end. A second call finds the pipe at its end and returns the same
// text.
const std::string& TransportTestServer::Report()
{
    char block[4096];
    for (ssize_t n; m_output >= 0 && (n = read(m_output, block, sizeof block)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        m_report.append(block, static_cast<size_t>(n));
    }
    // Waiting comes after the pipe is drained: a server stuck on a full pipe would never exit.
    if (m_pid != 0) {
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        // The number may be reused by the system from now on, so the destructor must not signal
        // it.
        m_pid = 0;
    }
    return m_report;
}
