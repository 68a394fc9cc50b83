// The EDI invoice file of stored documents in MariaDB, read back with libxml2: an invoice of deliveries
// written line by line, texts with entities, control characters and accents in both character modes,
// required values left empty, the address fallbacks, discounts and eco-tax, the refusals that write
// nothing, and saves that fail without touching the earlier file; the builder's coded values and the
// address split as tables.
#include "process_doc.h"
#include "records.h"

#include "ediinvoice.h"

#include "params.h"
#include "test_directory.h"
#include "company.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The literal is split before "car" because a hex escape takes every hex digit that follows it,
// and the c and a would be read as part of \xFA. The next constant is the same word in UTF-8: E7
// becomes C3 A7 and FA becomes C3 BA.
const std::string kSugarLatin1 = "A\xE7\xFA" "car";
const std::string kSugarUtf8 = "A\xC3\xA7\xC3\xBA" "car";

// A null pointer becomes an empty string, because building a std::string from null is undefined.
// The text is copied, so the caller may free the libxml2 string straight afterwards.
std::string AsText(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// A file read back by libxml2, looked at with XPath.
class XmlFile {
public:
    // With a null encoding libxml2 goes by the file's own XML declaration. A file that is missing
    // or not well formed leaves m_doc null, which Ok() reports and the readers below tolerate.
    explicit XmlFile(const std::string& path) : m_doc(xmlReadFile(path.c_str(), nullptr, 0)) {}
    ~XmlFile()
    {
        if (m_doc)
            xmlFreeDoc(m_doc);
    }
    // The object owns m_doc and frees it in the destructor, so a copy would free the same document
    // twice.
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;

    bool Ok() const { return m_doc != nullptr; }
    // This is the encoding the file declares. libxml2 holds the parsed text in UTF-8 whatever the
    // file used, so Texts() and Text() give UTF-8 and expected values with accents must be written
    // that way.
    std::string Encoding() const { return m_doc ? AsText(m_doc->encoding) : ""; }
    // The text of every node the path selects, in document order.
    std::vector<std::string> Texts(const std::string& path) const
    {
        std::vector<std::string> texts;
        if (!m_doc)
            return texts;
        xmlXPathContextPtr context = xmlXPathNewContext(m_doc);
        // The result is null for a path that does not compile, and nodesetval is null when nothing
        // is selected or the path gives a number or string. Both end as an empty list through the
        // check below.
        xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path.c_str()), context);
        if (found && found->nodesetval) {
            for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
                // xmlNodeGetContent returns a new string that the caller must release with
                // xmlFree. It joins the text of all descendants and resolves entities, so a file
                // holding "A &amp; B" reads here as "A & B".
                xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
                texts.push_back(AsText(text));
                xmlFree(text);
            }
        }
        xmlXPathFreeObject(found);
        xmlXPathFreeContext(context);
        return texts;
    }
    std::string Text(const std::string& path) const
    {
        const std::vector<std::string> texts = Texts(path);
        return texts.empty() ? "<none>" : texts.front();
    }
    // A document that did not parse counts 0 as well, the same as a path that selects nothing.
    size_t Count(const std::string& path) const { return Texts(path).size(); }

private:
    xmlDocPtr m_doc;
};

// The comma goes in only when something has been joined already. {"1","2"} gives "1,2", an empty
// list gives "", and empty texts at the front leave no comma: {"","a"} gives "a".
std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : ",") + text;
    return joined;
}

}  // namespace

namespace engine_test {
namespace {

// Tests store documents through Document() or its shorthands, export them with Export() and then
// check the folder, the XML and the whole text of Errors(). SetUp fills the sender, receiver and
// address identifiers, so a test about missing values has to empty one itself.
class EdiInvoice : public ProcessTest {
protected:
    // The base SetUp comes first because the statements below use the record ids in m_world. The
    // company is loaded after its UPDATE so that the object the engine shares holds the new values
    // rather than the ones read earlier.
    void SetUp() override
    {
        ProcessTest::SetUp();
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
        Sql("UPDATE sys_company SET cmp_edi_id='5600000000017', cmp_adr_1='Rua da Empresa 1', cmp_adr_2='', "
            "cmp_adr_3='1000-100 Lisboa', cmp_regid='CRC Lisboa', cmp_regno='500000000', cmp_capital='50000'");
        ASSERT_TRUE(GetCompany()->RowLoad(m_world.company)) << Errors();
        GetCompany()->Initialize();
        Sql("UPDATE ent_c_ent SET ent_edi_id='5600000000024', ent_name='A & B' WHERE rfi=" + Id(m_world.customer));
        // Appending the record id gives each address its own identifier: the address with rfi 12
        // gets 5600000000112.
        Sql("UPDATE ent_c_adr SET adr_edi_id=CONCAT('56000000001', rfi)");
        // Only the article gets this code. The service has none from here, which is why service
        // lines have no StandardProductCode in the tests below.
        Sql("UPDATE stk_item SET kit_bc1='5601234567890' WHERE rfi=" + Id(m_world.article));
        ASSERT_TRUE(m_docs.Ok());
        // The exports go to the folder named by this parameter, so it must be saved before the
        // first Export().
        ASSERT_TRUE(CParams::Save("usr_docs_folder", m_docs.Path().c_str())) << Errors();
        // Tests compare the complete text of Errors(), so anything reported during the setup has
        // to be dropped here.
        ClearErrors();
    }

