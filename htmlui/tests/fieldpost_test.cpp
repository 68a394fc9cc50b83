// Real multipart posts read by form fields bound to plain buffers: a CGI program (programs/
// fieldpost.cpp) is run as a process with the request on its standard input.

#include <gtest/gtest.h>

#include "test_cgi.h"

#include <string>
#include <vector>

namespace {

// Posts multipart bodies to a separate CGI program and checks the lines it prints about its bound
// fields. Post builds the request environment, runs the program with the body on standard input
// and returns its output; Has then looks for one expected line. A line starting "stored" shows
// that the field took a posted value, "none" that the buffer kept what it had.
const char* const kBoundary = "----kelmFieldPost7d3";

using Part = FormPart;

std::string Multipart(const std::vector<Part>& parts) { return MultipartBody(parts, kBoundary); }

// Runs the program with the body on its standard input; its standard output.
std::string Post(const std::string& body)
{
    Environment env = CurrentEnvironment();
    env["REQUEST_METHOD"] = "POST";
    env["SCRIPT_NAME"] = "/cgi-bin/fieldpost";
    env["SERVER_NAME"] = "localhost";
    WithBody(env, MultipartType(kBoundary), body);
    ProcessOutput run = RunProcess({std::string(KELM_TEST_PROGRAMS) + "/fieldpost", {}, env, body});
    // If the program cannot be started, the reason becomes the answer, so it appears in the
    // failure message of every check.
    if (!run.started)
        return run.err;
    std::string answer = run.out;
    // Exit status and error output are added only on failure; the checks then still run on what
    // was printed.
    if (!run.Succeeded())
        answer += "\nexit status " + std::to_string(run.exitStatus) + "\n" + run.err;
    return answer;
}

// The newline pins the end of the line: "nm: stored Ann" does not match "nm: stored Ann Smith".
bool Has(const std::string& answer, const std::string& line)
{
    return answer.find(line + "\n") != std::string::npos;
}

// Names are trimmed, "1.234,56" is read with a decimal comma and the 31st of February is refused,
// leaving 2020-01-02 in place. The box2 field is not in the post, yet it stores 0, as an unchecked
// box is never sent.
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

// Of 16 characters the first 10 are kept and the whole text is reported. Fields absent from the
// post, doc and amt, keep their initial values.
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
    // The image is refused as a whole rather than cut: its type is kept, but the size is 0.
    std::string big(1000001, 'x');
    std::string answer = Post(Multipart({{"bFmDat", "1618"}, {"pic", big, "big.png", "image/png"}}));
    EXPECT_TRUE(Has(answer, "pic: stored size=0 type=image/png error=1 bytes=")) << answer.substr(0, 2000);
    EXPECT_NE(answer.find("error: Image data too long (image/png - original: 1000001 bytes, final: 0 bytes)"),
              std::string::npos)
        << answer.substr(0, 2000);
}

// Without bFmDat in the post, the named values are there but the fields do not read them.
TEST(FieldPost, NothingIsReadWithoutTheFormMark)
{
    std::string answer = Post(Multipart({{"nm", "Bob"}, {"box", "1"}}));
    EXPECT_TRUE(Has(answer, "nm: none old")) << answer;
    EXPECT_TRUE(Has(answer, "box: none 5")) << answer;
}

}  // namespace
