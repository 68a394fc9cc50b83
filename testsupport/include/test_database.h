#pragma once
// A uniquely named database on the private test server, dropped again when the object goes.
// The server is the one scripts/test starts; it is found through KELM_DB_HOST, KELM_DB_PORT,
// KELM_DB_USER and KELM_DB_PW, so test programs can run in parallel without sharing a database.

#include <mysql.h>
#include <string>
#include <vector>

struct TestServer {
    std::string host, user, password;
    unsigned port = 0;
    bool configured = false;          // false when the environment names no test server

    static TestServer FromEnvironment();
    MYSQL* Connect(const char* database = nullptr) const;   // nullptr on failure; caller closes
};

// The rows a query answers, each row's columns joined by "|" (NULL as "NULL"). When the query fails
// no rows come back and `error` holds the server's message (else it is emptied).
std::vector<std::string> QueryRows(MYSQL* connection, const std::string& query, std::string& error);

class TestDatabase {
public:
    TestDatabase();                  // creates the database; Ok() says whether that worked
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_error; }
    const std::string& Name() const { return m_name; }
    const TestServer& Server() const { return m_server; }

    // Plain SQL on a connection of its own, to set up what a test needs and to look at what the code
    // under test stored. `database` names another database of the server ("" for this one).
    // Execute answers "" when the statement worked, else the server's message.
    std::string Execute(const std::string& statement, const std::string& database = "") const;
    // The rows of a query as QueryRows gives them.
    std::vector<std::string> Query(const std::string& query, std::string& error) const;
    // The same as one text, rows joined by ";"; "<error ...>" with the server's message on failure.
    std::string Rows(const std::string& query) const;
    // Runs the statements of an SQL file, each ending with ";" at the end of a line ("--" lines are
    // comments); "" when all worked, else the file's or the server's message.
    std::string ExecuteScript(const std::string& path) const;

private:
    TestServer m_server;
    std::string m_name, m_error;
    bool m_ok = false;
};
