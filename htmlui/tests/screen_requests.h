#pragma once
// One browser session against the table_screens test program (programs/table_screens.cpp), each
// request a real CGI process in a throw-away installation tree whose company database is a fresh
// database on the private server: GET requests with a query, multipart POST requests with fields
// and uploads. The session's number and its key cookie are carried from answer to request, and a
// post carries the action number of the page before it, as the page's form does.

#include "page_process.h"
#include "test_database.h"

#include <string>
#include <vector>

using PostPart = FormPart;

class ScreenSession {
public:
    ScreenSession();
    bool Ok() const { return m_db.Ok() && m_ready; }
    const std::string& Problem() const { return m_problem; }

    PageAnswer Get(const std::string& query);
    PageAnswer Post(const std::string& query, const std::vector<PostPart>& parts);

    // Runs a statement on the company database; the first row of a query, its columns joined by "|".
    bool Sql(const std::string& statement);
    std::string Row(const std::string& query);
    std::string Sid() const { return m_sid; }

private:
    PageAnswer Run(const std::string& method, const std::string& query, const std::string& body);

    TestDatabase m_db;
    PageTree m_tree;
    std::string m_sid = "0";
    std::string m_action;
    std::string m_cookie;
    std::string m_problem;
    bool m_ready = false;
};
