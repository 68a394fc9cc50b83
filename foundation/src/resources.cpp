// Resource strings: keys turned into the texts of a language, each language read in one query and
// cached for the whole process.
#include "resources.h"
#include "resourcebatch.h"

#include "resource_store.h"

#include "kstring.h"
#include "mydb.h"
#include "shortread.h"
#include "sysconfig.h"

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {
const char* const kEnglish = "EN.US";

// The cache: texts by language and identifier (resource_store.h). Never destroyed: its texts are
// the process's until it ends, and freeing a language's block at the exit cost the allocator a sweep
// of every small block freed before it.
CTextStore& g_store = *new CTextStore;
// The languages whose texts were read, all in one query each.
std::set<std::string, std::less<>> g_languagesRead;
bool g_lookupsOn = false;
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

bool LanguageRead(std::string_view language) { return g_languagesRead.find(language) != g_languagesRead.end(); }

void Keep(std::string_view language, CResourceRows& rows) {
    const size_t count = rows.Count();
    g_store.AddRows(language, rows.Release(), count);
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

// Every text of the language, in one query the first time the language is asked for: a page shows
// dozens of texts, and a query each would cost more than the page's own work. English rows are
// empty where the key made readable is the English text; only those that carry a text (the readable
// key is no good English) are read, and the build row "x" is no text. Another language's query
// brings the English ones along, the fallback of its missing texts. A failed read is not repeated:
// the texts are then the English words.
void ReadLanguage(CMyDB* database, const char* language) {
    if (!LookupsPossible(database) || LanguageRead(language)) return;
    const bool withEnglish = g_languagesRead.insert(kEnglish).second;
    const bool english = std::strcmp(language, kEnglish) == 0;
    if (english && !withEnglish) return;
    g_languagesRead.insert(language);
    StringsReader strings = ReaderFor(*database);
    const std::string carriedEnglish = std::string("(res_lang='") + kEnglish + "' AND res_data<>'' AND res_rid<>'x')";
    std::string condition = carriedEnglish;
    if (!english) {
        condition = "res_lang='" + Escaped(*database, strings, language) + "'";
        if (withEnglish) condition += " OR " + carriedEnglish;
    }
    if (!strings.reader.Open("SELECT res_rid, res_data, res_lang='%s' FROM %s WHERE %s", kEnglish,
                             strings.table.c_str(), condition.c_str()))
        return;
    CResourceRows englishRows, languageRows;
    while (strings.reader.Fetch()) {
        const bool englishRow = std::strcmp(strings.reader.GetColValue(3), "1") == 0;
        (englishRow ? englishRows : languageRows).Add(strings.reader.GetColValue(1), strings.reader.GetColValue(2));
    }
    strings.reader.Close();
    Keep(kEnglish, englishRows);
    Keep(language, languageRows);
}

// The English text of an identifier: the text the file carries, else the identifier made readable.
std::string EnglishText(CMyDB* database, const char* identifier) {
    ReadLanguage(database, kEnglish);
    if (const char* carried = g_store.FindRow(kEnglish, identifier)) return carried;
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
    if (const char* text = g_store.FindRow(languageId, identifier)) return text;
    // Once answered with the English words, a key keeps them for the rest of the process.
    if (const char* words = g_store.FindReadable(languageId, identifier)) return words;

    CMyDB* database = GetStringsDB();
    ReadLanguage(database, languageId);
    if (const char* text = g_store.FindRow(languageId, identifier)) return text;
    // Lookups off, no server, or no row: the English words.
    return g_store.AddReadable(languageId, identifier, EnglishText(database, identifier));
}

const char* Text(const char* key) { return qvString2(nullptr, key); }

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

bool ResourceLanguageExists(const char* languageId) {
    CMyDB* database = GetStringsDB();
    if (!database || !languageId) return false;
    StringsReader strings = ReaderFor(*database);
    std::string escapedLanguage = Escaped(*database, strings, languageId);
    if (!strings.reader.Open("SELECT 1 FROM %s WHERE res_lang='%s' LIMIT 1", strings.table.c_str(),
                             escapedLanguage.c_str()))
        return false;
    const bool found = strings.reader.IsRowsetOpen() && strings.reader.Fetch();
    strings.reader.Close();
    return found;
}

namespace {
// The NUL bytes of the bytes, sixteen compared at once: a language's joined texts are tens of
// kilobytes, and a search for each NUL cost more than keeping them.
size_t CountNuls(std::string_view bytes) {
    using Lanes = unsigned char __attribute__((vector_size(16)));
    const char* at = bytes.data();
    size_t left = bytes.size();
    size_t nuls = 0;
    while (left >= sizeof(Lanes)) {
        // Each lane counts its NULs up to 255 rounds, then they are added up.
        Lanes lanes = {};
        for (int round = 0; round < 255 && left >= sizeof(Lanes); ++round, at += sizeof(Lanes), left -= sizeof(Lanes)) {
            Lanes sixteen;
            std::memcpy(&sixteen, at, sizeof(Lanes));
            lanes -= reinterpret_cast<Lanes>(sixteen == 0);   // a NUL's lane compares as all ones, minus one
        }
        for (size_t lane = 0; lane < sizeof(Lanes); ++lane) nuls += lanes[lane];
    }
    for (; left > 0; ++at, --left) nuls += *at == '\0';
    return nuls;
}
}  // namespace

void CResourceRows::Add(const char* identifier, const char* text) {
    // Each with the NUL that ends it.
    m_block.append(identifier, std::strlen(identifier) + 1).append(text, std::strlen(text) + 1);
    ++m_count;
}

bool CResourceRows::AddJoined(std::string_view value, size_t count) {
    // Two NULs a row, the last byte one of them: exactly `count` rows, each identifier with its text.
    if (value.empty()) return count == 0;
    if (value.back() != '\0') return false;
    if (CountNuls(value) != 2 * count) return false;
    m_block.append(value);
    m_count += count;
    return true;
}

std::string CResourceRows::Release() {
    m_count = 0;
    return std::exchange(m_block, std::string());
}

void KeepEnglishTexts(CResourceRows&& rows) { KeepLanguageTexts(kEnglish, std::move(rows)); }

void KeepLanguageTexts(const char* languageId, CResourceRows&& rows) {
    if (!languageId || !*languageId || !g_languagesRead.insert(languageId).second) return;
    Keep(languageId, rows);
}

void ReadTextsInLanguages(const std::vector<std::pair<std::string, std::string>>& languageKeys) {
    CMyDB* database = GetStringsDB();
    if (!LookupsPossible(database) || g_inQvString2) return;
    Guard guard(g_inQvString2);
    // The pairs qvString2 would still go to the database for: language and identifier.
    std::vector<std::pair<std::string, std::string>> wanted;
    for (const auto& [language, key] : languageKeys) {
        if (language.empty() || language == kEnglish || key.size() < 2 || key[0] != '_' ||
            LanguageRead(language))
            continue;
        const char* identifier = Identifier(key.c_str());
        if (!g_store.FindRow(language, identifier) && !g_store.FindReadable(language, identifier))
            wanted.emplace_back(language, identifier);
    }
    if (wanted.empty()) return;
    StringsReader strings = ReaderFor(*database);
    std::set<std::string> languages, identifiers;
    for (const auto& [language, identifier] : wanted) {
        languages.insert("'" + Escaped(*database, strings, language.c_str()) + "'");
        identifiers.insert("'" + Escaped(*database, strings, identifier.c_str()) + "'");
    }
    const auto joined = [](const std::set<std::string>& quoted) {
        std::string list;
        for (const std::string& item : quoted) AppendToList(list, item);
        return list;
    };
    if (!strings.reader.Open("SELECT res_lang, res_rid, res_data FROM %s WHERE res_lang IN (%s) AND res_rid IN (%s)",
                             strings.table.c_str(), joined(languages).c_str(), joined(identifiers).c_str()))
        return;
    // Every row met is its language's text of its key, as the language's whole read would keep it.
    std::map<std::string, CResourceRows> rowsByLanguage;
    while (strings.reader.Fetch())
        rowsByLanguage[strings.reader.GetColValue(1)].Add(strings.reader.GetColValue(2), strings.reader.GetColValue(3));
    strings.reader.Close();
    for (auto& [language, rows] : rowsByLanguage) Keep(language, rows);
    // A pair without a row: the English words qvString2 gives once the language has none for it.
    for (const auto& [language, identifier] : wanted)
        if (!g_store.FindRow(language, identifier))
            g_store.AddReadable(language, identifier, EnglishText(database, identifier.c_str()));
}

const char* qvStringAvailable(bool on) {
    g_lookupsOn = on;
    return nullptr;
}
