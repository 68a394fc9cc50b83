// The resource-strings table filled from a real language file in a real resources database: what a
// load stores, what a bad file leaves behind, and when a start-up check reloads.

#include "dockinds.h"
#include "languagehelper.h"
#include "params.h"
#include "sysdata_fixture.h"
#include "systables.h"

#include "company.h"
#include "numfmt.h"
#include "dbserverlock.h"
#include "dbtraffic.h"
#include "resources.h"
#include "spellamount.h"
#include "sysconfig.h"
#include "test_app.h"
#include "test_database.h"
#include "test_directory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

using sysdata_test::SysDataTest;

const char* const kBuild = "5.1.01.018";

// Header, then: a record with two pairs, one without id, one with the id alone, one with an
// over-long text (501), a stored text of exactly 500, a language id of 6 and empty halves of pairs,
// one with quotes, and the build row "x". CRLF line ends.
std::string GoodFile()
{
    std::string file = "type;class;id;lang1;text1;lang2;text2;lang3;text3;lang4;text4\r\n";
    file += "S;s;_sSave;PT;Gravar;ES;Guardar\r\n";
    file += "S;s;;PT;Nada\r\n";
    file += "S;s;_sOnly\r\n";
    file += "S;s;_sLong;PT;" + std::string(501, 'a') + ";ES;" + std::string(500, 'b') +
            ";PT.BRX;Texto;FR;;;Vide\r\n";
    file += "M;m;_sQuote;FR;\"L'avion \\\"x\\\"; ok\"\r\n";
    file += "V;v;x\r\n";
    return file;
}

class LanguageFile : public SysDataTest {
protected:
    void SetUp() override
    {
        SysDataTest::SetUp();
        // Program errors are also written to the event log.
        CSysParams parameters;
        CSysLog log;
        ASSERT_TRUE(parameters.CheckSQLTable() && log.CheckSQLTable()) << Errors();
        ASSERT_TRUE(m_folder.Ok());
        m_root = m_folder.Path();
        m_folder.MakeFolders("lang");
        SetDirPath(m_root.c_str());
        // Short enough for the server-side creation of a new resources database.
        std::random_device random;
        m_resources = "kr" + std::to_string(getpid()) + "_" + std::to_string(random() % 1000);
        SetResourcesDBName(m_resources.c_str());
        VarSet("build", kBuild);
        ClearErrors();
    }
    void TearDown() override
    {
        Sql("DROP DATABASE IF EXISTS `" + m_resources + "`");
        SysDataTest::TearDown();
    }

    // Both build flavours read the same text.
    void WriteLanguageFile(const std::string& text)
    {
        for (const char* name : {"/lang/langsource.csv", "/lang/langsource-utf8.csv"}) {
            std::ofstream out(m_root + name, std::ios::binary);
            out << text;
        }
    }
    const char* FileName() const { return IsQuorinUTF8() ? "lang/langsource-utf8.csv" : "lang/langsource.csv"; }
    void CreateResourcesTable()
    {
        Sql("CREATE DATABASE `" + m_resources + "`");
        CSysResources resources;
        ASSERT_TRUE(resources.CheckSQLTable()) << Errors();
    }
    std::string Table() const { return "`" + m_resources + "`." + GetResourcesTable(); }
    std::string Text(const char* language, const char* id)
    {
        return One("SELECT res_data FROM " + Table() + " WHERE res_lang='" + language + "' AND res_rid='" + id + "'");
    }
    std::string Count() { return One("SELECT COUNT(*) FROM " + Table()); }

    TempFolder m_folder{"kelm-lang"};
    std::string m_root;
    std::string m_resources;
};

