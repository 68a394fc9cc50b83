// The SalesInvoices section of the audit file of version 1.01_01: the customers' invoices and memos,
// with the delivery and return documents that the version lists as invoices.

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "records.h"

#include "docstatus.h"

#include "addresses.h"
#include "entities.h"

#include "errors.h"
#include "kstring.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using docengine::FirstCharacters;
using docengine::IsBlank;
using docengine::OneOf;

// A kind without a type means that the document is not listed, and callers skip it. Both passes of
// WriteSalesInvoices2009 decide by this method, so the number of entries agrees with the invoices
// chosen. An open 'R' that is not signed has no type, a closed one is "NC" with "F", and an open
// signed one under 1.01_01 is "NC" with "N".
CAuditFileWriter2009::InvoiceKind CAuditFileWriter2009::KindOf(const dhd_stru& header) const
{
    const char state = StatusAt(header.dhd_s_stt, hsState);
    const bool closed = state == '1';
    // With the hashes, the signed returns and deliveries are listed whatever their state: each hash
    // chains the one before it in its series, so one left out would break the chain of every later one.
    const bool chained = m_bVersion0101 && IsDocSigned(header.dhd_typcod);
    InvoiceKind kind;
    switch (header.dhd_typcod[0]) {
    case 'C': case 'W': case 'Y': kind = {"NC", "N", true}; break;
    case 'D': case 'K': kind = {"ND", "N", true}; break;
    case 'I': case 'M': kind = {"FT", "N", true}; break;
    case 'S': kind = {"FS", "N", true}; break;
    case 'N': kind = {"TV", "F", false}; break;
    // Returns and deliveries are otherwise listed once they are closed (invoiced).
    case 'A': case 'R': kind = closed || chained ? InvoiceKind{"NC", closed ? "F" : "N", false} : InvoiceKind(); break;
    case 'B': case 'T': kind = closed || chained ? InvoiceKind{"TV", closed ? "F" : "N", false} : InvoiceKind(); break;
    default: break;
    }
    // Comes last because it overrides the status chosen above. A return or delivery in state 'n'
    // is not closed, so it gets here with a type only when it is chained.
    if (kind.type && state == 'n')
        kind.status = "A";
    return kind;
}

void CAuditFileWriter2009::WriteSalesInvoices2009(CXmlStreamWriter* xml)
{
    SectionTotals& totals = m_salesTotals;
    // Totals and maps start empty, since the loops below only ever add to them and a second run
    // would otherwise count twice.
    totals = SectionTotals();
    m_salesInvoicesTotals.clear();
    m_memoTotals.clear();
    CDocHead& head = HeadTable('c');

    // Counting pass: the entries, and the net totals of the documents that add amounts, by side.
    bool opened = false;
    // The number of entries and the two totals stand before the invoices in the file, so they must
    // be known before the first one is written. The selection is therefore read twice, and the
    // flag outside the lambda tells whether the first opening worked.
    Counting([&] {
        opened = SelectInvoicingDocs();
        if (!opened)
            return;
        SourceDocument document;
        while (head.RSFetch()) {
            ReadDocument('c', document, false);
            const InvoiceKind kind = KindOf(*document.header);
            if (!kind.type)
                continue;
            // Each listed document counts as an entry, but voided ones and kinds without amounts
            // add nothing to the totals. An "FT" of 100, a voided "FT" of 50 and a "TV" of 30 give
            // 3 entries and a debit of 100.
            ++totals.entries;
            if (document.voided || !kind.amounts)
                continue;
            const dhd_stru& header = *document.header;
            // Converted document by document, at the date of each, because the documents can
            // differ in currency and a sum of mixed currencies could not be converted afterwards.
            const CDecimal net = Converted(header.dhd_cur, header.dhd_liq + header.dhd_taxes2, header.dhd_dt);
            (document.credit ? totals.totalCredit : totals.totalDebit) += net;
        }
        head.RSClose();
    });
    if (!opened)
        return;
    // Without entries the section is left out altogether and the error is recorded, instead of an
    // empty SalesInvoices element.
    if (NothingFound(totals.entries, "_sInvoicing_Documents")) {
        TrackError(errInvalidInput, "_sNo_documents_found_in_this_period");
        return;
    }
    StartElement(xml, "SalesInvoices");
    AddElement(xml, "NumberOfEntries", std::to_string(totals.entries));
    AddElement(xml, "TotalDebit", totals.totalDebit.ToString(m_nDecDisplay));
    AddElement(xml, "TotalCredit", totals.totalCredit.ToString(m_nDecDisplay));
    if (SelectInvoicingDocs()) {
        SourceDocument document;
        while (WithinErrorLimit() && head.RSFetch()) {
            // Tested on the raw row before the document is read. A kind outside the selection is
            // recorded as a program error and skipped, and the loop goes on with the next row.
            if (!OneOf(*head.GetStr("dhd_typcod"), kInvoicingKinds)) {
                TrackError(errProgram, "_sInvalid_Document");
                continue;
            }
            ReadDocument('c', document, m_bVersion0101);
            const InvoiceKind kind = KindOf(*document.header);
            if (!kind.type)
                continue;
            const dhd_stru& header = *document.header;
            const std::string title = std::string("Document [") + header.dhd_ser + " " + TrimLeft(header.dhd_sqno) + "]";
            // Set before the invoice is written, so that errors found while writing it name this
            // document.
            SetCurrentRecord(head.TableName(), header.rfi, title.c_str(), header.dhd_typcod);
            WriteInvoice2009(xml, document, kind);
        }
        head.RSClose();
    }
    EndElement(xml);
}

