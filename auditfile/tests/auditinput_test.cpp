// The source documents of the audit file when the stored data is wrong: a party or article that no
// longer exists, a reference to a missing document, a postponed delivery without its delivery memo,
// a currency without a rate, a receipt of a missing invoice, documents without lines, negative and
// zero totals. Each is named by a test run, and the extracted file still validates.
#include "audit_sections.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine_test {
namespace {

class AuditInput : public AuditSectionsTest {
protected:
    // Every document of both sides gone, the chains of signatures started again.
    void Forget()
    {
        for (const char* side : {"c", "s"}) {
            for (const char* table : {"dhd", "dit", "dvl", "dsg", "dci"})
                Sql(std::string("DELETE FROM doc_") + side + "_" + table);
        }
        m_lastSigned.clear();
    }
};

TEST_F(AuditInput, WhatIsWrongIsReportedAndTheFileStillValidates)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* entry;     // what the test run says
        const char* section;   // and what the file holds
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"a customer that no longer exists",
         [&] { Make("Ic", "FT", {Article("1", "10")}, [](dhd_stru& header) { header.dhd_ent = 999999; }); },
         "Customer Not Found: 999999", "SalesInvoices/Invoice", "CustomerID", "Consumer"},
        {"an article that no longer exists",
         [&] {
             dit_stru line = Article("1", "10", 999999);
             Put(line.dit_kit_id, "A9");
             Make("Ic", "FT", {line});
         },
         "Article Not Found: A9", "SalesInvoices/Invoice", "Line/ProductCode", "Others"},
        {"a reference to a missing document", [&] { Make("Ic", "FT", {Refers(999999, "10")}); },
         "Cant fetch the Document in this line", "SalesInvoices/Invoice", "Line/Description", "Could not open database"},
        {"a postponed delivery without its delivery memo",
         [&] {
             Make("Ic", "FT", {Article("1", "10")}, [](dhd_stru& header) {
                 Put(header.dhd_f_2, "1");
                 header.dhd_shp_dt = CMyDateTime("2026-03-12");
             });
         },
         "Delayed Delivery not found", "SalesInvoices/Invoice", "ShipTo", "<none>"},
        {"a receipt of a missing invoice", [&] { Make("Pc", "RC", {ReferenceLine(999999, "10", "10")}); },
         "Related Document not available", "Payments/Payment", "Line/SourceDocumentID/InvoiceDate", "2026-03-10"},
        {"an invoice without lines", [&] { Make("Ic", "FT", {}); }, "Problems with document Ic FT/",
         "SalesInvoices/Invoice", "Line/ProductCode", "Others"},
        {"a receipt without lines",
         [&] { Sql("UPDATE doc_c_dhd SET dhd_tot=5, dhd_liq=5 WHERE rfi=" + Id(Make("Pc", "RC", {}))); },
         "Problems with document Pc RC/", "Payments/Payment", "Line/LineNumber", "1"},
        {"a delivery memo without lines",
         [&] {
             Make("Tc", "GT", {Article("1", "10")});
             Make("Tc", "GT", {});
         },
         "No Lines: Tc GT/", "MovementOfGoods/StockMovement", "Line/Quantity", "1.00000"},
        {"a negative total", [&] { Make("Ic", "FT", {Article("-1", "10")}); }, "Negative Total: -12.30",
         "SalesInvoices/Invoice", "Line/DebitAmount", "10.00"},
    };
    for (const Case& c : cases) {
        Forget();
        c.make();
        ClearErrors();
        CAuditFileWriter2014 writer;
        writer.Test(From(), To(), true);
        const std::vector<std::string> entries = Entries(writer);
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                [&](const std::string& entry) { return entry.find(c.entry) != std::string::npos; }))
            << c.name << ": " << testing::PrintToString(entries);
        const std::string xml = Extracted();
        EXPECT_EQ(SchemaErrors(SchemaPath("1.03_01"), xml), "") << c.name;
        XmlFile file(xml);
        const std::string section = c.section;
        const std::vector<xmlNodePtr> documents =
            Children(Find(file.Root(), "SourceDocuments/" + section.substr(0, section.find('/'))),
                     section.substr(section.find('/') + 1));
        EXPECT_EQ(documents.empty() ? "<absent>" : At(documents.front(), c.path), c.text) << c.name;
    }
}

