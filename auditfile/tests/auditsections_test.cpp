// The source documents of the audit file in MariaDB: a company whose period holds signed documents of
// every kind the four sections write gives files of versions 1.02_01 and 1.03_01 that validate
// against the official schemas, in which every hash verifies from the file alone, every reference
// names a document of the file, and whose totals are those a test run gives; with withholding, an
// advance, another currency, voided documents, refused lettered numbers and a document signed before
// the signature carried the file's total, the files of all three versions validate and every hash
// but that one's verifies; and what the documents of that period look like in the file.
#include "audit_sections.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace engine_test {
namespace {

// The sections' maps and summaries, reachable.
template <typename Base>
class SectionsWriter : public Base {
public:
    using CAuditFileWriter::m_movementOfGoodsTotals;
    using CAuditFileWriter::m_paymentsTotals;
    using CAuditFileWriter::m_salesInvoicesTotals;
    using CAuditFileWriter::m_workingDocumentsTotals;
};

std::string Listed(const CCellsMap& map)
{
    std::string text;
    for (const auto& [cell, amounts] : map)
        text += cell + "=" + amounts.first.ToString(2) + "/" + amounts.second.ToString(2) + " ";
    return text;
}

class AuditSections : public AuditSectionsTest {};

// ---- The files ----------------------------------------------------------------------------------------------

TEST_F(AuditSections, BothVersionsValidateAndEverySignatureVerifiesFromTheFile)
{
    MakeWorld();
    for (const char* version : {"1.02_01", "1.03_01"}) {
        const bool version103 = std::string(version) == "1.03_01";
        const std::string xml = version103 ? Extracted<CAuditFileWriter2014>() : Extracted<CAuditFileWriter2013>();
        EXPECT_EQ(SchemaErrors(SchemaPath(version), xml), "") << version;
        XmlFile file(xml);
        xmlNodePtr root = file.Root();
        ASSERT_NE(root, nullptr) << version;

        int verified = 0;
        std::set<std::string> unverified = Unverified(root, "SalesInvoices", "Invoice", "InvoiceNo", "InvoiceDate",
                                                      verified);
        const std::set<std::string> movements =
            Unverified(root, "MovementOfGoods", "StockMovement", "DocumentNumber", "MovementDate", verified);
        const std::set<std::string> working =
            Unverified(root, "WorkingDocuments", "WorkDocument", "DocumentNumber", "WorkDate", verified);
        unverified.insert(movements.begin(), movements.end());
        unverified.insert(working.begin(), working.end());
        // Withholding and the dollar invoice too: the signature carries GrossTotal.
        EXPECT_EQ(unverified, std::set<std::string>{}) << version;
        // 19 signed invoices and memos, 10 signed movements of both sides, and the two shipping memos
        // again among the working documents of 1.02_01.
        EXPECT_EQ(verified, version103 ? 29 : 31) << version;

        // Nothing of the period is wrong.
        std::unique_ptr<CAuditFileWriter> writer;
        if (version103)
            writer = std::make_unique<CAuditFileWriter2014>();
        else
            writer = std::make_unique<CAuditFileWriter2013>();
        writer->Test(From(), To(), false);
        EXPECT_EQ(Messages(*writer), std::vector<std::string>{}) << version;

        // Every reference names a document of the file by its own number; a cash advance is not in it.
        std::set<std::string> numbers;
        for (const auto& [section, element, numberName] :
             {std::tuple{"SalesInvoices", "Invoice", "InvoiceNo"}, {"MovementOfGoods", "StockMovement", "DocumentNumber"},
              {"WorkingDocuments", "WorkDocument", "DocumentNumber"}, {"Payments", "Payment", "PaymentRefNo"}}) {
            const std::vector<std::string> written = Documents(root, section, element, numberName).numbers;
            numbers.insert(written.begin(), written.end());
        }
        std::vector<std::string> references;
        for (xmlNodePtr invoice : Children(Find(root, "SourceDocuments/SalesInvoices"), "Invoice")) {
            if (Find(invoice, "ShipTo"))
                references.push_back(At(invoice, "ShipTo/DeliveryID"));
            for (xmlNodePtr line : Children(invoice, "Line")) {
                if (Find(line, "References"))
                    references.push_back(At(line, "References/Reference"));
            }
        }
        for (xmlNodePtr payment : Children(Find(root, "SourceDocuments/Payments"), "Payment")) {
            for (xmlNodePtr line : Children(payment, "Line"))
                references.push_back(At(line, "SourceDocumentID/OriginatingON"));
        }
        // The delivery of every invoice and memo but the one still pending, the document each of the four
        // correcting memos names, and in 1.03_01 what each of the six payments paid.
        EXPECT_EQ(references.size(), version103 ? 28u : 22u) << version;
        for (const std::string& reference : references) {
            if (reference != "Vc AD/1") {
                EXPECT_TRUE(numbers.count(reference)) << reference << " names no document of the file";
            }
        }
    }
}

// A signer reaching the signing itself, to sign as signatures were made before they carried the
// audit file's total.
class PlainSigner : public CDocSignature {
public:
    PlainSigner() : CDocSignature(nullptr, etCustomer) {}
    using CDocSignature::SignIt;
};

// The period, and: a closed delivery memo after the open and voided ones of its series (which
// 1.01_01 lists as invoices), an invoice that takes an advance off, a series and a document that
// tried lettered numbers (both refused, nothing stored), and an invoice with withholding signed as
// signatures were made before they carried GrossTotal (series FO, its dsg_tot the stored total).
// Every file validates; every hash verifies from the file's own fields but the old signature's,
// which is written as it was signed and which a test run lists.
TEST_F(AuditSections, AllThreeVersionsValidateAndEveryHashVerifiesFromTheFile)
{
    MakeWorld();
    m["GT/4"] = Make("Tc", "GT", {Article("2", "10")}, [](dhd_stru& header) { header.dhd_s_stt[0] = '1'; });
    m["FT/11"] = Make("Ic", "FT", {Article("10", "10"), ReferenceLine(m["AD/1"], "20", "20", "001002", "V")});
    ASSERT_TRUE(CDecimal(One("SELECT dhd_tot_prov FROM doc_c_dhd WHERE rfi=" + Id(m["FT/11"])).c_str()).NotZero());

    CDocumentSeries lettered;
    ASSERT_TRUE(lettered.RowAdd() && lettered.Set("ser_lang", "PT") && lettered.Set("ser_ent", "c") &&
                lettered.Set("ser_id", "FL") && lettered.Set("ser_typcod", "Ic") && lettered.Set("ser_title", "L") &&
                lettered.Set("ser_sqno", "A-0007"));
    EXPECT_FALSE(lettered.RowSave());
    {
        auto header = Header("Ic", "FT", "2026-03-10");
        Put(header->dhd_sqno, "A-0007");
        std::vector<dit_stru> lines{Article("1", "10")};
        const unsigned long id = Store(*header, lines, false);
        CDocHead head(nullptr, etCustomer);
        ASSERT_TRUE(head.RowLoad(id));
        head.GetData(*header);
        CDocSignature signature(nullptr, etCustomer);
        std::string error;
        EXPECT_FALSE(signature.GenerateSignatureAndStoreIt(*header, m_lastSigned["IcFT"], error));
        EXPECT_NE(error.find("Ic FT/A-0007"), std::string::npos) << error;
        Sql("DELETE FROM doc_c_dit WHERE dit_dhd=" + Id(id));
        Sql("DELETE FROM doc_c_dhd WHERE rfi=" + Id(id));   // the final save rolls the document back
    }
    EXPECT_EQ(One("SELECT COUNT(*) FROM doc_series WHERE ser_id='FL'") + One("SELECT COUNT(*) FROM doc_c_dsg "
                                                                             "WHERE dsg_sqno LIKE '%A%'"),
              "00");

    const unsigned long oldId =
        Make("Ic", "FO", {Service("100")}, [](dhd_stru& header) { header.dhd_irstax = CDecimal(25); });
    Sql("DELETE FROM doc_c_dsg WHERE dsg_dhd=" + Id(oldId));
    auto old = NewHeader("");
    CDocHead head(nullptr, etCustomer);
    ASSERT_TRUE(head.RowLoad(oldId));
    head.GetData(*old);
    PlainSigner signer;
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(signer.SignIt(CDocSignature::SignedMessage(*old, old->dhd_tot, ""), bytes));
    std::string oldSignature;
    ASSERT_GT(CDocSignature::B64Encode(bytes.data(), bytes.size(), oldSignature), 0u);
    Sql("INSERT INTO doc_c_dsg (dsg_dhd, dsg_dt, dsg_year, dsg_dtc, dsg_typcod, dsg_ser, dsg_sqno, dsg_tot, dsg_sign, "
        "dsg_kver, dsg_prev_dhd) SELECT rfi, dhd_dt, YEAR(dhd_dt), dt_created, dhd_typcod, dhd_ser, dhd_sqno, dhd_tot, '" +
        oldSignature + "', 1, 0 FROM doc_c_dhd WHERE rfi=" + Id(oldId));
    ClearErrors();

    struct Version {
        const char* name;
        int verified;
        std::function<std::string()> extract;
        std::function<std::vector<std::string>()> tested;
    };
    const auto tested = [](auto writer) {
        writer.Test(From(), To(), false);
        return Messages(writer);
    };
    const Version versions[] = {
        {"1.01_01", 27, [&] { return Extracted<CAuditFileWriter2009>(); },
         [&] { return tested(CAuditFileWriter2009()); }},
        {"1.02_01", 33, [&] { return Extracted<CAuditFileWriter2013>(); },
         [&] { return tested(CAuditFileWriter2013()); }},
        {"1.03_01", 31, [&] { return Extracted<CAuditFileWriter2014>(); },
         [&] { return tested(CAuditFileWriter2014()); }},
    };
    for (const Version& version : versions) {
        SCOPED_TRACE(version.name);
        const std::string xml = version.extract();
        EXPECT_EQ(SchemaErrors(SchemaPath(version.name), xml), "");
        XmlFile file(xml);
        xmlNodePtr root = file.Root();
        ASSERT_NE(root, nullptr);
        const bool invoicesOnly = std::string(version.name) == "1.01_01";
        const char* numberName = invoicesOnly ? "InvoiceNo" : "DocumentNumber";

        int verified = 0;
        std::set<std::string> unverified = Unverified(root, "SalesInvoices", "Invoice", "InvoiceNo", "InvoiceDate",
                                                      verified);
        const std::set<std::string> movements =
            Unverified(root, "MovementOfGoods", "StockMovement", numberName, "MovementDate", verified);
        const std::set<std::string> working =
            Unverified(root, "WorkingDocuments", "WorkDocument", numberName, "WorkDate", verified);
        unverified.insert(movements.begin(), movements.end());
        unverified.insert(working.begin(), working.end());
        EXPECT_EQ(unverified, std::set<std::string>{"Ic FO/1"});
        // Every signed invoice, memo, movement and working document of the period but the old one.
        EXPECT_EQ(verified, version.verified);

        const SectionDocuments invoices = Documents(root, "SalesInvoices", "Invoice", "InvoiceNo");
        ASSERT_EQ(invoices.byNumber.count("Ic FO/1"), 1u);
        EXPECT_EQ(At(invoices.byNumber.at("Ic FO/1"), "Hash"), oldSignature);
        EXPECT_EQ(At(invoices.byNumber.at("Ic FO/1"), "DocumentTotals/GrossTotal"), "123.00");
        for (const char* number : {"Ic FT/8", "Ic FT/11", "Ic FX/1", "Ic FT/5"})
            EXPECT_EQ(invoices.byNumber.count(number), 1u) << number;
        // A test run lists the old signature alone among the signed totals that are not GrossTotal.
        std::vector<std::string> totals;
        for (const std::string& message : version.tested()) {
            if (message.find("signed total") != std::string::npos)
                totals.push_back(message);
        }
        EXPECT_EQ(totals, std::vector<std::string>{std::string("1 ") + (invoicesOnly ? "Document" : "SalesInvoices") +
                                                   " [FO 1]: signed total 98.00 <> GrossTotal 123.00"});
    }
}

// Every number and total a test run computes is the extraction's; the heads of the sections are the
// sums of what their lines say.
TEST_F(AuditSections, ATestRunAndAnExtractionGiveTheSameTotals)
{
    MakeWorld();
    const auto compare = [&](auto tested, auto extracted, const char* version) {
        tested.Test(From(), To(), false);
        const std::string path = m_folder / "saft.xml";
        extracted.Extract(path.c_str(), From(), To());
        const std::string xml = ReadWholeFile(path);
        EXPECT_EQ(Listed(tested.m_salesInvoicesTotals), Listed(extracted.m_salesInvoicesTotals)) << version;
        EXPECT_EQ(Listed(tested.m_movementOfGoodsTotals), Listed(extracted.m_movementOfGoodsTotals)) << version;
        EXPECT_EQ(Listed(tested.m_workingDocumentsTotals), Listed(extracted.m_workingDocumentsTotals)) << version;
        EXPECT_EQ(Listed(tested.m_paymentsTotals), Listed(extracted.m_paymentsTotals)) << version;
        XmlFile file(xml);
        const struct {
            totalsType type;
            const char* section;
            const char* element;
        } sections[] = {{ttSalesInvoices, "SalesInvoices", "Invoice"},
                        {ttMovementOfGoods, "MovementOfGoods", "StockMovement"},
                        {ttWorkingDocuments, "WorkingDocuments", "WorkDocument"},
                        {ttPayments, "Payments", "Payment"}};
        for (const auto& section : sections) {
            const std::string summary = Summary(tested, section.type);
            EXPECT_EQ(summary, Summary(extracted, section.type)) << version << " " << section.section;
            xmlNodePtr head = Find(file.Root(), std::string("SourceDocuments/") + section.section);
            size_t lines = 0;
            CDecimal debit, credit;
            for (xmlNodePtr document : Children(head, section.element)) {
                const std::vector<xmlNodePtr> written = Children(document, "Line");
                lines += written.size();
                if (StatusOf(document) == "A")
                    continue;   // a voided document's lines count in no sum
                for (xmlNodePtr line : written) {
                    if (Find(line, "DebitAmount"))
                        debit += CDecimal(At(line, "DebitAmount").c_str());
                    else
                        credit += CDecimal(At(line, "CreditAmount").c_str());
                }
            }
            EXPECT_NE(summary.find(" LinesGen=" + std::to_string(lines) + " "), std::string::npos)
                << version << " " << section.section << ": " << summary;
            if (head && section.type != ttMovementOfGoods) {
                EXPECT_EQ(At(head, "TotalDebit"), std::string(debit.ToString(2))) << version << " " << section.section;
                EXPECT_EQ(At(head, "TotalCredit"), std::string(credit.ToString(2))) << version << " " << section.section;
            }
        }
    };
    compare(SectionsWriter<CAuditFileWriter2013>(), SectionsWriter<CAuditFileWriter2013>(), "1.02_01");
    compare(SectionsWriter<CAuditFileWriter2014>(), SectionsWriter<CAuditFileWriter2014>(), "1.03_01");

    // The cells of the maps: a voided document counts only in its series' "-NUMDOCS" debit; the
    // others on their side (a credit memo's on the debit side), in the base currency.
    SectionsWriter<CAuditFileWriter2014> writer;
    writer.Test(From(), To(), false);
    EXPECT_EQ(Listed(writer.m_salesInvoicesTotals),
              "DW=10.00/0.00 DW-NUMDOCS=0.00/1.00 FR=0.00/25.00 FR-NUMDOCS=0.00/1.00 FS=0.00/15.00 FS-NUMDOCS=0.00/1.00 "
              "FT=0.00/330.00 FT-NUMDOCS=1.00/9.00 FX=0.00/5.00 FX-NUMDOCS=0.00/1.00 GrossTotal=35.67/471.17 "
              "NC=15.00/0.00 NC-NUMDOCS=0.00/2.00 ND=0.00/6.00 ND-NUMDOCS=0.00/1.00 NK=0.00/3.00 NK-NUMDOCS=0.00/1.00 "
              "NY=4.00/0.00 NY-NUMDOCS=0.00/1.00 NetTotal=29.00/384.00 TaxPayable=6.67/87.17 ");
    EXPECT_EQ(Listed(writer.m_paymentsTotals),
              "FR=0.00/25.00 FR-NUMDOCS=0.00/1.00 FS=0.00/15.00 FS-NUMDOCS=0.00/1.00 GrossTotal=0.00/148.00 "
              "NetTotal=0.00/125.00 RC=0.00/65.00 RC-NUMDOCS=1.00/2.00 RL=0.00/20.00 RL-NUMDOCS=0.00/1.00 "
              "TaxPayable=0.00/23.00 ");
}

// ---- What the documents look like ------------------------------------------------------------------------------

TEST_F(AuditSections, WhatTheDocumentsOfThePeriodShow)
{
    MakeWorld();
    struct Case {
        const char* version;
        const char* section;
        const char* number;
        const char* path;
        std::string text;   // "<none>": no such element; "<absent>": no such document
    };
    const Case cases[] = {
        // A voided invoice keeps its lines and says why; numbers are in the signed form.
        {"1.03_01", "SalesInvoices", "Ic FT/5", "DocumentStatus/InvoiceStatus", "A"},
        {"1.03_01", "SalesInvoices", "Ic FT/5", "DocumentStatus/Reason", "Erro de digitacao"},
        {"1.03_01", "SalesInvoices", "Ic FT/5", "Line/CreditAmount", "10.00"},
        {"1.02_01", "SalesInvoices", "Ic FT/5", "DocumentStatus/Reason", "<none>"},
        // Descriptions: 60 characters of the product, all of the line's.
        {"1.03_01", "SalesInvoices", "Ic FT/3", "Line/ProductDescription", kLong61.substr(0, 60)},
        {"1.03_01", "SalesInvoices", "Ic FT/3", "Line/Description", kLong61 + " e mais"},
        // Zero totals are written; a dollar invoice in euros with its currency, a euro one without.
        {"1.03_01", "SalesInvoices", "Ic FT/4", "DocumentTotals/GrossTotal", "0.00"},
        {"1.03_01", "SalesInvoices", "Ic FX/1", "DocumentTotals/GrossTotal", "6.15"},
        {"1.03_01", "SalesInvoices", "Ic FX/1", "DocumentTotals/Currency/CurrencyAmount", "12.30"},
        {"1.03_01", "SalesInvoices", "Ic FX/1", "DocumentTotals/Currency/ExchangeRate", "0.500000"},
        {"1.03_01", "SalesInvoices", "Ic FX/1", "Line/UnitPrice", "5.00"},
        {"1.03_01", "SalesInvoices", "Ic FT/1", "DocumentTotals/Currency", "<none>"},
        // Payments already made, withholding.
        {"1.03_01", "SalesInvoices", "Ic FT/2", "DocumentTotals/Payment/PaymentAmount", "24.60"},
        {"1.03_01", "SalesInvoices", "Ic FT/8", "WithholdingTax/WithholdingTaxAmount", "25.00"},
        {"1.02_01", "SalesInvoices", "Ic FT/8", "WithholdingTax", "<none>"},
        // The memo's reference: the document it corrects, else itself.
        {"1.03_01", "SalesInvoices", "Cc NC/1", "Line/References/Reference", "Ic FT/1"},
        {"1.03_01", "SalesInvoices", "Cc NC/2", "Line/References/Reference", "Cc NC/2"},
        {"1.03_01", "SalesInvoices", "Wc DW/1", "Line/References/Reference", "Ic FT/1"},
        // Deliveries: by the delivery memo, pending (nothing known), an arrival before the departure.
        {"1.03_01", "SalesInvoices", "Ic FT/6", "ShipTo/DeliveryID", "Tc GT/1"},
        {"1.03_01", "SalesInvoices", "Ic FT/6", "MovementEndTime", "2026-03-12T17:30:00"},
        {"1.03_01", "SalesInvoices", "Ic FT/7", "ShipTo", "<none>"},
        {"1.03_01", "SalesInvoices", "Ic FT/7", "MovementStartTime", "<none>"},
        {"1.03_01", "SalesInvoices", "Ic FT/8", "MovementEndTime", "<none>"},
        {"1.03_01", "SalesInvoices", "Ic FT/8", "MovementStartTime", "2026-03-10T10:00:00"},
        // A financial invoice writes its line without a quantity; lines billed from a delivery come
        // with the order they were made from.
        {"1.03_01", "SalesInvoices", "Ic FT/9", "Line/Quantity", "1.00000"},
        {"1.03_01", "SalesInvoices", "Ic FT/10", "Line/OrderReferences/OriginatingON", "EN/1"},
        {"1.03_01", "SalesInvoices", "Sc FS/1", "CustomerID", "Consumer"},
        {"1.03_01", "SalesInvoices", "Ic FT/1", "EACCode", "47190"},
        // Movements: unsigned kinds, a voided memo, a supplier nobody named; credit memos move nothing.
        {"1.03_01", "MovementOfGoods", "Ac AR/1", "Hash", "0"},
        {"1.03_01", "MovementOfGoods", "Ac AR/1", "HashControl", "<none>"},
        {"1.03_01", "MovementOfGoods", "Tc GT/3", "DocumentStatus/MovementStatus", "A"},
        {"1.03_01", "MovementOfGoods", "Ts RM/2", "SupplierID", "Generic Entity"},
        {"1.03_01", "MovementOfGoods", "Tc GT/2", "Line/OrderReferences/OriginatingON", "EN/1"},
        {"1.03_01", "MovementOfGoods", "Wc DW/1", "DocumentNumber", "<absent>"},
        // Payments: the tax part of a whole and of half an invoice, a cash advance, what pays itself.
        {"1.03_01", "Payments", "Pc RC/1", "DocumentTotals/TaxPayable", "10.35"},
        {"1.03_01", "Payments", "Pc RC/2", "DocumentTotals/TaxPayable", "4.60"},
        {"1.03_01", "Payments", "Pc RC/2", "DocumentTotals/NetTotal", "20.00"},
        {"1.03_01", "Payments", "Lc RL/1", "Line/SourceDocumentID/Description", "Vc AD/1 (Payment of Customer Accounts)"},
        {"1.03_01", "Payments", "Lc RL/1", "DocumentTotals/TaxPayable", "0.00"},
        {"1.03_01", "Payments", "Mc FR/1", "Line/SourceDocumentID/OriginatingON", "Mc FR/1"},
        {"1.03_01", "Payments", "Pc RC/3", "DocumentStatus/PaymentStatus", "A"},
        {"1.03_01", "Payments", "Pc RC/3", "DocumentStatus/Reason", "Recibo errado"},
        {"1.03_01", "Payments", "Pc RC/4", "PaymentRefNo", "<absent>"},
        {"1.03_01", "Payments", "Pc RC/1", "TransactionID", "<none>"},
        // Working documents (1.02_01 only): closed, open; no SourceBilling in this version.
        {"1.02_01", "WorkingDocuments", "Gc GR/1", "DocumentStatus/WorkStatus", "F"},
        {"1.02_01", "WorkingDocuments", "Gc GR/2", "DocumentStatus/WorkStatus", "N"},
        {"1.02_01", "WorkingDocuments", "Gc GR/2", "DocumentStatus/SourceBilling", "<none>"},
        {"1.02_01", "Payments", "Pc RC/1", "PaymentRefNo", "<absent>"},
        {"1.03_01", "WorkingDocuments", "Gc GR/1", "DocumentNumber", "<absent>"},
    };
    const std::map<std::string, std::pair<const char*, const char*>> elements = {
        {"SalesInvoices", {"Invoice", "InvoiceNo"}},
        {"MovementOfGoods", {"StockMovement", "DocumentNumber"}},
        {"WorkingDocuments", {"WorkDocument", "DocumentNumber"}},
        {"Payments", {"Payment", "PaymentRefNo"}}};
    const std::string xml2013 = Extracted<CAuditFileWriter2013>(), xml2014 = Extracted<CAuditFileWriter2014>();
    XmlFile file2013(xml2013), file2014(xml2014);
    for (const Case& c : cases) {
        xmlNodePtr root = std::string(c.version) == "1.03_01" ? file2014.Root() : file2013.Root();
        const auto& [element, numberName] = elements.at(c.section);
        const SectionDocuments documents = Documents(root, c.section, element, numberName);
        const auto document = documents.byNumber.find(c.number);
        EXPECT_EQ(document == documents.byNumber.end() ? "<absent>" : At(document->second, c.path), c.text)
            << c.version << " " << c.number << " " << c.path;
    }

    // A returned line is written on the other side; line numbers start again in every document.
    XmlFile& file = file2014;
    const SectionDocuments invoices = Documents(file.Root(), "SalesInvoices", "Invoice", "InvoiceNo");
    const std::vector<xmlNodePtr> returned = Children(invoices.byNumber.at("Ic FT/3"), "Line");
    ASSERT_EQ(returned.size(), 2u);
    EXPECT_EQ(At(returned[1], "Quantity") + " " + At(returned[1], "DebitAmount"), "1.00000 10.00");
    std::string numbers;
    for (const char* number : {"Ic FT/1", "Ic FT/2"}) {
        for (xmlNodePtr line : Children(invoices.byNumber.at(number), "Line"))
            numbers += At(line, "LineNumber") + " ";
    }
    EXPECT_EQ(numbers, "1 2 1 ");
    // The movement lines of the documents not voided, whatever their sign.
    xmlNodePtr movements = Find(file.Root(), "SourceDocuments/MovementOfGoods");
    EXPECT_EQ(At(movements, "NumberOfMovementLines") + " " + At(movements, "TotalQuantityIssued"), "14 19.00");
    // The shipping charges of the simplified invoice: a line of their own, exempt with its reason.
    const std::vector<xmlNodePtr> shipped = Children(invoices.byNumber.at("Sc FS/1"), "Line");
    ASSERT_EQ(shipped.size(), 2u);
    EXPECT_EQ(At(shipped[1], "ProductCode") + "|" + At(shipped[1], "Description") + "|" +
                  At(shipped[1], "TaxExemptionReason"),
              "Others|Shipping Charges|Shipping Charges");
    // The supplier nobody named is a supplier of the master files.
    const std::string masters = xml2014.substr(0, xml2014.find("<SourceDocuments"));
    EXPECT_EQ(Texts(masters, "SupplierID"), (std::vector<std::string>{"F1", "Generic Entity"}));
}

}  // namespace
}  // namespace engine_test
