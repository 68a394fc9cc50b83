/*
 * Builds a temporary installation tree and plays a browser against it, running table_screens as a
 * separate process for each request. Get, Post and Repost prepare the request and Run carries it
 * out. Remember then takes the session id, action and cookie from the answer for the next request,
 * so the order of requests matters.
 */
#include "screens_harness.h"

#include <regex>

namespace screens_test {

InstallTree::InstallTree()
{
    for (const char* folder : {"www/cgi-bin", "www/includes", "www/images", "images", "temp"})
        m_folder.MakeFolders(folder);
    WriteFile("quorin.cfg", Root() + "\n");
    WriteFile("www/cgi-bin/.htquorin", "# settings of the test tree\n");
}

std::string Answer::Hidden(const std::string& name) const
{
    // The attributes must appear in exactly this order. The name goes into the pattern unescaped,
    // so it must be plain text.
    std::regex pattern("<input type=\"hidden\" id=\"" + name + "\" name=\"" + name + "\" value=\"([^\"]*)\"");
    std::smatch match;
    if (std::regex_search(body, match, pattern))
        return match[1];
    return "";
}

Answer Browser::Get(const std::string& query)
{
    // The query is used as given, so callers encode it themselves.
    std::string full = query;
    if (!m_sid.empty())
        full += "&sid=" + m_sid;
    if (!m_action.empty())
        full += "&aCx=" + m_action;
    return Run("GET", full, "");
}

Answer Browser::Post(const Fields& fields)
{
    std::string body = "bFmDat=1618";
    if (!m_sid.empty())
        body += "&sid=" + m_sid;
    m_lastAction = m_action;
    if (!m_action.empty())
        body += "&aCx=" + m_action;
    for (const auto& [name, value] : fields)
        body += "&" + UrlEncode(name) + "=" + UrlEncode(value);
    // Kept whole, so Repost repeats the old session id and action even after the answer brought
    // newer ones.
    m_lastBody = body;
    return Run("POST", "", body);
}

Answer Browser::Repost() { return Run("POST", "", m_lastBody); }

Answer Browser::Run(const std::string& method, const std::string& query, const std::string& body)
{
    Environment env = BrowserRequest(method, query, "/cgi-bin/table_screens.cgi");
    env["KELM_PATH"] = m_tree.Root();
    env["KELM_DB_NAME"] = m_database;
    InheritTestServer(env);
    if (method == "POST")
        WithBody(env, "application/x-www-form-urlencoded", body);
    if (!m_cookie.empty())
        env["HTTP_COOKIE"] = m_cookie;
    Answer answer;
    static_cast<CgiAnswer&>(answer) = ReadCgiAnswer(RunProcess(
        {std::string(KELM_TEST_PROGRAMS) + "/table_screens", {}, env, body, m_tree.Root() + "/www/cgi-bin"}));
    // Faults are collected rather than thrown, and sanitizer reports count even when the exit
    // status is 0.
    if (answer.exitStatus != 0 || answer.err.find("Sanitizer") != std::string::npos ||
        answer.err.find("runtime error") != std::string::npos)
        m_faults += "exit " + std::to_string(answer.exitStatus) + ": " + answer.err + "\n";
    Remember(answer);
    return answer;
}

void Browser::Remember(const Answer& answer)
{
    std::string sid = answer.Hidden("sid");
    // An empty id or 0 leaves the earlier session in place.
    if (!sid.empty() && sid != "0")
        m_sid = sid;
    std::string action = answer.Hidden("aCx");
    if (!action.empty())
        m_action = action;
    std::string cookie = answer.Cookie("QuorinSKey");
    if (!cookie.empty())
        m_cookie = cookie;
}

}  // namespace screens_test
