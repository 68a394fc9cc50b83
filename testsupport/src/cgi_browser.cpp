/*
 * Plays a browser against CGI programs: each request starts the program afresh through Run, and
 * the answer is read back from its output. What links one request to the next is kept here, namely
 * the sid, the aCx value and the cookie that Remember takes from each answer and later requests
 * send again. The helpers at the top read tags and character references, so that PageForm can turn
 * a page into the fields it would submit and SubmittedForm can lay changes over them. InstallTree
 * supplies the folders the program runs in, and TracedStatementLines reads the log files that
 * requests leave in its temp folder.
 */
#include "cgi_browser.h"

#include "kelm_test_paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

#include <unistd.h>

namespace {
// Fixed text that PostMultipart puts both into the body and into the content type, which must
// agree. It must not occur inside a part's value, or the part would end there.
const char* const kBoundary = "----kelmBrowser5c2";

// Changes bytes in place and keeps the length, so PageForm can search the lowered page and use the
// positions in the original one. The cast to unsigned char is needed because tolower is undefined
// for negative values, which bytes above 127 can be.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text with its character references (&amp; &lt; &gt; &quot; &apos; &#39; &#x27;) resolved; a
// reference the page writer never makes stays as it stands.
std::string Unescaped(const std::string& text)
{
    static const std::map<std::string, std::string> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xA0"}};
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        // Only an "&" starts a search for ";", and a distance over 10 is taken as plain text, so a
        // lone "&" in a sentence does not swallow the words up to some later semicolon.
        const size_t end = text[at] == '&' ? text.find(';', at) : std::string::npos;
        if (end == std::string::npos || end - at > 10) {
            out += text[at];
            continue;
        }
        const std::string name = text.substr(at + 1, end - at - 1);
        if (auto known = named.find(name); known != named.end()) {
            out += known->second;
        } else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            // "&#39;" gives the name "#39", read in base 10 from its second character; "&#x27;"
            // gives "#x27", read in base 16 from its third. Both yield 39, the apostrophe.
            const long code = std::strtol(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
            // The result is one byte per character, so a code above 255 has no place in it and its
            // reference is kept as written.
            if (code <= 0 || code > 255) {
                out += text[at];
                continue;
            }
            out += static_cast<char>(code);
        } else {
            out += text[at];
            continue;
        }
        // Jumps to the ";" only after a reference was resolved. The other branches continue before
        // this, so the text after an unknown "&" is copied character by character.
        at = end;
    }
    return out;
}

// One start tag: its lower-case name and attributes (a bare attribute has the value "").
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
    size_t end = std::string::npos;   // just after the tag's ">"
    // Tells a bare or empty attribute from a missing one, which Get cannot do since it answers ""
    // for both.
    bool Has(const char* attribute) const { return attributes.count(attribute) != 0; }
    std::string Get(const char* attribute) const
    {
        auto found = attributes.find(attribute);
        return found == attributes.end() ? "" : Unescaped(found->second);
    }
};

// The start tag at `at` (the "<"); a tag without its ">" has end npos.
Tag ReadTag(const std::string& page, size_t at)
{
    Tag tag;
    size_t i = at + 1;
    // The slash belongs to the name, so an end tag is read as "/select" or the like and matches
    // none of the names PageForm looks for.
    while (i < page.size() && (std::isalnum(static_cast<unsigned char>(page[i])) || page[i] == '/'))
        tag.name += page[i++];
    tag.name = Lower(tag.name);
    while (i < page.size() && page[i] != '>') {
        if (std::isspace(static_cast<unsigned char>(page[i])) || page[i] == '/') {
            ++i;
            continue;
        }
        std::string name;
        while (i < page.size() && !std::isspace(static_cast<unsigned char>(page[i])) && page[i] != '=' &&
               page[i] != '>')
            name += page[i++];
        std::string value;
        if (i < page.size() && page[i] == '=') {
            ++i;
            // A quoted value is taken whole up to the same quote, so a ">" or a space inside it
            // does not end the tag. If the quote never closes, the tag is returned with end still
            // npos and callers stop there.
            if (i < page.size() && (page[i] == '"' || page[i] == '\'')) {
                const char quote = page[i++];
                const size_t close = page.find(quote, i);
                if (close == std::string::npos)
                    return tag;
                value = page.substr(i, close - i);
                i = close + 1;
            } else {
                while (i < page.size() && !std::isspace(static_cast<unsigned char>(page[i])) && page[i] != '>')
                    value += page[i++];
            }
        }
        tag.attributes[Lower(name)] = value;
    }
    if (i < page.size())
        tag.end = i + 1;
    return tag;
}

}  // namespace

