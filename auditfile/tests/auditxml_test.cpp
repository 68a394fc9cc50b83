// The streamed XML of the audit file: the same elements saved as a libxml2 tree and written by the
// stream give the same bytes, in a Latin-1 and in a UTF-8 installation (texts with markup characters,
// quotes, accents, control characters, empty and blank texts); lengths count characters; an element
// held aside while its later children are written gives the same bytes; a file that cannot be
// written in full is reported and leaves nothing behind.
#include "audit_world.h"

#include "entities.h"

#include "cgi_output.h"
#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace engine_test {
namespace {

const char* const kNamespace = "urn:OECD:StandardAuditFile-Tax:PT_1.03_01";
const char* const kInstance = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kDocumentation = "urn:schemas-basda-org:schema-extensions:documentation";

bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// A Latin-1 and a UTF-8 installation: the mode is decided once per process, so each is a test of
// its own.
class AuditXml : public AuditTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            setenv("KELM_UTF8", "1", 1);
        else
            unsetenv("KELM_UTF8");
        AuditTest::SetUp();
        if (IsQuorinUTF8() != GetParam())
            GTEST_SKIP() << "the character set was decided earlier in this process";
    }
    void TearDown() override
    {
        unsetenv("KELM_UTF8");
        AuditTest::TearDown();
    }
    // A text as the installation stores it, given in Latin-1.
    static std::string Local(const std::string& latin1) { return GetParam() ? Latin1ToUtf8(latin1) : latin1; }
};

