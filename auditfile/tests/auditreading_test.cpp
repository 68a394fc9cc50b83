// How an extraction reads its period: the file of a period of every kind of document (several
// customers, one of them known only by the document's own party text, another currency, voided
// documents) is the file kept in tests/data byte for byte and valid against its schema; and the
// statements an extraction runs do not grow with the invoices, memos, receipts, movements of goods
// and customers of the period.
#include "audit_sections.h"

#include "transportdocs.h"

#include "errors.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace engine_test {
namespace {

class AuditReading : public AuditSectionsTest {
protected:
    // A customer as the creation road stores it: a code of digits right-aligned in the column.
    unsigned long SecondCustomer()
    {
        const unsigned long party = Party('c', std::string(13, ' ') + "42", "Cliente Dois", "234567890",
                                          "Avenida Central 7", "4000-001 Porto");
        m_secondBilling = std::stoul(One("SELECT rfi FROM ent_c_adr WHERE adr_ent=" + Id(party)));
        return party;
    }

    // The documents of MakeWorld and: invoices and a credit memo of a second customer (one in dollars,
    // one voided), an invoice of a one-off customer and one of a party that no longer exists.
    void MakeVariedWorld()
    {
        MakeWorld();
        const unsigned long second = SecondCustomer();
        const auto ofSecond = [&](dhd_stru& header) {
            header.dhd_ent = static_cast<long>(second);
            header.dhd_bil_a = static_cast<long>(m_secondBilling);
        };
        m["FT/11"] = Make("Ic", "FT", {Article("2", "10"), Service("40")}, ofSecond);
        m["FT/12"] = Make("Ic", "FT", {Article("1", "7.5")}, [&](dhd_stru& header) {
            ofSecond(header);
            Put(header.dhd_cur, "USD");
        });
        m["FT/13"] = Make("Ic", "FT", {Service("60")}, ofSecond);
        Voided('c', m["FT/13"], "Cliente errado");
        m["NC/3"] = Make("Cc", "NC", {Refers(m["FT/11"], "20")}, [&](dhd_stru& header) {
            ofSecond(header);
            header.dhd_org = static_cast<long>(m["FT/11"]);
        });
        m["FT/14"] = Make("Ic", "FT", {Article("1", "10")}, [](dhd_stru& header) {
            header.dhd_ent = 0;
            header.dhd_bil_a = 0;
            Put(header.dhd_ent_data, OneOff("Maria Silva", "PT198765432", "Rua Nova 3", "3000-001 Coimbra").c_str());
        });
        m["FT/15"] = Make("Ic", "FT", {Article("1", "10")}, [](dhd_stru& header) { header.dhd_ent = 999999; });
        Steady();
    }

    // What the world's making stamps with the clock or signs with the test's fresh key, fixed: the
    // entry and change stamps follow the records, a signature is a text of its document.
    void Steady()
    {
        for (const char side : {'c', 's'}) {
            const std::string letter(1, side);
            Sql("UPDATE doc_" + letter + "_dhd SET dt_created=TIMESTAMP('2026-03-10 09:00:00') + INTERVAL rfi MINUTE, "
                "dt_modified=IF(dhd_s_stt LIKE 'n%', TIMESTAMP('2026-03-11 10:00:00') + INTERVAL rfi MINUTE, "
                "dt_modified)");
            Sql("UPDATE doc_" + letter + "_dsg SET dsg_sign=CONCAT('signature-of-', dsg_dhd, '-', dsg_typcod, '-', "
                "TRIM(dsg_sqno)), dsg_dtc=TIMESTAMP('2026-03-10 09:00:00') + INTERVAL dsg_dhd MINUTE");
        }
        ClearErrors();
    }

    // The file with the day it was made replaced by the day the expected file was made.
    static std::string WithoutToday(const std::string& xml)
    {
        return std::regex_replace(xml, std::regex("<DateCreated>[0-9-]+</DateCreated>"),
                                  "<DateCreated>2026-12-16</DateCreated>");
    }

    // The statements this process sends while `work` runs, counted in the diagnostics trace.
    template <typename Work>
    size_t StatementsOf(Work work)
    {
        const char mode = DiagnosticsMode();
        LogError(__FILE__, __LINE__, nullptr);   // names the process's trace file, which goes here instead
        const std::string kept = VarGet("fileLog"), path = m_folder / "trace.log";
        std::remove(path.c_str());
        VarSet("fileLog", path.c_str());
        SetDiagnosticsMode(1);
        work();
        SetDiagnosticsMode(mode);
        VarSet("fileLog", kept.c_str());
        const std::string trace = ReadWholeFile(path);
        size_t statements = 0;
        for (size_t at = trace.find(" - TR"); at != std::string::npos; at = trace.find(" - TR", at + 1))
            ++statements;
        return statements;
    }

