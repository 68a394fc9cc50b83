// Serial and batch numbers through the documents that move them, on MariaDB: a purchase records its
// numbers and puts them in its warehouse, a sale sells them, a second sale of a sold number is
// refused, a modified purchase keeps one move per number, and cancelling the sale and then the
// purchase gives each number back the state it had before. Documents are made, saved, modified and
// cancelled with the engine's own calls, over an article saved through its table (its all-digit code
// right-aligned) and numbers typed as digits.
#include "save_doc.h"

#include "articles.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

class SerialMoves : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        CStockItem article;
        ASSERT_TRUE(article.RowAdd() && article.Set("kit_type", "R") && article.Set("kit_id", "4711") &&
                    article.Set("kit_descr", "Portatil") && article.Set("kit_unit", "UN") &&
                    article.Set("kit_up", CDecimal(10)) && article.Set("kit_tax", CDecimal(23)) &&
                    article.Set("kit_s_sn", "1") && article.RowSave())
            << Errors();
        m_article = article.GetCurrentRFI();
        ASSERT_EQ(One("SELECT CONCAT('[', kit_id, ']') FROM stk_item WHERE rfi=" + Id(m_article)),
                  "[           4711]");
        ClearErrors();
    }

    // A temporary document of `series` for the side's party from W1: one line of the article with the
    // numbers typed, stored as the screens store it. Answers the copy's record number.
    unsigned long Copy(unsigned long series, EntTypeEnum side, const std::vector<const char*>& numbers)
    {
        WorkDoc doc(side);
        doc.NewDoc();
        EXPECT_TRUE(doc.SetDocStatusAndSeries(0, series, 0, nullptr) &&
                    doc.SetDocEntity(side == etSupplier ? m_world.supplier : m_world.customer))
            << Errors();
        doc.Head().Set("dhd_loc", m_world.warehouse1);
        EXPECT_TRUE(doc.AddLine('P', m_article, nullptr, "", CDecimal(static_cast<long>(numbers.size())), CDecimal(10),
                                CDecimal(), CDecimal(), false))
            << Errors();
        for (const char* number : numbers) {
            sn_node_stru node{};
            Put(node.id, number);
            node.item = m_article;
            doc.GetSNMoves(0).push_back(node);
        }
        EXPECT_TRUE(doc.Totalize() && doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
        return doc.GetRFI();
    }
    unsigned long Saved(unsigned long series, EntTypeEnum side, const std::vector<const char*>& numbers)
    {
        const unsigned long copy = Copy(series, side, numbers);
        EXPECT_TRUE(SaveFinal(copy, side)) << Errors();
        return copy;
    }
    bool Cancelled(unsigned long id, EntTypeEnum side)
    {
        WorkDoc doc(side);
        return doc.LoadObject(id) && doc.DeleteObject();
    }

    // Each number of the article: "<number> <status> <warehouse> <side> <document>", by number.
    std::string Numbers()
    {
        return Rows("SELECT CONCAT_WS(' ', TRIM(ksn_id), ksn_s_1, ksn_loc1, IF(ksn_ety='', '-', ksn_ety), ksn_dhd) "
                    "FROM stk_sn WHERE ksn_kit=" + Id(m_article) + " ORDER BY ksn_id");
    }
    // Each move: "<number> <type> <status before>><status after> <side> <document> <in force>", in the
    // order written.
    std::string Moves()
    {
        return Rows("SELECT CONCAT(TRIM(ksn_id), ' ', ksm_type, ' ', ksm_s_0, '>', ksm_s_1, ' ', ksm_ety, ' ', "
                    "ksm_dhd, ' ', IF(ksm_s_ood='0', 'in', 'out')) FROM stk_sn_mov JOIN stk_sn ON stk_sn.rfi=ksm_sn "
                    "WHERE ksn_kit=" + Id(m_article) + " ORDER BY stk_sn_mov.rfi");
    }

    unsigned long m_article = 0;
};

