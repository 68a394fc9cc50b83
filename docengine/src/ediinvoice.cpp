// The EDI invoice file of a stored customer document: the writer (the builder is quorinxml.cpp).
#include "ediinvoice.h"

#include "docheadform.h"
#include "docprocessing.h"
#include "docstatus.h"
#include "doctaxvalues.h"
#include "records.h"

#include "company.h"
#include "currencies.h"
#include "dockinds.h"
#include "errors.h"
#include "kstring.h"
#include "params.h"
#include "paytypes.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"
#include "xmllibrary.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using docengine::IdLists;
using docengine::ZeroRecord;

namespace {

// Builds an XML invoice from a stored customer document and saves it under the document's print
// name. Prepare first reads the header, its origins, the parties, the lines, the documents that
// reference lines name and the article bar codes, so that writing the tree works from data already
// gathered. WriteHeader, WriteLines and WriteInvoiceSummary then fill the tree in that order. The
// order matters: writing the lines collects m_TaxTotals and finishes the calculator built on
// m_Header, and the summary prints both. SaveOver puts the finished tree on disk, replacing an
// earlier file only once the new one is complete.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

bool Empty(const char* text) { return !text || !*text; }

bool NonZero(const CDecimal& amount) { return !(amount == CDecimal(0)); }

// A reference to a cash advance or a payment return: it carries no tax lines of the document it names.
bool CashReference(const dit_stru& line) { return line.dit_s_lbl[0] == 'V' || line.dit_s_lbl[0] == 'U'; }

std::string NativePath(const std::string& path)
{
    // CheckFileName takes a writable C string, so it works on a terminated copy and the caller's
    // path stays as it was.
    std::vector<char> work(path.begin(), path.end());
    work.push_back('\0');
    CheckFileName(work.data(), true);
    return work.data();
}

const char* CompanyText(const char* column)
{
    // Without a company record the result is an empty string and not null, because callers build
    // std::string and CDecimal values straight from it.
    CSysCompany* company = GetCompany();
    return company ? company->GetStr(column) : "";
}

// The deleter that lets a unique_ptr own the tree. Freeing the document also frees the nodes
// linked into it, so the root and its children need no release of their own.
struct XmlDocFree {
    void operator()(xmlDocPtr doc) const
    {
        if (const XmlLibrary* xml = Xml())
            xml->freeDoc(doc);
    }
};

// Writes the tree into a new file beside `path` and renames it over `path`: until the rename succeeds
// the earlier file stays as it was, and a failure leaves nothing behind.
bool SaveOver(const XmlLibrary& xml, xmlDocPtr doc, const std::string& path)
{
    std::string temporary = path + ".XXXXXX";   // not "*.xml", which a peer collecting the files might take
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // umask can only be read by setting it, hence the pair of calls. With a mask of 022 the file
    // ends up as 0666 & ~022 = 0644.
    const mode_t mask = umask(0);   // mkstemp makes the file private; the export is read as any new file
    umask(mask);
    // The library writes by name while fd stays open on the same file, so fchmod and fsync through
    // fd act on what was written. The sync comes before the rename, so that the final name does
    // not come to stand for data that has not reached the disk.
    bool saved = xml.saveFormatFileEnc(temporary.c_str(), doc, "ISO-8859-1", 1) >= 0 &&
                 fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when saving has
    // already failed.
    saved = close(fd) == 0 && saved;
    if (saved && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

}  // namespace

// ---- CEDIInvoice: what the preparation reads ------------------------------------------------------------------

struct CEDIInvoice::Prepared {
    // The connections come first: the tables below use them until they go.
    CMyDB headDb, itemsDb;
    CDocProcessHelper helper{etCustomer};
    CEntityAddr billing{nullptr, etCustomer};
    CEntityAddr shipping{nullptr, etCustomer};
    CEntityAddr company{nullptr, etCustomer};   // the company's own address, filled from its record
    dhd_stru origin;                            // zero when absent
    dhd_stru originOfOrigin;
    CMyDateTime today, now, deliveryDate, expedition;
    std::string invoiceNumber, paymentDays, loadingPlace;
    std::vector<dit_stru> lines;                                     // the document's, stored order
    std::map<unsigned long, dhd_stru> named;                         // the headers reference lines name
    std::map<unsigned long, std::vector<dit_stru>> namedLines;       // their lines, stored order
    docengine::TaxLinesByDocument namedTaxes;                        // their tax lines
};

CEDIInvoice::CEDIInvoice(unsigned long document) : m_nDocument(document), m_Customer(nullptr, etCustomer)
{
    // The header starts zeroed, and the customer is bound to the object's own connection. Their
    // rows are read later, in Prepare.
    ZeroRecord(m_Header);
    m_Customer.SetDatabase(m_db);
}

// ---- Preparation --------------------------------------------------------------------------------------------

namespace {

void LoadHeader(CDocHead& head, long id, dhd_stru& record)
{
    // A zeroed record, with rfi 0, is how callers recognise a missing document. It also lets calls
    // be chained: a missing origin has dhd_org 0, so the origin of that origin comes out zeroed
    // too. Each load replaces the row held by `head`.
    if (id != 0 && head.RowLoad(id))
        head.GetData(record);
    else
        ZeroRecord(record);
}

// The expedition date and time: dhd_board_dt as a date; otherwise today at the time it holds, or now
// when it is empty.
CMyDateTime Expedition(const char* boarding, const CMyDateTime& today)
{
    CMyDateTime expedition(boarding);
    if (!expedition.IsEmpty())
        return expedition;
    // The text did not give a date, so it is read as a time of day on today's date.
    expedition = today;
    if (Empty(boarding))
        expedition.SetCurrentTime();
    else
        expedition.SetHoursMinutesSeconds(boarding);
    return expedition;
}

}  // namespace

bool CEDIInvoice::Prepare(Prepared& p)
{
    // Headers and notes are read through headDb, lines through itemsDb, and the customer,
    // addresses and bar codes through m_db.
    CDocHeadForm& head = *p.helper.GetDhd();
    head.SetDatabase(p.headDb);
    p.helper.GetDit()->SetDatabase(p.itemsDb);
    for (CEntityAddr* address : {&p.billing, &p.shipping, &p.company})
        address->SetDatabase(m_db);
    if (m_nDocument == 0 || !head.RowLoad(m_nDocument)) {
        TrackError(errProgram, "_sNo_document");
        return false;
    }
    head.GetData(m_Header);
    // The notes are kept beside the header, as the document object loads them.
    CDocComment comment(nullptr, etCustomer);
    comment.SetDatabase(p.headDb);
    std::string note;
    if (comment.LoadCmts(m_nDocument, 0, note))
        docengine::CopyText(m_Header.dhd_obs, note.c_str());

    std::string folder, name;
    // Without a configured documents folder the file goes to the temporary directory.
    if (!CParams::Restore("usr_docs_folder", folder))
        folder = DirPath(dirTemp);
    // The name has to be made while `head` still holds this document, because the LoadHeader calls
    // below load the origins into the same form.
    m_sFileName = NativePath(folder + "/" + GetPrintFileName(head, name) + ".xml");

    LoadHeader(head, m_Header.dhd_org, p.origin);
    LoadHeader(head, p.origin.dhd_org, p.originOfOrigin);

    if (m_Header.dhd_ent == 0 || !m_Customer.RowLoad(m_Header.dhd_ent)) {
        TrackError(errProgram, "_sEntity_record_missing");
        return false;
    }
    // The customer's 'S1' address is the fallback for both roles, used when the header names no
    // address or the one it names cannot be loaded.
    const std::string shippingType = "adr_ent=" + std::to_string(m_Header.dhd_ent) + " AND adr_type='S1'";
    m_bBillingAddress = (m_Header.dhd_bil_a != 0 && p.billing.RowLoad(m_Header.dhd_bil_a)) ||
                        p.billing.RowLoad(shippingType.c_str());
    m_bShippingAddress = (m_Header.dhd_shp_a != 0 && p.shipping.RowLoad(m_Header.dhd_shp_a)) ||
                         p.shipping.RowLoad(shippingType.c_str());
    // Reached when the header's billing address loads but there is neither a usable shipping
    // address nor an 'S1' one. Delivery then goes to the billing address.
    if (m_bBillingAddress && !m_bShippingAddress)
        p.shipping.Copy(p.billing);

    // `now` is a copy that takes the clock time, while `today` is left alone because the payment
    // term and the expedition date are worked out from it.
    p.now = p.today;
    p.now.SetCurrentTime();
    p.deliveryDate = m_Header.dhd_typcod[0] == 'T' ? m_Header.dhd_dt : m_Header.dhd_shp_dt;
    // The stored number is padded on the left, so series "A" with number "   123" becomes "A 123".
    p.invoiceNumber = std::string(m_Header.dhd_ser) + " " + TrimLeft(m_Header.dhd_sqno);
    // Both dates are widened to long before the subtraction, so a due date before today gives a
    // negative number and does not wrap round as an unsigned one.
    const CMyDateTime due = CalculateTermsDays(p.today, m_Header.dhd_terms);
    p.paymentDays = std::to_string(static_cast<long>(static_cast<uint32_t>(due)) -
                                   static_cast<long>(static_cast<uint32_t>(p.today)));

    // The company's address columns are put into an address record, so that WriteAddress can treat
    // the company like the other parties. The country goes to adr_4, where WriteAddress looks for
    // it.
    adr_stru own;
    ZeroRecord(own);
    docengine::CopyText(own.adr_1, CompanyText("cmp_adr_1"));
    docengine::CopyText(own.adr_2, CompanyText("cmp_adr_2"));
    docengine::CopyText(own.adr_3, CompanyText("cmp_adr_3"));
    docengine::CopyText(own.adr_4, CompanyText("cmp_country"));
    p.company.SetData(own);

    if (!CParams::Restore("usr_loading_place", p.loadingPlace))
        p.loadingPlace = qvString2(nullptr, "_sOur_facilities");
    p.expedition = Expedition(m_Header.dhd_board_dt, p.today);
    return ReadLines(p);
}

// The document's lines, and with a few statements the documents its reference lines name, their lines,
// their tax lines and the bar codes of every article written.
bool CEDIInvoice::ReadLines(Prepared& p)
{
    CDocHeadForm& head = *p.helper.GetDhd();
    CDocItems& items = *p.helper.GetDit();
    if (!docengine::ReadLines(items, "dit_dhd=" + std::to_string(m_nDocument), p.lines))
        return false;
    std::vector<unsigned long> named, taxed, articles;
    for (const dit_stru& line : p.lines) {
        // dit_itm means different things by line kind: for a reference line it is the record
        // number of another document, for an article line that of the article. The ids are
        // therefore collected in separate lists.
        if (LineKind(line.dit_s_stt) != lkDocument) {
            if (LineKind(line.dit_s_stt) == lkArticle)
                articles.push_back(static_cast<unsigned long>(line.dit_itm));
            continue;
        }
        named.push_back(static_cast<unsigned long>(line.dit_itm));
        // A cash advance or payment return still has its document read, but not that document's
        // tax lines.
        if (!CashReference(line))
            taxed.push_back(static_cast<unsigned long>(line.dit_itm));
    }
    // Duplicates must go before the ids are split into lists. A document named by two lines and
    // falling into two lists would have its lines appended to namedLines twice, and so written
    // twice for each reference.
    docengine::SortUnique(named);
    for (const std::string& list : IdLists(named)) {
        const std::string where = "rfi IN (" + list + ")";
        if (!head.RSDeclare(__FILE__, __LINE__))
            return false;
        head.SetWhereClause(where.c_str());
        if (!head.RSOpen())
            return false;
        // A document that is not found gets no entry in p.named, which is how WriteLines knows to
        // write nothing for it.
        while (head.RSFetch())
            head.GetData(p.named[static_cast<unsigned long>(head.GetInt("rfi"))]);
        head.RSClose();
        std::vector<dit_stru> lines;
        if (!docengine::ReadLines(items, "dit_dhd IN (" + list + ")", lines))
            return false;
        for (const dit_stru& line : lines) {
            p.namedLines[static_cast<unsigned long>(line.dit_dhd)].push_back(line);
            if (LineKind(line.dit_s_stt) == lkArticle)
                articles.push_back(static_cast<unsigned long>(line.dit_itm));
        }
    }
    if (!docengine::ReadDocTaxValues(etCustomer, taxed, p.namedTaxes, &p.itemsDb))
        return false;
    // By now the list holds the articles of the document's own lines and those of the named
    // documents, since both kinds of line pass through WriteProduct.
    docengine::SortUnique(articles);
    for (const std::string& list : IdLists(articles)) {
        if (!m_db.Open("SELECT rfi, kit_bc1 FROM stk_item WHERE rfi IN (%s)", list.c_str()))
            return false;
        // Columns count from 1. An article without a row gets no entry, and WriteProduct then
        // leaves its bar code out.
        while (m_db.Fetch())
            m_ArticleCodes[std::strtoul(m_db.GetColValue(1), nullptr, 10)] = m_db.GetColValue(2);
        m_db.Close();
    }
    return true;
}

// ---- The file -------------------------------------------------------------------------------------------------

bool CEDIInvoice::WriteEDIInvoice()
{
    const XmlLibrary* xml = Xml();
    if (!xml)
        return false;
    // Checks that the library loaded at run time is compatible with the libxml2 headers this code
    // was compiled with.
    xml->checkVersion(LIBXML_VERSION);
    auto prepared = std::make_unique<Prepared>();
    // All reading is done before the tree is begun, so a failed read returns without touching an
    // earlier file.
    if (!Prepare(*prepared))
        return false;

    std::unique_ptr<xmlDoc, XmlDocFree> doc(xml->newDoc(X("1.0")));
    // A failed newDoc leaves root null as well, so the single test below covers both allocations.
    xmlNodePtr root = doc ? xml->newDocNode(doc.get(), nullptr, X("Invoice"), nullptr) : nullptr;
    if (!root) {
        TrackError(errSystem, "_sMemory");
        return false;
    }
    xml->docSetRootElement(doc.get(), root);
    WriteHeader(root, *prepared);
    // WriteLines counts every line element it writes here, and the summary prints the final value.
    // The lines have to come first also because they gather the tax totals the summary shows.
    int counter = 0;
    WriteLines(root, *prepared, counter);
    WriteInvoiceSummary(root, counter);

    // Warnings are reported but do not stop the export: the file is still saved.
    if (!m_sWarnings.empty())
        TrackError(errInvalidInput, "%s", m_sWarnings.c_str());
    if (!SaveOver(*xml, doc.get(), m_sFileName)) {
        TrackError(errProgram, "_sFailed_to_store_XML_file");
        return false;
    }
    TrackError(errInformation, "%s: %s", qvString2(nullptr, "_sXML_file_stored_as"), m_sFileName.c_str());
    return true;
}

void CEDIInvoice::WriteHeader(xmlNodePtr root, Prepared& p)
{
    xmlNodePtr header = NewChild(root, "InvoiceHeader", nullptr);
    NewRequiredChild(NewChild(header, "Schema", nullptr), "Version", "3.1");

    xmlNodePtr references = NewChild(header, "MessageReferences", nullptr);
    NewChild(references, "MessageID", "");
    NewRequiredChild(references, "MessageDate", EDIDateTime(p.now).c_str());
    NewRequiredChild(references, "MessageSender", CompanyText("cmp_edi_id"));
    NewRequiredChild(references, "MessageReceiver", m_Customer.GetStr("ent_edi_id"));

    xmlNodePtr type = NewChild(header, "InvoiceType", nullptr);
    // The first letter of the type code picks the invoice type. A letter not listed stays "Other",
    // and the document's name is then added to say what it is.
    const char* coded = "Other";
    switch (m_Header.dhd_typcod[0]) {
    case 'C': coded = "CreditFinancial"; break;
    case 'D': coded = "DebitFinancial"; break;
    case 'I': case 'M': case 'S': coded = "CommercialInvoice"; break;
    case 'W': coded = "CreditMemo"; break;
    default: break;
    }
    NewRequiredChild(type, "InvoiceTypeCoded", coded);
    if (std::strcmp(coded, "Other") == 0)
        NewOptionalChild(type, "InvoiceTypeCodedOther", GetDocumentName(m_Header.dhd_ser, etCustomer));

    UnloadCurrency(NewChild(header, "InvoiceCurrency", nullptr), m_Header.dhd_cur);
    NewRequiredChild(header, "InvoiceNumber", p.invoiceNumber.c_str());
    NewRequiredChild(header, "InvoiceDate", EDIDateTime(m_Header.dhd_dt).c_str());
    NewRequiredChild(header, "InvoiceDueDate", EDIDateTime(m_Header.dhd_dt_ef).c_str());
    NewChild(header, "ServicesTermDate", nullptr);
    NewRequiredChild(NewChild(header, "PaymentConditions", nullptr), "NumberOfDays", p.paymentDays.c_str());

    xmlNodePtr invoiceReferences = NewChild(header, "InvoiceReferences", nullptr);
    // dhd_yref has precedence, and dhd_ref is written only when that is empty.
    NewOptionalChild(invoiceReferences, "BuyersOrderNumber", *m_Header.dhd_yref ? m_Header.dhd_yref : m_Header.dhd_ref);
    NewOptionalChild(invoiceReferences, "SuppliersDeliveryNoteNumber", m_Header.dhd_orgref);
    // The order date is taken two steps back, from the origin of this document's origin. Both
    // records must have been found, which a non-zero rfi shows.
    if (p.origin.rfi != 0 && p.originOfOrigin.rfi != 0)
        NewOptionalChild(invoiceReferences, "BuyersOrderDate", EDIDateTime(p.originOfOrigin.dhd_dt).c_str());

    xmlNodePtr buyer = NewChild(header, "Buyer", nullptr);
    WriteParty(buyer, ediBuyer, p.billing);
    NewRequiredChild("_sBuyer_VAT_ID", buyer, "TaxNumber", m_Customer.GetStr("ent_taxid"));

    xmlNodePtr supplier = NewChild(header, "Supplier", nullptr);
    WriteParty(supplier, ediCompany, p.company);
    NewRequiredChild("_sCompany_VAT_ID", supplier, "TaxNumber", CompanyText("cmp_taxid"));
    const std::string registration = std::string(CompanyText("cmp_regid")) + " " + CompanyText("cmp_regno");
    NewRequiredChild("_sCompany_Registration_No", supplier, "CommercialRegistrationNumber", registration.c_str());
    // The capital is stated in the default currency and not in the currency of the invoice.
    UnloadMonetaryAmount(supplier, "CapitalValue", CDecimal(CompanyText("cmp_capital")), GetDefaultCurrency());

    xmlNodePtr delivery = NewChild(header, "Delivery", nullptr);
    WriteParty(NewChild(delivery, "DeliverTo", nullptr), ediDelivery, p.shipping);
    NewRequiredChild(delivery, "LoadingLocation", p.loadingPlace.c_str());
    NewRequiredChild(delivery, "LoadingDate", EDIDateTime(p.expedition).c_str());
    // This is the whole third address line, postal code included. The same line is split into code
    // and city by WriteAddress for the DeliverTo party.
    NewRequiredChild(delivery, "DeliveryLocation", p.shipping.GetStr("adr_3"));
    NewRequiredChild("_sShipping_Date", delivery, "DeliveryDate", EDIDateTime(p.deliveryDate).c_str());
    NewRequiredChild("_sExpedition/Vehicle", delivery, "TransportID", m_Header.dhd_board);

    if (*m_Header.dhd_obs) {
        xmlNodePtr text = NewChild(NewChild(header, "FreeText", nullptr), "Text", nullptr);
        NewChild(text, "FreeTextType", qvString2(nullptr, "_sNotes/Comments"));
        NewChild(text, "FreeTextValue", m_Header.dhd_obs);
    }
}

// A reference line is added to the document's calculator (with the tax lines of the document it names,
// but for a cash advance or payment return) and written as the lines of that document, each computed by
// a calculator of its own document.
void CEDIInvoice::WriteLines(xmlNodePtr root, Prepared& p, int& counter)
{
    // A shared empty vector lets the conditional in the loop below yield a reference in both
    // cases, so the stored lines are not copied as a whole.
    static const std::vector<dit_stru> kNone;
    CDocCalculator calculator(m_Header);
    for (dit_stru& line : p.lines) {
        if (LineKind(line.dit_s_stt) != lkDocument) {
            // AddRow must come directly before WriteInvoiceLine, which takes its amounts from the
            // last row added to the calculator.
            calculator.AddRow(line, nullptr);
            // Numbering runs on through the named documents, and a reference line takes no number
            // itself. An article, a reference to a document of three lines and another article
            // give 1, then 2 to 4, then 5, and the summary reports 5 lines.
            WriteInvoiceLine(++counter, root, line, calculator);
            continue;
        }
        const unsigned long id = static_cast<unsigned long>(line.dit_itm);
        const auto taxes = p.namedTaxes.find(id);
        // The reference line is added before the search for its document, so it counts in this
        // document's calculation even if that document was not found and no line is written for
        // it.
        calculator.AddRow(line, CashReference(line) || taxes == p.namedTaxes.end() ? nullptr : &taxes->second);
        const auto named = p.named.find(id);
        if (named == p.named.end())
            continue;
        CDocCalculator second(named->second);   // rewrites the totals of that header, read for this only
        const auto lines = p.namedLines.find(id);
        // Each line is taken by value, so the calculator works on a copy and p.namedLines stays as
        // read.
        for (dit_stru namedLine : lines == p.namedLines.end() ? kNone : lines->second) {
            second.AddRow(namedLine, nullptr);
            WriteInvoiceLine(++counter, root, namedLine, second);
        }
        second.Finish();
    }
    // Must run before the summary is written, because WriteInvoiceSummary prints the totals held
    // in m_Header, the header this calculator was built on.
    calculator.Finish();
}

// ---- The parts ------------------------------------------------------------------------------------------------

void CEDIInvoice::WriteParty(xmlNodePtr parent, int kind, CEntityAddr& address)
{
    // The kind decides where the identity comes from: the company record, the customer, or for a
    // delivery the address itself together with the customer's ent_id. The postal address is
    // written from `address` in each of these cases. An unknown kind is reported and leaves an
    // empty Party element.
    xmlNodePtr party = NewChild(parent, "Party", nullptr);
    switch (kind) {
    case ediCompany:
        NewRequiredChild("_sCompany_EDI_Identifier", party, "Identifier", CompanyText("cmp_edi_id"));
        NewRequiredChild("_sCompany_Name", party, "Name", CompanyText("cmp_name"));
        break;
    case ediBuyer:
        NewRequiredChild("_sEDI_Identifier", party, "Identifier", m_Customer.GetStr("ent_edi_id"));
        NewRequiredChild(party, "InternalID", m_Customer.GetStr("ent_id"));
        NewRequiredChild("_sCustomer_Name", party, "Name", m_Customer.GetStr("ent_name"));
        NewOptionalChild(party, "Name2", m_Customer.GetStr("ent_name2"));
        break;
    case ediDelivery:
        NewRequiredChild("_sAddress_Identifier", party, "Identifier", address.GetStr("adr_edi_id"));
        NewRequiredChild(party, "InternalID", m_Customer.GetStr("ent_id"));
        NewRequiredChild("_sAddress_Name", party, "Name", address.GetStr("adr_name"));
        break;
    default:
        TrackError(errProgram, "Unknown Party");
        return;
    }
    WriteAddress(party, address);
}

void CEDIInvoice::WriteAddress(xmlNodePtr parent, CEntityAddr& address)
{
    xmlNodePtr node = NewChild(parent, "Address", nullptr);
    std::string street, city, postalCode;
    const std::string line1 = address.GetStr("adr_1"), line2 = address.GetStr("adr_2"), line3 = address.GetStr("adr_3");
    SplitAddress(line1.c_str(), line2.c_str(), line3.c_str(), street, city, postalCode);
    NewOptionalChild(node, "Street", street.c_str());
    NewOptionalChild(node, "City", city.c_str());
    NewOptionalChild(node, "PostalCode", postalCode.c_str());
    const std::string country = address.GetStr("adr_4");
    // "pt", "PT" and "portugal" in any letter case all become "PT". Another country is passed on
    // as it is stored.
    if (strcmp_no_case(country.c_str(), "PT") == 0 || strcmp_no_case(country.c_str(), "Portugal") == 0)
        NewChild(node, "CountryCode", "PT");
    else
        NewOptionalChild(node, "CountryCode", country.c_str());
}

namespace {

// The run of digits at `text` as a number (capped, so that a long run cannot overflow), and past it.
long Digits(const char*& text)
{
    long number = 0;
    // Below INT_MAX / 10 = 214748364 one more digit still fits in an int. The tenth digit of
    // "2147483640" meets exactly that limit, so the result becomes INT_MAX and stays there while
    // the remaining digits are skipped.
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        number = number < INT_MAX / 10 ? number * 10 + (*text - '0') : INT_MAX;
    return number;
}

}  // namespace

void CEDIInvoice::SplitAddress(const char* line1, const char* line2, const char* line3, std::string& street,
                               std::string& city, std::string& postalCode)
{
    street = line1 ? line1 : "";
    city = line2 ? line2 : "";
    postalCode.clear();
    const char* postal = line3 ? line3 : "";
    // With all three lines empty the results stay empty, and no postal code of zeros is made up.
    if (street.empty() && city.empty() && !*postal)
        return;
    if (!city.empty()) {
        // The second line belongs to the street: "Rua A 1" and "Sala 2" give "Rua A 1 Sala 2". The
        // city is emptied because it is taken from the third line.
        street += " " + city;
        city.clear();
    }
    // For "1000-123 Lisboa" this reads 1000 and leaves `postal` at the dash. The loop then skips
    // to the next digit, 123 is read as the second part, and the trimmed rest, "Lisboa", is the
    // city.
    const long first = Digits(postal);
    const char* next = postal;
    while (*next && !std::isdigit(static_cast<unsigned char>(*next)))
        ++next;
    long second = 0;
    // No second number follows, so what is left of the line is the city and the second part stays
    // 0.
    if (!*next) {
        city = postal;
    } else {
        second = Digits(next);
        city = TrimLeft(next);
    }
    // Short parts are padded with zeros: 1000 and 12 give "1000-012". Digits caps each part at ten
    // digits, so the text fits the buffer.
    char code[32];
    std::snprintf(code, sizeof code, "%04ld-%03ld", first, second);
    postalCode = code;
}

void CEDIInvoice::WriteInvoiceLine(int counter, xmlNodePtr root, const dit_stru& line, CDocCalculator& calculator)
{
    // These are the values of the row added last, so `line` must be the one just given to AddRow
    // on this same calculator.
    const doclinevalues_stru& values = calculator.GetValuesForLastAddedRow();
    xmlNodePtr node = NewChild(root, "InvoiceLine", nullptr);
    NewRequiredChild(node, "LineNumber", std::to_string(counter).c_str());
    WriteProduct(node, line);
    WriteInvoicedQuantity(node, line);
    UnloadPrice(NewChild(node, "GrossUnitPrice", nullptr), values.unit_price, line.dit_cur);
    UnloadPrice(NewChild(node, "NetUnitPrice", nullptr), values.net_unit_price, line.dit_cur);
    // Each pair is a discount's rate and its amount. The amount decides whether it is written, so
    // a rate that came to nothing is left out.
    const CDecimal* discounts[][2] = {{&values.dsc1, &values.dsc1_amt},
                                      {&values.dsc2, &values.dsc2_amt},
                                      {&values.dsc3, &values.dsc3_amt}};
    for (const auto& discount : discounts)
        if (NonZero(*discount[1]))
            UnloadDiscount(node, *discount[0], *discount[1], line.dit_cur);
    if (NonZero(m_Header.dhd_dsc)) {
        // The header discount applies to what the line discounts leave: a gross amount of 100 with
        // line discounts of 10 and 5 gives a base of 85.
        const CDecimal base = values.gross_amt - values.dsc1_amt - values.dsc2_amt - values.dsc3_amt;
        UnloadDiscount(node, m_Header.dhd_dsc, CalcDiscount(base, m_Header.dhd_dsc), line.dit_cur);
    }

    xmlNodePtr tax = NewChild(NewChild(node, "LineTax", nullptr), "Tax", nullptr);
    NewRequiredChild(NewChild(tax, "TaxType", nullptr), "TaxTypeCoded", "ValueAddedTax");
    NewRequiredChild(tax, "TaxRate", values.tax_rate.ToString(5));
    UnloadMonetaryAmount(tax, "TaxableAmount", values.line_amount, m_Header.dhd_cur);
    UnloadMonetaryAmount(tax, "TaxAmount", values.tax_amt, m_Header.dhd_cur);
    // Added up as the lines are written, so the tax summary covers exactly the lines in the file,
    // those of named documents included.
    AddTaxTotal(0, values.tax_rate, values.line_amount, values.tax_amt);
    // The environmental tax is a second LineTax with a taxable amount of zero. It is totalled as
    // kind 1 at rate 0, so all such amounts in the file meet in one total.
    if (NonZero(values.eco_tax)) {
        xmlNodePtr eco = NewChild(NewChild(node, "LineTax", nullptr), "Tax", nullptr);
        xmlNodePtr ecoType = NewChild(eco, "TaxType", nullptr);
        NewChild(ecoType, "TaxTypeCoded", "EnvironmentalTax");
        NewChild(ecoType, "TaxSubTypeCoded", "EcoValor");
        UnloadMonetaryAmount(eco, "TaxableAmount", CDecimal(0), m_Header.dhd_cur);
        UnloadMonetaryAmount(eco, "TaxAmount", values.eco_tax, m_Header.dhd_cur);
        AddTaxTotal(1, CDecimal(0), CDecimal(0), values.eco_tax);
    }
    UnloadMonetaryAmount(node, "LineTotalNetAmount", values.base_amt, line.dit_cur);
    UnloadMonetaryAmount(node, "LineTotalGrossAmount", values.gross_amt, line.dit_cur);
}

void CEDIInvoice::WriteProduct(xmlNodePtr invoiceLine, const dit_stru& line)
{
    xmlNodePtr product = NewChild(invoiceLine, "Product", nullptr);
    // Only article lines are looked up. The dit_itm of a service line numbers a row of another
    // table and could match the bar code of an unrelated article.
    if (LineKind(line.dit_s_stt) == lkArticle) {
        const auto code = m_ArticleCodes.find(static_cast<unsigned long>(line.dit_itm));
        if (code != m_ArticleCodes.end())
            NewOptionalChild(product, "StandardProductCode", code->second.c_str());
    }
    NewRequiredChild(product, "SuppliersProductCode", line.dit_kit_id);
    std::string description = line.dit_descr;
    if (*line.dit_descr2)
        description += std::string(" ") + line.dit_descr2;
    NewRequiredChild(product, "ProductDescription", description.c_str());
}

void CEDIInvoice::WriteInvoicedQuantity(xmlNodePtr invoiceLine, const dit_stru& line)
{
    xmlNodePtr quantity = NewChild(NewChild(invoiceLine, "InvoicedQuantity", nullptr), "Quantity", nullptr);
    NewRequiredChild(quantity, "QuantityValue", line.dit_qty.ToString(5));
    UnloadUOMCoded(quantity, line.dit_unit);
}

void CEDIInvoice::AddTaxTotal(int kind, CDecimal rate, CDecimal taxable, CDecimal tax)
{
    // Totals are kept by kind and rate, in the order they first occur. Two VAT lines at 23, with
    // 100 and 23.00, then 50 and 11.50, become one total of 150 and 34.50. The kind keeps VAT at
    // rate 0 apart from the environmental tax, which is also added at rate 0.
    for (EDITaxTotal& total : m_TaxTotals) {
        if (total.kind == kind && total.rate == rate) {
            total.taxable += taxable;
            total.tax += tax;
            return;
        }
    }
    m_TaxTotals.push_back({taxable, tax, rate, kind});
}

void CEDIInvoice::WriteTaxSummary(xmlNodePtr summary)
{
    xmlNodePtr node = NewChild(summary, "TaxSummary", nullptr);
    for (const EDITaxTotal& total : m_TaxTotals)
        WriteTax(node, total);
}

void CEDIInvoice::WriteTax(xmlNodePtr parent, const EDITaxTotal& total)
{
    xmlNodePtr tax = NewChild(parent, "Tax", nullptr);
    xmlNodePtr type = NewChild(tax, "TaxType", nullptr);
    if (total.kind == 0) {
        NewChild(type, "TaxTypeCoded", "ValueAddedTax");
    } else {
        NewChild(type, "TaxTypeCoded", "EnvironmentalTax");
        NewChild(type, "TaxSubTypeCoded", "EcoValor");
    }
    // VAT states its rate even when it is 0. The environmental tax states one only when it is not
    // zero.
    if (total.kind == 0 || NonZero(total.rate))
        NewRequiredChild(tax, "TaxRate", total.rate.ToString(5));
    UnloadMonetaryAmount(tax, "TaxableAmount", total.taxable, m_Header.dhd_cur);
    UnloadMonetaryAmount(tax, "TaxAmount", total.tax, m_Header.dhd_cur);
}

void CEDIInvoice::WriteInvoiceSummary(xmlNodePtr root, int counter)
{
    // The amounts come from the header, as left by the finished calculator, and only the line
    // count and the tax summary come from the lines written.
    const dhd_stru& h = m_Header;
    const char* currency = h.dhd_cur;
    xmlNodePtr summary = NewChild(root, "InvoiceSummary", nullptr);
    NewRequiredChild(summary, "NumberOfLines", std::to_string(counter).c_str());
    WriteTaxSummary(summary);
    UnloadMonetaryAmount(summary, "InvoiceTotalGrossAmount", h.dhd_gross, currency);
    // The charge is the sum of the three tax fields, while InvoiceTotalTaxAmount below holds
    // dhd_taxes alone and dhd_taxes2 has its own element.
    UnloadMonetaryAmount(summary, "InvoiceTotalChargeAmount", h.dhd_taxes + h.dhd_taxes2 + h.dhd_taxes3, currency);
    const CDecimal discount = h.dhd_dsc_i + h.dhd_dsc_f;
    if (NonZero(discount))
        UnloadMonetaryAmount(summary, "InvoiceTotalDiscountAmount", discount, currency);
    if (NonZero(h.dhd_sh))
        UnloadMonetaryAmount(summary, "InvoiceTotalPackingCostAmount", h.dhd_sh, currency);
    UnloadMonetaryAmount(summary, "InvoiceTotalNetAmount", h.dhd_liq, currency);
    UnloadMonetaryAmount(summary, "InvoiceTotalTaxAmount", h.dhd_taxes, currency);
    if (NonZero(h.dhd_taxes2))
        UnloadMonetaryAmount(summary, "InvoiceTotalEnvironmentalAmount", h.dhd_taxes2, currency);
    UnloadMonetaryAmount(summary, "InvoiceTotalPayableAmount", h.dhd_tot, currency);
}

// ---- The entry ----------------------------------------------------------------------------------------------

void GenerateEDIFile(unsigned long document)
{
    // Each document needs a new writer: the tax totals and article codes build up in the object
    // and nothing here resets them. The result is dropped, so a caller learns the outcome only
    // from the messages passed to TrackError.
    auto writer = std::make_unique<CEDIInvoice>(document);
    (void)writer->WriteEDIInvoice();
}
