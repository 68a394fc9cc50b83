// The amounts of a document, over the engine's test world.
#include "engine_fixture.h"

#include "doccalculator.h"

namespace {

using engine_test::EngineTest;

class DocAmounts : public EngineTest {};

TEST_F(DocAmounts, TaxValuesAreTheDocumentsOwnTaxLines)
{
    Sql("INSERT INTO doc_c_dvl (dvl_dhd, dvl_type, dvl_pct, dvl_amt, dvl_val) VALUES (5, 'TI', 23, 100, 23), "
        "(5, 'XX', 23, 100, 99), (6, 'TI', 6, 50, 3), (5, 'TI', 6, 10, 0.6)");
    std::vector<dvl_stru> values;
    EXPECT_TRUE(GetDocTaxValues(values, etCustomer, 5).IsEqual(CDecimal(23.6), 2));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[0].dvl_pct.IsEqual(CDecimal(23), 2));
    EXPECT_TRUE(values[1].dvl_amt.IsEqual(CDecimal(10), 2));

    EXPECT_TRUE(GetDocTaxValues(values, etCustomer, 7).IsZero());   // none: emptied
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(GetDocTaxValues(values, etSupplier, 5).IsZero());   // another letter's table
    EXPECT_EQ(Errors(), "");
}

}  // namespace
