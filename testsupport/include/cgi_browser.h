#pragma once
// A browser's session with one CGI test program, each request a real process in a throw-away
// installation tree: it keeps the session id, the session cookie and the page's action number
// between requests, and posts forms as url-encoded bodies, as the page's own form does.

#include "test_cgi.h"
#include "test_directory.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The installation tree a program runs in: quorin.cfg at the root, www/cgi-bin as its working
// directory, www/includes, www/images, images, temp and lang.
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

struct BrowserAnswer : CgiAnswer {
    // The value of the page's hidden input of that name ("" when there is none).
    std::string Hidden(const std::string& name) const;
};

typedef std::vector<std::pair<std::string, std::string>> FormFields;

// What a browser posts of the first form of `page` before anything is clicked: every named input,
// checked check boxes and radio buttons only, each select's selected option (else its first) and each
// text area, in page order, with their character references resolved. Disabled fields, file inputs
// and buttons (submit, button, image, reset) are left out: the caller adds the one clicked.
FormFields PageForm(const std::string& page);
// The url-encoded body of the first form of `page` submitted: PageForm's fields, each of `changed`
// replacing the value of the page's first field of its name or, when the page has none (the button
// clicked), added at the end.
std::string SubmittedForm(const std::string& page, const FormFields& changed);

class CgiBrowser {
public:
    // `program`: the full path of the test program, served as /cgi-bin/<its name>.cgi with the
    // company database `database` of the private test server.
    CgiBrowser(const InstallTree& tree, std::string database, std::string program);

    // A link of the page: the query gets sid and aCx of the last page.
    BrowserAnswer Get(const std::string& query);
    // A submitted page form: bFmDat, sid and aCx of the last page come with the fields.
    BrowserAnswer Post(const FormFields& fields);
    // A link of the page that posts (a state change's link, qvPostLink): the query's parameters
    // (url-encoded, "a=1&b=2") with sid and aCx of the last page, as a form of their own (no bFmDat).
    BrowserAnswer PostLink(const std::string& query);
    // The same as a multipart form, which can carry uploads.
    BrowserAnswer PostMultipart(const std::vector<FormPart>& parts);
    // The first form of `page` submitted as a browser submits it (SubmittedForm; sid and aCx are the
    // page's own).
    BrowserAnswer Submit(const BrowserAnswer& page, const FormFields& changed);
    // The same post once more, with the action number of the page it was made on.
    BrowserAnswer Repost();

    const std::string& ActionNumber() const { return m_action; }
    // The action number the next link or form carries, in place of the last page's.
    void UseActionNumber(const std::string& action) { m_action = action; }
    // Sanitizer reports and crashes of every request so far ("" when none).
    const std::string& Faults() const { return m_faults; }
    // Called with the process id of every later request's program once it runs (to signal it).
    void WhenStarted(std::function<void(int)> hook) { m_started = std::move(hook); }
    // A variable every later request's environment carries (a setting of the installation).
    void SetEnvironment(const std::string& name, const std::string& value) { m_environment[name] = value; }
    // The session number and the key cookie ("QuorinSKey=...") the next requests carry.
    const std::string& SessionNumber() const { return m_sid; }
    const std::string& KeyCookie() const { return m_cookie; }
    // Later requests carry these instead (a cookie text "" sends no cookie at all).
    void UseSession(const std::string& sid, const std::string& cookie)
    {
        m_sid = sid;
        m_cookie = cookie;
    }

private:
    BrowserAnswer Run(const std::string& method, const std::string& query, const std::string& body);
    void Remember(const BrowserAnswer& answer);

    const InstallTree& m_tree;
    std::string m_database;
    std::string m_program;
    std::string m_script;
    std::string m_sid;
    std::string m_action;
    std::string m_cookie;
    std::string m_lastBody;
    std::string m_lastType;
    std::map<std::string, std::string> m_environment;
    std::string m_faults;
    std::function<void(int)> m_started;
};

// The statements the programs sent while `requests` ran, counted in the traces that requests of an
// administrator who asked for "diag=1" (kept for the session's later requests) write in temp/, a
// line a statement. A page's own cost is the count of one request that draws it.
int TracedStatements(const InstallTree& tree, const std::function<void()>& requests);
// The same statements' trace lines, in the order the traces hold them, each from its "TR" mark on
// (the mark, the statement's place, ": " and its text).
std::vector<std::string> TracedStatementLines(const InstallTree& tree, const std::function<void()>& requests);