// Collects the fields of the first form on the page, in page order, as a browser would send them
// with no button pressed. Without a form the list is empty; a form without its end tag runs to the
// end of the page.
FormFields PageForm(const std::string& page)
{
    FormFields fields;
    const std::string lower = Lower(page);
    const size_t form = lower.find("<form");
    if (form == std::string::npos)
        return fields;
    const size_t formEnd = std::min(lower.find("</form", form), page.size());
    for (size_t at = page.find('<', form + 1); at < formEnd; at = page.find('<', at + 1)) {
        const Tag tag = ReadTag(page, at);
        if (tag.end == std::string::npos)
            break;
        const std::string name = tag.Get("name");
        if (name.empty() || tag.Has("disabled"))
            continue;
        if (tag.name == "input") {
            const std::string type = Lower(tag.Get("type"));
            // A button is sent only when pressed, so none is included here; a test that presses
            // one names it in the changes given to SubmittedForm, which appends it.
            if (type == "submit" || type == "button" || type == "image" || type == "reset" || type == "file")
                continue;
            if ((type == "checkbox" || type == "radio") && !tag.Has("checked"))
                continue;
            // A ticked checkbox or radio button without a value attribute sends "on"; other inputs
            // without one send an empty value.
            fields.emplace_back(name, tag.Has("value") || (type != "checkbox" && type != "radio") ? tag.Get("value")
                                                                                                  : "on");
        } else if (tag.name == "textarea") {
            const size_t close = lower.find("</textarea", tag.end);
            if (close == std::string::npos)
                break;
            std::string text = Unescaped(page.substr(tag.end, close - tag.end));
            if (!text.empty() && text[0] == '\n')   // the line break after the start tag is not content
                text.erase(0, 1);
            fields.emplace_back(name, text);
            // Continues after the content, so a "<" typed into the text area is not read as a tag.
            at = close;
        } else if (tag.name == "select") {
            const size_t close = lower.find("</select", tag.end);
            if (close == std::string::npos)
                break;
            std::string first, chosen;
            bool anyOption = false, selected = false;
            for (size_t option = lower.find("<option", tag.end); option < close && !selected;
                 option = lower.find("<option", option + 1)) {
                const Tag item = ReadTag(page, option);
                if (item.end == std::string::npos)
                    break;
                std::string value = item.Get("value");
                // An option without a value attribute sends its text, taken up to the next tag or
                // the end of the select.
                if (!item.Has("value")) {
                    const size_t textEnd = std::min(page.find('<', item.end), close);
                    value = Unescaped(page.substr(item.end, textEnd - item.end));
                }
                if (!anyOption)
                    first = value;
                anyOption = true;
                if (item.Has("selected")) {
                    chosen = value;
                    selected = true;
                }
            }
            // With no option marked selected the first one is sent, as a drop-down list shows it.
            // A select without options sends nothing.
            if (anyOption)
                fields.emplace_back(name, selected ? chosen : first);
            at = close;
        }
    }
    return fields;
}