INSTANTIATE_TEST_SUITE_P(CharacterSets, AuditXml, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Utf8" : "Latin1"; });

struct Leaf {
    const char* name;
    std::string text;
};

// The tree a writer builds with libxml2's own functions, each text escaped and converted as the
// system's page helpers do, then handed to the tree as character content.
class Tree {
public:
    Tree() : m_doc(xmlNewDoc(BAD_CAST "1.0"))
    {
        m_root = xmlNewNode(nullptr, BAD_CAST "AuditFile");
        xmlDocSetRootElement(m_doc, m_root);
        xmlNewProp(m_root, BAD_CAST "xmlns", BAD_CAST kNamespace);
        xmlNewProp(m_root, BAD_CAST "xmlns:xsi", BAD_CAST kInstance);
        xmlNewProp(m_root, BAD_CAST "xmlns:doc", BAD_CAST kDocumentation);
    }
    ~Tree() { xmlFreeDoc(m_doc); }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    xmlNodePtr Root() { return m_root; }
    static xmlNodePtr Element(xmlNodePtr parent, const char* name) { return xmlNewChild(parent, nullptr, BAD_CAST name, nullptr); }
    static void Add(xmlNodePtr parent, const char* name, const std::string& text)
    {
        std::string content = TrimLeft(text.c_str());
        if (IsQuorinUTF8())
            stringToJS(content);   // escaped, already UTF-8
        else
            content = ConvertToUTF8(content.c_str());
        xmlNewChild(parent, nullptr, BAD_CAST name, BAD_CAST content.c_str());
    }
    bool Save(const std::string& path) { return xmlSaveFormatFileEnc(path.c_str(), m_doc, "UTF-8", 1) > 0; }

private:
    xmlDocPtr m_doc;
    xmlNodePtr m_root;
};

TEST_P(AuditXml, TheStreamWritesTheBytesOfTheSavedTree)
{
    const std::vector<Leaf> header = {
        {"Plain", "Texto simples"},
        {"Markup", "A & B <c> \"d\" 'e'"},
        {"Escaped", "&amp; &lt;x&gt;"},
        {"Accents", Local("Concei\xE7\xE3o, \xC9vora, 1\xAA via, 5\xBA")},
        {"Empty", ""},
        {"Leading", "  \t lead and trail  "},
        {"Controls", "a\tb\nc\rd\x01" "e"},
    };
    const std::vector<Leaf> party = {{"CustomerID", "C1"}, {"CompanyName", Local("Jos\xE9 & Filhos <Lda>")}};

    Tree tree;
    xmlNodePtr treeHeader = Tree::Element(tree.Root(), "Header");
    for (const Leaf& leaf : header)
        Tree::Add(treeHeader, leaf.name, leaf.text);
    xmlNodePtr customer = Tree::Element(Tree::Element(tree.Root(), "MasterFiles"), "Customer");
    for (const Leaf& leaf : party)
        Tree::Add(customer, leaf.name, leaf.text);
    xmlNewChild(customer, nullptr, BAD_CAST "Blank", BAD_CAST " ");   // a blank required text, as it is
    Tree::Element(tree.Root(), "SourceDocuments");
    const std::string treePath = m_folder / "tree.xml";
    ASSERT_TRUE(tree.Save(treePath));

    TestWriter writer;
    const std::string streamPath = m_folder / "stream.xml";
    {
        CXmlStreamWriter xml;
        ASSERT_TRUE(xml.Open(streamPath));
        xml.StartElement("AuditFile");
        xml.Attribute("xmlns", kNamespace);
        xml.Attribute("xmlns:xsi", kInstance);
        xml.Attribute("xmlns:doc", kDocumentation);
        writer.StartElement(&xml, "Header");
        for (const Leaf& leaf : header)
            writer.AddElement(&xml, leaf.name, leaf.text);
        writer.EndElement(&xml);
        writer.StartElement(&xml, "MasterFiles");
        writer.StartElement(&xml, "Customer");
        for (const Leaf& leaf : party)
            writer.AddElement(&xml, leaf.name, leaf.text);
        writer.AddCheckedElement(&xml, "Blank", "   ", 1, 10, false);
        writer.EndElement(&xml);
        writer.EndElement(&xml);
        writer.StartElement(&xml, "SourceDocuments");
        writer.EndElement(&xml);
        xml.EndElement();
        ASSERT_TRUE(xml.Close());
    }
    const std::string saved = ReadWholeFile(treePath);
    EXPECT_EQ(ReadWholeFile(streamPath), saved);
    EXPECT_NE(saved.find("Concei\xC3\xA7\xC3\xA3o"), std::string::npos) << saved;   // UTF-8 in both modes
    EXPECT_NE(saved.find("<Markup>A &amp; B &lt;c&gt; \"d\" 'e'</Markup>"), std::string::npos) << saved;
}

// Lengths are characters: a cut never splits one, in a warning's link neither.
TEST_P(AuditXml, LengthsCountCharacters)
{
    TestWriter writer;
    writer.Recording();
    const std::string six = Local("\xC9\xC9\xC9\xC9\xC9\xC9");
    EXPECT_EQ(Written([&](CXmlStreamWriter* xml) {
                  writer.AddCheckedElement(xml, "Cut", six, 1, 5, true);
                  writer.AddCheckedElement(xml, "Kept", six, 6, 6, true);
                  writer.AddOptionalElement(xml, "Optional", six.c_str(), 4);
              }),
              "<Cut>\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89</Cut>|<Kept>" + Latin1ToUtf8("\xC9\xC9\xC9\xC9\xC9\xC9") +
                  "</Kept>|<Optional>\xC3\x89\xC3\x89\xC3\x89\xC3\x89</Optional>");
    EXPECT_EQ(Entries(writer).size(), 1u);

    std::string message;
    for (int i = 0; i < 900; ++i)
        message += Local("\xE9");
    writer.SetCurrentRecord("ent_c_ent", 1, "_sCustomers", nullptr);
    writer.ReportError(message);
    AuditReport report;
    writer.GetReport(report);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report.back().message, message) << "the report keeps a message whole; the page cuts it";
}

class AuditOutput : public AuditTest {};

// ---- Held elements -----------------------------------------------------------------------------------

