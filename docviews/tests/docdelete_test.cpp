// Voiding and deleting through real requests of programs/doc_screen: the reason page first, a void
// only with a reason and only once per action number, void and replace handing the voided document
// to the new one, voided customer documents kept for good, drafts deleted only with the right to.
#include "doc_screen_world.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

using doc_screen_test::DocCommandsTest;

class DocDeleteTest : public DocCommandsTest {
protected:
    // The display page of `id`, then a post of `button` (and the further fields) on it.
    BrowserAnswer PostOnDisplay(CgiBrowser& browser, unsigned long id, const std::string& query,
                                const std::string& button, FormFields fields = {})
    {
        browser.Get(query + "&DDet:stt=110&DDet:rfi=" + Id(id));
        fields.emplace_back(button, "1");
        return Post(browser, query, fields);
    }
    // A post that carries the request's own parameters too.
    static BrowserAnswer Post(CgiBrowser& browser, const std::string& query, FormFields fields)
    {
        for (size_t start = 0; start < query.size();) {
            const size_t end = std::min(query.find('&', start), query.size());
            const std::string pair = query.substr(start, end - start);
            fields.emplace_back(pair.substr(0, pair.find('=')), pair.substr(pair.find('=') + 1));
            start = end + 1;
        }
        return browser.Post(fields);
    }
    std::string Reasons(unsigned long id)
    {
        return One("SELECT CONCAT(COUNT(*), ' ', IFNULL(MAX(dci_reason),'')) FROM doc_c_dci WHERE dci_type='A' AND "
                   "dci_dhd=" + Id(id));
    }
    static std::string Warning(const BrowserAnswer& page)
    {
        return Between(page.body, "<div class=\"Warning\">", "</div>");
    }
    static bool Has(const BrowserAnswer& page, const std::string& text)
    {
        return page.body.find(text) != std::string::npos;
    }
};

TEST_F(DocDeleteTest, VoidingASignedInvoiceNeedsAReasonAndHappensOnce)
{
    const unsigned long id = Invoice({"1"});
    CgiBrowser browser = Screen();
    BrowserAnswer page = PostOnDisplay(browser, id, "rights=edit", "aVoid");
    EXPECT_EQ(Host(page).substr(0, 15), "shown=1 stt=302") << Host(page);
    EXPECT_TRUE(Has(page, "class=\"DocVoid\"")) << page.body;
    EXPECT_TRUE(Has(page, "id=\"aVoid_Only\""));
    EXPECT_TRUE(Has(page, "id=\"aVoid_and_replace_Document\"")) << "a signed type may be replaced";
    EXPECT_EQ(page.Hidden("nOrgRFI"), Id(id));
    EXPECT_TRUE(Has(page, "onQuit()"));
    // The same click again with its action number: nothing is drawn twice.
    EXPECT_EQ(Host(browser.Repost()).substr(0, 7), "shown=0");

    // The page's Void and the toolbar's: a missing or too long reason keeps the user on the reason page.
    const std::pair<const char*, std::string> refused[] = {
        {"aVoid_Only", ""}, {"aVoid_Only", "   "}, {"aVoid", ""}, {"aVoid", std::string(2000, 'x')}};
    for (const auto& [button, reason] : refused) {
        SCOPED_TRACE(std::string(button) + " " + std::to_string(reason.size()));
        page = Post(browser, "rights=edit", {{button, "1"}, {"dci_reason", reason}});
        EXPECT_EQ(Host(page).substr(0, 15), "shown=1 stt=302") << "the reason page again";
        EXPECT_TRUE(Has(page, "class=\"DocVoid\""));
        EXPECT_NE(Warning(page), "");
        EXPECT_EQ(State(id), "0");
        EXPECT_EQ(Reasons(id), "0 ");
    }

    const std::string action = browser.ActionNumber();
    page = Post(browser, "rights=edit", {{"aVoid_Only", "1"}, {"dci_reason", "Wrong customer"}});
    EXPECT_EQ(Host(page).substr(0, 15), "shown=1 stt=110") << Host(page) << Warning(page);
    EXPECT_EQ(State(id), "n");
    EXPECT_EQ(Reasons(id), "1 Wrong customer");

    // The same void once more with that action number changes nothing and says nothing.
    browser.UseActionNumber(action);
    page = Post(browser, "rights=edit", {{"aVoid", "1"}, {"dci_reason", "Another reason"}});
    EXPECT_EQ(Host(page).substr(0, 7), "shown=0") << Host(page);
    EXPECT_EQ(Warning(page), "");
    EXPECT_EQ(Reasons(id), "1 Wrong customer");
    EXPECT_EQ(browser.Faults(), "");
}

// Cancel on the reason page goes back to the document, which stays as it was.
TEST_F(DocDeleteTest, CancelOnTheReasonPage)
{
    const unsigned long id = Invoice({"1"});
    CgiBrowser browser = Screen();
    PostOnDisplay(browser, id, "rights=edit", "aVoid");
    const BrowserAnswer page = Post(browser, "rights=edit", {{"sCancel", "1"}, {"dci_reason", "No"}});
    EXPECT_EQ(Host(page).substr(0, 15), "shown=1 stt=110") << Host(page);
    EXPECT_EQ(State(id), "0");
    EXPECT_EQ(Reasons(id), "0 ");
}

