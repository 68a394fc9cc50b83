// The resource-strings table and its loader: the installation's language file replaces the whole
// table in one transaction, so a failed load leaves the previous strings in place.

#include "params.h"
#include "resources.h"

#include "languagehelper.h"

#include "datetime.h"
#include "dbserverlock.h"
#include "errors.h"
#include "kstring.h"
#include "mydb.h"
#include "shortread.h"
#include "sysconfig.h"
#include "utilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRecordMax = 32767;      // characters of one record of the language file
constexpr int kFieldMax = 4095;        // characters of one field
constexpr int kFieldCount = 19;        // type, key class, id, then eight language/text pairs
constexpr size_t kTextMax = 500;       // characters of one translation
constexpr size_t kLanguageIdMax = 5;

const char* const kEnglish = "EN.US";
const char* const kLatinFile = "lang/langsource.csv";
const char* const kUtf8File = "lang/langsource-utf8.csv";

std::vector<std::string> SplitRecord(const char* record)
{
    std::vector<std::string> fields(kFieldCount);
    std::vector<char> field(kFieldMax + 1);
    const char* cursor = record;
    for (std::string& value : fields) {
        if (!*cursor)
            break;   // missing fields stay empty
        DBParseColumnRaw(field.data(), kFieldMax, cursor, ';');
        value = field.data();
    }
    return fields;
}

// One row's values for the INSERT of its record.
std::string RowValues(CMyDB& db, const std::string& language, const std::string& id, const std::string& text,
                      const std::string& type, const std::string& keyClass)
{
    return "('" + db.EscapeSQLString(language) + "','" + db.EscapeSQLString(id) + "','" + db.EscapeSQLString(text) +
           "','" + db.EscapeSQLString(type) + "','" + db.EscapeSQLString(keyClass) + "')";
}

// Inserts the rows of one record, in one statement: the English row, then every valid
// language/text pair. The English row is empty where the key made readable is the English text; an
// English pair of the record gives it the text to show instead (one English row per id, as the
// lookup reads it). False when the insert failed.
bool LoadRecord(CMyDB& db, const std::string& table, const std::vector<std::string>& fields,
                const std::string& fileName, int number)
{
    const std::string& type = fields[0];
    const std::string& keyClass = fields[1];
    const std::string& id = fields[2];
    std::string english;
    for (int pair = 0; pair < 8 && english.empty(); ++pair)
        if (fields[3 + 2 * pair] == kEnglish && CharacterCount(fields[4 + 2 * pair]) <= kTextMax)
            english = fields[4 + 2 * pair];
    std::string statement = "INSERT INTO " + table + " (res_lang, res_rid, res_data, res_type, res_key) VALUES " +
                            RowValues(db, kEnglish, id, english, type, keyClass);
    for (int pair = 0; pair < 8; ++pair) {
        const std::string& language = fields[3 + 2 * pair];
        const std::string& text = fields[4 + 2 * pair];
        if (language.empty() || text.empty() || (language == kEnglish && CharacterCount(text) <= kTextMax))
            continue;
        if (CharacterCount(text) > kTextMax || language.size() > kLanguageIdMax) {
            TrackError(errProgram, "%s@%d", fileName.c_str(), number);
            continue;
        }
        statement += "," + RowValues(db, language, id, text, type, keyClass);
    }
    return db.ExecuteString(statement);
}

enum class StringsState { missing, incomplete, loaded };

// One row of the strings table as ResourcesTableState sorts it: the build mark, an English text, or a
// text of the page's language.
void SortRow(bool englishRow, const char* identifier, const char* text, std::string& loadedBuild,
             CResourceRows& english, CResourceRows& texts)
{
    if (!englishRow)
        texts.Add(identifier, text);
    else if (std::strcmp(identifier, "x") == 0)
        loadedBuild = text;
    else
        english.Add(identifier, text);
}

// Sorts the rows of one kind that came as one value (identifier, NUL, text, NUL, row after row);
// false unless the value holds exactly `count` whole rows (a text with a NUL of its own, or a value
// the server cut short). The page language's value is taken whole, with one copy: it holds
// thousands of rows, and no build mark among them.
bool SortJoinedRows(bool englishRow, const char* value, size_t length, long count, std::string& loadedBuild,
                    CResourceRows& english, CResourceRows& texts)
{
    if (!englishRow)
        return count >= 0 && texts.AddJoined(std::string_view(value, length), static_cast<size_t>(count));
    const char* at = value;
    const char* const end = value + length;
    long rows = 0;
    while (at < end) {
        const char* identifierEnd = static_cast<const char*>(std::memchr(at, '\0', end - at));
        if (!identifierEnd)
            return false;
        const char* text = identifierEnd + 1;
        const char* textEnd = static_cast<const char*>(std::memchr(text, '\0', end - text));
        if (!textEnd)
            return false;
        SortRow(englishRow, at, text, loadedBuild, english, texts);
        at = textEnd + 1;
        ++rows;
    }
    return rows == count;
}

