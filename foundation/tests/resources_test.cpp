// Resource strings: English from the keys, translations from the resources database, one query per
// language, and texts that never move.
#include "db_test_support.h"
#include "resources.h"
#include "resourcebatch.h"
#include "resource_store.h"
#include "dbtraffic.h"
#include "sysconfig.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ResourceText, EnglishIsTheKeyMadeReadable) {
    EXPECT_STREQ(qvString2("EN.US", "_sSerial_Numbers"), "Serial Numbers");
    const char* plain = "Total:";
    EXPECT_EQ(qvString2(nullptr, plain), plain);
    EXPECT_EQ(qvString2(nullptr, nullptr), nullptr);
    EXPECT_STREQ(qvStringToClearText("_e"), "");
    EXPECT_STREQ(qvStringToClearText("_"), "");
    EXPECT_STREQ(qvStringToClearText(""), "");
    EXPECT_STREQ(qvStringToClearText(nullptr), "");
    EXPECT_STREQ(qvStringToClearText("Serial_Numbers"), "Serial Numbers");
    EXPECT_STREQ(qvString2("EN.US", "_"), "");
}

// A language's rows kept as one block are found as the server compares identifiers (ASCII letter
// case and trailing blanks do not count, other bytes do), the first of two rows for one identifier
// wins, and the English words of identifiers without a row are found exactly as written. Texts
// handed out stay where they are while more blocks and words are kept.
TEST(ResourceStore, RowsAreFoundAsTheServerComparesThemAndNeverMove) {
    CResourceRows rows;
    rows.Add("Customers", "Clientes");
    rows.Add("customers", "segunda");   // the same identifier for the server: the first row wins
    rows.Add("Padded  ", "Com brancos");
    rows.Add("A_rather_long_identifier_one", "Um");
    rows.Add("A_rather_long_identifier_two", "Dois");
    rows.Add("Quote's %s \"x\"", "Aspas");
    rows.Add("A\xc3\xa7\xc3\xa3o", "Com acentos");
    rows.Add("Blank", "");
    rows.Add("1", "Um curto");
    CTextStore store;
    store.AddRows("PT", rows.Release(), 9);
    EXPECT_EQ(rows.Count(), 0u);
    const struct {
        const char* language;
        const char* identifier;
        const char* text;   // null: no row
    } cases[] = {
        {"PT", "Customers", "Clientes"},
        {"PT", "CUSTOMERS", "Clientes"},
        {"pt", "customers ", "Clientes"},
        {"PT", "Padded", "Com brancos"},
        {"PT", "padded    ", "Com brancos"},
        {"PT", " Padded", nullptr},
        {"PT", "A_RATHER_LONG_IDENTIFIER_ONE", "Um"},
        {"PT", "A_rather_long_identifier_two", "Dois"},
        {"PT", "A_rather_long_identifier_thr", nullptr},
        {"PT", "Quote's %s \"X\"", "Aspas"},
        {"PT", "A\xc3\xa7\xc3\xa3o", "Com acentos"},
        {"PT", "A\xc3\x87\xc3\x83O", nullptr},   // capitals beyond ASCII are other bytes
        {"PT", "Blank", ""},
        {"PT", "1", "Um curto"},
        {"PT", "", nullptr},
        {"PT.BR", "Customers", nullptr},
        {"EN.US", "Customers", nullptr},
    };
    for (const auto& c : cases) {
        const char* text = store.FindRow(c.language, c.identifier);
        if (c.text)
            EXPECT_STREQ(text, c.text) << c.language << " [" << c.identifier << "]";
        else
            EXPECT_EQ(text, nullptr) << c.language << " [" << c.identifier << "]";
    }

    const char* customers = store.FindRow("PT", "Customers");
    const char* words = store.AddReadable("PT", "Not_there", "Not there");
    EXPECT_EQ(store.AddReadable("PT", "Not_there", "other words"), words);
    EXPECT_EQ(store.FindReadable("PT", "not_there"), nullptr);
    EXPECT_EQ(store.FindReadable("pt", "Not_there"), nullptr);
    EXPECT_EQ(store.FindReadable("PT", "Not_there"), words);
    for (int block = 0; block < 20; ++block) {
        CResourceRows more;
        for (int row = 0; row < 500; ++row)
            more.Add(("Row_" + std::to_string(block) + "_" + std::to_string(row)).c_str(), "t");
        store.AddRows("L" + std::to_string(block), more.Release(), 500);
        store.AddReadable("PT", "Word_" + std::to_string(block), "w");
    }
    EXPECT_STREQ(store.FindRow("l19", "ROW_19_499"), "t");
    EXPECT_EQ(store.FindRow("PT", "Customers"), customers);
    EXPECT_STREQ(customers, "Clientes");
    EXPECT_EQ(store.FindReadable("PT", "Not_there"), words);
    EXPECT_STREQ(words, "Not there");
}

