/*
 * Checks PDF output by handing the bytes to the poppler command-line tools in a temporary folder
 * and reading the file they write. One function gets the text, the other searches the first page's
 * pixels for a colour.
 */
#include "pdf_pages.h"

#include "test_directory.h"
#include "test_process.h"

#include <cstdlib>
#include <sstream>

std::string PdfText(const std::string& pdfBytes)
{
    TempFolder folder("kelm-pdftext");
    folder.WriteFile("in.pdf", pdfBytes);
    RunProcess({"/usr/bin/pdftotext", {"-enc", "UTF-8", folder / "in.pdf", folder / "out.txt"},
                {{"PATH", "/usr/bin:/bin"}}, "", folder.Path()});
    return folder.ReadFile("out.txt");
}

bool PdfPageHasColor(const std::string& pdfBytes, unsigned char red, unsigned char green, unsigned char blue)
{
    TempFolder folder("kelm-pdfpage");
    folder.WriteFile("in.pdf", pdfBytes);
    RunProcess({"/usr/bin/pdftoppm", {"-f", "1", "-l", "1", "-r", "72", "-singlefile", folder / "in.pdf",
                                      folder / "page"},
                {{"PATH", "/usr/bin:/bin"}}, "", folder.Path()});
    // A binary portable pixmap: "P6", width, height, the largest value (255), then RGB triples.
    std::istringstream image(folder.ReadFile("page.ppm"));
    std::string magic;
    unsigned width = 0, height = 0, largest = 0;
    image >> magic >> width >> height >> largest;
    // Drops the single whitespace byte after the header; left in, it would shift every colour
    // triple by one.
    image.get();
    if (magic != "P6" || largest != 255)
        return false;
    std::string pixels((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
    auto near = [](char channel, unsigned char wanted) {
        // Allows a difference of 2, so 200 accepts 198 to 202. Without the unsigned cast, byte 200
        // could count as -56.
        return std::abs(static_cast<int>(static_cast<unsigned char>(channel)) - wanted) <= 2;
    };
    for (size_t i = 0; i + 2 < pixels.size() && i < size_t(width) * height * 3; i += 3)
        if (near(pixels[i], red) && near(pixels[i + 1], green) && near(pixels[i + 2], blue))
            return true;
    return false;
}
