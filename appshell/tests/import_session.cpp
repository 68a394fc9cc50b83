/*
 * Runs the CGI program under test as one process per request and plays the browser between the
 * runs. Construction lays out the folder tree, writes the configuration that names the database
 * and fills that database from a script. Get and Post add the session's current values and pass to
 * Run, which records faults and takes the cookie, sid and action number from the answer, so each
 * request depends on those before it.
 */
#include "import_session.h"

namespace {
const char* const kBoundary = "----kelmImport5c2";
}  // namespace

ImportSession::ImportSession(bool utf8) : m_utf8(utf8)
{
    for (const char* folder : {"www/cgi-bin", "www/includes", "temp"})
        m_tree.MakeFolders(folder);
    m_tree.WriteFile("quorin.cfg", m_tree.Path() + "\n");
    m_tree.WriteFile("www/cgi-bin/.htquorin", "KELM_DB_NAME " + m_db.Name() + "\n");
    m_problem = m_db.Ok() ? m_db.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql")
                          : m_db.Error();
    m_ready = m_problem.empty();
}

std::string ImportSession::One(const std::string& query)
{
    std::string error;
    std::vector<std::string> rows = m_db.Query(query, error);
    // The error comes back as text, so a failed query cannot pass for one without rows.
    if (!error.empty())
        return "<error " + error + ">";
    return rows.empty() ? "<none>" : rows.front();
}

CgiAnswer ImportSession::Get(const std::string& query)
{
    // In a new session an empty query becomes "sid=0", and "a=1" becomes "a=1&sid=0".
    return Run("GET", query + (query.empty() ? "" : "&") + "sid=" + m_sid, "");
}

CgiAnswer ImportSession::Post(const std::vector<FormPart>& parts)
{
    std::vector<FormPart> all = parts;
    all.push_back({"bFmDat", "1618"});
    all.push_back({"sid", m_sid});
    all.push_back({"aCx", m_action});
    // Stored before the run, because Run may replace m_action; Repost thus sends the old action
    // number again.
    m_lastBody = MultipartBody(all, kBoundary);
    return Run("POST", "", m_lastBody);
}

CgiAnswer ImportSession::Repost() { return Run("POST", "", m_lastBody); }

CgiAnswer ImportSession::Run(const std::string& method, const std::string& query, const std::string& body)
{
    Environment env = BrowserRequest(method, query, "/cgi-bin/import_screens.cgi");
    env["KELM_PATH"] = m_tree.Path();
    if (m_utf8)
        env["KELM_UTF8"] = "1";
    // The key that seals the SQL sources' passwords.
    env["KELM_SECRET_KEY"] = "5f38dcd82894fd9b01a67f7c25eece7039b3771b4e63b31cf436fefe13dd53e3";
    InheritTestServer(env);
    if (method == "POST")
        WithBody(env, MultipartType(kBoundary), body);
    if (!m_cookie.empty())
        env["HTTP_COOKIE"] = m_cookie;
    CgiAnswer answer = ReadCgiAnswer(RunProcess({std::string(KELM_TEST_PROGRAMS) + "/import_screens", {}, env, body,
                                                 m_tree.Path() + "/www/cgi-bin"}));
    // An undefined-behaviour report can leave the exit status at 0, so standard error is searched
    // as well.
    if (answer.exitStatus != 0 || answer.err.find("Sanitizer") != std::string::npos ||
        answer.err.find("runtime error") != std::string::npos)
        m_faults += "exit " + std::to_string(answer.exitStatus) + ": " + answer.err + "\n";
    std::string cookie = answer.Cookie("QuorinSKey");
    if (!cookie.empty())
        m_cookie = cookie;
    // An answer without a sid, or with "0", leaves the known session in place.
    std::string sid = Between(answer.body, "name=\"sid\" value=\"", "\"");
    if (!sid.empty() && sid != "0")
        m_sid = sid;
    std::string action = Between(answer.body, "name=\"aCx\" value=\"", "\"");
    if (!action.empty())
        m_action = action;
    return answer;
}
