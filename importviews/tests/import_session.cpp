/*
 * Prepares the database for a browser session by running the session tables script, and keeps the
 * first failure as text, which leaves the session not ready.
 */
#include "import_session.h"

// The browser is declared after the tree and the database, so both exist when it takes them.
ImportSession::ImportSession(bool utf8, const std::string& program)
    : m_browser(m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/" + program)
{
    if (utf8)
        m_browser.SetEnvironment("KELM_UTF8", "1");
    // The key that seals the SQL sources' passwords.
    m_browser.SetEnvironment("KELM_SECRET_KEY", "5f38dcd82894fd9b01a67f7c25eece7039b3771b4e63b31cf436fefe13dd53e3");
    m_problem = m_db.Ok() ? m_db.ExecuteScript(std::string(KELM_SOURCE_DIR) + "/htmlui/tests/e2e_session_tables.sql")
                          : m_db.Error();
    m_ready = m_problem.empty();
}

std::string ImportSession::One(const std::string& query)
{
    std::string error;
    std::vector<std::string> rows = m_db.Query(query, error);
    // An error comes back as text, so a failed comparison shows it.
    if (!error.empty())
        return "<error " + error + ">";
    return rows.empty() ? "<none>" : rows.front();
}
