// A company database for the session, user and log tests: a fresh test database holding the
// system tables those modules read and write, registered as the company and application database
// of this process, plus a runner for the session_request test program.
#pragma once

#include "mydb.h"
#include "sysconfig.h"
#include "test_cgi.h"
#include "test_database.h"
#include "test_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace session_fixture {

inline std::string PrivilegeColumnsDDL() {
    const char* areas = "casbvopgmnwhkfeixl4rdjq6";
    std::string ddl = "p_admin CHAR(1), p_gscope CHAR(1)";
    for (const char* a = areas; *a; ++a)
        for (const char* right : {"v", "e", "d", "a"}) ddl += std::string(", p_") + *a + "_" + right + " CHAR(1)";
    return ddl;
}

inline std::vector<std::string> SystemTablesDDL() {
    return {
        "CREATE TABLE sys_sid (rfi INT AUTO_INCREMENT PRIMARY KEY, section CHAR(40), config CHAR(40), "
        "dt_created DATETIME, dt_modified DATETIME, var_data TEXT)",
        "CREATE TABLE sys_keys (rfi INT AUTO_INCREMENT PRIMARY KEY, id INT, sid INT)",
        "CREATE TABLE sys_batch (rfi INT AUTO_INCREMENT PRIMARY KEY, pid INT, sid CHAR(20), id CHAR(30), "
        "intval INT, text CHAR(80))",
        "CREATE TABLE sys_usr_profile (rfi INT AUTO_INCREMENT PRIMARY KEY, user_rfi INT, section CHAR(40), "
        "dt_created DATETIME, dt_modified DATETIME, var_data TEXT, UNIQUE (user_rfi, section))",
        "CREATE TABLE sys_cmp_profile (rfi INT AUTO_INCREMENT PRIMARY KEY, comp_rfi INT, section CHAR(40), "
        "dt_created DATETIME, dt_modified DATETIME, var_data TEXT, UNIQUE (comp_rfi, section))",
        "CREATE TABLE sys_users (rfi INT AUTO_INCREMENT PRIMARY KEY, usr_code CHAR(120), usr_name CHAR(60), "
        "usr_ldap_uid CHAR(32), usr_pw CHAR(255), usr_priv INT, usr_pos INT, usr_s_cac CHAR(1), usr_srep INT, "
        "usr_kup INT, usr_email CHAR(40), usr_phone CHAR(20), usr_ext CHAR(10), usr_mobile CHAR(20), "
        "usr_obs TEXT, usr_from DATETIME, usr_to DATETIME, usr_emp INT, usr_disabled CHAR(1), "
        "usr_hidden CHAR(1), dt_created DATETIME, dt_modified DATETIME, UNIQUE (usr_code))",
        "CREATE TABLE sys_priv (rfi INT AUTO_INCREMENT PRIMARY KEY, pri_priv CHAR(40), " + PrivilegeColumnsDDL() + ")",
        "CREATE TABLE sys_priv_items (rfi INT AUTO_INCREMENT PRIMARY KEY, prit_priv INT, prit_type CHAR(1), "
        "prit_item INT, prit_id CHAR(30), prit_deny CHAR(1))",
        "CREATE TABLE sys_log (rfi INT AUTO_INCREMENT PRIMARY KEY, log_user INT, log_dt DATETIME, log_mode INT, "
        "log_descr CHAR(60), log_objinfo CHAR(80), log_objtab CHAR(16), log_objrfi INT, log_addr CHAR(40), "
        "log_browser CHAR(127), log_module CHAR(40), log_info TEXT, dt_created DATETIME)",
        "CREATE TABLE stk_pricelist (rfi INT AUTO_INCREMENT PRIMARY KEY, kpl_id CHAR(15), kpl_descr CHAR(40))",
        "CREATE TABLE ent_r_ent (rfi INT AUTO_INCREMENT PRIMARY KEY, ent_id CHAR(15), ent_name CHAR(60))",
    };
}

