#pragma once
// The CGI environment captured at init_cgi (an unset variable reads as the empty text).

#include <cstddef>
#include <string>

struct CgiEnvironment {
    std::string serverSoftware, serverName, gatewayInterface, serverProtocol, serverPort;
    std::string requestMethod, pathInfo, pathTranslated, scriptName, queryString;
    std::string remoteHost, remoteAddr, authType, remoteUser, remoteIdent;
    std::string httpAccept, httpUserAgent, httpReferer, httpCookie, httpAcceptLanguage;
    std::string contentType;       // at most 1,023 characters
    size_t contentLength = 0;      // 0 when unset, negative or unreadable
};

const CgiEnvironment& CgiEnv();
// The site is served over HTTPS: the variable HTTPS is "on" (or a number other than 0).
bool ServedOverHttps();
// The accessors remember where the last search stopped; a new list starts afresh.
void ResetEntrySearch();
