#pragma once
// Resource strings: every text the user reads is written in the code as a key such as "_sCustomers"
// (an underscore, a kind letter, English words joined by underscores). qvString2 turns a key into the
// text of a language. English is the key made readable, unless the English row of the resource-strings
// table carries a text (where the readable key is no good English); other languages come from that
// table of the resources database. A language's texts are read together, in one query, the first time
// the language is asked for, and cached for the whole process (one request).

#include <cstddef>
#include <string>
#include <string_view>

// The text of `key` in `languageId` (null: the user's language). A null key, or one that does not
// start with "_", comes back unchanged. The text belongs to the cache and stays valid, unchanged,
// for the whole process. Each language costs one query in all, however many keys a page shows; a
// missing translation gives the English text. Keys match rows as the server compares them: letter
// case and trailing blanks do not count.
const char* qvString2(const char* languageId, const char* key);
// The text of a key in the request's language: qvString2(nullptr, key), the lookup every screen
// writes its texts with.
const char* Text(const char* key);

// The readable form of a key: a leading "_" and the kind letter are dropped, every "_" becomes a
// blank. Static result, overwritten by the next call.
const char* qvStringToClearText(const char* key);

// res_data of the row (res_rid = identifier, res_lang = language) read straight from the database,
// without the cache; "" when there is none. Static result, overwritten by the next call.
const char* qvStringFetch(const char* languageId, const char* identifier);

// Whether the resource-strings table holds a text of the language, read straight from the database
// (over the page's connection while it is idle); false when it holds none or cannot be read.
bool ResourceLanguageExists(const char* languageId);

// Rows of the strings table (identifier, text) read by another query, gathered as they are fetched
// into one block that the cache then keeps whole, without a copy of each row. A text ends at its
// first NUL, as the lookups read the column.
class CResourceRows {
public:
    void Add(const char* identifier, const char* text);
    // Rows that came joined in one value, as Release gives them (identifier, NUL, text, NUL, row after
    // row): `count` rows taken after those held with one copy of the value. False, and nothing taken,
    // unless the value holds exactly `count` whole rows (a text with a NUL of its own, a value cut
    // short).
    [[nodiscard]] bool AddJoined(std::string_view value, size_t count);
    size_t Count() const { return m_count; }
    // The rows one after another, each as identifier, NUL, text, NUL; the rows are left empty.
    std::string Release();

private:
    std::string m_block;
    size_t m_count = 0;
};

// The English texts that the strings table's check read beside its build mark, taken as the first
// English lookup would have read them: a page's check and its English texts then cost one query.
// Ignored once English was read.
void KeepEnglishTexts(CResourceRows&& rows);
// The same for another language's texts read in that check: the request's language known from its
// session, so that a page in that language asks the strings table once. Ignored once the language
// was read; English goes to KeepEnglishTexts.
void KeepLanguageTexts(const char* languageId, CResourceRows&& rows);

// Switches the database lookups on or off (off at start); returns null.
const char* qvStringAvailable(bool on);
