// The touch-screen sale through the real kelm-pos.cgi: what each stage lets an asynchronous request
// do, a whole sale by requests (one final document carrying the payment, one journal entry, no
// sale left in progress, however often Finish is sent), the item buttons and the input the page
// refuses.

#include "pos_sale_world.h"

#include "test_text.h"

#include "articles.h"
#include "paytypes.h"

#include <regex>
#include <string>
#include <vector>

namespace {

// Strips blanks only, not tabs or line ends. For "     999" first is 5 and the last non-blank is
// 7, so substr(5, 3) gives "999". Text of blanks alone gives "", since substr would throw on npos.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every step is a request to the program, and the tests judge it by three things: the answer's
// body, the session's values and the rows in the database.
class POSTouch : public POSSaleTest {
protected:
    // The code travels in kit_bc1 under the request type "#", with the argument left empty. The
    // tests pass article codes here.
    BrowserAnswer Scan(const std::string& code) { return Async("#", "", {{"kit_bc1", code}, {"dit_qty", ""}, {"dit_up", "0"}}); }
    // Counts the lines of all documents, so it equals the sale's own lines only while no other
    // document has any.
    std::string Lines() { return Rows("SELECT COUNT(*) FROM doc_c_dit"); }
    std::string Stage() { return SessionValue("editstage"); }
};

// Walks one sale through selling (300), paying (310) and back. A request that does not fit the
// stage gets an empty body and must leave lines and stage alone.
TEST_F(POSTouch, TheStageDecidesWhatARequestMayDo)
{
    const BrowserAnswer page = StartSale();
    EXPECT_TRUE(Has(page, "id=\"pontovenda\"")) << page.body;
    EXPECT_EQ(Stage(), "300");
    ASSERT_NE(SessionValue("tmpdoc"), "0");

    const BrowserAnswer scanned = Scan("AG1");
    EXPECT_TRUE(Has(scanned, "UpdateFrame('items_view','items');")) << scanned.body;
    EXPECT_EQ(Lines(), "1");

    // An empty argument asks for the choice of payment types and moves the session to 310.
    EXPECT_TRUE(Has(Async("payment", ""), "pay_ctrl_1"));
    EXPECT_EQ(Stage(), "310");
    EXPECT_EQ(Scan("SU1").body, "") << "a scan while paying";
    EXPECT_EQ(Lines(), "1");

    // Cancelling the payment goes back to selling and keeps the sale with its line.
    EXPECT_TRUE(Has(Async("payment", "cancel"), "ShowItems(1);"));
    EXPECT_EQ(Stage(), "300");
    EXPECT_EQ(Async("payment_cfm", "20.00").body, "") << "an amount while selling";

    // An unknown type is answered with a message, marked by "#" as first character, whereas an
    // empty type gets no answer at all.
    const BrowserAnswer unknown = Async("x", "");
    EXPECT_EQ(unknown.body.substr(0, 1), "#") << unknown.body;
    EXPECT_TRUE(Has(unknown, "x not in list")) << unknown.body;
    EXPECT_EQ(Async("", "").body, "");

    // Stage 320 is passed through: the page calls the printing of document 77 and the session is
    // back at 300 afterwards.
    const BrowserAnswer print = m_pos.Get("chstage=320&pos_print=77");
    EXPECT_TRUE(Has(print, "DocPrint(")) << print.body;
    EXPECT_TRUE(Has(print, "doc_prt=77"));
    EXPECT_EQ(Stage(), "300");

    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_dashboard"), "1") << "the sale in progress";
    // Read before the cancel, which sets tmpdoc to 0 and would lose the number needed to show that
    // the row is gone.
    const std::string sale = SessionValue("tmpdoc");
    const BrowserAnswer cancelled = m_pos.Post({{"aCancel", "1"}});
    EXPECT_TRUE(Home(cancelled)) << cancelled.body;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE rfi=" + sale), "0");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_dashboard"), "0");
    EXPECT_EQ(SessionValue("tmpdoc"), "0");
}

