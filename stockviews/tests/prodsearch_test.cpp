// The search of the articles home page against the real database: each column set finds what it
// should, exact codes are compared right-aligned, and quotes, backslashes and wildcards typed by the
// user are found as text, never run.
#include "prodbrowser.h"

#include "stock_fixture.h"

#include "discounts.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

class ArticleSearch : public stock_test::StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        CDscCat categories;
        ASSERT_TRUE(categories.CheckSQLTable()) << Errors();
        Sql("INSERT INTO dsc_cat (rfi, dct_id) VALUES (7, 'CATX')");
        // code, family, subfamily, description, second description, bar code, unit, notes, category
        const char* const rows[][9] = {
            {"            123", "F1", "", "Plain", "", "", "UN", "", "0"},
            {"           1123", "F2", "", "Other", "", "", "UN", "", "0"},
            {"X 123", "F2", "SUBA", "Can''t stop", "", "", "UN", "", "0"},
            {"A100", "F1", "", "back\\\\slash", "", "5601234", "KG", "", "0"},
            {"AB7", "F3", "", "Exact descr", "50% off", "", "UN", "", "0"},
            {"BA1", "F3", "", "Noted", "", "", "UN", "a NOTE here", "7"},
        };
        for (const auto& r : rows)
            Sql(std::string("INSERT INTO stk_item (kit_type, kit_id, kit_fam, kit_subfam, kit_descr, kit_descr2, "
                            "kit_bc1, kit_unit, kit_obs, kit_dsctab) VALUES ('R', '") +
                r[0] + "', '" + r[1] + "', '" + r[2] + "', '" + r[3] + "', '" + r[4] + "', '" + r[5] + "', '" + r[6] +
                "', '" + r[7] + "', " + r[8] + ")");
    }

    // The codes the condition finds over the article table alone, as the list runs it, without their
    // leading blanks, in code order.
    std::string Found(const std::string& typed, const std::string& searchIn)
    {
        const std::string condition = ArticleSearchCondition(typed, searchIn);
        return Rows("SELECT TRIM(kit_id) FROM stk_item WHERE kit_type='R'" +
                    (condition.empty() ? "" : " AND " + condition) + " ORDER BY TRIM(kit_id)");
    }
};

