#pragma once
// Company parameters, the registry, the resource-strings table and a user's default choices.
//
// Named company parameters (numbering counters, switches, build stamps) are rows of sys_params.
// CParams is what every module calls: it keeps them in the process-wide map of CParameters, loads
// the table once per process and writes every change through to the table. A parameter saved
// before the company database is open waits in the map and is written by the first LoadParams.
//
// CSysRegistry is the same table kept in the resource-strings database; CSysResources is the
// resource-strings table itself, filled from the installation's language file by LoadTranslation.
//
// The profile defaults remember a user's last choice in a screen both in the session (for the
// module that stored it) and in the stored user profile (for everywhere else).
//
// Include this header from source files: it needs the full CKelmForm of kelmform.h.

#include "kelmform.h"
#include "mydb.h"

#include <string>

class CKelmModule;

// ---- sys_params as a table class ----------------------------------------------------------------------
class CSysParams : public CKelmForm {
public:
    explicit CSysParams(CKelmModule* module = nullptr);

    const char* ID() override { return "par"; }
    const char* TableName() override { return "sys_params"; }
    const char* Title() override { return "_sParameters"; }
    const char* TitleSingular() override { return "_sParameter"; }

    // Adds or updates the row of `name` through the table. False, with "SaveParam:%s/%s" tracked,
    // when it could not be stored.
    bool SaveParam(const char* name, const char* value);
    bool SaveParam(const char* name, unsigned long value);     // stored as "%ld"
    bool SaveParam(const char* name, long value) { return SaveParam(name, static_cast<unsigned long>(value)); }
    bool SaveParam(const char* name, int value) { return SaveParam(name, static_cast<unsigned long>(value)); }
    bool SaveParam(const char* name, unsigned value) { return SaveParam(name, static_cast<unsigned long>(value)); }

    // The stored value of `name` ("" when there is no row). False when the database is not
    // available or the query cannot be opened (the value is then empty).
    bool RestoreParam(const char* name, std::string& value);
    unsigned long RestoreParam(const char* name);               // atol of the value; 0 on failure
};

// ---- The parameter map and its table (all static) -----------------------------------------------
class CParams {
public:
    // Once per process and only while the company database is available: writes the parameters
    // saved before it was (a name already stored keeps its row), then fills the map from
    // sys_params. True when the map is loaded.
    static bool LoadParams();

    // LoadParams, then the value from the map; true when it is not empty.
    static bool Restore(const char* name, std::string& value);
    static unsigned long Restore(const char* name);             // atol of the value

    // Keeps map and table in step. Before the database is available the value waits in the map
    // (true). False, with "%s" (the name) tracked, when the row can be neither updated nor added.
    static bool Save(const char* name, const char* value);
    static bool Save(const char* name, unsigned long value);    // stored as "%ld"
    static bool Save(const char* name, long value) { return Save(name, static_cast<unsigned long>(value)); }
    static bool Save(const char* name, int value) { return Save(name, static_cast<unsigned long>(value)); }
    static bool Save(const char* name, unsigned value) { return Save(name, static_cast<unsigned long>(value)); }
};

// ---- sys_params kept in the resource-strings database ------------------------------------------------
class CSysRegistry : public CSysParams {
public:
    explicit CSysRegistry(CKelmModule* module = nullptr);
    CSysRegistry(const CSysRegistry& other);
    CSysRegistry& operator=(const CSysRegistry& other);

    const char* TableName() override;                 // "<resources database>.registry"
    CMyDB* GetDatabase() override { return &m_db; }

private:
    CMyDB m_db;                                        // own connection to the company server
    std::string m_sTableName;
};

// ---- The resource-strings table (sys_resources, or sys_res_utf8 in the UTF-8 build) -----------------
class CSysResources : public CKelmForm {
public:
    explicit CSysResources(CKelmModule* module = nullptr);
    CSysResources(const CSysResources& other);
    CSysResources& operator=(const CSysResources& other);

    const char* ID() override { return "res"; }
    const char* TableName() override;                 // GetResourcesTable()
    const char* Title() override { return "_sTranslations"; }
    const char* TitleSingular() override { return "_sTranslation"; }
    CMyDB* GetDatabase() override { return &m_db; }

    bool OnAddOptions(const char* name, COptions& options) override;   // res_lang: the languages
    bool OnRowModify() override;                                       // res_rid becomes read-only
    void OnDeclareIndexes(std::vector<CTableIndex>& indexes) override; // the carried English texts
    bool Home() override { return CKelmForm::Home(); }

private:
    CMyDB m_db;                                        // own connection to the resources database
};

// Makes sure the resource strings exist and were loaded whole (and, with `checkBuild`, by this
// build); reloads the language file when they are missing, empty or partial (no load completed:
// the English "x" row holds no build) or stale. With `languageId`, the language the request's page is
// expected in, that language's texts come with the check's own query.
bool CheckResourcesDatabase(bool checkBuild, const char* languageId = nullptr);
// Whether the resource strings were loaded whole (CheckResourcesDatabase's rule), changing nothing.
bool ResourceStringsLoaded();
// Brings the resource-strings table up to date and loads this build's language file into it.
bool ExecuteLoadTranslation();
// Replaces the whole resource-strings table with the records of the language file, in one
// transaction: on any failure the previous strings stay.
bool LoadTranslation(const char* fileName);

// ---- Profile defaults ---------------------------------------------------------------------------------
// The session's value while the current module is the one that stored it, else the user profile's.
const char* GetProfileDft(const char* name);
unsigned long GetProfileDftN(const char* name);
// Stores the value in the session (marking the current module) and in the user profile.
void SetProfileDft(const char* name, const char* value);
void SetProfileDftN(const char* name, unsigned long value);
