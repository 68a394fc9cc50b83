// The audit file's master files: customers and suppliers of the period (with the one-off parties and
// the final consumer), services and the fixed products, the articles used in the period, the tax table.

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "xmlstream.h"

#include "addresses.h"
#include "entities.h"
#include "taxes.h"

#include "kstring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

using docengine::CompanyText;
using docengine::FirstCharacters;
using docengine::IsBlank;

namespace {

std::string Trimmed(const char* text)
{
    AutoString trimmed = text;
    trimmed.TrimWhiteSpace();
    return trimmed;
}

}  // namespace

// ---- Customers and suppliers -------------------------------------------------------------------------------

void CAuditFileWriter::ForEachPartyOfPeriod(char letter, const std::function<void(PartyRows&)>& write)
{
    // Parties are collected first and written later: this query only yields record numbers, and
    // ForEachPartyIn then fetches the rows. A document counts when it has a series, is not
    // temporary, names a party and is dated within m_from to m_to, both days included. The dates
    // go into the SQL without added quotes, so GetSQLDate has to deliver them ready to use.
    CDocHead& head = HeadTable(letter);
    // The parties with a final document of the period, in one statement rather than one a party.
    std::set<unsigned long> named;
    const std::string from = m_from.GetSQLDate(), to = m_to.GetSQLDate();
    if (!m_lookupDb.Open("SELECT DISTINCT dhd_ent FROM %s WHERE dhd_ser<>'' AND dhd_dt BETWEEN %s AND %s AND "
                         "dhd_s_tmp='0' AND dhd_ent>0",
                         head.TableName(), from.c_str(), to.c_str()))
        return;
    // The set drops duplicates and sorts the numbers, which is what gives the batches their
    // ascending record order.
    while (m_lookupDb.Fetch())
        named.insert(std::strtoul(m_lookupDb.GetColValue(1), nullptr, 10));
    // Closed before the batches start, so m_lookupDb is free for whatever the loop below runs.
    m_lookupDb.Close();
    // A batch of parties at a time, in the order of their records.
    const std::vector<unsigned long> parties(named.begin(), named.end());
    // Slices are half-open, so none overlaps the next: with 250 parties and a batch size of 100
    // they are 0 to 100, 100 to 200 and 200 to 250. The loop ends early when the error limit is
    // reached between batches, or when ForEachPartyIn returns false.
    for (size_t first = 0; first < parties.size() && WithinErrorLimit(); first += kBatchDocuments) {
        const size_t last = std::min(parties.size(), first + kBatchDocuments);
        if (!ForEachPartyIn(letter, std::vector<unsigned long>(parties.begin() + first, parties.begin() + last),
                            write))
            return;
    }
}

// Fills the caller's rows in place with the party that stands for unidentified buyers. The billing
// row is cleared so that no address from an earlier party or a failed parse is written with it.
void CAuditFileWriter::SetFinalConsumer(PartyRows& rows)
{
    rows.entity.Set("ent_id", Text("_sConsumer"));
    rows.entity.Set("ent_name", Text("_sFinal_Consumer"));
    rows.entity.Set("ent_taxid", "999999990");
    rows.billing.RowReset();
}

// Opens the Customer or Supplier element and leaves it open: the caller adds the addresses and
// must then call EndParty, which closes it. The side comes from the entity's own letter, not from
// a parameter.
void CAuditFileWriter::StartParty(CXmlStreamWriter* xml, PartyRows& rows)
{
    CEntityFile& entity = rows.entity;
    const bool supplier = entity.GetLetter() == etSupplier;
    const std::string id = entity.GetStr("ent_id");
    std::string name = entity.GetStr("ent_name");
    const std::string title = std::string(Text(supplier ? "_sSuppliers" : "_sCustomers")) + " [" + id + " - " + name +
                              " " + entity.GetStr("ent_name2") + "]";
    // Set before the checks below, so that what they report is tied to this party.
    SetCurrentRecord(entity.TableName(), static_cast<unsigned long>(entity.GetInt("rfi")), title.c_str(), nullptr);
    // A blank name is reported but the party is still written. Any other name is cut to 60
    // characters, so a long one never reaches the upper limit of 100 checked further down.
    if (IsBlank(name.c_str()))
        ReportError("_sInvalid_Company_Name_Size");
    else
        name = FirstCharacters(name, 60);
    // CleanTaxID stands first in the condition so that it runs on every party's number before that
    // number is written. Its result only leads to a report when the billing country is PT and
    // address checking is on.
    std::string taxNumber = entity.GetStr("ent_taxid");
    if (!CleanTaxID(taxNumber) && std::strcmp(rows.billing.GetStr("adr_4"), "PT") == 0 && m_bCheckAddresses)
        ReportError("_sInvalid_VAT_ID");

    StartElement(xml, supplier ? "Supplier" : "Customer");
    AddElement(xml, supplier ? "SupplierID" : "CustomerID", id);
    AddElement(xml, "AccountID", "Desconhecido");
    AddElement(xml, supplier ? "SupplierTaxID" : "CustomerTaxID", taxNumber);
    AddCheckedElement(xml, "CompanyName", name, 1, 100, true);
    AddOptionalElement(xml, "Contact", rows.contact, 60);
}