// The test database with the system tables, registered as this process's company database; the
// application database object is open on it.
class CompanyDatabase {
public:
    CompanyDatabase() {
        if (!m_db.Ok()) return;
        m_raw = m_db.Server().Connect(m_db.Name().c_str());
        if (!m_raw) return;
        for (const std::string& ddl : SystemTablesDDL())
            if (!Exec(ddl)) return;
        SetDatabaseName(m_db.Name().c_str());
        m_app = std::make_unique<CMyDB>();   // a company-database object names the database now
        SetDatabase(m_app.get());
        m_ready = m_app->OpenDatabase();
    }
    ~CompanyDatabase() {
        SetDatabase(nullptr);
        m_app.reset();
        if (m_raw) mysql_close(m_raw);
    }

    bool Ready() const { return m_ready; }
    std::string Problem() const { return m_db.Ok() ? (m_raw ? mysql_error(m_raw) : "no connection") : m_db.Error(); }
    const std::string& Name() const { return m_db.Name(); }
    CMyDB& App() { return *m_app; }

    bool Exec(const std::string& sql) {
        if (mysql_query(m_raw, sql.c_str()) == 0) return true;
        ADD_FAILURE() << sql << ": " << mysql_error(m_raw);
        return false;
    }
    // Column 1 of the first row; "<none>" when no row, "<null>" for NULL.
    std::string One(const std::string& sql) {
        if (mysql_query(m_raw, sql.c_str()) != 0) {
            ADD_FAILURE() << sql << ": " << mysql_error(m_raw);
            return "<error>";
        }
        MYSQL_RES* result = mysql_store_result(m_raw);
        MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
        std::string value = row ? (row[0] ? row[0] : "<null>") : "<none>";
        if (result) mysql_free_result(result);
        return value;
    }
    long Count(const std::string& tableAndCondition) {
        return std::atol(One("SELECT COUNT(*) FROM " + tableAndCondition).c_str());
    }

private:
    TestDatabase m_db;
    MYSQL* m_raw = nullptr;
    std::unique_ptr<CMyDB> m_app;
    bool m_ready = false;
};

struct ProgramResult {
    int status = -1;
    std::map<std::string, std::string> values;   // "name=value" lines of its output
    std::string cookieKey;                        // the session key cookie it set, if any
    std::string cookieLine;                       // the header line that set it
    std::string output;
};

// Runs tests/programs/session_request.cpp as a separate request process with the given extra
// environment (QUERY_STRING, HTTP_COOKIE, TIMEDIFF ...) on the given company database: a GET, or
// a POST of the url-encoded `body` when one is given.
inline ProgramResult RunSessionRequest(const std::string& database, std::map<std::string, std::string> extra,
                                       const std::string& body = "") {
    extra.emplace("KELM_DB_NAME", database);
    extra.emplace("REQUEST_METHOD", body.empty() ? "GET" : "POST");
    extra.emplace("SCRIPT_NAME", "/cgi-bin/session_request");
    Environment env = CurrentEnvironment();
    for (const auto& [name, value] : extra) env[name] = value;
    if (!body.empty()) WithBody(env, "application/x-www-form-urlencoded", body);
    ProcessOutput run = RunProcess({std::string(KELM_TEST_PROGRAMS) + "/session_request", {}, env, body});

    ProgramResult result;
    result.status = run.exitStatus;
    result.output = run.out;
    std::istringstream lines(result.output);
    std::string line;
    const std::string cookiePrefix = "Set-cookie: QuorinSKey=";
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(cookiePrefix, 0) == 0) {
            result.cookieKey = line.substr(cookiePrefix.size(), line.find(';') - cookiePrefix.size());
            result.cookieLine = line;
        }
        else if (line.find('=') != std::string::npos)
            result.values[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    if (!run.Succeeded()) result.output += "\n" + run.err;   // why it failed, for the test's message
    return result;
}

}  // namespace session_fixture
