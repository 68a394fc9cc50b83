// Resource strings: keys turned into the texts of a language, cached for the whole process.
#include "resources.h"

#include "mydb.h"
#include "shortread.h"
#include "sysconfig.h"

#include <cstring>
#include <deque>
#include <string>

namespace {
struct CachedText {
    std::string identifier;   // the key without "_" and its kind letter
    std::string language;
    std::string text;
};

// A deque never moves its elements when it grows, so the texts handed out stay where they are.
std::deque<CachedText> g_cache;
bool g_lookupsOn = false;
bool g_englishRead = false;
bool g_inQvString2 = false;
bool g_inClearText = false;

class Guard {
public:
    explicit Guard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Guard() { m_flag = false; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& m_flag;
};

const char* Identifier(const char* key) { return std::strlen(key) >= 2 ? key + 2 : ""; }

const CachedText* FindCached(const char* identifier, const char* language) {
    for (const CachedText& entry : g_cache)
        if (entry.identifier == identifier && entry.language == language) return &entry;
    return nullptr;
}

const char* Remember(const char* identifier, const char* language, std::string text) {
    g_cache.push_back({identifier, language, std::move(text)});
    return g_cache.back().text.c_str();
}

// The connection and table name the strings are read with. The strings database lives beside the
// company database on the same server: while the page's own connection is idle and the strings
// object would connect as it does, rows are read there by the qualified name, so a page that names
// a few languages opens no connection for them.
struct StringsReader {
    CMyDB& reader;
    std::string table;
    bool borrowed;
};

StringsReader ReaderFor(CMyDB& database) {
    CMyDB* application = GetDatabase();
    const char* databaseName = database.GetDBName();
    bool borrowed = application && application != &database && IsIdleCompanyConnection(*application) &&
                    !database.HasDBParams() &&
                    std::strcmp(database.GetCharacterSet(), application->GetCharacterSet()) == 0 &&
                    IsPlainSQLName(databaseName);
    if (borrowed) return {*application, std::string(databaseName) + "." + GetResourcesTable(), true};
    return {database, GetResourcesTable(), false};
}

// The lent connection's escape buffer is its owner's.
std::string Escaped(CMyDB& database, const StringsReader& strings, const char* text) {
    return strings.borrowed ? EscapeSQLWithoutConnection(text, std::strlen(text)) : database.EscapeSQLString(text);
}

// res_data of the row for the identifier and language; false when the query failed or found none.
bool FetchTranslation(CMyDB& database, const char* language, const char* identifier, std::string& text) {
    StringsReader strings = ReaderFor(database);
    std::string escapedLanguage = Escaped(database, strings, language);
    std::string escapedIdentifier = Escaped(database, strings, identifier);
    if (!strings.reader.Open("SELECT res_data FROM %s WHERE res_lang='%s' AND res_rid='%s'", strings.table.c_str(),
                             escapedLanguage.c_str(), escapedIdentifier.c_str()))
        return false;
    bool found = strings.reader.Fetch();
    if (found) text = strings.reader.GetColValue(1);
    strings.reader.Close();
    return found;
}

bool LookupsPossible(CMyDB* database) { return g_lookupsOn && CQuorinDB::m_bServerAvailable && database; }

// English rows are empty where the key made readable is the English text; the few that carry a text
// (the readable key is no good English) are read together once a process, so English still costs at
// most one query. The build row "x" is no text.
void ReadCarriedEnglish(CMyDB* database) {
    if (g_englishRead || !LookupsPossible(database)) return;
    g_englishRead = true;
    StringsReader strings = ReaderFor(*database);
    if (!strings.reader.Open("SELECT res_rid, res_data FROM %s WHERE res_lang='EN.US' AND res_data<>'' AND "
                             "res_rid<>'x'",
                             strings.table.c_str()))
        return;
    while (strings.reader.Fetch()) {
        std::string identifier = strings.reader.GetColValue(1);
        if (!FindCached(identifier.c_str(), "EN.US"))
            g_cache.push_back({identifier, "EN.US", strings.reader.GetColValue(2)});
    }
    strings.reader.Close();
}

// The English text of an identifier: the text the file carries, else the identifier made readable.
std::string EnglishText(CMyDB* database, const char* identifier) {
    ReadCarriedEnglish(database);
    if (const CachedText* cached = FindCached(identifier, "EN.US")) return cached->text;
    return qvStringToClearText(identifier);
}
}  // namespace

const char* qvString2(const char* languageId, const char* key) {
    if (!languageId) languageId = GetLangID();
    if (!key || key[0] != '_') return key;
    // A database error inside the lookup reports itself through resource texts: answer those
    // nested lookups with the readable key, without touching the database again.
    if (g_inQvString2) return qvStringToClearText(key);
    Guard guard(g_inQvString2);
    const char* identifier = Identifier(key);
    if (const CachedText* cached = FindCached(identifier, languageId)) return cached->text.c_str();

    CMyDB* database = GetStringsDB();
    std::string translation;
    const bool english = std::strcmp(languageId, "EN.US") == 0;
    if (!english && LookupsPossible(database) && FetchTranslation(*database, languageId, identifier, translation))
        return Remember(identifier, languageId, std::move(translation));
    // English, lookups off, no server, or no row: the English words, cached like a translation.
    std::string text = EnglishText(database, identifier);
    if (english)
        if (const CachedText* cached = FindCached(identifier, languageId)) return cached->text.c_str();
    return Remember(identifier, languageId, std::move(text));
}

const char* qvStringToClearText(const char* key) {
    static std::string text;
    if (g_inClearText) return key;
    Guard guard(g_inClearText);
    if (!key || !*key) return "";
    text = key[0] == '_' ? Identifier(key) : key;
    for (char& c : text)
        if (c == '_') c = ' ';
    return text.c_str();
}

const char* qvStringFetch(const char* languageId, const char* identifier) {
    static std::string text;
    text.clear();
    CMyDB* database = GetStringsDB();
    if (database && languageId && identifier) FetchTranslation(*database, languageId, identifier, text);
    return text.c_str();
}

const char* qvStringAvailable(bool on) {
    g_lookupsOn = on;
    return nullptr;
}