// Closes the element that StartParty opened. The contact details come after the addresses, which
// is why the two halves are separate methods with the address writing in between.
void CAuditFileWriter::EndParty(CXmlStreamWriter* xml, CEntityFile& entity)
{
    AddOptionalElement(xml, "Telephone", entity.GetStr("ent_phone"), 20);
    AddOptionalElement(xml, "Fax", entity.GetStr("ent_fax"), 20);
    AddOptionalElement(xml, "Email", entity.GetStr("ent_email"), 60);
    AddOptionalElement(xml, "Website", entity.GetStr("ent_www"), 60);
    AddElement(xml, "SelfBillingIndicator", "0");
    EndElement(xml);
}

// Works in two passes: first the parties that documents of the period refer to by record number,
// then the documents whose party is missing, which yield parties built on the spot.
void CAuditFileWriter2013::WriteParties(CXmlStreamWriter* xml, char letter)
{
    ForEachPartyOfPeriod(letter, [&](PartyRows& rows) {
        WriteParty(xml, rows.entity, rows.billing, rows.shipping, rows.contact);
    });

    // The documents without a party (or whose party no longer exists): a one-off party, else the
    // final consumer among the customers and the generic entity among the suppliers (each once per
    // file), as the sections identify them.
    const EntTypeEnum side = letter == 's' ? etSupplier : etCustomer;
    // These rows serve as scratch space for parties that have no record. They are created for the
    // right side so that WriteParty, which asks the entity for its letter, picks the Customer or
    // Supplier names.
    CEntityFile entities(nullptr, side);
    CEntityAddr billing(nullptr, side), shipping(nullptr, side);
    // Matches both a party number of 0 and a number that no longer has a row in the entity table.
    const std::string withoutParty =
        std::string("(dhd_ent=0 OR dhd_ent NOT IN (SELECT rfi FROM ") + entities.TableName() + "))";
    CDocHead& head = HeadTable(letter);
    if (!SelectAllCustomerDocs(letter, withoutParty.c_str()))
        return;
    // Holds references to the three rows above, so what SetFinalConsumer sets through it is what
    // WriteParty then reads from entities and billing.
    PartyRows rows{entities, billing, shipping, ""};
    while (head.RSFetch()) {
        if (!AcceptDocument())
            continue;
        // Cleared for every document, otherwise fields of the previous one-off party would carry
        // over into the next.
        entities.RowReset();
        billing.RowReset();
        shipping.RowReset();
        if (ParseOneOffCustomer(entities, billing, head.GetStr("dhd_ent_data"))) {
            char id[32];
            // The identifier is built from the document's record number: customer document 1234
            // gives c99999900001234. Two documents of the same one-off party therefore yield two
            // entries. The longest result, with a 20-digit number, is 27 characters and fits the
            // buffer.
            std::snprintf(id, sizeof id, "%c999999%08lu", letter, head.GetCurrentRFI());
            entities.Set("ent_id", id);
            WriteParty(xml, entities, billing, shipping, "");
        } else if (letter == 'c' && !m_bFinalConsumerWritten) {
            // The flag is a member, so it also holds across later calls on the same writer; it is
            // set before writing and keeps later documents without a party from adding a second
            // entry.
            m_bFinalConsumerWritten = true;
            SetFinalConsumer(rows);
            WriteParty(xml, entities, billing, shipping, "");
        } else if (letter == 's' && !m_bGenericSupplierWritten) {
            m_bGenericSupplierWritten = true;
            entities.Set("ent_id", Text("_sGeneric_Entity"));
            entities.Set("ent_name", Text("_sGeneric_Entity"));
            // Cleared again because the attempt to parse a one-off party was also given this row.
            billing.RowReset();
            WriteParty(xml, entities, billing, shipping, "");
        }
    }
    head.RSClose();
}

