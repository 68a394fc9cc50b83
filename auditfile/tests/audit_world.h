// The audit file's tests: a writer whose element writers and report the tests reach, the engine's
// world made a valid Portuguese company (address, tax codes, the producing software's settings),
// the rows a period needs (documents, lines, parties), readers of what a run wrote and the check of
// a file against the official schema of its version.
#pragma once

#include "../../docengine/tests/process_doc.h"

#include "auditfile.h"
#include "xmlstream.h"

#include "paytypes.h"

#include "kstring.h"
#include "company.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

class TestWriter : public CAuditFileWriter2014 {
public:
    using CAuditFileWriter::AddAddress;
    using CAuditFileWriter::AddCheckedElement;
    using CAuditFileWriter::AddElement;
    using CAuditFileWriter::AddLineTax;
    using CAuditFileWriter::AddOptionalElement;
    using CAuditFileWriter::AddToTotals;
    using CAuditFileWriter::EndElement;
    using CAuditFileWriter::GetDocumentReference;
    using CAuditFileWriter::m_bCheckAddresses;
    using CAuditFileWriter::m_nErrors;
    using CAuditFileWriter::m_productID;
    using CAuditFileWriter::m_region;
    using CAuditFileWriter::m_seriesTitles;
    using CAuditFileWriter::m_taxCodes;
    using CAuditFileWriter::MapTaxCode;
    using CAuditFileWriter::ParseOneOffCustomer;
    using CAuditFileWriter::PaymentMechanismCode;
    using CAuditFileWriter::ReportError;
    using CAuditFileWriter::SetCurrentRecord;
    using CAuditFileWriter::SplitPostalCode;
    using CAuditFileWriter::StartElement;

    // Report entries are recorded, as in a test run.
    void Recording(bool checkAddresses = false)
    {
        m_bRecording = m_bTestMode = true;
        m_bCheckAddresses = checkAddresses;
    }
};

namespace engine_test {

// Report entries as "<n> <title>=<message>" lines, n from 1.
inline std::vector<std::string> Entries(CAuditFileWriter& writer)
{
    AuditReport report;
    writer.GetReport(report);
    std::vector<std::string> entries;
    for (const AuditProblem& problem : report)
        entries.push_back(std::to_string(entries.size() + 1) + " " + problem.title + "=" + problem.message);
    return entries;
}

// The texts of every element of that name, in file order.
inline std::vector<std::string> Texts(const std::string& xml, const std::string& name)
{
    std::vector<std::string> texts;
    const std::regex element("<" + name + ">([^<]*)</" + name + ">");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it)
        texts.push_back((*it)[1]);
    return texts;
}

// The lines of a part of a file without their indentation, joined by "|".
inline std::string Joined(const std::string& xml)
{
    std::string joined;
    size_t start = 0;
    while (start < xml.size()) {
        size_t end = xml.find('\n', start);
        if (end == std::string::npos)
            end = xml.size();
        const size_t text = xml.find_first_not_of(' ', start);
        if (text < end)
            joined += (joined.empty() ? "" : "|") + xml.substr(text, end - text);
        start = end + 1;
    }
    return joined;
}

// The schema of a version, from the shared folder beside the project.
inline std::string SchemaPath(const std::string& version)
{
    return std::string(KELM_SOURCE_DIR) + "/../shared/saft-xsd/SAFTPT" + version + ".xsd";
}

inline void CollectSchemaError(void* errors, xmlErrorPtr error)
{
    *static_cast<std::string*>(errors) += std::string(error->message ? error->message : "?");
}

// What the schema finds wrong with the file: "" when it is valid. The published 1.01_01 schema writes
// "\/" in a pattern, an escape libxml2 refuses: the schema is read with "/" in its place (the same
// character), and the file itself is never changed.
inline std::string SchemaErrors(const std::string& schemaPath, const std::string& xml)
{
    std::string errors;
    std::string schemaText = ReadWholeFile(schemaPath);
    for (size_t at = schemaText.find("\\/"); at != std::string::npos; at = schemaText.find("\\/", at))
        schemaText.replace(at, 2, "/");
    xmlSchemaParserCtxtPtr parser =
        schemaText.empty() ? nullptr : xmlSchemaNewMemParserCtxt(schemaText.data(), static_cast<int>(schemaText.size()));
    xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "saft.xml", nullptr, 0);
    if (!schema || !doc) {
        errors = !schema ? "the schema does not load: " + schemaPath : "the file does not parse";
    } else {
        xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidStructuredErrors(validation, &CollectSchemaError, &errors);
        if (xmlSchemaValidateDoc(validation, doc) != 0 && errors.empty())
            errors = "invalid";
        xmlSchemaFreeValidCtxt(validation);
    }
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(parser);
    return errors;
}

class AuditTest : public ProcessTest {
protected:
    static constexpr const char* kSettings[][2] = {{"KELM_SAFT_PRODUCT", "Kelm  Gest\xE3o (5.1)"},
                                                   {"KELM_SAFT_PRODUCER", "Kelm Software, Lda"},
                                                   {"KELM_SAFT_PRODUCER_TAXID", "PT500000001"},
                                                   {"KELM_SAFT_CERTIFICATE", "1234"}};

