// Company parameters: the sys_params table class and the process-wide parameter map kept in step
// with it.

#include "params.h"

#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string NumberText(unsigned long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    return text;
}

// The connection parameter statements run on: the program's database, so that a save made inside
// its transaction belongs to it; a connection of our own when the program has none or is reading
// a result set on it (a statement there would break the caller's reading).
class ParamsConnection {
public:
    ParamsConnection()
    {
        CMyDB* program = ::GetDatabase();
        if (program && !program->IsRowsetOpen()) {
            m_db = program;
        } else {
            m_own = std::make_unique<CMyDB>();
            m_db = m_own.get();
        }
    }
    CMyDB& operator*() { return *m_db; }
    CMyDB* operator->() { return m_db; }

private:
    std::unique_ptr<CMyDB> m_own;
    CMyDB* m_db = nullptr;
};

}  // namespace

// ---- CSysParams ------------------------------------------------------------------------------------------

CSysParams::CSysParams(CKelmModule* module) : CKelmForm(module)
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefaultList, "par_name", ftText, fdtChar, 40, "_sParameter", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, dfExplicit, "par_type", ftText, fdtChar, 4, "_sType");
    AddCol(0, kDispFlagsDefaultList, "par_descr", ftTextArea, fdtChar, 128, "_sDescription");
    AddCol(0, kDispFlagsDefaultList, "par_value", ftText, fdtChar, 80, "_sValue");
}

bool CSysParams::SaveParam(const char* name, const char* value)
{
    const char* parameter = name ? name : "";
    const char* text = value ? value : "";
    bool saved = false;
    if (RSDeclare(__FILE__, __LINE__)) {
        SetFilter("par_name", parameter);
        if (RowLoad(0UL)) {
            saved = RowModifyLoaded() && Set("par_value", text) && RowSave();
        } else {
            RowReset();
            saved = RowAdd() && Set("par_name", parameter) && Set("par_value", text) && RowSave();
        }
    }
    if (!saved)
        TrackError(errProgram, "SaveParam:%s/%s", parameter, text);
    return saved;
}

bool CSysParams::SaveParam(const char* name, unsigned long value)
{
    return SaveParam(name, NumberText(value).c_str());
}

bool CSysParams::RestoreParam(const char* name, std::string& value)
{
    value.clear();
    CMyDB* db = GetDatabase();
    if (!CQuorinDB::IsDatabaseAvailable() || !db)
        return false;
    std::string escaped = db->EscapeSQLString(name ? name : "");
    if (!db->Open("SELECT par_value FROM %s WHERE par_name='%s'", TableName(), escaped.c_str()))
        return false;
    if (db->IsRowsetOpen()) {
        if (db->Fetch())
            value = db->GetColValue(1);
        db->Close();
    }
    return true;
}

unsigned long CSysParams::RestoreParam(const char* name)
{
    std::string value;
    if (!RestoreParam(name, value))
        return 0;
    return static_cast<unsigned long>(std::atol(value.c_str()));
}

// ---- CParams ---------------------------------------------------------------------------------------------

bool CParams::LoadParams()
{
    if (CParameters::m_bLoaded)
        return true;
    if (!CQuorinDB::IsDatabaseAvailable())
        return false;

    ParamsConnection db;
    // Parameters saved while the database was not available wait in the map; a name that the
    // table already holds keeps its stored row.
    std::map<std::string, std::string> pending = CParameters::m_Params;
    std::map<std::string, std::string> unsaved;
    for (const auto& [name, value] : pending) {
        std::string escapedName = db->EscapeSQLString(name);
        std::string escapedValue = db->EscapeSQLString(value);
        if (!db->Execute("INSERT INTO sys_params (par_name, par_value) SELECT '%s','%s' FROM DUAL "
                         "WHERE NOT EXISTS (SELECT 1 FROM sys_params WHERE par_name='%s')",
                         escapedName.c_str(), escapedValue.c_str(), escapedName.c_str())) {
            TrackError(errProgram, "%s", name.c_str());
            unsaved[name] = value;
        }
    }

    if (!db->Open("SELECT par_name, par_value FROM sys_params")) {
        // Not loaded: the waiting values stay in the map for the next attempt.
        return false;
    }
    CParameters::m_Params.clear();
    CParameters::SetLoaded();
    if (db->IsRowsetOpen()) {
        while (db->Fetch())
            CParameters::SetParameter(db->GetColValue(1), db->GetColValue(2));
        db->Close();
    }
    // A value that could not be written is not lost for this process.
    for (const auto& [name, value] : unsaved)
        if (CParameters::m_Params.find(name) == CParameters::m_Params.end())
            CParameters::SetParameter(name.c_str(), value.c_str());
    return true;
}

bool CParams::Restore(const char* name, std::string& value)
{
    LoadParams();
    value.clear();
    // Read from the map itself: a value saved before the database was available is answered too.
    auto found = CParameters::m_Params.find(name ? name : "");
    if (found != CParameters::m_Params.end())
        value = found->second;
    return !value.empty();
}

unsigned long CParams::Restore(const char* name)
{
    std::string value;
    Restore(name, value);
    return static_cast<unsigned long>(std::atol(value.c_str()));
}

bool CParams::Save(const char* name, const char* value)
{
    const char* parameter = name ? name : "";
    const char* text = value ? value : "";
    if (!CQuorinDB::IsDatabaseAvailable()) {
        CParameters::SetParameter(parameter, text);
        return true;
    }
    LoadParams();

    ParamsConnection db;
    std::string escapedName = db->EscapeSQLString(parameter);
    std::string escapedValue = db->EscapeSQLString(text);
    std::string id;
    if (db->Open("SELECT rfi FROM sys_params WHERE par_name='%s'", escapedName.c_str()) && db->IsRowsetOpen()) {
        if (db->Fetch())
            id = db->GetColValue(1);
        db->Close();
    }
    if (!id.empty() &&
        db->Execute("UPDATE sys_params SET par_value='%s' WHERE rfi=%s", escapedValue.c_str(), id.c_str())) {
        CParameters::SetParameter(parameter, text);
        return true;
    }
    if (!db->Execute("INSERT INTO sys_params (par_name, par_value) VALUES ('%s','%s')", escapedName.c_str(),
                     escapedValue.c_str())) {
        TrackError(errProgram, "%s", parameter);
        return false;
    }
    CParameters::SetParameter(parameter, text);
    return true;
}

bool CParams::Save(const char* name, unsigned long value)
{
    return Save(name, NumberText(value).c_str());
}
