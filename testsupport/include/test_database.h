#pragma once
// A uniquely named database on the private test server, dropped again when the object goes.
// The server is the one scripts/test starts; it is found through KELM_DB_HOST, KELM_DB_PORT,
// KELM_DB_USER and KELM_DB_PW, so test programs can run in parallel without sharing a database.

#include <mysql.h>
#include <string>

struct TestServer {
    std::string host, user, password;
    unsigned port = 0;
    bool configured = false;          // false when the environment names no test server

    static TestServer FromEnvironment();
    MYSQL* Connect(const char* database = nullptr) const;   // nullptr on failure; caller closes
};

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

private:
    TestServer m_server;
    std::string m_name, m_error;
    bool m_ok = false;
};
