// The audit file's source documents in tests: a company's period with final documents of every kind
// the four sections hold, each with the totals the calculator gives its lines, its tax lines and (for
// the kinds that are signed) a real signature chained to the previous document of its type and series;
// and readers of a written file (libxml2's tree of it).
#pragma once

#include "audit_world.h"
#include "save_doc.h"

#include "doccalculator.h"
#include "dockinds.h"

#include <libxml/tree.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine_test {

// ---- Reading a written file -------------------------------------------------------------------------------

class XmlFile {
public:
    explicit XmlFile(const std::string& xml)
        : m_doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "saft.xml", nullptr, XML_PARSE_NOBLANKS))
    {
    }
    ~XmlFile() { xmlFreeDoc(m_doc); }
    XmlFile(const XmlFile&) = delete;
    XmlFile& operator=(const XmlFile&) = delete;
    xmlNodePtr Root() const { return m_doc ? xmlDocGetRootElement(m_doc) : nullptr; }

private:
    xmlDocPtr m_doc;
};

// The child elements of that name, in file order.
inline std::vector<xmlNodePtr> Children(xmlNodePtr parent, const std::string& name)
{
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr child = parent ? parent->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(child->name))
            children.push_back(child);
    }
    return children;
}

// The first element down a path of names ("DocumentTotals/GrossTotal"); null when there is none.
inline xmlNodePtr Find(xmlNodePtr node, const std::string& path)
{
    size_t start = 0;
    while (node && start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::vector<xmlNodePtr> children = Children(node, path.substr(start, end - start));
        node = children.empty() ? nullptr : children.front();
        start = end + 1;
    }
    return node;
}

