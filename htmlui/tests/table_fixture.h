// Shared pieces of the table-class tests: a database object that records the statements it is
// given, a test table class with one column of every data kind, and a fixture that gives each test
// a fresh database on the private server as the program's database.
#pragma once

#include "test_text.h"
#include "errors.h"
#include "kelmtable.h"
#include "mydb.h"
#include "sysconfig.h"
#include "test_database.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace table_test {

// Records every statement that reaches the server through this object.
class RecordingDB : public CMyDB {
public:
    explicit RecordingDB(const char* name) : CMyDB(name) {}

    bool ExecuteDirect(const char* statement) override
    {
        statements.push_back(statement);
        return CMyDB::ExecuteDirect(statement);
    }
    bool Open(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        std::vector<char> text(65536);
        vsnprintf(text.data(), text.size(), format, args);
        va_end(args);
        queries.push_back(text.data());
        return CMyDB::Open("%s", text.data());
    }
    // The statements given since the last call whose text starts with `prefix`.
    std::vector<std::string> Taken(const char* prefix = "")
    {
        std::vector<std::string> found;
        for (const std::string& s : statements)
            if (s.rfind(prefix, 0) == 0)
                found.push_back(s);
        statements.clear();
        return found;
    }

    std::vector<std::string> statements;   // ExecuteDirect
    std::vector<std::string> queries;      // Open
};

// A table class that records the schema hooks it is called with, in order.
class SchemaHookedTable : public CKelmTable {
public:
    bool OnCreateTable() override
    {
        hooks.push_back("OnCreateTable");
        return createAnswer;
    }
    void OnModifyTable(StringArray& dropped, StringArray& added) override
    {
        std::string text = "OnModifyTable";
        for (const std::string& name : dropped)
            text += " -" + name;
        for (const std::string& name : added)
            text += " +" + name;
        hooks.push_back(text);
    }
    void DoAfterCheckSQLTable(bool changed) override
    {
        hooks.push_back(changed ? "DoAfterCheckSQLTable(true)" : "DoAfterCheckSQLTable(false)");
    }

    bool createAnswer = true;
    std::vector<std::string> hooks;
};

// The company record's table with its name only.
class CompanyTable : public CKelmTable {
public:
    CompanyTable()
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(1, 0, "cmp_name", ftText, fdtChar, 40, "_sCompany");
    }
    const char* ID() override { return "cmp"; }
    const char* TableName() override { return "sys_company"; }
};

// One column of every data kind, a code column, a drop-down with its lookup column, two index
// groups and both time stamps.
class ItemTable : public SchemaHookedTable {
public:
    explicit ItemTable(const char* table = "test_items") : m_table(table)
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, 0x1001);
        AddCol(1, 0, "itm_code", ftText, fdtChar, 12, "_sCode", nullptr, nullptr, nullptr, ixUnique | 2);
        AddCol(1, 0, "itm_name", ftText, fdtChar, 40, "_sName");
        AddCol(0, 0, "itm_doc", ftInteger, fdtLong, 0, nullptr, nullptr, nullptr, nullptr, 3);
        AddCol(0, 0, "itm_line", ftSmallInt, fdtShort, 0, nullptr, nullptr, nullptr, nullptr, 3);
        AddCol(0, 0, "itm_price", ftAmount, fdtMoney, 0);
        AddCol(0, 0, "itm_qty", ftQty, fdtQty, 0);
        AddCol(0, 0, "itm_rate", ftXRate, fdtXRate, 0);
        AddCol(0, 0, "itm_pct", ftPercent, fdtPercent, 0);
        AddCol(0, 0, "itm_date", ftDate, fdtDate, 0);
        AddCol(0, 0, "itm_big", ftInteger, fdtBigInt, 0);
        AddCol(0, 0, "itm_kind", ftDropDown, fdtChar, 2);
        AddCol(0, 0, "itm_notes", ftTextArea, fdtText, 2000);
        AddCol(0, 0, "itm_ser_id", ftText, fdtChar, 10);
        AddCol(0, 0x71001, "Xitm_kind", ftText, fdtChar, 40);
        AddCol(0, 0, "dt_created", ftLabel, fdtDateTime, 0);
        AddCol(0, 0, "dt_modified", ftLabel, fdtDateTime, 0);
    }

    const char* ID() override { return "itm"; }
    const char* TableName() override { return m_table.c_str(); }

    bool OnLookupData(CCol* lookup, CCol* key, bool) override
    {
        ++lookups;
        std::string text = std::string("kind ") + (key ? key->GetString() : "?");
        return lookup->Set(text.c_str());
    }
    bool OnAddOptions(const char* name, COptions& options) override
    {
        if (std::string(name) != "itm_kind")
            return CKelmTable::OnAddOptions(name, options);
        options.Add("A", "Alpha");
        options.Add("B", "Beta");
        return true;
    }
    unsigned OnRSFetch(bool fetched) override { return fetchAnswer; }
    void OnRowFinish(bool done) override { hooks.push_back(done ? "OnRowFinish(true)" : "OnRowFinish(false)"); }

    void UseSuffix(unsigned n) { m_nColIDSuffix = n; }
    void ForgetId() { m_nCurrentRFI = 0; }

    std::string m_table;
    int lookups = 0;
    unsigned fetchAnswer = 1;
};

// The fixture: a fresh database on the private server, as the program's database.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_testDb.Ok()) << m_testDb.Error();
        m_db = std::make_unique<RecordingDB>(m_testDb.Name().c_str());
        SetDatabase(m_db.get());
        ClearErrors();
    }
    void TearDown() override
    {
        SetDatabase(nullptr);
        m_db.reset();
    }

    // Runs a statement on a connection of its own.
    void Sql(const std::string& statement) { EXPECT_EQ(m_testDb.Execute(statement), "") << statement; }
    // The first row of a query on a connection of its own, its columns joined by "|".
    std::string Row(const std::string& query)
    {
        std::string error;
        std::vector<std::string> rows = m_testDb.Query(query, error);
        if (!error.empty())
            return "<error " + error + ">";
        return rows.empty() ? "<no row>" : rows.front();
    }
    static std::string Errors() { return ErrorText("\n"); }

    TestDatabase m_testDb;
    std::unique_ptr<RecordingDB> m_db;
};

}  // namespace table_test
