// The stock effects of a large purchase: 1,000 lines of 800 articles into two warehouses, applied as
// processing applies them (prefetch, then per line its stock move and its article, then one save).
// The statements should grow with the distinct rows and the moves, not with the lines that read a
// row again.
#include "engine_bench.h"

#include "doc_lib.h"

#include <cstring>
#include <string>
#include <vector>

namespace engine_bench {
namespace {

constexpr int kArticles = 800;
constexpr int kLines = 1000;

class StockBench : public EngineBench {
protected:
    void SetUp() override
    {
        EngineBench::SetUp();
        Create(CArticleDetails());
        const std::vector<std::string> ids = BenchArticles(kArticles, 10);
        // Half of the articles are in stock in the first warehouse already.
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT rfi, " + Id(m_world.warehouse1) +
            ", 10 FROM stk_item WHERE kit_id LIKE 'B%' AND MOD(rfi, 2)=0");
        ASSERT_EQ(ids.size(), static_cast<size_t>(kArticles));

        std::memset(static_cast<void*>(&m_header), 0, sizeof m_header);
        m_header.rfi = 1;
        std::strcpy(m_header.dhd_typcod, "Is");
        std::strcpy(m_header.dhd_cur, "EUR");
        m_header.dhd_dt = CMyDateTime("2024-06-01");
        m_header.dhd_ent = static_cast<long>(m_world.supplier);
        for (int i = 0; i < kLines; ++i) {
            dit_stru line;
            std::memset(static_cast<void*>(&line), 0, sizeof line);
            line.rfi = static_cast<unsigned long>(i + 1);
            std::strcpy(line.dit_typcod, "Is");
            std::strcpy(line.dit_type, "P");
            std::strcpy(line.dit_s_stt, "PFQ000");
            std::strcpy(line.dit_kit_id, "B");
            line.dit_itm = std::stol(ids[static_cast<size_t>(i % kArticles)]);
            line.dit_loc1 = static_cast<long>(i % 2 ? m_world.warehouse2 : m_world.warehouse1);
            line.dit_qty = CDecimal(1 + i % 5);
            line.dit_up = CDecimal(5 + i % 7);
            m_lines.push_back(line);
        }
    }

    // One save of the purchase's stock effects, committed.
    bool ApplyPurchase()
    {
        CKelmDoc doc(etSupplier);
        std::string error;
        if (!m_db->BeginWork())
            return false;
        bool ok = doc.StockCache().Prefetch(m_header, m_lines);
        for (size_t i = 0; ok && i < m_lines.size(); ++i) {
            dit_stru line = m_lines[i];
            ok = doc.ProcessStockMove(m_header, line, false, error, true) &&
                 doc.UpdateStockItem(line, m_header, false, error);
        }
        ok = ok && doc.StockCache().Save(error);
        if (!ok) {
            doc.StockCache().Clear();
            m_db->RollbackWork();
            return false;
        }
        return m_db->CommitWork();
    }

    dhd_stru m_header;
    std::vector<dit_stru> m_lines;
};

TEST_F(StockBench, Purchase)
{
    Measure("stock-1000", [this] { return ApplyPurchase(); }, 3);
}

}  // namespace
}  // namespace engine_bench
