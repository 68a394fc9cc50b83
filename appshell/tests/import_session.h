#pragma once
// A browser session against the import_screens test program: each request a real CGI process in a
// throw-away installation tree whose company database is a fresh database on the private server.
// The session's number, its key cookie and the page's action number go from answer to request;
// posts are multipart forms, so that they can carry uploads.

#include "test_cgi.h"
#include "test_database.h"
#include "test_directory.h"

#include <string>
#include <vector>

class ImportSession {
public:
    // utf8: the installation works in UTF-8 (KELM_UTF8).
    explicit ImportSession(bool utf8 = false);
    bool Ok() const { return m_ready; }
    const std::string& Problem() const { return m_problem; }

    CgiAnswer Get(const std::string& query);
    // The page's form: its fields, bFmDat, sid and the action number of the last page.
    CgiAnswer Post(const std::vector<FormPart>& parts);
    // The last post once more, with the action number it carried.
    CgiAnswer Repost();

    std::string Temp() const { return m_tree.Path() + "/temp"; }
    std::vector<std::string> TempFiles() const { return NamesIn(Temp()); }
    TestDatabase& Database() { return m_db; }
    // The first row of a query, columns joined by "|"; "<none>" without one.
    std::string One(const std::string& query);
    // Sanitizer reports and crashes of every request so far ("" when none).
    const std::string& Faults() const { return m_faults; }

private:
    CgiAnswer Run(const std::string& method, const std::string& query, const std::string& body);

    TempFolder m_tree{"kelm-import"};
    TestDatabase m_db;
    bool m_utf8;
    bool m_ready = false;
    std::string m_problem, m_faults;
    std::string m_sid = "0", m_action, m_cookie, m_lastBody;
};
