// The record screen's toolbar: on the page of a stored document (real requests of programs/doc_screen)
// the items by kind, status and rights, the follow-up link that starts a payment of an open invoice.
// Drawn in the test's own process: Back to the documents home and nothing else while billing; on the
// edit page Save only for a copy that validates, Draft only for a new signed article document, the
// password box when the company asks for it.
#include "doc_screen_world.h"

#include "docdetails.h"

#include "basicapp.h"
#include "company.h"

#include "appcontext.h"
#include "cgi_output.h"
#include "sysconfig.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

using doc_screen_test::DocCommandsTest;
using CommandSet = std::set<std::string>;

// Each toolbar here comes from a request to the screen program, so a test shapes the stored row by
// SQL first and only then asks for the page. Nothing set on this process's own objects is part of
// the request.
class DocCommandsDisplay : public DocCommandsTest {
protected:
    // The display page of document `id` as the request `query` (rights, side) shows it.
    std::string Page(unsigned long id, const std::string& query)
    {
        // The caller's query goes first and state 110, the display state, is appended with the
        // document's id. Faults are checked with EXPECT because a gtest ASSERT returns void and
        // cannot be used in a function that returns the page.
        CgiBrowser browser = Screen();
        const BrowserAnswer page = browser.Get(query + "&DDet:stt=110&DDet:rfi=" + Id(id));
        EXPECT_EQ(browser.Faults(), "");
        return page.body;
    }
    // Replaces only the first character of the status and keeps the rest: '1' on "000000" gives
    // "100000". The text in `more` is spliced into the SET list, so it must begin with a comma, as
    // in ", dhd_f_2='1'". Only the customer header table is written, which is why the supplier
    // case does not use this method.
    void SetStatus(unsigned long id, char state, const std::string& more = "")
    {
        Sql(std::string("UPDATE doc_c_dhd SET dhd_s_stt=CONCAT('") + state + "', SUBSTRING(dhd_s_stt,2))" + more +
            " WHERE rfi=" + Id(id));
    }
};

// The document is a function, not an id, so each one is made when its case runs. The commands are
// compared as a whole set: a missing or an extra item fails the case, while the order of the items
// on the toolbar is not checked.
struct DisplayCase {
    const char* what;
    std::function<unsigned long()> document;
    const char* query;
    CommandSet commands;
};

