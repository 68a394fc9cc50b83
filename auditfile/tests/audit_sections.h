// The audit file's source documents in tests: a company's period with final documents of every kind
// the four sections hold, each with the totals the calculator gives its lines, its tax lines and (for
// the kinds that are signed) a real signature chained to the previous document of its type and series
// (MakeWorld makes one period of them all); readers of a written file (libxml2's tree of it), and the
// check of its hashes from the file alone.
#pragma once

#include "audit_world.h"
#include "../../docengine/tests/save_doc.h"

#include "doccalculator.h"
#include "dockinds.h"

#include <libxml/tree.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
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

// The report of a run as "<key>: <message>" texts.
inline std::vector<std::string> Messages(CAuditFileWriter& writer)
{
    std::vector<std::string> messages;
    for (const std::string& entry : Entries(writer)) {
        const size_t equals = entry.find('=');
        messages.push_back(entry.substr(0, equals) + ": " + entry.substr(equals + 1));
    }
    return messages;
}

// A section's summary as "<name>=<value> " texts.
inline std::string Summary(CAuditFileWriter& writer, totalsType type)
{
    COptions summary;
    writer.GetAmountSummary(type, summary);
    std::string text;
    for (const OptionEntry* entry : summary.GetValues())
        text += entry->first + "=" + entry->second + " ";
    return text;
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

    // The period: invoices paid in whole and in half, with a line returned, of total zero, voided,
    // with a postponed delivery (delivered, and still pending), with withholding, financial, billed
    // from a delivery, in dollars; a simplified invoice to the final consumer with shipping charges,
    // an invoice-receipt; credit and debit memos of every kind; receipts of a whole invoice, half an
    // invoice and a cash advance, one voided and one of nothing; every kind of movement of goods of
    // customers and suppliers, one voided, one from an order, one of a supplier nobody named.
    void MakeWorld()
    {
        Sql("UPDATE sys_company SET cmp_eaccode='47190'");
        ReloadCompany();
        const unsigned long longArticle =
            InsertId("INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_unit, kit_up, kit_tax) VALUES ('R', "
                     "'LONG', '" + kLong61 + "', 'UN', 10, 23)");
        const auto closed = [](dhd_stru& header) { header.dhd_s_stt[0] = '1'; };

        m["FT/1"] = Make("Ic", "FT", {Article("2", "10"), Service("25")}, closed);
        m["FT/2"] = Make("Ic", "FT", {Article("4", "10")}, [](dhd_stru& header) { header.dhd_s_stt[0] = '2'; });
        dit_stru described = Article("5", "10", longArticle);
        Put(described.dit_descr, kLong61.c_str());
        Put(described.dit_descr2, "e mais");
        m["FT/3"] = Make("Ic", "FT", {described, Article("-1", "10")});
        m["FT/4"] = Make("Ic", "FT", {Article("1", "10"), Article("-1", "10")});
        m["FT/5"] = Make("Ic", "FT", {Article("1", "10")});
        Voided('c', m["FT/5"], "Erro de digitacao");
        m["FT/6"] = Make("Ic", "FT", {Article("3", "10")}, [](dhd_stru& header) {
            Put(header.dhd_f_2, "1");
            header.dhd_shp_dt = CMyDateTime("2026-03-12");
        });
        m["FT/7"] = Make("Ic", "FT", {Article("1", "10")}, [](dhd_stru& header) { Put(header.dhd_f_2, "1"); });
        m["FT/8"] = Make("Ic", "FT", {Service("100")}, [](dhd_stru& header) {
            header.dhd_irstax = CDecimal(25);
            Put(header.dhd_board_dt, "2026-03-10 10:00:00");
            Put(header.dhd_unboard_dt, "2026-03-10 09:00:00");
        });
        m["FT/9"] = Make("Ic", "FT", {Free("Juros", "0", "30"), Refers(m["FT/2"], "5")},
                         [](dhd_stru& header) { header.dhd_s_stt[5] = '8'; });

        m["EN/1"] = Make("Oc", "EN", {Article("3", "10")});
        m["GT/1"] = Make("Tc", "GT", {Article("3", "10")}, [&](dhd_stru& header) {
            header.dhd_org = static_cast<long>(m["FT/6"]);
            Put(header.dhd_board_dt, "2026-03-12 08:00:00");
            Put(header.dhd_unboard_dt, "2026-03-12 17:30:00");
        });
        dit_stru ordered = Article("3", "10");
        ordered.dit_org = std::stol(One("SELECT rfi FROM doc_c_dit WHERE dit_dhd=" + Id(m["EN/1"])));
        m["GT/2"] = Make("Tc", "GT", {ordered});
        m["FT/10"] = Make("Ic", "FT", {Refers(m["GT/2"], "30")});
        m["GT/3"] = Make("Tc", "GT", {Article("1", "10"), Article("0", "10")});
        Voided('c', m["GT/3"], "Anulada");

        m["FX/1"] = Make("Ic", "FX", {Article("1", "10")}, [](dhd_stru& header) { Put(header.dhd_cur, "USD"); });
        m["FS/1"] = Make("Sc", "FS", {Article("1", "10")}, [](dhd_stru& header) {
            header.dhd_ent = 0;
            header.dhd_bil_a = 0;
            header.dhd_sh = CDecimal(5);
        });
        m["FR/1"] = Make("Mc", "FR", {Service("25")});
        m["NC/1"] = Make("Cc", "NC", {Refers(m["FT/1"], "10")},
                         [&](dhd_stru& header) { header.dhd_org = static_cast<long>(m["FT/1"]); });
        m["NC/2"] = Make("Cc", "NC", {Free("Desconto", "1", "5")});
        m["DW/1"] = Make("Wc", "DW", {Article("1", "10")},
                         [&](dhd_stru& header) { header.dhd_org = static_cast<long>(m["FT/1"]); });
        m["NY/1"] = Make("Yc", "NY", {Free("Acerto", "1", "4")});
        m["ND/1"] = Make("Dc", "ND", {Free("Portes", "1", "6")});
        m["NK/1"] = Make("Kc", "NK", {Free("Acerto", "1", "3")});

        m["AD/1"] = Make("Vc", "AD", {Free("Adiantamento", "1", "20")});
        m["RC/1"] = Make("Pc", "RC", {ReferenceLine(m["FT/1"], Total(m["FT/1"]).c_str(), Total(m["FT/1"]).c_str())});
        const std::string half = (CDecimal(Total(m["FT/2"]).c_str()) / CDecimal(2)).ToString(2);
        m["RC/2"] = Make("Pc", "RC", {ReferenceLine(m["FT/2"], half.c_str(), Total(m["FT/2"]).c_str())});
        m["RC/3"] = Make("Pc", "RC", {ReferenceLine(m["FT/3"], "10", Total(m["FT/3"]).c_str())});
        Voided('c', m["RC/3"], "Recibo errado");
        m["RC/4"] = Make("Pc", "RC", {ReferenceLine(m["FT/3"], "0", Total(m["FT/3"]).c_str())});
        m["RL/1"] = Make("Lc", "RL", {ReferenceLine(m["AD/1"], "20", "20")});

        m["DR/1"] = Make("Rc", "DR", {Article("1", "10")});
        m["AR/1"] = Make("Ac", "AR", {Article("1", "10")});
        m["BO/1"] = Make("Bc", "BO", {Article("1", "10")});
        m["HR/1"] = Make("Hc", "HR", {Article("1", "10")});
        m["GR/1"] = Make("Gc", "GR", {Article("2", "10")}, closed);
        m["GR/2"] = Make("Gc", "GR", {Article("1", "10")});
        m["WP/1"] = Make("Nc", "WP", {Article("1", "10")});
        m["RM/1"] = Make("Ts", "RM", {Article("1", "6")});
        m["RM/2"] = Make("Ts", "RM", {Article("1", "6")}, [](dhd_stru& header) {
            header.dhd_ent = 0;
            header.dhd_bil_a = 0;
        });
        m["DV/1"] = Make("Rs", "DV", {Article("1", "6")});
        m["GS/1"] = Make("Gs", "GS", {Article("1", "6")});
        m["CM/1"] = Make("Ns", "CM", {Article("1", "6")});
        ClearErrors();
    }

    // The signed documents of a section that do not verify from the file: each one's message is
    // rebuilt from its date, entry date, number, GrossTotal and the hash before it of its type and
    // series.
    std::set<std::string> Unverified(xmlNodePtr root, const std::string& section, const std::string& element,
                                     const std::string& numberName, const std::string& dateName, int& verified)
    {
        std::set<std::string> failed;
        std::map<std::string, std::string> previous;   // by type code and series
        for (xmlNodePtr document : Children(Find(root, "SourceDocuments/" + section), element)) {
            if (!Find(document, "HashControl"))
                continue;
            const std::string number = At(document, numberName);
            const std::string message = At(document, dateName) + ";" + At(document, "SystemEntryDate") + ";" + number +
                                        ";" + At(document, "DocumentTotals/GrossTotal") + ";";
            std::string& chain = previous[number.substr(0, number.find('/'))];
            if (SignedWith(m_world.signingKey, message + chain, At(document, "Hash")))
                ++verified;
            else
                failed.insert(number);
            chain = At(document, "Hash");
        }
        return failed;
    }

    static inline const std::string kLong61 = "Parafuso sextavado de aco inoxidavel com porca e anilha M8x40";
    std::map<std::string, unsigned long> m;   // the documents by series and number

    unsigned long m_user = 0;
    std::map<std::string, unsigned long> m_lastSigned;   // by type code and series
};

}  // namespace engine_test
