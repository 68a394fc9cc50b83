// The audit file's header and master files in MariaDB: a company's period extracted in versions
// 1.02_01 and 1.03_01 validates against the official schemas and holds the parties, products and tax
// rows it should; test runs report what is wrong, stop at their limit and end after a faulty header.
#include "audit_world.h"

#include "errors.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine_test {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The part of the file from the element that holds `text` to the end of `element`.
std::string Part(const std::string& xml, const std::string& text, const std::string& element)
{
    const size_t start = xml.find(text);
    const size_t end = start == std::string::npos ? start : xml.find("</" + element + ">", start);
    return end == std::string::npos ? "" : xml.substr(start, end - start);
}

class AuditMasters : public AuditTest {
protected:
    // A company's period: customers with and without final documents, a one-off customer, two
    // final-consumer documents, suppliers (one with a shipping address, one one-off), the service, an
    // article sold, one only on a document a line of the period refers to, one never used, and a tax
    // row of an unknown code.
    void MakePeriod()
    {
        Sql("UPDATE sys_company SET cmp_regno='12345', cmp_regid='C.R.C. Lisboa', cmp_taxid='PT 501 234 567'");
        ReloadCompany();
        Sql("INSERT INTO doc_taxes (tax_id, tax, tax_code) VALUES ('5', 5, 'XYZ')");
        const unsigned long family = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr) VALUES ('F', 'FAM', "
                                              "'Ferragens')");
        m_otherArticle = InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_bc1) VALUES ('R', 'A2', "
                                  "'Porca', ' 5601234567890 ')");
        Sql("UPDATE stk_item SET kit_f_rfi=" + Id(family) + " WHERE kit_type='R'");
        m_family = family;
        Sql("UPDATE srv_item SET srv_descr=''");

        const unsigned long invoice = Document('c', "Ic", m_world.customer);
        Line('c', invoice, m_world.article);
        const unsigned long older = Document('c', "Ic", m_world.customer, "2025-06-01");
        Line('c', older, m_otherArticle, "2025-06-01");
        Line('c', invoice, older, "2026-03-10", "D");

        const unsigned long withoutFinal = Party('c', "C2", "Cliente Dois", "222222222");
        Document('c', "Ic", withoutFinal, "2026-04-01", "", "2");
        Document('c', "Ic", withoutFinal, "2026-04-01", "", "1");
        Document('c', "Ic", withoutFinal, "2025-04-01");
        m_withoutAddress = Party('c', "C3", "Cliente Tres", "333333333", nullptr);
        Document('c', "Ic", m_withoutAddress, "2026-05-01");

        m_oneOff = Document('c', "Ic", 0, "2026-06-01", OneOff("Maria Silva", "123456789", "Rua 2", "4000-123 Porto"));
        Document('c', "Ic", 0, "2026-06-02", OneOff("Consumidor final", ""));
        Document('c', "Ic", 0, "2026-06-03", "");

        Sql("INSERT INTO ent_s_adr (adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4) VALUES (" + Id(m_world.supplier) +
            ", 'S1', 'Armazem', 'Madrid', '28001', 'ES')");
        Document('s', "Is", m_world.supplier);
        m_oneOffSupplier = Document('s', "Is", 0, "2026-07-01", OneOff("Fornecedor Avulso", "987654320"));
    }

    unsigned long m_family = 0, m_otherArticle = 0, m_withoutAddress = 0, m_oneOff = 0, m_oneOffSupplier = 0;
};

// ---- Files that validate ------------------------------------------------------------------------------