    // A line of kind 'P' (article A1), 'S' (service SRV) or 'T' of `quantity` at `price` and `tax`.
    dit_stru Goods(char kind, const char* quantity, const char* price, const char* tax, const char* description = "")
    {
        dit_stru line = NewLine((std::string(1, kind) + "00000").c_str());
        Put(line.dit_type, std::string(1, kind).c_str());
        const bool article = kind == 'P';
        Put(line.dit_kit_id, article ? "A1" : kind == 'S' ? "SRV" : "");
        // An empty description selects the default for the kind. A 'T' line gets no item code and
        // item 0, but shares the description "Montagem" and the unit "H" with a service.
        Put(line.dit_descr, *description ? description : article ? "Parafuso" : "Montagem");
        Put(line.dit_unit, article ? "UN" : "H");
        Put(line.dit_cur, "EUR");
        line.dit_itm = static_cast<long>(article ? m_world.article : kind == 'S' ? m_world.service : 0);
        line.dit_qty = CDecimal(quantity);
        line.dit_up = CDecimal(price);
        line.dit_tax = CDecimal(tax);
        return line;
    }
    // A line naming stored document `named` for `amount`, taxed by the document's tax lines.
    static dit_stru Reference(unsigned long named, const char* amount)
    {
        // The same amount is passed twice, and the line carries no article of its own. The
        // exported invoice shows the lines of the document named here instead of this one.
        dit_stru line = ReferenceLine(named, amount, amount, "000000", "T");
        Put(line.dit_s_stt, "D01000");
        Put(line.dit_cur, "EUR");
        return line;
    }
    // A final document of C1 with its lines and, per rate, the tax lines given as {rate, base, tax}.
    unsigned long Document(const char* typcod, const char* series, std::vector<dit_stru> lines,
                           const std::vector<std::vector<const char*>>& taxLines = {},
                           const std::function<void(dhd_stru&)>& adjust = nullptr)
    {
        // These are defaults that give the header a due date, a loading and a delivery date, and
        // both addresses. The dates differ from one another so that a test notices when one is
        // written in place of another.
        auto header = Header(typcod, series, "2026-05-07");
        Put(header->dhd_board, "AA-00-00");
        Put(header->dhd_board_dt, "2026-05-07 08:30:00");
        Put(header->dhd_terms, "30");
        header->dhd_dt_ef = CMyDateTime("2026-06-06");
        header->dhd_shp_dt = CMyDateTime("2026-05-08");
        header->dhd_bil_a = static_cast<long>(m_world.customerBilling);
        header->dhd_shp_a = static_cast<long>(m_world.customerShipping);
        // The adjustment runs after the defaults and before the store, so it can override any of
        // them and the stored row has the changed values.
        if (adjust)
            adjust(*header);
        // The document is stored first because each tax line needs its id in dvl_dhd.
        const unsigned long id = Store(*header, lines);
        CDocValue values(nullptr, etCustomer);
        for (const std::vector<const char*>& tax : taxLines) {
            dvl_stru line;
            docengine::ZeroRecord(line);
            line.dvl_dhd = static_cast<long>(id);
            Put(line.dvl_type, "TI");
            Put(line.dvl_s_net, "0");
            line.dvl_pct = CDecimal(tax[0]);
            line.dvl_amt = CDecimal(tax[1]);
            line.dvl_val = CDecimal(tax[2]);
            // The third amount is base plus tax: {"23", "45", "10.35"} gives 55.35.
            line.dvl_netamt = line.dvl_amt + line.dvl_val;
            // The chain stops at the first step that fails. EXPECT is needed here because the
            // ASSERT macros return without a value and so cannot be used in a function that
            // returns an id.
            EXPECT_TRUE(values.RowAdd() && values.SetData(line) && values.RowSave()) << Errors();
        }
        return id;
    }
    // A delivery of three lines: 2 A1 at 10 and 1 SRV at 25 taxed at 23, 1 A1 at 5 taxed at 6; made from
    // document `origin` when one is given.
    unsigned long Delivery(unsigned long origin = 0)
    {
        // The tax lines must agree with the goods: 2 x 10 + 1 x 25 = 45 at 23 % is 10.35, and 1 x
        // 5 at 6 % is 0.30. The net total is 50, the amount with which the invoice refers to a
        // delivery.
        return Document("Tc", "GT", {Goods('P', "2", "10", "23"), Goods('S', "1", "25", "23"), Goods('P', "1", "5", "6")},
                        {{"23", "45", "10.35"}, {"6", "5", "0.30"}},
                        [origin](dhd_stru& h) { h.dhd_org = static_cast<long>(origin); });
    }
    unsigned long Invoice(std::vector<dit_stru> lines, const std::function<void(dhd_stru&)>& adjust = nullptr)
    {
        // No tax lines are stored for an invoice made here, so the taxes in its file cannot come
        // from stored "TI" rows of the invoice.
        return Document("Ic", "FT", std::move(lines), {}, adjust);
    }
    // The notes of document `id`, kept beside its header.
    void Note(unsigned long id, const char* text)
    {
        CDocComment comment(nullptr, etCustomer);
        // The text is tied to the document through dcm_dhd, so the document must have been stored
        // before. Each call adds a row.
        EXPECT_TRUE(comment.RowAdd() && comment.Set("dcm_dhd", id) && comment.Set("dcm_text", text) && comment.RowSave())
            << Errors();
    }

