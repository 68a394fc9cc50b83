/*
 * Covers both ends of a CGI exchange for tests: it builds the environment and body a web server
 * would pass on, and splits the program's output into headers and body. ReadCgiAnswer must fill an
 * answer before Header and Cookie can search it. The remaining helpers encode form data and pick
 * out or count pieces of a page.
 */
#include "test_cgi.h"

#include <strings.h>

#include <cctype>
#include <regex>
#include <sstream>

namespace {

// The header lines, without their "\r".
std::vector<std::string> HeaderLines(const std::string& headers)
{
    std::vector<std::string> lines;
    std::istringstream text(headers);
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The line must hold the name and its colon, which both callers check first. "Location: /x" with
// length 8 gives "/x".
std::string ValueAfterColon(const std::string& line, size_t nameLength)
{
    std::string value = line.substr(nameLength + 1);
    return value.erase(0, value.find_first_not_of(' '));
}

}  // namespace

Environment BrowserRequest(const std::string& method, const std::string& query, const std::string& scriptName)
{
    Environment environment = {
        {"GATEWAY_INTERFACE", "CGI/1.1"},
        {"REQUEST_METHOD", method},
        {"QUERY_STRING", query},
        {"SCRIPT_NAME", scriptName},
        {"SERVER_NAME", "127.0.0.1"},
        {"SERVER_PORT", "8080"},
        {"SERVER_SOFTWARE", "kelm-test"},
        {"REMOTE_ADDR", "127.0.0.1"},
        {"HTTP_USER_AGENT", "Mozilla/5.0 (X11; Linux x86_64) kelm-test"},
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"LANG", "C.UTF-8"},
    };
    InheritSanitizerOptions(environment);
    return environment;
}

// The length is in bytes and must be that of the body sent, since a CGI program relies on it to
// know how much to read.
void WithBody(Environment& environment, const std::string& contentType, const std::string& body)
{
    environment["CONTENT_TYPE"] = contentType;
    environment["CONTENT_LENGTH"] = std::to_string(body.size());
}

std::string CgiAnswer::Header(const std::string& name) const
{
    // The colon is part of the comparison, so "Content" does not match "Content-Type:". Case
    // counts here, and the first match wins.
    for (const std::string& line : HeaderLines(headers))
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return ValueAfterColon(line, name.size());
    return "";
}

std::string CgiAnswer::Cookie(const std::string& name) const
{
    const std::string header = "Set-Cookie";
    for (const std::string& line : HeaderLines(headers)) {
        if (line.size() <= header.size() || line[header.size()] != ':' ||
            strncasecmp(line.c_str(), header.c_str(), header.size()) != 0)
            continue;
        std::string cookie = ValueAfterColon(line, header.size());
        // Cuts off the attributes: "a=1; Path=/" leaves "a=1", and the pair is returned with its
        // name.
        cookie = cookie.substr(0, cookie.find(';'));
        if (cookie.compare(0, name.size() + 1, name + "=") == 0)
            return cookie;
    }
    return "";
}

CgiAnswer ReadCgiAnswer(const ProcessOutput& output)
{
    CgiAnswer answer;
    answer.exitStatus = output.exitStatus;
    answer.all = output.out;
    answer.err = output.err;
    size_t end = answer.all.find("\r\n\r\n");
    if (end != std::string::npos) {
        // Keeps the line end of the last header and drops the empty line. Output without an empty
        // line has no headers and is all body.
        answer.headers = answer.all.substr(0, end + 2);
        answer.body = answer.all.substr(end + 4);
    } else {
        answer.body = answer.all;
    }
    return answer;
}

std::string MultipartBody(const std::vector<FormPart>& parts, const std::string& boundary)
{
    std::string body;
    for (const FormPart& part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.fileName.empty())
            body += "; filename=\"" + part.fileName + "\"";
        body += "\r\n";
        if (!part.contentType.empty())
            body += "Content-Type: " + part.contentType + "\r\n";
        // The line break after the value belongs to the next boundary, not to the value.
        body += "\r\n" + part.value + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}

std::string MultipartType(const std::string& boundary) { return "multipart/form-data; boundary=" + boundary; }

std::string UrlEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Byte 0xE9 becomes "%E9": the high half, 14, picks "E" and the low half picks "9". A
            // space becomes "%20", not "+".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Between(const std::string& text, const std::string& before, const std::string& after)
{
    size_t start = text.find(before);
    if (start == std::string::npos)
        return "";
    start += before.size();
    size_t end = text.find(after, start);
    return end == std::string::npos ? "" : text.substr(start, end - start);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    // Steps over the whole match, so overlapping ones are not counted: "aa" occurs twice in
    // "aaaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

std::string RawTextsShown(const std::string& page)
{
    // Scripts and styles are tried before the plain tag; otherwise only their tags would go and
    // their content would count as shown text. Each match becomes a space, so words on both sides
    // of a tag do not join.
    static const std::regex hidden("<script[^>]*>[\\s\\S]*?</script>|<style[^>]*>[\\s\\S]*?</style>|<[^>]*>",
                                   std::regex::icase);
    // The character before must not be a letter, digit or underscore, so "_save" is found on its
    // own but not inside "my_save". Group 1 leaves that character out of the result.
    static const std::regex raw("(?:^|[^A-Za-z0-9_])(_[a-z][A-Za-z][A-Za-z0-9_/]*|dontcare|dhd_hidden)");
    const std::string text = std::regex_replace(page, hidden, " ");
    std::string found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), raw); it != std::sregex_iterator(); ++it)
        found += (found.empty() ? "" : " ") + (*it)[1].str();
    return found;
}
