// The common part of the table tests' fixtures: a fresh company database on the private server,
// registered as the program's database, with a raw connection of its own to set up rows and to look
// at what the code under test stored, and the error list as text.
#pragma once

#include "test_text.h"

#include "kelmtable.h"
#include "mydb.h"
#include "sysconfig.h"
#include "test_database.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <memory>
#include <string>
#include <vector>

namespace company_test {

class CompanyDatabaseTest : public ::testing::Test {
protected:
    // How the program's database object knows the database: as the company database, opened at
    // once, or by its name, opened when first used.
    enum class Registration { AsCompany, ByName };

    explicit CompanyDatabaseTest(Registration registration = Registration::AsCompany) : m_registration(registration) {}

    // A fixture that resets process-wide state does so first, then calls this.
    void SetUp() override
    {
        ASSERT_TRUE(m_testDb.Ok()) << m_testDb.Error();
        m_raw = m_testDb.Server().Connect(m_testDb.Name().c_str());
        ASSERT_NE(m_raw, nullptr);
        SetDatabaseName(m_testDb.Name().c_str());
        if (m_registration == Registration::AsCompany) {
            m_db = std::make_unique<CMyDB>();
            SetDatabase(m_db.get());
            ASSERT_TRUE(m_db->OpenDatabase());
        } else {
            m_db = std::make_unique<CMyDB>(m_testDb.Name().c_str());
            SetDatabase(m_db.get());
        }
        ClearErrors();
    }
    void TearDown() override
    {
        SetDatabase(nullptr);
        m_db.reset();
        if (m_raw)
            mysql_close(m_raw);
        m_raw = nullptr;
    }

    // Creates the table of a table class.
    static void Create(CKelmTable& table) { ASSERT_TRUE(table.CheckSQLTable()) << table.TableName() << "\n" << Errors(); }
    static void Create(CKelmTable&& table) { Create(table); }

    // Runs a statement on the raw connection, or on a connection of its own to another database.
    void Sql(const std::string& statement)
    {
        EXPECT_EQ(mysql_query(m_raw, statement.c_str()), 0) << mysql_error(m_raw) << "\n" << statement;
    }
    void Sql(const std::string& statement, const std::string& database)
    {
        EXPECT_EQ(m_testDb.Execute(statement, database), "") << statement;
    }
    // The row id of the insert.
    unsigned long InsertId(const std::string& statement)
    {
        Sql(statement);
        return static_cast<unsigned long>(mysql_insert_id(m_raw));
    }
    // Every row of a query, the columns of a row joined by "|"; one "<error> ..." row when it fails.
    std::vector<std::string> RowList(const std::string& query)
    {
        std::string error;
        std::vector<std::string> rows = QueryRows(m_raw, query, error);
        if (!error.empty())
            rows = {"<error> " + error};
        return rows;
    }
    // Every row of a query, columns joined by "|", rows by ";".
    std::string Rows(const std::string& query)
    {
        std::string text;
        for (const std::string& row : RowList(query))
            text += (text.empty() ? "" : ";") + row;
        return text;
    }
    // The first row of a query; "<none>" without one.
    std::string One(const std::string& query)
    {
        std::vector<std::string> rows = RowList(query);
        return rows.empty() ? "<none>" : rows.front();
    }

    static std::string Errors() { return ErrorText("\n"); }

    TestDatabase m_testDb;
    MYSQL* m_raw = nullptr;
    std::unique_ptr<CMyDB> m_db;

private:
    Registration m_registration;
};

}  // namespace company_test
