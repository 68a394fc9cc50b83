// The totals of a long document: 1,000 lines, 100 of them referring to stored documents whose tax
// lines the totals read. Its statement count stays that of one read however many lines refer.
#include "engine_bench.h"

#include "doc_lib.h"

#include <cstring>
#include <string>

namespace {

// Gives the test access to the header form, so it can set header fields in memory beside the lines
// it pushes into GetRows() and total a document it never loaded or saved.
class BenchDoc : public CKelmDoc {
public:
    BenchDoc() : CKelmDoc(etCustomer) {}
    CDocHeadForm& Head() { return m_Head; }
};

constexpr int kLines = 1000;
constexpr int kEveryReference = 10;        // each tenth line refers to a document
// The seeding loop and Line() both count from this id and must stay in step: indexes 9, 19 up to
// 999 refer to ids 1001 to 1100, the 100 headers inserted.
constexpr unsigned long kFirstReferenced = 1001;

dit_stru Line(int index)
{
    static const char* const kRates[] = {"23", "13", "6"};
    dit_stru line;
    std::memset(static_cast<void*>(&line), 0, sizeof line);
    line.rfi = static_cast<unsigned long>(index + 1);
    line.dit_pos = index + 1;
    std::strcpy(line.dit_s_stt2, "000000");
    // A referring line returns early, so its quantity, discount and tax rate keep the zeroed
    // bytes. Index 19 gives document 1002 and price 119.
    if (index % kEveryReference == kEveryReference - 1) {
        std::strcpy(line.dit_s_stt, "D00000");
        line.dit_itm = static_cast<long>(kFirstReferenced + index / kEveryReference);
        line.dit_up = CDecimal(100 + index);
        return line;
    }
    std::strcpy(line.dit_s_stt, index % 2 ? "S00000" : "P00000");
    line.dit_qty = CDecimal(1 + index % 7);
    line.dit_up = CDecimal(1.05 * (index % 50) + 0.99);
    // The discount and the rate both follow index % 3, so the 5 falls only on lines taxed at 23.
    line.dit_dsc1 = CDecimal(index % 3 ? 0 : 5);
    line.dit_tax = CDecimal(kRates[index % 3]);
    return line;
}

}  // namespace

namespace engine_bench {

TEST_F(EngineBench, Totalize1000)
{
    Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
    std::string headers, taxLines;
    for (int i = 0; i < kLines / kEveryReference; ++i) {
        const std::string id = std::to_string(kFirstReferenced + i);
        headers += (i ? ", (" : "(") + id + ", 'Tc', '000002')";
        // Each document gets two tax lines, 80 at 23 % (18.40) and 20 at 6 % (1.20).
        taxLines += (i ? ", (" : "(") + id + ", 'TI', '0', 23, 80, 18.40), (" + id + ", 'TI', '0', 6, 20, 1.20)";
    }
    Sql("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_s_stt) VALUES " + headers);
    Sql("INSERT INTO doc_c_dvl (dvl_dhd, dvl_type, dvl_s_net, dvl_pct, dvl_amt, dvl_val) VALUES " + taxLines);

    BenchDoc doc;
    ASSERT_TRUE(doc.Head().RowAdd());
    doc.Head().Set("dhd_typcod", "Ic");
    doc.Head().Set("dhd_s_stt", "000002");
    doc.Head().Set("dhd_cur", "EUR");
    doc.Head().Set("dhd_dsc", CDecimal(2));
    for (int i = 0; i < kLines; ++i)
        doc.GetRows().push_back(Line(i));
    Measure("totalize-1000", [&doc] { return doc.Totalize(); });
}

}  // namespace engine_bench
