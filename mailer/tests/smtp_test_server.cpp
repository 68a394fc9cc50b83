/*
 * Runs a Python SMTP server as a child process and reads what it accepted back from an outbox
 * folder. The constructor starts it, waits for the line that gives each named port its number, and
 * keeps the write end of its input; the destructor closes that end to stop the child and waits for
 * it. The message readers work on files alone, taking the count of .eml files as the number of the
 * newest message.
 */
#include "smtp_test_server.h"

#include "test_directory.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

constexpr const char* kPython = "/usr/bin/python3";   // Debian's, which has aiosmtpd
constexpr int kStartMilliseconds = 30000;

std::string Numbered(int n, const std::string& suffix)
{
    // Pads with zeros to three digits: 7 with ".env" gives "007.env".
    char name[16];
    std::snprintf(name, sizeof name, "%03d", n);
    return name + suffix;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

std::string ReceivedMail::Header(const std::string& name) const
{
    // rfind at position 0 matches only the start of a line. The first match wins, and a missing
    // header gives the same "" as an empty one; HasHeader tells them apart.
    for (const std::string& line : headers)
        if (line.rfind(name + ": ", 0) == 0)
            return line.substr(name.size() + 2);
    return "";
}

bool ReceivedMail::HasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const std::string& line) { return line.rfind(name + ":", 0) == 0; });
}

SmtpTestServer::SmtpTestServer(const SmtpCertificate& main, const std::vector<SmtpCertificate>& extra,
                               const std::string& user, const std::string& password, const std::string& outbox)
    : m_outbox(outbox)
{
    std::vector<std::string> texts = {kPython, std::string(KELM_SOURCE_DIR) + "/mailer/tests/smtp_test_server.py",
                                      "--cert", main.certificate, "--key", main.key, "--user", user, "--password",
                                      password, "--outdir", outbox};
    for (const SmtpCertificate& other : extra)
        texts.insert(texts.end(), {"--other", other.port + ":" + other.certificate + ":" + other.key});
    // Points into the strings of texts, which must not grow or change from here on.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // The child gets this PATH and nothing else of the test's environment.
    char path[] = "PATH=/usr/bin:/bin";
    char* envp[] = {path, nullptr};

    // O_CLOEXEC leaves the child only the duplicates on 0 and 1. Otherwise it would hold the write
    // end of its own input and not see that input end.
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        m_problem = "no pipe";
        return;
    }
    // The outbox folder must already exist, as the child's error file is opened in it.
    const std::string errors = outbox + "/server.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int spawned = posix_spawn(&m_pid, kPython, &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept its copy of the output's write end, a child that died early would not
    // bring the read below to an end of file.
    close(input[0]);
    close(output[1]);
    m_input = input[1];
    if (spawned != 0) {
        m_pid = 0;
        close(output[0]);
        m_problem = "cannot start " + std::string(kPython);
        return;
    }
    // One line once every port listens ("ready starttls=N smtps=N plain=N ..."), or the end of
    // the output when the server could not start.
    std::string first;
    char c;
    pollfd waiting{output[0], POLLIN, 0};
    // The time limit applies to each wait for a byte, not to the whole line.
    while (first.find('\n') == std::string::npos && poll(&waiting, 1, kStartMilliseconds) > 0 &&
           read(output[0], &c, 1) == 1)
        first += c;
    close(output[0]);
    std::istringstream words(first);
    std::string word;
    if (!(words >> word) || word != "ready") {
        // m_pid and m_input stay set, so the destructor still ends and reaps the child.
        m_problem = "the SMTP test server did not start: " + first + ReadWholeFile(errors);
        return;
    }
    // "starttls=2525" stores 2525 under "starttls".
    while (words >> word) {
        std::size_t equals = word.find('=');
        m_ports[word.substr(0, equals)] = static_cast<unsigned>(std::stoul(word.substr(equals + 1)));
    }
}

SmtpTestServer::~SmtpTestServer()
{
    // Closing must come before the wait, which would otherwise not return.
    if (m_input >= 0)
        close(m_input);   // the server ends on the end of its input
    if (m_pid != 0)
        waitpid(m_pid, nullptr, 0);
}

unsigned SmtpTestServer::Port(const std::string& name) const
{
    auto found = m_ports.find(name);
    return found == m_ports.end() ? 0 : found->second;
}

int SmtpTestServer::Accepted() const
{
    auto names = NamesIn(m_outbox);
    return static_cast<int>(std::count_if(names.begin(), names.end(), [](const std::string& name) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".eml") == 0;
    }));
}

ReceivedMail SmtpTestServer::Last() const
{
    // Relies on numbers that start at 1 and have no gaps: three .eml files lead to 003.env.
    const int n = Accepted();
    ReceivedMail mail;
    for (const std::string& line : Lines(ReadWholeFile(m_outbox + "/" + Numbered(n, ".env")))) {
        // Splits at the first '=', so a value may contain more of them; a line without one is kept
        // with an empty value.
        std::size_t equals = line.find('=');
        mail.envelope[line.substr(0, equals)] = equals == std::string::npos ? "" : line.substr(equals + 1);
    }
    mail.headers = Lines(ReadWholeFile(m_outbox + "/" + Numbered(n, ".headers")));
    mail.body = ReadWholeFile(m_outbox + "/" + Numbered(n, ".body"));
    return mail;
}

std::string SmtpTestServer::LastAttachment(const std::string& fileName) const
{
    return ReadWholeFile(m_outbox + "/" + Numbered(Accepted(), ".att." + fileName));
}