    // Exports document `id`; answers whether the writer says it wrote the file.
    bool Export(unsigned long id, std::string* path = nullptr)
    {
        // The path is taken from the writer after the attempt, whether or not it succeeded, so
        // callers look at the returned flag before they use the file.
        auto writer = std::make_unique<CEDIInvoice>(id);
        const bool written = writer->WriteEDIInvoice();
        if (path)
            *path = writer->GetFileName();
        return written;
    }
    // The only file of the documents folder.
    std::string OnlyFile()
    {
        const std::vector<std::string> names = NamesIn(m_docs.Path());
        // A wrong count fails the test and lists the names, but the function goes on: it returns
        // "" for an empty folder and otherwise the path of the first name.
        EXPECT_EQ(names.size(), 1u) << Joined(names);
        return names.empty() ? "" : m_docs / names.front();
    }

    // gtest builds a new fixture object for each test, so each test has its own folder object and
    // does not count the files of another.
    TempFolder m_docs{"kelm-edi"};
};

// The invoice of two deliveries: their six lines numbered in order, taxes summed per rate from those
// lines, the totals of the invoice itself, and no warning when every required value is there.
TEST_F(EdiInvoice, AnInvoiceOfDeliveriesListsTheirLines)
{
    // The order has no lines and serves only for its date, the one value of 2026-04-01 in this
    // test. The invoice names the first delivery as its origin and that delivery names the order,
    // so finding the date as BuyersOrderDate shows that the chain is followed through both steps.
    const unsigned long order = Document("Oc", "EN", {}, {}, [](dhd_stru& h) { h.dhd_dt = CMyDateTime("2026-04-01"); });
    const unsigned long first = Delivery(order), second = Delivery();
    const unsigned long invoice = Invoice({Reference(first, "50"), Reference(second, "50")}, [&](dhd_stru& h) {
        Put(h.dhd_yref, "PO-77");
        h.dhd_org = static_cast<long>(first);
    });
    Note(invoice, "Entregar de manha");
    std::string path;
    ASSERT_TRUE(Export(invoice, &path)) << Errors();
    EXPECT_EQ(path, OnlyFile());
    // Errors() also carries the notice of success, and each entry ends with "|". Comparing the
    // whole text therefore proves that no warning about an empty value came with it.
    EXPECT_EQ(Errors(), "XML file stored as: " + path + "|");

    // The raw bytes are checked apart from the parsed file, because the parser would hide how the
    // text was escaped. An ampersand escaped twice would stand here as &amp;amp;.
    const std::string raw = ReadWholeFile(path);
    EXPECT_EQ(raw.substr(0, raw.find('\n')), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    EXPECT_NE(raw.find("<Name>A &amp; B</Name>"), std::string::npos);
    XmlFile xml(path);
    ASSERT_TRUE(xml.Ok());
    EXPECT_EQ(xml.Encoding(), "ISO-8859-1");

    const std::string head = "/Invoice/InvoiceHeader/";
    // Paths are relative to the header element. Several values are composed: the invoice number is
    // series and number, the registration number joins cmp_regid and cmp_regno with a blank, and
    // the supplier's "1000-100 Lisboa" is split into postal code and city. The capital is written
    // with five decimals.
    const std::vector<std::pair<std::string, std::string>> header = {
        {"Schema/Version", "3.1"},
        {"MessageReferences/MessageSender", "5600000000017"},
        {"MessageReferences/MessageReceiver", "5600000000024"},
        {"InvoiceType/InvoiceTypeCoded", "CommercialInvoice"},
        {"InvoiceCurrency/Currency/CurrencyCoded", "EUR"},
        {"InvoiceNumber", "FT 1"},
        {"InvoiceDate", "2026-05-07T00:00:00"},
        {"InvoiceDueDate", "2026-06-06T00:00:00"},
        {"PaymentConditions/NumberOfDays", "30"},
        {"InvoiceReferences/BuyersOrderNumber", "PO-77"},
        {"InvoiceReferences/BuyersOrderDate", "2026-04-01T00:00:00"},
        {"Buyer/Party/Name", "A & B"},
        {"Buyer/Party/InternalID", "C1"},
        {"Buyer/Party/Address/Street", "Rua do Cliente 1 Lisboa"},
        {"Buyer/Party/Address/PostalCode", "1000-001"},
        {"Buyer/Party/Address/CountryCode", "PT"},
        {"Buyer/TaxNumber", "123456789"},
        {"Supplier/Party/Name", "Empresa de Teste, Lda"},
        {"Supplier/Party/Address/City", "Lisboa"},
        {"Supplier/Party/Address/PostalCode", "1000-100"},
        {"Supplier/CommercialRegistrationNumber", "CRC Lisboa 500000000"},
        {"Supplier/CapitalValue/MonetaryAmount/AmountValue", "50000.00000"},
        {"Delivery/DeliverTo/Party/Address/Street", "Armazem do Cliente Lisboa"},
        {"Delivery/LoadingDate", "2026-05-07T08:30:00"},
        {"Delivery/DeliveryDate", "2026-05-08T00:00:00"},
        {"Delivery/TransportID", "AA-00-00"},
        {"FreeText/Text/FreeTextType", "Notes/Comments"},
        {"FreeText/Text/FreeTextValue", "Entregar de manha"},
    };
    for (const auto& [element, text] : header)
        EXPECT_EQ(xml.Text(head + element), text) << element;

    // The numbering runs on across the two deliveries instead of starting again at 1 for the
    // second, and the two reference lines do not take a number.
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceLine/LineNumber")), "1,2,3,4,5,6");
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceLine/Product/SuppliersProductCode")), "A1,SRV,A1,A1,SRV,A1");
    // There are four codes for six lines: each delivery has two lines of the article, and the
    // service lines leave the element out.
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceLine/Product/StandardProductCode")),
              "5601234567890,5601234567890,5601234567890,5601234567890");
    const std::string line = "/Invoice/InvoiceLine[1]/";
    EXPECT_EQ(xml.Text(line + "InvoicedQuantity/Quantity/QuantityValue"), "2.00000");
    // The unit "UN" of the line is translated to the code EA; the table of the builder below lists
    // the other units treated so.
    EXPECT_EQ(xml.Text(line + "InvoicedQuantity/Quantity/UnitOfMeasure/UOMCoded"), "EA");
    EXPECT_EQ(xml.Text(line + "GrossUnitPrice/Price/PriceValue"), "10.00000");
    EXPECT_EQ(xml.Text(line + "LineTax/Tax/TaxRate"), "23.00000");
    EXPECT_EQ(xml.Text(line + "LineTotalNetAmount/MonetaryAmount/AmountValue"), "20.00000");
    // Without a discount the element is left out altogether rather than written with zero. The
    // same holds for the total discount in the summary.
    EXPECT_EQ(xml.Count("/Invoice/InvoiceLine/Discount"), 0u);

    const std::string summary = "/Invoice/InvoiceSummary/";
    EXPECT_EQ(xml.Text(summary + "NumberOfLines"), "6");
    EXPECT_EQ(Joined(xml.Texts(summary + "TaxSummary/Tax/TaxRate")), "23.00000,6.00000");
    // Both deliveries add up per rate: 45 + 45 = 90 at 23 and 5 + 5 = 10 at 6. The taxes are 2 x
    // 10.35 = 20.70 and 2 x 0.30 = 0.60.
    EXPECT_EQ(Joined(xml.Texts(summary + "TaxSummary/Tax/TaxableAmount/MonetaryAmount/AmountValue")),
              "90.00000,10.00000");
    EXPECT_EQ(Joined(xml.Texts(summary + "TaxSummary/Tax/TaxAmount/MonetaryAmount/AmountValue")), "20.70000,0.60000");
    EXPECT_EQ(xml.Text(summary + "InvoiceTotalNetAmount/MonetaryAmount/AmountValue"), "100.00000");
    EXPECT_EQ(xml.Text(summary + "InvoiceTotalTaxAmount/MonetaryAmount/AmountValue"), "21.30000");
    // Net 90 + 10 = 100 and tax 20.70 + 0.60 = 21.30 give 121.30 to pay.
    EXPECT_EQ(xml.Text(summary + "InvoiceTotalPayableAmount/MonetaryAmount/AmountValue"), "121.30000");
    EXPECT_EQ(xml.Count(summary + "InvoiceTotalDiscountAmount"), 0u);
}

// Required values left empty still give their element, holding one blank, and the warnings naming them
// are reported together while the file is written.
TEST_F(EdiInvoice, EmptyRequiredValuesAreBlankAndReportedTogether)
{
    // The identifier is emptied before the export and feeds two elements, the message receiver and
    // the buyer's identifier, so two warnings are expected.
    Sql("UPDATE ent_c_ent SET ent_edi_id='' WHERE rfi=" + Id(m_world.customer));
    std::string path;
    ASSERT_TRUE(Export(Invoice({Goods('P', "1", "10", "23")}), &path)) << Errors();
    XmlFile xml(path);
    EXPECT_EQ(xml.Text("/Invoice/InvoiceHeader/MessageReferences/MessageReceiver"), " ");
    EXPECT_EQ(xml.Text("/Invoice/InvoiceHeader/Buyer/Party/Identifier"), " ");
    EXPECT_EQ(xml.Count("/Invoice/InvoiceHeader/InvoiceReferences/*"), 0u);   // no reference, no origin
    // Both warnings arrive in a single entry ahead of the notice of success. One names its element
    // in angle brackets, the other a descriptive label, depending on which form of
    // NewRequiredChild was called.
    EXPECT_EQ(Errors(), " Empty Child: <MessageReceiver>.  Empty Child: EDI Identifier|XML file stored as: " + path + "|");
}

// Texts reach the file as typed, in both character modes: the entities decoded once, control characters
// as blanks, leading blanks cut, accents intact (ISO-8859-1 bytes in the file), a cut on whole
// characters.
class EdiTexts : public EdiInvoice, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The variable has to be set before EdiInvoice::SetUp starts using the engine. The test
        // then asserts first that the choice took effect, since its expectations mean nothing in
        // the other mode.
        setenv("KELM_UTF8", GetParam() ? "1" : "0", 1);
        EdiInvoice::SetUp();
    }
    const std::string& Sugar() const { return GetParam() ? kSugarUtf8 : kSugarLatin1; }
};

