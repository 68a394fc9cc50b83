// The MovementOfGoods section of the audit file (versions 1.02_01 and 1.03_01): the documents that
// move goods, of customers and suppliers, as the movement of goods of a stored document maps them
// (GetStockMovement, the same mapping the transport-document service sends).

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "docstatus.h"
#include "xmlstream.h"

#include "transportdocs.h"

#include "currencies.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using docengine::Absolute;

namespace {

// The kinds the section's query returns; W (credit and return memos) moves no goods here.
constexpr const char* kMovementKinds = "WTNBRAHG";

// The lines of a movement with a quantity (a line standing for another document is none): their
// number, their quantities added to `quantity` as absolute values.
int CountedLines(const std::vector<dit_stru>& lines, CDecimal& quantity)
{
    // Lines of 3, -2 and 0 pieces give a count of 2 and add 5 to the quantity: signs are dropped,
    // so returns do not cancel deliveries. The quantity is added to, never reset, so a caller can
    // sum over many documents.
    int counted = 0;
    for (const dit_stru& line : lines) {
        if (LineKind(line.dit_s_stt) == lkDocument || line.dit_qty.IsZero())
            continue;
        ++counted;
        quantity += Absolute(line.dit_qty);
    }
    return counted;
}

}  // namespace

// OpenDocuments is not given the letter; the HeadTable call before it is the only place here that
// names the side, so it must stay first even though its result is unused.
bool CAuditFileWriter2013::SelectMovmentOfGoods(const char* extraCondition, char letter)
{
    HeadTable(letter);
    return OpenDocuments(kMovementKinds, extraCondition, "SelectMovmentOfGoods");
}

// Adds one side's lines and quantities to the section totals and returns the lines of that side
// alone. The totals are not cleared here, so calling it for customers and then suppliers sums
// both. When a set is passed, the documents without a counted line are put into it.
int CAuditFileWriter2013::CountMovementLines(char letter, std::set<std::pair<char, unsigned long>>* empty)
{
    SectionTotals& totals = m_sections[ttMovementOfGoods];
    int counted = 0;
    if (!SelectMovmentOfGoods(nullptr, letter))
        return 0;
    // The slots of this vector are reused for each round and own the headers that the pointer list
    // refers to, so the pointers are only valid until the next round fills the slots again.
    CDocHead& head = HeadTable(letter);
    // Read a batch at a time (ReadBatch): the lines of a batch come in one statement.
    std::vector<SourceDocument> batch(kBatchDocuments);
    std::vector<const dhd_stru*> headers;
    bool more = true;
    while (more) {
        headers.clear();
        // The size is tested before fetching; the other way round, a row fetched with the batch
        // already full would be lost. With a batch size of 3 and 7 documents the rounds take 3, 3
        // and 1. If the last round ends exactly full, one more round finds nothing and ends the
        // loop.
        while (headers.size() < batch.size() && (more = head.RSFetch())) {
            // Skipped documents take up no slot, since the index only advances when a header is
            // added.
            if (!AcceptDocument() || !MovementTypeOf(*head.GetStr("dhd_typcod")) ||
                StatusAt(head.GetStr("dhd_s_stt"), hsState) == 'n')
                continue;
            SourceDocument& document = batch[headers.size()];
            ReadDocument(letter, document, false);
            headers.push_back(document.header.get());
        }
        // Has to run before the loop below, which asks DocumentLines for the lines of each
        // document in this batch.
        ReadBatch(letter, headers, false);
        for (const dhd_stru* header : headers) {
            const int lines = CountedLines(DocumentLines(letter, header->rfi), totals.quantity);
            if (lines == 0 && empty)
                empty->insert({letter, header->rfi});
            counted += lines;
        }
    }
    head.RSClose();
    // Drops the last batch, so that later lookups with InBatch do not find documents left over
    // from counting.
    m_batch = DocumentBatch();
    totals.lines += counted;
    return counted;
}

