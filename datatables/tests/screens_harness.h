#pragma once
// Runs the table_screens test program as a real CGI process inside a throw-away installation tree,
// like a browser would: it keeps the session id, the session cookie and the page's action number
// between requests, and posts forms as url-encoded bodies.

#include "test_cgi.h"
#include "test_directory.h"

#include <string>
#include <utility>
#include <vector>

namespace screens_test {

class InstallTree {
public:
    InstallTree();

    const std::string& Root() const { return m_folder.Path(); }
    void WriteFile(const std::string& relative, const std::string& content) const
    {
        m_folder.WriteFile(relative, content);
    }

private:
    TempFolder m_folder{"kelm-screens"};
};

struct Answer : CgiAnswer {
    // The value of the page's hidden input of that name ("" when there is none).
    std::string Hidden(const std::string& name) const;
};

typedef std::vector<std::pair<std::string, std::string>> Fields;

class Browser {
public:
    Browser(const InstallTree& tree, std::string database) : m_tree(tree), m_database(std::move(database)) {}

    // A link of the page: the query gets sid and aCx of the last page.
    Answer Get(const std::string& query);
    // A submitted page form: bFmDat, sid and aCx of the last page come with the fields.
    Answer Post(const Fields& fields);
    // The same post once more, with the action number of the page it was made on.
    Answer Repost();

    const std::string& ActionNumber() const { return m_action; }
    // The action number the next link or form carries, in place of the last page's.
    void UseActionNumber(const std::string& action) { m_action = action; }
    // Sanitizer reports and crashes of every request so far ("" when none).
    const std::string& Faults() const { return m_faults; }

private:
    Answer Run(const std::string& method, const std::string& query, const std::string& body);
    void Remember(const Answer& answer);

    const InstallTree& m_tree;
    std::string m_database;
    std::string m_sid;
    std::string m_action;
    std::string m_cookie;
    std::string m_lastBody;
    std::string m_lastAction;
    std::string m_faults;
};

}  // namespace screens_test
