// The rows a document's stock effects change, kept for one save: what a prefetch reads and locks,
// that it reads each table once and applying the lines reads nothing more, that each changed row is
// written once, and how the writes treat what other saves changed meanwhile.
#include "engine_fixture.h"
#include "test_doc.h"

#include "paytypes.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace engine_test {
namespace {

class StockCache : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Create(CArticleDetails());
        (void)DateZero();   // read once per process: not part of what the tests count
    }
    // A purchase line of the article into the warehouse.
    dit_stru Purchase(unsigned long article, const char* code, unsigned long warehouse, const char* quantity,
                      const char* price, unsigned long id)
    {
        dit_stru line = NewLine("PFQ000", id);
        Put(line.dit_typcod, "Is");
        Put(line.dit_kit_id, code);
        Put(line.dit_cur, "EUR");
        line.dit_dt = CMyDateTime("2024-06-01");
        line.dit_itm = static_cast<long>(article);
        line.dit_loc1 = static_cast<long>(warehouse);
        line.dit_qty = CDecimal(quantity);
        line.dit_up = CDecimal(price);
        return line;
    }
    std::unique_ptr<dhd_stru> Invoice()
    {
        auto header = NewHeader("Is");
        header->rfi = 1;
        header->dhd_ent = static_cast<long>(m_world.supplier);
        return header;
    }
    // A statement counter of the program's connection (Com_select, Com_update, Com_insert).
    long Statements(const char* counter)
    {
        long count = -1;
        if (m_db->Open("SHOW SESSION STATUS LIKE '%s'", counter) && m_db->Fetch())
            count = std::atol(m_db->GetColValue(2));
        m_db->Close();
        return count;
    }
    std::string Stock(unsigned long article)
    {
        return One("SELECT CONCAT_WS(' ', CAST(kit_stock AS DOUBLE), CAST(kit_uc AS DOUBLE)) FROM stk_item WHERE rfi=" +
                   Id(article));
    }
};

TEST_F(StockCache, PrefetchReadsTheLatestRowsAndLocksThem)
{
    const std::string takeA1 = "SELECT 1 FROM stk_item WHERE rfi=" + Id(m_world.article) + " FOR UPDATE NOWAIT";
    const std::string takeA1InW1 = "SELECT 1 FROM stk_wh_stt WHERE kwi_kit=" + Id(m_world.article) +
                                   " AND kwi_kwh=" + Id(m_world.warehouse1) + " FOR UPDATE NOWAIT";
    ASSERT_TRUE(m_db->BeginWork());
    ASSERT_TRUE(m_db->Open("SELECT COUNT(*) FROM stk_item"));   // the transaction's snapshot
    m_db->Close();
    Sql("UPDATE stk_item SET kit_stock=40 WHERE rfi=" + Id(m_world.article));   // committed meanwhile

    CStockCache cache;
    const std::vector<dit_stru> lines = {Purchase(m_world.article, "A1", m_world.warehouse1, "1", "5", 1)};
    ASSERT_TRUE(cache.Prefetch(*Invoice(), lines)) << Errors();
    EXPECT_TRUE(cache.IsActive());
    ASSERT_NE(cache.Article(m_world.article), nullptr);
    EXPECT_TRUE(cache.Article(m_world.article)->kit_stock == CDecimal(40));
    EXPECT_NE(m_testDb.Execute(takeA1), "");       // held until the transaction ends
    EXPECT_NE(m_testDb.Execute(takeA1InW1), "");
    EXPECT_EQ(cache.Article(999999), nullptr);
    ASSERT_TRUE(m_db->RollbackWork());
    EXPECT_EQ(m_testDb.Execute(takeA1), "");
}