TEST_F(ArticleSearch, EachColumnSetFindsItsRows)
{
    struct Case {
        const char* typed;
        const char* in;
        const char* found;
    };
    const Case cases[] = {
        {"=123", "_sID", "123"},                 // exact: the code right-aligned, nothing else
        {"123", "_sID", "123;X 123"},            // a digit first: codes ending in a blank and the text
        {"A*", "_sID", "A100;AB7"},              // the wildcard: codes beginning with A
        {"A", "_sID", "A100;AB7;BA1"},           // otherwise: codes holding the text
        {"=F1", "_sFamily", "123;A100"},
        {"SUB", "_sFamily", "X 123"},            // the subfamily holds it
        {"=Exact descr", "_sDescription", "AB7"},
        {"Exact", "_sDescription", "AB7"},
        {"560", "_sBar_Codes", "A100"},
        {"Exa*", "_sDescription", "AB7"},        // "*": what begins with the text, off the indexes
        {"xact*", "_sDescription", ""},
        {"50*", "_sDescription", "AB7"},         // the second description too
        {"560*", "_sBar_Codes", "A100"},
        {"601*", "_sBar_Codes", ""},
        {"=5601234", "_sBar_Codes", "A100"},
        {"=KG", "_sUnit", "A100"},
        {"CAT", "_sCategory", "BA1"},
        {"=CATX", "_sCategory", "BA1"},
        {"=CAT", "_sCategory", ""},
        {"7", "_sCategory", ""},                 // the category's code, not its number
        {"*TX", "_sAll", "BA1"},
        {"NOTE", "_sAll", "BA1"},                // notes are among the eleven columns
        {"CATX", "", "BA1"},                     // no column set: all of them, the category too
        {"", "_sAll", "1123;123;A100;AB7;BA1;X 123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(c.typed, c.in), c.found) << c.typed << " in " << c.in;
}

// The texts the search form names as answered at once are read off an index, as the list runs them,
// in a company of thousands of articles: no reading of every article.
TEST_F(ArticleSearch, ExactAndBeginningTextsOfTheIndexedColumnSetsReadNoWholeTable)
{
    // Codes of digits right-aligned as the creation stores them, every other one a code of letters.
    Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_descr2, kit_bc1, kit_bc2) SELECT 'R', IF(seq % 2, "
        "LPAD(1000 + seq, 15, ' '), CONCAT('B', seq)), CONCAT('Article ', seq), CONCAT('Second ', seq), 5600000 + seq, "
        "7700000 + seq FROM seq_1_to_3000");
    Rows("ANALYZE TABLE stk_item");
    const struct {
        const char* typed;
        const char* in;
    } cases[] = {
        {"=1235", "_sID"},          {"B12*", "_sID"},           {"=Article 17", "_sDescription"},
        {"Article 17*", "_sDescription"}, {"Second 17*", "_sDescription"}, {"=5601234", "_sBar_Codes"},
        {"=7701234", "_sBar_Codes"},      {"770123*", "_sBar_Codes"},
    };
    for (const auto& c : cases) {
        // The article type stays a column filter for a search by code, else it is tested on the row.
        const std::string type = std::string(c.in) == "_sID" ? "kit_type='R'" : "TRIM(kit_type)='R'";
        const std::string query = "SELECT rfi FROM stk_item WHERE " + type + " AND " +
                                  ArticleSearchCondition(c.typed, c.in) + " ORDER BY CONCAT(kit_descr) LIMIT 21";
        const std::string plan = Rows("EXPLAIN " + query);
        EXPECT_EQ(plan.find("|ALL|"), std::string::npos) << c.typed << " in " << c.in << "\n" << plan;
        EXPECT_NE(Rows(query), "") << c.typed << " in " << c.in;
    }
}

// The search an index answers: which texts it takes ("-" for none: the list looks inside the
// columns), and what it finds, typed quotes and backslashes as text.
TEST_F(ArticleSearch, APlainTextIsFirstLookedForAsACodeADescriptionsStartOrABarCode)
{
    const auto found = [this](const std::string& typed, const char* in) {
        const std::string condition = ArticleIndexedSearchCondition(typed, in, 'R', 21, false);
        if (condition.empty())
            return std::string("-");
        return Rows("SELECT TRIM(kit_id) FROM stk_item WHERE kit_type='R' AND " + condition + " ORDER BY TRIM(kit_id)");
    };
    const struct {
        const char* typed;
        const char* in;
        const char* found;
    } cases[] = {
        {"123", "_sAll", "123"},                // the code right-aligned, not "X 123" nor "1123"
        {"X 123", "", "X 123"},
        {"Exact", "_sAll", "AB7"},              // the start of the first description
        {"descr", "_sAll", ""},
        {"50", "_sDescription", ""},            // the second description only inside
        {"5601234", "_sAll", "A100"},
        {"5601234", "_sBar_Codes", "A100"},
        {"560", "_sBar_Codes", ""},             // a bar code whole
        {"123", "_sDescription", ""},           // the code only in every column
        {"Can't", "_sAll", "X 123"},
        {"back\\slash", "_sAll", "A100"},
        {"' OR '1'='1", "_sAll", ""},
        {"%lain", "_sAll", ""},                 // no beginning to find
        {"=123", "_sAll", "-"},
        {"Exa*", "_sDescription", "-"},
        {"*Exact", "_sAll", "-"},
        {"Exact", "_sID", "-"},
        {"Exact", "_sUnit", "-"},
        {"", "_sAll", "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.typed, c.in), c.found) << c.typed << " in " << c.in;
    // "*" before a text looks inside the columns at once, as the plain text does when no index finds it.
    EXPECT_EQ(Found("*xact", "_sAll"), "AB7");
    EXPECT_EQ(Found("*xact", "_sDescription"), "AB7");
    EXPECT_EQ(Found("*012", "_sBar_Codes"), "A100");
    EXPECT_EQ(Errors(), "");
}

// In a company of thousands of articles the texts the indexes answer read one page of them, whatever
// the number that match: "Porca" begins one description in five. (ANALYZE runs the query: its tenth
// column is the rows really read.)
TEST_F(ArticleSearch, APlainTextTheIndexesAnswerReadsOnePage)
{
    Sql("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_bc1, kit_bc2) SELECT 'R', IF(seq % 2, LPAD(1000 + "
        "seq, 15, ' '), CONCAT('B', seq)), CONCAT(ELT(1 + seq % 5, 'Parafuso', 'Porca', 'Anilha', 'Prego', 'Bucha'), "
        "' ', seq), 5600000 + seq, 7700000 + seq FROM seq_1_to_3000");
    Rows("ANALYZE TABLE stk_item");
    const struct {
        const char* typed;
        const char* in;
        size_t rows;
    } cases[] = {{"Porca", "_sAll", 21},       {"Porca", "_sDescription", 21}, {"2235", "_sAll", 1},
                 {"5602345", "_sAll", 1},      {"7701234", "_sBar_Codes", 1},  {"Porca 123", "_sAll", 2},
                 {"Nothing", "_sAll", 0}};
    for (const auto& c : cases) {
        const std::string condition = ArticleIndexedSearchCondition(c.typed, c.in, 'R', 21, false);
        const std::string page = "SELECT rfi FROM stk_item WHERE TRIM(kit_type)='R' AND " + condition +
                                 " ORDER BY CONCAT(kit_descr), rfi LIMIT 21";
        EXPECT_EQ(RowList(page).size(), c.rows) << c.typed << " in " << c.in;
        for (const std::string& query : {page, "SELECT 1 FROM stk_item WHERE " + condition + " LIMIT 1"}) {
            for (const std::string& step : RowList("ANALYZE " + query)) {
                std::vector<std::string> columns;
                std::stringstream row(step);
                for (std::string column; std::getline(row, column, '|');)
                    columns.push_back(column);
                ASSERT_GE(columns.size(), 10u) << c.typed << "\n" << step;
                if (columns[2] != "stk_item")
                    continue;
                EXPECT_NE(columns[3], "ALL") << c.typed << " in " << c.in << "\n" << step;
                EXPECT_NE(columns[3], "index") << c.typed << " in " << c.in << "\n" << step;
                EXPECT_LE(std::stod(columns[9] == "NULL" ? "0" : columns[9]), 21.0) << c.typed << "\n" << step;
            }
        }
    }
}

TEST_F(ArticleSearch, TypedQuotesBackslashesAndWildcardsAreTextNotSql)
{
    EXPECT_EQ(Found("Can't", "_sAll"), "X 123");
    EXPECT_EQ(Found("=Can't stop", "_sDescription"), "X 123");
    EXPECT_EQ(Found("back\\slash", "_sDescription"), "A100");
    EXPECT_EQ(Found("' OR '1'='1", "_sID"), "");
    EXPECT_EQ(Found(std::string(200, '\''), "_sAll"), "");
    EXPECT_EQ(Found("\\", "_sAll"), "A100");
    EXPECT_EQ(Found("=50% off", "_sDescription"), "AB7");
    EXPECT_EQ(Errors(), "");
}

}  // namespace
