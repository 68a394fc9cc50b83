// The Payments section of the audit file (version 1.03_01 only): the customers' receipts and the
// documents paid when issued (invoice-receipts, simplified invoices) of the period, each with the
// documents it pays and the tax part of what it paid.

#include "auditfile.h"

#include "docmessages.h"

#include "audittext.h"
#include "docstatus.h"
#include "records.h"
#include "xmlstream.h"

#include "doccalculator.h"

#include "dockinds.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using docengine::Absolute;
using docengine::OneOf;
using docengine::ZeroRecord;

bool CAuditFileWriter2013::SelectPayments(const char* extraCondition)
{
    HeadTable('c');
    return OpenDocuments("PLMS", extraCondition, "SelectPayments");
}

void CAuditFileWriter2013::WritePayments(CXmlStreamWriter* xml)
{
    // Receipts are not signed: one with a zero or negative total is no payment, and is left out.
    m_paymentsTotals.clear();
    WriteDocumentSection(xml, {"Payments", ttPayments, "_sPayments", [this] { return SelectPayments(nullptr); },
                               [](CDocHead& head) { return head.GetMoney("dhd_tot") > CDecimal(); }, false,
                               &CAuditFileWriter2013::WritePayment});
}

void CAuditFileWriter2013::WritePayment(CXmlStreamWriter* xml, SectionTotals& totals, SourceDocument& document)
{
    PaymentSums sums;
    if (m_bCounting) {
        WritePaymentLines(nullptr, totals, document, sums);
        return;
    }
    const dhd_stru& header = *document.header;
    const std::string& source = DisplayText("dhd_pos", header.dhd_pos);
    const char* title = m_seriesTitles.LookupKeyUnsafe(header.dhd_ser);
    StartElement(xml, "Payment");
    AddElement(xml, "PaymentRefNo", document.number);
    AddElement(xml, "Period", std::to_string(header.dhd_dt.GetMonth()));
    // No TransactionID: the schema refuses the "0" an empty one would become.
    AddElement(xml, "TransactionDate", header.dhd_dt.GetY4MD());
    AddElement(xml, "PaymentType", "RG");
    AddOptionalElement(xml, "Description", (std::string(title ? title : "") + " " + header.dhd_descr).c_str(), 200);
    AddCheckedElement(xml, "SystemID", document.number, 1, 30, true);
    StartElement(xml, "DocumentStatus");
    AddElement(xml, "PaymentStatus", document.voided ? "A" : "N");
    AddCheckedElement(xml, "PaymentStatusDate", StatusDate(header), 1, 20, true);
    if (document.voided)
        AddOptionalElement(xml, "Reason",
                           Reason('c', header.rfi, CDocLineReason::kAnyLine, CDocLineReason::reasonVoided).c_str(), 50);
    AddCheckedElement(xml, "SourceID", source, 1, 30, true);
    AddCheckedElement(xml, "SourcePayment", "P", 1, 1, true);
    EndElement(xml);
    StartElement(xml, "PaymentMethod");
    AddCheckedElement(xml, "PaymentMechanism", PaymentMechanismCode(header.dhd_pay_type), 2, 2, true);
    AddCheckedElement(xml, "PaymentAmount", Absolute(header.dhd_tot).ToString(2), 1, 200, true);
    AddCheckedElement(xml, "PaymentDate", header.dhd_dt.GetY4MD(), 1, 200, true);
    EndElement(xml);
    AddCheckedElement(xml, "SourceID", source, 1, 30, true);
    AddCheckedElement(xml, "SystemEntryDate", EntryDate(header), 1, 20, true);
    AddElement(xml, "CustomerID", PartyID(document));

    WritePaymentLines(xml, totals, document, sums);
    // Several lines: their sums, those on the other side than the last line's taken off.
    const bool credit = sums.lastCredit;
    const DocumentAmounts& own = credit ? sums.credit : sums.debit;
    const DocumentAmounts& other = credit ? sums.debit : sums.credit;
    DocumentAmounts amounts;
    amounts.tax = own.tax - other.tax;
    amounts.net = own.net - other.net;
    amounts.gross = own.gross - other.gross;
    const bool foreign = *header.dhd_cur && std::strcmp(header.dhd_cur, "EUR") != 0;
    const DocumentAmounts converted = StartDocumentTotals(
        xml, document, amounts, Converted(header.dhd_cur, amounts.gross, header.dhd_dt), foreign, header.dhd_tot);
    EndElement(xml);
    EndElement(xml);
    AddDocumentToTotals(m_paymentsTotals, totals, document, amounts, converted, credit);
}

void CAuditFileWriter2013::WritePaymentLines(CXmlStreamWriter* xml, SectionTotals& totals,
                                             const SourceDocument& document, PaymentSums& sums)
{
    const dhd_stru& header = *document.header;
    totals.controlDebit = totals.controlCredit = CDecimal();
    totals.count = 0;
    std::vector<dit_stru> lines = DocumentLines('c', header.rfi);
    if (lines.empty()) {
        ReportError(std::string(Text("_sProblems_with_document")) + " " + document.number);
        lines.push_back(FreeLine("_sOthers", "_sCould_not_open_database", CDecimal(1), header.dhd_liq, header.dhd_tax));
    }
    for (dit_stru& line : lines) {
        if (!PaymentLineStep(xml, totals, document, line, !m_bCounting, sums))
            break;
    }
}

