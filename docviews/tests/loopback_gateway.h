// A payment gateway on a loopback port for the tests: it answers every request with one fixed reply
// and keeps the bodies posted, in order. The test process serves it on a thread of its own, so a
// test program run as a real process (a CGI request) reaches it as well. A body is kept before the
// reply goes out: once a request was answered, Requests() and Body() already count it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gateway_test {

class LoopbackGateway {
public:
    explicit LoopbackGateway(std::string reply) : m_reply(std::move(reply))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_listener, 4) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // The thread waits in accept until the listener is shut down.
    ~LoopbackGateway()
    {
        shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        close(m_listener);
    }
    LoopbackGateway(const LoopbackGateway&) = delete;
    LoopbackGateway& operator=(const LoopbackGateway&) = delete;

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/gateway"; }
    // The body of the first request answered; "" when none was.
    std::string Body()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bodies.empty() ? "" : m_bodies.front();
    }
    int Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_bodies.size());
    }

private:
    void Serve()
    {
        for (;;) {
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            const std::string body = ReadBody(client);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bodies.push_back(body);
            }
            size_t sent = 0;
            while (sent < m_reply.size()) {
                const ssize_t n = send(client, m_reply.data() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            close(client);
        }
    }
    // The request's body, as long as its Content-Length says (what came when the client stopped early).
    static std::string ReadBody(int client)
    {
        std::string request;
        char buffer[4096];
        size_t length = std::string::npos;
        for (;;) {
            const size_t end = request.find("\r\n\r\n");
            if (end != std::string::npos) {
                if (length == std::string::npos) {
                    const size_t at = request.find("Content-Length: ");
                    length = at == std::string::npos ? 0 : std::strtoul(request.c_str() + at + 16, nullptr, 10);
                }
                if (request.size() >= end + 4 + length)
                    return request.substr(end + 4, length);
            }
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return end == std::string::npos ? "" : request.substr(end + 4);
            request.append(buffer, static_cast<size_t>(n));
        }
    }

    std::string m_reply;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_bodies;
};

// An HTTP answer of the gateway with an XML body.
inline std::string Http(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The gateway's reply granting a reference of `entity` for 24.6.
inline std::string Reply(const std::string& entity, const std::string& reference)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><getautoMB><ep_status>ok0</ep_status>"
           "<ep_message>new reference</ep_message><ep_cin>CIN7</ep_cin><ep_user>USER7</ep_user><ep_entity>" +
           entity + "</ep_entity><ep_reference>" + reference +
           "</ep_reference><ep_value>24.6</ep_value><ep_link>https://gateway.example/r?x=1</ep_link></getautoMB>";
}

}  // namespace gateway_test