TEST_P(EdiTexts, ArriveAsTyped)
{
    ASSERT_EQ(IsQuorinUTF8(), GetParam()) << "the character mode was decided before the test";
    // The description combines leading blanks, an accent, an ampersand and angle brackets, and the
    // second description holds a tab. In the file the two are joined by one blank.
    dit_stru line = Goods('P', "1", "10", "23", ("  " + Sugar() + " & <fino>").c_str());
    Put(line.dit_descr2, "tab\there");
    std::string path;
    ASSERT_TRUE(Export(Invoice({line}), &path)) << Errors();
    XmlFile xml(path);
    // The expected text is UTF-8 in both modes because libxml2 hands out UTF-8. The next check
    // looks for the ISO-8859-1 bytes in the file itself, again for both modes, with the entities
    // escaped once.
    EXPECT_EQ(xml.Text("/Invoice/InvoiceLine/Product/ProductDescription"), kSugarUtf8 + " & <fino> tab here");
    EXPECT_NE(ReadWholeFile(path).find(kSugarLatin1 + " &amp; &lt;fino&gt; tab here"), std::string::npos);

    CQuorinXML builder;
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("Root"), nullptr);
    xmlDocSetRootElement(doc, root);
    // The limit of 2 counts characters. In UTF-8 "A" and the accented c take three bytes, 41 C3
    // A7, so a cut after two bytes would leave half a character. Both modes must give the same
    // UTF-8 result in the tree.
    xmlChar* cut = xmlNodeGetContent(builder.NewOptionalChild(root, "Cut", Sugar().c_str(), 2));
    EXPECT_EQ(AsText(cut), "A\xC3\xA7");
    xmlFree(cut);
    // Freeing the document also frees the root and its children; only the content string needed
    // its own xmlFree.
    xmlFreeDoc(doc);
}

