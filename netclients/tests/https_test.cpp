// An HTTPS request through the loaded client library (CCURL in the foundation, the transfer here)
// to a TLS server on the loopback interface: it succeeds when the server's certificate is trusted,
// and fails when it is not, because certificate checks stay on.
#include "httpclient.h"

#include "test_directory.h"
#include "test_process.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// A TLS server that answers each connection with one fixed reply, on a thread of its own.
class LoopbackTlsServer {
public:
    // A failure at any step returns with m_port still 0 and no thread running, which is what Ok()
    // reports.
    LoopbackTlsServer(const std::string& certificate, const std::string& key)
    {
        m_context = SSL_CTX_new(TLS_server_method());
        if (!m_context || SSL_CTX_use_certificate_chain_file(m_context, certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(m_context, key.c_str(), SSL_FILETYPE_PEM) != 1)
            return;
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one; getsockname reads it back for Url().
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 4) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // The thread starts last, when the context and the listener it uses are ready and no later
        // step can fail.
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackTlsServer()
    {
        // The order matters: Serve uses the listener and the context until it returns, so they are
        // released only after the join.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
        SSL_CTX_free(m_context);
    }
    bool Ok() const { return m_port != 0; }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/pay"; }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            // The wait ends after 20 ms so that m_stop is read again; blocking in accept would
            // leave the destructor waiting in join for a client that never comes.
            if (poll(&waiting, 1, 20) <= 0)
                continue;
            int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            // A client that connects and then stays quiet holds a read for at most 10 seconds, so
            // the thread can still be joined.
            timeval limit{10, 0};
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            SSL* tls = SSL_new(m_context);
            SSL_set_fd(tls, connection);
            // A client that rejects the certificate makes the handshake fail; the connection is
            // then dropped and the loop goes on.
            if (SSL_accept(tls) == 1) {
                // The request is small: its head and body arrive before the client waits for us.
                std::string request;
                char buffer[4096];
                int n;
                // The search covers all the text gathered so far, so a body split between two
                // reads is still found. The tests must post "a=1": with another body the loop
                // reads on until the client closes or the time limit passes.
                while (request.find("a=1") == std::string::npos && (n = SSL_read(tls, buffer, sizeof buffer)) > 0)
                    request.append(buffer, static_cast<std::size_t>(n));
                // Content-Length is the length of "secure" and must change with it.
                const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n"
                                          "Connection: close\r\n\r\nsecure";
                SSL_write(tls, reply.data(), static_cast<int>(reply.size()));
                SSL_shutdown(tls);
            }
            SSL_free(tls);
            close(connection);
            // OpenSSL queues errors per thread, so those of a failed handshake are cleared before
            // the next connection.
            ERR_clear_error();
        }
    }

    SSL_CTX* m_context = nullptr;
    int m_listener = -1;
    unsigned short m_port = 0;
    // Atomic because the destructor sets it on the test's thread while Serve reads it on its own.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class Https : public ::testing::Test {
protected:
    void SetUp() override
    {
        // libcurl takes proxies from the environment; without these a proxy configured on the
        // machine would receive the loopback request.
        setenv("no_proxy", "127.0.0.1", 1);
        setenv("NO_PROXY", "127.0.0.1", 1);
        // A self-signed certificate for the loopback address, which the trusting client takes as
        // its only authority.
        ProcessOutput made = RunProcess({"/usr/bin/openssl",
                                         {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                          "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                          "-keyout", m_folder / "key.pem", "-out", m_folder / "cert.pem"},
                                         CurrentEnvironment()});
        ASSERT_TRUE(made.Succeeded()) << made.err;
        // The server reads both files in its constructor, so they must have been made by now.
        m_server = std::make_unique<LoopbackTlsServer>(m_folder / "cert.pem", m_folder / "key.pem");
        ASSERT_TRUE(m_server->Ok());
    }

    TempFolder m_folder;
    std::unique_ptr<LoopbackTlsServer> m_server;
};

}  // namespace

TEST_F(Https, ATrustedServerAnswersThroughTheLoadedLibrary)
{
    CCURL client;
    ASSERT_NE(client.GetCurlHandle(), nullptr) << "the client library was not loaded";
    std::string authority = m_folder / "cert.pem";
    // The handle is set up before Perform. The address in Url() must also match the certificate's
    // subjectAltName, since trust in the issuer alone does not satisfy the host check.
    curl_easy_setopt(static_cast<CURL*>(client.GetCurlHandle()), CURLOPT_CAINFO, authority.c_str());
    client.SetCaptureOutputOn();
    ASSERT_TRUE(client.Perform(m_server->Url().c_str(), "a=1")) << client.GetMessageA();
    EXPECT_EQ(client.GetHTTPCode(), 200);
    EXPECT_STREQ(client.GetReceivedOutput(), "secure");
}

// The request is the same as in the test above except that CURLOPT_CAINFO is not set, so the
// difference in outcome comes from trust alone.
TEST_F(Https, AnUntrustedCertificateIsRefused)
{
    CCURL client;
    client.SetCaptureOutputOn();
    EXPECT_FALSE(client.Perform(m_server->Url().c_str(), "a=1"));
    // The text is checked because a refused connection would also make Perform fail, without
    // proving anything about certificates.
    EXPECT_NE(std::string(client.GetMessageA()).find("certificate"), std::string::npos) << client.GetMessageA();
    EXPECT_STREQ(client.GetReceivedOutput(), "");
}