TEST_F(SerialMoves, NumbersKeepTheirStatusThroughPurchaseSaleAndTheirCancellation)
{
    const std::string w1 = Id(m_world.warehouse1);

    const unsigned long purchase = Saved(m_world.purchaseSeries, etSupplier, {"90001", "90002"});
    const std::string p = Id(purchase);
    // Stored as every code of the system: digits right-aligned to the column's 20 characters.
    EXPECT_EQ(Count("stk_sn WHERE ksn_id='               90001' AND ksn_type='S'"), "1");
    EXPECT_EQ(Numbers(), "90001 0 " + w1 + " s " + p + ";90002 0 " + w1 + " s " + p);
    EXPECT_EQ(Moves(), "90001 E ->0 s " + p + " in;90002 E ->0 s " + p + " in");

    // A modified purchase replaces its moves: one per number, and the numbers stay in stock.
    ASSERT_TRUE(SaveFinal(Modify(purchase, etSupplier), etSupplier)) << Errors();
    EXPECT_EQ(Numbers(), "90001 0 " + w1 + " s " + p + ";90002 0 " + w1 + " s " + p);
    EXPECT_EQ(Moves(), "90001 E ->0 s " + p + " in;90002 E ->0 s " + p + " in");

    const unsigned long sale = Saved(m_world.invoiceSeries, etCustomer, {"90001"});
    const std::string s = Id(sale);
    EXPECT_EQ(Numbers(), "90001 8 0 c " + s + ";90002 0 " + w1 + " s " + p);
    const std::string afterSale = "90001 E ->0 s " + p + " in;90002 E ->0 s " + p + " in;90001 S 0>8 c " + s + " in";
    EXPECT_EQ(Moves(), afterSale);

    // A sold number cannot be sold again: the save is refused, names the number and stores nothing.
    const unsigned long again = Copy(m_world.invoiceSeries, etCustomer, {"90001"});
    EXPECT_FALSE(SaveFinal(again, etCustomer));
    EXPECT_NE(Errors().find(std::string("'90001': ") + qvString2(nullptr, "_eInvalid_SN_status_change")), std::string::npos)
        << Errors();
    ClearErrors();
    EXPECT_EQ(Head(again).substr(0, 1), "1");
    EXPECT_EQ(Count("doc_c_dhd WHERE dhd_s_tmp='0'"), "1");
    EXPECT_EQ(Numbers(), "90001 8 0 c " + s + ";90002 0 " + w1 + " s " + p);
    EXPECT_EQ(Moves(), afterSale);

    // Cancelling the sale puts the number back where the purchase left it; its move stays, reversed.
    ASSERT_TRUE(Cancelled(sale, etCustomer)) << Errors();
    EXPECT_EQ(Numbers(), "90001 0 " + w1 + " s " + p + ";90002 0 " + w1 + " s " + p);
    EXPECT_EQ(Moves(), "90001 E ->0 s " + p + " in;90002 E ->0 s " + p + " in;90001 S 0>8 c " + s + " out");

    // Cancelling the purchase leaves the numbers as never received: in no warehouse, of no document.
    ASSERT_TRUE(Cancelled(purchase, etSupplier)) << Errors();
    EXPECT_EQ(Numbers(), "90001 - 0 - 0;90002 - 0 - 0");
    EXPECT_EQ(Moves(), "90001 E ->0 s " + p + " out;90002 E ->0 s " + p + " out;90001 S 0>8 c " + s + " out");
    EXPECT_EQ(Errors(), "");
}

// A batch moves by the line's quantity: a sale of part of it leaves it available with the rest, a sale
// of the rest sells it, and cancelling the last sale makes the rest available again.
TEST_F(SerialMoves, ABatchMovesByItsQuantity)
{
    Sql("UPDATE stk_item SET kit_s_sn='2' WHERE rfi=" + Id(m_article));
    const auto batchLine = [&](unsigned long series, EntTypeEnum side, const char* quantity) {
        WorkDoc doc(side);
        doc.NewDoc();
        EXPECT_TRUE(doc.SetDocStatusAndSeries(0, series, 0, nullptr) &&
                    doc.SetDocEntity(side == etSupplier ? m_world.supplier : m_world.customer))
            << Errors();
        doc.Head().Set("dhd_loc", m_world.warehouse1);
        EXPECT_TRUE(doc.AddLine('P', m_article, nullptr, "", CDecimal(quantity), CDecimal(10), CDecimal(), CDecimal(),
                                false))
            << Errors();
        sn_node_stru node{};
        Put(node.id, "2025001");
        node.item = m_article;
        node.date = CMyDateTime("2025-01-10");
        node.date2 = CMyDateTime("2027-01-10");
        doc.GetSNMoves(0).push_back(node);
        EXPECT_TRUE(doc.Totalize() && doc.StoreDoc(CKelmDoc::editTemporary, true)) << Errors();
        const unsigned long copy = doc.GetRFI();
        EXPECT_TRUE(SaveFinal(copy, side)) << Errors();
        return copy;
    };
    const auto batch = [&] {
        return One("SELECT CONCAT_WS(' ', ksn_type, ksn_s_1, CAST(ksn_qty AS DOUBLE), CAST(ksn_stock AS DOUBLE), "
                   "ksn_loc1, ksn_dt2) FROM stk_sn WHERE ksn_kit=" + Id(m_article));
    };
    const std::string w1 = Id(m_world.warehouse1);
    batchLine(m_world.purchaseSeries, etSupplier, "10");
    EXPECT_EQ(batch(), "L 0 10 10 " + w1 + " 2027-01-10");
    batchLine(m_world.invoiceSeries, etCustomer, "4");
    EXPECT_EQ(batch(), "L 0 6 6 " + w1 + " 2027-01-10");
    const unsigned long rest = batchLine(m_world.invoiceSeries, etCustomer, "6");
    EXPECT_EQ(batch(), "L 8 0 0 0 2027-01-10");
    ASSERT_TRUE(Cancelled(rest, etCustomer)) << Errors();
    EXPECT_EQ(batch(), "L 0 6 6 " + w1 + " 2027-01-10");
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace engine_test
