// Links to the programs of the installation.

#include "querylink.h"

#include "cgi_output.h"
#include "errors.h"
#include "session.h"
#include "sysconfig.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kQueryBufferSize = 8193;

std::string SessionPart(const char* cacheBreaker) {
    return "sid=" + std::to_string(Session.GetSID()) + "&amp;aCx=" + Session.GetCurrentActionField() +
           "&amp;xs0=" + cacheBreaker;
}

}  // namespace

const char* BuildQueryLine(const char* query, ...) {
    static std::string result;
    std::string formatted;
    if (query) {
        char buffer[kQueryBufferSize];
        va_list args;
        va_start(args, query);
        std::vsnprintf(buffer, sizeof buffer, query, args);
        va_end(args);
        formatted = buffer;
    }
    char cacheBreaker[16];
    std::snprintf(cacheBreaker, sizeof cacheBreaker, "%d", std::rand());
    std::string cgiBin = std::string(GetRootPath()) + "/cgi-bin/";
    std::string scriptLink = cgiBin + GetScriptFileName();

    bool ownScriptWithQuery = false;
    if (!query) {
        result = scriptLink + "?xs0=" + cacheBreaker;
    } else if (formatted.find(".cgi") != std::string::npos) {
        result = cgiBin + formatted + (formatted.find('?') != std::string::npos ? "&amp;" : "?") +
                 SessionPart(cacheBreaker);
    } else {
        result = scriptLink + "?" + SessionPart(cacheBreaker);
        ownScriptWithQuery = true;
    }
    if (DatabaseInitialization()) result += std::string("&amp;user_lang=") + GetLangID();
    if (DiagnosticsMode()) result += "&amp;diag=" + std::to_string(static_cast<int>(DiagnosticsMode()));
    if (ownScriptWithQuery && !formatted.empty()) {
        if (formatted[0] != '#') result += "&amp;";
        result += formatted;
    }
    return result.c_str();
}

std::string BuildPostLink(const std::string& query) {
    std::string address = BuildQueryLine("%s", query.c_str());
    RemoveHTMLEntities(address);
    return "#\"onclick=\"return qvPostLink('" + ScriptStringInAttribute(address.c_str()) + "')";
}
