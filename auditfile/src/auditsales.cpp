// The SalesInvoices section of the audit file (versions 1.02_01 and 1.03_01): the customers' invoices,
// simplified invoices, invoice-receipts, credit and debit memos of the period, and the line writer
// the WorkingDocuments section shares.

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "docstatus.h"
#include "docreading.h"
#include "records.h"
#include "xmlstream.h"

#include "docpayments.h"
#include "paymentlines.h"
#include "transportdocs.h"

#include "addresses.h"
#include "dockinds.h"

#include "errors.h"
#include "kstring.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

using docengine::Absolute;
using docengine::CopyText;
using docengine::OneOf;
using docengine::ZeroRecord;

namespace {

// InvoiceType by the document letter; null for the kinds the section leaves to the others.
const char* InvoiceType(char letter)
{
    // The null result doubles as the filter of WriteSalesInvoices, so a letter added here also
    // brings its documents into the section. A letter without a type, such as T, is selected from
    // the database but dropped there.
    switch (letter) {
    case 'I': return "FT";
    case 'S': return "FS";
    case 'M': return "FR";
    case 'C': case 'W': case 'Y': return "NC";
    case 'D': case 'K': return "ND";
    default: return nullptr;
    }
}

// The kinds whose lines name the document they correct.
bool CorrectsAnother(char letter) { return OneOf(letter, "CWYAR"); }

// A copy of `header` for the calculator, which rewrites a header's totals and never reads its
// observations: those (the last member, 32 KB) are left out, as copying them cost more than the rest
// of a document's lines. The members before them are numbers, texts, dates and amounts, each copied
// as its own copy would (an amount's copy keeps its value and its six decimals).
void CopyForCalculation(dhd_stru& copy, const dhd_stru& header)
{
    // The two checks guard the memcpy below. The second lets fewer than alignof(dhd_stru) bytes
    // follow the observations, which is room for padding: with an alignment of 8, a new 8-byte
    // member placed after them stops the build instead of being left uncopied.
    static_assert(std::is_standard_layout_v<dhd_stru>);
    static_assert(offsetof(dhd_stru, dhd_obs) + sizeof header.dhd_obs + alignof(dhd_stru) > sizeof(dhd_stru),
                  "the observations are the header's last member");
    std::memcpy(static_cast<void*>(&copy), static_cast<const void*>(&header), offsetof(dhd_stru, dhd_obs));
    // The target is reused from document to document, so its observations are ended here; the
    // bytes behind this zero are not cleared.
    copy.dhd_obs[0] = '\0';
}

}  // namespace

// ---- Lines every section builds ---------------------------------------------------------------------------

dit_stru CAuditFileWriter::FreeLine(const char* codeKey, const char* descriptionKey, const CDecimal& quantity,
                                        const CDecimal& price, const CDecimal& rate)
{
    // The record is cleared first, so that what is not set below stays zero. With dit_org at zero,
    // for instance, AddOrderReferences finds no origin and writes no reference for such a line.
    dit_stru line;
    ZeroRecord(line);
    CopyText(line.dit_s_stt, "T00000");
    CopyText(line.dit_type, "T");
    CopyText(line.dit_kit_id, Text(codeKey));
    CopyText(line.dit_descr, Text(descriptionKey));
    line.dit_qty = quantity;
    line.dit_up = price;
    line.dit_tax = rate;
    return line;
}

CDecimal CAuditFileWriter::NetShippingCharges(const dhd_stru& header)
{
    if (header.dhd_sh_tax.IsZero() || std::strcmp(header.dhd_sh_inc, "1") != 0)
        return header.dhd_sh;
    // Charges entered with their tax: the net part, at the money decimals of the document's currency.
    docengine::UseDocumentCurrency(header.dhd_cur);
    // The rate is a percentage: 12.30 entered with 23 % tax gives 12.30 / 1.23 = 10.00. The
    // currency has to be set before this, as MoneyDecimals decides the rounding.
    CDecimal net = header.dhd_sh / (CDecimal(1) + header.dhd_sh_tax / CDecimal(100));
    return net.ToPrecision(static_cast<unsigned>(docengine::MoneyDecimals()));
}

