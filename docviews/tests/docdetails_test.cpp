// The record screen as the document lists host it, through real requests of programs/doc_screen:
// the page of a stored document, the working copies of add and modify, and the status links.
#include "doc_screen_world.h"

#include "docdetails.h"
#include "printabledoc.h"

#include "appcontext.h"
#include "articles.h"

#include <set>
#include <string>

namespace {

using doc_screen_test::DocScreenTest;

TEST_F(DocScreenTest, TemplatesFollowModeKindAndSide)
{
    Frame.SetEntType(etCustomer);
    CDocDetails screen;
    struct {
        const char* typcod;
        const char* status;
        const char* head;
        const char* totals;
    } cases[] = {
        {"Ic", "000002", "form_delivery.html", "total_delivery.html"},
        {"Is", "000002", "form_purchase.html", "total_purchase.html"},
        {"Pc", "000001", "form_rec_hd.html", "total_account.html"},
        {"4a", "000006", "form_man_hd.html", "total_f120.html"},
        {"Xa", "000007", "form_trx_hd.html", "total_f110.html"},
        {"Cs", "000008", "form_fin_hd.html", "total_account.html"},
        {"Os", "000002", "form_purchase.html", "total_purchase.html"},
        {"Oc", "000002", "www/includes/form_ord_hd.html", "total_delivery.html"},
        {"Ac", "000002", "form_rma_hd.html", "total_f130.html"},
        {"1a", "000002", "form_inc_hd.html", "total_f100.html"},
        {"1c", "000002", "form_delivery.html", "total_delivery.html"},
        {"2a", "000002", "form_dec_hd.html", "total_f100.html"},
        {"Gc", "000002", "form_delivery.html", "total_delivery.html"},
        {"Lc", "000002", "form_rec_hd.html", "total_delivery.html"},
        {"Ls", "000002", "form_delivery.html", "total_purchase.html"},
        {"Rc", "000002", "form_ord_hd.html", "total_delivery.html"},
        {"Rs", "000002", "form_delivery.html", "total_purchase.html"},
        {"Ic", "000000", "form_delivery.html", "total_delivery.html"},   // mode digit 0: by kind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typcod) + " " + c.status);
        screen.Document().HeadTable().Set("dhd_typcod", c.typcod);
        screen.Document().HeadTable().Set("dhd_s_stt", c.status);
        const std::string head = screen.FormHeadHtml();
        const std::string totals = screen.FormTotalsHtml();
        EXPECT_EQ(head.substr(head.size() - std::string(c.head).size()), c.head);
        EXPECT_EQ(totals.substr(totals.size() - std::string(c.totals).size()), c.totals);
        EXPECT_NE(head.find("www/includes/"), std::string::npos);
    }
}

TEST_F(DocScreenTest, DisplayShowsTheStoredInvoice)
{
    const unsigned long id = Invoice({"1", "2", "3"});
    // The second line kept out of view still counts.
    Sql("UPDATE doc_c_dit SET dit_s_stt=CONCAT(LEFT(dit_s_stt,5),'1') WHERE dit_dhd=" + Id(id) + " AND dit_qty=2");
    CgiBrowser browser = Screen();
    const BrowserAnswer page = browser.Get("DDet:stt=110&DDet:rfi=" + Id(id));
    EXPECT_EQ(Host(page), "shown=1 stt=110 rfi=" + Id(id) + " tmpdoc=0") << page.body;
    EXPECT_NE(page.body.find("name=\"NumDocLines\" value=\"3\""), std::string::npos) << page.body;
    EXPECT_EQ(Count(page.body, "ditRFI="), 2u);
    EXPECT_LT(page.body.find(">1 </span>"), page.body.find(">3 </span>"));
    EXPECT_EQ(page.body.find(">2 </span>"), std::string::npos);
    // The hidden header fields once, though both forms draw.
    EXPECT_EQ(Count(page.body, "name=\"dhd_ser\""), 1u);
    EXPECT_NE(page.body.find("class=\"total-amount\""), std::string::npos);
    EXPECT_NE(page.body.find("class=\"taxes-vat\""), std::string::npos);
    EXPECT_NE(page.body.find("id=\"pos_cli_view\""), std::string::npos);
}

}  // namespace

