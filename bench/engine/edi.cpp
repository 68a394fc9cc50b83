// The EDI export of a long invoice: 900 article lines of 100 articles and 10 reference lines to
// deliveries of 10 lines each, 1,000 written lines. Its statements are those of a few set reads,
// however many lines the invoice has.
#include "engine_bench.h"

#include "ediinvoice.h"

#include "params.h"
#include "test_directory.h"
#include "company.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The invoice itself stores 910 rows, its own lines and one reference per delivery; the other 100
// article lines belong to the deliveries.
constexpr int kOwnLines = 900;
constexpr int kDeliveries = 10;
// The tax and reference amounts further down are fixed figures, so they do not follow a change
// here.
constexpr int kDeliveryLines = 10;

}  // namespace

namespace engine_bench {

TEST_F(EngineBench, Edi1000)
{
    Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
    Sql("UPDATE sys_company SET cmp_edi_id='5600000000017'");
    // The company row was changed by SQL directly, so the object in memory is loaded again to
    // carry the new EDI code.
    ASSERT_TRUE(GetCompany()->RowLoad(m_world.company)) << Errors();
    Sql("UPDATE ent_c_ent SET ent_edi_id='5600000000024' WHERE rfi=" + Id(m_world.customer));
    // No WHERE: the billing and shipping addresses that the headers name both get the code.
    Sql("UPDATE ent_c_adr SET adr_edi_id='5600000000031'");
    TempFolder folder("kelm-edi-bench");
    ASSERT_TRUE(CParams::Save("usr_docs_folder", folder.Path().c_str())) << Errors();
    const std::vector<std::string> articles = BenchArticles(100, 0);

    // Stores one header and answers its record number, which the lines and references then point
    // to. The first letter of the type code also fills dhd_dty: 'I' for "Ic", 'T' for "Tc".
    auto header = [&](const char* typcod, const std::string& series, int number) {
        return InsertId(std::string("INSERT INTO doc_c_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, dhd_sqno, dhd_dt, "
                                    "dhd_dt_ef, dhd_shp_dt, dhd_board, dhd_s_tmp, dhd_s_stt, dhd_ent, dhd_ent_id, dhd_cur, "
                                    "dhd_bil_a, dhd_shp_a) VALUES ('") +
                        typcod + "', '" + typcod[0] + "', 'c', '" + series + "', '" + std::to_string(number) +
                        "', '2026-05-07', '2026-06-06', '2026-05-08', 'AA-00-00', '0', '000002', " + Id(m_world.customer) + ", 'C1', 'EUR', " +
                        Id(m_world.customerBilling) + ", " + Id(m_world.customerShipping) + ")");
    };
    // One VALUES tuple, in the order of `columns` below. The index varies quantity and tax: index
    // 3 gives quantity 4 at 6 %, index 4 quantity 5 at 23 %.
    auto line = [&](unsigned long document, int position, const std::string& article, int index) {
        return "(" + Id(document) + ", 'P', 'P00000', " + article + ", 'B" + std::to_string(index) +
               "', 'Bench article', " + std::to_string(1 + index % 5) + ", 10.25, " + (index % 3 ? "23" : "6") +
               ", 'UN', 'EUR', " + std::to_string(position) + ")";
    };
    const std::string columns = "INSERT INTO doc_c_dit (dit_dhd, dit_type, dit_s_stt, dit_itm, dit_kit_id, dit_descr, "
                                "dit_qty, dit_up, dit_tax, dit_unit, dit_cur, dit_pos) VALUES ";

    const unsigned long invoice = header("Ic", "FT", 1);
    std::string lines, references, taxes;
    for (int i = 0; i < kOwnLines; ++i)
        lines += (i ? ", " : "") + line(invoice, i + 1, articles[i % articles.size()], i);
    for (int d = 0; d < kDeliveries; ++d) {
        const unsigned long delivery = header("Tc", "GT", d + 1);
        std::string deliveryLines;
        // Delivery d takes the ten articles from d * 10 on, so the ten deliveries together use
        // each of the 100 articles once.
        for (int i = 0; i < kDeliveryLines; ++i)
            deliveryLines += (i ? ", " : "") + line(delivery, i + 1, articles[(d * kDeliveryLines + i) % articles.size()], i);
        Sql(columns + deliveryLines);
        // Two tax rows per delivery, 69 being 23 % of 300 and 6 being 6 % of 100. The nets add up
        // to the 400 that the reference line carries.
        taxes += std::string(d ? ", " : "") + "(" + Id(delivery) + ", 'TI', '0', 23, 300, 69), (" + Id(delivery) +
                 ", 'TI', '0', 6, 100, 6)";
        // For these rows dit_itm holds the delivery's record number, not an article's. Their
        // positions follow the own lines, 901 to 910.
        references += ", (" + Id(invoice) + ", 'D', 'D01000', " + Id(delivery) + ", 400, 'T', " +
                      std::to_string(kOwnLines + d + 1) + ")";
    }
    Sql(columns + lines);
    // The references fill fewer columns than article lines, hence their own INSERT; substr(2)
    // drops the ", " that begins the first tuple.
    Sql("INSERT INTO doc_c_dit (dit_dhd, dit_type, dit_s_stt, dit_itm, dit_up, dit_s_lbl, dit_pos) VALUES " +
        references.substr(2));
    Sql("INSERT INTO doc_c_dvl (dvl_dhd, dvl_type, dvl_s_net, dvl_pct, dvl_amt, dvl_val) VALUES " + taxes);
    ClearErrors();

    // Each round builds a new writer, so no round starts from state an earlier writer held.
    Measure("edi-1000", [invoice] {
        auto writer = std::make_unique<CEDIInvoice>(invoice);
        return writer->WriteEDIInvoice();
    });
}

}  // namespace engine_bench