TEST_F(LanguageFile, LoadStoresOneEnglishRowPerIdAndEachValidPair)
{
    CreateResourcesTable();
    WriteLanguageFile(GoodFile());
    ASSERT_TRUE(LoadTranslation(FileName())) << Errors();

    EXPECT_EQ(Count(), "9");
    EXPECT_EQ(One("SELECT COUNT(*) FROM " + Table() + " WHERE res_lang='EN.US'"), "5");
    EXPECT_EQ(One("SELECT res_data, res_type, res_key FROM " + Table() + " WHERE res_rid='_sSave' AND res_lang='EN.US'"),
              "|S|s");
    EXPECT_EQ(Text("PT", "_sSave"), "Gravar");
    EXPECT_EQ(Text("ES", "_sSave"), "Guardar");
    EXPECT_EQ(One("SELECT COUNT(*) FROM " + Table() + " WHERE res_rid='_sOnly'"), "1");
    EXPECT_EQ(Text("PT", "_sLong"), "<none>");
    EXPECT_EQ(Text("ES", "_sLong"), std::string(500, 'b'));
    EXPECT_EQ(Text("FR", "_sQuote"), "L'avion \"x\"; ok");
    // The bad pairs of record 5 are reported with the file name and the record number.
    EXPECT_EQ(Errors(), std::string(FileName()) + "@5|");

    EXPECT_EQ(Text("EN.US", "x"), kBuild);
    std::string stamp;
    EXPECT_TRUE(CParams::Restore("sys_resources", stamp));
    EXPECT_EQ(stamp.substr(0, stamp.find(' ')), kBuild);
    EXPECT_EQ(stamp.substr(stamp.size() - 8), " updated");
}

TEST_F(LanguageFile, AFailedOrTooShortFileLeavesThePreviousStrings)
{
    CreateResourcesTable();
    WriteLanguageFile(GoodFile());
    ASSERT_TRUE(LoadTranslation(FileName())) << Errors();
    ClearErrors();
    const std::string installed = DirPath("lang/langsource.csv");

    WriteLanguageFile("type;class;id\nS;s;_sNew;PT;Novo\n");
    EXPECT_FALSE(LoadTranslation(FileName()));
    EXPECT_EQ(Errors(), "Is file valid " + installed + "?|");
    EXPECT_EQ(Count(), "9");
    EXPECT_EQ(Text("PT", "_sSave"), "Gravar");

    ClearErrors();
    WriteLanguageFile("type;class;id\nS;s;_sNew;PT;Novo\nS;s;_sTwice;PT;Um;PT;Dois\nS;s;_sLast\n");
    EXPECT_FALSE(LoadTranslation(FileName()));
    EXPECT_NE(Errors().find(installed + ":3|"), std::string::npos) << Errors();
    EXPECT_EQ(Count(), "9");
    EXPECT_EQ(Text("PT", "_sNew"), "<none>");

    ClearErrors();
    EXPECT_FALSE(LoadTranslation("lang/missing.csv"));
    EXPECT_EQ(Errors(), "lang/missing.csv not found|");
    EXPECT_EQ(Count(), "9");
}

TEST_F(LanguageFile, StartUpCheckCreatesTheDatabaseAndReloadsOnlyForANewBuild)
{
    WriteLanguageFile(GoodFile());
    ASSERT_TRUE(CheckResourcesDatabase(false)) << Errors();
    EXPECT_EQ(Count(), "9");
    EXPECT_TRUE(VarGetBool("qvStringChecked"));

    Sql("UPDATE " + Table() + " SET res_data='changed' WHERE res_rid='_sSave' AND res_lang='PT'");
    EXPECT_TRUE(CheckResourcesDatabase(false));
    EXPECT_TRUE(CheckResourcesDatabase(true));
    EXPECT_EQ(Text("PT", "_sSave"), "changed");   // this build loaded it: no reload

    VarSet("build", "5.1.02.001");
    EXPECT_TRUE(CheckResourcesDatabase(true)) << Errors();
    EXPECT_EQ(Text("PT", "_sSave"), "Gravar");
    EXPECT_EQ(Text("EN.US", "x"), "5.1.02.001");
}

