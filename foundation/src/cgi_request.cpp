// The CGI request: the captured environment, the form limits and the request's life.
#include "cgi_form.h"
#include "cgi_request_env.h"

#include "errors.h"
#include "sysconfig.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

// Carries a CGI program from start to end around one captured environment and one command-line
// state. init_cgi refills the environment, then either skips the form because the run is already
// known to come from the command line, or has the request parsed within the configured limits.
// CheckEnvironment or ConfirmRunningFromCommandLine therefore has to settle that state before
// init_cgi runs. The accessors at the end return pointers into the shared environment.
FILE* cgiOut = nullptr;
int cgi_argc = 0;
char** cgi_argv = nullptr;
int cgi_exit = 0;

namespace {

constexpr size_t kContentTypeMax = 1023;

CgiEnvironment g_environment;
bool g_environmentCaptured = false;
int g_commandLineState = 2;   // 2 not yet known, 1 command line, 0 web request

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void CaptureEnvironment() {
    // A repeated capture overwrites the same object, so pointers handed out by cgiGetInfo or
    // GetScriptName before init_cgi must not be kept across it.
    g_environmentCaptured = true;
    CgiEnvironment& e = g_environment;
    e.serverSoftware = Env("SERVER_SOFTWARE");
    e.serverName = Env("SERVER_NAME");
    e.gatewayInterface = Env("GATEWAY_INTERFACE");
    e.serverProtocol = Env("SERVER_PROTOCOL");
    e.serverPort = Env("SERVER_PORT");
    e.requestMethod = Env("REQUEST_METHOD");
    e.pathInfo = Env("PATH_INFO");
    e.pathTranslated = Env("PATH_TRANSLATED");
    e.scriptName = Env("SCRIPT_NAME");
    e.queryString = Env("QUERY_STRING");
    e.remoteHost = Env("REMOTE_HOST");
    e.remoteAddr = Env("REMOTE_ADDR");
    e.authType = Env("AUTH_TYPE");
    e.remoteUser = Env("REMOTE_USER");
    e.remoteIdent = Env("REMOTE_IDENT");
    e.httpAccept = Env("HTTP_ACCEPT");
    e.httpUserAgent = Env("HTTP_USER_AGENT");
    e.httpReferer = Env("HTTP_REFERER");
    e.httpCookie = Env("HTTP_COOKIE");
    e.httpAcceptLanguage = Env("HTTP_ACCEPT_LANGUAGE");
    e.contentType = Env("CONTENT_TYPE").substr(0, kContentTypeMax);
    e.contentLength = ParseContentLength(std::getenv("CONTENT_LENGTH"));
}

// A positive number of the setting, else the default.
size_t LimitSetting(const char* name, size_t fallback) {
    const char* text = GetSysConfig(name);
    // A missing, zero, negative or non-numeric setting comes back as 0 and selects the default;
    // "5000 rows" counts as 5000.
    size_t value = ParseContentLength(text);
    return value > 0 ? value : fallback;
}

// A form past the limits gets a short answer of its own: the program ends before any page exists.
void AnswerRefusedForm() {
    StringArray reasons;
    GetErrors(nullptr, reasons);
    // The blank line ends the headers, so it must go out before the reasons or they would be read
    // as headers.
    std::fputs("Status: 400 Bad Request\r\nContent-Type: text/plain\r\n\r\n", stdout);
    for (const std::string& reason : reasons) std::fprintf(stdout, "%s\n", reason.c_str());
    std::fflush(stdout);
}

}  // namespace

const CgiEnvironment& CgiEnv() {
    // Before init_cgi the environment is read as it stands (command-line runs, tests).
    if (!g_environmentCaptured) CaptureEnvironment();
    return g_environment;
}

size_t ParseContentLength(const char* text) {
    if (!text) return 0;
    // strtoll leaves errno alone on success, so an old ERANGE would make a good length read as 0.
    errno = 0;
    char* end = nullptr;
    long long length = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || length <= 0) return 0;
    return static_cast<size_t>(length);
}

bool init_cgi(const char* programTag, int argc, char** argv) {
    CaptureEnvironment();
    cgiOut = stdout;   // byte mode is the only mode here: nothing to switch
    cgi_argc = argc;
    cgi_argv = argv;
    // State 1 alone skips the form; the unknown state 2 goes on to parse the request.
    if (g_commandLineState == 1) {
        InitPath(programTag);
        return true;
    }
    StdinSource input;
    const CgiEnvironment& e = CgiEnv();
    FormParse parse =
        ParseRequest(input, e.requestMethod, e.contentType, e.contentLength, e.queryString, FormLimitsFromSettings());
    // A refusal is the one outcome answered here; after another failure the caller just gets false
    // and has to produce its own output.
    if (parse == FormParse::refused) AnswerRefusedForm();
    if (parse != FormParse::parsed) return false;
    InitPath(programTag);
    return true;
}

FormLimits FormLimitsFromSettings() {
    FormLimits limits;
    // The limits start with their defaults, so each one serves as the fallback for its own
    // setting.
    limits.maxEntries = LimitSetting("KELM_FORM_MAX_ENTRIES", limits.maxEntries);
    limits.maxBytes = LimitSetting("KELM_FORM_MAX_BYTES", limits.maxBytes);
    return limits;
}

void finish_cgi() { FreeFormEntries(); }

bool RunningFromCommandLine() { return g_commandLineState != 0; }
void ConfirmRunningFromCommandLine() { g_commandLineState = 1; }

void CheckEnvironment(const char*) {
    // A web server sets SCRIPT_NAME, so an empty one means a command line. State 1 is final here,
    // while 0 is worked out again on the next call.
    if (g_commandLineState != 1) g_commandLineState = CgiEnv().scriptName.empty() ? 1 : 0;
}

const char* cgiGetInfo(int what) {
    const CgiEnvironment& e = CgiEnv();
    switch (what) {
        case 1: return e.httpUserAgent.c_str();
        case 2: return e.remoteAddr.c_str();
        case 3: return e.remoteHost.c_str();
        case 4: return e.serverName.c_str();
        case 5: return e.queryString.c_str();
        case 6: return e.httpReferer.c_str();
        case 7: return e.httpAcceptLanguage.c_str();
        case 8: return e.serverProtocol.c_str();
        case 9: return e.serverPort.c_str();
        case 10: return e.requestMethod.c_str();
        default: return "";
    }
}

const char* GetScriptName() { return CgiEnv().scriptName.c_str(); }
