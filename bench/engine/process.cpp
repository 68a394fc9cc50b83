// Processing and voiding large documents: a sales invoice of 1,000 article lines over 800 articles,
// and a receipt of 1,000 reference lines each settling an invoice. A round processes the document and
// voids it in one transaction, rolled back so that the next round finds it as stored. The statements
// should stay within a few per line: the rows the lines need are read a table (and id list) at a time.
#include "engine_bench.h"

#include "doc_lib.h"

#include <string>
#include <vector>

namespace engine_bench {
namespace {

constexpr int kArticles = 800;
constexpr int kLines = 1000;

class ProcessBench : public EngineBench {
protected:
    // A stored final customer document of the series, signed when `sign`; answers its record number.
    unsigned long Document(const char* typcod, const char* series, const char* total, bool sign)
    {
        const unsigned long id = InsertId(
            std::string("INSERT INTO doc_c_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_ent, "
                        "dhd_tot, dhd_cur, dhd_loc, dhd_s_tmp, dhd_s_stt) VALUES ('") +
            typcod + "', '" + typcod[0] + "', 'c', '" + series + "', '1', CURDATE(), " + Id(m_world.customer) + ", " +
            total + ", 'EUR', " + Id(m_world.warehouse1) + ", '0', '" + (typcod[0] == 'P' ? "000001" : "000002") +
            "')");
        if (sign)
            Sql("INSERT INTO doc_c_dsg (dsg_dhd, dsg_dt, dsg_year, dsg_typcod, dsg_ser, dsg_sqno, dsg_sign) VALUES (" +
                Id(id) + ", CURDATE(), YEAR(CURDATE()), '" + typcod + "', '" + series + "', '1', 'signed')");
        return id;
    }
    void Lines(unsigned long document, const std::string& columns, const std::vector<std::string>& values)
    {
        std::string rows;
        for (size_t i = 0; i < values.size(); ++i)
            rows += std::string(rows.empty() ? "(" : ", (") + Id(document) + ", " + std::to_string(i + 1) + ", " +
                    values[i] + ")";
        Sql("INSERT INTO doc_c_dit (dit_dhd, dit_pos, " + columns + ") VALUES " + rows);
    }

    // The invoice of 1,000 article lines.
    unsigned long Sale()
    {
        const std::vector<std::string> ids = BenchArticles(kArticles, 100);
        Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT rfi, " + Id(m_world.warehouse1) +
            ", 100 FROM stk_item WHERE kit_id LIKE 'B%'");
        const unsigned long sale = Document("Ic", "FT", "10000", true);
        std::vector<std::string> values;
        for (int i = 0; i < kLines; ++i)
            values.push_back("'Ic', 'P', 'P00000', " + ids[static_cast<size_t>(i % kArticles)] + ", 'B', 'Bench', " +
                             std::to_string(1 + i % 5) + ", 10, 'EUR', CURDATE()");
        Lines(sale, "dit_typcod, dit_type, dit_s_stt, dit_itm, dit_kit_id, dit_descr, dit_qty, dit_up, dit_cur, dit_dt",
              values);
        return sale;
    }
    // The receipt settling 1,000 invoices of 10.
    unsigned long Receipt()
    {
        std::vector<std::string> values;
        for (int i = 0; i < kLines; ++i) {
            const unsigned long invoice = InsertId(
                "INSERT INTO doc_c_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, dhd_ent, dhd_tot, "
                "dhd_cur, dhd_s_tmp, dhd_s_stt) VALUES ('Ic', 'I', 'c', 'FT', '" + std::to_string(i + 2) +
                "', CURDATE(), " + Id(m_world.customer) + ", 10, 'EUR', '0', '001002')");
            values.push_back("'Pc', 'D', 'D00000', '001002', 'I', " + Id(invoice) + ", 'Fatura', 1, 10, 10");
        }
        const unsigned long receipt = Document("Pc", "RC", "10000", false);
        Lines(receipt, "dit_typcod, dit_type, dit_s_stt, dit_s_stt2, dit_s_lbl, dit_itm, dit_descr, dit_qty, dit_up, dit_uc",
              values);
        return receipt;
    }

    // One round: the document processed and voided in one transaction, then rolled back.
    bool ProcessAndVoid(const CKelmDoc& loaded)
    {
        CKelmDoc doc(loaded);
        std::string error;
        if (!m_db->BeginWork())
            return false;
        const bool done = doc.DocProcess(error) && doc.DocUnprocess(doc.GetRFI(), error);
        m_db->RollbackWork();
        if (!done)
            ADD_FAILURE() << error;
        return done;
    }
};

TEST_F(ProcessBench, SaleAndReceipt)
{
    Create(CArticleDetails());
    Sql("UPDATE ent_c_ent SET ent_bal=0");
    CKelmDoc sale(etCustomer), receipt(etCustomer);
    ASSERT_TRUE(sale.LoadObject(Sale())) << Errors();
    ASSERT_TRUE(receipt.LoadObject(Receipt())) << Errors();
    Measure("process-1000", [&] { return ProcessAndVoid(sale); }, 3);
    Measure("process-rc-1000", [&] { return ProcessAndVoid(receipt); }, 3);
}

}  // namespace
}  // namespace engine_bench