// Writes one complete party, and is shared by stored, one-off and generic parties. StartParty and
// EndParty frame the addresses.
void CAuditFileWriter2013::WriteParty(CXmlStreamWriter* xml, CEntityFile& entity, CEntityAddr& billing,
                                      CEntityAddr& shipping, const char* contact)
{
    const bool supplier = entity.GetLetter() == etSupplier;
    PartyRows rows{entity, billing, shipping, contact};
    StartParty(xml, rows);
    AddAddress(xml, "BillingAddress", billing.GetStr("adr_1"), billing.GetStr("adr_2"), billing.GetStr("adr_3"),
               billing.GetStr("adr_4"), true, true);
    // The country alone does not count as a shipping address: a row with only adr_4 filled writes
    // no element, while one with just a town in any of the first three fields does.
    if (!IsBlank(shipping.GetStr("adr_1")) || !IsBlank(shipping.GetStr("adr_2")) || !IsBlank(shipping.GetStr("adr_3")))
        AddAddress(xml, supplier ? "ShipFromAddress" : "ShipToAddress", shipping.GetStr("adr_1"),
                   shipping.GetStr("adr_2"), shipping.GetStr("adr_3"), shipping.GetStr("adr_4"), false, true);
    EndParty(xml, entity);
}

// ---- Products ---------------------------------------------------------------------------------------------

namespace {

// A product without a description would make the file invalid: it reads "unknown" instead.
const char* Described(const char* description) { return IsBlank(description) ? "Desconhecido" : description; }

}  // namespace

// Lists every service that can be read, used in the period or not, unlike the articles. The fixed
// products follow even if the service table could not be opened or the error limit ended the loop.
void CAuditFileWriter2013::WriteServiceProducts(CXmlStreamWriter* xml)
{
    if (m_services.RSDeclare(__FILE__, __LINE__) && m_services.RSOpen()) {
        while (WithinErrorLimit() && m_services.RSFetch())
            WriteServiceProduct(xml, m_services);
        m_services.RSClose();
    }
    WriteFixedProducts(xml, true);
}

void CAuditFileWriter::WriteFixedProducts(CXmlStreamWriter* xml, bool withGroup)
{
    // The type is written as it stands, while code and group are message keys that Text turns into
    // the words for the file.
    struct FixedProduct {
        const char* type;
        const char* code;
        const char* group;
    };
    // Shipping charges, anything else, and the eco tax: the lines that name no service or article.
    for (const FixedProduct& fixed : {FixedProduct{"O", "_sShipping", "_sShipping_Charges"},
                                      FixedProduct{"O", "_sOthers", "_sOthers"},
                                      FixedProduct{"I", "_sEco_Tax", "_sEco_Tax"}}) {
        StartElement(xml, "Product");
        AddElement(xml, "ProductType", fixed.type);
        AddElement(xml, "ProductCode", Text(fixed.code));
        // Only the group element depends on the flag; the description uses the group's text in
        // either case.
        if (withGroup)
            AddElement(xml, "ProductGroup", Text(fixed.group));
        AddElement(xml, "ProductDescription", Text(fixed.group));
        AddElement(xml, "ProductNumberCode", Text(fixed.code));
        EndElement(xml);
    }
}

void CAuditFileWriter2013::WriteServiceProduct(CXmlStreamWriter* xml, CServiceFile& service)
{
    const std::string id = service.GetStr("srv_id");
    SetCurrentRecord(service.TableName(), service.GetCurrentRFI(), ("Service [" + id + "]").c_str(), nullptr);
    // Leading blanks go and a prefix is added, so an id of "  12" becomes SRV-12. This keeps
    // service 12 apart from article 12, whose code is written without a prefix.
    const std::string code = "SRV-" + std::string(TrimLeft(id.c_str()));
    StartElement(xml, "Product");
    AddElement(xml, "ProductType", "S");
    AddElement(xml, "ProductCode", code);
    AddElement(xml, "ProductGroup", Text("_sServices"));
    AddElement(xml, "ProductDescription", Described(service.GetStr("srv_descr")));
    AddElement(xml, "ProductNumberCode", code);
    EndElement(xml);
}

// Walks all articles and keeps those used on either side. IsArticleUsed looks at the current row
// of m_articles, so it must be asked inside this fetch loop.
void CAuditFileWriter2013::WriteArticleProducts(CXmlStreamWriter* xml)
{
    if (!m_articles.RSDeclare(__FILE__, __LINE__) || !m_articles.RSOpen())
        return;
    while (WithinErrorLimit() && m_articles.RSFetch()) {
        // The supplier side is only consulted for an article not found on the customer side, so
        // its query is not run before the first such article.
        if (IsArticleUsed('c', m_db, 'P') || IsArticleUsed('s', m_db, 'P'))
            WriteArticleProduct(xml, m_articles);
    }
    m_articles.RSClose();
}