// The generator names the two runs, so that a gtest filter can pick one mode, for instance
// Modes/EdiTexts.ArriveAsTyped/Latin1.
INSTANTIATE_TEST_SUITE_P(Modes, EdiTexts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Utf8" : "Latin1"; });

// Billing falls back to the customer's S1 address, shipping to S1 and then to the billing address.
TEST_F(EdiInvoice, AddressesFallBack)
{
    struct Case {
        const char* name;
        bool billing, shipping, shippingRow;   // dhd_bil_a, dhd_shp_a set; the S1 row kept
        const char *buyer, *delivery;          // the parties' streets
    };
    // The order of the rows matters. A case without the S1 row deletes it from the table and
    // nothing puts it back, so the cases that need the row must come first.
    const Case cases[] = {
        {"both set", true, true, true, "Rua do Cliente 1 Lisboa", "Armazem do Cliente Lisboa"},
        {"no shipping", true, false, true, "Rua do Cliente 1 Lisboa", "Armazem do Cliente Lisboa"},
        {"no billing", false, true, true, "Armazem do Cliente Lisboa", "Armazem do Cliente Lisboa"},
        {"billing only, no S1", true, false, false, "Rua do Cliente 1 Lisboa", "Rua do Cliente 1 Lisboa"},
        {"nothing", false, false, false, "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.shippingRow)
            Sql("DELETE FROM ent_c_adr WHERE adr_type='S1'");
        // Document() has already set both addresses when this runs, so the adjustment either keeps
        // the id or replaces it with 0, which means no address chosen.
        const unsigned long id = Invoice({Goods('S', "1", "25", "23")}, [&](dhd_stru& h) {
            h.dhd_bil_a = c.billing ? h.dhd_bil_a : 0;
            h.dhd_shp_a = c.shipping ? h.dhd_shp_a : 0;
        });
        // Each case stores and exports another invoice into the same folder, so the file is found
        // through the path from the writer and not through OnlyFile().
        std::string path;
        ASSERT_TRUE(Export(id, &path)) << Errors();
        XmlFile xml(path);
        EXPECT_EQ(xml.Text("/Invoice/InvoiceHeader/Buyer/Party/Address/Street"), c.buyer);
        EXPECT_EQ(xml.Text("/Invoice/InvoiceHeader/Delivery/DeliverTo/Party/Address/Street"), c.delivery);
        // The delivery party keeps its name even in the last case, where no address is left and
        // the street is missing.
        EXPECT_EQ(xml.Count("/Invoice/InvoiceHeader/Delivery/DeliverTo/Party/Name"), 1u);
    }
}

// Line discounts, the header discount on what they leave, and eco-tax as a second line tax and a summary
// entry without rate.
TEST_F(EdiInvoice, DiscountsAndEcoTax)
{
    // The second line has its own discount of 5 % and an eco-tax of 0.5, while the header discount
    // of 10 % set below applies to both lines.
    dit_stru discounted = Goods('P', "1", "100", "23");
    discounted.dit_dsc1 = CDecimal(5);
    discounted.dit_tax2 = CDecimal("0.5");
    std::string path;
    ASSERT_TRUE(Export(Invoice({Goods('P', "1", "100", "23"), discounted},
                               [](dhd_stru& h) { h.dhd_dsc = CDecimal(10); }),
                       &path))
        << Errors();
    XmlFile xml(path);
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceLine[1]/Discount/Perdentage")), "10.00");
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceLine[1]/Discount/MonetaryAmount/AmountValue")), "10.00000");
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceLine[2]/Discount/Perdentage")), "5.00,10.00");
    // The header discount is taken from what the line discount leaves: 100 less 5 % is 95, and 10
    // % of that is 9.50, not 10.
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceLine[2]/Discount/MonetaryAmount/AmountValue")), "5.00000,9.50000");
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceLine/LineTax/Tax/TaxType/TaxTypeCoded")),
              "ValueAddedTax,ValueAddedTax,EnvironmentalTax");
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceSummary/TaxSummary/Tax/TaxType/TaxTypeCoded")),
              "ValueAddedTax,EnvironmentalTax");
    // The summary has two taxes but a single rate, since the eco-tax is an amount and gives no
    // TaxRate element.
    EXPECT_EQ(Joined(xml.Texts("/Invoice/InvoiceSummary/TaxSummary/Tax/TaxRate")), "23.00000");
    // The index counts within one parent, so this also shows that both taxes stand in the same
    // TaxSummary. The amount is 0.5 for a quantity of 1.
    EXPECT_EQ(xml.Text("/Invoice/InvoiceSummary/TaxSummary/Tax[2]/TaxAmount/MonetaryAmount/AmountValue"), "0.50000");
}