// Every request asks whether the strings table is there and was loaded, and an English page reads
// nothing else from the strings database: the questions go over the application's idle connection
// when it can, in the query that also reads the English texts the table carries (`english`), which
// the page would otherwise ask for on its own. A load writes the build into the English "x" row only
// after its transaction committed, so a table without it (laid out empty, or filled by hand with a
// few rows) was never loaded whole. `loadedBuild` gets that row's build ("" when there is none).
// With `language` (not English), that language's texts come in the same query into `texts`.
//
// The rows come joined into one value a kind (English, the language): the client library's fetch of
// a language's thousands of rows one at a time cost more than all the rest of keeping them. Should a
// value not hold its rows whole, the same rows are read again one at a time.
//
// The kinds are two aggregates of one row, not two groups: a grouped GROUP_CONCAT of unbounded length
// makes the server write its temporary table to disk, which cost more than the reading itself.
StringsState ResourcesTableState(CMyDB& resources, const std::string& databaseName, const std::string& table,
                                 std::string& loadedBuild, CResourceRows& english, const std::string& language,
                                 CResourceRows& texts)
{
    CMyDB* application = GetDatabase();
    const bool shared = application && IsIdleCompanyConnection(*application) && IsPlainSQLName(databaseName.c_str());
    CMyDB& db = shared ? *application : resources;
    const std::string name = shared ? databaseName + "." + table : table;
    loadedBuild.clear();
    const bool withLanguage = !language.empty() && language != kEnglish;
    const std::string isEnglish = std::string("res_lang='") + kEnglish + "'";
    // Written as a range (every text but the empty one is at least one NUL byte) so that the carried
    // texts' index finds the few English rows with a text: "<>''" over its one-byte prefix would
    // read every English row, about half the table.
    std::string condition = "(" + isEnglish + " AND res_data>=X'00')";
    if (withLanguage)
        condition += " OR res_lang='" + EscapeSQLWithoutConnection(language.c_str(), language.size()) + "'";
    // A row of the other kind gives the identifier NULL, which GROUP_CONCAT skips.
    const auto kind = [](const std::string& identifier) {
        return std::string("COUNT(") + identifier + "), GROUP_CONCAT(" + identifier +
               ", '\\0', IFNULL(res_data, ''), '\\0' SEPARATOR '')";
    };
    std::string columns = kind(withLanguage ? "IF(" + isEnglish + ", IFNULL(res_rid, ''), NULL)" : "IFNULL(res_rid, '')");
    if (withLanguage)
        columns += ", " + kind("IF(" + isEnglish + ", NULL, IFNULL(res_rid, ''))");
    // One statement answers both questions: a table (or database) that is not there fails it, and
    // that is an answer here, not an error. The joined value's length limit is lifted for this
    // statement alone.
    const bool checking = db.ErrorChecking();
    db.SetErrorChecking(false);
    bool read = db.Open("SET STATEMENT group_concat_max_len=4294967295 FOR SELECT %s FROM %s WHERE %s", columns.c_str(),
                        name.c_str(), condition.c_str());
    db.SetErrorChecking(checking);
    bool whole = read && db.IsRowsetOpen() && db.Fetch();
    for (unsigned first = 1; whole && first <= (withLanguage ? 3u : 1u); first += 2)
        whole = SortJoinedRows(first == 1, db.GetColValue(first + 1), db.GetColData(first + 1, nullptr),
                               std::atol(db.GetColValue(first)), loadedBuild, english, texts);
    db.Close();
    // A failed statement is asked again as plain rows too: it tells a missing table only when that
    // one fails as well.
    if (!whole) {
        loadedBuild.clear();
        english.Release();
        texts.Release();
        db.SetErrorChecking(false);
        read = db.Open("SELECT res_rid, res_data, res_lang='%s' FROM %s WHERE %s", kEnglish, name.c_str(),
                       condition.c_str());
        db.SetErrorChecking(checking);
        while (read && db.IsRowsetOpen() && db.Fetch())
            SortRow(std::strcmp(db.GetColValue(3), "1") == 0, db.GetColValue(1), db.GetColValue(2), loadedBuild,
                    english, texts);
        db.Close();
    }
    if (!read)
        return StringsState::missing;
    return loadedBuild.empty() ? StringsState::incomplete : StringsState::loaded;
}

}  // namespace