    void SetUp() override
    {
        ProcessTest::SetUp();
        Create(CPaymentTypes());
        Sql("UPDATE sys_company SET cmp_adr_1='Rua da Empresa 1', cmp_adr_2='', cmp_adr_3='1000-001 Lisboa', "
            "cmp_phone='213000000'");
        Sql("UPDATE doc_taxes SET tax_code='NORM' WHERE tax_id='23'");
        Sql("UPDATE doc_taxes SET tax_code='EXM', tax_to='2026-06-30' WHERE tax_id='0'");
        ReloadCompany();
        for (const auto& setting : kSettings)
            setenv(setting[0], setting[1], 1);
        SetVersionInfo("51.01.018", "51.01.018");   // the program's, as a program sets it
        ClearErrors();
    }
    void TearDown() override
    {
        for (const auto& setting : kSettings)
            unsetenv(setting[0]);
        ProcessTest::TearDown();
    }
    void ReloadCompany()
    {
        ASSERT_TRUE(GetCompany()->RowLoad(m_world.company)) << Errors();
        GetCompany()->Initialize();
    }

    // The period of the documents below: the year 2026.
    static CMyDateTime From() { return CMyDateTime("2026-01-01"); }
    static CMyDateTime To() { return CMyDateTime("2026-12-31"); }

    // A party of side 'c' or 's' with a billing address (none when `line1` is null); answers its row.
    unsigned long Party(char side, const std::string& id, const std::string& name, const std::string& taxid,
                        const char* line1 = "Rua 1", const char* line3 = "1000-001 Lisboa", const char* country = "PT")
    {
        const unsigned long party = InsertId(std::string("INSERT INTO ent_") + side + "_ent (ent_id, ent_name, ent_taxid) "
                                             "VALUES ('" + Escaped(id) + "', '" + Escaped(name) + "', '" +
                                             Escaped(taxid) + "')");
        if (line1)
            Sql(std::string("INSERT INTO ent_") + side + "_adr (adr_ent, adr_type, adr_1, adr_2, adr_3, adr_4) VALUES (" +
                Id(party) + ", 'B1', '" + Escaped(line1) + "', '', '" + Escaped(line3) + "', '" + country + "')");
        return party;
    }
    // A document of side 'c' or 's' (type code, party, date, one-off party text, dhd_s_tmp, series),
    // numbered next in its series; answers its row.
    unsigned long Document(char side, const std::string& typcod, unsigned long party, const std::string& date = "2026-03-10",
                           const std::string& oneOff = "", const char* tmp = "0", const char* series = "FT")
    {
        return InsertId(std::string("INSERT INTO doc_") + side + "_dhd (dhd_typcod, dhd_dty, dhd_ety, dhd_ser, "
                        "dhd_sqno, dhd_dt, dhd_s_tmp, dhd_s_stt, dhd_ent, dhd_ent_data) VALUES ('" + typcod + "', '" +
                        typcod[0] + "', '" + side + "', '" + series + "', '" + std::to_string(++m_documents[series]) +
                        "', '" + date + "', '" + tmp +
                        "', '000000', " + Id(party) + ", '" + Escaped(oneOff) + "')");
    }
    std::map<std::string, int> m_documents;   // the last number given in each series by Document

    // A line of an article (type 'P') or of a document it refers to (type 'D', `item` the document).
    void Line(char side, unsigned long document, unsigned long item, const std::string& date = "2026-03-10",
              const char* type = "P")
    {
        Sql(std::string("INSERT INTO doc_") + side + "_dit (dit_dhd, dit_dt, dit_type, dit_itm, dit_qty) VALUES (" +
            Id(document) + ", '" + date + "', '" + type + "', " + Id(item) + ", 1)");
    }
    // A one-off party as the engine packs it: name, phone, fax, three address lines, tax number, e-mail.
    static std::string OneOff(const std::string& name, const std::string& taxid, const std::string& line1 = "",
                              const std::string& line3 = "")
    {
        return CutAndPad(name, 40) + CutAndPad("", 40) + CutAndPad(line1, 40) + CutAndPad("", 40) +
               CutAndPad(line3, 40) + CutAndPad(taxid, 20);
    }

    // The file an extraction of the period writes with a writer of that version, "" when none.
    template <typename Writer = CAuditFileWriter2014>
    std::string Extracted(CMyDateTime from = From(), CMyDateTime to = To())
    {
        const std::string path = m_folder / "saft.xml";
        Writer writer;
        writer.Extract(path.c_str(), from, to);
        std::string xml = ReadWholeFile(path);
        std::remove(path.c_str());
        return xml;
    }

    // What the element writers write inside one element, lines joined (Joined).
    template <typename Write>
    std::string Written(Write write)
    {
        const std::string path = m_folder / "part.xml";
        {
            CXmlStreamWriter xml;
            EXPECT_TRUE(xml.Open(path));
            xml.StartElement("T");
            write(&xml);
            xml.EndElement();
            EXPECT_TRUE(xml.Close());
        }
        const std::string text = Joined(ReadWholeFile(path));
        const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>|";
        if (text == declaration + "<T/>")
            return "";
        const std::string head = declaration + "<T>|", tail = "|</T>";
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        return text.substr(head.size(), text.size() - head.size() - tail.size());
    }
};

}  // namespace engine_test
