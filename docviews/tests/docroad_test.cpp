// The record screen behind the document list on the main road (programs/doc_list over a kelm-seed
// company with its road world): an invoice made through the New link and saved with the confirmation
// password, the Payment link of that open invoice reaching the edit page of a payment made from it,
// void and replace entering the edit page of the new document without the voided one's link, and a
// copy of an invoice saved by posting its whole edit form as a browser does.
#include "../../appshell/tests/road_fixture.h"
#include "doc_screen_world.h"

#include "docsignature.h"

#include "sysconfig.h"

#include "test_directory.h"

#include <cstdlib>
#include <regex>
#include <string>

namespace {

class DocRoad : public RoadTest {
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        doc_screen_test::WriteScreenTemplates(m_tree);
        // Invoices are signed when they are saved final.
        ASSERT_TRUE(m_keys.Ok());
        const std::string key = m_keys / "sign.pem";
        ASSERT_EQ(std::system(("openssl genrsa -out '" + key + "' 1024 >/dev/null 2>&1").c_str()), 0);
        m_user.SetEnvironment("KELM_DEFAULT_PW", kFirstPassword);
        m_user.SetEnvironment(kSignKeyFileSetting, key);
        SignIn(m_user);
        ASSERT_EQ(Between(m_user.Get("setup=1&road=1").body, "<p id=\"setup\">", "</p>"), "1");
    }
    void TearDown() override { EXPECT_EQ(m_user.Faults(), ""); }

    // The messages of the page's warning control ("" when there is none).
    static std::string Warning(const BrowserAnswer& page)
    {
        return Between(Between(page.body, "<div class=\"Warning\">", "</div>"), "qvAlert('", "');");
    }
    static bool EditPage(const BrowserAnswer& page) { return page.body.find("name=\"bFmDoc\"") != std::string::npos; }
    // The hidden fields of the page's entry row, as its form posts them.
    static FormFields RowFields(const BrowserAnswer& page)
    {
        FormFields fields;
        const std::regex hidden("<input type=\"hidden\" id=\"(dit_\\w+)\" name=\"\\1\" value=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(page.body.begin(), page.body.end(), hidden); it != std::sregex_iterator(); ++it)
            fields.emplace_back((*it)[1], (*it)[2]);
        return fields;
    }
    // The working copy of the session's new document: "<origin> <series> <lines>".
    std::string Copy()
    {
        return Rows("SELECT CONCAT(h.dhd_org, ' ', h.dhd_ser, ' ', (SELECT COUNT(*) FROM doc_c_dit WHERE "
                    "dit_dhd=h.rfi)) FROM doc_c_dhd h WHERE h.dhd_s_tmp='1'");
    }

    // A final invoice of C1 with two of A1, made as the user makes it: the New link of the series,
    // the customer, the article's code picked into the entry row and the row saved, then Save with
    // the password. Answers its record number.
    std::string NewInvoice()
    {
        BrowserAnswer page = m_user.Get("DDet:stt=201&DDet:step=1&lDocument=7");
        EXPECT_TRUE(EditPage(page)) << page.body;
        page = m_user.Post({{"ent_id", "C1"}});
        page = m_user.Post({{"kit_bc1", "A1"}});
        EXPECT_NE(page.Hidden("dit_itm"), "") << Warning(page);
        FormFields row = RowFields(page);
        row.insert(row.end(), {{"kit_bc1", "A1"}, {"dit_qty", "2"}, {"dit_up", "10"}, {"aSave_Row", "1"}});
        page = m_user.Post(row);
        EXPECT_EQ(Copy(), "0 FT 1") << Warning(page);
        page = m_user.Post({{"aSave", "1"}, {"doc_pw", kFirstPassword}});
        EXPECT_FALSE(EditPage(page)) << Warning(page);
        EXPECT_EQ(Warning(page), "");
        return Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_ser='FT' AND dhd_s_tmp='0' AND TRIM(dhd_sqno)='1' AND "
                    "dhd_s_stt LIKE '0%'");
    }

    TempFolder m_keys{"kelm-road-key"};
    CgiBrowser m_user{m_tree, m_db.Name(), std::string(KELM_TEST_PROGRAMS) + "/doc_list"};
};

