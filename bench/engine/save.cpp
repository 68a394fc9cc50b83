// The final save of a large signed sales invoice: 1,000 article lines over 500 articles, each article
// once from each of two warehouses, for the customer C1. A round saves a fresh temporary copy (made and
// loaded before the round): numbering, storing, series advance, signature, stock moves and stock, party
// balance, commit. Its statements do not grow with the lines and articles: lines, moves, the lines'
// processed columns, tax lines and stock rows go in multi-row statements (57 for 1,000 lines, 60 for
// 2,000, where some statements reach their size limit and split).
#include "engine_bench.h"

#include "doc_lib.h"

#include "systables.h"

#include <memory>
#include <string>
#include <vector>

namespace engine_bench {
namespace {


class SaveBench : public EngineBench {
protected:
    void SetUp() override
    {
        EngineBench::SetUp();
        Create(CSysRelations());   // the recently used documents
        Create(CArticleDetails());
        Sql("UPDATE ent_c_ent SET ent_bal=0");
        m_articles = BenchArticles(1000, 2000000);
        for (unsigned long warehouse : {m_world.warehouse1, m_world.warehouse2})
            Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT rfi, " + Id(warehouse) +
                ", 1000000 FROM stk_item WHERE kit_id LIKE 'B%'");
    }

    // A temporary invoice of FT with `lines` lines of 1 at 10 (article i / 2 from W1 for even i, else
    // from W2), stored as a screen leaves it, loaded into m_doc for the next round.
    void NewCopy(int lines)
    {
        const unsigned long copy =
            InsertId("INSERT INTO doc_c_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_ent, "
                     "dhd_ent_id, dhd_cur, dhd_loc, dhd_liq, dhd_taxes, dhd_tot, dhd_s_tmp, dhd_s_stt) VALUES ('Ic', "
                     "'I', 'c', 'FT', '1', CURDATE(), " + Id(m_world.customer) + ", 'C1', 'EUR', " +
                     Id(m_world.warehouse1) + ", " + std::to_string(10 * lines) + ", " + std::to_string(2.3 * lines) +
                     ", " + std::to_string(12.3 * lines) + ", '1', '001002')");
        std::string rows;
        for (int i = 0; i < lines; ++i) {
            const unsigned long warehouse = i % 2 == 0 ? m_world.warehouse1 : m_world.warehouse2;
            rows += std::string(rows.empty() ? "(" : ", (") + Id(copy) + ", " + std::to_string(i + 1) +
                    ", 'Ic', 'P', 'PS0000', " + m_articles[static_cast<size_t>(i / 2)] +
                    ", 'B', 'Bench', 1, 10, 23, 10, 'EUR', CURDATE(), " + Id(warehouse) + ")";
        }
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_pos, dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, "
            "dit_descr, dit_qty, dit_up, dit_tax, dit_tliq, dit_cur, dit_dt, dit_loc1) VALUES " + rows);
        m_doc = std::make_unique<CKelmDoc>(etCustomer);
        ASSERT_TRUE(m_doc->LoadTemporary(copy)) << Errors();
    }

    std::vector<std::string> m_articles;
    std::unique_ptr<CKelmDoc> m_doc;
};

TEST_F(SaveBench, SignedInvoice)
{
    for (int lines : {1000, 2000}) {
        const std::string name = "save-" + std::to_string(lines);
        Measure(name.c_str(), [this] { return m_doc->SaveDocumentFinal(); }, 3, true, [&] { NewCopy(lines); });
    }
}

}  // namespace
}  // namespace engine_bench
