// The PDF page settings and the converter's arguments built from them: a stored setting is always
// one argument, whatever blanks it holds.

#include "converter_command.h"
#include "pdfoutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The arguments as one line, each word framed by blanks, for finding runs of words.
std::string Line(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += " " + word;
    return line;
}

TEST(PdfSettings, DefaultsGiveThePortraitA4CommandLine) {
    std::string options = Line(ConverterOptions(ConverterVariant::Print));
    EXPECT_EQ(options.rfind(" -t pdf --datadir ", 0), 0u) << options;
    for (const char* part : {" --fontsize 10.0", " --size A4", " --top 35mm --left 18mm --right 15mm --bottom 10mm",
                             " --footer ... --header ... --bodyfont Helvetica", " --no-links --webpage --quiet"})
        EXPECT_NE(options.find(part), std::string::npos) << part << " in " << options;
    EXPECT_EQ(options.find("--landscape"), std::string::npos);
    EXPECT_NE(Line(ConverterOptions(ConverterVariant::File)).find(" --footer t./ --header ... --bodyfont Times"),
              std::string::npos);
    EXPECT_EQ(ConverterFiles("/t/a b.pdf", "/t/a.html"), (std::vector<std::string>{"-f", "/t/a b.pdf", "/t/a.html"}));
}

TEST(PdfSettings, SettersFollowTheirRules) {
    SetPDFDownloadFileName("invoice 12");
    EXPECT_STREQ(GetPDFDownloadFileName(), "INVOICE012.pdf");
    SetPDFDownloadFileName("");
    EXPECT_STREQ(GetPDFDownloadFileName(), "kelm-XXX.pdf");

    SetFontSize(3);
    EXPECT_FLOAT_EQ(GetFontSize(), 6);
    SetFontSize(30);
    EXPECT_FLOAT_EQ(GetFontSize(), 24);
    SetFontSize(0);
    EXPECT_FLOAT_EQ(GetFontSize(), 24);

    SetTopMargin("12345678901234567890");
    EXPECT_STREQ(GetTopMargin(), "123456789012345");
    SetTopMargin("");
    EXPECT_STREQ(GetTopMargin(), "123456789012345");

    SetPageSize("Letter");
    SetLandscape(true);
    std::string options = Line(ConverterOptions(ConverterVariant::File));
    EXPECT_NE(options.find(" --fontsize 24.0 --landscape --size letter --top 123456789012345"), std::string::npos)
        << options;
    SetPageSize("");
    EXPECT_EQ(Line(ConverterOptions(ConverterVariant::File)).find("--size"), std::string::npos);
}

// A page size or margin with blanks in it (stored before the page refused it) never becomes a
// second argument: the converter would take a following word for a file to print.
TEST(PdfSettings, AStoredSettingWithBlanksStaysOneArgument) {
    SetPageSize("A4 /etc/passwd");
    SetLeftMargin("35 mm");
    const std::vector<std::string> words = ConverterOptions(ConverterVariant::Print);
    auto after = [&](const std::string& option) {
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == option) return words[i + 1];
        return std::string("(none)");
    };
    EXPECT_EQ(after("--size"), "a4 /etc/passwd");
    EXPECT_EQ(after("--left"), "35 mm");
    for (const std::string& word : words) EXPECT_NE(word, "/etc/passwd");
    SetPageSize("");
    SetLeftMargin("18mm");
}

}  // namespace