// An element held while its later children are written (a section's count before its documents)
// gives the bytes of the same element written in order; a dropped one leaves no trace; holding a
// second one at once, or closing while one is held, loses the file rather than a part of it.
TEST_F(AuditOutput, AHeldElementGivesTheBytesOfOneWrittenInOrder)
{
    using Steps = std::function<void(CXmlStreamWriter&)>;
    const auto written = [&](const char* name, const Steps& steps) {
        const std::string path = m_folder / name;
        CXmlStreamWriter xml;
        if (!xml.Open(path))
            return std::string("not opened");
        xml.StartElement("AuditFile");
        xml.StartElement("SourceDocuments");
        steps(xml);
        xml.EndElement();
        return xml.Close() ? ReadWholeFile(path) : std::string("not closed");
    };
    const auto documents = [](CXmlStreamWriter& xml) {
        for (const char* number : {"FT A/1", "FT A/2"}) {
            xml.StartElement("Invoice");
            xml.Leaf("InvoiceNo", number);
            xml.StartElement("Line");
            xml.Leaf("Description", "a & <b>");
            xml.EndElement();
            xml.EndElement();
        }
    };
    const auto head = [](CXmlStreamWriter& xml) { xml.Leaf("NumberOfEntries", "2"); };
    struct Case {
        const char* name;
        Steps inOrder, held;
    };
    const std::vector<Case> cases = {
        {"children after the head",
         [&](CXmlStreamWriter& xml) { xml.StartElement("SalesInvoices"); head(xml); documents(xml); xml.EndElement(); },
         [&](CXmlStreamWriter& xml) {
             xml.StartHeldElement("SalesInvoices");
             documents(xml);
             xml.ReleaseHeld();
             head(xml);
             xml.AppendHeld();
             xml.EndElement();
         }},
        {"a head and nothing held",
         [&](CXmlStreamWriter& xml) { xml.StartElement("SalesInvoices"); head(xml); xml.EndElement(); },
         [&](CXmlStreamWriter& xml) {
             xml.StartHeldElement("SalesInvoices");
             xml.ReleaseHeld();
             head(xml);
             xml.AppendHeld();
             xml.EndElement();
         }},
        {"nothing at all", [&](CXmlStreamWriter& xml) { xml.StartElement("SalesInvoices"); xml.EndElement(); },
         [&](CXmlStreamWriter& xml) {
             xml.StartHeldElement("SalesInvoices");
             xml.ReleaseHeld();
             xml.AppendHeld();
             xml.EndElement();
         }},
        {"dropped", [](CXmlStreamWriter&) {},
         [&](CXmlStreamWriter& xml) {
             xml.StartHeldElement("SalesInvoices");
             documents(xml);
             xml.DropHeld();
         }},
    };
    for (const Case& c : cases) {
        const std::string expected = written("in-order.xml", c.inOrder);
        EXPECT_EQ(written("held.xml", c.held), expected) << c.name;
        EXPECT_EQ(expected.find("not "), std::string::npos) << c.name;
    }

    const std::vector<std::pair<const char*, Steps>> refused = {
        {"two at once",
         [&](CXmlStreamWriter& xml) {
             xml.StartHeldElement("SalesInvoices");
             xml.StartHeldElement("Payments");
             xml.ReleaseHeld();
             xml.AppendHeld();
             xml.EndElement();
         }},
        {"closed while held", [&](CXmlStreamWriter& xml) { xml.StartHeldElement("SalesInvoices"); documents(xml); }},
    };
    for (const auto& [name, steps] : refused) {
        ClearErrors();
        EXPECT_EQ(written("refused.xml", steps), "not closed") << name;
        EXPECT_FALSE(Exists(m_folder / "refused.xml")) << name;
        EXPECT_NE(Errors().find(qvString2(nullptr, "_eDisk_error")), std::string::npos) << name << Errors();
    }
    ClearErrors();
}

// ---- Files that cannot be written -------------------------------------------------------------------

TEST_F(AuditOutput, AnUnwritableTargetIsReportedAndLeavesNoFile)
{
    const std::string missingFolder = m_folder / "missing/saft.xml";
    const std::string folder = m_folder / "folder";
    m_folder.MakeFolders("folder");
    for (const std::string& target : {missingFolder, folder}) {
        ClearErrors();
        CAuditFileWriter2014 writer;
        writer.Extract(target.c_str(), From(), To());
        EXPECT_NE(Errors().find(std::string(qvString2(nullptr, "_eDisk_error")) + ": " + target), std::string::npos)
            << Errors();
    }
    EXPECT_FALSE(Exists(missingFolder));
    struct stat status;
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
}

// A disk that takes the first bytes and refuses the rest: the failure shows when the file is
// finished, and the part already written is deleted.
TEST_F(AuditOutput, AFileThatCannotBeFinishedIsDeleted)
{
    const std::string target = m_folder / "saft.xml";
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        CAuditFileWriter2014 writer;
        writer.Extract(target.c_str(), From(), To());
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    EXPECT_NE(Errors().find(std::string(qvString2(nullptr, "_eDisk_error")) + ": " + target), std::string::npos)
        << Errors();
    EXPECT_FALSE(Exists(target));

    ClearErrors();
    EXPECT_NE(Extracted(), "");   // the same run without the limit
    EXPECT_EQ(Errors(), "");
}

TEST_F(AuditOutput, APeriodThatEndsBeforeItStartsWritesNothing)
{
    const std::string target = m_folder / "saft.xml";
    CAuditFileWriter2014 writer;
    writer.Extract(target.c_str(), CMyDateTime("2014-03-01"), CMyDateTime("2014-02-01"));
    EXPECT_FALSE(Exists(target));
    EXPECT_NE(Errors().find("_sThe_selected_period_is_not_valid"), std::string::npos) << Errors();
}

}  // namespace
}  // namespace engine_test
