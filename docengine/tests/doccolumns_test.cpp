// What print templates read of a document: the column a name finds (search order, the "ship."
// prefix, the company's columns but never its passwords), the series' title and the total in the
// base currency.
#include "test_doc.h"

#include "engine_fixture.h"

#include "appcontext.h"
#include "company.h"
#include "test_app.h"

#include <gtest/gtest.h>

TEST(DocColumns, ColumnsAreFoundInTheirOrderAndTheNameIsRemembered)
{
    CTestApp app;
    SetApp(&app);
    TestDoc doc;
    struct Case {
        const char* name;
        CKelmTable* table;    // the table whose column it must be; null: none
        const char* remembered;
    };
    const Case cases[] = {
        {"rfi", &doc.Items(), "rfi"},                 // every table has it: the line table is first
        {"dt_created", &doc.Items(), "dt_created"},
        {"dhd_ser", &doc.Head(), "dhd_ser"},
        {"ent_name", &doc.Entity(), "ent_name"},
        {"ser_title", &doc.Series(), "ser_title"},
        {"kit_descr", &doc.Article(), "kit_descr"},
        {"adr_1", &doc.BillAddr(), "adr_1"},
        {"ship.adr_1", &doc.ShipAddr(), "adr_1"},
        {"ship.adr_4", &doc.ShipAddr(), "adr_4"},
        {"cnt_name", &doc.Contact(), "cnt_name"},
        {"cmp_name", GetCompany(), "cmp_name"},
        {"cmp_country", GetCompany(), "cmp_country"},
        {"cmp_ta_pw", nullptr, "cmp_ta_pw"},          // passwords never reach a template
        {"cmp_ta_ws_aut", nullptr, "cmp_ta_ws_aut"},
        {"ship.ent_name", nullptr, "ent_name"},
        {"name_unknown", nullptr, "name_unknown"},
        {"cnt_unknown", nullptr, "cnt_unknown"},
    };
    for (const Case& c : cases) {
        CCol* column = doc.GetCol(c.name);
        if (c.table) {
            ASSERT_NE(column, nullptr) << c.name;
            EXPECT_EQ(column->GetForm(), c.table) << c.name;
        } else {
            EXPECT_EQ(column, nullptr) << c.name;
        }
        EXPECT_STREQ(doc.GetColName(), c.remembered) << c.name;
    }
    SetApp(nullptr);
    EXPECT_EQ(doc.GetCol("cmp_name"), nullptr);   // no program object, no company record
}

namespace engine_test {
namespace {

class DocColumnsStored : public EngineTest {};

TEST_F(DocColumnsStored, DocNameComesFromTheLoadedSeriesElseFromTheHeadersSeries)
{
    TestDoc doc;
    EXPECT_STREQ(doc.GetDocName(), "");
    Frame.SetEntType(etCustomer);
    Put(doc.Header().dhd_ser, "FT");
    EXPECT_STREQ(doc.GetDocName(), "Fatura");
    ASSERT_TRUE(doc.UseSeries(m_world.receiptSeries));
    EXPECT_STREQ(doc.GetDocName(), "Recibo");
    Frame.SetEntType(etNone);
}

TEST_F(DocColumnsStored, CounterAmountIsTheTotalInTheBaseCurrency)
{
    TestDoc doc;
    Put(doc.Header().dhd_cur, "USD");
    doc.Header().dhd_tot = CDecimal(30);
    doc.Header().dhd_dt.SetDate(2024, 6, 1);
    EXPECT_EQ(doc.GetCounterAmount(), CDecimal(15));   // one dollar is worth half a euro
    Put(doc.Header().dhd_cur, "EUR");
    EXPECT_EQ(doc.GetCounterAmount(), CDecimal(30));
    Put(doc.Header().dhd_cur, "GBP");
    EXPECT_TRUE(doc.GetCounterAmount().IsZero());   // no rate converts it
    EXPECT_NE(Errors(), "");
    ClearErrors();
}

}  // namespace
}  // namespace engine_test
