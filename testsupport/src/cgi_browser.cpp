#include "cgi_browser.h"

#include <regex>

namespace {
const char* const kBoundary = "----kelmBrowser5c2";
}  // namespace

InstallTree::InstallTree()
{
    for (const char* folder : {"www/cgi-bin", "www/includes", "www/images", "www/html", "images", "temp"})
        m_folder.MakeFolders(folder);
    WriteFile("quorin.cfg", Root() + "\n");
    WriteFile("www/cgi-bin/.htquorin", "# settings of the test tree\n");
}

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
    m_script = "/cgi-bin/" + m_program.substr(m_program.rfind('/') + 1) + ".cgi";
}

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

BrowserAnswer CgiBrowser::Repost() { return Run("POST", "", m_lastBody); }

BrowserAnswer CgiBrowser::Run(const std::string& method, const std::string& query, const std::string& body)
{
    Environment env = BrowserRequest(method, query, m_script);
    env["KELM_PATH"] = m_tree.Root();
    env["KELM_DB_NAME"] = m_database;
    for (const auto& [name, value] : m_environment)
        env[name] = value;
    InheritTestServer(env);
    if (method == "POST")
        WithBody(env, m_lastType, body);
    if (!m_cookie.empty())
        env["HTTP_COOKIE"] = m_cookie;
    BrowserAnswer answer;
    static_cast<CgiAnswer&>(answer) =
        ReadCgiAnswer(RunProcess({m_program, {}, env, body, m_tree.Root() + "/www/cgi-bin"}));
    if (answer.exitStatus != 0 || answer.err.find("Sanitizer") != std::string::npos ||
        answer.err.find("runtime error") != std::string::npos)
        m_faults += "exit " + std::to_string(answer.exitStatus) + ": " + answer.err + "\n";
    Remember(answer);
    return answer;
}

void CgiBrowser::Remember(const BrowserAnswer& answer)
{
    std::string sid = answer.Hidden("sid");
    if (!sid.empty() && sid != "0")
        m_sid = sid;
    std::string action = answer.Hidden("aCx");
    if (!action.empty())
        m_action = action;
    std::string cookie = answer.Cookie("QuorinSKey");
    if (!cookie.empty())
        m_cookie = cookie;
}