    // The statements of an extraction of the period, after one that read what a process reads once
    // (parameters, texts).
    size_t ExtractionStatements()
    {
        return StatementsOf([&] { EXPECT_FALSE(Extracted<CAuditFileWriter2014>().empty()); });
    }

    // A customer as the creation road stores it (its code of digits right-aligned), with a contact and
    // a shipping address; answers the party and its billing and shipping rows.
    struct Customer {
        unsigned long party, billing, shipping;
    };
    Customer NewCustomer(int number)
    {
        const std::string code = std::to_string(number);
        const unsigned long party = Party('c', std::string(15 - code.size(), ' ') + code, "Cliente " + code,
                                          std::to_string(500000000 + number), "Rua Larga 1", "1000-002 Lisboa");
        Sql("INSERT INTO ent_c_cnt (cnt_ent, cnt_name) VALUES (" + Id(party) + ", 'Contacto " + code + "')");
        const unsigned long shipping = InsertId("INSERT INTO ent_c_adr (adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4) "
                                                "VALUES (" + Id(party) + ", 'S1', 'Cais " + code + "', '', "
                                                "'4000-002 Porto', 'PT')");
        const unsigned long billing =
            std::stoul(One("SELECT rfi FROM ent_c_adr WHERE adr_type='B1' AND adr_ent=" + Id(party)));
        return {party, billing, shipping};
    }

    // Movements of goods of `customer` from the first warehouse: one delivered to its shipping address,
    // one to the billing row it names (its shipping row), one to its business address (no billing row
    // named), voided; and a supplier's return. Each is kept in m_movements.
    void Movements(const Customer& customer)
    {
        const auto of = [&](long billing, long shipping) {
            return [=, this](dhd_stru& header) {
                header.dhd_ent = static_cast<long>(customer.party);
                header.dhd_bil_a = billing;
                header.dhd_shp_a = shipping;
                header.dhd_loc = static_cast<long>(m_world.warehouse1);
            };
        };
        const long billing = static_cast<long>(customer.billing), shipping = static_cast<long>(customer.shipping);
        m_movements.push_back({'c', Make("Tc", "GT", {Article("2", "10")}, of(billing, shipping))});
        m_movements.push_back({'c', Make("Gc", "GR", {Article("1", "10"), Free("Palete", "1", "2")}, of(shipping, 0))});
        m_movements.push_back({'c', Make("Tc", "GT", {Article("1", "10")}, of(0, 0))});
        Voided('c', m_movements.back().second, "Anulada");
        m_movements.push_back({'s', Make("Ts", "RM", {Article("1", "6")})});
    }