// A document or customer that cannot be found is reported and nothing is written.
TEST_F(EdiInvoice, AMissingDocumentOrCustomerWritesNothing)
{
    struct Case {
        const char* name;
        // The document is made by a function so that its side effects happen only when the case
        // runs. The last case deletes the customer, which must not touch the table while the list
        // is being built.
        std::function<unsigned long()> document;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"no such document", [] { return 999999ul; }, "_sNo_document|"},
        {"document 0", [] { return 0ul; }, "_sNo_document|"},
        {"customer gone",
         [this] {
             // The invoice is stored while the customer still exists; only afterwards is the row
             // removed, so the document is found and the customer is not.
             const unsigned long id = Invoice({Goods('S', "1", "25", "23")});
             Sql("DELETE FROM ent_c_ent WHERE rfi=" + Id(m_world.customer));
             return id;
         },
         "_sEntity_record_missing|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the whole text of Errors(), so the report of the case before must be
        // gone.
        ClearErrors();
        EXPECT_FALSE(Export(c.document()));
        EXPECT_EQ(Errors(), c.error);
        EXPECT_EQ(Joined(NamesIn(m_docs.Path())), "");
    }
}

// A "/" in the series cannot make a folder of the file name.
TEST_F(EdiInvoice, ASlashInTheSeriesStaysInTheFileName)
{
    auto header = Header("Ic", "A/1", "2026-05-07");
    std::vector<dit_stru> lines{Goods('S', "1", "25", "23")};
    std::string path;
    ASSERT_TRUE(Export(Store(*header, lines, false), &path)) << Errors();
    EXPECT_EQ(path, OnlyFile());
    // The file name must begin right after the folder's path, with the slash replaced by an
    // underscore. The invoice number inside the file keeps the slash, as the last check shows.
    EXPECT_EQ(path.rfind("/CI-A_1-", std::string::npos), m_docs.Path().size());
    XmlFile xml(path);
    EXPECT_EQ(xml.Text("/Invoice/InvoiceHeader/InvoiceNumber"), "A/1 1");
}