// The order of requests matters: lines first, then the payment type, then the amount, and only
// docPrint1 turns the temporary document into the final one.
TEST_F(POSTouch, ASaleByRequestsIsRecordedOnce)
{
    StartSale();
    EXPECT_TRUE(Has(Async("init", ""), "select_family(null," + std::to_string(m_family) + ",'Bebidas');"));
    EXPECT_TRUE(Has(Async("family", std::to_string(m_family)), "select_article(this," + std::to_string(m_water)));
    Scan("AG1");
    Scan("SU1");
    const BrowserAnswer form = Async("payment", "NU");
    EXPECT_TRUE(Has(form, "controls_up2")) << form.body;
    // Confirming the amount only makes the page call CommitTransaction(); the document becomes
    // final with the docPrint1 request below.
    const BrowserAnswer paid = Async("payment_cfm", "20.00");
    EXPECT_TRUE(Has(paid, "CommitTransaction()")) << paid.body;

    const BrowserAnswer finished = Async("docPrint1", "");
    // dhd_s_tmp='0' marks a final document, so an empty result means that Finish recorded nothing.
    const std::string document = Rows("SELECT rfi FROM doc_c_dhd WHERE dhd_s_tmp='0'");
    // Stops the test here, because the queries below paste this number into their SQL.
    ASSERT_NE(document, "") << finished.body;
    EXPECT_TRUE(Has(finished, "doc_prt=" + document)) << finished.body;
    EXPECT_EQ(Rows("SELECT dhd_pay_type, dhd_tendered FROM doc_c_dhd WHERE rfi=" + document), "NU|20.00000");
    const std::string total = Rows("SELECT dhd_tot FROM doc_c_dhd WHERE rfi=" + document);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_jentry WHERE pje_type='s'"), "1");
    // With a single sale in the journal its sales must equal the document's total. The same check
    // after the second Finish shows that the amount was not added twice.
    EXPECT_EQ(Rows("SELECT pj_sales FROM pos_journal"), total);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_dashboard"), "0");

    // The repeated request finds no sale in progress any more, so documents, journal entries and
    // the journal's sum must all stay as they were.
    Async("docPrint1", "");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0'"), "1") << "Finish sent again";
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM pos_jentry WHERE pje_type='s'"), "1");
    EXPECT_EQ(Rows("SELECT pj_sales FROM pos_journal"), total);
}

// Payment types stored as the administration's creation road stores them (all-digit codes kept
// right-aligned by the column): each one the page offers takes the payment, and the sale is paid.
TEST_F(POSTouch, PaymentTypesWithAllDigitCodesPayTheSale)
{
    // ColumnForm yields the code as the column keeps it, eight characters wide: "1" becomes seven
    // blanks and the digit, "999" five blanks and the digits.
    CPaymentTypes types;
    for (const char* id : {"1", "999"}) {
        std::string stored;
        ASSERT_TRUE(types.ColumnForm("pay_id", id, stored));
        ASSERT_EQ(stored.size(), 8u) << stored;
        Sql("INSERT INTO doc_pay_types (pay_id, pay_title, pay_type, pay_s_drawer, pay_s_dft) VALUES ('" + stored +
            "', 'Tipo " + id + "', 'M', '1', '0')");
    }
    StartSale();
    Scan("AG1");
    const BrowserAnswer offered = Async("payment", "");
    std::vector<std::string> keys;   // what the page's buttons hand PaymentForm
    // The group takes everything between the quotes, leading blanks included, so the keys go back
    // to the program exactly as a button would send them.
    const std::regex button("PaymentForm\\('([^']*)'\\)");
    for (std::sregex_iterator at(offered.body.begin(), offered.body.end(), button), end; at != end; ++at)
        keys.push_back((*at)[1]);
    // Three buttons: NU, which the world already has, and the two types added above.
    ASSERT_EQ(keys.size(), 3u) << offered.body;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const BrowserAnswer form = Async("payment", key);
        EXPECT_TRUE(Has(form, "controls_up2")) << form.body;
        // Each key replaces the payment type on the same unfinished sale, so the query finds one
        // document with the latest choice.
        EXPECT_EQ(Rows("SELECT TRIM(dhd_pay_type) FROM doc_c_dhd"), Trimmed(key));
    }
    // The loop ended on this key, so the payment below is taken with 999 and the final document
    // must carry it.
    EXPECT_EQ(Trimmed(keys.back()), "999");
    EXPECT_TRUE(Has(Async("payment_cfm", "20.00"), "CommitTransaction()"));
    Async("docPrint1", "");
    EXPECT_EQ(Rows("SELECT TRIM(dhd_pay_type) FROM doc_c_dhd WHERE dhd_s_tmp='0'"), "999");
}