// ---- CSysResources ------------------------------------------------------------------------------------

CSysResources::CSysResources(CKelmModule* module) : CKelmForm(module), m_db(GetResourcesDBName())
{
    AddCol(0, 0, "rfi", ftHidden, fdtRfi, 0, nullptr, nullptr, nullptr, nullptr, ixUnique | 1);
    AddCol(0, kDispFlagsDefault | dfChooseFilter, "res_lang", ftDropDown, fdtChar, 5, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(1, 0, "res_rid", ftText, fdtChar, 200, nullptr, nullptr, nullptr, nullptr, ixUnique | 2);
    AddCol(0, kDispFlagsDefaultList, "res_data", ftTextArea, fdtText, 4000);
    AddCol(0, kDispFlagsDefaultList, "res_type", ftText, fdtChar, 15);
    AddCol(0, kDispFlagsDefaultList, "res_key", ftText, fdtChar, 15);
}

CSysResources::CSysResources(const CSysResources& other) : CKelmForm(other), m_db(other.m_db) {}

CSysResources& CSysResources::operator=(const CSysResources& other)
{
    if (this != &other) {
        CKelmForm::operator=(other);
        m_db = other.m_db;
    }
    return *this;
}

const char* CSysResources::TableName() { return GetResourcesTable(); }

bool CSysResources::OnAddOptions(const char* name, COptions& options)
{
    if (!name || std::strcmp(name, "res_lang") != 0)
        return false;
    options.m_sSelected = GetStr("res_lang");
    CLanguageHelper languages(options);
    return true;
}

// Most English rows are empty (the key made readable is their text): the check of every request
// reads the few that carry one through this index, not the whole table.
void CSysResources::OnDeclareIndexes(std::vector<CTableIndex>& indexes)
{
    CKelmForm::OnDeclareIndexes(indexes);
    indexes.push_back(NamedIndex("carried", "res_lang, res_data(1)"));
}

bool CSysResources::OnRowModify()
{
    if (!CKelmForm::OnRowModify())
        return false;
    SetReadonly("res_rid", true);
    return true;
}

// ---- Loading the language file -----------------------------------------------------------------------

namespace {

// How long a request waits for another one's load of the strings before it gives up.
constexpr int kLoadWaitSeconds = 120;

// Whether the strings table serves as it stands: loaded whole and, with `checkBuild`, by this
// build (the stamp a load leaves in the parameters, or the build in its "x" row). `state` gets what
// was found.
bool StringsUpToDate(CMyDB& db, const std::string& databaseName, const std::string& table, bool checkBuild,
                     const std::string& language, StringsState& state)
{
    std::string loaded;
    CResourceRows english, texts;
    state = ResourcesTableState(db, databaseName, table, loaded, english, language, texts);
    if (state == StringsState::missing) {
        // A missing database or table is the expected state of a new installation.
        ClearErrors();
        return false;
    }
    bool upToDate = state == StringsState::loaded;
    if (checkBuild) {
        const std::string build = VarGet("build");
        upToDate = !loaded.empty() && loaded == build;
        if (!upToDate) {
            CParams::LoadParams();
            const std::string stamp = CParameters::ParameterValue(table.c_str());
            const size_t blank = stamp.find(' ');
            upToDate = blank != std::string::npos && stamp.compare(0, blank, build) == 0;
        }
    }
    // Texts of a table about to be loaded again are not kept: the load may change them.
    if (upToDate) {
        KeepEnglishTexts(std::move(english));
        KeepLanguageTexts(language.c_str(), std::move(texts));
    }
    return upToDate;
}

// A load replaces the whole table: requests that found the strings unloaded at once (a new server,
// a new build) would block and deadlock one another in their deletes. One loads under the strings'
// server lock while the others wait for it.
bool TakeLoadLock(DatabaseServerLock& lock)
{
    switch (lock.Acquire(kLoadWaitSeconds)) {
    case DatabaseServerLock::Outcome::Acquired:
        return true;
    case DatabaseServerLock::Outcome::Busy:
        TrackError(errProgram, "The resource strings are being loaded by another request");
        return false;
    case DatabaseServerLock::Outcome::Failed:
        break;
    }
    return false;
}

bool LoadTableAndFile()
{
    CSysResources resources;
    VarSetBool("qvStringChecked", true);
    // A table made before one of its indexes gets it with its next load (a new build's update).
    if (!resources.CheckSQLTable() || !resources.AddMissingIndexes())
        return false;
    return LoadTranslation(IsQuorinUTF8() ? kUtf8File : kLatinFile);
}

}  // namespace

bool CheckResourcesDatabase(bool checkBuild, const char* languageId)
{
    const std::string databaseName = GetResourcesDBName();
    const std::string table = GetResourcesTable();
    const std::string language = languageId ? languageId : "";
    CMyDB db(databaseName.c_str());
    StringsState state = StringsState::missing;
    if (StringsUpToDate(db, databaseName, table, checkBuild, language, state))
        return true;
    DatabaseServerLock lock(databaseName);
    if (!TakeLoadLock(lock))
        return false;
    // The request that held the lock may have done the work meanwhile.
    if (StringsUpToDate(db, databaseName, table, checkBuild, language, state))
        return true;
    if (state == StringsState::missing && !db.CreateDatabase(databaseName.c_str()))
        return false;
    return LoadTableAndFile();
}

bool ResourceStringsLoaded()
{
    const std::string databaseName = GetResourcesDBName();
    CMyDB db(databaseName.c_str());
    std::string loaded;
    CResourceRows english, texts;
    const StringsState state = ResourcesTableState(db, databaseName, GetResourcesTable(), loaded, english, "", texts);
    if (state == StringsState::missing)
        ClearErrors();   // a new installation's state, not a fault
    return state == StringsState::loaded;
}

bool ExecuteLoadTranslation()
{
    DatabaseServerLock lock(GetResourcesDBName());
    return TakeLoadLock(lock) && LoadTableAndFile();
}

bool LoadTranslation(const char* fileName)
{
    const std::string name = fileName ? fileName : "";
    FileHandle file(std::fopen(DirPath(name.c_str()), "rb"));
    if (!file)
        file.reset(std::fopen(name.c_str(), "rb"));
    if (!file) {
        TrackError(errProgram, "%s not found", name.c_str());
        return false;
    }

    const std::string table = GetResourcesTable();
    const std::string installedFile = DirPath(kLatinFile);
    CMyDB db(GetResourcesDBName());
    if (!db.BeginWork()) {
        TrackError(errProgram, "Can't initiate db transaction");
        return false;
    }
    if (!db.Execute("DELETE FROM %s", table.c_str())) {
        db.RollbackWork();
        TrackError(errProgram, "Can't overwrite the sys_resources table");
        return false;
    }

    std::vector<char> record(kRecordMax + 1);
    int number = 0;
    while (rs_read_data(file.get(), record.data(), kRecordMax)) {
        // A blank line, or the line feed after the carriage return of a CRLF line end, is no
        // record: the file may come with either line end.
        if (record[0] == '\0')
            continue;
        ++number;
        if (number == 1)
            continue;   // the header
        std::vector<std::string> fields = SplitRecord(record.data());
        if (fields[2].empty())
            continue;
        if (!LoadRecord(db, table, fields, name, number)) {
            db.RollbackWork();
            TrackError(errProgram, "%s:%d", installedFile.c_str(), number);
            return false;
        }
    }
    if (std::ferror(file.get()) || number < 3) {
        // A file that could not be read to its end is not valid either: nothing half-loaded stays.
        db.RollbackWork();
        TrackError(errProgram, "Is file valid %s?", installedFile.c_str());
        return false;
    }
    if (!db.CommitWork()) {
        db.RollbackWork();
        return false;
    }

    const std::string build = VarGet("build");
    const std::string stamp = build + " " + strtime(0) + " updated";
    CParams::Save("sys_resources", stamp.c_str());
    // The build check reads the parameter named like the table, which differs in the UTF-8 build.
    if (table != "sys_resources")
        CParams::Save(table.c_str(), stamp.c_str());
    std::string escapedBuild = db.EscapeSQLString(build);
    // Void: the texts are committed; the build check also reads the stamp saved in the parameters
    // above, and a failure is in the error list.
    (void)db.Execute("UPDATE %s SET res_data='%s' WHERE res_rid='x' AND res_lang='%s'", table.c_str(),
                     escapedBuild.c_str(), kEnglish);
    return true;
}
