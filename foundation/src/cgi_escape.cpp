// The installation's base URL, script and image paths, and the escapers for HTML, JavaScript and
// URLs.
#include "cgi_output.h"

#include "cgi_request_env.h"
#include "html_append.h"
#include "sysconfig.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_rootPath;
bool g_rootPathSet = false;
bool g_rootPathFixed = false;   // named by the setting or SetRootPath, not by the request

// The directory above the script's directory: "/a" for "/a/cgi-bin/x.cgi", "" for "/cgi-bin/x.cgi".
std::string InstallationUrlDirectory(const std::string& scriptName) {
    if (scriptName.empty()) return "/";
    size_t last = scriptName.rfind('/');
    if (last == std::string::npos || last == 0) return "";
    size_t secondLast = scriptName.rfind('/', last - 1);
    return secondLast == std::string::npos ? "" : scriptName.substr(0, secondLast);
}

}  // namespace

bool ServedOverHttps() {
    const char* https = GetSysConfig("HTTPS");
    return https && (std::atoi(https) != 0 || strcmp_no_case(https, "on") == 0);
}

void SetRootPath(const char* root) {
    g_rootPath = root ? root : "";
    g_rootPathSet = true;
    g_rootPathFixed = true;
}

const char* GetRootPath() {
    if (!g_rootPathSet) {
        g_rootPathSet = true;
        // The server name comes from the client's Host header: an installation that names its own
        // address does not take it from there.
        if (const char* base = GetSysConfig("KELM_BASE_URL")) {
            g_rootPath = base;
            while (!g_rootPath.empty() && g_rootPath.back() == '/') g_rootPath.pop_back();
            g_rootPathFixed = true;
            return g_rootPath.c_str();
        }
        const CgiEnvironment& e = CgiEnv();
        g_rootPath = ServedOverHttps() ? "https://" : "http://";
        g_rootPath += e.serverName;
        int port = std::atoi(e.serverPort.c_str());
        if (port != 0 && port != 80) g_rootPath += ":" + std::to_string(port);
        g_rootPath += InstallationUrlDirectory(e.scriptName);
    }
    // The PDF converter fetches every address of the page it prints from this machine: without the
    // setting it reads the installation's web folder from disk, never the host the client named.
    if (IsPrintToFilter() && !g_rootPathFixed) {
        static std::string webFolder;
        webFolder = DirPath(dirWww);
        return webFolder.c_str();
    }
    return g_rootPath.c_str();
}

const char* GetScriptFileName() {
    static std::string result;
    const std::string& script = CgiEnv().scriptName;
    size_t slash = script.rfind('/');
    // Into the kept text, without a temporary: every link of a page names the program.
    result.assign(script, slash == std::string::npos ? 0 : slash + 1);
    return result.c_str();
}

const char* GetImageFilePath(const char* imageFile, bool absolute) {
    static std::string result;
    result = std::string(VarGet("imgDir")) + "/" + (imageFile ? imageFile : "");
    if (absolute) result = std::string(GetRootPath()) + "/" + result;
    return result.c_str();
}

const char* EscapeHTMLString(const char* text, bool forJavaScript) {
    static std::string result;
    result.clear();
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
            case '"': result += "&#34;"; break;
            case '\'': result += "&#39;"; break;
            case '\n': result += forJavaScript ? "\\n" : "&#13;"; break;
            default: result += *p;
        }
    }
    return result.c_str();
}

void AppendHtmlEscaped(std::string& out, const char* text) {
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&#34;"; break;
            case '\'': out += "&#39;"; break;
            default: out += *p;
        }
    }
}

std::string HtmlEscaped(const char* text) {
    std::string out;
    AppendHtmlEscaped(out, text);
    return out;
}

std::string QuotesAsReferences(const char* text) {
    std::string result;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '"')
            result += "&#34;";
        else
            result += *p;
    }
    return result;
}

std::string ExportFieldText(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
            case '"': out += "&#34;"; break;
            case '\r': out += "&#13;"; break;
            case '\n': out += "&#10;"; break;
            case '\\': out += "&#92;"; break;
            case '&': out += p[1] == '#' ? "&#38;" : "&"; break;
            default: out += *p;
        }
    }
    return out;
}

void ValueEscapeData(std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
            case '"': result += "\\x22"; break;
            case '\'': result += "\\x27"; break;
            case '\n': result += ' '; break;
            case '\\': result += (i + 1 < text.size() && text[i + 1] == '\\') ? '\\' : '/'; break;
            default: result += c;
        }
    }
    text = result;
}

namespace {
// A character's form inside a script string (null: the character itself).
const char* ScriptEscapeOf(char c) {
    switch (c) {
        case '\\': return "\\\\";
        case '\'': return "\\'";
        case '"': return "\\x22";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '<': return "\\x3C";
        default: return nullptr;
    }
}
}  // namespace

std::string ScriptString(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (const char* escaped = ScriptEscapeOf(*p))
            out += escaped;
        else
            out += *p;
    }
    return out;
}

// Each character's script form, escaped again as HTML. A page writes such a link for every line of
// a document: the runs of plain characters go over whole.
void AppendScriptStringInAttribute(std::string& out, const char* text) {
    // The characters the switch below stops at (and the end); every other one is written as it is.
    static constexpr auto kStops = [] {
        std::array<bool, 256> stops{};
        for (const unsigned char c : {'\0', '\'', '&', '>', '\\', '"', '\n', '\r', '<'})
            stops[c] = true;
        return stops;
    }();
    const char* run = text ? text : "";
    out.reserve(out.size() + std::strlen(run) + 16);
    for (const char* p = run;; ++p) {
        while (!kStops[static_cast<unsigned char>(*p)])
            ++p;
        const char* escaped = nullptr;
        switch (*p) {
            case '\0': out.append(run, static_cast<size_t>(p - run)); return;
            case '\'': escaped = "\\&#39;"; break;   // the script's \' with the quote as a reference
            case '&': escaped = "&amp;"; break;
            case '>': escaped = "&gt;"; break;
            default: escaped = ScriptEscapeOf(*p); break;   // none of these holds an HTML character
        }
        if (!escaped)
            continue;
        out.append(run, static_cast<size_t>(p - run)).append(escaped);
        run = p + 1;
    }
}

std::string ScriptStringInAttribute(const char* text) {
    std::string out;
    AppendScriptStringInAttribute(out, text);
    return out;
}

void stringToJS(std::string& text) {
    std::string result;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': result += "&quot;"; break;
            case '&': result += "&amp;"; break;
            case '\'': result += "&apos;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            default: result += byte < 32 ? ' ' : c;
        }
    }
    text = result;
}

void URLEncodeString(std::string& text) {
    static const std::string kEncoded = "\n \"#$%&'+,/:;<=>?@";
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    for (char c : text) {
        if (kEncoded.find(c) != std::string::npos) {
            unsigned char byte = static_cast<unsigned char>(c);
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 15];
        } else {
            result += c;
        }
    }
    text = result;
}