// Returns the trimmed text of a document's or a line's reason, or an empty string. The list of the
// last document asked for is kept, so asking for two documents in turn would read the lists again
// at each change.
std::string CAuditFileWriter::Reason(char letter, unsigned long document, unsigned long line,
                                         CDocLineReason::ReasonType kind)
{
    if (m_bCounting)
        return "";   // a counting pass writes no reason
    // The reasons of one document are read at once: its lines ask for theirs one after the other.
    if (document != m_reasonsDocument || letter != m_reasonsLetter) {
        // The key is stored before the reading, so a query that fails counts as a document without
        // reasons and is not tried again for its next line.
        m_reasonsDocument = document;
        m_reasonsLetter = letter;
        m_documentReasons.clear();
        // Documents of the current batch get their reasons from one reading made for the whole
        // batch at the first request; others are queried one by one. The pointer is taken before
        // ReadBatchReasons and used after it, so that method has to fill the batch's documents in
        // place, without moving them.
        BatchDocument* batched = InBatch(letter, document);
        if (batched && !m_batch.reasonsRead)
            ReadBatchReasons();
        if (batched)
            m_documentReasons = batched->reasons;
        else if (m_lookupDb.Open("SELECT dci_type, dci_dit, dci_reason FROM doc_%c_dci WHERE dci_dhd=%lu ORDER BY dci_pri",
                            letter, document)) {
            while (m_lookupDb.Fetch())
                m_documentReasons.push_back({*m_lookupDb.GetColValue(1),
                                             std::strtoul(m_lookupDb.GetColValue(2), nullptr, 10),
                                             m_lookupDb.GetColValue(3)});
            m_lookupDb.Close();
        }
    }
    // The first reason of the kind (and line) counts, as the document shows it; blanks are none.
    for (const StoredReason& reason : m_documentReasons) {
        // The first match ends the search even when its text is blank: a later reason of the same
        // kind is not looked at. kAnyLine takes the kind alone and ignores the line.
        if (reason.kind != kind || (line != CDocLineReason::kAnyLine && reason.line != line))
            continue;
        AutoString text = reason.text;
        text.TrimWhiteSpace();
        return text;
    }
    return "";
}

// ---- The section ---------------------------------------------------------------------------------------------

void CAuditFileWriter2013::WriteSalesInvoices(CXmlStreamWriter* xml)
{
    m_salesInvoicesTotals.clear();
    WriteDocumentSection(xml, {"SalesInvoices", ttSalesInvoices, "_sInvoicing_Documents",
                               [this] { return SelectAllCustomerDocs('c', nullptr); },
                               [](CDocHead& head) { return InvoiceType(*head.GetStr("dhd_typcod")) != nullptr; }, true,
                               &CAuditFileWriter2013::WriteInvoice});
}