void CAuditFileWriter2009::WriteInvoice2009(CXmlStreamWriter* xml, SourceDocument& document, const InvoiceKind& kind)
{
    const dhd_stru& header = *document.header;
    // Looked up once for the document, then used for the delivery date, for the lines without a
    // source document of their own and for the credit note references.
    const OrderReference reference = DocumentReference(header);
    StartElement(xml, "Invoice");
    AddElement(xml, "InvoiceNo", document.number);
    AddElement(xml, "InvoiceStatus", kind.status);
    if (m_bVersion0101)
        AddHash(xml, document);
    AddElement(xml, "Period", std::to_string(header.dhd_dt.GetMonth()));
    AddElement(xml, "InvoiceDate", header.dhd_dt.GetY4MD());
    AddElement(xml, "InvoiceType", kind.type);
    AddElement(xml, "SelfBillingIndicator", "0");
    AddElement(xml, "SystemEntryDate", EntryDate(header));
    AddElement(xml, "CustomerID", CustomerID2009(document));
    // These are the kinds that KindOf lists as "FT" and "FS"; the two must be kept in step.
    if (OneOf(header.dhd_typcod[0], "IMS"))
        WriteShipTo2009(xml, header, reference);

    // The lines of a document a reference line stands for name that document.
    const bool add = !document.voided && kind.amounts;
    // The control sums belong to one document and restart here, so that CheckLineAmounts below
    // gets the sums of this document's lines alone. The other line totals run on through the
    // section.
    m_salesTotals.controlDebit = m_salesTotals.controlCredit = CDecimal();
    // Keeps the references already looked up, by source document. Lines from 0, 71, 71 and 82
    // cause two lookups, one for 71 and one for 82.
    std::map<unsigned long, OrderReference> referenced;
    int counter = 0;
    ForEachSalesLine(document, false,
                     [&](const dit_stru& line, char lineKind, const doclinevalues_stru& values,
                         const std::string& reason, unsigned long from) {
                         // For a line of the document itself, from is 0 and known stays at the end
                         // of the map, where it must not be dereferenced. That is why the call
                         // below tests from again before it uses the entry.
                         auto known = referenced.find(from);
                         if (from != 0 && known == referenced.end()) {
                             known = referenced.emplace(from, OrderReference()).first;
                             GetDocumentReference(m_lookupDb, 'c', from, known->second.text, known->second.date);
                         }
                         WriteInvoiceLine2009(xml, document, line, lineKind, counter, values, reason, add,
                                              from != 0 ? known->second : reference);
                     });

    // Shipping charges are part of this net, which stays in the document's currency. The totals
    // written and the check of the lines both start from it.
    const CDecimal net = header.dhd_liq + header.dhd_taxes2 + NetShippingCharges(header);
    const Totals2009 converted = WriteDocumentTotals2009(xml, document, net);
    EndElement(xml);

    // The kinds without amounts are counted in the memos' map.
    CCellsMap& map = kind.amounts ? m_salesInvoicesTotals : m_memoTotals;
    // The last argument, which elsewhere tells credit from debit, here parts the documents in
    // force (true) from the voided ones (false), so one entry per series holds both counts.
    AddToTotals(map, (document.series + "-NUMDOCS").c_str(), CDecimal(1), !document.voided);
    // A voided document is counted above, but its amounts must not reach the totals below.
    if (document.voided)
        return;
    AddToTotals(map, "TaxPayable", converted.tax, document.credit);
    AddToTotals(map, "NetTotal", converted.net, document.credit);
    AddToTotals(map, "GrossTotal", converted.gross, document.credit);
    AddToTotals(map, document.series.c_str(), converted.net, document.credit);
    if (kind.amounts) {
        // Compared in the document's currency, as the lines' amounts are not converted either. The
        // maps above take the converted figures instead.
        CheckLineAmounts(m_salesTotals, document, net);
        (document.credit ? m_salesTotals.currencyCredit : m_salesTotals.currencyDebit) += net;
    }
}

