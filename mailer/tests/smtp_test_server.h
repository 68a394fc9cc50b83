#pragma once
// The SMTP test server of smtp_test_server.py, run by Debian's Python for one test program on the
// loopback interface: ports "starttls", "smtps" and "plain", plus one implicit-TLS port per extra
// certificate given, all requiring the login given. Every accepted message is saved, decoded, in
// the outbox folder (see the script for its files). The server ends when the object goes.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct SmtpCertificate {
    std::string port;          // the name of the implicit-TLS port that presents it
    std::string certificate;   // paths
    std::string key;
};

// What the server made of one accepted message.
struct ReceivedMail {
    std::map<std::string, std::string> envelope;   // from, to, auth, tls, charset
    std::vector<std::string> headers;              // "Name: value", decoded
    std::string body;                              // the text part, decoded to UTF-8, LF line ends
    std::string Header(const std::string& name) const;   // the first value of that name; "" when none
    bool HasHeader(const std::string& name) const;
};

class SmtpTestServer {
public:
    SmtpTestServer(const SmtpCertificate& main, const std::vector<SmtpCertificate>& extra, const std::string& user,
                   const std::string& password, const std::string& outbox);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool Started() const { return !m_ports.empty(); }
    const std::string& Problem() const { return m_problem; }
    unsigned Port(const std::string& name) const;

    // How many messages were accepted so far; the last of them.
    int Accepted() const;
    ReceivedMail Last() const;
    // The bytes of the last message's attachment of that file name.
    std::string LastAttachment(const std::string& fileName) const;

private:
    pid_t m_pid = 0;
    int m_input = -1;    // the server's standard input: it ends when this closes
    std::string m_outbox;
    std::map<std::string, unsigned> m_ports;
    std::string m_problem;
};