// Called in a counting pass, where only the lines are gone through for their amounts, and in a
// writing pass, which puts the head before the lines and the totals after them. Calls that write
// elements of their own belong behind the m_bCounting checks.
void CAuditFileWriter2013::WriteInvoice(CXmlStreamWriter* xml, SectionTotals& totals, SourceDocument& document)
{
    const dhd_stru& header = *document.header;
    const bool version103 = GetVersionNumber() >= 103;
    if (!m_bCounting) {
        // Voided wins over the flag: a voided document with bit 2 set is written as A, not R.
        const char* status = document.voided ? "A" : (StatusAt(header.dhd_s_stt, hsFlags) & 2) ? "R" : "N";
        const std::string& source = DisplayText("dhd_pos", header.dhd_pos);
        StartElement(xml, "Invoice");
        AddElement(xml, "InvoiceNo", document.number);
        StartElement(xml, "DocumentStatus");
        AddElement(xml, "InvoiceStatus", status);
        AddCheckedElement(xml, "InvoiceStatusDate", StatusDate(header), 1, 20, true);
        if (version103 && document.voided)
            AddOptionalElement(xml, "Reason",
                               Reason('c', header.rfi, CDocLineReason::kAnyLine, CDocLineReason::reasonVoided).c_str(),
                               50);
        AddCheckedElement(xml, "SourceID", source, 1, 30, true);
        AddCheckedElement(xml, "SourceBilling", "P", 1, 1, true);
        EndElement(xml);
        AddHash(xml, document);
        AddElement(xml, "Period", std::to_string(header.dhd_dt.GetMonth()));
        AddElement(xml, "InvoiceDate", header.dhd_dt.GetY4MD());
        AddElement(xml, "InvoiceType", InvoiceType(header.dhd_typcod[0]));
        // Version 1.03_01 groups the self-billing indicator with two others in an element of their
        // own; 1.02_01 has it alone, directly in the invoice.
        if (version103) {
            StartElement(xml, "SpecialRegimes");
            AddElement(xml, "SelfBillingIndicator", "0");
            AddElement(xml, "CashVATSchemeIndicator", "0");
            AddElement(xml, "ThirdPartiesBillingIndicator", "0");
            EndElement(xml);
        } else {
            AddElement(xml, "SelfBillingIndicator", "0");
        }
        AddCheckedElement(xml, "SourceID", source, 1, 30, true);
        AddEACCode(xml);
        AddCheckedElement(xml, "SystemEntryDate", EntryDate(header), 1, 20, true);
        AddElement(xml, "CustomerID", PartyID(document));
        WriteShipTo(xml, document);
    }
    WriteSalesLines(xml, totals, document, false);
    if (m_bCounting)
        return;

    DocumentAmounts amounts;
    amounts.tax = header.dhd_taxes;
    // Version 1.03_01 takes the shipping charges as stored, 1.02_01 their net part. With dhd_liq
    // 100, dhd_taxes2 0 and charges of 12.30 that include 23 % tax, the net is 112.30 in the first
    // and 110.00 in the second. The gross is not set here: DocumentGross gives it to
    // StartDocumentTotals.
    amounts.net = header.dhd_liq + header.dhd_taxes2 + (version103 ? header.dhd_sh : NetShippingCharges(header));
    // An empty currency counts as the euro, so only a named other currency makes the document
    // foreign.
    const bool foreign = *header.dhd_cur && std::strcmp(header.dhd_cur, "EUR") != 0;
    const DocumentAmounts converted = StartDocumentTotals(xml, document, amounts, DocumentGross(header), foreign,
                                                          header.dhd_tot);
    // StartDocumentTotals leaves its element open. The settlement and the payments go inside it,
    // and the EndElement after this block closes it; the withholding tax then follows as its
    // sibling within the invoice.
    if (version103) {
        StartElement(xml, "Settlement");
        AddOptionalElement(xml, "SettlementDiscount", "", 30);
        if (header.dhd_cred_amt.NotZero())
            AddOptionalElement(xml, "SettlementAmount", Absolute(header.dhd_cred_amt).ToString(2), 20);
        if (DocCashSale(header.dhd_typcod))
            AddOptionalElement(xml, "SettlementDate", header.dhd_dt.GetY4MD(), 20);
        AddOptionalElement(xml, "PaymentTerms", header.dhd_terms, 100);
        EndElement(xml);
        WriteInvoicePayments(xml, document);
    }
    EndElement(xml);
    if (version103 && header.dhd_irsnet.NotZero()) {
        StartElement(xml, "WithholdingTax");
        AddOptionalElement(xml, "WithholdingTaxType", "IRS", 3);
        AddOptionalElement(xml, "WithholdingTaxDescription", "", 60);
        AddCheckedElement(xml, "WithholdingTaxAmount", Absolute(header.dhd_irsnet).ToString(2), 1, 200, true);
        EndElement(xml);
    }
    EndElement(xml);
    // The control sums in totals still belong to this document here; WriteSalesLines clears them
    // at the start of the next one.
    CheckLineAmounts(totals, document, amounts.net);
    AddDocumentToTotals(m_salesInvoicesTotals, totals, document, amounts, converted, document.credit);
}