// Follows the order of WriteCustomers2009, so that the ID names an entry listed there: the
// customer's record if it loads, else the one-off customer, else the final consumer. The lookups
// go through m_lookupDb, because the caller's selection of documents is still open.
std::string CAuditFileWriter2009::CustomerID2009(const SourceDocument& document)
{
    const dhd_stru& header = *document.header;
    CEntityFile party(nullptr, etCustomer);
    party.SetDatabase(m_lookupDb);
    if (header.dhd_ent != 0) {
        if (party.RowLoad(header.dhd_ent))
            return party.GetStr("ent_id");
        // Listed among the customers as a one-off customer, as here.
        ReportError(std::string(Text("_sCustomer")) + " " + Text("_sNot_Found") + ": " + std::to_string(header.dhd_ent));
        // Empties what the failed load may have left before the one-off customer's data is parsed
        // into the same record.
        party.RowReset();
    }
    CEntityAddr address(nullptr, etCustomer);
    address.SetDatabase(m_lookupDb);
    if (!ParseOneOffCustomer(party, address, header.dhd_ent_data))
        return Text("_sConsumer");
    char id[32];
    std::snprintf(id, sizeof id, "999999.%08lu", header.rfi);
    return id;
}

CAuditFileWriter2009::OrderReference CAuditFileWriter2009::DocumentReference(const dhd_stru& header)
{
    OrderReference reference;
    unsigned long other = static_cast<unsigned long>(header.dhd_org);
    // Runs only when the header names no origin. The first line of type 'D' by position then gives
    // the document: with such lines at positions 2 and 5, the one at 2 counts, and rfi settles
    // equal positions. No row leaves 0, and the reference stays empty.
    if (other == 0 && m_lookupDb.Open("SELECT dit_itm FROM doc_c_dit WHERE dit_dhd=%lu AND dit_type='D' "
                                      "ORDER BY dit_pos, rfi",
                                      header.rfi)) {
        if (m_lookupDb.Fetch())
            other = std::strtoul(m_lookupDb.GetColValue(1), nullptr, 10);
        // Closed before GetDocumentReference uses the same database object.
        m_lookupDb.Close();
    }
    if (other != 0)
        GetDocumentReference(m_lookupDb, 'c', other, reference.text, reference.date);
    return reference;
}

