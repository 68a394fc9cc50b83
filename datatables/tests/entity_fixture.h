// The fixture of the entity, task, address and discount-grid tests: a fresh company database as the
// program's database (with the parameter, log and currency tables the hooks touch), raw SQL on a
// connection of its own, the error list as text and an in-process GET request for posted forms.
#pragma once

#include "currencies.h"
#include "params.h"
#include "systables.h"

#include "cgi_input.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "sysconfig.h"
#include "test_database.h"
#include "users.h"
#include "utilities.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace entity_test {

class EntityDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_testDb.Ok()) << m_testDb.Error();
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
        ResetDefaultCurrency();
        SetDocLangID("EN.US");
        CQuorinUser::m_nUserRFI = 7;
        SetDatabaseName(m_testDb.Name().c_str());
        m_db = std::make_unique<CMyDB>();
        SetDatabase(m_db.get());
        ASSERT_TRUE(m_db->OpenDatabase());
        ClearErrors();
        CSysParams params;
        CSysLog log;
        CSysCurrency currencies;
        for (CKelmTable* table : std::vector<CKelmTable*>{&params, &log, &currencies})
            ASSERT_TRUE(table->CheckSQLTable()) << table->TableName() << "\n" << Errors();
        Sql("INSERT INTO sys_currencies (cur_id, cur_dft) VALUES ('EUR', 1)");
        ClearErrors();
    }
    void TearDown() override
    {
        finish_cgi();
        SetFormDataSubmited(false);
        SetDatabase(nullptr);
        m_db.reset();
        CQuorinUser::m_nUserRFI = 0;
        for (const char* name : {"usr_s_cac", "uprices", "uprices_id", "usr_srep"})
            VarSet(name, "");
    }

    // Creates the table of a table class.
    static void Create(CKelmTable& table) { ASSERT_TRUE(table.CheckSQLTable()) << table.TableName() << "\n" << Errors(); }

    void Sql(const std::string& statement)
    {
        MYSQL* connection = m_testDb.Server().Connect(m_testDb.Name().c_str());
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
    // A GET request of this process with the url-encoded query, taken as a submitted form.
    static bool Request(const std::string& query)
    {
        finish_cgi();
        const std::string resources = GetResourcesDBName();
        setenv("SCRIPT_NAME", "/cgi-bin/entities", 1);
        setenv("SERVER_NAME", "localhost", 1);
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        unsetenv("CONTENT_TYPE");
        unsetenv("CONTENT_LENGTH");
        bool ok = init_cgi("quorin", 0, nullptr);
        SetResourcesDBName(resources.c_str());
        SetFormDataSubmited(ok);
        return ok;
    }
    static std::string RightAligned(const std::string& code, unsigned width)
    {
        return std::string(width - code.size(), ' ') + code;
    }

    TestDatabase m_testDb;
    std::unique_ptr<CMyDB> m_db;
};

// Each entry of a list as "[key=label]".
inline std::string Entries(COptions& options)
{
    std::string text;
    for (const OptionEntry* entry : options.GetValues())
        text += "[" + entry->first + "=" + entry->second + "]";
    return text;
}

}  // namespace entity_test
