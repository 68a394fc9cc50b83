#pragma once
// A company database of the test's own on the private server, and small probes of the error list
// and the diagnostics log.
#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class CompanyDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The diagnostics log goes to the temporary directory; give it one that exists.
        static std::string dir = "/tmp/kelm-h4-" + std::to_string(getpid());
        std::string command = "mkdir -p " + dir;
        if (std::system(command.c_str()) == 0) setenv("KELM_TEMP_DIR", dir.c_str(), 0);
    }

    void SetUp() override {
        ASSERT_TRUE(company.Ok()) << company.Error();
        SetDatabaseName(company.Name().c_str());
        SetDiagnosticsMode(0);
        // Serious errors are written to the event log of the company database.
        MYSQL* m = company.Server().Connect(company.Name().c_str());
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(mysql_query(m, "CREATE TABLE sys_log (rfi INT AUTO_INCREMENT PRIMARY KEY, log_user INT, "
                                 "log_dt DATETIME, log_mode INT, log_descr CHAR(80), log_objtab CHAR(40), "
                                 "log_objrfi INT, log_objinfo BLOB, log_addr CHAR(80), log_browser BLOB, "
                                 "log_module CHAR(10), log_info BLOB)"),
                  0)
            << mysql_error(m);
        mysql_close(m);
        ClearErrors();
    }

    void TearDown() override {
        if (CQuorinDB::m_bUnderTransaction) CQuorinDB::SetUnderTransaction(false);
        SetDiagnosticsMode(0);
        ClearErrors();
    }

    static StringArray Errors(unsigned* highest = nullptr) {
        StringArray errors;
        GetErrors(highest, errors);
        return errors;
    }

    static bool AnyErrorContains(const std::string& part) {
        for (const std::string& e : Errors())
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    static std::string AllErrors() {
        std::string all;
        for (const std::string& e : Errors()) all += e + "\n";
        return all;
    }

    static std::string LogText() {
        std::ifstream in(VarGet("fileLog"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TestDatabase company;
};
