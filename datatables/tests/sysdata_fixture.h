// The fixture of the system-table tests: a fresh company database on the private server as the
// program's database, a raw connection to look at what was stored, and the process-wide state of
// parameters, rates and base currency emptied before each test.
#pragma once

#include "currencies.h"

#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "sysconfig.h"
#include "test_database.h"
#include "utilities.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <memory>
#include <string>

namespace sysdata_test {

class SysDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_company.Ok()) << m_company.Error();
        m_raw = m_company.Server().Connect(m_company.Name().c_str());
        ASSERT_NE(m_raw, nullptr);
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
        CQuorinDB::m_bDatabaseAvailable = false;
        CExchangeInfo::Reload();
        ResetDefaultCurrency();
        SetDatabaseName(m_company.Name().c_str());
        m_app = std::make_unique<CMyDB>();
        SetDatabase(m_app.get());
        ASSERT_TRUE(m_app->OpenDatabase());
        ClearErrors();
    }
    void TearDown() override
    {
        SetDatabase(nullptr);
        m_app.reset();
        if (m_raw)
            mysql_close(m_raw);
    }

    // Runs a statement on the raw connection.
    void Sql(const std::string& statement)
    {
        EXPECT_EQ(mysql_query(m_raw, statement.c_str()), 0) << mysql_error(m_raw) << "\n" << statement;
    }
    // The first row of a query, its columns joined by "|"; "<none>" without a row.
    std::string One(const std::string& query)
    {
        if (mysql_query(m_raw, query.c_str()) != 0)
            return std::string("<error> ") + mysql_error(m_raw);
        MYSQL_RES* result = mysql_store_result(m_raw);
        std::string text = "<none>";
        if (MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr) {
            text.clear();
            for (unsigned i = 0; i < mysql_num_fields(result); ++i)
                text += (i ? "|" : "") + std::string(row[i] ? row[i] : "NULL");
        }
        if (result)
            mysql_free_result(result);
        return text;
    }
    // Every listed error, each followed by "|".
    static std::string Errors()
    {
        StringArray list;
        GetErrors(nullptr, list);
        std::string text;
        for (const std::string& e : list)
            text += e + "|";
        return text;
    }

    TestDatabase m_company;
    MYSQL* m_raw = nullptr;
    std::unique_ptr<CMyDB> m_app;
};

}  // namespace sysdata_test
