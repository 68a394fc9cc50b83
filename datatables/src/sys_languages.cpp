// sys_lang: the languages of the resource strings, with their seed rows and the one default.

#include "systables2.h"

#include "table_probe.h"

#include "errors.h"
#include "mydb.h"
#include "sysconfig.h"

#include <string>

namespace {

// Keeps the list of languages, fills it with its starting rows and holds it to one default.
// OnCreateTable walks the seed list and adds what is absent; DoAfterCheckSQLTable runs it again
// after a schema change. Saving a row marked as default clears the mark on the others. Deleting a
// language first looks for its strings in the resources database, which m_ResourcesDB reaches
// separately from the table's own connection.
struct SeedLanguage {
    const char* id;
    const char* nameKey;
    bool utf8Only;
};

// In the order they are added; EN.US is the default.
const SeedLanguage kSeedLanguages[] = {
    {"DE", "_sGerman", false},     {"EN.US", "_sEnglish", false}, {"ES", "_sSpanish", false},
    {"FR", "_sFrench", false},     {"IT", "_sItalian", false},    {"CN", "_sChinese", true},
    {"PT", "_sPortuguese", false}, {"PT.BR", "_sPortuguese_BR", false},
};

// Must equal one of the ids in the seed list, or no seeded row is marked as default.
const char* const kDefaultLanguage = "EN.US";

}  // namespace

CSysLanguages::CSysLanguages(CKelmModule* module) : CKelmForm(module), m_ResourcesDB(GetResourcesDBName())
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(1, kDispFlagsDefaultList, "lng_id", ftText, fdtChar, 5, "_sLanguage_ID", nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, kDispFlagsDefaultList, "lng_name", ftText, fdtChar, 40, "_sDesignation");
    AddCol(0, kDispFlagsDefaultList, "lng_s_enable", ftCheckBox, fdtChar, 1, "_sAvailable");
    AddCol(0, kDispFlagsDefaultList, "lng_dft", ftCheckBox, fdtChar, 1, "_sDefault");
    AddCol(0, 0, "lng_s_used", ftCheckBox, fdtChar, 1, "_sIn_use");
    AddCol(0, 0, "dt_created", ftHidden, fdtDateTime, 0);
    AddCol(0, 0, "dt_modified", ftHidden, fdtDateTime, 0);
    SetUserLog(true);
    NoAdd();
}

CSysLanguages::CSysLanguages(const CSysLanguages& other) : CKelmForm(other), m_ResourcesDB(other.m_ResourcesDB) {}

CSysLanguages& CSysLanguages::operator=(const CSysLanguages& other)
{
    // Assigning a table to itself skips both copies.
    if (this != &other) {
        CKelmForm::operator=(other);
        m_ResourcesDB = other.m_ResourcesDB;
    }
    return *this;
}

void CSysLanguages::DoAfterCheckSQLTable(bool changed)
{
    CKelmForm::DoAfterCheckSQLTable(changed);
    // Rerunning the seeding on an existing table picks up languages that have since joined the
    // list.
    if (changed)
        OnCreateTable();
}

bool CSysLanguages::OnCreateTable()
{
    if (!CKelmForm::OnCreateTable())
        return false;
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    for (const SeedLanguage& language : kSeedLanguages) {
        // Chinese is left out unless the installation runs in UTF-8.
        if (language.utf8Only && !IsQuorinUTF8())
            continue;
        // Languages already present are skipped, which makes repeated runs harmless and keeps a
        // changed name or default.
        if (db->ExistAny("%s WHERE lng_id='%s'", TableName(), probe::Escaped(db, language.id).c_str()))
            continue;
        if (!RowAdd())
            return false;
        const bool isDefault = std::string(language.id) == kDefaultLanguage;
        // A failure ends the seeding but leaves earlier rows in place; the next run skips those
        // and carries on.
        if (!Set("lng_id", language.id) || !Set("lng_name", language.nameKey) ||
            !Set("lng_dft", isDefault ? "1" : "0") || !RowSave())
            return false;
    }
    return true;
}

bool CSysLanguages::RowCanDelete()
{
    if (!CKelmForm::RowCanDelete())
        return false;
    const char* strings = GetResourcesTable();
    // Without a strings table no string can use the language, so the deletion may go ahead.
    if (!probe::TableThere(&m_ResourcesDB, strings))
        return true;
    // Escaped by the connection that will run the query, not by the table's own.
    const std::string id = probe::Escaped(&m_ResourcesDB, GetStr("lng_id"));
    return !m_ResourcesDB.ExistAny("%s WHERE res_lang='%s'", strings, id.c_str());
}

bool CSysLanguages::OnRowSave()
{
    // The row is saved before the others are touched, so a failed save leaves the previous default
    // standing.
    if (!CKelmForm::OnRowSave())
        return false;
    if (std::string(GetStr("lng_dft")) != "1")
        return true;
    CMyDB* db = GetDatabase();
    if (!db)
        return false;
    const std::string id = probe::Escaped(db, GetStr("lng_id"));
    // Saving ES as default while EN.US holds the mark sets EN.US to '0'. The first condition
    // limits the update to rows that need it, and the second spares the row just saved.
    return db->Execute("UPDATE %s SET lng_dft='0' WHERE lng_dft<>'0' AND lng_id<>'%s'", TableName(), id.c_str());
}
