// The audit file of version 1.01_01: its run, header, customers, addresses, products, payment
// mechanisms, series and summaries. Its SalesInvoices are in audit2009sales.cpp.

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "xmlstream.h"

#include "addresses.h"
#include "numfmt.h"
#include "entities.h"

#include "kstring.h"
#include "sysconfig.h"

#include <cstdio>
#include <string>

using docengine::CompanyText;
using docengine::FirstCharacters;
using docengine::IsAsciiLetterOrDigit;
using docengine::IsBlank;

namespace {

// The words of a text (letters and digits; the Latin letters beyond ASCII too) joined by single
// blanks: what the schema's "\w+(\s\w+)*" takes.
std::string Words(const std::string& text)
{
    // The encoding decides how bytes are grouped. In UTF-8, "Café-2" keeps C3 A9 as one letter and
    // turns the hyphen into a gap, which gives "Café 2".
    const bool utf8 = IsQuorinUTF8();
    std::string words;
    bool gap = false;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        bool letter = IsAsciiLetterOrDigit(c);
        if (c >= 0x80) {
            // Latin-1 letters from U+00C0; in UTF-8 the sequences of U+00C0 to U+027F (lead bytes C3 to C9).
            while (utf8 && i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
                ++length;
            letter = utf8 ? c >= 0xC3 && c <= 0xC9 : c >= 0xC0;
        }
        if (letter) {
            // A gap is written only when a further letter follows a word already kept. Blanks at
            // both ends vanish and a run of separators becomes one: " A--B " gives "A B", and a
            // text without letters gives an empty string.
            if (gap && !words.empty())
                words += ' ';
            words.append(text, i, length);
            gap = false;
        } else {
            gap = true;
        }
        // Steps over the whole sequence, so its trailing bytes are not judged on their own. The
        // euro sign in UTF-8, E2 82 AC, is thus one gap and not three.
        i += length;
    }
    return words;
}

}  // namespace

CAuditFileWriter2009::CAuditFileWriter2009()
{
    // The decimals of the amounts written for display, taken from the current currency, with 2
    // when there is none.
    CCurrency* currency = GetCurrency();
    m_nDecDisplay = currency ? currency->GetDecimals() : 2;
}

// The first slash alone parts the two halves, and each is reduced by Words on its own. A later
// slash is a separator like others: "A-1/B/C" gives "A 1/B C". Without a slash the whole text is
// one half.
std::string CAuditFileWriter2009::ProductID0101(const std::string& productID)
{
    const size_t slash = productID.find('/');
    if (slash == std::string::npos)
        return Words(productID);
    return Words(productID.substr(0, slash)) + "/" + Words(productID.substr(slash + 1));
}

// Opens the documents of the invoicing kinds without further conditions. The rows are then fetched
// through HeadTable('c'), and a caller that gets false must not fetch. Both passes over the
// invoices and the series check rely on this same selection.
bool CAuditFileWriter2009::SelectInvoicingDocs()
{
    return OpenDocuments(kInvoicingKinds, nullptr, "SelectInvoicingDocs");
}

void CAuditFileWriter2009::Generate()
{
    // What an earlier run left has to go first. With the flag still set, a second file would lack
    // the final consumer that its invoices name.
    m_bFinalConsumerWritten = false;
    m_usedArticles.clear();
    ForgetDocumentTexts();
    CXmlStreamWriter file;
    CXmlStreamWriter* xml = nullptr;
    if (!StartRun(file, xml))
        return;
    WriteHeader2009(xml);
    if (EndsAfterHeader())
        return;
    // In test mode the master files are left out, unless the addresses are to be checked as well.
    if (!m_bTestMode || m_bCheckAddresses) {
        StartElement(xml, "MasterFiles");
        if (WithinErrorLimit())
            WriteCustomers2009(xml);
        // Called without a test of the error limit: the loop over the services has its own, and
        // the fixed products inside it are written even once the limit is reached.
        WriteServiceProducts2009(xml);
        if (WithinErrorLimit())
            WriteArticleProducts2009(xml);
        if (WithinErrorLimit())
            WriteTaxTable(xml);
        // Closed even when the error limit stopped the parts above, so the elements stay balanced.
        EndElement(xml);
    }
    StartElement(xml, "SourceDocuments");
    if (WithinErrorLimit())
        WriteSalesInvoices2009(xml);
    EndElement(xml);
    FinishRun(file, xml);
}

// HeadTable('c') is called without using its result, ahead of the selection, in the same order as
// in the other methods that read documents. When the selection cannot be opened, both lists are
// left as they came.
void CAuditFileWriter2009::CheckSeries(COptions& invoicing, COptions& transport)
{
    HeadTable('c');
    if (SelectInvoicingDocs())
        ListSeries(invoicing, transport, false);
}

