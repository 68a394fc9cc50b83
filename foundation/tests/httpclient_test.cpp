// CCURL against a real HTTP server on the loopback interface, and the Base64 encoders.
#include "httpclient.h"

#include "local_http_server.h"
#include "test_directory.h"
#include "test_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// libcurl hands a reply over in pieces of at most this many bytes (its CURL_MAX_WRITE_SIZE).
constexpr std::size_t kLargestPiece = 16384;

// Answers by path: /echo sends the posted body back, /large a long body in small writes,
// /nul a body holding a zero byte, /fail a 500, anything else a 404.
LocalHttpServer::Reply Route(const LocalHttpServer::Request& request)
{
    LocalHttpServer::Reply reply;
    if (request.path == "/echo") {
        reply.contentType = "text/plain; charset=utf-8";
        reply.body = "got:" + request.body;
    } else if (request.path == "/large") {
        reply.contentType = "application/octet-stream";
        for (int i = 0; reply.body.size() < 100000; ++i)
            reply.body += static_cast<char>('a' + i % 26);
        reply.pieceSize = 1000;
    } else if (request.path == "/nul") {
        reply.body = std::string("abc\0def", 7);
    } else if (request.path == "/fail") {
        reply.status = 500;
        reply.contentType = "text/html";
        reply.body = "<h1>broken</h1>";
    } else {
        reply.status = 404;
        reply.body = "missing";
    }
    return reply;
}

// The requests go to the loopback address itself, never through a proxy of the environment.
void BypassProxies()
{
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BypassProxies();
        ASSERT_TRUE(server.Ok());
    }
    LocalHttpServer server{Route};
};

}  // namespace

TEST_F(HttpClientTest, PostsTheFieldsAndCapturesStatusBodyAndContentType)
{
    CCURL client;
    client.SetCaptureOutputOn();
    ASSERT_TRUE(client.Perform(server.Url("/echo").c_str(), "a=1&b=two")) << client.GetMessageA();

    EXPECT_STREQ(client.GetReceivedOutput(), "got:a=1&b=two");
    EXPECT_STREQ(client.GetOutput(), "got:a=1&b=two");
    EXPECT_STREQ(client.GetMessageA(), "");
    EXPECT_EQ(client.GetHTTPCode(), 200);
    EXPECT_EQ(client.GetDownloadedAmount(), 13.0);
    EXPECT_EQ(client.GetContentLength(), 13.0);
    std::string type;
    ASSERT_TRUE(client.GetContentType(type));
    EXPECT_EQ(type, "text/plain; charset=utf-8");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "a=1&b=two");
}

TEST_F(HttpClientTest, EveryRequestIsAPostEvenWithoutFields)
{
    CCURL client;
    client.SetCaptureOutputOn();
    ASSERT_TRUE(client.Perform(server.Url("/echo").c_str(), ""));
    ASSERT_TRUE(client.Perform(server.Url("/echo").c_str(), nullptr));
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, "");
    }
}

TEST_F(HttpClientTest, ErrorStatusesAreSuccessfulTransfersWhoseCodeTheCallerReads)
{
    struct Case {
        const char* path;
        long status;
        const char* body;
    };
    for (const Case& c : {Case{"/fail", 500, "<h1>broken</h1>"}, Case{"/nowhere", 404, "missing"}}) {
        CCURL client;
        client.SetCaptureOutputOn();
        EXPECT_TRUE(client.Perform(server.Url(c.path).c_str(), "x=1")) << c.path;
        EXPECT_EQ(client.GetHTTPCode(), c.status) << c.path;
        EXPECT_STREQ(client.GetReceivedOutput(), c.body) << c.path;
    }
    CCURL withoutType;
    withoutType.SetCaptureOutputOn();
    ASSERT_TRUE(withoutType.Perform(server.Url("/nowhere").c_str(), ""));
    std::string type = "unchanged";
    EXPECT_FALSE(withoutType.GetContentType(type));
    EXPECT_EQ(type, "unchanged");
}

TEST_F(HttpClientTest, ALargeBodyIsCutAtThePieceThatCrossesTheLimit)
{
    CCURL client;
    client.SetCaptureOutputOn();
    ASSERT_TRUE(client.Perform(server.Url("/large").c_str(), ""));
    // The transfer itself runs to its end even though the capture stops.
    EXPECT_EQ(client.GetDownloadedAmount(), 100000.0);

    std::string captured = client.GetReceivedOutput();
    std::string full = Route({"POST", "/large", "", ""}).body;
    EXPECT_GE(captured.size(), 20000u);
    EXPECT_LT(captured.size(), 20000u + kLargestPiece);
    EXPECT_EQ(full.compare(0, captured.size(), captured), 0) << "the capture is the start of the body";
}

TEST_F(HttpClientTest, ABodyPieceIsCapturedUpToItsFirstZeroByte)
{
    CCURL client;
    client.SetCaptureOutputOn();
    ASSERT_TRUE(client.Perform(server.Url("/nul").c_str(), ""));
    EXPECT_EQ(CCURL::m_sOutput, "abc");
}

