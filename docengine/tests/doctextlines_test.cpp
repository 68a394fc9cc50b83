// Text lines made from free texts (null, empty, long words, runs of line breaks), the component
// lines of a composite article, and the product-template line set that opens only on an article's
// final, not voided template.
#include "test_doc.h"

#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(const std::vector<dit_stru>& rows)
{
    std::vector<std::string> texts;
    for (const dit_stru& row : rows)
        texts.push_back(row.dit_descr);
    return texts;
}

}  // namespace

TEST(DocTextLines, NullEmptyAndLineBreaks)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        Lines expected;
    };
    const Case cases[] = {
        {nullptr, {""}},
        {"", {}},
        {"   ", {}},
        {"Entrega ao domicilio", {"Entrega ao domicilio"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\n\r\n\r\nb", {"a", "", "b"}},
        {"a\n  \n\tb", {"a", "", "\tb"}},
        {"\n\na\n\n", {"a"}},
    };
    for (const Case& c : cases) {
        std::vector<dit_stru> rows;
        AddTextItems(rows, c.text);
        EXPECT_EQ(Texts(rows), c.expected) << (c.text ? c.text : "null");
    }
}

TEST(DocTextLines, LongTextsAreCutAtTheDescriptionWidth)
{
    ASSERT_EQ(GetDescrLen(), 40);
    std::vector<dit_stru> rows = {NewLine("P00000", 1)};
    rows[0].dit_pos = 1;
    const std::string word(200, 'x');
    AddTextItems(rows, word.c_str());
    ASSERT_EQ(rows.size(), 6u);   // the article line and five text lines
    std::string joined;
    for (size_t i = 1; i < rows.size(); ++i) {
        std::string piece = rows[i].dit_descr;
        EXPECT_EQ(rows[i].dit_pos, static_cast<long>(i) + 1);
        EXPECT_STREQ(rows[i].dit_s_stt, "T00000");
        EXPECT_STREQ(rows[i].dit_type, "T");
        if (i + 1 < rows.size()) {
            ASSERT_EQ(piece, std::string(40, 'x') + ".");   // a word cut in two is marked
            piece.pop_back();
        }
        joined += piece;
    }
    EXPECT_EQ(joined, word);   // nothing of the text is lost

    rows.clear();
    AddTextItems(rows, "Montagem e configuracao do equipamento no local do cliente, com teste final");
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"Montagem e configuracao do equipamento",
                                                     "no local do cliente, com teste final"}));
}

namespace engine_test {
namespace {

class DocTextLinesStored : public EngineTest {
protected:
    // The codes of the lines the set gives for the article; "<closed>" when it does not open.
    std::string TemplateLines(unsigned long article)
    {
        CProductTemplateItems lines(article);
        if (!lines.RSOpen())
            return "<closed>";
        std::string codes;
        while (lines.RSFetch())
            codes += std::string(lines.GetStr("dit_kit_id")) + " x" + lines.GetStr("dit_qty") + ";";
        lines.RSClose();
        return codes;
    }
    unsigned long Template(unsigned long article, const char* typcod, const char* temporary, const char* status)
    {
        unsigned long id = InsertId(std::string("INSERT INTO doc_a_dhd (dhd_typcod, dhd_ent, dhd_s_tmp, dhd_s_stt) "
                                                "VALUES ('") + typcod + "', " + Id(article) + ", '" + temporary +
                                    "', '" + status + "')");
        Sql("INSERT INTO doc_a_dit (dit_dhd, dit_kit_id, dit_qty, dit_pos) VALUES (" + Id(id) + ", 'FROM-" +
            Id(id) + "', 3, 1)");
        return id;
    }
};

TEST_F(DocTextLinesStored, TheTemplateSetOpensOnlyOnTheFinalNotVoidedTemplate)
{
    EXPECT_EQ(TemplateLines(m_world.kit), "A1 x2.00000;SN1 x1.00000;");
    EXPECT_EQ(TemplateLines(m_world.article), "<closed>");   // an article without a product template

    Template(m_world.serialArticle, "6a", "1", "000006");    // a working copy
    Template(m_world.serialArticle, "6a", "0", "n00006");    // voided
    Template(m_world.serialArticle, "5a", "0", "000006");    // a production order, not a template
    EXPECT_EQ(TemplateLines(m_world.serialArticle), "<closed>");

    unsigned long final = Template(m_world.serialArticle, "6a", "0", "100006");
    EXPECT_EQ(TemplateLines(m_world.serialArticle), "FROM-" + Id(final) + " x3.00000;");
    EXPECT_EQ(Errors(), "");
}

// The set reads on its own connection, beside a cursor open on the main one.
TEST_F(DocTextLinesStored, TheTemplateSetRunsBesideAnOpenCursor)
{
    CMyDB* main = ::GetDatabase();
    ASSERT_TRUE(main->Open("SELECT kit_id FROM stk_item ORDER BY rfi"));
    ASSERT_TRUE(main->Fetch());
    EXPECT_EQ(TemplateLines(m_world.kit), "A1 x2.00000;SN1 x1.00000;");
    ASSERT_TRUE(main->Fetch());
    EXPECT_STREQ(main->GetColValue(1), "SN1");
    main->Close();
}

TEST_F(DocTextLinesStored, CompositeArticlesListTheirComponentsAsTextLines)
{
    TestDoc doc(etCustomer);
    doc.GetRows().push_back(NewLine("P00000", 1));
    doc.ProdRecord().rfi = m_world.kit;
    Put(doc.ProdRecord().kit_s_comp, "0");
    ASSERT_TRUE(doc.ExpandManufacturedProducts());
    EXPECT_EQ(doc.GetRows().size(), 1u);   // the composition is not shown

    Put(doc.ProdRecord().kit_s_comp, "1");
    ASSERT_TRUE(doc.ExpandManufacturedProducts()) << Errors();
    ASSERT_EQ(doc.GetRows().size(), 3u);
    const dit_stru& first = doc.GetRows()[1];
    EXPECT_STREQ(first.dit_s_stt, "T00000");
    EXPECT_STREQ(first.dit_kit_id, "A1");
    EXPECT_STREQ(first.dit_descr, "Parafuso");
    EXPECT_EQ(first.dit_qty, CDecimal(2));
    EXPECT_STREQ(first.dit_unit, "UN");
    EXPECT_STREQ(doc.GetRows()[2].dit_kit_id, "SN1");

    doc.ProdRecord().rfi = m_world.article;   // composite, but no stock document names it
    ASSERT_TRUE(doc.ExpandManufacturedProducts());
    EXPECT_EQ(doc.GetRows().size(), 3u);
}

}  // namespace
}  // namespace engine_test
