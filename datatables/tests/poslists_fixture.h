// Shared pieces of the tests of the point-of-sale, drop-down and system tables: the company database
// fixture (the program's database object knowing it by name), and a CGI request (query, cookie,
// multipart body) read in-process by init_cgi.
#pragma once

#include "company_fixture.h"

#include "cgi_input.h"
#include "test_cgi.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace poslists {

using Part = FormPart;

inline std::string Multipart(const std::vector<Part>& parts, const std::string& boundary)
{
    return MultipartBody(parts, boundary);
}

class DatabaseTest : public company_test::CompanyDatabaseTest {
protected:
    DatabaseTest() : CompanyDatabaseTest(Registration::ByName) {}

    void TearDown() override
    {
        finish_cgi();
        CompanyDatabaseTest::TearDown();
        if (!m_stdinFile.empty())
            unlink(m_stdinFile.c_str());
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

    std::string m_stdinFile;
};

}  // namespace poslists
