// The request side as a real CGI process: environment, body on standard input, uploads.
#include "cgi_process.h"

#include <gtest/gtest.h>

namespace {

std::map<std::string, std::string> Get(const std::string& query) {
    return {{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", query}, {"SCRIPT_NAME", "/cgi-bin/probe.cgi"}};
}

std::map<std::string, std::string> Post(const std::string& contentType, size_t length) {
    return {{"REQUEST_METHOD", "POST"},
            {"CONTENT_TYPE", contentType},
            {"CONTENT_LENGTH", std::to_string(length)},
            {"SCRIPT_NAME", "/cgi-bin/probe.cgi"}};
}

const char kBoundary[] = "----kelmBoundary7MA4YWxk";

std::string MultipartBody() {
    std::string b = std::string("--") + kBoundary;
    return "preamble ignored\r\n" + b + "\r\n" +
           "Content-Disposition: form-data; name=\"title\"\r\n\r\n" +
           "Bolt\r\n--zinc\r\n" + b + "\r\n" +
           "Content-Disposition: form-data; name=\"upload\"; filename=\"notes.txt\"\r\n" +
           "Content-Type: text/plain\r\n\r\n" +
           "line one\r\nline \r\n-two" + "\r\n" + b + "--\r\n";
}

}  // namespace

TEST(CgiRequestProcess, GetQueryStringIsDecoded) {
    InstallationTree tree;
    ProcessResult r = RunProbe(tree, Get("x=%41%4&y=a+b"), "", {"value:x", "value:y", "value:_y"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "value x=[A]\nvalue y=[a b]\nvalue _y=[a b]\n");
}

TEST(CgiRequestProcess, UrlEncodedPostAndCookies) {
    InstallationTree tree;
    std::string body = "note=one%0D%0Atwo&sid=9";
    auto env = Post("application/x-www-form-urlencoded", body.size());
    env["REQUEST_METHOD"] = "pOsT";   // the method is compared without regard to case
    env["HTTP_COOKIE"] = "xsid=5; sid=7; long=" + std::string(1024, 'L') + "; fits=" + std::string(1023, 'F');
    ProcessResult r = RunProbe(tree, env, body,
                               {"value:note", "string:note", "cookie:sid", "cookie:si", "cookie:long", "cookie:fits"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "value note=[onetwo]\nstring note=[one\ntwo] 1\ncookie sid=[7]\ncookie si=[(unset)]\n"
                     "cookie long=[(unset)]\ncookie fits=[" + std::string(1023, 'F') + "]\n");
}

TEST(CgiRequestProcess, MultipartFieldAndUploadThenUploadIsGone) {
    InstallationTree tree;
    std::string body = MultipartBody();
    auto env = Post(std::string("multipart/form-data; boundary=") + kBoundary, body.size());
    ProcessResult r = RunProbe(tree, env, body, {"string:title", "file:upload", "file:title", "uploads", "finish"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out,
              "string title=[Bolt\n--zinc] 1\n"
              "file upload name=[notes.txt] type=[text/plain] size=21 data=[line one\r\nline \r\n-two]\n"
              "file title none\n"
              "uploads 1\n"
              "uploads 0\n");
    EXPECT_TRUE(tree.FilesIn(tree.Uploads()).empty());
}

TEST(CgiRequestProcess, BrokenBodiesFailWithoutAnswerOrLeftovers) {
    std::string multipart = MultipartBody();
    struct Case {
        const char* what;
        std::string contentType;
        std::string body;
        size_t announced;
        bool uploadsDirectoryMissing;
    } cases[] = {
        {"multipart cut inside the upload", std::string("multipart/form-data; boundary=") + kBoundary,
         multipart.substr(0, multipart.find("-two")), multipart.size(), false},
        {"multipart announced shorter than its closing delimiter",
         std::string("multipart/form-data; boundary=") + kBoundary, multipart, multipart.find("-two") + 4, false},
        {"short url-encoded body", "application/x-www-form-urlencoded", "a=1&b=2", 50, false},
        {"upload file not creatable", std::string("multipart/form-data; boundary=") + kBoundary, multipart,
         multipart.size(), true},
    };
    for (const Case& c : cases) {
        InstallationTree tree;
        auto env = Post(c.contentType, c.announced);
        if (c.uploadsDirectoryMissing) env["TMPDIR"] = tree.Root() + "/missing";
        ProcessResult r = RunProbe(tree, env, c.body, {"value:title", "uploads"});
        EXPECT_EQ(r.exitStatus, 0) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_TRUE(tree.FilesIn(tree.Uploads()).empty()) << c.what;
    }
}

TEST(CgiRequestProcess, UnusableContentLengthMeansNoBody) {
    for (const char* length : {"-5", "abc", "99999999999999999999999"}) {
        InstallationTree tree;
        auto env = Post("application/x-www-form-urlencoded", 0);
        env["CONTENT_LENGTH"] = length;
        ProcessResult r = RunProbe(tree, env, "a=1", {"value:a"});
        EXPECT_EQ(r.exitStatus, 0) << length;
        EXPECT_EQ(r.out, "value a=[]\n") << length;
    }
}
