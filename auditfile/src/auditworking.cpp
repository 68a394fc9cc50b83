// The WorkingDocuments section of the audit file (version 1.02_01 only): the customers' shipping memos
// of the period as documents of conference ("DC"), with the lines of a sales invoice.

#include "auditfile.h"

#include "xmlstream.h"

#include "docstatus.h"

#include <cstring>
#include <string>

bool CAuditFileWriter2013::SelectWorkingDocs(const char* extraCondition)
{
    HeadTable('c');
    return OpenDocuments("G", extraCondition, "SelectWorkingDocs");
}

void CAuditFileWriter2013::WriteWorkingDocuments(CXmlStreamWriter* xml)
{
    // Documents with a zero total are written too: they are signed and numbered, and the next
    // document's signature chains to theirs.
    m_workingDocumentsTotals.clear();
    WriteDocumentSection(xml, {"WorkingDocuments", ttWorkingDocuments, "_sWorking_Documents",
                               [this] { return SelectWorkingDocs(nullptr); }, [](CDocHead&) { return true; }, true,
                               &CAuditFileWriter2013::WriteWorkDocument});
}

void CAuditFileWriter2013::WriteWorkDocument(CXmlStreamWriter* xml, SectionTotals& totals, SourceDocument& document)
{
    const dhd_stru& header = *document.header;
    if (!m_bCounting) {
        const char* status = document.voided ? "A" : StatusAt(header.dhd_s_stt, hsState) == '1' ? "F" : "N";
        const std::string& source = DisplayText("dhd_pos", header.dhd_pos);
        StartElement(xml, "WorkDocument");
        AddElement(xml, "DocumentNumber", document.number);
        // The schema of this version has no SourceBilling here.
        StartElement(xml, "DocumentStatus");
        AddElement(xml, "WorkStatus", status);
        AddCheckedElement(xml, "WorkStatusDate", StatusDate(header), 1, 20, true);
        AddCheckedElement(xml, "SourceID", source, 1, 30, true);
        EndElement(xml);
        AddHash(xml, document);
        AddElement(xml, "Period", std::to_string(header.dhd_dt.GetMonth()));
        AddElement(xml, "WorkDate", header.dhd_dt.GetY4MD());
        AddElement(xml, "WorkType", "DC");
        AddCheckedElement(xml, "SourceID", source, 1, 30, true);
        AddEACCode(xml);
        AddCheckedElement(xml, "SystemEntryDate", EntryDate(header), 1, 20, true);
        AddElement(xml, "CustomerID", PartyID(document));
    }
    WriteSalesLines(xml, totals, document, true);
    if (m_bCounting)
        return;

    DocumentAmounts amounts;
    amounts.tax = header.dhd_taxes;
    amounts.net = header.dhd_liq + header.dhd_taxes2 + NetShippingCharges(header);
    const bool foreign = *header.dhd_cur && std::strcmp(header.dhd_cur, "EUR") != 0;
    const DocumentAmounts converted = StartDocumentTotals(xml, document, amounts, DocumentGross(header), foreign,
                                                          header.dhd_tot);
    EndElement(xml);
    EndElement(xml);
    AddDocumentToTotals(m_workingDocumentsTotals, totals, document, amounts, converted, document.credit);
}
