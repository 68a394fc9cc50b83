// How an extraction reads its period: the file of a period of every kind of document (several
// customers, one of them known only by the document's own party text, another currency, voided
// documents) is the file kept in tests/data byte for byte and valid against its schema; and the
// statements an extraction runs do not grow with the invoices, memos and receipts of the period.
#include "audit_sections.h"

#include "errors.h"
#include "sysconfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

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

    unsigned long m_secondBilling = 0;
};

std::string ExpectedPath(const char* name) { return std::string(KELM_SOURCE_DIR) + "/docengine/tests/data/" + name; }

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
    // correcting an invoice, receipts of invoices. (A movement of goods still reads its own rows.)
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

}  // namespace
}  // namespace engine_test