TEST_F(DocCommandsDisplay, ItemsByKindStatusAndRights)
{
    // The administrator here may also add documents.
    Sql("UPDATE sys_priv SET p_d_a='1' WHERE rfi=1");
    const DisplayCase cases[] = {
        // The "edit" profile may also add documents: New is on every page of it.
        {"an open signed invoice: void, payment and credit, the warning without template",
         [&] { return Invoice({"1"}); }, "rights=edit", {"aBack", "aNew", "aVoid", "aPayment", "aCredit", "aWarning"}},
        {"a closed invoice: nothing follows, nothing to void",
         [&] {
             const unsigned long id = Invoice({"1"});
             SetStatus(id, '1');
             return id;
         },
         "rights=edit", {"aBack", "aNew", "aWarning"}},
        {"a voided invoice: nothing follows, a signed type is never deleted",
         [&] {
             const unsigned long id = Invoice({"1"});
             Void(id, etCustomer);
             return id;
         },
         "rights=edit", {"aBack", "aNew", "aWarning"}},
        {"a voided supplier invoice: Delete, nothing follows",
         [&] {
             const unsigned long id = Document(m_world.purchaseSeries, etSupplier, {"1"});
             Void(id, etSupplier);
             return id;
         },
         "rights=edit&side=s", {"aBack", "aNew", "aDelete", "aWarning"}},
        {"view only: nothing to void", [&] { return Invoice({"1"}); }, "rights=",
         {"aBack", "aPayment", "aCredit", "aWarning"}},
        {"postponed delivery of a closed invoice: Delivery still follows",
         [&] {
             const unsigned long id = Invoice({"1"});
             // Closed with the postponed delivery flag but no shipping date, which leaves Delivery
             // on offer.
             SetStatus(id, '1', ", dhd_f_2='1'");
             return id;
         },
         "rights=edit", {"aBack", "aNew", "aDelivery", "aWarning"}},
        {"postponed delivery already shipped, administrator: Close clears the date",
         [&] {
             const unsigned long id = Invoice({"1"});
             // Differs from the case before in two ways, the shipping date and the administrator's
             // rights; Delivery gives way to Close although the status is already closed.
             SetStatus(id, '1', ", dhd_f_2='1', dhd_shp_dt='2026-01-10'");
             return id;
         },
         "rights=admin", {"aBack", "aNew", "aClose", "aWarning"}},
        {"an open order, administrator: Close, invoice and cash sale, Verify", [&] { return Order(); },
         "rights=admin", {"aBack", "aNew", "aVoid", "aClose", "aInvoice", "aCash_Sale", "aWarning", "aVerify"}},
        {"an open order without administration: no status commands", [&] { return Order(); }, "rights=edit",
         {"aBack", "aNew", "aVoid", "aInvoice", "aCash_Sale", "aWarning", "aVerify"}},
        {"a closed order, administrator: Open, nothing follows",
         [&] {
             const unsigned long id = Order();
             SetStatus(id, '1');
             return id;
         },
         "rights=admin", {"aBack", "aNew", "aOpen", "aWarning", "aVerify"}},
        {"a closed document of a closing type: neither Open nor Close",
         [&] {
             const unsigned long id = Order();
             // The type code is overwritten on a stored order, so no series of that type is
             // needed. Unlike the closed order above, this one offers Void, and neither Open nor
             // Verify.
             SetStatus(id, '1', ", dhd_typcod='Gc'");
             return id;
         },
         "rights=admin", {"aBack", "aNew", "aVoid", "aWarning"}},
        {"a draft: Modify and Delete, nothing printed, nothing follows", [&] { return Order(Kept::draft); },
         "rights=edit", {"aBack", "aNew", "aModify", "aDelete", "aVerify"}},
        {"inside a record page: Back, what follows, printing", [&] { return Invoice({"1"}); },
         "rights=admin&entity=1", {"aBack", "aPayment", "aCredit", "aWarning"}},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The document is made while the arguments are evaluated, so it is stored before the
        // request goes out. On a mismatch the text of the page's warning box is printed with the
        // trace.
        const std::string page = Page(c.document(), c.query);
        EXPECT_EQ(Commands(page), c.commands) << Between(page, "<div class=\"Warning\">", "</div>");
    }
}

TEST_F(DocCommandsDisplay, PrintAndPDFOnceTheTemplateExists)
{
    std::filesystem::create_directories(m_tree.Root() + "/www/html/0");
    m_tree.WriteFile("www/html/0/doc_template_inv.html", "<p>$dhd_sqno</p>\n");
    const std::string page = Page(Invoice({"1"}), "rights=edit");
    // The same invoice and rights as the first case of ItemsByKindStatusAndRights: with the
    // template in place aWarning goes and aPrint and aPDF come instead.
    EXPECT_EQ(Commands(page), (CommandSet{"aBack", "aNew", "aVoid", "aPayment", "aCredit", "aPrint", "aPDF"}));
}

TEST_F(DocCommandsDisplay, StatusCommandsLinkTheirSteps)
{
    const unsigned long order = Order();
    const unsigned long invoice = Invoice({"1"});
    // Status '0' keeps the invoice open; the call is there for the two delivery columns, which
    // make its page link the step noship where the open order links close.
    SetStatus(invoice, '0', ", dhd_f_2='1', dhd_shp_dt='2026-01-10'");
    EXPECT_NE(Page(order, "rights=admin").find("DDet:step=close"), std::string::npos);
    EXPECT_NE(Page(invoice, "rights=admin").find("DDet:step=noship"), std::string::npos);
    // The order already drawn is closed in the table and requested again, so the same document
    // shows both directions.
    SetStatus(order, '1');
    EXPECT_NE(Page(order, "rights=admin").find("DDet:step=open"), std::string::npos);
}

