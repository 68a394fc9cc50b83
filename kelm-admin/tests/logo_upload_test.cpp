// Logo uploads as real multipart requests of the logo_upload program, with the files in the images
// directory of a throw-away installation.

#include "cgi_browser.h"
#include "test_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Posts files to the logo_upload program as multipart requests and checks both its answer and what
// is left in the images directory. Each test goes through Upload, which turns the answer into
// three lines, and then looks at the disk through Images and Image. Every test gets its own tree,
// so files carry over only between the uploads of one test, and there the order matters. The
// sample contents are just a format's leading bytes followed by plain text.
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "png-body";
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg-body";
const std::string kGif = "GIF89a" + std::string("gif-body");

class LogoUpload : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_browser.Faults(), ""); }

    // The answer's three lines: outcome, "logoFile", errors.
    std::vector<std::string> Upload(const std::string& content, const std::string& type,
                                    const std::string& fileName = "logo", const std::string& prefix = "logo_")
    {
        CgiAnswer answer = m_browser.PostMultipart({{"prefix", prefix}, {"upload", content, fileName, type}});
        std::vector<std::string> lines;
        size_t start = 0;
        // Only text ended by a newline becomes a line; a remainder after the last newline is
        // dropped.
        for (size_t at; (at = answer.body.find('\n', start)) != std::string::npos; start = at + 1)
            lines.push_back(answer.body.substr(start, at - start));
        // A short answer is padded with empty strings, so callers may index [0] and compare with
        // three-element vectors.
        lines.resize(3);
        return lines;
    }
    std::string Images() const
    {
        std::vector<std::string> names = NamesIn(m_tree.Root() + "/images");
        // Sorted so that the expected texts do not depend on the order in which the directory is
        // read.
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names)
            text += name + ";";
        return text;
    }
    std::string Image(const std::string& name) const { return ReadWholeFile(m_tree.Root() + "/images/" + name); }

    // Declared before m_browser, whose initializer uses it: members are built in this order.
    InstallTree m_tree;
    CgiBrowser m_browser{m_tree, "kelm_acme", std::string(KELM_TEST_PROGRAMS) + "/logo_upload"};
};

TEST_F(LogoUpload, AnAcceptedImageReplacesTheOtherKinds)
{
    EXPECT_EQ(Upload("", "application/octet-stream", ""), (std::vector<std::string>{"stored", "", ""}))
        << "an empty file input stores nothing";
    EXPECT_EQ(Images(), "");

    EXPECT_EQ(Upload(kJpeg, "image/jpeg")[0], "stored");
    EXPECT_EQ(Upload(kGif, "image/gif", "logo", "doclogo_")[0], "stored");
    EXPECT_EQ(Images(), "doclogo_acme.gif;logo_acme.jpg;");
    EXPECT_EQ(Upload(kPng, "image/png"), (std::vector<std::string>{"stored", "logo_acme.png", ""}));
    EXPECT_EQ(Images(), "doclogo_acme.gif;logo_acme.png;") << "the JPEG went, the other prefix stays";
    EXPECT_EQ(Image("logo_acme.png"), kPng);

    // Filled up to exactly 5120000 bytes in all, the largest size accepted; the refusal test sends
    // one byte more.
    const std::string largest = kPng + std::string(5120000 - kPng.size(), 'x');
    EXPECT_EQ(Upload(largest, "image/png")[0], "stored");
    EXPECT_EQ(Image("logo_acme.png").size(), 5120000u);
}

TEST_F(LogoUpload, RefusedUploadsKeepThePreviousLogo)
{
    ASSERT_EQ(Upload(kJpeg, "image/jpeg")[0], "stored");
    // The error quotes the declared type and ends in "|". A named file of 0 bytes is refused,
    // unlike the empty input without a name, and PNG bytes declared as image/gif show that content
    // and declared type must agree.
    struct Case {
        std::string content, type, error;
    } cases[] = {
        {kPng + std::string(5120001 - kPng.size(), 'x'), "image/png",
         "Invalid file size 5120001 Bytes: Company Logo (image/png)|"},
        {"", "image/png", "Invalid file size 0 Bytes: Company Logo (image/png)|"},
        {"%PDF-1.4", "application/pdf", "Invalid file type: Company Logo (application/pdf)|"},
        {"<html><script>alert(1)</script></html>", "image/png", "Invalid file type: Company Logo (image/png)|"},
        {kPng, "image/gif", "Invalid file type: Company Logo (image/gif)|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Upload(c.content, c.type), (std::vector<std::string>{"refused", "", c.error})) << c.type;
        EXPECT_EQ(Images(), "logo_acme.jpg;") << c.type;
        EXPECT_EQ(Image("logo_acme.jpg"), kJpeg);
    }

    // The final name cannot be written (a folder stands in its place): the JPEG stays.
    ASSERT_EQ(mkdir((m_tree.Root() + "/images/logo_acme.png").c_str(), 0755), 0);
    EXPECT_EQ(Upload(kPng, "image/png"),
              (std::vector<std::string>{"refused", "", "Couldn't save the file: Company Logo (image/png)|"}));
    // The logo_acme.png listed here is the folder made above, not an image.
    EXPECT_EQ(Images(), "logo_acme.jpg;logo_acme.png;") << "no temporary file left";
    EXPECT_EQ(Image("logo_acme.jpg"), kJpeg);
}

// An installation without its images folder: the first logo makes it.
TEST_F(LogoUpload, TheFirstLogoMakesTheImagesFolder)
{
    // rmdir removes only an empty directory, so this also shows that the tree starts without
    // images.
    ASSERT_EQ(rmdir((m_tree.Root() + "/images").c_str()), 0);
    EXPECT_EQ(Upload(kPng, "image/png"), (std::vector<std::string>{"stored", "logo_acme.png", ""}));
    EXPECT_EQ(Image("logo_acme.png"), kPng);
}

}  // namespace
