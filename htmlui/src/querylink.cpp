// Links to the programs of the installation.

#include "querylink.h"

#include "cgi_output.h"
#include "errors.h"
#include "session.h"
#include "sysconfig.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr size_t kQueryBufferSize = 8193;

void AppendSessionPart(std::string& link, const char* cacheBreaker) {
    char sid[24];
    *std::to_chars(sid, sid + sizeof sid - 1, Session.GetSID()).ptr = '\0';
    link.append("sid=").append(sid).append("&amp;aCx=");
    Session.AppendCurrentActionField(link);
    link.append("&amp;xs0=").append(cacheBreaker);
}

}  // namespace

// A page draws a link for every action of every line of a document: the link is written into the
// kept text without temporary strings.
const char* BuildQueryLine(const char* query, ...) {
    static std::string result;
    char formatted[kQueryBufferSize];
    formatted[0] = '\0';
    if (query) {
        va_list args;
        va_start(args, query);
        // A query the caller put together ("%s" of a text) is taken as it is, cut as vsnprintf would
        // cut it, without vsnprintf's cost: a page asks one for each button of each line.
        if (const char* whole = WholeTextArgument(query, args)) {
            const size_t length = strnlen(whole, sizeof formatted - 1);
            std::memcpy(formatted, whole, length);
            formatted[length] = '\0';
        } else {
            std::vsnprintf(formatted, sizeof formatted, query, args);
        }
        va_end(args);
    }
    const std::string_view text(formatted);
    char cacheBreaker[16];
    *std::to_chars(cacheBreaker, cacheBreaker + sizeof cacheBreaker - 1, std::rand()).ptr = '\0';
    const char* root = GetRootPath();
    const char* script = GetScriptFileName();

    result.clear();
    result.append(root).append("/cgi-bin/");
    bool ownScriptWithQuery = false;
    if (!query) {
        result.append(script).append("?xs0=").append(cacheBreaker);
    } else if (text.find(".cgi") != std::string_view::npos) {
        result.append(text).append(text.find('?') != std::string_view::npos ? "&amp;" : "?");
        AppendSessionPart(result, cacheBreaker);
    } else {
        result.append(script).append("?");
        AppendSessionPart(result, cacheBreaker);
        ownScriptWithQuery = true;
    }
    if (DatabaseInitialization()) result.append("&amp;user_lang=").append(GetLangID());
    if (DiagnosticsMode()) {
        char diag[16];
        *std::to_chars(diag, diag + sizeof diag - 1, static_cast<int>(DiagnosticsMode())).ptr = '\0';
        result.append("&amp;diag=").append(diag);
    }
    if (ownScriptWithQuery && !text.empty()) {
        if (text[0] != '#') result += "&amp;";
        result.append(text);
    }
    return result.c_str();
}

std::string BuildPostLink(const std::string& query) {
    std::string address = BuildQueryLine("%s", query.c_str());
    RemoveHTMLEntities(address);
    return "#\"onclick=\"return qvPostLink('" + ScriptStringInAttribute(address.c_str()) + "')";
}
