// The sale on the document form through the real kelm-pos.cgi (no touch screen: poscfg_quicksel 0,
// lines saved as soon as their code is typed, a code typed again adding to its line): the pick
// buttons, the lines the typed codes make, a sale of two lines saved with its payment type that
// prints and draws the next sale's empty form in the same answer, a draft save that leads to the
// home page listing the draft, and the print of a document the point of sale does not print.

#include "pos_sale_world.h"

#include <filesystem>
#include <string>

namespace {

class POSFormSale : public POSSaleTest {
protected:
    void SetUp() override
    {
        POSSaleTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (const char* name : {"quorinpos_form.html", "quorinpos_form2.html", "crm_taskenter2.html"})
            m_tree.WriteFile(std::string("www/includes/") + name,
                             ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/includes/" + name));
        Sql("UPDATE sys_company SET cmp_s_neg_stock='1'");   // the articles have no stock in a warehouse
        Sql("DELETE FROM sys_posconfig");
        Sql("INSERT INTO sys_posconfig (poscfg_quicksel, poscfg_autoqty) VALUES (0, 2)");
    }
    BrowserAnswer NewSale() { return m_pos.Get("posmnu=1&DDet:stt=201&lDocument=" + std::to_string(m_series)); }
    // The working copy of the sale the page edits.
    std::string Copy() { return Rows("SELECT MAX(rfi) FROM doc_c_dhd WHERE dhd_s_tmp='1'"); }
    std::string Lines(const std::string& document)
    {
        return Rows("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + document);
    }
    // The lines of a document as "code x quantity @ price", in their order.
    std::string LineValues(const std::string& document)
    {
        return Rows("SELECT CONCAT(dit_kit_id, ' x', CAST(dit_qty AS DOUBLE), ' @', CAST(dit_up AS DOUBLE)) FROM "
                    "doc_c_dit WHERE dit_dhd=" +
                    document + " ORDER BY dit_pos");
    }
    // The codes typed into the line form, one post each.
    BrowserAnswer Type(BrowserAnswer page, std::initializer_list<const char*> codes)
    {
        for (const char* code : codes)
            page = m_pos.Submit(page, {{"kit_bc1", code}});
        return page;
    }
};

TEST_F(POSFormSale, TheLineFormOffersThePickersAndTypedCodesAddLines)
{
    const BrowserAnswer page = NewSale();
    ASSERT_FALSE(Home(page)) << page.body;
    EXPECT_TRUE(Has(page, "id=\"aArticle\"")) << page.body;
    EXPECT_TRUE(Has(page, "id=\"aService\""));
    EXPECT_FALSE(Has(page, "id=\"aItem\""));
    EXPECT_TRUE(Has(page, "value=\"NU\">Numerario")) << "the payment types are offered from the first page";
    const std::string first = Copy();
    // A typed code makes a line of the item's price and quantity 1, or of the quantity typed with
    // it; typed again it adds to its line.
    BrowserAnswer typed = Type(page, {"AG1"});
    typed = m_pos.Submit(typed, {{"dit_qty", "3"}, {"kit_bc1", "SU1"}});
    typed = Type(typed, {"AG1"});
    EXPECT_EQ(LineValues(first), "AG1 x2 @1;SU1 x3 @2") << typed.body;
}

TEST_F(POSFormSale, ASavedSalePrintsAndTheSameAnswerStartsTheNext)
{
    const BrowserAnswer page = NewSale();
    const std::string first = Copy();
    const BrowserAnswer typed = Type(page, {"AG1", "SU1"});
    ASSERT_EQ(Lines(first), "2") << typed.body;

    // The code input is empty when Save is pressed: the line form has nothing to add. The payment
    // type chosen is not the default one.
    Sql("INSERT INTO doc_pay_types (pay_id, pay_title, pay_type, pay_s_drawer, pay_s_dft) VALUES ('MB', "
        "'Multibanco', 'B', '0', '0')");
    const BrowserAnswer saved = m_pos.Submit(typed, {{"kit_bc1", ""}, {"dhd_pay_type", "MB"}, {"aSave", "Save"}});
    const std::string final = Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_s_tmp='0'");
    ASSERT_FALSE(final.empty()) << saved.body;
    EXPECT_EQ(Rows("SELECT dhd_pay_type, CAST(dhd_tot AS DOUBLE) FROM doc_c_dhd WHERE rfi=" + final), "MB|3.69");
    EXPECT_EQ(LineValues(final), "AG1 x1 @1;SU1 x1 @2");
    EXPECT_TRUE(Has(saved, "DocPrint(")) << saved.body;
    EXPECT_TRUE(Has(saved, "docPrintRFI=" + final));
    // The same answer: the empty form of the next sale, on a new working copy without lines.
    EXPECT_FALSE(Home(saved));
    EXPECT_TRUE(Has(saved, "id=\"aArticle\"")) << saved.body;
    const std::string next = Copy();
    EXPECT_NE(next, first);
    EXPECT_EQ(Lines(next), "0");
    EXPECT_FALSE(Has(saved, ">3.69<")) << "the next sale shows no total of the last";
}

TEST_F(POSFormSale, ADraftSaveLeadsHome)
{
    const BrowserAnswer typed = Type(NewSale(), {"AG1"});
    const std::string copy = Copy();
    ASSERT_EQ(Lines(copy), "1") << typed.body;
    ASSERT_TRUE(Has(typed, "id=\"aDraft\"")) << typed.body;
    const BrowserAnswer home = m_pos.Submit(typed, {{"aDraft", "Draft"}});
    ASSERT_TRUE(Home(home)) << home.body;
    const std::string draft = Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_s_tmp='2' OR dhd_s_stt LIKE 'D%'");
    ASSERT_FALSE(draft.empty());
    ASSERT_EQ(draft.find(';'), std::string::npos) << draft;
    // The home page lists the draft, with the link that opens it again.
    EXPECT_TRUE(Has(home, "<div class=\"drafts\">")) << home.body;
    EXPECT_TRUE(Has(home, "DDet:rfi=" + draft + "&")) << home.body;
}

// Only the point of sale's own documents print here: the sale does, the same document turned into
// an invoice does not, nor a number of no document.
TEST_F(POSFormSale, OnlyThePointOfSalesDocumentsPrint)
{
    const BrowserAnswer typed = Type(NewSale(), {"AG1"});
    m_pos.Submit(typed, {{"kit_bc1", ""}, {"dhd_pay_type", "NU"}, {"aSave", "Save"}});
    const std::string final = Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_s_tmp='0'");
    ASSERT_FALSE(final.empty());
    std::filesystem::create_directories(m_tree.Root() + "/www/html/0");
    m_tree.WriteFile("www/html/0/doc_template_inv.html",
                     ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/html/0/doc_template_inv.html"));
    const struct {
        const char* what;
        const char* letters;   // the document's dhd_typcod for the case
        std::string number;
        bool printed;
    } cases[] = {
        {"the sale", "Sc", final, true},
        {"an invoice", "Ic", final, false},
        {"no document", "Sc", "99999", false},
        {"no number", "Sc", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sql(std::string("UPDATE doc_c_dhd SET dhd_typcod='") + c.letters + "' WHERE rfi=" + final);
        const BrowserAnswer print = m_pos.Get("print=1&docPrintRFI=" + c.number);
        EXPECT_EQ(Has(print, "Agua"), c.printed) << print.body;
    }
}

TEST_F(POSFormSale, BadRequestsOfTheSaleLeadHome)
{
    const struct {
        const char* what;
        std::string query;
    } cases[] = {
        {"an unknown screen state", "posmnu=1&DDet:stt=999&lDocument=" + std::to_string(m_series)},
        {"a customer that is no number", "posmnu=1&DDet:stt=999&EDet:rfi=x&lDocument=" + std::to_string(m_series)},
        {"a series that does not exist", "posmnu=1&DDet:stt=201&lDocument=99999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Home(m_pos.Get(c.query)));
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0'"), "0");
}

}  // namespace
