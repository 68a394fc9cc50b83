// Editing a document on its working copy through real requests of programs/doc_screen: the entity,
// the lines of the entry row, the line commands, the final and draft saves and their gates.
#include "doc_screen_world.h"
#include "loopback_gateway.h"

#include "docdetails.h"

#include "articles.h"
#include "budgets.h"
#include "couriers.h"
#include "entities.h"
#include "paytypes.h"
#include "services.h"

#include "appcontext.h"
#include "secrets.h"
#include "users.h"

#include <string>

namespace {

using doc_screen_test::DocScreenTest;
using gateway_test::Http;
using gateway_test::LoopbackGateway;
using gateway_test::Reply;

// The value of the page's input `name` ("" when there is none).
std::string InputValue(const std::string& page, const std::string& name)
{
    const size_t at = page.find("name=\"" + name + "\"");
    if (at == std::string::npos)
        return "";
    const size_t value = page.find("value=\"", at);
    return value == std::string::npos ? "" : page.substr(value + 7, page.find('"', value + 7) - value - 7);
}

// A stored code without the blanks that align it.
std::string Bare(const char* code)
{
    const std::string text = code;
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool AllDigits(const std::string& code)
{
    return !code.empty() && code.find_first_not_of("0123456789") == std::string::npos;
}

class DocEdit : public DocScreenTest {
protected:
    void SetUp() override
    {
        DocScreenTest::SetUp();
        // The lists the edit page's header offers.
        Create(CPaymentTypes());
        Create(CShippingCouriers());
        Create(CBudgetHeading());
    }
    // A browser of the test program that signs documents with the world's key.
    CgiBrowser Editor()
    {
        CgiBrowser browser = Screen();
        browser.SetEnvironment(kSignKeyFileSetting, m_world.signingKey);
        return browser;
    }
    // A new document of `series` begun through the New link: answers the working copy's number.
    // `more`: further fields of the link ("&nOrgRFI=7": the copy starts from that document).
    unsigned long Begin(CgiBrowser& browser, unsigned long series, const std::string& more = "")
    {
        const BrowserAnswer page = browser.Get("rights=edit&company=1&DDet:stt=201&DDet:step=1&aNew=1&DDet:_ser_rfi=" +
                                               Id(series) + "&side=" + m_side + more);
        const std::string host = Host(page);
        const size_t at = host.find("tmpdoc=");
        EXPECT_NE(at, std::string::npos) << page.body;
        const unsigned long copy = at == std::string::npos ? 0 : std::stoul(host.substr(at + 7));
        EXPECT_NE(copy, 0u) << host << Between(page.body, "<div class=\"Warning\">", "</div>");
        return copy;
    }
    // A posted edit page: the fields the page's form would carry, with the screen's rights.
    BrowserAnswer Post(CgiBrowser& browser, FormFields fields, const char* rights = "edit")
    {
        fields.insert(fields.begin(), {"side", m_side});
        fields.insert(fields.begin(), {"company", "1"});
        fields.insert(fields.begin(), {"rights", rights});
        return browser.Post(fields);
    }
    // The side of the documents the program's screen edits: "c" customers, "s" suppliers.
    std::string m_side = "c";
    std::string Lines(unsigned long copy) { return One("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + Id(copy)); }
    std::string Column(unsigned long document, const char* column)
    {
        return One(std::string("SELECT ") + column + " FROM doc_c_dhd WHERE rfi=" + Id(document));
    }
    std::string Warnings(const BrowserAnswer& page) { return Between(page.body, "<div class=\"Warning\">", "</div>"); }
    // A code typed into the entry row, then the row saved as the page posts it: the hidden fields the
    // pick filled, the quantity and price typed, and `more`.
    BrowserAnswer AddByCode(CgiBrowser& browser, const std::string& code, const char* quantity, const char* price,
                            const FormFields& more = {})
    {
        const BrowserAnswer picked = Post(browser, {{"kit_bc1", code}});
        FormFields row = {{"kit_bc1", code}, {"dit_qty", quantity}, {"dit_up", price}, {"aSave_Row", "1"}};
        for (const char* name : {"dit_itm", "dit_type", "dit_s_stt", "dit_s_stt2", "dit_descr2", "dit_org", "dit_dt",
                                 "dit_cur", "dit_dhd", "dit_r_4", "dit_pos", "dit_batch", "dit_auxd1", "kit_sn_rfi"})
            if (const std::string value = picked.Hidden(name); !value.empty())
                row.push_back({name, value});
        row.insert(row.end(), more.begin(), more.end());
        return Post(browser, row);
    }
    // The entity by its tax id and one line of A1 saved through the entry row.
    unsigned long InvoiceCopy(CgiBrowser& browser)
    {
        const unsigned long copy = Begin(browser, m_world.invoiceSeries);
        Post(browser, {{"ent_id", "123456789"}});
        const BrowserAnswer row = AddByCode(browser, "A1", "2", "10");
        EXPECT_EQ(Lines(copy), "1") << Warnings(row);
        return copy;
    }
};

// A new invoice made request by request; the copy holds each change; the save numbers it once.
TEST_F(DocEdit, NewInvoiceIsBuiltOnItsCopyAndSavedOnce)
{
    Sql("UPDATE stk_sn SET ksn_bc1='BC-SN-0001' WHERE rfi=" + Id(m_world.serial1));
    CgiBrowser browser = Editor();
    const unsigned long copy = Begin(browser, m_world.invoiceSeries);
    EXPECT_EQ(Column(copy, "dhd_s_tmp"), "1");

    const BrowserAnswer customer = Post(browser, {{"ent_id", "123456789"}});
    EXPECT_EQ(Column(copy, "dhd_ent"), Id(m_world.customer)) << Warnings(customer);

    // An article by code: the code picks it into the entry row; saving the row stores the line.
    const BrowserAnswer picked = Post(browser, {{"kit_bc1", "A1"}});
    EXPECT_EQ(Lines(copy), "0");
    EXPECT_EQ(picked.Hidden("dit_itm"), Id(m_world.article));
    const BrowserAnswer row = AddByCode(browser, "A1", "2", "10");
    EXPECT_EQ(Lines(copy), "1") << Warnings(row);

    // A service by its id.
    AddByCode(browser, "SRV", "1", "25");
    EXPECT_EQ(Lines(copy), "2");

    // An article by the barcode of one of its serial numbers: the pick carries the number.
    const BrowserAnswer bySerial = Post(browser, {{"kit_bc1", "BC-SN-0001"}});
    EXPECT_EQ(bySerial.Hidden("kit_sn_rfi"), Id(m_world.serial1)) << Warnings(bySerial);
    EXPECT_EQ(bySerial.Hidden("dit_itm"), Id(m_world.serialArticle));
    Post(browser, {{"aClear_Row", "1"}});

    // A free text.
    Post(browser, {{"dit_text", "Entrega ao domicilio"}});
    EXPECT_EQ(Lines(copy), "3");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + Id(copy) + " AND dit_descr='Entrega ao domicilio'"),
              "1");

    const std::string action = browser.ActionNumber().substr(0, browser.ActionNumber().find('-'));
    const BrowserAnswer saved = Post(browser, {{"aSave", "1"}});
    const std::string host = Host(saved);
    EXPECT_EQ(host.substr(0, 15), "shown=1 stt=110") << host << Warnings(saved);
    EXPECT_NE(host.find("tmpdoc=0"), std::string::npos) << host;
    const std::string finals = "SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0' AND dhd_ser='FT'";
    EXPECT_EQ(One(finals), "1");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='1'"), "0") << "no working copy remains";
    const std::string number = One("SELECT TRIM(dhd_sqno) FROM doc_c_dhd WHERE dhd_s_tmp='0' AND dhd_ser='FT'");
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(One("SELECT COUNT(*) FROM sys_keys WHERE rfi=" + action + " AND id=1"), "1") << "the action is done";

    browser.Repost();
    EXPECT_EQ(One(finals), "1") << "the same post stores nothing more";
}

// A new transfer goes to the last warehouse of the list that is not the one it leaves.
TEST_F(DocEdit, ANewTransferGoesToTheLastOtherWarehouse)
{
    m_side = "a";
    const unsigned long transfers = Series("TR", "Xa", "t", "Transferencia");
    for (const char* added : {"", "W3"}) {
        SCOPED_TRACE(added);
        if (*added)
            Sql(std::string("INSERT INTO stk_warehouse (kwh_id, kwh_descr) VALUES ('") + added + "', 'Outro')");
        CgiBrowser browser = Editor();
        const unsigned long copy = Begin(browser, transfers);
        const std::string from = One("SELECT dhd_loc FROM doc_a_dhd WHERE rfi=" + Id(copy));
        ASSERT_NE(from, "0");
        EXPECT_EQ(One("SELECT dhd_loc2 FROM doc_a_dhd WHERE rfi=" + Id(copy)),
                  One("SELECT MAX(rfi) FROM stk_warehouse WHERE rfi<>" + from)) << "from " << from;
    }
}

// An invoice made from a delivery takes the prices typed on its lines when it is verified or saved
// with the page's edit-integral flag; other passes leave the lines as they are.
TEST_F(DocEdit, InvoiceFromADeliveryTakesItsLineInputs)
{
    const unsigned long deliveries = Series("GR", "Tc", "t", "Guia de Remessa");
    struct {
        const char* flag;
        const char* button;
        const char* price;
    } cases[] = {{"1", "aVerify", "12.5"}, {"0", "aVerify", "10"}, {"1", "aRefresh", "10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.button);
        const unsigned long delivery = Document(deliveries, etCustomer, {"2"});
        CgiBrowser browser = Editor();
        const unsigned long copy = Begin(browser, m_world.invoiceSeries, "&nOrgRFI=" + Id(delivery));
        const std::string line = One("SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(copy));
        ASSERT_FALSE(line.empty()) << "the invoice holds the delivery's line";
        // The price typed as the world's company writes numbers (decimal comma).
        const BrowserAnswer page = Post(
            browser, {{"bEditIntegral", c.flag}, {c.button, "1"}, {"dit_up_" + line, "12,5"}, {"dit_dsc1_" + line, "0"}});
        EXPECT_EQ(One("SELECT CAST(dit_up AS DOUBLE) FROM doc_c_dit WHERE rfi=" + line), c.price) << Warnings(page);
    }
}

// A line of an invoice made from a delivery that came without a price takes the one its item has
// for the customer when the edit page draws it; a priced line keeps its price.
TEST_F(DocEdit, InvoiceFromADeliveryPricesItsLinesWithoutPrice)
{
    const unsigned long deliveries = Series("GR", "Tc", "t", "Guia de Remessa");
    Sql("UPDATE stk_item SET kit_dsctab=2 WHERE rfi=" + Id(m_world.article));
    Sql("INSERT INTO dsc_c_dsc (dsc_ety, dsc_dgr, dsc_dct, dsc_dsc) VALUES ('c', 1, 2, 7)");
    Sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_cur, kup_up, kup_s_taxinc, kup_s_dft) VALUES (" +
        Id(m_world.article) + ", 'PV2', 'EUR', 8, '0', '0'), (" + Id(m_world.article) +
        ", 'PV1', 'EUR', 12.3, '1', '1')");
    struct {
        const char* what;
        const char* customer;   // the customer's price list, discount and discount group
        char kind;              // the delivery's line: 'P' A1, 'S' the service
        const char* price;
        const char* line;       // the invoice's line: price | dit_s_taxinc | first discount
    } cases[] = {
        {"the customer's list", "ent_kup='PV2', ent_dsc=5, ent_dsctab=0", 'P', "0", "8|0|5"},
        {"the default price with tax, the grid's discount", "ent_kup='', ent_dsc=0, ent_dsctab=1", 'P', "0", "10|1|7"},
        {"a service", "ent_kup='', ent_dsc=0, ent_dsctab=0", 'S', "0", "25|0|0"},
        {"a line with a price", "ent_kup='PV2', ent_dsc=0, ent_dsctab=0", 'P', "10", "10|0|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sql(std::string("UPDATE ent_c_ent SET ") + c.customer + " WHERE rfi=" + Id(m_world.customer));
        const unsigned long delivery = Document(deliveries, etCustomer, {}, Kept::final, [&](CKelmDoc& doc) {
            EXPECT_TRUE(doc.AddLine(c.kind, c.kind == 'P' ? m_world.article : m_world.service, nullptr, "",
                                    CDecimal(2), CDecimal(c.price), CDecimal(), CDecimal(23), false))
                << Errors();
        });
        CgiBrowser browser = Editor();
        const unsigned long copy = Begin(browser, m_world.invoiceSeries, "&nOrgRFI=" + Id(delivery));
        EXPECT_EQ(One("SELECT CONCAT(CAST(dit_up AS DOUBLE), '|', dit_s_taxinc, '|', CAST(dit_dsc1 AS DOUBLE)) FROM "
                      "doc_c_dit WHERE dit_dhd=" + Id(copy)),
                  c.line);
    }
}

// A fiscal line whose rate asks for the legal reason of its exemption shows a reason input under it;
// the reason typed there lets the final save through and stays with the line.
TEST_F(DocEdit, ExemptLinesAskForTheirReason)
{
    Sql("UPDATE doc_taxes SET tax_s_rsn='1' WHERE tax=0");
    CgiBrowser browser = Editor();
    const unsigned long copy = Begin(browser, m_world.invoiceSeries);
    Post(browser, {{"ent_id", "C1"}});
    AddByCode(browser, "A1", "2", "10", {{"dit_tax", "23"}});
    AddByCode(browser, "A1", "1", "10", {{"dit_tax", "0"}});
    const std::string taxed = One("SELECT MIN(rfi) FROM doc_c_dit WHERE dit_dhd=" + Id(copy));
    const std::string exempt = One("SELECT MAX(rfi) FROM doc_c_dit WHERE dit_dhd=" + Id(copy));
    ASSERT_EQ(One("SELECT CAST(dit_tax AS DOUBLE) FROM doc_c_dit WHERE rfi=" + exempt), "0");

    const BrowserAnswer page = Post(browser, {});
    EXPECT_NE(page.body.find("ditRFI=" + exempt + ">"), std::string::npos) << Warnings(page);
    EXPECT_NE(page.body.find("name=\"dci_reason_" + exempt + "\""), std::string::npos);
    EXPECT_EQ(page.body.find("name=\"dci_reason_" + taxed + "\""), std::string::npos) << "23 % asks for none";

    const BrowserAnswer refused = Post(browser, {{"aSave", "1"}});
    EXPECT_NE(Host(refused).find("stt=201"), std::string::npos) << Host(refused);
    EXPECT_NE(refused.body.find("Missing reason for VAT exception"), std::string::npos) << Warnings(refused);
    const BrowserAnswer saved = Post(browser, {{"aSave", "1"}, {"dci_reason_" + exempt, "Artigo 9.o do CIVA"}});
    EXPECT_EQ(Host(saved).substr(0, 15), "shown=1 stt=110") << Warnings(saved);
    EXPECT_EQ(One("SELECT dci_reason FROM doc_c_dci WHERE dci_type='F' AND dci_dit IN (SELECT rfi FROM doc_c_dit "
                  "WHERE dit_dhd=(SELECT MAX(rfi) FROM doc_c_dhd WHERE dhd_s_tmp='0'))"),
              "Artigo 9.o do CIVA");
}

// A supplier's number typed on a new purchase reaches the working copy; it is reported when a final
// document of that supplier in the series has it, not when only a draft has it.
TEST_F(DocEdit, SupplierNumberAlreadyUsed)
{
    m_side = "s";
    const unsigned long final = Document(m_world.purchaseSeries, etSupplier, {"1"});
    const unsigned long draft = Document(m_world.purchaseSeries, etSupplier, {"1"}, Kept::draft);
    Sql("UPDATE doc_s_dhd SET dhd_sqno=LPAD('4711', 15, ' ') WHERE rfi=" + Id(final));
    Sql("UPDATE doc_s_dhd SET dhd_sqno=LPAD('4712', 15, ' ') WHERE rfi=" + Id(draft));
    struct {
        const char* number;
        bool reported;
    } cases[] = {{"4711", true}, {"4712", false}, {"47'11\\", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        CgiBrowser browser = Editor();
        const unsigned long copy = Begin(browser, m_world.purchaseSeries);
        Post(browser, {{"ent_id", "F1"}});
        const BrowserAnswer page = Post(browser, {{"bFmDoc", "1"}, {"dhd_sqno", c.number}});
        EXPECT_EQ(One("SELECT TRIM(dhd_sqno) FROM doc_s_dhd WHERE rfi=" + Id(copy)), c.number);
        EXPECT_EQ(page.body.find("Number already exists") != std::string::npos, c.reported) << Warnings(page);
    }
}

// The supplier's own number of a purchase document ("Your Ref") typed into the page is kept from the
// first post of the form on, and a change of it too.
TEST_F(DocEdit, APurchaseKeepsTheSuppliersNumber)
{
    m_side = "s";
    CgiBrowser browser = Editor();
    const unsigned long copy = Begin(browser, m_world.purchaseSeries);
    const auto stored = [&] { return One("SELECT dhd_yref FROM doc_s_dhd WHERE rfi=" + Id(copy)); };
    Post(browser, {{"ent_id", "987654321"}});
    ASSERT_EQ(One("SELECT dhd_ent FROM doc_s_dhd WHERE rfi=" + Id(copy)), Id(m_world.supplier));
    BrowserAnswer page = Post(browser, {{"bFmDoc", "1"}, {"dhd_yref", "FT A/17"}});
    EXPECT_EQ(stored(), "FT A/17") << Warnings(page);
    EXPECT_EQ(InputValue(page.body, "dhd_yref"), "FT A/17") << page.body;
    page = Post(browser, {{"bFmDoc", "1"}, {"dhd_yref", "FT A/18"}, {"dhd_sqno", "4713"}});
    EXPECT_EQ(stored(), "FT A/18") << Warnings(page);
}

// On a receipt's lines a discount and an amount exclude each other: the one typed last stays and the
// other follows from it, and every line is stored at once.
TEST_F(DocEdit, ReceiptLinesTakeADiscountOrAnAmount)
{
    const unsigned long invoice = Document(m_world.invoiceSeries, etCustomer, {"2"});
    CgiBrowser browser = Editor();
    const unsigned long copy = Begin(browser, m_world.receiptSeries);
    Post(browser, {{"ent_id", "C1"}});
    const BrowserAnswer picked = Post(browser, {{"dit_type", "D"}, {"sel_docs_list", Id(invoice) + " 0"}});
    const std::string line = One("SELECT MIN(rfi) FROM doc_c_dit WHERE dit_dhd=" + Id(copy));
    ASSERT_NE(line, "NULL") << Warnings(picked);
    struct {
        const char* submitter;
        const char* kept;   // a condition on the stored line
    } cases[] = {{"dit_dsc1_", "dit_dsc1=5 AND dit_auxp1<>3"}, {"dit_auxp1_", "dit_auxp1=3 AND dit_dsc1<>5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.submitter);
        const BrowserAnswer page = Post(browser, {{"srcElementName", c.submitter + line},
                                                  {"dit_dsc1_" + line, "5"},
                                                  {"dit_auxp1_" + line, "3"}});
        EXPECT_EQ(One(std::string("SELECT ") + c.kept + " FROM doc_c_dit WHERE rfi=" + line), "1") << Warnings(page);
    }
}

// A repeated post adds a line once; a line command names only a line of this copy.
TEST_F(DocEdit, RepeatedPostsAndForeignLinesChangeNothing)
{
    const unsigned long other = Document(m_world.invoiceSeries, etCustomer, {"1"}, Kept::copy);
    const std::string otherLine = One("SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(other));
    CgiBrowser browser = Editor();
    const unsigned long copy = InvoiceCopy(browser);
    browser.Repost();
    EXPECT_EQ(Lines(copy), "1") << "the repeated save of the row";

    Post(browser, {{"itmstt", "302"}, {"ditrfi", otherLine}});
    EXPECT_EQ(Lines(copy), "1");
    EXPECT_EQ(Lines(other), "1") << "a line of another document";

    const std::string line = One("SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(copy));
    Post(browser, {{"itmstt", "201"}, {"ditrfi", line}});
    EXPECT_EQ(Lines(copy), "2") << "an empty line inserted before it";
    Post(browser, {{"itmstt", "302"}, {"ditrfi", line}});
    EXPECT_EQ(Lines(copy), "1");
    browser.Repost();
    EXPECT_EQ(Lines(copy), "1") << "the repeated delete";
}

// What the final save checks before it saves, and what a refused save leaves.
TEST_F(DocEdit, FinalSaveGates)
{
    Sql("INSERT INTO sys_users (rfi, usr_code, usr_name, usr_pw) VALUES (1, 'ana', 'Ana', '" + FWEncrypt("segredo") + "')");
    Sql("UPDATE sys_company SET cmp_s_docpw='1'");
    const std::string finals = "SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0' AND dhd_ser='FT'";
    {
        CgiBrowser browser = Editor();
        const unsigned long copy = InvoiceCopy(browser);
        const BrowserAnswer refused = Post(browser, {{"aSave", "1"}, {"doc_pw", "errada"}});
        EXPECT_NE(refused.body.find("Confirm Password"), std::string::npos) << Warnings(refused);
        EXPECT_EQ(refused.body.find("errada"), std::string::npos) << "the password is never written back";
        EXPECT_EQ(One(finals), "0");
        EXPECT_EQ(Lines(copy), "1") << "the copy as it was";
        const BrowserAnswer saved = Post(browser, {{"aSave", "1"}, {"doc_pw", "segredo"}});
        EXPECT_EQ(Host(saved).substr(0, 15), "shown=1 stt=110") << Warnings(saved);
        EXPECT_EQ(One(finals), "1");
    }
    Sql("UPDATE sys_company SET cmp_s_docpw='0'");
    {
        // A draft: no number and no password, but the page's own post alone stores it: not a link
        // that sends the button, not a post with another session's number. The draft is shown.
        CgiBrowser browser = Editor();
        CgiBrowser other = Editor();
        InvoiceCopy(browser);
        browser.Get("rights=edit&company=1&side=c&bFmDat=1618&aDraft=1");
        other.Get("rights=edit&company=1&side=c");
        browser.UseActionNumber(other.ActionNumber());
        const BrowserAnswer refused = Post(browser, {{"aDraft", "1"}});
        EXPECT_NE(Warnings(refused).find("Not saved"), std::string::npos) << Warnings(refused);
        EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='2'"), "0");
        const BrowserAnswer draft = Post(browser, {{"aDraft", "1"}});
        EXPECT_EQ(Host(draft).substr(0, 15), "shown=1 stt=110") << Warnings(draft);
        EXPECT_NE(Host(draft).find("tmpdoc=0"), std::string::npos);
        EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='2'"), "1");
    }
}

// A final save that stops says why: a line whose article is no longer a plain article is named, and a
// post whose entry row took its action number for a line is reported as not saved.
TEST_F(DocEdit, AFinalSaveThatStopsSaysWhy)
{
    struct {
        const char* name;
        const char* statement;   // run once the copy holds its line
        bool rowPicked;          // the Save posted with a picked line in the entry row
        const char* said;
        const char* lines;
    } cases[] = {{"article", "UPDATE stk_item SET kit_type='X' WHERE kit_id='A1'", false, "Item not found: *A1*", "1"},
                 {"entry row", "", true, "Not saved", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CgiBrowser browser = Editor();
        const unsigned long copy = InvoiceCopy(browser);
        if (*c.statement)
            Sql(c.statement);
        const BrowserAnswer page =
            c.rowPicked ? AddByCode(browser, "A1", "1", "10", {{"aSave", "1"}}) : Post(browser, {{"aSave", "1"}});
        EXPECT_NE(Warnings(page).find(c.said), std::string::npos) << Warnings(page);
        EXPECT_EQ(Column(copy, "dhd_s_tmp"), "1") << "still the working copy";
        EXPECT_EQ(Lines(copy), c.lines);
        Sql("UPDATE stk_item SET kit_type='R' WHERE kit_id='A1'");
    }
}

// The print script after a final save follows the series' automatic print.
TEST_F(DocEdit, AutomaticPrintAfterTheSave)
{
    struct {
        const char* prtnow;
        const char* script;   // null: none
    } cases[] = {{"2", "DocPDF("}, {"1", "DocPrint("}, {"0", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prtnow);
        Sql(std::string("UPDATE doc_series SET ser_prtnow='") + c.prtnow + "' WHERE rfi=" + Id(m_world.invoiceSeries));
        CgiBrowser browser = Editor();
        InvoiceCopy(browser);
        const BrowserAnswer saved = Post(browser, {{"aSave", "1"}});
        EXPECT_EQ(Host(saved).substr(0, 15), "shown=1 stt=110") << Warnings(saved);
        const bool pdf = saved.body.find("DocPDF('") != std::string::npos;
        const bool print = saved.body.find("DocPrint('") != std::string::npos;
        if (!c.script) {
            EXPECT_FALSE(pdf || print);
        } else {
            EXPECT_NE(saved.body.find(c.script), std::string::npos);
            EXPECT_NE(saved.body.find("docPrintRFI="), std::string::npos);
        }
    }
}

// A final save in a series of the payment gateway asks the gateway for a reference once; the same
// post again asks nothing.
TEST_F(DocEdit, GatewaySeriesAsksForOneReference)
{
    const std::string key = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    setenv(kSecretKeySetting, key.c_str(), 1);
    CEasypayGatewayConfig config;
    ASSERT_TRUE(config.RowLoad(1UL) && config.RowModify() && config.Set("epc_authcode", "Segredo") &&
                config.Set("epc_cin", "CIN7") && config.Set("epc_user", "USER7") && config.RowSave())
        << Errors();
    unsetenv(kSecretKeySetting);
    CompanyProfile.Set("enable_epg", "1");
    ASSERT_TRUE(CompanyProfile.Save());
    LoopbackGateway gateway(Http("200 OK", Reply("10611", "123456789")));
    Sql("UPDATE easypay_config SET epc_apiurl='" + gateway.Address() + "' WHERE rfi=1");
    Sql("UPDATE doc_series SET ser_c_mnu_u='2' WHERE rfi=" + Id(m_world.invoiceSeries));

    CgiBrowser browser = Editor();
    browser.SetEnvironment(kSecretKeySetting, key);
    InvoiceCopy(browser);
    const BrowserAnswer saved = Post(browser, {{"aSave", "1"}});
    EXPECT_EQ(Host(saved).substr(0, 15), "shown=1 stt=110") << Warnings(saved);
    EXPECT_EQ(gateway.Requests(), 1);
    EXPECT_EQ(One("SELECT COUNT(*) FROM easypay_paymtgw"), "1") << Warnings(saved);
    browser.Repost();
    EXPECT_EQ(gateway.Requests(), 1) << "the repeated post saves nothing and asks nothing";
}

// The header discount is refused above 100; the currency stays while the document has a total.
TEST_F(DocEdit, HeaderGates)
{
    CgiBrowser browser = Editor();
    const unsigned long copy = InvoiceCopy(browser);
    struct {
        const char* discount;
        const char* kept;   // a condition on the stored discount
        bool refused;
    } cases[] = {{"100", "dhd_dsc=100", false}, {"100.001", "dhd_dsc=0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.discount);
        const BrowserAnswer page = Post(browser, {{"bFmDoc", "1"}, {"dhd_dsc", c.discount}});
        EXPECT_EQ(Column(copy, c.kept), "1");
        EXPECT_EQ(page.body.find("Total Discount") != std::string::npos, c.refused) << Warnings(page);
    }
}

// A pick is kept only while the code box names it; the code box is looked up again otherwise.
TEST_F(DocEdit, APickIsKeptOnlyWhileItsCodeMatches)
{
    CgiBrowser browser = Editor();
    Begin(browser, m_world.invoiceSeries);
    Post(browser, {{"ent_id", "C1"}});
    struct {
        const char* code;
        unsigned long pick;
        unsigned long shown;
    } cases[] = {
        {"A1", m_world.article, m_world.article},
        {"SRV", m_world.article, m_world.service},   // the code was changed after the pick
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const BrowserAnswer page = Post(browser, {{"kit_bc1", c.code}, {"dit_itm", Id(c.pick)}, {"dit_type", "P"}});
        EXPECT_EQ(page.Hidden("dit_itm"), Id(c.shown)) << Warnings(page);
    }
}

// Codes as the creation road stores them (all digits, right-aligned), through the page: the
// customer's code typed, the article's code with its pick and typed alone (the entry row takes the
// article's description, the line its record), and the record number the customer picker hands.
TEST_F(DocEdit, AllDigitCodesOfTheCreationRoadNameTheirRows)
{
    CStockItem article;
    ASSERT_TRUE(article.RowAdd()) << Errors();
    article.Set("kit_descr", "Anilha");
    ASSERT_TRUE(article.RowSave()) << Errors();
    const std::string code = Bare(article.GetStr("kit_id"));
    ASSERT_TRUE(AllDigits(code)) << article.GetStr("kit_id");
    const unsigned long articleId = article.GetCurrentRFI();
    EXPECT_NE(One("SELECT kit_id FROM stk_item WHERE rfi=" + Id(articleId)), code) << "stored right-aligned";
    Sql("UPDATE stk_item SET kit_stock=100 WHERE rfi=" + Id(articleId));   // enough for the line
    Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + Id(articleId) + ", " +
        Id(m_world.warehouse1) + ", 100)");
    CEntityFile customer(nullptr, etCustomer);
    ASSERT_TRUE(customer.RowAdd()) << Errors();
    customer.Set("ent_name", "Cliente Novo");
    customer.Set("ent_taxid", "999999990");
    ASSERT_TRUE(customer.RowSave()) << Errors();
    const std::string customerCode = Bare(customer.GetStr("ent_id"));
    ASSERT_TRUE(AllDigits(customerCode)) << customer.GetStr("ent_id");
    const unsigned long customerId = customer.GetCurrentRFI();

    CgiBrowser browser = Editor();
    const unsigned long copy = Begin(browser, m_world.invoiceSeries);
    const BrowserAnswer typed = Post(browser, {{"ent_id", customerCode}});
    EXPECT_EQ(Column(copy, "dhd_ent"), Id(customerId)) << Warnings(typed);
    const BrowserAnswer picked = Post(browser, {{"kit_bc1", code}, {"dit_itm", Id(articleId)}, {"dit_type", "P"}});
    EXPECT_EQ(picked.Hidden("dit_itm"), Id(articleId)) << Warnings(picked);
    Post(browser, {{"aClear_Row", "1"}});
    const BrowserAnswer entered = Post(browser, {{"kit_bc1", code}});
    EXPECT_EQ(entered.Hidden("dit_itm"), Id(articleId)) << Warnings(entered);
    EXPECT_EQ(InputValue(entered.body, "dit_descr"), "Anilha");   // what the row then posts
    const BrowserAnswer row = AddByCode(browser, code, "2", "7.5");
    EXPECT_EQ(One("SELECT dit_itm FROM doc_c_dit WHERE dit_dhd=" + Id(copy)), Id(articleId)) << Warnings(row);

    CgiBrowser other = Editor();
    const unsigned long chosen = Begin(other, m_world.invoiceSeries);
    const BrowserAnswer handed = Post(other, {{"ent_rfi", Id(customerId)}, {"ent_id", ""}});
    EXPECT_EQ(Column(chosen, "dhd_ent"), Id(customerId)) << Warnings(handed);
}

// Answers of the pickers: lines of an order with what remains of them, whole documents, full lines.
TEST_F(DocEdit, PickerAnswersAddLines)
{
    const unsigned long order = Document(m_orderSeries, etCustomer, {"2", "3"});
    const std::string first = One("SELECT MIN(rfi) FROM doc_c_dit WHERE dit_dhd=" + Id(order));
    const std::string second = One("SELECT MAX(rfi) FROM doc_c_dit WHERE dit_dhd=" + Id(order));
    Sql("UPDATE doc_c_dit SET dit_s_qty=dit_qty WHERE rfi=" + second);   // delivered already
    CgiBrowser browser = Editor();
    const unsigned long copy = Begin(browser, m_world.invoiceSeries);
    Post(browser, {{"ent_id", "C1"}});
    Post(browser, {{"dit_type", "*"}, {"sel_orders_list", first + " " + second + " 0 " + second}});
    EXPECT_EQ(Lines(copy), "1") << "the delivered line is skipped, the zero ends the list";
    EXPECT_EQ(One("SELECT CONCAT(dit_qty=2, ' ', dit_order, ' ', dit_po_dit, ' ', dit_po_dhd) FROM doc_c_dit "
                  "WHERE dit_dhd=" + Id(copy)),
              "1 " + first + " " + first + " " + Id(order));

    Post(browser, {{"dit_type", "*"}, {"sel_docs_list", "# P " + Id(m_world.article) + " 3 12 0 0 0 23 0"}});
    EXPECT_EQ(Lines(copy), "2");
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_c_dit WHERE dit_dhd=" + Id(copy) + " AND dit_qty=3 AND dit_up=12"), "1");

    const BrowserAnswer wrong = Post(browser, {{"dit_type", "*"}, {"sel_docs_list", "# P " + Id(m_world.article) + " 3 12"}});
    EXPECT_EQ(Lines(copy), "2");
    EXPECT_NE(wrong.body.find("Wrong field count"), std::string::npos) << Warnings(wrong);

    // Letters and over-long tokens name no line.
    Post(browser, {{"dit_type", "*"}, {"sel_orders_list", "abc " + std::string(40, '9')}});
    EXPECT_EQ(Lines(copy), "2");
}

// Lines picked by type 'i' come into a supplier order without their link to the source line; every
// other pick keeps it.
TEST_F(DocEdit, PickedLinesIntoSupplierOrdersComeWithoutLink)
{
    m_side = "s";
    const unsigned long orders = Series("ES", "Os", "e", "Encomenda a Fornecedor");
    const unsigned long source = Document(orders, etSupplier, {"2"});
    const std::string line = One("SELECT rfi FROM doc_s_dit WHERE dit_dhd=" + Id(source));
    struct {
        unsigned long series;
        const char* type;
        bool linked;
    } cases[] = {{orders, "i", false}, {orders, "*", true}, {m_world.purchaseSeries, "i", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + Id(c.series));
        CgiBrowser browser = Editor();
        const unsigned long copy = Begin(browser, c.series);
        Post(browser, {{"ent_id", "F1"}});
        const BrowserAnswer page = Post(browser, {{"dit_type", c.type}, {"sel_orders_list", line}});
        EXPECT_EQ(One("SELECT CONCAT(COUNT(*), ' ', IFNULL(MAX(dit_order), 0), ' ', IFNULL(MAX(dit_po_dit), 0)) FROM "
                      "doc_s_dit WHERE dit_dhd=" + Id(copy)),
                  c.linked ? "1 " + line + " " + line : "1 0 0")
            << Warnings(page);
    }
}

// A whole document picked brings its customer to a document without one.
TEST_F(DocEdit, PickedDocumentBringsItsCustomer)
{
    const unsigned long order = Document(m_orderSeries, etCustomer, {"2"});
    CgiBrowser browser = Editor();
    const unsigned long copy = Begin(browser, m_world.invoiceSeries);
    const BrowserAnswer page = Post(browser, {{"dit_type", "D"}, {"sel_docs_list", Id(order) + " 0"}});
    EXPECT_EQ(Column(copy, "dhd_ent"), Id(m_world.customer)) << Warnings(page);
}

// New entities: a duplicate tax id only where the company allows it, and once for a repeated post.
TEST_F(DocEdit, NewEntityAndItsTaxId)
{
    struct {
        const char* duplicates;
        const char* made;
    } cases[] = {{"0", "0"}, {"1", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duplicates);
        Sql(std::string("UPDATE sys_company SET cmp_s_taxid_dup='") + c.duplicates + "'");
        Sql("DELETE FROM ent_c_ent WHERE ent_name='Cliente Novo'");
        CgiBrowser browser = Editor();
        Begin(browser, m_world.invoiceSeries);
        Post(browser, {{"aSearch", "1"}, {"ent_new", "on"}, {"ent_name", "Cliente Novo"}, {"ent_taxid", "123456789"}});
        browser.Repost();
        EXPECT_EQ(One("SELECT COUNT(*) FROM ent_c_ent WHERE ent_name='Cliente Novo'"), c.made);
    }
}

// A new customer resets the payment terms and the billing address of the document.
TEST_F(DocEdit, ChangingTheCustomerResetsItsDefaults)
{
    CgiBrowser browser = Editor();
    const unsigned long copy = Begin(browser, m_world.invoiceSeries);
    const BrowserAnswer page = Post(browser, {{"ent_id", "C1"}});
    EXPECT_EQ(Column(copy, "dhd_ent"), Id(m_world.customer)) << Warnings(page);
    const unsigned long other = InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur) VALUES "
                                         "('C2', 'Cliente Dois', '222222222', 'EUR')");
    Sql("UPDATE doc_c_dhd SET dhd_terms='30', dhd_courier='1' WHERE rfi=" + Id(copy));
    Post(browser, {{"ent_rfi", Id(other)}});
    EXPECT_EQ(Column(copy, "dhd_ent"), Id(other));
    EXPECT_EQ(Column(copy, "CONCAT(TRIM(dhd_terms), '|', dhd_bil_a, '|', IFNULL(dhd_courier, 0))"), "|0|0");
}

// A correction of the chosen customer typed on the page is stored only when nobody changed the
// customer since the page was drawn.
TEST_F(DocEdit, CorrectingTheCustomer)
{
    CgiBrowser browser = Editor();
    Begin(browser, m_world.invoiceSeries);
    Post(browser, {{"ent_id", "C1"}});
    const std::string name = "SELECT ent_name FROM ent_c_ent WHERE rfi=" + Id(m_world.customer);
    Sql("UPDATE ent_c_ent SET dt_modified='2030-01-01 10:00:00' WHERE rfi=" + Id(m_world.customer));
    const std::string drawn = Post(browser, {}).Hidden("dhdTS1");
    ASSERT_FALSE(drawn.empty());
    Sql("UPDATE ent_c_ent SET ent_name='Mudado Noutro Posto', dt_modified='2030-01-02 10:00:00' WHERE rfi=" +
        Id(m_world.customer));
    const std::string fresh = Post(browser, {}).Hidden("dhdTS1");
    struct {
        std::string stamp;
        const char* stored;
    } cases[] = {
        {drawn, "Mudado Noutro Posto"},   // drawn before the other change: ignored
        {fresh, "Corrigido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        const BrowserAnswer page =
            Post(browser, {{"cust_upd", Id(m_world.customer)}, {"dhdTS1", c.stamp}, {"ent_name", "Corrigido"}});
        EXPECT_EQ(One(name), c.stored) << Warnings(page);
    }
}

// The currency of a document whose total is not zero stays as it is.
TEST_F(DocEdit, CurrencyChangeRefusedWithATotal)
{
    CgiBrowser browser = Editor();
    const unsigned long copy = Begin(browser, m_world.invoiceSeries);
    Post(browser, {{"ent_id", "C1"}});
    Post(browser, {{"bFmDoc", "1"}, {"dhd_cur", "USD"}});
    EXPECT_EQ(Column(copy, "dhd_cur"), "USD") << "no total yet";
    Post(browser, {{"bFmDoc", "1"}, {"dhd_cur", "EUR"}});
    AddByCode(browser, "A1", "2", "10");
    const BrowserAnswer page = Post(browser, {{"bFmDoc", "1"}, {"dhd_cur", "USD"}});
    EXPECT_EQ(Column(copy, "dhd_cur"), "EUR");
    EXPECT_NE(page.body.find("Currency cannot be changed now"), std::string::npos) << Warnings(page);
}

// Serial numbers: a line of up to 1,500 units takes its numbers, one more is refused.
TEST_F(DocEdit, SerialNumbersOfALine)
{
    Sql("UPDATE stk_wh_stt SET kwi_stock=5000");
    Sql("UPDATE stk_item SET kit_stock=5000");
    struct {
        int quantity;
        bool inputs;
    } cases[] = {{1501, false}, {1500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        CgiBrowser browser = Editor();
        const unsigned long copy = Begin(browser, m_world.invoiceSeries);
        Post(browser, {{"ent_id", "C1"}});
        const BrowserAnswer page = AddByCode(browser, "SN1", std::to_string(c.quantity).c_str(), "10");
        const std::string line = One("SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(copy));
        ASSERT_FALSE(line.empty()) << Warnings(page);
        const BrowserAnswer shown = Post(browser, {});
        EXPECT_EQ(Count(shown.body, "onkeypress=\"return okp_sn("), c.inputs ? 1500u : 0u);
        EXPECT_EQ(shown.body.find("(max. 1500)") != std::string::npos, !c.inputs) << Warnings(shown);
        if (!c.inputs)
            continue;
        FormFields numbers = {{"sn_movs", "1"}, {"aSave", "1"}};
        for (int n = 0; n < c.quantity; ++n)
            numbers.push_back({"ksn_id_" + std::to_string(std::stoul(line) * 1000 + n), "NS-" + std::to_string(n)});
        const BrowserAnswer saved = Post(browser, numbers);
        EXPECT_EQ(Host(saved).substr(0, 15), "shown=1 stt=110") << Warnings(saved);
    }
}

// The company's unique-number bits on a sale: 2 refuses a number nobody has, 1 a number another
// article holds; without them both pass these checks.
TEST_F(DocEdit, UniqueSerialNumberSettings)
{
    Sql("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit, ksn_qty) VALUES ('S', 'OUTRO-1', " + Id(m_world.article) +
        ", 1)");
    const char* const notFound = "Serial Number not found";
    const char* const otherArticle = "Serial Number relates to a different Article";
    struct {
        const char* bits;
        const char* typed;
        const char* refused;   // null: neither message
    } cases[] = {
        {"2", "NOVO-1", notFound}, {"1", "OUTRO-1", otherArticle}, {"0", "OUTRO-1", nullptr},
        {"0", "NOVO-1", nullptr},  {"3", "SN-0001", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bits) + " " + c.typed);
        Sql(std::string("UPDATE sys_company SET cmp_s_unique_sn='") + c.bits + "'");
        CgiBrowser browser = Editor();
        const unsigned long copy = Begin(browser, m_world.invoiceSeries);
        Post(browser, {{"ent_id", "C1"}});
        AddByCode(browser, "SN1", "1", "10");
        const std::string line = One("SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(copy));
        ASSERT_FALSE(line.empty());
        const BrowserAnswer page =
            Post(browser, {{"sn_movs", "1"}, {"ksn_id_" + std::to_string(std::stoul(line) * 1000), c.typed}});
        for (const char* message : {notFound, otherArticle})
            EXPECT_EQ(page.body.find(message) != std::string::npos, c.refused && std::string(c.refused) == message)
                << message << " | " << Warnings(page);
    }
}

// A batch holding less than the line is refused on a sale and taken on a purchase, which brings the
// goods in.
TEST_F(DocEdit, ShortBatchRefusedExceptOnIncomingDocuments)
{
    const unsigned long batched = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, "
                                           "kit_tax, kit_stock, kit_s_sn) VALUES ('R', 'LT1', 'Tinta', 'UN', 10, 23, "
                                           "50, '2')");
    Sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) VALUES (" + Id(batched) + ", " + Id(m_world.warehouse1) +
        ", 50)");
    Sql("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit, ksn_qty, ksn_stock, ksn_loc1, ksn_dt, ksn_dt2) VALUES ('L', "
        "'LOTE-1', " + Id(batched) + ", 2, 2, " + Id(m_world.warehouse1) + ", '2024-01-15', '2029-01-15')");
    struct {
        unsigned long series;
        const char* side;
        const char* party;
        bool refused;
    } cases[] = {{m_world.invoiceSeries, "c", "C1", true}, {m_world.purchaseSeries, "s", "F1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        m_side = c.side;
        CgiBrowser browser = Editor();
        const unsigned long copy = Begin(browser, c.series);
        Post(browser, {{"ent_id", c.party}});
        AddByCode(browser, "LT1", "5", "10");
        const std::string line =
            One(std::string("SELECT rfi FROM doc_") + c.side + "_dit WHERE dit_dhd=" + Id(copy));
        ASSERT_FALSE(line.empty());
        const BrowserAnswer page = Post(
            browser, {{"sn_movs", "1"}, {"ksn_id_" + std::to_string(std::stoul(line) * 1000), "LOTE-1"}});
        EXPECT_EQ(page.body.find("Short item stock") != std::string::npos, c.refused) << Warnings(page);
    }
}

// The generators offer numbers the article does not hold yet as a number of that type: serial
// numbers ("S") skip its serial numbers, batch numbers ("L") its batches.
TEST_F(DocEdit, GeneratedNumbersSkipThoseInUse)
{
    const unsigned long batched = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, "
                                           "kit_tax, kit_stock, kit_s_sn) VALUES ('R', 'LT1', 'Tinta', 'UN', 10, 23, "
                                           "50, '2')");
    // The numbers the serial generator offers a line of three, on a fresh copy each time.
    const auto generated = [this](const char* code, const char* side, unsigned long series, const char* party) {
        m_side = side;
        CgiBrowser browser = Editor();
        const unsigned long copy = Begin(browser, series);
        Post(browser, {{"ent_id", party}});
        AddByCode(browser, code, "3", "10");
        const unsigned long line =
            std::stoul(One(std::string("SELECT rfi FROM doc_") + side + "_dit WHERE dit_dhd=" + Id(copy)));
        const BrowserAnswer page = Post(browser, {{"aGenerate", "1"}});
        std::vector<std::string> values;
        for (int n = 0; n < 3; ++n)
            values.push_back(InputValue(page.body, "ksn_id_" + std::to_string(line * 1000 + n)));
        return values;
    };
    const std::vector<std::string> first = generated("SN1", "c", m_world.invoiceSeries, "C1");
    ASSERT_FALSE(first[0].empty());
    // A number of the article taken meanwhile, as stk_sn keeps it (digits right-aligned to 20).
    const auto taken = [this](const char* type, const std::string& number, unsigned long article) {
        Sql(std::string("INSERT INTO stk_sn (ksn_type, ksn_id, ksn_kit, ksn_qty) VALUES ('") + type + "', IF('" +
            number + "' REGEXP '^[0-9]+$', LPAD('" + number + "', 20, ' '), '" + number + "'), " + Id(article) +
            ", 1)");
    };
    // The first two are taken now as serial numbers of the article; the third as a batch of it, which a
    // serial number may repeat.
    taken("S", first[0], m_world.serialArticle);
    taken("S", first[1], m_world.serialArticle);
    taken("L", first[2], m_world.serialArticle);
    const std::vector<std::string> again = generated("SN1", "c", m_world.invoiceSeries, "C1");
    EXPECT_EQ(again[0], first[2]);
    for (const std::string& value : again)
        EXPECT_TRUE(value != first[0] && value != first[1]) << value;

    // A batch on a purchase: the generator's first offer, once taken as a batch, is skipped.
    const auto batch = [&]() { return generated("LT1", "s", m_world.purchaseSeries, "F1")[0]; };
    const std::string offered = batch();
    ASSERT_FALSE(offered.empty());
    taken("L", offered, batched);
    EXPECT_NE(batch(), offered);
}

}  // namespace

namespace {

// The screen's lookups in the test's own process, against the same world.
class Lookups : public DocScreenTest {
protected:
    struct Probe : CDocDetails {
        using CDocDetails::LookupCode;
    };
};

TEST_F(Lookups, CodeLookupOrderLengthsAndQuotes)
{
    const std::string code16 = "ABCDEFGHIJKLMNOP";
    const std::string barcode60 = std::string(60, '7');
    const std::string serial21 = std::string(21, '8');
    Sql("UPDATE stk_item SET kit_bc1='" + code16 + "', kit_bc2='5601234567890' WHERE rfi=" + Id(m_world.article));
    Sql("UPDATE stk_item SET kit_descr='Caixa de parafusos' WHERE rfi=" + Id(m_world.kit));
    const unsigned long blocked = InsertId("INSERT INTO stk_item (kit_id, kit_descr, kit_bc1, kit_s_blk) VALUES "
                                           "('BLK', 'Bloqueado', 'BLK-BC', '1')");
    Sql("UPDATE stk_sn SET ksn_bc1='" + barcode60 + "' WHERE rfi=" + Id(m_world.serial1));
    Sql("UPDATE stk_sn SET ksn_bc1='" + serial21 + "' WHERE rfi=" + Id(m_world.serial2));
    Sql("INSERT INTO srv_item (srv_id, srv_descr) VALUES ('O''BRIEN', 'Quoted')");
    const unsigned long quoted = std::stoul(One("SELECT rfi FROM srv_item WHERE srv_id='O''BRIEN'"));
    struct {
        std::string code;
        char type;                  // 0: nothing
        unsigned long item;
        unsigned long serial;
    } cases[] = {
        {"A1", 'P', m_world.article, 0},
        {code16, 'P', m_world.article, 0},                // 16 characters: as a barcode
        {"5601234567890", 'P', m_world.article, 0},       // the second barcode
        {"A*", 'P', m_world.article, 0},                  // id pattern
        {"*parafusos", 'P', m_world.kit, 0},              // description pattern
        {"A1*", 'P', m_world.article, 0},
        {"BLK", 0, 0, 0},                                 // blocked
        {"BLK-BC", 0, 0, 0},
        {"SN-0001", 'P', m_world.serialArticle, m_world.serial1},
        {barcode60, 'P', m_world.serialArticle, m_world.serial1},   // 60: a serial barcode
        {barcode60 + "7", 0, 0, 0},                       // 61: no serial search
        {serial21, 'P', m_world.serialArticle, m_world.serial2},    // 21: barcode only
        {"SRV", 'S', m_world.service, 0},
        {"SRV*", 0, 0, 0},                                // "*" is a pattern for articles only
        {"O'BRIEN", 'S', quoted, 0},
        {"A1' OR '1'='1", 0, 0, 0},
        {"A1\\", 0, 0, 0},
        {"%", 0, 0, 0},
        {"_1", 0, 0, 0},
        {"", 0, 0, 0},
    };
    (void)blocked;
    Frame.SetEntType(etCustomer);
    Probe screen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        char type = 0;
        unsigned long serial = 0;
        const unsigned long item = screen.LookupCode(c.code.c_str(), type, serial);
        EXPECT_EQ(item, c.item);
        if (c.type) {
            EXPECT_EQ(type, c.type);
        }
        EXPECT_EQ(serial, c.serial);
    }
    EXPECT_EQ(Errors(), "");
}

// Codes as the creation road stores them (all digits, right-aligned) are found as the user types
// them: an article with the code its form proposes, a service with an all-digit code.
TEST_F(Lookups, AllDigitCodesAreFoundAsTyped)
{
    CStockItem article;
    ASSERT_TRUE(article.RowAdd()) << Errors();
    article.Set("kit_descr", "Anilha");
    ASSERT_TRUE(article.RowSave()) << Errors();
    const std::string code = Bare(article.GetStr("kit_id"));
    ASSERT_TRUE(AllDigits(code)) << article.GetStr("kit_id");
    CServiceFile service;
    ASSERT_TRUE(service.RowAdd()) << Errors();
    service.Set("srv_id", "77");
    service.Set("srv_descr", "Montagem");
    ASSERT_TRUE(service.RowSave()) << Errors();
    EXPECT_EQ(One("SELECT srv_id FROM srv_item WHERE rfi=" + Id(service.GetCurrentRFI())), std::string(13, ' ') + "77");
    struct {
        std::string code;
        char type;
        unsigned long item;
    } cases[] = {
        {code, 'P', article.GetCurrentRFI()},
        {" " + code + " ", 'P', article.GetCurrentRFI()},
        {"77", 'S', service.GetCurrentRFI()},
        {"0077", 0, 0},                          // another code
        {std::string(15, '7') + "7", 0, 0},      // longer than the column: no cut code
    };
    Frame.SetEntType(etCustomer);
    Probe screen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        char type = 0;
        unsigned long serial = 0;
        EXPECT_EQ(screen.LookupCode(c.code.c_str(), type, serial), c.item);
        if (c.type) {
            EXPECT_EQ(type, c.type);
        }
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(Lookups, QuickSelectEntityOrder)
{
    Sql("UPDATE ent_c_ent SET ent_phone='912345678', ent_email='ana@example.pt' WHERE rfi=" + Id(m_world.customer));
    const unsigned long second = InsertId("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid) VALUES "
                                          "('C2', 'Mercearia Cliente', 'O''REILLY')");
    // All-digit codes as the creation road keeps them, right-aligned: one typed into the new customer
    // and the one it proposes.
    CEntityFile made(nullptr, etCustomer);
    ASSERT_TRUE(made.RowAdd()) << Errors();
    made.Set("ent_id", "123456789");
    made.Set("ent_name", "Outro");
    made.Set("ent_taxid", "1");
    ASSERT_TRUE(made.RowSave()) << Errors();
    const unsigned long third = made.GetCurrentRFI();
    CEntityFile proposed(nullptr, etCustomer);
    ASSERT_TRUE(proposed.RowAdd()) << Errors();
    proposed.Set("ent_name", "Proposto");
    ASSERT_TRUE(proposed.RowSave()) << Errors();
    const std::string proposedCode = Bare(proposed.GetStr("ent_id"));
    ASSERT_TRUE(AllDigits(proposedCode)) << proposed.GetStr("ent_id");
    const unsigned long fourth = proposed.GetCurrentRFI();
    struct {
        std::string text;
        unsigned long found;   // 0: none
    } cases[] = {
        {"123456789", third},               // ent_id before the tax id of C1
        {" 123456789 ", third},
        {proposedCode, fourth},
        {"C1", m_world.customer},
        {"  C1  ", m_world.customer},       // surrounding blanks
        {"912345678", m_world.customer},    // phone
        {"ana@example.pt", m_world.customer},
        {"Cliente", m_world.customer},      // begins "Cliente Um" before lying inside "Mercearia Cliente"
        {"Mercearia", second},
        {"ente U", m_world.customer},       // inside a name
        {"O'REILLY", second},               // quoted tax id
        {std::string(16, 'C'), 0},          // longer than ent_id: by e-mail and name only
        {"x' OR '1'='1", 0},
        {"", 0},
    };
    Frame.SetEntType(etCustomer);
    CDocDetails screen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CEntityFile table(nullptr, etCustomer);
        const bool found = screen.QuickSelectEntity(table, c.text.c_str());
        EXPECT_EQ(found, c.found != 0);
        if (found) {
            EXPECT_EQ(static_cast<unsigned long>(table.GetInt("rfi")), c.found);
        }
    }
    EXPECT_EQ(Errors(), "");
}

}  // namespace