TEST_F(DocDeleteTest, VoidAndReplaceStartsTheNewDocumentFromTheVoidedOne)
{
    const unsigned long id = Invoice({"1"});
    CgiBrowser browser = Screen();
    PostOnDisplay(browser, id, "rights=edit", "aVoid");
    const BrowserAnswer page = Post(browser, "rights=edit",
                                    {{"aVoid_and_replace_Document", "1"}, {"dci_reason", "Price"}, {"nOrgRFI", Id(id)}});
    EXPECT_EQ(State(id), "n");
    EXPECT_EQ(Reasons(id), "1 Price");
    EXPECT_EQ(Host(page).substr(0, 15), "shown=1 stt=201") << Host(page);
    const std::string session = One("SELECT var_data FROM sys_sid WHERE rfi=" + browser.SessionNumber());
    EXPECT_NE(session.find("voiding_rfi&" + Id(id) + "&"), std::string::npos) << session;
    // The new working copy holds the voided invoice's line but no link back to it.
    const std::string copy = Between(Host(page) + " ", "tmpdoc=", " ");
    EXPECT_EQ(One("SELECT CONCAT(dhd_org,' ',dhd_s_tmp) FROM doc_c_dhd WHERE rfi=" + copy), "0 1");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + copy), "1");
}

// An unsigned document is asked for its reason on a plain page; one that is not an article document
// (here a supplier's invoice marked as a payment document) may not be replaced, whatever is posted.
TEST_F(DocDeleteTest, PlainReasonPageAndNoReplaceWhereNotOffered)
{
    const unsigned long id = Document(m_world.purchaseSeries, etSupplier, {"1"});
    Sql("UPDATE doc_s_dhd SET dhd_s_stt=CONCAT(LEFT(dhd_s_stt,5),'1') WHERE rfi=" + Id(id));
    CgiBrowser browser = Screen();
    BrowserAnswer page = PostOnDisplay(browser, id, "rights=edit&side=s", "aVoid");
    EXPECT_EQ(Host(page).substr(0, 15), "shown=1 stt=302") << Host(page);
    EXPECT_FALSE(Has(page, "class=\"DocVoid\"")) << "not the signed types' page";
    EXPECT_TRUE(Has(page, "<h4>"));
    EXPECT_TRUE(Has(page, "id=\"aVoid\""));
    EXPECT_FALSE(Has(page, "aVoid_and_replace_Document"));

    page = Post(browser, "rights=edit&side=s", {{"aVoid_and_replace_Document", "1"}, {"dci_reason", "Mistake"}});
    EXPECT_EQ(Host(page).substr(0, 15), "shown=1 stt=302") << Host(page);
    EXPECT_NE(Warning(page), "");
    EXPECT_EQ(State(id, 's'), "0");

    page = Post(browser, "rights=edit&side=s", {{"aVoid", "1"}, {"dci_reason", "Mistake"}});
    EXPECT_EQ(State(id, 's'), "n") << Warning(page);
    EXPECT_EQ(browser.Faults(), "");
}

struct DeleteCase {
    const char* what;
    char side;
    bool draft;            // else a voided invoice
    const char* rights;
    const char* button;
    bool gone;
    const char* message;   // of the page, "" for none expected
};

TEST_F(DocDeleteTest, WhatMayBeDeleted)
{
    const DeleteCase cases[] = {
        {"a voided customer invoice stays", 'c', false, "edit", "aDelete", false, "Fiscal documents cannot be deleted"},
        {"a voided supplier invoice goes", 's', false, "edit", "aDelete", true, ""},
        {"a draft stays for a user without 'd'", 'c', true, "", "aDelete", false, "Access Denied"},
        {"a draft goes with 'd'", 'c', true, "edit", "aDelete", true, ""},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const EntTypeEnum side = c.side == 's' ? etSupplier : etCustomer;
        unsigned long id = 0;
        if (c.draft) {
            id = Order(Kept::draft);
        } else {
            id = side == etSupplier ? Document(m_world.purchaseSeries, side, {"1"}) : Invoice({"1"});
            Void(id, side);
        }
        CgiBrowser browser = Screen();
        const std::string query = std::string("rights=") + c.rights + (c.side == 's' ? "&side=s" : "");
        const BrowserAnswer page = PostOnDisplay(browser, id, query, c.button);
        const bool exists =
            One(std::string("SELECT COUNT(*) FROM doc_") + c.side + "_dhd WHERE rfi=" + Id(id)) == "1";
        EXPECT_EQ(exists, !c.gone);
        if (*c.message) {
            EXPECT_NE(Warning(page).find(c.message), std::string::npos) << Warning(page);
        }
        if (c.gone) {
            EXPECT_EQ(Host(page).substr(0, 13), "shown=0 stt=0") << Host(page) << Warning(page);
        }
        EXPECT_EQ(browser.Faults(), "");
    }
}

// Voiding asks for the right to delete too.
TEST_F(DocDeleteTest, VoidingNeedsTheRightToDelete)
{
    const unsigned long id = Invoice({"1"});
    CgiBrowser browser = Screen();
    const BrowserAnswer page = PostOnDisplay(browser, id, "rights=", "aVoid", {{"dci_reason", "Mine"}});
    EXPECT_NE(Warning(page).find("Access Denied"), std::string::npos) << Warning(page);
    EXPECT_EQ(State(id), "0");
    EXPECT_EQ(Reasons(id), "0 ");
}

}  // namespace
