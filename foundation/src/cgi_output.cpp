// The output target of every writer, the response header with its cookies, and plain writers.
#include "cgi_output.h"

#include "cgi_input.h"
#include "cgi_request_env.h"
#include "html_append.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

FILE* fpOut = nullptr;

namespace {

constexpr size_t kFormatMax = 32768;
constexpr size_t kIncludeNameMax = 1024;
constexpr size_t kIncludeChunk = 8193;

std::string* g_capture = nullptr;

struct QueuedCookie {
    std::string value;
    bool sessionKey = false;   // written with the attributes of cgiSetSessionCookie
};
std::map<std::string, QueuedCookie> g_cookies;   // written in name order
bool g_firstDiagnosticHeader = true;

FILE* OutputFile() { return fpOut ? fpOut : cgiOut; }

void Write(const char* text, size_t length) {
    if (g_capture)
        g_capture->append(text, length);
    else if (FILE* file = OutputFile())
        std::fwrite(text, 1, length, file);
}

// printf into at most 32,768 characters. Most texts are short: a buffer on the stack takes them, and
// only a longer one is formatted again into a buffer of its length.
std::string FormatLimited(const char* format, va_list args) {
    char shortText[1024];
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(shortText, sizeof shortText, format ? format : "", args);
    std::string text;
    if (n >= 0 && static_cast<size_t>(n) < sizeof shortText) {
        text = shortText;
    } else if (n >= 0) {
        std::vector<char> longText(std::min(static_cast<size_t>(n), static_cast<size_t>(kFormatMax)) + 1);
        if (std::vsnprintf(longText.data(), longText.size(), format ? format : "", again) >= 0)
            text = longText.data();
    }
    va_end(again);
    return text;
}

// The reference of < & >; null for any other character.
const char* ReferenceOf(char c) {
    switch (c) {
        case '<': return "&lt;";
        case '&': return "&amp;";
        case '>': return "&gt;";
        default: return nullptr;
    }
}

// `text` with < & > as character references, in pieces to `put` (a text and its length): the runs
// between them whole, as most values of a page hold none.
template <typename Put>
void EscapedPieces(const char* text, Put put) {
    const char* run = text;
    const char* p = text;
    for (; *p; ++p) {
        if (const char* reference = ReferenceOf(*p)) {
            if (p > run) put(run, static_cast<size_t>(p - run));
            put(reference, std::char_traits<char>::length(reference));
            run = p + 1;
        }
    }
    if (p > run) put(run, static_cast<size_t>(p - run));
}

// < & > as character references, added to `out`.
void AppendEscaped(std::string& out, const char* text) {
    EscapedPieces(text, [&out](const char* piece, size_t length) { out.append(piece, length); });
}

void WriteEscaped(const char* text) {
    EscapedPieces(text, [](const char* piece, size_t length) { Write(piece, length); });
}

}  // namespace

void cgiSetCookie(const char* name, const char* value) {
    if (name) g_cookies[name] = {value ? value : "", false};
}

void cgiSetSessionCookie(const char* name, const char* value) {
    if (name) g_cookies[name] = {value ? value : "", true};
}

void cgioutHeaderContentType(const char* contentType, bool withCharset) {
    if (!cgiOut) return;
    if (!contentType) contentType = "";
    if (withCharset) {
        for (const auto& [name, cookie] : g_cookies) {
            if (cookie.sessionKey)
                std::fprintf(cgiOut, "Set-cookie: %s=%s; Path=/; HttpOnly; SameSite=Lax%s\r\n", name.c_str(),
                             cookie.value.c_str(), ServedOverHttps() ? "; Secure" : "");
            else
                std::fprintf(cgiOut, "Set-cookie: %s=%s; Max-Age=100000000; \r\n", name.c_str(),
                             cookie.value.c_str());
        }
        std::fprintf(cgiOut, "Content-Type: %s; charset=\"%s\"\r\n", contentType,
                     IsQuorinUTF8() ? "UTF-8" : "ISO-8859-1");
    } else {
        std::fprintf(cgiOut, "Content-Type: %s\r\n", contentType);
    }
    std::fputs("\r\n", cgiOut);
}

void cgiOutputToString(std::string* capture) { g_capture = capture; }

bool cgiOpen(const char* fileName) {
    g_capture = nullptr;
    if (!fpOut || fpOut == cgiOut) {
        if (FILE* file = fileName ? std::fopen(fileName, "wb") : nullptr) {
            fpOut = file;
            return true;
        }
    } else {
        // Another file is still open: it is refused, and the open one is finished, not lost.
        std::fclose(fpOut);
    }
    fpOut = cgiOut;
    return false;
}

void cgiClose() {
    if (fpOut && fpOut != cgiOut) std::fclose(fpOut);
    fpOut = cgiOut;
}

void cgiouts(const char* text) {
    if (text) Write(text, std::char_traits<char>::length(text));
}

void cgiWrite(std::string_view text) { Write(text.data(), text.size()); }

void cgiout(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (g_capture) {
        std::string text = FormatLimited(format, args);
        g_capture->append(text);
    } else if (FILE* file = OutputFile(); file && format) {
        std::vfprintf(file, format, args);
    }
    va_end(args);
}

void cgioutln(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatLimited(format, args);
    va_end(args);
    text += '\n';
    Write(text.data(), text.size());
}

void AppendCgiData(std::string& out, const char* text) {
    if (!text || !*text)
        out += "&nbsp;";
    else
        AppendEscaped(out, text);
}

void cgiData(const char* text) {
    std::string data;
    AppendCgiData(data, text);
    Write(data.data(), data.size());
}

void EscapeHTML(const char* text) {
    if (text) WriteEscaped(text);
}

void EscapeHTMLData(const char* text) { EscapeHTML(text); }

bool cgioutinclude(const char* fileName) {
    std::string name = std::string(fileName ? fileName : "").substr(0, kIncludeNameMax);
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    CheckFileName(path.data(), true);
    FILE* file = std::fopen(path.data(), "rb");
    if (!file) {
        cgiout("%s %s", qvString2(nullptr, "_sMissing_file"), fileName ? fileName : "");
        return false;
    }
    // Straight to the output file: an included file never goes into a capture string.
    FILE* out = OutputFile();
    std::vector<char> chunk(kIncludeChunk);
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0)
        if (out) std::fwrite(chunk.data(), 1, n, out);
    std::fclose(file);
    return true;
}

void MessageAndHeaders(const char* label, const char* value) {
    if (g_firstDiagnosticHeader) {
        g_firstDiagnosticHeader = false;
        cgioutHeaderContentType("text/plain", true);
        cgioutln("DirPath: %s\n", DirPath(dirRoot));
    }
    cgioutln("%s %s\n", label ? label : "", value ? value : "");
}
