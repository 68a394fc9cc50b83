#pragma once
// A browser session against an import test program (import_screens unless named; testsupport's
// CgiBrowser) in a throw-away installation tree whose company database is a fresh database on the
// private server.
// Posts are multipart forms, so that they can carry uploads.

#include "cgi_browser.h"
#include "test_database.h"

#include <string>
#include <vector>

class ImportSession {
public:
    // utf8: the installation works in UTF-8 (KELM_UTF8); program: the test program's name.
    explicit ImportSession(bool utf8 = false, const std::string& program = "import_screens");
    bool Ok() const { return m_ready; }
    const std::string& Problem() const { return m_problem; }

    CgiAnswer Get(const std::string& query) { return m_browser.Get(query); }
    // The page's form: its fields, bFmDat, sid and the action number of the last page.
    CgiAnswer Post(const std::vector<FormPart>& parts) { return m_browser.PostMultipart(parts); }
    // The last post once more, with the action number it carried.
    CgiAnswer Repost() { return m_browser.Repost(); }

    std::string Temp() const { return m_tree.Root() + "/temp"; }
    std::vector<std::string> TempFiles() const { return NamesIn(Temp()); }
    TestDatabase& Database() { return m_db; }
    // The first row of a query, columns joined by "|"; "<none>" without one.
    std::string One(const std::string& query);
    // Sanitizer reports and crashes of every request so far ("" when none).
    const std::string& Faults() const { return m_browser.Faults(); }

private:
    InstallTree m_tree;
    TestDatabase m_db;
    CgiBrowser m_browser;
    bool m_ready = false;
    std::string m_problem;
};
