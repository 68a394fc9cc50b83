#pragma once
// The version steps of a database update: the application table module whose structure every
// update checks, and the data conversions that belong to each version threshold.
//
//   ApplicationTables      the application table module (owns its tables)
//   CreateEntityTables, CreateDocumentTables  the table sets of one entity or document letter
//   ApplyVersionSteps      the new-database and update roads
//   EnsureTablesChecked    the structure check of a module, once per request ("dbCKD")
//   ApplyStepsBefore4729, ApplyStepsBefore4332, ApplyStepsBefore3253  the oldest conversions
//   DeleteOrphanDocumentLines, DeleteDraftDocuments, CheckCountryCodes, FindCountryCode,
//   FillLineDates          the row repairs the steps use

#include "kelm_types.h"

#include "kelmmodule.h"
#include "kelmtable.h"

#include <memory>
#include <string>
#include <vector>

class CMyDB;
class COptions;

// A module that owns the tables registered in it.
class ApplicationTables {
public:
    ApplicationTables() = default;
    ApplicationTables(const ApplicationTables&) = delete;
    ApplicationTables& operator=(const ApplicationTables&) = delete;

    CKelmModule& Module() { return m_module; }
    // Takes a table made with this module and keeps it for the module's life.
    template <class Table>
    Table& Add(std::unique_ptr<Table> table)
    {
        Table& added = *table;
        m_tables.push_back(std::move(table));
        return added;
    }

    // The module of every application table, in the order the structure check creates them.
    void BuildApplicationModule();

private:
    CKelmModule m_module;
    std::vector<std::unique_ptr<CKelmTable>> m_tables;
};

// The entity tables of a letter ('r', 'c', 's' ...) with their document tables (none for 'i', 'p',
// 'u'), made with the module's entity letter set to that letter, which is restored afterwards.
void CreateEntityTables(ApplicationTables& tables, EntTypeEnum letter);
// The document tables of a letter; the signature table only for 'a', 'c' and 's'.
void CreateDocumentTables(ApplicationTables& tables, EntTypeEnum letter);

// Checks every table of the module once per request; false with "DB structure not checked @%d."
bool EnsureTablesChecked(CKelmModule& module);

// Brings the application tables and their data from `version` to the program's: the new-database
// road (structure, languages, user parameters, document types) or the update road (structure check
// below "50.22", the conversions of every threshold above the version, the document types and the
// signing of unsigned documents).
bool ApplyVersionSteps(const std::string& version, bool newDatabase);

// The conversions of versions below 47.29, 43.32 and 32.53; each runs the older group first. The
// first failed statement ends them with false: the step's own message where it has one, and for
// the steps up to 43.32 "_sCouldn't_perform_the_database_conversion" after it; what ran before stays.
bool ApplyStepsBefore4729(const std::string& version, CMyDB& db, CMyDB& db2);
bool ApplyStepsBefore4332(const std::string& version, CMyDB& db, CMyDB& db2);
bool ApplyStepsBefore3253(const std::string& version, CMyDB& db, CMyDB& db2);

// Deletes the lines of doc_<letter>_dit whose header is gone; the number deleted, -1 on failure.
long DeleteOrphanDocumentLines(EntTypeEnum letter);
// Deletes the drafts (true) or the temporary working copies (false) of a letter, each whole in a
// transaction of its own; one that cannot go is reported ("_sError_deleting" and its record number)
// and stays as it was.
void DeleteDraftDocuments(EntTypeEnum letter, bool drafts);
// Turns the country names of a column into two-letter codes (the company's country when empty or
// unknown) and logs "Check Country Codes".
void CheckCountryCodes(const char* column, const char* table);
// Replaces `text` by the code of the first country whose name contains it, ignoring case.
bool FindCountryCode(std::string& text, COptions& countries);
// Gives the lines of every header dated 2011-01-01 or later the header's date.
bool FillLineDates(EntTypeEnum letter);