// A save that cannot be made, or fails half-way, reports the failure and leaves the earlier export
// byte for byte, with nothing else beside it.
TEST_F(EdiInvoice, AFailedSaveLeavesTheEarlierFile)
{
    struct Case {
        const char* name;
        // Each failure comes with the step that undoes it, because both change the state of the
        // running process and would otherwise spoil the checks and the tests that follow.
        std::function<void()> fail, restore;
    };
    const std::string folder = m_docs.Path();
    const Case cases[] = {
        {"read-only folder",
         [&] {
             chmod(folder.c_str(), 0555);
             // Root may write to a folder whatever its mode, so the file access of this thread is
             // switched to another user id. When the test does not run as root the call changes
             // nothing, and the mode 0555 is enough by itself.
             setfsuid(65534);   // as root, permissions count only for another user
         },
         [&] {
             // The user id goes back first, because only the owner of the folder or root may
             // change its mode.
             setfsuid(0);
             chmod(folder.c_str(), 0700);
         }},
        {"file size limit reached half-way",
         [] {
             // By default this signal ends the process when a write goes past the limit. Once it
             // is ignored, the write fails with an error that the writer can report.
             std::signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit is lowered to 512 bytes. The hard limit stays unlimited, so
             // that the process may raise the soft one again in the restore step.
             const rlimit small{512, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [] {
             const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &none);
         }},
    };
    const unsigned long id = Invoice({Goods('P', "2", "10", "23"), Goods('S', "1", "25", "23")});
    std::string path;
    ASSERT_TRUE(Export(id, &path)) << Errors();
    const std::string earlier = ReadWholeFile(path);
    // The export must be well over the limit of 512 bytes, or the second failure would not happen
    // in the middle of the file.
    ASSERT_GT(earlier.size(), 2000u);
    // The note makes the next export differ from the first. Without it a file that had been
    // overwritten could look the same as one left alone.
    Note(id, "Segunda versao");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearErrors();
        c.fail();
        const bool written = Export(id);
        // The restore comes before any check, since reading the folder and writing the test's own
        // output should not run under the lowered rights or limits.
        c.restore();
        EXPECT_FALSE(written);
        EXPECT_EQ(Errors(), "_sFailed_to_store_XML_file|");
        EXPECT_EQ(ReadWholeFile(path), earlier);
        // Finding a single file also shows that no partly written one is left beside it.
        EXPECT_EQ(OnlyFile(), path);
    }
    // With the failures undone, the same document exports again and replaces the file at the same
    // path, so the note now appears in it.
    ASSERT_TRUE(Export(id)) << Errors();
    EXPECT_NE(ReadWholeFile(path).find("Segunda versao"), std::string::npos);
}

}  // namespace
}  // namespace engine_test

// ---- The builder and the address split --------------------------------------------------------------------

