// The other-items page as real requests of the service_screens program: no list from the home
// page; text lines of customer documents by default, every line with the all-items choice (with
// the code column and the extra total cell); the sign of documents that move no stock out; lines of
// missing headers and of working copies left out, drafts kept.
#include "services_world.h"

#include "resources.h"

#include <string>

namespace {

class OtherItems : public ServicesWorld {
protected:
    void SetUp() override
    {
        ServicesWorld::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const unsigned long customer = Party('c', "C1", "Cliente <Um>");
        const unsigned long invoice = Document('c', "Ic", "FT", "1", "2024-03-10", customer);
        Line('c', invoice, "Ic", 'T', 0, "", "Nota <b>livre</b>", "2024-03-10", "1", "30", "30");
        Line('c', invoice, "Ic", 'P', 0, "ART1", "Artigo vendido", "2024-03-10", "2", "5", "10");
        const unsigned long credit = Document('c', "Rc", "NC", "1", "2024-03-20", customer);
        Line('c', credit, "Rc", 'T', 0, "", "Devolucao texto", "2024-03-20", "1", "12", "12");
        const unsigned long copy = Document('c', "Ic", "FT", "", "2024-03-21", customer, "1");
        Line('c', copy, "Ic", 'T', 0, "", "Copia temporaria", "2024-03-21", "1", "7", "7");
        const unsigned long draft = Document('c', "Ic", "FT", "", "2024-03-22", customer, "2");
        Line('c', draft, "Ic", 'T', 0, "", "Rascunho", "2024-03-22", "1", "3", "3");
        Line('c', 999999, "Ic", 'T', 0, "", "Sem cabecalho", "2024-03-23", "1", "4", "4");
        const unsigned long order = Document('c', "Oc", "EC", "1", "2024-03-24", customer);
        Line('c', order, "Oc", 'T', 0, "", "Encomenda", "2024-03-24", "1", "8", "8");
        Line('c', invoice, "Ic", 'T', 0, "", "Fora do periodo", "2025-01-02", "1", "9", "9");
    }
    static bool Shows(const BrowserAnswer& page, const char* text) { return page.body.find(text) != std::string::npos; }
    // The cells of the row that holds the total.
    static std::string TotalRow(const BrowserAnswer& page)
    {
        const size_t total = page.body.find(qvString2(nullptr, "_sTotal"));
        const size_t start = page.body.rfind("<tr", total);
        return total == std::string::npos ? "" : page.body.substr(start, page.body.find("</tr>", total) - start);
    }
};

TEST_F(OtherItems, TheHomePageShowsTheCriteriaWithoutAList)
{
    const BrowserAnswer page = m_admin.Get("page=other&home=1");
    EXPECT_NE(page.body.find("id=\"srv_allitems\""), std::string::npos);
    EXPECT_FALSE(Shows(page, "Nota"));
    EXPECT_FALSE(Shows(page, qvString2(nullptr, "_sTotal")));
}

TEST_F(OtherItems, TextLinesOfListedDocumentsAreSignedAndTotalled)
{
    const BrowserAnswer page = Criteria(m_admin, "other", "", "aSearch");
    EXPECT_TRUE(Shows(page, "Nota &lt;b&gt;livre&lt;/b&gt;"));
    EXPECT_TRUE(Shows(page, "Cliente &lt;Um&gt;"));
    EXPECT_TRUE(Shows(page, "Devolucao texto"));
    EXPECT_TRUE(Shows(page, "Rascunho")) << "drafts are documents";
    for (const char* left : {"Artigo vendido", "Copia temporaria", "Sem cabecalho", "Encomenda", "Fora do periodo"}) {
        SCOPED_TRACE(left);
        EXPECT_FALSE(Shows(page, left));
    }
    // The credit note moves no stock out: its amount is subtracted, 30 + 3 - 12.
    EXPECT_EQ(Count(page.body, ">-12"), 1u);
    EXPECT_EQ(Count(page.body, ">-1"), 2u) << "the quantity and the amount of the credit note";
    const std::string total = TotalRow(page);
    EXPECT_NE(total.find(">21"), std::string::npos) << total;
    EXPECT_EQ(Count(total, "<td"), 2u);
    EXPECT_EQ(page.body.find(">ART1<"), std::string::npos);

    const BrowserAnswer found = Criteria(m_admin, "other", "livre", "aSearch");
    EXPECT_TRUE(Shows(found, "livre"));
    EXPECT_FALSE(Shows(found, "Devolucao"));
}

TEST_F(OtherItems, AllItemsAddTheCodeColumnAndSearchTheCodes)
{
    const BrowserAnswer page = Criteria(m_admin, "other", "", "aSearch", {{"srv_allitems", "1"}});
    EXPECT_TRUE(Shows(page, "Artigo vendido"));
    EXPECT_NE(page.body.find(">ART1<"), std::string::npos);
    EXPECT_FALSE(Shows(page, "Copia temporaria"));
    const std::string total = TotalRow(page);
    EXPECT_EQ(Count(total, "<td"), 3u) << total;
    EXPECT_NE(total.find("&nbsp;</td>"), std::string::npos) << total;

    const BrowserAnswer byCode = Criteria(m_admin, "other", "ART*", "aSearch", {{"srv_allitems", "1"}});
    EXPECT_TRUE(Shows(byCode, "Artigo vendido"));
    EXPECT_FALSE(Shows(byCode, "Nota"));
    // The choice stays in the profile for the next visit.
    EXPECT_NE(m_admin.Get("page=other").body.find(">ART1<"), std::string::npos);
}

// Each line's document and customer are read with the line: twelve lines cost the statements of
// three, each still showing its own.
TEST_F(OtherItems, ManyLinesCostTheStatementsOfThree)
{
    // For n an invoice with a text line of 100+n to customer 100+n (codes all digits, right-aligned as
    // their creation stores them).
    const auto lines = [this](int from, int to) {
        const std::string range = " FROM seq_" + std::to_string(from) + "_to_" + std::to_string(to);
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name) SELECT 100 + seq, LPAD(100 + seq, 15, ' '), "
            "CONCAT('Cliente ', 100 + seq)" + range);
        Sql("INSERT INTO doc_c_dhd (rfi, dhd_typcod, dhd_ser, dhd_sqno, dhd_dt, dhd_ent, dhd_s_tmp) SELECT 100 + seq, "
            "'Ic', 'FT', LPAD(100 + seq, 15, ' '), '2024-04-10', 100 + seq, '0'" + range);
        Sql("INSERT INTO doc_c_dit (rfi, dit_dhd, dit_typcod, dit_type, dit_descr, dit_dt, dit_qty, dit_up, dit_tliq, "
            "dit_unit) SELECT 100 + seq, 100 + seq, 'Ic', 'T', CONCAT('Texto ', 100 + seq), '2024-04-10', 1, 100 + seq, "
            "100 + seq, 'UN'" + range);
    };
    const auto cost = [&](int last) {
        Criteria(m_admin, "other", "", "aSearch");
        std::string body;
        const int count = Statements("page=other", body);
        for (const std::string text : {">Texto #<", "Cliente #<", ">#.00<"}) {
            std::string shown = text;
            shown.replace(shown.find('#'), 1, std::to_string(100 + last));
            EXPECT_NE(body.find(shown), std::string::npos) << shown << body;
        }
        return count;
    };
    lines(1, 3);
    const int few = cost(3);
    lines(4, 12);
    EXPECT_GT(few, 0);
    EXPECT_EQ(cost(12), few);
}

}  // namespace