// Sales invoices are the one type with totals here; for another type AddSummary gets a null
// pointer. The figures are those of the last run of WriteSalesInvoices2009, so the file must be
// generated first.
void CAuditFileWriter2009::GetAmountSummary(totalsType type, COptions& list)
{
    AddSummary(type == ttSalesInvoices ? &m_salesTotals : nullptr, list);
}

// ---- Header -----------------------------------------------------------------------------------------------

void CAuditFileWriter2009::WriteHeader2009(CXmlStreamWriter* xml)
{
    StartHeader(xml, m_bVersion0101 ? "1.01_01" : "1.01_00");
    const std::string name = CompanyText("cmp_name");
    const size_t length = CharacterCount(name);
    AddCheckedElement(xml, "CompanyName", name, 1, 200, true);
    // Counted in characters, not bytes. A name of 80 passes the 1 to 200 of the element but is
    // reported here, and once more below, since the same text also serves as BusinessName with its
    // limit of 60.
    if (name.empty() || length > 60)
        ReportError("_sInvalid_CompanyName_Size");
    AddOptionalElement(xml, "BusinessName", name.c_str(), 60);
    if (length > 60)
        ReportError("_sInvalid_BusinessName_Size");

    // Set before the address is written, so that what is found wrong in it is reported against the
    // company's address. Unlike the customers' addresses, this one is not quiet.
    SetCurrentRecord(nullptr, 0, "_sCompany_Address", nullptr);
    AddAddress2009(xml, "CompanyAddress", CompanyText("cmp_adr_1"), CompanyText("cmp_adr_2"),
                   CompanyText("cmp_adr_3"), CompanyText("cmp_country"), true, false);
    if (CompanyIdentificationFails())
        return;

    AddHeaderPeriod(xml, false);
    std::string producer = SoftwareSetting("KELM_SAFT_PRODUCER_TAXID");
    CleanTaxID(producer);
    AddElement(xml, "ProductCompanyTaxID", producer);
    const char* certificate = SoftwareSetting("KELM_SAFT_CERTIFICATE");
    AddElement(xml, "SoftwareCertificateNumber", IsBlank(certificate) ? "0" : certificate);
    AddElement(xml, "ProductID", ProductID0101(m_productID));
    AddElement(xml, "ProductVersion", GetVersionID());
    // No HeaderComment: the schema wants at least one character of it, and there is none to give.
    AddCompanyContacts(xml);
    EndElement(xml);
}

// ---- Customers --------------------------------------------------------------------------------------------

void CAuditFileWriter2009::WriteCustomers2009(CXmlStreamWriter* xml)
{
    ForEachPartyOfPeriod('c', [&](PartyRows& rows) { WriteParty2009(xml, rows); });

    // The documents without a customer (or whose customer no longer exists), of every kind of the
    // query: a one-off customer, else the final consumer once.
    CEntityFile entities(nullptr, etCustomer);
    CEntityAddr billing(nullptr, etCustomer), shipping(nullptr, etCustomer);
    const std::string withoutParty =
        std::string("(dhd_ent=0 OR dhd_ent NOT IN (SELECT rfi FROM ") + entities.TableName() + "))";
    CDocHead& head = HeadTable('c');
    if (!OpenDocuments(kInvoicingKinds, withoutParty.c_str(), "SelectInvoicingDocs"))
        return;
    PartyRows rows{entities, billing, shipping, ""};
    while (head.RSFetch()) {
        // The three records are reused for each document, so they are emptied first; otherwise
        // fields of the previous customer could stay in the next one.
        entities.RowReset();
        billing.RowReset();
        shipping.RowReset();
        if (ParseOneOffCustomer(entities, billing, head.GetStr("dhd_ent_data"))) {
            char id[32];
            // The number of the document makes the ID: 1234 gives "999999.00001234".
            // CustomerID2009 builds the same text for the invoice, so the two formats must change
            // together or the invoice would name a customer that is not listed. Even 20 digits fit
            // into the 32 bytes.
            std::snprintf(id, sizeof id, "999999.%08lu", head.GetCurrentRFI());
            entities.Set("ent_id", id);
            WriteParty2009(xml, rows);
        } else if (!m_bFinalConsumerWritten) {
            // One entry serves the remaining documents without customer data: the first of them
            // sets the flag and writes it, the later ones write nothing.
            m_bFinalConsumerWritten = true;
            SetFinalConsumer(rows);
            WriteParty2009(xml, rows);
        }
    }
    head.RSClose();
}

// The billing address is written even when empty, the shipping address only when it holds
// something. Both are quiet, so an address that does not fit is not marked invalid.
void CAuditFileWriter2009::WriteParty2009(CXmlStreamWriter* xml, PartyRows& rows)
{
    StartParty(xml, rows);
    CEntityAddr& billing = rows.billing;
    CEntityAddr& shipping = rows.shipping;
    AddAddress2009(xml, "BillingAddress", billing.GetStr("adr_1"), billing.GetStr("adr_2"), billing.GetStr("adr_3"),
                   billing.GetStr("adr_4"), true, true);
    AddAddress2009(xml, "ShipToAddress", shipping.GetStr("adr_1"), shipping.GetStr("adr_2"),
                   shipping.GetStr("adr_3"), shipping.GetStr("adr_4"), false, true);
    EndParty(xml, rows.entity);
}