TEST_F(HttpClientTest, ASecondClientEmptiesTheCapturedOutput)
{
    CCURL first;
    first.SetCaptureOutputOn();
    ASSERT_TRUE(first.Perform(server.Url("/echo").c_str(), "q"));
    EXPECT_STREQ(first.GetReceivedOutput(), "got:q");
    CCURL second;
    EXPECT_STREQ(first.GetReceivedOutput(), "");
    EXPECT_STREQ(second.GetReceivedOutput(), "");
}

TEST(HttpClient, AnUnreachableHostFailsWithTheTransferMessage)
{
    BypassProxies();
    CCURL client;
    client.SetCaptureOutputOn();
    std::string url = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/";
    EXPECT_FALSE(client.Perform(url.c_str(), "a=1"));
    std::string message = client.GetMessageA();
    EXPECT_EQ(message.rfind(" curl_easy_perform:(", 0), 0u) << message;
    EXPECT_EQ(message.substr(message.size() - 2), ") ");
}

TEST(HttpClient, ReceiveOutputAppendsOnlyWhileUnderTheLimit)
{
    CCURL client;
    CCURL::ReceiveOutput(std::string(19999, 'x').c_str());
    CCURL::ReceiveOutput("abc");  // starts below the limit: taken whole
    EXPECT_EQ(CCURL::m_sOutput.size(), 20002u);
    CCURL::ReceiveOutput("more");  // starts at the limit: dropped
    EXPECT_EQ(CCURL::m_sOutput.size(), 20002u);
    CCURL::ReceiveOutput(nullptr);
    EXPECT_EQ(CCURL::m_sOutput.size(), 20002u);
}

TEST(HttpClient, URLEncodeAndDecode)
{
    CCURL client;
    EXPECT_STREQ(client.URLEncode(std::string("a b&c=d/\xe9")), "a%20b%26c%3Dd%2F%E9");
    EXPECT_STREQ(client.URLDecode("a%20b%26c%3Dd%2F%E9"), "a b&c=d/\xe9");
    const unsigned char bytes[] = {'x', 0, 'y'};
    EXPECT_STREQ(client.URLEncode(bytes, 3), "x%00y");
    EXPECT_STREQ(client.URLEncode(bytes, 0), "") << "a zero length encodes nothing";
    EXPECT_STREQ(client.URLEncode(std::string()), "");
}

TEST(Base64, EncodesWithPadding)
{
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"abc", "YWJj"}, Case{"ab", "YWI="}, Case{"a", "YQ=="}, Case{"", ""},
                          Case{std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="}, Case{"any carnal pleasure", "YW55IGNhcm5hbCBwbGVhc3VyZQ=="}}) {
        EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char*>(c.in.data()), c.in.size()), c.out) << c.in;
        std::string out = "old";
        encode64(c.in.data(), c.in.size(), out);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(Base64, DecodeStopsAtPaddingOrAForeignCharacter)
{
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"YWJj", "abc"}, Case{"YW Jj", "a"}, Case{"YWI=", "ab"}, Case{"YQ==", "a"},
                          Case{"YWJj\nYWJj", "abc"}, Case{"YQ==YWJj", "a"}, Case{"Y", ""}, Case{"", ""},
                          Case{"//4AAQ==", std::string("\xff\xfe\x00\x01", 4)}}) {
        EXPECT_EQ(base64_decode(c.in), c.out) << c.in;
    }
}

// The transfers live in a library loaded on first use. When it is missing or broken the caller
// gets a failure with the loader's reason, recorded as a program error, and never a success.
TEST(HttpClientLibrary, AMissingOrBrokenClientLibraryFailsWithTheReason)
{
    struct Case {
        const char* name;
        std::string library;   // what stands in for the client library; "": nothing does
        const char* reason;    // part of the loader's message
    } const cases[] = {
        {"missing", "", "libnetclients.so: cannot open shared object file"},
        {"broken", std::string(512, 'x'), "invalid ELF header"},
    };
    for (const Case& c : cases) {
        // The foundation looks for the client library in lib/ two levels above the program, so a
        // copy of the program in a tree of its own sees only what the case puts there.
        TempFolder folder;
        folder.MakeFolders("www/cgi-bin");
        folder.MakeFolders("lib");
        folder.WriteExecutable("www/cgi-bin/http_client_probe",
                               ReadWholeFile(std::string(KELM_TEST_PROGRAMS) + "/http_client_probe"));
        if (!c.library.empty())
            folder.WriteFile("lib/libnetclients.so", c.library);
        Environment environment;
        InheritSanitizerOptions(environment);
        ProcessOutput run = RunProcess({folder.Path() + "/www/cgi-bin/http_client_probe", {}, environment});
        ASSERT_TRUE(run.Succeeded()) << c.name << ": " << run.err;
        EXPECT_NE(run.out.find("performed=0\n"), std::string::npos) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find("code=-1\n"), std::string::npos) << c.name << ": " << run.out;
        EXPECT_NE(run.out.find("kind=2\n"), std::string::npos) << c.name << ": " << run.out;
        // The caller's message and the recorded error both carry the loader's reason.
        for (const char* line : {"\nmessage=", "\nerror="}) {
            std::size_t at = run.out.find(line);
            ASSERT_NE(at, std::string::npos) << c.name << ": " << run.out;
            std::string text = run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1);
            EXPECT_NE(text.find(c.reason), std::string::npos) << c.name << ": " << text;
        }
    }
}