// The counterpart of CountMovementLines for a run that counts while it writes. Voided documents
// are still written as movements but add neither lines nor quantity.
void CAuditFileWriter2013::CountDocumentLines(const SourceDocument& document)
{
    if (document.voided)
        return;
    SectionTotals& totals = m_sections[ttMovementOfGoods];
    // Lines already read with the batch are counted directly; if the batch holds no lines, or not
    // this document, they are fetched through DocumentLines.
    const BatchDocument* batched = m_batch.linesRead ? InBatch(document.letter, document.header->rfi) : nullptr;
    totals.lines += batched ? CountedLines(batched->lines, totals.quantity)
                            : CountedLines(DocumentLines(document.letter, document.header->rfi), totals.quantity);
}

// The totals are cleared first because both ways of counting only add to them. With a stream,
// lines are counted while the movements are written; without one, they are counted beforehand.
void CAuditFileWriter2013::WriteMovementOfGoods(CXmlStreamWriter* xml)
{
    SectionTotals& totals = m_sections[ttMovementOfGoods];
    totals = SectionTotals();
    m_movementOfGoodsTotals.clear();
    if (xml) {
        WriteHeldMovements(xml);
        return;
    }
    // A test run counts first: the limit of report entries then stops the writing, never the count.
    CountMovementLines('c');
    CountMovementLines('s');
    if (!NothingFound(totals.lines, "_sMovement_of_Goods"))
        WriteCountedMovements(xml);
}

// The line count and total quantity stand ahead of the movements in the file but are known only
// after the movements have been gone through. The movements are therefore held back, the totals
// written, and the held part appended after them. Needs a stream, which WriteMovementOfGoods makes
// sure of.
void CAuditFileWriter2013::WriteHeldMovements(CXmlStreamWriter* xml)
{
    // Reading the period's movements twice, once to count their lines, was a pass of its own.
    SectionTotals& totals = m_sections[ttMovementOfGoods];
    // The state of the report is remembered so that it can be put back if the whole section is
    // dropped.
    const size_t reported = m_report.size();
    const int errors = m_nErrors;
    const bool recording = m_bRecording;
    xml->StartHeldElement("MovementOfGoods");
    WriteStockMovements('c', xml, true);
    WriteStockMovements('s', xml, true);
    if (totals.lines == 0) {
        // As if counted first: no movement was written, so none of them reported anything.
        xml->DropHeld();
        m_report.resize(reported);
        m_nErrors = errors;
        m_bRecording = recording;
        totals = SectionTotals();
        m_movementOfGoodsTotals.clear();
        NothingFound(0, "_sMovement_of_Goods");
        return;
    }
    // The order matters: release first, so that the two totals go to the output itself, then
    // append the held movements behind them, and only then close the section.
    xml->ReleaseHeld();
    AddElement(xml, "NumberOfMovementLines", std::to_string(totals.lines));
    AddElement(xml, "TotalQuantityIssued", totals.quantity.ToString(2));
    xml->AppendHeld();
    EndElement(xml);
}

// Expects CountMovementLines to have run for both sides, since the totals are written before any
// movement is visited.
void CAuditFileWriter2013::WriteCountedMovements(CXmlStreamWriter* xml)
{
    const SectionTotals& totals = m_sections[ttMovementOfGoods];
    StartElement(xml, "MovementOfGoods");
    AddElement(xml, "NumberOfMovementLines", std::to_string(totals.lines));
    AddElement(xml, "TotalQuantityIssued", totals.quantity.ToString(2));
    WriteStockMovements('c', xml);
    WriteStockMovements('s', xml);
    EndElement(xml);
}

// Writes one side's movements, and nothing if its query cannot be opened. Documents whose kind has
// no movement type are filtered out, the same test that CountMovementLines applies.
void CAuditFileWriter2013::WriteStockMovements(char letter, CXmlStreamWriter* xml, bool count)
{
    if (!SelectMovmentOfGoods(nullptr, letter))
        return;
    const std::string title = std::string("MovementOfGoods ") + Text(letter == 's' ? "_sSupplier" : "_sCustomer");
    ForEachDocument(
        letter, title, [](CDocHead& head) { return MovementTypeOf(*head.GetStr("dhd_typcod")) != nullptr; }, true,
        [&](SourceDocument& document) {
            // Counting comes before writing and does not depend on its outcome, since
            // WriteStockMovement may leave a document out.
            if (count)
                CountDocumentLines(document);
            WriteStockMovement(xml, m_sections[ttMovementOfGoods], document);
        });
}

