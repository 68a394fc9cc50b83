/*
 * Runs a scripted HTTP peer inside the test process. The constructor opens the listener and starts
 * a thread in Serve, which accepts one connection at a time and passes it to Answer. Answer reads
 * the request, records it, asks the handler for a reply and sends that back. The test thread
 * shares the recorded requests with the server under m_mutex and ends the loop through m_stop.
 * Check Ok before using Url, since a failed setup leaves no port and no thread.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the HTTP client tests: it listens on a free port in a
// thread of its own, reads each request whole, answers it with what the test's handler says and
// closes the connection. Every wait is bounded, and the server stops when the object goes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The thread works through this pointer, so the object must stay in place until the destructor has
// joined it; the mutex member already rules out copying.
class LocalHttpServer {
public:
    struct Request {
        // The path is the request target as sent, with any query string still on it.
        std::string method, path, body;
        std::string headers;  // the header lines as received
    };
    struct Reply {
        int status = 200;
        std::string contentType;  // no Content-Type header when empty
        std::string body;
        std::size_t pieceSize = 0;  // > 0: the body is sent in separate writes of this size
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit LocalHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port, which getsockname reads back below.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Starting in the constructor body means that all members exist by then, including m_mutex
        // and m_requests, which are declared after m_thread.
        m_thread = std::thread([this] { Serve(); });
    }

    ~LocalHttpServer()
    {
        // The thread is joined before the listener closes, so Serve never polls a descriptor that
        // is closed or already reused.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }

    bool Ok() const { return m_port != 0; }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // Returns a copy. A request is recorded before its reply goes out, so a client that has its
    // reply will find its request here.
    std::vector<Request> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    // A loopback port that nobody listens on (taken and given back at once).
    static unsigned short ClosedPort()
    {
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The socket is bound but never listens, and its port field of 0 again asks for a free
        // port.
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return ntohs(address.sin_port);
    }

private:
    static constexpr int kPollMs = 20;
    static constexpr auto kLifetime = std::chrono::seconds(60);  // a stuck test cannot keep it forever
    static constexpr int kIoTimeoutMs = 10000;

    void Serve()
    {
        auto deadline = std::chrono::steady_clock::now() + kLifetime;
        while (!m_stop && std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{m_listener, POLLIN, 0};
            // A timeout or an error just leads back to the loop condition, so m_stop is noticed
            // within about 20 ms while idle.
            if (poll(&waiting, 1, kPollMs) <= 0)
                continue;
            int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            Answer(connection);
            close(connection);
        }
    }

    static bool ReadMore(int connection, std::string& received)
    {
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, kIoTimeoutMs) <= 0)
            return false;
        char buffer[4096];
        // A result of 0 means that the peer closed its side; callers give up on the request, as
        // they do after an error or timeout.
        ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        received.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    static void SendAll(int connection, const char* data, std::size_t size)
    {
        while (size > 0) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE
            // could end the whole test process. A call may take only part of the data, hence the
            // loop.
            ssize_t n = send(connection, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    // The name must be in lower case, with its leading line feed and colon, so that it matches
    // only at the start of a line. An absent header gives 0.
    static std::size_t HeaderNumber(const std::string& headers, const char* name)
    {
        std::string lower = headers;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t at = lower.find(name);
        return at == std::string::npos ? 0 : std::strtoul(headers.c_str() + at + std::strlen(name), nullptr, 10);
    }

    void Answer(int connection)
    {
        std::string received;
        std::size_t headerEnd;
        while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos)
            if (!ReadMore(connection, received))
                return;
        Request request;
        request.headers = received.substr(0, headerEnd + 2);
        // In "POST /echo HTTP/1.1" the blanks are at 4 and 10, so the path is the 5 characters
        // from position 5.
        std::size_t space1 = request.headers.find(' ');
        std::size_t space2 = request.headers.find(' ', space1 + 1);
        request.method = request.headers.substr(0, space1);
        request.path = request.headers.substr(space1 + 1, space2 - space1 - 1);

        // A client that sent this expectation may hold back its body until it gets the interim
        // reply, so it must go out before the body is read.
        if (request.headers.find("100-continue") != std::string::npos)
            SendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n", 25);
        std::size_t bodyLength = HeaderNumber(request.headers, "\ncontent-length:");
        std::size_t bodyStart = headerEnd + 4;
        // The header end was found in received, so bodyStart is at most its size and the unsigned
        // subtraction can't wrap.
        while (received.size() - bodyStart < bodyLength)
            if (!ReadMore(connection, received))
                return;
        request.body = received.substr(bodyStart, bodyLength);
        {
            // The lock covers only the recording, so a slow handler or send doesn't block
            // Requests.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
        }

        Reply reply = m_handler(request);
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\n";
        if (!reply.contentType.empty())
            head += "Content-Type: " + reply.contentType + "\r\n";
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        SendAll(connection, head.data(), head.size());
        // Without a piece size the body goes in one write; an empty body makes piece 0, but then
        // the loop doesn't run. A body of 100000 bytes in pieces of 1000 takes 100 rounds.
        std::size_t piece = reply.pieceSize ? reply.pieceSize : reply.body.size();
        for (std::size_t at = 0; at < reply.body.size(); at += piece)
            SendAll(connection, reply.body.data() + at, std::min(piece, reply.body.size() - at));
    }

    Handler m_handler;
    int m_listener = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Request> m_requests;
};
