// Reversing processed documents in MariaDB: the stock of a sale and the pending production of a
// production order given back once, the orders that deliveries fulfilled, and the origins a void
// may find missing.
#include "process_doc.h"

#include <string>
#include <vector>

namespace engine_test {
namespace {

class Reversal : public ProcessTest {
protected:
    std::string Stock()
    {
        return One("SELECT CONCAT_WS(' ', CAST(kit_stock AS DOUBLE), CAST(IFNULL(kit_pnd_prd, 0) AS DOUBLE), "
                   "(SELECT CAST(kwi_stock AS DOUBLE) FROM stk_wh_stt WHERE kwi_kit=stk_item.rfi AND kwi_kwh=" +
                   Id(m_world.warehouse1) + ")) FROM stk_item WHERE rfi=" + Id(m_world.article));
    }
    // A processed order of C1 with a line of each quantity.
    unsigned long Order(std::vector<dit_stru>& lines)
    {
        auto header = Header("Oc", "EN", Day());
        const unsigned long order = Store(*header, lines);
        Processed(order);
        return order;
    }
    // A delivery made from `order`, a line per (order line, quantity); processing it fulfils them.
    unsigned long Delivery(unsigned long order, const std::vector<std::pair<const dit_stru*, const char*>>& from)
    {
        auto header = Header("Tc", "GT", Day());
        header->dhd_org = static_cast<long>(order);
        Put(header->dhd_orgdty, "Oc");
        std::vector<dit_stru> lines;
        for (const auto& [orderLine, quantity] : from) {
            dit_stru line = ArticleLine(m_world.article, quantity, "10");
            line.dit_org = static_cast<long>(orderLine->rfi);
            line.dit_po_dit = static_cast<long>(orderLine->rfi);
            line.dit_po_dhd = static_cast<long>(order);
            lines.push_back(line);
        }
        const unsigned long delivery = Store(*header, lines);
        Processed(delivery);
        return delivery;
    }
    std::string Fulfilled(const dit_stru& orderLine)
    {
        return One("SELECT CONCAT_WS(' ', CAST(dit_s_qty AS DOUBLE), (SELECT CAST(kmv_qty AS DOUBLE) FROM stk_mov "
                   "WHERE kmv_ety='c' AND kmv_dit=doc_c_dit.rfi)) FROM doc_c_dit WHERE rfi=" + Id(orderLine.rfi));
    }
};

// Two lines of one article both count; the lines in lower case are never reversed again, and a
// voided document is refused unchanged.
TEST_F(Reversal, VoidingASaleGivesItsStockBackOnce)
{
    EXPECT_EQ(Stock(), "15 0 10");
    auto header = Header("Ic", "FT", Day());
    header->dhd_tot = CDecimal(30);
    std::vector<dit_stru> lines{ArticleLine(m_world.article, "2", "10"), ArticleLine(m_world.article, "1", "10")};
    const unsigned long sale = Store(*header, lines);
    Processed(sale);
    EXPECT_EQ(Stock(), "12 0 7");
    EXPECT_EQ(Rows("SELECT CONCAT(kmv_type, ' ', CAST(kmv_qty AS DOUBLE)) FROM stk_mov ORDER BY rfi"), "S 2;S 1");
    EXPECT_EQ(Rows("SELECT dit_s_stt FROM doc_c_dit WHERE dit_dhd=" + Id(sale)), "PSq000;PSq000");
    EXPECT_EQ(Balance(m_world.customer), "30");

    Voided(sale);
    EXPECT_EQ(Stock(), "15 0 10");
    EXPECT_EQ(Rows("SELECT kmv_type FROM stk_mov"), "");
    EXPECT_EQ(Rows("SELECT dit_s_stt FROM doc_c_dit WHERE dit_dhd=" + Id(sale)), "pSq000;pSq000");
    EXPECT_EQ(Status(sale), "n01002 0");
    EXPECT_EQ(Balance(m_world.customer), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_log WHERE log_descr LIKE 'Document voided%'"), "1");

    const std::string before = Tables();
    std::string error;
    EXPECT_FALSE(Void(sale, error));
    EXPECT_NE(error.find("Document voided"), std::string::npos) << error;
    EXPECT_EQ(Tables(), before);
}

TEST_F(Reversal, VoidingAProductionOrderGivesBackItsPendingProduction)
{
    auto header = Header("4a", "OP", Day());
    header->dhd_ent = static_cast<long>(m_world.article);
    header->dhd_qty = CDecimal(5);
    const unsigned long order = Store(*header);
    Processed(order, etArticle);
    EXPECT_EQ(Stock(), "15 5 10");
    Voided(order, etArticle);
    EXPECT_EQ(Stock(), "15 0 10");
}

// Delivering an order's lines makes it partly or wholly fulfilled; voiding a delivery gives the
// order lines back what it delivered, and the order is recomputed from its lines.
TEST_F(Reversal, DeliveriesFulfilAnOrderAndVoidingOneRecomputesIt)
{
    std::vector<dit_stru> lines{ArticleLine(m_world.article, "3", "10"), ArticleLine(m_world.article, "2", "10")};
    const unsigned long order = Order(lines);
    EXPECT_EQ(Status(order), "000002 0");
    EXPECT_EQ(Fulfilled(lines[0]), "0 3");

    const unsigned long first = Delivery(order, {{&lines[0], "3"}});
    EXPECT_EQ(Status(order), "200002 0");
    const unsigned long second = Delivery(order, {{&lines[1], "2"}});
    EXPECT_EQ(Status(order), "100002 0");
    EXPECT_EQ(Stock(), "10 0 5");

    Voided(first);
    EXPECT_EQ(Fulfilled(lines[0]), "0 3");
    EXPECT_EQ(Status(order), "200002 0");
    Voided(second);
    EXPECT_EQ(Fulfilled(lines[1]), "0 2");
    EXPECT_EQ(Status(order), "000002 0");
    EXPECT_EQ(Stock(), "15 0 10");
}

// Two delivery lines of one order line are given back both: the order line is written once with
// their sum, never twice from the same reading.
TEST_F(Reversal, TwoDeliveryLinesOfOneOrderLineAreBothGivenBack)
{
    std::vector<dit_stru> lines{ArticleLine(m_world.article, "10", "10")};
    const unsigned long order = Order(lines);
    const unsigned long delivery = Delivery(order, {{&lines[0], "4"}, {&lines[0], "6"}});
    EXPECT_EQ(Fulfilled(lines[0]), "10 0");
    EXPECT_EQ(Status(order), "100002 0");
    Voided(delivery);
    EXPECT_EQ(Fulfilled(lines[0]), "0 10");
    EXPECT_EQ(Status(order), "000002 0");
}

// A void tolerates a missing origin only for returns and for documents made from orders, quotations
// and the like; any other reports it and changes nothing.
TEST_F(Reversal, AMissingOriginIsToleratedOnlyWhereItMayBe)
{
    struct Case {
        const char* name;
        const char* typcod;
        const char* series;
        const char* originType;
        bool voided;
    };
    const std::vector<Case> cases = {
        {"an invoice from a delivery", "Ic", "FT", "Tc", false},
        {"an invoice from an order", "Ic", "FT", "Oc", true},
        {"a supplier's return", "Rs", "DV", "Is", true},
    };
    for (const Case& c : cases) {
        auto header = Header(c.typcod, c.series, Day());
        Put(header->dhd_s_stt, "001002");
        header->dhd_org = 987654;
        Put(header->dhd_orgdty, c.originType);
        Put(header->dhd_orgref, "GT 1");
        const unsigned long id = Store(*header);
        const auto side = static_cast<EntTypeEnum>(c.typcod[1]);
        const std::string before = Tables();
        std::string error;
        EXPECT_EQ(Void(id, error, side), c.voided) << c.name << ": " << error << Errors();
        if (!c.voided) {
            EXPECT_NE(error.find("Failed to process Origin's items: GT 1"), std::string::npos) << error;
            EXPECT_EQ(Tables(), before) << c.name;
        }
    }
}

}  // namespace
}  // namespace engine_test