void CAuditFileWriter2009::AddAddress2009(CXmlStreamWriter* xml, const char* name, const char* line1,
                                          const char* line2, const char* line3, const char* country, bool always,
                                          bool quiet)
{
    std::string detail, city, postalCode;
    SplitPostalCode(line1, line2, line3, country, detail, city, postalCode);
    // A country alone is enough to have the address written. The raw country is tested, not the
    // code made from it below, where "Desconhecido" may stand for a blank one.
    if (!always && detail.empty() && city.empty() && postalCode.empty() && IsBlank(country))
        return;
    // FitAddress stands on the left so that it runs for quiet addresses too. With the operands
    // swapped, quiet would skip the call and the parts would go out without it.
    const bool invalid = FitAddress(detail, city, postalCode) && !quiet;
    const std::string code = CountryCode(country, "Desconhecido");
    WriteAddress(xml, name, {detail, city, postalCode, code}, {200, 200, 200, 200}, invalid);
}

// ---- Products ---------------------------------------------------------------------------------------------

void CAuditFileWriter2009::WriteServiceProducts2009(CXmlStreamWriter* xml)
{
    if (m_services.RSDeclare(__FILE__, __LINE__) && m_services.RSOpen()) {
        while (WithinErrorLimit() && m_services.RSFetch()) {
            const std::string id = m_services.GetStr("srv_id");
            SetCurrentRecord(m_services.TableName(), m_services.GetCurrentRFI(), ("Service [" + id + "]").c_str(),
                             nullptr);
            // Leading blanks of the ID are dropped before the prefix is added: "  12" gives
            // "SRV-12". The same code serves as ProductNumberCode.
            const std::string code = "SRV-" + std::string(TrimLeft(id.c_str()));
            WriteProduct2009(xml, "S", code, Text("_sServices"), m_services.GetStr("srv_descr"), code.c_str(),
                             code.c_str());
        }
        m_services.RSClose();
    }
    // Outside the condition, so the fixed products are written even if the services could not be
    // opened.
    WriteFixedProducts(xml, false);
}

void CAuditFileWriter2009::WriteArticleProducts2009(CXmlStreamWriter* xml)
{
    if (!m_articles.RSDeclare(__FILE__, __LINE__) || !m_articles.RSOpen())
        return;
    while (WithinErrorLimit() && m_articles.RSFetch()) {
        // The customers' lines only; a line that stands for another document writes that document's
        // lines, so their articles are products of the file too.
        if (!IsArticleUsed('c', m_db, 'P'))
            continue;
        const std::string id = m_articles.GetStr("kit_id");
        SetCurrentRecord(m_articles.TableName(), m_articles.GetCurrentRFI(), ("Article [" + id + "]").c_str(),
                         nullptr);
        // A blank kit_bc1 makes the article's own ID its ProductNumberCode.
        WriteProduct2009(xml, "P", id, m_articles.GetText("kit_f_rfi"), m_articles.GetStr("kit_descr"),
                         m_articles.GetStr("kit_bc1"), id.c_str());
    }
    m_articles.RSClose();
}

void CAuditFileWriter2009::WriteProduct2009(CXmlStreamWriter* xml, const char* type, const std::string& code,
                                            const char* group, const char* description, const char* numberCode,
                                            const char* fallback)
{
    StartElement(xml, "Product");
    AddElement(xml, "ProductType", type);
    AddElement(xml, "ProductCode", code);
    AddOptionalElement(xml, "ProductGroup", group, 50);   // an article without a family has none
    AddElement(xml, "ProductDescription", IsBlank(description) ? "Desconhecido" : FirstCharacters(description, 60));
    AddProductNumberCode2009(xml, numberCode, fallback);
    EndElement(xml);
}

void CAuditFileWriter2009::AddProductNumberCode2009(CXmlStreamWriter* xml, const char* text, const char* fallback)
{
    // The trimmed copy only decides whether there is a text. When there is, the untrimmed one is
    // passed on, cut to 50 characters; a blank one gives way to the fallback, or to an empty text
    // if that is null.
    AutoString trimmed = text;
    trimmed.TrimWhiteSpace();
    AddElement(xml, "ProductNumberCode", FirstCharacters(trimmed.empty() ? (fallback ? fallback : "") : text, 50));
}

// Two lookups in a row: the payment type gives its name, and the name gives the mechanism. If
// either finds nothing, or the type is blank, the code is "NU".
const char* CAuditFileWriter2009::PaymentMechanismCode2009(const char* paymentType)
{
    const char* name = IsBlank(paymentType) ? nullptr : m_paymentTypes.LookupKeyUnsafe(paymentType);
    const char* code = IsBlank(name) ? nullptr : MechanismOfName(name, false);
    return code ? code : "NU";
}
