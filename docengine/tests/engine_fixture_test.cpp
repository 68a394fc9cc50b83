// What the shared engine fixture promises the tests built on it: a Portuguese company whose test key
// signs, signed and unsigned series per side, and stock in two warehouses.
#include "engine_fixture.h"

#include "company.h"
#include "dockinds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace engine_test {
namespace {

// Checks the world the fixture seeds before other tests lean on it: the company's country, which
// series count as signed, that an invoice of the signed series can be signed, and how the
// article's stock is spread. One test goes through these in turn.
class EngineWorldTest : public EngineTest {};

TEST_F(EngineWorldTest, TheKeySignsAnInvoiceOfTheSignedSeries)
{
    EXPECT_TRUE(GetCompany()->InPortugal());
    struct Case {
        unsigned long series;
        bool isSigned;
    };
    for (const Case& c : {Case{m_world.invoiceSeries, true}, Case{m_world.receiptSeries, false},
                          Case{m_world.returnSeries, true}, Case{m_world.purchaseSeries, false}}) {
        CDocumentSeries series;
        ASSERT_TRUE(series.RowLoad(c.series));
        EXPECT_EQ(IsDocSigned(series.GetStr("ser_typcod")), c.isSigned) << series.GetStr("ser_id");
        EXPECT_STREQ(series.GetStr("ser_numd"), "1");
    }

    // The row goes in by SQL and is then loaded and copied into a dhd_stru, because
    // GenerateSignatureAndStoreIt takes that structure and not the form.
    unsigned long id = InsertId("INSERT INTO doc_c_dhd (dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_s_tmp, dhd_s_stt, "
                                "dhd_ent, dhd_tot, dt_created) VALUES ('Ic', 'FT', '1', '2024-06-01', '0', '000002', " +
                                Id(m_world.customer) + ", 12.30, '2024-06-01 10:00:00')");
    CDocHead head(nullptr, etCustomer);
    ASSERT_TRUE(head.RowLoad(id));
    auto header = std::make_unique<dhd_stru>();
    head.GetData(*header);
    CDocSignature signature(nullptr, etCustomer);
    std::string error;
    ASSERT_TRUE(signature.GenerateSignatureAndStoreIt(*header, 0, error)) << error << Errors();
    EXPECT_EQ(std::strlen(header->dhd_fprint), 4u);

    // The sum alone would also hold with all 15 in one row, so the rows are counted as well.
    EXPECT_EQ(One("SELECT SUM(kwi_stock) FROM stk_wh_stt WHERE kwi_kit=" + Id(m_world.article)), "15.00000");
    EXPECT_EQ(Count("stk_wh_stt WHERE kwi_kit=" + Id(m_world.article)), "2");
}

}  // namespace
}  // namespace engine_test
