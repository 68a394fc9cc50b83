/*
 * Plays the browser for a CGI program that keeps its state between requests. The constructor
 * prepares the database and the tree that the requests run in, and Get and Post both end in Run,
 * which adds the remembered session values to a request and takes new ones from the answer. A Post
 * therefore depends on the page fetched just before it. Sql and Row bypass the program and reach
 * the same database directly.
 */
#include "screen_requests.h"

namespace {

// Must not occur inside a posted value, because a multipart body is split at it.
const char* const kBoundary = "----kelmScreens9a1";

}  // namespace

ScreenSession::ScreenSession()
{
    if (!m_db.Ok()) {
        m_problem = m_db.Error();
        return;
    }
    // Has to be in place before the first request, as it names the database created for this
    // session.
    m_tree.WriteFile("www/cgi-bin/.htquorin", "KELM_DB_NAME " + m_db.Name() + "\n");
    m_problem = m_db.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql");
    m_ready = m_problem.empty();
}

bool ScreenSession::Sql(const std::string& statement)
{
    std::string error = m_db.Execute(statement);
    if (!error.empty())
        m_problem = error;
    return error.empty();
}

std::string ScreenSession::Row(const std::string& query)
{
    std::string error;
    std::vector<std::string> rows = m_db.Query(query, error);
    if (!error.empty())
        return "<error " + error + ">";
    return rows.empty() ? "<no row>" : rows.front();
}

PageAnswer ScreenSession::Get(const std::string& query) { return Run("GET", query, ""); }

PageAnswer ScreenSession::Post(const std::string& query, const std::vector<PostPart>& parts)
{
    // A posted form carries its fields in the body only: the query's fields go there too.
    std::vector<PostPart> all;
    std::string rest = query;
    while (!rest.empty()) {
        size_t end = rest.find('&');
        std::string field = rest.substr(0, end);
        rest = end == std::string::npos ? "" : rest.substr(end + 1);
        size_t equals = field.find('=');
        // A field without "=" is dropped, and values are passed on as they stand, without
        // decoding.
        if (equals != std::string::npos)
            all.push_back({field.substr(0, equals), field.substr(equals + 1)});
    }
    all.insert(all.end(), parts.begin(), parts.end());
    all.push_back({"bFmDat", "1618"});
    all.push_back({"sid", m_sid});
    all.push_back({"aCx", m_action});
    return Run("POST", "", MultipartBody(all, kBoundary));
}

PageAnswer ScreenSession::Run(const std::string& method, const std::string& query, const std::string& body)
{
    std::string fullQuery = query;
    // The first request sends sid=0, the initial value of m_sid.
    if (method == "GET")
        fullQuery += (fullQuery.empty() ? "sid=" : "&sid=") + m_sid;
    Environment env = TreeRequest(m_tree, method, fullQuery, "/cgi-bin/table_screens.cgi");
    if (method == "POST")
        WithBody(env, MultipartType(kBoundary), body);
    if (!m_cookie.empty())
        env["HTTP_COOKIE"] = m_cookie;
    PageAnswer answer = RunInTree(m_tree, "table_screens", env, body);

    std::string cookie = answer.Cookie("QuorinSKey");
    if (!cookie.empty())
        m_cookie = cookie;
    std::string sid = Between(answer.body, "name=\"sid\" value=\"", "\"");
    // An answer without a usable number keeps the old session, whereas the action number below is
    // replaced after each request.
    if (!sid.empty() && sid != "0")
        m_sid = sid;
    m_action = Between(answer.body, "name=\"aCx\" value=\"", "\"");
    return answer;
}