TEST_F(StockCache, LinesReadNothingMoreAndEachChangedRowIsWrittenOnce)
{
    // Three lines: A1 twice into W1 (which holds it) and once into W2; SN1 once into W2 (which does not).
    const std::vector<dit_stru> lines = {
        Purchase(m_world.article, "A1", m_world.warehouse1, "5", "8", 1),
        Purchase(m_world.article, "A1", m_world.warehouse1, "5", "10", 2),
        Purchase(m_world.article, "A1", m_world.warehouse2, "5", "12", 3),
        Purchase(m_world.serialArticle, "SN1", m_world.warehouse2, "2", "50", 4),
    };
    auto header = Invoice();
    TestDoc doc(etSupplier);
    ASSERT_TRUE(m_db->BeginWork());
    const long beforePrefetch = Statements("Com_select");
    ASSERT_TRUE(doc.StockCache().Prefetch(*header, lines)) << Errors();
    EXPECT_EQ(Statements("Com_select") - beforePrefetch, 3);   // one for each table

    const long selects = Statements("Com_select"), updates = Statements("Com_update"),
               inserts = Statements("Com_insert");
    for (dit_stru line : lines) {
        std::string error;
        ASSERT_TRUE(doc.UpdateStockItem(line, *header, false, error)) << error << Errors();
    }
    EXPECT_EQ(Statements("Com_select") - selects, 0);
    EXPECT_EQ(Statements("Com_update") - updates, 0);
    std::string error;
    ASSERT_TRUE(doc.StockCache().Save(error)) << error;
    EXPECT_FALSE(doc.StockCache().IsActive());
    // Two articles and A1's two warehouse rows changed; SN1's row in W2 and both terms at F1 are new:
    // one statement for the rows of a table of each kind.
    EXPECT_EQ(Statements("Com_update") - updates, 2);
    EXPECT_EQ(Statements("Com_insert") - inserts, 2);
    ASSERT_TRUE(m_db->CommitWork());

    // A1: 15 at 6, then 5 at 8, 10 and 12 each: (90 + 150) / 30
    EXPECT_EQ(Stock(m_world.article), "30 8");
    EXPECT_EQ(Stock(m_world.serialArticle), "4 28");   // 2 at 6 and 2 at 50
    EXPECT_EQ(Rows("SELECT CONCAT_WS(' ', kwi_kit=" + Id(m_world.article) + ", kwi_kwh=" + Id(m_world.warehouse1) +
                   ", CAST(kwi_stock AS DOUBLE)) FROM stk_wh_stt ORDER BY kwi_kit, kwi_kwh"),
              "1 1 20;1 0 10;0 1 2;0 0 2");
    EXPECT_EQ(Rows("SELECT CONCAT_WS(' ', det_kit=" + Id(m_world.article) + ", CAST(det_upmin AS DOUBLE), "
                   "CAST(det_upmax AS DOUBLE), CAST(det_uplast AS DOUBLE)) FROM stk_det ORDER BY det_kit"),
              "1 8 12 12;0 50 50 50");
}

TEST_F(StockCache, ADocumentOfThousandsOfArticlesIsReadInSeveralStatements)
{
    // 2,000 articles of 13-digit row ids would make one statement longer than the database object takes.
    std::vector<dit_stru> lines = {Purchase(m_world.article, "A1", m_world.warehouse1, "1", "5", 1)};
    for (unsigned long id = 1; id <= 2000; ++id)
        lines.push_back(Purchase(1000000000000 + id, "X", m_world.warehouse1, "1", "5", id + 1));
    ASSERT_TRUE(m_db->BeginWork());
    CStockCache cache;
    ASSERT_TRUE(cache.Prefetch(*Invoice(), lines)) << Errors();
    ASSERT_NE(cache.Article(m_world.article), nullptr);
    EXPECT_TRUE(cache.Article(m_world.article)->kit_stock == CDecimal(15));
    EXPECT_EQ(cache.Article(1000000002000), nullptr);   // known to be absent
    EXPECT_EQ(Errors(), "");
    ASSERT_TRUE(m_db->RollbackWork());
}

// Outside a transaction a locking read holds nothing: another save may change the row before this one
// writes it. The pending quantities are sums many saves add to, so they are written as additions;
// columns this save did not change are not written at all.
TEST_F(StockCache, PendingQuantitiesAreAddedToWhatIsStored)
{
    Sql("UPDATE stk_item SET kit_pnd_po=1 WHERE rfi=" + Id(m_world.article));
    auto header = NewHeader("Os");
    header->rfi = 1;
    dit_stru order = Purchase(m_world.article, "A1", m_world.warehouse1, "10", "5", 1);
    Put(order.dit_typcod, "Os");
    Put(order.dit_s_stt, "PCq000");
    TestDoc doc(etSupplier);
    doc.StockCache().Begin();
    std::string error;
    ASSERT_TRUE(doc.UpdateStockItem(order, *header, false, error)) << error << Errors();
    Sql("UPDATE stk_item SET kit_pnd_po=kit_pnd_po+4, kit_stock=99 WHERE rfi=" + Id(m_world.article));
    ASSERT_TRUE(doc.StockCache().Save(error)) << error;
    EXPECT_EQ(One("SELECT CONCAT_WS(' ', CAST(kit_pnd_po AS DOUBLE), CAST(kit_stock AS DOUBLE)) FROM stk_item "
                  "WHERE rfi=" + Id(m_world.article)),
              "15 99");
}

}  // namespace
}  // namespace engine_test
