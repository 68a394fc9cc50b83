// The article driver of the data import against MariaDB: keys by code and bar code, rows without a
// key, the family made on first use, attributes, title and concatenated columns, the summary, a test
// run, a destination no layout may name, and a row the database refuses half way.
#include "artimport_world.h"

#include "test_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace import_test {
namespace {

using Articles = Testable<CArticleImportTable>;

const char* const kItem = "stk_item";

// The importer outlives Import as a member because the tests ask it for its counters and its dump
// file after the run has ended. A test must therefore call Import before Dump or Saved; until then
// m_importer is null.
class ArticleDriver : public ArticleImportWorld {
protected:
    bool Import(const std::string& content, const std::vector<Column>& columns, bool test = false)
    {
        // A new importer for every call keeps the counters of one run out of the next. The test
        // flag has to be set before Run, which does the whole import.
        m_importer = std::make_unique<Articles>('a');
        m_importer->SetTestRun(test);
        return Run(*m_importer, content, Layout(columns));
    }
    std::string Dump() { return ReadWholeFile(m_importer->ObjectDumpFileName()); }

    std::unique_ptr<Articles> m_importer;
};

TEST_F(ArticleDriver, KeysFindTheArticleByCodeOrBarCode)
{
    Sql("UPDATE stk_item SET kit_bc1='5601' WHERE TRIM(kit_id)='A1'");
    // This code is the first fifteen characters of the bar code below. A search that cut the
    // sixteen characters to fifteen would find this article instead of LONGO, and the description
    // check on it would fail.
    Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr) VALUES ('R', 'ABCDEFGHIJKLMNO', 'Quinze')");
    Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_bc2) VALUES ('R', 'LONGO', 'Longo', "
        "'ABCDEFGHIJKLMNOP')");
    // Counted after the inserts, so an unchanged number at the end means that both imports updated
    // existing articles and added none.
    const std::string before = Count(kItem, "kit_type='R'");
    // The first key column with a value decides: an empty code gives way to the bar code.
    ASSERT_TRUE(Import(";5601;Pelo codigo de barras\n", {{kItem, "kit_id"}, {kItem, "kit_bc1"}, {kItem, "kit_descr"}}))
        << Errors();
    EXPECT_EQ(Article("A1", "kit_descr"), "Pelo codigo de barras");
    // Sixteen characters are no code: only the bar codes are searched.
    ASSERT_TRUE(Import("ABCDEFGHIJKLMNOP;Pelo segundo\n", {{kItem, "kit_bc2"}, {kItem, "kit_descr"}})) << Errors();
    EXPECT_EQ(Article("LONGO", "kit_descr"), "Pelo segundo");
    EXPECT_EQ(Article("ABCDEFGHIJKLMNO", "kit_descr"), "Quinze");
    EXPECT_EQ(Count(kItem, "kit_type='R'"), before);
    // One, not two, because the second Import replaced the importer of the first.
    EXPECT_EQ(m_importer->Saved(), 1);
}

TEST_F(ArticleDriver, ARowWithoutKeyIsDumpedAndTheSummaryCountsIt)
{
    std::string input;
    // Rows 3, 6 and 9 get an empty code, so of ten rows seven can be stored and three cannot.
    for (int row = 1; row <= 10; ++row)
        input += (row % 3 == 0 ? std::string() : "N" + std::to_string(row)) + ";Artigo " + std::to_string(row) + "\n";
    Import(input, {{kItem, "kit_id"}, {kItem, "kit_descr"}});
    EXPECT_EQ(Count(kItem, "kit_descr LIKE 'Artigo %'"), "7");
    // The dump repeats a rejected row as it was read, followed by an empty line.
    EXPECT_EQ(Dump(), ";Artigo 3\n\n;Artigo 6\n\n;Artigo 9\n\n");
    const std::string page = WithoutTags(m_page);
    EXPECT_NE(page.find("Items examined: 10"), std::string::npos) << page;
    EXPECT_NE(page.find("Items saved: 7"), std::string::npos) << page;
    EXPECT_NE(page.find("Items skipped: 3"), std::string::npos) << page;
    // Articles without a family go to the general family, made once.
    const std::string general = Count(kItem, "kit_type='F'");
    EXPECT_EQ(general, "1");
    // The inner query must yield a single row to be compared with kit_f_rfi, which holds because
    // the check above found exactly one family.
    EXPECT_EQ(Count(kItem, "kit_type='R' AND kit_descr LIKE 'Artigo %' AND kit_f_rfi=(SELECT rfi FROM (SELECT rfi "
                           "FROM stk_item WHERE kit_type='F') f)"),
              "7");
}

