#pragma once
// The tax authority's transport-document service as the tests meet it: the files a client needs
// (made fresh for each test with openssl) and the stand-in server (netclients' transport_server,
// generated from the same WSDL as the client) run as a program of its own on the loopback
// interface. The server serves a given number of connections and stops by itself.
//
// The files a folder gets (MakeTransportFiles):
//   keyfile.pem    the client's key, encrypted with the service password, then its certificate
//   cacerts.pem    the test authority that issued every certificate below
//   tapubkey.pem   the certificate of the service's own RSA key, which seals the login key
//   server.pem     the server's key and certificate, for "localhost" and 127.0.0.1
//   elsewhere.pem  a server key and certificate for another host name ("elsewhere.test")
//   other-ca.pem   an authority that issued nothing here
//   clients.pem, authority.key  the server's side: who may connect, the service's private key

#include "test_process.h"

#include <sys/types.h>

#include <string>
#include <vector>

// Makes the files above in `folder`; false with openssl's complaint in `error`.
bool MakeTransportFiles(const std::string& folder, const std::string& servicePassword, std::string& error);

class TransportTestServer {
public:
    // Starts `program` on the files of `folder` for one connection per mode, in order (see
    // transport_server.cpp: "accept:CODE", "refuse:CODE:MESSAGE", "malformed", "silent", each
    // with "@elsewhere.pem" to present that certificate instead of server.pem); the login it
    // accepts comes in `login` (TRANSPORT_USER, TRANSPORT_PASSWORD).
    TransportTestServer(const std::string& program, const std::string& folder, const std::vector<std::string>& modes,
                        const Environment& login);
    ~TransportTestServer();   // ends the server by its id when it still runs
    TransportTestServer(const TransportTestServer&) = delete;
    TransportTestServer& operator=(const TransportTestServer&) = delete;

    bool Started() const { return m_port != 0; }
    unsigned short Port() const { return m_port; }
    std::string Host() const { return "localhost:" + std::to_string(m_port); }
    // Waits until the server has served its connections and ended; answers what it wrote.
    const std::string& Report();
    // Why the server did not start.
    const std::string& Problem() const { return m_problem; }

private:
    pid_t m_pid = 0;
    int m_output = -1;
    unsigned short m_port = 0;
    std::string m_report;
    std::string m_problem;
};