namespace {

class DocScreenStates : public DocScreenTest {
protected:
    std::string Temporary(unsigned long id) { return One("SELECT dhd_s_tmp FROM doc_c_dhd WHERE rfi=" + Id(id)); }
    std::string Status(unsigned long id) { return One("SELECT LEFT(dhd_s_stt,1) FROM doc_c_dhd WHERE rfi=" + Id(id)); }
};

// Entering modify on a draft order makes a working copy; Cancel removes the copy only and the host lists.
TEST_F(DocScreenStates, CancelInModifyRemovesOnlyTheCopy)
{
    const unsigned long id = Order(Kept::draft);
    CgiBrowser browser = Screen();
    const BrowserAnswer entered = browser.Get("rights=edit&DDet:stt=202&DDet:step=0&DDet:rfi=" + Id(id));
    const std::string host = Host(entered);
    const std::string copy = host.substr(host.find("tmpdoc=") + 7);
    ASSERT_NE(copy, "0") << host << Between(entered.body, "<div class=\"Warning\">", "</div>");
    ASSERT_FALSE(copy.empty()) << host;
    EXPECT_EQ(Temporary(std::stoul(copy)), "1");
    EXPECT_NE(host.find("rfi=" + copy), std::string::npos) << "the screen edits the copy";

    const BrowserAnswer cancelled = browser.Get("rights=edit&aCancel=Cancel");
    EXPECT_EQ(Host(cancelled).substr(0, 15), "shown=0 stt=110") << Host(cancelled);
    EXPECT_FALSE(Exists(std::stoul(copy)));
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(Temporary(id), "2") << "still the draft";
}

// What "tmpdoc" names when a modify or a new add starts: only a working copy may go, since another
// tab of the session may have saved it meanwhile.
TEST_F(DocScreenStates, StartingWorkDeletesOnlyAWorkingCopy)
{
    const unsigned long order = Order(Kept::draft);
    struct {
        const char* what;
        const char* start;   // the request that starts the work
        Kept kept;           // what tmpdoc names
        bool deleted;
    } cases[] = {
        {"modify, another copy", "rights=edit&DDet:stt=202&DDet:step=0&DDet:rfi=%", Kept::copy, true},
        {"modify, a stored document", "rights=edit&DDet:stt=202&DDet:step=0&DDet:rfi=%", Kept::final, false},
        {"new add, a copy", "rights=edit&DDet:stt=201&DDet:step=0", Kept::copy, true},
        {"new add, a draft", "rights=edit&DDet:stt=201&DDet:step=0", Kept::draft, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned long named = Document(m_orderSeries, etCustomer, {"2"}, c.kept);
        std::string start = c.start;
        if (const size_t at = start.find('%'); at != std::string::npos)
            start.replace(at, 1, Id(order));
        CgiBrowser browser = Screen();
        browser.Get("settmp=" + Id(named) + "&" + start);
        EXPECT_EQ(Exists(named), !c.deleted);
    }
    EXPECT_TRUE(Exists(order));
}

// The status links change a status only for those the toolbar offers them to.
TEST_F(DocScreenStates, ClosingAnOrderByLinkNeedsTheRights)
{
    struct {
        const char* rights;
        const char* status;   // the first status character afterwards
        bool refused;
    } cases[] = {
        {"", "0", true},
        {"admin", "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.rights ? c.rights : "no rights");
        const unsigned long order = Order();
        ASSERT_EQ(Status(order), "0");
        CgiBrowser browser = Screen();
        browser.Get(std::string("rights=") + c.rights + "&DDet:stt=110&DDet:rfi=" + Id(order));
        const BrowserAnswer closed = browser.PostLink(std::string("rights=") + c.rights + "&DDet:stt=202&DDet:step=close");
        EXPECT_EQ(Status(order), c.status);
        EXPECT_EQ(Host(closed).substr(0, 7), "shown=0");
        EXPECT_EQ(closed.body.find("Access Denied") != std::string::npos, c.refused) << Between(closed.body, "<div class=\"Warning\">", "</div>") << Host(closed);
    }
}

// "Verify" on an order delivered in part recounts what was delivered and leaves the order open with
// its reservation and pending sales as the delivery left them: only closing by hand takes them away.
TEST_F(DocScreenStates, VerifyingAnOrderKeepsWhatIsStillOpenReserved)
{
    Sql("UPDATE stk_item SET kit_pnd_so=0 WHERE rfi=" + Id(m_world.article));
    const unsigned long order = Document(m_orderSeries, etCustomer, {"10"});
    const unsigned long line = std::stoul(One("SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(order)));

    // An invoice of 4 whose line the order-line picker brought from the order's line.
    const unsigned long copy = Document(m_world.invoiceSeries, etCustomer, {}, Kept::copy);
    {
        CPrintableDocument doc(etCustomer, nullptr);
        CStockItem article;
        ASSERT_TRUE(doc.LoadTemporary(copy) && article.RowLoad(m_world.article) &&
                    doc.BuildItem('P', &article, true))
            << Errors();
        CDocItems& row = doc.ItemsTable();
        row.Set("dit_org", static_cast<long>(line));
        row.Set("dit_order", static_cast<long>(line));
        row.Set("dit_po_dit", static_cast<long>(line));
        row.Set("dit_po_dhd", static_cast<long>(order));
        row.Set("dit_qty", "4");
        row.Set("dit_up", "10");
        ASSERT_TRUE(doc.BulkAddItem(false)) << Errors();
    }
    {
        CKelmDoc doc(etCustomer);
        doc.SetModifying(true);
        ASSERT_TRUE(doc.LoadTemporary(copy) && doc.Totalize() && doc.SaveDocumentFinal()) << Errors();
    }
    // The order's status letter, its line's fulfilled quantity and reservation, A1's pending sales.
    const std::string state = "SELECT CONCAT_WS(' ', LEFT(dhd_s_stt, 1), (SELECT CAST(dit_s_qty AS DOUBLE) FROM "
                              "doc_c_dit WHERE rfi=" + Id(line) + "), IFNULL((SELECT CAST(kmv_qty AS DOUBLE) FROM "
                              "stk_mov WHERE kmv_ety='c' AND kmv_dit=" + Id(line) + "), '-'), (SELECT CAST(kit_pnd_so "
                              "AS DOUBLE) FROM stk_item WHERE rfi=" + Id(m_world.article) + ")) FROM doc_c_dhd WHERE "
                              "rfi=" + Id(order);
    ASSERT_EQ(One(state), "2 4 6 6");

    CgiBrowser browser = Screen();
    const BrowserAnswer verified = browser.Get("rights=admin&aVerify=1&DDet:stt=110&DDet:rfi=" + Id(order));
    EXPECT_EQ(Host(verified), "shown=1 stt=110 rfi=" + Id(order) + " tmpdoc=0")
        << Between(verified.body, "<div class=\"Warning\">", "</div>");
    EXPECT_EQ(One(state), "2 4 6 6");
}

}  // namespace

namespace {

// Requests that name no document the screen can show: an empty document, or the host's list.
// The purchase's record number is free among the customer documents of this world.
TEST_F(DocScreenTest, RequestsThatNameNoDocument)
{
    const unsigned long purchase = Document(m_world.purchaseSeries, etSupplier, {"1"});
    const unsigned long missing = purchase + 1000;
    struct {
        std::string query;
        const char* host;
    } cases[] = {
        {"DDet:stt=110&DDet:rfi=abc", "shown=0 stt=110 rfi=0 tmpdoc=0"},   // no number: the list
        {"DDet:stt=110&DDet:rfi=" + Id(missing), "shown=1 stt=110 rfi=0 tmpdoc=0"},   // shown empty
        {"DDet:stt=110&DDet:rfi=" + Id(purchase), "shown=1 stt=110 rfi=0 tmpdoc=0"},  // of the other side
        {"DDet:stt=999&DDet:rfi=0", "shown=0 stt=0 rfi=0 tmpdoc=0"},       // no such state
        {"DDet:stt=0&DDet:rfi=0", "shown=0 stt=0 rfi=0 tmpdoc=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        CgiBrowser browser = Screen();
        EXPECT_EQ(Host(browser.Get(c.query)), c.host);
    }
}

}  // namespace

namespace {

// The header fields a displayed document offers for editing in place are exactly those the shell's
// "dy1" service stores, and only to those who may change the document. The header template here
// draws them among other header fields.
TEST_F(DocScreenTest, HeaderFieldsEditedInPlace)
{
    m_tree.WriteFile("www/includes/form_delivery.html",
                     "<p>$dhd_pay_type $dhd_ref $dhd_yref $dhd_srep $dhd_dt_ef $dhd_r_2 $dhd_courier $dhd_prj $dhd_wrk "
                     "$dhd_descr $dhd_board $dhd_board_dt $dhd_dt $dhd_cur $dhd_sh $dhd_shp_a $dhd_loc</p>\n");
    const std::set<std::string> all = {"dhd_pay_type", "dhd_ref", "dhd_yref",   "dhd_srep",  "dhd_dt_ef",
                                       "dhd_r_2",      "dhd_courier", "dhd_prj", "dhd_wrk", "dhd_descr",
                                       "dhd_board",    "dhd_board_dt"};
    struct {
        const char* rights;
        const char* status;   // the first status character
        std::set<std::string> fields;
    } cases[] = {
        {"admin", "1", all},  // an administrator, even on a closed document
        {"edit", "0", all},
        {"edit", "1", {}},
        {"", "0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rights) + " " + c.status);
        const unsigned long id = Invoice({"1"});
        Sql(std::string("UPDATE doc_c_dhd SET dhd_s_stt=CONCAT('") + c.status + "', SUBSTRING(dhd_s_stt, 2)) WHERE rfi=" +
            Id(id));
        CgiBrowser browser = Screen();
        const BrowserAnswer page = browser.Get(std::string("rights=") + c.rights + "&DDet:stt=110&DDet:rfi=" + Id(id));
        std::set<std::string> offered;
        const std::string suffix = "_" + Id(id) + "_img\"";
        for (size_t at = page.body.find(suffix); at != std::string::npos; at = page.body.find(suffix, at + 1)) {
            const size_t start = page.body.rfind("id=\"", at) + 4;
            offered.insert(page.body.substr(start, at - start));
        }
        EXPECT_EQ(offered, c.fields) << Between(page.body, "<p>", "</p>");
        // The shell finds the table by the side letter the page posts.
        if (!c.fields.empty()) {
            EXPECT_NE(page.body.find("','c','doc_c_dhd',"), std::string::npos) << Between(page.body, "<p>", "</p>");
        }
    }
}

// The page of a stored invoice names it in the subtitle and shows its status; a document whose mode
// digit is 0 is shown by its kind, its lines in the general table.
TEST_F(DocScreenTest, SubtitleStatusAndModeZero)
{
    const unsigned long id = Invoice({"1", "2"});
    Sql("UPDATE doc_series SET ser_title='Fatura <b>' WHERE rfi=" + Id(m_world.invoiceSeries));
    struct {
        const char* status;
    } cases[] = {{"000002"}, {"000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Sql(std::string("UPDATE doc_c_dhd SET dhd_s_stt='") + c.status + "' WHERE rfi=" + Id(id));
        CgiBrowser browser = Screen();
        const BrowserAnswer page = browser.Get("DDet:stt=110&DDet:rfi=" + Id(id));
        EXPECT_EQ(Host(page), "shown=1 stt=110 rfi=" + Id(id) + " tmpdoc=0");
        // The page is in the test company's single-byte encoding.
        EXPECT_NE(page.body.find("Fatura &lt;b&gt; N\xBA FT 1"), std::string::npos)
            << Between(page.body, "id=\"vid\"", "</td>");
        const std::string status = Between(page.body, "<div class=\"doc-status\">", "</div></div>");
        EXPECT_NE(status.find("DocInfo"), std::string::npos) << status;
        EXPECT_NE(status.find("Pending"), std::string::npos) << status;
        EXPECT_EQ(Count(page.body, "ditRFI="), 2u);
        EXPECT_EQ(page.body.find("id=\"Warning\""), std::string::npos) << "the page reports no error";
    }
}

// A status link posts its parameters with the page's action number: the same parameters by GET, or
// posted with the number of another session's page, change nothing.
TEST_F(DocScreenStates, AStatusLinkChangesOnlyByThePagesPost)
{
    const unsigned long order = Order();
    const std::string show = "rights=admin&DDet:stt=110&DDet:rfi=" + Id(order);
    const std::string close = "rights=admin&DDet:stt=202&DDet:step=close";
    CgiBrowser browser = Screen();
    const BrowserAnswer page = browser.Get(show);
    EXPECT_NE(page.body.find("return qvPostLink("), std::string::npos) << page.body;
    browser.Get(close);
    EXPECT_EQ(Status(order), "0") << "by GET";

    CgiBrowser other = Screen();
    other.Get(show);
    browser.Get(show);
    browser.UseActionNumber(other.ActionNumber());
    browser.PostLink(close);
    EXPECT_EQ(Status(order), "0") << "by a foreign number";

    browser.Get(show);
    browser.PostLink(close);
    EXPECT_EQ(Status(order), "1");
    EXPECT_EQ(browser.Faults() + other.Faults(), "");
}

}  // namespace