// A value that came joined (identifier, NUL, text, NUL, row after row) is taken, with the rows held
// before it, only when it holds exactly the rows counted: a text with a NUL of its own, a value cut
// short or a count that differs leaves the rows as they were. Values of thousands of rows are counted
// right too (the NULs are counted sixteen bytes at a time, each lane up to 255 rounds).
TEST(ResourceRows, AJoinedValueIsTakenOnlyWhenItHoldsItsCountedRows) {
    std::string many;
    for (int row = 0; row < 3000; ++row) many += "Row_" + std::to_string(row) + std::string(1, '\0') + "t" + '\0';
    using namespace std::string_literals;
    const struct {
        std::string value;
        size_t count;
        bool taken;
    } cases[] = {
        {""s, 0, true},
        {""s, 1, false},
        {"A\0a\0"s, 1, true},
        {"A\0a\0"s, 2, false},
        {"A\0a\0"s, 0, false},
        {"A\0a\0B\0b\0"s, 1, false},
        {"A\0a"s, 1, false},                      // cut short in the text
        {"A\0a\0B"s, 1, false},                   // cut short in the next identifier
        {"A\0Vel\0Fake\0B\0b\0"s, 2, false},      // a text with a NUL of its own
        {"\0\0"s, 1, true},                       // an empty identifier with an empty text
        {"Quote's\0\x01\xff\t\"\0"s, 1, true},
        {many, 3000, true},
        {many, 2999, false},
        {many, 3001, false},
        {many.substr(0, many.size() - 1), 3000, false},
        {std::string(10000, '\0'), 5000, true},   // every lane a NUL each round
        {std::string(10000, '\0'), 4999, false},
    };
    for (const auto& c : cases) {
        CResourceRows rows;
        rows.Add("Kept", "Mantido");
        const std::string before = "Kept\0Mantido\0"s;
        EXPECT_EQ(rows.AddJoined(c.value, c.count), c.taken) << c.value.size() << " bytes, " << c.count << " rows";
        EXPECT_EQ(rows.Count(), c.taken ? 1 + c.count : 1) << c.value.size() << " bytes, " << c.count << " rows";
        EXPECT_EQ(rows.Release(), c.taken ? before + c.value : before) << c.value.size() << " bytes";
    }
}