// Requests that find the strings unloaded at once (a new server) load them once: the one holding the
// strings' server lock loads, a check that finds it held waits, then takes that load as it stands.
TEST_F(LanguageFile, ACheckThatFindsAnotherLoadGoingOnWaitsForItAndLoadsNothing)
{
    WriteLanguageFile(GoodFile());
    const TestServer server = TestServer::FromEnvironment();
    MYSQL* other = server.Connect();
    ASSERT_NE(other, nullptr);
    std::string error;
    const std::string name = DatabaseServerLock::LockName(m_resources);
    const std::string lock = "'" + name + "'";
    ASSERT_EQ(QueryRows(other, "SELECT GET_LOCK(" + lock + ", 0)", error), std::vector<std::string>{"1"}) << error;

    std::atomic<bool> done{false};
    bool checked = false;
    std::thread request([&] {
        checked = CheckResourcesDatabase(false);
        done = true;
    });
    const std::string waiting = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE COMMAND='Query' AND INFO "
                                "LIKE 'SELECT GET_LOCK(%" + name + "%'";
    bool sawWait = false;
    while (!done && !sawWait)
        sawWait = QueryRows(other, waiting, error) == std::vector<std::string>{"1"};
    EXPECT_TRUE(sawWait) << error;
    // The other request's load: two rows and this build's mark.
    for (const std::string& statement :
         {"CREATE DATABASE `" + m_resources + "`",
          "CREATE TABLE " + Table() + " (res_lang CHAR(5), res_rid VARCHAR(200), res_data TEXT)",
          "INSERT INTO " + Table() + " VALUES ('EN.US', 'x', '" + kBuild + "'), ('PT', '_sSave', 'Guardado')"}) {
        QueryRows(other, statement, error);
        EXPECT_EQ(error, "") << statement;
    }
    QueryRows(other, "SELECT RELEASE_LOCK(" + lock + ")", error);
    request.join();
    mysql_close(other);

    EXPECT_TRUE(checked) << Errors();
    EXPECT_EQ(Count(), "2");
    EXPECT_EQ(Text("PT", "_sSave"), "Guardado");
}

// A strings table that no load completed (laid out empty by another program, a few rows put in by
// hand, a load whose build mark never came) is loaded whole by the start-up check, even without the
// build check; a loaded one is left as it is.
TEST_F(LanguageFile, AnEmptyOrPartialTableIsLoadedWhole)
{
    CreateResourcesTable();
    WriteLanguageFile(GoodFile());
    const std::string row = "INSERT INTO " + Table() + " (res_lang, res_rid, res_data, res_type, res_key) VALUES ";
    const struct {
        const char* what;
        std::string rows;
    } cases[] = {
        {"empty", ""},
        {"series names by hand", row + "('EN.US', 'SAS', 'DAS', 'DOC-ID', 'A'), ('PT', '_sSave', 'Salvar', 'S', 's')"},
        {"no build mark", row + "('EN.US', 'x', '', 'V', 'v'), ('PT', '_sSave', 'Salvar', 'S', 's')"},
    };
    for (const auto& c : cases) {
        Sql("DELETE FROM " + Table());
        if (!c.rows.empty()) Sql(c.rows);
        EXPECT_FALSE(ResourceStringsLoaded()) << c.what;
        ASSERT_TRUE(CheckResourcesDatabase(false)) << c.what << ": " << Errors();
        EXPECT_EQ(Count(), "9") << c.what;
        EXPECT_EQ(Text("PT", "_sSave"), "Gravar") << c.what;
        EXPECT_TRUE(ResourceStringsLoaded()) << c.what;
        ClearErrors();
    }
    Sql("UPDATE " + Table() + " SET res_data='changed' WHERE res_rid='_sSave' AND res_lang='PT'");
    EXPECT_TRUE(CheckResourcesDatabase(false));
    EXPECT_EQ(Text("PT", "_sSave"), "changed");
}