    unsigned long m_secondBilling = 0;
    std::vector<std::pair<char, unsigned long>> m_movements;   // (side, record) of those Movements made
};

std::string ExpectedPath(const char* name) { return std::string(KELM_SOURCE_DIR) + "/auditfile/tests/data/" + name; }

TEST_F(AuditReading, TheFileOfAVariedPeriodIsTheKeptOne)
{
    MakeVariedWorld();
    struct Case {
        const char* version;
        const char* expected;
        std::string xml;
    };
    Case cases[] = {{"1.03_01", "saft-1.03_01.xml", WithoutToday(Extracted<CAuditFileWriter2014>())},
                    {"1.02_01", "saft-1.02_01.xml", WithoutToday(Extracted<CAuditFileWriter2013>())}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(Errors(), "");
        EXPECT_EQ(SchemaErrors(SchemaPath(c.version), c.xml), "");
        const std::string expected = ReadWholeFile(ExpectedPath(c.expected));
        // Where a changed writer leaves the file it wrote, to be compared (and kept when it is right).
        if (const char* folder = std::getenv("KELM_AUDIT_ACTUAL"); folder && c.xml != expected)
            std::ofstream(std::string(folder) + "/" + c.expected) << c.xml;
        ASSERT_FALSE(expected.empty()) << ExpectedPath(c.expected);
        EXPECT_TRUE(c.xml == expected) << "the file differs from " << ExpectedPath(c.expected);
    }
    // The period holds what the file is meant to show.
    const std::string& xml = cases[0].xml;
    for (const char* number : {"Ic FT/12", "Cc NC/3", "Ic FT/13", "Pc RC/1", "Tc GT/1", "Ts RM/1"})
        EXPECT_NE(xml.find(std::string(">") + number + "<"), std::string::npos) << number;
    EXPECT_NE(xml.find("<CustomerID>c99999900000"), std::string::npos);
    EXPECT_NE(xml.find("<CustomerID>42</CustomerID>"), std::string::npos);
}

TEST_F(AuditReading, TheStatementsOfAnExtractionDoNotGrowWithItsDocuments)
{
    MakeWorld();
    const unsigned long second = SecondCustomer();
    Make("Ic", "FT", {Article("1", "10")}, [&](dhd_stru& header) {
        header.dhd_ent = static_cast<long>(second);
        header.dhd_bil_a = static_cast<long>(m_secondBilling);
    });
    ClearErrors();
    const auto extraction = [&] { return StatementsOf([&] { EXPECT_FALSE(Extracted<CAuditFileWriter2014>().empty()); }); };
    extraction();   // what a process reads or stores once (parameters, texts) is read here
    const size_t before = extraction();
    // Invoices, memos and receipts again, of both customers: lines of each kind, voided ones, a memo
    // correcting an invoice, receipts of invoices.
    for (int round = 0; round < 6; ++round) {
        const auto party = [&](dhd_stru& header) {
            if (round % 2) {
                header.dhd_ent = static_cast<long>(second);
                header.dhd_bil_a = static_cast<long>(m_secondBilling);
            }
        };
        const unsigned long invoice = Make("Ic", "FT", {Article("2", "10"), Service("25"), Free("Frete", "1", "3")}, party);
        const unsigned long voided = Make("Ic", "FT", {Article("1", "10")}, party);
        Voided('c', voided, "Anulada");
        Make("Cc", "NC", {Refers(invoice, "10")}, [&](dhd_stru& header) {
            party(header);
            header.dhd_org = static_cast<long>(invoice);
        });
        Make("Pc", "RC", {ReferenceLine(invoice, Total(invoice).c_str(), Total(invoice).c_str())}, party);
    }
    ClearErrors();
    const size_t after = extraction();
    EXPECT_EQ(Errors(), "");
    EXPECT_GT(before, 0u);
    EXPECT_EQ(after, before) << "24 more documents";
}

TEST_F(AuditReading, TheStatementsOfAnExtractionDoNotGrowWithItsMovementsAndCustomers)
{
    MakeWorld();
    Sql("UPDATE stk_warehouse SET kwh_1='Armazem do Norte' WHERE rfi=" + Id(m_world.warehouse1));
    Movements(NewCustomer(1));
    Steady();
    ExtractionStatements();
    const size_t before = ExtractionStatements();
    // Customers of their own, each with its invoice and its movements of goods of every address road.
    constexpr int kCustomers = 8;
    for (int number = 2; number < 2 + kCustomers; ++number) {
        const Customer customer = NewCustomer(number);
        Make("Ic", "FT", {Article("1", "10")}, [&](dhd_stru& header) {
            header.dhd_ent = static_cast<long>(customer.party);
            header.dhd_bil_a = static_cast<long>(customer.billing);
        });
        Movements(customer);
    }
    Steady();
    const size_t after = ExtractionStatements();
    EXPECT_EQ(Errors(), "");
    EXPECT_GT(before, 0u);
    EXPECT_EQ(after, before) << kCustomers << " more customers and " << 4 * kCustomers << " more movements";
    // They are in the file: the last customer once with its contact, its shipping address in its
    // element and in the two movements delivered there, its five documents.
    const std::string xml = Extracted<CAuditFileWriter2014>();
    const std::pair<const char*, size_t> expected[] = {
        {"<Contact>Contacto 9</Contact>", 1}, {"Cais 9", 3}, {"<CustomerID>9</CustomerID>", 5}};
    for (const auto& [text, times] : expected) {
        size_t found = 0;
        for (size_t at = xml.find(text); at != std::string::npos; at = xml.find(text, at + 1))
            ++found;
        EXPECT_EQ(found, times) << text;
    }
    // Each movement goes where, and leaves from where, a document's movement read on its own goes.
    XmlFile file(xml);
    const SectionDocuments movements = Documents(file.Root(), "MovementOfGoods", "StockMovement", "DocumentNumber");
    for (const auto& [side, record] : m_movements) {
        CDocHead head(nullptr, side == 's' ? etSupplier : etCustomer);
        ASSERT_TRUE(head.RowLoad(record)) << Errors();
        auto header = NewHeader("");
        head.GetData(*header);
        StockMovement single;
        ASSERT_TRUE(GetStockMovement(side == 's' ? etSupplier : etCustomer, *header, single)) << Errors();
        SCOPED_TRACE(single.documentNumber);
        ASSERT_EQ(movements.byNumber.count(single.documentNumber), 1u);
        const xmlNodePtr written = movements.byNumber.at(single.documentNumber);
        EXPECT_EQ(At(written, "ShipTo/Address/AddressDetail"), single.addressTo.line1);
        EXPECT_EQ(At(written, "ShipFrom/Address/AddressDetail"), single.addressFrom.line1);
        EXPECT_EQ(Children(written, "Line").size(), single.lines.size());
    }
}

}  // namespace
}  // namespace engine_test