// Maps one document to a movement and writes it with status, addresses, lines and totals, then
// adds its amounts to the section's. The line figures in totals are reset per document, while the
// entries and the debit and credit sums run on over the whole section.
void CAuditFileWriter2013::WriteStockMovement(CXmlStreamWriter* xml, SectionTotals& totals,
                                              const SourceDocument& document)
{
    const dhd_stru& header = *document.header;
    const EntTypeEnum side = document.letter == 's' ? etSupplier : etCustomer;
    StockMovement movement;
    bool mapped = false;
    // For a document of the current batch, the lines and addresses are gathered through the
    // writer's own lookups and only mapped here. Otherwise GetStockMovement gets the lookup
    // connection to read what it needs.
    if (InBatch(document.letter, header.rfi)) {
        MovementRows rows;
        rows.lines = DocumentLines(document.letter, header.rfi);
        rows.warehouse = WarehouseAddress(header.dhd_loc);
        rows.addressTo = MovementDestination(header);
        mapped = MapStockMovement(side, header, rows, movement);
    } else {
        mapped = GetStockMovement(m_lookupDb, side, header, movement);
    }
    // A mapping problem is reported, but the document goes on with whatever the movement holds.
    if (!mapped)
        ReportError(std::string(Text("_sProblems_with_document")) + " " + document.number);
    // The schema wants a line: a movement without one is left out.
    if (movement.lines.empty() && header.dhd_sh.IsZero()) {
        ReportError(std::string(Text("_sNo_Lines")) + ": " + document.number);
        return;
    }
    // Counted only after the test above, so documents left out do not appear among the entries.
    ++totals.entries;
    const std::string& source = DisplayText("dhd_pos", header.dhd_pos);
    StartElement(xml, "StockMovement");
    AddElement(xml, "DocumentNumber", document.number);
    StartElement(xml, "DocumentStatus");
    AddElement(xml, "MovementStatus", movement.movementStatus);
    AddCheckedElement(xml, "MovementStatusDate", StatusDate(header), 1, 20, true);
    AddCheckedElement(xml, "SourceID", source, 1, 30, true);
    // Bit 2 of the flags decides: a digit of 2 or 3 gives I, and 0 or 1 gives P.
    AddCheckedElement(xml, "SourceBilling", (StatusAt(header.dhd_s_stt, hsFlags) & 2) ? "I" : "P", 1, 1, true);
    EndElement(xml);
    AddHash(xml, document);
    AddElement(xml, "Period", std::to_string(header.dhd_dt.GetMonth()));
    AddElement(xml, "MovementDate", header.dhd_dt.GetY4MD());
    AddElement(xml, "MovementType", movement.movementType);
    AddCheckedElement(xml, "SystemEntryDate", EntryDate(header), 1, 20, true);
    AddElement(xml, side == etSupplier ? "SupplierID" : "CustomerID", PartyID(document));
    AddCheckedElement(xml, "SourceID", source, 1, 30, true);
    AddEACCode(xml);
    AddOptionalElement(xml, "MovementComments", "", 60);
    // In test mode the addresses are neither written nor checked.
    if (!m_bTestMode) {
        const MovementAddress& to = movement.addressTo;
        StartElement(xml, "ShipTo");
        AddCheckedElement(xml, "DeliveryID", document.number, 1, 30, true);
        AddElement(xml, "DeliveryDate", header.dhd_dt.GetY4MD());
        AddAddress(xml, "Address", to.line1.c_str(), to.line2.c_str(), to.line3.c_str(), to.country.c_str(), true,
                   false);
        EndElement(xml);
        const MovementAddress& from = movement.addressFrom;
        StartElement(xml, "ShipFrom");
        AddOptionalElement(xml, "DeliveryID", header.dhd_board, 30);
        AddElement(xml, "DeliveryDate", header.dhd_dt.GetY4MD());
        AddOptionalElement(xml, "WarehouseID", DisplayText("dhd_loc", header.dhd_loc).c_str(), 50);
        AddAddress(xml, "Address", from.line1.c_str(), from.line2.c_str(), from.line3.c_str(), from.country.c_str(),
                   true, false);
        EndElement(xml);
    }
    AddMovementTimes(xml, header, header.dhd_board_dt, header.dhd_unboard_dt);
    if (document.isSigned)
        AddOptionalElement(xml, "ATDocCodeID", document.signature.dsg_idcode, 200);

    // Starts the document afresh: the control sums cover only its own lines, and line numbers
    // begin at 1 again.
    totals.controlDebit = totals.controlCredit = CDecimal();
    totals.count = 0;
    for (const MovementLine& line : movement.lines)
        WriteMovementLine(xml, totals, document,
                          Reason(document.letter, header.rfi, line.rfi, CDocLineReason::reasonLine), line.record,
                          LineKind(line.record.dit_s_stt), line.values, line.unitPrice);
    if (header.dhd_sh.NotZero()) {
        dit_stru shipping = FreeLine("_sShipping", "_sShipping_Charges", CDecimal(1), header.dhd_sh, header.dhd_sh_tax);
        auto calculated = std::make_unique<dhd_stru>(header);   // the calculator rewrites a header's totals
        CDocCalculator calculator(*calculated);
        calculator.AddRow(shipping, nullptr);
        const doclinevalues_stru& values = calculator.GetValuesForLastAddedRow();
        WriteMovementLine(xml, totals, document, header.dhd_sh_tax.IsZero() ? Text("_sShipping_Charges") : "",
                          shipping, lkText, values, Converted(header.dhd_cur, values.net_unit_price, header.dhd_dt));
    }

    DocumentAmounts amounts;
    amounts.tax = header.dhd_taxes;
    // Net is the sum of three parts and leaves dhd_taxes apart: 100 of goods, 5 of dhd_taxes2 and
    // 10 of net shipping make 115.
    amounts.net = header.dhd_liq + header.dhd_taxes2 + NetShippingCharges(header);
    // An empty currency counts as the default one, so such a document is not treated as foreign.
    const bool foreign = *header.dhd_cur && std::strcmp(header.dhd_cur, GetDefaultCurrency()) != 0;
    const DocumentAmounts converted = StartDocumentTotals(xml, document, amounts, DocumentGross(header), foreign,
                                                          header.dhd_tot);
    // The first call closes the element that StartDocumentTotals left open, the second closes
    // StockMovement.
    EndElement(xml);
    EndElement(xml);
    if (!document.voided) {
        // Compared in the document's currency, because the lines are written in that currency too;
        // the section sums below use the converted net.
        CheckLineAmounts(totals, document, amounts.net);
        // A negative net switches sides and is added as a positive amount: an ordinary document
        // with a net of -50 adds 50 to the credit total, and a credit document with -50 adds 50 to
        // the debit total.
        const bool credit = document.credit != (converted.net < CDecimal());
        (credit ? totals.totalCredit : totals.totalDebit) += Absolute(converted.net);
    }
    AddDocumentToTotals(m_movementOfGoodsTotals, totals, document, amounts, converted, document.credit);
}

// Used for goods lines and for the shipping line alike, so both share one numbering and feed the
// same totals.
void CAuditFileWriter2013::WriteMovementLine(CXmlStreamWriter* xml, SectionTotals& totals,
                                             const SourceDocument& document, const std::string& reason,
                                             const dit_stru& line, char kind, const doclinevalues_stru& values,
                                             const CDecimal& unitPrice)
{
    // linesGen runs on through the section, while count restarts with each document and supplies
    // the line number, so it must be raised before LineNumber is written.
    ++totals.linesGen;
    ++totals.count;
    StartElement(xml, "Line");
    AddElement(xml, "LineNumber", std::to_string(totals.count));
    AddOrderReferences(xml, document.letter, line);
    AddProduct(xml, line, kind);
    AddQuantityAndPrice(xml, line, values, unitPrice);
    // A movement's amounts stay in the document's currency; a line without one has no tax.
    AddLineEnd(xml, totals, document, line, values, values.base_amt, reason, values.base_amt.NotZero(),
               !document.voided);
    EndElement(xml);
}