// A block kept from a joined value finds each of its rows and no other: short identifiers of every
// length up to eight whose letters differ in case or in one byte, an empty text, a text of odd bytes,
// and a block of more rows than it was said to hold (its table grows).
TEST(ResourceStore, RowsOfAJoinedBlockAreFoundAndOnlyThey) {
    using namespace std::string_literals;
    const std::string value = "a\0um\0ab\0dois\0abc\0tres\0aXc\0outro\0abcd\0quatro\0abcde\0cinco\0abcdef\0seis\0"
                              "abcdefg\0sete\0abcdefgh\0oito\0Empty\0\0Odd\0\x01\xff\t'\"\0"s;
    CResourceRows rows;
    ASSERT_TRUE(rows.AddJoined(value, 11));
    for (int row = 0; row < 300; ++row) rows.Add(("Late_" + std::to_string(row)).c_str(), "tarde");
    CTextStore store;
    store.AddRows("PT", rows.Release(), 11);   // fewer rows than the block holds
    const struct {
        const char* identifier;
        const char* text;   // null: no row
    } cases[] = {
        {"A", "um"},         {"AB", "dois"},         {"abc", "tres"},       {"AXC", "outro"},
        {"abC", "tres"},     {"aYc", nullptr},       {"ABCD", "quatro"},    {"abcdE", "cinco"},
        {"ABCDEF", "seis"},  {"abcdefG", "sete"},    {"ABCDEFGH", "oito"},  {"abcdefghi", nullptr},
        {"b", nullptr},      {"empty", ""},          {"Odd", "\x01\xff\t'\""}, {"late_0", "tarde"},
        {"LATE_299", "tarde"}, {"Late_300", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const char* text = store.FindRow("pt", c.identifier);
        if (c.text)
            EXPECT_STREQ(text, c.text) << "[" << c.identifier << "]";
        else
            EXPECT_EQ(text, nullptr) << "[" << c.identifier << "]";
    }
}

// A resources database of the test's own, with the table the lookups read.
class Translations : public CompanyDatabaseTest {
protected:
    void SetUp() override {
        CompanyDatabaseTest::SetUp();
        ASSERT_TRUE(resources.Ok()) << resources.Error();
        SetResourcesDBName(resources.Name().c_str());
        strings = std::make_unique<CMyDB>(resources.Name().c_str());
        ASSERT_TRUE(strings->Execute("CREATE TABLE %s (rfi INT AUTO_INCREMENT PRIMARY KEY, res_rid CHAR(80), "
                                     "res_lang CHAR(15), res_data BLOB)",
                                     GetResourcesTable()))
            << AllErrors();
        SetStringsDB(strings.get());
        qvStringAvailable(true);
        savedLanguage = GetLangID();
        SetLangID("PT.BR");
    }

    void TearDown() override {
        SetLangID(savedLanguage.c_str());
        qvStringAvailable(false);
        SetStringsDB(nullptr);
        strings.reset();
        CompanyDatabaseTest::TearDown();
    }

    void Store(const char* identifier, const char* text) {
        std::string id = strings->EscapeSQLString(identifier);
        std::string data = strings->EscapeSQLString(text);
        ASSERT_TRUE(strings->Execute("INSERT INTO %s (res_rid, res_lang, res_data) VALUES ('%s', 'PT.BR', '%s')",
                                     GetResourcesTable(), id.c_str(), data.c_str()));
    }

    void Change(const char* identifier, const char* text) {
        ASSERT_TRUE(strings->Execute("UPDATE %s SET res_data='%s' WHERE res_rid='%s'", GetResourcesTable(), text,
                                     identifier));
    }

    TestDatabase resources;
    std::unique_ptr<CMyDB> strings;
    std::string savedLanguage;
};

TEST_F(Translations, BothKindLettersShareOneQuery) {
    Store("H4_Customers", "Clientes");
    const char* first = qvString2(nullptr, "_sH4_Customers");
    EXPECT_STREQ(first, "Clientes");
    Change("H4_Customers", "changed");                      // a second query would see this
    EXPECT_EQ(qvString2(nullptr, "_lH4_Customers"), first);
    EXPECT_STREQ(qvString2(nullptr, "_lH4_Customers"), "Clientes");
    EXPECT_STREQ(qvStringFetch("PT.BR", "H4_Customers"), "changed");   // straight from the table
    EXPECT_STREQ(qvString2("EN.US", "_sH4_Customers"), "H4 Customers");
}

TEST_F(Translations, AMissingKeyShowsEnglishWithoutASecondQuery) {
    EXPECT_STREQ(qvString2(nullptr, "_sH4_Not_there"), "H4 Not there");
    Store("H4_Not_there", "agora existe");
    EXPECT_STREQ(qvString2(nullptr, "_sH4_Not_there"), "H4 Not there");
    EXPECT_STREQ(qvStringFetch("PT.BR", "H4_Not_there"), "agora existe");
    EXPECT_STREQ(qvStringFetch("PT.BR", "H4_absent"), "");
}

TEST_F(Translations, AQuoteInTheIdentifierIsEscaped) {
    Store("H4_O'Neil", "com aspas");
    EXPECT_STREQ(qvString2(nullptr, "_sH4_O'Neil"), "com aspas");
    EXPECT_STREQ(qvString2(nullptr, "_sH4_x' OR '1'='1"), "H4 x' OR '1'='1");
    EXPECT_TRUE(Errors().empty()) << AllErrors();
}

TEST_F(Translations, TextsStayValidAfterManyLookupsAndALanguageChange) {
    Store("H4_Kept", "Mantido");
    const char* kept = qvString2(nullptr, "_sH4_Kept");
    const char* english = qvString2("EN.US", "_sH4_Kept_English");
    std::string keptCopy = kept;
    for (int i = 0; i < 1000; ++i) {
        std::string key = "_sH4_Other_" + std::to_string(i);
        qvString2(i % 2 ? "EN.US" : nullptr, key.c_str());
    }
    SetLangID("EN.US");
    EXPECT_EQ(std::string(kept), keptCopy);
    EXPECT_STREQ(english, "H4 Kept English");
    EXPECT_STREQ(qvString2(nullptr, "_sH4_Kept"), "H4 Kept");
    SetLangID("PT.BR");
    EXPECT_EQ(qvString2(nullptr, "_sH4_Kept"), kept);
}

// While the page's own connection is idle the lookups read there, and the strings database gets no
// connection of its own; a quote in a key is escaped on that path too.
TEST_F(Translations, TheIdleApplicationConnectionReadsThemWithoutAConnectionOfTheirOwn) {
    Store("H4_Lent", "Emprestado");
    Store("H4_O'Lent", "com aspas");
    strings = std::make_unique<CMyDB>(resources.Name().c_str());   // not connected yet
    SetStringsDB(strings.get());
    CMyDB application;
    ASSERT_TRUE(application.OpenDatabase()) << AllErrors();
    SetDatabase(&application);
    EXPECT_STREQ(qvString2(nullptr, "_sH4_Lent"), "Emprestado");
    EXPECT_STREQ(qvString2(nullptr, "_sH4_O'Lent"), "com aspas");
    EXPECT_STREQ(qvString2(nullptr, "_sH4_x' OR '1'='1"), "H4 x' OR '1'='1");
    EXPECT_FALSE(strings->IsOpen());
    EXPECT_TRUE(Errors().empty()) << AllErrors();
    SetDatabase(nullptr);
}

// An English row that carries a text (the key made readable is no good English) is shown in English
// and where a language has no translation; the English texts are read in one query.
TEST_F(Translations, ACarriedEnglishTextIsShownAndIsTheFallback) {
    ASSERT_TRUE(strings->Execute("INSERT INTO %s (res_rid, res_lang, res_data) VALUES ('H4_Apointment', 'EN.US', "
                                 "'Appointment'), ('H4_Plain', 'EN.US', ''), ('x', 'EN.US', '5.1.01')",
                                 GetResourcesTable()));
    EXPECT_STREQ(qvString2(nullptr, "_sH4_Apointment"), "Appointment");   // PT.BR has no row
    EXPECT_STREQ(qvString2("EN.US", "_lH4_Apointment"), "Appointment");
    Change("H4_Apointment", "changed");   // read once for the process
    EXPECT_STREQ(qvString2("EN.US", "_sH4_Apointment"), "Appointment");
    EXPECT_STREQ(qvString2("EN.US", "_sH4_Plain"), "H4 Plain");
    EXPECT_STREQ(qvString2("EN.US", "_sx"), "x");   // the build row is no text
    EXPECT_TRUE(Errors().empty()) << AllErrors();
}

// The first text of a language brings all of its texts and the carried English ones in the same
// query: rows changed after it are not seen. Keys match rows as the server compares them.
TEST_F(Translations, ALanguageIsReadWholeWithTheCarriedEnglishInOneQuery) {
    Store("H4_One", "Um");
    Store("H4_Two", "Dois");
    ASSERT_TRUE(strings->Execute("INSERT INTO %s (res_rid, res_lang, res_data) VALUES ('H4_Apt', 'EN.US', "
                                 "'Appointment')",
                                 GetResourcesTable()));
    EXPECT_STREQ(qvString2(nullptr, "_sH4_One"), "Um");
    Change("H4_Two", "changed");
    Change("H4_Apt", "changed");
    EXPECT_STREQ(qvString2(nullptr, "_sH4_Two"), "Dois");
    EXPECT_STREQ(qvString2(nullptr, "_sh4_two"), "Dois");
    EXPECT_STREQ(qvString2(nullptr, "_sH4_Apt"), "Appointment");   // PT.BR has none: the English text
    EXPECT_STREQ(qvString2("EN.US", "_sH4_Apt"), "Appointment");
    EXPECT_TRUE(Errors().empty()) << AllErrors();
}

// A few keys, each in a language of its own, read together: one query for them all, after which each
// answers as its language read whole would (its row, an empty row as empty, the English text where
// the language has no row) without another query, and a language's other keys are read as always.
TEST_F(Translations, KeysOfSeveralLanguagesAreReadTogetherAndAnswerAsTheirLanguages) {
    ASSERT_TRUE(strings->Execute("INSERT INTO %s (res_rid, res_lang, res_data) VALUES ('H4_Spanish', 'PT', 'Espanhol'), "
                                 "('H4_Other', 'PT', 'Outro'), ('H4_French', 'FR', 'Francais'), ('H4_Blank', 'FR', ''), "
                                 "('H4_German', 'EN.US', 'German language'), ('H4_German', 'IT', 'Tedesco')",
                                 GetResourcesTable()));
    const struct {
        const char* language;
        const char* key;
        const char* text;
    } cases[] = {
        {"PT", "_sH4_Spanish", "Espanhol"},      {"FR", "_sH4_French", "Francais"},
        {"FR", "_sH4_Blank", ""},                {"DE", "_sH4_German", "German language"},
        {"ES", "_sH4_It's", "H4 It's"},          {"PT", "_lh4_spanish", "Espanhol"},
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& c : cases) pairs.emplace_back(c.language, c.key);
    const unsigned long start = ProcessDatabaseTraffic().statements;
    ReadTextsInLanguages(pairs);
    EXPECT_LE(ProcessDatabaseTraffic().statements - start, 2u) << "the pairs, and English for those without a row";
    Change("H4_Spanish", "changed");   // a second query would see these
    Change("H4_German", "changed");
    const unsigned long read = ProcessDatabaseTraffic().statements;
    for (const auto& c : cases) EXPECT_STREQ(qvString2(c.language, c.key), c.text) << c.language << " " << c.key;
    EXPECT_EQ(ProcessDatabaseTraffic().statements, read);
    EXPECT_STREQ(qvString2("PT", "_sH4_Other"), "Outro");   // the rest of PT, read whole as always
    EXPECT_TRUE(Errors().empty()) << AllErrors();
}

// The texts the strings table's check read are kept as the language's whole read would keep them:
// a page then asks nothing more, a key whose identifier differs in case or trailing blanks finds its
// row, one missing from the language shows the carried English text or the key's own words, and a
// language kept once is not kept again.
TEST_F(Translations, TextsReadByTheCheckAnswerAsTheLanguageReadWhole) {
    CResourceRows english, portuguese, again;
    english.Add("H4_Apointment", "Appointment");
    portuguese.Add("H4_Customers", "Clientes");
    portuguese.Add("H4_It's  ", "Com aspas");
    again.Add("H4_Customers", "changed");
    KeepEnglishTexts(std::move(english));
    KeepLanguageTexts("PT.BR", std::move(portuguese));
    KeepLanguageTexts("PT.BR", std::move(again));
    Store("H4_Missing", "would need a query");
    const unsigned long start = ProcessDatabaseTraffic().statements;
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"_sH4_Customers", "Clientes"}, {"_lh4_CUSTOMERS ", "Clientes"},   {"_sH4_It's", "Com aspas"},
        {"_sH4_Apointment", "Appointment"}, {"_sH4_Missing", "H4 Missing"}, {"_sH4_missing", "H4 missing"},
    };
    for (const auto& c : cases) EXPECT_STREQ(qvString2(nullptr, c.key), c.text) << c.key;
    EXPECT_EQ(ProcessDatabaseTraffic().statements, start);
    EXPECT_STREQ(qvString2("EN.US", "_sH4_Apointment"), "Appointment");
    EXPECT_STREQ(qvString2("EN.US", "_sH4_Customers"), "H4 Customers");
    EXPECT_TRUE(Errors().empty()) << AllErrors();
}

TEST_F(Translations, LookupsSwitchedOffGiveEnglishForTheRestOfTheProcess) {
    Store("H4_Late", "Tarde");
    qvStringAvailable(false);
    EXPECT_STREQ(qvString2(nullptr, "_sH4_Late"), "H4 Late");
    qvStringAvailable(true);
    EXPECT_STREQ(qvString2(nullptr, "_sH4_Late"), "H4 Late");
}

}  // namespace
