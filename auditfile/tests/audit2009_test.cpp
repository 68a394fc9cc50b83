// The audit file of version 1.01_01 in MariaDB: the period of every kind of signed document gives a
// file that validates against the official 1.01_01 schema, holds customers and SalesInvoices only, and
// in which every signed invoice and memo verifies from the file alone;
// what the documents of that period look like in this version; and the rules of its addresses,
// products, ProductID and payment mechanisms.
#include "audit_sections.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace engine_test {
namespace {

// The version's element writers and maps, reachable.
class TestWriter2009 : public CAuditFileWriter2009 {
public:
    using CAuditFileWriter::m_memoTotals;
    using CAuditFileWriter::m_salesInvoicesTotals;
    using CAuditFileWriter2009::AddAddress2009;
    using CAuditFileWriter2009::PaymentMechanismCode2009;
    using CAuditFileWriter2009::WriteProduct2009;

    void Recording()
    {
        m_bRecording = m_bTestMode = true;
        m_bCheckAddresses = true;
    }
};

std::string Cells(const CCellsMap& map)
{
    std::string text;
    for (const auto& [cell, amounts] : map)
        text += cell + " ";
    return text;
}

class Audit2009 : public AuditSectionsTest {
protected:
    // The period of the other versions, and: a delivery memo closed by its invoice, an invoice to a
    // one-off customer.
    void MakeWorld2009()
    {
        MakeWorld();
        m["GT/4"] = Make("Tc", "GT", {Article("2", "10")}, [](dhd_stru& header) { header.dhd_s_stt[0] = '1'; });
        m["FT/11"] = Make("Ic", "FT", {Article("1", "10")}, [](dhd_stru& header) {
            header.dhd_ent = 0;
            header.dhd_bil_a = 0;
            Put(header.dhd_ent_data, OneOff("Maria Silva", "PT 123456789", "Rua 2", "4000-123 Porto").c_str());
        });
        ClearErrors();
    }
    std::string OneOffID() const
    {
        char id[32];
        std::snprintf(id, sizeof id, "999999.%08lu", m.at("FT/11"));
        return id;
    }
};

// ---- The file ----------------------------------------------------------------------------------------------

TEST_F(Audit2009, TheFileValidatesAndItsSignedInvoicesVerify)
{
    MakeWorld2009();
    const std::string xml = Extracted<CAuditFileWriter2009>();
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(SchemaErrors(SchemaPath("1.01_01"), xml), "");
    XmlFile file(xml);
    xmlNodePtr root = file.Root();
    ASSERT_NE(root, nullptr);

    // Signed invoices and memos of every kind verify, withholding and dollars included, and so do the
    // delivery memos and returns of a series whose open and voided ones are listed too.
    int verified = 0;
    EXPECT_EQ(Unverified(root, "SalesInvoices", "Invoice", "InvoiceNo", "InvoiceDate", verified),
              std::set<std::string>{});
    std::set<char> kinds;
    for (xmlNodePtr invoice : Children(Find(root, "SourceDocuments/SalesInvoices"), "Invoice")) {
        if (Find(invoice, "HashControl"))
            kinds.insert(At(invoice, "InvoiceNo")[0]);
    }
    EXPECT_EQ(kinds, (std::set<char>{'B', 'C', 'D', 'I', 'K', 'M', 'N', 'R', 'S', 'T', 'W', 'Y'}));
    // 20 signed invoices and memos (the one-off customer's invoice among them), the works memo, the
    // four delivery memos, the return and the bill of works.
    EXPECT_EQ(verified, 27);

    // Nothing of the period is wrong.
    TestWriter2009 tested;
    tested.Test(From(), To(), false);
    EXPECT_EQ(Messages(tested), std::vector<std::string>{});

    // Customers only, SalesInvoices only; no empty HeaderComment; the version's header texts.
    EXPECT_EQ(Texts(xml, "SupplierID"), std::vector<std::string>{});
    std::vector<std::string> sections;
    for (xmlNodePtr child = Find(root, "SourceDocuments")->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            sections.push_back(reinterpret_cast<const char*>(child->name));
    }
    EXPECT_EQ(sections, std::vector<std::string>{"SalesInvoices"});
    EXPECT_EQ(xml.find("HeaderComment"), std::string::npos);
    EXPECT_EQ(Texts(xml, "AuditFileVersion"), std::vector<std::string>{"1.01_01"});
    EXPECT_NE(xml.find("<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_1.01_01\""), std::string::npos);
    const std::string masters = xml.substr(0, xml.find("<SourceDocuments"));
    EXPECT_EQ(Texts(masters, "CustomerID"), (std::vector<std::string>{"C1", OneOffID(), "Consumer"}));

    // The summaries and maps of a test run are the extraction's; LinesGen counts the lines written.
    TestWriter2009 extracted;
    const std::string path = m_folder / "saft.xml";
    extracted.Extract(path.c_str(), From(), To());
    size_t lines = 0;
    for (xmlNodePtr invoice : Children(Find(root, "SourceDocuments/SalesInvoices"), "Invoice"))
        lines += Children(invoice, "Line").size();
    const std::string summary = Summary(extracted, ttSalesInvoices);
    EXPECT_EQ(Summary(tested, ttSalesInvoices), summary);
    EXPECT_NE(summary.find(" LinesGen=" + std::to_string(lines) + " "), std::string::npos) << summary;
    EXPECT_NE(summary.find(" Entries=" + At(root, "SourceDocuments/SalesInvoices/NumberOfEntries") + " "),
              std::string::npos)
        << summary;
    // The other sections' summaries: their names, each "0".
    for (totalsType type : {ttPayments, ttWorkingDocuments, ttMovementOfGoods})
        EXPECT_EQ(Summary(extracted, type), "TotalDebit=0 TotalCredit=0 DebitAmount=0 CreditAmount=0 CurrencyCredit=0 "
                                            "CurrencyDebit=0 Entries=0 LinesGen=0 ");
    // Delivery, return and works memos and bills of works add nothing to the sales: they are counted
    // among the memos.
    EXPECT_EQ(Cells(extracted.m_memoTotals),
              "BO BO-NUMDOCS DR DR-NUMDOCS GT GT-NUMDOCS GrossTotal NetTotal TaxPayable WP WP-NUMDOCS ");
    EXPECT_EQ(Cells(extracted.m_salesInvoicesTotals).find("GT"), std::string::npos);
}

TEST_F(Audit2009, WhatTheDocumentsOfThePeriodShow)
{
    MakeWorld2009();
    const std::string xml = Extracted<CAuditFileWriter2009>();
    XmlFile file(xml);
    const SectionDocuments invoices = Documents(file.Root(), "SalesInvoices", "Invoice", "InvoiceNo");
    struct Case {
        const char* number;
        const char* path;
        std::string text;   // "<none>": no such element; "<absent>": no such document
    };
    const Case cases[] = {
        // Deliveries and returns as invoices without amounts: closed ones invoiced; the signed ones
        // also open or voided (their series' hashes chain them); an unsigned open one not at all.
        {"Tc GT/4", "InvoiceType", "TV"},
        {"Tc GT/4", "InvoiceStatus", "F"},
        {"Nc WP/1", "InvoiceType", "TV"},
        {"Tc GT/1", "InvoiceType", "TV"},
        {"Tc GT/1", "InvoiceStatus", "N"},
        {"Tc GT/3", "InvoiceStatus", "A"},
        {"Rc DR/1", "InvoiceType", "NC"},
        {"Rc DR/1", "InvoiceStatus", "N"},
        {"Ac AR/1", "InvoiceType", "<absent>"},
        {"Bc BO/1", "InvoiceType", "TV"},
        {"Gc GR/1", "InvoiceType", "<absent>"},
        {"Mc FR/1", "InvoiceType", "FT"},
        {"Wc DW/1", "InvoiceType", "NC"},
        {"Kc NK/1", "InvoiceType", "ND"},
        // Voided, of a zero total (signed, so written), unsigned.
        {"Ic FT/5", "InvoiceStatus", "A"},
        {"Ic FT/4", "DocumentTotals/GrossTotal", "0.00"},
        // Dollars: the line in dollars, the price and totals in euros, the net total in dollars.
        {"Ic FX/1", "Line/CreditAmount", "10.00"},
        {"Ic FX/1", "Line/UnitPrice", "5.00"},
        {"Ic FX/1", "DocumentTotals/NetTotal", "5.00"},
        {"Ic FX/1", "DocumentTotals/GrossTotal", "6.15"},
        {"Ic FX/1", "DocumentTotals/Currency/CurrencyCode", "USD"},
        {"Ic FX/1", "DocumentTotals/Currency/CurrencyCreditAmount", "10.00"},
        {"Ic FT/1", "DocumentTotals/Currency", "<none>"},
        // A credit memo names what it corrects by its number in the file; one without origin, nothing.
        {"Cc NC/1", "Line/References/CreditNote/Reference", "Ic FT/1"},
        {"Cc NC/2", "Line/References/CreditNote/Reference", "Desconhecido"},
        {"Ic FT/1", "Line/References", "<none>"},
        // The document a reference line stands for: the delivery date, the lines' order reference.
        {"Ic FT/10", "ShipTo/DeliveryDate", "2026-03-10"},
        {"Ic FT/10", "Line/OrderReferences/OriginatingON", "GT/2"},
        // Customers: one-off, the final consumer; the customer's billing address as ShipTo.
        {"Ic FT/11", "CustomerID", OneOffID()},
        {"Sc FS/1", "CustomerID", "Consumer"},
        {"Ic FT/1", "ShipTo/Address/AddressDetail", "Rua do Cliente 1"},
        {"Ic FT/1", "ShipTo/Address/City", "Lisboa"},   // the address's City field
        {"Cc NC/2", "ShipTo", "<none>"},
        // Settlement: no discount, the payment mechanism of no payment type.
        {"Ic FT/1", "DocumentTotals/Settlement/SettlementAmount", "0.00"},
        {"Ic FT/1", "DocumentTotals/Settlement/PaymentMechanism", "NU"},
        {"Ic FT/3", "Line/ProductDescription", kLong61.substr(0, 60)},
        {"Ic FT/3", "Line/Description", kLong61.substr(0, 60)},
    };
    for (const Case& c : cases) {
        const auto document = invoices.byNumber.find(c.number);
        EXPECT_EQ(document == invoices.byNumber.end() ? "<absent>" : At(document->second, c.path), c.text)
            << c.number << " " << c.path;
    }

    // A returned line keeps its sign, on the document's side.
    const std::vector<xmlNodePtr> returned = Children(invoices.byNumber.at("Ic FT/3"), "Line");
    ASSERT_EQ(returned.size(), 2u);
    EXPECT_EQ(At(returned[1], "Quantity") + " " + At(returned[1], "CreditAmount"), "-1.00000 -10.00");
    // A fixed product has no ProductGroup.
    const std::string masters = Joined(xml.substr(0, xml.find("<SourceDocuments")));
    EXPECT_NE(masters.find("<Product>|<ProductType>O</ProductType>|<ProductCode>Others</ProductCode>|"
                           "<ProductDescription>Others</ProductDescription>"),
              std::string::npos)
        << masters;
}

// ---- Rules of the version ----------------------------------------------------------------------------------

TEST_F(Audit2009, Addresses)
{
    const std::string city57(57, 'c');
    struct Case {
        const char* line1;
        std::string line2;
        const char* line3;
        const char* country;
        bool always;
        std::string written;
        size_t entries;
    };
    const Case cases[] = {
        // A country alone makes an address of unknowns in that country.
        {"", "", "", "ES", false,
         "<A>|<AddressDetail>Desconhecido</AddressDetail>|<City>Desconhecido</City>|<PostalCode>Desconhecido</PostalCode>|"
         "<Country>ES</Country>|</A>",
         0},
        {"", "", "", "", false, "", 0},
        {"Rua 1", "", "", "", true,
         "<A>|<AddressDetail>Rua 1</AddressDetail>|<City>Desconhecido</City>|<PostalCode>Desconhecido</PostalCode>|"
         "<Country>Desconhecido</Country>|</A>",
         0},
        {"Rua 1", "Porto", "4000", "Atlantida", true,
         "<A>|<AddressDetail>Rua 1</AddressDetail>|<City>Porto</City>|<PostalCode>4000</PostalCode>|"
         "<Country>Desconhecido</Country>|</A>",
         1},
        // The postal code of the third line, by the country as given; a city cut to 50.
        {"Rua 1", "", "4000-123 Porto", "PT", true,
         "<A>|<AddressDetail>Rua 1</AddressDetail>|<City>Porto</City>|<PostalCode>4000-123</PostalCode>|"
         "<Country>PT</Country>|</A>",
         0},
        {"Calle 1", city57, "28001", "es", true,
         "<A>|<AddressDetail>Calle 1</AddressDetail>|<City>" + city57.substr(0, 50) +
             "</City>|<PostalCode>28001</PostalCode>|<Country>ES</Country>|</A>",
         0},
    };
    for (const Case& c : cases) {
        TestWriter2009 writer;
        writer.Recording();
        EXPECT_EQ(Written([&](CXmlStreamWriter* xml) {
                      writer.AddAddress2009(xml, "A", c.line1, c.line2.c_str(), c.line3, c.country, c.always, true);
                  }),
                  c.written)
            << c.line1 << "|" << c.country;
        EXPECT_EQ(Entries(writer).size(), c.entries) << c.line1 << "|" << c.country;
    }
}

TEST_F(Audit2009, ProductsWithinTheSchemasLimits)
{
    const std::string long65(65, 'd');
    const std::string code60 = "5601234567890" + std::string(47, '9');
    TestWriter2009 writer;
    EXPECT_EQ(Written([&](CXmlStreamWriter* xml) {
                  writer.WriteProduct2009(xml, "P", "A1", "", long65.c_str(), code60.c_str(), "A1");
                  writer.WriteProduct2009(xml, "S", "SRV-X", "Services", "  ", "  ", "SRV-X");
              }),
              "<Product>|<ProductType>P</ProductType>|<ProductCode>A1</ProductCode>|<ProductDescription>" +
                  long65.substr(0, 60) + "</ProductDescription>|<ProductNumberCode>" + code60.substr(0, 50) +
                  "</ProductNumberCode>|</Product>|<Product>|<ProductType>S</ProductType>|<ProductCode>SRV-X"
                  "</ProductCode>|<ProductGroup>Services</ProductGroup>|<ProductDescription>Desconhecido"
                  "</ProductDescription>|<ProductNumberCode>SRV-X</ProductNumberCode>|</Product>");
}

TEST(Audit2009Rules, ProductIDHasWordsOnBothSidesOfItsSlash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Kelm Gest\xE3o/Kelm Software, Lda", "Kelm Gest\xE3o/Kelm Software Lda"},
        {"Kelm/ Lda. & Filhos_SA ", "Kelm/Lda Filhos SA"},
        {"Kelm ERP/P/Q", "Kelm ERP/P Q"},
    };
    for (const auto& [given, written] : cases)
        EXPECT_EQ(CAuditFileWriter2009::ProductID0101(given), written) << given;
}

// No rule, no type or an unknown one is cash here, and "Cash" is no word of the cash rule.
TEST_F(Audit2009, PaymentMechanisms)
{
    Sql("INSERT INTO doc_pay_types (pay_id, pay_title) VALUES ('MB', 'Multibanco'), ('DN', 'Dinheiro'), "
        "('CQ', 'Cash or Cheque'), ('VL', 'Vale'), ('TR', 'Transferencia'), ('NN', '')");
    TestWriter2009 writer;
    const std::pair<const char*, const char*> cases[] = {
        {"MB", "CD"}, {"DN", "NU"}, {"CQ", "CH"}, {"VL", "NU"}, {"TR", "TB"}, {"NN", "NU"}, {"ZZ", "NU"}, {"", "NU"},
    };
    for (const auto& [type, code] : cases)
        EXPECT_STREQ(writer.PaymentMechanismCode2009(type), code) << type;
}

}  // namespace
}  // namespace engine_test