TEST_F(DocRoad, PaymentLinkOfAnOpenInvoiceReachesAPaymentMadeFromIt)
{
    const std::string invoice = NewInvoice();
    ASSERT_NE(invoice, "");
    const BrowserAnswer shown = m_user.Get("DDet:stt=110&DDet:rfi=" + invoice + "&lDocument=7");
    const size_t item = shown.body.find("id=\"aPayment\"");
    ASSERT_NE(item, std::string::npos) << shown.body;
    const size_t href = shown.body.find("href=\"", item) + 6;
    std::string link = shown.body.substr(href, shown.body.find('"', href) - href);
    RemoveHTMLEntities(link);

    // The list picks the payment series from the link's module and type; the record screen edits a
    // new payment of C1 whose origin is the invoice.
    const BrowserAnswer payment = m_user.Get(link.substr(link.find('?') + 1));
    EXPECT_TRUE(EditPage(payment)) << payment.body;
    EXPECT_EQ(Warning(payment), "");
    EXPECT_EQ(Between(payment.body, "<p id=\"record\">", "</p>"), "ser=8");
    // A payment names what it pays in its one line.
    EXPECT_EQ(Copy(), "0 RC 1");
    EXPECT_EQ(Rows("SELECT CONCAT(h.dhd_ent, ' ', d.dit_type, ' ', d.dit_itm) FROM doc_c_dhd h JOIN doc_c_dit d ON "
                   "d.dit_dhd=h.rfi WHERE h.dhd_s_tmp='1'"),
              "1 D " + invoice);
}

TEST_F(DocRoad, VoidAndReplaceEntersTheNewDocumentsEditPage)
{
    const std::string invoice = NewInvoice();
    ASSERT_NE(invoice, "");
    m_user.Get("DDet:stt=110&DDet:rfi=" + invoice + "&lDocument=7");
    const BrowserAnswer reason = m_user.Post({{"aVoid", "1"}});
    EXPECT_NE(reason.body.find("id=\"aVoid_and_replace_Document\""), std::string::npos) << reason.body;

    const BrowserAnswer replaced =
        m_user.Post({{"aVoid_and_replace_Document", "1"}, {"dci_reason", "Price"}, {"nOrgRFI", invoice}});
    EXPECT_EQ(Rows("SELECT LEFT(dhd_s_stt,1) FROM doc_c_dhd WHERE rfi=" + invoice), "n");
    EXPECT_EQ(Rows("SELECT dci_reason FROM doc_c_dci WHERE dci_type='A' AND dci_dhd=" + invoice), "Price");
    EXPECT_TRUE(EditPage(replaced)) << Warning(replaced);
    EXPECT_EQ(Warning(replaced), "Information: Document voided. ");
    // The new copy holds the voided invoice's line in its series, without a link back to it.
    EXPECT_EQ(Copy(), "0 FT 1");
}

// A copy of a stored invoice made by its New link ("org_sel" COPY), and the same edit page drawn again
// (a reload), show an empty entry row; the whole form of the reload posted with Save stores the copy
// final, with Draft a draft, holding its own line once.
TEST_F(DocRoad, ACopyOfAnInvoiceIsSavedFromItsWholeForm)
{
    const std::string invoice = NewInvoice();
    ASSERT_NE(invoice, "");
    const auto entryRowEmpty = [](const BrowserAnswer& page) {
        for (const auto& [name, value] : PageForm(page.body))
            if (name == "kit_bc1" || name == "dit_itm" || name == "dit_descr" || name == "dit_qty") {
                EXPECT_TRUE(value.empty() || value == "0") << "the entry row's " << name << " holds " << value;
            }
    };
    struct {
        const char* button;
        const char* stored;   // state, temporary flag and number of the new document
    } cases[] = {{"aSave", "0|0|2"}, {"aDraft", "D|2|3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        m_user.Get("DDet:stt=110&DDet:rfi=" + invoice + "&lDocument=7");
        const BrowserAnswer made =
            m_user.Get("lDocument=7&DDet:stt=201&DDet:step=1&aNew=1&nOrgRFI=" + invoice + "&org_sel=COPY");
        ASSERT_TRUE(EditPage(made)) << Warning(made);
        EXPECT_EQ(Copy(), "0 FT 1");
        const std::string copyId = Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_s_tmp='1'");
        const BrowserAnswer reloaded = m_user.Get("");
        ASSERT_TRUE(EditPage(reloaded)) << Warning(reloaded);
        entryRowEmpty(made);
        entryRowEmpty(reloaded);

        const BrowserAnswer saved = m_user.Submit(reloaded, {{c.button, "1"}, {"doc_pw", kFirstPassword}});
        EXPECT_FALSE(EditPage(saved)) << Warning(saved);
        EXPECT_EQ(Warning(saved), "");
        EXPECT_EQ(Copy(), "") << "no working copy is left";
        EXPECT_EQ(Rows("SELECT CONCAT_WS('|', LEFT(dhd_s_stt,1), dhd_s_tmp, TRIM(dhd_sqno)) FROM doc_c_dhd WHERE rfi=" +
                       copyId),
                  c.stored);
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + copyId), "1");
    }
}

}  // namespace
