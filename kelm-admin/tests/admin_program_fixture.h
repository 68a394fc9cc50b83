#pragma once
// The real kelm-admin.cgi over a fresh company database laid out by kelm-seed as scripts/run lays
// one out, in a throw-away installation tree. A user signs in through the real kelm-app.cgi, as a
// browser does, and the session goes on in kelm-admin.cgi: "User" (the administrator kelm-seed's
// first sign-in makes) or "clerk" (a cashier: profile 2, no administration).

#include "cgi_browser.h"
#include "test_database.h"
#include "test_process.h"

#include "kelmtable.h"
#include "versionsteps.h"

#include "mydb.h"
#include "sysconfig.h"
#include "users.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

inline constexpr const char* kAdminPassword = "first-Pw-1";
inline constexpr const char* kClerkPassword = "clerk-Pw-1";

class AdminProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.Ok()) << m_db.Error();
        m_tree.WriteFile("www/includes/print.js", "function DoPrint() {}\n");
        CopyInclude("kelm_config21.html");
        for (const char* page : {"kelm-admin.html", "kelm_config22.html", "kelm_config41.html", "kelm_config42.html",
                                 "auto-payments_preview.html"})
            CopyInclude(page);
        CopyInclude("kelm-integrity.html");
        for (const char* page : {"kelm-config3.html", "doctemplates.html", "doctemplates_stock.html"})
            CopyInclude(page);
        Environment environment = {{"KELM_DB_NAME", m_db.Name()}};
        InheritTestServer(environment);
        InheritSanitizerOptions(environment);
        ProcessOutput seeded = RunProcess({KELM_SEED_PROGRAM, {}, environment});
        ASSERT_TRUE(seeded.Succeeded()) << seeded.out << seeded.err;
        // The programs are served under their own names (/cgi-bin/kelm-app.cgi ...).
        ASSERT_EQ(symlink(KELM_APP_PROGRAM, (m_tree.Root() + "/kelm-app").c_str()), 0);
        ASSERT_EQ(symlink(KELM_ADMIN_PROGRAM, (m_tree.Root() + "/kelm-admin").c_str()), 0);
    }

    // A file of the installation's includes folder, as shipped.
    void CopyInclude(const std::string& name)
    {
        std::ifstream file(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name);
        std::stringstream text;
        text << file.rdbuf();
        m_tree.WriteFile("www/includes/" + name, text.str());
    }

    // Lays out the table of a table class as the database creation does (in this process, over the
    // test's database).
    void LayOut(CKelmTable&& table)
    {
        SetDatabaseName(m_db.Name().c_str());
        CMyDB db;
        SetDatabase(&db);
        EXPECT_TRUE(table.CheckSQLTable()) << table.TableName();
        SetDatabase(nullptr);
    }

    // Lays out every table of the application, as the database creation does.
    void LayOutApplicationTables()
    {
        SetDatabaseName(m_db.Name().c_str());
        CMyDB db;
        SetDatabase(&db);
        ApplicationTables tables;
        tables.BuildApplicationModule();
        EXPECT_TRUE(tables.Module().CheckSQLTables());
        SetDatabase(nullptr);
    }

    void AddClerk()
    {
        Sql("INSERT INTO sys_priv (rfi, pri_priv, p_admin) VALUES (2, 'Clerk', '0')");
        Sql("INSERT INTO sys_users (usr_code, usr_name, usr_priv, usr_disabled, usr_pw) VALUES ('clerk', 'Clerk', 2, "
            "'0', '" + FWEncrypt(kClerkPassword) + "')");
    }

    // A browser of kelm-admin.cgi whose session a sign-in to kelm-app.cgi opened.
    CgiBrowser SignedIn(const std::string& user = "User", const std::string& password = kAdminPassword)
    {
        CgiBrowser app(m_tree, m_db.Name(), m_tree.Root() + "/kelm-app");
        app.SetEnvironment("KELM_DEFAULT_PW", kAdminPassword);
        app.Get("");
        app.Post({{"lUser", user}, {"lPassword", password}, {"aLogin", "Login"}});
        EXPECT_EQ(app.Faults(), "");
        CgiBrowser admin(m_tree, m_db.Name(), m_tree.Root() + "/kelm-admin");
        admin.UseSession(app.SessionNumber(), app.KeyCookie());
        return admin;
    }

    void Sql(const std::string& statement) { EXPECT_EQ(m_db.Execute(statement), "") << statement; }
    // The rows of a query, columns joined by "|", rows by ";".
    std::string Rows(const std::string& query) { return m_db.Rows(query); }

    // The side menu of a page ("" when the page has none).
    static std::string SideMenu(const std::string& page)
    {
        const size_t at = page.find("<div class=\"mainmenu\">");
        return at == std::string::npos ? "" : page.substr(at, page.find("</td>", at) - at);
    }
    // The page's content cell, from the canvas opening to its end.
    static std::string Canvas(const std::string& page) { return Between(page, "<!--CANVAS_BEGIN-->", "<!--CANVAS_END-->"); }

    TestDatabase m_db;
    InstallTree m_tree;
};
