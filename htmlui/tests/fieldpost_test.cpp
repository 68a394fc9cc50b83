// Real multipart posts read by form fields bound to plain buffers: a CGI program (programs/
// fieldpost.cpp) is run as a process with the request on its standard input.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kBoundary = "----kelmFieldPost7d3";

struct Part {
    std::string name, value, fileName = {}, contentType = {};
};

std::string Multipart(const std::vector<Part>& parts)
{
    std::string body;
    for (const Part& part : parts) {
        body += std::string("--") + kBoundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.fileName.empty())
            body += "; filename=\"" + part.fileName + "\"";
        body += "\r\n";
        if (!part.contentType.empty())
            body += "Content-Type: " + part.contentType + "\r\n";
        body += "\r\n" + part.value + "\r\n";
    }
    body += std::string("--") + kBoundary + "--\r\n";
    return body;
}

// Runs the program with the body on its standard input; its standard output.
std::string Post(const std::string& body)
{
    char inputName[] = "/tmp/kelm-fieldpost-in.XXXXXX";
    char outputName[] = "/tmp/kelm-fieldpost-out.XXXXXX";
    int input = mkstemp(inputName);
    int output = mkstemp(outputName);
    if (input < 0 || output < 0)
        return "cannot make temporary files";
    if (write(input, body.data(), body.size()) != static_cast<ssize_t>(body.size()))
        return "cannot write the request";
    lseek(input, 0, SEEK_SET);

    std::vector<std::string> settings = {
        "REQUEST_METHOD=POST",
        std::string("CONTENT_TYPE=multipart/form-data; boundary=") + kBoundary,
        "CONTENT_LENGTH=" + std::to_string(body.size()),
        "SCRIPT_NAME=/cgi-bin/fieldpost",
        "SERVER_NAME=localhost",
    };
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    for (std::string& s : settings)
        env.push_back(s.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    std::string program = std::string(KELM_TEST_PROGRAMS) + "/fieldpost";
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(input);
    close(output);
    std::string answer;
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        std::ifstream file(outputName, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        answer = text.str();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            answer += "\nexit status " + std::to_string(status);
    } else {
        answer = "cannot start " + program;
    }
    unlink(inputName);
    unlink(outputName);
    return answer;
}

bool Has(const std::string& answer, const std::string& line)
{
    return answer.find(line + "\n") != std::string::npos;
}

TEST(FieldPost, MultipartPostFillsTheBoundBuffers)
{
    std::string answer = Post(Multipart({
        {"bFmDat", "1618"},
        {"nm", "  Ann Smith  "},
        {"amt", "1.234,56"},
        {"box", "1"},
        {"doc", "hello file", "notes.txt", "text/plain"},
        {"pic", "PNGDATA", "me.png", "image/png"},
        {"dt", "31-12-2024"},
        {"dt2", "31-02-2024"},
    }));
    EXPECT_TRUE(Has(answer, "nm: stored Ann Smith")) << answer;
    EXPECT_TRUE(Has(answer, "amt: stored 1234.56")) << answer;
    EXPECT_TRUE(Has(answer, "box: stored 1")) << answer;
    EXPECT_TRUE(Has(answer, "box2: stored 0")) << answer;
    EXPECT_TRUE(Has(answer, "doc: stored notes.txt size=10 type=text/plain bytes=hello file")) << answer;
    EXPECT_TRUE(Has(answer, "pic: stored size=7 type=image/png error=0 bytes=PNGDATA")) << answer;
    EXPECT_TRUE(Has(answer, "dt: stored 2024-12-31 error=0")) << answer;
    EXPECT_TRUE(Has(answer, "dt2: none 2020-01-02 error=1")) << answer;
    EXPECT_EQ(answer.find("error: "), std::string::npos) << answer;
}

TEST(FieldPost, OverLongTextIsCutAndReported)
{
    std::string answer = Post(Multipart({{"bFmDat", "1618"}, {"nm", "abcdefghijklmnop"}}));
    EXPECT_TRUE(Has(answer, "nm: stored abcdefghij")) << answer;
    EXPECT_TRUE(Has(answer, "error: CFormField::GetFormData(nm) max:10 'abcdefghijklmnop'")) << answer;
    EXPECT_TRUE(Has(answer, "doc: none  size=0 type= bytes=")) << answer;
    EXPECT_TRUE(Has(answer, "amt: none 7.00")) << answer;
}

TEST(FieldPost, ImageOverTheLimitIsRefused)
{
    std::string big(1000001, 'x');
    std::string answer = Post(Multipart({{"bFmDat", "1618"}, {"pic", big, "big.png", "image/png"}}));
    EXPECT_TRUE(Has(answer, "pic: stored size=0 type=image/png error=1 bytes=")) << answer.substr(0, 2000);
    EXPECT_NE(answer.find("error: Image data too long (image/png - original: 1000001 bytes, final: 0 bytes)"),
              std::string::npos)
        << answer.substr(0, 2000);
}

TEST(FieldPost, NothingIsReadWithoutTheFormMark)
{
    std::string answer = Post(Multipart({{"nm", "Bob"}, {"box", "1"}}));
    EXPECT_TRUE(Has(answer, "nm: none old")) << answer;
    EXPECT_TRUE(Has(answer, "box: none 5")) << answer;
}

}  // namespace