TEST_F(LanguageFile, LanguageListAndReadOnlyKey)
{
    CreateResourcesTable();
    CSysResources resources;
    COptions options;
    ASSERT_TRUE(resources.OnAddOptions("res_lang", options));
    std::string keys, key, label;
    for (bool more = options.GetFirst(key, label); more; more = options.GetNext(key, label))
        keys += key + ",";
    EXPECT_EQ(keys, IsQuorinUTF8() ? "PT,PT.BR,EN.US,EN.UK,ES,FR,IT,DE,CN," : "PT,PT.BR,EN.US,EN.UK,ES,FR,IT,DE,");
    EXPECT_EQ(options.m_sSelected, GetLangID());
    EXPECT_STREQ(options.LookupKey("EN.UK"), "English UK");
    EXPECT_FALSE(resources.OnAddOptions("res_type", options));

    ASSERT_TRUE(resources.RowAdd());
    resources.Set("res_lang", "ES");
    resources.Set("res_rid", "_sHello");
    ASSERT_TRUE(resources.RowSave()) << Errors();
    ASSERT_TRUE(resources.RowLoad(resources.GetCurrentRFI()));
    COptions selected;
    resources.OnAddOptions("res_lang", selected);
    EXPECT_EQ(selected.m_sSelected, "ES");
    ASSERT_TRUE(resources.RowModifyLoaded());
    EXPECT_TRUE(resources.GetCol("res_rid")->Readonly());
}