namespace {

// The coded values of the builder, each serialized on its own.
TEST(EdiBuilder, CodedValues)
{
    struct Case {
        std::function<void(CQuorinXML&, xmlNodePtr)> write;
        const char* xml;
        const char* warnings;
    };
    // EUR is written as its own code, also from lower case, while USD and GBP become Other with
    // the code in a second element. Amounts and prices have five decimals, so 1.234567 gives
    // 1.23457, and percentages two, so 12.345 gives 12.35.
    const Case cases[] = {
        {[](CQuorinXML& b, xmlNodePtr p) { b.UnloadCurrency(p, "eur"); },
         "<Currency><CurrencyCoded>EUR</CurrencyCoded></Currency>", ""},
        {[](CQuorinXML& b, xmlNodePtr p) { b.UnloadCurrency(p, "USD"); },
         "<Currency><CurrencyCoded>Other</CurrencyCoded><CurrencyCodedOther>USD</CurrencyCodedOther></Currency>", ""},
        {[](CQuorinXML& b, xmlNodePtr p) { b.UnloadUOMCoded(p, "un"); },
         "<UnitOfMeasure><UOMCoded>EA</UOMCoded></UnitOfMeasure>", ""},
        {[](CQuorinXML& b, xmlNodePtr p) {
             // These units all mean a single piece and become EA regardless of case, and an empty
             // unit does too. Each call adds another element to the same parent, so five are
             // expected.
             for (const char* unit : {"Pc", "pe", "Ea", "c/u", ""})
                 b.UnloadUOMCoded(p, unit);
         },
         "<UnitOfMeasure><UOMCoded>EA</UOMCoded></UnitOfMeasure><UnitOfMeasure><UOMCoded>EA</UOMCoded></UnitOfMeasure>"
         "<UnitOfMeasure><UOMCoded>EA</UOMCoded></UnitOfMeasure><UnitOfMeasure><UOMCoded>EA</UOMCoded></UnitOfMeasure>"
         "<UnitOfMeasure><UOMCoded>EA</UOMCoded></UnitOfMeasure>",
         ""},
        {[](CQuorinXML& b, xmlNodePtr p) { b.UnloadUOMCoded(p, "KG"); },
         "<UnitOfMeasure><UOMCoded>Other</UOMCoded><UOMCodedOther>KG</UOMCodedOther></UnitOfMeasure>", ""},
        {[](CQuorinXML& b, xmlNodePtr p) { b.UnloadPrice(p, CDecimal("1.234567"), "EUR"); },
         "<Price><PriceValue>1.23457</PriceValue><Currency><CurrencyCoded>EUR</CurrencyCoded></Currency></Price>", ""},
        {[](CQuorinXML& b, xmlNodePtr p) { b.UnloadDiscount(p, CDecimal("12.345"), CDecimal(3), "EUR"); },
         "<Discount><Perdentage>12.35</Perdentage><MonetaryAmount><AmountValue>3.00000</AmountValue><Currency>"
         "<CurrencyCoded>EUR</CurrencyCoded></Currency></MonetaryAmount></Discount>",
         ""},
        {[](CQuorinXML& b, xmlNodePtr p) { b.UnloadMonetaryAmount(p, "Total", CDecimal(-2), "GBP"); },
         "<Total><MonetaryAmount><AmountValue>-2.00000</AmountValue><Currency><CurrencyCoded>Other</CurrencyCoded>"
         "<CurrencyCodedOther>GBP</CurrencyCodedOther></Currency></MonetaryAmount></Total>",
         ""},
        {[](CQuorinXML& b, xmlNodePtr p) {
             // Null counts as empty. The form without a label reports the element name in
             // brackets, the form with one reports the text of the label. Leading blanks are cut
             // from "  x", and a value that still holds text gives no warning.
             b.NewRequiredChild(p, "Id", "");
             b.NewRequiredChild("_sBuyer_VAT_ID", p, "Tax", nullptr);
             b.NewRequiredChild(p, "Kept", "  x");
         },
         "<Id> </Id><Tax> </Tax><Kept>x</Kept>", " Empty Child: <Id>.  Empty Child: Buyer VAT ID"},
        {[](CQuorinXML& b, xmlNodePtr p) {
             // An empty optional value writes no element, while NewChild writes an empty one even
             // for null. A text exactly as long as its limit stays whole: "abc" with 3 is kept and
             // "abcdef" with 2 becomes "ab". None of these leaves a warning.
             b.NewOptionalChild(p, "None", "");
             b.NewOptionalChild(p, "Whole", "abc", 3);
             b.NewOptionalChild(p, "Cut", "abcdef", 2);
             b.NewChild(p, "Empty", nullptr);
         },
         "<Whole>abc</Whole><Cut>ab</Cut><Empty/>", ""},
    };
    for (const Case& c : cases) {
        // The warnings collect in the builder, so each case needs a new one.
        CQuorinXML builder;
        xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        xmlNodePtr root = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("R"), nullptr);
        xmlDocSetRootElement(doc, root);
        c.write(builder, root);
        xmlBufferPtr buffer = xmlBufferCreate();
        // Only the children are dumped, so the expected text does not contain the root. Format 0
        // adds no line breaks or indentation that would upset the comparison.
        for (xmlNodePtr child = root->children; child; child = child->next)
            xmlNodeDump(buffer, doc, child, 0, 0);
        EXPECT_EQ(AsText(xmlBufferContent(buffer)), c.xml);
        EXPECT_EQ(builder.GetWarnings(), c.warnings) << c.xml;
        // xmlBufferContent points into the buffer, so the buffer is freed only after the
        // comparison.
        xmlBufferFree(buffer);
        xmlFreeDoc(doc);
    }
    // A date of zero gives an empty text and not a date made of zeros.
    EXPECT_EQ(CQuorinXML::EDIDateTime(CMyDateTime(0u)), "");
    EXPECT_EQ(CQuorinXML::EDIDateTime(CMyDateTime("2026-05-07 08:09:10")), "2026-05-07T08:09:10");
}

TEST(EdiBuilder, SplitAddress)
{
    struct Case {
        const char *line1, *line2, *line3;
        const char *street, *city, *postalCode;
    };
    // The first two lines form the street, joined by a blank whenever the second has text, even if
    // the first is empty. The third gives postal code and city, and missing digits are filled with
    // zeros: "4000" gives 4000-000 and "Lisboa" 0000-000. The blank before the city is dropped
    // after a full code but kept after a short one, as in "1000 Lisboa".
    const Case cases[] = {
        {"", "", "", "", "", ""},
        {"Rua 1", "", "1000-123 Lisboa", "Rua 1", "Lisboa", "1000-123"},
        {"Rua 1", "2 Esq", "1000-123 Lisboa", "Rua 1 2 Esq", "Lisboa", "1000-123"},
        {"", "Bairro", "4000", " Bairro", "", "4000-000"},
        {"Rua 1", "", "Lisboa", "Rua 1", "Lisboa", "0000-000"},
        {"Rua 1", "", "1000-123", "Rua 1", "", "1000-123"},
        {"Rua 1", "", "1000 Lisboa", "Rua 1", " Lisboa", "1000-000"},
        {"Rua 1", "", "CP 2500-10  Caldas", "Rua 1", "-10  Caldas", "0000-2500"},
    };
    for (const Case& c : cases) {
        std::string street, city, postalCode;
        CEDIInvoice::SplitAddress(c.line1, c.line2, c.line3, street, city, postalCode);
        // Joining the three parts with a bar lets one comparison show them all, including a piece
        // that has moved from one part to the next.
        EXPECT_EQ(street + "|" + city + "|" + postalCode, std::string(c.street) + "|" + c.city + "|" + c.postalCode)
            << c.line3;
    }
}

}  // namespace