// The Payment item of an open invoice starts a new document (state 201) of kind P from the invoice.
TEST_F(DocCommandsDisplay, PaymentLinkOfAnOpenInvoice)
{
    const unsigned long invoice = Invoice({"1"});
    // One browser makes both requests, so the link is followed from the page that offered it, as a
    // user would follow it.
    CgiBrowser browser = Screen();
    const BrowserAnswer page = browser.Get("rights=edit&DDet:stt=110&DDet:rfi=" + Id(invoice));
    const size_t item = page.body.find("id=\"aPayment\"");
    ASSERT_NE(item, std::string::npos) << page.body;
    // The search starts at the item's id, so the href has to come after the id in the markup. The
    // 6 skips the characters of href=" and the link runs to the next quote.
    const size_t href = page.body.find("href=\"", item);
    std::string link = page.body.substr(href + 6, page.body.find('"', href + 6) - href - 6);
    // Entities are decoded first, because an ampersand in an attribute may be written as one and
    // the plain query is compared below.
    RemoveHTMLEntities(link);
    // Whatever precedes the state parameter is cut off, so the comparison does not depend on the
    // program's address or on parameters put before it.
    const std::string query = link.substr(link.find("DDet:stt="));
    EXPECT_EQ(query, "DDet:stt=201&newmod=B&type=P&nOrgRFI=" + Id(invoice) + "&urfi=1");
    const BrowserAnswer started = browser.Get("rights=edit&" + query);
    // Only the first 15 characters are compared, exactly the length of the expected text; the rest
    // of the line carries values such as the copy's id.
    EXPECT_EQ(Host(started).substr(0, 15), "shown=1 stt=201") << Host(started);
    EXPECT_EQ(browser.Faults(), "");
    // The edit page works on a new document whose origin is the invoice (the payment series itself is
    // chosen by the list that hosts the screen, from "newmod" and "type").
    const std::string copy = Between(Host(started) + " ", "tmpdoc=", " ");
    // For an invoice with id 7 the expected text is "7 1": the origin, then the mark of a
    // temporary copy.
    EXPECT_EQ(One("SELECT CONCAT(dhd_org,' ',dhd_s_tmp) FROM doc_c_dhd WHERE rfi=" + copy), Id(invoice) + " 1");
}

// ---- Drawn in this process ---------------------------------------------------------------------------------------

class DocCommandsInProcess : public DocCommandsTest {
protected:
    // Frame outlives the fixture, so the side set by a test is cleared here before it can reach
    // the next test in this process.
    void TearDown() override
    {
        Frame.SetEntType(etNone);
        DocCommandsTest::TearDown();
    }

    // The toolbar of the edit page (state 201) at `step` over working copy `copy` of `series`.
    CommandSet Edit(unsigned long series, EntTypeEnum side, unsigned long copy, unsigned step)
    {
        // Sets up by hand what a request would: side, state, step, series and entity, then the
        // working copy is loaded and only the toolbar is drawn.
        Frame.SetEntType(side);
        CDocDetails screen;
        screen.State().SetState(static_cast<modeType>(201));
        screen.State().SetStep(step);
        EXPECT_TRUE(screen.SetDocTypeAndMode(series)) << Errors();
        // This entity belongs to the screen, not to the copy: the case with dhd_ent=0 still loses
        // Save although a customer is set here.
        screen.SetEntRFI(side == etCustomer ? m_world.customer : m_world.supplier);
        screen.Document().SetModifying(true);
        EXPECT_TRUE(screen.Document().LoadTemporary(copy)) << Errors();
        GetApp()->SetToolbar(false);
        std::string page;
        cgiOutputToString(&page);
        screen.DrawCommands(static_cast<modeType>(201));
        // Output is restored before `page` goes out of scope, otherwise later output would be
        // written to a string that no longer exists.
        cgiOutputToString(nullptr);
        return Commands(page);
    }
};

struct EditCase {
    const char* what;
    std::function<unsigned long()> copy;
    unsigned step;
    CommandSet commands;
};

