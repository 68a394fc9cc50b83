// The PDF page settings and the converter's command line built from them.

#include "converter_command.h"
#include "pdfoutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PdfSettings, DefaultsGiveThePortraitA4CommandLine) {
    std::string options = ConverterOptions(ConverterVariant::Print);
    EXPECT_EQ(options.rfind("-t pdf --datadir \"", 0), 0u) << options;
    for (const char* part : {" --fontsize 10.0", " --size A4", " --top 35mm --left 18mm --right 15mm --bottom 10mm",
                             " --footer ... --header ... --bodyfont Helvetica", " --no-links --webpage --quiet"})
        EXPECT_NE(options.find(part), std::string::npos) << part << " in " << options;
    EXPECT_EQ(options.find("--landscape"), std::string::npos);
    EXPECT_NE(ConverterOptions(ConverterVariant::File).find(" --footer t./ --header ... --bodyfont Times"),
              std::string::npos);
    EXPECT_EQ(ConverterFiles("/t/a.pdf", "/t/a.html"), " -f \"/t/a.pdf\" \"/t/a.html\"");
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
    std::string options = ConverterOptions(ConverterVariant::File);
    EXPECT_NE(options.find(" --fontsize 24.0 --landscape --size letter --top 123456789012345"), std::string::npos)
        << options;
    SetPageSize("");
    EXPECT_EQ(ConverterOptions(ConverterVariant::File).find("--size"), std::string::npos);
}

}  // namespace
