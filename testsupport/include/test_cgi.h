#pragma once
// A browser's request of a CGI program as a web server hands it on, and the program's answer as a
// browser reads it. Built on RunProcess (test_process.h).

#include "test_process.h"

#include <string>
#include <vector>

// The variables a web server sets for a browser's request of the script: method, query, script
// name, server, remote address, user agent, a plain PATH and LANG, and the sanitizers' options of
// the test run. A body's CONTENT_TYPE and CONTENT_LENGTH come from WithBody.
Environment BrowserRequest(const std::string& method, const std::string& query, const std::string& scriptName);
// Sets CONTENT_TYPE and CONTENT_LENGTH for the body.
void WithBody(Environment& environment, const std::string& contentType, const std::string& body);

struct CgiAnswer {
    int exitStatus = -1;
    std::string headers;     // up to the empty line, each line ending in "\r\n"
    std::string body;        // after it (everything when there is no empty line)
    std::string all;         // every byte of standard output
    std::string err;         // standard error

    // The value of the first header line of that name (written exactly so), "" when there is none.
    std::string Header(const std::string& name) const;
    // "name=value" of the first cookie of that name the answer sets (the header's name in any
    // case, as a browser reads it); "" when it sets none.
    std::string Cookie(const std::string& name) const;
};

// Splits a program's output into header block and body.
CgiAnswer ReadCgiAnswer(const ProcessOutput& output);

// One part of a multipart/form-data body: a file when fileName is given.
struct FormPart {
    std::string name, value, fileName = {}, contentType = {};
};
std::string MultipartBody(const std::vector<FormPart>& parts, const std::string& boundary);
// The content type that goes with MultipartBody's boundary.
std::string MultipartType(const std::string& boundary);

// Percent-encoding of everything but letters, digits and "-_.~".
std::string UrlEncode(const std::string& text);
// The text between `before` and the next `after`; "" when either is missing.
std::string Between(const std::string& text, const std::string& before, const std::string& after);
// How often `part` occurs in `text` (without overlaps).
size_t Count(const std::string& text, const std::string& part);
// The resource keys ("_sAny", "_scents": an underscore, a kind letter, a word) and the screen's class
// words ("dontcare", "dhd_hidden") that show as text in a page or a print's text, blank-separated;
// "" when there is none. Markup, scripts and style sheets are left out: only what a reader sees.
std::string RawTextsShown(const std::string& page);