bool CAuditFileWriter2013::PaymentLineStep(CXmlStreamWriter* xml, SectionTotals& totals, const SourceDocument& document,
                                           dit_stru& line, bool write, PaymentSums& sums)
{
    const dhd_stru& header = *document.header;
    const bool paymentMode = StatusAt(header.dhd_s_stt, hsDocMode) == dmcPayment;
    const bool reference = LineKind(line.dit_s_stt) == lkDocument;

    // The source document (the one paid), the amount paid of its total and the tax of that total.
    auto source = std::make_unique<dhd_stru>();
    ZeroRecord(*source);
    std::string sourceNumber;
    CMyDateTime sourceDate = header.dhd_dt;   // a line without its source keeps the payment's date
    std::string description;
    CDecimal paid, sourceTotal, taxTotal;
    bool found = true, taxed = false, customerAccounts = false, credit = true, more = true;
    auto load = [&](long record) {
        found = record != 0 && OtherDocument('c', static_cast<unsigned long>(record), sourceNumber, sourceDate,
                                             source.get());
    };
    auto ownTaxes = [&](unsigned long record) {
        taxTotal = StoredTaxTotal('c', record);
        taxed = true;
    };
    if (paymentMode && reference) {
        credit = StatusAt(line.dit_s_stt2, 2) != '1';
        load(line.dit_itm);
        if (found) {
            paid = line.dit_up;
            sourceTotal = source->dhd_tot;
            // A cash advance or a payment return carries no tax: it pays the customer's account.
            customerAccounts = OneOf(source->dhd_typcod[0], "VU");
            if (!customerAccounts)
                ownTaxes(source->rfi);
        }
    } else if (paymentMode) {
        if (line.dit_up.IsZero())
            return true;   // nothing paid: neither written nor counted
        description = LineDescription(line, true);
        sourceNumber = document.number;
        paid = sourceTotal = line.dit_up;
        credit = false;
    } else if (OneOf(header.dhd_typcod[0], "LP")) {
        load(header.dhd_org);
        if (found) {
            paid = sourceTotal = source->dhd_tot;
            ownTaxes(source->rfi);
        }
        more = false;
    } else {
        // An invoice-receipt or a simplified invoice pays itself.
        *source = header;
        sourceNumber = document.number;
        paid = sourceTotal = header.dhd_tot;
        ownTaxes(header.rfi);
        more = false;
    }
    if (!found) {
        ReportError("_sRelated_Document_not_available");
        description = LineDescription(line, false);
    } else if (source->rfi != 0) {
        description = std::string(GetDocumentName(source->dhd_ser, etCustomer)) + " " + sourceNumber;
        if (customerAccounts)
            description += std::string(" (") + Text("_sPayment_of_Customer_Accounts") + ")";
    }

    // The tax part of what was paid: the source's whole tax for the whole total, else its share.
    CDecimal taxPart;
    if (taxed && sourceTotal.NotZero())
        taxPart = paid.IsEqual(sourceTotal, 2) ? taxTotal : paid / sourceTotal * taxTotal;
    const CDecimal netPart = paid - taxPart;
    // A negative amount is written as its absolute value on the other side.
    if (netPart < CDecimal())
        credit = !credit;
    CDecimal convertedNet = Absolute(Converted(header.dhd_cur, netPart, header.dhd_dt));
    convertedNet.ToPrecision(2);
    DocumentAmounts& sum = credit ? sums.credit : sums.debit;
    sum.tax += Absolute(taxPart);
    sum.net += Absolute(netPart);
    sum.gross += Absolute(paid);
    sums.lastCredit = credit;
    ++totals.count;

    if (write) {
        ++totals.linesGen;
        StartElement(xml, "Line");
        AddElement(xml, "LineNumber", std::to_string(totals.count));
        StartElement(xml, "SourceDocumentID");
        AddCheckedElement(xml, "OriginatingON", sourceNumber, 1, 200, true);
        AddCheckedElement(xml, "InvoiceDate", sourceDate.GetY4MD(), 1, 200, true);
        AddCheckedElement(xml, "Description", description, 1, 100, true);
        EndElement(xml);
        if (line.dit_auxp1.NotZero())
            AddElement(xml, "SettlementAmount", Absolute(line.dit_auxp1).ToString(2));
        AddElement(xml, credit ? "CreditAmount" : "DebitAmount", Absolute(netPart).ToString(2));
        EndElement(xml);
    }
    if (!document.voided) {
        (credit ? totals.creditAmount : totals.debitAmount) += convertedNet;
        (credit ? totals.controlCredit : totals.controlDebit) += convertedNet;
    }
    return more;
}
