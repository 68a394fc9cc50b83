// Shared pieces of the tests of the point-of-sale, drop-down and system tables: a fresh test
// database as company and program database, raw SQL on a connection of its own, the error list
// as text, and a CGI request (query, cookie, multipart body) read in-process by init_cgi.
#pragma once

#include "cgi_input.h"
#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"
#include "test_database.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace poslists {

// One part of a multipart body; a file when fileName is given.
struct Part {
    std::string name, value, fileName = {}, contentType = {};
};

inline std::string Multipart(const std::vector<Part>& parts, const std::string& boundary)
{
    std::string body;
    for (const Part& part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.fileName.empty())
            body += "; filename=\"" + part.fileName + "\"";
        body += "\r\n";
        if (!part.contentType.empty())
            body += "Content-Type: " + part.contentType + "\r\n";
        body += "\r\n" + part.value + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_testDb.Ok()) << m_testDb.Error();
        SetDatabaseName(m_testDb.Name().c_str());
        m_db = std::make_unique<CMyDB>(m_testDb.Name().c_str());
        SetDatabase(m_db.get());
        ClearErrors();
    }
    void TearDown() override
    {
        finish_cgi();
        SetDatabase(nullptr);
        m_db.reset();
        if (!m_stdinFile.empty())
            unlink(m_stdinFile.c_str());
    }

    // Runs a statement on a connection of its own.
    void Sql(const std::string& statement, const std::string& database = "")
    {
        MYSQL* connection = m_testDb.Server().Connect((database.empty() ? m_testDb.Name() : database).c_str());
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(mysql_query(connection, statement.c_str()), 0) << mysql_error(connection) << "\n" << statement;
        mysql_close(connection);
    }
    // Every row of a query, columns joined by "|", rows by ";".
    std::string Rows(const std::string& query)
    {
        MYSQL* connection = m_testDb.Server().Connect(m_testDb.Name().c_str());
        if (!connection)
            return "<no connection>";
        std::string text;
        if (mysql_query(connection, query.c_str()) != 0) {
            text = std::string("<error ") + mysql_error(connection) + ">";
        } else if (MYSQL_RES* result = mysql_store_result(connection)) {
            while (MYSQL_ROW row = mysql_fetch_row(result)) {
                if (!text.empty())
                    text += ";";
                for (unsigned i = 0; i < mysql_num_fields(result); ++i)
                    text += (i ? "|" : "") + std::string(row[i] ? row[i] : "NULL");
            }
            mysql_free_result(result);
        }
        mysql_close(connection);
        return text;
    }
    static std::string Errors()
    {
        StringArray list;
        GetErrors(nullptr, list);
        std::string text;
        for (const std::string& e : list)
            text += e + "\n";
        return text;
    }

    // Starts a CGI request of this process: the query, the cookie header and, when given, a
    // multipart body on standard input. The resources database name is kept as it was.
    bool Request(const std::string& query, const std::string& cookie, const std::string& body = "")
    {
        finish_cgi();
        const std::string resources = GetResourcesDBName();
        const std::string boundary = "----poslists5b1";
        setenv("SCRIPT_NAME", "/cgi-bin/poslists", 1);
        setenv("SERVER_NAME", "localhost", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        setenv("HTTP_COOKIE", cookie.c_str(), 1);
        if (body.empty()) {
            setenv("REQUEST_METHOD", "GET", 1);
            unsetenv("CONTENT_TYPE");
            unsetenv("CONTENT_LENGTH");
        } else {
            setenv("REQUEST_METHOD", "POST", 1);
            setenv("CONTENT_TYPE", ("multipart/form-data; boundary=" + boundary).c_str(), 1);
            setenv("CONTENT_LENGTH", std::to_string(body.size()).c_str(), 1);
            if (!m_stdinFile.empty())
                unlink(m_stdinFile.c_str());
            char name[] = "/tmp/poslists-stdin.XXXXXX";
            int fd = mkstemp(name);
            if (fd < 0)
                return false;
            m_stdinFile = name;
            bool written = write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
            close(fd);
            if (!written || !std::freopen(name, "rb", stdin))
                return false;
        }
        bool ok = init_cgi("quorin", 0, nullptr);
        SetResourcesDBName(resources.c_str());
        return ok;
    }
    // A multipart request with these parts (boundary of Request).
    bool Post(const std::vector<Part>& parts) { return Request("", "", Multipart(parts, "----poslists5b1")); }

    TestDatabase m_testDb;
    std::unique_ptr<CMyDB> m_db;
    std::string m_stdinFile;
};

}  // namespace poslists