TEST_F(DocCommandsInProcess, SaveForACopyThatValidatesDraftForANewSignedDocument)
{
    // Makes a one-line working copy and applies `change` to that copy alone. Where a change names
    // another invoice, that invoice is stored first, because the argument is evaluated before the
    // copy is made.
    const auto invoiceCopy = [&](const std::string& change) {
        const unsigned long copy = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::copy);
        if (!change.empty())
            Sql("UPDATE doc_c_dhd SET " + change + " WHERE rfi=" + Id(copy));
        return copy;
    };
    // Save and Draft vary independently: a missing customer removes only Save, an id in dhd_r_4 or
    // dhd_org removes only Draft, and a copy without lines has neither but gains Copy.
    const EditCase cases[] = {
        {"a new copy that validates", [&] { return invoiceCopy(""); }, 3, {"aCancel", "aVerify", "aSave", "aDraft"}},
        {"a copy without customer does not validate yet", [&] { return invoiceCopy("dhd_ent=0"); }, 3,
         {"aCancel", "aVerify", "aDraft"}},
        {"the copy of a stored document is never set aside", [&] { return invoiceCopy("dhd_r_4=" + Id(Invoice({"1"}))); }, 3,
         {"aCancel", "aVerify", "aSave"}},
        {"a document made from another is never set aside", [&] { return invoiceCopy("dhd_org=" + Id(Invoice({"1"}))); }, 3,
         {"aCancel", "aVerify", "aSave"}},
        {"no lines yet: copy another document",
         [&] { return Document(m_world.invoiceSeries, etCustomer, {}, Kept::copy); }, 3,
         {"aCancel", "aCopy", "aVerify"}},
        {"a line being edited: Back", [&] { return invoiceCopy(""); }, 4, {"aCancel", "sBack", "aSave", "aDraft"}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Edit(m_world.invoiceSeries, etCustomer, c.copy(), c.step), c.commands) << Errors();
    }
    SCOPED_TRACE("an unsigned type has no drafts");
    // One line and step 3, as in the first case above, and Save is there again, so the missing
    // Draft comes from the type and not from a copy that fails to validate.
    const unsigned long purchase = Document(m_world.purchaseSeries, etSupplier, {"1"}, Kept::copy);
    EXPECT_EQ(Edit(m_world.purchaseSeries, etSupplier, purchase, 3), (CommandSet{"aCancel", "aVerify", "aSave"}))
        << Errors();
}

// The display toolbar drawn in this process, where the session says where the user came from.
TEST_F(DocCommandsInProcess, BackToTheDocumentsHomeAndNothingElseWhileBilling)
{
    const unsigned long invoice = Invoice({"1"});
    // The application id is shared by the whole process, so it is kept here and put back at the
    // end. The checks in between are EXPECTs, which do not leave the test early.
    const unsigned previousApp = Frame.GetAppID();
    const auto display = [&] {
        Frame.SetEntType(etCustomer);
        CDocDetails screen;
        screen.State().SetState(static_cast<modeType>(110));
        screen.SetRFI(invoice);
        EXPECT_TRUE(screen.LoadDocument()) << Errors();
        GetApp()->SetToolbar(false);
        std::string page;
        cgiOutputToString(&page);
        screen.DrawCommands(static_cast<modeType>(110));
        cgiOutputToString(nullptr);
        return page;
    };
    Session.Set("billing", "1");
    EXPECT_EQ(Commands(display()), CommandSet{"aBack"});
    // Emptied before the next drawings, which read the same session; aPayment at the end shows
    // that the restriction has gone.
    Session.Set("billing", "");

    // This session value stays the same for both modules below, so the different Back targets come
    // from the application id alone: 6 leads home, 1010 to the list.
    Session.Set("DBrw:stt", "101");
    Frame.SetAppID(6);
    std::string page = display();
    EXPECT_NE(page.find("home=1"), std::string::npos) << page;
    EXPECT_EQ(page.find("DDet:stt=0"), std::string::npos);
    // Another module's documents go back to their list.
    Frame.SetAppID(1010);
    page = display();
    EXPECT_EQ(page.find("home=1"), std::string::npos);
    EXPECT_NE(page.find("DDet:stt=0"), std::string::npos) << page;
    EXPECT_TRUE(Commands(page).count("aPayment"));
    Frame.SetAppID(previousApp);
}

TEST_F(DocCommandsInProcess, PasswordBoxWhenTheCompanyAsksForIt)
{
    Sql("UPDATE sys_company SET cmp_s_docpw='1'");
    // The update changes only the table; the company object in memory has to be loaded again to
    // carry the new setting.
    ASSERT_TRUE(GetCompany()->RowLoad(m_world.company)) << Errors();
    const unsigned long copy = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::copy);
    // The password box is counted among the commands by its id, doc_pw, and is the only difference
    // from the first case of the edit page.
    EXPECT_EQ(Edit(m_world.invoiceSeries, etCustomer, copy, 3),
              (CommandSet{"aCancel", "aVerify", "doc_pw", "aSave", "aDraft"}));
}

}  // namespace
