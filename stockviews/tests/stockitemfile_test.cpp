// The article table of the record screen against the real database: a saved family or article
// carries its family data into the rows that copy it (and into no others), and the product-model
// flag cannot contradict a product-model document or the article's transactions.
#include "stockitemfile.h"

#include "stock_fixture.h"

#include "dochead.h"
#include "docitems.h"

#include <string>

namespace {

class StockItemFile : public stock_test::StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Create(CStockMove());
        for (EntTypeEnum letter : {etCustomer, etSupplier, etArticle})
            Create(CDocItems(nullptr, letter));
        Create(CDocHead(nullptr, etArticle));
        m_f1 = Family("F1", "One");
        m_f2 = Family("F2", "Two");
        m_a = Article("A", "F1");
        m_b = Article("B", "F1");
        m_c = Article("C", "F2");
        ClearErrors();
    }

    // The row loaded and switched to modification.
    void Modify(CStockItemFile& item, unsigned long id)
    {
        ASSERT_TRUE(item.RowLoad(id)) << Errors();
        ASSERT_TRUE(item.RowModifyLoaded()) << Errors();
    }
    void SetHidden(unsigned long id, const char* flag)
    {
        Sql("UPDATE stk_item SET kit_s_hdn='" + std::string(flag) + "' WHERE rfi=" + std::to_string(id));
    }

    unsigned long m_f1 = 0, m_f2 = 0, m_a = 0, m_b = 0, m_c = 0;
};

TEST_F(StockItemFile, AFamilysNewCodeReachesItsArticlesOnly)
{
    CStockItemFile family;
    family.SetEntity(kFamilyEntity);
    Modify(family, m_f1);
    family.Set("kit_id", "F1'X");
    ASSERT_TRUE(family.RowSave()) << Errors();
    EXPECT_FALSE(family.FinishFailed());
    EXPECT_EQ(Rows("SELECT TRIM(kit_id), kit_fam FROM stk_item WHERE kit_type='R' ORDER BY kit_id"),
              "A|F1'X;B|F1'X;C|F2");
}

TEST_F(StockItemFile, AnArticleMovedToAnotherFamilyRewritesItsMovesAndLines)
{
    const std::string a = std::to_string(m_a), b = std::to_string(m_b), f1 = std::to_string(m_f1);
    Sql("INSERT INTO stk_mov (kmv_kit, kmv_dit_type, kmv_fam) VALUES (" + a + ", 'P', " + f1 + "), (" + a + ", 'S', " +
        f1 + "), (" + b + ", 'P', " + f1 + ")");
    for (const char* lines : {"doc_c_dit", "doc_s_dit", "doc_a_dit"})
        Sql(std::string("INSERT INTO ") + lines + " (dit_itm, dit_type, dit_fam) VALUES (" + a + ", 'P', " + f1 + "), (" +
            b + ", 'P', " + f1 + ")");

    CStockItemFile item;
    Modify(item, m_a);
    item.Set("kit_fam", "F2");
    item.Set("kit_f_rfi", m_f2);
    item.Set("kit_fam_descr", "Two");
    ASSERT_TRUE(item.RowSave()) << Errors();
    EXPECT_FALSE(item.FinishFailed());

    const std::string f2 = std::to_string(m_f2);
    // Only the 'P' moves and lines of the moved article change.
    EXPECT_EQ(Rows("SELECT kmv_kit, kmv_dit_type, kmv_fam FROM stk_mov ORDER BY rfi"),
              a + "|P|" + f2 + ";" + a + "|S|" + f1 + ";" + b + "|P|" + f1);
    for (const char* lines : {"doc_c_dit", "doc_s_dit", "doc_a_dit"})
        EXPECT_EQ(Rows(std::string("SELECT dit_itm, dit_fam FROM ") + lines + " ORDER BY rfi"),
                  a + "|" + f2 + ";" + b + "|" + f1)
            << lines;
}

TEST_F(StockItemFile, AFailedPropagationIsReportedAndRemembered)
{
    Sql("DROP TABLE doc_s_dit");
    CStockItemFile item;
    Modify(item, m_a);
    item.Set("kit_f_rfi", m_f2);
    item.Set("kit_fam", "F2");
    (void)item.RowSave();   // the outcome asked for is the propagation's, below
    EXPECT_TRUE(item.FinishFailed());
    EXPECT_NE(Errors().find("OnRowFinish"), std::string::npos) << Errors();
}

TEST_F(StockItemFile, TheProductModelFlagFollowsModelDocumentsAndTransactions)
{
    const std::string a = std::to_string(m_a);
    struct Case {
        const char* before;
        const char* wanted;
        bool model;          // a product-model document names the article
        bool moves;          // a stock move of type 'P' uses it
        bool accepted;
        const char* shown;   // the flag the form shows afterwards
    };
    const Case cases[] = {
        {"2", "0", true, false, false, "2"},
        {"2", "1", true, false, false, "2"},
        {"2", "0", false, false, true, "0"},
        {"0", "2", false, true, false, "0"},
        {"1", "2", false, true, false, "1"},
        {"0", "2", false, false, true, "2"},
        {"2", "2", true, true, true, "2"},    // unchanged: nothing asked
    };
    for (const Case& c : cases) {
        SetHidden(m_a, c.before);
        Sql("DELETE FROM doc_a_dhd");
        Sql("DELETE FROM stk_mov");
        if (c.model)
            Sql("INSERT INTO doc_a_dhd (dhd_typcod, dhd_ent, dhd_s_tmp) VALUES ('6a', " + a + ", '0')");
        if (c.moves)
            Sql("INSERT INTO stk_mov (kmv_kit, kmv_dit_type) VALUES (" + a + ", 'P')");
        CStockItemFile item;
        Modify(item, m_a);
        kit_stru before{};
        item.GetData(before);
        item.Set("kit_s_hdn", c.wanted);
        ClearErrors();
        EXPECT_EQ(item.CheckManufactureModel(&before), c.accepted) << c.before << "->" << c.wanted;
        EXPECT_STREQ(item.GetStr("kit_s_hdn"), c.shown) << c.before << "->" << c.wanted;
        EXPECT_EQ(Errors().empty(), c.accepted) << Errors();
    }
    // A temporary model document does not count.
    SetHidden(m_a, "2");
    Sql("UPDATE doc_a_dhd SET dhd_s_tmp='1'");
    Sql("INSERT INTO doc_a_dhd (dhd_typcod, dhd_ent, dhd_s_tmp) VALUES ('6a', " + a + ", '1')");
    CStockItemFile item;
    Modify(item, m_a);
    item.Set("kit_s_hdn", "0");
    EXPECT_TRUE(item.CheckManufactureModel(nullptr)) << Errors();
}

TEST_F(StockItemFile, ANewArticleIsNeverChecked)
{
    // A move and a model document of record 0 would refuse a stored row.
    Sql("INSERT INTO stk_mov (kmv_kit, kmv_dit_type) VALUES (0, 'P')");
    Sql("INSERT INTO doc_a_dhd (dhd_typcod, dhd_ent, dhd_s_tmp) VALUES ('6a', 0, '0')");
    for (const char* flag : {"2", "0"}) {
        CStockItemFile item;
        ASSERT_TRUE(item.RowAdd()) << Errors();
        item.Set("kit_s_hdn", flag);
        EXPECT_TRUE(item.CheckManufactureModel(nullptr)) << flag << Errors();
    }
}

}  // namespace
