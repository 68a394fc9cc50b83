// The fixture of the document-table tests: a fresh company database on the private server as the
// program's database, a raw connection to look at what was stored, and the process-wide state
// (parameters, base currency, errors, languages) reset before each test.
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
#include <vector>

namespace doc_test {

class DocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_company.Ok()) << m_company.Error();
        m_raw = m_company.Server().Connect(m_company.Name().c_str());
        ASSERT_NE(m_raw, nullptr);
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
        ResetDefaultCurrency();
        SetDatabaseName(m_company.Name().c_str());
        SetDocLangID("PT");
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

    void Sql(const std::string& statement)
    {
        EXPECT_EQ(mysql_query(m_raw, statement.c_str()), 0) << mysql_error(m_raw) << "\n" << statement;
    }
    // Every row of a query, the columns of a row joined by "|".
    std::vector<std::string> Rows(const std::string& query)
    {
        std::vector<std::string> rows;
        if (mysql_query(m_raw, query.c_str()) != 0) {
            rows.push_back(std::string("<error> ") + mysql_error(m_raw));
            return rows;
        }
        MYSQL_RES* result = mysql_store_result(m_raw);
        while (MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr) {
            std::string text;
            for (unsigned i = 0; i < mysql_num_fields(result); ++i)
                text += (i ? "|" : "") + std::string(row[i] ? row[i] : "NULL");
            rows.push_back(text);
        }
        if (result)
            mysql_free_result(result);
        return rows;
    }
    // The first row of a query; "<none>" without one.
    std::string One(const std::string& query)
    {
        std::vector<std::string> rows = Rows(query);
        return rows.empty() ? "<none>" : rows.front();
    }
    // The base currency the new documents take.
    void BaseCurrency(const char* code)
    {
        CSysCurrency currencies;
        ASSERT_TRUE(currencies.CheckSQLTable()) << Errors();
        Sql(std::string("INSERT INTO sys_currencies (cur_id, cur_dft) VALUES ('") + code + "', '1')");
        ResetDefaultCurrency();
    }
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

}  // namespace doc_test
