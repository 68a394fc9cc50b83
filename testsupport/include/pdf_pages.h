#pragma once
// What a PDF answer holds, read with poppler's pdftotext and pdftoppm (scripts/bootstrap installs
// them): its text and the colours of a rendered page.

#include <string>

// Text of a PDF (pdftotext, UTF-8), or "" when it cannot be read.
std::string PdfText(const std::string& pdfBytes);

// True when the first page, rendered at 72 dots per inch, has a pixel of that colour (each channel
// within 2 of it: the converter and the renderer may round a colour by one).
bool PdfPageHasColor(const std::string& pdfBytes, unsigned char red, unsigned char green, unsigned char blue);
