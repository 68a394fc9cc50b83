// The header form's lists following its document (currency once lines exist, warehouses by kind,
// origin and series, a posted currency that tries to reach the query), the process helper and the
// field arguments of print templates.
#include "test_doc.h"

#include "engine_fixture.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <string>

// A flags value of 0 means the field argument leaves the table's number flags as they are, so 0x4
// survives the first draw. Any bits set replace the flags outright: 0x12 takes the place of 0x4
// instead of being merged into 0x16.
TEST(DocHeadForm, FieldArgumentsSetTheTablesNumberFlagsBeforeAndAfterTheDraw)
{
    CDocItems table(nullptr, etCustomer);
    table.NumberFlags(0x4);
    CFieldArgs none(0, "arg");
    none.BeforeDraw(table.GetCol("dit_qty"), &table);
    EXPECT_EQ(table.GetNumberFlags(), 0x4u);
    EXPECT_STREQ(none.GetArgs(), "arg");

    CFieldArgs money(0x12, nullptr);
    EXPECT_STREQ(money.GetArgs(), "");
    EXPECT_EQ(money.GetNumberFlags(), 0x12u);
    money.BeforeDraw(table.GetCol("dit_qty"), &table);
    EXPECT_EQ(table.GetNumberFlags(), 0x12u);
    // The earlier 0x4 does not come back after the draw, so a table keeps the last flags a field
    // argument gave it.
    money.AfterDraw(table.GetCol("dit_qty"), &table);   // the same step again
    EXPECT_EQ(table.GetNumberFlags(), 0x12u);
    // Null column and table must be accepted; returning at all is what this call checks.
    money.AfterDraw(nullptr, nullptr);
}

// The side passed in supplies the letter inside both table names, here the s of doc_s_dhd. The
// header belongs to no document, so code reached through it has to cope with a null GetDoc().
TEST(DocHeadForm, ProcessHelperMakesAHeaderAndALineTableOfItsLetter)
{
    CDocProcessHelper helper(etSupplier);
    ASSERT_TRUE(helper.OK());
    EXPECT_STREQ(helper.GetDhd()->TableName(), "doc_s_dhd");
    EXPECT_EQ(helper.GetDhd()->GetDoc(), nullptr);
    EXPECT_STREQ(helper.GetDit()->TableName(), "doc_s_dit");
}

namespace engine_test {
namespace {

class DocHeadFormLists : public EngineTest {
protected:
    // Asks the header for a column's choices and flattens them to "[value=label]" entries in list
    // order, which makes order and omissions part of each comparison.
    std::string Options(const char* column)
    {
        COptions options;
        m_doc.Head().OnAddOptions(column, options);
        return Entries(options);
    }
    std::string Warehouse(unsigned long id, const char* code) { return "[" + Id(id) + "=" + code + "]"; }
    // An invoice of the customer side; `origin` is the origin's type code ("" none).
    void Invoice(const char* status, const char* origin = "", const char* originF2 = "")
    {
        m_doc.Head().Set("dhd_typcod", "Ic");
        m_doc.Head().Set("dhd_s_stt", status);
        Put(m_doc.Origin().dhd_typcod, origin);
        Put(m_doc.Origin().dhd_f_2, originF2);
        // The origin exists only in memory; a non-zero record number marks it as present, and 0 as
        // absent.
        m_doc.Origin().rfi = *origin ? 77 : 0;
    }