// The sale stands in the paying stage with type NU and one line, which gives the refused requests
// something they could spoil.
TEST_F(POSTouch, BadInputIsRefusedAndChangesNothing)
{
    StartSale();
    Scan("AG1");
    Async("payment", "NU");
    // Bad amounts and an unknown payment type are answered with a message, while malformed numbers
    // for recover, family and customer are refused without one.
    struct {
        const char* type;
        const char* arg;
        bool message;   // the answer is a message ("#")
    } cases[] = {
        {"payment_cfm", "abc", true}, {"payment_cfm", "-5", true}, {"payment", "'; DROP", true},
        {"recover", "x", false},      {"recover", "-0", false},    {"recover", "1e9", false},
        {"family", "x", false},       {"family", "-0", false},     {"customer", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.arg);
        const BrowserAnswer answer = Async(c.type, c.arg);
        // substr(0, 1) of an empty body is simply "", so an empty answer counts as no message.
        EXPECT_EQ(answer.body.substr(0, 1) == "#", c.message) << answer.body;
        EXPECT_EQ(Rows("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0'"), "0");
    }
    EXPECT_EQ(Rows("SELECT dhd_pay_type FROM doc_c_dhd"), "NU") << "the refused ones kept the payment type";
    EXPECT_EQ(Lines(), "1");
    // A stage the page does not know leaves the stage as it was.
    for (const char* stage : {"7", "-300"}) {
        SCOPED_TRACE(stage);
        m_pos.Get(std::string("chstage=") + stage);
        EXPECT_EQ(Stage(), "300");
        EXPECT_EQ(Lines(), "1");
    }
}