// Receipts of nothing, or of less than nothing, are no payments; a negative invoice is written with
// the absolute values of its totals, listed by a test run; a shipping memo of total zero is a working
// document all the same (it is signed, and the next one's signature chains to it).
TEST_F(AuditInput, ZeroAndNegativeTotals)
{
    Make("Pc", "RC", {Free("Nada", "1", "0")});
    Make("Pc", "RC", {Free("Estorno", "1", "-5")});
    const unsigned long negative = Make("Ic", "FT", {Article("-1", "10")});
    Make("Gc", "GR", {Article("1", "10"), Article("-1", "10")});
    CAuditFileWriter2014 writer;
    writer.Test(From(), To(), false);
    EXPECT_EQ(Messages(writer), (std::vector<std::string>{
                                    "1 SalesInvoices [FT 1]: Negative Total: -12.30",
                                    "2 SalesInvoices [FT 1]: signed total -12.30 <> GrossTotal 12.30",
                                    "3 Payments: No documents found in this period"}));
    const std::string xml2013 = Extracted<CAuditFileWriter2013>();
    EXPECT_EQ(SchemaErrors(SchemaPath("1.02_01"), xml2013), "");
    XmlFile working(xml2013);
    EXPECT_EQ(At(Find(working.Root(), "SourceDocuments/WorkingDocuments/WorkDocument"), "DocumentTotals/GrossTotal"),
              "0.00");
    const std::string xml = Extracted();
    EXPECT_EQ(SchemaErrors(SchemaPath("1.03_01"), xml), "");
    XmlFile file(xml);
    EXPECT_EQ(Find(file.Root(), "SourceDocuments/Payments"), nullptr);
    xmlNodePtr invoice = Find(file.Root(), "SourceDocuments/SalesInvoices/Invoice");
    EXPECT_EQ(At(invoice, "DocumentTotals/GrossTotal") + " " + Total(negative), "12.30 -12.30000");
    xmlNodePtr section = Find(file.Root(), "SourceDocuments/SalesInvoices");
    EXPECT_EQ(At(section, "TotalDebit") + " " + At(section, "TotalCredit"), "10.00 0.00");
}

// Delivery memos none of whose lines has a quantity leave MovementOfGoods out of the file, with the
// section's totals of a test run, which reports the period's movements missing (not the memos without
// lines, which are never written).
TEST_F(AuditInput, MovementsWithoutALineToCountLeaveNoSection)
{
    Make("Tc", "GT", {Article("0", "10")});
    Make("Tc", "GT", {});
    Make("Ic", "FT", {Article("1", "10")});
    CAuditFileWriter2014 tested;
    tested.Test(From(), To(), false);
    EXPECT_EQ(Messages(tested), (std::vector<std::string>{"1 Movement of Goods: No documents found in this period",
                                                          "2 Payments: No documents found in this period"}));
    CAuditFileWriter2014 extracted;
    const std::string path = m_folder / "saft.xml";
    extracted.Extract(path.c_str(), From(), To());
    EXPECT_EQ(Summary(extracted, ttMovementOfGoods), Summary(tested, ttMovementOfGoods));
    const std::string xml = ReadWholeFile(path);
    EXPECT_EQ(SchemaErrors(SchemaPath("1.03_01"), xml), "");
    XmlFile file(xml);
    EXPECT_EQ(Find(file.Root(), "SourceDocuments/MovementOfGoods"), nullptr);
    EXPECT_NE(Find(file.Root(), "SourceDocuments/SalesInvoices/Invoice"), nullptr);
}

// The company's activity code is written only as the five digits the schema takes; shipping charges
// entered with their tax enter NetTotal of 1.02_01 without it.
TEST_F(AuditInput, ActivityCodeAndShippingChargesWithTheirTax)
{
    Make("Ic", "FT", {Article("1", "10")}, [](dhd_stru& header) {
        header.dhd_sh = CDecimal("12.30");
        header.dhd_sh_tax = CDecimal(23);
        Put(header.dhd_sh_inc, "1");
    });
    struct Case {
        const char* code;
        const char* written;
    };
    for (const Case& c : {Case{"47190", "47190"}, Case{"4719", "<none>"}, Case{"4719A", "<none>"}}) {
        Sql(std::string("UPDATE sys_company SET cmp_eaccode='") + c.code + "'");
        ReloadCompany();
        XmlFile file(Extracted());
        EXPECT_EQ(At(Find(file.Root(), "SourceDocuments/SalesInvoices/Invoice"), "EACCode"), c.written) << c.code;
    }
    XmlFile file2013(Extracted<CAuditFileWriter2013>()), file2014(Extracted<CAuditFileWriter2014>());
    EXPECT_EQ(At(Find(file2013.Root(), "SourceDocuments/SalesInvoices/Invoice"), "DocumentTotals/NetTotal"), "20.00");
    EXPECT_EQ(At(Find(file2014.Root(), "SourceDocuments/SalesInvoices/Invoice"), "DocumentTotals/NetTotal"), "22.30");
}

}  // namespace
}  // namespace engine_test