void CAuditFileWriter2013::WriteArticleProduct(CXmlStreamWriter* xml, CStockItem& article)
{
    const std::string id = article.GetStr("kit_id");
    SetCurrentRecord(article.TableName(), article.GetCurrentRFI(), ("Article [" + id + "]").c_str(), nullptr);
    StartElement(xml, "Product");
    AddElement(xml, "ProductType", "P");
    AddElement(xml, "ProductCode", id);
    AddElement(xml, "ProductGroup", article.GetText("kit_f_rfi"));
    AddElement(xml, "ProductDescription", Described(article.GetStr("kit_descr")));
    // The barcode serves as number code, with the article's id as the substitute when there is
    // none.
    AddProductNumberCode(xml, article.GetStr("kit_bc1"), id.c_str());
    EndElement(xml);
}

// Trimming comes before the test for emptiness, so a code made of blanks also gives way to the
// fallback. A null fallback counts as an empty string, which then goes through the check for 1 to
// 50 characters.
void CAuditFileWriter2013::AddProductNumberCode(CXmlStreamWriter* xml, const char* text, const char* fallback)
{
    std::string code = Trimmed(text);
    if (code.empty())
        code = fallback ? fallback : "";
    AddCheckedElement(xml, "ProductNumberCode", code, 1, 50, true);
}

// Answers for the article on which m_articles currently stands, from a set of article numbers kept
// per side and line type. For example, if a line of the period points at document 50 and that
// document has a line of the wanted type for article 7, article 7 is used even when document 50 is
// older than the period.
bool CAuditFileWriter::IsArticleUsed(char letter, CMyDB& database, char lineType)
{
    // One read per side and run gives the same answers as asking for each article: the articles on a
    // line of the period, and those on a line of a document that a line of the period points at.
    // The pointed-at documents are gathered first (a handful of distinct numbers), and their lines
    // read by them: joined line by line, a year of lines that all name the same article found that
    // article's number among the documents and read its lines again for every one of them (seconds
    // of the server's time for one answer).
    auto [used, first] = m_usedArticles.try_emplace(std::make_pair(letter, lineType));
    // True only on the first call for this side and line type; later calls go straight to the
    // lookup in the set.
    if (first) {
        std::string from = m_from.GetSQLDate(), to = m_to.GetSQLDate();
        if (database.Open("SELECT dit_itm FROM doc_%c_dit WHERE dit_dt BETWEEN %s AND %s AND dit_type='%c' "
                          "UNION SELECT STRAIGHT_JOIN t1.dit_itm FROM (SELECT DISTINCT dit_itm FROM doc_%c_dit "
                          "WHERE dit_dt BETWEEN %s AND %s) AS named JOIN doc_%c_dhd AS h ON h.rfi=named.dit_itm "
                          "JOIN doc_%c_dit AS t1 ON t1.dit_dhd=h.rfi WHERE t1.dit_type='%c'",
                          letter, from.c_str(), to.c_str(), lineType, letter, from.c_str(), to.c_str(), letter, letter,
                          lineType)) {
            while (database.Fetch())
                used->second.insert(std::strtoul(database.GetColValue(1), nullptr, 10));
            database.Close();
        }
    }
    return used->second.count(m_articles.GetCurrentRFI()) != 0;
}

// ---- The tax table ----------------------------------------------------------------------------------------

void CAuditFileWriter::WriteTaxTable(CXmlStreamWriter* xml)
{
    // The enclosing element is opened and closed outside the conditions, so the output stays
    // balanced when the taxes cannot be read or there are none.
    StartElement(xml, "TaxTable");
    CTaxes taxes;
    taxes.SetDatabase(m_lookupDb);
    if (taxes.RSDeclare(__FILE__, __LINE__)) {
        taxes.SetOrderBy("tax");
        if (taxes.RSOpen()) {
            // Name and description are the same for every entry, so they are fetched once before
            // the loop.
            const std::string vat = VATNameText(0);
            const std::string description = vat + " " + CompanyText("cmp_tax_region");
            while (taxes.RSFetch()) {
                const std::string title = std::string("Admin/") + Text("_sSales_Taxes") + " [" + taxes.GetStr("tax_id") + "]";
                // There is no table or record number to point at here, so the title alone
                // identifies the tax in a report.
                SetCurrentRecord(nullptr, 0, title.c_str(), nullptr);
                StartElement(xml, "TaxTableEntry");
                AddElement(xml, "TaxType", vat);
                AddElement(xml, "TaxCountryRegion", m_region);
                AddElement(xml, "TaxCode", MapTaxCode(taxes.GetStr("tax_code"), true));
                AddElement(xml, "Description", description);
                const CMyDateTime expiry = taxes.GetDateTime("tax_to");
                // A rate without an end date gets no expiry element at all.
                if (!expiry.IsEmpty())
                    AddOptionalElement(xml, "TaxExpirationDate", expiry.GetY4MD(), 10);
                AddElement(xml, "TaxPercentage", taxes.GetStr("tax"));
                EndElement(xml);
            }
            taxes.RSClose();
        }
    }
    EndElement(xml);
}
