#pragma once
// The command line of the HTML-to-PDF converter (htmldoc).

#include <string>

enum class ConverterVariant {
    Print,   // the print answer: Helvetica body, no page numbers
    File,    // FilePDF: Times body, page number and title in the footer
};

// The converter program: the setting KELM_HTMLDOC, else /usr/bin/htmldoc.
std::string ConverterProgram();
// The options of the variant and the page settings (without the files).
std::string ConverterOptions(ConverterVariant variant);
// " -f "PDF" "HTML"".
std::string ConverterFiles(const char* pdfFile, const char* htmlFile);

// Runs the converter in the temporary directory. False with `failure` set when it could not be
// started, ran past the hour or ended with a non-zero status (its PDF is then not trusted).
bool RunConverter(const std::string& program, const std::string& arguments, std::string& failure);