void CAuditFileWriter2009::WriteShipTo2009(CXmlStreamWriter* xml, const dhd_stru& header,
                                           const OrderReference& reference)
{
    CEntityAddr billing(nullptr, etCustomer), shipping(nullptr, etCustomer);
    billing.SetDatabase(m_lookupDb);
    shipping.SetDatabase(m_lookupDb);
    // The billing address of the document, else the customer's first one.
    const unsigned long customer = static_cast<unsigned long>(header.dhd_ent);
    // The customer's address is tried only when the document names no billing address. If neither
    // way loads one, billed is false and the billing record must not be written.
    const bool billed = header.dhd_bil_a != 0 ? billing.RowLoad(header.dhd_bil_a)
                                              : customer != 0 && billing.LoadBusinessAddress(customer);
    const bool shipped = header.dhd_shp_a != 0 && shipping.RowLoad(header.dhd_shp_a);
    // The shipping address wins when it loaded. Otherwise this refers to the billing record, which
    // may be empty, so the address is read only after the test of both flags below.
    CEntityAddr& address = shipped ? shipping : billing;
    const bool dated = !reference.date.IsEmpty();
    // With neither a date nor an address, no ShipTo is written, as it would be an empty element.
    if (!dated && !shipped && !billed)
        return;
    StartElement(xml, "ShipTo");
    if (dated)
        AddElement(xml, "DeliveryDate", reference.date.GetY4MD());
    if (shipped || billed)
        AddAddress2009(xml, "Address", address.GetStr("adr_1"), address.GetStr("adr_2"), address.GetStr("adr_3"),
                       address.GetStr("adr_4"), true, true);
    EndElement(xml);
}

void CAuditFileWriter2009::WriteInvoiceLine2009(CXmlStreamWriter* xml, const SourceDocument& document,
                                                const dit_stru& line, char kind, int& lineCounter,
                                                const doclinevalues_stru& values, const std::string& reason,
                                                bool addToTotals, const OrderReference& reference)
{
    const dhd_stru& header = *document.header;
    // Counts the lines of the whole section, while lineCounter belongs to the caller and restarts
    // with each invoice, so LineNumber runs from 1 in each of them.
    ++m_salesTotals.linesGen;
    ++lineCounter;
    StartElement(xml, "Line");
    AddElement(xml, "LineNumber", std::to_string(lineCounter));
    if (!reference.text.empty()) {
        StartElement(xml, "OrderReferences");
        AddElement(xml, "OriginatingON", reference.text);
        AddElement(xml, "OrderDate", reference.date.GetY4MD());
        EndElement(xml);
    }
    AddProduct(xml, line, kind);
    AddElement(xml, "Quantity", values.qty.ToString(-1));
    AddElement(xml, "UnitOfMeasure", *line.dit_unit ? line.dit_unit : "0");
    AddElement(xml, "UnitPrice", Converted(header.dhd_cur, values.net_unit_price, header.dhd_dt).ToString(m_nDecCalc));
    AddElement(xml, "TaxPointDate", header.dhd_dt.GetY4MD());
    // These are the kinds that KindOf lists as "NC". A kind added there needs its letter here too,
    // or its lines would lack the document they correct.
    if (OneOf(header.dhd_typcod[0], "ACRWY"))
        WriteCreditNote2009(xml, document, line, reference);

    std::string description = line.dit_descr;
    if (*line.dit_descr2)
        description += std::string(" ") + line.dit_descr2;
    // A blank description is replaced before it is written. The replacement is reported only for a
    // line with a quantity; a line without one passes silently.
    if (IsBlank(description.c_str())) {
        description = Text("_sOthers");
        if (values.qty.NotZero())
            ReportError("_sInvalid_Description_Size");
    }
    AddCheckedElement(xml, "Description", FirstCharacters(description, 60), 1, 200, true);

    // Amounts keep their sign and stay in the document's currency.
    const CDecimal& amount = values.base_amt;
    if (document.credit)
        AddElement(xml, "CreditAmount", amount.ToString(m_nDecDisplay));
    else
        AddElement(xml, "DebitAmount", amount.ToString(m_nDecCalc));
    // Adds the amounts themselves, not the rounded texts written above. One sum runs through the
    // section, the other is the document's control sum. The caller passes false for voided
    // documents and for kinds without amounts.
    if (addToTotals) {
        (document.credit ? m_salesTotals.creditAmount : m_salesTotals.debitAmount) += amount;
        (document.credit ? m_salesTotals.controlCredit : m_salesTotals.controlDebit) += amount;
    }
    AddLineTax(xml, line);
    if (!reason.empty())
        AddElement(xml, "TaxExemptionReason", reason);
    // The sum of the line's four discounts: 5, 2, 0 and 1 give 8. It is written even when it is
    // zero.
    AddElement(xml, "SettlementAmount",
               (values.dsc1_amt + values.dsc2_amt + values.dsc3_amt + values.hdr_dsc_amt).ToString(m_nDecCalc));
    EndElement(xml);
}

