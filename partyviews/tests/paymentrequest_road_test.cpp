// The payment-request letters through the host program: pages of twenty rows with the continuation
// line and the closing block on the last page, one page with "ROWDATA_BEGIN 0", customers without open
// documents passed over, the sample logo, a missing template reported for every customer, an
// overlong template line cut, and the customer's name escaped.
#include "parties_host_fixture.h"

#include "pdf_pages.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

class PaymentRequestRoad : public PartiesHostTest {
protected:
    void SetUp() override
    {
        PartiesHostTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Sql("INSERT INTO ent_c_ent (rfi, ent_id, ent_name, ent_cur) VALUES (1, 'C1', 'Alpha', 'EUR'), "
            "(2, 'C2', '<b>x</b>', 'EUR'), (3, 'C3', 'Gamma', 'EUR')");
        for (int n = 1; n <= 26; ++n)
            Sql("INSERT INTO doc_c_dhd (dhd_ent, dhd_typcod, dhd_dty, dhd_ser, dhd_sqno, dhd_dt, dhd_dt_ef, dhd_s_tmp, "
                "dhd_s_stt, dhd_tot, dhd_ok, dhd_cur) VALUES (" + std::string(n == 26 ? "2" : "1") +
                ", 'Ic', 'I', 'FT', '" + std::to_string(n) + "', CURDATE() - INTERVAL 10 DAY, CURDATE(), '0', '001000', " +
                "10, 0, 'EUR')");
        // The company's letter, its row made easy to count.
        std::string letter = ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/html/ent_payment_req-c.html");
        Template(letter.replace(letter.find("<tr><td>$ser_title"), 3, "<tr class=\"doc\">"));
    }
    void Template(const std::string& text)
    {
        std::filesystem::create_directories(m_tree.Root() + "/documents");
        m_tree.WriteFile("documents/ent_payment_req-c.html", text);
    }
    BrowserAnswer Letters(const Fields& criteria = {})
    {
        return Report(m_user, "22", Merged({{"dt1", ""}, {"dt2", ""}}, criteria));
    }
    static bool In(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(PaymentRequestRoad, LettersFillPagesOfTwentyRowsAndCloseOnTheLast)
{
    const std::string page = Letters().body;
    // Alpha: 25 documents on two pages (20, then 5 and 15 empty rows); <b>x</b>: one page; Gamma none.
    EXPECT_EQ(Count(page, "<!-- PAGE BREAK -->"), 3u) << page;
    EXPECT_EQ(Count(page, "<tr class=\"doc\">"), 60u);
    EXPECT_EQ(Count(page, "<p align=\"right\"><font size=\"1\">("), 1u);
    EXPECT_EQ(Count(page, "<b>250.00</b>"), 1u) << "Alpha's total on its last page";
    EXPECT_EQ(Count(page, "<b>10.00</b>"), 1u);
    EXPECT_LT(page.find("<p align=\"right\"><font size=\"1\">("), page.find("<b>250.00</b>"));
    EXPECT_FALSE(In(page, "Gamma"));
    EXPECT_FALSE(In(page, "Unexpected database response")) << page;
    EXPECT_FALSE(In(page, "<b>x</b>"));
    EXPECT_TRUE(In(page, "&lt;b&gt;x&lt;/b&gt;"));
    EXPECT_TRUE(In(page, "/images/doclogo_sample.gif")) << "no logo file of the company";
    EXPECT_TRUE(In(page, "<td align=\"right\">10</td>")) << "ten days since the document's date";

    std::string onePage = ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/html/ent_payment_req-c.html");
    onePage.replace(onePage.find("ROWDATA_BEGIN"), 13, "ROWDATA_BEGIN 0");
    onePage += std::string(5000, 'y') + "\n";
    Template(onePage);
    const std::string all = Letters().body;
    EXPECT_EQ(Count(all, "<!-- PAGE BREAK -->"), 2u) << all;
    EXPECT_EQ(Count(all, "<p align=\"right\"><font size=\"1\">("), 0u);
    EXPECT_TRUE(In(all, std::string(4095, 'y')));
    EXPECT_FALSE(In(all, std::string(4096, 'y')));
}

TEST_F(PaymentRequestRoad, AMissingTemplateIsReportedAndTheListGoesOn)
{
    std::filesystem::remove(m_tree.Root() + "/documents/ent_payment_req-c.html");
    const std::string page = Letters().body;
    EXPECT_TRUE(In(page, "ent_payment_req-c.html")) << page;
    EXPECT_EQ(Count(page, "<!-- PAGE BREAK -->"), 0u);
}

TEST_F(PaymentRequestRoad, AmountsTakeTheRateOfTheirDateDaysMayCountFromTheDueDateAndThePdfHasEveryLetter)
{
    // A credit note of 20 dollars: 10 euros at the rate of its date, 5 at today's.
    Sql("INSERT INTO sys_currencies (cur_id, cur_name, ndec_disp, ndec_calc) VALUES ('USD', 'Dollar', 2, 2)");
    Sql("INSERT INTO sys_cur_exchange (exg_cur, exg_from, exg_rate) VALUES ('EUR', '2000-01-01', 1), "
        "('USD', '2000-01-01', 0.5), ('USD', CURDATE() - INTERVAL 5 DAY, 0.25)");
    Sql("INSERT INTO doc_c_dhd (dhd_ent, dhd_typcod, dhd_dty, dhd_ser, dhd_sqno, dhd_dt, dhd_dt_ef, dhd_s_tmp, "
        "dhd_s_stt, dhd_tot, dhd_ok, dhd_cur) VALUES (2, 'Cc', 'C', 'NC', '1', CURDATE() - INTERVAL 10 DAY, CURDATE(), "
        "'0', '011000', 20, 0, 'USD')");
    const std::string page = Letters({{"bDueDt", "1"}}).body;
    EXPECT_EQ(Count(page, "<b>0.00</b>"), 1u) << "the customer's total: 10 euros less the note's 10" << page;
    EXPECT_FALSE(In(page, "<td align=\"right\">10</td>")) << "days from the due date";
    EXPECT_TRUE(In(page, "<td align=\"right\">0</td>"));

    // The converter reads no images from the test's address: this letter goes without the logo.
    std::string letter = ReadWholeFile(std::string(KELM_SOURCE_DIR) + "/www/html/ent_payment_req-c.html");
    Template(letter.erase(letter.find("$doclogo<"), 8));
    const BrowserAnswer pdf = m_user.Get("print=1&pdf=1");
    ASSERT_NE(pdf.Header("Content-Type").find("application/pdf"), std::string::npos) << pdf.headers << pdf.body;
    const std::string text = PdfText(pdf.body);
    EXPECT_EQ(Count(text, "Alpha"), 2u) << text;
    EXPECT_EQ(Count(text, "<b>x</b>"), 1u) << text;
    EXPECT_EQ(Count(text, "\f"), 3u) << "a page per twenty rows of each letter";
}

}  // namespace