TEST_F(AuditMasters, BothVersionsValidateAgainstTheirSchemas)
{
    MakePeriod();
    const std::string xml2013 = Extracted<CAuditFileWriter2013>();
    const std::string xml2014 = Extracted<CAuditFileWriter2014>();
    EXPECT_EQ(Errors(), "");
    for (const auto& [version, xml] : {std::pair{"1.02_01", xml2013}, std::pair{"1.03_01", xml2014}}) {
        const std::string schema = SchemaPath(version);
        struct stat status;
        ASSERT_EQ(stat(schema.c_str(), &status), 0) << "missing schema file " << schema;
        EXPECT_EQ(SchemaErrors(schema, xml), "") << xml;
        EXPECT_EQ(Texts(xml, "AuditFileVersion"), std::vector<std::string>{version});
        EXPECT_NE(xml.find(std::string("<AuditFile xmlns=\"urn:OECD:StandardAuditFile-Tax:PT_") + version + "\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xmlns:doc=\"urn:schemas-basda-org:schema-extensions:documentation\">"),
                  std::string::npos);
    }

    const std::string& xml = xml2014;
    // The master files: the source documents name parties, products and taxes as well.
    const std::string masters = xml.substr(0, xml.find("<SourceDocuments"));
    // The header: the registry's identifier, the number without its country, the software.
    EXPECT_EQ(Texts(xml, "CompanyID"), std::vector<std::string>{"C-R-C--Lisboa 12345"});
    EXPECT_EQ(Texts(xml, "TaxRegistrationNumber"), std::vector<std::string>{"501234567"});
    EXPECT_EQ(Texts(xml, "ProductID"), std::vector<std::string>{"Kelm Gest\xC3\xA3o/Kelm Software, Lda"});
    EXPECT_EQ(Texts(xml, "ProductCompanyTaxID"), std::vector<std::string>{"PT500000001"});
    EXPECT_EQ(Texts(xml, "SoftwareCertificateNumber"), std::vector<std::string>{"1234"});
    EXPECT_EQ(Texts(xml, "FiscalYear"), std::vector<std::string>{"2026"});
    EXPECT_EQ(Texts(xml, "StartDate"), std::vector<std::string>{"2026-01-01"});

    // Customers with a final document of the period, the one-off customer, the final consumer once.
    char oneOff[32], oneOffSupplier[32];
    std::snprintf(oneOff, sizeof oneOff, "c999999%08lu", m_oneOff);
    std::snprintf(oneOffSupplier, sizeof oneOffSupplier, "s999999%08lu", m_oneOffSupplier);
    EXPECT_EQ(Sorted(Texts(masters, "CustomerID")), Sorted({"C1", "C3", oneOff, "Consumer"}));
    EXPECT_EQ(Sorted(Texts(masters, "CustomerTaxID")), Sorted({"123456789", "333333333", "123456789", "999999990"}));
    EXPECT_EQ(Sorted(Texts(masters, "SupplierID")), Sorted({"F1", oneOffSupplier}));
    EXPECT_NE(Part(xml, "<CustomerID>C1<", "Customer").find("<ShipToAddress>"), std::string::npos);
    EXPECT_NE(Joined(Part(xml, "<SupplierID>F1<", "Supplier")).find("<ShipFromAddress>|<AddressDetail>Armazem</AddressDetail>|"
                                                                    "<City>Madrid</City>|<PostalCode>28001</PostalCode>|"
                                                                    "<Country>ES</Country>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(Part(xml, "<CustomerID>C3<", "Customer").find("<ShipToAddress>"), std::string::npos);
    // C3 has no billing address and follows C1, which has one: it gets the unknown values.
    EXPECT_NE(Joined(Part(xml, "<CustomerID>C3<", "Customer")).find("<BillingAddress>|<AddressDetail>Desconhecido</AddressDetail>|"
                                                                    "<City>Desconhecido</City>|<PostalCode>Desconhecido"
                                                                    "</PostalCode>|<Country>PT</Country>|</BillingAddress>"),
              std::string::npos)
        << xml;
    EXPECT_NE(Joined(Part(xml, std::string("<CustomerID>") + oneOff, "Customer")).find("<AddressDetail>Rua 2</AddressDetail>|"
                                                                                      "<City>Porto</City>|<PostalCode>4000-123"),
              std::string::npos)
        << xml;

    // Products: the service, the three fixed products, the articles used (directly or through a
    // referred document); never the one not used.
    EXPECT_EQ(Texts(masters, "ProductCode"), (std::vector<std::string>{"SRV-SRV", "Shipping", "Others", "Eco Tax", "A1", "A2"}));
    EXPECT_EQ(Texts(masters, "ProductType"), (std::vector<std::string>{"S", "O", "O", "I", "P", "P"}));
    // A service without a description is unknown; an article's group is its family's row.
    EXPECT_EQ(Texts(masters, "ProductDescription"), (std::vector<std::string>{"Desconhecido", "Shipping Charges", "Others",
                                                                           "Eco Tax", "Parafuso", "Porca"}));
    EXPECT_EQ(Texts(masters, "ProductGroup"), (std::vector<std::string>{"Services", "Shipping Charges", "Others", "Eco Tax",
                                                                     Id(m_family), Id(m_family)}));
    EXPECT_EQ(Texts(masters, "ProductNumberCode"), (std::vector<std::string>{"SRV-SRV", "Shipping", "Others", "Eco Tax", "A1",
                                                                          "5601234567890"}));

    // The tax table by rate: the expiry date only where there is one.
    EXPECT_EQ(Texts(masters, "TaxCode"), (std::vector<std::string>{"ISE", "OUT", "RED", "INT", "NOR"}));
    EXPECT_EQ(Texts(masters, "TaxExpirationDate"), std::vector<std::string>{"2026-06-30"});
    EXPECT_NE(xml.find("<SalesInvoices>"), std::string::npos);
}

// Version 1.01_01 of the same period: customers only, and the limits of its schema.
TEST_F(AuditMasters, Version0101ListsTheCustomersOnly)
{
    MakePeriod();
    const std::string xml = Extracted<CAuditFileWriter2009>();
    EXPECT_EQ(SchemaErrors(SchemaPath("1.01_01"), xml), "") << xml;
    const std::string masters = xml.substr(0, xml.find("<SourceDocuments"));
    char oneOff[32];
    std::snprintf(oneOff, sizeof oneOff, "999999.%08lu", m_oneOff);
    EXPECT_EQ(Sorted(Texts(masters, "CustomerID")), Sorted({"C1", "C3", oneOff, "Consumer"}));
    EXPECT_EQ(Texts(masters, "SupplierID"), std::vector<std::string>{});
    // Without an address a customer's country is unknown too.
    EXPECT_NE(Joined(Part(xml, "<CustomerID>C3<", "Customer")).find("<BillingAddress>|<AddressDetail>Desconhecido</AddressDetail>|"
                                                                    "<City>Desconhecido</City>|<PostalCode>Desconhecido"
                                                                    "</PostalCode>|<Country>Desconhecido</Country>|"
                                                                    "</BillingAddress>"),
              std::string::npos)
        << xml;

    // The header: the number without "PT", the company's name as BusinessName, a ProductID of words, no
    // empty HeaderComment.
    EXPECT_EQ(Texts(xml, "TaxRegistrationNumber"), std::vector<std::string>{"501234567"});
    EXPECT_EQ(Texts(xml, "CompanyID"), std::vector<std::string>{"C-R-C--Lisboa 12345"});
    EXPECT_EQ(Texts(xml, "BusinessName"), std::vector<std::string>{"Empresa de Teste, Lda"});
    EXPECT_EQ(Texts(xml, "ProductID"), std::vector<std::string>{"Kelm Gest\xC3\xA3o/Kelm Software Lda"});
    EXPECT_EQ(Texts(xml, "SoftwareCertificateNumber"), std::vector<std::string>{"1234"});
    EXPECT_EQ(xml.find("HeaderComment"), std::string::npos);

    // The products of the other versions; the fixed ones without a group.
    EXPECT_EQ(Texts(masters, "ProductCode"), (std::vector<std::string>{"SRV-SRV", "Shipping", "Others", "Eco Tax", "A1", "A2"}));
    EXPECT_EQ(Texts(masters, "ProductGroup"), (std::vector<std::string>{"Services", Id(m_family), Id(m_family)}));
    EXPECT_EQ(Texts(masters, "ProductDescription"), (std::vector<std::string>{"Desconhecido", "Shipping Charges", "Others",
                                                                           "Eco Tax", "Parafuso", "Porca"}));
}

// Without a registration the company is identified by its tax number, which loses a "PT" before
// nine digits; a company without one is unknown, and a test run says so (else it goes on to the
// sections, which find nothing).
TEST_F(AuditMasters, TheCompanyIsIdentifiedByItsTaxNumber)
{
    static constexpr const char* kNoInvoices = "1 Invoicing Documents=No documents found in this period";
    struct Case {
        const char* taxid;
        const char* registration;
        const char* written;   // CompanyID and TaxRegistrationNumber
        const char* entry;
    };
    const Case cases[] = {
        {"PT 501 234 567", "", "501234567", kNoInvoices},
        {"501234567", "0", "501234567", kNoInvoices},
        {"ES-B1234567", "", "ESB1234567", kNoInvoices},
        {" - ", "", "Desconhecido", "1 Header=Invalid VAT ID"},
    };
    for (const Case& c : cases) {
        Sql(std::string("UPDATE sys_company SET cmp_taxid='") + c.taxid + "', cmp_regno='" + c.registration +
            "', cmp_regid='C.R.C. Lisboa'");
        ReloadCompany();
        const std::string xml = Extracted();
        EXPECT_EQ(Texts(xml, "CompanyID"), std::vector<std::string>{c.written}) << c.taxid;
        EXPECT_EQ(Texts(xml, "TaxRegistrationNumber"), std::vector<std::string>{c.written}) << c.taxid;
        CAuditFileWriter2014 writer;
        writer.Test(From(), To(), false);
        const std::vector<std::string> entries = Entries(writer);
        EXPECT_EQ(entries.empty() ? "" : entries.front(), c.entry) << c.taxid;
    }
}

// ---- Test runs -----------------------------------------------------------------------------------------

// Each customer gives `faults` entries; the customers stop once 50 are counted, so the report holds
// 50, or up to 52 when the customer being written crosses the limit. Nothing after the customers runs.
TEST_F(AuditMasters, ATestRunStopsAtFiftyErrors)
{
    struct Case {
        bool emptyName;   // also "Invalid Company Name Size" and a warning
        size_t entries;
        const char* last;
        long taxNumbers;   // entries of the tax number
    };
    const Case cases[] = {{false, 50, "50 Customers [K50 - Cliente 50 ]", 50},
                          {true, 51, "51 Customers [K17 -  ]", 17}};
    Sql("INSERT INTO doc_taxes (tax_id, tax, tax_code) VALUES ('7', 7, 'XYZ')");
    for (const Case& c : cases) {
        Sql("DELETE FROM ent_c_ent WHERE ent_id LIKE 'K%'");
        for (int i = 1; i <= 60; ++i) {
            char id[8];
            std::snprintf(id, sizeof id, "K%02d", i);
            const unsigned long customer = Party('c', id, c.emptyName ? "" : "Cliente " + std::to_string(i), "-");
            Document('c', "Ic", customer);
        }
        CAuditFileWriter2014 writer;
        writer.Test(From(), To(), true);
        const std::vector<std::string> entries = Entries(writer);
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_EQ(entries.back().substr(0, entries.back().find('=')), c.last);
        AuditReport report;
        writer.GetReport(report);
        EXPECT_EQ(report.front().table, "ent_c_ent") << entries.front();
        EXPECT_NE(report.front().record, 0u) << entries.front();
        EXPECT_EQ(std::count_if(report.begin(), report.end(),
                                [](const AuditProblem& problem) {
                                    return problem.message == "Invalid VAT ID" && problem.table == "ent_c_ent" &&
                                           problem.record != 0;
                                }),
                  c.taxNumbers);
        for (const std::string& entry : entries)
            EXPECT_EQ(entry.find("Invalid Tax Code"), std::string::npos) << "the tax table ran";
    }
}

TEST_F(AuditMasters, AnArticlesLongBarCodeIsQuotedEscaped)
{
    const std::string barCode = "<b>" + std::string(57, '7');
    Sql("UPDATE stk_item SET kit_bc1='" + barCode + "' WHERE rfi=" + Id(m_world.article));
    const unsigned long customer = Party('c', "C4", "Cliente Quatro", "444444444");
    Line('c', Document('c', "Ic", customer), m_world.article);
    CAuditFileWriter2014 writer;
    writer.Test(From(), To(), true);
    const std::vector<std::string> entries = Entries(writer);   // then those of the sections
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "1 Article [A1]=Warning - ProductNumberCode: Data too long (Max. 50) "
                               "'<b>" + std::string(57, '7') + "'");
}

// A company outside Portugal fails the identification: the run ends after the header, whatever
// the master files hold.
TEST_F(AuditMasters, AHeaderErrorEndsTheRunAfterTheHeader)
{
    Sql("UPDATE sys_company SET cmp_country='ES'");
    ReloadCompany();
    Document('c', "Ic", Party('c', "K1", "", "-"));
    CAuditFileWriter2014 writer;
    writer.Test(From(), To(), true);
    EXPECT_EQ(Entries(writer), (std::vector<std::string>{"1 Company Address=Invalid country in Company address",
                                                         "2 Company Address=Invalid Company Identification",
                                                         "3 Company Address=Please check Admin Configuration"}));
    EXPECT_NE(Errors().find("_sInvalid_Company_Identification"), std::string::npos) << Errors();
}

// The producing software's settings: each one missing is an entry of a test run (which then ends
// after the header); an extraction writes what it has.
TEST_F(AuditMasters, MissingSoftwareSettings)
{
    unsetenv("KELM_SAFT_PRODUCT");
    unsetenv("KELM_SAFT_CERTIFICATE");
    Document('c', "Ic", Party('c', "K1", "", "-"));
    CAuditFileWriter2014 writer;
    writer.Test(From(), To(), true);
    EXPECT_EQ(Entries(writer), (std::vector<std::string>{"1 Report Header=Setting not defined: KELM_SAFT_PRODUCT",
                                                         "2 Report Header=Setting not defined: KELM_SAFT_CERTIFICATE",
                                                         "3 Report Header=Please check Admin Configuration"}));
    // The page's message names the missing settings, not the company.
    EXPECT_NE(Errors().find("KELM_SAFT_PRODUCT, KELM_SAFT_CERTIFICATE"), std::string::npos) << Errors();
    EXPECT_EQ(Errors().find("Company_Identification"), std::string::npos) << Errors();
    const std::string xml = Extracted();
    EXPECT_EQ(Texts(xml, "ProductID"), std::vector<std::string>{"/Kelm Software, Lda"});
    EXPECT_EQ(Texts(xml, "SoftwareCertificateNumber"), std::vector<std::string>{"0"});
}

// Without address checking a test run skips the master files: their problems are not reported.
TEST_F(AuditMasters, ATestRunWithoutAddressCheckingSkipsTheMasterFiles)
{
    Document('c', "Ic", Party('c', "K1", "", "-"));
    CAuditFileWriter2014 writer;
    const auto ofCustomers = [&] {
        const std::vector<std::string> entries = Entries(writer);
        return std::count_if(entries.begin(), entries.end(),
                             [](const std::string& entry) { return entry.find(" Customers [") != std::string::npos; });
    };
    writer.Test(From(), To(), false);
    EXPECT_EQ(ofCustomers(), 0);
    writer.Test(From(), To(), true);
    EXPECT_EQ(ofCustomers(), 3);   // name size, its warning, the tax number
    EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace engine_test
