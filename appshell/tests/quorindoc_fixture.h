#pragma once
// The fixture of the documents built in code: the engine's company with the sale's tables, three more
// series (orders, cash sales, stock entries) and a signed invoice built in code. The documents' own
// tests and the test of every road to the one final save (which reaches the contracts of docviews)
// share it.
#include "quorindoc.h"

#include "engine_fixture.h"

#include "cgi_input.h"
#include "errors.h"
#include "mydb.h"
#include "resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace quorindoc_test {

// The document classes with the tables the tests look into.
template <class Doc>
class Exposed : public Doc {
public:
    using Doc::Doc;
    CDocHeadForm& Head() { return this->m_Head; }
    CEntityFile& Entity() { return this->m_Entity; }
    CDocItems& Items() { return this->m_Items; }
};
using TestDoc = Exposed<CQuorinDocument>;
using TestSale = Exposed<CTempQuorinDoc>;

class QuorinDoc : public engine_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        MakeSaleTables();
        m_orders = Series("EC", "Oc", "Encomenda");
        m_sales = Series("VD", "Sc", "Venda a Dinheiro");
        m_stockIn = Series("EN", "1a", "Entrada");
        Request("");
        ClearErrors();
    }
    void TearDown() override
    {
        if (CQuorinDB::UnderTransaction())
            GetDatabase()->RollbackWork();
        finish_cgi();
        EngineTest::TearDown();
    }

    unsigned long Series(const char* id, const char* typcod, const char* title)
    {
        return InsertId(std::string("INSERT INTO doc_series (ser_lang, ser_docfam, ser_mod, ser_doc, ser_ent, ser_id, "
                                    "ser_typcod, ser_title, ser_c_mnu_u, ser_numd, ser_sqno) VALUES ('PT', 'v', 'v', '") +
                        typcod[0] + "', '" + typcod[1] + "', '" + id + "', '" + typcod + "', '" + title +
                        "', '1', '1', '1')");
    }
    // The request fields of the coming steps.
    static void Request(const std::string& query)
    {
        finish_cgi();
        setenv("REQUEST_METHOD", "GET", 1);
        setenv("SCRIPT_NAME", "/cgi-bin/quorindoc.cgi", 1);
        setenv("QUERY_STRING", query.c_str(), 1);
        init_cgi("quorindoc", 0, nullptr);
    }
    // The contents of the tables a document built in code may change.
    std::string Contents()
    {
        std::string text;
        for (const char* table : {"doc_c_dhd", "doc_c_dit", "doc_c_dsg", "ent_c_ent", "ent_c_adr", "doc_series",
                                  "stk_item", "stk_sn", "stk_sn_mov"})
            text += One(std::string("CHECKSUM TABLE ") + table) + ";";
        return text;
    }
    // One article line of A1 at 10.
    static bool ArticleLine(CQuorinDocument& doc, unsigned long article, const char* quantity = "1")
    {
        return doc.AddLine('P', article, nullptr, "", CDecimal(quantity), CDecimal(10), CDecimal(), CDecimal(), false);
    }
    // A signed invoice for C1 of A1 and SN1 with SN-0001, saved in its own transaction.
    bool SignedInvoice(TestDoc& doc)
    {
        EXPECT_TRUE(GetDatabase()->BeginWork());
        EXPECT_TRUE(doc.SetDocEntity(m_world.customer)) << Errors();
        EXPECT_TRUE(doc.New('I', "FT")) << Errors();
        doc.SetReferences("REF-1", "SUA-1");
        EXPECT_TRUE(ArticleLine(doc, m_world.article, "2")) << Errors();
        EXPECT_TRUE(ArticleLine(doc, m_world.serialArticle)) << Errors();
        EXPECT_TRUE(doc.SetItemSN("SN-0001", nullptr, nullptr, nullptr)) << Errors();
        EXPECT_TRUE(doc.Totalize()) << Errors();
        return doc.Save();
    }
    std::string Header(const std::string& columns, unsigned long id, char side = 'c')
    {
        return One("SELECT CONCAT_WS('|', " + columns + ") FROM doc_" + side + "_dhd WHERE rfi=" + Id(id));
    }

    unsigned long m_orders = 0, m_sales = 0, m_stockIn = 0;
};

}  // namespace quorindoc_test
