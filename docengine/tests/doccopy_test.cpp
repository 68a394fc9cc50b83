// New working documents made from stored ones in MariaDB: a follow-up takes only what is still open of
// an order, a plain copy takes everything without origin, a credit memo is not made from a document of
// document lines, a payment names what is still open, and a production close gets its product line.
#include "process_doc.h"

#include "session.h"

#include <functional>
#include <string>
#include <vector>

namespace engine_test {
namespace {

class Copying : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        NewSeries("NC", "Rc", "1");
        NewSeries("FP", "5a", "1");
        Session.GetSID();   // the screens run in a signed-in request, which has its session
        ClearErrors();
    }
    // An order of C1: 10 A1 of which 4 delivered, and 5 A1 all delivered.
    unsigned long Order()
    {
        auto header = Header("Oc", "EN", Day());
        std::vector<dit_stru> lines{ArticleLine(m_world.article, "10", "10"), ArticleLine(m_world.article, "5", "10")};
        lines[0].dit_s_qty = CDecimal(4);
        lines[1].dit_s_qty = CDecimal(5);
        return Store(*header, lines);
    }
    // An invoice billing a delivery by a document line.
    unsigned long InvoiceOfDocumentLines()
    {
        auto delivery = Header("Tc", "GT", Day());
        const unsigned long billed = Store(*delivery);
        auto header = Header("Ic", "FT", Day());
        std::vector<dit_stru> lines{ReferenceLine(billed, "50", "50", "000002", "T")};
        return Store(*header, lines);
    }
    // A production order of 3 A1 from W1 into W2, of one component line.
    unsigned long ProductionOrder()
    {
        auto header = Header("4a", "OP", Day());
        header->dhd_ent = static_cast<long>(m_world.article);
        header->dhd_qty = CDecimal(3);
        header->dhd_loc2 = static_cast<long>(m_world.warehouse2);
        std::vector<dit_stru> lines{ArticleLine(m_world.serialArticle, "3", "0")};
        return Store(*header, lines);
    }
    static std::string Lines(const WorkDoc& doc)
    {
        std::string text;
        for (const dit_stru& line : doc.GetRows()) {
            text += std::string(text.empty() ? "" : ";") + line.dit_s_stt + " " + line.dit_qty.ToString(0) + " " +
                    line.dit_up.ToString(0) + (line.dit_org != 0 ? " from" : "") + (line.rfi != 0 ? " stored" : "");
        }
        return text;
    }
};

TEST_F(Copying, ANewDocumentTakesFromItsSourceByTheRulesOfItsKind)
{
    struct Case {
        const char* name;
        const char* series;            // the new document's series
        EntTypeEnum side;
        std::function<unsigned long()> source;
        CKelmDoc::CopyMode mode;
        bool paymentLine;
        bool made;
        std::string lines;             // status, quantity and price of each line, "from" with an origin line
        const char* origin;            // dhd_orgref
        const char* mapped;            // each line's index and the quantity of the line it was copied from
        std::string warehouses;        // dhd_loc and dhd_loc2
    };
    const std::string w1 = Id(m_world.warehouse1), w2 = Id(m_world.warehouse2);
    const std::vector<Case> cases = {
        {"a delivery from an order", "GT", etCustomer, [&] { return Order(); }, CKelmDoc::copyLinked, false, true,
         "PS0000 6 10 from", "EN 1", "0:10", w1 + " 0"},
        {"a plain copy of an order", "GT", etCustomer, [&] { return Order(); }, CKelmDoc::copyUnlinked, false, true,
         "PS0000 10 10;PS0000 5 10", "", "0:10;1:5", w1 + " 0"},
        {"a credit memo of a document of document lines", "NC", etCustomer, [&] { return InvoiceOfDocumentLines(); },
         CKelmDoc::copyLinked, false, false, "", "", "", ""},
        {"a receipt of what is still open", "RC", etCustomer, [&] { return PartlyPaidInvoice(); },
         CKelmDoc::copyLinked, true, true, "D00000 0 70", "", "", w1 + " 0"},
        {"a production close of its order", "FP", etArticle, [&] { return ProductionOrder(); }, CKelmDoc::copyLinked,
         false, true, "PN0000 3 0 from;P00001 3 0", "OP 1", "0:3", w2 + " " + w1},
    };
    for (const Case& c : cases) {
        ClearErrors();
        const unsigned long source = c.source();
        WorkDoc doc(c.side);
        ASSERT_TRUE(doc.InitSeries(0, 0, c.series)) << c.name;
        EXPECT_EQ(doc.NewDocFromDoc(source, true, c.mode, c.paymentLine), c.made) << c.name << ": " << Errors();
        EXPECT_EQ(Lines(doc), c.lines) << c.name;
        if (!c.made)
            continue;
        EXPECT_EQ(doc.Col("dhd_s_tmp"), "1") << c.name;
        EXPECT_EQ(doc.Col("dhd_r_3"), std::to_string(Session.GetSID())) << c.name;
        EXPECT_EQ(doc.Col("dhd_orgref"), c.origin) << c.name;
        EXPECT_EQ(doc.Col("dhd_org"), *c.origin ? Id(source) : "0") << c.name;
        EXPECT_EQ(doc.GetRFI(), 0UL) << c.name;
        std::string mapped;
        for (const auto& [index, line] : doc.OriginRowMap())
            mapped += (mapped.empty() ? "" : ";") + std::to_string(index) + ":" +
                      One(std::string("SELECT CAST(dit_qty AS DOUBLE) FROM doc_") + static_cast<char>(c.side) +
                          "_dit WHERE rfi=" + Id(line));
        EXPECT_EQ(mapped, c.mapped) << c.name;
        EXPECT_EQ(doc.Col("dhd_loc") + " " + doc.Col("dhd_loc2"), c.warehouses) << c.name;
    }
}

}  // namespace
}  // namespace engine_test
