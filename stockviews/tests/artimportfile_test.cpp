// The fixed 21-column article file against MariaDB and the real document engine: the example file,
// a second import of the same file, stock brought to the file's quantities by one gain and one loss
// document, a negative quantity that stops the reading, and a refused stock document that leaves
// nothing of the run.
#include "artimport_world.h"

#include <gtest/gtest.h>

#include <string>

namespace import_test {
namespace {

// A line of the file: code, description, on hand and discount category; the other fields empty but
// the unit "UN", the unit cost 4, the tax 23 and the two flags 0 (a row ends at its last non-empty field).
std::string Line(const std::string& code, const std::string& description, const std::string& onHand,
                 const std::string& category = "")
{
    return code + "," + description + ",,,,,,,UN,,,,,4,23," + onHand + ",,," + category + ",0,0\r\n";
}

class ArticleFile : public ArticleImportWorld {
protected:
    bool Import(const std::string& content)
    {
        CArticleImport importer;
        const bool done = importer.Interpreted(content.c_str(), content.size(), "artigos.csv", true);
        m_message = importer.Message();
        m_created = importer.Created();
        m_updated = importer.Updated();
        return done;
    }
    // The stock documents: "<type>:<article code> <quantity>" per line, in order.
    std::string Documents()
    {
        return Rows("SELECT CONCAT(h.dhd_dty, ':', TRIM(a.kit_id), ' ', CAST(l.dit_qty AS DOUBLE)) FROM doc_a_dit l JOIN doc_a_dhd h "
                    "ON h.rfi=l.dit_dhd JOIN stk_item a ON a.rfi=l.dit_itm WHERE h.dhd_dty IN ('1', '2') ORDER BY l.rfi");
    }
    std::string Stock(const std::string& code) { return Article(code, "CAST(COALESCE(kit_stock, 0) AS DOUBLE)"); }

    std::string m_message;
    unsigned m_created = 0, m_updated = 0;
};

TEST_F(ArticleFile, TheExampleImportsOneArticleAndAgainOnlyUpdatesIt)
{
    {
        CArticleImport example;
        example.WriteSample();
    }
    const std::string sample = m_page;
    ASSERT_NE(sample.find("\"100.123.123\""), std::string::npos) << sample;
    ASSERT_TRUE(Import(sample)) << m_message << Errors();
    EXPECT_EQ(m_created, 1u);
    EXPECT_EQ(Article("100.123.123", "CONCAT_WS('|', kit_descr, kit_descr2, kit_bc1, kit_unit)"),
              "VINHO DO PORTO TAWNY|VINTAGE|123456789A123|L");
    EXPECT_EQ(Stock("100.123.123"), "2");
    EXPECT_EQ(Count("dsc_cat", "dct_id='C1'"), "1");
    EXPECT_EQ(Documents(), "1:100.123.123 2");

    ASSERT_TRUE(Import(sample)) << m_message << Errors();
    EXPECT_EQ(m_created, 0u);
    EXPECT_EQ(m_updated, 1u);
    EXPECT_EQ(Count("stk_item", "TRIM(kit_id)='100.123.123'"), "1");
    EXPECT_EQ(Count("dsc_cat", "dct_id='C1'"), "1");
    EXPECT_EQ(Documents(), "1:100.123.123 2");
}

TEST_F(ArticleFile, GainsAndLossesMakeOneDocumentEach)
{
    ASSERT_TRUE(Import(Line("N1", "Um", "5") + Line("N2", "Dois", "3"))) << m_message << Errors();
    // An empty on-hand releases N1's stock; N2 gains one.
    ASSERT_TRUE(Import(Line("N1", "Um", "") + Line("N2", "Dois", "4"))) << m_message << Errors();
    EXPECT_EQ(Documents(), "1:N1 5;1:N2 3;1:N2 1;2:N1 5");
    EXPECT_EQ(Stock("N1") + " " + Stock("N2"), "0 4");
    EXPECT_EQ(m_updated, 2u);
    EXPECT_EQ(m_created, 0u);
}

TEST_F(ArticleFile, ANegativeQuantityStopsTheReadingAtItsLine)
{
    EXPECT_TRUE(Import(Line("G1", "Antes", "3") + Line("L1", "Negativo", "-1") + Line("G2", "Depois", "4")));
    EXPECT_NE(m_message.find("Invalid quantity"), std::string::npos) << m_message;
    EXPECT_NE(m_message.find("L1"), std::string::npos) << m_message;
    EXPECT_EQ(Stock("G1") + " " + Stock("L1"), "3 0");
    EXPECT_EQ(Count("stk_item", "TRIM(kit_id)='G2'"), "0");
    EXPECT_EQ(Documents(), "1:G1 3");
}

TEST_F(ArticleFile, ARefusedStockDocumentLeavesNothingOfTheRun)
{
    Sql("CREATE TRIGGER refuse_loss BEFORE INSERT ON doc_a_dhd FOR EACH ROW BEGIN IF NEW.dhd_dty='2' THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF; END");
    const std::string before = Count("stk_item") + " " + Count("dsc_cat") + " " + Count("stk_prices") + " " +
                               Count("doc_a_dhd") + " " + Stock("A1");
    EXPECT_FALSE(Import(Line("N1", "Novo", "5", "CAT9") + Line("A1", "Parafuso", "9")));
    EXPECT_NE(Errors().find("Failed to update stock item"), std::string::npos) << Errors();
    EXPECT_EQ(Count("stk_item") + " " + Count("dsc_cat") + " " + Count("stk_prices") + " " + Count("doc_a_dhd") + " " +
                  Stock("A1"),
              before);
    EXPECT_FALSE(CQuorinDB::UnderTransaction());
}

TEST_F(ArticleFile, FilesThatCannotBeImported)
{
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    } const cases[] = {
        {"20 fields for 21", "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T\r\n" + Line("X2", "Vinte e um", "1"),
         "expected field count"},
        {"binary", std::string("\x01\x02\x03\x00\x04", 5), "Not a valid"},
        {"a 100,000-character line", std::string(100000, 'x') + "\r\n", "Not a valid"},
        {"an on-hand that is no number", Line("X1", "Texto", "abc"), "Invalid quantity"},
    };
    const std::string before = Count("stk_item") + " " + Count("doc_a_dhd");
    for (const Case& c : cases) {
        ClearErrors();
        Import(c.content);
        EXPECT_NE(m_message.find(c.message), std::string::npos) << c.name << ": " << m_message;
        EXPECT_EQ(Count("stk_item") + " " + Count("doc_a_dhd"), before) << c.name;
    }
}

}  // namespace
}  // namespace import_test