// A cash sale is its own single payment, of the whole total on the document's date. A document in
// state 1 or 2 has its payments looked up, in the batch or else by query. Any other state leaves
// the total at zero and nothing is written.
void CAuditFileWriter2013::WriteInvoicePayments(CXmlStreamWriter* xml, const SourceDocument& document)
{
    const dhd_stru& header = *document.header;
    constexpr int kRoom = 48;
    // Made only for a document that has payments: most have none, and each entry holds dates that
    // cost a clock reading to construct.
    std::vector<DOCDEDSTRU> payments;
    int count = 0;
    CDecimal total;
    if (DocCashSale(header.dhd_typcod)) {
        payments.resize(1);
        ZeroRecord(payments[0]);
        payments[0].dit_up = header.dhd_tot;
        payments[0].dhd_dt = header.dhd_dt;
        CopyText(payments[0].dhd_pay_type, header.dhd_pay_type);
        count = 1;
        total = header.dhd_tot;
    } else if (OneOf(StatusAt(header.dhd_s_stt, hsState), "12")) {
        if (const BatchDocument* batched = InBatch('c', header.rfi)) {
            if (!m_batch.paymentsRead)
                ReadBatchPayments();
            // The total covers all the payments, while at most kRoom of them are copied. With 60
            // payments, count is 60 and the list holds 48, so the loop below needs both of its
            // limits to stay inside the list.
            total = docengine::PaymentsTotal(batched->payments);
            count = static_cast<int>(batched->payments.size());
            payments.assign(batched->payments.begin(), batched->payments.begin() + std::min(count, kRoom));
        } else {
            payments.resize(kRoom);
            // Here count goes in as the room available and comes back as the number of payments; a
            // failed call is taken as no payments.
            count = kRoom;
            if (!GetPreviousPayments('c', header.rfi, 0, header.dhd_cur, &total, payments.data(), &count))
                count = 0;
        }
    }
    // The test is on the total, not on the count: payments that cancel each other out are not
    // written either.
    if (total.IsZero())
        return;
    for (int i = 0; i < count && i < kRoom; ++i) {
        const DOCDEDSTRU& payment = payments[static_cast<size_t>(i)];
        StartElement(xml, "Payment");
        AddCheckedElement(xml, "PaymentMechanism", PaymentMechanismCode(payment.dhd_pay_type), 2, 2, true);
        AddCheckedElement(xml, "PaymentAmount", Absolute(payment.dit_up).ToString(2), 1, 200, true);
        AddCheckedElement(xml, "PaymentDate", payment.dhd_dt.GetY4MD(), 1, 200, true);
        EndElement(xml);
    }
}