    TestDoc m_doc{etCustomer};
};

TEST_F(DocHeadFormLists, CurrencyCannotChangeOnceTheDocumentHasLines)
{
    m_doc.Head().Set("dhd_cur", "USD");
    EXPECT_EQ(Options("dhd_cur"), "[EUR=EUR][USD=USD]");
    // One line held in memory is enough to narrow the list to the document's own currency; nothing
    // is stored.
    m_doc.GetRows().push_back(NewLine("P00000", 5));
    EXPECT_EQ(Options("dhd_cur"), "[USD=USD]");
    // A posted currency is a value of the query, never a part of it.
    for (const char* posted : {"EU'R", "X' OR '1'='1", "USD\\"}) {
        // The line added above is still there, so the list is looked up by the posted text and
        // matches no currency. Pasted into the SQL, the quote or trailing backslash would raise an
        // error, and the OR condition would list every currency.
        m_doc.Head().Set("dhd_cur", posted);
        EXPECT_EQ(Options("dhd_cur"), "") << posted;
        EXPECT_EQ(Errors(), "") << posted;
    }
}

TEST_F(DocHeadFormLists, WarehouseOfAnInvoiceFollowsItsOriginAndSeries)
{
    const std::string delayed = "[0=(Delayed Delivery)]";
    const std::string all = Warehouse(m_world.warehouse1, "W1") + Warehouse(m_world.warehouse2, "W2");
    // W2 is the document's own warehouse, which is how the case with a delivery as origin comes
    // down to W2 alone.
    m_doc.Head().Set("dhd_loc", m_world.warehouse2);
    struct Case {
        const char* typcod;
        const char* status;
        const char* origin;
        const char* originF2;
        std::string expected;
    };
    const Case cases[] = {
        {"Ic", "000002", "", "", delayed + all},
        {"Sc", "000002", "Tc", "", Warehouse(m_world.warehouse2, "W2")},   // the delivery moved the stock
        {"Mc", "000002", "Oc", "", delayed + all},                         // an order moved nothing
        {"Ic", "000002", "Ic", "1", delayed + all},                        // nor an invoice delivered later
        {"Ic", "n00002", "", "", all},                                     // voided
        {"Tc", "000002", "", "", all},
    };
    for (const Case& c : cases) {
        Invoice(c.status, c.origin, c.originF2);
        // Must follow Invoice(), which sets the type code to Ic for every case.
        m_doc.Head().Set("dhd_typcod", c.typcod);
        EXPECT_EQ(Options("dhd_loc"), c.expected) << c.typcod << " " << c.status << " from " << c.origin;
    }

    Sql("UPDATE doc_series SET ser_loc=" + Id(m_world.warehouse1) + " WHERE rfi=" + Id(m_world.invoiceSeries));
    ASSERT_TRUE(m_doc.UseSeries(m_world.invoiceSeries));
    // Needed because the last case left the type code at Tc, which gets no delayed entry. The
    // series then limits the real warehouses to W1, although the document holds W2, and the
    // delayed entry stays.
    Invoice("000002");
    EXPECT_EQ(Options("dhd_loc"), delayed + Warehouse(m_world.warehouse1, "W1"));
}

TEST_F(DocHeadFormLists, DestinationWarehouseIsTheSeriesOrAnyOtherThanTheSource)
{
    m_doc.Head().Set("dhd_loc", m_world.warehouse1);
    EXPECT_EQ(Options("dhd_loc2"), Warehouse(m_world.warehouse2, "W2"));
    // The series' destination wins even when it equals the source: W1 was left out of the list a
    // moment ago and is now its only entry.
    Sql("UPDATE doc_series SET ser_loc2=" + Id(m_world.warehouse1) + " WHERE rfi=" + Id(m_world.invoiceSeries));
    ASSERT_TRUE(m_doc.UseSeries(m_world.invoiceSeries));
    EXPECT_EQ(Options("dhd_loc2"), Warehouse(m_world.warehouse1, "W1"));
}

TEST_F(DocHeadFormLists, OtherColumnsAndAFormWithoutDocumentKeepTheHeadersLists)
{
    m_doc.Head().Set("dhd_ent", m_world.customer);
    EXPECT_EQ(Options("dhd_cnt"), "[0=][" + Id(m_world.customerContact) + "=Ana Contacto]");

    // With no document behind the header there are no lines to look at, so the currency list stays
    // complete.
    CDocProcessHelper helper(etCustomer);
    COptions options;
    helper.GetDhd()->OnAddOptions("dhd_cur", options);
    EXPECT_EQ(Entries(options), "[EUR=EUR][USD=USD]");
}

}  // namespace
}  // namespace engine_test