void CAuditFileWriter2009::WriteCreditNote2009(CXmlStreamWriter* xml, const SourceDocument& document,
                                               const dit_stru& line, const OrderReference& reference)
{
    // The document corrected, by its number in the file: the origin, else the document of the line's
    // origin line; else the document the memo names, else unknown.
    const dhd_stru& header = *document.header;
    std::string corrected;
    CMyDateTime date{0u};
    // The second lookup runs only if the first fails, and the fallback only if both do. The date
    // has to be passed to the lookups but is not written.
    if (!OtherDocument('c', static_cast<unsigned long>(header.dhd_org), corrected, date) &&
        !OtherDocument('c', OriginLineDocument('c', line.dit_org), corrected, date))
        corrected = reference.text.empty() ? "Desconhecido" : reference.text;
    // Asked for the document and not for the line, so every line of a memo repeats the same
    // reason.
    const std::string why = Reason('c', header.rfi, CDocLineReason::kAnyLine, CDocLineReason::reasonDocument);
    StartElement(xml, "References");
    StartElement(xml, "CreditNote");
    AddElement(xml, "Reference", corrected);
    if (!why.empty())
        AddElement(xml, "Reason", why);
    EndElement(xml);
    EndElement(xml);
}

CAuditFileWriter2009::Totals2009 CAuditFileWriter2009::WriteDocumentTotals2009(CXmlStreamWriter* xml,
                                                                              const SourceDocument& document,
                                                                              const CDecimal& net)
{
    const dhd_stru& header = *document.header;
    Totals2009 converted;
    converted.tax = Converted(header.dhd_cur, header.dhd_taxes, header.dhd_dt);
    converted.net = Converted(header.dhd_cur, net, header.dhd_dt);
    // The gross total is kept as text with two decimals, whatever m_nDecDisplay says, and the same
    // text goes to CheckSignedTotal, so the check sees exactly what the file shows. The numbers
    // are returned so that the caller adds them up without converting again.
    converted.gross = DocumentGross(header);
    const std::string gross = converted.gross.ToString(2);
    StartElement(xml, "DocumentTotals");
    AddElement(xml, "TaxPayable", converted.tax.ToString(m_nDecDisplay));
    AddElement(xml, "NetTotal", converted.net.ToString(m_nDecDisplay));
    AddElement(xml, "GrossTotal", gross);
    // An empty currency counts as EUR. For an invoice of 100 USD, NetTotal holds the converted
    // amount, and CurrencyDebitAmount the 100 as they stand in the document.
    if (*header.dhd_cur && std::strcmp(header.dhd_cur, "EUR") != 0) {
        StartElement(xml, "Currency");
        AddElement(xml, "CurrencyCode", header.dhd_cur);
        CheckCurrencyCode(header.dhd_cur);
        AddElement(xml, document.credit ? "CurrencyCreditAmount" : "CurrencyDebitAmount", net.ToString(m_nDecDisplay));
        EndElement(xml);
    }
    StartElement(xml, "Settlement");
    const CDecimal discount = header.dhd_dsc_i + header.dhd_dsc_f;
    // The discount's description appears only with a discount, but the amount after it is written
    // in either case.
    if (discount.NotZero())
        AddOptionalElement(xml, "SettlementDiscount", Text("_sCommercial"), 30);
    AddElement(xml, "SettlementAmount", discount.ToString(m_nDecCalc));
    // Only the kinds 'I' and 'M' can use dhd_dt_ef, and only when it is filled; otherwise the
    // settlement has the date of the document.
    const bool effective = OneOf(header.dhd_typcod[0], "IM") && !header.dhd_dt_ef.IsEmpty();
    AddElement(xml, "SettlementDate", (effective ? header.dhd_dt_ef : header.dhd_dt).GetY4MD());
    AddElement(xml, "PaymentMechanism", PaymentMechanismCode2009(header.dhd_pay_type));
    EndElement(xml);
    EndElement(xml);
    CheckSignedTotal(document, gross);
    return converted;
}