InstallTree::InstallTree()
{
    for (const char* folder : {"www/cgi-bin", "www/includes", "www/images", "www/html", "images", "temp"})
        m_folder.MakeFolders(folder);
    WriteFile("quorin.cfg", Root() + "\n");
    WriteFile("www/cgi-bin/.htquorin", "# settings of the test tree\n");
    // The delivered language files, as an installation has them: a program that finds the shared
    // strings table not yet loaded whole loads it from there.
    const std::string languages = std::string(kelm_test::BuildPath("KELM_SOURCE_DIR")) + "/lang";
    if (symlink(languages.c_str(), (Root() + "/lang").c_str()) != 0)
        std::perror("InstallTree: lang");
}

// Finds the value by the exact order and spacing of the attributes, so a hidden field written
// otherwise is not found. The value is returned as it stands in the page, with character
// references unresolved, and "" means either missing or empty. The name becomes part of the
// regular expression.
std::string BrowserAnswer::Hidden(const std::string& name) const
{
    std::regex pattern("<input type=\"hidden\" id=\"" + name + "\" name=\"" + name + "\" value=\"([^\"]*)\"");
    std::smatch match;
    if (std::regex_search(body, match, pattern))
        return match[1];
    return "";
}

CgiBrowser::CgiBrowser(const InstallTree& tree, std::string database, std::string program)
    : m_tree(tree), m_database(std::move(database)), m_program(std::move(program))
{
    // "/build/bin/prog" becomes "/cgi-bin/prog.cgi". A program without a slash is used whole,
    // since npos + 1 wraps to 0.
    m_script = "/cgi-bin/" + m_program.substr(m_program.rfind('/') + 1) + ".cgi";
}

// The query must already be encoded. With the query "a=1" and a known sid 7, the program gets
// "a=1&sid=7"; values not yet known are left out.
BrowserAnswer CgiBrowser::Get(const std::string& query)
{
    std::string full = query;
    // No "&" before the first parameter: the query parser would take it into the name.
    auto add = [&full](const std::string& parameter) { full += (full.empty() ? "" : "&") + parameter; };
    if (!m_sid.empty())
        add("sid=" + m_sid);
    if (!m_action.empty())
        add("aCx=" + m_action);
    return Run("GET", full, "");
}

// Encodes names and values itself, unlike PostLink, whose query goes in as given. The body and its
// type are kept for Repost.
BrowserAnswer CgiBrowser::Post(const FormFields& fields)
{
    std::string body = "bFmDat=1618";
    if (!m_sid.empty())
        body += "&sid=" + m_sid;
    if (!m_action.empty())
        body += "&aCx=" + m_action;
    for (const auto& [name, value] : fields)
        body += "&" + UrlEncode(name) + "=" + UrlEncode(value);
    m_lastBody = body;
    m_lastType = "application/x-www-form-urlencoded";
    return Run("POST", "", body);
}

BrowserAnswer CgiBrowser::PostLink(const std::string& query)
{
    std::string body;
    auto add = [&body](const std::string& parameter) { body += (body.empty() ? "" : "&") + parameter; };
    if (!m_sid.empty())
        add("sid=" + m_sid);
    if (!m_action.empty())
        add("aCx=" + m_action);
    if (!query.empty())
        add(query);
    m_lastBody = body;
    m_lastType = "application/x-www-form-urlencoded";
    return Run("POST", "", body);
}

// The caller's parts come first, followed by the same values that Post sends.
BrowserAnswer CgiBrowser::PostMultipart(const std::vector<FormPart>& parts)
{
    std::vector<FormPart> all = parts;
    all.push_back({"bFmDat", "1618"});
    if (!m_sid.empty())
        all.push_back({"sid", m_sid});
    if (!m_action.empty())
        all.push_back({"aCx", m_action});
    m_lastBody = MultipartBody(all, kBoundary);
    m_lastType = MultipartType(kBoundary);
    return Run("POST", "", m_lastBody);
}

