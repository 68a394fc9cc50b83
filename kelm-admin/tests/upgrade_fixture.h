// The fixture of the database upgrade's tests: a company database with its system tables, a company
// row and current language resources, at initialization state 2, with helpers that lay out the
// application tables of a stored version and read the parameters back.
#pragma once

#include "admin_fixture.h"
#include "dbupgrade.h"
#include "versionsteps.h"

#include "params.h"
#include "systables.h"

#include "session.h"
#include "sysconfig.h"
#include "test_directory.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

inline constexpr char kVersion[] = "51.01.023";

// The day `daysAgo` days before today, "yyyy-mm-dd".
inline std::string Day(int daysAgo)
{
    time_t then = time(nullptr) - daysAgo * 86400;
    struct tm day {};
    localtime_r(&then, &day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return text;
}

// A company database with its system tables, a company row and current language resources.
class DatabaseUpgrade : public AdminDatabaseTest {
protected:
    void SetUp() override
    {
        AdminDatabaseTest::SetUp();
        ASSERT_TRUE(m_root.Ok());
        m_root.MakeFolders("temp");
        SetDirPath(m_root.Path().c_str());
        SetVersionInfo(kVersion, kVersion);
        SystemTables system;
        ASSERT_TRUE(system.Module().CheckSQLTables()) << Errors();
        // The resources count as loaded for this build.
        VarSet("build", kVersion);
        Param(GetResourcesTable(), std::string(kVersion) + " loaded");
        Sql("INSERT INTO sys_company (rfi, cmp_name, cmp_country, cmp_lang) VALUES (1, 'Empresa', 'ES', 'EN.US')");
        for (const char* letter = "12X654FQJOEBNTRGISMWCDKYPVUAH"; *letter; ++letter)
            Sql(std::string("INSERT INTO ") + GetResourcesTable() + " (res_lang, res_type, res_key, res_rid, res_data) "
                "VALUES ('EN.US', 'DOC-ID', '" + *letter + "', 'S" + *letter + "', 'D" + *letter + "')");
        SetDatabaseInitialization(2);
    }
    void TearDown() override
    {
        SetDatabaseInitialization(0);
        AdminDatabaseTest::TearDown();
    }
    void Param(const std::string& name, const std::string& value)
    {
        Sql("DELETE FROM sys_params WHERE par_name='" + name + "'");
        Sql("INSERT INTO sys_params (par_name, par_value) VALUES ('" + name + "', '" + value + "')");
        CParameters::m_Params.clear();
        CParameters::m_bLoaded = false;
    }
    std::string Stored(const std::string& name) { return One("SELECT par_value FROM sys_params WHERE par_name='" + name + "'"); }
    // Every application table, as a database of that version would hold them.
    void ApplicationTablesOf(const std::string& version)
    {
        ApplicationTables tables;
        tables.BuildApplicationModule();
        ASSERT_TRUE(tables.Module().CheckSQLTables()) << Errors();
        Param("VersionID", version);
        ClearErrors();
    }
    bool TableThere(const std::string& table)
    {
        return One("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='" + table +
                   "'") == "1";
    }
    // The marks the conversions of 49.36, 49.39 and 50.24 leave.
    std::string Marks()
    {
        return One("SELECT (SELECT COUNT(*) FROM doc_c_dit WHERE dit_descr='...'), (SELECT COUNT(*) FROM sys_log WHERE "
                   "log_descr LIKE 'Check Country Codes%'), (SELECT COUNT(*) FROM ent_c_cls WHERE cls_id='VOC')");
    }
    void MarkableRows()
    {
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_descr, dit_qty) VALUES (1, '', 2)");
        Sql("DELETE FROM ent_c_cls");   // the classes the table's creation seeds
    }
    std::vector<std::string> Backups()
    {
        std::vector<std::string> names;
        for (const std::string& name : NamesIn(m_root / "temp"))
            if (name.rfind("kelm-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".kbk") names.push_back(name);
        return names;
    }

    TempFolder m_root{"kelm-upgrade"};
};
