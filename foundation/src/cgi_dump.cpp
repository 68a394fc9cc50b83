// Diagnostics view of the request: the form entries and the diagnostics log, as table rows.
#include "cgi_form.h"

#include "cgi_output.h"
#include "errors.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kDumpValueMax = 1023;
constexpr size_t kDumpContentTypeMax = 79;
constexpr int kLogLineMax = 8000;

// The size test has to come first: for a text shorter than the ending, the subtraction would wrap
// around and compare would throw.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Passwords, access tokens and card data never appear in a page, not even in diagnostics.
bool IsSecretField(std::string_view name) {
    // "pass" counts anywhere in the name, so "passage" is masked too; the other marks count only
    // at the end.
    return EndsWith(name, "pw") || name.find("pass") != std::string_view::npos ||
           EndsWith(name, "authcode") || EndsWith(name, "_ws_aut") || EndsWith(name, "_ccno") ||
           EndsWith(name, "_ccchk");
}

// The limit counts the characters kept, so dropped line breaks do not use it up. A NUL inside the
// value ends the text early.
std::string ValueWithoutLineBreaks(std::string_view value) {
    std::string text;
    for (const char* p = value.data(); *p && text.size() < kDumpValueMax; ++p)   // a NUL follows every value
        if (*p != '\r' && *p != '\n') text += *p;
    return text;
}

void DumpEntry(const FormEntry& entry) {
    cgiouts("<tr><td>");
    EscapeHTML(entry.name);
    cgiouts("</td><td><b>");
    std::string value = ValueWithoutLineBreaks(entry.value);
    // An empty secret stays visibly empty, and the fixed mask does not give away the length of a
    // filled one.
    if (IsSecretField(entry.name) && !value.empty()) {
        cgiouts("********");
    } else {
        EscapeHTML(value.c_str());
        // An upload has an empty value but carries its file's size as valueLength, so a file of 0
        // bytes gets no description.
        if (value.empty() && !entry.tempFileName.empty() && entry.valueLength > 0) {
            cgiout("File %d Bytes; ContentType=", static_cast<int>(entry.valueLength));
            // The shortened view has no NUL at its cut, hence the copy into a string before
            // c_str().
            EscapeHTML(std::string(entry.contentType.substr(0, kDumpContentTypeMax)).c_str());
        }
    }
    cgiouts("</b></td></tr>");
}

void DumpLogFile() {
    cgiouts("<tr><td colspan=\"2\"><textarea rows=\"20\" id=\"logtext1\">");
    // If the log cannot be opened, the text area is still written and closed, only empty.
    if (FILE* log = std::fopen(VarGet("fileLog"), "rb")) {
        std::vector<char> line(kLogLineMax + 1);
        while (rs_read(log, line.data(), kLogLineMax) == 1) {
            EscapeHTML(line.data());   // logged values are request data: keep them inert
            cgiouts("\n\n");
        }
        std::fclose(log);
    }
    cgiouts("</textarea></td></tr>");
}

}  // namespace

void EscapeCGIValue(const char* text) { cgiouts(QuotesAsReferences(text).c_str()); }

void DumpCGIEntries() {
    int mode = DiagnosticsMode();
    if (mode == 0) return;
    std::string root = DirPath(dirRoot);
    cgiouts("<tr><td colspan=\"2\"><b>");
    cgiout("KELM_PATH: '%s', KELM_WWW_DIR: '%s'", root.c_str(), DirPath(dirWww));
    cgiouts("</b></td></tr>");
    std::set<std::string> shown;
    // Only the first entry of a name is shown: "a=1&a=2" gives one row, with 1.
    for (const FormEntry& entry : FormEntries())
        if (shown.insert(entry.name).second) DumpEntry(entry);
    if (mode >= 4) DumpLogFile();
}