// Writes where and when the goods moved. The ShipTo element depends on the kind of delivery, but
// the movement times follow it in both cases, so a missing delivery memo or a test run still
// reaches AddMovementTimes.
void CAuditFileWriter2013::WriteShipTo(CXmlStreamWriter* xml, const SourceDocument& document)
{
    const dhd_stru& header = *document.header;
    // Nothing is known of the delivery while a postponed one is pending.
    if (IsShippingPending(header.dhd_typcod, header.dhd_f_2, header.dhd_shp_dt))
        return;
    std::string departure = header.dhd_board_dt, arrival = header.dhd_unboard_dt;
    // The first address record named; an empty address when none is, or it cannot be read.
    auto writeAddress = [&](std::initializer_list<long> records) {
        // The first record that is not zero decides. When the batch does not hold it, the break
        // leads to the table below, which loads the same record; the ones after it are not tried.
        for (long record : records) {
            if (record == 0)
                continue;
            if (InBatch('c', header.rfi) && !m_batch.addressesRead)
                ReadBatchAddresses();
            if (const std::array<std::string, 4>* rows = BatchAddress(record)) {
                AddAddress(xml, "Address", (*rows)[0].c_str(), (*rows)[1].c_str(), (*rows)[2].c_str(),
                           (*rows)[3].c_str(), true, false);
                return;
            }
            break;
        }
        // Outside the batch's addresses only: the table costs more to build than a document to write.
        CEntityAddr address(nullptr, etCustomer);
        address.SetDatabase(m_lookupDb);
        address.RowReset();
        for (long record : records) {
            if (record == 0)
                continue;
            // A failed load must not leave part of a row behind, so the row is emptied again. The
            // address element is still written, with empty texts.
            if (!address.RowLoad(record))
                address.RowReset();
            break;
        }
        AddAddress(xml, "Address", address.GetStr("adr_1"), address.GetStr("adr_2"), address.GetStr("adr_3"),
                   address.GetStr("adr_4"), true, false);
    };

    if (OneOf(header.dhd_typcod[0], "IMS") && std::strcmp(header.dhd_f_2, "1") == 0) {
        // A postponed delivery: the goods left with the final delivery memo made from the invoice.
        unsigned long delivery = 0;
        // The memo is found through its origin, the invoice. Temporary ones and those whose status
        // is an n followed by five characters are passed over, and the first row read is used.
        if (m_lookupDb.Open("SELECT rfi FROM doc_c_dhd WHERE dhd_org=%lu AND dhd_typcod='Tc' AND dhd_s_stt NOT LIKE "
                            "'n_____' AND dhd_s_tmp='0'",
                            header.rfi)) {
            if (m_lookupDb.Fetch())
                delivery = std::strtoul(m_lookupDb.GetColValue(1), nullptr, 10);
            m_lookupDb.Close();
        }
        std::string number;
        CMyDateTime date{0u};
        // RowLoad has to succeed before m_originTable is read below, and OtherDocument supplies
        // the memo's number and date. If any of the three fails, both times are cleared: the
        // movement then starts at the invoice's own date and has no end.
        if (delivery == 0 || !m_originTable.RowLoad(delivery) || !OtherDocument('c', delivery, number, date)) {
            ReportError(std::string(Text("_sDelayed_Delivery")) + " not found");
            departure.clear();
            arrival.clear();
        } else {
            departure = m_originTable.GetStr("dhd_board_dt");
            arrival = m_originTable.GetStr("dhd_unboard_dt");
            StartElement(xml, "ShipTo");
            AddCheckedElement(xml, "DeliveryID", number, 1, 30, true);
            AddElement(xml, "DeliveryDate", date.GetY4MD());
            AddOptionalElement(xml, "WarehouseID", DisplayText("dhd_loc", m_originTable.GetInt("dhd_loc")).c_str(), 50);
            // The memo's shipping address comes first, then the invoice's, then the two billing
            // addresses in the same order.
            writeAddress({m_originTable.GetInt("dhd_shp_a"), header.dhd_shp_a, m_originTable.GetInt("dhd_bil_a"),
                          header.dhd_bil_a});
            EndElement(xml);
        }
    } else if (!m_bTestMode) {
        // An ordinary delivery uses the document's own number and date as those of the delivery.
        // This part is skipped in a test run; the postponed branch above is not, so a memo that
        // cannot be found is reported there as well.
        StartElement(xml, "ShipTo");
        AddCheckedElement(xml, "DeliveryID", document.number, 1, 30, true);
        AddElement(xml, "DeliveryDate", header.dhd_dt.GetY4MD());
        AddOptionalElement(xml, "WarehouseID", DisplayText("dhd_loc", header.dhd_loc).c_str(), 50);
        writeAddress({header.dhd_shp_a, header.dhd_bil_a});
        EndElement(xml);
    }
    AddMovementTimes(xml, header, departure, arrival);
}