// Each change replaces the first field of its name, or is appended when there is none. Fields a=1
// and b=2 with the changes b=3 and c=4 give "a=1&b=3&c=4". A change cannot remove a field, and a
// later field of the same name keeps its value.
std::string SubmittedForm(const std::string& page, const FormFields& changed)
{
    FormFields fields = PageForm(page);
    for (const auto& [name, value] : changed) {
        auto field = fields.begin();
        while (field != fields.end() && field->first != name)
            ++field;
        if (field == fields.end())
            fields.emplace_back(name, value);
        else
            field->second = value;
    }
    std::string body;
    for (const auto& [name, value] : fields)
        body += (body.empty() ? "" : "&") + UrlEncode(name) + "=" + UrlEncode(value);
    return body;
}

// The sid and aCx come from the page's own fields, not from the remembered values, so an older
// page can be submitted just as it was shown.
BrowserAnswer CgiBrowser::Submit(const BrowserAnswer& page, const FormFields& changed)
{
    const std::string body = SubmittedForm(page.body, changed);
    m_lastBody = body;
    m_lastType = "application/x-www-form-urlencoded";
    return Run("POST", "", body);
}

// Sends the last posted body again under its own type, but with the cookie as it is now. A Get in
// between does not alter what is repeated.
BrowserAnswer CgiBrowser::Repost() { return Run("POST", "", m_lastBody); }

BrowserAnswer CgiBrowser::Run(const std::string& method, const std::string& query, const std::string& body)
{
    Environment env = BrowserRequest(method, query, m_script);
    env["KELM_PATH"] = m_tree.Root();
    env["KELM_DB_NAME"] = m_database;
    // Applied after the tree's path and the database name, so a test can replace those; the test
    // server's settings, the body's variables and a remembered cookie come later and win.
    for (const auto& [name, value] : m_environment)
        env[name] = value;
    InheritTestServer(env);
    if (method == "POST")
        WithBody(env, m_lastType, body);
    if (!m_cookie.empty())
        env["HTTP_COOKIE"] = m_cookie;
    BrowserAnswer answer;
    static_cast<CgiAnswer&>(answer) =
        ReadCgiAnswer(RunProcess({m_program, {}, env, body, m_tree.Root() + "/www/cgi-bin", m_started}));
    // A sanitizer can report a fault while the exit code stays 0, so the error output is searched
    // too. Faults add up over all requests, and a program that could not start counts with exit
    // -1.
    if (answer.exitStatus != 0 || answer.err.find("Sanitizer") != std::string::npos ||
        answer.err.find("runtime error") != std::string::npos)
        m_faults += "exit " + std::to_string(answer.exitStatus) + ": " + answer.err + "\n";
    Remember(answer);
    return answer;
}

// An answer that lacks a value leaves the earlier one in force, so a download or an error page
// does not end the session. A sid of "0" is passed over in the same way.
void CgiBrowser::Remember(const BrowserAnswer& answer)
{
    std::string sid = answer.Hidden("sid");
    if (!sid.empty() && sid != "0")
        m_sid = sid;
    std::string action = answer.Hidden("aCx");
    if (!action.empty())
        m_action = action;
    // Cookie answers the whole "name=value" pair, which is the form HTTP_COOKIE needs.
    std::string cookie = answer.Cookie("QuorinSKey");
    if (!cookie.empty())
        m_cookie = cookie;
}

std::vector<std::string> TracedStatementLines(const InstallTree& tree, const std::function<void()>& requests)
{
    const std::string folder = tree.Root() + "/temp";
    // Log files that exist before the requests are left out entirely, even if the requests add
    // lines to them.
    const std::vector<std::string> before = NamesIn(folder);
    requests();
    std::vector<std::string> lines;
    for (const std::string& name : NamesIn(folder)) {
        if (name.rfind("log-", 0) != 0 || std::find(before.begin(), before.end(), name) != before.end())
            continue;
        std::ifstream trace(folder + "/" + name);
        for (std::string line; std::getline(trace, line);)
            if (const size_t at = line.find(" - TR"); at != std::string::npos)
                lines.push_back(line.substr(at + 3));
    }
    return lines;
}

int TracedStatements(const InstallTree& tree, const std::function<void()>& requests)
{
    return static_cast<int>(TracedStatementLines(tree, requests).size());
}