TEST_F(ArticleDriver, AttributesTitlesAndJoinedColumns)
{
    // The third column names kit_descr again with its last flag set, so its value is appended
    // after a blank: Vinho and Tinto become "Vinho Tinto". The fourth puts its title before the
    // value, giving "Colour=Red". The last has no table or column and sets the attribute Bio.
    const std::vector<Column> layout = {{kItem, "kit_id"},
                                        {kItem, "kit_descr"},
                                        {kItem, "kit_descr", 0, "", false, false, false, true},
                                        {kItem, "kit_obs", 0, "Colour", false, false, true},
                                        {"", "", 0, "Bio", false, true}};
    // TRUE and 1 switch the attribute on; 0, no and an empty field do not, so T3 to T5 must be
    // missing from the list.
    ASSERT_TRUE(Import("T1;Vinho;Tinto;Red;TRUE\nT2;Vinho;Branco;White;1\nT3;x;;;0\nT4;x;;;no\nT5;x;;;\n", layout))
        << Errors();
    EXPECT_EQ(Article("T1", "CONCAT_WS('|', kit_descr, kit_obs)"), "Vinho Tinto|Colour=Red");
    EXPECT_EQ(Rows("SELECT TRIM(a.kit_id) FROM sys_attrs v JOIN stk_item a ON a.rfi=v.boo_ent WHERE "
                   "v.boo_name='Bio' AND v.boo_ent<>0 ORDER BY a.kit_id"),
              "T1;T2");
}

TEST_F(ArticleDriver, ATestRunSavesAndLogsNothing)
{
    // The articles are counted without a filter on kit_type, so a family made during a test run
    // would show up too.
    const std::string before = Count(kItem) + " " + Count("sys_log") + " " + Count("stk_prices");
    ASSERT_TRUE(Import("<b>N1</b>;Novo & Velho;12,5\n", {{kItem, "kit_id"}, {kItem, "kit_descr"}, {kItem, "kit_up"}},
                       true))
        << Errors();
    EXPECT_EQ(Count(kItem) + " " + Count("sys_log") + " " + Count("stk_prices"), before);
    // The page shows the file's values as text: the ampersand arrives escaped, and the tag around
    // the code must not come through as markup.
    EXPECT_NE(m_page.find("Novo &amp; Velho"), std::string::npos) << m_page;
    EXPECT_EQ(m_page.find("<b>N1"), std::string::npos) << m_page;
}

TEST_F(ArticleDriver, ThePriceGoesToTheDefaultListAndAFailedOneLeavesNothingOfTheRow)
{
    // The trigger refuses the price 99 alone, so P1 goes through and P2 fails at its price.
    Sql("CREATE TRIGGER refuse_price BEFORE INSERT ON stk_prices FOR EACH ROW BEGIN IF NEW.kup_up=99 THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
    const std::vector<Column> layout = {{kItem, "kit_id"}, {kItem, "kit_fam"}, {kItem, "kit_up"}};
    Import("P1;FAMA;12,5\nP2;FAMB;99\n", layout);
    // The decimal comma of 12,5 is read as 12.50000. List, currency and default flag are not in
    // the file; they match the price list PV1 made in SetUp.
    EXPECT_EQ(One("SELECT CONCAT_WS('|', p.kup_id, p.kup_up, p.kup_cur, p.kup_s_dft) FROM stk_prices p JOIN stk_item a "
                  "ON a.rfi=p.kup_kit WHERE TRIM(a.kit_id)='P1'"),
              "PV1|12.50000|EUR|1");
    // FAMB was named by the failed row alone, so it has to vanish with P2, while FAMA from the
    // stored row stays.
    EXPECT_EQ(Count(kItem, "TRIM(kit_id) IN ('P2', 'FAMB')"), "0");
    EXPECT_EQ(Count(kItem, "kit_type='F' AND TRIM(kit_id)='FAMA'"), "1");
    EXPECT_EQ(Dump(), "P2;FAMB;99\n\n");
    EXPECT_NE(Errors().find("Error (#P2)"), std::string::npos) << Errors();
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
}

TEST_F(ArticleDriver, RefusedColumnsAndValuesStoreNothingOfTheRow)
{
    struct Case {
        const char* name;
        std::vector<Column> columns;
        std::string row;
        const char* error;
    } const cases[] = {
        {"a column no layout offers", {{kItem, "kit_id"}, {kItem, "rfi"}}, "R1;7", "rfi"},
        {"a price without digits", {{kItem, "kit_id"}, {kItem, "kit_up"}}, "R2;abc", "kit_up 'abc'"},
    };
    // The first two characters of a row are its code, which the count uses to look for a stored
    // article. The return value is ignored; the database, the error text and the dump decide.
    for (const Case& c : cases) {
        ClearErrors();
        Import(c.row + "\n", c.columns);
        EXPECT_EQ(Count(kItem, "TRIM(kit_id)='" + c.row.substr(0, 2) + "'"), "0") << c.name;
        EXPECT_NE(Errors().find(c.error), std::string::npos) << c.name << "\n" << Errors();
        EXPECT_EQ(Dump(), c.row + "\n\n") << c.name;
    }
}

}  // namespace
}  // namespace import_test