void CAuditFileWriter2013::AddMovementTimes(CXmlStreamWriter* xml, const dhd_stru& header, const std::string& departure,
                                            const std::string& arrival)
{
    // An empty departure falls back on the document's date, and the arrival is compared with that.
    // Leaving at 10:00 and arriving at 09:00 writes the start alone; an arrival at exactly 10:00
    // is kept.
    const CMyDateTime given(departure.c_str());
    const CMyDateTime start = given.IsEmpty() ? header.dhd_dt : given;
    const CMyDateTime end(arrival.c_str());
    // Goods do not arrive before they leave: such an arrival is no arrival.
    if (!end.IsEmpty() && !(end < start))
        AddOptionalElement(xml, "MovementEndTime", SAFTDateTime(end), 20);
    // The end stands before the start, the order the schema of the audit file asks for, so the two
    // calls must not be swapped.
    AddOptionalElement(xml, "MovementStartTime", SAFTDateTime(start), 20);
}

// ---- Lines ---------------------------------------------------------------------------------------------------

namespace {

// A line other than a reference is written for a voided document (with its amounts), else when it
// has a price, and a quantity unless it belongs to a financial document.
bool Writable(const dit_stru& line, bool voided, bool financial)
{
    return voided || (line.dit_up.NotZero() && (line.dit_qty.NotZero() || financial));
}

}  // namespace

// Turns a document into the lines to be written and hands them one by one to the callback with
// their calculated values. References are replaced by the lines of the document they name,
// shipping charges become a line, and a document that gave none gets a substitute. The callback's
// last argument is the record of the referenced document, or 0 for a line of the document's own.
void CAuditFileWriter::ForEachSalesLine(const SourceDocument& document, bool working, const SalesLineWriter& write)
{
    const dhd_stru& header = *document.header;
    if (!m_calculated)
        m_calculated = std::make_unique<dhd_stru>();
    CopyForCalculation(*m_calculated, header);
    CDocCalculator calculator(*m_calculated);
    int written = 0;
    const auto hand = [&](const dit_stru& line, char kind, const doclinevalues_stru& values, const std::string& reason,
                          unsigned long from) {
        ++written;
        write(line, kind, values, reason, from);
    };

    for (dit_stru& line : DocumentLines('c', header.rfi)) {
        const char kind = LineKind(line.dit_s_stt);
        if (kind != lkDocument) {
            if (Writable(line, document.voided, document.financial)) {
                // The values are those of the row added last, so they have to be fetched before
                // another AddRow. The same pairing holds for the other rows below.
                calculator.AddRow(line, nullptr);
                hand(line, kind, calculator.GetValuesForLastAddedRow(),
                     Reason('c', header.rfi, line.rfi, CDocLineReason::reasonLine), 0);
            }
            continue;
        }
        // A line that stands for another document: that document's lines, or for a financial
        // document one line of the amount.
        auto referenced = std::make_unique<dhd_stru>();
        CDocHead other(nullptr, etCustomer);
        other.SetDatabase(m_lookupDb);
        // The batch can answer for positive record numbers only; the rest goes to the table. The
        // header is copied because the calculator rewrites it, and the batch's own must stay as
        // read.
        const NamedDocument* named = line.dit_itm > 0 ? BatchNamed('c', static_cast<unsigned long>(line.dit_itm)) : nullptr;
        if (named) {
            *referenced = *named->header;
        } else if (line.dit_itm == 0 || !other.RowLoad(line.dit_itm)) {
            // A reference that cannot be read is skipped and not counted in written, so a document
            // made only of such lines still gets the substitute line below. The tracked entry is
            // left to the writing pass; a counting pass only reports.
            ReportError("Cant fetch the Document in this line");
            if (!m_bCounting)
                TrackError(errProgram, "can load doc item %ld", line.dit_itm);
            continue;
        } else {
            other.GetData(*referenced);
        }
        // The amount on the line is taken as it stands, without the calculator: quantity 1 with
        // both unit price and base amount equal to dit_up. The line handed on is still the
        // reference, which WriteInvoiceLine uses to find the corrected document.
        if (document.financial) {
            doclinevalues_stru values{};
            values.qty = CDecimal(1);
            values.net_unit_price = values.base_amt = line.dit_up;
            values.tax_rate = line.dit_tax;
            hand(line, lkText, values, "", referenced->rfi);
            continue;
        }
        // The lines are valued with a calculator over the header of the document they come from,
        // not over this one, so that document's own terms apply to them.
        CDocCalculator referencedCalculator(*referenced);
        const bool referencedFinancial = StatusAt(referenced->dhd_s_stt, hsDocMode) == dmcFinancial;
        for (dit_stru& item : DocumentLines('c', referenced->rfi)) {
            const char itemKind = LineKind(item.dit_s_stt);
            // References are followed one level deep: a reference inside the referenced document
            // is passed over. Whether amounts may be missing depends on this document being
            // voided, but on the other one being financial.
            if (itemKind == lkDocument || !Writable(item, document.voided, referencedFinancial))
                continue;
            referencedCalculator.AddRow(item, nullptr);
            hand(item, itemKind, referencedCalculator.GetValuesForLastAddedRow(),
                 Reason('c', referenced->rfi, item.rfi, CDocLineReason::reasonLine), referenced->rfi);
        }
        referencedCalculator.Finish();
    }

    // Charges without a tax rate carry their own description as the reason, since there is no
    // stored line whose reason could be looked up. With a rate the reason stays empty.
    if (header.dhd_sh.NotZero()) {
        dit_stru shipping = FreeLine("_sShipping", "_sShipping_Charges", CDecimal(1), header.dhd_sh, header.dhd_sh_tax);
        calculator.AddRow(shipping, nullptr);
        hand(shipping, lkText, calculator.GetValuesForLastAddedRow(),
             header.dhd_sh_tax.IsZero() ? Text("_sShipping_Charges") : "", 0);
    }
    if (written == 0) {
        // The schema wants a line: one that says the document's lines could not be read.
        ReportError(std::string(Text("_sProblems_with_document")) + " " + document.number);
        // An invoice gets quantity 1 at the document's net amount, so that its lines still come to
        // something like its totals; a working document gets zeros. The line goes straight to the
        // calculator, as Writable would refuse the zeros.
        dit_stru others = working ? FreeLine("_sOthers", "_sCould_not_open_database", CDecimal(), CDecimal(), CDecimal())
                                  : FreeLine("_sOthers", "_sCould_not_open_database", CDecimal(1), header.dhd_liq,
                                             header.dhd_tax);
        calculator.AddRow(others, nullptr);
        hand(others, lkText, calculator.GetValuesForLastAddedRow(), "", 0);
    }
    calculator.Finish();
}