// Each article below differs from a normal one in one or two traits, so that every case can name
// one button that must appear and one that must not.
TEST_F(POSTouch, ItemButtonsFollowTheSettings)
{
    // This family holds only a serial-numbered and a blocked article, so the family itself must
    // get no button.
    const unsigned long tools = Family("FER", "Ferramentas");
    Article("SN1", "Berbequim", tools, "50.00", "kit_s_sn='1'");
    Article("BL1", "Martelo", tools, "10.00", "kit_s_blk='1'");
    // Neither listed nor priced: it shows only while both poscfg_s_chk and poscfg_s_up are off.
    Article("NP1", "Copo", m_family, "0", "kit_s_chk='0'");
    Article("BL2", "Gelo", m_family, "1.00", "kit_s_blk='1'");
    // S1 includes its tax and S2 does not, yet both come to 10.00 without tax: 12.30 / 1.23 =
    // 10.00. Only S1 is marked for the point of sale.
    Sql("INSERT INTO srv_item (srv_id, srv_descr, srv_up, srv_tax, srv_s_taxinc, srv_s_pos) VALUES "
        "('S1', 'Entrega', 12.30, 23, '1', '1'), ('S2', 'Montagem', 10.00, 23, '0', '0')");
    StartSale();
    // Family 0 asks for the services instead of a family's articles.
    struct {
        const char* what;
        const char* settings;   // sys_posconfig columns
        const char* type;       // "init" (families) or "family"
        unsigned long family;
        std::string present, absent;
    } cases[] = {
        {"serial-numbered or blocked articles only", "poscfg_s_chk='0', poscfg_s_up='0'", "init", 0,
         "fam_" + std::to_string(m_family), "fam_" + std::to_string(tools)},
        {"every sellable article", "poscfg_s_chk='0', poscfg_s_up='0'", "family", m_family, ">Copo<", ">Gelo<"},
        {"listed articles only", "poscfg_s_chk='1', poscfg_s_up='0'", "family", m_family, ">Agua<", ">Copo<"},
        {"priced articles only", "poscfg_s_chk='0', poscfg_s_up='1'", "family", m_family, ">Sumo<", ">Copo<"},
        {"a listed service without tax", "poscfg_s_chk='1', poscfg_s_up='0'", "family", 0, "10.00", ">Montagem<"},
        {"services", "poscfg_s_chk='0', poscfg_s_up='0'", "family", 0, ">Montagem<", "12.30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings change while the sale is running, so each request has to work from the
        // current row. poscfg_vat='0' asks for prices without tax.
        Sql(std::string("UPDATE sys_posconfig SET ") + c.settings + ", poscfg_vat='0'");
        const BrowserAnswer answer = Async(c.type, std::to_string(c.family));
        EXPECT_TRUE(Has(answer, c.present)) << answer.body;
        EXPECT_FALSE(Has(answer, c.absent)) << answer.body;
    }
}


// A family's buttons as the page has always drawn them, over articles whose codes are stored as the
// article screens store them (all digits, right-aligned): the label escaped, the unit made safe for
// the script, the price without tax as the sale asks (a price with tax included loses it), the
// minimum quantity, the code; a kit without a price row takes its price from its composition.
TEST_F(POSTouch, TheArticleButtonsOfAFamilyAreDrawnAsBefore)
{
    const unsigned long family = Family("LAN", "Lanches");
    CStockItem articles;
    std::string stored[3];
    // Gives the codes 7, 67 and 127, each padded on the left to twelve characters.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(articles.ColumnForm("kit_id", std::to_string(n * 60 + 7), stored[n]));
    ASSERT_EQ(stored[2], std::string(12, ' ') + "127");
    // The doubled quotes are SQL escapes, so the title stored is Tea <hot> & 'lemon' and the unit
    // c"u'p. One has to be escaped for HTML, the other for a script inside an attribute.
    const unsigned long tea = Article(stored[0], "Tea <hot> & ''lemon''", family, "1.50", "kit_unit='c\"u''p'");
    const unsigned long cake = Article(stored[1], "Cake", family, "2.46", "kit_o_qtmin=2.5");
    const unsigned long kit = Article(stored[2], "Basket", family, "9.00", "kit_s_hdn='2'");
    // The cake's 2.46 now includes tax, so its button must show 2.46 / 1.23 = 2.00.
    Sql("UPDATE stk_prices SET kup_s_taxinc='1' WHERE kup_kit=" + std::to_string(cake));
    // Without a price row the kit depends on its composition; none is added here, so 0.00 is
    // expected.
    Sql("DELETE FROM stk_prices WHERE kup_kit=" + std::to_string(kit));
    StartSale();

    const auto button = [](unsigned long rfi, const std::string& script, const std::string& label,
                           const std::string& info, const std::string& code) {
        return "<a class=\"product\" href=\"#\" onclick=\"return select_article(this," + std::to_string(rfi) + "," +
               script + ")\"><table class=\"item_cell\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td "
               "colspan=\"2\" class=\"idescr\">" + label + "</td></tr><tr><td class=\"info\">" + info +
               "</td><td class=\"info2\">" + code + "</td></tr></table></a>";
    };
    // The buttons come as Basket, Cake, Tea, the reverse of the order in which the articles were
    // made. The kit's minimum quantity is drawn as 1 and the cake's as 2.5.
    const std::string expected =
        "<div class=\"hidden2\" id=\"pview212\">" + button(kit, "'0.00','UN','1'", "Basket", "0.00", stored[2]) +
        button(cake, "'2.00','UN','2.5'", "Cake", "2.00", stored[1]) +
        button(tea, "'1.50','c\\x22u\\&#39;p','1'", "Tea &lt;hot&gt; &amp; 'lemon'", "1.50", stored[0]) +
        "</div>\n\n<script type=\"text/javascript\">\n// <!--\n"
        "UpdateFrame('products_view','pview212');normalScreen();dspMsg();\n// -->\n</script>\n";
    // Compares the whole body, so any change to markup, spacing or the closing script shows up
    // here.
    EXPECT_EQ(Async("family", std::to_string(family)).body, expected);
}

// The family's request reads its articles, their prices included, in statements whose number does
// not grow with the articles.
TEST_F(POSTouch, AFamilyOfManyArticlesCostsTheStatementsOfAFamilyOfFew)
{
    const unsigned long few = Family("FEW", "Poucos"), many = Family("MANY", "Muitos");
    CStockItem articles;
    // Articles 1 to 3 go to the small family and 4 to 63 to the large one, which makes 3 against
    // 60.
    for (int n = 1; n <= 63; ++n) {
        std::string code;
        ASSERT_TRUE(articles.ColumnForm("kit_id", std::to_string(1000 + n), code));
        Article(code, "Artigo " + std::to_string(n), n <= 3 ? few : many, std::to_string(n) + ".00");
    }
    StartSale();
    // Returns how many statements one family request ran and hands its body out, so that the count
    // can be matched with the buttons drawn.
    const auto statements = [this](unsigned long family, std::string& body) {
        return TracedStatements(m_tree, [&] { body = Async("family", std::to_string(family), {{"diag", "1"}}).body; });
    };
    std::string body;
    statements(few, body);   // the session's first traced request reads what later ones keep
    const int small = statements(few, body);
    const auto buttons = [](const std::string& text) {
        size_t count = 0;
        // Searching on from at + 1 keeps the loop from finding the same button again.
        for (size_t at = text.find("select_article("); at != std::string::npos; at = text.find("select_article(", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(buttons(body), 3u) << body;
    const int large = statements(many, body);
    EXPECT_EQ(buttons(body), 60u) << body;
    // The last article made is among the buttons, so the list is not cut short.
    EXPECT_NE(body.find(">Artigo 63<"), std::string::npos) << body;
    // An empty trace would give 0 for both families and let the comparison below pass for nothing.
    EXPECT_GT(small, 0);
    // Equality is asked for, not a limit: even one extra statement for the 57 additional articles
    // fails the test.
    EXPECT_EQ(large, small);
}

}  // namespace