// The text of the element down the path; "<none>" when it is missing.
inline std::string At(xmlNodePtr node, const std::string& path)
{
    xmlNodePtr found = Find(node, path);
    if (!found)
        return "<none>";
    xmlChar* content = xmlNodeGetContent(found);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// The status of a document: the first element of its DocumentStatus.
inline std::string StatusOf(xmlNodePtr document)
{
    xmlNodePtr status = Find(document, "DocumentStatus");
    for (xmlNodePtr child = status ? status->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            return At(status, reinterpret_cast<const char*>(child->name));
    }
    return "<none>";
}

// The documents of a section ("SalesInvoices", "Invoice", "InvoiceNo"), by their number, and the
// numbers in file order.
struct SectionDocuments {
    std::map<std::string, xmlNodePtr> byNumber;
    std::vector<std::string> numbers;
};
inline SectionDocuments Documents(xmlNodePtr root, const std::string& section, const std::string& element,
                                  const std::string& numberName)
{
    SectionDocuments documents;
    for (xmlNodePtr document : Children(Find(root, "SourceDocuments/" + section), element)) {
        const std::string number = At(document, numberName);
        documents.byNumber[number] = document;
        documents.numbers.push_back(number);
    }
    return documents;
}

// The report of a run as "<key>: <message>" texts (a link's message without its markup).
inline std::vector<std::string> Messages(CAuditFileWriter& writer)
{
    std::vector<std::string> messages;
    for (const std::string& entry : Entries(writer)) {
        const size_t equals = entry.find('=');
        std::string message = entry.substr(equals + 1);
        if (message.rfind("<a ", 0) == 0)
            message = message.substr(message.find("\">") + 2, message.rfind("</a>") - message.find("\">") - 2);
        messages.push_back(entry.substr(0, equals) + ": " + message);
    }
    return messages;
}

// ---- The period's documents --------------------------------------------------------------------------------

class AuditSectionsTest : public AuditTest {
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        Sql("UPDATE sys_currencies SET ndec_disp=2, ndec_calc=2 WHERE cur_id='EUR'");
        m_user = InsertId("INSERT INTO sys_users (usr_code) VALUES ('ana')");
        ClearErrors();
    }

    // Lines of an article (23 %), the service (23 %), free text, and a reference to a document.
    dit_stru Article(const char* quantity, const char* price, unsigned long article = 0)
    {
        dit_stru line = ArticleLine(article ? article : m_world.article, quantity, price);
        Put(line.dit_unit, "UN");
        line.dit_tax = CDecimal(23);
        return line;
    }
    dit_stru Service(const char* price)
    {
        dit_stru line = NewLine("S00000");
        Put(line.dit_type, "S");
        Put(line.dit_kit_id, "SRV");
        Put(line.dit_descr, "Montagem");
        line.dit_itm = static_cast<long>(m_world.service);
        line.dit_qty = CDecimal(1);
        line.dit_up = CDecimal(price);
        line.dit_tax = CDecimal(23);
        return line;
    }
    static dit_stru Free(const char* description, const char* quantity, const char* price)
    {
        dit_stru line = NewLine("T00000");
        Put(line.dit_type, "T");
        Put(line.dit_descr, description);
        line.dit_qty = CDecimal(quantity);
        line.dit_up = CDecimal(price);
        line.dit_tax = CDecimal(23);
        return line;
    }
    dit_stru Refers(unsigned long document, const char* amount)
    {
        dit_stru line = ReferenceLine(document, amount, amount);
        line.dit_tax = CDecimal(23);
        return line;
    }

    // A final document of `typcod` numbered next in `series` on 2026-03-10 (by `adjust` changed
    // first), its totals and lines as the calculator gives them, stored with its tax lines and, for a
    // signed kind, signed after the previous document of its type and series. Answers its record.
    unsigned long Make(const std::string& typcod, const std::string& series, std::vector<dit_stru> lines,
                       const std::function<void(dhd_stru&)>& adjust = nullptr)
    {
        auto header = Header(typcod.c_str(), series.c_str(), "2026-03-10");
        const EntTypeEnum side = typcod[1] == 's' ? etSupplier : etCustomer;
        header->dhd_s_stt[1] = DocCreditable(typcod.c_str()) ? '1' : '0';
        header->dhd_bil_a = static_cast<long>(side == etSupplier ? m_world.supplierBilling : m_world.customerBilling);
        header->dhd_pos = static_cast<long>(m_user);
        if (adjust)
            adjust(*header);
        CDocCalculator calculator(*header);
        for (dit_stru& line : lines)
            calculator.AddRow(line, nullptr);
        calculator.Finish();
        const unsigned long id = Store(*header, lines, false);
        CDocValue values(nullptr, side);
        for (dvl_stru tax : calculator.GetTaxes().Lines()) {
            tax.rfi = 0;
            tax.dvl_dhd = static_cast<long>(id);
            Put(tax.dvl_type, "TI");
            EXPECT_TRUE(values.RowAdd() && values.SetData(tax) && values.RowSave()) << Errors();
        }
        if (IsDocSigned(typcod.c_str())) {
            // Signed as the final save signs: the stored header, after the last of its chain.
            CDocHead head(nullptr, side);
            EXPECT_TRUE(head.RowLoad(id)) << Errors();
            auto stored = NewHeader("");
            head.GetData(*stored);
            CDocSignature signature(nullptr, side);
            std::string error;
            unsigned long& previous = m_lastSigned[typcod + series];
            EXPECT_TRUE(signature.GenerateSignatureAndStoreIt(*stored, previous, error)) << error;
            previous = id;
        }
        return id;
    }
    // Voids a stored document, with the reason of its voiding.
    void Voided(char side, unsigned long id, const std::string& reason)
    {
        const std::string letter(1, side);
        Sql("UPDATE doc_" + letter + "_dhd SET dhd_s_stt=CONCAT('n', SUBSTRING(dhd_s_stt, 2)) WHERE rfi=" + Id(id));
        Sql("INSERT INTO doc_" + letter + "_dci (dci_type, dci_dhd, dci_dit, dci_reason) VALUES ('A', " + Id(id) +
            ", 0, '" + Escaped(reason) + "')");
    }
    std::string Total(unsigned long id, char side = 'c')
    {
        return One(std::string("SELECT dhd_tot FROM doc_") + side + "_dhd WHERE rfi=" + Id(id));
    }

    unsigned long m_user = 0;
    std::map<std::string, unsigned long> m_lastSigned;   // by type code and series
};

}  // namespace engine_test
