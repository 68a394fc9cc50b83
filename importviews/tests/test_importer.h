#pragma once
// The importer of the import tests and of their test program: it stores rows of "tst_imp" from the
// mapped columns. A value "REFUSE" makes it refuse the row's object (its lines go to the failed-rows
// file), a value "STOP" makes it stop the run. Without grouping columns each row is an object; with
// a document column a change of its value closes the object before (the new row's line is kept).

#include "dataimport.h"

#include "cgi_output.h"
#include "kelmtable.h"

#include <string>

class CTestImportRows : public CKelmTable {
public:
    CTestImportRows()
    {
        AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
        AddCol(0, 0, "tim_code", ftText, fdtChar, 10, "_sCode");
        AddCol(0, 0, "tim_name", ftText, fdtChar, 40, "_sName");
        AddCol(0, 0, "tim_amount", ftAmount, fdtMoney, 0, "_sAmount");
        AddCol(0, 0, "tim_day", ftDate, fdtDate, 0, "_sDate");
        AddCol(0, 0, "tim_doc", ftText, fdtChar, 10, "_sDocument");
    }
    const char* ID() override { return "tim"; }
    const char* TableName() override { return "tst_imp"; }
};

class CTestImporter : public CImportTable {
public:
    CTestImporter() : CImportTable(etCustomer, false) {}

    void SetTestRun(bool on) { m_bTestRun = on; }

    bool OnAddOptions(const char* name, COptions& options) override
    {
        const std::string column = name ? name : "";
        if (column == "iit_tab") {
            options.Add("tst_imp", "Test rows");
            return true;
        }
        if (column == "iit_col") {
            if (std::string(GetSelectParam()) != "tst_imp")
                return false;
            for (const char* field : {"tim_code", "tim_name", "tim_amount", "tim_day", "tim_doc"})
                options.Add(field, field);
            return true;
        }
        return CImportTable::OnAddOptions(name, options);
    }

    bool ProcessRow(std::vector<ImportColDefsStruct>& definitions, StringArray& values) override
    {
        const bool starts = NewEntityRow(false, values);
        if (m_bOpen && starts && m_nNewEntityColumns > 0) {
            ObjectKeepLastRec();
            CloseObject();
        }
        m_bOpen = true;
        std::string shown;
        for (const std::string& value : values) {
            if (value == "STOP")
                return false;
            m_bFailed = m_bFailed || value == "REFUSE";
            shown += (shown.empty() ? "" : " | ") + value;
        }
        if (m_bReportRows)
            cgiReport("_sRow", shown.c_str());
        CTestImportRows rows;
        rows.SetImportFormat(GetStr("imp_fmt_dt"), GetStr("imp_fmt_dec"));
        bool ok = !m_bFailed && rows.RowAdd();
        for (const ImportColDefsStruct& definition : definitions) {
            if (!ok || definition.ignore || definition.table != "tst_imp")
                continue;
            size_t column = static_cast<size_t>(definition.column);
            ok = column >= values.size() || rows.SetFromImport(definition.field.c_str(), values[column].c_str());
        }
        if (ok && !m_bTestRun)
            ok = rows.RowSave();
        m_bFailed = m_bFailed || !ok;
        if (ok)
            ++m_nNewItems;
        if (m_nNewEntityColumns == 0)
            CloseObject();
        return true;
    }

    bool ProcessFinish(std::vector<ImportColDefsStruct>& definitions) override
    {
        if (m_bOpen)
            CloseObject();
        return CImportTable::ProcessFinish(definitions);
    }

private:
    void CloseObject()
    {
        if (m_bFailed)
            ObjectRollback();
        else
            ObjectCommit();
        m_bFailed = false;
        m_bOpen = false;
    }

    bool m_bOpen = false;
    bool m_bFailed = false;
};
