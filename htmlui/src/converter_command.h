#pragma once
// The command line of the HTML-to-PDF converter (htmldoc).

#include <string>
#include <vector>

enum class ConverterVariant {
    Print,   // the print answer: Helvetica body, no page numbers
    File,    // FilePDF: Times body, page number and title in the footer
};

// The converter program: the setting KELM_HTMLDOC, else /usr/bin/htmldoc.
std::string ConverterProgram();
// The options of the variant and the page settings (without the files), one word each: a stored
// page size or margin is always one argument, whatever blanks it holds.
std::vector<std::string> ConverterOptions(ConverterVariant variant);
// -f, the PDF, the HTML.
std::vector<std::string> ConverterFiles(const char* pdfFile, const char* htmlFile);
// The words joined by blanks, for messages and the diagnostics log only.
std::string ConverterLine(const std::vector<std::string>& arguments);

// Runs the converter in the temporary directory with the arguments as they stand (no line split
// on blanks). False with `failure` set when it could not be started, ran past the hour or ended
// with a non-zero status (its PDF is then not trusted).
bool RunConverter(const std::string& program, const std::vector<std::string>& arguments, std::string& failure);