// The control sums and the line numbers start again with each document. Lines of a voided document
// are written, but the last argument keeps their amounts out of the totals.
void CAuditFileWriter2013::WriteSalesLines(CXmlStreamWriter* xml, SectionTotals& totals, SourceDocument& document,
                                           bool working)
{
    totals.controlDebit = totals.controlCredit = CDecimal();
    int counter = 0;
    ForEachSalesLine(document, working,
                     [&](const dit_stru& line, char kind, const doclinevalues_stru& values, const std::string& reason,
                         unsigned long) {
                         WriteInvoiceLine(totals, xml, document, line, kind, counter, values, reason, !document.voided);
                     });
}

void CAuditFileWriter2013::WriteInvoiceLine(SectionTotals& totals, CXmlStreamWriter* xml, const SourceDocument& document,
                                            const dit_stru& line, char kind, int& lineCounter,
                                            const doclinevalues_stru& values, const std::string& reason,
                                            bool addToTotals)
{
    const dhd_stru& header = *document.header;
    // Lines are counted in both passes, before the early return; a counting pass then adds the
    // amount with a null writer and stops.
    ++totals.linesGen;
    ++lineCounter;
    const CDecimal amount = Converted(header.dhd_cur, values.base_amt, header.dhd_dt);
    if (m_bCounting) {
        AddLineAmount(nullptr, totals, document, amount, values.base_amt, addToTotals);
        return;
    }
    StartElement(xml, "Line");
    AddElement(xml, "LineNumber", std::to_string(lineCounter));
    AddOrderReferences(xml, 'c', line);
    AddProduct(xml, line, kind);
    AddQuantityAndPrice(xml, line, values, Converted(header.dhd_cur, values.net_unit_price, header.dhd_dt));
    AddElement(xml, "TaxPointDate", header.dhd_dt.GetY4MD());
    if (CorrectsAnother(header.dhd_typcod[0])) {
        // The document corrected: the origin, else the document of the line's origin line, else the
        // document the line stands for; the memo itself when none is known.
        std::string reference = document.number;
        CMyDateTime date{0u};
        // Each try runs only if the one before it failed, and reference starts as the memo's own
        // number, which stays if none succeeds. The last try serves financial documents, whose
        // reference line arrives here itself; for other documents the lines of the referenced one
        // arrive instead.
        if (!OtherDocument('c', static_cast<unsigned long>(header.dhd_org), reference, date) &&
            !OtherDocument('c', OriginLineDocument('c', line.dit_org), reference, date) &&
            LineKind(line.dit_s_stt) == lkDocument)
            OtherDocument('c', static_cast<unsigned long>(line.dit_itm), reference, date);
        // The reason asked for is that of the whole document, not of the line. The element needs
        // at least one character, so an empty reason is replaced by the text for unknown.
        std::string why = Reason('c', header.rfi, CDocLineReason::kAnyLine, CDocLineReason::reasonDocument);
        StartElement(xml, "References");
        AddCheckedElement(xml, "Reference", reference, 1, 60, true);
        AddCheckedElement(xml, "Reason", why.empty() ? std::string(Text("_sUnknown")) : why, 1, 50, true);
        EndElement(xml);
    }
    AddLineEnd(xml, totals, document, line, values, amount, reason, true, addToTotals);
    EndElement(xml);
}