// The language file delivered with the installation names a series for every document letter of the
// catalogue, in English and in Portuguese, short enough for a series identifier and never twice in one
// language (a new company's default series are named from it), and describes every kind.
TEST_F(LanguageFile, TheDeliveredFileNamesTheSeriesOfEveryDocumentKind)
{
    CreateResourcesTable();
    std::ifstream in(std::string(KELM_SOURCE_DIR) + "/lang/langsource.csv", std::ios::binary);
    ASSERT_TRUE(in.good());
    WriteLanguageFile(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(LoadTranslation(FileName())) << Errors();
    EXPECT_EQ(Errors(), "");
    for (const char* language : {"EN.US", "PT"}) {
        const std::string column = std::string(language) == "EN.US" ? "res_rid" : "res_data";
        const std::string ids = "SELECT " + column + " AS id FROM " + Table() + " WHERE res_type='DOC-ID' AND res_lang='" +
                                language + "'";
        EXPECT_EQ(One("SELECT COUNT(*) = COUNT(DISTINCT id) AND MAX(CHAR_LENGTH(id)) <= 4 AND MIN(CHAR_LENGTH(id)) > 0 "
                      "FROM (" + ids + ") AS t"),
                  "1")
            << language;
        auto named = [&](const char* type, const std::string& key) {
            return One("SELECT COUNT(*) FROM " + Table() + " WHERE res_lang='" + language + "' AND res_type='" + type +
                       "' AND res_key='" + key + "' AND " + column + " <> ''");
        };
        for (const auto& [key, kind] : GetDocDefs()) {
            EXPECT_EQ(named("DOC-ID", std::string(1, kind.docLetter)), "1") << language << " " << kind.docLetter;
            EXPECT_EQ(named("DOC-INFO", kind.code), "1") << language << " " << kind.code;
        }
    }
}

// Where the key made readable is no good English the file carries the English text as an "EN.US"
// pair: it fills the one English row of the id (a second pair is no second row).
TEST_F(LanguageFile, AnEnglishPairFillsTheEnglishRow)
{
    CreateResourcesTable();
    WriteLanguageFile("type;key;id\nTXT;;Apointment;EN.US;Appointment;PT;Marca\xE7\xE3o;EN.US;Again\n"
                      "TXT;;Save;PT;Gravar\n");
    ASSERT_TRUE(LoadTranslation(FileName())) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM " + Table() + " WHERE res_lang='EN.US'"), "2");
    EXPECT_EQ(Text("EN.US", "Apointment"), "Appointment");
    EXPECT_EQ(Text("EN.US", "Save"), "");
    EXPECT_EQ(Text("PT", "Save"), "Gravar");
}

// Most English rows are empty (the key made readable is the text): the check every request makes reads
// the few English rows with a text through their index, not the whole table, also in a table made before
// that index, which its load gives it. The rows read are the check connection's own counters.
TEST_F(LanguageFile, TheCheckReadsOnlyTheEnglishRowsWithAText)
{
    CreateResourcesTable();
    std::string file = "type;key;id\nV;v;x\nTXT;;Apointment;EN.US;Appointment;PT;Marca\n";
    for (int id = 0; id < 300; ++id)
        file += "TXT;;Word" + std::to_string(id) + ";PT;Palavra\n";
    WriteLanguageFile(file);
    const std::string index = "ix_" + std::string(GetResourcesTable()) + "_carried";
    Sql("DROP INDEX " + index + " ON " + Table());
    ASSERT_TRUE(ExecuteLoadTranslation()) << Errors();
    EXPECT_EQ(One("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA='" + m_resources +
                  "' AND INDEX_NAME='" + index + "'"),
              "2");

    CMyDB& check = *GetDatabase();   // the check borrows the idle application connection
    const auto rowsRead = [&check] {
        unsigned long read[2] = {0, 0};
        if (check.Open("SELECT VARIABLE_NAME='HANDLER_READ_RND_NEXT', VARIABLE_VALUE FROM "
                       "information_schema.SESSION_STATUS WHERE VARIABLE_NAME IN ('HANDLER_READ_RND_NEXT', "
                       "'HANDLER_READ_NEXT')"))
            while (check.Fetch())
                read[std::atoi(check.GetColValue(1))] = std::strtoul(check.GetColValue(2), nullptr, 10);
        check.Close();
        return std::make_pair(read[1], read[0]);   // scanned, read through an index
    };
    const auto first = rowsRead();
    const auto second = rowsRead();   // what reading the counters costs them
    EXPECT_TRUE(ResourceStringsLoaded()) << Errors();
    const auto third = rowsRead();
    const unsigned long scanned = (third.first - second.first) - (second.first - first.first);
    const unsigned long throughIndex = (third.second - second.second) - (second.second - first.second);
    EXPECT_EQ(scanned, 0ul);
    EXPECT_GE(throughIndex, 2ul);   // "x" and "Apointment"
    EXPECT_LT(throughIndex, 10ul);
}

// The check of the strings table reads the English texts the page will show in the same query, and
// those of the language it is told the page is in; a table found out of date keeps none of them, its
// load may change them. (The texts are kept for the process: each case is a test of its own.)
class CheckedEnglishTexts : public LanguageFile {
protected:
    // Loads a file whose English and Portuguese rows the table then holds changed, checks the table as
    // the program of `build` does for a page in `language`, and answers the text in that language
    // with the statements its lookup cost. `portuguese` is the changed Portuguese text as SQL.
    std::pair<std::string, unsigned long> CheckThenLookUp(const char* build, const char* language = "EN.US",
                                                          const std::string& portuguese = "'Velhas'")
    {
        CreateResourcesTable();
        WriteLanguageFile("type;key;id\nTXT;;Apointment;EN.US;Appointment;PT;Marca\xE7\xE3o\nV;v;x\n");
        EXPECT_TRUE(LoadTranslation(FileName())) << Errors();
        Sql("UPDATE " + Table() + " SET res_data='Old words' WHERE res_rid='Apointment' AND res_lang='EN.US'");
        Sql("UPDATE " + Table() + " SET res_data=" + portuguese + " WHERE res_rid='Apointment' AND res_lang='PT'");
        VarSet("build", build);
        CMyDB strings(m_resources.c_str());
        SetStringsDB(&strings);
        EXPECT_TRUE(CheckResourcesDatabase(true, language)) << Errors();
        qvStringAvailable(true);
        const unsigned long before = ProcessDatabaseTraffic().statements;
        std::string text = qvString2(language, "_sApointment");
        const unsigned long cost = ProcessDatabaseTraffic().statements - before;
        qvStringAvailable(false);
        SetStringsDB(nullptr);
        return {text, cost};
    }
};

TEST_F(CheckedEnglishTexts, ATableUpToDateServesThePageFromTheCheck)
{
    EXPECT_EQ(CheckThenLookUp(kBuild), std::make_pair(std::string("Old words"), 0ul));
}

TEST_F(CheckedEnglishTexts, ATableLoadedAgainIsReadAfterItsLoad)
{
    EXPECT_EQ(CheckThenLookUp("5.1.02.001"), std::make_pair(std::string("Appointment"), 1ul));
}

TEST_F(CheckedEnglishTexts, ThePageLanguageComesWithTheCheck)
{
    EXPECT_EQ(CheckThenLookUp(kBuild, "PT"), std::make_pair(std::string("Velhas"), 0ul));
}

TEST_F(CheckedEnglishTexts, ThePageLanguageOfATableLoadedAgainIsReadAfterItsLoad)
{
    const auto [text, cost] = CheckThenLookUp("5.1.02.001", "PT");
    EXPECT_EQ(text.rfind("Marca", 0), 0u) << text;
    EXPECT_EQ(cost, 1ul);
}

// The English texts come in the same statement as the page language's, each kind whole: the English
// text is served without a lookup (none could be made: the strings database is gone after the check).
TEST_F(CheckedEnglishTexts, TheEnglishTextsComeWithThePageLanguage)
{
    EXPECT_EQ(CheckThenLookUp(kBuild, "PT"), std::make_pair(std::string("Velhas"), 0ul));
    EXPECT_STREQ(qvString2("EN.US", "_sApointment"), "Old words");
}

// A language the table has no rows of is read too, as none: its page shows the English texts and
// asks for nothing more.
TEST_F(CheckedEnglishTexts, ALanguageWithoutRowsShowsTheEnglishTextsOfTheCheck)
{
    EXPECT_EQ(CheckThenLookUp(kBuild, "FR"), std::make_pair(std::string("Old words"), 0ul));
}

// The check reads a language's rows joined into one value, identifier and text each ended by a NUL: a
// text holding NUL bytes of its own (the column is binary) would read there as more rows, here the
// Portuguese text of "Fake". Such a text is read as a row of its own read gives it, up to its first
// NUL, and no row is made up.
TEST_F(CheckedEnglishTexts, StoredNulsInATextMakeUpNoRow)
{
    EXPECT_EQ(CheckThenLookUp(kBuild, "PT", "CONCAT('Vel', CHAR(0), 'Fake', CHAR(0), 'Falso')"),
              std::make_pair(std::string("Vel"), 0ul));
    EXPECT_STREQ(qvString2("PT", "_sFake"), "Fake");
    EXPECT_STREQ(qvString2("EN.US", "_sApointment"), "Old words");
}

// The language comes from the session, which the browser names: a quote in it is text.
TEST_F(CheckedEnglishTexts, AQuoteInThePageLanguageIsText)
{
    EXPECT_EQ(CheckThenLookUp(kBuild, "P'T"), std::make_pair(std::string("Old words"), 0ul));
}

// Reads the delivered language file into the strings table and looks its texts up as a page of a
// Portuguese company does.
class DeliveredTexts : public LanguageFile {
protected:
    void SetUp() override
    {
        LanguageFile::SetUp();
        CreateResourcesTable();
        const char* delivered = IsQuorinUTF8() ? "/lang/langsource-utf8.csv" : "/lang/langsource.csv";
        std::ifstream in(std::string(KELM_SOURCE_DIR) + delivered, std::ios::binary);
        ASSERT_TRUE(in.good());
        WriteLanguageFile(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        ASSERT_TRUE(LoadTranslation(FileName())) << Errors();
        m_strings = std::make_unique<CMyDB>(m_resources.c_str());
        SetStringsDB(m_strings.get());
        qvStringAvailable(true);
        SetApp(&m_app);
        SetLangID("PT");
        ASSERT_TRUE(GetCompany()->Set("cmp_country", "PT"));
    }
    void TearDown() override
    {
        SetLangID("EN.US");
        SetApp(nullptr);
        qvStringAvailable(false);
        SetStringsDB(nullptr);
        m_strings.reset();
        LanguageFile::TearDown();
    }
    // The text as UTF-8, whichever encoding the build keeps its strings in.
    static std::string Utf8(const std::string& text)
    {
        if (IsQuorinUTF8())
            return text;
        std::string converted;
        for (unsigned char c : text) {
            if (c < 0x80) {
                converted += static_cast<char>(c);
            } else {
                converted += static_cast<char>(0xC0 | (c >> 6));
                converted += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return converted;
    }

    CTestApp m_app{"langtest"};
    std::unique_ptr<CMyDB> m_strings;
};

// The total in words of a Portuguese print: euros and cêntimos, one of each in the singular, "e"
// before a last group below a hundred or of whole hundreds, "mil" alone for a thousand, "de euros"
// after whole millions.
TEST_F(DeliveredTexts, AmountsInPortugueseWords)
{
    CCurrency* currency = GetCurrency();
    ASSERT_NE(currency, nullptr);
    // As the money configuration sets them from the company's currency row.
    currency->SetUnitLiteral("Euros");
    SetSpelledUnitSingular("Euro");
    currency->SetCentsLiteral(qvString2(nullptr, "_sCents"));
    const struct {
        double amount;
        const char* words;
    } cases[] = {
        {0.01, "zero euros e um cêntimo"},
        {0.5, "zero euros e cinquenta cêntimos"},
        {1.00, "um euro"},
        {1.01, "um euro e um cêntimo"},
        {2.00, "dois euros"},
        {16.00, "dezasseis euros"},
        {21.10, "vinte e um euros e dez cêntimos"},
        {100.00, "cem euros"},
        {101.00, "cento e um euros"},
        {115.00, "cento e quinze euros"},
        {200.00, "duzentos euros"},
        {999.99, "novecentos e noventa e nove euros e noventa e nove cêntimos"},
        {1000.00, "mil euros"},
        {1001.00, "mil e um euros"},
        {1100.00, "mil e cem euros"},
        {1101.00, "mil cento e um euros"},
        {1200.00, "mil e duzentos euros"},
        {2150.00, "dois mil cento e cinquenta euros"},
        {21000.00, "vinte e um mil euros"},
        {100000.00, "cem mil euros"},
        {1000000.00, "um milhão de euros"},
        {1000001.00, "um milhão e um euros"},
        {1200000.00, "um milhão e duzentos mil euros"},
        {1234567.89, "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete euros e oitenta e nove "
                     "cêntimos"},
        {2000000.00, "dois milhões de euros"},
        {1000000000.00, "mil milhões de euros"},
        {-3.00, "menos três euros"},
    };
    for (const auto& c : cases) {
        std::string words;
        ASSERT_TRUE(SpellAmount2(words, CDecimal(c.amount, 6), 2)) << c.amount;
        EXPECT_EQ(Utf8(words), c.words) << c.amount;
    }
}

// The texts of a printed document and the series titles of a Portuguese company are Portuguese.
TEST_F(DeliveredTexts, DocumentTermsArePortuguese)
{
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"_sDate", "Data"},
        {"_dCredit_Memo", "Nota de Crédito"},
        {"_sInvoice", "Fatura"},
        {"_dInvoice/Receipt", "Fatura-Recibo"},
        {"_sDelivery_Memo", "Guia de Remessa"},
        {"_sApointment", "Marcação"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(qvString2(nullptr, c.key)), c.text) << c.key;
    // English shows the carried text where the key is misspelt, the key made readable elsewhere.
    EXPECT_STREQ(qvString2("EN.US", "_sApointment"), "Appointment");
    EXPECT_STREQ(qvString2("EN.US", "_sDelivery_Memo"), "Delivery Memo");
}

// In the UTF-8 build the table is sys_res_utf8; its build stamp must be found under that name.
class LanguageFileUtf8 : public LanguageFile {
protected:
    void SetUp() override
    {
        setenv("KELM_UTF8", "1", 1);
        LanguageFile::SetUp();
    }
};

TEST_F(LanguageFileUtf8, SecondCheckOfTheSameBuildDoesNotReload)
{
    if (!IsQuorinUTF8())
        GTEST_SKIP() << "the build flavour was decided earlier in this process";
    WriteLanguageFile(GoodFile());
    ASSERT_TRUE(CheckResourcesDatabase(true)) << Errors();
    EXPECT_STREQ(GetResourcesTable(), "sys_res_utf8");
    Sql("UPDATE " + Table() + " SET res_data='changed' WHERE res_rid='_sSave' AND res_lang='PT'");
    // A stale "x" row alone would not tell: the stamp under the table's own name does.
    Sql("UPDATE " + Table() + " SET res_data='' WHERE res_rid='x'");
    EXPECT_TRUE(CheckResourcesDatabase(true)) << Errors();
    EXPECT_EQ(Text("PT", "_sSave"), "changed");
}

}  // namespace