// Returns the record of the document that holds a line, or 0 when there is no origin line or it
// cannot be found. Callers use 0 as the sign for no document.
unsigned long CAuditFileWriter::OriginLineDocument(char letter, long originLine)
{
    unsigned long document = 0;
    if (originLine > 0) {
        ReadBatchNamed(letter);
        // Record numbers are per table, so the batch's map may be searched only when it was read
        // for the same letter. Otherwise the end iterator stands for not found, and the query
        // below answers.
        auto known = letter == m_batch.letter ? m_batch.originLines.find(static_cast<unsigned long>(originLine))
                                              : m_batch.originLines.end();
        if (known != m_batch.originLines.end())
            return known->second;
    }
    if (originLine != 0 && m_lookupDb.Open("SELECT dit_dhd FROM doc_%c_dit WHERE rfi=%ld", letter, originLine)) {
        if (m_lookupDb.Fetch())
            document = std::strtoul(m_lookupDb.GetColValue(1), nullptr, 10);
        m_lookupDb.Close();
    }
    return document;
}

void CAuditFileWriter2013::AddOrderReferences(CXmlStreamWriter* xml, char letter, const dit_stru& line)
{
    // The line was made from a line of another document (an order, say): that document answers.
    const unsigned long origin = OriginLineDocument(letter, line.dit_org);
    std::string text;
    CMyDateTime date{0u};
    // A document of the batch gives its reference as series, slash and number, with leading blanks
    // cut from both: " A" and "  12" become "A/12". Others are read by GetDocumentReference.
    // Without an origin, or when it cannot be read, the whole element is left out.
    if (const NamedDocument* named = origin != 0 ? BatchNamed(letter, origin) : nullptr) {
        text = std::string(TrimLeft(named->header->dhd_ser)) + "/" + TrimLeft(named->header->dhd_sqno);
        date = named->header->dhd_dt;
    } else if (origin == 0 || !GetDocumentReference(m_lookupDb, letter, origin, text, date)) {
        return;
    }
    StartElement(xml, "OrderReferences");
    AddElement(xml, "OriginatingON", text);
    AddElement(xml, "OrderDate", date.GetY4MD());
    EndElement(xml);
}
